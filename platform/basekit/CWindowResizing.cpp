/*
 * Moves and sizes controls by the difference between the current client size and the one stored by
 * AttachResizing. Each pass starts from the rectangles SetAligning recorded, not from the last
 * placement, so repeated resizing adds up no error. Attaching must come before aligning, because
 * it clears the anchors.
 */
#include "CWindowResizing.h"

#include <algorithm>

#include "CWnd.h"

void CWindowResizing::AttachResizing(CWnd* window)
{
    m_window = window;
    m_anchors.clear();
    if (!window || !window->GetSafeHwnd()) return;
    // Takes effect only if EnableResizing was called before attaching.
    if (m_enabled) window->ModifyStyle(0, WS_THICKFRAME);
    RECT client;
    window->GetClientRect(&client);
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
}

bool CWindowResizing::SetAligning(int controlId, int alignment)
{
    if (!m_window) return false;
    CWnd* control = m_window->GetDlgItem(controlId);
    if (!control) return false;
    RECT r;
    control->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while MoveWindow expects a child's place in
    // client coordinates.
    m_window->ScreenToClient(&r);
    Anchor anchor;
    anchor.id = controlId;
    // kFill is spelled out as both grow flags (16 becomes 28), since ResizeControls tests only
    // those.
    anchor.alignment = alignment & kFill ? (alignment | kGrowWidth | kGrowHeight) : alignment;
    anchor.left = r.left;
    anchor.top = r.top;
    anchor.right = r.right;
    anchor.bottom = r.bottom;
    for (Anchor& known : m_anchors) {
        if (known.id == controlId) {
            known = anchor;
            return true;
        }
    }
    m_anchors.push_back(anchor);
    return true;
}

void CWindowResizing::ResizeControls(int clientWidth, int clientHeight)
{
    if (!m_enabled || !m_window) return;
    // With a reference width of 400 and a client width of 500, dx is 100, and a kMoveRight control
    // recorded at 300 goes to 400.
    const int dx = clientWidth - m_width;
    const int dy = clientHeight - m_height;
    for (const Anchor& anchor : m_anchors) {
        CWnd* control = m_window->GetDlgItem(anchor.id);
        if (!control) continue;
        int left = anchor.left, top = anchor.top;
        int width = anchor.right - anchor.left, height = anchor.bottom - anchor.top;
        if (anchor.alignment & kMoveRight) left += dx;
        if (anchor.alignment & kMoveDown) top += dy;
        if (anchor.alignment & kGrowWidth) width = std::max(0, width + dx);
        if (anchor.alignment & kGrowHeight) height = std::max(0, height + dy);
        control->MoveWindow(left, top, width, height);
    }
}
