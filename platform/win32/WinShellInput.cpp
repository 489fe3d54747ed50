/*
 * Records sounds and cursor moves in process-wide lists and runs a chain of mouse hooks without a
 * window system. SetCursorPos both logs a move and sets the position that GetCursorPos answers.
 * Hooks stand in order of installation: deliver calls the last one, and a hook passes the event
 * toward the front by calling CallNextHookEx with its own handle. A hook that does not do so ends
 * the chain with its own result.
 */
#include "WinShellInput.h"

#include <algorithm>
#include <memory>
#include <pthread.h>

namespace {

std::vector<nvkSounds::Played> g_played;
std::vector<POINT> g_moves;
POINT g_cursor{};

struct Hook {
    std::unique_ptr<HHOOK__> handle;
    HOOKPROC proc;
};
std::vector<Hook>& hooks()
{
    static std::vector<Hook> list;
    return list;
}

}  // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags)
{
    g_played.push_back({sound ? sound : L"", flags});
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    g_cursor.x = x;
    g_cursor.y = y;
    g_moves.push_back(g_cursor);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = g_cursor;
    return TRUE;
}

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HMODULE, DWORD)
{
    if (kind != WH_MOUSE || !proc)
        return nullptr;
    // The handle is allocated on its own, so the pointer given to the caller stays valid when the
    // vector grows or loses another entry.
    hooks().push_back({std::make_unique<HHOOK__>(), proc});
    return hooks().back().handle.get();
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& list = hooks();
    auto it = std::find_if(list.begin(), list.end(), [hook](const Hook& h) { return h.handle.get() == hook; });
    if (it == list.end())
        return FALSE;
    list.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& list = hooks();
    auto it = std::find_if(list.begin(), list.end(), [hook](const Hook& h) { return h.handle.get() == hook; });
    // With hooks A, B and C installed in that order, C's handle leads to B's proc; A's handle and
    // one already removed answer 0.
    if (it == list.end() || it == list.begin())
        return 0;
    const HOOKPROC next = std::prev(it)->proc;
    HHOOK nextHandle = std::prev(it)->handle.get();
    (void)nextHandle;
    return next(code, wParam, lParam);
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(pthread_self() & 0xFFFFFFFFu);
}

namespace nvkSounds {
const std::vector<Played>& played() { return g_played; }
void clear() { g_played.clear(); }
}  // namespace nvkSounds

namespace nvkCursor {
const std::vector<POINT>& moves() { return g_moves; }
void clearMoves() { g_moves.clear(); }
}  // namespace nvkCursor

namespace nvkMouseHooks {
LRESULT deliver(UINT message, POINT point, HWND window)
{
    if (hooks().empty())
        return 0;
    MOUSEHOOKSTRUCT info;
    info.pt = point;
    info.hwnd = window;
    // The last installed hook runs first; it passes the event on with CallNextHookEx.
    return hooks().back().proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
}
int installedCount() { return static_cast<int>(hooks().size()); }
}  // namespace nvkMouseHooks
