// A circular cone surface (reducers, and nearly-cylindrical test bodies): base origin on the
// axis, base radius there, unit axis of symmetry, half angle given by its cosine and sine,
// height interval along the axis from the base origin, reference axis and angle range.
//
// Rules fixed here:
// - The radius at height h is baseRadius - h * sin / cos: a positive half angle narrows the
//   cone along its axis (apex at height baseRadius * cos / sin); a negative one widens it.
// - set(cos, sin, baseOrigin, baseRadius, axis): the axis is normalised and its length gives
//   the height interval [0, |axis|]; the reference axis is axis.perpVector(). (cos, sin) is
//   normalised; a zero pair means half angle 0 (a cylinder); a negative cosine flips both.
// - The surface is the one nappe on which the radius is >= 0.
// - intersectWith returns 0 to 2 points ordered along the line, within the line's bounds,
//   the height interval (its tolerance plus tol.equalPoint()) and the angle range.
// - transformBy expects a rigid motion with an optional uniform scale.
#pragma once

#include "AcGeInterval.h"
#include "AcGeSurface.h"
#include "AcGeVector3d.h"

class AcGeCone : public AcGeSurface {
public:
    // Half angle 45 degrees, base radius 1 at the origin, axis Z, height [0, 1] (apex (0,0,1)).
    AcGeCone();
    AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
             const AcGeVector3d& axisOfSymmetry);
    AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
             const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
             double startAngle, double endAngle);

    AcGeCone& set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                  const AcGeVector3d& axisOfSymmetry);
    AcGeCone& set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                  const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                  double startAngle, double endAngle);
    AcGeCone& setBaseRadius(double radius) { m_baseRadius = radius; return *this; }
    AcGeCone& setHeight(const AcGeInterval& height) { m_height = height; return *this; }
    AcGeCone& setAngles(double startAngle, double endAngle);

    double baseRadius() const { return m_baseRadius; }
    AcGePoint3d baseCenter() const { return m_origin; }
    AcGeVector3d axisOfSymmetry() const { return m_axis; }
    AcGeVector3d refAxis() const { return m_refAxis; }
    double halfAngle() const;
    void getHalfAngle(double& cosineAngle, double& sineAngle) const { cosineAngle = m_cos; sineAngle = m_sin; }
    void getHeight(AcGeInterval& height) const { height = m_height; }
    const AcGeInterval& height() const { return m_height; }
    void getAngles(double& startAngle, double& endAngle) const { startAngle = m_startAngle; endAngle = m_endAngle; }
    double radiusAt(double height) const;
    // Apex; for half angle 0 there is none and the base origin is returned.
    AcGePoint3d apex() const;
    bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGePoint3d evalPoint(double angle, double height) const;

    bool intersectWith(const AcGeLinearEnt3d& line, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    int intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                      const AcGeTol& tol = AcGeContext::gTol) const override;
    // Nearest point of the surface within the height interval (angle range not applied).
    AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;

    AcGe::EntityId type() const override { return AcGe::kCone; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCone || AcGeSurface::isKindOf(id); }
    AcGeCone* copy() const override { return new AcGeCone(*this); }
    AcGeCone& transformBy(const AcGeMatrix3d& m) override;

private:
    void setFrame(const AcGeVector3d& axis, const AcGeVector3d& ref);

    double m_cos = 0.70710678118654752;
    double m_sin = 0.70710678118654752;
    AcGePoint3d m_origin;
    double m_baseRadius = 1.0;
    AcGeVector3d m_axis{0.0, 0.0, 1.0};
    AcGeVector3d m_refAxis{1.0, 0.0, 0.0};
    AcGeInterval m_height{0.0, 1.0};
    double m_startAngle = 0.0;
    double m_endAngle = 6.283185307179586;
};
