// The item-number settings, opened from the module's options page: what the dialog shows and
// writes, its switches, the colours by button and by name, and the values it refuses while
// keeping the stored ones.
#include "washplan_test_support.h"

#include <cwchar>

#include "CPropertySheet.h"
#include "DialogAutomation.h"
#include "WashplanModule.h"
#include "nvkApplicationManager.h"

namespace {

class PosPropDlgTest : public WashplanTest {
protected:
    // The options with the module's page; the dialog opened by the page's button, the actions
    // for it queued in between; the sheet closed with OK. False when an action was left over.
    bool runDialog(const std::vector<std::wstring>& dialogActions, bool sheetOk = true)
    {
        CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kWashplanModuleName);
        EXPECT_NE(page, nullptr);
        if (!page) return false;
        CPropertySheet sheet(L"Optionen");
        sheet.AddPage(page);
        EXPECT_TRUE(nvkDialogs::queueAction(L"2000 click 1206"));
        // Actions for the colour choice name their dialog; the rest are the settings dialog's.
        for (const std::wstring& action : dialogActions)
            EXPECT_TRUE(nvkDialogs::queueAction(action.rfind(L"nvkColorSelect", 0) == 0 ? action : L"2006 " + action));
        EXPECT_TRUE(nvkDialogs::queueAction(sheetOk ? L"2000 click IDOK" : L"2000 click IDCANCEL"));
        sheet.DoModal();
        sheet.RemovePage(page);
        const bool allTaken = nvkDialogs::pendingActions() == 0;
        nvkDialogs::clearActions();
        return allTaken;
    }
    NORVAKVARS* vars() { return GetNorvakVarsPtr(); }

    // Every value the dialog writes, as text, for comparing before and after.
    std::vector<std::wstring> stored()
    {
        std::vector<std::wstring> values;
        for (const wchar_t* key : {L"POS_TXT_HOEHE", L"POSNR_RAHMEN_FAKTOR", L"POSNR_RAHMEN_BREITE", L"POSNR_RAHMEN_HOEHE"})
            values.push_back(std::to_wstring(vars()->getDouble(key, -1, 2)));
        for (const wchar_t* key : {L"POS_FARBE_NR", L"DIGITS_POSNR", L"POSNR_RAHMEN", L"FARBE_POSRAHMEN", L"FARBE_POSLINIE",
                                   L"ASK_POSNR", L"USE_FREE_POS", L"POS_GLEICHE_BAUTEILE"})
            values.push_back(std::to_wstring(vars()->getInt(key, -1, 2)));
        for (const wchar_t* key : {L"POSNR_PREFIX", L"POSNR_POSTFIX", L"LTYP_POSRAHMEN", L"LTYP_POSLINIE"})
            values.push_back(vars()->getString(key, L"?", 2));
        return values;
    }
};

}  // namespace

TEST_F(PosPropDlgTest, OkWritesEveryValue)
{
    const std::vector<std::wstring> defaults = stored();
    ASSERT_TRUE(runDialog({L"click IDOK"}));
    EXPECT_EQ(stored(), defaults) << "shown and written back unchanged";

    ASSERT_TRUE(runDialog({L"set 1234 5.0", L"set 1233 blau", L"set 1208 A-", L"set 1207 /1", L"check 1214 1",
                           L"set 1151 2", L"click 1212", L"nvkColorSelect set 1001 30", L"nvkColorSelect click IDOK",
                           L"select 1213 DASHED", L"set 1181 rot", L"select 1183 HIDDEN", L"set 1144 3", L"click IDOK"}));
    NORVAKVARS* v = vars();
    EXPECT_DOUBLE_EQ(v->getDouble(L"POS_TXT_HOEHE", 0, 2), 5.0);
    EXPECT_EQ(v->getInt(L"POS_FARBE_NR", 0, 2), 5);
    EXPECT_EQ(v->getInt(L"DIGITS_POSNR", 0, 2), 3);
    EXPECT_EQ(v->getString(L"POSNR_PREFIX", L"", 2), L"A-");
    EXPECT_EQ(v->getString(L"POSNR_POSTFIX", L"", 2), L"/1");
    EXPECT_EQ(v->getInt(L"POSNR_RAHMEN", 0, 2), 1);
    EXPECT_DOUBLE_EQ(v->getDouble(L"POSNR_RAHMEN_FAKTOR", 0, 2), 2.0);
    EXPECT_EQ(v->getInt(L"FARBE_POSRAHMEN", 0, 2), 30) << "chosen on the button";
    EXPECT_EQ(v->getString(L"LTYP_POSRAHMEN", L"", 2), L"DASHED");
    EXPECT_EQ(v->getInt(L"FARBE_POSLINIE", 0, 2), 1) << "typed as a name";
    EXPECT_EQ(v->getString(L"LTYP_POSLINIE", L"", 2), L"HIDDEN");
    EXPECT_EQ(v->getInt(L"ASK_POSNR", -1, 2), 0) << "the hidden options are kept";
    EXPECT_EQ(v->getInt(L"USE_FREE_POS", -1, 2), 1);
}

TEST_F(PosPropDlgTest, TheSwitchesSetDigitsFactorAndSize)
{
    // Automatic digits: 0; a fixed frame: factor 0, its width and height as typed.
    ASSERT_TRUE(runDialog({L"check 1112 1", L"check 1214 1", L"check 1113 0", L"set 1124 12", L"set 1155 6",
                           L"click IDOK"}));
    NORVAKVARS* v = vars();
    EXPECT_EQ(v->getInt(L"DIGITS_POSNR", -1, 2), 0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"POSNR_RAHMEN_FAKTOR", -1, 2), 0.0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"POSNR_RAHMEN_BREITE", -1, 2), 12.0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"POSNR_RAHMEN_HOEHE", -1, 2), 6.0);
    // Shown again: digits typed anew start at 3; the computed size starts at 1.3.
    ASSERT_TRUE(runDialog({L"check 1112 0", L"check 1113 1", L"click IDOK"}));
    EXPECT_EQ(v->getInt(L"DIGITS_POSNR", -1, 2), 3);
    EXPECT_DOUBLE_EQ(v->getDouble(L"POSNR_RAHMEN_FAKTOR", -1, 2), 1.3);
}

TEST_F(PosPropDlgTest, AValueOutOfRangeIsRefusedWithAMessageAndNothingIsStored)
{
    const struct {
        const char* name;
        std::vector<std::wstring> actions;
    } cases[] = {
        {"text height not a number", {L"set 1234 hoch"}},
        {"absurd text height", {L"set 1234 5000"}},
        {"negative digits", {L"set 1144 -1"}},
        {"too many digits", {L"set 1144 11"}},
        {"digits not whole", {L"set 1144 2.5"}},
        {"zero factor", {L"set 1151 0"}},
        {"absurd factor", {L"set 1151 1e6"}},
        {"fixed frame without width", {L"check 1113 0", L"set 1124 0"}},
        {"fixed rectangle without height", {L"check 1214 1", L"check 1113 0", L"set 1155 0"}},
        {"absurd width", {L"check 1113 0", L"set 1124 1e9"}},
        {"text height of 400 digits", {L"set 1234 1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
        {"digits no number", {L"set 1144 nan"}},
        {"factor -1e300", {L"set 1151 -1e300"}},
        {"factor with letters after it", {L"set 1151 12a"}},
        {"empty width of a fixed frame", {L"check 1113 0", L"set 1124 \"\""}},
        {"height no number", {L"check 1214 1", L"check 1113 0", L"set 1155 nan"}},
    };
    const std::vector<std::wstring> before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        std::vector<std::wstring> actions = c.actions;
        actions.push_back(L"set 1208 X");  // another change that must not be kept either
        actions.push_back(L"click IDOK");
        actions.push_back(L"click IDCANCEL");  // still open after the refusal
        EXPECT_TRUE(runDialog(actions));
        EXPECT_FALSE(nvkMessageBoxes::records().empty()) << "the planner is told why";
        EXPECT_EQ(stored(), before);
    }
    // A colour name that is none is refused when its field is left: the field shows the
    // button's colour again, which OK then keeps.
    const struct {
        const char* name;
        const wchar_t* action;
        const wchar_t* key;
    } colours[] = {
        {"colour that is none", L"set 1211 lila", L"FARBE_POSRAHMEN"},
        {"colour number too large", L"set 1181 300", L"FARBE_POSLINIE"},
        {"empty colour", L"set 1233 \"\"", L"POS_FARBE_NR"},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        const int colour = vars()->getInt(c.key, -1, 2);
        EXPECT_TRUE(runDialog({c.action, L"click IDOK"}));
        EXPECT_EQ(nvkMessageBoxes::records().size(), 1u) << "the planner is told why, once";
        EXPECT_EQ(vars()->getInt(c.key, -1, 2), colour);
    }
}

TEST_F(PosPropDlgTest, CancelChangesNothingAndALineTypeTheFileLacksIsKept)
{
    vars()->set(L"LTYP_POSLINIE", std::wstring(L"MEINTYP"), 2);
    const std::vector<std::wstring> before = stored();
    ASSERT_TRUE(runDialog({L"set 1234 7.0", L"check 1214 1", L"click 1240", L"nvkColorSelect set 1001 gelb",
                           L"nvkColorSelect click IDOK", L"click IDCANCEL"}));
    EXPECT_EQ(stored(), before);
    ASSERT_TRUE(runDialog({L"click IDOK"}));
    EXPECT_EQ(vars()->getString(L"LTYP_POSLINIE", L"", 2), L"MEINTYP");
    // A tiny text height is raised to the smallest one.
    ASSERT_TRUE(runDialog({L"set 1234 0.01", L"click IDOK"}));
    EXPECT_DOUBLE_EQ(vars()->getDouble(L"POS_TXT_HOEHE", 0, 2), 0.1);
}

// A text height of 0 or below is raised to the smallest height, 0.1, and written.
TEST_F(PosPropDlgTest, ATextHeightBelowTheSmallestIsRaisedToIt)
{
    for (const wchar_t* typed : {L"set 1234 0", L"set 1234 -2", L"set 1234 0,05"}) {
        SCOPED_TRACE(std::string(typed, typed + std::wcslen(typed)));
        vars()->set(L"POS_TXT_HOEHE", 3.5, 2);
        nvkMessageBoxes::clearRecords();
        EXPECT_TRUE(runDialog({typed, L"click IDOK"}));
        EXPECT_TRUE(nvkMessageBoxes::records().empty());
        EXPECT_DOUBLE_EQ(vars()->getDouble(L"POS_TXT_HOEHE", 0, 2), 0.1);
    }
}
