// The free geometry functions of the layout library and its one tolerance: 2e-5 drawing
// units, absolute, applied per coordinate, to cross products and to line parameters.
#pragma once

#include "Angle.h"
#include "CArray.h"
#include "nvkBasePoint2d.h"

#include <cmath>

class CPolygon;

constexpr double kTolerance = 2e-5;

using PointPtrArray = CArray<nvkBasePoint2d*, nvkBasePoint2d*>;

bool isEqual(const nvkBasePoint2d& p, const nvkBasePoint2d& q, double tol = -1.0);
bool isEqualValue(double a, double b);
int getSign(double x);
bool isInBox(const nvkBasePoint2d& p, const nvkBasePoint2d& lo, const nvkBasePoint2d& hi);
bool isPointOnSegment(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b);
void swapPoints(nvkBasePoint2d& p, nvkBasePoint2d& q);
bool getIntersection(nvkBasePoint2d& out, const nvkBasePoint2d& a1, const nvkBasePoint2d& a2,
                     const nvkBasePoint2d& b1, const nvkBasePoint2d& b2, bool boundA, bool boundB);
double distanceBetweenTwoPoints(const nvkBasePoint2d& p, const nvkBasePoint2d& q);
Angle& getAngleToXAxis(Angle& out, const nvkBasePoint2d& from, const nvkBasePoint2d& to);
double getDistanceToSegment(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                            nvkBasePoint2d& pOut, nvkBasePoint2d& foot, nvkBasePoint2d& footOut, bool bounded);
double distanceBetweenPoinbtAndLine(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                                    bool bounded);
// 1 when b lies ahead of a along dir, -1 when behind, 0 when level (within the tolerance).
int compareAlongDirection(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const nvkBasePoint2d& dir);
// The distance of a from the line through b perpendicular to dir.
double getDistanceAlongDirection(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const nvkBasePoint2d& dir);
double roundHalfAway(double x);
// Uniform in [0, 1]; one sequence per process from a fixed seed, so a room is laid the same
// way in every run.
double getRandom();
bool isWithinPolygon(const nvkBasePoint2d& p, const CPolygon& polygon);
bool isOnBoundary(const nvkBasePoint2d& p, const CPolygon& polygon);
double getMinDistanceToPolygon(const nvkBasePoint2d& p, const CPolygon& polygon);
// Appends every crossing of a-b with the edges as a new registered point; always true.
bool getAllIntersections(PointPtrArray& out, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                         const CPolygon& polygon, bool boundA);
// Whether getAllIntersections would find at least one crossing; allocates nothing.
bool hasAnyIntersection(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const CPolygon& polygon, bool boundA);

// The reversed vector (the point class has no unary minus of its own).
inline nvkBasePoint2d operator-(const nvkBasePoint2d& p) { return {-p.x, -p.y}; }
inline double dot(const nvkBasePoint2d& a, const nvkBasePoint2d& b) { return a.x * b.x + a.y * b.y; }
inline double cross(const nvkBasePoint2d& a, const nvkBasePoint2d& b) { return a.x * b.y - a.y * b.x; }
inline bool isUnset(const nvkBasePoint2d& p) { return p.x == 1.7976931348623157e308 || p.y == 1.7976931348623157e308; }
nvkBasePoint2d unsetPoint();
