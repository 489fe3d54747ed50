/*
 * Derives the half section of a dished end in two steps: nvkDishedEndShapeOf turns row values into
 * angles and lengths in row units, and nvkDishedEndProfile walks a single point along that shape,
 * scaling to drawing units as it goes. The point climbs the straight wall, then turns round the
 * knuckle if there is one, then round the crown. Every arc starts where the step before it ended,
 * so the order of the steps cannot be changed.
 */
#include "nvkEndbauteilProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Below this many row units of curve between rim and crown there is no knuckle.
constexpr double kKnuckleThreshold = 2.0;

double clampedAsin(double value)
{
    // std::clamp hands a NaN back unchanged, so it has to be caught before.
    if (std::isnan(value)) return 0.0;
    return std::asin(std::clamp(value, -1.0, 1.0));
}

// a / b for an arcsine: a zero b counts as "as far as it goes".
double ratio(double a, double b)
{
    if (b != 0.0) return a / b;
    if (a == 0.0) return 0.0;
    return a > 0.0 ? 1.0 : -1.0;
}

}  // namespace

nvkDishedEndShape nvkDishedEndShapeOf(const nvkDishedEndRow& row)
{
    const double rc = row.crownRadius;
    const double r = row.outerRadius;
    nvkDishedEndShape shape;
    shape.alpha = clampedAsin(ratio(r, rc));
    // The bracket is the height of the spherical cap over the rim. With r = 50, rc = 100 and
    // length 40 it is 100 - 86.60 = 13.40, which leaves 26.60 straight; alpha is 30 degrees.
    shape.straight = row.length - (rc - std::sqrt(std::max(0.0, rc * rc - r * r)));
    shape.crownSweep = shape.alpha;
    const double curve = shape.straight - row.rimLength;
    const double knuckleSweep = kHalfPi - shape.alpha;
    if (curve > kKnuckleThreshold && knuckleSweep > 1e-10) {
        shape.hasKnuckle = true;
        shape.knuckleSweep = knuckleSweep;
        // An arc of radius k and sweep s touches its tangents k * tan(s / 2) away from their
        // corner, so this is the k that uses up the curve length. Continuing the example with
        // rimLength 10: curve 16.60, sweep 60 degrees, radius 28.76, and a crown sweep of 30 -
        // 9.56 = 20.44 degrees.
        shape.knuckleRadius = curve / std::tan(knuckleSweep / 2.0);
        shape.crownSweep = shape.alpha - clampedAsin(ratio(curve, rc));
        shape.straight = row.rimLength;
    }
    return shape;
}

AcGePoint3dArray nvkDishedEndProfile(const nvkDishedEndRow& row, const AcGePoint3d& start,
                                     const AcGeVector3d& bodyDirection, const AcGeVector3d& side, double unitFactor,
                                     bool forSolid, bool withRimPoint, const nvkArcSegments& segmentsFor)
{
    const nvkDishedEndShape shape = nvkDishedEndShapeOf(row);
    const double z = unitFactor;
    const AcGeVector3d dir = bodyDirection.normal();
    const AcGeVector3d x = side.normal();
    // Turning about this normal takes the side vector towards the body direction.
    const AcGeVector3d planeNormal = x.crossProduct(dir);
    AcGePoint3dArray points;
    const AcGePoint3d rim = start + x * (row.outerRadius * z);
    if (withRimPoint) points.append(rim);
    AcGePoint3d p = rim + dir * (shape.straight * z);
    points.append(p);

    auto sweep = [&](const AcGePoint3d& centre, double radius, double angle) {
        // Without a callback the arc is one jump to its end point.
        int segments = 1;
        double step = angle;
        if (segmentsFor) segmentsFor(radius, angle, segments, step);
        // No usable division adds no points and leaves p in place, so the next arc starts from
        // there.
        if (segments < 1 || !std::isfinite(step)) return;
        for (int i = 0; i < segments; ++i) {
            p.rotateBy(step, planeNormal, centre);
            points.append(p);
        }
    };
    if (shape.hasKnuckle) {
        const double r = forSolid ? row.knuckleRadius : shape.knuckleRadius;
        const AcGePoint3d centre = start + x * ((row.outerRadius - r) * z) + dir * (shape.straight * z);
        sweep(centre, r * z, shape.knuckleSweep);
    }
    const double centreAt = forSolid ? row.length - row.crownRadius - row.wall : row.length - row.crownRadius;
    sweep(start + dir * (centreAt * z), row.crownRadius * z, shape.crownSweep);
    return points;
}
