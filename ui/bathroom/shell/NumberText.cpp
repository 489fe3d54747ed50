/*
 * Formats with six decimals and trims from the end; the point protects whole-number zeros, so 0.0
 * gives "0".
 */
#include "NumberText.h"
#include "sformat.h"

#include <cwchar>

std::wstring formatNumberTrimmed(double value)
{
    std::wstring result = sformat(L"%f", value);
    while (!result.empty() && result.back() == L'0') result.pop_back();
    while (!result.empty() && result.back() == L'.') result.pop_back();
    return result;
}
