#include "CEwKonstruktion.h"

#include <algorithm>
#include <cmath>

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
    return 1;
}

int CEwKonstruktion::collectVerticalDimChains(const AcGeVector3d& view, DimChainList& chains) const
{
    if (std::abs(view.x + view.y) <= kNegligible) return 1;
    // The stations stand at the start corner of side 2 (the unit's back).
    const AcGePoint3d base = sideStartBase(2);
    DimChain chain{base};
    if (std::abs(floorLevel - base.z) > kNegligible) chain.emplace_back(base.x, base.y, floorLevel);
    for (const CIwKonsProfil* profile : stiffeningProfiles) {
        if (profile && profile->active) chain.emplace_back(base.x, base.y, profile->getStartPointOffset20().z);
    }
    double top = base.z;
    for (const AcGePoint3d& corner : topCorners) top = std::max(top, corner.z);
    chain.emplace_back(base.x, base.y, top);
    std::stable_sort(chain.begin(), chain.end(), [](const AcGePoint3d& a, const AcGePoint3d& b) { return a.z < b.z; });
    DimChainRule rule;
    rule.planeNormal = sideAxes[2].normal.isZeroLength() ? AcGeVector3d::kXAxis : sideAxes[2].normal;
    rule.overall = true;
    finishDimChain(chain, rule, AcGeMatrix3d(), chains);
    return 1;
}
