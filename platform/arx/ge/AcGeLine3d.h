// An unbounded straight line through a point along a vector (or through two points).
#pragma once

#include "AcGeLinearEnt3d.h"

// Fixes the kind of the linear base to Line, so the inherited bound tests and clamps let every
// parameter through. The vector is stored unnormalised, so a line through two points has p1 at
// parameter 0 and p2 at parameter 1. Both set forms replace point and vector but leave the kind
// alone. Coinciding points give a zero vector, which the base then handles as a single point in
// isOn and closestPointTo.
class AcGeLine3d : public AcGeLinearEnt3d {
public:
    AcGeLine3d() : AcGeLinearEnt3d(Kind::Line, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}
    AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& vector) : AcGeLinearEnt3d(Kind::Line, point, vector) {}
    AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(Kind::Line, p1, p2 - p1) {}

    static const AcGeLine3d kXAxis;
    static const AcGeLine3d kYAxis;
    static const AcGeLine3d kZAxis;

    AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& vector) { m_point = point; m_vector = vector; return *this; }
    AcGeLine3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2) { m_point = p1; m_vector = p2 - p1; return *this; }

    AcGe::EntityId type() const override { return AcGe::kLine3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLine3d || AcGeLinearEnt3d::isKindOf(id); }
    AcGeLine3d* copy() const override { return new AcGeLine3d(*this); }
    AcGeLine3d& transformBy(const AcGeMatrix3d& m) override { AcGeLinearEnt3d::transformBy(m); return *this; }
};
