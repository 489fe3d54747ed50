#include "WinText.h"

#include <gtest/gtest.h>

namespace {

// The one UTF-8 codec of the platform: what every stand-in reads and writes.
TEST(WinText, ReadsMalformedBytesAsOneReplacementEachAndGoesOn)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring lenient;
        std::size_t badOffset;  // npos when the strict reader accepts the bytes
    };
    const std::size_t ok = std::string::npos;
    const Case cases[] = {
        {"umlauts, euro and a character above the basic plane", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x94\xA7",
         L"Gr\u00f6\u00dfe \u20ac \U0001F527", ok},
        {"bad continuation byte", "a\xC3(b", L"a\uFFFD(b", 1},
        {"stray continuation byte", "\x80z", L"\uFFFDz", 0},
        {"overlong slash", "x\xC0\xAFy", L"x\uFFFD\uFFFDy", 1},
        {"surrogate", "\xED\xA0\x80.", L"\uFFFD\uFFFD\uFFFD.", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        // A cut-off sequence at the end loses nothing that follows it.
        {"truncated before an ASCII letter", "\xE2" "A", L"\uFFFDA", 0},
        {"truncated at the end", "ok\xE2\x82", L"ok\uFFFD\uFFFD", 2},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkWinText::fromUtf8(c.bytes), c.lenient);
        std::size_t badOffset = ok;
        const std::optional<std::wstring> strict = nvkWinText::fromUtf8Strict(c.bytes, &badOffset);
        EXPECT_EQ(strict.has_value(), c.badOffset == ok);
        EXPECT_EQ(badOffset, c.badOffset);
        if (strict) EXPECT_EQ(nvkWinText::toUtf8(*strict), c.bytes);
    }
}

TEST(WinText, WritesNonScalarsAsReplacement)
{
    const std::wstring text = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'z'};
    EXPECT_EQ(nvkWinText::toUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

}  // namespace
