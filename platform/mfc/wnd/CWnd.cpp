#include "CWnd.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

struct WindowRecord {
    CWnd* window;
    unsigned long sequence;
};

std::unordered_map<HWND, WindowRecord>& windows()
{
    static std::unordered_map<HWND, WindowRecord> map;
    return map;
}

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::deque<PostedMessage>& postedMessages()
{
    static std::deque<PostedMessage> queue;
    return queue;
}

unsigned long g_nextSequence = 1;
CWnd* g_focus = nullptr;
CWnd* g_capture = nullptr;

std::vector<std::unique_ptr<CDC>>& lentDcs()
{
    static std::vector<std::unique_ptr<CDC>> dcs;
    return dcs;
}

POINT screenOrigin(const CWnd* window)
{
    POINT p;
    RECT r;
    window->GetWindowRect(&r);
    p.x = r.left;
    p.y = r.top;
    return p;
}

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// CWnd answers everything through DefWindowProc; its map is empty.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND window)
{
    auto it = windows().find(window);
    return it == windows().end() ? nullptr : it->second.window;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*)
{
    return CreateEx(0, className, windowName, style, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, void* params)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(id)), params);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HGDIOBJ menu, void* params)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menu;
    cs.lpCreateParams = params;
    if (!PreCreateWindow(cs))
        return FALSE;
    CWnd* parentWindow = FromHandle(cs.hwndParent);
    if (cs.hwndParent && !parentWindow)
        return FALSE;  // a parent handle that names no window
    if ((cs.style & WS_CHILD) && !parentWindow)
        return FALSE;  // a child window needs a parent that exists

    m_hWnd = new HWND__{};
    windows()[m_hWnd] = {this, g_nextSequence++};
    m_parent = parentWindow;
    m_id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    m_style = static_cast<DWORD>(cs.style);
    m_exStyle = cs.dwExStyle;
    m_text = cs.lpszName ? cs.lpszName : L"";
    m_className = cs.lpszClass ? cs.lpszClass : L"";
    m_x = cs.x;
    m_y = cs.y;
    m_width = std::max(0, cs.cx);
    m_height = std::max(0, cs.cy);
    m_visible = (m_style & WS_VISIBLE) != 0;
    m_enabled = (m_style & WS_DISABLED) == 0;
    if (m_parent)
        m_parent->m_children.insert(m_parent->m_children.begin(), this);
    gdiSetWindowSurfaceSize(m_hWnd, m_width, m_height);

    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_hWnd)
        return FALSE;  // destroyed while creating
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_width, m_height));
    SendMessage(WM_MOVE, 0, MAKELPARAM(m_x, m_y));
    if (m_visible)
        Invalidate(TRUE);
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

void CWnd::PostNcDestroy()
{
}

void CWnd::destroyChildren()
{
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        if (FromHandle(child->m_hWnd) == child)
            child->DestroyWindow();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_DESTROY);
    destroyChildren();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_parent = nullptr;
    }
    if (g_focus == this)
        g_focus = nullptr;
    if (g_capture == this)
        g_capture = nullptr;
    if (m_update) {
        ::DeleteObject(m_update);
        m_update = nullptr;
    }
    auto& queue = postedMessages();
    const HWND handle = m_hWnd;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [handle](const PostedMessage& m) { return m.window == handle; }),
                queue.end());
    gdiReleaseWindowSurface(handle);
    windows().erase(handle);
    m_hWnd = nullptr;
    delete handle;
    PostNcDestroy();
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_messages.push_back({message, wParam, lParam});
    const AFX_MSGMAP_ENTRY* found = nullptr;
    for (const AFX_MSGMAP* map = GetMessageMap(); map && !found; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->entries; e->handler; ++e) {
            if (e->message != message)
                continue;
            if (message == WM_COMMAND) {
                const UINT id = LOWORD(wParam), code = HIWORD(wParam);
                if (id < e->id || id > e->lastId || code != e->code)
                    continue;
            }
            found = e;
            break;
        }
    }
    const LRESULT result = found ? found->handler(this, wParam, lParam) : DefWindowProc(message, wParam, lParam);
    if (!m_messages.empty())
        m_messages.pop_back();
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        m_text = reinterpret_cast<LPCWSTR>(lParam);
        return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        if (!out || wParam == 0)
            return 0;
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(m_text.GetLength()), wParam - 1);
        std::wmemcpy(out, m_text.GetString(), n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        m_font = reinterpret_cast<HGDIOBJ>(wParam);
        if (lParam)
            Invalidate();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    default: return 0;
    }
}

LRESULT CWnd::Default()
{
    if (m_messages.empty())
        return 0;
    const CurrentMessage m = m_messages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::IsWindow() const
{
    return m_hWnd && FromHandle(m_hWnd) == this;
}

CWnd* CWnd::GetParent() const
{
    return m_parent;
}

CWnd* CWnd::SetParent(CWnd* parent)
{
    CWnd* old = m_parent;
    if (!m_hWnd || parent == old)
        return old;
    if (old) {
        auto& siblings = old->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (parent)
        parent->m_children.insert(parent->m_children.begin(), this);
    return old;
}

int CWnd::SetDlgCtrlID(int id)
{
    const int old = static_cast<int>(m_id);
    m_id = static_cast<UINT>(id);
    return old;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* child : m_children)
        if (static_cast<int>(child->m_id) == id)
            return child;
    return nullptr;
}

CWnd* CWnd::GetTopWindow() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

CWnd* CWnd::GetWindow(UINT relation) const
{
    if (relation == GW_CHILD)
        return GetTopWindow();
    if (!m_parent)
        return nullptr;
    const auto& siblings = m_parent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it != siblings.end() && it + 1 != siblings.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != siblings.end() && it != siblings.begin()) ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    const DWORD old = m_style;
    m_style = (m_style & ~remove) | add;
    return old != m_style;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    postedMessages().push_back({m_hWnd, message, wParam, lParam});
    return TRUE;
}

void CWnd::setGeometry(int x, int y, int cx, int cy, bool sendMessages, bool invalidate)
{
    cx = std::max(0, cx);
    cy = std::max(0, cy);
    const bool resized = cx != m_width || cy != m_height;
    const bool moved = x != m_x || y != m_y;
    m_x = x;
    m_y = y;
    m_width = cx;
    m_height = cy;
    if (resized)
        gdiSetWindowSurfaceSize(m_hWnd, cx, cy);
    if (resized && sendMessages)
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    if (moved && sendMessages && m_hWnd)
        SendMessage(WM_MOVE, 0, MAKELPARAM(x, y));
    if ((resized || moved) && invalidate && m_hWnd)
        Invalidate(TRUE);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (m_hWnd)
        setGeometry(x, y, width, height, true, repaint != FALSE);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::placeInZOrder(const CWnd* insertAfter)
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (!insertAfter || insertAfter == &wndTop) {
        siblings.insert(siblings.begin(), this);
    } else if (insertAfter == &wndBottom) {
        siblings.push_back(this);
    } else {
        auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
        siblings.insert(it == siblings.end() ? siblings.end() : it + 1, this);
    }
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    if (!(flags & SWP_NOZORDER))
        placeInZOrder(insertAfter);
    const int nx = (flags & SWP_NOMOVE) ? m_x : x;
    const int ny = (flags & SWP_NOMOVE) ? m_y : y;
    const int ncx = (flags & SWP_NOSIZE) ? m_width : cx;
    const int ncy = (flags & SWP_NOSIZE) ? m_height : cy;
    setGeometry(nx, ny, ncx, ncy, true, !(flags & SWP_NOREDRAW));
    if (m_hWnd && (flags & SWP_SHOWWINDOW))
        ShowWindow(SW_SHOWNA);
    if (m_hWnd && (flags & SWP_HIDEWINDOW))
        ShowWindow(SW_HIDE);
    return m_hWnd != nullptr;
}

BOOL CWnd::ShowWindow(int command)
{
    if (!m_hWnd)
        return FALSE;
    const bool was = m_visible;
    const bool show = command != SW_HIDE;
    if (was != show) {
        m_visible = show;
        m_style = show ? (m_style | WS_VISIBLE) : (m_style & ~static_cast<DWORD>(WS_VISIBLE));
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (show)
            Invalidate(TRUE);
    }
    return was ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    if (!m_hWnd)
        return FALSE;
    for (const CWnd* w = this; w; w = w->m_parent)
        if (!w->m_visible)
            return FALSE;
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const bool wasDisabled = !m_enabled;
    m_enabled = enable != FALSE;
    if (wasDisabled == m_enabled && m_hWnd)
        SendMessage(WM_ENABLE, enable, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_enabled ? TRUE : FALSE;
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (!rect)
        return;
    rect->left = 0;
    rect->top = 0;
    rect->right = m_width;
    rect->bottom = m_height;
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect)
        return;
    int x = m_x, y = m_y;
    for (const CWnd* w = m_parent; w; w = w->m_parent) {
        x += w->m_x;
        y += w->m_y;
    }
    rect->left = x;
    rect->top = y;
    rect->right = x + m_width;
    rect->bottom = y + m_height;
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    const POINT origin = screenOrigin(this);
    point->x += origin.x;
    point->y += origin.y;
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    const POINT origin = screenOrigin(this);
    ::OffsetRect(rect, origin.x, origin.y);
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    const POINT origin = screenOrigin(this);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    const POINT origin = screenOrigin(this);
    ::OffsetRect(rect, -origin.x, -origin.y);
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    RECT area = client;
    if (rect && !::IntersectRect(&area, rect, &client))
        return;
    if (::IsRectEmpty(&area))
        return;
    if (!m_update)
        m_update = ::CreateRectRgn(0, 0, 0, 0);
    HRGN add = ::CreateRectRgnIndirect(&area);
    ::CombineRgn(m_update, m_update, add, RGN_OR);
    ::DeleteObject(add);
    if (erase)
        m_eraseBackground = true;
}

void CWnd::ValidateRect(LPCRECT rect)
{
    if (!m_update)
        return;
    if (!rect) {
        ::DeleteObject(m_update);
        m_update = nullptr;
        m_eraseBackground = false;
        return;
    }
    HRGN remove = ::CreateRectRgnIndirect(rect);
    ::CombineRgn(m_update, m_update, remove, RGN_DIFF);
    ::DeleteObject(remove);
}

bool CWnd::hasPendingPaint() const
{
    RECT box;
    return m_update && ::GetRgnBox(m_update, &box) != NULLREGION;
}

RECT CWnd::pendingUpdate() const
{
    RECT box;
    if (!m_update || ::GetRgnBox(m_update, &box) == NULLREGION)
        return RECT();
    return box;
}

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL)
{
    const RECT box = pendingUpdate();
    if (rect)
        *rect = box;
    return ::IsRectEmpty(&box) ? FALSE : TRUE;
}

void CWnd::UpdateWindow()
{
    if (m_hWnd && hasPendingPaint() && IsWindowVisible())
        SendMessage(WM_PAINT);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    if (flags & RDW_INVALIDATE) {
        if (region) {
            RECT box;
            region->GetRgnBox(&box);
            InvalidateRect(&box, (flags & RDW_ERASE) != 0);
        } else {
            InvalidateRect(rect, (flags & RDW_ERASE) != 0);
        }
    }
    if (flags & RDW_VALIDATE)
        ValidateRect(rect);
    if (flags & RDW_ALLCHILDREN)
        for (CWnd* child : std::vector<CWnd*>(m_children))
            child->RedrawWindow(nullptr, nullptr, flags & ~static_cast<UINT>(RDW_UPDATENOW));
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow();
        if (flags & RDW_ALLCHILDREN)
            for (CWnd* child : std::vector<CWnd*>(m_children))
                child->UpdateWindow();
    }
    return TRUE;
}

void CWnd::SetWindowText(LPCTSTR text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
}

void CWnd::GetWindowText(CString& text) const
{
    text = m_text;
}

int CWnd::GetWindowTextLength() const
{
    return m_text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return m_font ? static_cast<CFont*>(CGdiObject::FromHandle(m_font)) : nullptr;
}

CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->Attach(::GetDC(m_hWnd));
    CDC* raw = dc.get();
    lentDcs().push_back(std::move(dc));
    return raw;
}

int CWnd::ReleaseDC(CDC* dc)
{
    auto& dcs = lentDcs();
    auto it = std::find_if(dcs.begin(), dcs.end(), [dc](const std::unique_ptr<CDC>& d) { return d.get() == dc; });
    if (it == dcs.end())
        return 0;
    HDC handle = (*it)->Detach();
    ::ReleaseDC(m_hWnd, handle);
    dcs.erase(it);
    return 1;
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = g_focus;
    if (old == this || !m_hWnd)
        return old;
    g_focus = this;
    if (old)
        old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
    SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr), 0);
    return old;
}

CWnd* CWnd::GetFocus()
{
    return g_focus;
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = g_capture;
    g_capture = m_hWnd ? this : nullptr;
    return old;
}

CWnd* CWnd::GetCapture()
{
    return g_capture;
}

BOOL CWnd::ReleaseCapture()
{
    g_capture = nullptr;
    return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    CWnd* window = CWnd::FromHandle(handle);
    if (!window || !paint)
        return nullptr;
    HDC dc = ::GetDC(handle);
    paint->hdc = dc;
    paint->fErase = FALSE;
    RECT box = window->pendingUpdate();
    if (::IsRectEmpty(&box))
        window->GetClientRect(&box);
    paint->rcPaint = box;
    if (window->m_update)
        ::SelectClipRgn(dc, window->m_update);
    if (window->m_eraseBackground) {
        window->m_eraseBackground = false;
        paint->fErase = window->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    window->ValidateRect(nullptr);
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    ::ReleaseDC(handle, paint->hdc);
    return TRUE;
}

int mfcPaintPendingWindows()
{
    // Parents paint before their children, older windows before newer ones.
    std::map<std::pair<int, unsigned long>, HWND> order;
    for (const auto& [handle, record] : windows()) {
        int depth = 0;
        for (const CWnd* w = record.window->GetParent(); w; w = w->GetParent())
            ++depth;
        order[{depth, record.sequence}] = handle;
    }
    int painted = 0;
    for (const auto& entry : order) {
        CWnd* window = CWnd::FromHandle(entry.second);
        if (window && window->hasPendingPaint() && window->IsWindowVisible()) {
            window->SendMessage(WM_PAINT);
            ++painted;
        }
    }
    return painted;
}

int mfcProcessPostedMessages()
{
    int delivered = 0;
    auto& queue = postedMessages();
    // Bounded, so a handler that keeps posting cannot hang the caller.
    for (int guard = 0; !queue.empty() && guard < 100000; ++guard) {
        const PostedMessage m = queue.front();
        queue.pop_front();
        if (CWnd* window = CWnd::FromHandle(m.window)) {
            window->SendMessage(m.message, m.wParam, m.lParam);
            ++delivered;
        }
    }
    return delivered;
}
