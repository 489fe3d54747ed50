/*
 * Checks a leaf, a key with one text that can hold several separated values. SetFirstValue and
 * SetNextValue build that text, ExitSetValues ends the writing, and the matching getters or a
 * value number read it back. The first call of a sequence takes the separator and the following
 * ones rely on it, so the order of calls matters. Tables cover separators inside values, number
 * parsing and number formats.
 */
#include "CLeaf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

TEST(CLeaf, ValuesWrittenInOrderReadBackInOrder)
{
    CLeaf leaf(L"DN100");
    leaf.SetFirstValue(L"Art-4711", L':');
    leaf.SetNextValue(114.3, L"%f");
    leaf.SetNextValue(3, L"%i");
    leaf.SetNextValue(L"Bogen 90°");
    leaf.ExitSetValues();
    // %f writes six decimals, so 114.3 stands in the raw text as 114.300000 and is still read back
    // as 114.3.
    EXPECT_EQ(leaf.GetValue(), L"Art-4711:114.300000:3:Bogen 90°");

    std::wstring text;
    double d = 0;
    int i = 0;
    std::wstring last;
    ASSERT_TRUE(leaf.GetFirstValue(text, L':'));
    ASSERT_TRUE(leaf.GetNextValue(d));
    ASSERT_TRUE(leaf.GetNextValue(i));
    ASSERT_TRUE(leaf.GetNextValue(last));
    EXPECT_EQ(text, L"Art-4711");
    EXPECT_DOUBLE_EQ(d, 114.3);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(last, L"Bogen 90°");

    // Four values were written and four were read, so the fifth read has to fail; 77 would show an
    // overwritten target.
    int untouched = 77;
    EXPECT_FALSE(leaf.GetNextValue(untouched));
    EXPECT_EQ(untouched, 77) << "a missing value leaves the target unchanged";
}

TEST(CLeaf, TextsHoldingTheSeparatorSurvive)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> values;
        wchar_t separator;
    };
    const Case cases[] = {
        {"colon inside", {L"C:\\Daten\\Teil.dwg", L"x"}, L':'},
        {"backslash before separator", {L"a\\", L"b\\:c", L"\\\\"}, L':'},
        {"empty values", {L"", L"", L""}, L':'},
        {"tab separator with colons", {L"12:30", L"Menge\t?", L"3"}, L'\t'},
        {"line breaks", {L"Zeile 1\r\nZeile 2", L"\n"}, L':'},
        {"registered sign", {L"KDX®FBH®1"}, L':'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLeaf leaf(L"k");
        leaf.SetFirstValue(c.values[0], c.separator);
        for (std::size_t i = 1; i < c.values.size(); ++i)
            leaf.SetNextValue(c.values[i]);
        leaf.ExitSetValues();
        // Separators that belong to a value must not be counted: the drive colon in the first case
        // still leaves two values, not three.
        EXPECT_EQ(leaf.NrOfValues(c.separator), static_cast<int>(c.values.size()));
        std::vector<std::wstring> read;
        std::wstring v;
        for (bool ok = leaf.GetFirstValue(v, c.separator); ok; ok = leaf.GetNextValue(v))
            read.push_back(v);
        EXPECT_EQ(read, c.values);
        // Value numbers start at 1, so index 0 of the table is value 1 of the leaf.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(leaf.GetStrLeafValue(static_cast<int>(i) + 1, c.separator), c.values[i]);
    }
}

TEST(CLeaf, WindowsPathsStayReadableInTheRawText)
{
    CLeaf leaf(L"BILD");
    leaf.SetFirstValue(L"KDX\\Bilder\\a.bmp", L':');
    EXPECT_EQ(leaf.GetValue(), L"KDX\\Bilder\\a.bmp");
}

TEST(CLeaf, NumbersReadLikeTheCRuntime)
{
    struct Case {
        const char* name;
        std::wstring raw;
        int asInt;
        double asDouble;
    };
    // Integer reading stops at the first character that cannot continue an integer: 1e3 gives 1 as
    // int but 1000 as double. Text without a number gives 0, and the getter still returns true.
    const Case cases[] = {
        {"plain", L"42", 42, 42.0},
        {"decimal", L"114.300000", 114, 114.3},
        {"leading blanks and sign", L"  -7.5", -7, -7.5},
        {"trailing text", L"16 bar", 16, 16.0},
        {"no number", L"DN", 0, 0.0},
        {"empty", L"", 0, 0.0},
        {"exponent", L"1e3", 1, 1000.0},
        {"largest double", L"1.7976931348623157e308", 1, DBL_MAX},
        {"int overflow clamps", L"99999999999", 2147483647, 99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLeaf leaf(L"k", c.raw);
        // No case expects -1, so a getter that leaves its target alone is noticed.
        int i = -1;
        double d = -1;
        EXPECT_TRUE(leaf.GetFirstValue(i, L':'));
        EXPECT_TRUE(leaf.GetFirstValue(d, L':'));
        EXPECT_EQ(i, c.asInt);
        EXPECT_DOUBLE_EQ(d, c.asDouble);
    }
}

TEST(CLeaf, NumberFormatsFollowTheirConversion)
{
    struct Case {
        const char* name;
        double value;
        const wchar_t* format;
        std::wstring expected;
    };
    const Case cases[] = {
        {"%f", 2.5, L"%f", L"2.500000"},
        {"%.10f", 1.0 / 3.0, L"%.10f", L"0.3333333333"},
        {"%i cuts towards zero", -2.9, L"%i", L"-2"},
        {"%d", 17.0, L"%d", L"17"},
        {"%g", 0.1, L"%g", L"0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLeaf leaf(L"k");
        leaf.SetFirstValue(c.value, c.format, L':');
        EXPECT_EQ(leaf.GetValue(), c.expected);
    }
    // An int has to be converted before a floating format is applied; 3 with %f becomes 3.000000.
    CLeaf intLeaf(L"k");
    intLeaf.SetFirstValue(3, L"%f", L':');
    EXPECT_EQ(intLeaf.GetValue(), L"3.000000");
}

TEST(CLeaf, OnlyValueIsTheWholeTextUnescaped)
{
    CLeaf leaf(L"k");
    leaf.SetFirstValue(L"a:b:c", L':');
    std::wstring only;
    EXPECT_TRUE(leaf.GetOnlyValue(only));
    EXPECT_EQ(only, L"a:b:c");

    CLeaf number(L"n", L"6.5");
    double d = 0;
    EXPECT_TRUE(number.GetOnlyValue(d));
    EXPECT_DOUBLE_EQ(d, 6.5);
}

TEST(CLeaf, ValueNumbersOutsideTheListAreEmpty)
{
    CLeaf leaf(L"k", L"a:b");
    // The text a:b has values 1 and 2 only; the numbers just outside, 0 and 3, give an empty text.
    EXPECT_EQ(leaf.GetStrLeafValue(0), L"");
    EXPECT_EQ(leaf.GetStrLeafValue(3), L"");
    EXPECT_EQ(leaf.GetStrLeafValue(2), L"b");
}
