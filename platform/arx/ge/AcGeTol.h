// Tolerances of the geometry library: how close two points (equalPoint) or two directions
// (equalVector) must be to count as equal. The process-wide default lives in AcGeContext::gTol.
#pragma once

class AcGeTol {
public:
    // Default for both tolerances. Chosen small enough that exact constructions compare
    // equal and real offsets of drawing units never do.
    static constexpr double kDefault = 1e-10;

    constexpr AcGeTol() = default;
    constexpr AcGeTol(double equalPoint, double equalVector) : m_equalPoint(equalPoint), m_equalVector(equalVector) {}

    double equalPoint() const { return m_equalPoint; }
    double equalVector() const { return m_equalVector; }
    void setEqualPoint(double value) { m_equalPoint = value; }
    void setEqualVector(double value) { m_equalVector = value; }

private:
    double m_equalPoint = kDefault;
    double m_equalVector = kDefault;
};
