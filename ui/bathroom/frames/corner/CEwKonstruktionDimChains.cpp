#include "CEwKonstruktion.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CEcke.h"
#include "CIwKonsProfil.h"

namespace {

constexpr double kNegligible = 1e-10;

bool isFromAbove(const AcGeVector3d& view) { return view.isCodirectionalTo(AcGeVector3d::kZAxis); }

}  // namespace

int CEwKonstruktion::collectHorizontalDimChains(const AcGeVector3d& view, DimChainList& chains) const
{
    if (!ecke) return 1;
    // The view is judged in the unit's own frame (x along the front, y into the unit), so a unit
    // turned in the room gets the same chains as one drawn along the axes.
    const SideAxes& front = sideAxes[2];
    const bool above = isFromAbove(view);
    const double vx = view.dotProduct(front.direction), vy = view.dotProduct(front.normal);
    // The chains lie at the unit's base: a unit on an upper storey is dimensioned where it stands.
    const double baseZ = sideStartBase(2).z;
    // One free side's uprights from first to last, projected onto the plane with the given normal;
    // the first and last upright also give the overall dimension.
    auto uprightChain = [&](const CIwKonsProfil* first, const std::vector<CIwKonsProfil*>& between,
                            const CIwKonsProfil* last, const AcGeVector3d& along, const AcGeVector3d& planeNormal) {
        DimChain chain;
        auto add = [&](const CIwKonsProfil* profile) {
            if (profile && profile->active) chain.push_back(profile->getStartPointOffset20());
        };
        add(first);
        for (const CIwKonsProfil* profile : between) add(profile);
        add(last);
        // The holders of two modules side by side come in module order, the first one's end holder
        // beyond the second one's start holder: ordered along the side, no dimension runs back
        // over another. Stations 1 mm apart or less keep their order.
        for (std::size_t i = 0; i < chain.size(); ++i)
            for (std::size_t j = i + 1; j < chain.size(); ++j)
                if ((chain[i] - chain[j]).dotProduct(along) > 1.0) std::swap(chain[i], chain[j]);
        DimChainRule rule;
        rule.planeNormal = planeNormal;
        rule.fix = [baseZ](AcGePoint3d& p) { p.z = baseZ; };
        rule.overall = true;
        finishDimChain(chain, rule, AcGeMatrix3d(), chains);
    };
    if (ecke->formCode == kFormCorner1) {
        // Legs against the two walls: only the front is seen, from before it or from above.
        if (above || vy < -kNegligible)
            uprightChain(cornerVerticals[2], sideVerticals[2], cornerVerticals[5], front.direction, front.normal);
    } else if (ecke->formCode == kFormCorner2) {
        // Front against the wall: the two legs, each seen from beyond its own end of the front or
        // from above. Side 0 runs from the upright at the apex, side 1 ends at that same upright.
        if (above || vx < -kNegligible)
            uprightChain(cornerVerticals[0], sideVerticals[0], cornerVerticals[3], sideAxes[0].direction,
                         sideAxes[0].normal);
        if (above || vx > kNegligible)
            uprightChain(cornerVerticals[1], sideVerticals[1], cornerVerticals[0], sideAxes[1].direction,
                         AcGeVector3d::kZAxis);
    }
    // A unit in a room corner also shows its depth: from the first corner vertical back to the
    // corner between the two walls, seen from beyond the front's start or from above.
    if (ecke->formCode == kFormCorner1 && !front.direction.isZeroLength() && (above || vx < -kNegligible)) {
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
        rule.fix = [baseZ](AcGePoint3d& p) { p.z = baseZ; };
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
