// CDataSeriesArray: the series of one plot window; draws them in the mode the chart type
// selects and finds the point under the mouse.
#pragma once

#include "CDataSeries.h"

#include <vector>

class CBitmap;
class CMemDC;

// Geometry of one bar: x span and the lower (base) and upper (top) pixel rows of its front.
struct BarGeometry {
    int left = 0;
    int right = 0;
    int base = 0;
    int top = 0;
    int width = 0;
};

class CDataSeriesArray {
public:
    CDataSeriesArray();
    virtual ~CDataSeriesArray();
    CDataSeriesArray(const CDataSeriesArray&) = delete;
    CDataSeriesArray& operator=(const CDataSeriesArray&) = delete;

    // Exported.
    int addDataSeries(CString name, unsigned long color, int lineWeight, unsigned long fillColor);
    CDataSeries* getDataSeries(int index);
    void purge();
    void setColor(unsigned long color, int index);
    unsigned long getColor(int index);
    void setLineWeight(int weight, int index);
    int getLineWeight(int index);

    // Library-internal.
    // A negative index, or one at or beyond the number of series, stores nothing and answers 0.
    int addPoint(const CDataPoint& point, int seriesIndex);
    int applyChartType(int type);
    int maxPointCount() const;
    int seriesCount() const { return static_cast<int>(m_series.GetSize()); }
    void recalculateExtents();
    void draw(CMemDC* dc, C2DScale* scale);
    void drawIcons(CMemDC* dc, C2DScale* scale);
    void setPieDepth(double value);
    void setPieTilt(double value);

    // Bar k of series j of c series with m points at most, as drawn and hit-tested.
    static int barWidth(int plotWidth, int seriesCount, int maxPointCount);
    static BarGeometry barGeometry(const C2DScale& scale, const RECT& plot, const CDataPoint& point, int k, int j,
                                   int seriesCount, int maxPointCount, double offsetY);
    // The area polygon of a series (types 8 and 512).
    static std::vector<POINT> areaPolygon(const C2DScale& scale, const RECT& plot, const CDataSeries& series,
                                          int chartType, double offsetX, double offsetY);
    // A polygon to fill or hit-test, cut to the plot rectangle widened by a margin beyond any
    // depth or pen. A value far outside the axis range maps millions of pixels away, and a
    // region or fill reaching there is worked out row by row: one such point held the window
    // for a minute at every paint. Inside the widened rectangle the polygon is unchanged, and
    // so is every pixel of the plot window; what is cut off lies beyond the window's edge.
    static std::vector<POINT> clippedToPlot(const POINT* points, int count, const RECT& plot);

    CArray<CDataSeries*> m_series;
    unsigned short m_window = 0;
    int m_chartType = 1;
    double m_minX, m_maxX, m_minY, m_maxY;
    CMemDC* m_dc = nullptr;
    C2DScale* m_scale = nullptr;
    double m_pieDepth = 100;
    double m_pieTilt = 5;
    unsigned short m_flags = 0;  // 0x1000: bar captions
    double m_offsetX = 0;
    double m_offsetY = 0;
    int m_lastAddResult = 0;
    int* m_scrollMode = nullptr;
    int* m_fullRedraw = nullptr;
    CBitmap* m_savedImage = nullptr;

private:
    void drawLines();
    void drawMarkers();
    void drawBars();
    void drawPie(bool threeDimensional);
    void drawAreas();
    // Fills a polygon with the current pen and brush, cut to the plot (clippedToPlot).
    void fillClipped(const POINT* points, int count, const RECT& plot);
    void resetExtents();
};
