/*
 * Checks the text helpers: wide and narrow formatting, replacing and cutting, numbers taken out of
 * text with units, string lists in files, and reading separated fields. Most tests run a table of
 * cases through one function and name the case when it fails. Formatting and number parsing belong
 * together, as both use a point as decimal sign whatever the input or the locale has. The splitter
 * classes keep a position, so their reads depend on the order of calls, while substr picks a field
 * by number.
 */
#include "CNvkSubStr.h"
#include "nvkStrUtil.h"
#include "TextCodec.h"
#include "sformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// vformat takes a va_list, which only a function with variable arguments can supply. This wrapper
// lets a case in the table call it like printf.
std::wstring narrowFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = basekit::vformat(format, args);
    va_end(args);
    return text;
}

}  // namespace

TEST(sformat, WideFormatRulesOfTheCallers)
{
    struct Case {
        const char* name;
        std::wstring actual;
        std::wstring expected;
    };
    const std::wstring name = L"Wand 1";
    // In a wide format %s takes wide text, as on Windows; standard C expects narrow text there and
    // wide text for %ls. The cases with 600 to 5000 characters make sure that nothing is cut off
    // and that arguments after a long text still appear.
    const Case cases[] = {
        {"%s takes wide text", sformat(L"%s: Rückseite", name.c_str()), L"Wand 1: Rückseite"},
        {"%hs takes narrow text", sformat(L"<%hs>", "abc"), L"<abc>"},
        {"%S takes narrow text", sformat(L"<%S>", "abc"), L"<abc>"},
        {"%c takes a wide character", sformat(L"%c", L'ß'), L"ß"},
        {"%I64d", sformat(L"%I64d", static_cast<long long>(1) << 40), L"1099511627776"},
        {"%i and %.1f", sformat(L"%i;%.1f %s", 3, 6.0, L"bar"), L"3;6.0 bar"},
        {"percent sign", sformat(L"100%% %d", 5), L"100% 5"},
        {"FormatText %.10f", FormatText(L"%.10f", 2.5), L"2.5000000000"},
        {"FormatText %.20g", FormatText(L"%.20g", 16.0), L"16"},
        {"long text", sformat(L"%s", std::wstring(5000, L'x').c_str()), std::wstring(5000, L'x')},
        {"%ls takes wide text", sformat(L"<%ls>", L"Wand"), L"<Wand>"},
        {"a long text keeps what follows it", sformat(L"%ls d=%.0f", std::wstring(1100, L'M').c_str(), 20.0),
         std::wstring(1100, L'M') + L" d=20"},
        {"a long text in the format", sformat((std::wstring(600, L'P') + L"%02d").c_str(), 7),
         std::wstring(600, L'P') + L"07"},
        {"vformat of a narrow format", narrowFormatted("%s=%d", "OK", 30), L"OK=30"},
        {"nothing to format", sformat(L"plain"), L"plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(sformat, DecimalPointStaysAPointUnderAGermanLocale)
{
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // setlocale returns null when the locale is not installed and then leaves the current one in
    // place, so there is nothing to put back before the skip.
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(FormatText(L"%.1f", 0.5), L"0.5");
    EXPECT_EQ(sformat(L"%ls %.1f", L"Wand", 12.5), L"Wand 12.5");
    EXPECT_EQ(basekit::formatNumber(L"%.2f", 1.25), L"1.25");
    // The locale applies to the whole process and would reach later tests. The checks above are
    // not fatal, so this line is reached even if one fails.
    std::setlocale(LC_ALL, "C");
}

TEST(nvkStrUtil, FindAndReplace)
{
    std::wstring text = L"<ARTNR>-<DN>-<DN>";
    // The text is changed in place and the return value counts the replacements.
    EXPECT_EQ(nvkStrUtil::FindAndReplace(text, L"<DN>", L"100"), 2);
    EXPECT_EQ(text, L"<ARTNR>-100-100");
    // An empty search text matches nothing and returns 0.
    EXPECT_EQ(nvkStrUtil::FindAndReplace(text, L"", L"x"), 0);
    std::wstring growing = L"aa";
    // The search goes on behind each inserted text: the two letters of "aa" become "aa" each,
    // which gives "aaaa" and ends. Rescanning would never finish, as the replacement contains the
    // search text.
    EXPECT_EQ(nvkStrUtil::FindAndReplace(growing, L"a", L"aa"), 2) << "replacements are not rescanned";
    EXPECT_EQ(growing, L"aaaa");
}

TEST(nvkStrUtil, SubStrRightFromOccurence)
{
    struct Case {
        const char* name;
        std::wstring text;
        wchar_t ch;
        std::wstring fromFirst;
        std::wstring fromLast;
    };
    // "NVK_HZ_VL" is cut after its first underscore to "HZ_VL" and after its last to "VL". A
    // separator at the end leaves an empty text, whereas an absent one leaves the text whole.
    const Case cases[] = {
        {"usage text", L"NVK_HZ_VL", L'_', L"HZ_VL", L"VL"},
        {"absent gives the whole text", L"Verteiler", L'\n', L"Verteiler", L"Verteiler"},
        {"at the end", L"a_", L'_', L"", L""},
        {"empty", L"", L'_', L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkStrUtil::SubStrRightFromFirstOccurence(c.text, c.ch), c.fromFirst);
        EXPECT_EQ(nvkStrUtil::SubStrRightFromLastOccurence(c.text, c.ch), c.fromLast);
    }
}

TEST(nvkStrUtil, RemoveAllNonNumeric)
{
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring expected;
        double value;
    };
    // The result is ready for parsing: in "2,5E-3 m" the comma turns into a point, the E into a
    // small e, and the unit goes, leaving "2.5e-3". An e or a minus stays only as part of a
    // number.
    const Case cases[] = {
        {"pressure with unit", L"6.0 bar", L"6.0", 6.0},
        {"decimal comma", L"2,5 mm", L"2.5", 2.5},
        {"negative", L"-15 °", L"-15", -15.0},
        {"no digits gives 0", L"bar", L"", 0.0},
        {"minus alone gives 0", L"- kein Wert -", L"", 0.0},
        {"exponent stays with its number", L"1e300 Pa", L"1e300", 1e300},
        {"negative exponent", L"2,5E-3 m", L"2.5e-3", 2.5e-3},
        {"an e that is no exponent goes", L"5 bar e", L"5", 5.0},
        {"an e before the digits goes", L"e5", L"5", 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring kept = nvkStrUtil::removeAllNonNumeric(c.text);
        EXPECT_EQ(kept, c.expected);
        // An empty rest parses as 0, which gives "bar" and "- kein Wert -" their value.
        EXPECT_DOUBLE_EQ(basekit::parseDouble(kept), c.value);
    }
}

TEST(nvkStrUtil, StringListsRoundTripInTheirCodePages)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "strlistXXXXXX").string();
    const std::filesystem::path dir(::mkdtemp(pattern.data()));
    // The empty last entry has to come back too, so writer and reader must agree on how the final
    // line ends.
    const std::vector<std::wstring> lines{L"1;2,5000000000;m;4711;\"Rohr, DN 20\"", L"Größe € ®", L""};
    for (int codePage : {65001, 1252, -1}) {
        SCOPED_TRACE(codePage);
        const std::wstring path = basekit::fromUtf8Lenient((dir / "list.csv").string());
        ASSERT_TRUE(nvkStrUtil::writeStringlistToFile(lines, path, codePage));
        std::vector<std::wstring> read;
        ASSERT_TRUE(nvkStrUtil::readStringlistFromFile(path, read, codePage));
        EXPECT_EQ(read, lines);
    }
    // A file written on Windows in code page 1252 reads with its umlauts.
    std::ofstream(dir / "win.csv", std::ios::binary) << "Gr\xF6\xDF" "e;\x80\r\n";
    // The literal above is split before the e because a hex escape runs on as long as hex digits
    // follow and would take the e as one.
    std::vector<std::wstring> read;
    ASSERT_TRUE(nvkStrUtil::readStringlistFromFile(basekit::fromUtf8Lenient((dir / "win.csv").string()), read, 1252));
    // The carriage return goes with the line feed, and the line end at the close of the file does
    // not add an empty entry.
    EXPECT_EQ(read, (std::vector<std::wstring>{L"Größe;€"}));
    EXPECT_FALSE(nvkStrUtil::readStringlistFromFile(L"/nonexistent/x.csv", read, 1252));
    // The list still held the line from the file before; a failed read empties it.
    EXPECT_TRUE(read.empty());
    std::filesystem::remove_all(dir);
}

TEST(CNvkSubStr, FieldsInOrderAndMissingFieldsLeaveTheTarget)
{
    nvkSubStrUtil splitter;
    splitter.GetInit(L"KDX|FBH|12|x7|2.5", L'|');
    std::wstring a, b;
    int n = -1;
    int notANumber = 99;
    double d = 0;
    EXPECT_TRUE(splitter.Get(a));
    EXPECT_TRUE(splitter.Get(b));
    EXPECT_TRUE(splitter.Get(n, true));
    // The refused field "x7" is used up all the same, so the next read gets "2.5" and not "x7"
    // again.
    EXPECT_FALSE(splitter.Get(notANumber, true)) << "a strict read passes over a non-number";
    EXPECT_EQ(notANumber, 99);
    EXPECT_TRUE(splitter.Get(d, false));
    EXPECT_EQ(a, L"KDX");
    EXPECT_EQ(b, L"FBH");
    EXPECT_EQ(n, 12);
    EXPECT_DOUBLE_EQ(d, 2.5);
    std::wstring after = L"unchanged";
    // Past the last field a read returns false and leaves its target alone, so callers can set a
    // default beforehand.
    EXPECT_FALSE(splitter.Get(after));
    EXPECT_EQ(after, L"unchanged");
    EXPECT_TRUE(splitter.AtEnd());

    CLinSubStr line(L"a;;b;");
    std::vector<std::wstring> fields;
    // Get returns false only when the fields are used up, not for an empty one. Three semicolons
    // make four fields, the last of them empty.
    for (std::wstring f; line.Get(f);)
        fields.push_back(f);
    EXPECT_EQ(fields, (std::vector<std::wstring>{L"a", L"", L"b", L""}));

    // Fields count from 1, so number 2 of "1:KDX\a.bmp:Text" lies between the two colons. Number 0
    // and numbers past the end give an empty text.
    EXPECT_EQ(substr(L"1:KDX\\a.bmp:Text", L':', 2), L"KDX\\a.bmp");
    EXPECT_EQ(substr(L"1:2", L':', 3), L"");
    EXPECT_EQ(substr(L"1:2", L':', 0), L"");
}
