#include "NumberText.h"

#include <cwchar>

std::wstring formatNumberTrimmed(double value)
{
    // "%f" of the largest double has 309 digits before the point.
    wchar_t text[512];
    if (std::swprintf(text, 512, L"%f", value) < 0) return {};
    std::wstring result = text;
    while (!result.empty() && result.back() == L'0') result.pop_back();
    while (!result.empty() && result.back() == L'.') result.pop_back();
    return result;
}
