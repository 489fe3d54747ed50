/*
 * Keeps one set of menu colours for the whole process. The separate flag is needed because the
 * initial 0 is itself a valid colour, black.
 */
#include "CNewMenu.h"

namespace {
bool g_set = false;
COLORREF g_background = 0;
COLORREF g_text = 0;
COLORREF g_selection = 0;
}  // namespace

void CNewMenu::SetCustomColors(COLORREF background, COLORREF text, COLORREF selection)
{
    g_set = true;
    g_background = background;
    g_text = text;
    g_selection = selection;
}

COLORREF CNewMenu::customBackground() { return g_background; }
COLORREF CNewMenu::customText() { return g_text; }
COLORREF CNewMenu::customSelection() { return g_selection; }
bool CNewMenu::hasCustomColors() { return g_set; }
