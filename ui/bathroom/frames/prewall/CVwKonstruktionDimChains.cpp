/*
 * Collects the stations from which a wall frame's dimension chains are made, horizontal ones along
 * the wall or across its depth and vertical ones up its height. Both methods gather points from
 * the profiles in wall-local coordinates, describe the plane, sort axis and flattening in a
 * DimChainRule, and pass both with toDrawing to finishDimChain. They only read the frame, so its
 * profiles have to be built first.
 */
#include "CVwKonstruktion.h"

#include <cmath>

#include "CIwKonsProfil.h"
#include "CVorwand.h"

namespace {

const AcGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

bool isFromAbove(const AcGeVector3d& view) { return view.isCodirectionalTo(AcGeVector3d::kZAxis); }

void addStart20(DimChain& chain, const CIwKonsProfil* profile, const AcGeVector3d& shift = AcGeVector3d())
{
    // A missing profile adds no station, so chains of incomplete frames just get shorter.
    if (profile) chain.push_back(profile->getStartPointOffset20() + shift);
}

// The uprights of one plane from 20 mm outside the first to 20 mm outside the last.
DimChain uprightChain(const CIwKonsProfil* start, const VwProfileList& intermediates, const CIwKonsProfil* end)
{
    // Starts at 20, 600 and 1180 along x give stations 0, 20, 600, 1180 and 1200.
    DimChain chain;
    addStart20(chain, start, -kHalfProfile * kX);
    addStart20(chain, start);
    for (const CIwKonsProfil* profile : intermediates) addStart20(chain, profile);
    addStart20(chain, end);
    addStart20(chain, end, kHalfProfile * kX);
    return chain;
}

}  // namespace

int CVwKonstruktion::collectHorizontalDimChains(const AcGeVector3d& view, DimChainList& chains) const
{
    // Local x runs along the wall from its start: d points from the wall's end to its start.
    AcGeVector3d d = -(toDrawing * kX);
    d.z = 0.0;
    // If the wall's direction has no horizontal part, normalising would fail, so local -X stands
    // in.
    d = d.isZeroLength() ? -kX : d.normal();
    const AcGeVector3d n = (-d).crossProduct(AcGeVector3d::kZAxis);
    DimChainRule rule;
    rule.fix = [](AcGePoint3d& p) { p.z = 0.0; };  // on the floor
    DimChain chain;
    // The order decides oblique views: one at 45 degrees between n and d passes both tests and
    // gets the front chain.
    if (isFromAbove(view) || view.dotProduct(n) > 0.3) {
        chain = uprightChain(frontStartVertical, frontVerticals, frontEndVertical);
        rule.planeNormal = kY;
        rule.sortAxis = 0;
        rule.overall = true;
    } else if (view.dotProduct(-n) > 0.3) {
        chain = uprightChain(backStartVertical, backVerticals, backEndVertical);
        rule.planeNormal = kY;
        rule.sortAxis = 0;
        rule.overall = true;
    } else if (view.dotProduct(d) > 0.3) {
        if (!frontFloorRails.empty()) addStart20(chain, frontFloorRails.front(), -kHalfProfile * kY);
        // The far end of the depth chain comes from the first source available: back floor rail,
        // back top rail, then the wall's depth.
        if (!backFloorRails.empty()) addStart20(chain, backFloorRails.front(), kHalfProfile * kY);
        else if (!backTopRails.empty()) addStart20(chain, backTopRails.front(), kHalfProfile * kY);
        else chain.emplace_back(0.0, vorwand ? vorwand->getDepth() : 0.0, 0.0);
        rule.planeNormal = kX;
        rule.sortAxis = 1;
    } else {
        // Other views, such as from the wall's end, add no chain, yet the result is still 1.
        return 1;
    }
    finishDimChain(chain, rule, toDrawing, chains);
    return 1;
}

int CVwKonstruktion::collectVerticalDimChains(const AcGeVector3d& view, DimChainList& chains) const
{
    AcGeVector3d d = -(toDrawing * kX);
    d.z = 0.0;
    d = d.isZeroLength() ? -kX : d.normal();
    DimChain chain;
    chain.push_back(AcGePoint3d::kOrigin);
    if (!frontFloorRails.empty()) addStart20(chain, frontFloorRails.front(), -kHalfProfile * kZ);
    // Without a build-up this station would coincide with the origin.
    if (std::abs(floorBuildUp) > 1e-10) chain.emplace_back(0.0, 0.0, floorBuildUp);
    for (const VwProfileList* members : {&crossProfiles, &frontOpeningTopRails, &frontOpeningFloorRails}) {
        for (const CIwKonsProfil* profile : *members) addStart20(chain, profile);
    }
    // Both ends are taken because a sloped top puts them at different heights.
    for (const CIwKonsProfil* profile : frontTopRails) {
        if (!profile) continue;
        chain.push_back(profile->getStartPointOffset20());
        chain.push_back(profile->getStartPointOffset20() + kHalfProfile * kZ);
        chain.push_back(profile->getEndPointOffset20());
        chain.push_back(profile->getEndPointOffset20() + kHalfProfile * kZ);
    }
    // The rails at the lower and upper edges of modules and openings: the edge lies 20 mm beyond
    // the rail's axis, on the side its offset points to.
    for (const CIwKonsProfil* profile : frontHorizontals) {
        if (!profile) continue;
        const AcGePoint3d station = profile->getStartPointOffset20();
        chain.push_back(station);
        // A station at height 1000 adds 980 if the normal points down, otherwise 1020.
        chain.push_back(station + (profile->getNormal().z < 0.0 ? -kHalfProfile : kHalfProfile) * kZ);
    }
    const double backY = backStartBase.y;
    DimChainRule rule;
    rule.planeNormal = kX;
    // The view picks the face line the chain is flattened onto; y is captured by value, so the
    // rule holds no reference to locals.
    rule.fix = [y = view.dotProduct(d) < 0.0 ? 0.0 : backY](AcGePoint3d& p) { p.y = y; };
    rule.sortAxis = 2;
    rule.stationTolerance = 10.0;
    finishDimChain(chain, rule, toDrawing, chains);
    return 1;
}
