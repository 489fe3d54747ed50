// A circular cylinder surface: radius, origin on the axis, unit axis of symmetry, reference
// axis (zero of the angles about the axis), height interval along the axis from the origin
// and an angle range about the axis. Pipes hand these out as analytic surfaces to trim
// neighbouring tube ends (intersectWith a ray) and to find surface points.
//
// Rules fixed here:
// - (radius, origin, axis) gives an unbounded height and the full circle; the axis is
//   normalised, the reference axis is axis.perpVector() unless given (then made perpendicular).
// - The radius is used by its absolute value.
// - intersectWith returns the points ordered along the line; a line parallel to the axis
//   (|sin| <= tol.equalVector()) has no intersection; a tangent line gives one point.
// - Heights are tested with the interval's own tolerance plus tol.equalPoint().
// - transformBy expects a rigid motion with an optional uniform scale: the radius and the
//   heights scale by the length of the transformed axis.
#pragma once

#include "AcGeInterval.h"
#include "AcGeSurface.h"
#include "AcGeVector3d.h"

class AcGeCylinder : public AcGeSurface {
public:
    AcGeCylinder();
    AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis);
    AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis, const AcGeVector3d& refAxis,
                 const AcGeInterval& height, double startAngle, double endAngle);

    AcGeCylinder& set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis);
    AcGeCylinder& set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis,
                      const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle, double endAngle);
    AcGeCylinder& setRadius(double radius) { m_radius = radius; return *this; }
    AcGeCylinder& setHeight(const AcGeInterval& height) { m_height = height; return *this; }
    AcGeCylinder& setAngles(double startAngle, double endAngle);

    double radius() const { return m_radius; }
    AcGePoint3d origin() const { return m_origin; }
    AcGeVector3d axisOfSymmetry() const { return m_axis; }
    AcGeVector3d refAxis() const { return m_refAxis; }
    void getHeight(AcGeInterval& height) const { height = m_height; }
    const AcGeInterval& height() const { return m_height; }
    void getAngles(double& startAngle, double& endAngle) const { startAngle = m_startAngle; endAngle = m_endAngle; }
    bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
    // Point at the angle about the axis (from refAxis) and the height along it.
    AcGePoint3d evalPoint(double angle, double height) const;

    bool intersectWith(const AcGeLinearEnt3d& line, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    int intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                      const AcGeTol& tol = AcGeContext::gTol) const override;
    // Nearest point of the bounded surface (height clamped, angle clamped to the nearer end).
    AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;

    AcGe::EntityId type() const override { return AcGe::kCylinder; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCylinder || AcGeSurface::isKindOf(id); }
    AcGeCylinder* copy() const override { return new AcGeCylinder(*this); }
    AcGeCylinder& transformBy(const AcGeMatrix3d& m) override;

private:
    double m_radius = 1.0;
    AcGePoint3d m_origin;
    AcGeVector3d m_axis{0.0, 0.0, 1.0};
    AcGeVector3d m_refAxis{1.0, 0.0, 0.0};
    AcGeInterval m_height;
    double m_startAngle = 0.0;
    double m_endAngle = 6.283185307179586;
};
