// Base of straight curves: a point and a vector; the point at parameter t is
// pointOnLine() + t * vector(). A line takes every t, a ray t >= 0, a segment t in [0, 1]
// (its vector runs from start to end point).
//
// Rules fixed here:
// - isOn: distance from the infinite line <= tol.equalPoint() and the foot inside the bounds,
//   the bounds widened by tol.equalPoint() along the line.
// - intersectWith(linear): false for parallel directions (|u x v| <= tol.equalVector() on unit
//   directions), also when they overlap; otherwise the closest points of the two infinite
//   lines must be within tol.equalPoint() and inside both bounds; the answer lies on this one.
// - closestPointTo(point) clamps to the bounds.
#pragma once

#include "AcGeCurve3d.h"
#include "AcGeVector3d.h"

class AcGeLine3d;
class AcGePlanarEnt;

class AcGeLinearEnt3d : public AcGeCurve3d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLinearEnt3d || AcGeCurve3d::isKindOf(id); }

    AcGePoint3d pointOnLine() const { return m_point; }
    // Unit direction (zero for a degenerate entity).
    AcGeVector3d direction() const { return m_vector.normal(); }
    // The vector as stored: the given one for lines and rays, end - start for segments.
    AcGeVector3d vector() const { return m_vector; }
    AcGeLine3d getLine() const;

    AcGePoint3d evalPoint(double param) const { return m_point + m_vector * param; }
    // Parameter of the foot of the perpendicular from the point (unbounded).
    double paramOf(const AcGePoint3d& point) const;
    bool isParamInside(double param, const AcGeTol& tol = AcGeContext::gTol) const;
    bool hasStartPoint() const { return m_kind != Kind::Line; }
    bool hasEndPoint() const { return m_kind == Kind::Segment; }

    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    // Closest pair of points between the two (bounded) entities; returns the one on this.
    AcGePoint3d closestPointTo(const AcGeLinearEnt3d& other, AcGePoint3d& pointOnOther,
                               const AcGeTol& tol = AcGeContext::gTol) const;

    bool isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;

    bool intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    bool intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    // Intersection of the two entities as seen along projectDirection: pointOnThis and
    // pointOnOther lie on the same line parallel to projectDirection. False when the
    // projected directions are parallel, the direction is zero, or a point is out of bounds.
    bool projIntersectWith(const AcGeLinearEnt3d& other, const AcGeVector3d& projectDirection,
                           AcGePoint3d& pointOnThis, AcGePoint3d& pointOnOther,
                           const AcGeTol& tol = AcGeContext::gTol) const;

    AcGeLinearEnt3d& transformBy(const AcGeMatrix3d& m) override;

protected:
    enum class Kind { Line, Ray, Segment };
    AcGeLinearEnt3d(Kind kind, const AcGePoint3d& point, const AcGeVector3d& vector)
        : m_kind(kind), m_point(point), m_vector(vector) {}

    Kind m_kind;
    AcGePoint3d m_point;
    AcGeVector3d m_vector;
};
