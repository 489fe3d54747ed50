/*
 * Paints the plot, finds the data point under the mouse and runs the popup and the rotation by
 * dragging. Painting and export share drawPass, which ties the scale and the series to one plot
 * rectangle; that rectangle is a local of the caller, so the scale must let go of it before the
 * caller returns. OnPaint keeps the rectangle in m_plotArea, and hitTest maps against it until the
 * next paint. For time-area charts the scroll flag, the redraw flag and the saved image are lent
 * to the series array by pointer. The parent learns of hovering, double clicks and rotation
 * through messages.
 */
#include "CChartWnd.h"

#include "CMemDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CChartWnd, CChartWndBase)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CChartWnd::CChartWnd() = default;

CChartWnd::~CChartWnd()
{
    // The window goes first, while the members its message handlers use still exist.
    if (GetSafeHwnd())
        DestroyWindow();
    // The scale only borrows the fonts, so it gives them up before they are deleted. The X caption
    // font is m_font, which the base destructor deletes.
    m_scale.setFonts(nullptr, nullptr, nullptr);
    delete m_yCaptionFont;
    delete m_tickFont;
}

// The X caption shares the window font: the base builds m_font and the scale receives a pointer to
// it, so this call also changes the font selected for the window's own drawing.
int CChartWnd::setCaptionFontX(int size, const CString& faceName, unsigned char style)
{
    if (!CChartWndBase::setFont(size, faceName, style))
        return 0;
    m_scale.setCaptionFontX(m_font);
    return 1;
}

int CChartWnd::setCaptionFontY(int size, const CString& faceName, unsigned char style)
{
    // The object is made once and kept. buildPointFont only swaps the handle inside it, so the
    // pointer held by the scale stays valid.
    if (!m_yCaptionFont)
        m_yCaptionFont = new CFont;
    if (!buildPointFont(*m_yCaptionFont, this, size, faceName, style, 900))
        return 0;
    m_scale.setCaptionFontY(m_yCaptionFont);
    return 1;
}

int CChartWnd::setTickFont(int size, const CString& faceName, unsigned char style)
{
    if (!m_tickFont)
        m_tickFont = new CFont;
    if (!buildPointFont(*m_tickFont, this, size, faceName, style))
        return 0;
    m_scale.setTickFont(m_tickFont);
    return 1;
}

// The fonts are set one after the other; the first failure ends the call with 0, and those already
// set stay.
int CChartWnd::setFont(int size, const CString& faceName, unsigned char style)
{
    if (!setCaptionFontX(size, faceName, style))
        return 0;
    if (!setCaptionFontY(size, faceName, style))
        return 0;
    return setTickFont(size, faceName, style);
}

void CChartWnd::applyChartType(int type)
{
    // A time chart's code also carries its window length, so the kind that comes back is kept, not
    // the argument.
    m_chartType = m_data.applyChartType(type);
    if (m_chartType == CHART_TIME_AREAS) {
        // The array writes and reads this window's own state through these pointers; both live in
        // the same object, so the pointers last as long as the array.
        m_data.m_scrollMode = &m_scrollMode;
        m_data.m_fullRedraw = &m_fullRedraw;
        m_data.m_savedImage = &m_savedImage;
    }
}

CDataPoint* CChartWnd::hitTest(CPoint point)
{
    if (isTimeChartType(m_chartType))
        return nullptr;
    // Mapping works on the plot area of the last paint between drawing passes.
    RECT* previous = m_scale.getPlotRect();
    RECT plot = m_plotArea;
    m_scale.setPlotRect(&plot);
    const bool pie = m_chartType == CHART_PIE || m_chartType == CHART_PIE_3D;
    const int count = m_data.seriesCount();
    const int seriesCount = pie ? 1 : count;
    const int maxPoints = m_data.maxPointCount();
    CDataPoint* hit = nullptr;
    // The highest series index is tested first and wins where shapes overlap. A pie looks at
    // series 0 only: with three series min(3, 1) - 1 is 0, and with none it is -1, so the loop
    // does not run.
    for (int j = pie ? std::min(count, 1) - 1 : count - 1; j >= 0 && !hit; --j)
        hit = m_data.getDataSeries(j)->hitTest(point, m_chartType, &m_scale, m_data.m_offsetX, m_data.m_offsetY,
                                               seriesCount, maxPoints, j);
    // `plot` ends with this call, so the scale must not keep its address.
    m_scale.setPlotRect(previous == &plot ? nullptr : previous);
    return hit;
}

// Draws scale and series in an order that decides what covers what. The scale still refers to
// `plot` afterwards, so callers clear it with setPlotRect(nullptr).
void CChartWnd::drawPass(CMemDC* dc, RECT& plot, bool forExport)
{
    const bool bars = m_chartType == CHART_BARS || m_chartType == CHART_BARS_3D;
    // Bar k stands around x = k + 1. Four points therefore occupy 1 to 4 in a range of 0 to 5,
    // which leaves one unit free at each end.
    if (bars) {
        double min = 0;
        double max = m_data.maxPointCount() + 1;
        m_scale.setRange(AXIS_X, min, max);
        m_scale.setScaleStep(AXIS_X, 1, 1);
    }
    m_scale.prepare(dc, &plot);
    // An export puts the series over grid and axes whatever m_gridOnTop says, and asks for a full
    // redraw before the series draw.
    if (forExport) {
        m_scale.drawGridAndTicks(dc);
        m_scale.drawAxes(dc);
        m_fullRedraw = 1;
        m_data.draw(dc, &m_scale);
        m_data.drawIcons(dc, &m_scale);
        return;
    }
    // Bars cover the axes; in the other chart kinds the axes are drawn last and stay visible over
    // the series.
    if (bars)
        m_scale.drawAxes(dc);
    if (!m_gridOnTop)
        m_scale.drawGridAndTicks(dc);
    double min = 0, max = 0, previousMin = 0, previousMax = 0;
    m_scale.range(AXIS_Y, min, max);
    m_scale.getPreviousRangeY(previousMin, previousMax);
    // With another Y range the pixels of the saved image no longer match the axis, so scrolling is
    // switched off before the series are drawn.
    if (min != previousMin || max != previousMax) {
        m_scrollMode = 0;
        m_fullRedraw = 1;
    }
    m_data.draw(dc, &m_scale);
    m_data.drawIcons(dc, &m_scale);
    if (m_gridOnTop)
        m_scale.drawGridAndTicks(dc);
    if (!bars)
        m_scale.drawAxes(dc);
}

void CChartWnd::draw(CMemDC* dc)
{
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    m_rect = client;
    dc->fillRect(client, m_bkColor);
    dc->SetTextColor(m_textColor);
    HGDIOBJ oldFont = nullptr;
    if (m_font && m_font->GetSafeHandle())
        oldFont = ::SelectObject(dc->m_hDC, m_font->m_hObject);
    CRect plot(client);
    // The margin is 5 pixels on each side: a client of 200 by 100 leaves 190 by 90, and one only
    // 10 pixels wide leaves nothing, so just the background is filled.
    plot.DeflateRect(5, 5);
    if (!plot.IsRectEmpty())
        drawPass(dc, plot, true);
    // The scale must not point to the local rectangle once this method returns.
    m_scale.setPlotRect(nullptr);
    if (oldFont)
        ::SelectObject(dc->m_hDC, oldFont);
}

int CChartWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CChartWndBase::OnCreate(cs) == -1)
        return -1;
    // Created without size and hidden; updatePopup gives it its size and place on the first hit.
    m_popup.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPopupWndId);
    m_popup.ShowWindow(SW_HIDE);
    m_popup.setBkColor(0xC6FFFF);
    m_popup.setFont(10, L"Arial", 0);
    return 0;
}

void CChartWnd::OnPaint()
{
    // Constructed even when nothing is painted, because it validates the update region; otherwise
    // WM_PAINT would keep coming.
    CPaintDC paint(this);
    if (m_externalDC)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // The last image first, so the window is never blank while the new one is drawn.
    if (m_cache.GetSafeHandle()) {
        CMemDC cached(&paint);
        cached.SelectObject(&m_cache);
        paint.BitBlt(0, 0, client.Width(), client.Height(), &cached, 0, 0, SRCCOPY);
    }
    CBitmap image;
    CMemDC surface(&paint, &client, &image);
    m_rect = client;
    surface.fillRect(client, m_bkColor);
    surface.SetTextColor(m_textColor);
    HGDIOBJ oldFont = nullptr;
    if (m_font && m_font->GetSafeHandle())
        oldFont = ::SelectObject(surface.m_hDC, m_font->m_hObject);
    CRect plot(client);
    plot.DeflateRect(5, 5);
    if (!plot.IsRectEmpty()) {
        drawPass(&surface, plot, false);
        // The last added point pushed out the oldest one, so the next paint may shift the saved
        // plot. Setting this after the pass leaves the current one untouched.
        if (m_chartType == CHART_TIME_AREAS && m_data.m_lastAddResult == 1)
            m_scrollMode = 1;
        // Taken after the pass, so that any change it made to the rectangle is kept for hitTest.
        m_plotArea = plot;
    }
    m_scale.setPlotRect(nullptr);
    if (oldFont)
        ::SelectObject(surface.m_hDC, oldFont);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &surface, 0, 0, SRCCOPY);

    // Keep the plot area for the scrolling time chart and the whole image for fast repaints.
    const CRect area(m_plotArea);
    if (!area.IsRectEmpty()) {
        m_savedImage.DeleteObject();
        CMemDC saved(&paint, &area, &m_savedImage);
        saved.BitBlt(0, 0, area.Width(), area.Height(), &surface, area.left, area.top, SRCCOPY);
    }
    m_cache.DeleteObject();
    CMemDC cache(&paint, &client, &m_cache);
    cache.BitBlt(0, 0, client.Width(), client.Height(), &surface, 0, 0, SRCCOPY);
}

void CChartWnd::OnSize(UINT type, int cx, int cy)
{
    CChartWndBase::OnSize(type, cx, cy);
    // The saved plot has the old size and cannot be scrolled into the new one.
    m_scrollMode = 0;
}

void CChartWnd::updatePopup(CPoint point)
{
    CDataPoint* hit = hitTest(point);
    if (!hit) {
        m_popup.ShowWindow(SW_HIDE);
        m_lastHover = nullptr;
        return;
    }
    if (!m_popup.IsWindowVisible())
        m_popup.ShowWindow(SW_SHOWNA);
    // The popup already stands at this point, so the parent is not asked again on every small
    // movement.
    if (hit == m_lastHover)
        return;
    CHART_POPUP_TEXT record;
    // This text stands unless the parent replaces it. SendMessage returns only after the parent
    // has handled the message, so the record can live on the stack and is measured afterwards.
    record.text = L"Message Text Here";
    record.hitRect = hit->m_hitRect;
    if (CWnd* parent = GetParent())
        parent->SendMessage(kChartMsgPointHover, reinterpret_cast<WPARAM>(hit), reinterpret_cast<LPARAM>(&record));

    // The popup fits its text with a margin of 4 pixels left and right and 2 top and bottom.
    m_popup.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    CRect textRect(0, 0, 0, 0);
    {
        CClientDC dc(&m_popup);
        CFont* old = m_popup.getFont() ? dc.SelectObject(m_popup.getFont()) : nullptr;
        dc.DrawText(record.text, &textRect, DT_CALCRECT);
        if (old)
            dc.SelectObject(old);
    }
    // A text of 60 by 14 pixels gives a popup of 68 by 18.
    textRect.InflateRect(4, 2);
    const int w = textRect.Width();
    const int h = textRect.Height();
    m_popup.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    m_popup.SetWindowText(record.text);
    if (!m_lastHover)
        m_popup.ShowWindow(SW_SHOWNA);

    const RECT& r = hit->m_hitRect;
    int x = 0, y = 0;
    // Bits 0x1 to 0x8 choose a corner of the point's rectangle, and 0x10 moves the popup above or
    // below it. For a rectangle from (100, 50) to (124, 74) and a popup of 68 by 18, the initial
    // style 0x108 gives (56, 56), and 0x118 gives (56, 74). Other combinations centre it.
    switch (m_style & 0x11F) {
    case 0x101: x = r.left; y = r.top; break;
    case 0x102: x = r.left; y = r.bottom - h; break;
    case 0x104: x = r.right - w; y = r.top; break;
    case 0x108: x = r.right - w; y = r.bottom - h; break;
    case 0x111: x = r.left; y = r.top - h; break;
    case 0x112: x = r.left; y = r.bottom; break;
    case 0x114: x = r.right - w; y = r.top - h; break;
    case 0x118: x = r.right - w; y = r.bottom; break;
    default:
        x = (r.left + r.right - w) / 2;
        y = (r.top + r.bottom - h) / 2;
        break;
    }
    CRect client;
    GetClientRect(&client);
    // A popup that would stick out is moved to 10 pixels inside the edge. Right and bottom are
    // checked last, so they win when the popup does not fit.
    if (x < client.left)
        x = client.left + 10;
    if (y < client.top)
        y = client.top + 10;
    if (x + w > client.right)
        x = client.right - w - 10;
    if (y + h > client.bottom)
        y = client.bottom - h - 10;
    m_popup.MoveWindow(x, y, w, h, TRUE);
    m_popup.GetWindowRect(&record.popupRect);
    m_lastHover = hit;
}

void CChartWnd::OnMouseMove(UINT flags, CPoint point)
{
    CChartWndBase::OnMouseMove(flags, point);
    if (isTimeChartType(m_chartType))
        return;
    if ((m_style & 0x100) && !m_rotating)
        updatePopup(point);
    else
        m_popup.ShowWindow(SW_HIDE);
    // Ends a rotation whose button release this window did not receive, as well as one where Ctrl
    // was let go.
    if (!((flags & MK_CONTROL) && (flags & MK_LBUTTON)))
        m_rotating = 0;
    if (!m_rotating)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // The position in the window sets the angles directly, from 0 to 90 across the client: x = 100
    // in a width of 400 gives 22.5. For pies the array limits the values further.
    if (m_chartType == CHART_PIE_3D) {
        m_data.setPieDepth(point.x * 90.0 / client.Width());
        m_data.setPieTilt(point.y * 90.0 / client.Height());
    } else {
        m_scale.setAngles(point.x * 90.0 / client.Width(), point.y * 90.0 / client.Height());
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(kChartMsgRotated, 0, 0);
}

void CChartWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CChartWndBase::OnLButtonDown(flags, point);
    // Flat lines and the flat pie have no depth to turn.
    if (m_chartType != CHART_LINES && m_chartType != CHART_PIE && (flags & MK_CONTROL))
        m_rotating = 1;
}

void CChartWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // Goes straight to CWnd, since the chart base class has no handler for this message.
    CWnd::OnLButtonUp(flags, point);
    m_rotating = 0;
}

void CChartWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    // On a hit the parent gets only the point message; otherwise it gets the plain double click,
    // in its own coordinates.
    if (CDataPoint* hit = hitTest(point)) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(kChartMsgPointDoubleClick, reinterpret_cast<WPARAM>(hit), 0);
        return;
    }
    forwardToParent(WM_LBUTTONDBLCLK, flags, point);
}
