/*
 * Divides a control's client area among four child windows and keeps the plot's axis ranges in
 * step with its data. Style words carry most of the control: a type choice or an axis call writes
 * bits into the scale, and a refresh reads them back to decide whether an axis is fitted to the
 * points again. Each range change is followed by copying the scale's shift into the data array, so
 * both count from the same origin. Layout runs on resize and on refresh, and needs the child
 * windows that creation sets up. Adding a point neither refits nor repaints; that waits for a
 * refresh.
 */
#include "CChartCtrl.h"

#include <cmath>
#include <ctime>

namespace {

// Each number here is one below its area counterpart in isTimeAreas: 16 and 17, 31 and 32, up to
// 601 and 602.
bool isTimeLines(int type)
{
    return type == 16 || type == 31 || type == 61 || type == 121 || type == 301 || type == 601;
}

bool isTimeAreas(int type)
{
    return type == 17 || type == 32 || type == 62 || type == 122 || type == 302 || type == 602;
}

}  // namespace

BEGIN_MESSAGE_MAP(CChartCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(kChartMsgPointHover, OnPointHover)
    ON_MESSAGE(kChartMsgPointDoubleClick, OnPointDoubleClick)
    ON_MESSAGE(kChartMsgRotated, OnRotated)
END_MESSAGE_MAP()

CChartCtrl::CChartCtrl()
{
    // Matches the initial value of m_legendPosition, which the layout reads, so the legend window
    // and the layout start out agreeing.
    m_legendWnd.setPosition(CHART_POSITION_BOTTOM);
}

CChartCtrl::~CChartCtrl()
{
    // Children go first, in the reverse order of the members: plot, legend, footer, title.
    if (m_chartWnd.GetSafeHwnd())
        m_chartWnd.DestroyWindow();
    m_legendWnd.purge();
    if (m_legendWnd.GetSafeHwnd())
        m_legendWnd.DestroyWindow();
    if (m_footerWnd.GetSafeHwnd())
        m_footerWnd.DestroyWindow();
    if (m_titleWnd.GetSafeHwnd())
        m_titleWnd.DestroyWindow();
    // The control's own window goes last, because Windows destroys child windows along with their
    // parent.
    if (GetSafeHwnd())
        DestroyWindow();
}

// UpdateWindow paints at once, but just where an area is already invalid; call refresh first to
// force a full repaint.
void CChartCtrl::updateAllWindows()
{
    UpdateWindow();
    m_titleWnd.UpdateWindow();
    m_footerWnd.UpdateWindow();
    m_legendWnd.UpdateWindow();
    m_chartWnd.UpdateWindow();
}

// Feeding each axis its own current style back through _setAxisStyle repeats the automatic fitting
// with the points held now. An axis whose 0x100 bit is clear keeps its range.
void CChartCtrl::refresh(BOOL erase)
{
    C2DScale& scale = m_chartWnd.scale();
    _setAxisStyle(scale.getStyle(AXIS_X) | AXIS_X);
    _setAxisStyle(scale.getStyle(AXIS_Y) | AXIS_Y);
    Invalidate(erase);
    m_titleWnd.Invalidate(erase);
    m_footerWnd.Invalidate(erase);
    m_legendWnd.Invalidate(erase);
    m_chartWnd.Invalidate(erase);
    _recalculateAllWindows(nullptr);
}

void CChartCtrl::setChartType(CHART_TYPE requested)
{
    C2DScale& scale = m_chartWnd.scale();
    m_chartType = 0;
    int type = requested;
    if (type == CHART_TIME_LINES)
        type = 16;
    else if (type == CHART_TIME_AREAS)
        type = 17;
    if (type == CHART_BARS_3D || type == CHART_PIE_3D) {
        scale.setDepth(50);
        scale.setAngles(50, 50);
        scale.setStyle(0x100001E3);
    } else {
        scale.setDepth(0);
        scale.setAngles(0, 0);
    }
    // The 0x100 and 0x200 added below for time charts fall within the 0x300 mask that
    // C2DScale::isTimeAxis tests.
    unsigned long chartWide = (type == CHART_PIE || type == CHART_PIE_3D) ? 0x80000002 : 0x80000001;
    if (isTimeLines(type)) {
        chartWide |= 0x100;
        m_chartType = CHART_TIME_LINES;
    } else if (isTimeAreas(type)) {
        chartWide |= 0x200;
        m_chartType = CHART_TIME_AREAS;
    } else {
        // m_chartType holds the general kind while the plot receives the exact number. A request
        // for 61 stores CHART_TIME_LINES, sets the style 0x80000101 and passes 61 to
        // applyChartType.
        m_chartType = type;
    }
    scale.setStyle(chartWide);
    m_chartWnd.applyChartType(type);
}

void CChartCtrl::setHeaderText(CHART_WINDOW_POSITION position, const CString& text)
{
    switch (position) {
    case CHART_POSITION_LEFT: m_titleWnd.setLeftText(text); break;
    case CHART_POSITION_CENTER: m_titleWnd.setCenterText(text); break;
    case CHART_POSITION_RIGHT: m_titleWnd.setRightText(text); break;
    default: break;
    }
}

void CChartCtrl::setFont(int size, wchar_t* faceName, unsigned char style, enFontFor target)
{
    const CString face(faceName ? faceName : L"");
    // Just the low byte of the size survives: 266 becomes 10.
    const unsigned char points = static_cast<unsigned char>(size % 256);
    auto apply = [&](int which) {
        switch (which) {
        case FONT_TITLE: m_titleWnd.setFont(points, face, style); break;
        case FONT_FOOTER: m_footerWnd.setFont(points, face, style); break;
        case FONT_AXIS_X: m_chartWnd.setCaptionFontX(points, face, style); break;
        case FONT_AXIS_Y: m_chartWnd.setCaptionFontY(points, face, style); break;
        case FONT_AXIS_NUMBERS: m_chartWnd.setTickFont(points, face, style); break;
        case FONT_LEGEND: m_legendWnd.setFont(points, face, style); break;
        default: break;
        }
    };
    // FONT_ALL is 0 and so lies outside this range; it, like any other value outside 1 to 6, falls
    // through to the loop that sets all six fonts.
    if (target >= FONT_TITLE && target <= FONT_LEGEND) {
        apply(target);
        return;
    }
    for (int which = FONT_TITLE; which <= FONT_LEGEND; ++which)
        apply(which);
}

void CChartCtrl::setWindowColor(unsigned long color)
{
    const COLORREF c = static_cast<COLORREF>(color);
    m_chartWnd.setBkColor(c);
    m_titleWnd.setBkColor(c);
    m_footerWnd.setBkColor(c);
    m_legendWnd.setBkColor(c);
}

// Call this after setRange, which moves the range towards 0 and remembers by how much. Without the
// copy the data array would keep the offset of the previous range.
void CChartCtrl::copyShift(unsigned long axis)
{
    CDataSeriesArray& data = m_chartWnd.data();
    if (axis & AXIS_X)
        data.m_offsetX = m_chartWnd.scale().getOffset(AXIS_X);
    else
        data.m_offsetY = m_chartWnd.scale().getOffset(AXIS_Y);
}

void CChartCtrl::setAxisScale(AXIS axis, double min, double max)
{
    if (axis != AXIS_X && axis != AXIS_Y)
        return;
    // An end without a value, or ends further apart than a double reaches, would leave no pixel
    // mapping: every point would land on one row. Reversed ends would draw the values below the
    // plot and no number at all. Such a call is refused whole, so the range, its shift and the
    // automatic fitting stay.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min) || min > max)
        return;
    C2DScale& scale = m_chartWnd.scale();
    // Clearing 0x100 turns automatic fitting off, so a later refresh leaves the caller's range
    // alone. Equal ends pass the checks above and are widened by setRange.
    scale.setStyle((scale.getStyle(axis) & ~0x100UL) | axis);
    scale.setRange(axis, min, max);
    copyShift(axis);
}

// A style word without the X bit is taken as one for Y. The style is stored in every case; the
// range is refitted just when 0x100 is set.
void CChartCtrl::_setAxisStyle(unsigned long style)
{
    if (!(style & AXIS_X))
        style |= AXIS_Y;
    C2DScale& scale = m_chartWnd.scale();
    CDataSeriesArray& data = m_chartWnd.data();
    scale.setStyle(style);
    if (!(style & 0x100))
        return;
    // Without points there is no extent to fit; the range stays as it is (an empty container
    // reports extents of plus and minus the largest double).
    const bool hasPoints = data.maxPointCount() > 0;
    if (style & AXIS_X) {
        const int t = m_chartType;
        if (t == CHART_LINES || t == CHART_POINTS || t == CHART_POINTS_JOINED || t == CHART_AREAS) {
            if (!hasPoints)
                return;
            double min = 0;
            // The X axis of these types starts at 0 whatever the smallest X is. A largest X of 37
            // rounds up to 40, which gives steps of 4 and 8.
            double max = C2DScale::niceNumber(data.m_maxX, 0);
            if (!std::isfinite(max - min))
                return;
            scale.setRange(AXIS_X, min, max);
            const double range = max - min;
            scale.setScaleStep(AXIS_X, range / 10, range / 5);
        } else if (isTimeChartType(t)) {
            // With no points both ends are the current time, and setRange widens them into a
            // usable range.
            double min = hasPoints ? data.m_minX : static_cast<double>(std::time(nullptr));
            double max = hasPoints ? data.m_maxX : min;
            if (!std::isfinite(max - min))
                return;
            scale.setRange(AXIS_X, min, max);
            scale.setScaleStep(AXIS_X, 1, 10);
        } else {
            // Other chart types have no fitted X range, so the range, steps and shift stay as they
            // were.
            return;
        }
        copyShift(AXIS_X);
        return;
    }
    if (!hasPoints)
        return;
    // Bit 0x200 pins the lower end to 0. For values from 23 to 187 the ends are 0 and 200 with the
    // bit, or 20 and 200 without it.
    double min = (style & 0x200) ? 0.0 : C2DScale::niceNumber(data.m_minY, 1);
    double max = C2DScale::niceNumber(data.m_maxY, 0);
    // Values a double holds whose span it does not reach (-1e308 to 1e308) leave no pixel
    // mapping: the range stays as it was, as setAxisScale keeps it for such ends.
    if (!std::isfinite(max - min))
        return;
    scale.setRange(AXIS_Y, min, max);
    // Taken after setRange because that call may have widened the ends. Ends of 20 and 200 come
    // back shifted but still 180 apart, giving steps of 18 and 36.
    const double range = max - min;
    scale.setScaleStep(AXIS_Y, range / 10, range / 5);
    copyShift(AXIS_Y);
}

// Gives each child its band, working from the legend to the title and footer and leaving the rest
// to the plot. With no frame, a height of 400 and a bottom legend needing 40, the legend takes 340
// to 400, the footer 300 to 340, the title 0 to 40 and the plot 40 to 300.
void CChartCtrl::_recalculateAllWindows(CRect* area)
{
    if (!GetSafeHwnd())
        return;
    CRect r;
    if (area) {
        r = *area;
    } else {
        GetClientRect(&r);
        // The inset matches the frame OnPaint draws from the same bits: two pixels for the sunken
        // edge, one for the plain rectangle. Otherwise the children would cover it.
        const unsigned long frame = m_chartWnd.getStyle();
        if (frame & 0x1)
            r.DeflateRect(2, 2);
        else if (frame & 0x2)
            r.DeflateRect(1, 1);
    }
    m_titleRect = r;
    m_footerRect = r;
    m_legendRect = r;
    m_chartRect = r;
    m_legendWnd.setRect(r);
    const int H = r.Height();
    const int W = r.Width();
    const int tenth = static_cast<int>(std::trunc(0.1 * H));
    // Truncated separately from the tenth, so the footer takes the rounding remainder: a height of
    // 405 gives a title of 40 and a footer from 364 to 405.
    const int nineTenths = static_cast<int>(std::trunc(0.9 * H));
    const int position = m_legendPosition;
    const bool knownPosition = position == 0 || position == 1 || position == 2 || position == 4;
    const bool legendShown = m_showLegend != 0;

    // Each placed window moves to the top of the Z order and is shown, so the plot, placed last,
    // ends up above its siblings.
    auto place = [](CWnd& window, const RECT& rect) {
        window.SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                            SWP_SHOWWINDOW);
    };

    if (knownPosition) {
        if (!legendShown) {
            // A part that is switched off gets an empty rectangle; since place still shows the
            // window, its zero size is what keeps it out of sight.
            m_legendRect = RECT();
        } else {
            CRect outer(r);
            // A legend at the side shares the height with title and footer, so their bands are
            // taken off before it is measured.
            if (position == CHART_POSITION_LEFT || position == CHART_POSITION_RIGHT) {
                if (m_showTitle)
                    outer.top += tenth;
                if (m_showFooter)
                    outer.bottom -= tenth;
            }
            m_legendWnd.setRect(outer);
            RECT needed;
            m_legendWnd.calcSize(needed);
            int w = needed.right - needed.left;
            int h = needed.bottom - needed.top;
            // The 20 pixels of margin are added just to a size that is not zero, so an empty
            // legend takes up no room.
            if (h != 0)
                h += 20;
            if (w != 0)
                w += 20;
            switch (position) {
            case CHART_POSITION_TOP: m_legendRect.bottom = h; break;
            case CHART_POSITION_BOTTOM: m_legendRect.top = H - h; break;
            case CHART_POSITION_LEFT: m_legendRect.right = w; break;
            case CHART_POSITION_RIGHT: m_legendRect.left = W - w; break;
            default: break;
            }
            if (position == CHART_POSITION_LEFT || position == CHART_POSITION_RIGHT) {
                if (m_showTitle)
                    m_legendRect.top = tenth;
                if (m_showFooter)
                    m_legendRect.bottom = nineTenths;
            }
        }
        place(m_legendWnd, m_legendRect);

        if (!m_showTitle) {
            m_titleRect = RECT();
        } else if (legendShown && position == CHART_POSITION_TOP) {
            // A legend at the top pushes the title down below it; the footer gives way to a bottom
            // legend in the same manner.
            m_titleRect.top = m_legendRect.bottom;
            m_titleRect.bottom = m_legendRect.bottom + tenth;
        } else {
            m_titleRect.bottom = tenth;
        }
        place(m_titleWnd, m_titleRect);

        if (!m_showFooter) {
            m_footerRect = RECT();
        } else if (legendShown && position == CHART_POSITION_BOTTOM) {
            m_footerRect.bottom = m_legendRect.top;
            m_footerRect.top = m_legendRect.top - tenth;
        } else {
            m_footerRect.top = nineTenths;
        }
        place(m_footerWnd, m_footerRect);
    } else {
        place(m_legendWnd, m_legendRect);
        place(m_titleWnd, m_titleRect);
        place(m_footerWnd, m_footerRect);
    }

    if (legendShown && knownPosition) {
        switch (position) {
        case CHART_POSITION_TOP: m_chartRect.top = m_legendRect.bottom; break;
        case CHART_POSITION_BOTTOM: m_chartRect.bottom = m_legendRect.top; break;
        case CHART_POSITION_LEFT: m_chartRect.left = m_legendRect.right; break;
        case CHART_POSITION_RIGHT: m_chartRect.right = m_legendRect.left; break;
        default: break;
        }
    }
    // This must follow the legend step, whose value it replaces: with a top legend of 60 and a
    // title of 40, the title's bottom of 100 already includes the legend.
    if (m_showTitle)
        m_chartRect.top = m_titleRect.bottom;
    if (m_showFooter)
        m_chartRect.bottom = m_footerRect.top;
    place(m_chartWnd, m_chartRect);
}

int CChartCtrl::addDataPoint(CDataPoint* point, int series)
{
    // A point for a series that does not exist, or without a finite value, is dropped, and gets
    // no legend entry either.
    if (!point || series < 0 || series >= m_chartWnd.data().seriesCount() || !CDataSeries::plottable(*point))
        return 0;
    const bool timeChart = isTimeChartType(m_chartType);
    // Legend entries follow the points of series 0 and are left out for time charts. The entry is
    // added before the point itself.
    if (series == 0 && !timeChart)
        m_legendWnd.addPointItem(point->m_label, point->m_color);
    const int answer = m_chartWnd.data().addPoint(*point, series);
    // When addPoint answers 1, the first entry goes as the new one comes, so the legend does not
    // grow with that point.
    if (series == 0 && answer == 1 && !timeChart && m_legendWnd.pointItemCount() > 0)
        m_legendWnd.removePointItem(0);
    // The scale keeps the answer as its window-moved flag. A dropped point returns earlier and
    // leaves the flag untouched.
    m_chartWnd.scale().setWindowMoved(answer);
    return answer;
}

int CChartCtrl::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes Windows abandon the creation of the window.
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The children start with no size; the layout run from OnSize gives them their real places.
    const CRect none(0, 0, 0, 0);
    const DWORD style = WS_CHILD | WS_VISIBLE;
    m_chartWnd.Create(nullptr, nullptr, style, none, this, kChartWndId);
    m_chartWnd.setFont(10, L"Arial", 0);
    m_titleWnd.Create(nullptr, nullptr, style, none, this, kTitleWndId);
    m_titleWnd.setFont(10, L"Arial", 0);
    m_footerWnd.Create(nullptr, nullptr, style, none, this, kFooterWndId);
    m_footerWnd.setFont(10, L"Arial", 0);
    m_legendWnd.Create(nullptr, nullptr, style, none, this, kLegendWndId);
    m_legendWnd.setFont(10, L"Arial", 0);
    m_legendWnd.setAutoHide(20, 10);
    return 0;
}

void CChartCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    _recalculateAllWindows(nullptr);
}

BOOL CChartCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so Windows does not clear it before each paint, which
    // would flicker.
    return TRUE;
}

void CChartCtrl::OnPaint()
{
    // Must be constructed even when no frame is drawn: it validates the update region, and without
    // that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const unsigned long frame = m_chartWnd.getStyle();
    if (frame & 0x1)
        dc.DrawEdge(&client, EDGE_SUNKEN, BF_RECT);
    else if (frame & 0x2)
        dc.Rectangle(&client);
}

// The host expects positions in its own client area, so the point goes through screen coordinates.
// With the control at (100, 50) in its parent, a click at (10, 20) arrives as (110, 70).
void CChartCtrl::forwardToHost(UINT message, UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CChartCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    forwardToHost(WM_LBUTTONDBLCLK, flags, point);
}

void CChartCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    forwardToHost(WM_RBUTTONDOWN, flags, point);
}

// Passes both parameters on unchanged and returns the host's answer, or 0 when there is no parent.
LRESULT CChartCtrl::OnPointHover(WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(kChartMsgPointHover, wParam, lParam) : 0;
}

LRESULT CChartCtrl::OnPointDoubleClick(WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(kChartMsgPointDoubleClick, wParam, lParam) : 0;
}

LRESULT CChartCtrl::OnRotated(WPARAM, LPARAM)
{
    // Paints straight away instead of waiting for the message queue to run empty, so the picture
    // keeps up while the chart is being turned.
    updateAllWindows();
    return 0;
}
