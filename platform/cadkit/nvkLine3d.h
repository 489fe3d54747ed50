// nvkLine3d: a straight segment between two points, with the tests the wall meshes and joins
// need.
//
// Choices of this stand-in:
// - intersectWith(other, skewTolerance, endTolerance, at): the two segments meet when their
//   carrier lines pass within skewTolerance of each other and the meeting point lies on both
//   segments or at most endTolerance beyond their ends; at is the point on this segment.
//   Parallel segments never meet. Answers 1 when they meet, else 0.
// - getAnschlussWinkel(p1, p2, p3, normal): the turn from the direction p1->p2 to the
//   direction p2->p3, seen against the normal (from its tip): right turns are positive, left
//   turns negative, in [-pi, pi); going straight on is 0, going straight back -pi.
// - ueberlappt(other, tolerance): both segments lie on one carrier line (every end point within
//   the tolerance of the longer segment's line) and share a stretch longer than the tolerance;
//   segments touching end to end only, or crossing, do not overlap.
// - gemeinsamerPunkt(other, tolerance): -1 when an end point of the other segment lies within the
//   tolerance of this segment's start, 1 when one lies at its end (the start is tried first),
//   0 otherwise.
#pragma once

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class nvkLine3d {
public:
    nvkLine3d() = default;
    nvkLine3d(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}

    const AcGePoint3d& startPoint() const { return m_start; }
    const AcGePoint3d& endPoint() const { return m_end; }
    void setSP(const AcGePoint3d& point) { m_start = point; }
    void setEP(const AcGePoint3d& point) { m_end = point; }
    double length() const { return m_start.distanceTo(m_end); }
    AcGeVector3d direction() const;  // unit; zero for a point
    void reverse();

    // The distance of the point from the segment.
    double distanceTo(const AcGePoint3d& point) const;
    bool contains(const AcGePoint3d& point, double tolerance) const { return distanceTo(point) <= tolerance; }
    bool isParallelTo(const nvkLine3d& other, double angleTolerance) const;
    int intersectWith(const nvkLine3d& other, double skewTolerance, double endTolerance, AcGePoint3d& at) const;
    bool ueberlappt(const nvkLine3d& other, double tolerance) const;
    int gemeinsamerPunkt(const nvkLine3d& other, double tolerance) const;

    static double getAnschlussWinkel(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                                     const AcGeVector3d& normal = AcGeVector3d::kZAxis);

private:
    AcGePoint3d m_start;
    AcGePoint3d m_end;
};
