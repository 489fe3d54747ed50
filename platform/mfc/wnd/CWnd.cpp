/*
 * Keeps a tree of windows in memory and runs messages through it. Creation, subclassing and
 * destruction keep the handle map, the parents' child lists and the focus and capture pointers in
 * step. SendMessage enters WindowProc, OnWndMsg looks for a handler in the message maps, and
 * DefWindowProc takes what none answered. Posted messages and timers wait until the mfc functions
 * at the end are called. A handler may destroy its own window, so steps that follow a send often
 * test m_hWnd or the alive flag again.
 */
#include "CWnd.h"

#include "CDataExchange.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

// The sequence number gives creation order, which the unordered map loses; WindowFromPoint and
// painting need it. Subclassing changes the window pointer but keeps the number.
struct WindowRecord {
    CWnd* window;
    unsigned long sequence;
};

std::unordered_map<HWND, WindowRecord>& windows()
{
    static std::unordered_map<HWND, WindowRecord> map;
    return map;
}

// Holds the handle, not the object, so a message posted before a subclassing reaches the new
// object.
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

struct Timer {
    // An absolute time on g_timerClock, not a remaining delay.
    unsigned long long due;
    unsigned period;
    TIMERPROC proc;
    // Renewed when the timer is set and when it fires; of two timers due at the same time, the
    // lower number goes first.
    unsigned long sequence;
};

// Keyed by (window, timer id).
std::map<std::pair<HWND, UINT_PTR>, Timer>& timers()
{
    static std::map<std::pair<HWND, UINT_PTR>, Timer> map;
    return map;
}

// Simulated time in milliseconds; only mfcAdvanceTimers moves it, so timers do not depend on the
// real clock.
unsigned long long g_timerClock = 0;
unsigned long g_timerSequence = 1;

// Keyed by lower-case name, because Windows compares class names without regard to case.
std::map<std::wstring, MfcClassProc>& classProcs()
{
    static std::map<std::wstring, MfcClassProc> map;
    return map;
}

std::wstring lowerCase(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool isCtlColor(UINT message)
{
    // Works as a range test because the WM_CTLCOLOR messages have consecutive numbers.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

unsigned long g_nextSequence = 1;
// Number of WindowProc calls now running, nested ones included; at zero no handler is on the stack
// and objects can be deleted.
int g_dispatchDepth = 0;

std::vector<std::unique_ptr<CWnd>>& deferred()
{
    static std::vector<std::unique_ptr<CWnd>> objects;
    return objects;
}

void deleteDeferred()
{
    // Deleting may destroy windows (and defer more); take the list first.
    while (!deferred().empty()) {
        std::vector<std::unique_ptr<CWnd>> objects;
        // Destroying a window sends messages, and these can end in a nested call of this function.
        // With the list swapped out, that call finds only newly deferred objects.
        objects.swap(deferred());
        objects.clear();
    }
}
// Neither this nor g_capture owns its window. DestroyWindow clears them and takeOver moves them to
// the new object.
CWnd* g_focus = nullptr;
CWnd* g_capture = nullptr;

// Owns the CDC objects handed out by GetDC until ReleaseDC; holding them by pointer keeps their
// addresses steady while the vector grows.
std::vector<std::unique_ptr<CDC>>& lentDcs()
{
    static std::vector<std::unique_ptr<CDC>> dcs;
    return dcs;
}

// Client and window area share one top-left corner here, so the window rectangle also gives the
// client origin.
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

void mfcRegisterWindowClass(const wchar_t* className, MfcClassProc proc)
{
    // Registering a name again replaces the earlier procedure, and a null name is ignored.
    if (className)
        classProcs()[lowerCase(className)] = proc;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // An entry with a null handler ends a table, and a null base ends the chain; findEntry relies
    // on both.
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
// These two serve as markers: placeInZOrder compares their addresses and does not look at their
// contents.
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // By now the derived parts are gone, so WM_DESTROY and PostNcDestroy reach the CWnd versions
    // only. A class that needs its own must destroy the window before its destructor runs.
    if (m_hWnd)
        DestroyWindow();
    *m_alive = false;
}

CWnd* CWnd::FromHandle(HWND window)
{
    // An unknown or null handle gives null; unlike CGdiObject::FromHandle, no temporary wrapper is
    // made.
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
    // Turns the edges into position and size, 10 to 110 becoming x = 10 and width 100. The id
    // travels in the menu argument, as Windows does for child windows.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(id)), params);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HGDIOBJ menu, void* params)
{
    // One object stands for one window at a time; a second create fails and leaves the first
    // alone.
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
    // An override may change the structure, so everything after this reads cs and not the
    // parameters.
    if (!PreCreateWindow(cs))
        return FALSE;
    CWnd* parentWindow = FromHandle(cs.hwndParent);
    if (cs.hwndParent && !parentWindow)
        return FALSE;  // a parent handle that names no window
    if ((cs.style & WS_CHILD) && !parentWindow)
        return FALSE;  // a child window needs a parent that exists

    // The address of a small heap object serves as the handle: unique while the window lives, and
    // freed in DestroyWindow.
    m_hWnd = new HWND__{};
    // Registered before WM_CREATE, so that handlers can already find the window by its handle.
    windows()[m_hWnd] = {this, g_nextSequence++};
    m_parent = parentWindow;
    m_id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    m_style = static_cast<DWORD>(cs.style);
    m_exStyle = cs.dwExStyle;
    m_text = cs.lpszName ? cs.lpszName : L"";
    m_className = cs.lpszClass ? cs.lpszClass : L"";
    m_x = cs.x;
    m_y = cs.y;
    // Negative sizes become 0.
    m_width = std::max(0, cs.cx);
    m_height = std::max(0, cs.cy);
    m_visible = (m_style & WS_VISIBLE) != 0;
    m_enabled = (m_style & WS_DISABLED) == 0;
    // The front of the child list is the top of the z-order, so a new child starts above its
    // siblings.
    if (m_parent)
        m_parent->m_children.insert(m_parent->m_children.begin(), this);
    // The surface has to exist before the first message, since a handler may draw.
    gdiSetWindowSurfaceSize(m_hWnd, m_width, m_height);

    // A handler refuses the creation by returning -1. The message points at the local cs, so a
    // handler must not keep that pointer.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_hWnd)
        return FALSE;  // destroyed while creating
    // Sent after WM_CREATE, so a size handler can lay out the controls that the create handler
    // made.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_width, m_height));
    SendMessage(WM_MOVE, 0, MAKELPARAM(m_x, m_y));
    if (m_visible)
        Invalidate(TRUE);
    return TRUE;
}

// Returning FALSE from an override stops the creation before a handle exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

void CWnd::PostNcDestroy()
{
}

void CWnd::destroyChildren()
{
    // A copy, because each child removes itself from m_children while it is destroyed.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        if (FromHandle(child->m_hWnd) == child)
            child->DestroyWindow();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Sent while the handle and the children still exist, so a handler can read the controls a
    // last time.
    SendMessage(WM_DESTROY);
    destroyChildren();
    // Leaves the parent's list here, so later walks over the siblings do not meet a window without
    // a handle.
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
    // Posts and timers for the handle must go: its address can be allocated again, and the new
    // window would then receive the old one's messages.
    auto& queue = postedMessages();
    const HWND handle = m_hWnd;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [handle](const PostedMessage& m) { return m.window == handle; }),
                queue.end());
    for (auto it = timers().begin(); it != timers().end();)
        it = it->first.first == handle ? timers().erase(it) : std::next(it);
    // Windows owned by this one lose the link but stay open.
    for (const auto& [h, record] : windows())
        if (record.window->m_owner == this)
            record.window->m_owner = nullptr;
    gdiReleaseWindowSurface(handle);
    windows().erase(handle);
    // The field is cleared before the handle is freed, and the object can then create a new
    // window.
    m_hWnd = nullptr;
    delete handle;
    // Has to be the last step: an override may delete the object, so no member is touched after
    // it.
    PostNcDestroy();
    return TRUE;
}

// Searches from the most derived class towards the base and returns the first match, so a derived
// handler wins over an inherited one.
const AFX_MSGMAP_ENTRY* CWnd::findEntry(UINT message, UINT code, UINT id) const
{
    // Commands and notifications also have to match on code and control id; for other messages the
    // message number decides.
    const bool ranged = message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
                        message == WM_REFLECT_BASE + WM_NOTIFY;
    const bool reflected = message >= WM_REFLECT_BASE;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
        // Stops at the closing entry, which has no handler.
        for (const AFX_MSGMAP_ENTRY* e = map->entries; e->handler; ++e) {
            // One AFX_WM_CTLCOLOR entry answers the whole range of control colour messages.
            const bool sameMessage = e->message == message || (e->message == AFX_WM_CTLCOLOR && isCtlColor(message));
            if (!sameMessage)
                continue;
            if (ranged && e->code != code)
                continue;
            // The id bounds are inclusive, so an entry for 100 to 105 takes 105. A reflected
            // message is already at its own control, so its id is not compared.
            if (ranged && !reflected && (id < e->id || id > e->lastId))
                continue;
            return e;
        }
    }
    return nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts the handlers running, also when one throws; the last one out frees deferred objects.
    struct Dispatch {
        Dispatch() { ++g_dispatchDepth; }
        ~Dispatch()
        {
            if (--g_dispatchDepth == 0)
                deleteDeferred();
        }
    };
    // A shared copy that outlives the object: a handler may delete this window, and reading a
    // member to find out would then be invalid.
    const std::shared_ptr<bool> alive = m_alive;
    LRESULT result = 0;
    {
        // Its destructor runs at the end of this block and may delete deferred objects, this one
        // among them. After the block only the local result is used.
        Dispatch dispatch;
        // Default and OnCmdMsg read the message being handled from the top of this stack; nested
        // sends push their own above it.
        m_messages.push_back({message, wParam, lParam});
        // If the handler deleted the object, the default handling is skipped.
        if (!OnWndMsg(message, wParam, lParam, &result) && *alive)
            result = DefWindowProc(message, wParam, lParam);
        if (*alive && !m_messages.empty())
            m_messages.pop_back();
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT ignored = 0;
    // Callers may pass no result, so a local takes the value and the code below can write without
    // a test.
    if (!result)
        result = &ignored;
    // Handled before the general search, because command entries need the code and id that are
    // packed in wParam.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        *result = 0;
        return OnNotify(wParam, lParam, result);
    }
    // Code and id are passed as 0 since they are not compared for these messages.
    if (const AFX_MSGMAP_ENTRY* e = findEntry(message, 0, 0)) {
        *result = e->handler(this, wParam, lParam);
        return TRUE;
    }
    // Owner-drawn items and control colours go back to the control that asked, when it wants them.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM || isCtlColor(message)) {
        CWnd* control = nullptr;
        // Each message names its control in another way: draw items by handle, measure items only
        // by id, colours by the handle in lParam.
        if (message == WM_DRAWITEM && lParam)
            control = FromHandle(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem);
        else if (message == WM_MEASUREITEM && lParam)
            control = GetDlgItem(static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
        else if (isCtlColor(message))
            control = FromHandle(reinterpret_cast<HWND>(lParam));
        // The base OnChildNotify declines these messages, so a control has to override it to draw
        // or colour itself.
        if (control && control != this && control->OnChildNotify(message, wParam, lParam, result))
            return TRUE;
    }
    // FALSE sends the message on to DefWindowProc.
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // lParam is the control's handle, or 0 when the command comes from a menu or an accelerator.
    CWnd* control = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
    // The control gets the first chance through its reflected entries; the parent's map is asked
    // only if it declines.
    if (control && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
        return TRUE;
    // For example, wParam 0x00010064 splits into id 100 and code 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // The sender is found by its handle in the header and, as with commands, may answer its own
    // notification first.
    CWnd* control = FromHandle(header->hwndFrom);
    if (control && control != this && control->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    const AFX_MSGMAP_ENTRY* e = findEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!e)
        return FALSE;
    const LRESULT r = e->handler(this, wParam, lParam);
    if (result)
        *result = r;
    return TRUE;
}

BOOL CWnd::OnCmdMsg(UINT id, int code, void*, void*)
{
    const AFX_MSGMAP_ENTRY* e = findEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!e)
        return FALSE;
    // This can also be called directly, outside a WM_COMMAND, and then there is no control handle
    // to pass on.
    const LPARAM lParam = (!m_messages.empty() && m_messages.back().message == WM_COMMAND) ? m_messages.back().lParam : 0;
    // Packs id and code again, so the handler sees the same wParam layout as in the original
    // message.
    e->handler(this, MAKEWPARAM(id, code), lParam);
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_COMMAND && message != WM_NOTIFY)
        return FALSE;
    // Commands carry the code in the high half of wParam; notifications carry it in the header
    // instead.
    UINT code = HIWORD(wParam);
    if (message == WM_NOTIFY)
        code = lParam ? reinterpret_cast<NMHDR*>(lParam)->code : 0;
    // Reflected entries are stored under the message number plus WM_REFLECT_BASE, which keeps them
    // apart from a window's handlers for its own children.
    const AFX_MSGMAP_ENTRY* e = findEntry(WM_REFLECT_BASE + message, code, 0);
    if (!e)
        return FALSE;
    const LRESULT r = e->handler(this, wParam, lParam);
    if (result)
        *result = r;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // FALSE means not consumed, so the message goes on to its window.
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(MSG* message)
{
    // Climbs from the target to this window, both included, and stops at the first that consumes
    // the message.
    for (CWnd* w = message ? FromHandle(message->hwnd) : nullptr; w; w = w->GetParent()) {
        if (w->PreTranslateMessage(message))
            return TRUE;
        if (w == this)
            break;
    }
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    // Only a failed exchange is turned into FALSE; other exceptions pass through to the caller.
    try {
        DoDataExchange(&exchange);
    } catch (CUserException* failure) {
        failure->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

// Moves a live window from one object to another under the same handle, then redirects every
// pointer that named the old object. No message is sent, so handlers do not notice the change.
void CWnd::takeOver(CWnd& from)
{
    m_hWnd = from.m_hWnd;
    m_parent = from.m_parent;
    m_children = std::move(from.m_children);
    m_id = from.m_id;
    m_style = from.m_style;
    m_exStyle = from.m_exStyle;
    m_x = from.m_x;
    m_y = from.m_y;
    m_width = from.m_width;
    m_height = from.m_height;
    m_visible = from.m_visible;
    m_enabled = from.m_enabled;
    m_text = from.m_text;
    m_className = from.m_className;
    m_font = from.m_font;
    m_update = from.m_update;
    m_eraseBackground = from.m_eraseBackground;
    m_data = std::move(from.m_data);
    m_owner = from.m_owner;
    m_helpId = from.m_helpId;
    // Emptied so that the old object's destructor finds no window to destroy and no update region
    // to free.
    from.m_hWnd = nullptr;
    from.m_parent = nullptr;
    from.m_children.clear();
    from.m_update = nullptr;
    from.m_owner = nullptr;
    windows()[m_hWnd].window = this;
    // Replaced in place, which keeps the position in the z-order.
    if (m_parent)
        std::replace(m_parent->m_children.begin(), m_parent->m_children.end(), &from, this);
    // The children came along in the list, but each still points at the old object as its parent.
    for (CWnd* child : m_children)
        child->m_parent = this;
    for (const auto& [h, record] : windows())
        if (record.window->m_owner == &from)
            record.window->m_owner = this;
    if (g_focus == &from)
        g_focus = this;
    if (g_capture == &from)
        g_capture = this;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    CWnd* current = FromHandle(window);
    // Refused when this object already has a window, or when the handle is unknown.
    if (m_hWnd || !current || current == this)
        return FALSE;
    takeOver(*current);
    // Kept so UnsubclassWindow can give the window back. It is a plain pointer, so the old object
    // must live until then.
    m_displaced = current;
    // Called after the move, so an override can already use the window.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    const HWND handle = m_hWnd;
    if (!handle)
        return nullptr;
    // The window goes back only while the earlier object is still without a window of its own;
    // otherwise taking it over would lose that one.
    if (m_displaced && !m_displaced->m_hWnd && m_displaced != this) {
        m_displaced->takeOver(*this);
    } else {
        // No object to hand the window back to: it goes with this one.
        DestroyWindow();
    }
    m_displaced = nullptr;
    return handle;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_className.IsEmpty()) {
        auto it = classProcs().find(lowerCase(m_className.str()));
        LRESULT result = 0;
        // A class procedure that returns false leaves the message to the generic handling.
        if (it != classProcs().end() && it->second(this, message, wParam, lParam, result))
            return result;
    }
    return genericWindowProc(message, wParam, lParam);
}

LRESULT CWnd::genericWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_GETDLGCODE: return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_GETTEXTLENGTH: return m_text.GetLength();
    case WM_PAINT: {
        // Begin and end without drawing still clear the update region; otherwise the window would
        // stay pending and get WM_PAINT again on each pass.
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
        // Checked first, because wParam - 1 on a zero size would wrap to a huge number.
        if (!out || wParam == 0)
            return 0;
        // wParam counts the terminator too: with 4 and the text "Hello", three characters and the
        // null are written and 3 is returned.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(m_text.GetLength()), wParam - 1);
        std::wmemcpy(out, m_text.GetString(), n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        // Only the handle is stored, so whoever set the font must keep it alive while the window
        // uses it.
        m_font = reinterpret_cast<HGDIOBJ>(wParam);
        if (lParam)
            Invalidate();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    default: return 0;
    }
}

// Gives the message now being handled to the default procedure with its original parameters;
// outside a handler it returns 0.
LRESULT CWnd::Default()
{
    if (m_messages.empty())
        return 0;
    // A copy, because the default procedure may send messages that grow the vector and move its
    // elements.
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

// Changes only the links: the style stays, no message is sent, and m_x and m_y now count from the
// new parent.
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
    // Control ids are 16-bit in dialog templates: -1 (IDC_STATIC) finds a control made with 0xFFFF.
    const UINT wanted = static_cast<UINT>(id) & 0xFFFF;
    // Looks at direct children only; when an id is used twice, the one higher in the z-order is
    // found.
    for (CWnd* child : m_children)
        if ((child->m_id & 0xFFFF) == wanted)
            return child;
    return nullptr;
}

void CWnd::GetDlgItem(int id, HWND* window) const
{
    if (window) {
        CWnd* item = GetDlgItem(id);
        *window = item ? item->m_hWnd : nullptr;
    }
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control gives an empty text and length 0.
    text.Empty();
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString text;
    // The same bits print in two ways: 0xFFFFFFFF is -1 when signed and 4294967295 when not.
    if (isSigned)
        text.Format(L"%d", static_cast<int>(value));
    else
        text.Format(L"%u", value);
    SetDlgItemText(id, text);
}

// Accepts the whole text or nothing, apart from spaces around it. Failure also returns 0, so only
// the translated flag tells it from a real zero.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    if (translated)
        *translated = FALSE;
    CString text;
    if (!GetDlgItem(id))
        return 0;
    GetDlgItemText(id, text);
    text.Trim();
    const std::wstring& s = text.str();
    std::size_t i = 0;
    bool negative = false;
    // Steps over either sign but remembers only the minus. In unsigned mode a sign is not a digit
    // and fails below.
    if (isSigned && i < s.size() && (s[i] == L'-' || s[i] == L'+'))
        negative = s[i++] == L'-';
    // Nothing, or only a sign, is not a number.
    if (i == s.size())
        return 0;
    long long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < L'0' || s[i] > L'9')
            return 0;
        value = value * 10 + (s[i] - L'0');
        // Checked after each digit, so the value stays far below the limit of long long however
        // long the text is.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    if (negative)
        value = -value;
    // Signed values end at 2147483647, so 2147483648 is accepted only in unsigned mode.
    if (isSigned && (value > 0x7FFFFFFFLL || value < -0x80000000LL))
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative value is returned as its bit pattern, -5 as 4294967291; the caller casts it back
    // to int.
    return static_cast<UINT>(value);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    SendDlgItemMessage(id, BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Both ends are included. A checkId outside the range clears every button in it.
    for (int id = firstId; id <= lastId; ++id)
        if (GetDlgItem(id))
            CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    // Any nonzero state counts as checked, and the lowest such id is returned; 0 means none.
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    const auto& items = m_children;
    if (items.empty())
        return nullptr;
    const int n = static_cast<int>(items.size());
    int start = static_cast<int>(std::find(items.begin(), items.end(), control) - items.begin());
    // For an unknown control the start is set so that the first step lands on item 0, or on the
    // last one when going backwards.
    if (start >= n)
        start = previous ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // The extra + n is needed because % keeps the sign: from 0 back by 1 with 5 items, -1
        // becomes 4. The last step returns to the start, so the control itself can be the answer.
        const int i = ((previous ? start - step : start + step) % n + n) % n;
        CWnd* w = items[static_cast<std::size_t>(i)];
        if ((w->m_style & WS_TABSTOP) && w->m_visible && w->m_enabled)
            return w;
    }
    return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    const auto& items = m_children;
    auto it = std::find(items.begin(), items.end(), control);
    if (it == items.end())
        return nullptr;
    // The group runs from the item with WS_GROUP up to the next one with WS_GROUP.
    auto first = it;
    // Without a WS_GROUP item before it, the group starts at the first child.
    while (first != items.begin() && !((*first)->m_style & WS_GROUP))
        --first;
    auto last = it + 1;
    while (last != items.end() && !((*last)->m_style & WS_GROUP))
        ++last;
    // With A (group), B, C, D (group) and B as the control, the group is A to C and n is 3; the
    // next item is C, then A.
    const auto n = last - first;
    const auto at = it - first;
    for (long step = 1; step <= n; ++step) {
        const long i = ((previous ? at - step : at + step) % n + n) % n;
        CWnd* w = *(first + i);
        if (w->m_visible && w->m_enabled)
            return w;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* window) const
{
    // Starts at the parent, so a window is not its own child; descendants at any depth count.
    for (const CWnd* w = window ? window->m_parent : nullptr; w; w = w->m_parent)
        if (w == this)
            return TRUE;
    return FALSE;
}

CWnd* CWnd::GetOwner() const
{
    // Falls back to the parent when no owner was set.
    return m_owner ? m_owner : m_parent;
}

void CWnd::SetOwner(CWnd* owner)
{
    m_owner = owner;
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    // Stops at the first window without WS_CHILD, even if that one has a parent.
    while (w->m_parent && (w->m_style & WS_CHILD))
        w = w->m_parent;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    for (CWnd* child : m_children) {
        // The point is in this window's client coordinates, the same ones that hold the children's
        // positions. Hidden children count as well.
        RECT r{child->m_x, child->m_y, child->m_x + child->m_width, child->m_y + child->m_height};
        if (::PtInRect(&r, point))
            return child;
    }
    // Inside the window but on no child gives the window itself; outside gives null.
    const RECT own{0, 0, m_width, m_height};
    return ::PtInRect(&own, point) ? const_cast<CWnd*>(this) : nullptr;
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    // The newest visible top-level window under the point, then its deepest visible child.
    CWnd* best = nullptr;
    unsigned long bestSequence = 0;
    for (const auto& [handle, record] : windows()) {
        CWnd* w = record.window;
        if (w->m_parent || !w->m_visible)
            continue;
        RECT r;
        w->GetWindowRect(&r);
        // The map has no order, so the highest sequence number seen so far decides which window is
        // newest.
        if (::PtInRect(&r, point) && record.sequence >= bestSequence) {
            best = w;
            bestSequence = record.sequence;
        }
    }
    // Goes one level down per round, taking the topmost visible child hit, and ends when no child
    // contains the point.
    for (bool descended = true; best && descended;) {
        descended = false;
        for (CWnd* child : best->m_children) {
            RECT r;
            child->GetWindowRect(&r);
            if (child->m_visible && ::PtInRect(&r, point)) {
                best = child;
                descended = true;
                break;
            }
        }
    }
    return best;
}

CWnd* CWnd::GetTopWindow() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

CWnd* CWnd::GetWindow(UINT relation) const
{
    if (relation == GW_CHILD)
        return GetTopWindow();
    // The remaining relations are between siblings, which only a window with a parent has.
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
    // A bit in both masks ends up set, since adding comes last. Only the style changes: to show or
    // enable the window, use ShowWindow or EnableWindow.
    m_style = (m_style & ~remove) | add;
    return old != m_style;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    // A direct call, so the handler has finished when this returns.
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    // Only queued here; mfcProcessPostedMessages delivers it later.
    postedMessages().push_back({m_hWnd, message, wParam, lParam});
    return TRUE;
}

void CWnd::setGeometry(int x, int y, int cx, int cy, bool sendMessages, bool invalidate)
{
    cx = std::max(0, cx);
    cy = std::max(0, cy);
    // Compared with the old values before they are overwritten, so messages and repaints follow
    // only a real change.
    const bool resized = cx != m_width || cy != m_height;
    const bool moved = x != m_x || y != m_y;
    m_x = x;
    m_y = y;
    m_width = cx;
    m_height = cy;
    // The surface gets its new size before WM_SIZE, so a handler can draw at once.
    if (resized)
        gdiSetWindowSurfaceSize(m_hWnd, cx, cy);
    if (resized && sendMessages)
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    // The size handler may have destroyed the window, so the handle is tested again here and
    // below.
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
    // Taken out first, so the position found for insertAfter is still right when the window goes
    // back in.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (!insertAfter || insertAfter == &wndTop) {
        siblings.insert(siblings.begin(), this);
    } else if (insertAfter == &wndBottom) {
        siblings.push_back(this);
    } else {
        auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
        // The window lands directly below insertAfter, or at the bottom when that one is not a
        // sibling.
        siblings.insert(it == siblings.end() ? siblings.end() : it + 1, this);
    }
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    // Without SWP_NOZORDER a null insertAfter means the top, so pass the flag to leave the order
    // alone.
    if (!(flags & SWP_NOZORDER))
        placeInZOrder(insertAfter);
    // The values a flag excludes are replaced by the current ones, so the shared geometry code
    // sees no change in them.
    const int nx = (flags & SWP_NOMOVE) ? m_x : x;
    const int ny = (flags & SWP_NOMOVE) ? m_y : y;
    const int ncx = (flags & SWP_NOSIZE) ? m_width : cx;
    const int ncy = (flags & SWP_NOSIZE) ? m_height : cy;
    setGeometry(nx, ny, ncx, ncy, true, !(flags & SWP_NOREDRAW));
    // Moving and resizing send messages that may destroy the window, so the handle is tested
    // before showing or hiding.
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
    // Commands differ only in whether they are SW_HIDE; every other one just shows the window.
    const bool show = command != SW_HIDE;
    if (was != show) {
        m_visible = show;
        // The style bit is kept in step with m_visible for code that reads the style.
        m_style = show ? (m_style | WS_VISIBLE) : (m_style & ~static_cast<DWORD>(WS_VISIBLE));
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (show)
            Invalidate(TRUE);
    }
    // Returns whether the window was visible before, not whether the call worked.
    return was ? TRUE : FALSE;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CWnd* owner = alternateOwner ? alternateOwner : GetOwner();
    // Used as the area to centre in when there is no other window to centre on.
    RECT area{0, 0, 1920, 1080};  // the stand-in's screen
    if (owner && owner != this)
        owner->GetWindowRect(&area);
    // In an owner from 100 to 500, a window 200 wide goes to 100 + (400 - 200) / 2 = 200.
    int x = area.left + ((area.right - area.left) - m_width) / 2;
    int y = area.top + ((area.bottom - area.top) - m_height) / 2;
    // The result is in screen coordinates, but a child's position counts from its parent, so the
    // parent's origin is taken off.
    if (m_parent && (m_style & WS_CHILD)) {
        RECT parentRect;
        m_parent->GetWindowRect(&parentRect);
        x -= parentRect.left;
        y -= parentRect.top;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::BringWindowToTop()
{
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL CWnd::IsWindowVisible() const
{
    if (!m_hWnd)
        return FALSE;
    // A window counts as visible only if all its ancestors are too.
    for (const CWnd* w = this; w; w = w->m_parent)
        if (!w->m_visible)
            return FALSE;
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const bool wasDisabled = !m_enabled;
    m_enabled = enable != FALSE;
    // One side is the old disabled state and the other the new enabled state, so they are equal
    // exactly when the state changed.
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
    // Windows have no frame here, so the client area is as large as the whole window.
    rect->right = m_width;
    rect->bottom = m_height;
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect)
        return;
    int x = m_x, y = m_y;
    // Positions count from the parent, so they are added up: a child at (5, 5) in a window at
    // (100, 50) lies at (105, 55).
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
    // Parts outside the client area are dropped, and a rectangle wholly outside marks nothing.
    if (rect && !::IntersectRect(&area, rect, &client))
        return;
    // A window without area cannot become pending.
    if (::IsRectEmpty(&area))
        return;
    // The region is created on the first need; null means nothing is waiting to be painted.
    if (!m_update)
        m_update = ::CreateRectRgn(0, 0, 0, 0);
    HRGN add = ::CreateRectRgnIndirect(&area);
    ::CombineRgn(m_update, m_update, add, RGN_OR);
    ::DeleteObject(add);
    // Stays set once asked for: a later call without erase does not cancel it.
    if (erase)
        m_eraseBackground = true;
}

void CWnd::ValidateRect(LPCRECT rect)
{
    if (!m_update)
        return;
    // Null validates the whole window and also drops the pending erase.
    if (!rect) {
        ::DeleteObject(m_update);
        m_update = nullptr;
        m_eraseBackground = false;
        return;
    }
    // Subtracting can leave an empty region that is not null, so the pending test looks at its box
    // too.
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
    // An all-zero rectangle stands for nothing pending.
    if (!m_update || ::GetRgnBox(m_update, &box) == NULLREGION)
        return RECT();
    return box;
}

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL)
{
    // Gives the box around the region and leaves the region pending, so WM_PAINT is still due.
    const RECT box = pendingUpdate();
    if (rect)
        *rect = box;
    return ::IsRectEmpty(&box) ? FALSE : TRUE;
}

void CWnd::UpdateWindow()
{
    // Paints at once rather than waiting for the next pass. A hidden window keeps its region until
    // it is shown.
    if (m_hWnd && hasPendingPaint() && IsWindowVisible())
        SendMessage(WM_PAINT);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    if (flags & RDW_INVALIDATE) {
        if (region) {
            // A region is reduced to its surrounding box, so more than its exact shape may be
            // painted again.
            RECT box;
            region->GetRgnBox(&box);
            InvalidateRect(&box, (flags & RDW_ERASE) != 0);
        } else {
            InvalidateRect(rect, (flags & RDW_ERASE) != 0);
        }
    }
    if (flags & RDW_VALIDATE)
        ValidateRect(rect);
    // The child list is copied because handlers may change it. RDW_UPDATENOW is removed, leaving
    // that painting until the parent has been updated below.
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
    // Null becomes an empty text because the default handler assigns the pointer it is given.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
}

void CWnd::GetWindowText(CString& text) const
{
    // Reads the stored text directly, so no WM_GETTEXT handler is asked.
    text = m_text;
}

int CWnd::GetWindowTextLength() const
{
    return m_text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // Only the handle is passed, so the CFont object must outlive the window's use of it.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return m_font ? static_cast<CFont*>(CGdiObject::FromHandle(m_font)) : nullptr;
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect)
{
    if (!m_hWnd || (dx == 0 && dy == 0))
        return;
    // No pixels are moved: the affected area is invalidated, and the window paints it again from
    // the new scroll position.
    RECT area{0, 0, m_width, m_height};
    if (scrollRect)
        area = *scrollRect;
    if (clipRect && !::IntersectRect(&area, &area, clipRect))
        return;
    InvalidateRect(&area, TRUE);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!m_hWnd)
        return 0;
    // Windows raises periods below 10 ms to 10 ms.
    const unsigned period = std::max<UINT>(elapse, 10);
    // Setting an id that is in use restarts its timer. With the clock at 1000 and elapse 5, the
    // period is 10 and the first firing is at 1010.
    timers()[{m_hWnd, id}] = {g_timerClock + period, period, proc, g_timerSequence++};
    // Returns 1 for id 0, since a result of 0 means failure.
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return m_hWnd && timers().erase({m_hWnd, id}) ? TRUE : FALSE;
}

CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->Attach(::GetDC(m_hWnd));
    // The pointer is taken before ownership moves to the list; it is valid until ReleaseDC.
    CDC* raw = dc.get();
    lentDcs().push_back(std::move(dc));
    return raw;
}

int CWnd::ReleaseDC(CDC* dc)
{
    auto& dcs = lentDcs();
    auto it = std::find_if(dcs.begin(), dcs.end(), [dc](const std::unique_ptr<CDC>& d) { return d.get() == dc; });
    // Only a CDC lent by GetDC is accepted.
    if (it == dcs.end())
        return 0;
    // Detached first, so destroying the wrapper does not touch the handle released here.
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
    // Changed before the messages, so GetFocus already gives the new window inside both handlers;
    // the old window hears of it first.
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
    // An object without a window cannot take the capture, and trying to clears it.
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

// The base handlers ignore their arguments and pass on the original message through Default. An
// override that calls them with changed values therefore changes nothing.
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
void CWnd::OnClose() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// The default result of the message comes back as the brush, so 0 means no brush was chosen.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    CWnd* window = CWnd::FromHandle(handle);
    if (!window || !paint)
        return nullptr;
    HDC dc = ::GetDC(handle);
    paint->hdc = dc;
    paint->fErase = FALSE;
    // Read before the window is validated below. With nothing pending, the whole client area is
    // offered.
    RECT box = window->pendingUpdate();
    if (::IsRectEmpty(&box))
        window->GetClientRect(&box);
    paint->rcPaint = box;
    // Drawing is limited to the exact region, which can be smaller than the box in rcPaint.
    if (window->m_update)
        ::SelectClipRgn(dc, window->m_update);
    if (window->m_eraseBackground) {
        window->m_eraseBackground = false;
        // A handler that erased returns nonzero; fErase tells the painter that the background is
        // still to be done.
        paint->fErase = window->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    // Validated before the caller draws, so an Invalidate made while painting stays pending for
    // the next WM_PAINT.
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
        // The map sorts by depth first and creation order second. It keeps handles, because a
        // paint handler may destroy windows later in the list.
        order[{depth, record.sequence}] = handle;
    }
    int painted = 0;
    for (const auto& entry : order) {
        CWnd* window = CWnd::FromHandle(entry.second);
        // Looked up and tested again at its turn, since earlier handlers may have painted, hidden
        // or removed it.
        if (window && window->hasPendingPaint() && window->IsWindowVisible()) {
            window->SendMessage(WM_PAINT);
            ++painted;
        }
    }
    return painted;
}

void mfcDeleteLater(std::unique_ptr<CWnd> window)
{
    if (!window)
        return;
    // Lets a handler give up its own window object: it stays alive until the outermost WindowProc
    // call ends.
    deferred().push_back(std::move(window));
    // With no handler running there is nothing to wait for.
    if (g_dispatchDepth == 0)
        deleteDeferred();
}

unsigned mfcTimerClock()
{
    return static_cast<unsigned>(g_timerClock);
}

int mfcAdvanceTimers(unsigned elapsedMilliseconds)
{
    // Fixed at the start, so timers set by handlers fire in this call only if they fall due by
    // then.
    const unsigned long long target = g_timerClock + elapsedMilliseconds;
    int fired = 0;
    // Messages posted earlier come before any timer.
    mfcProcessPostedMessages();
    // The limit ends the call even if handlers keep adding timers that are due.
    for (int guard = 0; guard < 1000000; ++guard) {
        // Finds the earliest timer, with the lower sequence first on a tie. Timers of 10 and 15 ms
        // set at 0 and advanced by 30 fire at 10, 15, 20 and twice at 30, where the 15 ms one goes
        // first.
        auto next = timers().end();
        for (auto it = timers().begin(); it != timers().end(); ++it)
            if (it->second.due <= target &&
                (next == timers().end() || it->second.due < next->second.due ||
                 (it->second.due == next->second.due && it->second.sequence < next->second.sequence)))
                next = it;
        if (next == timers().end())
            break;
        // Copied out, because the handler may kill the timer and make the iterator invalid.
        const HWND window = next->first.first;
        const UINT_PTR id = next->first.second;
        const TIMERPROC proc = next->second.proc;
        // The clock stands at the firing time during the handler, so a timer set there counts from
        // that moment.
        g_timerClock = next->second.due;
        // Scheduled again before the call, so a KillTimer or SetTimer in the handler has the last
        // word. Adding to the old due time keeps the rhythm exact.
        next->second.due += next->second.period;
        next->second.sequence = g_timerSequence++;
        if (CWnd* w = CWnd::FromHandle(window)) {
            if (proc)
                proc(window, WM_TIMER, id, static_cast<DWORD>(g_timerClock));
            else
                w->SendMessage(WM_TIMER, id, 0);
            ++fired;
        }
        // What the handler posted is delivered before the next timer fires.
        mfcProcessPostedMessages();
    }
    // Time reaches the target even when no timer was due.
    g_timerClock = target;
    return fired;
}

int mfcProcessPostedMessages()
{
    int delivered = 0;
    auto& queue = postedMessages();
    // Bounded, so a handler that keeps posting cannot hang the caller.
    for (int guard = 0; !queue.empty() && guard < 100000; ++guard) {
        // Copied and removed before delivery, so a handler that processes the queue itself does
        // not see this message again.
        const PostedMessage m = queue.front();
        queue.pop_front();
        CWnd* window = CWnd::FromHandle(m.window);
        if (!window)
            continue;
        // As a message loop does: key and mouse input passes the windows' PreTranslateMessage
        // (from the target up to its top-level window) before it is dispatched.
        const bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                           (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL);
        if (input) {
            MSG message;
            message.hwnd = m.window;
            message.message = m.message;
            message.wParam = m.wParam;
            message.lParam = m.lParam;
            // A consumed message counts as delivered, though its window does not receive it.
            if (window->GetTopLevelParent()->WalkPreTranslateTree(&message)) {
                ++delivered;
                continue;
            }
            // A PreTranslateMessage may have destroyed the window or moved it to another object,
            // so the handle is looked up again.
            window = CWnd::FromHandle(m.window);
            if (!window)
                continue;
        }
        window->SendMessage(m.message, m.wParam, m.lParam);
        ++delivered;
    }
    return delivered;
}
