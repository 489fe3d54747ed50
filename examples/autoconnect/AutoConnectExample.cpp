// A small command module for the automatic-connection session:
//   ACPIPES   loads the sample steel set and places three DN 50 pipes with free ends to join;
//   ACCHECK   reports the bends in the drawing and which of the three pipe ends are joined.
#include <cmath>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "DataFolder.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"

namespace {

const wchar_t* const kGroup = L"AUTOCONNECT_EXAMPLE";
std::vector<AcDbObjectId> g_pipes;

AcDbObjectId pipeRow(AcDbObjectId setId, double dn)
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return AcDbObjectId();
    for (AcDbObjectId tableId : set->allDataDictIds()) {
        AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk && table->getStrId() == L"RWB_ROHR") return table->getAt(dn);
    }
    return AcDbObjectId();
}

AcDbObjectId placePipe(AcDbObjectId row, const AcGePoint3d& start, const AcGePoint3d& end)
{
    auto* pipe = new nvkDbRohr();
    pipe->setObjZeinh(1.0);
    pipe->setDimensions(row);
    const bool vertical = std::abs(end.z - start.z) > 1e-9;
    pipe->setGeometry(start, end, vertical ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
    pipe->setSystemDruckAt(0, 6.0);
    pipe->setSystemDruckAt(1, 6.0);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete pipe;
        return id;
    }
    if (space->appendAcDbEntity(id, pipe) == Acad::eOk) pipe->close();
    else delete pipe;
    space->close();
    return id;
}

void placePipes()
{
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16");
    const AcDbObjectId row = pipeRow(setId, 50);
    if (row.isNull()) {
        acutPrintf(L"\nThe sample steel set has no DN 50 pipe.");
        return;
    }
    g_pipes.clear();
    // A run ending at (1000, 0, 0) towards +X; a riser's foot at (3000, 2000, 0) facing -Y; a pipe
    // one storey up ending at (0, 2000, 3000) facing -X.
    g_pipes.push_back(placePipe(row, {0, 0, 0}, {1000, 0, 0}));
    g_pipes.push_back(placePipe(row, {3000, 3000, 0}, {3000, 2000, 0}));
    g_pipes.push_back(placePipe(row, {1000, 2000, 3000}, {0, 2000, 3000}));
    acutPrintf(L"\nPlaced %d pipe(s) with free ends.", static_cast<int>(g_pipes.size()));
}

void check()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    int bends = 0;
    for (AcDbObjectId id : db->allObjectIds()) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        if (bend.openStatus() == Acad::eOk) ++bends;
    }
    int joined = 0;
    for (AcDbObjectId id : g_pipes) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() == Acad::eOk && pipe->getAnschluss(1)->isConnected()) ++joined;
    }
    acutPrintf(L"\n%d bend(s); %d of %d pipe ends joined.", bends, joined, static_cast<int>(g_pipes.size()));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        nvkPartsSetsManager::instance()->addPartsSetsFolder(basekit::norvakDataFolder() + L"/partssets");
        acedRegCmds->addCommand(kGroup, L"ACPIPES", L"ACPIPES", 0, &placePipes);
        acedRegCmds->addCommand(kGroup, L"ACCHECK", L"ACCHECK", 0, &check);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
