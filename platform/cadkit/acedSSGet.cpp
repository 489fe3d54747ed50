/*
 * Wraps the set-based acedSSGet and turns its selection set into an id list.
 */
#include "acedSSGet.h"

#include <vector>

#include "AcEdSelectionSet.h"
#include "AcEdInput.h"

int acedSSGet(const wchar_t* mode, const void* point1, const void* point2, const resbuf* filter,
              AcDbObjectIdArray& ids)
{
    ids.setLogicalLength(0);
    ads_name set = {0, 0};
    const int result = acedSSGet(mode, point1, point2, filter, set);
    if (result != RTNORM) return result;
    std::vector<AcDbObjectId> members;
    // The ids are copied out before the set that holds them is freed.
    arxSelectionSetIds(set, members);
    acedSSFree(set);
    for (const AcDbObjectId& id : members) ids.append(id);
    return RTNORM;
}
