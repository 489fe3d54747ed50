// Sounds, the mouse cursor, the foreground window and thread mouse hooks of the Win32
// stand-ins. Nothing is heard or moved headless: sounds and cursor moves are recorded, and the
// host or a test hands mouse events to the installed hooks (nvkMouseHooks::deliver).
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

struct HHOOK__ { int unused; };
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

#define WH_MOUSE 7
#define HC_ACTION 0

struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd = nullptr;
    UINT wHitTestCode = 0;
    ULONG_PTR dwExtraInfo = 0;
};

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_FILENAME 0x00020000L

// Recorded (file and flags); TRUE as a sound that played.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
#define PlaySound PlaySoundW

BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HMODULE module, DWORD threadId);
#define SetWindowsHookEx SetWindowsHookExW
BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the event to the next hook of the chain; 0 at its end.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();

namespace nvkSounds {
struct Played {
    std::wstring sound;
    DWORD flags;
};
const std::vector<Played>& played();
void clear();
}  // namespace nvkSounds

namespace nvkCursor {
// Every SetCursorPos, in order.
const std::vector<POINT>& moves();
void clearMoves();
}  // namespace nvkCursor

namespace nvkMouseHooks {
// Hands a mouse event (message and cursor point in screen coordinates) to the mouse hooks,
// the last installed first; answers what the chain answered.
LRESULT deliver(UINT message, POINT point, HWND window = nullptr);
int installedCount();
}  // namespace nvkMouseHooks
