// Command of the adapter-chain example session:
//   CHAINJOIN <set>  loads the parts set, draws a DN 50 welded pipe and a DN 80 pipe that
//                    ends in a PN16 flange facing it, joins the two with the shortest chain of
//                    the set's parts (the adapter-chain search of the pipe UI module), appends
//                    and connects everything and lists the chain on the command line.
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "HostLog.h"
#include "AcGeMatrix3d.h"
#include "AcRxClass.h"
#include "AcRx.h"
#include "DataFolder.h"
#include "NvkAnschluss.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkUebergangSearch.h"

namespace {

const wchar_t* const kGroup = L"CHAIN_EXAMPLE";

// Finds a row in two steps, from the set to the table's id and from the table to the row for dn.
// The set is closed before the table is opened, and both are closed on return. If either cannot be
// opened the result is a null id.
AcDbObjectId rowOf(AcDbObjectId setId, const wchar_t* tableId, double dn)
{
    AcDbObjectId table;
    {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        table = set->getDataDictId(tableId);
        set->close();
    }
    nvkPartsDataDict* dict = nullptr;
    if (acdbOpenObject(dict, table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId row = dict->getAt(dn);
    dict->close();
    return row;
}

// Takes over the entity in every case: it ends up in model space and closed, or deleted with a
// null id returned. Callers must finish their changes before the call and not use the pointer
// afterwards.
AcDbObjectId append(AcDbEntity* entity)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    if (space->appendAcDbEntity(id, entity) != Acad::eOk) {
        // An entity that was not appended still belongs to the caller of appendAcDbEntity, so it
        // is freed here.
        delete entity;
        id = AcDbObjectId();
    } else {
        entity->close();
    }
    space->close();
    return id;
}

// Sets up both runs as objects outside the database, searches the chain between them, and only
// then appends. That is why parts can still be recoloured, moved or simply deleted along the way.
void chainJoin()
{
    wchar_t name[256] = {};
    // With 0 as first argument a space ends the input, so the name cannot contain one. A cancelled
    // or empty input leaves quietly.
    if (acedGetString(0, L"Parts set: ", name, 256) != RTNORM || name[0] == 0) return;
    AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(name);
    if (setId.isNull()) {
        acutPrintf(L"\nParts set \"%ls\" could not be loaded.", name);
        return;
    }
    const AcGeVector3d x = AcGeVector3d::kXAxis, z = AcGeVector3d::kZAxis;
    // The run to continue: DN 50, welded ends.
    auto* source = new nvkDbRohr();
    source->setObjZeinh(1.0);
    source->setColorIndex(1);
    source->setSystemDruckAt(0, 16.0);
    source->setDimensions(rowOf(setId, L"RWB_ROHR", 50));
    // End 0 lies at the origin and end 1 at x = 1500, the end the search starts from.
    source->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1500, 0, 0), z);
    source->setSystemDruckAt(1, 16.0);
    // The run to reach: a DN 80 pipe starting with a PN16 flange whose face looks back at the
    // first pipe, 500 mm away.
    auto* flange = nvkDbFlansch::cast(createPartForDictRecord(rowOf(setId, L"RWB_FLANSCH_PN16", 80), 1.0, 0,
                                                             AcGePoint3d(2000, 0, 0), x, z));
    auto* target = new nvkDbRohr();
    target->setObjZeinh(1.0);
    target->setColorIndex(5);
    target->setDimensions(rowOf(setId, L"RWB_ROHR", 80));
    // Reading back dn() shows whether the rows were really found and applied. None of the three
    // objects is in the database yet, so plain delete is right, also for a null flange.
    if (!flange || source->dn() != 50.0 || target->dn() != 80.0) {
        acutPrintf(L"\nThe parts set has no DN 50 and DN 80 pipes and flanges.");
        delete source;
        delete target;
        delete flange;
        return;
    }
    flange->setColorIndex(5);
    flange->setSystemDruckAt(0, 16.0);
    // The pipe starts where the flange ends, so it follows the flange's own length instead of a
    // fixed coordinate, and runs on 1500 along x.
    target->setGeometry(flange->endPoint(), flange->endPoint() + 1500.0 * x, z);
    target->setSystemDruckAt(0, 16.0);

    nvkChainParts chain;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    CString message;
    AcDbObjectId set1 = setId, set2 = setId;
    // Asks for parts from end 1 of the source to connection 0 of the flange, with both sides using
    // the same parts set. Zero means no chain, with the reason in message; otherwise freeEnd
    // describes the open end of the last part.
    const int found = findUebergaengeBetweenParts(chain, &freeEnd, freeEndNumber, message, 1.0, source, 1, flange, 0,
                                                  set1, set2, 0, 0, 0);
    std::vector<AcDbObjectId> ids;
    ids.push_back(append(source));
    if (!found) {
        acutPrintf(L"\nNo chain: %ls", message.GetString());
        // Parts left over from a failed search were never appended, so nobody else frees them. The
        // two runs are still drawn where they were first placed.
        for (int i = 0; i < chain.length(); ++i) delete chain[i];
        ids.push_back(append(flange));
        ids.push_back(append(target));
        return;
    }
    acutPrintf(L"\nChain of %d part(s):", chain.length());
    // Each part is read and coloured before append, since append closes or deletes it. After the
    // loop only the length of the chain may be used, not its pointers.
    for (int i = 0; i < chain.length(); ++i) {
        auto* part = nvkDbConnectedObject::cast(chain[i]);
        if (part) {
            const NvkAnschluss* a = part->getAnschluss(0);
            const NvkAnschluss* b = part->getAnschluss(1);
            // A part may lack one of the two connections; its diameter is then printed as 0.
            acutPrintf(L"\n  %ls DN %.0f - DN %.0f", chain[i]->isA()->name(), a ? a->getDn() : 0.0, b ? b->getDn() : 0.0);
        }
        chain[i]->setColorIndex(3);
        ids.push_back(append(chain[i]));
    }
    // The chain ends where the flange's face is: the target run follows it without a gap.
    acutPrintf(L"\nFree end DN %.0f at %.1f, %.1f, %.1f (flange face at %.1f).", freeEnd.getDn(),
               freeEnd.getPosition().x, freeEnd.getPosition().y, freeEnd.getPosition().z,
               flange->getAnschluss(0)->getPosition().x);
    // Points from the flange's face to the end of the chain. If the chain stopped at x = 1800 and
    // the face were at 2000, the shift would be -200 along x.
    const AcGeVector3d shift = freeEnd.getPosition() - flange->getAnschluss(0)->getPosition();
    AcGeMatrix3d move = AcGeMatrix3d::translation(shift);
    // Flange and pipe move by the same matrix, so they stay joined to each other. This must come
    // before they are appended and closed.
    flange->transformBy(move);
    target->transformBy(move);
    ids.push_back(append(flange));
    ids.push_back(append(target));
    acutPrintf(L"\nJoined DN 50 to DN 80 with %d adapter part(s).", chain.length());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        // The folder is registered when the module loads, so it is known before CHAINJOIN can ask
        // for a parts set by name.
        nvkPartsSetsManager::instance()->addPartsSetsFolder(basekit::norvakDataFolder() + L"/partssets");
        acedRegCmds->addCommand(kGroup, L"CHAINJOIN", L"CHAINJOIN", 0, &chainJoin);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
