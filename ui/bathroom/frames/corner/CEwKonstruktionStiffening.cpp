// The stiffening passes of the corner unit, one per corner form.
#include "CEwKonstruktion.h"

#include <cfloat>
#include <cmath>

#include "CDialog.h"
#include "CEcke.h"
#include "CInstwand.h"
#include "CornerFrameGeometry.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "GeometryConstants.h"
#include "WashplanModule.h"

namespace {

const AcGeVector3d kUp = AcGeVector3d::kZAxis;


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

}  // namespace

bool CEwKonstruktion::addStiffeningForm1()
{
    const double cl = cladding();
    const double F = floorLevel, H = topCorners[2].z;
    if (!isLongFreeSide(2) && H - F < 1500.0 && 1500.0 - (H - F) > 1e-10) return true;
    const AcGeVector3d D2 = sideAxes[2].direction, N2 = sideAxes[2].normal;
    const AcGeVector3d D0 = sideAxes[0].direction, D1 = sideAxes[1].direction;
    const AcGeVector3d N0 = sideAxes[0].normal, N1 = sideAxes[1].normal;
    const AcGePoint3d B0 = baseCorners[0], B1 = baseCorners[1], B2 = baseCorners[2];
    const AcGePoint3d Q = nearestOnLine(B2, B1, D2);
    const double g = B1.distanceTo(Q), h = B2.distanceTo(Q);

    struct Vertical {
        AcGePoint3d P;
        double D;
        bool cornerOneHalf;
        double L;
    };
    std::vector<Vertical> verticals;
    for (const CIwKonsProfil* v : sideVerticals[2]) {
        Vertical item;
        item.P = nearestOnLine(v->getStartPointOffset20(), B1, D2);
        item.D = B1.distanceTo(item.P);
        item.cornerOneHalf = item.D <= g || std::fabs(item.D - g) <= 1e-10;
        const double alpha = item.cornerOneHalf ? cornerAngles[1] : cornerAngles[0];
        const double delta = item.cornerOneHalf ? Q.distanceTo(item.P - D2 * 20.0) : Q.distanceTo(item.P + D2 * 20.0);
        const bool sideFree = item.cornerOneHalf ? isSideFree(1) : isSideFree(0);
        const double c = sideFree ? cl + 40.0 : 40.0;
        item.L = h - (c / std::cos(alpha) + delta * std::tan(alpha));
        verticals.push_back(item);
    }
    auto endConnector = [&](CIwKonsProfil* profile, const Vertical& v, const AcGePoint3d& end) {
        if (v.cornerOneHalf)
            attachConnector(profile, end - D2 * 20.0 - kUp * 20.0, -D2, -N2, cornerAngles[1], true);
        else
            attachConnector(profile, end + D2 * 20.0 - kUp * 20.0, D2, -N2, cornerAngles[0], true);
    };
    if (!atStoreyHeight()) {
        for (const Vertical& v : verticals) {
            const AcGePoint3d P = atHeight(v.P, H - cl);
            const AcGePoint3d start = P + N2 * (cl + 40.0), end = P + N2 * v.L;
            if (start.distanceTo(end) <= 65.0) continue;
            auto* profile = new CIwKonsProfil();
            profile->init(start, end, -kUp, 0);
            if (v.cornerOneHalf)
                attachConnector(profile, start + D2 * 20.0 - kUp * 20.0, D2, N2);
            else
                attachConnector(profile, start - D2 * 20.0 - kUp * 20.0, -D2, N2);
            endConnector(profile, v, end);
            depthProfiles.push_back(profile);
        }
    }
    const bool preassembled = isVormontage();
    const bool edition = isHmVersion5Cached();
    for (double z : stiffeningHeights(F, H)) {
        double E1 = DBL_MAX, E2 = 0.0, F1 = DBL_MAX, F2 = 0.0;
        for (const Vertical& v : verticals) {
            const AcGePoint3d P = atHeight(v.P, z + 20.0);
            auto* profile = new CIwKonsProfil();
            profile->init(P + N2 * (cl + 40.0), P + N2 * v.L, -kUp, 0);
            attachConnector(profile, profile->getStartPoint() - kUp * 40.0, N2, -kUp);
            endConnector(profile, v, profile->getEndPoint());
            stiffeningProfiles.push_back(profile);
            if (v.cornerOneHalf) {
                if (E1 > v.D) E1 = v.D - 20.0;
                if (E2 < v.D) E2 = v.D - 20.0;
            } else {
                if (F1 > v.D) F1 = v.D + 20.0;
                if (F2 < v.D) F2 = v.D + 20.0;
            }
        }
        const bool fortyFive = std::fabs(cornerAngles[1] - kPi / 4.0) <= 1e-10;
        if (E1 != DBL_MAX) {
            AcGePoint3d o = intersectInPlan(B2, D0, B1 + D2 * E2, N2);
            AcGePoint3d l = fortyFive ? intersectInPlan(B2, D0, B1 + D2 * E1, N2) + D0 * 100.0
                                      : B1 - D0 * getSideEndOffset(0, 1);
            if (preassembled && edition && floorRails[0].size() == 1) {
                const CIwKonsProfil* rail = floorRails[0].front();
                const AcGeVector3d along = l - o;
                const AcGePoint3d origin = o;
                o = nearestOnLine(rail->getStartPoint() + rail->direction * 40.0, origin, along);
                l = nearestOnLine(rail->getEndPoint(), origin, along);
            }
            o.z = z;
            l.z = z;
            auto* profile = new CIwKonsProfil();
            profile->init(o, l, N0, 0);
            if (preassembled && edition) {
                attachConnector(profile, o - D1 * 20.0 - kUp * 20.0, -kUp, D0);
                const AcGeVector3d d = profile->direction;
                brackets.push_back(new CIwKonsWinkel(o + d * 110.0 - D1 * 20.0, kUp, -D1));
                brackets.push_back(new CIwKonsWinkel(l - d * 130.0 - D1 * 20.0, kUp, -D1));
            }
            extraProfiles.push_back(profile);
        }
        if (F1 != DBL_MAX) {
            AcGePoint3d o = intersectInPlan(B0, D1, B1 + D2 * F1, N2);
            AcGePoint3d l = fortyFive ? intersectInPlan(B0, D1, B1 + D2 * F2, N2) - D1 * 100.0
                                      : B0 + D1 * getSideEndOffset(1, 0);
            if (preassembled && edition && floorRails[1].size() == 1) {
                const CIwKonsProfil* rail = floorRails[1].front();
                const AcGeVector3d along = l - o;
                const AcGePoint3d origin = o;
                o = nearestOnLine(rail->getStartPoint(), origin, along);
                l = nearestOnLine(rail->getEndPoint(), origin, along);
            }
            o.z = z;
            l.z = z;
            auto* profile = new CIwKonsProfil();
            profile->init(o, l, N1, 0);
            if (preassembled && edition) {
                attachConnector(profile, l + D0 * 20.0 - kUp * 20.0, -kUp, -D1);
                const AcGeVector3d d = profile->direction;
                brackets.push_back(new CIwKonsWinkel(o + d * 130.0 + D0 * 20.0, kUp, D0));
                brackets.push_back(new CIwKonsWinkel(l - d * 110.0 + D0 * 20.0, kUp, D0));
            }
            extraProfiles.push_back(profile);
        }
    }
    return true;
}

bool CEwKonstruktion::addStiffeningForm2()
{
    const bool plain = isPlainCase();
    if (isSideFree(2) && !plain) {
        AfxMessageBox(washplanText(kMissingStiffening).c_str(), MB_OK);
        return true;
    }
    if (!plain) AfxMessageBox(washplanText(kInexactStiffening).c_str(), MB_OK);
    const double cl = cladding();
    const double H = topCorners[2].z;
    std::vector<double> heights = stiffeningHeights(floorLevel, H);
    if (!atStoreyHeight()) heights.push_back(H - cl);
    const AcGeVector3d D0 = sideAxes[0].direction, D1 = sideAxes[1].direction, D2 = sideAxes[2].direction;
    const AcGeVector3d N0 = sideAxes[0].normal, N1 = sideAxes[1].normal, N2 = sideAxes[2].normal;
    const AcGePoint3d B0 = baseCorners[0], B1 = baseCorners[1], B2 = baseCorners[2];
    const AcGePoint3d W = B1 + N2 * 40.0;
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
                const AcGePoint3d start = atHeight(P + N0 * 20.0, z);
                const AcGePoint3d q = toPlane(start + D0 * 20.0, N0) - D0 * 20.0;
                if (start.distanceTo(q) <= 65.0) continue;
                auto* profile = new CIwKonsProfil();
                profile->init(start, q, -kUp, 0);
                attachConnector(profile, start - kUp * 40.0, -kUp, N0);
                attachConnector(profile, q + D0 * 20.0 - kUp * 20.0, D0, -N0, cornerAngles[1], true);
                depthProfiles.push_back(profile);
                made = true;
            }
        }
        if (isLongFreeSide(1)) {
            for (const CIwKonsProfil* v : sideVerticals[1]) {
                const AcGePoint3d P = v->getStartPointOffset20();
                if (P.distanceTo(B0) > l1) continue;
                const AcGePoint3d start = atHeight(P + N1 * 20.0, z);
                const AcGePoint3d q = toPlane(start - D1 * 20.0, N1) + D1 * 20.0;
                if (start.distanceTo(q) <= 65.0) continue;
                auto* profile = new CIwKonsProfil();
                profile->init(start, q, -kUp, 0);
                attachConnector(profile, start - kUp * 40.0, -kUp, N1);
                attachConnector(profile, q - D1 * 20.0 - kUp * 20.0, -D1, -N1, cornerAngles[0], true);
                depthProfiles.push_back(profile);
                made = true;
            }
        }
        if (made && (atStoreyHeight() || i + 1 < heights.size())) {
            auto* profile = new CIwKonsProfil();
            profile->init(atHeight(B1 + D2 * getSideEndOffset(2, 0), z - 20.0),
                          atHeight(B0 - D2 * getSideEndOffset(2, 1), z - 20.0), N2, 0);
            stiffeningProfiles.push_back(profile);
        }
    }
    return true;
}
