// Drawing of the series in each chart mode.
#include "CDataSeriesArray.h"

#include "C2DScale.h"
#include "CMemDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Double machine epsilon, added in drawPie to the angle that is compared with 359.9.
constexpr double kEpsilon = 2.220446049250313e-16;

// Shared by every chart of the process: the scrolling time chart counts its incremental paints
// here (2 = the next paint fills everything).
int g_areaCounter = 2;

double radians(double degrees)
{
    // Four times atan(1) is pi, so this is degrees / 360 * 2 pi: 90 gives about 1.5708.
    return degrees / 360.0 * 2.0 * 4.0 * std::atan(1.0);
}

// The point at `angle` degrees clockwise from twelve o'clock on the ellipse in `r`.
POINT piePoint(const RECT& r, double angle)
{
    // Truncation pulls towards the centre on both sides, and the cosine is subtracted because
    // pixel rows grow downwards. In a 100 by 100 rectangle at the origin, 90 degrees gives (100,
    // 50) and 180 gives (50, 100).
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const double w = r.right - r.left;
    const double h = r.bottom - r.top;
    return {cx + static_cast<LONG>(std::trunc(std::sin(radians(angle)) * w / 2)),
            cy - static_cast<LONG>(std::trunc(std::cos(radians(angle)) * h / 2))};
}

// Compares two entries of an array of point pointers by magnitude (the points themselves
// hold strings and cannot be moved byte-wise by the C library's sort).
int compareMagnitude(const void* a, const void* b)
{
    const double x = std::fabs((*static_cast<const CDataPoint* const*>(a))->m_y);
    const double y = std::fabs((*static_cast<const CDataPoint* const*>(b))->m_y);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Selects a pen, and a brush when a colour is given, for the lifetime of the object. With a null
// brushColor the brush already in the DC stays. Code that needs several colours in a row gives
// each object its own block, so that one restores before the next selects.
class Tools {
public:
    Tools(CDC* dc, int penWidth, COLORREF penColor, const COLORREF* brushColor)
        : m_dc(dc), m_pen(PS_SOLID, penWidth, penColor)
    {
        m_oldPen = dc->SelectObject(&m_pen);
        if (brushColor) {
            m_brush.CreateSolidBrush(*brushColor);
            m_oldBrush = dc->SelectObject(&m_brush);
        }
    }
    ~Tools()
    {
        // The old objects go back before the members m_pen and m_brush are destroyed, because GDI
        // must not delete an object that is still selected into a DC.
        m_dc->SelectObject(m_oldPen);
        if (m_oldBrush)
            m_dc->SelectObject(m_oldBrush);
    }

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
};

}  // namespace

// Keeps dc and scale in members, where the drawing helpers read them without testing them again,
// so the helpers rely on the checks made here. A chart type without a case draws nothing.
void CDataSeriesArray::draw(CMemDC* dc, C2DScale* scale)
{
    m_dc = dc;
    m_scale = scale;
    if (!dc || !scale || !scale->getPlotRect())
        return;
    switch (m_chartType) {
    case CHART_LINES:
    case CHART_TIME_LINES: drawLines(); break;
    case CHART_BARS:
    case CHART_BARS_3D: drawBars(); break;
    case CHART_POINTS:
    case CHART_POINTS_JOINED: drawMarkers(); break;
    case CHART_PIE: drawPie(false); break;
    case CHART_PIE_3D: drawPie(true); break;
    case CHART_AREAS:
    case CHART_TIME_AREAS: drawAreas(); break;
    default: break;
    }
}

void CDataSeriesArray::fillClipped(const POINT* points, int count, const RECT& plot)
{
    const std::vector<POINT> clipped = clippedToPlot(points, count, plot);
    // Fewer than three points left after the cut enclose no area, so nothing is drawn.
    if (clipped.size() >= 3)
        m_dc->polygon(clipped.data(), static_cast<int>(clipped.size()));
}

void CDataSeriesArray::drawLines()
{
    auto pointsOf = [this](const CDataSeries* s) {
        std::vector<POINT> out;
        for (int k = 0; k < s->count(); ++k) {
            const CDataPoint* p = s->point(k);
            out.push_back({m_scale->mapX(p->m_x + m_offsetX), m_scale->mapY(p->m_y + m_offsetY)});
        }
        return out;
    };
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i) {
        const CDataSeries* s = m_series[i];
        if (s->count() == 0)
            continue;
        const std::vector<POINT> line = pointsOf(s);
        // The band fills the space between this series and the next; a fill colour of 0 means no
        // band, and the last series has no neighbour to fill towards. It is painted before the
        // line so that the line stays on top.
        if (s->m_fillColor != 0 && i + 1 < m_series.GetSize() && m_series[i + 1]->count() > 0) {
            std::vector<POINT> band = line;
            const std::vector<POINT> next = pointsOf(m_series[i + 1]);
            // The next series is appended backwards, so the outline runs out along one line and
            // back along the other: A0, A1, B1, B0. In forward order the connecting sides would
            // cut across the band.
            band.insert(band.end(), next.rbegin(), next.rend());
            band = clippedToPlot(band.data(), static_cast<int>(band.size()), *m_scale->getPlotRect());
            CRgn region;
            if (band.size() >= 3 && region.CreatePolygonRgn(band.data(), static_cast<int>(band.size()), WINDING)) {
                CBrush brush(chart_colors::darken(s->m_fillColor));
                m_dc->fillRgn(&region, &brush);
            }
        }
        Tools tools(m_dc, s->m_lineWeight, s->m_color, nullptr);
        m_dc->polyline(line.data(), static_cast<int>(line.size()));
    }
}

void CDataSeriesArray::drawMarkers()
{
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i) {
        const CDataSeries* s = m_series[i];
        if (s->count() == 0)
            continue;
        Tools tools(m_dc, s->m_lineWeight, s->m_color, &s->m_color);
        const CDataPoint* first = s->point(0);
        // Starting at the first point gives the first lineTo of the joined mode no length; each
        // later one runs from the point before.
        m_dc->moveTo(m_scale->mapX(first->m_x + m_offsetX), m_scale->mapY(first->m_y + m_offsetY));
        for (int k = 0; k < s->count(); ++k) {
            const CDataPoint* p = s->point(k);
            const int x = m_scale->mapX(p->m_x + m_offsetX);
            const int y = m_scale->mapY(p->m_y + m_offsetY);
            // GDI leaves out the right and bottom edges, so this covers five pixels centred on the
            // point: for x = 10, columns 8 to 12.
            m_dc->ellipse(x - 2, y - 2, x + 3, y + 3);
            if (m_chartType == CHART_POINTS_JOINED)
                m_dc->lineTo(x, y);
        }
    }
}

// Paints series after series, each bar as front, side and top face. Captions are only collected on
// the way, so that they land on top of the finished bars and can be dropped together.
void CDataSeriesArray::drawBars()
{
    const int c = seriesCount();
    const int m = maxPointCount();
    if (c == 0 || m == 0)
        return;
    const RECT plot = *m_scale->getPlotRect();
    const int dX = m_scale->depthX();
    const int dY = m_scale->depthY();
    struct Caption {
        CString text;
        int left;
        int width;
    };
    std::vector<Caption> captions;
    for (int j = 0; j < c; ++j) {
        const CDataSeries* s = m_series[j];
        for (int k = 0; k < s->count(); ++k) {
            const CDataPoint* p = s->point(k);
            const BarGeometry bar = barGeometry(*m_scale, plot, *p, k, j, c, m, m_offsetY);
            if (bar.width == 0)
                continue;
            // A single series shows the colour of each point, several series show their own. The
            // top face takes that colour as it is, the front is darkened once and the side twice.
            const COLORREF h = c == 1 ? p->m_color : s->m_color;
            const COLORREF front = chart_colors::darken(h);
            const COLORREF side = chart_colors::darken(front);
            const POINT frontFace[] = {{bar.left, bar.base}, {bar.right, bar.base}, {bar.right, bar.top}, {bar.left, bar.top}};
            // The rear corners lie dX to the right and dY up: with dX = 6 and dY = 4, the corner
            // (40, 100) has its rear partner at (46, 96). With no depth, side and top collapse to
            // lines.
            const POINT sideFace[] = {{bar.right + dX, bar.base - dY}, {bar.right, bar.base}, {bar.right, bar.top},
                                      {bar.right + dX, bar.top - dY}};
            const POINT topFace[] = {{bar.left + dX, bar.top - dY}, {bar.left, bar.top}, {bar.right, bar.top},
                                     {bar.right + dX, bar.top - dY}};
            {
                Tools tools(m_dc, 1, chart_colors::halve(h), &front);
                fillClipped(frontFace, 4, plot);
            }
            {
                Tools tools(m_dc, 1, chart_colors::halve(h), &side);
                fillClipped(sideFace, 4, plot);
            }
            {
                Tools tools(m_dc, 1, chart_colors::halve(h), &h);
                fillClipped(topFace, 4, plot);
            }
            // One caption serves the whole group of bars, so only the first series supplies it.
            // For three bars 10 wide starting at 100 and a text 20 wide, left is 95 and then moves
            // by 10 to 105, which centres the text on 115.
            if ((m_flags & 0x1000) && j == 0) {
                const int width = m_dc->GetTextExtent(p->m_label).cx;
                int left = (bar.left + bar.right - width) / 2;
                if (c > 1)
                    left += static_cast<int>(std::trunc((c - 1) * 0.5 * bar.width));
                captions.push_back({p->m_label, left, width});
            }
        }
    }
    // Captions show only when none of them crowds the one before.
    for (std::size_t i = 1; i < captions.size(); ++i)
        if (captions[i].left < captions[i - 1].left + captions[i - 1].width + 5)
            return;
    // The return above leaves the function, so a step added below is skipped too when captions
    // crowd. After a caption at 100 that is 30 wide, the next must start at 135 or later.
    const int y = m_scale->mapY(0) + 10;
    for (const Caption& caption : captions)
        m_dc->textOut(caption.left, y, caption.text);
}

// Draws the first series only, with slices clockwise from the smallest magnitude to the largest.
// The 3D form paints from back to front: lower disc, outer walls, upper disc, then the edges
// between walls. Changing that order would cover visible parts.
void CDataSeriesArray::drawPie(bool threeDimensional)
{
    if (m_series.GetSize() == 0 || m_series[0]->count() == 0)
        return;
    const CDataSeries* s = m_series[0];
    std::vector<const CDataPoint*> sorted;
    for (int k = 0; k < s->count(); ++k)
        sorted.push_back(s->point(k));
    std::qsort(sorted.data(), sorted.size(), sizeof(const CDataPoint*), compareMagnitude);
    std::vector<CDataPoint> points;
    for (const CDataPoint* p : sorted)
        points.push_back(*p);
    double sum = 0;
    for (const CDataPoint& p : points)
        sum += std::fabs(p.m_y);
    // Nothing to divide the circle by: all values zero (or not numbers).
    if (!(sum > 0) || !std::isfinite(sum))
        return;
    // Slice k spans angles[k] to angles[k + 1]. Values 1, -1 and 2 have the sum 4 and give 0, 90,
    // 180 and 360; a negative value counts by its size.
    std::vector<double> angles(points.size() + 1, 0.0);
    for (std::size_t k = 0; k < points.size(); ++k)
        angles[k + 1] = angles[k] + std::fabs(points[k].m_y) / sum * 360.0;

    CRect r(*m_scale->getPlotRect());
    if (r.Width() > r.Height()) {
        const int cut = (r.Width() - r.Height()) / 2;
        r.left += cut;
        r.right -= cut;
    } else {
        const int cut = (r.Height() - r.Width()) / 2;
        r.top += cut;
        r.bottom -= cut;
    }
    int depth = 0;
    if (threeDimensional) {
        r.DeflateRect(10, 10);
        // With a width of 200 after deflating and the default depth 100 and tilt 5, depth is 25
        // and a height of 200 loses 10 at the top and at the bottom.
        depth = static_cast<int>(std::trunc(r.Width() * 0.125 * m_pieDepth / 100));
        const int flatten = static_cast<int>(std::trunc(r.Height() * m_pieTilt / 100));
        r.top += flatten;
        r.bottom -= flatten;
        // Moving down by half the depth here, and up by the full depth before the upper disc,
        // keeps the body centred in the plot.
        r.OffsetRect(0, depth / 2);
    }
    const std::size_t n = points.size();
    // Pie runs counter-clockwise, so a slice starts at its larger angle. It reaches 10 degrees too
    // far, and the next slice paints over the excess; one ending at the full circle gets no
    // excess, as nothing follows to cover it. Angles 0, 90, 180, 360 give slices 350 to 100, 90 to
    // 190 and 180 to 360.
    auto startOf = [&](const RECT& disc, std::size_t k) {
        return angles[k + 1] + kEpsilon >= 359.9 ? piePoint(disc, angles[k + 1]) : piePoint(disc, angles[k + 1] + 10);
    };
    auto slices = [&](const RECT& disc) {
        for (std::size_t k = 0; k < n; ++k) {
            const COLORREF color = points[k].m_color;
            Tools tools(m_dc, 1, chart_colors::halve(color), &color);
            POINT start = startOf(disc, k);
            // A single slice is the whole disc, not the ten degrees between 350 and 360.
            POINT end = k == 0 ? (n == 1 ? start : piePoint(disc, 350)) : piePoint(disc, angles[k]);
            // Equal start and end points make GDI draw the complete ellipse, which the single
            // slice relies on.
            m_dc->pie(disc, start, end);
        }
    };
    slices(r);
    if (!threeDimensional)
        return;
    const int cy = (r.top + r.bottom) / 2;
    for (std::size_t k = 0; k < n; ++k) {
        const COLORREF color = points[k].m_color;
        Tools tools(m_dc, 1, color, &color);
        const POINT start = startOf(r, k);
        const POINT end = piePoint(r, angles[k]);
        // A wall faces the viewer only on the lower half of the rim. Going clockwise there means
        // going left, so the larger angle has the smaller x.
        if ((start.y > cy || end.y > cy) && start.x < end.x) {
            // The wall ends at the true boundary, without the 10 degrees of overlap that start
            // includes.
            POINT corner = piePoint(r, angles[k + 1]);
            if (angles[k + 1] >= 270 && angles[k] < 180)
                corner.y = end.y;
            const POINT wall[] = {corner, end, {end.x, end.y - depth}, {corner.x, corner.y - depth}};
            m_dc->polygon(wall, 4);
        }
        if (angles[k] < 90 && angles[k + 1] > 90) {
            const POINT b = piePoint(r, 90);
            const POINT side[] = {b, {b.x, b.y - depth}, {b.x - depth, b.y - depth}, {b.x - depth, b.y}};
            m_dc->polygon(side, 4);
        } else if (angles[k] < 270 && angles[k + 1] > 270) {
            const POINT b = piePoint(r, 270);
            const POINT side[] = {b, {b.x, b.y - depth}, {end.x, b.y - depth}, {end.x, b.y}};
            m_dc->polygon(side, 4);
        }
    }
    r.OffsetRect(0, -depth);
    slices(r);
    for (std::size_t k = 0; k < n; ++k) {
        if (angles[k] > 90 && angles[k] < 270) {
            Tools tools(m_dc, 1, chart_colors::halve(points[k].m_color), nullptr);
            const POINT start = piePoint(r, angles[k]);
            m_dc->moveTo(start.x, start.y);
            // LineTo leaves out its end pixel; the extra 1 lets the edge reach the lower rim.
            m_dc->lineTo(start.x, start.y + depth + 1);
        }
    }
}

// Plain areas are filled anew at each paint. Time areas either fill everything, or reuse the saved
// image and add just the newest segment of each series: shifted while scrolling, squeezed
// otherwise.
void CDataSeriesArray::drawAreas()
{
    const bool timeAreas = m_chartType == CHART_TIME_AREAS;
    const bool scroll = timeAreas && m_scrollMode && *m_scrollMode;
    const bool full = timeAreas && m_fullRedraw && *m_fullRedraw;
    const RECT plot = *m_scale->getPlotRect();
    const LONG zeroY = m_scale->mapY(0) - 1;

    // Pixel distance between the last two points of the first series.
    int s = 0;
    // Taken from the first series and used for all, so every series advances by the same step. It
    // stays 0 with fewer than two points.
    if (m_series.GetSize() > 0 && m_series[0]->count() >= 2) {
        const CDataSeries* first = m_series[0];
        const int n = first->count();
        s = m_scale->mapX(first->point(n - 1)->m_x + m_offsetX) - m_scale->mapX(first->point(n - 2)->m_x + m_offsetX);
    }
    auto newestSegment = [&](const CDataSeries* series) {
        const int n = series->count();
        if (n < 2)
            return;
        const CDataPoint* previous = series->point(n - 2);
        const CDataPoint* last = series->point(n - 1);
        const int xp = m_scale->mapX(previous->m_x + m_offsetX);
        const int yp = m_scale->mapY(previous->m_y + m_offsetY);
        const int yl = m_scale->mapY(last->m_y + m_offsetY);
        const POINT quad[] = {{xp - 1, zeroY}, {xp - 1, yp}, {xp - 1 + s, yl}, {xp - 1 + s, zeroY}};
        {
            Tools tools(m_dc, 1, series->m_color, &series->m_color);
            fillClipped(quad, 4, plot);
        }
        // The darker upper edge follows the fill, which would otherwise cover it.
        Tools edge(m_dc, 1, chart_colors::halve(series->m_color), nullptr);
        m_dc->moveTo(quad[1].x, quad[1].y);
        m_dc->lineTo(quad[2].x, quad[2].y);
    };
    auto savedImageDc = [&](CMemDC& source) {
        if (!m_savedImage || !m_savedImage->GetSafeHandle())
            return false;
        source.SelectObject(m_savedImage);
        return true;
    };

    if (scroll) {
        CMemDC source(m_dc);
        if (savedImageDc(source)) {
            // For a plot 300 wide and s = 10, image column 11 lands on plot column 1 and 289
            // columns are copied. The last 10 columns stay free for the newest segments, which
            // must therefore be drawn afterwards.
            const RECT destination = {plot.left + 1, plot.top, plot.left + 1 + (plot.right - plot.left - s - 1), plot.bottom};
            m_dc->bitBlt(destination, &source, CPoint(s + 1, 0), SRCCOPY);
        }
    }
    bool filledWhole = false;
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i) {
        const CDataSeries* series = m_series[i];
        if (series->count() == 0)
            continue;
        const std::vector<POINT> polygon = areaPolygon(*m_scale, plot, *series, m_chartType, m_offsetX, m_offsetY);
        const bool whole = !timeAreas || full || (!scroll && g_areaCounter >= 2);
        if (whole) {
            Tools tools(m_dc, 1, series->m_color, &series->m_color);
            const std::vector<POINT> clipped = clippedToPlot(polygon.data(), static_cast<int>(polygon.size()), plot);
            m_dc->polygon(clipped.data(), static_cast<int>(clipped.size()));
            filledWhole = true;
        }
        if (scroll)
            newestSegment(series);
        if (!scroll && (g_areaCounter == 0 || g_areaCounter == 1) && polygon.size() > 3) {
            Tools tools(m_dc, 1, chart_colors::halve(series->m_color), nullptr);
            // Leaves out the first and last vertex; the test for more than three ensures that at
            // least two remain for a line.
            m_dc->polyline(polygon.data() + 1, static_cast<int>(polygon.size()) - 2);
        }
    }
    if (!timeAreas)
        return;
    // A full fill uses up the request flag and makes the next paint incremental. If all series
    // were empty, nothing was filled, and flag and counter stay as they are.
    if (filledWhole) {
        g_areaCounter = 1;
        if (m_fullRedraw)
            *m_fullRedraw = 0;
    } else if (!scroll && !full && (g_areaCounter == 0 || g_areaCounter == 1)) {
        // The counter goes from 1 to 2 here, so full and incremental paints alternate while not
        // scrolling.
        ++g_areaCounter;
        CMemDC source(m_dc);
        if (savedImageDc(source)) {
            BITMAP bm;
            m_savedImage->GetBitmap(&bm);
            m_dc->StretchBlt(plot.left, plot.top, plot.right - plot.left - s - 1, plot.bottom - plot.top, &source, 0, 0,
                             bm.bmWidth, bm.bmHeight, SRCCOPY);
        }
        for (std::intptr_t i = 0; i < m_series.GetSize(); ++i)
            newestSegment(m_series[i]);
    }
}

void CDataSeriesArray::drawIcons(CMemDC* dc, C2DScale* scale)
{
    if (!dc || !scale || !scale->getPlotRect())
        return;
    const bool scroll = m_chartType == CHART_TIME_AREAS && m_scrollMode && *m_scrollMode;
    for (std::intptr_t i = 0; i < m_series.GetSize(); ++i) {
        const CDataSeries* s = m_series[i];
        // While scrolling, only the last two points get their icons drawn. The lower bound of 0
        // covers series with fewer than two points.
        const int first = scroll ? std::max(0, s->count() - 2) : 0;
        for (int k = first; k < s->count(); ++k) {
            const CDataPoint* p = s->point(k);
            if (!p->m_icon)
                continue;
            // Otherwise the index stands in for the x value: the third point is placed at 2,
            // whatever its m_x.
            const bool byX = m_chartType == CHART_TIME_LINES || (m_chartType == CHART_TIME_AREAS && m_offsetX == 0);
            const double v = byX ? p->m_x : k;
            dc->drawIcon(scale->mapX(v), scale->mapY(p->m_y + m_offsetY), p->m_icon);
        }
    }
}
