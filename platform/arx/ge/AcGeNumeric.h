// Numeric helpers shared by the surface classes (internal to the geometry library):
// real roots of polynomials up to degree four and angle-range tests.
#pragma once

namespace AcGeNumeric {

constexpr double kPi = 3.14159265358979323846264338327950288;
constexpr double kTwoPi = 6.28318530717958647692528676655900576;

// Real roots of c[0] + c[1] x + ... + c[n] x^n (n <= 4, c[n] != 0), ascending, repeated
// roots once. Returns the count.
int realRoots(const double* c, int n, double* roots);

// angle normalised into [0, 2pi).
double normalizeAngle(double angle);
// Whether angle lies on the counter-clockwise sweep from start to end (end - start taken
// in (0, 2pi]; a sweep of 2pi or more takes every angle), widened by angleTol at both ends.
bool angleInRange(double angle, double start, double end, double angleTol);

}  // namespace AcGeNumeric
