// A bounded straight segment from a start to an end point (parameter 0 .. 1).
#pragma once

#include "AcGeLinearEnt3d.h"

// Fixes the kind of the linear base to Segment, which makes the inherited tests and clamps stop at
// parameters 0 and 1. Only the start point and the vector to the end are stored, so the end,
// middle and length are derived on each call and moving the start alone would move the end too.
class AcGeLineSeg3d : public AcGeLinearEnt3d {
public:
    AcGeLineSeg3d() : AcGeLinearEnt3d(Kind::Segment, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}
    AcGeLineSeg3d(const AcGePoint3d& start, const AcGePoint3d& end) : AcGeLinearEnt3d(Kind::Segment, start, end - start) {}
    // From point to point + vector.
    AcGeLineSeg3d(const AcGePoint3d& point, const AcGeVector3d& vector) : AcGeLinearEnt3d(Kind::Segment, point, vector) {}

    AcGeLineSeg3d& set(const AcGePoint3d& start, const AcGePoint3d& end) { m_point = start; m_vector = end - start; return *this; }
    // The vector's length matters here, as it sets the end point: point (1,0,0) with vector
    // (0,4,0) ends at (1,4,0).
    AcGeLineSeg3d& set(const AcGePoint3d& point, const AcGeVector3d& vector) { m_point = point; m_vector = vector; return *this; }

    AcGePoint3d startPoint() const { return m_point; }
    AcGePoint3d endPoint() const { return m_point + m_vector; }
    AcGePoint3d midPoint() const { return m_point + m_vector * 0.5; }
    double length() const { return m_vector.length(); }

    AcGe::EntityId type() const override { return AcGe::kLineSeg3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLineSeg3d || AcGeLinearEnt3d::isKindOf(id); }
    AcGeLineSeg3d* copy() const override { return new AcGeLineSeg3d(*this); }
    // The base transforms both ends, so the segment keeps its parameter range; the override only
    // narrows the return type.
    AcGeLineSeg3d& transformBy(const AcGeMatrix3d& m) override { AcGeLinearEnt3d::transformBy(m); return *this; }
};

typedef AcArray<AcGeLineSeg3d> AcGeLineSeg3dArray;
