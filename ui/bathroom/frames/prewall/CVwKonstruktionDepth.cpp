// The depth and end profile pass: profiles through the wall depth over and under the front
// verticals, end profiles at the top of both ends, rows up the open ends, levels of depth
// profiles at the verticals, the back holding rails of a single-sided wall and, on shallow
// walls, parallel connectors where no depth profile fits.
#include <algorithm>
#include <cmath>

#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

AcGePoint3d s20(const CIwKonsProfil* p) { return p->getStartPointOffset20(); }
AcGePoint3d e20(const CIwKonsProfil* p) { return p->getEndPointOffset20(); }

CIwKonsWinkel* bracket2(const AcGePoint3d& at, const AcGeVector3d& direction, const AcGeVector3d& reference)
{
    auto* bracket = new CIwKonsWinkel(at, direction, reference);
    bracket->blockName = L"Winkel2";
    return bracket;
}

int ceilInt(double v) { return static_cast<int>(std::ceil(v)); }

// True when the list already holds a profile taking the same room (its 40 x 40 box within
// 0.5 mm): behind an opening open to the top, the opening pass has laid the profile through the
// depth at the head of the opening's vertical that this pass would lay again.
bool sameRoomHeld(const VwProfileList& list, const CIwKonsProfil* p)
{
    auto box = [](const CIwKonsProfil* q, AcGePoint3d& lo, AcGePoint3d& hi) {
        lo = AcGePoint3d(1e300, 1e300, 1e300);
        hi = AcGePoint3d(-1e300, -1e300, -1e300);
        const AcGeVector3d n = q->getNormal();
        for (int i = 0; i < 8; ++i) {
            const AcGePoint3d c = q->getStartPoint() + q->direction * ((i & 1) ? q->length : 0.0) +
                                  q->side * ((i & 2) ? 20.0 : -20.0) + n * ((i & 4) ? 40.0 : 0.0);
            lo.set(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
            hi.set(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
        }
    };
    AcGePoint3d lo, hi;
    box(p, lo, hi);
    for (const CIwKonsProfil* q : list) {
        if (!q->active) continue;
        AcGePoint3d qlo, qhi;
        box(q, qlo, qhi);
        if (lo.distanceTo(qlo) <= 0.5 && hi.distanceTo(qhi) <= 0.5) return true;
    }
    return false;
}

}  // namespace

void CVwKonstruktion::addDepthProfiles(VwProfileList& list, CIwKonsProfil* v)
{
    const CVorwand& w = *vorwand;
    const double V = cladding(), D = w.depth, d = usableDepth;
    const AcGePoint3d s = s20(v), e = e20(v);
    bool inOpening = false;
    for (const tOpening& o : w.openings)
        if (o.position < s.x && s.x < o.position + o.width) inOpening = true;
    double H = 0.0, slope = 0.0;
    getUpperEdgeAt(e.x, true, H, slope);
    const bool flagSet = isTopFlagSetAt(s.x);
    const bool topAllowed = !(flagSet && std::fabs(H - e.z) <= 2.0);
    const bool dr = w.checkDepthRule(true, flagSet);
    double h = s.z;
    if (vormontage) h -= w.lowerWallId.isNull() ? distBoden() : halfDistInstwand();
    const bool bottomAllowed = h > 40.0 + kTol;
    const double y0 = V + 40.0;
    const double y1 = isPartition(w) ? D - V - 40.0 : (dr || inOpening) ? D - 40.0 : D;
    if (d < 145.0) return;
    if (topAllowed) {
        CIwKonsProfil* p = makeProfile(AcGePoint3d(s.x, y0, e.z + 40.0), AcGePoint3d(s.x, y1, e.z + 40.0), -Z);
        const AcGePoint3d a = p->getStartPoint(), b = p->getEndPoint();
        switch (v->kind) {
        case 3:
            if (d <= 210.0)
                setConnector(p, 0, a - 40.0 * Z, -Z, Y);
            else
                setConnector(p, 0, a - 20.0 * X - 20.0 * Z, -X, Y);
            setConnector(p, 1, b - 20.0 * X - 20.0 * Z, -X, -Y);
            break;
        case 4:
            if (d <= 210.0)
                setConnector(p, 0, a - 40.0 * Z, -Z, Y);
            else
                setConnector(p, 0, a + 20.0 * X - 20.0 * Z, X, Y);
            setConnector(p, 1, b + 20.0 * X - 20.0 * Z, X, -Y);
            break;
        case 2:
            setConnector(p, 0, a + 20.0 * X - 20.0 * Z, X, Y);
            setConnector(p, 1, b - 20.0 * X - 20.0 * Z, -X, -Y);
            break;
        default:
            setConnector(p, 0, a - 20.0 * X - 20.0 * Z, -X, Y);
            setConnector(p, 1, b + 20.0 * X - 20.0 * Z, X, -Y);
            break;
        }
        if (sameRoomHeld(extraProfiles, p)) {
            delete p;
        } else {
            if (!dr && !inOpening) {
                brackets.push_back(bracket2(b - 40.0 * Z, Y, Z));
                dropConnector(p, 1);
            }
            list.push_back(p);
        }
    }
    if (bottomAllowed) {
        CIwKonsProfil* p = makeProfile(AcGePoint3d(s.x, y0, s.z - 40.0), AcGePoint3d(s.x, y1, s.z - 40.0), Z);
        setConnector(p, 0, p->getStartPoint() - 20.0 * X + 20.0 * Z, -X, Y);
        setConnector(p, 1, p->getEndPoint() + 20.0 * X + 20.0 * Z, X, -Y);
        list.push_back(p);
    }
}

CIwKonsProfil* CVwKonstruktion::makeEndProfile(int side)
{
    const CVorwand& w = *vorwand;
    const double V = cladding(), D = w.depth, d = usableDepth;
    const bool t = topFlag(w, side == 0 ? 1 : 3);
    const int K = side == 0 ? w.startCouplingKind : w.endCouplingKind;
    const double mitre = side == 0 ? w.startAngle : w.endAngle;
    const bool pre = vormontage;
    const bool partition = isPartition(w);
    if ((t || K == 1) && d / std::cos(mitre) < 240.0 && !pre) return nullptr;
    const CIwBlocker* blocked = side == 0 ? startBlocked : endBlocked;
    const double skew = side == 0 ? startSkew : endSkew;
    if (partition && blocked && isZero(skew)) {
        if (side == 0) {
            const double xe = railEndOffset(0), z = frontStartTop.z - V - 20.0;
            connectors.push_back(new CIwKonsConnector(AcGePoint3d(xe, V + 40.0, z), X, Y, 0.0, false));
            connectors.push_back(new CIwKonsConnector(AcGePoint3d(xe, D - V - 40.0, z), X, -Y, 0.0, false));
        } else {
            const double xe = frontEndBase.x - railEndOffset(1), z = frontEndTop.z - V - 20.0;
            connectors.push_back(new CIwKonsConnector(AcGePoint3d(xe, V + 40.0, z), -X, Y, 0.0, false));
            connectors.push_back(new CIwKonsConnector(AcGePoint3d(xe, D - V - 40.0, z), -X, -Y, 0.0, false));
        }
        return nullptr;
    }
    double xA = 0.0, o = 0.0;
    AcGeVector3d u;
    if (side == 0) {
        xA = std::max(frontStartBase.x + railEndOffset(0), backStartBase.x + railEndOffset(2)) + 20.0;
        u = X;
        o = startSkew;
    } else {
        xA = std::min(frontEndBase.x - railEndOffset(1), backEndBase.x - railEndOffset(3)) - 20.0;
        u = -X;
        o = -endSkew;
    }
    auto backY = [&](bool rule) { return partition ? D - V - 40.0 : rule ? D - 40.0 : D; };
    const double yA = V + 40.0, yB = backY(w.checkDepthRule(false, true));
    double zT = 0.0, slope = 0.0;
    getUpperEdgeAt(xA, true, zT, slope);
    if (isZero(side == 0 ? w.slope[0] : w.slope[2])) zT += 40.0;
    const AcGePoint3d A(xA, yA, zT), B(xA, yB, zT);
    const bool edition = editionSwitch();
    if (edition && pre && d >= 145.0 - kTol && d < 210.0 - kTol) {
        if (K == 1) return nullptr;
        if (!t) {
            const AcGePoint3d a = A + 65.0 * u;
            const AcGePoint3d b(a.x, backY(w.checkDepthRule(true, t)), zT);
            CIwKonsProfil* p = makeProfile(a, b, -Z);
            setConnector(p, 0, a + 20.0 * u - 20.0 * Z, u, Y);
            if (w.checkDepthRule(true, false))
                setConnector(p, 1, b - 20.0 * u - 20.0 * Z, -u, -Y);
            else
                brackets.push_back(bracket2(b - 40.0 * Z, Y, Z));
            endProfiles.push_back(p);
        }
        if (K == 0) {
            CIwKonsProfil* p = makeProfile(A - 105.0 * Z, B - 105.0 * Z, -Z);
            setConnector(p, 0, p->getStartPoint(), Y, Z);
            if (w.checkDepthRule(true, t)) setConnector(p, 1, p->getEndPoint() - 40.0 * Z, -Y, -Z);
            endProfiles.push_back(p);
            lastMadeProfile = p;
        }
        return nullptr;
    }
    if (edition && pre && d >= 115.0 - kTol && d < 146.0 - kTol) {
        auto outer = [&]() {
            CIwKonsProfil* p = makeProfile(A + 180.0 * u, B + 180.0 * u, -Z);
            setConnector(p, 0, p->getStartPoint() + 20.0 * u - 20.0 * Z, u, Y);
            endProfiles.push_back(p);
            brackets.push_back(bracket2(p->getEndPoint() - 40.0 * Z, Y, Z));
        };
        if (K == 1) {
            outer();
            CIwKonsProfil* p = makeProfile(A, B, -Z);
            setConnector(p, 0, A - 40.0 * Z, Y, -Z);
            endProfiles.push_back(p);
            lastMadeProfile = p;
            return nullptr;
        }
        if (!t) outer();
        CIwKonsProfil* p = makeProfile(A, B, -Z);
        setConnector(p, 0, A - 40.0 * Z, Y, -Z);
        endProfiles.push_back(p);
        CIwKonsProfil* lower = makeProfile(A - 180.0 * Z, B - 180.0 * Z, -Z);
        setConnector(lower, 0, lower->getStartPoint() - 40.0 * Z, Y, -Z);
        endProfiles.push_back(lower);
        lastMadeProfile = lower;
        brackets.push_back(bracket2(B - 180.0 * Z + 20.0 * u - 20.0 * Z, Y, -u));
        return nullptr;
    }
    if (edition && pre && !w.upperWallId.isNull()) return nullptr;
    CIwKonsProfil* E = makeProfile(A, B, -Z);
    const CIwKonsProfil* backVertical = side == 0 ? backStartVertical : backEndVertical;
    if (partition || pre) {
        if (!pre && (K == 1 || t)) return E;
        setConnector(E, 0, A + 20.0 * u - 20.0 * Z, u, Y);
        if (!t && w.checkDepthRule(true, false)) setConnector(E, 1, B + 20.0 * u - 20.0 * Z, u, -Y);
        if (o <= kTol)
            setConnector(E, 2, A - 40.0 * Z, Y, -Z);
        else if (o > 65.0)
            setConnector(E, 2, A - 20.0 * u - 20.0 * Z, -u, Y);
        if (backVertical) {
            if (o >= -kTol)
                setConnector(E, 3, B - 40.0 * Z, -Y, -Z);
            else if (o < -65.0)
                setConnector(E, 3, B - 20.0 * u - 20.0 * Z, -u, -Y);
        }
        return E;
    }
    if (K == 1 && (isZero(o) || t)) return E;
    if (!t) {
        if (d <= 210.0) {
            if (isZero(o)) {
                setConnector(E, 1, B + 20.0 * u - 20.0 * Z, u, -Y);
                setConnector(E, 2, A - 40.0 * Z, Y, -Z);
            } else if (o >= -65.0 && o <= 65.0) {
                setConnector(E, 1, B + 20.0 * u - 20.0 * Z, u, -Y);
            } else if (o < -65.0) {
                setConnector(E, 1, B - 20.0 * u - 20.0 * Z, -u, -Y);
                setConnector(E, 2, A + 20.0 * u - 20.0 * Z, u, Y);
            } else {
                setConnector(E, 1, B + 20.0 * u - 20.0 * Z, u, -Y);
                setConnector(E, 2, A - 20.0 * u - 20.0 * Z, -u, Y);
            }
        } else {
            setConnector(E, 1, B + 20.0 * u - 20.0 * Z, u, -Y);
            setConnector(E, 2, A + 20.0 * u - 20.0 * Z, u, Y);
        }
        return E;
    }
    if (isZero(railEndOffset(side == 0 ? 0 : 1))) return E;
    setConnector(E, 2, A - 40.0 * Z, Y, -Z);
    setConnector(E, 3, B - 40.0 * Z, -Y, -Z);
    return E;
}

bool CVwKonstruktion::addDepthAndEndProfiles()
{
    const CVorwand& w = *vorwand;
    const double V = cladding(), D = w.depth, d = usableDepth, b0 = floorBuildUp;
    const bool partition = isPartition(w);
    const bool pre = vormontage;
    const bool edition = editionSwitch();
    const bool startOpen = isStartOpen(), endOpen = isEndOpen();

    // 1. Values of the whole pass.
    bool depthOk = w.checkDepthRule(false, true);
    if (edition && pre && !partition) depthOk = false;
    double S = 1200.0;
    if (partition && !topFlag(w, 1) && w.formCode == 0) S = (d > 144.0 || pre) ? 500.0 : 370.0;
    const double xl = startSkew > 0 ? railEndOffset(2) + 20.0 + 65.0 : -kBig;
    const double xr = endSkew < 0 ? backEndBase.x - railEndOffset(3) - 20.0 - 65.0 : kBig;

    // 2. Depth profiles over and under the front verticals.
    for (CIwKonsProfil* v : frontVerticals) {
        const double x = s20(v).x;
        if (x >= xl - kTol && x <= xr + kTol) addDepthProfiles(verticalDepthProfiles, v);
    }

    // 3. End profiles.
    CIwKonsProfil* startUpper = nullptr;
    CIwKonsProfil* endUpper = nullptr;
    const bool shallow = w.thinAgainstWall || w.thinFreeStanding;
    if ((startOpen || !topFlag(w, 1)) && !shallow) {
        lastMadeProfile = nullptr;
        if (CIwKonsProfil* p = makeEndProfile(0)) endProfiles.push_back(p);
        startUpper = lastMadeProfile;
    }
    if ((endOpen || !topFlag(w, 3)) && !shallow) {
        lastMadeProfile = nullptr;
        if (CIwKonsProfil* p = makeEndProfile(1)) endProfiles.push_back(p);
        endUpper = lastMadeProfile;
    }

    // 4. Floor end profiles.
    CIwKonsProfil* startCompanion = nullptr;
    CIwKonsProfil* endCompanion = nullptr;
    const bool floorEnds = (d > 240.0 || partition || pre) && !w.thinFreeStanding;
    if (startOpen && floorEnds) {
        lastMadeProfile = nullptr;
        startFloorEndProfile = makeFloorEndProfile(0);
        startCompanion = lastMadeProfile;
    }
    if (endOpen && floorEnds) {
        lastMadeProfile = nullptr;
        endFloorEndProfile = makeFloorEndProfile(1);
        endCompanion = lastMadeProfile;
    }
    lastMadeProfile = nullptr;

    // 5. and 6. Rows of depth profiles up the open ends.
    bool used800 = false;
    auto row = [&](bool atStart) {
        const double x = atStart ? railEndOffset(0) : frontEndBase.x - railEndOffset(1);
        const AcGeVector3d r = atStart ? X : -X;
        VwProfileList& list = atStart ? startDepthProfiles : endDepthProfiles;
        if (partition && !topFlag(w, atStart ? 1 : 3) && d >= 145.0 && w.formCode == 0) {
            if (CIwKonsProfil* p = makeDepthProfile(x, b0 + 370.0, r, true, true)) list.push_back(p);
            return;
        }
        double z0 = b0, z1 = atStart ? frontStartTop.z : frontEndTop.z, spacing = S;
        if (!w.checkDepthRule(false, true)) {
            spacing = 800.0;
            used800 = true;
            if (const CIwKonsProfil* c = atStart ? startCompanion : endCompanion) z0 = s20(c).z;
            if (const CIwKonsProfil* u = atStart ? startUpper : endUpper) z1 = s20(u).z;
        }
        const int n = ceilInt((z1 - z0) / spacing) - 1;
        for (int k = 1; k <= n; ++k) {
            const double z = z0 + k * (z1 - z0) / (n + 1);
            if (partition && d < 145.0 && !pre) {
                const AcGePoint3d at(x + (atStart ? 40.0 : -40.0), V + d / 2.0, z);
                doubleConnectors.push_back(
                    new CIwKonsDoubleConnector(at, r, atStart ? -Y : Y, (d - 40.0) / 2.0, d));
            } else if (!w.thinAgainstWall) {
                if (CIwKonsProfil* p = makeDepthProfile(x, z, r, true, true)) list.push_back(p);
            }
        }
    };
    if (startOpen) row(true);
    if (endOpen) row(false);

    // 7. Levels.
    std::vector<double> levels;
    const double h0 = frontStartTop.z, h1 = frontEndTop.z;
    const double S1 = used800 ? 800.0 : S;
    const int firstCount = ceilInt((h1 - b0) / S1);
    if (firstCount > 0) levels.push_back(b0 + (h1 - b0) / firstCount);
    const double top = std::max({frontBreak2.z, frontBreak1.z, h1, h0});
    const double span = top - b0;
    if (!partition) {
        if (span > S) {
            levels.push_back(b0 + S);
            const int m = ceilInt((span - S) / 2000.0);
            for (int k = 1; k < m; ++k) levels.push_back(b0 + S + k * (span - S) / m);
        }
    } else if (topFlag(w, 1) || topFlag(w, 2) || topFlag(w, 3) || (startOpen && endOpen)) {
        const int g = ceilInt(span / S);
        for (int k = 1; k < g; ++k) {
            if (k == 1 && startOpen && endOpen && !topFlag(w, 1)) continue;
            levels.push_back(b0 + k * span / g);
        }
    }

    // 8. Each level.
    bool thinRailsMade = false;
    for (std::size_t li = 0; li < levels.size(); ++li) {
        const double z = levels[li];
        std::vector<CIwKonsProfil*> rowVerticals;
        const CVorwand* coupledStart = w.startNeighbour;
        if (!startOpen && frontStartVertical && (startNeighbour || startBlocked) && (!partition || startSkew <= kTol) &&
            (!edition || (coupledStart && topFlag(*coupledStart, 3) != topFlag(w, 1))))
            rowVerticals.push_back(frontStartVertical);
        for (CIwKonsProfil* v : frontVerticals) rowVerticals.push_back(v);
        if (!endOpen && frontEndVertical && (endNeighbour || endBlocked) && (!partition || endSkew >= -kTol))
            rowVerticals.push_back(frontEndVertical);
        bool found = false;
        double xa = kBig, xb = -kBig;
        for (std::size_t k = 0; k < rowVerticals.size(); ++k) {
            CIwKonsProfil* v = rowVerticals[k];
            const AcGePoint3d s = s20(v), e = e20(v);
            const bool moduleEdge = v->kind == 1 || v->kind == 2;
            const bool takes = li != 0 || (partition && !isTopFlagSetAt(s.x)) || (partition && moduleEdge) ||
                               (barrierFree != 0 && moduleEdge);
            if (!takes) continue;
            AcGeVector3d u;
            if (v->kind == 3)
                u = -X;
            else if (v->kind == 4 || k == 0)
                u = X;
            else if (k + 1 == rowVerticals.size())
                u = -X;
            else
                u = v->getNormal();
            if (!(s.z + 85.0 < z && z < e.z - 85.0)) continue;
            if (partition && d < 145.0 && !pre) {
                AcGeVector3d wv = -v->getNormal();
                AcGePoint3d q(s.x, s.y, z);
                q += 20.0 * wv;
                for (const CIwBlocker& o : openingBlocks) {
                    if (o.x0 <= q.x && q.x <= o.x1 && o.zBottom <= z && z <= o.zTop) {
                        wv = -wv;
                        q += 40.0 * wv;
                        break;
                    }
                }
                q += (d / 2.0 - 20.0) * Y;
                doubleConnectors.push_back(new CIwKonsDoubleConnector(q, wv, Y, (d - 40.0) / 2.0, d));
            } else if (!w.thinAgainstWall) {
                if (!pre || !(v->kind == 3 || v->kind == 4)) {
                    if (CIwKonsProfil* p = makeDepthProfile(s.x - 20.0 * u.x, z, u, partition, depthOk))
                        crossProfiles.push_back(p);
                } else {
                    CIwKonsProfil* p = makeProfile(AcGePoint3d(s.x, s.y + 20.0, z),
                                                   AcGePoint3d(s.x, s.y + 20.0 + d - 80.0, z), -Z);
                    setConnector(p, 0, p->getStartPoint() - 40.0 * Z, Y, -Z);
                    setConnector(p, 1, p->getEndPoint(), -Y, Z);
                    crossProfiles.push_back(p);
                }
            }
            if (!partition) {
                found = true;
                xa = std::min(xa, s.x - (u.x < -0.5 ? 65.0 : 0.0));
                xb = std::max(xb, s.x + (u.x > 0.5 ? 65.0 : 0.0));
            }
        }
        if (partition || !found) continue;
        if (!depthOk) return true;
        CIwKonsProfil* rail = nullptr;
        if (pre) {
            rail = makeProfile(AcGePoint3d(railEndOffset(2) + 40.0, D, z),
                               AcGePoint3d(backEndBase.x - railEndOffset(3) - 40.0, D, z), -Y);
            setConnector(rail, 0, rail->getStartPoint() - 20.0 * Z - 20.0 * Y, X, -Z);
            setConnector(rail, 1, rail->getEndPoint() - 20.0 * Z - 20.0 * Y, -X, -Z);
        } else {
            rail = makeProfile(AcGePoint3d(xa - 20.0, D, z), AcGePoint3d(xb + 20.0, D, z), -Y);
        }
        const double Hs = w.height[0];
        if (w.thinAgainstWall && Hs > 1300.0 && !thinRailsMade) {
            // Once per wall: the short holders do not depend on the level.
            thinRailsMade = true;
            for (const CIwKonsProfil* v : frontVerticals) {
                if (v->kind == 3 || v->kind == 4 || v->length < Hs - 80.0 - V) continue;
                const AcGePoint3d s = s20(v), e = e20(v);
                const AcGePoint3d m((s.x + e.x) / 2.0, (s.y + e.y) / 2.0, (s.z + e.z) / 2.0);
                backHorizontals.push_back(
                    makeProfile(AcGePoint3d(m.x, m.y + d - 20.0, 1100.0), AcGePoint3d(m.x, m.y + d - 20.0, 1250.0), -Y));
                bool minus = false;
                for (const CIwBlocker& mod : frontModules)
                    if (std::fabs(mod.x0 - (s.x + 20.0)) <= kTol) minus = true;
                const double sign = minus ? -1.0 : 1.0;
                doubleConnectors.push_back(new CIwKonsDoubleConnector(
                    AcGePoint3d(m.x + sign * 20.0, m.y + (d - 40.0) / 2.0, 1200.0), sign * X, Y, (d - 40.0) / 2.0, 133.0));
            }
        }
        backHorizontals.push_back(rail);
        CIwKonsProfil* piece = rail;
        for (const CIwBlocker& o : openingBlocks) {
            if (!(o.zBottom < z + 20.0 - kTol && o.zTop > z - 20.0 + kTol)) continue;
            const double start = piece->getStartPoint().x;
            if (CIwKonsProfil* tail = piece->cutGap(o.x0 - 40.0 - start, o.x1 + 40.0 - start)) {
                backHorizontals.push_back(tail);
                piece = tail;
            }
        }
    }

    const double L = w.length;
    // 9. A shallow partition wall: parallel connectors under its top.
    if (partition && w.formCode == 0 && d < 145.0 && !topFlag(w, 1) && !pre && frontStartVertical && frontEndVertical) {
        const AcGePoint3d t = e20(frontStartVertical);
        const AcGeVector3d r = frontEndVertical->getNormal().crossProduct(Z);
        const int n = ceilInt((L / 2.0) / 200.0) - 1;
        for (int run = 0; run < 2; ++run) {
            const bool backwards = run == 1;
            double x = backwards ? L - 200.0 : 200.0;
            for (int i = 0; i < n; ++i) {
                if (shiftOffProfiles(t, x, backwards, 0.0, 0.0)) {
                    const AcGePoint3d at = AcGePoint3d(x, t.y, t.z) + (d / 2.0 - 20.0) * r;
                    doubleConnectors.push_back(new CIwKonsDoubleConnector(at, -Z, r, (d - 40.0) / 2.0, d));
                }
                x += backwards ? -200.0 : 200.0;
            }
        }
    }
    // 10. A shallow single-sided wall under an open top.
    if (!partition && w.thinAgainstWall && !topFlag(w, 1) && w.upperWallId.isNull() && frontStartVertical &&
        frontEndVertical) {
        const int n = ceilInt(L / 500.0) - 1;
        const AcGePoint3d p = frontStartVertical->getEndPoint();
        const AcGeVector3d r = frontEndVertical->getNormal().crossProduct(Z);
        std::vector<double> centres;
        for (const CIwBlocker& m : frontModules) centres.push_back((m.x0 + m.x1) / 2.0);
        const double first = centres.empty() ? L / 2.0 : centres[0];
        auto place = [&](double x) {
            const AcGePoint3d at = AcGePoint3d(x, p.y, p.z) + (d / 2.0 - 20.0) * r;
            doubleConnectors.push_back(new CIwKonsDoubleConnector(at, -Z, r, (d - 40.0) / 2.0, d));
        };
        double x = first;
        for (int i = 0; i < n; ++i) {
            if (!shiftOffProfiles(p, x, false, 0.0, 0.0)) break;
            place(x);
            x += 500.0;
            for (std::size_t c = 1; c < centres.size(); ++c)
                if (std::fabs(centres[c] - x) < L / (n + 1)) {
                    x = centres[c];
                    break;
                }
        }
        x = first - 500.0;
        for (int i = 0; i < n; ++i) {
            if (!shiftOffProfiles(p, x, true, 0.0, 0.0)) break;
            place(x);
            x -= 500.0;
        }
    }
    return true;
}
