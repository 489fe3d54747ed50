// A range of real numbers, bounded or open on either side (heights of cylinders and cones).
// contains() widens each bound by the interval's own tolerance (default 1e-12).
// A lower bound above the upper one is swapped on setting.
#pragma once

class AcGeInterval {
public:
    static constexpr double kDefaultTol = 1e-12;

    explicit AcGeInterval(double tol = kDefaultTol) : m_tol(tol) {}  // unbounded both ways
    AcGeInterval(double lower, double upper, double tol = kDefaultTol);
    // Bounded on one side only: below by bound when boundedBelow, else above by bound.
    AcGeInterval(bool boundedBelow, double bound, double tol = kDefaultTol);

    AcGeInterval& set(double lower, double upper);
    AcGeInterval& set(bool boundedBelow, double bound);
    AcGeInterval& set();  // unbounded
    AcGeInterval& setLower(double lower);
    AcGeInterval& setUpper(double upper);
    AcGeInterval& setTolerance(double tol) { m_tol = tol; return *this; }

    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }
    void getBounds(double& lower, double& upper) const { lower = m_lower; upper = m_upper; }
    double tolerance() const { return m_tol; }
    bool isBounded() const { return m_boundedBelow && m_boundedAbove; }
    bool isBoundedBelow() const { return m_boundedBelow; }
    bool isBoundedAbove() const { return m_boundedAbove; }
    bool isUnBounded() const { return !m_boundedBelow && !m_boundedAbove; }
    // upper - lower when bounded, else -1.
    double length() const { return isBounded() ? m_upper - m_lower : -1.0; }
    bool contains(double value) const;
    // The value moved into the interval.
    double clamp(double value) const;
    // Bounds and boundedness equal within the tolerance of this interval.
    bool isEqualTo(const AcGeInterval& other) const;
    // Both bounds multiplied by factor (a negative factor swaps them).
    AcGeInterval& scaleBy(double factor);

private:
    double m_lower = 0.0;
    double m_upper = 0.0;
    bool m_boundedBelow = false;
    bool m_boundedAbove = false;
    double m_tol = kDefaultTol;
};
