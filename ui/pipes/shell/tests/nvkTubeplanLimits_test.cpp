// The module's one table of value ranges: what is taken and what is refused, with a message.
#include "nvkTubeplanLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AcGePoint3d.h"
#include "HostLog.h"

TEST(nvkTubeplanLimits, TypedValuesAreTakenOrRefusedWithTheValueKept)
{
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
        {"a long string", nvkLimit::kPressure, std::wstring(300, L'9').c_str(), false, 0},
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
        double value = 7.0;  // the stored value
        std::wstring message;
        EXPECT_EQ(nvkParseWithinLimit(c.limit, c.typed, value, &message), c.taken);
        if (c.taken) {
            EXPECT_EQ(value, c.value);
            EXPECT_TRUE(message.empty());
        } else {
            EXPECT_EQ(value, 7.0) << "a refused value leaves the stored one";
            EXPECT_NE(message.find(L"Der Wert bleibt unverändert."), std::wstring::npos);
            EXPECT_LT(message.size(), 200u) << "a long input is cut in the message";
        }
    }
    std::wstring message;
    EXPECT_FALSE(nvkWithinLimit(nvkLimit::kPressure, -5, &message));
    EXPECT_EQ(message, L"Systemdruck -5 bar abgelehnt: erlaubt sind 0.1 bis 1000 bar. Der Wert bleibt unverändert.");
}

TEST(nvkTubeplanLimits, PromptsPrintTheRefusalAsAnErrorAndPointsAreCheckedPerCoordinate)
{
    HostLog::instance().clear();
    EXPECT_TRUE(nvkCheckPointLimit(AcGePoint3d(1e9, -1e9, 0)));
    EXPECT_EQ(HostLog::instance().errors().size(), 0u);
    EXPECT_FALSE(nvkCheckPointLimit(AcGePoint3d(1e300, 1e300, 0)));
    EXPECT_FALSE(nvkCheckLimit(nvkLimit::kLength, 0.001));
    EXPECT_FALSE(nvkCheckLimit(nvkLimit::kLength, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(HostLog::instance().errors().size(), 3u);
    EXPECT_NE(HostLog::instance().text().find("Koordinate 1e+300 mm abgelehnt"), std::string::npos);
    HostLog::instance().clear();
}
