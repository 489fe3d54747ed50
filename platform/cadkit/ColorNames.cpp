/*
 * Translates between colour indexes and names through one table, kNamed, which both functions
 * search; indexes without a name go through as decimal digits.
 */
#include "ColorNames.h"

#include <cwctype>

namespace {

struct NamedColour {
    int index;
    const wchar_t* german;
    const wchar_t* english;
};

const NamedColour kNamed[] = {
    {0, L"VonBlock", L"ByBlock"}, {1, L"rot", L"red"},         {2, L"gelb", L"yellow"},
    {3, L"grün", L"green"},       {4, L"cyan", L"cyan"},       {5, L"blau", L"blue"},
    {6, L"magenta", L"magenta"},  {7, L"weiß", L"white"},      {256, L"VonLayer", L"ByLayer"},
};

std::wstring lower(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    const auto last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

namespace ColorUtils {

std::wstring GetColorName(int colorIndex)
{
    for (const NamedColour& named : kNamed)
        if (named.index == colorIndex) return named.german;
    return std::to_wstring(colorIndex);
}

int GetColorIndex(const std::wstring& name)
{
    const std::wstring wanted = lower(trimmed(name));
    if (wanted.empty()) return -1;
    // The table's names are lowered as well, since entries such as "VonBlock" hold capitals.
    for (const NamedColour& named : kNamed)
        if (wanted == lower(named.german) || wanted == lower(named.english)) return named.index;
    // Three digits are enough for 256, and the limit keeps the sum below from overflowing.
    if (wanted.size() > 3) return -1;
    int index = 0;
    // Digits only, so a sign or an inner space is refused. "256" builds up as 2, 25, 256, while
    // "257" is turned down at the end.
    for (wchar_t c : wanted) {
        if (c < L'0' || c > L'9') return -1;
        index = index * 10 + (c - L'0');
    }
    return index <= 256 ? index : -1;
}

}  // namespace ColorUtils
