// ColorUtils::GetColorName and GetColorIndex: the names a planner reads and types for index
// colours. Indexes 1 to 7 have names ("rot", "gelb", "grün", "cyan", "blau", "magenta",
// "weiß"), 0 is "VonBlock" and 256 "VonLayer"; every other index is shown as its number.
// Reading takes those names (any case, the English ones too: "red" ... "white", "ByBlock",
// "ByLayer") or a whole number 0 to 256; anything else is no colour (-1).
#pragma once

#include <string>

namespace ColorUtils {

std::wstring GetColorName(int colorIndex);
int GetColorIndex(const std::wstring& name);

}  // namespace ColorUtils
