// The closing passes: angle brackets (or parallel connectors) fixing a pre-assembled frame,
// the back holding rails over the special module, and the trimming at coupled ends.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

// Brackets keep this far from an opening's sides (mm).
constexpr double kOpeningBracketClearance = 105.0;
// The rail distance of the parallel connectors that join a floor rail to the wall below (mm).
constexpr double kLowerWallRailDistance = 133.0;
// The outer brackets of a run stand this far in from its ends, the ones between them at most
// this far apart (mm).
constexpr double kBracketInset = 200.0;
constexpr int kBracketSpacing = 800;
// A bracket this close to its run lies on it (mm).
constexpr double kOnRunTolerance = 0.1;

AcGePoint3d A(const CIwKonsProfil* p) { return p->getStartPointOffset20(); }
AcGePoint3d B(const CIwKonsProfil* p) { return p->getEndPointOffset20(); }

// How many brackets stand between the outer two of a run of this spacing length, and their
// step: at most the bracket spacing apart, evenly spread.
int bracketsBetween(double length, double& step)
{
    const int n = static_cast<int>(std::floor(length)) / kBracketSpacing;
    step = n < 1 ? 0.0 : length / (n + 1);
    return n;
}

// The brackets between the outer points of a run.
std::vector<AcGePoint3d> intermediatePoints(const AcGePoint3d& P, const AcGePoint3d& Q, double length)
{
    std::vector<AcGePoint3d> points;
    double d = 0.0;
    const int n = bracketsBetween(length, d);
    if (n < 1) return points;
    const AcGeVector3d u = (Q - P).normal();
    for (int i = 1; i <= n; ++i) points.push_back(P + i * d * u);
    return points;
}

// The brackets between the outer points of a floor run whose spacing length leaves out the
// openings' widths: laid over the rail beside the openings, each step passing over the openings
// it meets, so that they keep the spacing there too instead of crowding the start of the run.
std::vector<AcGePoint3d> intermediatePointsPastOpenings(const AcGePoint3d& P, double length,
                                                        const std::vector<tOpening>& openings)
{
    std::vector<AcGePoint3d> points;
    double d = 0.0;
    const int n = bracketsBetween(length, d);
    if (n < 1) return points;
    std::vector<std::pair<double, double>> spans;
    for (const tOpening& o : openings) spans.emplace_back(o.position, o.position + o.width);
    std::sort(spans.begin(), spans.end());
    for (int i = 1; i <= n; ++i) {
        double x = P.x, left = i * d;
        for (const auto& [from, to] : spans) {
            if (to <= x) continue;
            const double start = std::max(from, x);
            if (x + left <= start) break;
            left -= start - x;
            x = to;
        }
        points.push_back(P + (x + left - P.x) * X);
    }
    return points;
}

// The point lies on the stretch from a to b. A bracket set the inset in from an end of a rail
// shorter than that would lie beyond the rail's other end.
bool onStretch(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d ab = b - a;
    const double squared = ab.dotProduct(ab);
    const double t = squared > 0.0 ? std::clamp((p - a).dotProduct(ab) / squared, 0.0, 1.0) : 0.0;
    return p.distanceTo(a + t * ab) <= kOnRunTolerance;
}

// The point lies on an active piece of the list. A rail cut at openings leaves gaps between its
// first and last piece: a bracket of the run there (a door near an end takes the piece under the
// outer bracket, the back top rail is cut at every opening) would hold nothing.
bool onSomePiece(const AcGePoint3d& p, const VwProfileList& pieces)
{
    for (const CIwKonsProfil* piece : pieces)
        if (piece && piece->active && onStretch(p, A(piece), B(piece))) return true;
    return false;
}

// Is x kept free of brackets for a door-like opening (or, with anySill, for any opening)?
bool nearOpening(const CVorwand& w, double x, bool anySill)
{
    for (const tOpening& o : w.openings)
        if ((anySill || o.sill == 0.0) && o.position - kOpeningBracketClearance < x &&
            x < o.position + o.width + kOpeningBracketClearance)
            return true;
    return false;
}

void addBracket(std::vector<CIwKonsWinkel*>& brackets, const AcGePoint3d& at, const AcGeVector3d& dir,
                const AcGeVector3d& ref)
{
    brackets.push_back(new CIwKonsWinkel(at, dir, ref));
}

// The outer brackets of a run on the stretch from a to b (left out where they would miss it),
// then the ones between them.
void addBracketRun(std::vector<CIwKonsWinkel*>& brackets, const AcGePoint3d& a, const AcGePoint3d& b,
                   const AcGePoint3d& P, const AcGePoint3d& Q, const AcGeVector3d& dir, const AcGeVector3d& ref)
{
    if (onStretch(P, a, b)) addBracket(brackets, P, dir, ref);
    if (onStretch(Q, a, b)) addBracket(brackets, Q, dir, ref);
    for (const AcGePoint3d& p : intermediatePoints(P, Q, P.distanceTo(Q))) addBracket(brackets, p, dir, ref);
}

// A rail run from a to b over the pieces of a rail: brackets the inset in from its ends and
// between them, each where it stands on a piece.
void addRailRun(std::vector<CIwKonsWinkel*>& brackets, const AcGePoint3d& a, const AcGePoint3d& b,
                const VwProfileList& pieces, const AcGeVector3d& dir, const AcGeVector3d& ref)
{
    const AcGePoint3d P = a + kBracketInset * X, Q = b - kBracketInset * X;
    if (onSomePiece(P, pieces)) addBracket(brackets, P, dir, ref);
    if (onSomePiece(Q, pieces)) addBracket(brackets, Q, dir, ref);
    for (const AcGePoint3d& p : intermediatePoints(P, Q, P.distanceTo(Q)))
        if (onSomePiece(p, pieces)) addBracket(brackets, p, dir, ref);
}

}  // namespace

bool CVwKonstruktion::addPrefabBrackets()
{
    if (!vormontage) return true;
    if (!frontFloorRails.empty()) {
        addOpeningRailBrackets();
        addFrontFloorBrackets();
    }
    if (!backFloorRails.empty()) addBackFloorBrackets();
    addEndVerticalBrackets();
    addTopAndBackRailBrackets();
    return true;
}

// The rail pieces over and under the openings: a bracket the inset in from each end.
void CVwKonstruktion::addOpeningRailBrackets()
{
    struct Rule {
        VwProfileList* list;
        AcGeVector3d dir, ref;
    };
    for (const Rule& rule : {Rule{&backOpeningFloorRails, Y, Z}, Rule{&backOpeningLowerRails, Z, -Y},
                             Rule{&backOpeningUpperRails, Z, -Y}, Rule{&frontOpeningTopRails, -Y, -Z},
                             Rule{&frontOpeningFloorRails, -Y, Z}})
        for (const CIwKonsProfil* p : *rule.list) {
            if (onStretch(A(p) + kBracketInset * X, A(p), B(p)))
                addBracket(brackets, A(p) + kBracketInset * X, rule.dir, rule.ref);
            if (onStretch(B(p) - kBracketInset * X, A(p), B(p)))
                addBracket(brackets, B(p) - kBracketInset * X, rule.dir, rule.ref);
        }
}

// The front floor rail: brackets to the floor, kept clear of door-like openings; on a wall
// standing on a lower pre-wall (in the edition that couples them) parallel connectors instead.
void CVwKonstruktion::addFrontFloorBrackets()
{
    const CVorwand& w = *vorwand;
    const double g = halfDistInstwand();
    const AcGePoint3d a = A(frontFloorRails.front()), b = B(frontFloorRails.back());
    const AcGePoint3d P = a + kBracketInset * X;
    const AcGePoint3d Q = b - kBracketInset * X;
    const double length = P.distanceTo(Q);
    const VwProfileList& pieces = frontFloorRails;
    if (w.lowerWallId.isNull() || !editionSwitch()) {
        if (onSomePiece(P, pieces)) addBracket(brackets, P, -Y, Z);
        if (onSomePiece(Q, pieces)) addBracket(brackets, Q, -Y, Z);
        for (const AcGePoint3d& p : intermediatePoints(P, Q, length))
            if (!nearOpening(w, p.x, false) && onSomePiece(p, pieces)) addBracket(brackets, p, -Y, Z);
        return;
    }
    const AcGeVector3d shift = g * X + kHalfProfile * Y - (g + kHalfProfile) * Z;
    auto connector = [&](const AcGePoint3d& at) {
        if (!onSomePiece(at, pieces)) return;
        doubleConnectors.push_back(new CIwKonsDoubleConnector(at + shift, Y, Z, g + kHalfProfile, kLowerWallRailDistance));
    };
    connector(P);
    connector(Q);
    for (const AcGePoint3d& p : intermediatePoints(P, Q, length)) connector(p);
}

// The back floor rail: as the front, spaced past the openings and kept clear of every opening.
void CVwKonstruktion::addBackFloorBrackets()
{
    const CVorwand& w = *vorwand;
    const double g = halfDistInstwand();
    const AcGePoint3d a = A(backFloorRails.front()), b = B(backFloorRails.back());
    const AcGePoint3d P = a + kBracketInset * X;
    const AcGePoint3d Q = b - kBracketInset * X;
    // The spacing length is the rail between the outer brackets that the openings leave: an
    // opening lying partly or wholly beyond P or Q (a door near an end whose short rail piece was
    // dropped) takes only its share of the run, else the brackets between crowd towards P and
    // leave the last stretch without one.
    double length = P.distanceTo(Q);
    for (const tOpening& o : w.openings)
        length -= std::max(0.0, std::min(o.position + o.width, Q.x) - std::max(o.position, P.x));
    const VwProfileList& pieces = backFloorRails;
    if (w.lowerWallId.isNull() || !isPartition(w) || !editionSwitch()) {
        if (onSomePiece(P, pieces)) addBracket(brackets, P, Y, Z);
        if (onSomePiece(Q, pieces)) addBracket(brackets, Q, Y, Z);
        for (const AcGePoint3d& p : intermediatePointsPastOpenings(P, length, w.openings))
            if (!nearOpening(w, p.x, true) && onSomePiece(p, pieces)) addBracket(brackets, p, Y, Z);
        return;
    }
    const AcGeVector3d shift = g * X - kHalfProfile * Y - (g + kHalfProfile) * Z;
    auto connector = [&](const AcGePoint3d& at) {
        if (!onSomePiece(at, pieces)) return;
        doubleConnectors.push_back(new CIwKonsDoubleConnector(at + shift, -Y, Z, g + kHalfProfile, kLowerWallRailDistance));
    };
    connector(P);
    connector(Q);
    for (const AcGePoint3d& p : intermediatePointsPastOpenings(P, length, w.openings)) connector(p);
}

// The end verticals standing against the solid wall (and a single-sided wall's back ones).
void CVwKonstruktion::addEndVerticalBrackets()
{
    const CVorwand& w = *vorwand;
    const bool partition = isPartition(w);
    auto verticalRun = [&](const CIwKonsProfil* v, const AcGeVector3d& dir, const AcGeVector3d& ref) {
        AcGePoint3d P = A(v), Q = B(v);
        // The run starts at the finished floor; a frame set so far above it (its floor distance)
        // that the lowest bracket would hang under the vertical's foot starts it where the frame
        // starts, a profile's width under that foot.
        P.z = floorBuildUp + kBracketInset < A(v).z ? A(v).z - kProfileWidth : floorBuildUp;
        Q.z += kProfileWidth;
        // A run that holds both outer brackets.
        if (!(P.distanceTo(Q) > 2.0 * kBracketInset)) return;
        addBracketRun(brackets, P, Q, P + kBracketInset * Z, Q - kBracketInset * Z, dir, ref);
    };
    if (frontStartVertical && w.startCouplingKind == kMassiveWall) verticalRun(frontStartVertical, -Y, X);
    if (backStartVertical && (w.startCouplingKind == kMassiveWall || !partition))
        verticalRun(backStartVertical, partition ? Y : -X, partition ? X : -Y);
    if (frontEndVertical && w.endCouplingKind == kMassiveWall) verticalRun(frontEndVertical, -Y, -X);
    if (backEndVertical && (w.endCouplingKind == kMassiveWall || !partition))
        verticalRun(backEndVertical, partition ? Y : X, partition ? -X : -Y);
}

// The front top rail of a wall whose top is joined, the back top rail of a single-sided wall whose
// top is free, and the back horizontals.
void CVwKonstruktion::addTopAndBackRailBrackets()
{
    const CVorwand& w = *vorwand;
    const bool partition = isPartition(w);
    if (!frontTopRails.empty() && topFlag(w, 1)) {
        const AcGePoint3d P0 = A(frontTopRails.front());
        AcGePoint3d Q0 = B(frontTopRails.back());
        bool found = false;
        double furthest = -kBig;
        for (std::size_t k = 1; k < frontTopRails.size(); ++k) {
            const AcGePoint3d b = B(frontTopRails[k]);
            if (b.x > furthest) {
                furthest = b.x;
                if (b.x > P0.x) {
                    Q0 = b;
                    found = true;
                }
            }
        }
        if (!found) Q0 = B(frontTopRails.back());
        const AcGePoint3d P = P0 + kBracketInset * X, Q = Q0 - kBracketInset * X;
        const VwProfileList& pieces = frontTopRails;
        if (onSomePiece(P, pieces)) addBracket(brackets, P, -Y, -Z);
        if (onSomePiece(Q, pieces)) addBracket(brackets, Q, -Y, -Z);
        for (const AcGePoint3d& p : intermediatePoints(P, Q, P.distanceTo(Q)))
            if (!nearOpening(w, p.x, false) && onSomePiece(p, pieces)) addBracket(brackets, p, -Y, -Z);
    }
    if (!backTopRails.empty() && !topFlag(w, 1) && !partition)
        addRailRun(brackets, A(backTopRails.front()), B(backTopRails.back()), backTopRails, Z, -Y);
    if (!backHorizontals.empty()) {
        if (w.formCode == kFormPlain && !partition) {
            for (CIwKonsProfil* p : backHorizontals) addRailRun(brackets, A(p), B(p), {p}, -Z, -Y);
        } else {
            addRailRun(brackets, A(backHorizontals.front()), B(backHorizontals.back()), backHorizontals, -Z, -Y);
        }
    }
}

bool CVwKonstruktion::addBackHoldingRails()
{
    const CVorwand& w = *vorwand;
    if (isPartition(w)) return true;
    const double D = w.depth;
    for (const CIwBlocker& m : frontModules) {
        if (!(m.flags & CIwBlocker::kSpecialModule)) continue;
        backHorizontals.push_back(
            makeProfile(AcGePoint3d(m.x0, D, m.zBottom + kHalfProfile), AcGePoint3d(m.x1, D, m.zBottom + kHalfProfile), -Y));
        backHorizontals.push_back(makeProfile(AcGePoint3d(m.x0, D, m.zTop - kHalfProfile), AcGePoint3d(m.x1, D, m.zTop - kHalfProfile), -Y));
    }
    return true;
}

bool CVwKonstruktion::fitCoupledEnds()
{
    const CVorwand& w = *vorwand;
    const double c = cladding();
    auto heightOf = [](const CIwBlocker& r) { return r.zTop - r.zBottom; };
    auto atLeast = [](double value, double h) { return value > h || std::fabs(value - h) <= 1.0; };
    // A cut that splits a rail keeps the tail in the same list, so the rail stays complete.
    auto cutX = [](VwProfileList& list, bool first, double from, double to) {
        if (list.empty()) return;
        CIwKonsProfil* piece = first ? list.front() : list.back();
        if (CIwKonsProfil* tail = piece->cutGapX(from, to)) list.push_back(tail);
    };
    // The rails give way only to the stretch the corner wall takes from the frame: an opening
    // reaching across the corner wall's face keeps the floor under its edge vertical.
    auto frontCorner = [&](const CIwBlocker* corner, int joinKind, CIwKonsProfil* vertical, bool start) {
        if (!corner || joinKind != kMassiveWall) return;
        const CIwBlocker framed = framedCorner(*corner, start);
        const CIwBlocker* R = &framed;
        if (vertical) {
            vertical->cutGapZ(0.0, heightOf(*R));
            dropConnector(vertical, 0);
            if (!vertical->active) dropConnector(vertical, 1);
        }
        const double a = R->angle;
        if (start) {
            const double x = c * std::tan(a) + R->x1 - c / std::cos(a);
            cutX(frontFloorRails, true, R->x0, x);
            if (topFlag(w, 1) && atLeast(heightOf(*R), frontStartTop.z)) cutX(frontTopRails, true, R->x0, x);
        } else {
            const double x = c * std::tan(a) + R->x0 + c / std::cos(a);
            cutX(frontFloorRails, false, x, R->x1);
            if (topFlag(w, 3) && atLeast(heightOf(*R), frontEndTop.z)) cutX(frontTopRails, false, x, R->x1);
        }
    };
    frontCorner(frontStartCorner, w.startCouplingKind, frontStartVertical, true);
    frontCorner(frontEndCorner, w.endCouplingKind, frontEndVertical, false);
    auto backCorner = [&](const CIwBlocker* corner, int joinKind, CIwKonsProfil* vertical, bool start) {
        if (!corner || joinKind != kMassiveWall) return;
        const CIwBlocker framed = framedCorner(*corner, start);
        const CIwBlocker* R = &framed;
        if (vertical) vertical->cutGapZ(0.0, heightOf(*R));
        cutX(backFloorRails, start, R->x0, R->x1);
        if (topFlag(w, start ? 1 : 3) && atLeast(heightOf(*R), start ? backStartTop.z : backEndTop.z))
            cutX(backTopRails, start, R->x0, R->x1);
    };
    backCorner(backStartCorner, w.startCouplingKind, backStartVertical, true);
    backCorner(backEndCorner, w.endCouplingKind, backEndVertical, false);
    if (isPartition(w)) return true;
    auto neighbourEnd = [&](const CIwBlocker* N, double topZ, CIwKonsProfil* vertical, CIwKonsProfil* floorEnd,
                            VwProfileList& depthProfiles) {
        if (!N) return;
        if (topZ - heightOf(*N) > kTol && vertical) vertical->cutGapZ(0.0, N->zTop);
        const double width = N->x1 - N->x0;
        if (!(width < w.depth || std::fabs(width - w.depth) <= 1.0)) return;
        if (floorEnd) floorEnd->cutGapY(N->x0, kBig);
        cutEndRowAtNeighbour(*N, depthProfiles);
    };
    neighbourEnd(startNeighbour, backStartTop.z, backStartVertical, startFloorEndProfile, startDepthProfiles);
    neighbourEnd(endNeighbour, backEndTop.z, backEndVertical, endFloorEndProfile, endDepthProfiles);
    return true;
}

// The depth profiles of an end row below the top of the neighbour coupled there stop before its
// face (and the vertical beside it).
void CVwKonstruktion::cutEndRowAtNeighbour(const CIwBlocker& neighbour, VwProfileList& depthProfiles)
{
    for (CIwKonsProfil* p : depthProfiles) {
        if (!(neighbour.zTop > p->getStartPoint().z)) break;
        const AcGePoint3d before = p->getEndPoint();
        p->cutGapY(neighbour.x0 - kProfileWidth, kBig);
        if (CIwKonsConnector* second = p->connectors[1]) {
            const AcGeVector3d shift = p->getEndPoint() - before;
            second->transformBy(AcGeMatrix3d::translation(shift));
        }
    }
}

// A pre-assembled wall gets no coupled-end closing pass, yet its end row beside a narrower
// neighbour is built as for any wall: it stops before the vertical beside the neighbour's face as
// that pass would stop it, instead of running through it. (A neighbour as deep as the wall leaves
// the row as it is: there is no such vertical.)
bool CVwKonstruktion::fitEndRowsOfPrefab()
{
    if (isPartition(*vorwand)) return true;
    const double depth = vorwand->depth;
    if (startNeighbour && startNeighbour->x1 - startNeighbour->x0 < depth - 1.0)
        cutEndRowAtNeighbour(*startNeighbour, startDepthProfiles);
    if (endNeighbour && endNeighbour->x1 - endNeighbour->x0 < depth - 1.0)
        cutEndRowAtNeighbour(*endNeighbour, endDepthProfiles);
    return true;
}
