/*
 * Answers geometric questions about a straight segment between two points: distance, parallelism,
 * crossing, overlap, shared ends and the turn at a corner. A segment of no length has a zero
 * direction(), which isParallelTo and ueberlappt test before they go on. Tolerances come from the
 * caller and are lengths, except in isParallelTo.
 */
#include "nvkLine3d.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

AcGeVector3d nvkLine3d::direction() const
{
    const AcGeVector3d along = m_end - m_start;
    const double length = along.length();
    return length > 0.0 ? along / length : AcGeVector3d();
}

void nvkLine3d::reverse()
{
    std::swap(m_start, m_end);
}

double nvkLine3d::distanceTo(const AcGePoint3d& point) const
{
    const AcGeVector3d along = m_end - m_start;
    const double lengthSquared = along.dotProduct(along);
    if (lengthSquared <= 0.0) return point.distanceTo(m_start);
    // The clamp keeps the foot point between the ends, so beyond an end the distance to that end
    // is measured.
    const double t = std::clamp((point - m_start).dotProduct(along) / lengthSquared, 0.0, 1.0);
    return point.distanceTo(m_start + along * t);
}

bool nvkLine3d::isParallelTo(const nvkLine3d& other, double angleTolerance) const
{
    const AcGeVector3d a = direction(), b = other.direction();
    if (a.length() == 0.0 || b.length() == 0.0) return false;
    // The cross product of unit vectors is the sine of the angle between them, close to the angle
    // in radians when small. Opposite directions also count as parallel.
    return a.crossProduct(b).length() <= angleTolerance;
}

int nvkLine3d::intersectWith(const nvkLine3d& other, double skewTolerance, double endTolerance, AcGePoint3d& at) const
{
    const AcGeVector3d u = m_end - m_start, v = other.m_end - other.m_start;
    const double lu = u.length(), lv = v.length();
    if (lu <= 0.0 || lv <= 0.0) return 0;
    const AcGeVector3d w = m_start - other.m_start;
    const double a = u.dotProduct(u), b = u.dotProduct(v), c = v.dotProduct(v);
    const double d = u.dotProduct(w), e = v.dotProduct(w);
    const double denominator = a * c - b * b;
    // The denominator is a * c times the squared sine of the angle, so the limit is relative and
    // does not depend on the lengths; it ends at a sine of about 1e-6.
    if (denominator <= 1e-12 * a * c) return 0;  // parallel
    // s and t place the nearest points of the two carrier lines, 0 at the start and 1 at the end.
    // For (0,0,0)-(4,0,0) and (1,-1,0)-(1,1,0), s is 16 / 64 = 0.25 and t is 32 / 64 = 0.5, so
    // they meet at (1,0,0).
    const double s = (b * e - c * d) / denominator;
    const double t = (a * e - b * d) / denominator;
    const AcGePoint3d onThis = m_start + u * s;
    const AcGePoint3d onOther = other.m_start + v * t;
    if (onThis.distanceTo(onOther) > skewTolerance) return 0;
    // Multiplying by the length turns the parameter into a distance past the end: s = 1.01 on a
    // length of 4 overshoots by 0.04.
    if (s * lu < -endTolerance || (s - 1.0) * lu > endTolerance) return 0;
    if (t * lv < -endTolerance || (t - 1.0) * lv > endTolerance) return 0;
    at = onThis;
    return 1;
}

bool nvkLine3d::ueberlappt(const nvkLine3d& other, double tolerance) const
{
    // The longer segment gives the reference line, since its direction is less disturbed by small
    // errors in the end points.
    const nvkLine3d& longer = length() >= other.length() ? *this : other;
    const nvkLine3d& shorter = &longer == this ? other : *this;
    const AcGeVector3d along = longer.direction();
    if (along.length() == 0.0) return false;
    // Distance of a point from the longer segment's carrier line.
    auto offLine = [&](const AcGePoint3d& p) {
        const AcGeVector3d v = p - longer.m_start;
        return (v - along * v.dotProduct(along)).length();
    };
    if (offLine(shorter.m_start) > tolerance || offLine(shorter.m_end) > tolerance) return false;
    const double a = (shorter.m_start - longer.m_start).dotProduct(along);
    const double b = (shorter.m_end - longer.m_start).dotProduct(along);
    // Length of the common stretch along the longer segment. With 0..10 against 8..12 it is 10 - 8
    // = 2; segments that merely touch give 0 and a gap gives a negative value, so neither counts
    // as overlap.
    const double shared = std::min(std::max(a, b), longer.length()) - std::max(std::min(a, b), 0.0);
    return shared > tolerance;
}

int nvkLine3d::gemeinsamerPunkt(const nvkLine3d& other, double tolerance) const
{
    auto near = [&](const AcGePoint3d& p) {
        return p.distanceTo(other.m_start) <= tolerance || p.distanceTo(other.m_end) <= tolerance;
    };
    // The start is tested first, so when both ends are shared the answer is -1.
    if (near(m_start)) return -1;
    if (near(m_end)) return 1;
    return 0;
}

double nvkLine3d::getAnschlussWinkel(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                                     const AcGeVector3d& normal)
{
    const AcGeVector3d n = normal.normal();
    AcGeVector3d first = p2 - p1, second = p3 - p2;
    // Taking out the part along n measures the turn as seen along the normal, so differences in
    // height do not matter.
    first -= n * first.dotProduct(n);
    second -= n * second.dotProduct(n);
    // Counter-clockwise about the normal is positive for atan2; right turns are wanted positive.
    double angle = -std::atan2(n.dotProduct(first.crossProduct(second)), first.dotProduct(second));
    // A full reversal can come out as pi or -pi depending on the sign of a zero; it is settled on
    // -pi, so results run from -pi up to but not including pi. Going along x and then towards -y,
    // with normal Z, gives +pi / 2.
    if (angle >= kPi - 1e-12) angle = -kPi;
    return angle;
}
