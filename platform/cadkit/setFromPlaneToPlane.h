// setFromPlaneToPlane: the transform that carries one plane's coordinate system onto another's:
// the first plane's origin to the second's, its X axis onto the second's X axis, its Y axis
// onto the second's Y axis and its normal onto the second's normal (both planes' axes taken as
// the planes hold them: unit length, Y square to X within the plane).
#pragma once

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"

AcGeMatrix3d& setFromPlaneToPlane(AcGeMatrix3d& matrix, const AcGePlane& from, const AcGePlane& to);
