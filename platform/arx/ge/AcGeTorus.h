// A torus surface (bends): major radius (axis to tube centre), minor radius (tube), origin
// (centre), unit axis of symmetry, reference axis, and two angle ranges.
// The point at (u, v) is origin + (R + r cos u)(cos v ref + sin v (axis x ref)) + r sin u axis:
// u runs around the tube (0 on the outer equator, pi/2 towards +axis), v runs about the axis
// from the reference axis. Bends use u over [0, 2pi] and v over [0, bend angle].
//
// Rules fixed here:
// - (major, minor, origin, axis) gives full ranges; the reference axis is axis.perpVector()
//   unless given (then made perpendicular); radii are used by their absolute values.
// - intersectWith returns 0 to 4 points ordered along the line, within the line's bounds and
//   both angle ranges (widened by tol.equalPoint() / radius).
// - closestPointTo ignores the angle ranges.
// - transformBy expects a rigid motion with an optional uniform scale.
#pragma once

#include "AcGeSurface.h"
#include "AcGeVector3d.h"

class AcGeTorus : public AcGeSurface {
public:
    AcGeTorus();  // major 2, minor 1, origin 0, axis Z, reference X, full ranges
    AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis);
    AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis,
              const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV, double endAngleV);

    AcGeTorus& set(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis);
    AcGeTorus& set(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis,
                   const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                   double endAngleV);
    AcGeTorus& setMajorRadius(double radius) { m_major = radius; return *this; }
    AcGeTorus& setMinorRadius(double radius) { m_minor = radius; return *this; }
    AcGeTorus& setAnglesInU(double start, double end);
    AcGeTorus& setAnglesInV(double start, double end);

    double majorRadius() const { return m_major; }
    double minorRadius() const { return m_minor; }
    AcGePoint3d origin() const { return m_origin; }
    AcGeVector3d axisOfSymmetry() const { return m_axis; }
    AcGeVector3d refAxis() const { return m_refAxis; }
    void getAnglesInU(double& start, double& end) const { start = m_startU; end = m_endU; }
    void getAnglesInV(double& start, double& end) const { start = m_startV; end = m_endV; }
    AcGePoint3d evalPoint(double u, double v) const;

    bool intersectWith(const AcGeLinearEnt3d& line, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                       AcGePoint3d& p3, AcGePoint3d& p4, const AcGeTol& tol = AcGeContext::gTol) const;
    int intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                      const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    // On the full torus within tol.equalPoint() and inside both angle ranges.
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;

    AcGe::EntityId type() const override { return AcGe::kTorus; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kTorus || AcGeSurface::isKindOf(id); }
    AcGeTorus* copy() const override { return new AcGeTorus(*this); }
    AcGeTorus& transformBy(const AcGeMatrix3d& m) override;

private:
    void setFrame(const AcGeVector3d& axis, const AcGeVector3d& ref);
    bool insideRanges(const AcGePoint3d& p, const AcGeTol& tol) const;

    double m_major = 2.0;
    double m_minor = 1.0;
    AcGePoint3d m_origin;
    AcGeVector3d m_axis{0.0, 0.0, 1.0};
    AcGeVector3d m_refAxis{1.0, 0.0, 0.0};
    double m_startU = 0.0;
    double m_endU = 6.283185307179586;
    double m_startV = 0.0;
    double m_endV = 6.283185307179586;
};
