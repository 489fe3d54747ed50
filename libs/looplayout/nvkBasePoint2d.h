// nvkBasePoint2d: the 2D point (x, y in drawing units) that every point in and out of the
// layout library has. It stands in for the common base library's class until that
// stand-in provides it; the library relies only on the members declared here.
#pragma once

#include <cmath>
#include <string>

class nvkBasePoint2d {
public:
    double x = 0.0;
    double y = 0.0;

    nvkBasePoint2d() = default;
    nvkBasePoint2d(double px, double py) : x(px), y(py) {}

    double length() const { return std::hypot(x, y); }
    // The vector scaled to unit length; the zero vector stays zero.
    nvkBasePoint2d getNormal() const
    {
        const double len = length();
        return len > 0.0 ? nvkBasePoint2d(x / len, y / len) : nvkBasePoint2d();
    }
    // Rotates the vector in place about the origin.
    void rotateCounterclockwiseDegrees(double degrees)
    {
        const double r = degrees * M_PI / 180.0;
        const double c = std::cos(r);
        const double s = std::sin(r);
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
    }
    bool bIsEqualTo(const nvkBasePoint2d& other) const { return x == other.x && y == other.y; }
    std::string toString() const;

    nvkBasePoint2d operator+(const nvkBasePoint2d& o) const { return {x + o.x, y + o.y}; }
    nvkBasePoint2d operator-(const nvkBasePoint2d& o) const { return {x - o.x, y - o.y}; }
    nvkBasePoint2d operator*(double f) const { return {x * f, y * f}; }
    nvkBasePoint2d operator-() const { return {-x, -y}; }
    nvkBasePoint2d& operator+=(const nvkBasePoint2d& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
};
