#include "CEwKonstruktion.h"

#include <algorithm>
#include <cmath>

#include "CEcke.h"
#include "CIwKonsProfil.h"

namespace {

constexpr double kNegligible = 1e-10;

bool isFromAbove(const AcGeVector3d& view) { return view.isCodirectionalTo(AcGeVector3d::kZAxis); }

}  // namespace

int CEwKonstruktion::collectHorizontalDimChains(const AcGeVector3d& view, DimChainList& chains) const
{
    // The unit is built in drawing coordinates; every side whose outer face (against its inward
    // normal) is turned to the viewer, or every side seen from above, gets the chain of its
    // uprights from corner to corner along its direction.
    for (int side = 0; side < 3; ++side) {
        const SideAxes& axes = sideAxes[side];
        if (axes.direction.isZeroLength()) continue;
        if (!isFromAbove(view) && view.dotProduct(-axes.normal) <= 0.3) continue;
        const AcGePoint3d start = sideStartBase(side);
        DimChain chain{start};
        for (const CIwKonsProfil* profile : sideVerticals[side]) {
            if (profile && profile->active) chain.push_back(profile->getStartPointOffset20());
        }
        chain.push_back(sideEndBase(side));
        // Along the side from its start corner.
        std::stable_sort(chain.begin(), chain.end(), [&](const AcGePoint3d& a, const AcGePoint3d& b) {
            return (a - start).dotProduct(axes.direction) < (b - start).dotProduct(axes.direction);
        });
        DimChainRule rule;
        rule.planeNormal = axes.normal;
        rule.fix = [z = start.z](AcGePoint3d& p) { p.z = z; };
        rule.overall = true;
        finishDimChain(chain, rule, AcGeMatrix3d(), chains);
    }
    // A unit in a room corner (form 1) also shows its depth: from the first corner vertical back
    // to the corner between the two walls, seen from beyond the front's start or from above. The
    // view is judged in the unit's own frame (x along the front, y into the unit), so a unit
    // turned in the room gets the same chains as one drawn along the axes.
    const SideAxes& front = sideAxes[2];
    if (ecke && ecke->formCode == kFormCorner1 && !front.direction.isZeroLength() &&
        (isFromAbove(view) || view.dotProduct(front.direction) < -kNegligible)) {
        DimChain chain;
        for (const CIwKonsProfil* vertical : cornerVerticals) {
            if (vertical) {
                chain.push_back(vertical->getStartPointOffset20());
                break;
            }
        }
        chain.push_back(baseCorners[2]);
        DimChainRule rule;
        rule.planeNormal = front.direction;  // the plane of the front's normal and the vertical
        rule.fix = [z = sideStartBase(2).z](AcGePoint3d& p) { p.z = z; };
        finishDimChain(chain, rule, AcGeMatrix3d(), chains);
    }
    return 1;
}

int CEwKonstruktion::collectVerticalDimChains(const AcGeVector3d& view, DimChainList& chains) const
{
    // The view in the unit's own frame (x along the front, y into the unit): a view along the
    // diagonal of that frame gets no vertical chain, whichever way the unit is turned in the room.
    const AcGeVector3d& x = sideAxes[2].direction;
    const AcGeVector3d& y = sideAxes[2].normal;
    if (std::abs(view.dotProduct(x) + view.dotProduct(y)) <= kNegligible) return 1;
    // The stations stand at the start corner of side 2 (the unit's front). The heights count from
    // the raw floor of the unit's own storey, which lies at floorLevel.
    const AcGePoint3d base = sideStartBase(2);
    DimChain chain{AcGePoint3d(base.x, base.y, floorLevel)};
    if (std::abs(floorBuildUp) > kNegligible) chain.emplace_back(base.x, base.y, floorLevel + floorBuildUp);
    // A unit standing above its storey's floor shows where its frame begins.
    chain.push_back(base);
    for (const CIwKonsProfil* profile : stiffeningProfiles) {
        if (profile && profile->active) chain.emplace_back(base.x, base.y, profile->getStartPointOffset20().z);
    }
    // The first top rail: its middle and its upper edge, the top of the frame.
    if (!topRails.empty() && topRails.front()) {
        const double z = topRails.front()->getStartPointOffset20().z;
        chain.emplace_back(base.x, base.y, z);
        chain.emplace_back(base.x, base.y, z + kHalfProfile);
    }
    // The floor build-up and the unit's own base may stand in either order.
    std::stable_sort(chain.begin(), chain.end(), [](const AcGePoint3d& a, const AcGePoint3d& b) { return a.z < b.z; });
    DimChainRule rule;
    rule.planeNormal = y.isZeroLength() ? AcGeVector3d::kXAxis : y;
    rule.overall = true;
    finishDimChain(chain, rule, AcGeMatrix3d(), chains);
    return 1;
}
