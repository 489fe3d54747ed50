// The beam dialog driven as a planner would: the first type taken by a beam without one, type,
// material and pressure choices, refused values, power and volume flow, Cancel and OK.
#include <algorithm>
#include <gtest/gtest.h>

#include <map>

#include "dialog_test_support.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerKataloge.h"
#include "CNode.h"
#include "PrdFormat.h"
#include "catalogue_fixture.h"
#include "nvkPartsSetsManager.h"

namespace {

// Control ids of the beam dialog. The action strings in the tests repeat some of them as plain
// digits ("select 4001"), so a changed id has to be changed there too.
constexpr int kTypes = 4001, kDimensions = 4002, kConsoleHeight = 4003, kConsoleCount = 4004, kTotalHeight = 4005,
              kMaterials = 4006, kMakers = 4007, kPns = 4008, kPascal = 4009, kAxisMode = 4010, kAxisDistance = 4012,
              kClearDistance = 4013, kFlowTemperature = 4014, kReturnTemperature = 4015, kPressure = 4016,
              kInsulation = 4017, kInsulationThickness = 4018,
              kDescription = 4019, kPower = 4020, kFlowPerHour = 4021, kFlowPerSecond = 4022;
// Addresses the beam dialog in queued actions: act puts it in front of each action, while the
// tests that use queue write it out themselves.
const std::wstring kKey = L"30070";

// insulation tells the two uses apart: with 1 the article is offered in the insulation list, with
// 0 it goes straight into the beam's accessories, as the first test shows with "KON-1".
std::unique_ptr<CnvkVerteilerZubehoer> accessory(const std::wstring& article, const std::wstring& text, int insulation)
{
    auto made = std::make_unique<CnvkVerteilerZubehoer>();
    made->article = article;
    made->shortText = text;
    made->insulation = insulation;
    return made;
}

// Gives each test three manifold types and three parts sets with known values, on which the
// expected texts below rest. Tests either open the dialog modeless and check it between steps, or
// queue all actions and run it modally. The dialog edits a working copy, so setUp changes only
// when OK is taken.
class BeamDialogTest : public ManifoldDialogTest {
protected:
    void SetUp() override
    {
        ManifoldDialogTest::SetUp();
        auto tubular = makeType(L"Rohrverteiler", nvkVerteilerBalkenDaten::kTubular);
        tubular->selectionLabel = L"DN 80";
        tubular->constructionWord = L"RV_SET";
        tubular->nozzlePitch = 150;
        tubular->nominalSize = 80;
        tubular->description = L"Rohrverteiler mit Flanschstutzen";
        tubular->accessories.push_back(accessory(L"KON-1", L"Wandkonsole", 0));
        tubular->accessories.push_back(accessory(L"ISO-30", L"Isolierschale 30 mm", 1));
        tubular->accessories.push_back(accessory(L"ISO-50", L"Isolierschale 50 mm", 1));
        // Created under its own name but shown under the type name of the first, so both share one
        // entry in the type list and differ in the dimension list. findVerteilerTypByName still
        // tells them apart by "Rohrverteiler DN 100".
        auto larger = makeType(L"Rohrverteiler DN 100", nvkVerteilerBalkenDaten::kTubular);
        larger->typeName = L"Rohrverteiler";
        larger->selectionLabel = L"DN 100";
        larger->constructionWord = L"RV_SET";
        larger->nozzlePitch = 200;
        larger->nominalSize = 100;
        // The counterpart to the tubular types: a fixed pitch of 120 that locks the distance
        // choice, a height of 300 for the total height, and a parts set of its own in copper.
        auto sinus = makeType(L"Sinus 1", nvkVerteilerBalkenDaten::kSinus);
        sinus->constructionWord = L"KV_SINUS1";
        sinus->fixedPitch = 1;
        sinus->nozzlePitch = 120;
        sinus->height = 300;
        sinus->partsSet = L"Piping_COPPER";
        // The order counts: a beam without a type takes the first entry, which the tests expect to
        // be "Rohrverteiler" with DN 80.
        useManifoldTypes({tubular, larger, sinus});
        // The installation's parts sets: three files of this test's own folder.
        m_previousFolders = nvkPartsSetsManager::instance()->partsSetsFolders();
        std::filesystem::create_directories(scratch("sets"));
        for (const auto& [set, maker, material, pns] :
             std::vector<std::tuple<const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*>>{
                 {L"Piping_STEEL_HEATING", L"Neutral", L"Stahl", L"6:10:16"},
                 {L"Piping_COPPER", L"Neutral", L"Kupfer", L"10:16"},
                 {L"Piping_INOX", L"Muster", L"Edelstahl", L""}}) {
            // One file per set, with maker and material as the dialog's lists show them. "Neutral"
            // has two materials and "Muster" one, so a change of maker can force another material.
            CNode root(set);
            root.AddLeaf(L"ID", set);
            root.AddLeaf(L"NAME", set);
            root.AddLeaf(L"GEWERK", L"Piping");
            root.AddLeaf(L"HERSTELLER", maker);
            root.AddLeaf(L"WERKSTOFF", material);
            // The steel set offers 6, 10 and 16, the copper set 10 and 16. "Piping_INOX" gets no
            // such leaf at all, which is the case of a set without pressure stages.
            if (*pns) root.AddLeaf(L"PN_VORSCHLAEGE", pns);
            const std::wstring file = (scratch("sets") / (std::wstring(set) + L".prd")).wstring();
            // A failed assertion leaves SetUp at once. The previous folders are already saved by
            // then, so TearDown still puts the right ones back.
            ASSERT_TRUE(basekit::writePrdFile(file, root, nullptr));
        }
        nvkPartsSetsManager::instance()->setPartsSetsFolders({scratch("sets").wstring()});
    }
    void TearDown() override
    {
        // The manager is one shared instance that outlives the test; without this, later tests
        // would go on reading this test's folder.
        nvkPartsSetsManager::instance()->setPartsSetsFolders(m_previousFolders);
        ManifoldDialogTest::TearDown();
    }
    ConstructionDrawing drawing;
    std::vector<std::wstring> m_previousFolders;
    // Opens the dialog modeless, so that a test can act and look in turn; the tests close it with
    // DestroyWindow, which accepts nothing. The check is an EXPECT because the fatal ASSERT macros
    // cannot be used in a function that returns a value.
    std::unique_ptr<nvkVerteilerBalkenlDlg> open()
    {
        auto dialog = std::make_unique<nvkVerteilerBalkenlDlg>(nullptr, &setUp);
        EXPECT_TRUE(dialog->Create(manifoldDialogs::kBalkenTemplateId, nullptr));
        dialog->ShowWindow(SW_SHOW);
        return dialog;
    }
    nvkVerteilerAufbau setUp;
};

// Follows one dialog through a chain of choices in which each step starts from the state the
// previous one left. Type, maker and material each lead to a parts set, which in turn decides the
// pressure stages on offer.
TEST_F(BeamDialogTest, BeamWithoutTypeTakesTheFirstAndFollowsTheChoices)
{
    auto dialog = open();
    nvkVerteilerBalkenlDlg& d = *dialog;
    EXPECT_EQ(shown(d, kTypes), L"Rohrverteiler");
    EXPECT_EQ(shown(d, kDimensions), L"DN 80");
    // Refers to the dialog's own working beam, so the later checks see each change without
    // fetching it again.
    const nvkVerteilerBalken& beam = d.working();
    EXPECT_EQ(beam.type, findVerteilerTypByName(L"Rohrverteiler"));
    // In this mode the axis distance merely displays the type's pitch of 150, and the clear
    // distance of 200 is the value in force.
    EXPECT_EQ(beam.distanceMode, nvkVerteilerBalken::kClearDistance);
    EXPECT_DOUBLE_EQ(beam.axisDistance, 150);
    EXPECT_EQ(shown(d, kAxisDistance), L"150");
    EXPECT_EQ(shown(d, kClearDistance), L"200");
    EXPECT_EQ(shown(d, kMakers), L"Neutral");
    EXPECT_EQ(shown(d, kMaterials), L"Stahl");
    // The first of the stages 6, 10 and 16 is taken. The field beside it shows the same pressure
    // in pascal: 6 bar times 100000 is 600000.
    EXPECT_EQ(shown(d, kPns), L"PN 6");
    EXPECT_EQ(shown(d, kPascal), L"600000");
    // The console height of 270 plus 80 for this beam.
    EXPECT_EQ(shown(d, kTotalHeight), L"350");
    EXPECT_EQ(shown(d, kDescription), L"Rohrverteiler mit Flanschstutzen");
    EXPECT_EQ(shown(d, kInsulation), L"ohne Isolierung");
    EXPECT_FALSE(d.GetDlgItem(kInsulationThickness)->IsWindowEnabled()) << "the type offers accessories";
    // Of the type's three accessories just the bracket is taken over; the two insulation shells
    // stay offers until one is chosen.
    ASSERT_EQ(beam.accessories.size(), 1u);
    EXPECT_EQ(beam.accessories[0]->article, L"KON-1");
    picture(d, "beam-dialog-first.png");

    act(d, kKey, {L"select 4001 \"Sinus 1\""});
    EXPECT_EQ(beam.type, findVerteilerTypByName(L"Sinus 1"));
    EXPECT_EQ(beam.partsSet, L"Piping_COPPER");
    EXPECT_EQ(shown(d, kMaterials), L"Kupfer");
    // The stage chosen before is missing from the new set's 10 and 16, so the selection moves to
    // the first one offered, 10, and the pascal field follows with 1000000.
    EXPECT_EQ(shown(d, kPns), L"PN 10") << "PN 6 is not offered for copper";
    EXPECT_DOUBLE_EQ(beam.nozzlePn, 10);
    EXPECT_EQ(shown(d, kPascal), L"1000000");
    EXPECT_EQ(shown(d, kAxisDistance), L"120") << "the type's fixed pitch";
    EXPECT_EQ(shown(d, kClearDistance), L"");
    EXPECT_FALSE(d.GetDlgItem(kAxisMode)->IsWindowEnabled());
    EXPECT_EQ(d.IsDlgButtonChecked(kAxisMode), static_cast<UINT>(BST_CHECKED));
    // The same console height of 270 with the new type's height of 300.
    EXPECT_EQ(shown(d, kTotalHeight), L"570");
    act(d, kKey, {L"select 4007 \"Muster\""});
    EXPECT_EQ(shown(d, kMaterials), L"Edelstahl");
    EXPECT_EQ(beam.partsSet, L"Piping_INOX");
    EXPECT_EQ(shown(d, kPascal), L"") << "no pressure stages offered";
    // The order matters: "Stahl" can be picked only once the maker is "Neutral" again, and PN 16
    // only once a set that offers it is in place.
    act(d, kKey, {L"select 4007 \"Neutral\"", L"select 4006 \"Stahl\"", L"select 4008 \"PN 16\""});
    EXPECT_EQ(beam.partsSet, L"Piping_STEEL_HEATING");
    EXPECT_DOUBLE_EQ(beam.nozzlePn, 16);
    EXPECT_EQ(shown(d, kPascal), L"1600000");
    // "set" just types the text; the value is taken when TAB leaves the field. The total height
    // then becomes 330 + 300 = 630.
    act(d, kKey, {L"set 4003 330 mm", L"key 4003 TAB", L"set 4014 70 °C", L"key 4014 TAB"});
    EXPECT_DOUBLE_EQ(beam.consoleHeight, 330);
    EXPECT_EQ(shown(d, kTotalHeight), L"630");
    EXPECT_DOUBLE_EQ(beam.flowTemperature, 70);
    picture(d, "beam-dialog-after-choices.png");
    d.DestroyWindow();
    EXPECT_EQ(setUp.getBalken()->type, getDefaultVerteilerTyp()) << "nothing accepted";
}

// Each case types one text and leaves the field. shownAfter is the text typed, without its unit,
// if it is accepted, and otherwise the value from before: 270 for the console height, 2 consoles,
// 200 clear distance and 0 degrees.
TEST_F(BeamDialogTest, ValuesOutOfRangeAreRefusedAndKept)
{
    struct Case {
        const char* name;
        int edit;
        std::wstring typed;
        std::wstring shownAfter;
        bool refused;
    } cases[] = {
        {"console height not a number", kConsoleHeight, L"abc", L"270", true},
        {"negative console height", kConsoleHeight, L"-5", L"270", true},
        {"absurd console height", kConsoleHeight, L"99999", L"270", true},
        {"console height with its unit", kConsoleHeight, L"300 mm", L"300", false},
        {"console count with a letter", kConsoleCount, L"12a", L"2", true},
        {"console count", kConsoleCount, L"12", L"12", false},
        {"temperature with its unit", kFlowTemperature, L"70 °C", L"70", false},
        {"no consoles shows an empty field", kConsoleCount, L"0", L"", false},
        {"half a console", kConsoleCount, L"2.5", L"2", true},
        {"clear distance", kClearDistance, L"180", L"180", false},
        {"negative clear distance", kClearDistance, L"-180", L"200", true},
        {"temperature without a leading number", kFlowTemperature, L"ca. 20", L"0", true},
        {"boiling water and more", kFlowTemperature, L"400", L"0", true},
    };
    // A new dialog per case starts from the same untouched set-up, since none of them is accepted;
    // no case can influence the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        auto dialog = open();
        act(*dialog, kKey, {L"set " + std::to_wstring(c.edit) + L" " + c.typed, L"key " + std::to_wstring(c.edit) + L" TAB"});
        EXPECT_EQ(shown(*dialog, c.edit), c.shownAfter);
        // Must be fatal: the next check reads the first message, which exists only if the count is
        // right.
        ASSERT_EQ(boxes().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(boxes()[0].find(L"Der bisherige Wert bleibt"), std::wstring::npos) << boxes()[0];
        }
        dialog->DestroyWindow();
    }
}

// Texts no beam can be built from, typed into every number field it shows: each is refused with
// one message, the field shows and the beam keeps what it had. A number with letters after it
// ("12a") is no number; the field's own unit after it is allowed.
TEST_F(BeamDialogTest, AbsurdTextsInEveryNumberFieldAreRefusedAndTheValueKept)
{
    auto dialog = open();
    const nvkVerteilerBalken& beam = dialog->working();
    // Takes all the number values of the beam, not just the one of the field in hand, so a refused
    // text that changes a neighbouring value is noticed. A NaN that got through would show as
    // well, because it is not even equal to itself.
    auto snapshot = [&beam] {
        return std::vector<double>{beam.consoleHeight,   static_cast<double>(beam.consoleCount), beam.axisDistance,
                                   beam.clearDistance,   beam.flowTemperature, beam.returnTemperature,
                                   beam.operatingPressure, static_cast<double>(beam.insulationThickness)};
    };
    // The axis distance only shows the type's pitch while the clear distance is chosen.
    const int fields[] = {kConsoleHeight,   kConsoleCount,      kClearDistance,
                          kFlowTemperature, kReturnTemperature, kPressure,     kInsulationThickness};
    // The first text, a 1 with 399 zeros, is beyond the range of a double, while 1e300 fits into
    // one and must be refused for its size. "nan" and "inf" are words that the standard number
    // parsers accept.
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"nan", L"inf", L"", L"12a"};
    int tried = 0;
    for (int field : fields) {
        CWnd* edit = dialog->GetDlgItem(field);
        // Fields the planner cannot use are left out. With the first type this is the insulation
        // thickness, which is disabled because the type offers its own insulation.
        if (!edit->IsWindowEnabled() || !edit->IsWindowVisible()) continue;
        ++tried;
        const std::wstring before = shown(*dialog, field);
        const std::vector<double> kept = snapshot();
        for (const std::wstring& typed : texts) {
            // The trace is cut to 12 characters, as the longest text has 400. Copying wide
            // characters one by one into a narrow string works here because the texts are plain
            // ASCII.
            SCOPED_TRACE(testing::Message() << "field " << field << " text \""
                                            << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12)) << "\"");
            nvkMessageBoxes::clearRecords();
            act(*dialog, kKey, {L"set " + std::to_wstring(field) + L" \"" + typed + L"\"", L"key " + std::to_wstring(field) + L" TAB"});
            EXPECT_EQ(boxes().size(), 1u) << "the planner is told why";
            EXPECT_EQ(shown(*dialog, field), before);
            EXPECT_EQ(snapshot(), kept);
        }
    }
    // Seven fields less the disabled thickness leave six. Without this check the test would also
    // pass if the loop skipped them all.
    EXPECT_GE(tried, 6);
    dialog->DestroyWindow();
}

// RETURN has to take the value just as TAB does: 310 arrives in the beam and the total height
// becomes 310 + 80 = 390.
TEST_F(BeamDialogTest, EnterMovesToTheNextField)
{
    auto dialog = open();
    act(*dialog, kKey, {L"set 4003 310", L"key 4003 RETURN"});
    EXPECT_TRUE(dialog->GetSafeHwnd()) << "Enter in a field does not close the dialog";
    EXPECT_DOUBLE_EQ(dialog->working().consoleHeight, 310);
    EXPECT_EQ(shown(*dialog, kTotalHeight), L"390");
    dialog->DestroyWindow();
}

// The first case adds 10000 and 5000 to 15 kW and uses the spread of the DN 32 nozzle, 20 K, not
// the 99 of the smaller one. With about 4.19 kJ per kg and K for water, 15 / (4.19 * 20) gives
// 0.179 l/s, and times 3.6 that is 0.64 m3/h.
TEST_F(BeamDialogTest, PowerAndVolumeFlow)
{
    struct Case {
        const char* name;
        std::wstring type;
        std::vector<double> powers;
        std::vector<double> dns;
        std::vector<double> spreads;
        std::wstring power, perHour, perSecond;
    } cases[] = {
        {"the spread of the largest nozzle, 20 K", L"Rohrverteiler", {10000, 5000}, {25, 32}, {99, 20}, L"15", L"0.64",
         L"0.179"},
        {"no spread", L"Rohrverteiler", {10000, 5000}, {25, 32}, {20, 0}, L"15", L"-", L"-"},
        {"two chambers count the larger side", L"Sinus 1", {4000, 3000, 2000}, {25, 25, 25}, {0, 20, 20}, L"6", L"-",
         L"-"},
        {"no sizes chosen", L"Rohrverteiler", {1000}, {-1}, {20}, L"1", L"-", L"-"},
    };
    // In the second case the largest nozzle has spread 0, so no flow is shown although the other
    // has 20. In the third, nozzles 1 and 3 make 4000 + 2000 = 6000 against 3000 for nozzle 2,
    // hence 6; all sizes are equal and the first nozzle's spread of 0 counts. A dn of -1 stands
    // for no size chosen, and then the spread of 20 does not help either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's set-up, so nozzles of the previous case would otherwise
        // still count in the sum.
        setUp.reset();
        setUp.getBalken()->setTyp(findVerteilerTypByName(c.type));
        // The nozzles must exist before the loop below fetches and fills them.
        setUp.ensureSize(static_cast<int>(c.powers.size()), 0);
        for (std::size_t i = 0; i < c.powers.size(); ++i) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(static_cast<int>(i), false);
            nozzle.power = c.powers[i];
            nozzle.dn = c.dns[i];
            nozzle.spread = c.spreads[i];
        }
        auto dialog = open();
        EXPECT_EQ(shown(*dialog, kPower), c.power);
        EXPECT_EQ(shown(*dialog, kFlowPerHour), c.perHour);
        EXPECT_EQ(shown(*dialog, kFlowPerSecond), c.perSecond);
        dialog->DestroyWindow();
    }
}

// The actions are queued before DoModal, which does not return until the dialog closes; the click
// on IDCANCEL therefore has to come last.
TEST_F(BeamDialogTest, CancelLeavesTheSetUpAlsoAfterTypeChanges)
{
    setUp.getBalken()->setTyp(findVerteilerTypByName(L"Rohrverteiler DN 100"));
    setUp.getBalken()->axisDistance = 175;
    queue({kKey + L" select 4001 \"Sinus 1\"", kKey + L" select 4017 \"ohne Isolierung\"", kKey + L" set 4003 500",
           kKey + L" key 4003 TAB", kKey + L" click IDCANCEL"});
    nvkVerteilerBalkenlDlg dialog(nullptr, &setUp);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Read from the set-up itself, not from the dialog: neither the typed 500 nor the copper set
    // that comes with "Sinus 1" may have reached it.
    const nvkVerteilerBalken& beam = *setUp.getBalken();
    EXPECT_EQ(beam.type, findVerteilerTypByName(L"Rohrverteiler DN 100"));
    EXPECT_DOUBLE_EQ(beam.axisDistance, 175);
    EXPECT_DOUBLE_EQ(beam.consoleHeight, 270);
    EXPECT_EQ(beam.partsSet, L"Piping_STEEL_HEATING");
}

// The opposite of a beam without a type: 175 differs from the type's pitch of 200, so the test
// fails if opening the dialog applies the type again.
TEST_F(BeamDialogTest, BeamWithATypeKeepsItsValuesOnOpening)
{
    setUp.getBalken()->setTyp(findVerteilerTypByName(L"Rohrverteiler DN 100"));
    setUp.getBalken()->axisDistance = 175;
    setUp.getBalken()->distanceMode = nvkVerteilerBalken::kAxisDistance;
    auto dialog = open();
    EXPECT_EQ(shown(*dialog, kDimensions), L"DN 100");
    EXPECT_EQ(dialog->working().type, findVerteilerTypByName(L"Rohrverteiler DN 100"));
    EXPECT_EQ(shown(*dialog, kAxisDistance), L"175");
    EXPECT_EQ(dialog->IsDlgButtonChecked(kAxisMode), static_cast<UINT>(BST_CHECKED));
    dialog->DestroyWindow();
}

// A value with more digits than its field shows (a pitch of 62.5 read from a saved set-up)
// stays as it is when the planner only passes through the field; a typed change is taken.
TEST_F(BeamDialogTest, PassingThroughAFieldKeepsTheDigitsItDoesNotShow)
{
    nvkVerteilerBalken& stored = *setUp.getBalken();
    stored.setTyp(findVerteilerTypByName(L"Rohrverteiler DN 100"));
    stored.distanceMode = nvkVerteilerBalken::kAxisDistance;
    stored.axisDistance = 62.5;
    stored.consoleHeight = 270.4;
    stored.flowTemperature = 55.5;
    stored.returnTemperature = 44.5;
    stored.operatingPressure = 2.55;
    struct Case {
        const char* name;
        int edit;
        // A pointer to member lets each row name the beam value behind its edit, so the full value
        // can be compared as well as the shorter text on screen.
        double nvkVerteilerBalken::*value;
        double kept;
    } cases[] = {
        {"axis distance", kAxisDistance, &nvkVerteilerBalken::axisDistance, 62.5},
        {"console height", kConsoleHeight, &nvkVerteilerBalken::consoleHeight, 270.4},
        {"flow temperature", kFlowTemperature, &nvkVerteilerBalken::flowTemperature, 55.5},
        {"return temperature", kReturnTemperature, &nvkVerteilerBalken::returnTemperature, 44.5},
        {"operating pressure", kPressure, &nvkVerteilerBalken::operatingPressure, 2.55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        auto dialog = open();
        // The shown text is compared with itself before and after, so the test does not depend on
        // how a field rounds 62.5 or 2.55.
        const std::wstring before = shown(*dialog, c.edit);
        act(*dialog, kKey, {L"key " + std::to_wstring(c.edit) + L" TAB"});
        EXPECT_DOUBLE_EQ(dialog->working().*c.value, c.kept);
        EXPECT_EQ(shown(*dialog, c.edit), before);
        EXPECT_TRUE(boxes().empty());
        // 40 is acceptable in all five fields and differs from each stored value, so one text
        // serves every case. It shows that the kept digits do not block a real change.
        act(*dialog, kKey, {L"set " + std::to_wstring(c.edit) + L" 40", L"key " + std::to_wstring(c.edit) + L" TAB"});
        EXPECT_DOUBLE_EQ(dialog->working().*c.value, 40) << "a typed value is taken";
        dialog->DestroyWindow();
    }
    // No consoles show an empty field: passing through it is no refused empty text.
    stored.consoleCount = 0;
    nvkMessageBoxes::clearRecords();
    auto dialog = open();
    act(*dialog, kKey, {L"key " + std::to_wstring(kConsoleCount) + L" TAB"});
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(dialog->working().consoleCount, 0);
    dialog->DestroyWindow();
}

// The insulation is chosen from objects offered while the dialog is open, so the set-up needs
// something that stays valid after the dialog is gone.
TEST_F(BeamDialogTest, AcceptedInsulationOutlivesTheDialog)
{
    queue({kKey + L" select 4017 \"Isolierschale 50 mm\"", kKey + L" set 4015 55", kKey + L" key 4015 TAB",
           kKey + L" click IDOK"});
    {
        // The inner block destroys the dialog before the checks below, so they cannot pass merely
        // because its objects are still alive.
        nvkVerteilerBalkenlDlg dialog(nullptr, &setUp);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    const nvkVerteilerBalken& beam = *setUp.getBalken();
    EXPECT_EQ(beam.type, findVerteilerTypByName(L"Rohrverteiler"));
    ASSERT_NE(beam.insulation, nullptr);
    EXPECT_EQ(beam.insulation->article, L"ISO-50");
    EXPECT_EQ(beam.insulation->shortText, L"Isolierschale 50 mm");
    EXPECT_DOUBLE_EQ(beam.returnTemperature, 55);
    // Still the bracket alone: the chosen insulation is held in its own member and not added to
    // the accessories.
    ASSERT_EQ(beam.accessories.size(), 1u);
    // Saved and read back after the dialog and its offers are gone.
    const auto path = scratch("isoliert.manifold");
    // Writing and reading into a second set-up goes through the article's data once more; both
    // calls report success with 1.
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);
    nvkVerteilerAufbau back;
    ASSERT_EQ(back.readFromFile(path.wstring()), 1);
    ASSERT_NE(back.getBalken()->insulation, nullptr);
    EXPECT_EQ(back.getBalken()->insulation->article, L"ISO-50");
}

}  // namespace
