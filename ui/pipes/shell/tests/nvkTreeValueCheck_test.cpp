// The shared check of a node tree's values: a stored value is a number as a whole, within its
// range, or the tree is refused with a message naming leaf, position and text.
#include "nvkTreeValueCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "CLeaf.h"

TEST(nvkTreeValueCheck, AValueIsReadWholeOrRefusedWithAMessage)
{
    const std::wstring longDigits(400, L'9');
    struct Case {
        const char* name;
        std::wstring value;
        bool whole;
        bool taken;
    } cases[] = {
        {"a count", L"12", true, true},
        {"a count with blanks around it", L" 12 ", true, true},
        {"an empty value is one not given", L"", true, true},
        {"digits with a letter behind them", L"12a", true, false},
        {"a size with a letter behind it", L"150x", false, false},
        {"a decimal count", L"3.5", true, false},
        {"a size", L"150.5", false, true},
        {"a size with an exponent", L"1.5e2", false, true},
        {"a size far beyond the range", L"1e300", false, false},
        {"400 digits", longDigits, false, false},
        {"400 digits for a count", longDigits, true, false},
        {"negative", L"-5", false, false},
        {"not a number", L"nan", false, false},
        {"infinity", L"inf", false, false},
        {"letters", L"abc", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLeaf leaf(L"Allgemein", L"7:" + c.value + L":8");
        std::wstring refusal;
        EXPECT_EQ(nvkTreeValueWithin(leaf, L"Allgemein", {2, 0.0, 1000.0, c.whole}, &refusal), c.taken);
        if (c.taken) continue;
        EXPECT_NE(refusal.find(L"Allgemein"), std::wstring::npos);
        EXPECT_NE(refusal.find(L"Wert 2"), std::wstring::npos);
    }
}
