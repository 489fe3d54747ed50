// What the panel windows ask of the current design, the library's own resources (generated
// pictures and the hand cursor), the panel fonts and the navigation sound.
#pragma once

#include "CDesktopDesign.h"
#include "CGdiObject.h"

class CWnd;

// The low 32 bits of an integer property of the current design; the simple design's value
// while no design is current.
int designInt(Design::EPropertyInt index);
CString designStr(Design::EPropertyStr index);
// The complex design is current; the dark complex design (colour scheme 0) is current.
bool isComplexDesign();
bool isDarkComplexDesign();
// ColorWindowBgr under the dark complex design, else the button face.
COLORREF panelBackground();

// The panel font: the stock GUI font when the design names no face, else that face at the
// design's size for the window's DC, with the given character width.
BOOL CreatePanelFont(CFont& font, CWnd* window, int width);
// Panel fonts kept per window class, made on first use and kept for the process.
enum class PanelFontSlot { Base, Part, Row, Expand, Narrow };
CFont* panelFont(PanelFontSlot slot, CWnd* window);
// The part window's line height: the absolute height of its panel font.
int panelLineHeight(CWnd* window);
// Puts the narrow panel font on a window whose text is wider than the rectangle (and has no
// line feed after its first character).
void fitCaption(CWnd* window, const RECT& rect);

// Plays the design's navigation sound asynchronously.
BOOL PlayNavigationSound();
// Reads the user's navigation sound into the current design's NavigationSound.
void LoadNavigationSound();

// The library's own module handle, under which its pictures and cursor are registered.
HINSTANCE sidedeckInstance();
// Registers the library's generated pictures and cursor (once).
void sidedeckEnsureResources();
// The library's bitmap of that name, with the colour-scheme suffix when asked; null if none.
HBITMAP sidedeckBitmap(const wchar_t* name);
HCURSOR sidedeckHandCursor();
