// The primitives the body and insulation views of every pipe part tessellate with: cylinder
// shells with optional end rings, flat rings, cylinders cut obliquely or trimmed against the
// surfaces of neighbouring parts, cone frustums, torus segments and surfaces of revolution,
// plus the two 3D solids of the solid output.
//
// The meshes place the first point of each ring so that, seen from the view direction, ring
// positions 0 and n/2 lie on the body's outline; only those long edges (and the rings the
// caller asks for) are visible, so a wire view shows a pipe as two lines and its end circles.
// Every mesh is handed to the part's geometry cache, which records and draws it (a null cache
// draws straight through the draw's raw geometry); only the triangle shell of the hide or
// shade command is rebuilt on every draw. Lengths are drawing units, angles radians, counts
// and steps come from the stream's calcSegments.
//
// The functions share module-wide scratch buffers: they run on the drawing thread only.
#pragma once

#include "AcArray.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDb3dSolid;
class AcGeSurface;
class AcGiCommonDraw;
class nvkGeoCache;

using AcGeSurfacePtrArray = AcArray<const AcGeSurface*>;

// A cylinder shell from start to end. Ring edges are visible when their flag is set; an inner
// radius above 0 adds a flat ring between it and the radius at that end (0 or less: none).
void drawCylinderMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                      const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, double radius, int segments,
                      double step, double startInnerRadius, double endInnerRadius, bool startRingEdges,
                      bool endRingEdges);

// A flat ring (a full disc for inner radius 0) about the normal through the centre, n segments
// over the full turn.
bool drawAnnulusMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGePoint3d& centre, double innerRadius,
                     double outerRadius, const AcGeVector3d& normal, const AcGeVector3d& viewDirection,
                     int segments, bool radialEdges, bool innerCircle, bool outerCircle);

// A cylinder whose end is cut along its intersection with another cylinder (radius
// otherRadius, axis otherAxis) through the end point, as a branch meets its run. The extend
// flag lengthens the branch so that the cut reaches into the run's axis.
bool drawMitredCylinderMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                            const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, double radius,
                            double otherRadius, const AcGeVector3d& otherAxis, int segments, double step,
                            bool extend);

// A cone frustum between two rings about the axis.
bool drawConeMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                  const AcGePoint3d& centre1, const AcGePoint3d& centre2, const AcGeVector3d& axis, double radius1,
                  double radius2, int segments, double step);

// A torus segment whose tube starts at tubeStartCentre and follows the arc about the torus
// axis through the torus centre, in m sweep steps. With the fit flag the first and last steps
// share what m - 2 full steps leave of the sweep angle, so the segment covers it exactly.
bool drawTorusMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                   const AcGePoint3d& tubeStartCentre, const AcGePoint3d& torusCentre, const AcGeVector3d& torusAxis,
                   double sweepAngle, double tubeRadius, int sweepSteps, double sweepStep, int circleSegments,
                   double circleStep, bool fit, bool startRingEdges, bool endRingEdges);

// The profile revolved m times by the step about the axis. Every (m / divisor)-th profile line
// is visible (a divisor of 0: none); the silhouette flag marks the lines around the axis as
// silhouette edges.
void drawRevolvedMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                      const AcGeVector3d& axisDirection, double step, int steps, AcGePoint3dArray profile,
                      int profileLineDivisor, bool silhouette);

// A cylinder whose end rings are trimmed against the analytic surfaces of its neighbours
// (cylinders, tori and cones; other surfaces are ignored). Without a hit a ring stays plain.
void drawTrimmedCylinderMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                             const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, double radius, int segments,
                             double step, const AcGeSurfacePtrArray& startSurfaces,
                             const AcGeSurfacePtrArray& endSurfaces);

// The solid cylinder from start to end; false when the extrusion fails.
bool createCylinderSolid(AcDb3dSolid* solid, const AcGePoint3d& startPoint, const AcGePoint3d& endPoint,
                         double radius);
// The solid frustum lofted from the circle of radius1 at point1 to that of radius2 at point2,
// both normal to the direction; false when the loft fails.
bool createConeSolid(AcDb3dSolid* solid, const AcGePoint3d& point1, const AcGePoint3d& point2,
                     const AcGeVector3d& direction, double radius1, double radius2);

// A socket stub: the shell of the outer radius from start along the direction with visible
// end circles, and the ring faces between the inner and outer radius (the end one only when
// the outer radius exceeds the inner).
void drawPipeStub(nvkGeoCache* cache, const AcGePoint3d& startPoint, const AcGeVector3d& direction, double length,
                  double innerRadius, double outerRadius, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                  int segments, double step);
