// CLegendWnd: the legend of the chart; holds per-point and per-series entries, computes the
// size it needs, arranges its entries in rows or columns and hides itself when too big.
#pragma once

#include "CArray.h"
#include "CChartWndBase.h"

class CLegendText;

class CLegendWnd : public CChartWndBase {
public:
    CLegendWnd();
    ~CLegendWnd() override;

    // Exported.
    void setAutoHide(unsigned char widthPercent, unsigned char heightPercent);
    void addSeriesItem(CString& text, unsigned long color);
    void purge();

    // Library-internal.
    void addPointItem(const CString& text, COLORREF color);
    // Raises CInvalidArgException for an index outside the point entries.
    void removePointItem(int index);
    // The size the legend needs in its outer rectangle (set with setRect); empty when hidden.
    void calcSize(RECT& size);

    int setFont(int size, const CString& faceName, unsigned char style) override;
    COLORREF setBkColor(COLORREF color) override;
    void setExternalDC(CMemDC* dc) override;
    void draw(CMemDC* dc) override;

    virtual void setItemsTextColor(COLORREF color);
    virtual int setSeriesMarkerColor(COLORREF color, int index);
    virtual COLORREF getSeriesMarkerColor(int index);
    virtual int setPointMarkerColor(COLORREF color, int index);
    virtual COLORREF getPointMarkerColor(int index);

    // The legend's own arrangement side: 2 and 4 arrange columns, every other value rows.
    void setPosition(CHART_WINDOW_POSITION position) { m_position = position; }
    CHART_WINDOW_POSITION getPosition() const { return m_position; }
    // Whether the point entries (1, the default) or the series entries (0) are shown.
    void setUsePointItems(int use) { m_usePointItems = use; }
    int pointItemCount() const { return static_cast<int>(m_pointItems.GetSize()); }
    int seriesItemCount() const { return static_cast<int>(m_seriesItems.GetSize()); }
    CLegendText* pointItem(int index) const { return m_pointItems.GetAt(index); }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CLegendText* createEntry(const CString& text, COLORREF color);
    const CArray<CLegendText*>& shownItems() const { return m_usePointItems ? m_pointItems : m_seriesItems; }
    void measureItems(int& widest, int& firstHeight);

    CArray<CLegendText*> m_pointItems;
    CArray<CLegendText*> m_seriesItems;
    int m_usePointItems = 1;
    unsigned char m_itemFontSize = 0;
    CString m_itemFontName;
    CHART_WINDOW_POSITION m_position = CHART_POSITION_BOTTOM;
    int m_maxWidthPercent = 100;
    int m_maxHeightPercent = 100;
};
