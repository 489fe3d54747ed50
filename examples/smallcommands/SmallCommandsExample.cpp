// A command of the small-commands example session:
//   PIPEPLACE <set> <table> <DN> <start> <end>   places one straight pipe of that row of the
//                                                parts set (loaded in the drawing) from start
//                                                to end, up +Z.
#include <cstdlib>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "HostLog.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkStraightPipeRecipe.h"

namespace {

// Registers one command under this group when the module loads and removes the group on unload.
// The command prompts for its inputs, resolves set, table and DN to a row id, has the recipe fill
// a new pipe from that row and both points, and appends it to model space. No state is kept
// between calls.
const wchar_t* const kGroup = L"SMALLCOMMANDS_EXAMPLE";

// The first set whose name or id matches decides the result: if its table cannot be opened, the
// answer is a null id and later sets are not tried. Sets that fail to open are skipped.
AcDbObjectId findRow(const std::wstring& setName, const std::wstring& tableId, double dn)
{
    for (const AcDbObjectId& setId : nvkPartsSetsManager::instance()->partsSetIds()) {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) continue;
        const bool found = set->getName() == setName || set->getId() == setName;
        const AcDbObjectId table = found ? set->getDataDictId(tableId) : AcDbObjectId();
        set->close();
        if (!found) continue;
        nvkPartsDataDict* dict = nullptr;
        if (acdbOpenObject(dict, table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        const AcDbObjectId row = dict->getAt(dn);
        dict->close();
        return row;
    }
    return AcDbObjectId();
}

void placePipe()
{
    wchar_t setName[256] = {}, tableId[256] = {};
    double dn = 0.0;
    ads_point start, end;
    // Any prompt that does not return RTNORM, such as a cancel, ends the command before anything
    // is allocated.
    if (acedGetString(0, L"Parts set: ", setName, 256) != RTNORM) return;
    if (acedGetString(0, L"Table: ", tableId, 256) != RTNORM) return;
    if (acedGetReal(L"DN: ", &dn) != RTNORM) return;
    if (acedGetPoint(nullptr, L"Start: ", start) != RTNORM) return;
    if (acedGetPoint(start, L"End: ", end) != RTNORM) return;
    nvkStraightPipeValues spec;
    spec.row = findRow(setName, tableId, dn);
    spec.start = AcGePoint3d(start[0], start[1], start[2]);
    spec.end = AcGePoint3d(end[0], end[1], end[2]);
    auto* pipe = new nvkDbRohr();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    // The order matters: a null row never reaches the recipe, and model space is opened last, so
    // no failure leaves it open. Until it is appended, the pipe belongs to this function and must
    // be deleted here.
    if (spec.row.isNull() || nvkApplyStraightPipeValues(*pipe, spec) != 1 || !db ||
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete pipe;
        acutPrintf(L"\nNo pipe placed.");
        return;
    }
    space->appendAcDbEntity(pipe);
    space->close();
    // Once appended, the pipe belongs to the database, so it is closed, not deleted.
    pipe->close();
    acutPrintf(L"\nPipe DN %g placed.", dn);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        acedRegCmds->addCommand(kGroup, L"PIPEPLACE", L"PIPEPLACE", 0, &placePipe);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
