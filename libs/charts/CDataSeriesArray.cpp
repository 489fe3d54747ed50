/*
 * Owns the series of a chart and supplies the geometry that hit testing uses for bars and areas.
 * applyChartType turns a type code into a chart kind and a window length; addDataSeries reads
 * both, so the type has to be set first if a new time series is to start filled. Points added
 * through addPoint refresh the extents common to all series. The geometry functions are static and
 * work from their arguments alone, which lets CDataSeries::hitTest call them without an array.
 */
#include "CDataSeriesArray.h"

#include "C2DScale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

bool isTimeLinesType(int type)
{
    return type == 16 || type == 31 || type == 61 || type == 121 || type == 301 || type == 601;
}

// Each code is one above the matching lines code, for example 62 and 61, so taking 1 off gives the
// same length for m_window.
bool isTimeAreasType(int type)
{
    return type == 17 || type == 32 || type == 62 || type == 122 || type == 302 || type == 602;
}

}  // namespace

CDataSeriesArray::CDataSeriesArray() : m_minX(DBL_MAX), m_maxX(-DBL_MAX), m_minY(DBL_MAX), m_maxY(-DBL_MAX)
{
}

// The array holds plain pointers, so the series have to be deleted one by one.
CDataSeriesArray::~CDataSeriesArray()
{
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i)
        delete m_series[i];
}

int CDataSeriesArray::addDataSeries(CString name, unsigned long color, int lineWeight, unsigned long fillColor)
{
    auto* series = new CDataSeries;
    series->m_name = name;
    series->m_color = static_cast<COLORREF>(color);
    series->m_lineWeight = lineWeight;
    series->m_fillColor = static_cast<COLORREF>(fillColor);
    const int index = static_cast<int>(m_series.Add(series));
    if (isTimeChartType(m_chartType)) {
        // A time series starts full of zeros over the last window of whole seconds.
        series->m_window = m_window;
        const double now = static_cast<double>(std::time(nullptr));
        // Counts down so that the oldest point is stored first: a window of 61 gives x values from
        // now - 60 to now. The series never exceeds its window here, so nothing is dropped while
        // filling.
        for (int i = m_window - 1; i >= 0; --i) {
            CDataPoint zero;
            zero.m_x = now - i;
            zero.m_y = 0;
            zero.m_series = index;
            series->addPoint(zero);
        }
        // The zeros went straight into the series, past this class's addPoint, so the common
        // extents must be refreshed here.
        recalculateExtents();
    }
    return index;
}

CDataSeries* CDataSeriesArray::getDataSeries(int index)
{
    return m_series.GetAt(index);
}

// Deletes the series before the array forgets their pointers. Pointers to series or points
// obtained earlier are invalid afterwards; chart type and window length stay.
void CDataSeriesArray::purge()
{
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i)
        delete m_series[i];
    m_series.RemoveAll();
    resetExtents();
}

void CDataSeriesArray::setColor(unsigned long color, int index)
{
    if (index < 0)
        return;
    m_series.GetAt(index)->m_color = static_cast<COLORREF>(color);
}

unsigned long CDataSeriesArray::getColor(int index)
{
    if (index < 0)
        return 0;
    return m_series.GetAt(index)->m_color;
}

void CDataSeriesArray::setLineWeight(int weight, int index)
{
    if (index < 0)
        return;
    m_series.GetAt(index)->m_lineWeight = weight;
}

int CDataSeriesArray::getLineWeight(int index)
{
    if (index < 0)
        return 0;
    return m_series.GetAt(index)->m_lineWeight;
}

int CDataSeriesArray::addPoint(const CDataPoint& point, int seriesIndex)
{
    if (seriesIndex < 0 || seriesIndex >= m_series.GetSize())
        return 0;
    // The caller's point is const, and the stored one must know its series, so the index is set on
    // a copy. An index outside the series stores nothing and answers 0.
    CDataPoint copy = point;
    copy.m_series = seriesIndex;
    const int answer = m_series[seriesIndex]->addPoint(copy);
    // Done over all points, because the call may have dropped an old point that was an extreme.
    recalculateExtents();
    // CChartWnd::OnPaint reads this to decide whether the next paint of a time-area chart may
    // scroll.
    m_lastAddResult = answer;
    return answer;
}

// Time codes become one of two chart kinds, with the length kept in m_window: 61 and 62 both give
// 61. Any other code is taken as the kind itself, and a length of 0 means no limit for series
// added later.
int CDataSeriesArray::applyChartType(int type)
{
    if (isTimeLinesType(type)) {
        m_chartType = CHART_TIME_LINES;
        m_window = static_cast<unsigned short>(type);
        for (std::intptr_t i = 0; i < m_series.GetSize(); ++i)
            m_series[i]->m_window = static_cast<unsigned short>(type);
    } else if (isTimeAreasType(type)) {
        m_chartType = CHART_TIME_AREAS;
        m_window = static_cast<unsigned short>(type - 1);
        for (std::intptr_t i = 0; i < m_series.GetSize(); ++i)
            m_series[i]->m_window = static_cast<unsigned short>(type);
    } else {
        m_chartType = type;
        m_window = 0;
    }
    return m_chartType;
}

// The length of the longest series, 0 without any. It sets the X range of bar charts and the room
// for each bar.
int CDataSeriesArray::maxPointCount() const
{
    int most = 0;
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i)
        most = std::max(most, m_series[i]->count());
    return most;
}

void CDataSeriesArray::resetExtents()
{
    m_minX = DBL_MAX;
    // DBL_MIN is a tiny positive number, so values that are all negative leave the maximum
    // practically at zero: -5 and -2 give a minimum of -5 and a maximum just above 0.
    m_maxX = DBL_MIN;
    m_minY = DBL_MAX;
    m_maxY = DBL_MIN;
}

void CDataSeriesArray::recalculateExtents()
{
    // Starting afresh lets the extents shrink too. Without points the minimum stays above the
    // maximum.
    resetExtents();
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i) {
        const CDataSeries* s = m_series[i];
        for (int k = 0; k < s->count(); ++k) {
            const CDataPoint* p = s->point(k);
            m_minX = std::min(m_minX, p->m_x);
            m_maxX = std::max(m_maxX, p->m_x);
            m_minY = std::min(m_minY, p->m_y);
            m_maxY = std::max(m_maxY, p->m_y);
        }
    }
}

void CDataSeriesArray::setPieDepth(double value)
{
    // Limits the value to 0 to 100; dragging in CChartWnd passes pointer positions here without
    // checking them.
    if (value + kEpsilon < 0)
        value = 0;
    else if (value + kEpsilon > 100)
        value = 100;
    m_pieDepth = value;
}

void CDataSeriesArray::setPieTilt(double value)
{
    // Limits the tilt to 5 to 49.5: a drag that yields 67.5 is stored as 49.5, and 0 becomes 5.
    if (value + kEpsilon < 5)
        value = 5;
    else if (value + kEpsilon > 49.5)
        value = 49.5;
    m_pieTilt = value;
}

int CDataSeriesArray::barWidth(int plotWidth, int seriesCount, int maxPointCount)
{
    if (seriesCount <= 0 || maxPointCount <= 0)
        return 0;
    // Whole-number division finds the slot of one bar, and about half of it is used. A plot of 400
    // pixels with 2 series of 5 points gives 40, and 41 * 0.5 is cut to 20. A slot below one pixel
    // gives 0, which callers take as no bar.
    return static_cast<int>(std::trunc((plotWidth / seriesCount / maxPointCount + 1) * 0.5));
}

// Answers the front face of bar k of series j in pixels. When the width is 0 it returns early, so
// callers must test the width before using the edges.
BarGeometry CDataSeriesArray::barGeometry(const C2DScale& scale, const RECT& plot, const CDataPoint& point, int k,
                                          int j, int seriesCount, int maxPointCount, double offsetY)
{
    BarGeometry bar;
    bar.width = barWidth(plot.right - plot.left, seriesCount, maxPointCount);
    if (bar.width == 0)
        return bar;
    const int w = bar.width;
    // Centres the bars of all series around x = k + 1, with one pixel between neighbours. For a
    // unit of 66 pixels, width 20 and 2 series, the offsets are 66 + 0 - 21 = 45 and 66 + 21 - 21
    // = 66, so the bars cover 45 to 65 and 66 to 86, counted from mapX(k).
    const int group = scale.mapX(1) - scale.mapX(0) + j * (w + 1) - static_cast<int>(std::trunc((w + 1) * seriesCount * 0.5));
    bar.left = group + scale.mapX(k);
    bar.right = bar.left + w;
    // Pixels grow downwards, so a negative bar has its base at the value and its top at the zero
    // line. That keeps base at or below top on the screen, as the outline in hitTest expects.
    if (point.m_y <= 0) {
        bar.base = scale.mapY(point.m_y + offsetY);
        bar.top = scale.mapY(offsetY);
    } else {
        double minY = 0, maxY = 0;
        scale.range(AXIS_Y, minY, maxY);
        // A positive bar stands on the zero line, shifted by the offset, if the axis shows it.
        // With a range of 10 to 50 and no offset it stands on 10 instead.
        bar.base = (minY <= offsetY && offsetY <= maxY) ? scale.mapY(offsetY) : scale.mapY(minY);
        bar.top = scale.mapY(point.m_y + offsetY);
    }
    return bar;
}

// Returns the curve closed down to the zero line, or nothing for a series without points.
std::vector<POINT> CDataSeriesArray::areaPolygon(const C2DScale& scale, const RECT& plot, const CDataSeries& series,
                                                 int chartType, double offsetX, double offsetY)
{
    std::vector<POINT> points;
    const int n = series.count();
    if (n == 0)
        return points;
    for (int i = 0; i < n; ++i) {
        const CDataPoint* p = series.point(i);
        // Area charts space the points evenly by index and ignore their x; other kinds use the x
        // value with its offset.
        const double v = chartType == CHART_AREAS ? i : p->m_x + offsetX;
        points.push_back({scale.mapX(v), scale.mapY(p->m_y + offsetY)});
    }
    const LONG zeroY = scale.mapY(0) - 1;
    // One point has no width, so its height is carried on to the right edge of the plot.
    if (n == 1) {
        const POINT only = points[0];
        return {{only.x + 1, zeroY}, only, {plot.right - 1, only.y}, {plot.right - 1, plot.bottom}};
    }
    // The sides move in by one pixel each. For points at x = 10, 50 and 90 the corners lie at 11,
    // 11, 50, 89 and 89, the first and last of them on the base line.
    const POINT first = {points.front().x + 1, zeroY};
    const POINT last = {points.back().x - 1, zeroY};
    points.front().x += 1;
    points.back().x -= 1;
    points.insert(points.begin(), first);
    points.push_back(last);
    return points;
}

namespace {

// Margin of the clip rectangle around the plot: beyond the deepest 3D look (255 pixels) and
// the widest pen.
constexpr double kClipMargin = 1024.0;

}  // namespace

// Cuts a polygon down to the plot plus a margin, which keeps far-off coordinates out of the
// drawing and region calls. The result may be empty, as it is for a null pointer or a count of 0.
std::vector<POINT> CDataSeriesArray::clippedToPlot(const POINT* points, int count, const RECT& plot)
{
    struct Pt {
        double x, y;
    };
    std::vector<Pt> ring;
    for (int i = 0; points && i < count; ++i)
        ring.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
    // A plot from 0 to 400 is cut at -1024 and 1424, so the cut edges lie well outside what is
    // visible.
    const double left = plot.left - kClipMargin, right = plot.right + kClipMargin;
    const double top = plot.top - kClipMargin, bottom = plot.bottom + kClipMargin;
    // One half-plane after the other (Sutherland-Hodgman); the rectangle is convex, so every
    // point inside it keeps its winding number and both fill rules fill what they filled.
    auto clip = [&ring](auto inside, auto cross) {
        // One trip around the ring: corners inside are kept, and an edge that changes sides adds
        // its crossing point. An edge running from outside to inside thus adds the crossing first,
        // and the next step adds the corner.
        std::vector<Pt> out;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Pt& a = ring[i];
            // The remainder joins the last corner to the first, so the closing edge is cut as
            // well.
            const Pt& b = ring[(i + 1) % ring.size()];
            const bool aIn = inside(a), bIn = inside(b);
            if (aIn)
                out.push_back(a);
            if (aIn != bIn)
                out.push_back(cross(a, b));
        }
        ring.swap(out);
    };
    // Only called for an edge with one end on each side, so the divisor cannot be zero. From (0,
    // 0) to (4000, 200), the crossing at x = 2000 has y = 100.
    auto atX = [](double x) {
        return [x](const Pt& a, const Pt& b) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](const Pt& a, const Pt& b) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([left](const Pt& p) { return p.x >= left; }, atX(left));
    clip([right](const Pt& p) { return p.x <= right; }, atX(right));
    clip([top](const Pt& p) { return p.y >= top; }, atY(top));
    clip([bottom](const Pt& p) { return p.y <= bottom; }, atY(bottom));
    std::vector<POINT> out;
    // Rounded only after the fourth cut, so rounding errors do not add up from one pass to the
    // next.
    for (const Pt& p : ring)
        out.push_back({static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
    return out;
}
