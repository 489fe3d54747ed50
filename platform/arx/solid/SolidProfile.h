// Turns the host's curves and regions into the kernel's profiles: closed outlines for
// regions and sweeps, open ones for paths. Internal to the solid classes.
//
// Choices:
// - Ends of separate curves closer than 1e-7 of the curves' overall size (at least 1e-9)
//   join; the later curve is snapped onto the earlier one so the outline closes exactly.
// - Bulged polyline segments and arcs become arcs through their start, middle and end;
//   spline-fitted 3-D polylines become B-splines of their degree over their vertices.
// - A region's normal is the normal of the curve when one planar curve makes it, otherwise
//   the direction about which its outline runs counter-clockwise.
#pragma once

#include <vector>

#include "AcDbEntity.h"
#include "SolidKernel.h"

class AcDbCurve;

namespace solidprofile {

// The edges of one curve in its own direction; false for a curve kind that can't be used.
bool curveEdges(const AcDbCurve* curve, solidkernel::ProfileLoop& edges);

// Closed outlines found among the curves (each closed curve alone, open ones chained end to
// end); the preferred normal of each goes with it. Curves that close no outline are left.
struct Outline {
    solidkernel::ProfileLoop loop;
    AcGeVector3d normal;
};
bool findOutlines(const std::vector<const AcDbCurve*>& curves, std::vector<Outline>& outlines);

// The planar face of a profile entity: a region's own face, or the face a closed planar
// curve bounds.
Acad::ErrorStatus profileFace(const AcDbEntity* profile, solidkernel::Shape& face);
// A path: the edges of a curve, open or closed.
Acad::ErrorStatus pathLoop(const AcDbEntity* path, solidkernel::ProfileLoop& loop);

}  // namespace solidprofile
