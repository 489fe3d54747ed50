// The sloped waste-water variant: the connection's axis meets the pipe axis, but at an angle to
// the tee's branch. One catalogue bend (prepared as the construction prepares a bend for the
// connection) bridges that angle; the tee slides along the pipe until the bend's inlet lies in
// the plane of the connection's axis.
#include <cmath>
#include <numbers>

#include "AcGePlane.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbTStueck.h"
#include "NORVAKVARS.h"
#include "nvkTubeplanModule.h"
#include "nvkTeeConnection.h"
#include "nvkUebergangSearch.h"
#include "nvkJigJoining.h"

namespace {
constexpr double kDeg = 180.0 / std::numbers::pi;
}

void buildWasteWaterBendVariant(nvkDbTStueck* templateTee, const AcGeRay3d& axis, double angleTolerance,
                                const nvk3dBaseConstructData* data, int slopeActive, const AcGePoint3d& target,
                                nvkVariantList& list)
{
    if (!templateTee || !data) return;
    const std::size_t before = list.size();
    const AcGeVector3d N = templateTee->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
    const AcGeVector3d dir = axis.direction();
    const AcGeVector3d r = -dir;
    const double c = nvkAngleBetween(N, r) * kDeg;
    if (c <= angleTolerance) return;
    const AcGeVector3d nxr = N.crossProduct(r);

    auto* bend = new nvkDbBogen();
    // Drawing scope: later bend preparations in this drawing no longer ask for part properties
    // only because a connection carries no insulation data.
    if (NORVAKVARS* vars = nvkTubeplanVars(); vars && vars->set(L"ABWASSER_ANBINDEN", 1) != kVarOk)
        vars->make_set(L"ABWASSER_ANBINDEN", 1, VST_DRAWING);
    nvk3dBaseConstructData local(*data);
    std::wstring keyword;
    nvk3dBaseConstructData* prepared = nullptr;
    double wanted = c;
    bool ok = nvkJigPrepareBogen(bend, &local, keyword, prepared, wanted, 0, 0) != 0 &&
              std::abs(bend->angle() * kDeg - c) < angleTolerance;

    nvkEntityArray chain1;
    if (ok && nxr.length() > 0.0) {
        const double bendAngle = bend->angle();
        bend->setDataWithAxisPoint(bend->getPartRecId(), bend->axisPoint(), dir, dir.crossProduct(nxr).normal(),
                                   bendAngle);
        NvkAnschluss freeEnd;
        int freeEndNumber = -1;
        CString message;
        AcDbObjectId set1 = bend->getPartsSetId(), set2 = templateTee->getPartsSetId();
        ok = findUebergaengeBetweenParts(chain1, &freeEnd, freeEndNumber, message, bend->objZeinh(), bend, 1,
                                         templateTee, nvkDbTStueck::kPortT, set1, set2, 0, slopeActive ? 2 : 0, 0) != 0;
        if (ok) {
            // Bend and chain onto the tee's branch.
            const AcGeVector3d onto = templateTee->getAnschluss(nvkDbTStueck::kPortT)->getPosition() - freeEnd.getPosition();
            nvkMoveEntity(bend, onto);
            for (int i = 0; i < chain1.length(); ++i) nvkMoveEntity(chain1[i], onto);
            // The tee slides along the pipe until the bend's inlet lies in the connection's plane.
            const AcGePlane plane(target, dir, nxr);
            const AcGePoint3d start = bend->startPoint();
            const AcGeVector3d slide = start.project(plane, templateTee->eingangVec()) - start;
            nvkMoveEntity(bend, slide);
            for (int i = 0; i < chain1.length(); ++i) nvkMoveEntity(chain1[i], slide);
            nvkMoveEntity(templateTee, slide);

            nvkEntityArray chain2;
            nvkDbConnectedObject* owner = nullptr;
            if (acdbOpenObject(owner, data->connectionOwner, AcDb::kForRead) == Acad::eOk && owner) {
                NvkAnschluss free2;
                int number2 = -1;
                CString message2;
                AcDbObjectId s1 = owner->getPartsSetId(), s2 = bend->getPartsSetId();
                findUebergaengeBetweenParts(chain2, &free2, number2, message2, bend->objZeinh(), owner,
                                            data->connectionIndex, bend, 0, s1, s2, 2, 1, 0);
                owner->close();
                nvkEntityArray variant;
                variant.append(nvkCloneEntity(templateTee));
                variant.append(bend);
                for (int i = 0; i < chain1.length(); ++i) variant.append(chain1[i]);
                for (int i = 0; i < chain2.length(); ++i) variant.append(chain2[i]);
                list.push_back(variant);
                chain1.removeAll();
            }
        }
    }
    deleteEntityArray(chain1);
    if (list.size() == before) {
        delete bend;
        delete prepared;
    }
}
