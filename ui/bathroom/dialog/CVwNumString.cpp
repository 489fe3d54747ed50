/*
 * Translates between the text of a dimension field and its number, with words standing for fixed
 * negative values. examineVariables resolves a word to its number, setValue turns such a number
 * back into the word, and holdsWord tells a typed word from a number of equal value. All three
 * work from one word list, built anew for each call, so a changed show word takes effect at once.
 */
#include "CVwNumString.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "DimensionWords.h"
#include "WashplanModule.h"
#include "nvkGeschossManager.h"
#include "sformat.h"

namespace {

std::wstring lower(std::wstring text)
{
    for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

std::wstring& vwRoomHeightWord()
{
    // Returned by reference so that callers can set it; while it is empty, examineVariables falls
    // back to the translated default.
    static std::wstring word;
    return word;
}

std::wstring& vwShowWord()
{
    static std::wstring word;
    return word;
}

double vwRoomHeight()
{
    std::array<double, 6> levels{};
    if (!nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels)) return 0.0;
    return levels[3] - levels[0];
}

double vwFloorOffset()
{
    std::array<double, 6> levels{};
    if (!nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels)) return 0.0;
    return levels[1] - levels[0];
}

CVwNumString::CVwNumString()
{
    SetFormat(L"%.0f");
}

namespace {

struct Word {
    std::wstring text;
    double value;
};

// The words standing for a dimension, as the planner sees them, with the values they travel as.
std::array<Word, 4> dimensionWords()
{
    return {{{vwShowWord().empty() ? washplanText(L"zeigen") : vwShowWord(), DimensionWord::kShow},
             {washplanText(L"max"), DimensionWord::kToNextWall},
             {washplanText(L"min"), DimensionWord::kMin},
             {washplanText(L"auto"), DimensionWord::kAuto}}};
}

std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

int CVwNumString::examineVariables(double& value, const wchar_t* word)
{
    // A result of 0 means the name is unknown, and value is then left untouched.
    if (!word || !*word) return 0;
    const std::wstring typed = lower(word);
    const std::wstring roomHeight = vwRoomHeightWord().empty() ? washplanText(L"@Raumhöhe@RH") : vwRoomHeightWord();
    if (typed == lower(roomHeight)) {
        value = vwRoomHeight();
        return 1;
    }
    for (const Word& w : dimensionWords()) {
        if (typed != lower(w.text)) continue;
        value = w.value;
        return 1;
    }
    return 0;
}

bool CVwNumString::holdsWord() const
{
    const std::wstring typed = lower(trimmed(GetText()));
    for (const Word& w : dimensionWords())
        if (typed == lower(w.text)) return true;
    return false;
}

void CVwNumString::setValue(double value)
{
    for (const Word& w : dimensionWords()) {
        // The comparison is exact: -3.5 matches no word and is printed as the number "-4".
        if (value != w.value) continue;
        SetText(w.text);
        return;
    }
    std::wstring buffer;
    // The size test must precede the cast, since converting a double beyond the range of int is
    // undefined.
    const bool whole = std::isfinite(value) && std::fabs(value) < 2147483647.0 &&
                       std::fabs(value - static_cast<double>(static_cast<int>(value))) <= 1e-10;
    buffer = sformat(whole ? L"%.0f" : GetFormat().c_str(), value);
    SetText(buffer);
}

double CVwNumString::value(double fallback) const
{
    return IsValid() ? Value() : fallback;
}

double roundUpToStep(double value, double step)
{
    // Negated so that a NaN step is caught too.
    if (!(step > 0.0) || !std::isfinite(value)) return value;
    // 598.28 with step 5: 119.656 truncates to 119, giving 600; that is 1.72 away, so 605 is
    // returned.
    const double next = std::trunc(value / step) * step + step;
    return std::fabs(value - next) <= 1e-10 ? next : next + step;
}
