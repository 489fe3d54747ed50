/*
 * These tests pin down how the offset panel's helper functions keep three things in step: the
 * settings store, the process-wide current values behind versprungCurrent(), and the texts and
 * indexes shown in the panel. The tests that edit a value first run versprungInitPanel, then pass
 * on a typed text, a list index or a check box state and compare the results. Store and current
 * values outlive a single test, so the fixture resets both.
 */
#include "nvkVersprungValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "NORVAKVARS.h"

namespace {

class VersprungValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NORVAKVARS::resetSession();
        // Resetting the session does not replace this object. Without the assignment, the first
        // test's check that initialised is false would depend on which tests ran before it.
        versprungCurrent() = VersprungValues{};
    }
    void TearDown() override { NORVAKVARS::resetSession(); }
    NORVAKVARS vars;
};

}  // namespace

TEST_F(VersprungValuesTest, NothingStoredShowsZerosAnd45AndCreatesTheSettings)
{
    EXPECT_FALSE(versprungCurrent().initialised);
    const VersprungPanelState s = versprungInitPanel(vars);
    EXPECT_EQ(s.horizontalText, L"0");
    EXPECT_EQ(s.verticalText, L"0");
    EXPECT_EQ(s.angleIndex, 1);
    EXPECT_EQ(s.useFittings, 0);
    EXPECT_TRUE(versprungCurrent().initialised);
    EXPECT_EQ(versprungCurrent().angle, 45.0);
    // Starts at a value no setting has, so a get that reports success without filling v is
    // noticed.
    double v = -1;
    EXPECT_TRUE(vars.get(kVersprungHorKey, v, VST_DRAWING));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(vars.get(kVersprungVerKey, v, VST_DRAWING));
    EXPECT_TRUE(vars.get(kVersprungAngleKey, v, VST_DRAWING));
    EXPECT_EQ(v, 45.0);
    int f = 0;
    EXPECT_FALSE(vars.get(kVersprungFittingsKey, f, VST_DECLARED));  // the command writes it
}

TEST_F(VersprungValuesTest, StoredAnglesInAndOutsideTheList)
{
    struct Case {
        double stored;
        int index;
        double after;
    };
    // Only an exact match with 30, 45, 60 or 90 keeps its angle. 50 and 60.5 are neither rounded
    // nor moved to the nearest entry but become 45, and the replacement is written back to the
    // store.
    const Case cases[] = {{30, 0, 30}, {45, 1, 45}, {60, 2, 60}, {90, 3, 90}, {50, 1, 45}, {0, 1, 45}, {60.5, 1, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        NORVAKVARS::resetSession();
        vars.set(kVersprungAngleKey, c.stored, VST_DRAWING);
        // The fraction separates text from value: the panel shows 120 while the current distance
        // stays 120.4.
        vars.set(kVersprungHorKey, 120.4, VST_DRAWING);
        vars.set(kVersprungVerKey, 80.0, VST_DRAWING);
        vars.set(kVersprungFittingsKey, 1, VST_DRAWING);
        const VersprungPanelState s = versprungInitPanel(vars);
        EXPECT_EQ(s.angleIndex, c.index);
        EXPECT_EQ(vars.getDouble(kVersprungAngleKey), c.after);
        EXPECT_EQ(versprungCurrent().angle, c.after);
        EXPECT_EQ(s.horizontalText, L"120");
        EXPECT_EQ(s.verticalText, L"80");
        EXPECT_EQ(s.useFittings, 1);
        EXPECT_EQ(versprungCurrent().horizontal, 120.4);
    }
}

TEST_F(VersprungValuesTest, DistanceFieldKeepsTheNumberOfWhatWasTyped)
{
    versprungInitPanel(vars);
    struct Case {
        const wchar_t* typed;
        double value;
        const wchar_t* shown;
    };
    // Text before the number and the unit after it are skipped, and a comma counts as the decimal
    // sign. 75,5 is stored as 75.5 and only the shown text is rounded, to 76.
    const Case cases[] = {{L"120mm", 120, L"120"}, {L"x = 75,5 mm", 75.5, L"76"}, {L"abc", 0, L"0"}, {L"", 0, L"0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(versprungDistanceEntered(vars, true, c.typed), c.shown);
        EXPECT_EQ(vars.getDouble(kVersprungHorKey), c.value);
        EXPECT_EQ(versprungCurrent().horizontal, c.value);
    }
    EXPECT_EQ(versprungDistanceEntered(vars, false, L"200 mm"), L"200");
    EXPECT_EQ(vars.getDouble(kVersprungVerKey), 200.0);
    EXPECT_EQ(versprungCurrent().vertical, 200.0);
}

// Absurd texts in a distance field: what still reads as a distance is taken as above ("12a"
// reads 12, "nan" and an empty field 0); infinity from 400 digits, a negative or a huge number
// is refused with a message, and the stored and current distance and the field keep 120.
TEST_F(VersprungValuesTest, DistanceOutOfRangeIsRefusedAndTheStoredOneStays)
{
    versprungInitPanel(vars);
    struct Case {
        std::wstring typed;
        bool refused;
        double value;
    };
    // Refused rows expect 120 because that distance is entered afresh before each case.
    const Case cases[] = {
        {std::wstring(400, L'9'), true, 120}, {L"-1e300", true, 120}, {L"-5", true, 120},
        {L"1000000000", true, 120},           {L"nan", false, 0},      {L"12a", false, 12},
        {L"", false, 0},
    };
    for (bool horizontal : {true, false}) {
        const wchar_t* key = horizontal ? kVersprungHorKey : kVersprungVerKey;
        for (const Case& c : cases) {
            // Only the first eight characters go into the trace, which keeps the 400-digit case
            // readable; the size tells it apart.
            SCOPED_TRACE(testing::Message() << (horizontal ? "horizontal " : "vertical ") << c.typed.size() << " "
                                            << std::string(c.typed.begin(), c.typed.begin() + std::min<std::size_t>(c.typed.size(), 8)));
            // Restores the starting distance, since an accepted case such as "12a" leaves 12
            // behind. It is an ASSERT because the checks below mean nothing without it.
            ASSERT_EQ(versprungDistanceEntered(vars, horizontal, L"120"), L"120");
            // Declared inside the loop so that it starts empty; a text in it afterwards is the
            // sign of a refusal.
            std::wstring refusal;
            const std::wstring shown = versprungDistanceEntered(vars, horizontal, c.typed, &refusal);
            EXPECT_EQ(!refusal.empty(), c.refused);
            EXPECT_EQ(vars.getDouble(key), c.value);
            EXPECT_EQ(horizontal ? versprungCurrent().horizontal : versprungCurrent().vertical, c.value);
            EXPECT_EQ(shown, c.refused ? L"120" : std::to_wstring(static_cast<int>(c.value)));
        }
    }
}

TEST_F(VersprungValuesTest, AngleChoiceAndCheckBox)
{
    versprungInitPanel(vars);
    versprungAngleChosen(vars, 3);
    EXPECT_EQ(vars.getDouble(kVersprungAngleKey), 90.0);
    EXPECT_EQ(versprungCurrent().angle, 90.0);
    // An index outside the list gives angle 0, unlike the panel's set-up, which turns a stored 0
    // into 45.
    versprungAngleChosen(vars, -1);
    EXPECT_EQ(versprungCurrent().angle, 0.0);

    // The click gets no settings object and changes just the current value, so the lookup below
    // still finds nothing declared.
    versprungFittingsClicked(1);
    EXPECT_EQ(versprungCurrent().useFittings, 1);
    int f = 0;
    EXPECT_FALSE(vars.get(kVersprungFittingsKey, f, VST_DECLARED));
}
