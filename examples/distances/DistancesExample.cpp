// Commands of the distance-table example session (beside Tubecore, Tubeplan and the Tubecore
// example module, which loads the parts set):
//   DISTFILE <file>            the distance tables are kept in this file (the installation's
//                              support folder is not written by an example);
//   ABSTAENDE                  the table menu, as the side-panel button "Abstandstabellen ..."
//                              shows it; the next input picks the entry;
//   DISTASSIGN <set> <table>   the parts set uses the table of that id or name (saved);
//   DISTPIPES <set>            places two pipes of the parts set, DN 50 bare and DN 80 with 30 mm
//                              insulation, and prints their clear distances to a wall and to
//                              each other.
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "HostLog.h"
#include "TubeplanDistances.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkStraightPipeRecipe.h"

namespace {

const wchar_t* const kGroup = L"DISTANCES_EXAMPLE";

std::wstring askText(const wchar_t* prompt)
{
    wchar_t text[512] = {};
    if (acedGetString(1, prompt, text, 512) != RTNORM) return std::wstring();
    return text;
}

void useFile()
{
    const std::wstring file = askText(L"Distance-table file: ");
    if (file.empty()) return;
    if (tubeplanUseDistanceTableFile(file.c_str())) acutPrintf(L"\nDistance tables kept in \"%ls\".", file.c_str());
}

void showMenu()
{
    tubeplanShowDistanceTableMenu();
}

void assignTable()
{
    const std::wstring set = askText(L"Parts set: ");
    const std::wstring table = askText(L"Distance table (id or name): ");
    if (set.empty() || table.empty()) return;
    if (!tubeplanAssignDistanceTable(set.c_str(), table.c_str())) {
        acutPrintf(L"\nCannot assign the distance table \"%ls\" to \"%ls\".", table.c_str(), set.c_str());
        return;
    }
    acutPrintf(L"\nParts set \"%ls\" uses the distance table \"%ls\".", set.c_str(), table.c_str());
}

AcDbObjectId pipeRow(const std::wstring& setName, double dn)
{
    nvkPartsSet* set = nullptr;
    AcDbObjectId tableId;
    for (const AcDbObjectId& id : nvkPartsSetsManager::instance()->partsSetIds()) {
        if (acdbOpenObject(set, id, AcDb::kForRead) != Acad::eOk) continue;
        if (set->getName() == setName || set->getId() == setName) tableId = set->getDataDictId(L"RWB_ROHR");
        set->close();
    }
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId row = table->getAt(dn);
    table->close();
    return row;
}

AcDbObjectId placePipe(AcDbObjectId row, double y, double insulation)
{
    nvkStraightPipeValues spec;
    spec.row = row;
    spec.isostaerke = insulation;
    spec.start = AcGePoint3d(0, y, 0);
    spec.end = AcGePoint3d(3000, y, 0);
    auto* pipe = new nvkDbRohr();
    AcDbBlockTableRecord* space = nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (nvkApplyStraightPipeValues(*pipe, spec) != 1 || !db ||
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete pipe;
        return AcDbObjectId();
    }
    AcDbObjectId id;
    const bool added = space->appendAcDbEntity(id, pipe) == Acad::eOk;
    space->close();
    if (!added) {
        delete pipe;
        return AcDbObjectId();
    }
    pipe->close();
    return id;
}

double clearDistance(AcDbObjectId part, AcDbObjectId reference)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, part, AcDb::kForRead) != Acad::eOk) return 0.0;
    const double distance = tubeplanClearDistance(entity, reference);
    entity->close();
    return distance;
}

void placeAndMeasure()
{
    const std::wstring set = askText(L"Parts set: ");
    const AcDbObjectId row50 = pipeRow(set, 50);
    const AcDbObjectId row80 = pipeRow(set, 80);
    if (row50.isNull() || row80.isNull()) {
        acutPrintf(L"\nCannot find pipes DN 50 and DN 80 in the parts set \"%ls\".", set.c_str());
        return;
    }
    const AcDbObjectId bare = placePipe(row50, 0, 0);
    const AcDbObjectId insulated = placePipe(row80, 1000, 30);
    if (bare.isNull() || insulated.isNull()) {
        acutPrintf(L"\nCannot place the sample pipes.");
        return;
    }
    acutPrintf(L"\nClear distance DN 50 to a wall: %.2f mm", clearDistance(bare, AcDbObjectId()));
    acutPrintf(L"\nClear distance DN 80 (insulated) to a wall: %.2f mm", clearDistance(insulated, AcDbObjectId()));
    acutPrintf(L"\nClear distance DN 50 to DN 80: %.2f mm", clearDistance(bare, insulated));
    acutPrintf(L"\nClear distance DN 80 to DN 50: %.2f mm", clearDistance(insulated, bare));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        acedRegCmds->addCommand(kGroup, L"DISTFILE", L"DISTFILE", 0, &useFile);
        acedRegCmds->addCommand(kGroup, L"ABSTAENDE", L"ABSTAENDE", 0, &showMenu);
        acedRegCmds->addCommand(kGroup, L"DISTASSIGN", L"DISTASSIGN", 0, &assignTable);
        acedRegCmds->addCommand(kGroup, L"DISTPIPES", L"DISTPIPES", 0, &placeAndMeasure);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
