// C2DScale: the coordinate system of the plot window: value ranges, steps, styles, captions
// and number formats of both axes, the mapping of values to pixels, and the drawing of axes,
// walls, grid, ticks, numbers and captions.
//
// A time the C library cannot turn into a local time is labelled with its number of seconds.
// Mapped pixels are clamped to +-2^26 and every mark loop stops after 2000 marks (the step is
// doubled until the range holds no more), so degenerate ranges or steps cannot hang a paint.
#pragma once

#include "ChartTypes.h"
#include "CGdiObject.h"
#include "CString.h"

class CMemDC;

class C2DScale {
public:
    C2DScale();
    virtual ~C2DScale();

    // Exported.
    void getAxisScale(AXIS axis, double& min, double& max);
    void setScaleStep(AXIS axis, double small, double large);
    unsigned long getStyle(unsigned long selector);
    void setAxisText(AXIS axis, const CString& text);
    void setAxisFormatString(AXIS axis, const CString& format);
    void setLineColor1(COLORREF color);
    void setLineColor2(COLORREF color);
    void setLineWeight1(int weight);
    void setLineWeight2(int weight);

    // Library-internal.
    void setStyle(unsigned long word);
    // Takes a range for X or Y; equal ends are widened, the range is shifted to start at 0
    // (Y) or at no less than 0 (X), and both ends are handed back shifted.
    void setRange(unsigned long axis, double& min, double& max);
    int mapX(double value) const;
    int mapY(double value) const;
    void prepare(CMemDC* dc, RECT* rect);
    void drawAxes(CMemDC* dc);
    void drawGridAndTicks(CMemDC* dc);
    // Rounds to the ladder 1, 2, ..., 9, 10 times a power of ten; direction 1 down, 0 up.
    static double niceNumber(double value, int direction);
    // The text of an axis number: the caller's format when it holds exactly one floating-point
    // conversion, else "%f".
    static CString formatNumber(const CString& format, double value);

    void setFonts(CFont* tickFont, CFont* captionFontX, CFont* captionFontY);
    void setTickFont(CFont* font) { m_tickFont = font; }
    void setCaptionFontX(CFont* font) { m_captionFontX = font; }
    void setCaptionFontY(CFont* font) { m_captionFontY = font; }
    void setDepth(unsigned char depth) { m_depth = depth; }
    unsigned char getDepth() const { return m_depth; }
    void setAngles(double angleX, double angleY);
    double getAngleX() const { return m_angleX; }
    double getAngleY() const { return m_angleY; }
    void setWindowMoved(int moved) { m_windowMoved = moved; }
    int getWindowMoved() const { return m_windowMoved; }
    void setWallColor(COLORREF color) { m_wallColor = color; }
    void setTextColor(COLORREF color) { m_textColor = color; }
    double getOffset(unsigned long axis) const;
    double getStep(unsigned long axis, bool large) const;
    double getLabelStep(unsigned long axis) const;
    void getPreviousRangeY(double& min, double& max) const;
    const CString& getFormat(unsigned long axis) const;
    // The plot rectangle mapping uses; the plot window points it at its last plot area
    // between drawing passes, for hit testing.
    void setPlotRect(RECT* rect) { m_plotRect = rect; }
    RECT* getPlotRect() const { return m_plotRect; }
    void range(unsigned long axis, double& min, double& max) const;
    // Pixel shares of the three-dimensional back: trunc(sin(angle) * depth).
    int depthX() const;
    int depthY() const;
    bool isTimeAxis() const { return (m_styleChart & 0x300) != 0; }

    // The text of an axis number at a scale value (shifted, as held), as the axis shows it.
    CString axisLabel(unsigned long axis, double value) const { return (axis & AXIS_X) ? labelTextX(value) : labelTextY(value); }

private:
    CString labelTextX(double value) const;
    CString labelTextY(double value) const;
    void measure(int& wX, int& hX, int& wY, int& hY, int& captionHeightY);
    void drawCaptions(int& captionHeightY);
    void drawWalls();
    void drawNumbers(int wX, int hX, int wY, int hY, int captionHeightY);
    void drawXLabelsTime(int rowY, int offset);
    void recreatePen(CPen& pen, COLORREF color, int weight);

    CFont* m_tickFont = nullptr;
    CFont* m_captionFontY = nullptr;
    CFont* m_captionFontX = nullptr;
    CString m_captionX;
    CString m_captionY;
    CString m_formatX = L"%f";
    CString m_formatY = L"%f";
    double m_minX = 0, m_maxX = 10;
    double m_minY = 0, m_maxY = 10;
    double m_prevMinY = 0, m_prevMaxY = 10;
    double m_offsetX = 0, m_offsetY = 0;
    double m_stepAX = 1, m_stepBX = 5, m_labelStepX = 5;
    double m_stepAY = 1, m_stepBY = 5, m_labelStepY = 5;
    unsigned long m_styleX = 0xB9;
    unsigned long m_styleY = 0x4B9;
    unsigned long m_styleChart = 0;
    CMemDC* m_dc = nullptr;
    CPen m_axisPen;
    CPen m_gridPen;
    RECT* m_plotRect = nullptr;
    RECT m_areaRect;
    COLORREF m_axisColor = 0;
    COLORREF m_gridColor = 0x808080;
    COLORREF m_textColor = 0;
    int m_axisWeight = 1;
    int m_gridWeight = 1;
    COLORREF m_wallColor = 0xFFFFFF;
    unsigned char m_depth = 30;
    double m_angleX = 30, m_angleY = 30;
    int m_windowMoved = 0;
};
