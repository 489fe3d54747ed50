// The profile of a dished end: the half section from the cylinder wall over the knuckle to the
// crown, which the body view revolves about the part's axis (as a mesh or as a solid).
//
// A crown radius below the outer radius (or 0) has no sphere through the rim: the square root
// that measures it is taken of 0 at least and the arcsine of a value clamped to [-1, 1], so
// every row gives finite points. A knuckle whose sweep comes out as 0 (which would need an
// infinite radius) is left out.
#pragma once

#include <functional>

#include "AcArray.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

// Row values in row units (millimetres).
struct nvkDishedEndRow {
    double outerRadius = 0.0;   // aussenRadius
    double wall = 0.0;          // wandstaerke
    double length = 0.0;        // laenge
    double rimLength = 0.0;     // zylinderLaenge
    double knuckleRadius = 0.0; // krempenRadius
    double crownRadius = 0.0;   // woelbRadius
};

struct nvkDishedEndShape {
    double alpha = 0.0;          // half angle of a pure spherical cap over the rim
    double straight = 0.0;       // straight length before the curve (row units)
    bool hasKnuckle = false;
    double knuckleSweep = 0.0;
    double knuckleRadius = 0.0;  // the radius the straight length calls for (row units)
    double crownSweep = 0.0;
};

nvkDishedEndShape nvkDishedEndShapeOf(const nvkDishedEndRow& row);

// Segment count and step of an arc of the radius (drawing units) and sweep.
using nvkArcSegments = std::function<void(double radius, double sweep, int& segments, double& step)>;

// The profile points from the start point S along the body direction, the side vector naming
// the profile's plane. The mesh form uses the computed knuckle radius and the sphere centre
// at L - Rc; the solid form the row's knuckle radius and the centre at L - Rc - T. The rim
// point is left out when withRimPoint is false.
AcGePoint3dArray nvkDishedEndProfile(const nvkDishedEndRow& row, const AcGePoint3d& start,
                                     const AcGeVector3d& bodyDirection, const AcGeVector3d& side, double unitFactor,
                                     bool forSolid, bool withRimPoint, const nvkArcSegments& segmentsFor);
