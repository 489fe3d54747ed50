/*
 * Pure calculations for drawing a route: lifts and minimum lengths of pipes, the choice of bend
 * angles from catalogue tables, slope correction of vertical bends, and the point where a dragged
 * pipe ends. The functions keep no state and work only on their arguments. The angle functions
 * that offer or choose share one test for angles that really turn, so an angle that is not offered
 * is not chosen either.
 */
#include "nvkTrasseGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nvkTrasseGeometry {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

// With r + t = 70 against r0 + t0 = 130, edge 1 gives -60: the axis drops by 60 and both bottoms
// lie 130 below the reference axis. Edge 2 gives +60 and levels the tops.
double referenceEdgeLift(int referenceEdge, double r, double t, double r0, double t0)
{
    const double e = (r + t) - (r0 + t0);
    if (referenceEdge == 1) return e;
    if (referenceEdge == 2) return -e;
    return 0.0;
}

double minimumLength(double axisToConnection, double socketDepth, bool newPipeHasNoSocket)
{
    // An axis distance of 40 and a socket depth of 25 give 65, or 90 when the new pipe has no
    // socket.
    const double s = newPipeHasNoSocket ? 2.0 * socketDepth : socketDepth;
    return std::max(10.0, axisToConnection + s);
}

namespace {

// A catalogue angle of 0 or of a half turn (or one that is no number) makes a bend that does
// not turn or turns back into its own pipe: the dragged turn refuses such angles as well.
bool turnsAtAll(double degrees)
{
    // This is 1e-4 radians in degrees, about 0.0057.
    constexpr double kNoTurn = 1e-4 * 180.0 / 3.141592653589793;
    return std::isfinite(degrees) && degrees > kNoTurn && degrees < 180.0 - kNoTurn;
}

}  // namespace

// The order of the tables matters: {30, 45}, {60}, {45, 90} ends as {45, 90}, because nothing is
// left after the second table and the third is taken whole.
std::vector<double> intersectAngles(const std::vector<std::vector<double>>& tables)
{
    std::vector<double> allowed;
    for (const std::vector<double>& table : tables) {
        // An empty running table (at the start, or when no angle was common so far) takes the
        // next table whole.
        if (allowed.empty()) {
            allowed = table;
            continue;
        }
        std::vector<double> kept;
        for (double a : allowed) {
            if (std::find(table.begin(), table.end(), a) != table.end()) kept.push_back(a);
        }
        allowed = kept;
    }
    return allowed;
}

std::vector<double> offeredAngles(const std::vector<double>& reference, const std::vector<std::vector<double>>& others)
{
    std::vector<double> offered;
    for (double a : reference) {
        if (!turnsAtAll(a)) continue;
        bool everywhere = true;
        for (const std::vector<double>& table : others) {
            // The comparison is exact, so 45 and 45.0001 are different angles.
            if (std::find(table.begin(), table.end(), a) == table.end()) everywhere = false;
        }
        if (everywhere) offered.push_back(a);
    }
    return offered;
}

double nearestAllowedAngle(const std::vector<double>& allowedDegrees, double wantedDegrees)
{
    double chosen = 90.0;
    for (double a : allowedDegrees) {
        if (!turnsAtAll(a)) continue;
        // With 30, 45 and 60 in the table, a wanted 40 gives 45. A wanted 75 is 15 away from both
        // 60 and 90 and stays at 90.
        if (std::abs(a - wantedDegrees) < std::abs(chosen - wantedDegrees)) chosen = a;
    }
    return chosen;
}

double alignVerticalBend(const AcGeVector3d& inlet, const AcGeVector3d& outlet, const AcGeVector3d& bendNormal,
                         double angle, double slopeAngle, int slopeDirection)
{
    const AcGeVector3d out = outlet.normal();
    // The outlet counts as level up to about 0.57 degrees. The slope then widens or narrows the
    // bend depending on whether the inlet falls or rises; a level inlet leaves the angle alone.
    if (std::abs(out.z) <= 0.01) {
        const double d = slopeDirection < 0 ? -slopeAngle : slopeAngle;
        if (inlet.z < 0.0) return angle + d;
        if (inlet.z > 0.0) return angle - d;
        return angle;
    }
    // Five degrees in radians. An outlet this close to vertical gets the angle from the inlet to
    // the exact vertical, measured about the bend normal.
    const double limit = 0.0872664626;
    if (out.angleTo(AcGeVector3d::kZAxis) <= limit) return inlet.angleTo(AcGeVector3d::kZAxis, bendNormal);
    if (out.angleTo(-AcGeVector3d::kZAxis) <= limit) return inlet.angleTo(-AcGeVector3d::kZAxis, bendNormal);
    return angle;
}

AcGePoint3d closestOnLine(const AcGePoint3d& p, const AcGeVector3d& d, const AcGePoint3d& q)
{
    const AcGeVector3d u = d.normal();
    return p + u * (q - p).dotProduct(u);
}

AcGePoint3d continuedEnd(const AcGePoint3d& start, const AcGeVector3d& direction, const AcGePoint3d& cursor)
{
    const AcGeVector3d u = direction.normal();
    const AcGeVector3d v = cursor - start;
    if (v.length() < 1e-12) return start;
    // A projection would give zero length here, so the cursor's full distance is used instead.
    if (std::abs(v.normal().dotProduct(u)) <= 1e-10) return start + u * v.length();
    auto onRay = [&](const AcGePoint3d& q) {
        // Clamping at zero keeps the end from falling behind the start.
        const double s = std::max(0.0, (q - start).dotProduct(u));
        return start + u * s;
    };
    const double a = std::abs(std::asin(std::clamp(u.z, -1.0, 1.0))) / kDeg;
    if (a <= 0.1 || a > 80.0) return onRay(cursor);
    // The vertical through the cursor meets the plane spanned by (Z x direction) and direction.
    const AcGeVector3d side = AcGeVector3d::kZAxis.crossProduct(u);
    const AcGeVector3d n = side.crossProduct(u).normal();
    if (std::abs(n.z) < 1e-12) return onRay(cursor);
    // For a 45 degree rise along X from the origin, a cursor at (100, 0, 0) is lifted to (100, 0,
    // 100), which lies on the ray. The nearest point of the ray would have been only (50, 0, 50).
    const double t = (start - cursor).dotProduct(n) / n.z;
    return onRay(cursor + AcGeVector3d::kZAxis * t);
}

}  // namespace nvkTrasseGeometry
