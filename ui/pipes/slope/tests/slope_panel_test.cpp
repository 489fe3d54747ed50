// The slope panel in the side panel: its per-cent and degree conversions, and the drawing
// settings it writes as the planner clicks and types.
#include "tubeplan_test_support.h"

#include <cmath>

#include "DialogAutomation.h"
#include "nvkKonstruktionGefaelleDlg.h"
#include "nvkTubeplanModule.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

TEST(TubeplanSlope, PercentAndDegreesConvertWithCommaDecimals)
{
    const std::wstring manyDigits(400, L'9');
    const struct {
        const char* name;
        bool percent;  // typed into the per-cent field, else into the degrees field
        const wchar_t* typed;
        bool accepted;
        const wchar_t* degrees;  // what the panel shows afterwards
        const wchar_t* percentText;
    } cases[] = {
        {"2 per cent", true, L"2", true, L"1.15", L"2.0"},
        {"decimal comma in per cent", true, L"2,5 %", true, L"1.43", L"2.5"},
        {"degrees with a decimal comma", false, L"1,15°", true, L"1.15", L"2.0"},
        {"45 degrees", false, L"45", true, L"45.00", L"100.0"},
        {"no slope", false, L"0", true, L"0.00", L"0.0"},
        {"vertical is no slope", false, L"90", false, nullptr, nullptr},
        {"negative degrees", false, L"-3", false, nullptr, nullptr},
        {"negative per cent", true, L"-2", false, nullptr, nullptr},
        {"no number in per cent", true, L"nan", false, nullptr, nullptr},
        {"infinite per cent", true, L"inf", false, nullptr, nullptr},
        {"an emptied per-cent field", true, L"", false, nullptr, nullptr},
        {"blanks only", true, L"  ", false, nullptr, nullptr},
        {"letters after the digits", true, L"12a", false, nullptr, nullptr},
        {"letters after degrees", false, L"3x", false, nullptr, nullptr},
        {"no number in degrees", false, L"nan", false, nullptr, nullptr},
        {"400 digits of per cent", true, manyDigits.c_str(), false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double angle = -1;
        const bool ok = c.percent ? tubeplanSlopeAngleFromPercent(c.typed, angle)
                                  : tubeplanSlopeAngleFromDegrees(c.typed, angle);
        EXPECT_EQ(ok, c.accepted);
        if (!ok) {
            EXPECT_EQ(angle, -1) << "a refused text leaves the angle alone";
            continue;
        }
        EXPECT_EQ(tubeplanSlopeDegreesText(angle), c.degrees);
        EXPECT_EQ(tubeplanSlopePercentText(angle), c.percentText);
    }
    double angle = 0;
    ASSERT_TRUE(tubeplanSlopeAngleFromPercent(L"2", angle));
    EXPECT_DOUBLE_EQ(angle, std::atan(0.02));
    ASSERT_TRUE(tubeplanSlopeAngleFromDegrees(L"1,15", angle));
    EXPECT_DOUBLE_EQ(angle, 1.15 / 180.0 * kPi);
}

TEST_F(TubeplanModuleTest, SlopePanelWritesTheDrawingSettingsAndEnablesItsFieldsWhenActive)
{
    load();
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    CWnd host;
    host.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
    CWnd* window = nullptr;
    ASSERT_EQ(tubeplanCreateGefaelleWnd(window, &host), 1);
    ASSERT_NE(window, nullptr);
    window->ShowWindow(SW_SHOW);  // as the side panel shows it

    // Off in a fresh drawing: the value fields, the radio buttons and "..." are disabled.
    for (int id : {1069, 1070, 3012, 3013, 1049}) EXPECT_FALSE(window->GetDlgItem(id)->IsWindowEnabled()) << id;
    ASSERT_TRUE(mfcDialogDirective(L"30027 check 3126 1", 1));
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_AKTIV"), 1);
    for (int id : {1069, 1070, 3012, 3013, 1049}) EXPECT_TRUE(window->GetDlgItem(id)->IsWindowEnabled()) << id;

    // 2 % typed and left: atan(0.02) stored, 1.15 shown in degrees.
    ASSERT_TRUE(mfcDialogDirective(L"30027 set 3012 2", 2));
    ASSERT_TRUE(mfcDialogDirective(L"30027 check 1070 1", 3));
    CString degrees;
    window->GetDlgItemText(3013, degrees);
    EXPECT_EQ(degrees, L"1.15");
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_RICHTUNG"), -1);
    // The falling click saved from the degrees field: 1.15 degrees, which reads as 2.0 %.
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_GEFAELLE_WINKEL"), 1.15 / 180.0 * kPi);
    CString percent;
    window->GetDlgItemText(3012, percent);
    EXPECT_EQ(percent, L"2.0");

    // A vertical slope is refused; the stored angle and the fields stay.
    ASSERT_TRUE(mfcDialogDirective(L"30027 set 3013 90", 4));
    ASSERT_TRUE(mfcDialogDirective(L"30027 check 1069 1", 5));
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_GEFAELLE_WINKEL"), 1.15 / 180.0 * kPi);
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_RICHTUNG"), 1);
    window->GetDlgItemText(3013, degrees);
    EXPECT_EQ(degrees, L"1.15");
    window->DestroyWindow();
    delete window;
}
