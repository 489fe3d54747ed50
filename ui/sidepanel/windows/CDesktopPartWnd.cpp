/*
 * Shows a part's controls as a column of child windows, and a row's buttons side by side in a
 * window of their own. CreateChildren makes windows for visible controls that have none,
 * layoutOnce stacks them by their current heights, and RecalcLayout repeats that until the scroll
 * offset fits. The offset is 0 or negative and is the y position of the first control; wheel, drag
 * and scroll messages change it through scrollBy. Clicks are looked up by control id in m_clicks.
 * WM_DESKTOP_REFRESH travels from a changed control up to the parent, while WM_DESKTOP_GETEXTENT
 * lets the parent ask for the height needed.
 */
#include "CDesktopPartWnd.h"

#include "CClrStatic.h"
#include "CDesktopButton.h"
#include "CDesktopExpandWnd.h"
#include "CDialog.h"
#include "CModelessDialog.h"
#include "SidedeckImages.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"
#include "WinShellInput.h"
#include "WndUtil.h"

#include "AfxResourceImages.h"

#include <algorithm>

namespace {

// Drag scrolling is shared by all part windows: one drag at a time.
struct DragState {
    // Set by a button press and cleared by the release; mouse moves scroll only while it is set.
    int pressed = 0;
    int tracking = 0;
    // Screen coordinates of the last step, so the movement stays correct while the windows under
    // the mouse are scrolling.
    POINT last{};
    int clientHeight = 0;
    int contentHeight = 0;
    // The window that held the mouse capture before the drag; it gets the capture back on release.
    CWnd* previousCapture = nullptr;
} g_drag;

// Drops the prefix before hashing, so "Assistent_Print" and "Print" share one help id.
UINT helpIdOf(const CString& name)
{
    const CString prefix = L"Assistent_";
    if (name.GetLength() >= prefix.GetLength() && name.Left(prefix.GetLength()) == prefix)
        return desktopNameHash(name.Mid(prefix.GetLength()));
    return desktopNameHash(name);
}

// Finds only a control's own window. The client inside an expanding panel gives null here, and
// OnSetCursor looks for it separately.
CDesktopControl* controlOfWindow(CDesktopPart* part, CWnd* window)
{
    for (int i = 0; window && i < part->m_controls.GetCount(); ++i) {
        CDesktopControl* c = part->m_controls.GetAt(i);
        if (c->GetWnd() == window)
            return c;
    }
    return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDesktopPartWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_VSCROLL()
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
ON_MESSAGE(WM_DESKTOP_GETEXTENT, OnDesktopGetExtent)
END_MESSAGE_MAP()

CDesktopPartWnd::CDesktopPartWnd(CDesktopPart* part)
    : CWndEx<CDesktopPart>(part), m_controlSpacing(designInt(Design::ControlSpacing)),
      m_toolTip(std::make_unique<CToolTipCtrl>())
{
}

CDesktopPartWnd::~CDesktopPartWnd()
{
    // Destroyed here, while this class's members and overrides are still in place for the messages
    // that destruction sends.
    if (GetSafeHwnd())
        DestroyWindow();
}

int CDesktopPartWnd::OnCreate(LPCREATESTRUCT)
{
    // Comes before CreateChildren, which adds tools only to a tooltip that already has a window.
    if (m_toolTip->Create(this)) {
        m_toolTip->Activate(TRUE);
        m_toolTip->SetMaxTipWidth(250);
    }
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

// Shared with CDesktopRowWnd. Returns FALSE for a notification other than 0, an unknown id or an
// empty callback, so that the caller can pass the command on.
BOOL CDesktopPartWnd::runClick(const std::map<int, Click>& clicks, UINT id, int code)
{
    if (code != 0)
        return FALSE;
    auto it = clicks.find(static_cast<int>(id));
    if (it == clicks.end() || !it->second.callback)
        return FALSE;
    // A copy: the callback may remove its own control and with it this window.
    const Click click = it->second;
    click.callback(click.name);
    return TRUE;
}

// Makes the window for one control, or returns null, in which case the control is left without
// one. The height chosen here matters later: layoutOnce reads it back from the window and keeps
// it.
CWnd* CDesktopPartWnd::createControlWindow(CDesktopControl* c, int lineHeight)
{
    const bool complex = isComplexDesign();
    switch (c->m_kind) {
    case CDesktopControl::kButton: {
        int height = c->m_height;
        if (!height) {
            height = designInt(Design::ControlHeight);
            // Each line break adds one text line plus 2 pixels: with two breaks and a line height
            // of 13, the button grows by 2 * 15 = 30.
            const int breaks = desktopCountOccurrences(c->m_caption, L"\n");
            if (breaks > 0)
                height += breaks * (lineHeight + 2);
        }
        auto* button = new CDesktopButton();
        const UINT id = desktopNextControlId();
        if (!button->Create(c->m_caption, WS_CHILD | WS_VISIBLE | BS_LEFT, RECT{0, 0, 100, height}, this, id)) {
            delete button;
            return nullptr;
        }
        // The name is stored beside the callback, because runClick hands it over as the argument.
        if (c->m_click)
            m_clicks[static_cast<int>(id)] = {c->m_name, c->m_click};
        else
            button->SetHasNoFunction(1);
        if (m_toolTip->GetSafeHwnd() && !c->m_text.IsEmpty())
            m_toolTip->AddTool(button, desktopEscapeAllAmpersands(c->m_text));
        button->SetNoDefaultButton(1);
        button->SetFont(panelFont(PanelFontSlot::Part, this));
        button->SetWindowContextHelpId(helpIdOf(c->m_name));
        Sidedeck::tImage image;
        // A picture comes from the first source that is set: image list, then resource, then file.
        if (Sidedeck::controlBitmap(c->m_name, image)) {
            if (image.imageList)
                Sidedeck::SetBitmap(button, image);
            else if (image.resourceId)
                button->SetBitmapId(image.resourceId, image.module, image.flags);
            else if (!image.file.IsEmpty())
                button->SetBitmapFile(image.file, image.flags);
        }
        return button;
    }
    case CDesktopControl::kExpand: {
        auto* panel = new CDesktopExpandWnd(c);
        const int height = c->m_height ? c->m_height : designInt(Design::ControlHeight);
        if (!panel->Create(nullptr, L"DesktopExpandWnd", WS_CHILD, RECT{0, 0, 100, height}, this, desktopNextControlId())) {
            delete panel;
            return nullptr;
        }
        panel->ShowWindow(SW_SHOW);
        return panel;
    }
    case CDesktopControl::kStatic: {
        if (!c->m_creator)
            return nullptr;
        CWnd* window = nullptr;
        // The creator reports through both its result and the reference it fills, so success,
        // pointer and live handle are all checked before the window is used.
        if (!c->m_creator(window, this) || !window || !window->GetSafeHwnd())
            return nullptr;
        // The creator may have given the window another parent; layout and hit tests expect it to
        // be a child of this one.
        window->SetParent(this);
        window->ShowWindow(SW_SHOW);
        if (auto* dialog = dynamic_cast<CModelessDialog*>(window)) {
            dialog->SetPanelWnd(this);
            if (CDesktopDesignBase* design = CDesktopDesignManager::GetInstance()->GetDesign(1))
                design->SubclassControls(dialog);
        }
        // Without a height in the model the window keeps the one its creator gave it.
        if (c->m_height)
            desktopSetWindowHeight(window, c->m_height);
        return window;
    }
    case CDesktopControl::kSeparator:
    case CDesktopControl::kLabel: {
        int height = c->m_height;
        if (c->m_kind == CDesktopControl::kSeparator) {
            if (!height)
                height = lineHeight;
        } else {
            // A label with one break and a line height of 13 is 2 * 15 = 30 high, or 31 in a
            // complex design. Above normal DPI 2 more are added, also to a height set in the
            // model; separators do not get them.
            if (!height)
                height = (desktopCountOccurrences(c->m_caption, L"\n") + 1) * (lineHeight + 2) + (complex ? 1 : 0);
            if (WndUtil::GetDPIMult() > 1.0)
                height += 2;
        }
        CStatic* label = CreateLabelStatic();
        // A separator is a label without text, so it shows as an empty strip.
        const CString text = c->m_kind == CDesktopControl::kLabel ? c->m_caption : CString();
        if (!label->Create(text, WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, height}, this, 0xFFFF)) {
            delete label;
            return nullptr;
        }
        label->SetFont(panelFont(PanelFontSlot::Part, this));
        return label;
    }
    case CDesktopControl::kRow: {
        // The cast relies on every control of kind kRow being a CDesktopRow.
        auto* row = new CDesktopRowWnd(static_cast<CDesktopRow*>(c));
        const int height = c->m_height ? c->m_height : designInt(Design::RowHeight);
        if (!row->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, height}, this, desktopNextControlId())) {
            delete row;
            return nullptr;
        }
        return row;
    }
    default: return nullptr;
    }
}

// Can be called again at any time: controls that already have a window are skipped. One that is
// not visible gets none until it is visible on a later call. A control that fails does not stop
// the others, and the result is TRUE all the same.
BOOL CDesktopPartWnd::CreateChildren()
{
    panelFont(PanelFontSlot::Part, this);
    const int lineHeight = panelLineHeight(this);
    for (int i = 0; i < m_model->m_controls.GetCount(); ++i) {
        CDesktopControl* c = m_model->m_controls.GetAt(i);
        if (!c->m_visible || c->GetWnd())
            continue;
        if (CWnd* w = createControlWindow(c, lineHeight))
            c->SetWnd(w, 1);
    }
    // Until this mark is cleared, RecalcLayout and ShowChildren return without doing anything.
    m_model->m_controls.SetChanged(0);
    return TRUE;
}

// One pass down the column from the scroll offset. It sets m_scrollMode and m_lastBottom, from
// which RecalcLayout decides whether the offset must change and another pass is needed.
void CDesktopPartWnd::layoutOnce()
{
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left;
    int y = m_scrollOffset;
    CDesktopControl* previous = nullptr;
    int previousHeight = 0;
    int lastBottom = m_scrollOffset;
    bool placed = false;
    const bool fitLong = designInt(Design::PostSizeAfterMove) == 0;
    for (int i = 0; i < m_model->m_controls.GetCount(); ++i) {
        CDesktopControl* c = m_model->m_controls.GetAt(i);
        CWnd* w = c->GetWnd();
        if (!w)
            continue;
        // A hidden control keeps its window but takes no space, and since it does not become the
        // previous one it adds no gap either.
        if (!c->m_visible) {
            w->ShowWindow(SW_HIDE);
            continue;
        }
        if (!w->IsWindowVisible())
            w->ShowWindow(SW_SHOW);
        if (previous) {
            y += previousHeight;
            // Spacing goes only between two ordinary controls, as a separator is itself the gap.
            if (c->m_kind != CDesktopControl::kSeparator && previous->m_kind != CDesktopControl::kSeparator)
                y += m_controlSpacing;
        }
        RECT r;
        w->GetWindowRect(&r);
        const int height = r.bottom - r.top;
        int left = 0;
        int right = width < 11 ? r.right - r.left : width;
        // Buttons and rows are set in by 3 on each side and labels by 4; static windows, panels
        // and separators use the full width.
        if (c->m_kind == CDesktopControl::kButton || c->m_kind == CDesktopControl::kRow) {
            left = 3;
            right -= 3;
        } else if (c->m_kind == CDesktopControl::kLabel) {
            left = 4;
            right -= 4;
        }
        w->MoveWindow(left, y, std::max(0, right - left), height, TRUE);
        if (c->m_kind == CDesktopControl::kExpand && designInt(Design::PostSizeAfterMove))
            w->PostMessage(WM_SIZE, SIZE_RESTORED, 0);
        // Captions over 26 characters are fitted to the new width, but only in designs that do not
        // post a size message after a move.
        if (c->m_kind == CDesktopControl::kButton && c->m_caption.GetLength() > 26 && fitLong) {
            RECT text{designInt(Design::TextBorderDist), 0, right - left, height};
            fitCaption(w, text);
        }
        previous = c;
        previousHeight = height;
        lastBottom = y + height;
        placed = true;
    }
    // Subtracting the offset gives the content height wherever the column is scrolled to. With a
    // client height of 100, content of 102 does not scroll and 103 does. An empty client area
    // tells nothing, so the mode stays as it was.
    if (!::IsRectEmpty(&client))
        m_scrollMode = placed && (lastBottom - m_scrollOffset > client.bottom + 2) ? 1 : 0;
    m_lastBottom = placed ? lastBottom : m_scrollOffset;
}

void CDesktopPartWnd::RecalcLayout()
{
    RECT client;
    GetClientRect(&client);
    // While the list is changed, windows may not match the model; below a width of 120 the old
    // positions are kept.
    if (m_model->m_controls.IsChanged() || client.right - client.left < 120)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        const int before = m_scrollMode;
        layoutOnce();
        if (m_scrollMode == 0) {
            // The content has just come to fit, so it goes back to the top and is placed once
            // more.
            if (before == 1 && m_scrollOffset != 0) {
                m_scrollOffset = 0;
                continue;
            }
            return;
        }
        // Closes a gap under the content. With content of 200, a client height of 150 and an
        // offset of -80, the last bottom is 120; the offset rises by 30 to -50, and the next pass
        // ends exactly at 150.
        if (m_lastBottom < client.bottom) {
            m_scrollOffset += client.bottom - m_lastBottom;
            if (m_scrollOffset > 0)
                m_scrollOffset = 0;
            continue;
        }
        return;
    }
}

// Answers with the width in the low word and the height in the high word, measured over the
// visible controls. Pending controls are created and laid out first, so the parent does not get
// the size of an outdated list. Without any control the answer is 0, and the page then hides the
// part.
LRESULT CDesktopPartWnd::OnDesktopGetExtent(WPARAM, LPARAM)
{
    if (m_model->m_controls.IsChanged()) {
        CreateChildren();
        RecalcLayout();
    }
    RECT total{};
    bool any = false;
    for (int i = 0; i < m_model->m_controls.GetCount(); ++i) {
        CDesktopControl* c = m_model->m_controls.GetAt(i);
        if (!c->m_visible || !c->GetWnd())
            continue;
        const RECT r = desktopRectInParent(c->GetWnd());
        if (!any)
            total = r;
        else
            ::UnionRect(&total, &total, &r);
        any = true;
    }
    if (!any)
        return MAKELONG(0, 0);
    return MAKELONG(total.right - total.left, total.bottom - total.top);
}

void CDesktopPartWnd::ShowChildren(BOOL show)
{
    if (m_model->m_controls.IsChanged())
        return;
    for (int i = 0; i < m_model->m_controls.GetCount(); ++i)
        if (CWnd* w = m_model->m_controls.GetAt(i)->GetWnd())
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDesktopPartWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

void CDesktopPartWnd::paintBackground(CDC& dc, const RECT& area)
{
    const COLORREF colour = panelBackground();
    // Rectangle draws its border with the pen and its inside with the brush, so both take the
    // background colour.
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&area);
    // The old objects go back in before the local pen and brush are destroyed, because a GDI
    // object must not be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CDesktopPartWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // After a scroll only the uncovered strip is filled, once. A band of 10 is the top 10 pixels,
    // as the content moved down; -10 is the bottom 10.
    if (m_exposedBand != 0) {
        RECT band = client;
        if (m_exposedBand > 0)
            band.bottom = client.top + m_exposedBand;
        else
            band.top = client.bottom + m_exposedBand;
        paintBackground(dc, band);
        m_exposedBand = 0;
        return;
    }
    dc.FillSolidRect(&client, panelBackground());
}

int CDesktopPartWnd::contentHeight()
{
    return HIWORD(SendMessage(WM_DESKTOP_GETEXTENT));
}

// Moves the content by d, limited so that it leaves neither end of the panel, and returns the
// distance really moved. With client height 100, content 130 and offset -25, a d of -10 would end
// at 95, so it becomes -5 and the offset stops at -30. With alwaysApply the layout runs even when
// nothing moves.
int CDesktopPartWnd::scrollBy(int d, bool alwaysApply)
{
    RECT client;
    GetClientRect(&client);
    const int H = client.bottom;
    // Measured before the offset is read, since asking for the extent can run a layout that
    // changes it.
    const int E = contentHeight();
    if (m_scrollOffset + d > 0)
        d = -m_scrollOffset;
    else if (m_scrollOffset + d + E < H)
        d = H - E - m_scrollOffset;
    if (d != 0 || alwaysApply) {
        // Set before ScrollWindow, which invalidates the strip that OnPaint then fills from this
        // value.
        if (d != 0)
            m_exposedBand = d;
        m_scrollOffset += d;
        RECT clip{0, 0, client.right, H};
        ScrollWindow(0, d, nullptr, &clip);
        // ScrollWindow shifts the child windows along with the picture; the layout then puts them
        // at the exact positions for the new offset.
        RecalcLayout();
    }
    return d;
}

// Only the body part reports. The parent gets the offset as a positive position, so -30 arrives as
// 30 in the high word, with this window in lParam.
void CDesktopPartWnd::reportOffset()
{
    if (m_model->m_id != Sidedeck::ePartBody)
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, -m_scrollOffset), reinterpret_cast<LPARAM>(m_hWnd));
}

void CDesktopPartWnd::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    if (!m_scrollMode)
        return;
    int step = 0;
    switch (code) {
    case SB_LINEUP: step = scrollBy(10, true); break;
    case SB_LINEDOWN: step = scrollBy(-10, true); break;
    // The position counts from the top of the content: at offset -30, position 50 gives a step of
    // -20 and so the offset -50. Only the line steps are reported to the parent.
    case SB_THUMBTRACK: scrollBy(-(m_scrollOffset + static_cast<int>(position)), true); return;
    default: return;
    }
    if (std::abs(step) >= 2)
        reportOffset();
}

// Takes the message without calling Default; dragging is followed in PreTranslateMessage.
void CDesktopPartWnd::OnMouseMove(UINT, CPoint)
{
}

BOOL CDesktopPartWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (!m_scrollMode)
        return static_cast<BOOL>(Default());
    CDesktopControl* c = controlOfWindow(m_model, window);
    // The window may be the client inside an expanding panel, which is not itself in the control
    // list; the panel then stands for it.
    if (!c)
        for (int i = 0; i < m_model->m_controls.GetCount() && window; ++i) {
            CDesktopControl* e = m_model->m_controls.GetAt(i);
            auto* panel = e->m_kind == CDesktopControl::kExpand ? dynamic_cast<CDesktopWndBase*>(e->GetWnd()) : nullptr;
            if (panel && panel->clientWindow() == window)
                c = e;
        }
    // This is the mouse message that caused the cursor query, so presses over child windows can be
    // seen here too.
    switch (message) {
    case WM_MOUSEMOVE:
        if (window == this || (c && (c->m_kind == CDesktopControl::kStatic || c->m_kind == CDesktopControl::kSeparator ||
                                     c->m_kind == CDesktopControl::kLabel || c->m_kind == CDesktopControl::kExpand))) {
            ::SetCursor(sidedeckHandCursor());
            return TRUE;
        }
        return static_cast<BOOL>(Default());
    case WM_LBUTTONDOWN:
        if (c && c->m_kind == CDesktopControl::kStatic) {
            window->SetFocus();
            ::SetCursor(sidedeckHandCursor());
            g_drag.pressed = 1;
            ::GetCursorPos(&g_drag.last);
            // Capturing the mouse keeps the drag going outside the window; SetCapture returns the
            // window that held it before.
            g_drag.previousCapture = SetCapture();
        }
        return TRUE;
    case WM_MBUTTONDOWN:
        g_drag.pressed = 1;
        ::SetCursor(sidedeckHandCursor());
        ::GetCursorPos(&g_drag.last);
        g_drag.previousCapture = SetCapture();
        return TRUE;
    default: return static_cast<BOOL>(Default());
    }
}

BOOL CDesktopPartWnd::PreTranslateMessage(MSG* message)
{
    if (!message)
        return FALSE;
    if (message->message == WM_MOUSEWHEEL && m_scrollMode) {
        const int delta = static_cast<short>(HIWORD(message->wParam));
        // Ten pixels for each full notch of 120: a delta of 240 gives 20, -120 gives -10, and
        // anything smaller is rounded to 0 by the integer division.
        const int d = (delta / 120) * 10;
        if (scrollBy(d) != 0)
            reportOffset();
        return TRUE;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    switch (message->message) {
    case WM_LBUTTONDOWN: {
        // Only a part that scrolls starts a drag: elsewhere the release may come outside the
        // panel, and a press left standing would scroll the next part the mouse crosses.
        CWnd* target = CWnd::FromHandle(message->hwnd);
        // A press on a button is left alone, so that it stays an ordinary click.
        if (m_scrollMode &&
            (target == this || dynamic_cast<CDialog*>(target) || dynamic_cast<CDesktopExpandWnd*>(target))) {
            g_drag.pressed = 1;
            g_drag.last = cursor;
            g_drag.tracking = 1;
            RECT client;
            GetClientRect(&client);
            g_drag.clientHeight = client.bottom;
            g_drag.contentHeight = contentHeight();
            SetFocus();
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (g_drag.pressed && m_scrollMode) {
            if (!g_drag.tracking) {
                g_drag.tracking = 1;
                RECT client;
                GetClientRect(&client);
                g_drag.clientHeight = client.bottom;
                g_drag.contentHeight = contentHeight();
            }
            m_dragging = 1;
            // Capture is taken at the first move if the press did not already take it.
            if (CWnd::GetCapture() != this)
                g_drag.previousCapture = SetCapture();
            const int dy = cursor.y - g_drag.last.y;
            if (dy > 50 || dy < -50)
                return CWnd::PreTranslateMessage(message);
            // The content follows the mouse: moving down scrolls towards the top.
            if (scrollBy(dy) != 0)
                reportOffset();
            g_drag.last = cursor;
        }
        break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        g_drag.pressed = 0;
        g_drag.tracking = 0;
        if (CWnd::GetCapture() == this) {
            CWnd::ReleaseCapture();
            // The earlier holder never saw the button come up, so it gets the capture back and a
            // release at the cursor in its own coordinates to end its press.
            if (CWnd* previous = g_drag.previousCapture) {
                previous->SetCapture();
                POINT at = cursor;
                previous->ScreenToClient(&at);
                previous->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            }
        }
        g_drag.previousCapture = nullptr;
        m_dragging = 0;
        break;
    default: break;
    }
    if (m_toolTip->GetSafeHwnd())
        m_toolTip->RelayEvent(message);
    return CWnd::PreTranslateMessage(message);
}

// Lays the part out again after a change, then passes the news upwards or repaints here. If the
// sender is an open panel, it is also scrolled into view.
LRESULT CDesktopPartWnd::OnDesktopRefresh(WPARAM wParam, LPARAM)
{
    if (m_model->m_controls.IsChanged())
        CreateChildren();
    // wParam is a model object or a window: only a window this part knows is taken as one.
    auto* sender = reinterpret_cast<CWnd*>(wParam);
    CWnd* senderWindow = nullptr;
    if (sender && (sender == GetParent() || sender == this))
        senderWindow = sender;
    for (int i = 0; sender && !senderWindow && i < m_model->m_controls.GetCount(); ++i)
        if (m_model->m_controls.GetAt(i)->GetWnd() == sender)
            senderWindow = sender;
    auto* panel = senderWindow ? dynamic_cast<CDesktopExpandWnd*>(senderWindow) : nullptr;
    bool cursorInClient = false;
    POINT cursorInPanel{};
    if (panel && panel->clientWindow()) {
        RECT r;
        panel->clientWindow()->GetWindowRect(&r);
        POINT cursor;
        ::GetCursorPos(&cursor);
        // Keeps the cursor's place inside the panel's client, because layout and scrolling may
        // move the panel away from under it.
        if (::PtInRect(&r, cursor)) {
            cursorInClient = true;
            cursorInPanel = POINT{cursor.x - r.left, cursor.y - r.top};
        }
    }
    // The old mode is kept so that a part which has just stopped scrolling also counts as changed
    // below.
    const int scrollBefore = m_scrollMode;
    RecalcLayout();
    // A refresh sent by the parent is not sent back, which would make the two call each other
    // endlessly.
    if (wParam && senderWindow != GetParent()) {
        if (scrollBefore || m_scrollMode || m_model->m_id != Sidedeck::ePartBody) {
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), m_model->m_id);
        } else {
            CClientDC dc(this);
            RECT client;
            GetClientRect(&client);
            if (reinterpret_cast<CDesktopPart*>(wParam) == m_model || !senderWindow) {
                Invalidate();
            } else {
                // Controls above the sender keep their places, so repainting starts at its top
                // edge.
                RECT from = desktopRectInParent(senderWindow);
                client.top = from.top;
                InvalidateRect(&client);
            }
        }
    }
    if (panel && panel->GetModel()->m_state == 1) {
        EnsureVisible(panel->GetModel()->m_name);
        // Puts the cursor back over the same point of the client at its new position.
        if (cursorInClient && panel->clientWindow()) {
            RECT r;
            panel->clientWindow()->GetWindowRect(&r);
            ::SetCursorPos(r.left + cursorInPanel.x, r.top + cursorInPanel.y);
        }
    }
    reportOffset();
    return 0;
}

// Opens a closed panel if needed and scrolls the control into view. Returns 0 when the name has no
// window or the panel does not open, otherwise 1.
int CDesktopPartWnd::EnsureVisible(const wchar_t* name)
{
    const int index = m_model->m_controls.Find(name);
    CDesktopControl* c = m_model->m_controls.GetAt(index);
    if (!c || !c->GetWnd())
        return 0;
    if (c->m_kind == CDesktopControl::kExpand && c->m_state == 0)
        if (!c->GetWnd()->SendMessage(WM_DESKTOP_EXPAND, 1, 0))
            return 0;
    if (!m_scrollMode)
        return 1;
    // Read after the panel has opened, so that its full height counts.
    const RECT r = desktopRectInParent(c->GetWnd());
    RECT client;
    GetClientRect(&client);
    const int H = client.bottom;
    if (r.top >= 0 && r.bottom <= H)
        return 1;
    // Moves no further than needed. With a client height of 100, a control from 90 to 130 gives a
    // step of min(90, 30) = 30; one from 20 to 150 is too tall and gives 20, which puts its top at
    // 0. A negative top brings the content down by that amount.
    const int step = r.top >= 0 ? std::min<int>(r.top, r.bottom - H) : r.top;
    m_scrollOffset -= step;
    RECT clip{0, 0, client.right, H};
    ScrollWindow(0, -step, nullptr, &clip);
    RecalcLayout();
    reportOffset();
    return 1;
}

// Reaches only what is in use: static windows directly, and the client of a panel when that is
// open.
int CDesktopPartWnd::UpdateData(int save)
{
    for (int i = 0; i < m_model->m_controls.GetCount(); ++i) {
        CDesktopControl* c = m_model->m_controls.GetAt(i);
        if (!c->m_visible || !c->GetWnd())
            continue;
        if (c->m_kind == CDesktopControl::kStatic) {
            c->GetWnd()->UpdateData(save);
        } else if (c->m_kind == CDesktopControl::kExpand && c->m_state == 1) {
            auto* panel = dynamic_cast<CDesktopWndBase*>(c->GetWnd());
            if (CWnd* client = panel ? panel->clientWindow() : nullptr)
                client->UpdateData(save);
        }
    }
    return 1;
}

BOOL CDesktopPartWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (code == 0 && designInt(Design::PlaySounds))
        PlayNavigationSound();
    // After a click has run, this window may no longer exist, so the method returns at once
    // without touching a member.
    if (runClick(m_clicks, id, code))
        return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// ---- Row window ----

BEGIN_MESSAGE_MAP(CDesktopRowWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
END_MESSAGE_MAP()

CDesktopRowWnd::CDesktopRowWnd(CDesktopRow* row) : CWndEx<CDesktopRow>(row), m_toolTip(std::make_unique<CToolTipCtrl>())
{
}

CDesktopRowWnd::~CDesktopRowWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CDesktopRowWnd::OnCreate(LPCREATESTRUCT)
{
    if (m_toolTip->Create(this)) {
        m_toolTip->Activate(TRUE);
        m_toolTip->SetMaxTipWidth(250);
    }
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

BOOL CDesktopRowWnd::CreateChildren()
{
    CFont* font = panelFont(PanelFontSlot::Row, this);
    CDesktopRowButtons& buttons = m_model->m_buttons;
    for (int i = 0; i < buttons.GetCount(); ++i) {
        CDesktopRowButton* b = buttons.GetAt(i);
        // Skipping buttons that have a window lets a refresh add only the new ones.
        if (b->GetWnd())
            continue;
        auto* button = new CDesktopButton();
        const UINT id = desktopNextControlId();
        const int height = b->m_height ? b->m_height : designInt(Design::RowHeight);
        if (!button->Create(b->m_caption, WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, height}, this, id)) {
            delete button;
            // A button that fails is left out and is tried again on the next call, as it still has
            // no window.
            continue;
        }
        b->SetWnd(button, 1);
        if (b->m_click)
            m_clicks[static_cast<int>(id)] = {b->m_name, b->m_click};
        else
            button->SetHasNoFunction(1);
        if (m_toolTip->GetSafeHwnd() && !b->m_text.IsEmpty())
            m_toolTip->AddTool(button, desktopEscapeAllAmpersands(b->m_text));
        button->SetFont(font);
        button->SetNoDefaultButton(1);
        bool picture = false;
        if (b->m_bitmapId > 0) {
            button->SetBitmapId(static_cast<UINT>(b->m_bitmapId), b->m_module, 0x100);
            picture = true;
        } else if (!b->m_bitmapFile.IsEmpty()) {
            button->SetBitmapFile(b->m_bitmapFile, 0x100);
            picture = true;
        }
        // With a picture the caption starts at the left, replacing right alignment.
        if (picture)
            button->ModifyStyle(BS_RIGHT, BS_LEFT);
    }
    buttons.SetChanged(0);
    return TRUE;
}

// Gives each button its weight as a share of the row's width, from left to right.
void CDesktopRowWnd::RecalcLayout()
{
    CDesktopRowButtons& buttons = m_model->m_buttons;
    RECT client;
    GetClientRect(&client);
    if (buttons.IsChanged() || client.right - client.left < 120)
        return;
    double weights = 0;
    for (int i = 0; i < buttons.GetCount(); ++i)
        weights += buttons.GetAt(i)->m_weight;
    // Weights that fill the row leave no room for gaps. At width 300 and spacing 6, two weights of
    // 0.5 give 0 to 150 and 150 to 300; two of 0.48 add up to 0.96, so they give 0 to 144 and 150
    // to 294.
    const int spacing = buttons.GetCount() >= 2 && weights <= 0.99 ? designInt(Design::ControlSpacing) : 0;
    int x = 0;
    for (int i = 0; i < buttons.GetCount(); ++i) {
        CDesktopRowButton* b = buttons.GetAt(i);
        CWnd* w = b->GetWnd();
        if (!w)
            continue;
        RECT r = client;
        r.right = static_cast<LONG>(static_cast<double>(client.right - client.left) * b->m_weight + client.left);
        ::OffsetRect(&r, x, 0);
        ::IntersectRect(&r, &r, &client);
        // The rectangle has been cut to the client area, so weights adding up to more than 1
        // cannot push a button past the right edge.
        w->MoveWindow(&r, TRUE);
        x += (r.right - r.left) + spacing;
    }
}

void CDesktopRowWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

LRESULT CDesktopRowWnd::OnDesktopRefresh(WPARAM sender, LPARAM)
{
    if (m_model->m_buttons.IsChanged())
        CreateChildren();
    RecalcLayout();
    // The row names itself as the sender, which the part finds among its controls; a refresh that
    // came from the part ends here.
    if (reinterpret_cast<CWnd*>(sender) != GetParent())
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    return 0;
}

BOOL CDesktopRowWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (code == 0 && designInt(Design::PlaySounds))
        PlayNavigationSound();
    // As in the part window, nothing of this object may be used after a click has run, since the
    // callback can remove the row.
    if (CDesktopPartWnd::runClick(m_clicks, id, code))
        return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CDesktopRowWnd::PreTranslateMessage(MSG* message)
{
    if (m_toolTip->GetSafeHwnd())
        m_toolTip->RelayEvent(message);
    return CWnd::PreTranslateMessage(message);
}
