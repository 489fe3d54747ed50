/*
 * Paints panel buttons from two layers of state: one settings block shared by the whole process,
 * and each button's own picture, colours and switch state. The picture and switch setters store
 * their values and ask for a repaint if the window exists; changing the shared settings repaints
 * nothing by itself. DrawItem reads both layers afresh and paints face, frame, picture and caption
 * in that order, since the width of the picture decides where the caption starts.
 */
#include "CDesktopButton.h"

#include <algorithm>

#include "CDC.h"
#include "CListCtrl.h"
#include "AfxResourceImages.h"
#include "TextCodec.h"
#include "WndUtil.h"

namespace {
DesktopButton::Settings g_settings;
constexpr COLORREF kMagenta = 0xFF00FF;

// Draws a bitmap with its magenta pixels left out; answers its width (0 when none).
int drawBitmap(HDC target, HBITMAP bitmap, int x, int centreY)
{
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info))
        return 0;
    HDC from = ::CreateCompatibleDC(target);
    // The bitmap has to leave the memory DC before the caller deletes it, because GDI does not
    // delete a bitmap that is still selected.
    HGDIOBJ old = ::SelectObject(from, bitmap);
    ::TransparentBlt(target, x, centreY - info.bmHeight / 2, info.bmWidth, info.bmHeight, from, 0, 0, info.bmWidth,
                     info.bmHeight, kMagenta);
    ::SelectObject(from, old);
    ::DeleteDC(from);
    return info.bmWidth;
}
}  // namespace

void DesktopButton::InitDefaultColors(bool complex, int scheme)
{
    g_settings.complex = complex;
    g_settings.scheme = scheme;
    // Only the complex look with scheme 0 has fixed colours; every other combination takes the
    // system's button colours at the time of the call.
    if (complex && scheme == 0) {
        g_settings.text = 0xEBEBEB;
        g_settings.frame = 0x373737;
    } else {
        g_settings.text = ::GetSysColor(COLOR_BTNTEXT);
        g_settings.frame = ::GetSysColor(COLOR_BTNSHADOW);
    }
}
void DesktopButton::SetDrawRoundCorners(bool draw) { g_settings.roundCorners = draw; }
void DesktopButton::SetDrawGradientFill(bool draw) { g_settings.gradientFill = draw; }
void DesktopButton::SetBitmapBorderDist(int distance) { g_settings.bitmapBorderDist = distance; }
void DesktopButton::SetTextBorderDist(int distance) { g_settings.textBorderDist = distance; }
void DesktopButton::SetColorWindowBgr(COLORREF color) { g_settings.windowBgr = color; }
void DesktopButton::SetColorStaticText(COLORREF color) { g_settings.staticText = color; }
const DesktopButton::Settings& DesktopButton::settings() { return g_settings; }

void DesktopButton::CalcStateColors(COLORREF color, COLORREF& hot, COLORREF& pressed)
{
    hot = ColorUtils::CalcGradientColor(color, 0xFFFFFF, 0.3);
    pressed = ColorUtils::CalcGradientColor(color, 0x000000, 0.2);
}

BOOL CDesktopButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The button type is a number in the low bits, not a set of flags, so the old type must be
    // cleared first. A group box (7) merely or-ed with BS_OWNERDRAW (0xB) would give 0xF, a
    // different type.
    return CWnd::Create(L"Button", caption, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW, rect, parent, id);
}

void CDesktopButton::SetBitmapFile(const wchar_t* file, UINT flags)
{
    // File, resource and image list exclude one another, so choosing one clears the other two. A
    // null file name leaves the button without a picture.
    m_bitmapFile = file ? file : L"";
    m_bitmapId = 0;
    m_bitmapModule = nullptr;
    m_imageList = nullptr;
    m_imageIndex = -1;
    m_bitmapFlags = flags;
    if (GetSafeHwnd())
        Invalidate();
}

void CDesktopButton::SetBitmapId(UINT id, HINSTANCE module, UINT flags)
{
    m_bitmapId = id;
    m_bitmapModule = module;
    m_bitmapFile.Empty();
    m_imageList = nullptr;
    m_imageIndex = -1;
    m_bitmapFlags = flags;
    if (GetSafeHwnd())
        Invalidate();
}

void CDesktopButton::SetBitmapImageList(CImageList* list, UINT flags)
{
    // Only the pointer is kept, so the list must outlive its use by the button. The index is left
    // alone, which lets it be set before or after the list.
    m_imageList = list;
    m_bitmapFlags = flags;
    m_bitmapFile.Empty();
    m_bitmapId = 0;
    if (GetSafeHwnd())
        Invalidate();
}

void CDesktopButton::SetBitmapImageIndex(int index)
{
    m_imageIndex = index;
    if (GetSafeHwnd())
        Invalidate();
}

void CDesktopButton::SetSwitchStatus(int on)
{
    m_switchOn = on;
    if (GetSafeHwnd())
        Invalidate();
}

void CDesktopButton::SetColor(int index, COLORREF color)
{
    // An index outside 0 to 3 is ignored. No repaint is requested, so a new colour shows at the
    // next paint; storing CLR_INVALID brings back the shared default.
    if (index >= 0 && index < 4)
        m_colors[index] = color;
}

COLORREF CDesktopButton::GetColor(int index) const
{
    // CLR_INVALID is the answer both for a bad index and for a slot that was not set.
    return index >= 0 && index < 4 ? m_colors[index] : CLR_INVALID;
}

void CDesktopButton::WaitForModalDialog(int, int)
{
    // Neither argument is read; the call just raises the count that waitCalls returns.
    ++m_waitCalls;
}

void CDesktopButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !item->hDC)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    RECT r = item->rcItem;
    const auto& s = g_settings;
    const COLORREF face = m_colors[0] != CLR_INVALID ? m_colors[0] : s.windowBgr;
    COLORREF hot = face;
    COLORREF pressed = face;
    DesktopButton::CalcStateColors(face, hot, pressed);
    // A switch that is on looks the same as a button held down.
    const bool down = (item->itemState & ODS_SELECTED) || m_switchOn;
    // The gradient runs from the lighter hot colour down to the face, or, when down, from the
    // pressed colour to a still darker one.
    const COLORREF top = down ? pressed : hot;
    const COLORREF bottom = down ? ColorUtils::CalcGradientColor(pressed, 0, 0.1) : face;
    if (s.gradientFill) {
        TRIVERTEX v[2];
        v[0].x = r.left;
        v[0].y = r.top;
        // TRIVERTEX channels have 16 bits and COLORREF channels 8, so each value moves to the high
        // byte: 0xF0 becomes 0xF000.
        v[0].Red = static_cast<WORD>(GetRValue(top) << 8);
        v[0].Green = static_cast<WORD>(GetGValue(top) << 8);
        v[0].Blue = static_cast<WORD>(GetBValue(top) << 8);
        v[0].Alpha = 0;
        v[1].x = r.right;
        v[1].y = r.bottom;
        v[1].Red = static_cast<WORD>(GetRValue(bottom) << 8);
        v[1].Green = static_cast<WORD>(GetGValue(bottom) << 8);
        v[1].Blue = static_cast<WORD>(GetBValue(bottom) << 8);
        v[1].Alpha = 0;
        GRADIENT_RECT mesh{0, 1};
        ::GradientFill(item->hDC, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    } else {
        dc->FillSolidRect(&r, down ? pressed : face);
    }
    CBrush frame(m_colors[3] != CLR_INVALID ? m_colors[3] : s.frame);
    dc->FrameRect(&r, &frame);

    int x = r.left + s.bitmapBorderDist;
    const int centreY = (r.top + r.bottom) / 2;
    int drawn = 0;
    // The image list is tried first, then the file, then the resource. drawn stays 0 if nothing
    // was painted, and the caption then takes the picture's place.
    if (m_imageList && m_imageIndex >= 0) {
        POINT at{x, centreY - m_imageList->height() / 2};
        if (m_imageList->Draw(dc, m_imageIndex, at, ILD_TRANSPARENT))
            drawn = m_imageList->width();
    } else if (!m_bitmapFile.IsEmpty()) {
        // The file is loaded anew at each paint and the bitmap deleted right after drawing, so no
        // handle is kept between paints.
        HBITMAP bitmap = gdiLoadImageFile(basekit::hostPath(m_bitmapFile.str()).c_str());
        drawn = drawBitmap(item->hDC, bitmap, x, centreY);
        if (bitmap)
            ::DeleteObject(bitmap);
    } else if (m_bitmapId) {
        HBITMAP bitmap = mfcLoadBitmapResource(m_bitmapModule, m_bitmapId);
        drawn = drawBitmap(item->hDC, bitmap, x, centreY);
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty())
        return;
    // With both distances at 2 and r.left at 0, a picture 16 wide moves x from 2 to 20 and the
    // text starts at 22; without a picture it starts at 4.
    if (drawn)
        x += drawn + s.bitmapBorderDist;
    RECT text{x + s.textBorderDist, r.top, r.right - s.textBorderDist, r.bottom};
    COLORREF ink = m_colors[1] != CLR_INVALID ? m_colors[1] : s.text;
    // Blending the ink halfway into the face greys the caption on whatever face colour the button
    // has.
    if (m_noFunction || !IsWindowEnabled())
        ink = ColorUtils::CalcGradientColor(ink, face, 0.5);
    HGDIOBJ oldFont = nullptr;
    if (CFont* font = GetFont())
        oldFont = ::SelectObject(item->hDC, font->m_hObject);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(ink);
    if (caption.Find(L'\n') >= 0) {
        // A caption of several lines stands as a block in the middle, each line from the left.
        RECT block = text;
        // DT_CALCRECT only measures and draws nothing. It is needed because DT_VCENTER works for
        // single-line text only.
        dc->DrawText(caption, &block, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
        const int height = block.bottom - block.top;
        // In a button from 0 to 40 a block 26 high starts at 7. The maximum keeps a block taller
        // than the button from starting above its top edge, so its first line stays visible.
        text.top = std::max(text.top, (text.top + text.bottom - height) / 2);
        dc->DrawText(caption, &text, DT_LEFT | DT_NOPREFIX);
    } else {
        dc->DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The DC belongs to the caller and gets its own font back.
    if (oldFont)
        ::SelectObject(item->hDC, oldFont);
}
