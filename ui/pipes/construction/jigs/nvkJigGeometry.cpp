/*
 * Turns sampled points and angles into pipe ends, up vectors and bend angles, using plain vector
 * arithmetic without any shared state. For pipes, a point is first projected onto the allowed axis
 * and the length is then limited separately. For bends, a list of raster angles is built first and
 * passed to the snap, while the slope solver turns an outlet step by step until its elevation
 * fits.
 */
#include "nvkJigGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeRay3d.h"
#include "GeometryConstants.h"

namespace nvkJigGeometry {

namespace {

constexpr double kDeg = kPi / 180.0;

// Needs a unit direction. Points behind the start are clamped to the start itself, so the result
// can have zero length.
AcGePoint3d closestOnRay(const AcGePoint3d& start, const AcGeVector3d& dir, const AcGePoint3d& point)
{
    const double t = std::max(0.0, (point - start).dotProduct(dir));
    return start + dir * t;
}

AcGePoint3d closestOnLine(const AcGePoint3d& start, const AcGeVector3d& dir, const AcGePoint3d& point)
{
    return start + dir * (point - start).dotProduct(dir);
}

// A zero vector counts as not perpendicular, which keeps a pick on the start point out of the
// special case in the callers.
bool perpendicular(const AcGeVector3d& a, const AcGeVector3d& b)
{
    if (a.length() < 1e-12 || b.length() < 1e-12) return false;
    return std::abs(a.normal().dotProduct(b.normal())) < 1e-10;
}

double elevationDeg(const AcGeVector3d& v)
{
    const double length = v.length();
    if (length < 1e-15) return 0.0;
    return std::asin(std::clamp(v.z / length, -1.0, 1.0)) / kDeg;
}

}  // namespace

AcGePoint3d projectContinuedEnd(const AcGePoint3d& start, const AcGeVector3d& direction, const AcGePoint3d& point)
{
    const AcGeVector3d d = direction.normal();
    const AcGeVector3d v = point - start;
    // A perpendicular pick would project to zero length, so its distance is used as the length
    // instead: from the origin along X, a pick at (0, 500, 0) ends at (500, 0, 0).
    if (perpendicular(v, d)) return start + d * v.length();
    const double a = std::abs(std::asin(std::clamp(d.z, -1.0, 1.0))) / kDeg;
    // Nearly flat axes gain nothing from the vertical construction, and on steep ones a small
    // sideways move would shift the end a long way.
    if (a <= 0.1 || a > 80.0) return closestOnRay(start, d, point);
    // A sloped axis: the vertical line through the point meets the plane that holds the axis
    // and the horizontal perpendicular to it.
    const AcGeVector3d side = AcGeVector3d::kZAxis.crossProduct(d);
    const AcGeVector3d normal = side.crossProduct(d);
    if (normal.length() < 1e-12 || std::abs(normal.z) < 1e-12) return closestOnRay(start, d, point);
    // With start at the origin, d = (0.8, 0, 0.6) and a pick at (400, 0, 0), normal is (0.48, 0,
    // -0.64) and t is 300. The end becomes (400, 0, 300), directly above the pick, where the
    // nearest axis point would be (256, 0, 192).
    const double t = (start - point).dotProduct(normal) / normal.z;
    const AcGePoint3d onPlane = point + AcGeVector3d::kZAxis * t;
    return closestOnRay(start, d, onPlane);
}

AcGePoint3d projectFreeEnd(const AcGePoint3d& start, const AcGeVector3d& startVec, const AcGePoint3d& point)
{
    if (startVec.length() < 1e-12) return point;
    const AcGeVector3d d = startVec.normal();
    const AcGeVector3d v = point - start;
    if (perpendicular(v, d)) return start + d * v.length();
    // Unlike the continued pipe, a free one may run backwards: a point behind the start gives an
    // end behind it.
    return closestOnLine(start, d, point);
}

AcGeVector3d freeUpVector(const AcGePoint3d& start, const AcGePoint3d& end)
{
    const AcGeVector3d v = end - start;
    // A vertical v makes the cross product with Z vanish, leaving nothing to normalize; coinciding
    // points take this branch too.
    if (std::abs(v.x) <= 1e-10 && std::abs(v.y) <= 1e-10) return AcGeVector3d::kXAxis;
    return v.crossProduct(AcGeVector3d::kZAxis).crossProduct(v).normal();
}

AcGePoint3d limitLength(const AcGePoint3d& start, const AcGePoint3d& end, double minimum, double maximum)
{
    const AcGeVector3d v = end - start;
    const double length = v.length();
    // Without a direction the length cannot be stretched, so coinciding points come back
    // unchanged, even below the minimum.
    if (length < 1e-15) return end;
    if (length < minimum && std::abs(length - minimum) > 1e-10) return start + v.normal() * minimum;
    if (length > maximum && std::abs(length - maximum) > 1e-10) return start + v.normal() * maximum;
    return end;
}

bool isDefaultBendAngle(double degrees) { return degrees > 0.0 && degrees <= 180.0; }

std::vector<double> rasterAngles(double defaultAngle, double raster)
{
    // A raster not above 0 would never end the walk: it counts as unset.
    if (!(raster > 0.0) || !std::isfinite(raster)) raster = 15.0 * kDeg;
    std::vector<double> angles;
    // Keeps the default angle itself on the raster: 50 degrees with a raster of 15 starts at 5 and
    // runs 5, 20, 35, 50 up to 170.
    const double first = defaultAngle - static_cast<int>(defaultAngle / raster) * raster;
    for (int i = 0;; ++i) {
        const double b = first + i * raster;
        if (!(b < kPi || std::abs(b - kPi) <= 1e-10)) break;
        if (std::abs(b) <= 1e-4 || std::abs(b - kPi) <= 1e-4 || std::abs(b - 2 * kPi) <= 1e-4) continue;
        angles.push_back(b);
        // Caps the list when the raster is extremely small.
        if (i > 100000) break;
    }
    return angles;
}

int snapAngle(double& angleOut, int& catalogueIndex, double a, bool snap, bool fixedAngle,
              const std::vector<double>& catalogueDegrees, const std::vector<double>& raster)
{
    catalogueIndex = -1;
    if (!std::isfinite(a) || a < 0.0 || std::abs(a) <= 1e-4 || std::abs(a - kPi) <= 1e-4 || std::abs(a - 2 * kPi) <= 1e-4)
        return 0;
    angleOut = a;
    if (fixedAngle) {
        if (catalogueDegrees.empty()) return 0;
        const double degrees = a / kDeg;
        std::size_t best = 0;
        for (std::size_t i = 1; i < catalogueDegrees.size(); ++i) {
            // The strict comparison keeps the earlier entry on a tie. For 40 degrees and a
            // catalogue of 30, 45 and 90, index 1 is chosen; without snapping the same angle is
            // refused.
            if (std::abs(catalogueDegrees[i] - degrees) < std::abs(catalogueDegrees[best] - degrees)) best = i;
        }
        if (!snap && std::abs(catalogueDegrees[best] - degrees) > 1e-4) return 0;
        angleOut = catalogueDegrees[best] * kDeg;
        catalogueIndex = static_cast<int>(best);
        return 1;
    }
    if (snap && !raster.empty()) {
        double best = raster.front();
        for (double r : raster) {
            if (std::abs(r - a) < std::abs(best - a)) best = r;
        }
        angleOut = best;
    }
    return 1;
}

AcGeVector3d solveOutletSlope(const AcGeVector3d& inlet, const AcGeVector3d& outlet, double slope, int& rounds,
                              bool& converged)
{
    // The solver works in degrees from here on, as do the elevation, the step and the 0.005
    // tolerance.
    const double s = slope / kDeg;
    AcGeVector3d current = outlet;
    double step = 10.0;
    double g = s - elevationDeg(current);
    rounds = 0;
    converged = std::abs(g) < 0.005;
    // A zero inlet gives no axis to turn about, so the outlet is returned unchanged with converged
    // false.
    if (converged || inlet.length() < 1e-12) return current;
    const AcGeVector3d axis = inlet.normal();
    for (rounds = 1; rounds <= 25; ++rounds) {
        AcGeMatrix3d turn;
        turn.setToRotation(step * kDeg, axis);
        current.transformBy(turn);
        const double l = s - elevationDeg(current);
        if (std::abs(l) < 0.005) {
            converged = true;
            return current;
        }
        // A sign change means the target was passed, so the step reverses and halves; a growing
        // error only reverses it. Errors of 12, 4 and -3 give steps of 10, 10 and then -5.
        if ((l < 0.0) != (g < 0.0)) step = -step / 2.0;
        else if (std::abs(l) > std::abs(g)) step = -step;
        g = l;
    }
    rounds = 25;
    return current;
}

}  // namespace nvkJigGeometry
