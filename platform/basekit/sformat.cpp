/*
 * Formats values into wide text and reads numbers back out of it. Formatting first rewrites the
 * callers' format into the C library's rules, one conversion at a time, and then prints it into a
 * growing buffer while the thread is switched to the "C" locale. The number formatters look up the
 * conversion letter first, so that the argument passed on has the type the format expects. Reading
 * cuts the longest numeric prefix out of the text and converts it with std::from_chars, which
 * ignores the locale.
 */
#include "sformat.h"

#include "WinText.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace basekit {

namespace {

// Switches the calling thread to the "C" locale for the lifetime of the guard, so that a
// host that set a German locale still gets "0.5" and never "0,5".
class CLocaleGuard {
public:
    CLocaleGuard()
    {
        // Created on first use, shared by all guards and kept for the life of the process. If it
        // cannot be created, the guard leaves the thread's locale as it is.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale)
            m_previous = uselocale(cLocale);
    }
    ~CLocaleGuard()
    {
        // Guards may nest: the inner one puts back the "C" locale, the outer one the host's.
        if (m_previous)
            uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, possibly after another switch.
    CLocaleGuard(const CLocaleGuard&) = delete;
    CLocaleGuard& operator=(const CLocaleGuard&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

// The parts of one conversion. "%-8.2lf" at offset 0 gives head "%-8.2", length "l", conversion
// 'f' and end 7.
struct ConversionSpec {
    std::size_t start = 0;   // offset of '%'
    std::size_t end = 0;     // one past the conversion character
    std::wstring head;       // '%', flags, width, precision
    std::wstring length;     // length modifier as written
    wchar_t conversion = 0;
};

// Parses the conversion that starts at format[pos] == '%'. Returns false for "%%" or a
// conversion cut off by the end of the text.
bool parseConversion(const std::wstring& format, std::size_t pos, ConversionSpec& spec)
{
    spec = ConversionSpec{};
    spec.start = pos;
    std::size_t i = pos + 1;
    // The test against 0 is needed because wcschr also finds the terminator of its search string,
    // so an embedded null would count as a flag.
    while (i < format.size() && std::wcschr(L"-+ #0'", format[i]) && format[i] != 0)
        ++i;
    while (i < format.size() && (std::iswdigit(format[i]) || format[i] == L'*'))
        ++i;
    if (i < format.size() && format[i] == L'.') {
        ++i;
        while (i < format.size() && (std::iswdigit(format[i]) || format[i] == L'*'))
            ++i;
    }
    spec.head = format.substr(pos, i - pos);
    const std::size_t lengthStart = i;
    // Tested before the single letters: 'I' alone is a length modifier too, and "%I64d" would
    // otherwise stop with '6' as its conversion.
    if (format.compare(i, 3, L"I64") == 0 || format.compare(i, 3, L"I32") == 0) {
        i += 3;
    } else {
        while (i < format.size() && std::wcschr(L"hlLqjztIw", format[i]) && format[i] != 0)
            ++i;
    }
    spec.length = format.substr(lengthStart, i - lengthStart);
    // The text ended before a conversion letter; end is still 0 here, so callers must not continue
    // from it.
    if (i >= format.size())
        return false;
    spec.conversion = format[i];
    spec.end = i + 1;
    return spec.conversion != L'%';
}

// Rewrites one conversion from the callers' wide-format rules to the C library's.
std::wstring translateConversion(const ConversionSpec& spec)
{
    std::wstring length = spec.length;
    wchar_t conversion = spec.conversion;
    // The 64-bit, 32-bit and pointer-sized prefixes become their C counterparts: "%I64d" turns
    // into "%lld", "%I32d" into "%d" and "%Iu" into "%zu".
    if (length == L"I64")
        length = L"ll";
    else if (length == L"I32")
        length.clear();
    else if (length == L"I")
        length = L"z";
    switch (conversion) {
    case L's':
    case L'c':
        // Lower-case letters mean wide text here, but narrow text to the C library unless 'l' is
        // given. So "%s" becomes "%ls", and "%hs" becomes "%s".
        length = (length == L"h") ? L"" : L"l";
        break;
    case L'S':
        // Capital letters mean the opposite width: "%S" becomes the narrow "%s", while "%lS" and
        // "%wS" become "%ls".
        conversion = L's';
        length = (length == L"l" || length == L"w") ? L"l" : L"";
        break;
    case L'C':
        conversion = L'c';
        length = (length == L"l" || length == L"w") ? L"l" : L"";
        break;
    default:
        if (length == L"w")
            length = L"l";
        break;
    }
    return spec.head + length + conversion;
}

std::wstring translateFormat(const wchar_t* format)
{
    // A null format is treated as an empty one and prints nothing.
    const std::wstring in = format ? format : L"";
    std::wstring out;
    out.reserve(in.size() + 8);
    std::size_t pos = 0;
    while (pos < in.size()) {
        if (in[pos] != L'%') {
            out.push_back(in[pos++]);
            continue;
        }
        if (pos + 1 < in.size() && in[pos + 1] == L'%') {
            // Stays doubled, because the result is itself a format that vswprintf reads.
            out += L"%%";
            pos += 2;
            continue;
        }
        ConversionSpec spec;
        if (!parseConversion(in, pos, spec)) {
            // A lone '%' at the end prints as itself.
            out += L"%%";
            ++pos;
            continue;
        }
        out += translateConversion(spec);
        pos = spec.end;
    }
    return out;
}

std::wstring vformatTranslated(const std::wstring& format, va_list args)
{
    CLocaleGuard locale;
    std::vector<wchar_t> buffer(256);
    // vswprintf gives -1 both for a short buffer and for a conversion it cannot do; the
    // cap ends the retries for the second kind.
    while (buffer.size() <= (1u << 24)) {
        va_list copy;
        // Each attempt uses up its argument list, so a retry needs a fresh copy of args.
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format.c_str(), copy);
        va_end(copy);
        // n does not count the terminator, so it must stay below the buffer size.
        if (n >= 0 && static_cast<std::size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 4);
    }
    return std::wstring();
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The longest prefix of text (after blanks) that reads as a number; ASCII only.
std::string numberPrefix(const std::wstring& text, bool integerOnly, std::size_t* consumed)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::string out;
    const std::size_t begin = i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        out.push_back(static_cast<char>(text[i++]));
    // Becomes true with the first digit before or after the point; a sign or a point alone is not
    // a number.
    bool digits = false;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        out.push_back(static_cast<char>(text[i++]));
        digits = true;
    }
    if (!integerOnly) {
        if (i < text.size() && text[i] == L'.') {
            std::size_t j = i + 1;
            std::string fraction = ".";
            while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
                fraction.push_back(static_cast<char>(text[j++]));
                digits = true;
            }
            // Accepts "5." and ".5" but not a lone point.
            if (fraction.size() > 1 || digits) {
                out += fraction;
                i = j;
            }
        }
        if (digits && i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
            std::size_t j = i + 1;
            std::string exponent = "e";
            if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
                exponent.push_back(static_cast<char>(text[j++]));
            bool expDigits = false;
            while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
                exponent.push_back(static_cast<char>(text[j++]));
                expDigits = true;
            }
            // The exponent is taken only with digits behind its mark: "1e5" is read whole, while
            // "2em" yields "2" and leaves "em" unread.
            if (expDigits) {
                out += exponent;
                i = j;
            }
        }
    }
    // Without a number, the position reported is the one after the blanks and before any sign.
    if (consumed)
        *consumed = digits ? i : begin;
    return digits ? out : std::string();
}

wchar_t conversionOf(const wchar_t* format)
{
    if (!format)
        return 0;
    const std::wstring f = format;
    // Skips doubled percent signs, so "100%% %d" gives 'd'. The result is 0 when there is no
    // complete conversion.
    for (std::size_t pos = f.find(L'%'); pos != std::wstring::npos; pos = f.find(L'%', pos)) {
        if (pos + 1 < f.size() && f[pos + 1] == L'%') {
            pos += 2;
            continue;
        }
        ConversionSpec spec;
        if (!parseConversion(f, pos, spec))
            return 0;
        return spec.conversion;
    }
    return 0;
}

// The test of c comes first because wcschr would find a 0 at the end of the list and report a
// match.
bool isIntegerConversion(wchar_t c) { return c && std::wcschr(L"diouxXc", c); }
bool isFloatConversion(wchar_t c) { return c && std::wcschr(L"fFeEgGaA", c); }

}  // namespace

std::wstring vformat(const wchar_t* format, va_list args)
{
    return vformatTranslated(translateFormat(format), args);
}

std::wstring vformat(const char* format, va_list args)
{
    // A narrow format keeps the C library's own rules; only its text is widened.
    const std::wstring wide = nvkWinText::fromUtf8(format ? format : "");
    std::wstring translated;
    for (std::size_t pos = 0; pos < wide.size();) {
        ConversionSpec spec;
        if (wide[pos] == L'%' && pos + 1 < wide.size() && wide[pos + 1] != L'%' &&
            parseConversion(wide, pos, spec)) {
            std::wstring length = spec.length;
            // A plain "%s" or "%c" takes char arguments in a narrow format, so it must bypass
            // translateConversion, which would make it wide.
            if ((spec.conversion == L's' || spec.conversion == L'c') && length.empty())
                translated += spec.head + spec.conversion;  // narrow text stays narrow
            else
                translated += translateConversion(spec);
            pos = spec.end;
        } else if (wide[pos] == L'%' && pos + 1 < wide.size() && wide[pos + 1] == L'%') {
            translated += L"%%";
            pos += 2;
        } else {
            translated.push_back(wide[pos++]);
        }
    }
    return vformatTranslated(translated, args);
}

std::wstring formatNumber(const wchar_t* format, double value)
{
    const wchar_t conversion = conversionOf(format);
    // The cast drops the fraction: 2.7 through "%d" prints "2". The two overloads cannot call each
    // other endlessly, because each forwards only for the other's conversion letters and the two
    // sets do not overlap.
    if (isIntegerConversion(conversion))
        return formatNumber(format, static_cast<long long>(value));
    // A format with no usable number conversion, such as "%s", must not receive a double, so "%f"
    // replaces it.
    if (!isFloatConversion(conversion))
        return formatNumber(L"%f", value);
    CLocaleGuard locale;
    return sformat(format, value);
}

std::wstring formatNumber(const wchar_t* format, long long value)
{
    const wchar_t conversion = conversionOf(format);
    // An integer through "%.2f" goes the other way: 3 prints "3.00".
    if (isFloatConversion(conversion))
        return formatNumber(format, static_cast<double>(value));
    if (!isIntegerConversion(conversion) || conversion == L'c')
        return sformat(L"%lld", value);
    // Widen the integer conversion to 64 bits so that any value fits the argument.
    const std::wstring f = format;
    ConversionSpec spec;
    const std::size_t percent = f.find(L'%');
    if (percent == std::wstring::npos || !parseConversion(f, percent, spec))
        return sformat(L"%lld", value);
    // The format's own length modifier is replaced by "ll", while flags, width and surrounding
    // text stay: "%5d mm" becomes "%5lld mm".
    const std::wstring widened =
        f.substr(0, spec.start) + spec.head + L"ll" + spec.conversion + f.substr(spec.end);
    return sformat(widened.c_str(), value);
}

int parseInt(const std::wstring& text)
{
    const std::string digits = numberPrefix(text, true, nullptr);
    if (digits.empty())
        return 0;
    long long value = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    const char* first = digits.data() + (digits[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, digits.data() + digits.size(), value);
    // On overflow from_chars leaves value untouched, so the limit is picked by the sign in the
    // text.
    if (result.ec == std::errc::result_out_of_range)
        return digits[0] == '-' ? INT32_MIN : INT32_MAX;
    // Fits 64 bits but not an int: "3000000000" gives 2147483647.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

double parseDouble(const std::wstring& text)
{
    const std::string number = numberPrefix(text, false, nullptr);
    if (number.empty())
        return 0.0;
    double value = 0.0;
    const char* first = number.data() + (number[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow reads as the largest double of that sign, underflow as 0.
        const bool negative = number[0] == '-';
        // from_chars reports both directions with the same error, so a negative exponent tells
        // them apart: "1e-400" gives 0, "-1e400" the lowest double.
        const bool tiny = number.find("e-") != std::string::npos;
        return tiny ? 0.0 : (negative ? -1.7976931348623157e308 : 1.7976931348623157e308);
    }
    return value;
}

bool isIntegerText(const std::wstring& text)
{
    std::size_t consumed = 0;
    if (numberPrefix(text, true, &consumed).empty())
        return false;
    // Only blanks may follow the number: " 12 " passes, while "12 mm" and "1.5" stop before the
    // end and fail.
    while (consumed < text.size() && isBlank(text[consumed]))
        ++consumed;
    return consumed == text.size();
}

bool isNumberText(const std::wstring& text)
{
    std::size_t consumed = 0;
    if (numberPrefix(text, false, &consumed).empty())
        return false;
    while (consumed < text.size() && isBlank(text[consumed]))
        ++consumed;
    return consumed == text.size();
}

}  // namespace basekit

std::wstring sformat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // The arguments pass through unchecked, so their types must match the format: wide text for
    // "%s", a 64-bit integer for "%I64d".
    std::wstring out = basekit::vformat(format, args);
    va_end(args);
    return out;
}

std::wstring FormatText(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring out = basekit::vformat(format, args);
    va_end(args);
    return out;
}
