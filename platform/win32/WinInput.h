// Keyboard state and critical sections of the Win32 stand-ins. Nothing is typed headless: the
// keys held down are set by the host script or the test (nvkKeyboard), and GetKeyState reports
// them (high bit set while held).
#pragma once

#include "WinTypes.h"

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E

SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

namespace nvkKeyboard {
void setKeyDown(int virtualKey, bool down);
void releaseAll();
}  // namespace nvkKeyboard

// A lock one thread may take several times, as the Win32 critical section.
struct CRITICAL_SECTION {
    void* lock = nullptr;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
