/*
 * Does the geometry of regions, stored as bands of rows with sorted spans, and offers it through
 * region handles. Polygons and ellipses are sampled at pixel centres row by row, while combine
 * cuts two regions at all their band edges and merges the spans slice by slice. Each of these
 * paths ends in appendBand, which must be fed from top to bottom and drops or joins bands so that
 * one set of pixels has one representation. Equality and complexity depend on that form. The
 * handle functions at the end resolve their arguments with objectAs and return ERROR, FALSE or
 * null when one is unsuitable.
 */
#include "GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gdi_detail {

using Spans = std::vector<std::pair<LONG, LONG>>;

namespace {

// Boolean of two span lists by a sweep over their edges.
Spans combineSpans(const Spans& a, const Spans& b, int mode)
{
    // Membership can change only at an edge, so testing the left end of each interval between
    // neighbouring edges settles the whole interval. For [0, 10) and [5, 15) the edges are 0, 5,
    // 10, 15; RGN_XOR keeps [0, 5) and [10, 15).
    std::vector<LONG> xs;
    for (const auto& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
    for (const auto& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto inside = [](const Spans& spans, LONG x) {
        for (const auto& s : spans)
            if (x >= s.first && x < s.second)
                return true;
        return false;
    };
    Spans out;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const bool inA = inside(a, xs[i]);
        const bool inB = inside(b, xs[i]);
        bool keep = false;
        switch (mode) {
        case RGN_AND: keep = inA && inB; break;
        case RGN_OR: keep = inA || inB; break;
        case RGN_XOR: keep = inA != inB; break;
        case RGN_DIFF: keep = inA && !inB; break;
        default: keep = inA; break;
        }
        if (!keep)
            continue;
        // Joins pieces that touch, so RGN_OR of the same two spans gives one span [0, 15) rather
        // than three. Band comparison needs spans in this joined form.
        if (!out.empty() && out.back().second == xs[i])
            out.back().second = xs[i + 1];
        else
            out.emplace_back(xs[i], xs[i + 1]);
    }
    return out;
}

}  // namespace

// Expects bands in order of increasing top, with spans sorted and disjoint. Empty bands are
// dropped, and a band that continues the previous one with equal spans only extends it: rows [0,
// 1) and [1, 2) with the same spans become [0, 2).
void RegionData::appendBand(LONG top, LONG bottom, Spans spans)
{
    if (spans.empty() || bottom <= top)
        return;
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().spans == spans) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back({top, bottom, std::move(spans)});
}

RegionData RegionData::fromRect(LONG left, LONG top, LONG right, LONG bottom)
{
    RegionData r;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Zero width must be caught here, since a span [5, 5) would still make a non-empty list; zero
    // height is left to appendBand.
    if (left < right)
        r.appendBand(top, bottom, {{left, right}});
    return r;
}

// Takes each row at its centre, finds where the polygon's edges cross it and turns the inside
// stretches into spans. Fewer than three points give an empty region.
RegionData RegionData::fromPolygon(const POINT* points, int count, int fillMode)
{
    RegionData r;
    if (!points || count < 3)
        return r;
    LONG minY = std::numeric_limits<LONG>::max();
    LONG maxY = std::numeric_limits<LONG>::min();
    for (int i = 0; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    struct Crossing { double x; int dir; };
    std::vector<Crossing> crossings;
    for (LONG y = minY; y < maxY; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& p = points[i];
            // The modulo closes the figure by joining the last point to the first.
            const POINT& q = points[(i + 1) % count];
            // Horizontal edges never cross a row centre, and they would divide by zero below.
            if (p.y == q.y)
                continue;
            const double y0 = std::min(p.y, q.y);
            const double y1 = std::max(p.y, q.y);
            // Vertices have whole coordinates and yc ends in .5, so no row passes through a vertex
            // and a corner shared by two edges is not counted twice.
            if (yc < y0 || yc >= y1)
                continue;
            const double t = (yc - p.y) / double(q.y - p.y);
            crossings.push_back({p.x + t * (q.x - p.x), q.y > p.y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        Spans spans;
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            const int before = winding;
            winding += crossings[i].dir;
            // Decides whether the stretch between crossings i - 1 and i is inside. Two nested
            // squares drawn in the same direction may cross at 0, 2, 8 and 10: the winding count
            // runs 1, 2, 1, so WINDING fills [0, 10), while ALTERNATE takes only odd i and fills
            // [0, 2) and [8, 10).
            const bool wasInside = fillMode == WINDING ? before != 0 : (i % 2) == 1;
            if (!wasInside || i == 0)
                continue;
            // Rounds to the first pixel whose centre lies at or right of the crossing, so a centre
            // exactly on the left edge is in and one on the right edge is out. For the triangle
            // (0,0), (4,0), (0,4), row 0 crosses at 0 and 3.5, giving [0, 3).
            const LONG x0 = static_cast<LONG>(std::ceil(crossings[i - 1].x - 0.5));
            const LONG x1 = static_cast<LONG>(std::ceil(crossings[i].x - 0.5));
            if (x1 <= x0)
                continue;
            // WINDING can yield neighbouring stretches that touch; they are joined to keep the
            // spans disjoint.
            if (!spans.empty() && spans.back().second >= x0)
                spans.back().second = std::max(spans.back().second, x1);
            else
                spans.emplace_back(x0, x1);
        }
        r.appendBand(y, y + 1, std::move(spans));
    }
    return r;
}

// Solves the ellipse equation at each row centre and rounds as fromPolygon does. For the box 0, 0,
// 4, 4, row 0 has a half width of about 1.32 around 2 and gives [1, 3); rows 1 and 2 both give [0,
// 4) and share a band.
RegionData RegionData::fromEllipse(LONG left, LONG top, LONG right, LONG bottom)
{
    RegionData r;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0;
    const double ry = (bottom - top) / 2.0;
    if (rx <= 0 || ry <= 0)
        return r;
    for (LONG y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // Keeps the argument of the square root positive.
        if (std::fabs(dy) >= 1)
            continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        const LONG x0 = static_cast<LONG>(std::ceil(cx - half - 0.5));
        const LONG x1 = static_cast<LONG>(std::ceil(cx + half - 0.5));
        if (x1 > x0)
            r.appendBand(y, y + 1, {{x0, x1}});
    }
    return r;
}

const Spans* RegionData::spansAt(LONG y) const
{
    // Finds the first band that ends below y, which works because bands are sorted and disjoint.
    // With bands [0, 5) and [8, 12), y = 5 finds the second, whose top is still further down, so
    // the row lies in a gap. The returned pointer lasts only until the region changes.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                               [](LONG value, const RegionBand& band) { return value < band.bottom; });
    if (it == m_bands.end() || y < it->top)
        return nullptr;
    return &it->spans;
}

RegionData RegionData::combine(const RegionData& a, const RegionData& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    std::vector<LONG> ys;
    for (const auto& band : a.m_bands) { ys.push_back(band.top); ys.push_back(band.bottom); }
    for (const auto& band : b.m_bands) { ys.push_back(band.top); ys.push_back(band.bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RegionData out;
    static const Spans empty;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        // No band starts or ends between neighbouring ys, so the row at ys[i] speaks for the whole
        // slice. A region without a band there takes part as an empty list.
        const Spans* sa = a.spansAt(ys[i]);
        const Spans* sb = b.spansAt(ys[i]);
        out.appendBand(ys[i], ys[i + 1], combineSpans(sa ? *sa : empty, sb ? *sb : empty, mode));
    }
    return out;
}

bool RegionData::contains(LONG x, LONG y) const
{
    const Spans* spans = spansAt(y);
    if (!spans)
        return false;
    for (const auto& s : *spans)
        if (x >= s.first && x < s.second)
            return true;
    return false;
}

RECT RegionData::box() const
{
    RECT r;
    if (m_bands.empty())
        return r;
    r.top = m_bands.front().top;
    r.bottom = m_bands.back().bottom;
    r.left = std::numeric_limits<LONG>::max();
    r.right = std::numeric_limits<LONG>::min();
    // Stored bands always have at least one span, and spans are sorted, so the first and last are
    // the extremes.
    for (const auto& band : m_bands) {
        r.left = std::min(r.left, band.spans.front().first);
        r.right = std::max(r.right, band.spans.back().second);
    }
    return r;
}

int RegionData::complexity() const
{
    if (m_bands.empty())
        return NULLREGION;
    // A plain rectangle is always one band with one span, because appendBand joins equal
    // neighbours.
    return (m_bands.size() == 1 && m_bands.front().spans.size() == 1) ? SIMPLEREGION : COMPLEXREGION;
}

// Everything moves by the same amount, so order, gaps and joined bands stay as they were.
void RegionData::offset(LONG dx, LONG dy)
{
    for (auto& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (auto& s : band.spans) {
            s.first += dx;
            s.second += dx;
        }
    }
}

// Lists disjoint rectangles from top to bottom and, within a band, from left to right.
std::vector<RECT> RegionData::rects() const
{
    std::vector<RECT> out;
    for (const auto& band : m_bands)
        for (const auto& s : band.spans) {
            RECT r;
            r.left = s.first;
            r.right = s.second;
            r.top = band.top;
            r.bottom = band.bottom;
            out.push_back(r);
        }
    return out;
}

// Comparing band by band is enough because equal areas are always stored as equal bands.
bool RegionData::operator==(const RegionData& other) const
{
    if (m_bands.size() != other.m_bands.size())
        return false;
    for (std::size_t i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].top != other.m_bands[i].top || m_bands[i].bottom != other.m_bands[i].bottom ||
            m_bands[i].spans != other.m_bands[i].spans)
            return false;
    return true;
}

}  // namespace gdi_detail

using namespace gdi_detail;

namespace {

// An empty region is still a real object with a handle, so it can serve as the destination of
// CombineRgn.
HRGN makeRegion(RegionData data)
{
    auto* r = new Region;
    r->data = std::move(data);
    return registerObject(r);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return makeRegion(RegionData::fromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // Two points are accepted, but fromPolygon makes an empty region of them.
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    return makeRegion(RegionData::fromPolygon(points, count, fillMode));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return makeRegion(RegionData::fromEllipse(left, top, right, bottom));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    auto* d = objectAs<Region>(destination, Kind::Region);
    auto* a = objectAs<Region>(source1, Kind::Region);
    auto* b = objectAs<Region>(source2, Kind::Region);
    // The second source is needed for all modes but RGN_COPY. On ERROR the destination is left
    // unchanged.
    if (!d || !a || (mode != RGN_COPY && !b) || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // The result is built completely before it is assigned, so the destination may also be one of
    // the sources.
    d->data = RegionData::combine(a->data, b ? b->data : RegionData(), mode);
    return d->data.complexity();
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    auto* r = objectAs<Region>(region, Kind::Region);
    if (!r)
        return ERROR;
    r->data.offset(dx, dy);
    return r->data.complexity();
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto* r = objectAs<Region>(region, Kind::Region);
    return r && r->data.contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    auto* r = objectAs<Region>(region, Kind::Region);
    if (!r || !rect)
        return FALSE;
    // fromRect puts swapped corners in order. Half-open edges mean that a rectangle merely
    // touching the region does not count as overlapping.
    const RegionData overlap =
        RegionData::combine(r->data, RegionData::fromRect(rect->left, rect->top, rect->right, rect->bottom), RGN_AND);
    return overlap.isEmpty() ? FALSE : TRUE;
}

int GetRgnBox(HRGN region, LPRECT box)
{
    auto* r = objectAs<Region>(region, Kind::Region);
    if (!r || !box)
        return ERROR;
    *box = r->data.box();
    return r->data.complexity();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto* ra = objectAs<Region>(a, Kind::Region);
    auto* rb = objectAs<Region>(b, Kind::Region);
    // Two empty regions are equal, but an invalid handle equals nothing, not even itself.
    return ra && rb && ra->data == rb->data ? TRUE : FALSE;
}
