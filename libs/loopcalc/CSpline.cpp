/*
 * Builds and evaluates a curve through a list of points. SetPoints and SetMode end in Prepare,
 * which stores second derivatives in the points, and Evaluate reads them; points changed through
 * the list base class need a new Prepare.
 */
#include "CSpline.h"

#include <vector>

void CSpline::SetMode(int mode)
{
    m_mode = mode;
    if (!IsEmpty())
        Prepare();
}

void CSpline::SetPoints(const double* x, const double* y, int count)
{
    RemoveAll();
    for (int i = 0; i < count; ++i)
        AddTail(CFloP{x[i], y[i], 0.0});
    Prepare();
}

void CSpline::Prepare()
{
    std::vector<CFloP*> points;
    for (POSITION pos = GetHeadPosition(); pos;)
        points.push_back(&GetNext(pos));
    // Clears values left from an earlier mode or point set; the elimination below also reads the 0
    // at the first point.
    for (CFloP* p : points)
        p->y2 = 0.0;
    const std::size_t n = points.size();
    if (m_mode != kNaturalCubic || n < 3)
        return;

    // Tridiagonal system for the inner second derivatives, solved by forward elimination
    // and back substitution; the natural ends keep y'' = 0.
    std::vector<double> u(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double hPrev = points[i]->x - points[i - 1]->x;
        const double hNext = points[i + 1]->x - points[i]->x;
        const double sig = hPrev / (hPrev + hNext);
        const double p = sig * points[i - 1]->y2 + 2.0;
        // During this pass y2 holds the elimination factor and u the reduced right side; they
        // become second derivatives only in the backward loop.
        points[i]->y2 = (sig - 1.0) / p;
        const double slopeDiff = (points[i + 1]->y - points[i]->y) / hNext - (points[i]->y - points[i - 1]->y) / hPrev;
        u[i] = (6.0 * slopeDiff / (hPrev + hNext) - sig * u[i - 1]) / p;
    }
    points[n - 1]->y2 = 0.0;
    // Runs from n - 2 down to 0 without unsigned underflow. For (0,0), (1,1), (2,0) the middle
    // point gets y2 = -3.
    for (std::size_t k = n - 1; k-- > 0;)
        points[k]->y2 = points[k]->y2 * points[k + 1]->y2 + u[k];
}

double CSpline::Evaluate(double x) const
{
    if (GetCount() < 2)
        return 0.0;
    if (x < GetHead().x || x > GetTail().x)
        return 0.0;

    POSITION pos = GetHeadPosition();
    const CFloP* lo = &GetNext(pos);
    while (pos) {
        const CFloP* hi = &GetNext(pos);
        if (x == lo->x)
            return lo->y;
        if (x == hi->x)
            return hi->y;
        if (x < hi->x) {
            const double h = hi->x - lo->x;
            const double a = (x - lo->x) / h;
            const double b = 1.0 - a;
            if (m_mode != kNaturalCubic)
                return lo->y == hi->y ? lo->y : lo->y + (hi->y - lo->y) * a;
            // With those three points, x = 0.5 gives 0.6875, where a straight line would give 0.5.
            return a * hi->y + b * lo->y + ((b * b * b - b) * lo->y2 + (a * a * a - a) * hi->y2) * h * h / 6.0;
        }
        lo = hi;
    }
    return lo->y;
}
