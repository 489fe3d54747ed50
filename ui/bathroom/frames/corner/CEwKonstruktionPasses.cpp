// The construction passes of the corner unit.
#include "CEwKonstruktion.h"

#include <cfloat>
#include <cmath>

#include "CEcke.h"
#include "CInstwand.h"
#include "CornerFrameGeometry.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "GeometryConstants.h"
#include "WashplanSettings.h"

namespace {

const AcGeVector3d kUp = AcGeVector3d::kZAxis;

// A rail's direction turned a quarter about Z, away from the unit: by -90 degrees in a body the
// unit drew, by +90 degrees in a mirrored one.
AcGeVector3d turn(const AcGeVector3d& v, bool mirrored)
{
    return mirrored ? AcGeVector3d(-v.y, v.x, v.z) : AcGeVector3d(v.y, -v.x, v.z);
}

// Whether an upright at one reference point stands where one at the other does. Both points are
// worked out from the unit's corners by different sums: far from the drawing's origin (site
// coordinates) they differ in the last bits of a double, a millionth of a millimetre and more, so
// the geometry library's point tolerance would put a second upright into the first. A thousandth
// of a millimetre is far above that noise and far below any real distance between two uprights.
bool standsInSamePlace(const AcGePoint3d& one, const AcGePoint3d& other)
{
    return one.distanceTo(other) <= 1e-3;
}

CIwKonsProfil* newProfile(const AcGePoint3d& from, const AcGePoint3d& to, const AcGeVector3d& reference)
{
    auto* profile = new CIwKonsProfil();
    profile->init(from, to, reference, 0);
    return profile;
}


}  // namespace

void CEwKonstruktion::buildFloorRails()
{
    const double cl = cladding();
    const bool preassembled = isVormontage();
    const bool form1 = ecke && ecke->formCode == kFormCorner1;
    auto addBrackets = [&](const CIwKonsProfil* rail, double fromStart, double fromEnd) {
        const AcGeVector3d d = rail->direction;
        const AcGeVector3d out = turn(d, mirroredBody);
        brackets.push_back(new CIwKonsWinkel(rail->getStartPoint() + d * fromStart + kUp * kHalfProfile, out, kUp));
        brackets.push_back(new CIwKonsWinkel(rail->getEndPoint() - d * fromEnd + kUp * kHalfProfile, out, kUp));
    };
    if (isSideFree(2)) {
        const double t = cl + kHalfProfile;
        const AcGeVector3d D = sideAxes[2].direction, N = sideAxes[2].normal;
        CIwKonsProfil* rail = newProfile(baseCorners[1] + D * getSideEndOffset(2, 0) + N * t,
                                         baseCorners[0] - D * getSideEndOffset(2, 1) + N * t, kUp);
        floorRails[2].push_back(rail);
        if (preassembled) addBrackets(rail, 250, 250);
    }
    CIwKonsProfil* rail0 = nullptr;
    CIwKonsProfil* rail1 = nullptr;
    if (isSideFree(0) || (form1 && preassembled)) {
        const double t = isSideFree(0) ? cl + kHalfProfile : kHalfProfile;
        const AcGeVector3d D = sideAxes[0].direction, N = sideAxes[0].normal;
        rail0 = newProfile(baseCorners[2] + D * getSideEndOffset(0, 0) + N * t,
                           baseCorners[1] - D * getSideEndOffset(0, 1) + N * t, kUp);
        floorRails[0].push_back(rail0);
        if (preassembled) addBrackets(rail0, 150, 130);
    }
    if (isSideFree(1) || (form1 && preassembled)) {
        const double t = isSideFree(1) ? cl + kHalfProfile : kHalfProfile;
        const AcGeVector3d D = sideAxes[1].direction, N = sideAxes[1].normal;
        rail1 = newProfile(baseCorners[0] + D * getSideEndOffset(1, 0) + N * t,
                           baseCorners[2] - D * getSideEndOffset(1, 1) + N * t, kUp);
        floorRails[1].push_back(rail1);
        if (preassembled) addBrackets(rail1, 130, 110);
    }
    if (form1 && preassembled && rail0 && rail1) {
        const AcGeVector3d D0 = sideAxes[0].direction, D1 = sideAxes[1].direction;
        attachConnector(rail0, rail0->getStartPoint() + D0 * kProfileWidth - D1 * kHalfProfile + kUp * kHalfProfile, D0, -D1);
    }
}

void CEwKonstruktion::buildTopRails()
{
    const double cl = cladding();
    const bool storey = atStoreyHeight();
    const bool preassembled = isVormontage();
    const bool form1 = ecke && ecke->formCode == kFormCorner1;
    const double dz = storey ? 0.0 : cl;
    auto addBrackets = [&](const CIwKonsProfil* rail, double fromStart, double fromEnd) {
        if (!preassembled || !storey) return;
        const AcGeVector3d d = rail->direction;
        const AcGeVector3d out = turn(d, mirroredBody);
        brackets.push_back(new CIwKonsWinkel(rail->getStartPoint() + d * fromStart - kUp * kHalfProfile, out, -kUp));
        brackets.push_back(new CIwKonsWinkel(rail->getEndPoint() - d * fromEnd - kUp * kHalfProfile, out, -kUp));
    };
    auto rail = [&](int side, const AcGePoint3d& from, const AcGePoint3d& to) {
        const double t = isSideFree(side) ? cl + kHalfProfile : kHalfProfile;
        const AcGeVector3d D = sideAxes[side].direction, N = sideAxes[side].normal;
        CIwKonsProfil* profile = newProfile(from + D * getSideEndOffset(side, 0) + N * t - kUp * dz,
                                            to - D * getSideEndOffset(side, 1) + N * t - kUp * dz, -kUp);
        // A rail at a wall lies turned a quarter, its reference towards the unit's inside.
        if (!isSideFree(side)) profile->rotateAboutAxis(mirroredBody ? -kPi / 2.0 : kPi / 2.0);
        topRails.push_back(profile);
        return profile;
    };
    // A connector goes into a rail's end: 20 beside the middle of the rail's section there, towards
    // the unit. Taken from the section, it stays in the rail when the rail lies turned at a wall,
    // where the turned rail's start and end points lie on its face against the wall.
    auto inEnd = [](const CIwKonsProfil* profile, bool atEnd, const AcGeVector3d& N) {
        AcGePoint3d middle = profile->getStartPointOffset20();
        if (atEnd) middle += profile->getEndPoint() - profile->getStartPoint();
        return middle + N * kHalfProfile;
    };
    if (!storey || isSideFree(2)) {
        CIwKonsProfil* profile = rail(2, topCorners[1], topCorners[0]);
        const AcGeVector3d D = sideAxes[2].direction, N = sideAxes[2].normal;
        if (!isSideFree(2)) {
            attachConnector(profile, inEnd(profile, false, N), N, D, kPi / 2.0 - cornerAngles[1], true);
            attachConnector(profile, inEnd(profile, true, N), N, -D, kPi / 2.0 - cornerAngles[0], true);
        }
        addBrackets(profile, 250, 250);
    }
    if (isSideFree(0) || !storey || (form1 && isVormontage())) {
        CIwKonsProfil* profile = rail(0, topCorners[2], topCorners[1]);
        const AcGeVector3d D = sideAxes[0].direction, N = sideAxes[0].normal;
        if (isSideFree(2))
            attachConnector(profile, inEnd(profile, true, N), N, -D, kPi / 2.0 - cornerAngles[1], true);
        addBrackets(profile, 150, 130);
    }
    if (isSideFree(1) || !storey || (form1 && isVormontage())) {
        CIwKonsProfil* profile = rail(1, topCorners[0], topCorners[2]);
        const AcGeVector3d D = sideAxes[1].direction, N = sideAxes[1].normal;
        if (isSideFree(2))
            attachConnector(profile, inEnd(profile, false, N), N, D, kPi / 2.0 - cornerAngles[0], true);
        if (isSideFree(0) && (cornerAngles[2] <= kPi / 2.0 || std::fabs(cornerAngles[2] - kPi / 2.0) <= kSameCornerAngle))
            attachConnector(profile, inEnd(profile, true, N), N, -D, kPi / 2.0 - cornerAngles[2], true);
        addBrackets(profile, 130, 110);
    }
}

void CEwKonstruktion::buildCornerVerticals()
{
    const double cl = cladding();
    const double a = atStoreyHeight() ? kProfileWidth : cl + kProfileWidth;
    auto startVertical = [&](int side) {
        const AcGeVector3d D = sideAxes[side].direction, N = sideAxes[side].normal;
        const double x = getSideEndOffset(side, 0) + kHalfProfile;
        const AcGePoint3d bottom = sideStartBase(side) + D * x + N * cl + kUp * kProfileWidth;
        const AcGePoint3d top = sideStartTop(side) + D * x + N * cl - kUp * a;
        CIwKonsProfil* profile = newProfile(bottom, top, N);
        attachConnector(profile, bottom + D * kHalfProfile + N * kHalfProfile, D, kUp);
        attachConnector(profile, top + D * kHalfProfile + N * kHalfProfile, D, -kUp);
        return profile;
    };
    auto endVertical = [&](int side) {
        const AcGeVector3d D = sideAxes[side].direction, N = sideAxes[side].normal;
        const double x = getSideEndOffset(side, 1) + kHalfProfile;
        const AcGePoint3d bottom = sideEndBase(side) - D * x + N * cl + kUp * kProfileWidth;
        const AcGePoint3d top = sideEndTop(side) - D * x + N * cl - kUp * a;
        CIwKonsProfil* profile = newProfile(bottom, top, N);
        attachConnector(profile, bottom - D * kHalfProfile + N * kHalfProfile, -D, kUp);
        attachConnector(profile, top - D * kHalfProfile + N * kHalfProfile, -D, -kUp);
        return profile;
    };
    if (isSideFree(2)) {
        cornerVerticals[2] = startVertical(2);
        cornerVerticals[5] = endVertical(2);
    }
    if (isSideFree(0)) {
        cornerVerticals[0] = startVertical(0);
        cornerVerticals[3] = endVertical(0);
    }
    if (isSideFree(1)) {
        cornerVerticals[1] = startVertical(1);
        const bool rightAngle = std::fabs(cornerAngles[2] - kPi / 2.0) <= 0.01;
        if (rightAngle && cornerVerticals[0]) {
            const AcGeVector3d D1 = sideAxes[1].direction, N1 = sideAxes[1].normal;
            const double e = getSideEndOffset(1, 1);
            attachConnector(cornerVerticals[0], baseCorners[2] - D1 * e + N1 * (cl + kHalfProfile) + kUp * kProfileWidth, -D1, kUp);
            attachConnector(cornerVerticals[0], topCorners[2] - D1 * e + N1 * (cl + kHalfProfile) - kUp * a, -D1, -kUp);
        } else {
            // Without a side-0 vertical at corner 2 the rails of side 1 get a vertical of their own there.
            cornerVerticals[4] = endVertical(1);
        }
    }
    if (ecke && ecke->formCode == kFormCorner1 && isVormontage()) {
        const AcGeVector3d D0 = sideAxes[0].direction, D1 = sideAxes[1].direction;
        const AcGePoint3d bottom = baseCorners[2] - D1 * kHalfProfile + kUp * kProfileWidth;
        const AcGePoint3d top = topCorners[2] - D1 * kHalfProfile - kUp * a;
        CIwKonsProfil* profile = newProfile(bottom, top, D0);
        attachConnector(profile, bottom + D0 * kProfileWidth, D0, kUp);
        attachConnector(profile, bottom + D0 * kHalfProfile - D1 * kHalfProfile, -D1, kUp);
        attachConnector(profile, top + D0 * kProfileWidth, D0, -kUp);
        attachConnector(profile, top + D0 * kHalfProfile - D1 * kHalfProfile, -D1, -kUp);
        extraProfiles.push_back(profile);
    }
}

void CEwKonstruktion::frameModules()
{
    const double cl = cladding();
    const double a = atStoreyHeight() ? kProfileWidth : cl + kProfileWidth;
    for (int side : {2, 0, 1}) {
        const AcGeVector3d D = sideAxes[side].direction, N = sideAxes[side].normal;
        const AcGePoint3d B = sideStartBase(side), T = sideStartTop(side);
        // A holder at x, its connectors towards `towards`. Where a holder of a neighbouring module
        // stands already (two modules 40 mm apart), that one holds both: it takes the connectors
        // as its third and fourth, and no second profile stands in the same place.
        auto holder = [&](double x, const AcGeVector3d& towards) {
            const AcGePoint3d bottom = B + D * x + N * cl + kUp * kProfileWidth, top = T + D * x + N * cl - kUp * a;
            const AcGePoint3d bottomConnector = bottom + towards * kHalfProfile + N * kHalfProfile;
            const AcGePoint3d topConnector = top + towards * kHalfProfile + N * kHalfProfile;
            const AcGePoint3d reference = bottom + N * kHalfProfile;
            for (CIwKonsProfil* standing : sideVerticals[side])
                if (standsInSamePlace(standing->getStartPointOffset20(), reference)) {
                    attachConnector(standing, bottomConnector, towards, kUp);
                    attachConnector(standing, topConnector, towards, -kUp);
                    return;
                }
            CIwKonsProfil* profile = newProfile(bottom, top, N);
            attachConnector(profile, bottomConnector, towards, kUp);
            attachConnector(profile, topConnector, towards, -kUp);
            sideVerticals[side].push_back(profile);
        };
        for (const CIwBlocker& module : sideModules[side]) {
            if (module.flags & CIwBlocker::kHolderStart) holder(module.x0 - kHalfProfile, D);
            if (module.flags & CIwBlocker::kHolderEnd) holder(module.x1 + kHalfProfile, -D);
            // Module heights are absolute: holders are placed over the unit's base, wherever it stands.
            const double above = module.zTop - B.z + kProfileWidth, below = module.zBottom - B.z - kProfileWidth;
            if (module.flags & CIwBlocker::kHolderAbove) {
                CIwKonsProfil* profile =
                    newProfile(B + D * module.x0 + N * cl + kUp * above, B + D * module.x1 + N * cl + kUp * above, -kUp);
                attachConnector(profile, profile->getStartPoint(), D, kUp);
                attachConnector(profile, profile->getEndPoint(), -D, kUp);
                extraProfiles.push_back(profile);
            }
            if (module.flags & CIwBlocker::kHolderBelow) {
                CIwKonsProfil* profile =
                    newProfile(B + D * module.x0 + N * cl + kUp * below, B + D * module.x1 + N * cl + kUp * below, kUp);
                attachConnector(profile, profile->getStartPoint(), D, -kUp);
                attachConnector(profile, profile->getEndPoint(), -D, -kUp);
                extraProfiles.push_back(profile);
            }
        }
    }
}

void CEwKonstruktion::fillSideVerticals()
{
    for (int side : {2, 0, 1}) {
        if (!isSideFree(side)) continue;
        double x = getSideEndOffset(side, 0) + kHalfProfile;
        std::vector<CIwKonsProfil*> ordered;
        const AcGePoint3d S = sideStartBase(side);
        const AcGeVector3d D = sideAxes[side].direction;
        // Walk a copy: the gaps are filled into the new list, which is checked for verticals as well.
        const std::vector<CIwKonsProfil*> existing = sideVerticals[side];
        for (CIwKonsProfil* vertical : existing) {
            const AcGePoint3d foot = nearestOnLine(vertical->getStartPointOffset20(), S, sideEndBase(side) - S);
            const double p = S.distanceTo(foot);
            fillVerticalGap(ordered, side, x, p);
            ordered.push_back(vertical);
            x = p;
        }
        fillVerticalGap(ordered, side, x, sideLength(side) - (getSideEndOffset(side, 1) + kHalfProfile));
        sideVerticals[side] = ordered;
        (void)D;
    }
}

void CEwKonstruktion::fillVerticalGap(std::vector<CIwKonsProfil*>& list, int side, double x, double y)
{
    double b = y - x;
    double c = x;
    while (b > 500.0) {
        bool make = true;
        if (b < 1000.0) {
            // The room before a module counts from the vertical this middle follows (the last 500 mm
            // step, or x), so the middle never lands on or behind it; a module leaving no room on
            // either side gets no vertical here rather than one standing inside it.
            const double start = c;
            b /= 2.0;
            c += b;
            for (const CIwBlocker& module : sideModules[side]) {
                if (c - module.x0 > 1e-10 && module.x1 - c > 1e-10) {
                    if (y - module.x1 > 60.0)
                        c = module.x1 + kHalfProfile;
                    else if (module.x0 - start > 60.0)
                        c = module.x0 - kHalfProfile;
                    else
                        make = false;
                }
            }
        } else {
            c += 500.0;
            b -= 500.0;
        }
        if (make) addVerticalProfile(list, side, false, c, 0);
    }
}

void CEwKonstruktion::addVerticalProfile(std::vector<CIwKonsProfil*>& list, int side, bool flip, double p, int kind)
{
    const double cl = cladding();
    double g = topCorners[2].z - baseCorners[2].z - kProfileWidth;
    if (!atStoreyHeight()) g -= cl;
    const double at = flip ? p - kHalfProfile : p + kHalfProfile;
    const AcGeVector3d D = sideAxes[side].direction, N = sideAxes[side].normal;
    const AcGeVector3d v = flip ? D : -D;
    const AcGePoint3d S = sideStartBase(side);
    const AcGePoint3d bottom = S + D * at + N * (cl + kHalfProfile) + kUp * kProfileWidth;
    const AcGePoint3d top = S + D * at + N * (cl + kHalfProfile) + kUp * g;
    const AcGePoint3d reference = bottom + v * kHalfProfile;
    auto standsThere = [&](const CIwKonsProfil* vertical) {
        return vertical && standsInSamePlace(vertical->getStartPointOffset20(), reference);
    };
    for (int entry : {0, 3, 1, 4, 2, 5})
        if (standsThere(cornerVerticals[entry])) return;
    for (const auto& verticals : sideVerticals)
        for (const CIwKonsProfil* vertical : verticals)
            if (standsThere(vertical)) return;
    for (const CIwKonsProfil* vertical : list)
        if (standsThere(vertical)) return;
    auto* profile = new CIwKonsProfil();
    profile->init(bottom, top, v, kind);
    attachConnector(profile, bottom + v * kProfileWidth, v, kUp);
    attachConnector(profile, top + v * kProfileWidth, v, -kUp);
    list.push_back(profile);
}

std::vector<double> CEwKonstruktion::stiffeningHeights(double F, double H)
{
    std::vector<double> heights;
    if (!(H > F + 1200.0 && H - (F + 1200.0) > 1.0)) return heights;
    const bool low = H <= F + 1400.0 || std::fabs(H - (F + 1400.0)) <= 1e-10;
    heights.push_back(low ? F + 800.0 : F + 1200.0);
    double R = H - heights.back();
    while (R > 2000.0) {
        R -= 2000.0;
        heights.push_back(heights.back() + (R < 200.0 ? 1600.0 : 2000.0));
    }
    return heights;
}
