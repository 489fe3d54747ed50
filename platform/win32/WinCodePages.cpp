/*
 * Converts text between wide strings and UTF-8 or Windows-1252, and reads numbers from wide text
 * without consulting the locale. Both converters follow the same path: check the arguments, build
 * the whole result in a local string, then either report its size, refuse a buffer that is too
 * small, or copy it out. Because of that order a failed call leaves the destination untouched. The
 * two number readers stand apart: they set no last error and give 0 for null or unreadable text.
 */
#include "WinCodePages.h"

#include "WinError.h"
#include "WinText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Windows-1252 at 0x80..0x9F; 0 marks the five unassigned bytes. Elsewhere it is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool isKnown(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == 1252 || codePage == CP_ACP;
}

wchar_t fromCp1252(unsigned char byte)
{
    // Only this block differs from Latin-1: 0x80 becomes U+20AC through the table, while an
    // unassigned byte such as 0x81 keeps its own value as U+0081, so no input byte is dropped.
    if (byte >= 0x80 && byte <= 0x9F)
        return kCp1252High[byte - 0x80] ? static_cast<wchar_t>(kCp1252High[byte - 0x80]) : static_cast<wchar_t>(byte);
    return static_cast<wchar_t>(byte);
}

// The byte of a character in Windows-1252, or -1.
int toCp1252(wchar_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // The table is searched backwards here: U+20AC sits at index 0 and gives 0x80, U+0178 at index
    // 31 gives 0x9F. Zero entries are skipped because they mark gaps, not characters.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] && static_cast<wchar_t>(kCp1252High[i]) == c)
            return 0x80 + i;
    return -1;
}

}  // namespace

UINT GetACP()
{
    return 1252;
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR source, int sourceBytes, LPWSTR destination, int destinationChars)
{
    if (!isKnown(codePage) || !source || sourceBytes < -1 || destinationChars < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is counted and converted too, so "abc" yields 4 characters. With an
    // explicit length no terminator is added, and the caller must place its own.
    const std::size_t length = sourceBytes == -1 ? std::char_traits<char>::length(source) + 1 : static_cast<std::size_t>(sourceBytes);
    std::wstring text;
    if (codePage == CP_UTF8) {
        text = nvkWinText::fromUtf8(std::string_view(source, length));
    } else {
        for (std::size_t i = 0; i < length; ++i)
            text += fromCp1252(static_cast<unsigned char>(source[i]));
    }
    // The size query comes before the capacity check, since a destination size of 0 would
    // otherwise be reported as too small.
    if (destinationChars == 0)
        return static_cast<int>(text.size());
    if (text.size() > static_cast<std::size_t>(destinationChars)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), destination);
    return static_cast<int>(text.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR source, int sourceChars, LPSTR destination, int destinationBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (!isKnown(codePage) || !source || sourceChars < -1 || destinationBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length = sourceChars == -1 ? std::char_traits<wchar_t>::length(source) + 1 : static_cast<std::size_t>(sourceChars);
    const std::wstring_view text(source, length);
    std::string bytes;
    bool usedDefault = false;
    if (codePage == CP_UTF8) {
        bytes = nvkWinText::toUtf8(text);
    } else {
        // An empty defaultChar counts as none given, and only the first byte of a longer one is
        // used.
        const char replacement = defaultChar && *defaultChar ? *defaultChar : '?';
        for (wchar_t c : text) {
            const int byte = toCp1252(c);
            usedDefault = usedDefault || byte < 0;
            bytes += byte < 0 ? replacement : static_cast<char>(byte);
        }
    }
    // Set before the size query returns, so a caller learns of lost characters without supplying a
    // buffer. For UTF-8 it is always FALSE.
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    if (destinationBytes == 0)
        return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<std::size_t>(destinationBytes)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(bytes.begin(), bytes.end(), destination);
    return static_cast<int>(bytes.size());
}

double _wtof(const wchar_t* text)
{
    if (!text)
        return 0.0;
    while (*text == L' ' || *text == L'\t' || *text == L'\n' || *text == L'\r')
        ++text;
    std::string ascii;
    // Stops at the first non-ASCII character and after 400 characters, which bounds the copy
    // however long the text is.
    for (; *text && *text < 0x80 && ascii.size() < 400; ++text)
        ascii += static_cast<char>(*text);
    // std::from_chars accepts a leading '-' but not a '+', so the plus sign is stepped over by
    // hand.
    const char* begin = ascii.c_str();
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    // Parsing ends at the first character that does not fit, so "12,5" gives 12.
    const auto result = std::from_chars(begin, ascii.c_str() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return (*begin == '-' ? -1.0 : 1.0) * HUGE_VAL;
    return result.ec == std::errc() ? value : 0.0;
}

int _wtoi(const wchar_t* text)
{
    if (!text)
        return 0;
    while (*text == L' ' || *text == L'\t' || *text == L'\n' || *text == L'\r')
        ++text;
    bool negative = false;
    if (*text == L'+' || *text == L'-')
        negative = *text++ == L'-';
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + (*text - L'0');
        // Clamping to 2147483648 after each digit keeps the next multiplication far inside long
        // long. One above INT_MAX is enough to tell an overflow from INT_MAX itself.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    // For "-2147483648" value is 2147483648, which is above INT_MAX and so returns INT_MIN, the
    // exact result; larger magnitudes saturate there too.
    if (negative)
        return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
