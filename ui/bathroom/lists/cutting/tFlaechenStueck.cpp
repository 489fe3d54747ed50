/*
 * Computes the geometry of a cladding piece: its area, its height at an x or a joint, and the
 * bounding rectangle of the outline within a given rectangle. Heights go from joint number to x to
 * outline height, whereas clipping walks the top edge as a chain of straight segments. Nothing is
 * cached, so the fields may change between calls. The gable shapes are split at k and W - f, which
 * must lie in that order within 0..W.
 */
#include "tFlaechenStueck.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vertex {
    double x;
    double y;
};

// The top edge of the outline from x = 0 to x = W; empty for an unknown kind.
std::vector<Vertex> topEdge(const tFlaechenStueck& p)
{
    // With k = 0 or f = 0 two neighbouring corners share one x. They may stay in the list because
    // clipToRect skips such a vertical step.
    const double w = p.width;
    switch (p.kind) {
    case tFlaechenStueck::kRectangle: return {{0, double(p.height)}, {w, double(p.height)}};
    case tFlaechenStueck::kSlopeRising: return {{0, double(p.e1)}, {w, double(p.height)}};
    case tFlaechenStueck::kSlopeFalling: return {{0, double(p.height)}, {w, double(p.e1)}};
    case tFlaechenStueck::kGable: return {{0, double(p.e1)}, {double(p.k), double(p.height)}, {w, double(p.e2)}};
    case tFlaechenStueck::kFlatGable:
        return {{0, double(p.e1)}, {double(p.k), double(p.height)}, {w - p.f, double(p.height)}, {w, double(p.e2)}};
    default: return {};
    }
}

// Whole millimetres as the drawing rounds them (half up).
LONG roundMm(double value)
{
    return static_cast<LONG>(std::floor(value + 0.5));
}

}  // namespace

bool isEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

tFlaechenStueck::tFlaechenStueck(int kindValue, int widthValue, int heightValue, int e1Value, int e2Value, int kValue,
                                 int fValue)
    : width(widthValue), height(heightValue), kind(kindValue)
{
    switch (kind) {
    case kSlopeRising:
    case kSlopeFalling: e1 = e1Value; break;
    case kGable:
        e1 = e1Value;
        e2 = e2Value;
        k = kValue;
        break;
    case kFlatGable:
        e1 = e1Value;
        e2 = e2Value;
        k = kValue;
        f = fValue;
        break;
    default: break;
    }
}

// Duplicates are kept: positions {0, 500} with W = 1000 give 0, 0, 500, 1000, so joint i + 1 stays
// profile i.
std::vector<std::int32_t> tFlaechenStueck::joints() const
{
    std::vector<std::int32_t> j;
    j.reserve(positions.size() + 2);
    j.push_back(0);
    j.insert(j.end(), positions.begin(), positions.end());
    j.push_back(width);
    return j;
}

double tFlaechenStueck::area() const
{
    const double w = width, h = height;
    switch (kind) {
    case kRectangle: return w * h;
    case kSlopeRising:
    case kSlopeFalling: return w * (h - e1) / 2 + w * e1;
    case kGable: return k * (e1 + h) / 2 + (w - k) * (h + e2) / 2;
    // Takes the two corner triangles off the full rectangle: 2000 x 2500 with e1 = e2 = 2000 and k
    // = f = 900 loses 2 x 225000 and leaves 4550000 mm².
    case kFlatGable: return w * h - k * (h - e1) / 2.0 - f * (h - e2) / 2.0;
    default: return 0.0;
    }
}

double tFlaechenStueck::heightAtX(double x) const
{
    const double w = width, h = height;
    switch (kind) {
    case kRectangle: return h;
    case kSlopeRising: return w > 0 ? e1 + (h - e1) * x / w : (x <= 0 ? e1 : h);
    case kSlopeFalling: return w > 0 ? h + (e1 - h) * x / w : (x <= 0 ? h : e1);
    case kGable:
        // x = k belongs to the rising side, so with k = 0 the start yields e1 and the falling side
        // begins just after it.
        if (x > k) return w > k ? h + (e2 - h) * (x - k) / (w - k) : e2;
        return k > 0 ? e1 + (h - e1) * x / k : e1;
    case kFlatGable:
        if (x > k && x < w - f) return h;
        if (x > k) return f > 0 ? h + (e2 - h) * (x - (w - f)) / f : e2;
        return k > 0 ? e1 + (h - e1) * x / k : e1;
    default: return -1.0;
    }
}

double tFlaechenStueck::heightAt(int i) const
{
    if (kind < kRectangle || kind > kSlopeFalling) return -1.0;
    // Without profiles of its own a piece is cut to its full height at both edges.
    if (positions.empty() || kind == kRectangle) return height;
    const std::vector<std::int32_t> j = joints();
    if (i < 0 || i >= static_cast<int>(j.size())) return -1.0;
    return heightAtX(j[static_cast<std::size_t>(i)]);
}

// Cuts each top edge segment to the span above the rectangle's lower side and joins the bounds of
// these spans. A rise from 1000 to 2000 over W = 1000, clipped from y = 1500, passes that height
// at x = 500, so the result starts there. out is cleared before r is read, so the two must be
// different objects.
void tFlaechenStueck::clipToRect(const RECT& r, RECT& out) const
{
    out = RECT{};
    const double left = std::max<double>(r.left, 0), right = std::min<double>(r.right, width);
    const double bottom = std::max<double>(r.top, 0);  // y grows upwards: top is the lower edge
    if (right <= left || r.bottom <= bottom) return;
    const std::vector<Vertex> edge = topEdge(*this);
    if (edge.empty()) return;

    bool found = false;
    double xMin = 0, xMax = 0, yMax = 0;
    for (std::size_t s = 0; s + 1 < edge.size(); ++s) {
        const Vertex a = edge[s], b = edge[s + 1];
        if (b.x - a.x <= 0) continue;  // a vertical step bounds no area of its own
        const double x0 = std::max(a.x, left), x1 = std::min(b.x, right);
        if (x1 <= x0) continue;
        const double slope = (b.y - a.y) / (b.x - a.x);
        const double y0 = a.y + slope * (x0 - a.x), y1 = a.y + slope * (x1 - a.x);
        double from = x0, to = x1;
        if (y0 <= bottom && y1 <= bottom) continue;
        // Here one end lies above the lower side and the other does not, so the slope cannot be
        // zero in either division.
        if (y0 <= bottom) from = a.x + (bottom - a.y) / slope;
        else if (y1 <= bottom) to = a.x + (bottom - a.y) / slope;
        if (to <= from) continue;
        const double top = std::max(a.y + slope * (from - a.x), a.y + slope * (to - a.x));
        xMin = found ? std::min(xMin, from) : from;
        xMax = found ? std::max(xMax, to) : to;
        yMax = found ? std::max(yMax, top) : top;
        found = true;
    }
    if (!found) return;
    // The height is capped at r.bottom only here, after the segments are joined. A sliver that
    // rounds to no width or height leaves out empty.
    RECT clip{roundMm(xMin), static_cast<LONG>(bottom), roundMm(xMax), roundMm(std::min<double>(yMax, r.bottom))};
    if (!isEmptyRect(clip)) out = clip;
}
