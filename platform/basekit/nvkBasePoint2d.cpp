/*
 * Length, normalisation, rotation and text output of a 2D point; getNormal divides by the result
 * of length, and rotation changes the point itself instead of returning a new one.
 */
#include "nvkBasePoint2d.h"

#include "sformat.h"

#include <cmath>

double nvkBasePoint2d::length() const { return std::hypot(x, y); }

nvkBasePoint2d nvkBasePoint2d::getNormal() const
{
    const double len = length();
    if (len == 0.0)
        return {};
    return {x / len, y / len};
}

nvkBasePoint2d& nvkBasePoint2d::rotateCounterclockwiseDegrees(double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Held aside because the line for y still needs the old x.
    const double newX = x * c - y * s;
    y = x * s + y * c;
    x = newX;
    return *this;
}

std::wstring nvkBasePoint2d::toString() const { return sformat(L"%.17g,%.17g", x, y); }
