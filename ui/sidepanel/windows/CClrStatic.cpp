/*
 * Draws a static control in two colours of its own, both when it paints itself and when it answers
 * the reflected colour message. CreateLabelStatic picks the colours once at creation, from the
 * design under the dark complex design and from the system otherwise.
 */
#include "CClrStatic.h"

#include "SidedeckLook.h"

BEGIN_MESSAGE_MAP(CClrStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CClrStatic::CClrStatic() : m_background(::GetSysColor(COLOR_BTNFACE))
{
}

BOOL CClrStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLOREDIT)
        return CStatic::OnChildNotify(message, wParam, lParam, result);
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, m_text);
    ::SetBkColor(dc, m_background);
    // The brush is made on first use and kept, so m_background has to be set before that.
    if (!m_brush.m_hObject)
        m_brush.CreateSolidBrush(m_background);
    if (result)
        *result = reinterpret_cast<LRESULT>(m_brush.m_hObject);
    return TRUE;
}

// Static text as the panel shows it: the background, then the text in the panel font.
void CClrStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_background);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_text);
    // DT_NOPREFIX keeps an "&" visible instead of underlining the next letter.
    dc.DrawText(text, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
    if (old)
        dc.SelectObject(old);
}

CStatic* CreateLabelStatic()
{
    auto* label = new CClrStatic();
    if (isDarkComplexDesign()) {
        label->m_text = static_cast<COLORREF>(designInt(Design::ColorStaticText));
        label->m_background = static_cast<COLORREF>(designInt(Design::ColorWindowBgr));
    } else {
        label->m_text = ::GetSysColor(COLOR_BTNTEXT);
        label->m_background = ::GetSysColor(COLOR_BTNFACE);
    }
    return label;
}
