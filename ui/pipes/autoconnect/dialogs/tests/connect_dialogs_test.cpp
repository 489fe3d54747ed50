// The connection dialogs driven as a user would: DN choices following the wall-disc options,
// the illustrations, the digit filter of the edits with its bounds, and the hose-set choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDlgHeizungAnbinden.h"
#include "CDlgSanitaerAnbinden.h"
#include "DialogAutomation.h"
#include "DlgFlexrohrAuswahl.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkConnectDialogSupport.h"
#include "nvkPartsSetsManager.h"

namespace {

class ConnectDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const DlgTemplate& t :
             {sanitaryConnectionDialogTemplate(), radiatorConnectionDialogTemplate(), hoseSetDialogTemplate()})
            mfcRegisterDialogTemplate(t, nullptr);
        nvkDialogs::clearActions();
    }
    void TearDown() override { nvkDialogs::clearActions(); }
    void queue(const std::vector<std::wstring>& actions)
    {
        for (const std::wstring& action : actions) ASSERT_TRUE(nvkDialogs::queueAction(action));
    }
    ConstructionDrawing drawing;
};

std::wstring fileName(const CnvkImageWnd& picture)
{
    const std::wstring& path = picture.imageFile();
    return path.substr(path.find_last_of(L"\\/") + 1);
}

TEST(ConnectDialogSupport, DistancesKeepTheirDigitsAndAreRaisedToTheLeastValue)
{
    struct Case {
        const char* name;
        std::wstring text;
        int minimum;
        std::wstring written;
    } cases[] = {
        {"above the least value", L"120", 60, L"120"},
        {"the least value itself", L"60", 60, L"60"},
        {"below the least value is raised", L"45", 60, L"60"},
        {"blanks and the unit", L" 80 mm ", 0, L"80"},
        {"letters are filtered", L"12a", 0, L"12"},
        {"no digits", L"abc", 0, L"0"},
        {"empty", L"", 0, L"0"},
        {"no digits, raised", L"", 50, L"50"},
        {"a sign is no digit", L"-20", 0, L"20"},
        {"a point is no digit", L"12.5", 0, L"125"},
        {"25 digits stop at the integer's limit", L"1234567890123456789012345", 0, L"2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectDialogs::normalisedDistance(c.text, c.minimum), c.written);
    }
}

TEST_F(ConnectDialogTest, SanitarySystemTypeAndDepth)
{
    queue({L"30047 check 24047 1", L"30047 check 24048 1", L"30047 select 24049 \"Warmwasser\"",
           L"30047 set 24050 250", L"30047 key 24050 TAB", L"30047 set 24050 1234567890123456789012345",
           L"30047 key 24050 TAB", L"30047 click IDOK"});
    nvkMessageBoxes::clearRecords();
    CDlgSanitaerAnbinden dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.systemTypeIndex, 2);
    EXPECT_EQ(std::wstring(dialog.depthText.GetString()), L"2147483647") << "clamped to the integer's limit";
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(ConnectDialogTest, RadiatorEditsKeepTheirDigitsRaisedToTheirLeastValues)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        std::wstring underPlaster, side, bypass, picture;
    } cases[] = {
        {"defaults", {}, L"80", L"50", L"5", L"ohne_oben.bmp"},
        {"depth 45 is raised to the least 60",
         {L"30048 check 24052 1", L"30048 set 24051 45", L"30048 key 24051 TAB"}, L"60", L"50", L"5",
         L"unterputz_oben.bmp"},
        {"depth 120 is taken",
         {L"30048 check 24052 1", L"30048 set 24051 120", L"30048 key 24051 TAB"}, L"120", L"50", L"5",
         L"unterputz_oben.bmp"},
        {"lateral distance 20 is raised to the least 50",
         {L"30048 check 3154 1", L"30048 set 3158 20", L"30048 key 3158 TAB"}, L"80", L"50", L"5",
         L"ohne_abstand_oben.bmp"},
        {"lateral distance 70 is taken",
         {L"30048 check 3154 1", L"30048 set 3158 70", L"30048 key 3158 TAB"}, L"80", L"70", L"5",
         L"ohne_abstand_oben.bmp"},
        {"a bypass distance of 12a keeps its digits", {L"30048 set 24050 12a", L"30048 key 24050 TAB"}, L"80", L"50",
         L"12", L"ohne_oben.bmp"},
        {"the depth cannot be typed with the option off",
         {L"30048 set 24051 200", L"30048 check 24046 1"}, L"80", L"50", L"5", L"ohne_unten.bmp"},
        {"every option", {L"30048 check 24052 1", L"30048 check 3154 1", L"30048 check 24046 1"}, L"80", L"50", L"5",
         L"unterputz_abstand_unten.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue(c.actions);
        queue({L"30048 click IDOK"});
        CDlgHeizungAnbinden dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::wstring(dialog.underPlasterText.GetString()), c.underPlaster);
        EXPECT_EQ(std::wstring(dialog.sideDistanceText.GetString()), c.side);
        EXPECT_EQ(std::wstring(dialog.bypassText.GetString()), c.bypass);
        EXPECT_EQ(fileName(dialog.picture()), c.picture);
        EXPECT_EQ(dialog.dnValue, 15);
    }
}

TEST_F(ConnectDialogTest, RadiatorDepthIsAWholeNumberOfMillimetresUpToTheThickestWall)
{
    // What is no depth is refused with a word and the depth shown before stays; a depth the
    // Part raises is still raised.
    struct Case {
        const char* name;
        std::wstring typed;
        std::wstring kept;
        bool refused;
    } cases[] = {
        {"a depth with its unit", L" 120 mm ", L"120", false},
        {"the deepest", L"1000", L"1000", false},
        {"zero is raised to the least", L"0", L"60", false},
        {"beyond the thickest wall", L"1001", L"80", true},
        {"a negative huge number", L"-1e300", L"80", true},
        {"an exponent stays with its number", L"5e2", L"500", false},
        {"an exponent beyond the thickest wall", L"1e4", L"80", true},
        {"400 digits", std::wstring(400, L'9'), L"80", true},
        {"letters after the digits", L"12a", L"80", true},
        {"a fraction", L"80.5", L"80", true},
        {"emptied", L"", L"80", true},
        {"nan", L"nan", L"80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        queue({L"30048 check 24052 1"});
        ASSERT_TRUE(nvkDialogs::queueAction(L"30048 set 24051 \"" + c.typed + L"\""));
        queue({L"30048 key 24051 TAB", L"30048 click IDOK"});
        CDlgHeizungAnbinden dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::wstring(dialog.underPlasterText.GetString()), c.kept);
        EXPECT_EQ(nvkMessageBoxes::records().size(), c.refused ? 1u : 0u);
    }
}

TEST_F(ConnectDialogTest, HoseSetOfAMakerWithOneSetIsChosen)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        INT_PTR result;
        std::wstring chosen;  // empty: none
    } cases[] = {
        {"a maker with one hose set", {L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"}, IDOK,
         L"FWM_WELLSCHLAUCH"},
        {"the placeholder chooses none",
         {L"30049 select 3162 \"Flexwerk Muster\"", L"30049 select 3163 0", L"30049 click IDOK"}, IDOK, L""},
        {"cancel chooses none", {L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDCANCEL"}, IDCANCEL, L""},
        {"all makers, nothing chosen", {L"30049 click IDOK"}, IDOK, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue(c.actions);
        DlgFlexrohrAuswahl dialog;
        ASSERT_EQ(dialog.DoModal(), c.result);
        const std::wstring name =
            dialog.chosenPartsSetId.isNull() ? L"" : nvkPartsSetsManager::instance()->partsSetName(dialog.chosenPartsSetId);
        EXPECT_EQ(name.empty(), c.chosen.empty());
        if (!c.chosen.empty()) {
            AcDbObjectId expected = nvkPartsSetsManager::instance()->findPartsSet(c.chosen);
            EXPECT_EQ(dialog.chosenPartsSetId, expected);
        }
    }
}

}  // namespace
