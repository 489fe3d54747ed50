/*
 * Finds entities by their place in an id list that is fetched anew on every call. No position is
 * kept between calls, so each step of a walk costs a full listing.
 */
#include "acdbEntNext.h"

#include <algorithm>
#include <vector>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"

int acdbEntLast(ads_name result)
{
    const std::vector<AcDbObjectId> ids =
        arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase());
    if (ids.empty()) return RTERROR;
    return acdbGetAdsName(result, ids.back()) == Acad::eOk ? RTNORM : RTERROR;
}

int acdbEntNext(const ads_name entity, ads_name result)
{
    const std::vector<AcDbObjectId> ids =
        arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase());
    auto next = ids.begin();
    // Only a name with both halves zero counts as null; a null pointer also starts at the first
    // entity.
    if (entity && (entity[0] != 0 || entity[1] != 0)) {
        AcDbObjectId current;
        if (acdbGetObjectId(current, entity) != Acad::eOk) return RTERROR;
        auto at = std::find(ids.begin(), ids.end(), current);
        if (at == ids.end()) return RTERROR;
        next = at + 1;
    }
    if (next == ids.end()) return RTERROR;
    return acdbGetAdsName(result, *next) == Acad::eOk ? RTNORM : RTERROR;
}
