// Small text and window helpers of the side panel: the name hash that identifies every item,
// and the text functions the panel windows share.
#pragma once

#include "CString.h"
#include "WinTypes.h"

class CFont;
class CWnd;

// h = h * 33 + unit over the UTF-16 code units of the name, from 0, in 32-bit arithmetic;
// a null name hashes to 0. Two names with the same hash name the same item.
UINT desktopNameHash(const wchar_t* name);
// How often the pattern occurs in the text (a label counts "\n" to know its lines).
int desktopCountOccurrences(const CString& text, const wchar_t* pattern);
// The first "&" doubled, so a caption shows it instead of taking it as a mnemonic.
CString desktopEscapeAmpersand(const CString& text);
// Every "&" doubled (tooltip texts).
CString desktopEscapeAllAmpersands(const CString& text);
// The font's lfHeight, -1 without a font.
int desktopFontHeight(CFont* font);
// %VARIABLES% expanded.
CString desktopExpandEnvironment(const CString& text);
// Keeps left, top and width in the parent's coordinates, sets the height, repaints.
void desktopSetWindowHeight(CWnd* window, int height);
// The window's rectangle in its parent's client coordinates.
RECT desktopRectInParent(CWnd* window);
