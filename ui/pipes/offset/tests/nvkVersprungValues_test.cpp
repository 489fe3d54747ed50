#include "nvkVersprungValues.h"

#include <gtest/gtest.h>

#include "NORVAKVARS.h"

namespace {

class VersprungValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NORVAKVARS::resetSession();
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
    const Case cases[] = {{30, 0, 30}, {45, 1, 45}, {60, 2, 60}, {90, 3, 90}, {50, 1, 45}, {0, 1, 45}, {60.5, 1, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        NORVAKVARS::resetSession();
        vars.set(kVersprungAngleKey, c.stored, VST_DRAWING);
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

TEST_F(VersprungValuesTest, AngleChoiceAndCheckBox)
{
    versprungInitPanel(vars);
    versprungAngleChosen(vars, 3);
    EXPECT_EQ(vars.getDouble(kVersprungAngleKey), 90.0);
    EXPECT_EQ(versprungCurrent().angle, 90.0);
    versprungAngleChosen(vars, -1);
    EXPECT_EQ(versprungCurrent().angle, 0.0);

    versprungFittingsClicked(1);
    EXPECT_EQ(versprungCurrent().useFittings, 1);
    int f = 0;
    EXPECT_FALSE(vars.get(kVersprungFittingsKey, f, VST_DECLARED));
}
