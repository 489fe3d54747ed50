// nvkBasePoint2d: a 2D point or vector of two doubles, as the geometry libraries pass them.
// getNormal of the zero vector is the zero vector; bIsEqualTo compares exactly; toString
// gives "x,y" with 17 significant digits (a text key, not a display text).
#pragma once

#include <string>

class nvkBasePoint2d {
public:
    double x = 0.0;
    double y = 0.0;

    nvkBasePoint2d() = default;
    nvkBasePoint2d(double xValue, double yValue) : x(xValue), y(yValue) {}

    double length() const;
    nvkBasePoint2d getNormal() const;
    // Rotates in place about the origin; positive angles turn counterclockwise.
    nvkBasePoint2d& rotateCounterclockwiseDegrees(double degrees);
    bool bIsEqualTo(const nvkBasePoint2d& other) const { return x == other.x && y == other.y; }
    std::wstring toString() const;

    nvkBasePoint2d operator+(const nvkBasePoint2d& o) const { return {x + o.x, y + o.y}; }
    nvkBasePoint2d operator-(const nvkBasePoint2d& o) const { return {x - o.x, y - o.y}; }
    nvkBasePoint2d operator*(double f) const { return {x * f, y * f}; }
    nvkBasePoint2d operator/(double f) const { return {x / f, y / f}; }
    nvkBasePoint2d& operator+=(const nvkBasePoint2d& o) { x += o.x; y += o.y; return *this; }
    nvkBasePoint2d& operator-=(const nvkBasePoint2d& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const nvkBasePoint2d& o) const { return bIsEqualTo(o); }
    bool operator!=(const nvkBasePoint2d& o) const { return !bIsEqualTo(o); }
};
