// The horizontal-branch builder: a connection pointing up or down (or turnable so by one
// catalogue bend at the port) rises or falls to the pipe's height, turns there towards the pipe
// by two 45-degree bends or one bend of the 90-degree row, and enters the branch of a tee lying
// beside the pipe (branch on the connection's side). With the slope active the riser ends
// slope times the horizontal distance before the pipe's height, so the leg to the tee climbs or
// falls by the slope.
//
// Choices of this module:
// - The leg from the riser target runs square onto the pipe (u from the axis point closest to
//   the target, not to the connection: on a sloped pipe those differ, and u crossed the pipe
//   askew). Every tee of the builder is placed as the probe tee, reference -u: its branch is
//   the leg's line reversed (its part square to the run, for a branch leaning along the run),
//   on the connection's side of the pipe whichever way the pipe was drawn (run x Z alone left
//   a connection on the other side without a variant), up the leg as far as the leg falls
//   (the branch turned by slope times 90 degrees did not lie along the leg at any slope).
// - The riser bends of the 90-degree row turn from the riser onto the leg, towards its level
//   direction: 90 degrees less the leg's fall, so a bend of any angle sends the leg exactly
//   onto the tee's branch (at 87.5 degrees it sent a level leg 2.5 degrees off the branch, and
//   no chain joined them; a turn vector tilted by the fall would tilt the bend's plane); a
//   bend fixed at 90 degrees keeps its own angle, as before. The sliding tee's branch then
//   stands at a catalogue angle to the leg (45 degrees for a 45-degree tee) also on a sloped
//   pipe.
// - The bend turning the connection into the riser must send it towards the pipe's height (an
//   outlet merely parallel to the riser may point away, and the riser then ran back up through
//   the bend); where none of the three reference directions does, it turns straight towards the
//   pipe's height. The pipe is then seen from its outlet (the axis point closest to it), so a
//   connection along the pipe gets a tee square to it.
//
// One variant per pass of the riser (45-degree pair, then the single bend) with the tee under
// the riser's outlet; then one per pass of the final section, where the tee slides along the
// pipe (3 units a trial, at most 100 trials one way, then 100 the other) until its branch can
// be reached from the riser through one more bend of the branch's angle. With a 90-degree tee
// that bend would have 0 or 180 degrees: no catalogue row matches and the final section gives
// nothing; angled-branch tees are what it serves.
#include <cmath>
#include <numbers>

#include "AcDbEntity.h"
#include "AcGePlane.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkTeeBuilderSupport.h"
#include "nvkTeeConnection.h"

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// How far the riser has to go up (down when negative) for its outlet to stay on the line an
// adapter lays the rest of a chain on: the adapter's exit lies off the axis of the port it was
// entered at by an eccentric reducer's offset, and nothing for a concentric one, also where the
// leg it sits on climbs or falls (the exit's height there comes from the leg, and the riser
// already stands on the leg's line). On a sloped leg a move along world Z also slides along the
// leg, so it takes a little more than the offset's height to reach the offset line.
double offsetRise(const NvkAnschluss& entry, const AcGePoint3d& exit)
{
    if (entry.getNormal().length() == 0.0) return exit.z - entry.getPosition().z;
    const AcGeVector3d along = entry.getNormal().normal();
    const AcGeVector3d apart = exit - entry.getPosition();
    const double across = 1.0 - along.z * along.z;  // the square of Z's part across the leg
    if (across < 1e-6) return 0.0;                  // a vertical leg: no riser move can reach it
    return (apart - along * apart.dotProduct(along)).z / across;
}

// The level part of a direction (the direction itself when it has none).
AcGeVector3d levelOf(const AcGeVector3d& v)
{
    const AcGeVector3d level(v.x, v.y, 0.0);
    return level.length() > 1e-12 ? level.normal() : v;
}

// The bend at the connection turning it into the riser, placed by its start point: the three
// reference directions of world X and Y are tried in turn, and the first whose outlet points
// along w stands. An outlet merely parallel to w may point away from the pipe's height, and the
// riser then ran back up through the bend; where none of the three turns it along w (a
// connection along X or pointing away from the pipe), the bend turns straight towards w. False
// when no placement turns the outlet along w.
bool placeTurningBend(nvkDbBogen* bend, AcDbObjectId row, const NvkAnschluss& J, double angle, const AcGeVector3d& w)
{
    const AcGeVector3d n = J.getNormal();
    const AcGeVector3d refs[4] = {-(AcGeVector3d::kXAxis.crossProduct(n)), -(AcGeVector3d::kYAxis.crossProduct(n)),
                                  AcGeVector3d::kYAxis.crossProduct(n), w - n * w.dotProduct(n)};
    for (const AcGeVector3d& ref : refs) {
        if (ref.length() < 1e-9) continue;
        bend->setDataWithStartPoint(row, J.getPosition(), n, ref.normal(), angle);
        if (bend->getAnschluss(1)->getNormal().isCodirectionalTo(w, NvkAnschluss::getTol())) return true;
    }
    return false;
}


// Everything the final section shares with the main section of one run.
struct Run {
    const AcGeLineSeg3d& pipeAxis;
    const nvk3dBaseConstructData* data;
    const nvkDbTStueck* templateTee;
    nvkVariantList& list;
    double slope;
    const nvkTeeFrame& f;
    AcGePoint3d P1;  // the riser target
    AcGeVector3d u;
    AcDbObjectId row45, row90, pipeRow;
    nvkDbBogen* B0;
    double dn, pressure;
    // The coupling the set puts between two bends (null when its fittings join directly), and
    // the run's copy of the one placed before B0 (null without either): each final variant
    // gets a clone of the latter.
    const nvkDbUebergang* U;
    const nvkDbUebergang* beforeB0;
};

nvkDbTStueck* newBesideTee(const Run& r, const AcGePoint3d& at)
{
    // Its branch looks back along the leg from the riser (its part square to the run does):
    // one bend of a catalogue angle then turns the leg into it, on a sloped pipe too.
    return nvkNewTee(r.templateTee, at, -r.u);
}

// Where the bend turning the riser into the tee's branch would have its corner, for the tee
// where it lies now; false when the riser line and the branch do not meet ahead of both.
bool branchCorner(const nvkTeeFrame& f, const nvkDbTStueck* T, const AcGePoint3d& S0, const AcGeVector3d& N,
                  AcGePoint3d& corner)
{
    const AcGeTol tol = NvkAnschluss::getTol();
    const NvkAnschluss* branch = T->getAnschluss(nvkDbTStueck::kPortT);
    const AcGeRay3d riser(S0, N), branchRay(branch->getPosition(), branch->getNormal());
    const AcGeVector3d span = T->runDirection().crossProduct(branch->getNormal());
    if (span.length() > 0.0 && riser.intersectWith(AcGePlane(f.P0, span.normal()), corner, tol)) return true;
    if (riser.intersectWith(branchRay, corner, tol)) return true;
    const AcGeVector3d side = N.crossProduct(f.w);
    return side.length() > 0.0 && branchRay.intersectWith(AcGePlane(S0, side.normal()), corner, tol);
}

// The final section's riser for one pass: a pair of 45-degree bends whose lines meet at the
// riser target (with the set's coupling between them, kept in `couplings`), or one bend of the
// 90-degree row at 90 degrees less the leg's fall.
nvkEntityArray finalRisers(const Run& r, int pass, nvkEntityArray& couplings)
{
    const nvkTeeFrame& f = r.f;
    nvkEntityArray risers;
    if (pass != 0) {
        nvkDbBogen* M = nvkNewBend(r.templateTee);
        M->setDataWithAxisPoint(r.row90, r.P1, f.w, levelOf(r.u), nvkAngleBetween(f.w, r.u));
        risers.append(M);
        return risers;
    }
    nvkDbBogen* E1 = nvkNewBend(r.templateTee);
    E1->setDataWithStartPoint(r.row45, r.P1, f.w, r.u, 45.0 * kRad);
    nvkDbBogen* E2 = nvkNewBend(r.templateTee);
    const NvkAnschluss* out = E1->getAnschluss(1);
    E2->setDataWithStartPoint(r.row45, E1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
    if (r.U) {
        nvkDbUebergang* between = nvkPlaceCoupling(r.U, E1->endPoint(), E2->eingangVec(), E1->normal());
        nvkMoveOntoOutlet(E2, between);
        couplings.append(between);
    }
    AcGePoint3d meet;
    if (nvkPortLinesMeet(*E1->getAnschluss(0), *E2->getAnschluss(1), meet)) {
        nvkMoveEntity(E1, r.P1 - meet);
        nvkMoveEntity(E2, r.P1 - meet);
        for (int i = 0; i < couplings.length(); ++i) nvkMoveEntity(couplings[i], r.P1 - meet);
    }
    risers.append(E1);
    risers.append(E2);
    return risers;
}

// Slides the tee against the run, 100 trials one way and then 100 the other from its first
// place, until the branch bend G set at the corner of riser line and branch closes it; `run`
// is turned round when the other way is taken.
bool slideTeeToBranch(const Run& r, nvkDbTStueck* T5, nvkDbBogen* G, const AcGePoint3d& S0, const AcGeVector3d& N,
                      AcDbObjectId rowBranch, double branchAngle, AcGeVector3d& run)
{
    const AcGeTol tol = NvkAnschluss::getTol();
    const AcGePoint3d firstPlace = T5->axisPoint();
    const double step = 3.0 * r.templateTee->objZeinh();
    bool reversed = false;
    for (int trial = 0; trial < 100; ++trial) {
        AcGePoint3d corner;
        if (branchCorner(r.f, T5, S0, N, corner)) {
            const NvkAnschluss* branch = T5->getAnschluss(nvkDbTStueck::kPortT);
            const AcGeVector3d turn = -(N.crossProduct(branch->getNormal().crossProduct(N)));
            G->setDataWithAxisPoint(rowBranch, corner, N, turn.length() > 0.0 ? turn.normal() : turn,
                                    branchAngle * kRad);
            const AcGePlane outletPlane = G->getAnschluss(1)->getPlane();
            AcGePoint3d meet;
            if (AcGeRay3d(branch->getPosition(), branch->getNormal()).intersectWith(outletPlane, meet, tol) ||
                outletPlane.isOn(branch->getPosition(), tol))
                return true;
        }
        nvkMoveEntity(T5, -run.normal() * step);
        if (trial == 99 && !reversed) {
            // One way found nothing: back to the first place and the other way.
            reversed = true;
            run = -run;
            nvkMoveEntity(T5, firstPlace - T5->axisPoint());
            trial = -1;
        }
    }
    return false;
}

// A reducer-class part of one size at both ends.
bool isCoupling(const nvkDbUebergang* part)
{
    return part->getAnschluss(0)->getDn() == part->getAnschluss(1)->getDn();
}

// Of the chain between the tee's branch and G only the reducer-class parts are taken, in chain
// order; its pipes are deleted and the parts taken close up behind the tee's branch. A coupling
// whose ports coincide takes no room and is left out; a reducer whose ports coincide still
// changes the size and is taken. Where couplings stood on both sides of a pipe, closing up would
// set two couplings against each other: the one beyond the pipe is deleted, and G takes the
// first one's place. A coupling with no coupling before it is the only part joining its
// neighbours (the branch and G, or a reducer and G) and stays.
nvkEntityArray adaptersOf(nvkEntityArray& gap)
{
    const AcGeTol tol = NvkAnschluss::getTol();
    nvkEntityArray collected;
    bool pipeSinceTaken = false, lastTakenCoupling = false, lastDoubles = false;
    for (int i = 0; i < gap.length(); ++i) {
        if (nvkDbRohr::cast(gap[i])) {
            pipeSinceTaken = true;
            continue;
        }
        auto* adapter = nvkDbUebergang::cast(gap[i]);
        if (!adapter) continue;
        const bool coupling = isCoupling(adapter);
        if (coupling && adapter->getAnschluss(0)->getPosition().isEqualTo(adapter->getAnschluss(1)->getPosition(), tol))
            continue;
        lastDoubles = coupling && lastTakenCoupling && pipeSinceTaken;
        lastTakenCoupling = coupling;
        pipeSinceTaken = false;
        collected.append(gap[i]);
        gap[i] = nullptr;
    }
    if (lastDoubles) {
        delete collected.last();
        collected.removeLast();
    }
    deleteEntityArray(gap);
    return collected;
}

void moveAll(nvkEntityArray& parts, const AcGeVector3d& by)
{
    for (int i = 0; i < parts.length(); ++i) nvkMoveEntity(parts[i], by);
}

// G onto the branch (or onto the adapters), its inlet onto the riser's line, the tee back onto
// the pipe axis with everything it carries. A reducer whose ports lie at different heights lifts
// the branch side: the risers and their couplings rise by as much.
void moveOntoBranch(const Run& r, nvkDbTStueck* T5, nvkDbBogen* G, nvkEntityArray& collected,
                    nvkEntityArray& risers, nvkEntityArray& couplings, const nvkDbBogen* last, AcGePoint3d S0)
{
    if (collected.isEmpty()) {
        nvkMoveEntity(G, T5->getAnschluss(nvkDbTStueck::kPortT)->getPosition() - G->getAnschluss(1)->getPosition());
    } else {
        auto* firstAdapter = static_cast<nvkDbConnectedObject*>(collected[0]);
        const AcGePoint3d branchPos = T5->getAnschluss(nvkDbTStueck::kPortT)->getPosition();
        const int near = nvkFartherPort(firstAdapter, branchPos) == 0 ? 1 : 0;
        moveAll(collected, branchPos - firstAdapter->getAnschluss(near)->getPosition());
        auto* lastAdapter = static_cast<nvkDbConnectedObject*>(collected.last());
        const int k = nvkFartherPort(lastAdapter, branchPos);
        nvkMoveEntity(G, lastAdapter->getAnschluss(k)->getPosition() - G->getAnschluss(1)->getPosition());
        const nvkDbUebergang* R = nullptr;
        for (int i = 0; i < collected.length(); ++i) {
            auto* adapter = nvkDbUebergang::cast(collected[i]);
            if (!isCoupling(adapter)) R = adapter;
        }
        if (R) {
            const AcGeVector3d rise(
                0, 0, std::abs(R->getAnschluss(0)->getPosition().z - R->getAnschluss(1)->getPosition().z));
            moveAll(risers, rise);
            moveAll(couplings, rise);
            S0 = last->getAnschluss(1)->getPosition();
        }
    }
    const NvkAnschluss* inlet = G->getAnschluss(0);
    const AcGeVector3d line = S0.orthoProject(inlet->getPlane()) - inlet->getPosition();
    nvkMoveEntity(T5, line);
    nvkMoveEntity(G, line);
    moveAll(collected, line);
    const AcGeVector3d back = r.pipeAxis.closestPointTo(T5->axisPoint()) - T5->axisPoint();
    nvkMoveEntity(T5, back);
    nvkMoveEntity(G, back);
    moveAll(collected, back);
    moveAll(risers, back);
    moveAll(couplings, back);
}

// The final variant: the tee and its adapters, the chain from the riser to G, the couplings
// (the one before B0 as a clone, since every final variant needs its own, then the one between
// the riser pair), clones of the risers, G, and the start from the connection. Appended when
// every chain was found; the risers and couplings passed in are used up.
bool appendFinalVariant(Run& r, nvkDbTStueck* T5, nvkDbBogen* G, nvkEntityArray& collected, nvkEntityArray& risers,
                        nvkEntityArray& couplings)
{
    const AcGeTol tol = NvkAnschluss::getTol();
    auto* first = static_cast<nvkDbBogen*>(risers[0]);
    auto* last = static_cast<nvkDbBogen*>(risers.last());
    nvkEntityArray variant;
    variant.append(T5);
    for (int i = 0; i < collected.length(); ++i) variant.append(collected[i]);
    collected.removeAll();
    AcGePoint3d meet;
    const NvkAnschluss* riserOut = last->getAnschluss(1);
    bool ok = AcGeRay3d(G->getAnschluss(0)->getPosition(), G->getAnschluss(0)->getNormal())
                  .intersectWith(riserOut->getPlane(), meet, tol);
    nvkEntityArray chain;
    if (ok) ok = nvkChainBetween(chain, last, 1, G, 0, 0);
    for (int i = 0; i < chain.length(); ++i) variant.append(chain[i]);
    chain.removeAll();
    if (r.beforeB0) variant.append(nvkCloneEntity(r.beforeB0));
    for (int i = 0; i < couplings.length(); ++i) variant.append(couplings[i]);
    couplings.removeAll();
    for (int i = 0; i < risers.length(); ++i) variant.append(nvkCloneEntity(risers[i]));
    variant.append(G);
    nvkEntityArray start;
    if (ok) {
        if (r.B0) {
            auto* b0 = static_cast<nvkDbBogen*>(nvkCloneEntity(r.B0));
            variant.append(b0);
            ok = nvkChainBetween(start, first, 0, b0, 1, 0);
        } else {
            ok = nvkChainFromConnection(start, r.data, first, 0, 0);
        }
    }
    for (int i = 0; i < start.length(); ++i) variant.append(start[i]);
    deleteEntityArray(risers);
    if (r.pipeRow.isNull()) {
        deleteEntityArray(variant);
        return false;
    }
    if (ok) r.list.push_back(variant);
    else deleteEntityArray(variant);
    return true;
}

// One pass of the final section; false when the builder has to return (no tee place on the
// pipe, no bend for the branch, no pipe row).
bool finalPass(Run& r, int pass, AcGeVector3d& run)
{
    const nvkTeeFrame& f = r.f;
    // Couplings of this pass that travel with the risers (the one before B0 stays at the
    // connection and is only cloned into the variant).
    nvkEntityArray couplings;
    nvkEntityArray risers = finalRisers(r, pass, couplings);
    auto* last = static_cast<nvkDbBogen*>(risers.last());
    last->setSystemDruckAt(1, r.pressure);
    const AcGePoint3d S0 = last->getAnschluss(1)->getPosition();
    const AcGeVector3d N = last->getAnschluss(1)->getNormal();

    // The tee where the riser's vertical plane meets the pipe.
    const AcGeVector3d side = N.crossProduct(f.w);
    AcGePoint3d at;
    if (side.length() == 0.0 || !r.pipeAxis.intersectWith(AcGePlane(S0, side.normal()), at)) {
        deleteEntityArray(risers);
        deleteEntityArray(couplings);
        return false;
    }
    nvkDbTStueck* T5 = newBesideTee(r, at);
    double branchAngle = nvkAngleBetween(N, -T5->getAnschluss(nvkDbTStueck::kPortT)->getNormal()) / kRad;
    double angleJ = branchAngle;
    AcDbObjectId rowJ, rowBranch;
    findBogenRecordForAngle(r.templateTee, r.data, angleJ, rowJ, false);
    findBogenRecordForAngle(r.templateTee, r.data, branchAngle, rowBranch, true);
    if (rowJ.isNull() || rowBranch.isNull()) {
        delete T5;
        deleteEntityArray(risers);
        deleteEntityArray(couplings);
        return false;
    }

    nvkDbBogen* G = nvkNewBend(r.templateTee);
    bool accepted = slideTeeToBranch(r, T5, G, S0, N, rowBranch, branchAngle, run);
    nvkEntityArray gap;
    if (accepted) {
        G->setDataWithAxisPoint(rowJ, G->achsenZentrum(), G->eingangVec(), G->spToBauteilCenVec(), G->angle());
        const AcGeVector3d branchNormal = T5->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
        nvkMoveEntity(G, branchNormal * (kCouplingProbeDistance * r.templateTee->objZeinh()));
        accepted = nvkChainBetween(gap, T5, nvkDbTStueck::kPortT, G, 1, 0);
    }
    if (!accepted) {
        deleteEntityArray(gap);
        delete G;
        delete T5;
        deleteEntityArray(risers);
        deleteEntityArray(couplings);
        return true;
    }
    nvkEntityArray collected = adaptersOf(gap);
    moveOntoBranch(r, T5, G, collected, risers, couplings, last, S0);
    return appendFinalVariant(r, T5, G, collected, risers, couplings);
}
// Everything the passes of the main section share: the frame, the catalogue rows, the turning
// bend B0, the riser target and the coupling the set puts between bends. Owns B0 and the
// couplings.
struct MainRun {
    const AcGeLineSeg3d& pipeAxis;
    const nvk3dBaseConstructData* data;
    const nvkDbTStueck* templateTee;
    nvkVariantList& list;
    double slope;
    int slopeActive;
    nvkTeeFrame f;
    AcDbObjectId row45, row90, pipeRow;
    nvkDbBogen* B0 = nullptr;
    AcGePoint3d P1;  // the riser target
    AcGeVector3d u;
    // The branch direction a tee at the template's place takes with -u as reference: the
    // direction the leg from the riser comes into the branch (reversed).
    AcGeVector3d probeBranch;
    AcGeVector3d probeReference;  // -u as it was then
    // What the riser bend of the 90-degree row turns by: from the riser onto that leg.
    double riserAngle = 0.0;
    double dn = 0.0;
    AcGeVector3d teeRun;
    double pressure = 0.0;
    int maxUnits = 0;
    // The coupling the parts set puts between two bends (sets whose fittings have plain ends);
    // found once by the first probe that finds one, kept for the run.
    nvkDbUebergang* U = nullptr;
    // The run's copy of the coupling before B0, cloned into the variants of the final section.
    nvkDbUebergang* keptBeforeB0 = nullptr;

    MainRun(const AcGeLineSeg3d& axis, const nvk3dBaseConstructData* source, const nvkDbTStueck* tee,
            nvkVariantList& variants, double pipeSlope, int slopeOn)
        : pipeAxis(axis), data(source), templateTee(tee), list(variants), slope(pipeSlope), slopeActive(slopeOn)
    {
    }
    MainRun(const MainRun&) = delete;
    MainRun& operator=(const MainRun&) = delete;
    ~MainRun()
    {
        delete U;
        delete keptBeforeB0;
        delete B0;
    }
};

// The frame, the rows, the turning bend into the vertical (when the connection does not point
// so already) and the riser target, slope times d before the pipe's height; false when the
// builder has nothing to offer.
bool prepareMainRun(MainRun& m)
{
    m.f = nvkMakeTeeFrame(m.pipeAxis, m.data->connection);
    const nvkTeeFrame& f = m.f;
    if (f.w.length() == 0.0 || f.u.length() == 0.0) return false;  // already at the pipe's height, or above its axis
    const NvkAnschluss& J = f.J;
    double alpha = nvkAngleBetween(f.w, J.getNormal()) / kRad;
    AcDbObjectId turningRow;
    double a45 = 45.0, a90 = 90.0;
    findBogenRecordForAngle(m.templateTee, m.data, alpha, turningRow, false);
    findBogenRecordForAngle(m.templateTee, m.data, a45, m.row45, false);
    findBogenRecordForAngle(m.templateTee, m.data, a90, m.row90, false);
    findRohrRecordForDn(m.templateTee, m.data, m.pipeRow);
    if (m.row45.isNull() && m.row90.isNull()) return false;

    if (!turningRow.isNull()) {
        m.B0 = nvkNewBend(m.templateTee);
        if (placeTurningBend(m.B0, turningRow, J, alpha * kRad, f.w)) {
            // The riser stands on B0's outlet: the pipe is seen from there. A bend that carried
            // the connection along the pipe puts the riser beside another point of the axis,
            // and u from the first one would cross the pipe askew (the tee's branch too).
            const AcGePoint3d out = m.B0->getAnschluss(1)->getPosition();
            const AcGeVector3d axis = m.pipeAxis.vector();
            const double len2 = axis.dotProduct(axis);
            if (len2 > 0.0) m.f.P0 = m.pipeAxis.startPoint() + axis * ((out - m.pipeAxis.startPoint()).dotProduct(axis) / len2);
            m.f.P1 = AcGePoint3d(out.x, out.y, m.f.P0.z);
            m.f.d = m.f.P1.distanceTo(m.f.P0);
            if (m.f.d == 0.0) return false;  // the riser would come down onto the axis
            m.f.u = (m.f.P0 - m.f.P1) / m.f.d;
        } else {
            delete m.B0;
            m.B0 = nullptr;
        }
    }
    if (!m.B0 && alpha > f.angleTolerance) return false;

    m.P1 = f.P1 - f.w * (m.slope * f.d);
    // The leg runs from the riser target square onto the pipe: on a sloped pipe the axis point
    // closest to the connection lies off that foot (the target is lower or higher than the
    // connection), and u from it crossed the pipe askew, so no tee square to its run could take
    // the leg. On a level pipe both are the same point.
    {
        const AcGeVector3d axis = m.pipeAxis.vector();
        const double len2 = axis.dotProduct(axis);
        if (len2 > 0.0)
            m.f.P0 = m.pipeAxis.startPoint() + axis * ((m.P1 - m.pipeAxis.startPoint()).dotProduct(axis) / len2);
    }
    if ((f.P0 - m.P1).length() == 0.0) return false;
    m.u = (f.P0 - m.P1).normal();
    {
        m.probeReference = -m.u;
        nvkDbTStueck* probe = nvkNewTee(m.templateTee, m.templateTee->axisPoint(), m.probeReference);
        m.probeBranch = probe->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
        delete probe;
    }
    m.riserAngle = nvkAngleBetween(f.w, -m.probeBranch);
    m.dn = J.getDn();
    m.teeRun = m.templateTee->runDirection();
    m.pressure = m.templateTee->getSystemDruckAt(nvkDbTStueck::kPortT);
    m.maxUnits = static_cast<int>(m.pipeAxis.length() / std::max(m.templateTee->objZeinh(), 1e-9));
    return true;
}

// The main section's riser for one pass: a pair of 45-degree bends whose lines meet at the riser
// target, or one bend of the 90-degree row at 90 degrees less the leg's fall; empty when the pass
// does not apply.
nvkEntityArray mainRisers(const MainRun& m, int pass)
{
    nvkEntityArray risers;
    const nvkTeeFrame& f = m.f;
    if (pass == 0) {
        if (m.dn < 80.0 || m.row45.isNull()) return risers;
        nvkDbBogen* K1 = nvkNewBend(m.templateTee);
        K1->setDataWithStartPoint(m.row45, m.P1, f.w, -m.probeBranch, 45.0 * kRad);
        nvkDbBogen* K2 = nvkNewBend(m.templateTee);
        const NvkAnschluss* out = K1->getAnschluss(1);
        K2->setDataWithStartPoint(m.row45, K1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
        AcGePoint3d meet;
        if (nvkPortLinesMeet(*K1->getAnschluss(0), *K2->getAnschluss(1), meet)) {
            nvkMoveEntity(K1, m.P1 - meet);
            nvkMoveEntity(K2, m.P1 - meet);
        }
        risers.append(K1);
        risers.append(K2);
        return risers;
    }
    if (m.row90.isNull()) return risers;
    nvkDbBogen* L1 = nvkNewBend(m.templateTee);
    L1->setDataWithAxisPoint(m.row90, m.P1, f.w, levelOf(-m.probeBranch), m.riserAngle);
    risers.append(L1);
    return risers;
}

// Does the set need a coupling between bends? A probe bend some way beyond the riser's first
// bend tells: the chain between them holds one when it does.
void probeCoupling(MainRun& m, int pass, nvkDbBogen* first, nvkDbBogen* last)
{
    const AcGeVector3d firstOut = first->getAnschluss(1)->getNormal();
    const AcGeVector3d probeShift = firstOut * (kCouplingProbeDistance * m.templateTee->objZeinh());
    nvkDbBogen* probe = nullptr;
    if (pass == 0) {
        probe = static_cast<nvkDbBogen*>(nvkCloneEntity(last));
        if (probe) nvkMoveEntity(probe, probeShift);
    } else {
        probe = nvkNewBend(m.templateTee);
        probe->setDataWithAxisPoint(m.row90, first->achsenZentrum() + probeShift, firstOut, firstOut.perpVector(),
                                    m.riserAngle);
    }
    if (probe) nvkProbeCoupling(first, probe, m.slopeActive, m.U);
    delete probe;
}

// The set's couplings: one before B0 at the connection, one between the riser pair; the coupling
// before B0, when placed, is given back.
nvkDbUebergang* placeCouplings(MainRun& m, int pass, nvkEntityArray& risers, nvkEntityArray& couplings)
{
    if (!m.U) return nullptr;
    auto* first = static_cast<nvkDbBogen*>(risers[0]);
    auto* last = static_cast<nvkDbBogen*>(risers.last());
    nvkDbUebergang* beforeB0 = nullptr;
    if (m.B0) {
        const AcGePoint3d outletBefore = m.B0->getAnschluss(1)->getPosition();
        beforeB0 = nvkPlaceCoupling(m.U, m.f.J.getPosition(), m.B0->eingangVec(), m.B0->normal());
        nvkMoveOntoOutlet(m.B0, beforeB0);
        couplings.append(beforeB0);
        if (!m.keptBeforeB0) m.keptBeforeB0 = nvkDbUebergang::cast(nvkCloneEntity(beforeB0));
        // The coupling pushed B0 along the connection. The riser has to stand under B0's
        // outlet, so the riser target (and this pass's risers, already placed on it)
        // follow the outlet across; a change in height only lengthens the start.
        AcGeVector3d across = m.B0->getAnschluss(1)->getPosition() - outletBefore;
        across.z = 0.0;
        if (!across.isZeroLength() && !(m.f.P0 - (m.P1 + across)).isZeroLength()) {
            m.P1 += across;
            m.u = (m.f.P0 - m.P1).normal();
            for (int k = 0; k < risers.length(); ++k) nvkMoveEntity(risers[k], across);
        }
    }
    if (pass == 0) {
        nvkDbUebergang* between = nvkPlaceCoupling(m.U, first->endPoint(), last->eingangVec(), first->normal());
        nvkMoveOntoOutlet(last, between);
        couplings.append(between);
        // The coupling lengthened the pair: aligned as it was, its outlet would end below
        // (or above) the pipe's height. The pair with its coupling is aligned again.
        AcGePoint3d meet;
        if (nvkPortLinesMeet(*first->getAnschluss(0), *last->getAnschluss(1), meet)) {
            nvkMoveEntity(first, m.P1 - meet);
            nvkMoveEntity(last, m.P1 - meet);
            nvkMoveEntity(between, m.P1 - meet);
        }
    }
    return beforeB0;
}

// The tee beside the pipe where the riser's outlet plane meets the axis; null when it does not.
nvkDbTStueck* teeBesideRiser(const MainRun& m, const nvkDbBogen* last)
{
    const NvkAnschluss* outlet = last->getAnschluss(1);
    const AcGeVector3d planeNormal = outlet->getNormal().crossProduct(m.f.w);
    AcGePoint3d at;
    if (planeNormal.length() == 0.0 ||
        !m.pipeAxis.intersectWith(AcGePlane(outlet->getPosition(), planeNormal.normal()), at))
        return nullptr;
    // Placed as the probe was: its branch is the one the riser bend turned the leg onto, for an
    // angled branch too (a turn about the run by the leg's fall tilts a leaning branch by less).
    return nvkNewTee(m.templateTee, at, m.probeReference);
}

// The chain from the tee's branch to the riser, and the start from the connection (or B0's
// outlet) to the riser's inlet. A reducer in the chain raises (or lowers) the riser by the height
// change from its port on the tee's side to its other port, and slides the tee until the riser's
// outlet looks along the reducer; a variant too short for the reducer, or not joined, is
// dropped. Uses up the tee, risers and couplings.
void addMainVariant(MainRun& m, nvkDbTStueck* T, nvkEntityArray& risers, nvkEntityArray& couplings,
                    const nvkDbUebergang* beforeB0)
{
    auto* first = static_cast<nvkDbBogen*>(risers[0]);
    auto* last = static_cast<nvkDbBogen*>(risers.last());
    // From here on the chains of the run take no slope option.
    nvkEntityArray chain;
    if (!nvkChainBetween(chain, T, nvkDbTStueck::kPortT, last, 1, 0)) {
        delete T;
        deleteEntityArray(risers);
        deleteEntityArray(couplings);
        return;
    }
    nvkEntityArray variant;
    variant.append(T);
    nvkDbRohr* P = nullptr;
    // A coupling after the chain's last pipe (the riser takes no plain pipe end): it stays on
    // the riser's outlet and the pipe ends at it.
    nvkDbUebergang* W = nullptr;
    nvkDbUebergang* R = nullptr;
    nvkEntityArray reducers;
    // Where the chain has got to, walking from the tee's branch: a part is entered at its port
    // nearest to it.
    AcGePoint3d reached = T->getAnschluss(nvkDbTStueck::kPortT)->getPosition();
    for (int i = 0; i < chain.length(); ++i) {
        variant.append(chain[i]);
        auto* part = static_cast<const nvkDbConnectedObject*>(chain[i]);
        const int exit = nvkFartherPort(part, reached);
        reached = part->getAnschluss(exit)->getPosition();
        if (auto* pipe = nvkDbRohr::cast(chain[i])) {
            P = pipe;
            W = nullptr;
        }
        auto* red = nvkDbUebergang::cast(chain[i]);
        if (!red) continue;
        reducers.append(red);
        if (isCoupling(red)) {
            W = red;
            continue;
        }
        R = red;
        // An eccentric reducer lays the rest of the chain higher or lower by its offset,
        // depending on which way it widens: the riser follows it up or down.
        const double rise = offsetRise(*red->getAnschluss(exit == 0 ? 1 : 0), reached);
        for (int k = 0; k < risers.length(); ++k) nvkMoveEntity(risers[k], AcGeVector3d(0, 0, rise));
        for (int k = 0; k < couplings.length(); ++k)
            if (couplings[k] != beforeB0) nvkMoveEntity(couplings[k], AcGeVector3d(0, 0, rise));
    }
    bool keep = true;
    if (R) {
        const int k = nvkFartherPort(R, T->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
        const AcGePoint3d outer = R->getAnschluss(k)->getPosition();
        const NvkAnschluss* out = last->getAnschluss(1);
        // The outlet's normal points out of the riser towards the reducer: lined up, the way from
        // the outlet to the reducer's outer port runs along it.
        const int units = nvkReducerAlignmentOffset(
            [&](int n) { return nvkAngleBetween((outer + m.teeRun * n) - out->getPosition(), out->getNormal()); },
            m.maxUnits);
        for (int i = 0; i < reducers.length(); ++i) nvkMoveEntity(reducers[i], m.teeRun * units);
        nvkMoveEntity(T, m.teeRun * units);
        keep = R->getAnschluss(1)->getPosition().distanceTo(out->getPosition()) >= 2.0 * R->getMuffenTiefeAt(1);
    }
    if (keep && P) {
        const AcGePoint3d outlet = last->getAnschluss(1)->getPosition();
        if (W) {
            const int k = nvkFartherPort(W, T->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
            nvkMoveEntity(W, outlet - W->getAnschluss(k)->getPosition());
            P->moveEndPoint(W->getAnschluss(k == 0 ? 1 : 0)->getPosition());
        } else {
            P->moveEndPoint(outlet);
        }
    }
    for (int k = 0; k < risers.length(); ++k) variant.append(risers[k]);
    risers.removeAll();
    for (int k = 0; k < couplings.length(); ++k) variant.append(couplings[k]);
    couplings.removeAll();

    nvkEntityArray start;
    bool joined = keep;
    if (keep) {
        if (m.B0) {
            nvkDbBogen* b0 = static_cast<nvkDbBogen*>(nvkCloneEntity(m.B0));
            variant.append(b0);
            joined = nvkChainBetween(start, first, 0, b0, 1, 0);
        } else {
            joined = nvkChainFromConnection(start, m.data, first, 0, 0);
        }
    }
    for (int i = 0; i < start.length(); ++i) variant.append(start[i]);
    if (joined) m.list.push_back(variant);
    else deleteEntityArray(variant);
}

// One pass of the main section: the tee under the riser's outlet.
void mainPass(MainRun& m, int pass)
{
    nvkEntityArray risers = mainRisers(m, pass);
    if (risers.isEmpty()) return;
    nvkEntityArray couplings;  // this pass's couplings, the one before B0 first
    probeCoupling(m, pass, static_cast<nvkDbBogen*>(risers[0]), static_cast<nvkDbBogen*>(risers.last()));
    const nvkDbUebergang* beforeB0 = placeCouplings(m, pass, risers, couplings);
    auto* last = static_cast<nvkDbBogen*>(risers.last());
    last->setSystemDruckAt(1, m.pressure);
    nvkDbTStueck* T = teeBesideRiser(m, last);
    if (!T) {
        deleteEntityArray(risers);
        deleteEntityArray(couplings);
        return;
    }
    addMainVariant(m, T, risers, couplings, beforeB0);
}

}  // namespace

void buildHorizontalBranchVariants(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                                   const nvkDbTStueck* templateTee, nvkVariantList& list, double slope,
                                   int slopeActive, AcGeVector3d& run)
{
    if (!data || !templateTee) return;
    MainRun m(pipeAxis, data, templateTee, list, slope, slopeActive);
    if (!prepareMainRun(m)) return;
    for (int pass = 0; pass < 2; ++pass) mainPass(m, pass);

    // Final section: the tee slides along the pipe to where one more bend reaches its branch.
    Run r{pipeAxis, data, templateTee, list, slope, m.f, m.P1, m.u, m.row45, m.row90, m.pipeRow, m.B0, m.dn,
          m.pressure, m.U, m.keptBeforeB0};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && (m.dn < 80.0 || m.row45.isNull())) continue;
        if (pass == 1 && m.row90.isNull()) continue;
        if (!finalPass(r, pass, run)) break;
    }
}
