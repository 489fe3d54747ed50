// CNewMenu: owner-drawn menus; the side panel only sets their colours.
#pragma once

#include "WinTypes.h"

class CNewMenu {
public:
    static void SetCustomColors(COLORREF background, COLORREF text, COLORREF selection);
    static COLORREF customBackground();
    static COLORREF customText();
    static COLORREF customSelection();
    static bool hasCustomColors();
};
