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


// The second variant of a pass: corner bends at Q again, a tee whose branch leans by its angle,
// one bend G of 90 minus that angle from the corner's outlet into the branch, and the tee moved
// along the pipe under G. False when the builder has to end (no bend of the wanted angle).
bool secondVariant(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data, const nvkDbTStueck* templateTee,
                   nvkVariantList& list, int slopeActive, const nvkTeeFrame& f, int pass, AcDbObjectId row,
                   const AcGePoint3d& Q, const AcGeVector3d& SD, const nvkDbBogen* A, const nvkDbBogen* B,
                   int maxUnits, const nvkDbUebergang* U, nvkEntityArray& couplings2)
{
    const AcGeTol tol = NvkAnschluss::getTol();
    nvkEntityArray pending;
    nvkEntityArray corners;  // the corner bends of this variant (clones go into it)
    if (pass == 0) {
        nvkDbBogen* C1 = nvkNewBend(templateTee);
        C1->setDataWithAxisPoint(row, Q, SD, f.w, 45.0 * kRad);
        nvkDbBogen* C2 = nvkNewBend(C1);
        const NvkAnschluss* out = C1->getAnschluss(1);
        C2->setDataWithStartPoint(row, C1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
        nvkDbUebergang* between = nullptr;
        if (U) {
            between = nvkPlaceCoupling(U, C1->endPoint(), C2->eingangVec(), C1->normal());
            nvkMoveOntoOutlet(C2, between);
        }
        AcGePoint3d meet;
        if (nvkPortLinesMeet(*C1->getAnschluss(0), *C2->getAnschluss(1), meet)) {
            nvkMoveEntity(C1, Q - meet);
            nvkMoveEntity(C2, Q - meet);
            if (between) nvkMoveEntity(between, Q - meet);
        }
        corners.append(C1);
        if (between) corners.append(between);  // moves and is cloned with the corner bends
        corners.append(C2);
    } else {
        nvkDbBogen* C = nvkNewBend(templateTee);
        C->setDataWithAxisPoint(row, Q, SD, f.w, 90.0 * kRad);
        corners.append(C);
    }
    auto* cornerLast = static_cast<nvkDbBogen*>(corners.last());

    nvkDbTStueck* T2 = nvkNewTee(templateTee, templateTee->axisPoint(), AcGeVector3d::kZAxis);
    pending.append(T2);
    double wanted = 90.0 - T2->angleT() / kRad;
    AcDbObjectId gRow;
    if (!findBogenRecordForAngle(templateTee, data, wanted, gRow, false)) {
        deleteEntityArray(pending);
        deleteEntityArray(corners);
        return false;
    }
    nvkDbBogen* G = nullptr;
    nvkDbBogen* lastBend = cornerLast;
    if (std::abs(wanted) > f.angleTolerance) {
        G = nvkNewBend(cornerLast);
        const NvkAnschluss* out = cornerLast->getAnschluss(1);
        G->setDataWithStartPoint(gRow, out->getPosition(), out->getNormal(), -T2->runDirection(), wanted * kRad);
        pending.append(G);
        const NvkAnschluss* gOut = G->getAnschluss(1);
        const AcGeVector3d n = gOut->getNormal().crossProduct(f.u);
        AcGePoint3d at;
        if (n.length() > 0.0 && pipeAxis.intersectWith(AcGePlane(gOut->getPosition(), n.normal()), at))
            nvkMoveEntity(T2, at - T2->axisPoint());
        lastBend = G;
    }

    nvkEntityArray chain;
    if (!nvkChainBetween(chain, T2, nvkDbTStueck::kPortT, lastBend, 1, slopeActive)) {
        deleteEntityArray(chain);
        deleteEntityArray(pending);
        deleteEntityArray(corners);
        return true;
    }
    nvkEntityArray variant;
    variant.append(T2);
    nvkEntityArray collected, heldBack;
    nvkDbUebergang* R = nullptr;
    for (int i = 0; i < chain.length(); ++i) {
        if (!heldBack.isEmpty() || nvkDbRohr::cast(chain[i])) {
            heldBack.append(chain[i]);
            continue;
        }
        if (auto* red = nvkDbUebergang::cast(chain[i])) {
            if (red->getAnschluss(0)->getDn() == red->getAnschluss(1)->getDn()) {
                delete red;  // a coupling is left out
                continue;
            }
            R = red;
            collected.append(red);
        }
        variant.append(chain[i]);
    }
    chain.removeAll();
    pending.removeAll();  // T2 and G now belong to the variant or are handled below

    const NvkAnschluss* outlet = lastBend->getAnschluss(1);
    if (R) {
        const int k = nvkFartherPort(R, T2->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
        const AcGeVector3d runDir = T2->runDirection();
        const AcGePoint3d outerPort = R->getAnschluss(k)->getPosition();
        const int units = nvkReducerAlignmentOffset(
            [&](int n) { return nvkAngleBetween(outlet->getPosition() - (outerPort + runDir * n), outlet->getNormal()); },
            maxUnits);
        for (int i = 0; i < collected.length(); ++i) nvkMoveEntity(collected[i], runDir * units);
        nvkMoveEntity(T2, runDir * units);
    }
    bool ok = true;
    if (!heldBack.isEmpty()) {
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
        deleteEntityArray(heldBack);
        const AcGeVector3d back = pipeAxis.closestPointTo(T2->axisPoint()) - T2->axisPoint();
        nvkMoveEntity(T2, back);
        if (lastBend != cornerLast) nvkMoveEntity(lastBend, back);
        for (int i = 0; i < collected.length(); ++i) nvkMoveEntity(collected[i], back);
        for (int i = 0; i < corners.length(); ++i) nvkMoveEntity(corners[i], back);
    }
    for (int i = 0; i < corners.length(); ++i) variant.append(nvkCloneEntity(corners[i]));
    if (G) {
        const NvkAnschluss* cornerOut = cornerLast->getAnschluss(1);
        const NvkAnschluss* gIn = G->getAnschluss(0);
        if (!cornerOut->getPosition().isEqualTo(gIn->getPosition(), tol)) {
            if (cornerOut->getPosition().distanceTo(gIn->getPosition()) < 2.0 * G->getMuffenTiefeAt(0)) {
                ok = false;
            } else {
                nvkEntityArray gap;
                ok = nvkChainBetween(gap, cornerLast, 1, G, 0, slopeActive);
                for (int i = 0; i < gap.length(); ++i) variant.append(gap[i]);
                gap.removeAll();
            }
        }
        variant.append(G);
    }
    for (int i = 0; i < couplings2.length(); ++i) variant.append(couplings2[i]);
    couplings2.removeAll();

    // The port side: from the last port-side bend, or from the connection itself, to the first
    // corner bend of this variant.
    auto* firstCorner = static_cast<nvkDbBogen*>(corners[0]);
    if (ok) {
        nvkEntityArray start;
        if (A) {
            nvkDbBogen* lastSide = static_cast<nvkDbBogen*>(nvkCloneEntity(B ? B : A));
            variant.append(lastSide);
            ok = nvkChainBetween(start, lastSide, 1, firstCorner, 0, slopeActive);
        } else {
            ok = nvkChainFromConnection(start, data, firstCorner, 0, slopeActive);
        }
        for (int i = 0; i < start.length(); ++i) variant.append(start[i]);
        if (pass == 0 && A && B) variant.append(nvkCloneEntity(A));
    }
    deleteEntityArray(corners);
    if (ok) list.push_back(variant);
    else deleteEntityArray(variant);
    return true;
}
}  // namespace

void buildVerticalBranchVariants(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                                 const nvkDbTStueck* templateTee, nvkVariantList& list, double slope, int slopeActive)
{
    if (!data || !templateTee) return;
    const nvkTeeFrame f = nvkMakeTeeFrame(pipeAxis, data->connection);
    AcDbObjectId pipeRow, row90, row45;
    double a90 = 90.0, a45 = 45.0;
    findRohrRecordForDn(templateTee, data, pipeRow);
    findBogenRecordForAngle(templateTee, data, a90, row90, false);
    findBogenRecordForAngle(templateTee, data, a45, row45, false);
    if (pipeRow.isNull() || (row90.isNull() && row45.isNull())) return;
    if (f.u.length() == 0.0) return;  // the connection lies on the pipe's vertical plane
    const double dn = f.J.getDn();
    const AcGeVector3d jNormal = f.J.getNormal();
    const int maxUnits = static_cast<int>(pipeAxis.length() / std::max(templateTee->objZeinh(), 1e-9));
    // The coupling the parts set puts between two bends (sets whose fittings have plain ends);
    // found once by the first probe that finds one, kept for the run.
    nvkDbUebergang* U = nullptr;
    struct DropCoupling {
        nvkDbUebergang*& u;
        ~DropCoupling() { delete u; }
    } dropCoupling{U};

    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && (dn < 80.0 || row45.isNull())) continue;
        if (pass == 1 && row90.isNull()) continue;
        const AcDbObjectId row = pass == 0 ? row45 : row90;
        nvkEntityArray pending, keep;  // keep: originals whose clones go into the variant
        // Couplings of the port side: the first array for the first variant, copies for the second.
        nvkEntityArray couplings1, couplings2;

        // Port-side section.
        nvkDbBogen* A = nullptr;
        nvkDbBogen* B = nullptr;
        AcGePoint3d SP = f.J.getPosition();
        AcGeVector3d SD = jNormal;
        if (!jNormal.isParallelTo(f.u)) {
            A = nvkNewBend(templateTee);
            if (pass == 0) {
                A->setDataWithStartPoint(row, SP, jNormal, f.u, 45.0 * kRad);
                B = nvkNewBend(A);
                const NvkAnschluss* out = A->getAnschluss(1);
                B->setDataWithStartPoint(row, A->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
                keep.append(B);
            } else {
                A->setDataWithStartPoint(row, SP, jNormal, f.u, 87.5 * kRad);
            }
            keep.append(A);

            // Does the set need a coupling between bends? A probe bend some way beyond the last
            // port-side bend tells: the chain between them holds one when it does.
            const AcGeVector3d aOut = A->getAnschluss(1)->getNormal();
            const AcGeVector3d probeShift = aOut * (200.0 * templateTee->objZeinh());
            nvkDbBogen* probe = nullptr;
            if (pass == 0) {
                probe = static_cast<nvkDbBogen*>(nvkCloneEntity(B));
                if (probe) nvkMoveEntity(probe, probeShift);
            } else {
                probe = nvkNewBend(templateTee);
                probe->setDataWithAxisPoint(row90, A->endPoint() + probeShift, aOut, aOut.perpVector(), 87.5 * kRad);
            }
            if (probe) nvkProbeCoupling(A, probe, slopeActive, U);
            delete probe;
            if (U) {
                nvkDbUebergang* U1 = nvkPlaceCoupling(U, f.J.getPosition(), A->eingangVec(), A->normal());
                nvkMoveOntoOutlet(A, U1);
                couplings1.append(U1);
                couplings2.append(nvkCloneEntity(U1));
                if (B) {
                    nvkDbUebergang* U2 = nvkPlaceCoupling(U, A->endPoint(), B->eingangVec(), A->normal());
                    nvkMoveOntoOutlet(B, U2);
                    couplings1.append(U2);
                    couplings2.append(nvkCloneEntity(U2));
                }
            }
            const NvkAnschluss* last = (B ? B : A)->getAnschluss(1);
            SP = last->getPosition();
            SD = last->getNormal();
        }

        // The variant's tee, branch up.
        nvkDbTStueck* T = nvkNewTee(templateTee, templateTee->axisPoint(), AcGeVector3d::kZAxis);
        pending.append(T);

        // Corner point on the pipe's vertical plane, lowered or raised with the slope.
        AcGePoint3d corner;
        bool ok = AcGeRay3d(SP, SD).intersectWith(AcGePlane(f.P0, f.u), corner);
        const bool cornerFound = ok;
        const AcGePoint3d Q = corner + f.w * (slope * f.d);
        bool tooClose = false;
        nvkDbBogen* D1 = nullptr;
        nvkDbBogen* D2 = nullptr;
        nvkDbUebergang* U4 = nullptr;  // the coupling between the two corner bends
        if (ok) {
            const AcGeVector3d down = -T->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
            D1 = nvkNewBend(templateTee);
            keep.append(D1);
            if (pass == 0) {
                D1->setDataWithAxisPoint(row, Q, SD, down, 45.0 * kRad);
                D2 = nvkNewBend(D1);
                keep.append(D2);
                const NvkAnschluss* out = D1->getAnschluss(1);
                D2->setDataWithStartPoint(row, D1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
                if (U) {
                    U4 = nvkPlaceCoupling(U, D1->endPoint(), D2->eingangVec(), D1->normal());
                    keep.append(U4);
                    nvkMoveOntoOutlet(D2, U4);
                }
                AcGePoint3d meet;
                if (nvkPortLinesMeet(*D1->getAnschluss(0), *D2->getAnschluss(1), meet)) {
                    nvkMoveEntity(D1, Q - meet);
                    nvkMoveEntity(D2, Q - meet);
                    if (U4) nvkMoveEntity(U4, Q - meet);
                }
            } else {
                D1->setDataWithAxisPoint(row, Q, SD, down, 90.0 * kRad);
                ok = D1->getAnschluss(0)->getPosition().distanceTo(SP) >= D1->getMuffenTiefeAt(0) + 10.0;
                tooClose = !ok;
            }
        }
        nvkDbBogen* lastCorner = D2 ? D2 : D1;

        // Tee under the corner, on the pipe axis.
        if (ok) {
            const NvkAnschluss* out = lastCorner->getAnschluss(1);
            const AcGeVector3d n = out->getNormal().crossProduct(f.u);
            AcGePoint3d at;
            ok = n.length() > 0.0 && pipeAxis.intersectWith(AcGePlane(out->getPosition(), n.normal()), at);
            if (ok) nvkMoveEntity(T, at - T->axisPoint());
        }

        nvkEntityArray variant;
        if (ok) {
            nvkEntityArray chain;
            ok = nvkChainBetween(chain, T, nvkDbTStueck::kPortT, lastCorner, 1, slopeActive);
            if (ok) {
                variant.append(T);
                nvkDbRohr* P = nullptr;
                nvkDbUebergang* R = nullptr;
                nvkEntityArray reducers;
                for (int i = 0; i < chain.length(); ++i) {
                    if (auto* pipe = nvkDbRohr::cast(chain[i])) {
                        delete P;
                        P = pipe;
                        continue;
                    }
                    if (auto* red = nvkDbUebergang::cast(chain[i])) {
                        reducers.append(red);
                        if (red->getAnschluss(0)->getDn() != red->getAnschluss(1)->getDn()) R = red;
                    }
                    variant.append(chain[i]);
                }
                const NvkAnschluss* outlet = lastCorner->getAnschluss(1);
                if (R) {
                    // The reducer slides along the run while its outer port lines up better.
                    const int k = nvkFartherPort(R, T->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
                    const AcGeVector3d runDir = T->runDirection();
                    const AcGePoint3d outerPort = R->getAnschluss(k)->getPosition();
                    const int keepUnits = nvkReducerAlignmentOffset(
                        [&](int n) {
                            return nvkAngleBetween(outlet->getPosition() - (outerPort + runDir * n), outlet->getNormal());
                        },
                        maxUnits);
                    const AcGeVector3d shift = runDir * keepUnits;
                    for (int i = 0; i < reducers.length(); ++i) nvkMoveEntity(reducers[i], shift);
                    nvkMoveEntity(T, shift);
                    if (P) {
                        // Corner bends within the outlet's plane so that the outlet faces R's port.
                        const AcGePoint3d target = R->getAnschluss(k)->getPosition().orthoProject(outlet->getPlane());
                        const AcGeVector3d move = target - outlet->getPosition();
                        nvkMoveEntity(D1, move);
                        if (D2) nvkMoveEntity(D2, move);
                        if (U4) nvkMoveEntity(U4, move);
                        P->setGeometry(R->getAnschluss(k)->getPosition(), lastCorner->getAnschluss(1)->getPosition(),
                                       nvkUpFor(R->getAnschluss(k)->getPosition(), lastCorner->getAnschluss(1)->getPosition()));
                    }
                }
                if (P) variant.append(P);
                pending.removeAll();
                for (int i = 0; i < couplings1.length(); ++i) variant.append(couplings1[i]);
                couplings1.removeAll();

                // The port side: from the last port-side bend, or from the connection itself, to
                // the first corner bend.
                nvkEntityArray start;
                bool joined;
                if (A) {
                    nvkDbBogen* lastSide = static_cast<nvkDbBogen*>(nvkCloneEntity(B ? B : A));
                    variant.append(lastSide);
                    joined = nvkChainBetween(start, lastSide, 1, D1, 0, slopeActive);
                } else {
                    joined = nvkChainFromConnection(start, data, D1, 0, slopeActive);
                }
                for (int i = 0; i < start.length(); ++i) variant.append(start[i]);
                if (pass == 0 && A && B) variant.append(nvkCloneEntity(A));
                variant.append(nvkCloneEntity(D1));
                if (D2) variant.append(nvkCloneEntity(D2));
                if (U4) variant.append(nvkCloneEntity(U4));
                if (joined) list.push_back(variant);
                else deleteEntityArray(variant);  // a variant not joined to the connection is no variant
            } else {
                deleteEntityArray(chain);
            }
        }
        deleteEntityArray(pending);
        // No corner, or a 90-degree corner bend too close to the start: the pass ends here.
        deleteEntityArray(couplings1);
        if (!cornerFound || tooClose) {
            deleteEntityArray(couplings2);
            deleteEntityArray(keep);
            continue;
        }
        const bool goOn = secondVariant(pipeAxis, data, templateTee, list, slopeActive, f, pass, row, Q, SD, A, B,
                                        maxUnits, U, couplings2);
        deleteEntityArray(couplings2);
        deleteEntityArray(keep);
        if (!goOn) return;
    }
}
