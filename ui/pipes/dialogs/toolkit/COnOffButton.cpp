/*
 * Keeps a toggle state through mouse presses and paints the button to match. OnLButtonDown and
 * OnLButtonUp share releaseTurnsOff, which carries the decision made at the press over to the
 * release. State changes redraw at once, and DrawItem records the item state and leaves the
 * drawing to OnPaint.
 */
#include "COnOffButton.h"

#include <algorithm>

#include "AfxResourceImages.h"
#include "CModuleResourceSwitch.h"
#include "WinGdi.h"
#include "WinShellInput.h"

BEGIN_MESSAGE_MAP(COnOffButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void COnOffButton::setBitmapId(UINT id)
{
    bitmapId = id;
    if (m_hWnd) RedrawWindow();
}

void COnOffButton::setOn(int value)
{
    on = value;
    if (m_hWnd) RedrawWindow();
}

void COnOffButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    // OnPaint has no access to the item, so its state is kept in the member; a null item clears
    // it.
    itemState = item ? item->itemState : 0;
    Invalidate(FALSE);
    SendMessage(WM_PAINT);
}

void COnOffButton::OnLButtonDown(UINT flags, CPoint point)
{
    pressed = 1;
    // The state before the press decides. Off: on becomes 1 now and the release leaves it. On:
    // nothing changes yet, and the release sets it to 0.
    if (on) {
        releaseTurnsOff = 1;
    } else {
        on = 1;
        releaseTurnsOff = 0;
        if (soundEnabled) PlaySound(L"on.wav", nullptr, SND_ASYNC | SND_FILENAME);
        RedrawWindow();
    }
    // The capture brings the release here even if the pointer has left the button, so a press is
    // completed.
    SetCapture();
    CButton::OnLButtonDown(flags, point);
}

void COnOffButton::OnLButtonUp(UINT flags, CPoint point)
{
    pressed = 0;
    if (releaseTurnsOff) {
        on = 0;
        if (soundEnabled) PlaySound(L"off.wav", nullptr, SND_ASYNC | SND_FILENAME);
        RedrawWindow();
    }
    if (GetCapture() == this) ReleaseCapture();
    // The state is final by now, and the message is posted, so the parent handles it after this
    // handler has returned.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    CButton::OnLButtonUp(flags, point);
}

void COnOffButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF face = on ? onColour : ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if ((itemState & ODS_SELECTED) && !(itemState & (ODS_DISABLED | ODS_FOCUS))) dc.Rectangle(&client);
    if (bitmapId) {
        CModuleResourceSwitch resources;
        // Light grey pixels of the bitmap are replaced by the face colour, so its background
        // blends with the button in both states.
        COLORMAP map = {0x00C0C0C0, face};
        HBITMAP bitmap = ::CreateMappedBitmap(AfxGetResourceHandle(), bitmapId, 0, &map, 1);
        dc.FillSolidRect(&client, face);
        if (bitmap) {
            BITMAP info{};
            ::GetObject(bitmap, sizeof(info), &info);
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(bitmap));
            // The image sits one pixel further right and down when on, which looks pressed. A 16
            // wide bitmap in a 24 wide button gives (24 - 16 - 2) / 2 = 3, so x is 5 when off and
            // 6 when on.
            const int shift = on ? 3 : 2;
            const int x = std::max(0, (client.Width() - info.bmWidth - 2) / 2) + shift;
            const int y = std::max(0, (client.Height() - info.bmHeight - 2) / 2) + shift;
            dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
            // A bitmap still selected into a device context cannot be deleted, so the old object
            // goes back first. The bitmap is created on each paint and must be freed here.
            memory.SelectObject(old);
            ::DeleteObject(bitmap);
        }
        if (on)
            dc.Draw3dRect(&client, shadow, light);
        else
            dc.Draw3dRect(&client, light, shadow);
    } else {
        // The one-pixel inset spares the outline drawn above for the selected state.
        CRect inner = client;
        inner.DeflateRect(1, 1);
        dc.FillSolidRect(&inner, face);
        if (on)
            dc.Draw3dRect(&inner, shadow, light);
        else
            dc.Draw3dRect(&inner, light, shadow);
    }
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty()) {
        CFont* font = GetParent() ? GetParent()->GetFont() : nullptr;
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        CRect at = client;
        if (on) at.OffsetRect(1, 1);
        dc.DrawText(text, &at, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old) dc.SelectObject(old);
    }
}
