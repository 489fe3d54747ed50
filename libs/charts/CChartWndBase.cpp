/*
 * Keeps the font and colours of a chart child window and hands its mouse messages to the parent.
 * The setters only store values, so a change shows when the window is next drawn. Fonts come from
 * buildPointFont, which derived windows also use for further fonts. Each mouse handler lets the
 * system process the message first and then forwards it.
 */
#include "CChartWndBase.h"

#include "CMemDC.h"

#include <cwchar>

BEGIN_MESSAGE_MAP(CChartWndBase, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CChartWndBase::CChartWndBase() = default;

CChartWndBase::~CChartWndBase()
{
    delete m_font;
}

void CChartWndBase::setExternalDC(CMemDC* dc)
{
    m_externalDC = dc;
}

void CChartWndBase::setRect(const RECT& rect)
{
    m_rect = rect;
}

bool CChartWndBase::buildPointFont(CFont& font, CWnd* window, int size, const CString& faceName, unsigned char style,
                                   LONG escapement)
{
    LOGFONT lf;
    std::wcsncpy(lf.lfFaceName, faceName.GetString(), LF_FACESIZE - 1);
    // CreatePointFontIndirect expects tenths of a point, so size 10 becomes 100. The cast keeps
    // the low 8 bits: 266 also gives 10 points.
    lf.lfHeight = static_cast<LONG>(static_cast<unsigned char>(size)) * 10;
    lf.lfWeight = (style & 0x1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 0x2) ? 1 : 0;
    lf.lfUnderline = (style & 0x4) ? 1 : 0;
    lf.lfEscapement = escapement;
    // In the default graphics mode Windows expects both angles to be equal.
    lf.lfOrientation = escapement;
    // Before the window exists, a null window gives the DC of the whole screen, which is enough to
    // convert points into pixels.
    CClientDC dc(window && window->GetSafeHwnd() ? window : nullptr);
    // Build the new font first, so a failure keeps the old one.
    CFont fresh;
    if (!fresh.CreatePointFontIndirect(&lf, &dc))
        return false;
    font.DeleteObject();
    // Moves the handle only. The CFont object stays where it is, so pointers to it held elsewhere
    // remain valid, and `fresh` has nothing left to delete.
    font.Attach(fresh.Detach());
    return true;
}

int CChartWndBase::setFont(int size, const CString& faceName, unsigned char style)
{
    if (!m_font)
        m_font = new CFont;
    if (!buildPointFont(*m_font, this, size, faceName, style))
        return 0;
    // Recorded only after success, so size, name and style describe the font really in use.
    m_fontSize = static_cast<unsigned char>(size);
    m_fontName = faceName;
    m_fontStyle = style;
    return 1;
}

COLORREF CChartWndBase::setTextColor(COLORREF color)
{
    // The former colour is returned, which lets a caller put it back later.
    const COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF CChartWndBase::getTextColor()
{
    return m_textColor;
}

COLORREF CChartWndBase::setBkColor(COLORREF color)
{
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

COLORREF CChartWndBase::getBkColor()
{
    return m_bkColor;
}

void CChartWndBase::draw(CMemDC*)
{
}

CFont* CChartWndBase::getFont()
{
    return m_font;
}

// Measures the letter X in the window font and answers 0 while there is no font. It also works
// before the window is created, using the screen DC.
int CChartWndBase::getTextHeight()
{
    if (!m_font || !m_font->GetSafeHandle())
        return 0;
    CClientDC dc(GetSafeHwnd() ? this : nullptr);
    CFont* old = dc.SelectObject(m_font);
    const int height = dc.GetTextExtent(L"X", 1).cy;
    // The font must not stay selected in a DC that is about to be released.
    dc.SelectObject(old);
    return height;
}

unsigned char CChartWndBase::getFontSize()
{
    return m_fontSize;
}

CString CChartWndBase::getFontName()
{
    return m_fontName;
}

LRESULT CChartWndBase::forwardToParent(UINT message, UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    // Converts by way of screen coordinates: for a child at (50, 30) in the parent, the point (10,
    // 5) arrives as (60, 35).
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    return parent->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

BOOL CChartWndBase::OnEraseBkgnd(CDC*)
{
    return TRUE;  // every chart window paints its whole background itself
}

void CChartWndBase::OnLButtonDown(UINT flags, CPoint point)
{
    // Must precede the forwarding, so the default handling is complete before the parent reacts.
    Default();
    forwardToParent(WM_LBUTTONDOWN, flags, point);
}

void CChartWndBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    Default();
    forwardToParent(WM_LBUTTONDBLCLK, flags, point);
}

void CChartWndBase::OnRButtonDown(UINT flags, CPoint point)
{
    Default();
    forwardToParent(WM_RBUTTONDOWN, flags, point);
}

void CChartWndBase::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    forwardToParent(WM_MOUSEMOVE, flags, point);
}
