// Window handles as far as the stand-ins need them across processes: a handle names a window of
// one process, and any process of the same user can ask whether it still exists. The window
// models (CWnd and its kin, whose ::IsWindow answers for the windows of their own process) can
// take their handles from here, so that a peer such as the address bridge can check a caller's
// window with nvkWindows::isWindow.
//
// A handle is a 32-bit value, (process id << 10) | slot, so it passes through 32-bit fields of
// peers. Each process publishes its live slots in a shared object "/nvk-<uid>-wnd-<pid>"
// (mode 0600), removed when the process ends; a handle of a process that has died, or whose
// number now belongs to another process, is no window. At most 1023 windows live at a time in
// one process.
#pragma once

#include "WinTypes.h"

// Common controls: nothing to initialise headless; recorded so callers see success.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = 0;
    DWORD dwICC = 0;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

namespace nvkWindows {

// Whether the handle names a window that exists, in this process or another of this user.
bool isWindow(HWND window);
// The process that owns the window; 0 when it names none.
DWORD processOf(HWND window);

// A new handle for a window model (null when the process has 1023 windows); `model` is what
// modelOf answers for it in this process.
HWND registerWindow(void* model = nullptr);
// The handle names no window from now on; false for a handle of another process or none.
bool unregisterWindow(HWND window);
void* modelOf(HWND window);

// The class mask of the last InitCommonControlsEx call (0 before any).
DWORD initialisedControlClasses();

}  // namespace nvkWindows
