// A circle or circular arc in space: centre, unit normal, unit reference vector (in the
// plane; angle 0), radius, and start/end angles measured counter-clockwise about the normal
// from the reference vector. End - start lies in (0, 2pi]; 2pi is the full circle.
//
// Rules fixed here:
// - (centre, normal, radius) is the full circle with reference vector normal.perpVector().
// - Through three points: centre = circumcentre, normal = unit (p2 - p1) x (p3 - p2), reference
//   vector towards p1, start angle 0, end angle at p3 (so the arc runs p1 -> p2 -> p3).
//   Collinear or coincident points give radius 0 at p1 with normal Z: callers test radius().
// - closestPointTo: the point on the arc at the angle of the point's projection, or the nearer
//   end point when that angle lies outside the arc; a point on the axis gives the start point.
#pragma once

#include "AcGeCurve3d.h"
#include "AcGeVector3d.h"

class AcGePlane;

class AcGeCircArc3d : public AcGeCurve3d {
public:
    AcGeCircArc3d();  // unit circle about the origin in the XY plane
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                  double radius, double startAngle, double endAngle);
    AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pointOnArc, const AcGePoint3d& endPoint);

    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                       double radius, double startAngle, double endAngle);
    AcGeCircArc3d& set(const AcGePoint3d& startPoint, const AcGePoint3d& pointOnArc, const AcGePoint3d& endPoint);
    AcGeCircArc3d& setCenter(const AcGePoint3d& center) { m_center = center; return *this; }
    AcGeCircArc3d& setRadius(double radius) { m_radius = radius; return *this; }
    // Normal and reference vector (made perpendicular to the normal).
    AcGeCircArc3d& setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec);
    AcGeCircArc3d& setAngles(double startAngle, double endAngle);

    AcGePoint3d center() const { return m_center; }
    AcGeVector3d normal() const { return m_normal; }
    AcGeVector3d refVec() const { return m_refVec; }
    double radius() const { return m_radius; }
    double startAng() const { return m_startAngle; }
    double endAng() const { return m_endAngle; }
    AcGePoint3d startPoint() const { return evalPoint(m_startAngle); }
    AcGePoint3d endPoint() const { return evalPoint(m_endAngle); }
    AcGePoint3d midPoint() const { return evalPoint(0.5 * (m_startAngle + m_endAngle)); }
    bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
    double length() const;
    AcGePlane getPlane() const;
    // Point at the angle measured from the reference vector about the normal.
    AcGePoint3d evalPoint(double angle) const;
    // Angle of the point's projection about the normal, in [startAng, startAng + 2pi).
    double paramOf(const AcGePoint3d& point) const;

    AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;

    AcGe::EntityId type() const override { return AcGe::kCircArc3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCircArc3d || AcGeCurve3d::isKindOf(id); }
    AcGeCircArc3d* copy() const override { return new AcGeCircArc3d(*this); }
    // Rigid motion with an optional uniform scale; a mirror keeps the arc's points (the normal
    // follows the image of the old in-plane axes).
    AcGeCircArc3d& transformBy(const AcGeMatrix3d& m) override;

private:
    AcGePoint3d m_center;
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    AcGeVector3d m_refVec{1.0, 0.0, 0.0};
    double m_radius = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = 6.283185307179586;
};
