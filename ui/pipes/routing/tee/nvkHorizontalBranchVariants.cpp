// The horizontal-branch builder: a connection pointing up or down (or turnable so by one
// catalogue bend at the port) rises or falls to the pipe's height, turns there towards the pipe
// by two 45-degree bends or one bend of the 90-degree row placed with 87.5 degrees, and enters
// the branch of a tee lying horizontally beside the pipe (branch on the side of run x world Z).
// With the slope active the riser ends slope times the horizontal distance before the pipe's
// height, and the tee's branch is turned by slope times 90 degrees.
//
// One variant per pass of the riser (45-degree pair, then 87.5-degree bend). The second section
// that slides a tee along the pipe until its branch can be reached through one more bend is
// not built here: connections on the other side of the run give no variant from this builder.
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

// Bend placed by its start point, trying the three reference directions in turn until its
// outlet points along w (the third placement stands whatever its result).
void placeTurningBend(nvkDbBogen* bend, AcDbObjectId row, const NvkAnschluss& J, double angle, const AcGeVector3d& w)
{
    const AcGeVector3d n = J.getNormal();
    const AcGeVector3d refs[3] = {-(AcGeVector3d::kXAxis.crossProduct(n)), -(AcGeVector3d::kYAxis.crossProduct(n)),
                                  AcGeVector3d::kYAxis.crossProduct(n)};
    for (int i = 0; i < 3; ++i) {
        if (refs[i].length() == 0.0 && i < 2) continue;
        bend->setDataWithStartPoint(row, J.getPosition(), n, refs[i].length() > 0.0 ? refs[i].normal() : refs[i], angle);
        if (bend->getAnschluss(1)->getNormal().isParallelTo(w)) return;
    }
}

}  // namespace

void buildHorizontalBranchVariants(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                                   const nvkDbTStueck* templateTee, nvkVariantList& list, double slope,
                                   int slopeActive, AcGeVector3d& run)
{
    (void)run;  // only the sliding section turns it
    if (!data || !templateTee) return;
    nvkTeeFrame f = nvkMakeTeeFrame(pipeAxis, data->connection);
    if (f.w.length() == 0.0 || f.u.length() == 0.0) return;  // already at the pipe's height, or above its axis
    const NvkAnschluss& J = f.J;
    double alpha = nvkAngleBetween(f.w, J.getNormal()) / kRad;
    AcDbObjectId turningRow, row45, row90, pipeRow;
    double a45 = 45.0, a90 = 90.0;
    findBogenRecordForAngle(templateTee, data, alpha, turningRow, false);
    findBogenRecordForAngle(templateTee, data, a45, row45, false);
    findBogenRecordForAngle(templateTee, data, a90, row90, false);
    findRohrRecordForDn(templateTee, data, pipeRow);
    if (row45.isNull() && row90.isNull()) return;

    // The turning bend into the vertical, when the connection does not point so already.
    nvkDbBogen* B0 = nullptr;
    if (!turningRow.isNull()) {
        B0 = nvkNewBend(templateTee);
        placeTurningBend(B0, turningRow, J, alpha * kRad, f.w);
        const AcGePoint3d out = B0->getAnschluss(1)->getPosition();
        f.P1 = AcGePoint3d(out.x, out.y, f.P0.z);
    }
    if (!B0 && alpha > f.angleTolerance) return;

    // Riser target: slope times d before the pipe's height.
    const AcGePoint3d P1 = f.P1 - f.w * (slope * f.d);
    if ((f.P0 - P1).length() == 0.0) {
        delete B0;
        return;
    }
    const AcGeVector3d u = (f.P0 - P1).normal();

    // The branch direction a tee at the template's place takes with -u as reference.
    AcGeVector3d probeBranch;
    {
        nvkDbTStueck* probe = nvkNewTee(templateTee, templateTee->axisPoint(), -u);
        probeBranch = probe->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
        delete probe;
    }

    const double dn = J.getDn();
    const AcGeVector3d teeRun = templateTee->runDirection();
    const AcGeVector3d sideways = teeRun.crossProduct(AcGeVector3d::kZAxis);
    const double pressure = templateTee->getSystemDruckAt(nvkDbTStueck::kPortT);
    const int maxUnits = static_cast<int>(pipeAxis.length() / std::max(templateTee->objZeinh(), 1e-9));

    for (int pass = 0; pass < 2; ++pass) {
        nvkEntityArray risers;
        if (pass == 0) {
            if (dn < 80.0 || row45.isNull()) continue;
            nvkDbBogen* K1 = nvkNewBend(templateTee);
            K1->setDataWithStartPoint(row45, P1, f.w, -probeBranch, 45.0 * kRad);
            nvkDbBogen* K2 = nvkNewBend(templateTee);
            const NvkAnschluss* out = K1->getAnschluss(1);
            K2->setDataWithStartPoint(row45, K1->endPoint(), out->getNormal(), out->getXVec(), 45.0 * kRad);
            AcGePoint3d meet;
            if (nvkPortLinesMeet(*K1->getAnschluss(0), *K2->getAnschluss(1), meet)) {
                nvkMoveEntity(K1, P1 - meet);
                nvkMoveEntity(K2, P1 - meet);
            }
            risers.append(K1);
            risers.append(K2);
        } else {
            if (row90.isNull()) continue;
            nvkDbBogen* L1 = nvkNewBend(templateTee);
            L1->setDataWithAxisPoint(row90, P1, f.w, -probeBranch, 87.5 * kRad);
            risers.append(L1);
        }
        auto* first = static_cast<nvkDbBogen*>(risers[0]);
        auto* last = static_cast<nvkDbBogen*>(risers.last());
        last->setSystemDruckAt(1, pressure);

        // The tee beside the pipe where the riser's outlet plane meets the axis.
        const NvkAnschluss* outlet = last->getAnschluss(1);
        const AcGeVector3d planeNormal = outlet->getNormal().crossProduct(f.w);
        AcGePoint3d at;
        if (planeNormal.length() == 0.0 || !pipeAxis.intersectWith(AcGePlane(outlet->getPosition(), planeNormal.normal()), at)) {
            deleteEntityArray(risers);
            continue;
        }
        auto* T = new nvkDbTStueck();
        T->setPropertiesFrom(templateTee, true);
        T->setObjZeinh(templateTee->objZeinh());
        for (int i = 0; i < 3; ++i) T->setSystemDruckAt(i, templateTee->getSystemDruckAt(i));
        T->setDataWithAxisPoint(templateTee->getPartRecId(), at, teeRun,
                                sideways.length() > 0.0 ? sideways.normal() : sideways, slope * std::numbers::pi / 2.0);

        // From here on the chains of the run take no slope option.
        nvkEntityArray chain;
        if (!nvkChainBetween(chain, T, nvkDbTStueck::kPortT, last, 1, 0)) {
            delete T;
            deleteEntityArray(risers);
            continue;
        }
        nvkEntityArray variant;
        variant.append(T);
        nvkDbRohr* P = nullptr;
        nvkDbUebergang* R = nullptr;
        nvkEntityArray reducers;
        for (int i = 0; i < chain.length(); ++i) {
            variant.append(chain[i]);
            if (auto* pipe = nvkDbRohr::cast(chain[i])) P = pipe;
            if (auto* red = nvkDbUebergang::cast(chain[i])) {
                reducers.append(red);
                if (red->getAnschluss(0)->getDn() != red->getAnschluss(1)->getDn()) R = red;
                else continue;
                // A reducer raises the riser by the height difference of its ports.
                const double rise =
                    std::abs(red->getAnschluss(0)->getPosition().z - red->getAnschluss(1)->getPosition().z);
                for (int k = 0; k < risers.length(); ++k) nvkMoveEntity(risers[k], AcGeVector3d(0, 0, rise));
            }
        }
        bool keep = true;
        if (R) {
            const int k = nvkFartherPort(R, T->getAnschluss(nvkDbTStueck::kPortT)->getPosition());
            const AcGePoint3d outer = R->getAnschluss(k)->getPosition();
            const NvkAnschluss* out = last->getAnschluss(1);
            const int units = nvkReducerAlignmentOffset(
                [&](int n) { return nvkAngleBetween(out->getPosition() - (outer + teeRun * n), out->getNormal()); },
                maxUnits);
            for (int i = 0; i < reducers.length(); ++i) nvkMoveEntity(reducers[i], teeRun * units);
            nvkMoveEntity(T, teeRun * units);
            keep = R->getAnschluss(1)->getPosition().distanceTo(out->getPosition()) >= 2.0 * R->getMuffenTiefeAt(1);
        }
        if (keep && P) P->moveEndPoint(last->getAnschluss(1)->getPosition());
        for (int k = 0; k < risers.length(); ++k) variant.append(risers[k]);
        risers.removeAll();

        // The start: from the connection (or the turning bend's outlet) to the riser's inlet.
        nvkEntityArray start;
        bool joined = keep;
        if (keep) {
            if (B0) {
                nvkDbBogen* b0 = static_cast<nvkDbBogen*>(nvkCloneEntity(B0));
                variant.append(b0);
                joined = nvkChainBetween(start, first, 0, b0, 1, 0);
            } else {
                joined = nvkChainFromConnection(start, data, first, 0, 0);
            }
        }
        for (int i = 0; i < start.length(); ++i) variant.append(start[i]);
        if (joined) list.push_back(variant);
        else deleteEntityArray(variant);  // dropped: too short for the reducer, or not joined
    }
    (void)slopeActive;
    (void)pipeRow;
    delete B0;
}
