/*
 * Builds perpendicular unit axes for the host's current UCS and converts points between it and
 * world coordinates. Moving only the origin reads the current axes back and sends them through the
 * three-argument setUCS.
 */
#include "nvkSetUcs.h"

#include <cmath>

#include "AcEditor.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"

bool setUCS(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis)
{
    // The lengths are tested before normalising, so very short but valid axes are refused too.
    if (xAxis.length() < 1e-12 || yAxis.length() < 1e-12 || xAxis.crossProduct(yAxis).length() < 1e-12) return false;
    const AcGeVector3d x = xAxis.normal();
    const AcGeVector3d z = x.crossProduct(yAxis).normal();
    // Y is recomputed: x (1,0,0) with yAxis (1,1,0) gives z (0,0,1) and y (0,1,0).
    const AcGeVector3d y = z.crossProduct(x);
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(origin, x, y, z);
    return acedSetCurrentUCS(ucs) == Acad::eOk;
}

bool setUCS(const AcGePoint3d& origin)
{
    AcGeMatrix3d current;
    if (acedGetCurrentUCS(current) != Acad::eOk) return false;
    AcGePoint3d oldOrigin;
    AcGeVector3d x, y, z;
    current.getCoordSystem(oldOrigin, x, y, z);
    return setUCS(origin, x, y);
}

void ucsPlaneByView(const AcGeVector3d& view, const AcGeVector3d& first, const AcGeVector3d& second,
                    const AcGeVector3d& third, double limit, AcGeVector3d& xAxis, AcGeVector3d& yAxis)
{
    // The order decides when two frame vectors pass: at limit 0.5, a view halfway between second
    // and third scores 0.71 on both, and third wins.
    if (std::abs(view.dotProduct(third)) > limit) {
        xAxis = first;
        yAxis = second;
    } else if (std::abs(view.dotProduct(second)) > limit) {
        xAxis = first;
        yAxis = third;
    } else {
        xAxis = second;
        yAxis = third;
    }
}

namespace {

// acedTrans takes each coordinate system as a short in a resbuf: 0 is world, 1 the current UCS.
// The fourth argument 0 marks a point, so the origin shift applies.
bool transformPoint(const ads_point point, short fromSystem, short toSystem, ads_point result)
{
    resbuf from{};
    from.restype = RTSHORT;
    from.resval.rint = fromSystem;
    resbuf to{};
    to.restype = RTSHORT;
    to.resval.rint = toSystem;
    return acedTrans(point, &from, &to, 0, result) == RTNORM;
}

}  // namespace

AcGePoint3d KoordtransUCS_WCS(const ads_point ucsPoint)
{
    ads_point world = {ucsPoint[0], ucsPoint[1], ucsPoint[2]};
    if (!transformPoint(ucsPoint, 1, 0, world)) return AcGePoint3d(ucsPoint[0], ucsPoint[1], ucsPoint[2]);
    return AcGePoint3d(world[0], world[1], world[2]);
}

void KoordtransWCS_UCS(const AcGePoint3d& worldPoint, ads_point ucsPoint)
{
    const ads_point world = {worldPoint.x, worldPoint.y, worldPoint.z};
    if (!transformPoint(world, 0, 1, ucsPoint)) {
        ucsPoint[0] = worldPoint.x;
        ucsPoint[1] = worldPoint.y;
        ucsPoint[2] = worldPoint.z;
    }
}
