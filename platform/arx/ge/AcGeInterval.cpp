/*
 * Keeps a numeric range in which each side is either bounded or open, with a flag per side
 * deciding whether its number counts. Every setter restores lower <= upper whenever both sides are
 * bounded, and the tests and clamp rely on that order. An open side still holds a number, which
 * contains, clamp and isEqualTo skip.
 */
#include "AcGeInterval.h"

#include <cmath>
#include <utility>

AcGeInterval::AcGeInterval(double lower, double upper, double tol) : m_tol(tol)
{
    set(lower, upper);
}

AcGeInterval::AcGeInterval(bool boundedBelow, double bound, double tol) : m_tol(tol)
{
    set(boundedBelow, bound);
}

AcGeInterval& AcGeInterval::set(double lower, double upper)
{
    if (lower > upper)
        std::swap(lower, upper);
    m_lower = lower;
    m_upper = upper;
    m_boundedBelow = m_boundedAbove = true;
    return *this;
}

AcGeInterval& AcGeInterval::set(bool boundedBelow, double bound)
{
    m_boundedBelow = boundedBelow;
    m_boundedAbove = !boundedBelow;
    // The open side gets the same number, so its getter returns the bound, not an infinity; check
    // the flags first.
    m_lower = m_upper = bound;
    return *this;
}

AcGeInterval& AcGeInterval::set()
{
    m_boundedBelow = m_boundedAbove = false;
    m_lower = m_upper = 0.0;
    return *this;
}

AcGeInterval& AcGeInterval::setLower(double lower)
{
    m_lower = lower;
    m_boundedBelow = true;
    // With the other side open its stored number means nothing, so there is no swap. On [0, 5],
    // setLower(8) gives [5, 8].
    if (m_boundedAbove && m_lower > m_upper)
        std::swap(m_lower, m_upper);
    return *this;
}

AcGeInterval& AcGeInterval::setUpper(double upper)
{
    m_upper = upper;
    m_boundedAbove = true;
    if (m_boundedBelow && m_lower > m_upper)
        std::swap(m_lower, m_upper);
    return *this;
}

bool AcGeInterval::contains(double value) const
{
    if (m_boundedBelow && value < m_lower - m_tol)
        return false;
    if (m_boundedAbove && value > m_upper + m_tol)
        return false;
    return true;
}

double AcGeInterval::clamp(double value) const
{
    // Unlike contains, this ignores the tolerance: a value just above the upper bound may be
    // contained and still be moved.
    if (m_boundedBelow && value < m_lower)
        return m_lower;
    if (m_boundedAbove && value > m_upper)
        return m_upper;
    return value;
}

bool AcGeInterval::isEqualTo(const AcGeInterval& other) const
{
    if (m_boundedBelow != other.m_boundedBelow || m_boundedAbove != other.m_boundedAbove)
        return false;
    if (m_boundedBelow && std::fabs(m_lower - other.m_lower) > m_tol)
        return false;
    if (m_boundedAbove && std::fabs(m_upper - other.m_upper) > m_tol)
        return false;
    return true;
}

AcGeInterval& AcGeInterval::scaleBy(double factor)
{
    m_lower *= factor;
    m_upper *= factor;
    // A negative factor reverses the order, so the flags must move with the numbers: "1 and above"
    // times -2 becomes "-2 and below".
    if (factor < 0.0) {
        std::swap(m_lower, m_upper);
        std::swap(m_boundedBelow, m_boundedAbove);
    }
    return *this;
}
