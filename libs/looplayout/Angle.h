// Angle: an angle in degrees, always held in [0, 360).
#pragma once

class Angle {
public:
    explicit Angle(double degrees = 0.0);

    double getDegrees() const { return m_degrees; }
    double toRadians() const;
    Angle getOpposite() const;
    // The unsigned angle between two directions, 0 to 180.
    Angle getDifference(const Angle& other) const;

private:
    double m_degrees;
};
