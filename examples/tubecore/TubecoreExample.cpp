// Commands of the example session:
//   PARTSSETLOAD <name>  loads the parts set of that name into the drawing;
//   PARTSSETLIST         writes every parts set of the drawing with its catalogue tables (class,
//                        kind, group, key levels, rows, connection types) to the command line;
//   PIPESPLACE <set>     places a few straight pipes and a hose of that parts set;
//   PIPERUN <set>        places a small pipe run with a tee, a bend, a reducer, a flange pair
//                        and a dished end of that parts set.
// The parts sets are looked up in the data folder's partssets/ (basekit::norvakDataFolder).
#include <cstdlib>
#include <string>

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "DataFolder.h"
#include "HostLog.h"
#include "PipeRunPlacement.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "sformat.h"

namespace {

const wchar_t* const kGroup = L"TUBECORE_EXAMPLE";

void loadPartsSet()
{
    wchar_t name[256] = {};
    if (acedGetString(0, L"Parts set to load: ", name, 256) != RTNORM || name[0] == 0) return;
    AcDbObjectId id = nvkPartsSetsManager::instance()->loadPartsSet(name);
    if (id.isNull()) {
        acutPrintf(L"\nParts set \"%ls\" could not be loaded.", name);
    } else {
        acutPrintf(L"\nParts set \"%ls\" loaded.", name);
    }
}

// One line per table: its id, runtime class, kind, group, key levels and rows.
std::wstring describe(nvkPartsDataDict* table)
{
    std::wstring line = sformat(L"%ls: class %ls, kind \"%ls\", group \"%ls\", %d key level(s), %d row(s)",
                  table->getStrId().c_str(), table->isA()->name(), table->getKindName().c_str(),
                  table->getGroupName().c_str(), table->getLeveldataCount(), table->numRecords());
    return line;
}

void listPartsSets()
{
    const auto ids = nvkPartsSetsManager::instance()->partsSetIds();
    acutPrintf(L"\n%d parts set(s) in the drawing.", static_cast<int>(ids.size()));
    for (const AcDbObjectId& setId : ids) {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) continue;
        acutPrintf(L"\nParts set \"%ls\" (%ls, %ls):", set->getName().c_str(), set->getHersteller().c_str(),
                   set->getWerkstoff().c_str());
        const auto tableIds = set->allDataDictIds();
        set->close();
        for (const AcDbObjectId& tableId : tableIds) {
            nvkPartsDataDict* table = nullptr;
            if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) continue;
            acutPrintf(L"\n  %ls", describe(table).c_str());
            table->close();
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        nvkPartsSetsManager::instance()->addPartsSetsFolder(basekit::norvakDataFolder() + L"/partssets");
        acedRegCmds->addCommand(kGroup, L"PARTSSETLOAD", L"PARTSSETLOAD", 0, &loadPartsSet);
        acedRegCmds->addCommand(kGroup, L"PARTSSETLIST", L"PARTSSETLIST", 0, &listPartsSets);
        acedRegCmds->addCommand(kGroup, L"PIPESPLACE", L"PIPESPLACE", 0, &placeSamplePipes);
        acedRegCmds->addCommand(kGroup, L"PIPERUN", L"PIPERUN", 0, &placeSampleRun);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
