#include "Angle.h"

#include <cmath>

// Remainder first, then one correction: adding 360 in a loop never ends for huge
// negative values, where 360 is below the spacing of doubles.
Angle::Angle(double degrees)
{
    double value = std::fmod(degrees, 360.0);
    if (value < 0.0)
        value += 360.0;
    // -1e-20 + 360 rounds to 360, which is outside the range.
    if (value >= 360.0 || !std::isfinite(value))
        value = 0.0;
    m_degrees = value;
}

double Angle::toRadians() const
{
    return m_degrees * 2.0 * M_PI / 360.0;
}

Angle Angle::getOpposite() const
{
    return Angle(m_degrees + 180.0);
}

Angle Angle::getDifference(const Angle& other) const
{
    const double b = std::fabs(m_degrees - other.m_degrees);
    const double c = std::fabs(b - 360.0);
    return Angle(b < c ? b : c);
}
