// The private messages of the panel windows and the exported key forwarding to the host frame.
#pragma once

#include "CWnd.h"

// Rebuild children when the model changed, invalidate, lay out (wParam: the sender).
#define WM_DESKTOP_REFRESH (WM_USER + 1)
// Select the tab or sub-page with the index in wParam; answers 1 when selected.
#define WM_DESKTOP_SELECT (WM_USER + 2)
// A part window answers MAKELONG(width, height) of its visible controls.
#define WM_DESKTOP_GETEXTENT (WM_USER + 3)
// Expanding panel: make the client window now.
#define WM_DESKTOP_CREATECLIENT 0x084C
// Expanding panel: wParam 0 toggles, 1 opens, other values close; lParam -1 keeps the parent quiet.
#define WM_DESKTOP_EXPAND 0x084D
// Expand control of dialogs: same wParam as WM_DESKTOP_EXPAND.
#define WM_EXPANDCTRL_EXPAND 0x04A7

// Sends the message to the window after the first child of the host's active document frame.
// 0 when there is no frame, no active frame or no child.
int SendMessageToActiveFrame(const MSG* message);
