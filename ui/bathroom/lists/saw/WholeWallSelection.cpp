/*
 * Gathers the drawing's block references once, then moves those linked to each wall reached from
 * the original selection out of that pool into the selection.
 */
#include "WholeWallSelection.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CInstwand.h"
#include "RESBUFCLASS.h"

void extendToWholeWalls(AcDbObjectIdArray& selection)
{
    RESBUFCLASS filter;
    filter.AddString(0, L"INSERT");
    std::vector<AcDbObjectId> candidates = selectAllEntities(filter.chain());
    const AcDbObjectIdArray selected = selection;
    std::set<std::wstring> wallsMet;
    for (int i = 0; i < selected.length(); ++i) {
        std::unique_ptr<CInstwand> wall(openInstwand(selected[i], true, 0));
        if (!wall) continue;
        const std::wstring handle = wall->xdata.FindString(1005);
        // The insert fails for a wall already met, so three picked rails of one wall search the
        // candidates only once.
        if (handle.empty() || !wallsMet.insert(handle).second) continue;
        for (auto it = candidates.begin(); it != candidates.end();) {
            if (linkHandleOf(*it) == handle && !selection.contains(*it)) {
                selection.append(*it);
                it = candidates.erase(it);
            } else {
                ++it;
            }
        }
    }
}
