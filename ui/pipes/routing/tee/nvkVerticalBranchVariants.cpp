// The vertical-branch builder: the connection runs horizontally to the vertical plane of the
// pipe axis, turns there by one 90-degree bend or two 45-degree bends and enters the branch of
// a tee whose reference direction is world Z (branch up: the connection lies above the pipe).
//
// Per pass (45 degrees when the DN is 80 or more, then 90 degrees placed with 87.5 at the port
// side) one variant: optional port-side bends turning the connection towards the pipe, the
// corner bends above the pipe, the tee under them, the chains between. A failed chain search or
// geometry without solution drops the pass's variant; nothing is reported.
//
// The second variant of a pass serves tees whose branch is not at 90 degrees: one more bend of
// 90 minus the branch angle turns the corner's outlet into the branch, and the tee moves along
// the pipe under it. With a 90-degree tee the wanted extra bend angle is 0, no row matches and
// the builder ends after the first variant of its first pass.
#include <cmath>
#include <numbers>

#include "AcDbEntity.h"
#include "AcGeLine3d.h"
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


// What both sections of the builder share: the frame, the catalogue rows, and the coupling the
// parts set puts between two bends (sets whose fittings have plain ends), found once by the
// first probe that finds one and kept for the run.
struct VerticalRun {
    const AcGeLineSeg3d& pipeAxis;
    const nvk3dBaseConstructData* data;
    const nvkDbTStueck* templateTee;
    nvkVariantList& list;
    double slope;
    int slopeActive;
    nvkTeeFrame f;
    AcDbObjectId pipeRow, row90, row45;
    double dn = 0.0;
    AcGeVector3d jNormal;
    int maxUnits = 0;
    nvkDbUebergang* U = nullptr;

    VerticalRun(const AcGeLineSeg3d& axis, const nvk3dBaseConstructData* source, const nvkDbTStueck* tee,
                nvkVariantList& variants, double pipeSlope, int slopeOn)
        : pipeAxis(axis), data(source), templateTee(tee), list(variants), slope(pipeSlope), slopeActive(slopeOn)
    {
    }
    VerticalRun(const VerticalRun&) = delete;
    VerticalRun& operator=(const VerticalRun&) = delete;
    ~VerticalRun() { delete U; }
};

// The port side of a pass: bends A (and B) turning the connection towards the pipe, with the
// couplings of the set, and where the way on starts (SP) and points (SD).
struct PortSide {
    nvkDbBogen* A = nullptr;
    nvkDbBogen* B = nullptr;
    AcGePoint3d SP;
    AcGeVector3d SD;
    // The first array for the first variant, copies for the second.
    nvkEntityArray couplings1, couplings2;
};

// The corner above the pipe: corner bends D1 (and D2 with the coupling U4 between them) at Q.
struct Corner {
    bool found = false;
    bool tooClose = false;  // a 90-degree corner bend too close to the start
    AcGePoint3d Q;
    nvkDbBogen* D1 = nullptr;
    nvkDbBogen* D2 = nullptr;
    nvkDbUebergang* U4 = nullptr;

    nvkDbBogen* last() const { return D2 ? D2 : D1; }
};

// The branch of the builder's tees points up, square to the tee's run: on a sloped pipe world Z
// itself would turn the run level, and the tee could not go into the pipe.
AcGeVector3d branchUp(const nvkDbTStueck* templateTee)
{
    const AcGeVector3d run = templateTee->runDirection();
    const AcGeVector3d up = AcGeVector3d::kZAxis - run * AcGeVector3d::kZAxis.dotProduct(run);
    return run.length() > 0.0 && up.length() > 1e-9 ? up.normal() : AcGeVector3d::kZAxis;
}

// A pair of 45-degree corner bends at Q whose lines meet there, with the set's coupling between
// them, given back in order (the coupling moves and is cloned with the bends).
nvkEntityArray cornerPair(const VerticalRun& v, AcDbObjectId row, const AcGePoint3d& Q, const AcGeVector3d& SD)
{
    nvkEntityArray corners;
    nvkDbBogen* C1 = nvkNewBend(v.templateTee);
    C1->setDataWithAxisPoint(row, Q, SD, v.f.w, 45.0 * kRad);
    nvkDbBogen* C2 = nvkNewBend(C1);
    const NvkAnschluss* out = C1->getAnschluss(1);
    C2->setDataWithStartPoint(row, C1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
    nvkDbUebergang* between = nullptr;
    if (v.U) {
        between = nvkPlaceCoupling(v.U, C1->endPoint(), C2->eingangVec(), C1->normal());
        nvkMoveOntoOutlet(C2, between);
    }
    AcGePoint3d meet;
    if (nvkPortLinesMeet(*C1->getAnschluss(0), *C2->getAnschluss(1), meet)) {
        nvkMoveEntity(C1, Q - meet);
        nvkMoveEntity(C2, Q - meet);
        if (between) nvkMoveEntity(between, Q - meet);
    }
    corners.append(C1);
    if (between) corners.append(between);
    corners.append(C2);
    return corners;
}

// The second variant's chain from the tee's branch to the last bend: reducers go into the
// variant (a coupling is left out), everything from the first pipe on is held back. The
// reducer whose ports differ in size is given back.
nvkDbUebergang* splitSecondChain(nvkEntityArray& chain, nvkEntityArray& variant, nvkEntityArray& collected,
                                 nvkEntityArray& heldBack)
{
    nvkDbUebergang* R = nullptr;
    for (int i = 0; i < chain.length(); ++i) {
        if (!heldBack.isEmpty() || nvkDbRohr::cast(chain[i])) {
            heldBack.append(chain[i]);
            continue;
        }
        if (auto* red = nvkDbUebergang::cast(chain[i])) {
            if (red->getAnschluss(0)->getDn() == red->getAnschluss(1)->getDn()) {
                delete red;
                continue;
            }
            R = red;
            collected.append(red);
        }
        variant.append(chain[i]);
    }
    chain.removeAll();
    return R;
}

// The reducer slides along the run while its outer port lines up better with the outlet; the
// tee and the other collected reducer-class parts go with it. The last of the chain stays: it
// is joined to the bend's outlet, which does not move here. A part already where the reducer
// now sits is not moved onto it again.
void alignReducer(const VerticalRun& v, nvkDbUebergang* R, nvkDbTStueck* T, nvkEntityArray& collected,
                  const NvkAnschluss* outlet)
{
    const int k = nvkFartherPort(R, T->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
    const AcGeVector3d runDir = T->runDirection();
    const AcGePoint3d outerPort = R->getAnschluss(k)->getPosition();
    const int units = nvkReducerAlignmentOffset(
        [&](int n) { return nvkAngleBetween((outerPort + runDir * n) - outlet->getPosition(), outlet->getNormal()); },
        v.maxUnits);
    const AcGeVector3d shift = runDir * units;
    nvkMoveEntity(R, shift);
    nvkMoveEntity(T, shift);
    const AcGeTol tol = NvkAnschluss::getTol();
    for (int i = 0; i + 1 < collected.length(); ++i) {
        auto* part = static_cast<nvkDbConnectedObject*>(collected[i]);
        if (part == R || part->axisPoint().isEqualTo(R->axisPoint(), tol)) continue;
        nvkMoveEntity(part, shift);
    }
}

// Without the held-back pipes: the last bend onto the branch (or the reducer), its inlet onto the
// corner's line, and the tee back onto the pipe axis with everything it carries.
void closeOntoBranch(const VerticalRun& v, nvkDbTStueck* T2, nvkDbBogen* lastBend, const nvkDbBogen* cornerLast,
                     const nvkDbBogen* G, const nvkDbUebergang* R, nvkEntityArray& collected, nvkEntityArray& corners)
{
    AcGePoint3d target = T2->getAnschluss(nvkDbTStueck::kPortT)->getPosition();
    if (R) target = R->getAnschluss(1)->getPosition();
    else if (G && collected.length() == 1)
        target = static_cast<nvkDbConnectedObject*>(collected[0])->getAnschluss(1)->getPosition();
    nvkMoveEntity(lastBend, target - lastBend->getAnschluss(1)->getPosition());
    const NvkAnschluss* inlet = lastBend->getAnschluss(0);
    const AcGePoint3d cornerOut = cornerLast->getAnschluss(1)->getPosition();
    if (lastBend != cornerLast) {
        const AcGeVector3d line = cornerOut.orthoProject(inlet->getPlane()) - inlet->getPosition();
        for (int i = 0; i < collected.length(); ++i) nvkMoveEntity(collected[i], line);
        nvkMoveEntity(T2, line);
        nvkMoveEntity(lastBend, line);
    }
    const AcGeVector3d back = v.pipeAxis.closestPointTo(T2->axisPoint()) - T2->axisPoint();
    nvkMoveEntity(T2, back);
    if (lastBend != cornerLast) nvkMoveEntity(lastBend, back);
    for (int i = 0; i < collected.length(); ++i) nvkMoveEntity(collected[i], back);
    for (int i = 0; i < corners.length(); ++i) nvkMoveEntity(corners[i], back);
}

// G after the corner: joined across the gap by a chain, or refused when the gap is shorter than
// twice G's socket depth.
bool joinCornerToG(const VerticalRun& v, nvkDbBogen* cornerLast, nvkDbBogen* G, nvkEntityArray& variant)
{
    const AcGeTol tol = NvkAnschluss::getTol();
    const NvkAnschluss* cornerOut = cornerLast->getAnschluss(1);
    const NvkAnschluss* gIn = G->getAnschluss(0);
    bool ok = true;
    if (!cornerOut->getPosition().isEqualTo(gIn->getPosition(), tol)) {
        if (cornerOut->getPosition().distanceTo(gIn->getPosition()) < 2.0 * G->getMuffenTiefeAt(0)) {
            ok = false;
        } else {
            nvkEntityArray gap;
            ok = nvkChainBetween(gap, cornerLast, 1, G, 0, v.slopeActive);
            for (int i = 0; i < gap.length(); ++i) variant.append(gap[i]);
            gap.removeAll();
        }
    }
    variant.append(G);
    return ok;
}

// The port side's way to the variant's first corner bend: from the last port-side bend, or from
// the connection itself; false when no chain joins them.
bool joinPortSide(const VerticalRun& v, int pass, const PortSide& side, nvkDbBogen* firstCorner,
                  nvkEntityArray& variant)
{
    nvkEntityArray start;
    bool ok;
    if (side.A) {
        nvkDbBogen* lastSide = static_cast<nvkDbBogen*>(nvkCloneEntity(side.B ? side.B : side.A));
        variant.append(lastSide);
        ok = nvkChainBetween(start, lastSide, 1, firstCorner, 0, v.slopeActive);
    } else {
        ok = nvkChainFromConnection(start, v.data, firstCorner, 0, v.slopeActive);
    }
    for (int i = 0; i < start.length(); ++i) variant.append(start[i]);
    if (pass == 0 && side.A && side.B) variant.append(nvkCloneEntity(side.A));
    return ok;
}

// The second variant of a pass: corner bends at Q again, a tee whose branch leans by its angle,
// one bend G of 90 minus that angle from the corner's outlet into the branch, and the tee moved
// along the pipe under G. False when the builder has to end (no bend of the wanted angle).
bool secondVariant(VerticalRun& v, int pass, AcDbObjectId row, const AcGePoint3d& Q, PortSide& side)
{
    nvkEntityArray pending;
    nvkEntityArray corners;  // the corner bends of this variant (clones go into it)
    if (pass == 0) {
        corners = cornerPair(v, row, Q, side.SD);
    } else {
        nvkDbBogen* C = nvkNewBend(v.templateTee);
        C->setDataWithAxisPoint(row, Q, side.SD, v.f.w, 90.0 * kRad);
        corners.append(C);
    }
    auto* cornerLast = static_cast<nvkDbBogen*>(corners.last());

    nvkDbTStueck* T2 = nvkNewTee(v.templateTee, v.templateTee->axisPoint(), branchUp(v.templateTee));
    pending.append(T2);
    double wanted = 90.0 - T2->angleT() / kRad;
    AcDbObjectId gRow;
    if (!findBogenRecordForAngle(v.templateTee, v.data, wanted, gRow, false)) {
        deleteEntityArray(pending);
        deleteEntityArray(corners);
        return false;
    }
    nvkDbBogen* G = nullptr;
    nvkDbBogen* lastBend = cornerLast;
    if (std::abs(wanted) > v.f.angleTolerance) {
        G = nvkNewBend(cornerLast);
        const NvkAnschluss* out = cornerLast->getAnschluss(1);
        G->setDataWithStartPoint(gRow, out->getPosition(), out->getNormal(), -T2->runDirection(), wanted * kRad);
        pending.append(G);
        const NvkAnschluss* gOut = G->getAnschluss(1);
        const AcGeVector3d n = gOut->getNormal().crossProduct(v.f.u);
        AcGePoint3d at;
        if (n.length() > 0.0 && v.pipeAxis.intersectWith(AcGePlane(gOut->getPosition(), n.normal()), at))
            nvkMoveEntity(T2, at - T2->axisPoint());
        lastBend = G;
    }

    nvkEntityArray chain;
    if (!nvkChainBetween(chain, T2, nvkDbTStueck::kPortT, lastBend, 1, v.slopeActive)) {
        deleteEntityArray(chain);
        deleteEntityArray(pending);
        deleteEntityArray(corners);
        return true;
    }
    nvkEntityArray variant;
    variant.append(T2);
    nvkEntityArray collected, heldBack;
    nvkDbUebergang* R = splitSecondChain(chain, variant, collected, heldBack);
    pending.removeAll();  // T2 and G now belong to the variant or are handled below

    if (R) alignReducer(v, R, T2, collected, lastBend->getAnschluss(1));
    bool ok = true;
    if (!heldBack.isEmpty()) {
        closeOntoBranch(v, T2, lastBend, cornerLast, G, R, collected, corners);
        deleteEntityArray(heldBack);
    }
    for (int i = 0; i < corners.length(); ++i) variant.append(nvkCloneEntity(corners[i]));
    if (G) ok = joinCornerToG(v, cornerLast, G, variant);
    for (int i = 0; i < side.couplings2.length(); ++i) variant.append(side.couplings2[i]);
    side.couplings2.removeAll();

    auto* firstCorner = static_cast<nvkDbBogen*>(corners[0]);
    if (ok) ok = joinPortSide(v, pass, side, firstCorner, variant);
    deleteEntityArray(corners);
    if (ok) v.list.push_back(variant);
    else deleteEntityArray(variant);
    return true;
}

// The port side of a pass: when the connection does not point towards the pipe already, bends
// turn it so (two of 45 degrees, or one of the 90-degree row at 87.5), the set's couplings go in
// front of them, and a probe tells whether the set needs those. The bends go into `keep`.
PortSide portSide(VerticalRun& v, int pass, AcDbObjectId row, nvkEntityArray& keep)
{
    PortSide side;
    const nvkTeeFrame& f = v.f;
    side.SP = f.J.getPosition();
    side.SD = v.jNormal;
    if (v.jNormal.isParallelTo(f.u)) return side;
    nvkDbBogen* A = nvkNewBend(v.templateTee);
    nvkDbBogen* B = nullptr;
    if (pass == 0) {
        A->setDataWithStartPoint(row, side.SP, v.jNormal, f.u, 45.0 * kRad);
        B = nvkNewBend(A);
        const NvkAnschluss* out = A->getAnschluss(1);
        B->setDataWithStartPoint(row, A->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
        keep.append(B);
    } else {
        A->setDataWithStartPoint(row, side.SP, v.jNormal, f.u, 87.5 * kRad);
    }
    keep.append(A);
    side.A = A;
    side.B = B;

    // Does the set need a coupling between bends? A probe bend some way beyond the last
    // port-side bend tells: the chain between them holds one when it does.
    const AcGeVector3d aOut = A->getAnschluss(1)->getNormal();
    const AcGeVector3d probeShift = aOut * (kCouplingProbeDistance * v.templateTee->objZeinh());
    nvkDbBogen* probe = nullptr;
    if (pass == 0) {
        probe = static_cast<nvkDbBogen*>(nvkCloneEntity(B));
        if (probe) nvkMoveEntity(probe, probeShift);
    } else {
        probe = nvkNewBend(v.templateTee);
        probe->setDataWithAxisPoint(v.row90, A->endPoint() + probeShift, aOut, aOut.perpVector(), 87.5 * kRad);
    }
    if (probe) nvkProbeCoupling(A, probe, v.slopeActive, v.U);
    delete probe;
    if (v.U) {
        nvkDbUebergang* U1 = nvkPlaceCoupling(v.U, f.J.getPosition(), A->eingangVec(), A->normal());
        nvkMoveOntoOutlet(A, U1);
        side.couplings1.append(U1);
        side.couplings2.append(nvkCloneEntity(U1));
        if (B) {
            nvkDbUebergang* U2 = nvkPlaceCoupling(v.U, A->endPoint(), B->eingangVec(), A->normal());
            nvkMoveOntoOutlet(B, U2);
            side.couplings1.append(U2);
            side.couplings2.append(nvkCloneEntity(U2));
        }
    }
    const NvkAnschluss* last = (B ? B : A)->getAnschluss(1);
    side.SP = last->getPosition();
    side.SD = last->getNormal();
    return side;
}

// The corner point on the pipe's vertical plane, lowered or raised with the slope, and the
// corner bends there turning down into the tee's branch; the bends go into `keep`. False when
// there is no corner or a 90-degree corner bend stands too close to the start.
bool cornerBends(VerticalRun& v, int pass, AcDbObjectId row, const PortSide& side, const nvkDbTStueck* T,
                 nvkEntityArray& keep, Corner& c)
{
    const nvkTeeFrame& f = v.f;
    AcGePoint3d corner;
    c.found = AcGeRay3d(side.SP, side.SD).intersectWith(AcGePlane(f.P0, f.u), corner);
    // Only with the slope setting on does the run fall with the pipe. Without it the run stays
    // level at the connection's height and the riser into the tee takes up the pipe's slope: a
    // corner moved off the run's line could not be joined to it by any straight chain.
    c.Q = corner + f.w * (v.slopeActive ? v.slope * f.d : 0.0);
    if (!c.found) return false;
    const AcGeVector3d down = -T->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
    c.D1 = nvkNewBend(v.templateTee);
    keep.append(c.D1);
    if (pass != 0) {
        c.D1->setDataWithAxisPoint(row, c.Q, side.SD, down, 90.0 * kRad);
        const bool roomy = c.D1->getAnschluss(0)->getPosition().distanceTo(side.SP) >= c.D1->getMuffenTiefeAt(0) + 10.0;
        c.tooClose = !roomy;
        return roomy;
    }
    c.D1->setDataWithAxisPoint(row, c.Q, side.SD, down, 45.0 * kRad);
    c.D2 = nvkNewBend(c.D1);
    keep.append(c.D2);
    const NvkAnschluss* out = c.D1->getAnschluss(1);
    c.D2->setDataWithStartPoint(row, c.D1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
    if (v.U) {
        c.U4 = nvkPlaceCoupling(v.U, c.D1->endPoint(), c.D2->eingangVec(), c.D1->normal());
        keep.append(c.U4);
        nvkMoveOntoOutlet(c.D2, c.U4);
    }
    AcGePoint3d meet;
    if (nvkPortLinesMeet(*c.D1->getAnschluss(0), *c.D2->getAnschluss(1), meet)) {
        nvkMoveEntity(c.D1, c.Q - meet);
        nvkMoveEntity(c.D2, c.Q - meet);
        if (c.U4) nvkMoveEntity(c.U4, c.Q - meet);
    }
    return true;
}

// The tee under the corner, on the pipe axis; false when the corner's outlet plane misses it.
bool teeUnderCorner(const VerticalRun& v, nvkDbTStueck* T, const Corner& c)
{
    const NvkAnschluss* out = c.last()->getAnschluss(1);
    const AcGeVector3d n = out->getNormal().crossProduct(v.f.u);
    AcGePoint3d at;
    if (n.length() == 0.0 || !v.pipeAxis.intersectWith(AcGePlane(out->getPosition(), n.normal()), at)) return false;
    nvkMoveEntity(T, at - T->axisPoint());
    return true;
}

// The corner bends move within their outlet's plane so that the outlet faces the reducer's
// outer port.
void cornerOntoReducer(const nvkDbUebergang* R, int k, const Corner& c)
{
    const NvkAnschluss* outlet = c.last()->getAnschluss(1);
    const AcGePoint3d target = R->getAnschluss(k)->getPosition().orthoProject(outlet->getPlane());
    const AcGeVector3d move = target - outlet->getPosition();
    nvkMoveEntity(c.D1, move);
    if (c.D2) nvkMoveEntity(c.D2, move);
    if (c.U4) nvkMoveEntity(c.U4, move);
}

// What closes the branch side of the first variant once the reducer has slid.
enum class BranchClose { kJoined, kDropVariant, kEndPass };

// The reducer R has slid with the tee, so what lay between it and the corner no longer fits.
// With the chain's pipe P and no coupling, P is stretched from R's outer port to the corner's
// outlet. With two couplings W and X after R (a set of plain ends: coupling, pipe, coupling),
// those couplings go and a new chain fills the gap, unless the gap is shorter than two sockets
// of R. Otherwise the chain's parts stay as found.
BranchClose closeBranchSide(const VerticalRun& v, nvkDbUebergang* R, const nvkDbUebergang* W,
                            const nvkDbUebergang* X, nvkDbRohr*& P, nvkDbTStueck* T, const Corner& c,
                            nvkEntityArray& variant)
{
    if (!R) return BranchClose::kJoined;
    const int k = nvkFartherPort(R, T->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
    if (P && !W) {
        cornerOntoReducer(R, k, c);
        const AcGePoint3d from = R->getAnschluss(k)->getPosition();
        const AcGePoint3d to = c.last()->getAnschluss(1)->getPosition();
        P->setGeometry(from, to, nvkUpFor(from, to));
        return BranchClose::kJoined;
    }
    if (!W || !X) return BranchClose::kJoined;
    cornerOntoReducer(R, k, c);
    // Everything at the two couplings' places goes (the couplings themselves first of all).
    const AcGeTol tol = NvkAnschluss::getTol();
    const AcGePoint3d atW = W->axisPoint(), atX = X->axisPoint();
    for (int i = variant.length() - 1; i >= 1; --i) {
        auto* part = nvkDbUebergang::cast(variant[i]);
        if (!part || (!part->axisPoint().isEqualTo(atW, tol) && !part->axisPoint().isEqualTo(atX, tol))) continue;
        delete part;
        variant.removeAt(i);
    }
    delete P;  // the new chain brings its own pipe
    P = nullptr;
    const NvkAnschluss* outlet = c.last()->getAnschluss(1);
    if (R->getAnschluss(k)->getPosition().distanceTo(outlet->getPosition()) < 2.0 * R->getMuffenTiefeAt(k))
        return BranchClose::kEndPass;
    nvkEntityArray gap;
    const bool found = nvkChainBetween(gap, R, k, c.last(), 1, v.slopeActive);
    for (int i = 0; i < gap.length(); ++i) variant.append(gap[i]);
    gap.removeAll();
    return found ? BranchClose::kJoined : BranchClose::kDropVariant;
}

// The first variant of a pass: the tee, the chain from its branch to the corner (one pipe kept,
// the last found), the port side's couplings, the way from the port side and clones of the
// corner bends. T leaves `pending` once the chain is found. False when the pass has to end
// without its second variant.
bool addFirstVariant(VerticalRun& v, int pass, nvkDbTStueck* T, PortSide& side, const Corner& c,
                     nvkEntityArray& pending)
{
    nvkEntityArray chain;
    if (!nvkChainBetween(chain, T, nvkDbTStueck::kPortT, c.last(), 1, v.slopeActive)) {
        deleteEntityArray(chain);
        return true;
    }
    nvkEntityArray variant;
    variant.append(T);
    nvkDbRohr* P = nullptr;
    nvkDbUebergang* R = nullptr;
    nvkDbUebergang* W = nullptr;  // the last coupling after R
    nvkDbUebergang* X = nullptr;  // the one before W, also after R
    nvkEntityArray reducers;
    for (int i = 0; i < chain.length(); ++i) {
        if (auto* pipe = nvkDbRohr::cast(chain[i])) {
            delete P;
            P = pipe;
            continue;
        }
        if (auto* red = nvkDbUebergang::cast(chain[i])) {
            reducers.append(red);
            if (red->getAnschluss(0)->getDn() != red->getAnschluss(1)->getDn()) {
                // A coupling before the reducer joins it to the tee and slides with both.
                R = red;
                W = X = nullptr;
            } else if (R) {
                X = W;
                W = red;
            }
        }
        variant.append(chain[i]);
    }
    chain.removeAll();
    pending.removeAll();
    if (R) alignReducer(v, R, T, reducers, c.last()->getAnschluss(1));
    const BranchClose closed = closeBranchSide(v, R, W, X, P, T, c, variant);
    if (closed != BranchClose::kJoined) {
        delete P;
        deleteEntityArray(variant);
        return closed != BranchClose::kEndPass;
    }
    if (P) variant.append(P);
    for (int i = 0; i < side.couplings1.length(); ++i) variant.append(side.couplings1[i]);
    side.couplings1.removeAll();

    const bool joined = joinPortSide(v, pass, side, c.D1, variant);
    variant.append(nvkCloneEntity(c.D1));
    if (c.D2) variant.append(nvkCloneEntity(c.D2));
    if (c.U4) variant.append(nvkCloneEntity(c.U4));
    if (joined) v.list.push_back(variant);
    else deleteEntityArray(variant);  // a variant not joined to the connection is no variant
    return true;
}

// The run towards the pipe crosses the vertical plane that holds the pipe's axis at a right
// angle. On a sloped pipe the axis point closest to the connection lies off the foot of that
// right angle (by the slope times the height difference), so u from it would cross the plane
// askew: the corner would turn down beside the tee's branch, and no chain could close a
// branch side. P0 is therefore taken where the axis passes under (or over) the foot of the
// horizontal perpendicular from the connection; on a level pipe both are the same point.
void levelFrameOnTheAxisPlane(const AcGeLineSeg3d& pipeAxis, nvkTeeFrame& f)
{
    const AcGeVector3d axis = pipeAxis.vector();
    const AcGeVector3d flat(axis.x, axis.y, 0.0);
    if (flat.length() < 1e-12 || std::abs(axis.z) < 1e-12 * axis.length()) return;
    const AcGePoint3d j = f.J.getPosition();
    const AcGePoint3d start = pipeAxis.startPoint();
    const double t = AcGeVector3d(j.x - start.x, j.y - start.y, 0.0).dotProduct(flat) / flat.dotProduct(flat);
    f.P0 = start + axis * t;
    nvkCompleteTeeFrame(f);
}

// One pass: the first variant, then the second; false when the builder has to end.
bool verticalPass(VerticalRun& v, int pass)
{
    const AcDbObjectId row = pass == 0 ? v.row45 : v.row90;
    nvkEntityArray pending, keep;  // keep: originals whose clones go into the variant
    PortSide side = portSide(v, pass, row, keep);

    // The variant's tee, branch up.
    nvkDbTStueck* T = nvkNewTee(v.templateTee, v.templateTee->axisPoint(), branchUp(v.templateTee));
    pending.append(T);
    Corner c;
    bool secondToo = true;
    if (cornerBends(v, pass, row, side, T, keep, c) && teeUnderCorner(v, T, c))
        secondToo = addFirstVariant(v, pass, T, side, c, pending);
    deleteEntityArray(pending);
    deleteEntityArray(side.couplings1);
    // No corner, a 90-degree corner bend too close to the start, or the reducer too close to
    // the corner for a chain between them: the pass ends here.
    if (!c.found || c.tooClose || !secondToo) {
        deleteEntityArray(side.couplings2);
        deleteEntityArray(keep);
        return true;
    }
    const bool goOn = secondVariant(v, pass, row, c.Q, side);
    deleteEntityArray(side.couplings2);
    deleteEntityArray(keep);
    return goOn;
}

}  // namespace

void buildVerticalBranchVariants(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                                 const nvkDbTStueck* templateTee, nvkVariantList& list, double slope, int slopeActive)
{
    if (!data || !templateTee) return;
    VerticalRun v(pipeAxis, data, templateTee, list, slope, slopeActive);
    v.f = nvkMakeTeeFrame(pipeAxis, data->connection);
    levelFrameOnTheAxisPlane(pipeAxis, v.f);
    double a90 = 90.0, a45 = 45.0;
    findRohrRecordForDn(templateTee, data, v.pipeRow);
    findBogenRecordForAngle(templateTee, data, a90, v.row90, false);
    findBogenRecordForAngle(templateTee, data, a45, v.row45, false);
    if (v.pipeRow.isNull() || (v.row90.isNull() && v.row45.isNull())) return;
    if (v.f.u.length() == 0.0) return;  // the connection lies on the pipe's vertical plane
    v.dn = v.f.J.getDn();
    v.jNormal = v.f.J.getNormal();
    v.maxUnits = static_cast<int>(pipeAxis.length() / std::max(templateTee->objZeinh(), 1e-9));

    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && (v.dn < 80.0 || v.row45.isNull())) continue;
        if (pass == 1 && v.row90.isNull()) continue;
        if (!verticalPass(v, pass)) return;
    }
}
