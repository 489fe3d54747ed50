/*
 * Checks that font records survive parsing and formatting, that fields land in the right LOGFONTW
 * members, and that short or oversized records are brought into range. Parsing and formatting are
 * tested against each other and against fixed values, since a swap made in both would cancel out
 * in a round trip.
 */
#include "StyleFont.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StyleFont, RecordsRoundTrip)
{
    // The last record adds what the defaults lack: a negative height, a rotation, a face name with
    // blanks and a colour other than 0.
    const wchar_t* const records[] = {kDefaultTextFont, kDefaultHighlightFont, kDefaultHeaderFont,
                                      L"-120:0:900:900:700:0:255:255:0:3:2:1:34:DejaVu Sans Mono:16711680"};
    for (const wchar_t* record : records)
        EXPECT_EQ(formatStyleFont(parseStyleFont(record)), record);
}

TEST(StyleFont, FieldsInLogFontOrder)
{
    const StyleFont f = parseStyleFont(kDefaultHighlightFont);
    EXPECT_EQ(f.logFont.lfHeight, 80);
    EXPECT_EQ(f.logFont.lfWeight, 400);
    // The 255 sits in field 5, so it belongs to lfItalic and is kept as it is, not reduced to 1.
    // The colour is field 14 and stays 0.
    EXPECT_EQ(f.logFont.lfItalic, 255);
    EXPECT_EQ(f.logFont.lfOutPrecision, 3);
    EXPECT_EQ(f.logFont.lfPitchAndFamily, 34);
    EXPECT_EQ(std::wstring(f.logFont.lfFaceName), L"Arial");
    EXPECT_EQ(f.colour, 0u);
}

TEST(StyleFont, OddRecords)
{
    struct Case {
        const char* name;
        std::wstring record;
        std::wstring face;
        int italic;
        std::wstring formatted;
    };
    const std::wstring longFace(40, L'F');
    const Case cases[] = {
        {"a face name of 40 characters is cut to 31", L"80:0:0:0:400:0:0:0:0:3:2:1:34:" + longFace + L":0",
         std::wstring(31, L'F'), 0, L"80:0:0:0:400:0:0:0:0:3:2:1:34:" + std::wstring(31, L'F') + L":0"},
        {"byte members take the low byte", L"80:0:0:0:400:257:0:0:0:3:2:1:34:Arial:0", L"Arial", 1,
         L"80:0:0:0:400:1:0:0:0:3:2:1:34:Arial:0"},
        {"missing fields read 0", L"80", L"", 0, L"80:0:0:0:0:0:0:0:0:0:0:0:0::0"},
        {"empty record", L"", L"", 0, L"0:0:0:0:0:0:0:0:0:0:0:0:0::0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StyleFont f = parseStyleFont(c.record);
        EXPECT_EQ(std::wstring(f.logFont.lfFaceName), c.face);
        EXPECT_EQ(f.logFont.lfItalic, c.italic);
        // Formatting writes all fifteen fields whatever was read, so "80" comes back padded with
        // zeros and with an empty face name between two colons.
        EXPECT_EQ(formatStyleFont(f), c.formatted);
    }
}

}  // namespace
