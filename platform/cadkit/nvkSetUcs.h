// Setting the current UCS from the construction steps.
//
// setUCS(origin, x, y): the UCS at origin with the X axis along x and the Y axis in the plane
// of x and y (made perpendicular to x); false (UCS unchanged) for a zero or parallel pair.
// setUCS(origin): moves only the origin of the current UCS. The functions also answer
// whether the host took the UCS.
//
// KoordtransUCS_WCS / KoordtransWCS_UCS convert a point between the current UCS and world
// coordinates; when the host cannot convert, the point comes back unchanged.
//
// ucsPlaneByView picks the axes the jigs use: with the frame (first, second, third), the UCS
// plane is perpendicular to `third` when |view . third| > limit, else perpendicular to
// `second` when |view . second| > limit, else perpendicular to `first`. The answered x / y
// are the two frame vectors spanning that plane, in the frame's order.
#pragma once

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "resbuf.h"

bool setUCS(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);
bool setUCS(const AcGePoint3d& origin);
void ucsPlaneByView(const AcGeVector3d& view, const AcGeVector3d& first, const AcGeVector3d& second,
                    const AcGeVector3d& third, double limit, AcGeVector3d& xAxis, AcGeVector3d& yAxis);

AcGePoint3d KoordtransUCS_WCS(const ads_point ucsPoint);
void KoordtransWCS_UCS(const AcGePoint3d& worldPoint, ads_point ucsPoint);
