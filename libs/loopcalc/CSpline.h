// CSpline: an interpolating curve through points with ascending x, straight lines
// (mode 0) or a natural cubic spline (mode 1), used for the factor-table look-ups.
#pragma once

#include "CList.h"

// One point of a spline: x, y and the second derivative y'' of the spline there.
struct CFloP {
    double x = 0.0;
    double y = 0.0;
    double y2 = 0.0;
};

class CSpline : public CList<CFloP> {
public:
    enum Mode { kLinear = 0, kNaturalCubic = 1 };

    explicit CSpline(int mode = kNaturalCubic) : m_mode(mode) {}

    int GetMode() const { return m_mode; }
    // Prepares the spline at once when it already has points.
    void SetMode(int mode);

    // Replaces the points by (x[i], y[i]); x must ascend. Prepares the spline.
    void SetPoints(const double* x, const double* y, int count);
    // Computes the second derivatives (mode 1; y'' = 0 at both ends). Mode 0 needs nothing.
    void Prepare();

    // The value at x: 0 with fewer than two points or outside [first x, last x].
    double Evaluate(double x) const;

private:
    int m_mode;
};
