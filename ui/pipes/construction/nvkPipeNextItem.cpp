/*
 * Asks by context menu what follows a straight pipe and stores the answer as the step's construct
 * item. The pipe's parts set supplies the pipe tables for its pressure, and these become numbered
 * entries between the fixed ones. Picking such an entry also updates the set's last used table.
 * Pipe and set stay open while the menu is up, so each exit after opening them has to close them.
 */
#include "nvkPipeNextItem.h"

#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "NvkKeyWordManager.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkJigSettings.h"
#include "nvkPipeConstructItems.h"
#include "nvkTubeplanModule.h"

namespace {

const wchar_t* const kNextPartMenu =
    L"|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><BOGEN|BOGEN|Bogen/Winkel><SONDER||Komponente>------<SEPARATOR>%s"
    L"------<SEPARATOR><TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe>"
    L"<FLANSCH|FLANSCH|Flansch><KAPPE|KAPPE|Rohrkappe>";

}  // namespace

void nvkPipeNextItem(nvk3dBaseConstructData* data)
{
    if (!data) return;
    // Preset so that the early returns and a dismissed menu leave no item from an earlier step.
    data->constructItem = kItemNone;
    nvkDbRohr* pipe = nullptr;
    if (data->connectionOwner.isNull() || acdbOpenObject(pipe, data->connectionOwner, AcDb::kForRead) != Acad::eOk)
        return;
    nvkPartsSet* set = nullptr;
    // Opened for write because a picked table is recorded in the set further down.
    if (acdbOpenObject(set, pipe->getPartsSetId(), AcDb::kForWrite) != Acad::eOk) {
        pipe->close();
        return;
    }
    AcDbObjectIdArray tables;
    set->getDataDicts(L"Rohre", pipe->getSystemDruckAt(0), tables);
    std::wstring candidates;
    std::vector<AcDbObjectId> candidateIds;
    for (int i = 0; i < tables.length(); ++i) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tables[i], AcDb::kForRead) != Acad::eOk) break;
        const AcDbObjectId rowId = table->getAt(pipe->dn());
        AcDbObject* row = nullptr;
        // Leaving the loop, rather than skipping a table, keeps i equal to the table's position in
        // candidateIds, which the keyword number relies on.
        if (rowId.isNull() || acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) {
            table->close();
            break;
        }
        row->close();
        // The display text comes from the catalogue: escaped, so it stays one entry.
        candidates += L"<ROHR-" + std::to_wstring(i) + L"||" +
                      std::wstring(NKWM::EscapeMenuText(CString(table->getComboSelText().c_str())).GetString()) + L">";
        candidateIds.push_back(tables[i]);
        table->close();
    }
    std::wstring menu = nvkTubeplanText(kNextPartMenu);
    const std::size_t at = menu.find(L"%s");
    // The entries are inserted by plain replacement, so a percent sign in a catalogue text is not
    // taken as a format.
    if (at != std::wstring::npos) menu.replace(at, 2, candidates);
    NvkKeyWordManager keywords(true);
    keywords.init(CString(menu.c_str()), false);
    const std::wstring keyword = keywords.getCommandFromContextMenu(1).GetString();
    if (keyword.find(L"ROHR-") != std::wstring::npos) {
        // The number follows the five characters of the prefix: "ROHR-2" gives "2" and so the
        // third candidate.
        const std::size_t index = static_cast<std::size_t>(std::stoi(keyword.substr(5)));
        if (index < candidateIds.size()) {
            set->setLruDictFor(L"Rohre", candidateIds[index]);
            // The pipe group holds hose tables too: a hose is drawn as a hose, never as a
            // straight pipe with a hose row.
            data->constructItem = nvkPipeTableIsFlexible(candidateIds[index]) ? kItemFlexPipe : kItemPipe;
        }
    } else if (!keyword.empty()) {
        data->constructItem = keywordToConstructItem(keyword);
    }
    set->close();
    pipe->close();
}
