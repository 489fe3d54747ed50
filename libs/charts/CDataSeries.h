// CDataSeries: the points of one series with its colours, line weight, moving-window length
// and extents.
#pragma once

#include "CArray.h"
#include "CDataPoint.h"

class C2DScale;

class CDataSeries {
public:
    CDataSeries();
    virtual ~CDataSeries();
    CDataSeries(const CDataSeries&) = delete;
    CDataSeries& operator=(const CDataSeries&) = delete;

    // Stores a copy; answers 1 when the moving window dropped its oldest point first, else 0.
    // A point whose x or y is not finite is not stored (answer 0).
    int addPoint(const CDataPoint& point);
    static bool plottable(const CDataPoint& point);
    // Answers 1 and changes nothing for an index outside the points.
    int removeAt(int index);
    void recalculateExtents();
    int count() const { return static_cast<int>(m_points.GetSize()); }
    CDataPoint* point(int index) const { return m_points.GetAt(index); }

    // The point under the mouse, tested from the last point to the first.
    CDataPoint* hitTest(CPoint mouse, int chartType, C2DScale* scale, double offsetX, double offsetY, int seriesCount,
                        int maxPointCount, int seriesIndex);

    CArray<CDataPoint*> m_points;
    unsigned short m_window = 0;  // moving-window length; 0 = unlimited
    int m_lineWeight = 1;
    COLORREF m_color = 0;
    COLORREF m_fillColor = 0;  // band between this series and the next in line charts; 0 = none
    CString m_name;
    int m_lastId = -1;
    double m_minX, m_maxX, m_minY, m_maxY;

private:
    void growExtents(const CDataPoint& point);
};
