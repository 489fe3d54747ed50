// The connection dialogs driven as a user would: DN choices following the wall-disc options,
// the illustrations, the digit filter of the edits with its bounds, and the hose-set choice.
#include <gtest/gtest.h>

#include <optional>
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

// Gives every test registered templates, a drawing and an empty action queue. The queue is shared
// by all dialogs, so it is cleared before and after each test; an action left over would otherwise
// be played into the next dialog.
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
    // Actions are queued before DoModal, which plays them while the dialog is open. Each names the
    // dialog's id, a verb and the control. The assertion leaves this helper only: a refused action
    // fails the test but does not stop it.
    void queue(const std::vector<std::wstring>& actions)
    {
        for (const std::wstring& action : actions) ASSERT_TRUE(nvkDialogs::queueAction(action));
    }
    ConstructionDrawing drawing;
};

// Cuts at the last separator of either kind. Without one, npos + 1 wraps to 0 and the whole text
// is returned.
std::wstring fileName(const CnvkImageWnd& picture)
{
    const std::wstring& path = picture.imageFile();
    return path.substr(path.find_last_of(L"\\/") + 1);
}

TEST(ConnectDialogSupport, DistancesAreWholeMillimetresInTheirRangeRaisedToTheLeastValue)
{
    // A typed distance is read whole: what is no whole number of millimetres in the field's
    // range is refused (the digits of "-1e300" are no distance of 1300).
    struct Case {
        const char* name;
        std::wstring text;
        // The value an accepted smaller number is raised to. It does not rescue a refused text:
        // the empty field with a minimum of 50 is still expected to give none.
        int minimum;
        std::optional<int> read;  // none: refused
    } cases[] = {
        {"above the least value", L"120", 60, 120},
        {"the least value itself", L"60", 60, 60},
        {"below the least value is raised", L"45", 60, 60},
        {"zero is a bypass distance", L"0", 0, 0},
        {"blanks and the unit", L" 80 mm ", 0, 80},
        {"the highest", L"1000", 0, 1000},
        {"beyond the highest", L"1001", 0, std::nullopt},
        {"letters after the digits", L"12a", 0, std::nullopt},
        {"no digits", L"abc", 0, std::nullopt},
        {"empty", L"", 0, std::nullopt},
        {"empty where a least value is raised to", L"", 50, std::nullopt},
        {"a negative distance", L"-20", 0, std::nullopt},
        {"a fraction", L"12.5", 0, std::nullopt},
        {"a huge exponent", L"1e300", 0, std::nullopt},
        {"a negative huge exponent", L"-1e300", 0, std::nullopt},
        {"nan", L"nan", 0, std::nullopt},
        {"inf", L"inf", 0, std::nullopt},
        {"400 digits", std::wstring(400, L'9'), 0, std::nullopt},
        {"25 digits", L"1234567890123456789012345", 0, std::nullopt},
    };
    // The highest value is 1000 for all rows, which makes "1000" the last one taken and "1001" the
    // first one refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectDialogs::typedDistance(c.text, c.minimum, 1000), c.read);
    }
}

TEST_F(ConnectDialogTest, EveryDistanceFieldRefusesWhatIsNoDistanceAndKeepsItsValue)
{
    // Each distance edit of both dialogs, left by Tab or by Enter (which closes the dialog without
    // leaving the edit): a refused text gives one message naming the field, the value shown before
    // comes back and OK keeps it; a plain number in range is read as typed.
    struct Field {
        const char* name;
        std::wstring dialog;
        std::wstring edit;
        std::wstring option;  // the check box that enables the edit, empty for none
        std::wstring named;   // in the message
        std::wstring before;
        // Exactly one of the two member pointers is set in a row. It decides which dialog is
        // opened and which of its strings is read back.
        CString CDlgSanitaerAnbinden::*sanitary;
        CString CDlgHeizungAnbinden::*radiator;
    } fields[] = {
        {"sanitary bypass depth", L"30047", L"24050", L"", L"Tiefe der Umgehung", L"5", &CDlgSanitaerAnbinden::depthText,
         nullptr},
        {"radiator bypass distance", L"30048", L"24050", L"", L"Abstand der Umgehung", L"5", nullptr,
         &CDlgHeizungAnbinden::bypassText},
        {"radiator lateral distance", L"30048", L"3158", L"3154", L"seitlichen Abstand", L"50", nullptr,
         &CDlgHeizungAnbinden::sideDistanceText},
        {"radiator under-plaster depth", L"30048", L"24051", L"24052", L"Eindringtiefe", L"80", nullptr,
         &CDlgHeizungAnbinden::underPlasterText},
    };
    struct Typed {
        const char* name;
        std::wstring text;
        bool refused;
    } texts[] = {
        {"a plain number", L"200", false},
        {"a huge exponent", L"1e300", true},
        {"a negative huge exponent", L"-1e300", true},
        {"a negative number", L"-20", true},
        {"nan", L"nan", true},
        {"400 digits", std::wstring(400, L'9'), true},
        {"letters", L"12a", true},
        {"a fraction", L"12.5", true},
        {"emptied", L"", true},
        {"absurdly far", L"100000", true},
    };
    for (const Field& f : fields) {
        for (const Typed& t : texts) {
            // Four fields, ten texts and two ways of leaving give 80 dialogs. Tab checks the edit
            // as it loses the focus, Enter through the dialog's OK, and both must lead to the same
            // value and the same number of messages.
            for (const wchar_t* leave : {L"TAB", L"RETURN"}) {
                SCOPED_TRACE(std::string(f.name) + ", " + t.name + (leave[0] == L'T' ? ", Tab" : ", Enter"));
                nvkMessageBoxes::clearRecords();
                const std::wstring at = f.dialog + L" ";
                // The check box has to come before the text, because an edit whose option is off
                // cannot be typed into.
                if (!f.option.empty()) queue({at + L"check " + f.option + L" 1"});
                // The text is quoted so that the emptied field still passes an argument, an empty
                // one.
                queue({at + L"set " + f.edit + L" \"" + t.text + L"\"", at + L"key " + f.edit + L" " + leave});
                // After a refusal at Enter the dialog stays open: OK then closes it.
                queue({at + L"click IDOK"});
                CString read;
                if (f.sanitary) {
                    CDlgSanitaerAnbinden dialog;
                    ASSERT_EQ(dialog.DoModal(), IDOK);
                    read = dialog.*f.sanitary;
                } else {
                    CDlgHeizungAnbinden dialog;
                    ASSERT_EQ(dialog.DoModal(), IDOK);
                    read = dialog.*f.radiator;
                }
                // An accepted text followed by Enter has already closed the dialog, so the queued
                // click on OK was never played. It must go before the next round opens its dialog.
                nvkDialogs::clearActions();
                EXPECT_EQ(std::wstring(read.GetString()), t.refused ? f.before : t.text);
                // Asserted, not just expected, since the first record is read below. One message
                // also shows that the closing OK met the restored value and did not complain
                // again.
                ASSERT_EQ(nvkMessageBoxes::records().size(), t.refused ? 1u : 0u);
                if (t.refused) {
                    EXPECT_NE(nvkMessageBoxes::records()[0].text.find(f.named), std::wstring::npos)
                        << std::string(nvkMessageBoxes::records()[0].text.begin(),
                                       nvkMessageBoxes::records()[0].text.end());
                }
            }
        }
    }
}

// The depth is typed twice: 250 is taken at the first Tab, the 25 digits are refused at the
// second. The result must be 250 and not the initial "5", so a refusal returns to the last
// accepted value, with a single message.
TEST_F(ConnectDialogTest, SanitarySystemTypeAndDepth)
{
    queue({L"30047 check 24047 1", L"30047 check 24048 1", L"30047 select 24049 \"Warmwasser\"",
           L"30047 set 24050 250", L"30047 key 24050 TAB", L"30047 set 24050 1234567890123456789012345",
           L"30047 key 24050 TAB", L"30047 click IDOK"});
    nvkMessageBoxes::clearRecords();
    CDlgSanitaerAnbinden dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.systemTypeIndex, 2);
    EXPECT_EQ(std::wstring(dialog.depthText.GetString()), L"250") << "25 digits are no depth";
    EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
}

// Each row opens a new dialog, so what it does not touch must keep the defaults 80, 50 and 5. The
// expected picture name is put together from the options: 24052 turns "ohne" into "unterputz",
// 3154 adds "abstand", and 24046 turns "oben" into "unten". With all three on, that gives
// "unterputz_abstand_unten.bmp".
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
        {"a bypass distance of 12 is taken", {L"30048 set 24050 12", L"30048 key 24050 TAB"}, L"80", L"50",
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
        // None of the rows touches the DN list, so the preferred DN must still be 15, whatever
        // options were switched.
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
        // The text expected after OK: the number as read, raised to 60 where it is smaller, or the
        // initial 80 after a refusal.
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
        // Queued directly and not through the helper, so that a text the queue does not accept
        // ends the test here.
        ASSERT_TRUE(nvkDialogs::queueAction(L"30048 set 24051 \"" + c.typed + L"\""));
        queue({L"30048 key 24051 TAB", L"30048 click IDOK"});
        CDlgHeizungAnbinden dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::wstring(dialog.underPlasterText.GetString()), c.kept);
        // Tab settles the text before OK is clicked, so OK checks a value that is already valid
        // and adds no second message.
        EXPECT_EQ(nvkMessageBoxes::records().size(), c.refused ? 1u : 0u);
    }
}

// Selecting the maker alone must choose its single set, without any action on the set list 3163.
// The other rows undo or omit that choice: the placeholder, entry 0, clears it, Cancel clears it
// although it was made, and with "Alle" left selected nothing is chosen to begin with.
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
        // The result is checked as well, because a row without a chosen set can end with either OK
        // or Cancel.
        ASSERT_EQ(dialog.DoModal(), c.result);
        const std::wstring name =
            dialog.chosenPartsSetId.isNull() ? L"" : nvkPartsSetsManager::instance()->partsSetName(dialog.chosenPartsSetId);
        // Whether there is a choice at all is compared first; the set itself is then compared by
        // id, with the expected one looked up by its name.
        EXPECT_EQ(name.empty(), c.chosen.empty());
        if (!c.chosen.empty()) {
            AcDbObjectId expected = nvkPartsSetsManager::instance()->findPartsSet(c.chosen);
            EXPECT_EQ(dialog.chosenPartsSetId, expected);
        }
    }
}

}  // namespace
