/*
 * Handle-based user32 calls are answered here by turning the HWND into its CWnd with
 * CWnd::FromHandle and calling the member of the same purpose, so window state stays in the CWnd
 * objects. A handle that resolves to no object yields 0, FALSE or null; SetFocus instead reports
 * the current focus. The rectangle helpers need no window: they work on the caller's RECTs, treat
 * right and bottom as exclusive, and accept null pointers.
 */
#include "WinUser.h"

#include "CWnd.h"

#include <algorithm>

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(window);
    // SendMessage is a macro for SendMessageW, which renames the member too, so WinUser.h must be
    // read before the class is declared.
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->PostMessage(message, wParam, lParam) : FALSE;
}

BOOL IsWindow(HWND window)
{
    return CWnd::FromHandle(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsWindowVisible() : FALSE;
}

HWND GetParent(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    CWnd* parent = w ? w->GetParent() : nullptr;
    // Null stands both for an unknown handle and for a window without a parent.
    return parent ? parent->m_hWnd : nullptr;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w || !rect)
        return FALSE;
    w->GetClientRect(rect);
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w || !rect)
        return FALSE;
    w->GetWindowRect(rect);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    // A null rect is passed on to the member here, while GetClientRect and GetWindowRect refuse
    // one. TRUE tells only that the window was found.
    w->InvalidateRect(rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->ValidateRect(rect);
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->UpdateWindow();
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w || !point)
        return FALSE;
    w->ClientToScreen(point);
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w || !point)
        return FALSE;
    w->ScreenToClient(point);
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p)
{
    // For (0,0,10,10), the point (9,9) is inside and (10,10) is not, so adjoining rectangles never
    // share a point.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // Inverted rectangles count as empty too, as does null.
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Each side moves, so the width changes by twice dx: (10,10,20,20) inflated by 2,3 becomes
    // (8,7,22,23). Negative amounts shrink, and by -6 the sides cross, which IsRectEmpty reports
    // as empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // Built in a local so that out may be the same RECT as a or b.
    RECT r;
    r.left = std::max(a->left, b->left);
    r.top = std::max(a->top, b->top);
    r.right = std::min(a->right, b->right);
    r.bottom = std::min(a->bottom, b->bottom);
    // Touching edges do not overlap: (0,0,10,10) and (10,0,20,10) give left 10 and right 10, so
    // out is zeroed.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // An empty input must not stretch the result towards its coordinates, so the other one is
    // copied whole. If both are empty, out receives b's coordinates and the answer is FALSE.
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        // Each side reads only the same side of a and b, so writing in place works when out is one
        // of them.
        out->left = std::min(a->left, b->left);
        out->top = std::min(a->top, b->top);
        out->right = std::max(a->right, b->right);
        out->bottom = std::max(a->bottom, b->bottom);
    }
    return IsRectEmpty(out) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    // Coordinates are compared as they stand: two empty rectangles at different places differ, and
    // null equals nothing, not even null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->EnableWindow(enable) : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsWindowEnabled() : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->ShowWindow(command) : FALSE;
}

HWND SetFocus(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    // An unresolved handle, null included, leaves the focus where it is.
    CWnd* old = w ? w->SetFocus() : CWnd::GetFocus();
    return old ? old->m_hWnd : nullptr;
}

HWND GetFocus()
{
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : nullptr;
}

HWND GetDlgItem(HWND dialog, int id)
{
    CWnd* w = CWnd::FromHandle(dialog);
    CWnd* item = w ? w->GetDlgItem(id) : nullptr;
    return item ? item->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    // 0 is also what a window whose id is 0 answers.
    return w ? w->GetDlgCtrlID() : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->SetWindowText(text);
    return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w || !text || maxCount <= 0)
        return 0;
    // Sent as a message, not read from the object, so the window's own procedure can supply the
    // text. The count returned is whatever that handler answers.
    return static_cast<int>(w->SendMessage(WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->SetTimer(id, elapse, proc) : 0;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->KillTimer(id) : FALSE;
}
