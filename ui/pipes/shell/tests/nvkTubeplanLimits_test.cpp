// The module's one table of value ranges: what is taken and what is refused, with a message.
#include "nvkTubeplanLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "AcGePoint3d.h"
#include "HostLog.h"

TEST(nvkTubeplanLimits, TypedValuesAreTakenOrRefusedWithTheValueKept)
{
    // Named: a temporary in the table would be gone before the loop reads it.
    const std::wstring longString(300, L'9');
    // A row only borrows its typed text through a bare pointer, so whatever it points to has to
    // outlive the loop. Refused rows carry 0 as a filler that is not compared.
    struct Case {
        const char* name;
        nvkLimit limit;
        const wchar_t* typed;
        bool taken;
        double value;  // when taken
    } cases[] = {
        {"a thickness with its unit", nvkLimit::kThickness, L" 40 mm ", true, 40},
        {"no insulation", nvkLimit::kThickness, L"0", true, 0},
        {"a negative thickness", nvkLimit::kThickness, L"-100", false, 0},
        {"an absurd thickness", nvkLimit::kThickness, L"1e300", false, 0},
        {"letters", nvkLimit::kThickness, L"abc", false, 0},
        {"digits with letters behind", nvkLimit::kThickness, L"40abc", false, 0},
        {"not a number", nvkLimit::kPressure, L"nan", false, 0},
        {"infinity", nvkLimit::kPressure, L"inf", false, 0},
        {"a decimal comma", nvkLimit::kPressure, L"2,5 bar", true, 2.5},
        {"zero pressure", nvkLimit::kPressure, L"0", false, 0},
        {"negative pressure", nvkLimit::kPressure, L"-5", false, 0},
        {"a pressure too small to be one", nvkLimit::kPressure, L"1e-300", false, 0},
        {"a long string", nvkLimit::kPressure, longString.c_str(), false, 0},
        {"nothing", nvkLimit::kDistance, L"", false, 0},
        {"a negative distance", nvkLimit::kDistance, L"-219.45", false, 0},
        {"a distance", nvkLimit::kDistance, L"150", true, 150},
        {"DN 0", nvkLimit::kDn, L"0", false, 0},
        {"DN 50", nvkLimit::kDn, L"50", true, 50},
        {"a length of 1e15 mm", nvkLimit::kLength, L"1e15", false, 0},
        {"a coordinate far out", nvkLimit::kCoordinate, L"-1e300", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7.0 is not the expected value of any row, so the comparison shows both a refusal that
        // still wrote to value and an acceptance that did not.
        double value = 7.0;  // the stored value
        std::wstring message;
        EXPECT_EQ(nvkParseWithinLimit(c.limit, c.typed, value, &message), c.taken);
        if (c.taken) {
            EXPECT_EQ(value, c.value);
            EXPECT_TRUE(message.empty());
        } else {
            EXPECT_EQ(value, 7.0) << "a refused value leaves the stored one";
            EXPECT_NE(message.find(L"Der Wert bleibt unverändert."), std::wstring::npos);
            // The row with 300 nines is the one that puts this to the test: printed in full, its
            // digits alone would pass 200 characters.
            EXPECT_LT(message.size(), 200u) << "a long input is cut in the message";
        }
    }
    // nvkWithinLimit gets a number that is already parsed, so -5 goes straight to the range check.
    // Comparing the whole text fixes its parts and their order: the quantity, the refused number
    // with its unit, the allowed range and the note that the value stays.
    std::wstring message;
    EXPECT_FALSE(nvkWithinLimit(nvkLimit::kPressure, -5, &message));
    EXPECT_EQ(message, L"Systemdruck -5 bar abgelehnt: erlaubt sind 0.1 bis 1000 bar. Der Wert bleibt unverändert.");
}

TEST(nvkTubeplanLimits, PromptsPrintTheRefusalAsAnErrorAndPointsAreCheckedPerCoordinate)
{
    // The log is one shared instance, so entries left by an earlier test would be counted in the
    // sizes below.
    HostLog::instance().clear();
    EXPECT_TRUE(nvkCheckPointLimit(AcGePoint3d(1e9, -1e9, 0)));
    EXPECT_EQ(HostLog::instance().errors().size(), 0u);
    EXPECT_FALSE(nvkCheckPointLimit(AcGePoint3d(1e300, 1e300, 0)));
    EXPECT_FALSE(nvkCheckLimit(nvkLimit::kLength, 0.001));
    // NaN compares false with every bound, so a check that only asks whether the value is below
    // the lowest or above the highest would let it through.
    EXPECT_FALSE(nvkCheckLimit(nvkLimit::kLength, std::numeric_limits<double>::quiet_NaN()));
    // Three refusals give three errors: the point counts once although its x and y are both out of
    // range, then the length 0.001, then NaN. One error per bad coordinate would make it four.
    EXPECT_EQ(HostLog::instance().errors().size(), 3u);
    EXPECT_NE(HostLog::instance().text().find("Koordinate 1e+300 mm abgelehnt"), std::string::npos);
    HostLog::instance().clear();
}

// The read mode decides how much of the text has to be a number. 40abc fails as kWhole, 100+50
// gives 150 as kExpression, PN 2,5 gives 2.5 as kDigits, and 20 °C gives 20 as kLeading, while ca.
// 20 fails there because words come first.
TEST(nvkTubeplanLimits, OneParseAndCheckReadsEachWayAndKeepsTheValueOnRefusal)
{
    using R = nvkNumberRead;
    using C = nvkNumberCheck;
    struct Case {
        const char* name;
        R read;
        const wchar_t* typed;
        double lowest, highest;
        // lowestOpen shuts out the lowest bound itself, so 0 is refused in an open range from 0 to
        // 1000. integer turns 12.5 into a range refusal, not into kNoNumber, because the text was
        // readable.
        bool lowestOpen, integer;
        C expected;
        double value;  // when taken, else what was read for a range refusal
    } cases[] = {
        {"a whole text with its unit", R::kWhole, L" 40 mm ", 0, 100, false, false, C::kTaken, 40},
        {"letters behind a whole number", R::kWhole, L"40abc", 0, 100, false, false, C::kNoNumber, 0},
        {"an expression", R::kExpression, L"100+50", 0, 1000, false, false, C::kTaken, 150},
        {"an expression with a comma", R::kExpression, L"2,5*2", 0, 1000, false, false, C::kTaken, 5},
        {"no expression", R::kExpression, L"abc", 0, 1000, false, false, C::kNoNumber, 0},
        {"an expression out of range", R::kExpression, L"-10", 0, 1000, false, false, C::kOutOfRange, -10},
        {"the open lowest bound", R::kExpression, L"0", 0, 1000, true, false, C::kOutOfRange, 0},
        {"digits of a list entry", R::kDigits, L"PN 2,5", 0, 1000, false, false, C::kTaken, 2.5},
        {"no digits", R::kDigits, L"PN", 0, 1000, false, false, C::kNoNumber, 0},
        {"two decimal points", R::kDigits, L"1.2.3", 0, 1000, false, false, C::kNoNumber, 0},
        {"digits keep their exponent", R::kDigits, L"1e300", 0, 1e8, false, false, C::kOutOfRange, 1e300},
        {"a negative exponent with a unit", R::kDigits, L"25e-1 bar", 0, 1000, false, false, C::kTaken, 2.5},
        {"an e that is no exponent", R::kDigits, L"Meter 12", 0, 1000, false, false, C::kTaken, 12},
        {"a leading number", R::kLeading, L"20 °C", 0, 100, false, false, C::kTaken, 20},
        {"words before the number", R::kLeading, L"ca. 20", 0, 100, false, false, C::kNoNumber, 0},
        {"a leading number keeps its exponent", R::kLeading, L"1e300 °C", 0, 100, false, false, C::kOutOfRange, 1e300},
        {"an e after a leading number that is no exponent", R::kLeading, L"20e", 0, 100, false, false, C::kTaken, 20},
        {"a whole number asked", R::kWhole, L"12.5", 0, 100, false, true, C::kOutOfRange, 12.5},
        {"not a number", R::kWhole, L"nan", 0, 100, false, false, C::kNoNumber, 0},
        {"absurdly large", R::kExpression, L"1e300", 0, 100, false, false, C::kOutOfRange, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkNumberRule rule{c.lowest, c.highest};
        rule.lowestOpen = c.lowestOpen;
        rule.integer = c.integer;
        rule.read = c.read;
        rule.unit = L"mm";
        // read starts at -1.0, which no out-of-range row expects, so a check that forgets to hand
        // back the number it read is noticed.
        double value = 7.0, read = -1.0;
        EXPECT_EQ(nvkCheckNumber(c.typed, rule, value, &read), c.expected);
        if (c.expected == C::kTaken) {
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_EQ(value, 7.0) << "a refused value leaves the stored one";
            // A range refusal still reports the number it read, such as -10, while value keeps
            // 7.0. For kNoNumber there is nothing to report, so read is not compared.
            if (c.expected == C::kOutOfRange) EXPECT_EQ(read, c.value);
        }
    }
}
