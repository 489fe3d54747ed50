/*
 * Reads typed numbers and checks them against a range, taken from a table row or from a rule the
 * caller supplies. Text for a table row enters through nvkParseWithinLimit, which turns the row
 * into a rule for nvkCheckNumber; there readNumber picks the way of reading, and the caller's
 * value is written only after the range check passes. Numbers already at hand go through
 * nvkWithinLimit, and the command-line checks print its message. Both paths word an out-of-range
 * value through refusal.
 */
#include "nvkTubeplanLimits.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "CNumString.h"
#include "HostLog.h"
#include "nvkStrUtil.h"
#include "sformat.h"
#include "AcGePoint3d.h"
#include "SaneCoordinates.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkTubeplanModule.h"

namespace {

// Generous for every real installation, narrow enough to catch a slip of the keyboard.
const nvkLimitRange kLimits[] = {
    {L"Länge", L"mm", 1.0, true, 1.0e6},
    {L"Koordinate", L"mm", -kSaneCoordinateLimit, true, kSaneCoordinateLimit},
    {L"Dämmstärke", L"mm", 0.0, true, nvkDbPipeBaseObject::kMaxInsulationThickness},
    {L"Systemdruck", L"bar", 0.1, true, 1000.0},
    {L"Nennweite", L"", 0.0, false, 5000.0},
    {L"Abstand", L"mm", 0.0, true, 1.0e5},
    {L"Anteil", L"%", 0.0, true, 1000.0},
    {L"Schweißspalt", L"mm", 0.0, true, 100.0},
    {L"Bogenwinkel", L"rad", 0.0, false, 3.141592653589793},
};

std::wstring number(double value)
{
    return sformat(L"%g", value);
}

// The shortest text that reads back as the value.
std::wstring exactNumber(double value)
{
    const std::wstring shortText = number(value);
    // %g keeps six significant digits: 40 stays "40", but 1234567 becomes "1.23457e+06", reads
    // back as another number and so is written with up to 17 digits, enough to restore a double.
    if (std::wcstod(shortText.c_str(), nullptr) == value) return shortText;
    return sformat(L"%.17g", value);
}

std::wstring withUnit(const std::wstring& number, const nvkLimitRange& range)
{
    return *range.unit ? number + L" " + range.unit : number;
}

// For a Nennweite of 0 this gives, before translation, "Nennweite 0 abgelehnt: erlaubt sind über 0
// bis 5000. Der Wert bleibt unverändert."
std::wstring refusal(const nvkLimitRange& range, const std::wstring& typed)
{
    const std::wstring lowest = range.lowestAllowed ? number(range.lowest) : L"über " + number(range.lowest);
    return nvkTubeplanText(range.what) + L" " + withUnit(typed, range) + L" " + nvkTubeplanText(L"abgelehnt") +
           L": " + nvkTubeplanText(L"erlaubt sind") + L" " + lowest + L" " + nvkTubeplanText(L"bis") + L" " +
           withUnit(number(range.highest), range) + L". " + nvkTubeplanText(L"Der Wert bleibt unverändert.");
}

}  // namespace

// The enumerator is the row index, so kLimits must keep the order of nvkLimit and have a row for
// each; there is no bounds check.
const nvkLimitRange& nvkTubeplanLimit(nvkLimit limit) { return kLimits[static_cast<int>(limit)]; }

bool nvkWithinLimit(nvkLimit limit, double value, std::wstring* message)
{
    const nvkLimitRange& range = nvkTubeplanLimit(limit);
    // NaN and the infinities are refused whatever the bounds are.
    const bool within = std::isfinite(value) && value <= range.highest &&
                        (range.lowestAllowed ? value >= range.lowest : value > range.lowest);
    if (!within && message) *message = refusal(range, number(value));
    return within;
}

namespace {

std::wstring trimmed(const std::wstring& text)
{
    // For blank text the first loop runs up to the end and the second stops at once, which leaves
    // an empty string.
    std::size_t from = 0, to = text.size();
    while (from < to && std::iswspace(text[from])) ++from;
    while (to > from && std::iswspace(text[to - 1])) --to;
    return text.substr(from, to - from);
}

// The whole text as one number, its unit allowed after it.
bool wholeNumber(const std::wstring& text, const wchar_t* unitText, double& read)
{
    std::wstring digits = trimmed(text);
    const std::wstring unit = unitText ? unitText : L"";
    // The text must be longer than the unit, so "mm" alone stays as it is and then fails as a
    // number. "40 mm" loses its unit, then the blank, and leaves "40". The comparison is
    // case-sensitive.
    if (!unit.empty() && digits.size() > unit.size() &&
        digits.compare(digits.size() - unit.size(), unit.size(), unit) == 0) {
        digits.resize(digits.size() - unit.size());
        while (!digits.empty() && std::iswspace(digits.back())) digits.pop_back();
    }
    // A decimal comma reads as a point.
    for (wchar_t& c : digits)
        if (c == L',') c = L'.';
    // Without this test an empty text would pass as 0, because wcstod then stops at the terminator
    // straight away.
    if (digits.empty()) return false;
    wchar_t* end = nullptr;
    read = std::wcstod(digits.c_str(), &end);
    // Anything left over refuses the text: "12a" stops at the letter, and "1.234,5", by now
    // "1.234.5", at the second point.
    return end && *end == L'\0';
}

// The number the text starts with (blanks before it allowed).
bool leadingNumber(const std::wstring& text, double& read)
{
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    std::size_t end = at;
    if (end < text.size() && (text[end] == L'-' || text[end] == L'+')) ++end;
    bool digits = false;
    while (end < text.size() &&
           (std::iswdigit(static_cast<wint_t>(text[end])) || text[end] == L'.' || text[end] == L',')) {
        digits = digits || std::iswdigit(static_cast<wint_t>(text[end]));
        ++end;
    }
    // A sign, point or comma alone is no number; at least one digit must have been seen.
    if (!digits) return false;
    // An exponent belongs to the number: "1e300" is not 1.
    if (end + 1 < text.size() && (text[end] == L'e' || text[end] == L'E')) {
        // The exponent is taken only when a digit follows the letter and its optional sign. With
        // "5e-" the end stays behind the 5, so the number read is 5. The sign may be the last
        // character, hence the second bounds test.
        std::size_t after = end + 1;
        if (text[after] == L'-' || text[after] == L'+') ++after;
        if (after < text.size() && std::iswdigit(static_cast<wint_t>(text[after]))) {
            end = after;
            while (end < text.size() && std::iswdigit(static_cast<wint_t>(text[end]))) ++end;
        }
    }
    std::wstring number = text.substr(at, end - at);
    for (wchar_t& c : number)
        if (c == L',') c = L'.';
    // The scan lets repeated points through, so "1.2.3" arrives here in one piece and isNumberText
    // has to judge it.
    if (!basekit::isNumberText(number)) return false;
    read = basekit::parseDouble(number);
    return true;
}

bool readNumber(const std::wstring& text, const nvkNumberRule& rule, double& read)
{
    switch (rule.read) {
    case nvkNumberRead::kWhole:
        return wholeNumber(text, rule.unit, read);
    case nvkNumberRead::kExpression: {
        const CNumString expression(text);
        if (!expression.IsValid()) return false;
        read = expression.Value();
        return true;
    }
    case nvkNumberRead::kDigits: {
        // "PN 2,5" gives 2.5, "1e300 Pa" 1e300.
        const std::wstring digits = nvkStrUtil::removeAllNonNumeric(text);
        if (digits.empty() || !basekit::isNumberText(digits)) return false;
        read = basekit::parseDouble(digits);
        return true;
    }
    case nvkNumberRead::kLeading:
        return leadingNumber(text, read);
    }
    return false;
}

}  // namespace

// Separates text that gives no number from a number outside the rule, so that callers can word the
// two cases differently.
nvkNumberCheck nvkCheckNumber(const std::wstring& text, const nvkNumberRule& rule, double& value, double* read)
{
    double number = 0.0;
    // wcstod accepts the word "nan" as a number; it is treated here as text without one.
    if (!readNumber(text, rule, number) || std::isnan(number)) return nvkNumberCheck::kNoNumber;
    // Handed out before the range check, so that a refusal can name the number that was read.
    if (read) *read = number;
    // An overflowing text such as "1e400" is read as infinity; the finite test refuses it even if
    // the rule has an infinite bound.
    const bool within = std::isfinite(number) &&
                        (rule.lowestOpen ? number > rule.lowest : number >= rule.lowest) &&
                        (rule.highestOpen ? number < rule.highest : number <= rule.highest) &&
                        (!rule.integer || number == std::floor(number));
    if (!within) return nvkNumberCheck::kOutOfRange;
    value = number;
    return nvkNumberCheck::kTaken;
}

bool nvkParseWithinLimit(nvkLimit limit, const std::wstring& text, double& value, std::wstring* message)
{
    const nvkLimitRange& range = nvkTubeplanLimit(limit);
    // The upper bound stays closed and the reading stays kWhole, the defaults of the rule; only
    // the lower end can be open in a table row.
    nvkNumberRule rule{range.lowest, range.highest};
    rule.lowestOpen = !range.lowestAllowed;
    rule.unit = range.unit;
    double read = 0.0;
    const nvkNumberCheck check = nvkCheckNumber(text, rule, value, &read);
    if (check == nvkNumberCheck::kTaken) return true;
    if (message) {
        std::wstring typed = trimmed(text);
        // Keeps a long pasted text from flooding the message.
        if (typed.size() > 40) typed = typed.substr(0, 40) + L"...";
        // The number as read, with every digit it has (14 digits, not "1.23457e+13"); one too
        // long to hold (400 digits) as typed, not as "inf".
        *message = check == nvkNumberCheck::kOutOfRange
                       ? refusal(range, std::isfinite(read) ? exactNumber(read) : typed)
                       : nvkTubeplanText(range.what) + L" \"" + typed + L"\" " +
                             nvkTubeplanText(L"ist keine Zahl. Der Wert bleibt unverändert.");
    }
    return false;
}

bool nvkCheckLimit(nvkLimit limit, double value)
{
    std::wstring message;
    if (nvkWithinLimit(limit, value, &message)) return true;
    acutPrintError(L"\n%ls\n", message.c_str());
    return false;
}

bool nvkCheckPointLimit(const AcGePoint3d& point)
{
    // The chain stops at the first coordinate refused, so a point prints at most one error.
    return nvkCheckLimit(nvkLimit::kCoordinate, point.x) && nvkCheckLimit(nvkLimit::kCoordinate, point.y) &&
           nvkCheckLimit(nvkLimit::kCoordinate, point.z);
}
