/*
 * Gathers the objects for the material lists and widens a pick along the link from block
 * references to their walls. The extension first sorts the drawing's references into a map keyed
 * by wall handle text, then looks up the wall of each given object there, so the drawing is
 * searched once however many walls are met.
 */
#include "WholeWallSelection.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CInstwand.h"
#include "WallKinds.h"
#include "RESBUFCLASS.h"
#include "acedSSGet.h"

namespace {

constexpr int kRtNorm = 5100;

}  // namespace

bool selectListObjects(AcDbObjectIdArray& ids)
{
    // The -4 entries make an OR group; without them one object would have to be both types at once
    // and nothing would match.
    RESBUFCLASS filter;
    filter.AddString(-4, L"<OR");
    filter.AddString(0, L"INSERT");
    filter.AddString(0, L"POLYLINE");
    filter.AddString(-4, L"OR>");
    return acedSSGet(nullptr, nullptr, nullptr, filter.chain(), ids) == kRtNorm;
}

void extendToWholeWalls(AcDbObjectIdArray& ids)
{
    RESBUFCLASS filter;
    filter.AddString(0, L"INSERT");
    AcDbObjectIdArray candidates;
    if (acedSSGet(L"_X", nullptr, nullptr, filter.chain(), candidates) != kRtNorm) return;
    // The references of each wall handle, in drawing order, read once.
    std::map<std::wstring, std::vector<AcDbObjectId>> byWall;
    for (int i = 0; i < candidates.length(); ++i) {
        RESBUFCLASS link;
        if (!link.readFrom(candidates[i], L"NORVAK_IwEinricht")) continue;
        for (const resbuf* item = link.chain(); item; item = item->rbnext) {
            // Group code 1005 holds a handle. Only the first one counts, so a reference is filed
            // under one wall at most.
            if (item->restype != 1005 || !item->resval.rstring) continue;
            byWall[item->resval.rstring].push_back(candidates[i]);
            break;
        }
    }
    std::set<AcDbObjectId> selected;
    for (int i = 0; i < ids.length(); ++i) selected.insert(ids[i]);
    std::set<AcDbObjectId> wallsMet;
    // ids grows inside the loop, so its length is taken beforehand.
    const int given = ids.length();
    for (int i = 0; i < given; ++i) {
        const std::unique_ptr<CInstwand> wall{openInstwand(ids[i], 0)};
        if (!wall || !wallsMet.insert(wall->entityId).second) continue;
        const auto found = byWall.find(handleTextOf(wall->entityId));
        if (found == byWall.end()) continue;
        for (const AcDbObjectId& reference : found->second)
            if (selected.insert(reference).second) ids.append(reference);
    }
}
