// The stiffening passes of the corner unit, one per corner form.
#include "CEwKonstruktion.h"

#include <cfloat>
#include <cmath>

#include "CEcke.h"
#include "CInstwand.h"
#include "CornerFrameGeometry.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "GeometryConstants.h"
#include "WashplanModule.h"

namespace {

const AcGeVector3d kUp = AcGeVector3d::kZAxis;
// A unit at least this high (mm) is stiffened even without a long free front.
constexpr double kStiffenedHeight = 1500.0;
// Depth profiles shorter than this (mm) are left out.
constexpr double kMinimumDepthProfile = 65.0;
// At a 45 degree corner the profiles along the side walls reach this far past the last vertical.
constexpr double kWallProfileOverhang = 100.0;
// Brackets of a pre-assembled unit's wall profiles: this far from the end at the corner-2 side
// and from the other end (mm).
constexpr double kNearBracket = 110.0;
constexpr double kFarBracket = 130.0;


// The intersection of two lines in plan (heights taken from the first line's point).
AcGePoint3d intersectInPlan(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q, const AcGeVector3d& v)
{
    const double det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) <= 1e-12) return p;
    const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / det;
    return p + u * t;
}

AcGePoint3d atHeight(AcGePoint3d p, double z)
{
    p.z = z;
    return p;
}

const wchar_t* const kMissingStiffening =
    L"Aus statischen Gründen benötigt die Eckkonstruktion eine Aussteifung.\nDiese wird vom Programm jedoch nicht "
    L"berechnet und auch\nin der Materialermittlung nicht berücksichtigt.\n\nBitte setzen sie sich mit Korla in "
    L"Verbindung um eine statisch\nkorrekte Aussteifung für diese Situation zu erarbeiten.";
const wchar_t* const kInexactStiffening =
    L"Aus statischen Gründen benötigt die Eckkonstruktion eine zusätzliche Aussteifung.\nDiese wird vom Programm "
    L"jedoch nicht ausreichend genau berechnet und auch\nin der Materialermittlung nicht vollständig "
    L"berücksichtigt.\n\nBitte setzen sie sich mit Korla in Verbindung um eine statisch\nkorrekte Aussteifung für "
    L"diese Situation zu erarbeiten.";

FrameMessage stiffeningNotice(const wchar_t* key)
{
    FrameMessage notice;
    notice.text = washplanText(key);
    return notice;
}

}  // namespace

// A vertical of the front side (side 2) as the form-1 stiffening sees it: its foot on the side
// line, its distance from corner 1, which half of the front it stands on and the length of its
// profiles through the depth.
struct CEwKonstruktion::StiffeningVertical {
    AcGePoint3d foot;
    double distance = 0.0;
    bool cornerOneHalf = false;
    double depthLength = 0.0;
};

bool CEwKonstruktion::addStiffeningForm1()
{
    const double floor = floorLevel, top = topCorners[2].z;
    // A short unit without a long free front needs no stiffening.
    if (!isLongFreeSide(2) && top - floor < kStiffenedHeight && kStiffenedHeight - (top - floor) > 1e-10) return true;
    const std::vector<StiffeningVertical> verticals = stiffeningVerticals();
    if (!atStoreyHeight()) addStiffeningTopProfiles(verticals);
    for (double height : stiffeningHeights(floor, top)) addStiffeningLevel(verticals, height);
    return true;
}

// Step 2: the front verticals with the length of their profiles through the depth, up to the
// side wall of their half (its cladding too when that side is free).
std::vector<CEwKonstruktion::StiffeningVertical> CEwKonstruktion::stiffeningVerticals() const
{
    const double claddingThickness = cladding();
    const AcGeVector3d frontDirection = sideAxes[2].direction;
    const AcGePoint3d corner1 = baseCorners[1], corner2 = baseCorners[2];
    const AcGePoint3d apex = nearestOnLine(corner2, corner1, frontDirection);
    const double apexDistance = corner1.distanceTo(apex), apexDepth = corner2.distanceTo(apex);
    std::vector<StiffeningVertical> verticals;
    for (const CIwKonsProfil* profile : sideVerticals[2]) {
        StiffeningVertical item;
        item.foot = nearestOnLine(profile->getStartPointOffset20(), corner1, frontDirection);
        item.distance = corner1.distanceTo(item.foot);
        item.cornerOneHalf = item.distance <= apexDistance || std::fabs(item.distance - apexDistance) <= 1e-10;
        const double angle = item.cornerOneHalf ? cornerAngles[1] : cornerAngles[0];
        const double offset = item.cornerOneHalf ? apex.distanceTo(item.foot - frontDirection * kHalfProfile)
                                                 : apex.distanceTo(item.foot + frontDirection * kHalfProfile);
        const bool sideFree = item.cornerOneHalf ? isSideFree(1) : isSideFree(0);
        const double clearance = sideFree ? claddingThickness + kProfileWidth : kProfileWidth;
        item.depthLength = apexDepth - (clearance / std::cos(angle) + offset * std::tan(angle));
        verticals.push_back(item);
    }
    return verticals;
}

// The end connector of a stiffening profile, at the side wall of the vertical's half.
void CEwKonstruktion::attachStiffeningEndConnector(CIwKonsProfil* profile, const StiffeningVertical& vertical,
                                                   const AcGePoint3d& end)
{
    const AcGeVector3d frontDirection = sideAxes[2].direction, frontNormal = sideAxes[2].normal;
    if (vertical.cornerOneHalf)
        attachConnector(profile, end - frontDirection * kHalfProfile - kUp * kHalfProfile, -frontDirection,
                        -frontNormal, cornerAngles[1], true);
    else
        attachConnector(profile, end + frontDirection * kHalfProfile - kUp * kHalfProfile, frontDirection,
                        -frontNormal, cornerAngles[0], true);
}

// Step 3: a unit under its own top gets depth profiles under the top at every front vertical
// with room for one.
void CEwKonstruktion::addStiffeningTopProfiles(const std::vector<StiffeningVertical>& verticals)
{
    const double claddingThickness = cladding(), top = topCorners[2].z;
    const AcGeVector3d frontDirection = sideAxes[2].direction, frontNormal = sideAxes[2].normal;
    for (const StiffeningVertical& vertical : verticals) {
        const AcGePoint3d foot = atHeight(vertical.foot, top - claddingThickness);
        const AcGePoint3d start = foot + frontNormal * (claddingThickness + kProfileWidth),
                          end = foot + frontNormal * vertical.depthLength;
        if (start.distanceTo(end) <= kMinimumDepthProfile) continue;
        auto* profile = new CIwKonsProfil();
        profile->init(start, end, -kUp, 0);
        if (vertical.cornerOneHalf)
            attachConnector(profile, start + frontDirection * kHalfProfile - kUp * kHalfProfile, frontDirection,
                            frontNormal);
        else
            attachConnector(profile, start - frontDirection * kHalfProfile - kUp * kHalfProfile, -frontDirection,
                            frontNormal);
        attachStiffeningEndConnector(profile, vertical, end);
        depthProfiles.push_back(profile);
    }
}

// Step 4: at one stiffening height, a profile through the depth at every front vertical and a
// profile along each side wall behind the verticals of its half.
void CEwKonstruktion::addStiffeningLevel(const std::vector<StiffeningVertical>& verticals, double height)
{
    const double claddingThickness = cladding();
    const AcGeVector3d frontNormal = sideAxes[2].normal;
    // The bounds of each half along the front: from its first to its last vertical.
    double cornerOneFirst = DBL_MAX, cornerOneLast = 0.0, cornerZeroFirst = DBL_MAX, cornerZeroLast = 0.0;
    for (const StiffeningVertical& vertical : verticals) {
        const AcGePoint3d foot = atHeight(vertical.foot, height + kHalfProfile);
        auto* profile = new CIwKonsProfil();
        profile->init(foot + frontNormal * (claddingThickness + kProfileWidth), foot + frontNormal * vertical.depthLength,
                      -kUp, 0);
        attachConnector(profile, profile->getStartPoint() - kUp * kProfileWidth, frontNormal, -kUp);
        attachStiffeningEndConnector(profile, vertical, profile->getEndPoint());
        stiffeningProfiles.push_back(profile);
        if (vertical.cornerOneHalf) {
            if (cornerOneFirst > vertical.distance) cornerOneFirst = vertical.distance - kHalfProfile;
            if (cornerOneLast < vertical.distance) cornerOneLast = vertical.distance - kHalfProfile;
        } else {
            if (cornerZeroFirst > vertical.distance) cornerZeroFirst = vertical.distance + kHalfProfile;
            if (cornerZeroLast < vertical.distance) cornerZeroLast = vertical.distance + kHalfProfile;
        }
    }
    if (cornerOneFirst != DBL_MAX) addSideWallProfile(0, height, cornerOneLast, cornerOneFirst);
    if (cornerZeroFirst != DBL_MAX) addSideWallProfile(1, height, cornerZeroFirst, cornerZeroLast);
}

// Steps 4.2 and 4.3: the profile along a side wall (side 0 behind the corner-1 half, side 1
// behind the corner-0 half) at one height, from the half's vertical next to corner 2 (at
// nearest along the front from corner 1) to its farthest one (at farthest). The two side
// walls mirror each other: along side 0 the profile runs away from corner 2, along side 1
// towards it, so its connector and near bracket sit at its start on side 0 and at its end on
// side 1.
void CEwKonstruktion::addSideWallProfile(int wall, double height, double nearest, double farthest)
{
    const bool sideZero = wall == 0;
    const AcGeVector3d frontDirection = sideAxes[2].direction, frontNormal = sideAxes[2].normal;
    const AcGeVector3d wallDirection = sideAxes[wall].direction;
    // Along the wall away from corner 2, and from the wall into the other side's half.
    const AcGeVector3d away = sideZero ? wallDirection : -wallDirection;
    const AcGeVector3d inward = sideZero ? -sideAxes[1].direction : sideAxes[0].direction;
    const AcGePoint3d linePoint = sideStartBase(wall), corner1 = baseCorners[1];
    const AcGePoint3d farCorner = sideZero ? sideEndBase(wall) : sideStartBase(wall);
    const bool fortyFive = std::fabs(cornerAngles[1] - kPi / 4.0) <= kSameCornerAngle;
    const bool prefabEdition = isVormontage() && isHmVersion5Cached();
    AcGePoint3d start = intersectInPlan(linePoint, wallDirection, corner1 + frontDirection * nearest, frontNormal);
    AcGePoint3d end = fortyFive ? intersectInPlan(linePoint, wallDirection, corner1 + frontDirection * farthest,
                                                  frontNormal) +
                                      away * kWallProfileOverhang
                                : farCorner - away * getSideEndOffset(wall, sideZero ? 1 : 0);
    if (prefabEdition && floorRails[wall].size() == 1) {
        // Over the single floor rail of a pre-assembled unit: as long as the rail.
        const CIwKonsProfil* rail = floorRails[wall].front();
        const AcGeVector3d along = end - start;
        const AcGePoint3d origin = start;
        start = nearestOnLine(sideZero ? rail->getStartPoint() + rail->direction * kProfileWidth : rail->getStartPoint(),
                              origin, along);
        end = nearestOnLine(rail->getEndPoint(), origin, along);
    }
    start.z = height;
    end.z = height;
    auto* profile = new CIwKonsProfil();
    profile->init(start, end, sideAxes[wall].normal, 0);
    if (prefabEdition) {
        attachConnector(profile, (sideZero ? start : end) + inward * kHalfProfile - kUp * kHalfProfile, -kUp, away);
        const AcGeVector3d along = profile->direction;
        brackets.push_back(new CIwKonsWinkel(start + along * (sideZero ? kNearBracket : kFarBracket) +
                                                 inward * kHalfProfile,
                                             kUp, inward));
        brackets.push_back(new CIwKonsWinkel(end - along * (sideZero ? kFarBracket : kNearBracket) +
                                                 inward * kHalfProfile,
                                             kUp, inward));
    }
    extraProfiles.push_back(profile);
}

bool CEwKonstruktion::addStiffeningForm2()
{
    const bool plain = isPlainCase();
    if (isSideFree(2) && !plain) {
        tell(stiffeningNotice(kMissingStiffening));
        return true;
    }
    if (!plain) tell(stiffeningNotice(kInexactStiffening));
    const double cl = cladding();
    const double H = topCorners[2].z;
    std::vector<double> heights = stiffeningHeights(floorLevel, H);
    if (!atStoreyHeight()) heights.push_back(H - cl);
    const AcGeVector3d D0 = sideAxes[0].direction, D1 = sideAxes[1].direction, D2 = sideAxes[2].direction;
    const AcGeVector3d N0 = sideAxes[0].normal, N1 = sideAxes[1].normal, N2 = sideAxes[2].normal;
    const AcGePoint3d B0 = baseCorners[0], B1 = baseCorners[1], B2 = baseCorners[2];
    const AcGePoint3d W = B1 + N2 * kProfileWidth;
    const double l0 = B2.distanceTo(nearestOnLine(B0, B2, D0));
    const double l1 = B0.distanceTo(nearestOnLine(B1, B0, D1));
    // The point where the line from p along n meets the plane W (normal N2).
    auto toPlane = [&](const AcGePoint3d& p, const AcGeVector3d& n) {
        const double denominator = n.dotProduct(N2);
        if (std::fabs(denominator) <= 1e-12) return p;
        return p + n * ((W - p).dotProduct(N2) / denominator);
    };
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double z = heights[i];
        bool made = false;
        if (isLongFreeSide(0)) {
            for (const CIwKonsProfil* v : sideVerticals[0]) {
                const AcGePoint3d P = v->getStartPointOffset20();
                if (P.distanceTo(B2) < l0) continue;
                const AcGePoint3d start = atHeight(P + N0 * kHalfProfile, z);
                const AcGePoint3d q = toPlane(start + D0 * kHalfProfile, N0) - D0 * kHalfProfile;
                if (start.distanceTo(q) <= 65.0) continue;
                auto* profile = new CIwKonsProfil();
                profile->init(start, q, -kUp, 0);
                attachConnector(profile, start - kUp * kProfileWidth, -kUp, N0);
                attachConnector(profile, q + D0 * kHalfProfile - kUp * kHalfProfile, D0, -N0, cornerAngles[1], true);
                depthProfiles.push_back(profile);
                made = true;
            }
        }
        if (isLongFreeSide(1)) {
            for (const CIwKonsProfil* v : sideVerticals[1]) {
                const AcGePoint3d P = v->getStartPointOffset20();
                if (P.distanceTo(B0) > l1) continue;
                const AcGePoint3d start = atHeight(P + N1 * kHalfProfile, z);
                const AcGePoint3d q = toPlane(start - D1 * kHalfProfile, N1) + D1 * kHalfProfile;
                if (start.distanceTo(q) <= 65.0) continue;
                auto* profile = new CIwKonsProfil();
                profile->init(start, q, -kUp, 0);
                attachConnector(profile, start - kUp * kProfileWidth, -kUp, N1);
                attachConnector(profile, q - D1 * kHalfProfile - kUp * kHalfProfile, -D1, -N1, cornerAngles[0], true);
                depthProfiles.push_back(profile);
                made = true;
            }
        }
        if (made && (atStoreyHeight() || i + 1 < heights.size())) {
            auto* profile = new CIwKonsProfil();
            profile->init(atHeight(B1 + D2 * getSideEndOffset(2, 0), z - kHalfProfile),
                          atHeight(B0 - D2 * getSideEndOffset(2, 1), z - kHalfProfile), N2, 0);
            stiffeningProfiles.push_back(profile);
        }
    }
    return true;
}
