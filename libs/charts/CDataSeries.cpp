/*
 * Stores copies of the points of one series, keeps their extents and finds the point under the
 * mouse. Adding a point only widens the extents, while removing one computes them again from the
 * points that remain, since the one removed may have been an extreme. Hit testing rebuilds the
 * shapes from the geometry functions of CDataSeriesArray, so it depends on a scale whose plot
 * rectangle is set.
 */
#include "CDataSeries.h"

#include "C2DScale.h"
#include "CDataSeriesArray.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

}  // namespace

// The extents start inside out, so the first point becomes minimum and maximum at once.
CDataSeries::CDataSeries() : m_minX(DBL_MAX), m_maxX(-DBL_MAX), m_minY(DBL_MAX), m_maxY(-DBL_MAX)
{
}

// The series owns its copies; pointers obtained through point() or hitTest end here.
CDataSeries::~CDataSeries()
{
    for (std::intptr_t i = 0; i < m_points.GetSize(); ++i)
        delete m_points[i];
}

// The tests are independent because one point can set several limits: a first point (3, 7) sets
// both X limits to 3 and both Y limits to 7.
void CDataSeries::growExtents(const CDataPoint& p)
{
    if (p.m_x < m_minX + kEpsilon)
        m_minX = p.m_x;
    if (p.m_x > m_maxX - kEpsilon)
        m_maxX = p.m_x;
    if (p.m_y < m_minY + kEpsilon)
        m_minY = p.m_y;
    if (p.m_y > m_maxY - kEpsilon)
        m_maxY = p.m_y;
}

int CDataSeries::addPoint(const CDataPoint& point)
{
    // A value that is no number or infinite has no place on an axis; it would turn the extents,
    // the fitted range and every mapped pixel into garbage. Such a point is not stored.
    if (!CDataSeries::plottable(point))
        return 0;
    int answer = 0;
    // The test runs before the new point is stored: with a window of 60, the oldest point goes
    // once 61 are held.
    if (m_window != 0 && m_points.GetSize() > m_window) {
        removeAt(0);
        answer = 1;
    }
    auto* copy = new CDataPoint;
    copy->m_x = point.m_x;
    copy->m_y = point.m_y;
    copy->m_color = point.m_color;
    copy->m_label = point.m_label;
    copy->m_icon = point.m_icon;
    copy->m_series = point.m_series;
    growExtents(point);
    // Ids count up from 0 and are not given again after a removal.
    ++m_lastId;
    copy->m_id = m_lastId;
    m_points.Add(copy);
    return answer;
}

int CDataSeries::removeAt(int index)
{
    if (index < 0 || index >= m_points.GetSize())
        return 1;
    delete m_points[index];
    m_points.RemoveAt(index);
    // The points behind the gap move one unit left: x values 1, 2, 3 become 1, 2 when index 0 is
    // removed. The extents are recomputed after this shift, or they would describe the old
    // positions.
    for (std::intptr_t i = index; i < m_points.GetSize(); ++i)
        m_points[i]->m_x -= 1;
    recalculateExtents();
    return 0;
}

bool CDataSeries::plottable(const CDataPoint& point)
{
    return std::isfinite(point.m_x) && std::isfinite(point.m_y);
}

void CDataSeries::recalculateExtents()
{
    // The maxima restart from the smallest positive double, not from the most negative one.
    m_minX = DBL_MAX;
    m_maxX = DBL_MIN;
    m_minY = DBL_MAX;
    m_maxY = DBL_MIN;
    for (std::intptr_t i = 0; i < m_points.GetSize(); ++i)
        growExtents(*m_points[i]);
}

// Builds a region for each candidate shape and answers the first that contains the mouse, or null.
// A hit also writes the region's bounding box into the point, where the popup finds its anchor.
CDataPoint* CDataSeries::hitTest(CPoint mouse, int chartType, C2DScale* scale, double offsetX, double offsetY,
                                 int seriesCount, int maxPointCount, int seriesIndex)
{
    if (!scale || !scale->getPlotRect() || m_points.GetSize() == 0)
        return nullptr;
    const RECT plot = *scale->getPlotRect();
    auto hitRegion = [&](CRgn& region, CDataPoint* p) -> CDataPoint* {
        // A region that could not be created counts as a miss.
        if (!region.GetSafeHandle() || !region.PtInRegion(mouse))
            return nullptr;
        region.GetRgnBox(&p->m_hitRect);
        return p;
    };
    // The whole area is one target, and its first point answers for it.
    if (chartType == CHART_AREAS) {
        const std::vector<POINT> area = CDataSeriesArray::areaPolygon(*scale, plot, *this, chartType, offsetX, offsetY);
        const std::vector<POINT> polygon = CDataSeriesArray::clippedToPlot(area.data(), static_cast<int>(area.size()), plot);
        CRgn region;
        region.CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), ALTERNATE);
        return hitRegion(region, m_points[0]);
    }
    // Going backwards lets the later point win where neighbouring targets overlap.
    for (std::intptr_t k = m_points.GetSize() - 1; k >= 0; --k) {
        CDataPoint* p = m_points[k];
        const int x = scale->mapX(p->m_x + offsetX);
        const int y = scale->mapY(p->m_y + offsetY);
        CRgn region;
        switch (chartType) {
        case CHART_LINES: region.CreateRectRgn(x - 5, y - 5, x + 5, y + 5); break;
        case CHART_POINTS:
        // The target reaches 12 pixels left and up but 8 right and down: for x = 100 it runs from
        // 88 up to, but not including, 108.
        case CHART_POINTS_JOINED: region.CreateRectRgn(x - 12, y - 12, x + 8, y + 8); break;
        case CHART_BARS:
        case CHART_BARS_3D: {
            const BarGeometry bar = CDataSeriesArray::barGeometry(*scale, plot, *p, static_cast<int>(k), seriesIndex,
                                                                  seriesCount, maxPointCount, offsetY);
            // A width of 0 means there is no room for bars in the plot.
            if (bar.width == 0)
                continue;
            const int dX = scale->depthX();
            const int dY = scale->depthY();
            // The outline of front, side and top together. With left 20, right 30, base 100, top
            // 40 and a depth of 6 by 4, it runs (20,100), (30,100), (36,96), (36,36), (26,36),
            // (20,40). Without depth it becomes a rectangle.
            POINT hexagon[] = {{bar.left, bar.base},
                               {bar.right, bar.base},
                               {bar.right + dX, bar.base - dY},
                               {bar.right + dX, bar.top - dY},
                               {bar.left + dX, bar.top - dY},
                               {bar.left, bar.top}};
            // A bar without height still gets a one-pixel target.
            if (hexagon[5].y >= hexagon[0].y) {
                // Only the front base edge stays in place. With top and base both at 100, raise is
                // 1 and the top moves to 99.
                const LONG raise = hexagon[5].y - hexagon[0].y + 1;
                for (int c = 2; c < 6; ++c)
                    hexagon[c].y -= raise;
            }
            const std::vector<POINT> clipped = CDataSeriesArray::clippedToPlot(hexagon, 6, plot);
            region.CreatePolygonRgn(clipped.data(), static_cast<int>(clipped.size()), ALTERNATE);
            break;
        }
        default: return nullptr;  // pies and time charts have no point regions
        }
        if (CDataPoint* hit = hitRegion(region, p))
            return hit;
    }
    return nullptr;
}
