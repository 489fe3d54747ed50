// StyleFont: one font of a style profile (a LOGFONTW and a colour) and its text form, the
// fifteen ':'-separated fields of a font record.
#pragma once

#include "WinGdi.h"

#include <string>

struct StyleFont {
    LOGFONTW logFont;
    COLORREF colour = 0;
};

// The records a new style file and every new profile get.
extern const wchar_t* const kDefaultTextFont;
extern const wchar_t* const kDefaultHighlightFont;
extern const wchar_t* const kDefaultHeaderFont;

// Fields missing at the end read as 0 (or an empty face name); numbers read as the C runtime's
// atoi does. The byte-wide members take the low byte of the number; a face name longer than
// the 31 characters a LOGFONTW holds is cut there instead of overflowing it.
StyleFont parseStyleFont(const std::wstring& record);
std::wstring formatStyleFont(const StyleFont& font);

// The largest font height a record may hold, either sign: the font dialog offers at most 1638
// points, 16380 in the record's tenths. Printing refuses a profile beyond it, whose fonts
// would be taller than any sheet and beyond what a font can be built with.
constexpr LONG kMaxStyleFontHeight = 16380;
bool styleFontHeightIsSound(const StyleFont& font);
