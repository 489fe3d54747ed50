// The font dialog of the common dialogs. Headless, ChooseFont shows the template 1543
// ("Schriftart") and takes its answers from the automation queue: edit 1152 the face name,
// edit 1154 the size in points, check boxes 1040 bold, 1041 italic, 1042 underline, 1043
// strike-out, and edit 1044 the colour as "R,G,B". A size left as shown keeps the height the
// caller gave (no rounding through points); a new size gives -size * 96 / 72 pixels, as on the
// 96-dpi screen.
#pragma once

#include "WinGdi.h"

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define IDD_CHOOSEFONT 1543

struct CHOOSEFONTW {
    DWORD lStructSize = sizeof(CHOOSEFONTW);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONTW* lpLogFont = nullptr;
    INT iPointSize = 0;  // tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};
using CHOOSEFONT = CHOOSEFONTW;

// TRUE after OK (the font, size and, with CF_EFFECTS, the colour are written back); FALSE
// when cancelled, leaving everything as it was.
BOOL ChooseFontW(CHOOSEFONTW* choice);
#define ChooseFont ChooseFontW
