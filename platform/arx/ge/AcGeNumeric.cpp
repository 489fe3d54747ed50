/*
 * Finds real polynomial roots and tests angles against arcs. Root finding recurses on the degree:
 * the derivative's roots cut the line into monotone stretches, and bisection finds the crossing
 * where a stretch changes sign. Degrees one and two are solved directly and end the recursion.
 * Results go to the caller's array, which needs room for n roots.
 */
#include "AcGeNumeric.h"

#include <algorithm>
#include <cmath>

namespace AcGeNumeric {

namespace {

double evalPoly(const double* c, int n, double x)
{
    double v = c[n];
    for (int i = n - 1; i >= 0; --i)
        v = v * x + c[i];
    return v;
}

// Size of the terms summed at x: the rounding error of evalPoly is a small multiple of it.
double polyScale(const double* c, int n, double x)
{
    double v = std::fabs(c[n]);
    const double ax = std::fabs(x);
    for (int i = n - 1; i >= 0; --i)
        v = v * ax + std::fabs(c[i]);
    return v;
}

// Root of a polynomial that changes sign on [lo, hi], to the last bit.
double bisect(const double* c, int n, double lo, double hi)
{
    double flo = evalPoly(c, n, lo);
    for (int i = 0; i < 2100; ++i) {
        const double mid = 0.5 * (lo + hi);
        // The midpoint rounds onto an end once lo and hi are neighbouring doubles; the end with
        // the smaller residual is then returned.
        if (mid <= lo || mid >= hi)
            break;
        const double fm = evalPoly(c, n, mid);
        if (fm == 0.0)
            return mid;
        if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    const double fl = std::fabs(evalPoly(c, n, lo));
    const double fh = std::fabs(evalPoly(c, n, hi));
    return fl <= fh ? lo : hi;
}

int quadraticRoots(double a, double b, double c, double* roots)
{
    // a != 0
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return 0;
    if (disc == 0.0) {
        roots[0] = -b / (2.0 * a);
        return 1;
    }
    // Adding two terms of equal sign avoids cancellation; the other root follows from the product
    // c / a. For x^2 - 5x + 6, q = 3 gives 3 and 6 / 3 = 2, swapped into order.
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    double r1 = q / a;
    double r2 = (q != 0.0) ? c / q : -r1;
    if (r1 > r2)
        std::swap(r1, r2);
    roots[0] = r1;
    roots[1] = r2;
    return r1 == r2 ? 1 : 2;
}

}  // namespace

int realRoots(const double* c, int n, double* roots)
{
    if (n <= 0)
        return 0;
    if (n == 1) {
        roots[0] = -c[0] / c[1];
        return 1;
    }
    if (n == 2)
        return quadraticRoots(c[2], c[1], c[0], roots);

    // Critical points split the line into monotone pieces; each holds at most one root.
    double d[4];
    for (int i = 1; i <= n; ++i)
        d[i - 1] = c[i] * i;
    double crit[4];
    // For x^3 - 3x + 2 the critical points are -1 and 1 and the bound is 4. The sign change on
    // [-4, -1] gives -2, and the zero at 1 is added as a tangency.
    const int nc = realRoots(d, n - 1, crit);

    // Cauchy bound on the roots.
    double bound = 0.0;
    for (int i = 0; i < n; ++i)
        bound = std::max(bound, std::fabs(c[i] / c[n]));
    bound += 1.0;

    double pts[6];
    int np = 0;
    pts[np++] = -bound;
    for (int i = 0; i < nc; ++i)
        if (crit[i] > -bound && crit[i] < bound) pts[np++] = crit[i];
    pts[np++] = bound;

    int count = 0;
    // Relies on roots arriving in ascending order, so comparing with the last one is enough to
    // drop a root found twice around a critical point.
    auto add = [&](double r) {
        if (count > 0 && std::fabs(r - roots[count - 1]) <= 1e-12 * std::max(1.0, std::fabs(r)))
            return;
        roots[count++] = r;
    };
    for (int i = 0; i + 1 < np; ++i) {
        const double lo = pts[i], hi = pts[i + 1];
        const double flo = evalPoly(c, n, lo), fhi = evalPoly(c, n, hi);
        // A critical point that touches zero is a repeated root (tangency).
        if (i > 0 && std::fabs(flo) <= 1e-14 * polyScale(c, n, lo))
            add(lo);
        if (flo == 0.0 && i == 0)
            add(lo);
        if ((flo < 0.0 && fhi > 0.0) || (flo > 0.0 && fhi < 0.0))
            add(bisect(c, n, lo, hi));
    }
    if (std::fabs(evalPoly(c, n, pts[np - 1])) == 0.0)
        add(pts[np - 1]);
    return count;
}

double normalizeAngle(double angle)
{
    double a = std::fmod(angle, kTwoPi);
    if (a < 0.0)
        a += kTwoPi;
    // A tiny negative angle plus 2pi can round to 2pi itself, which must become 0 to stay in the
    // half-open range.
    return a >= kTwoPi ? 0.0 : a;
}

bool angleInRange(double angle, double start, double end, double angleTol)
{
    const double sweep = end - start;
    if (sweep >= kTwoPi - angleTol)
        return true;
    const double off = normalizeAngle(angle - start);
    // The second test accepts angles just before start, whose offset wraps to nearly 2pi.
    return off <= sweep + angleTol || off >= kTwoPi - angleTol;
}

}  // namespace AcGeNumeric
