// The nozzle dialogs driven as a planner would: the size a new nozzle opens with, the design
// aid, the flow/return rules of the beam kinds, the lower nozzle's tab, refused values, and the
// delete, insert, copy and move lists with and without pairs.
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerDialogs.h"
#include "nvkVerteilerKataloge.h"

namespace {

// Each test picks a beam type, adds nozzles to `setUp` and steers a dialog with text actions such
// as "set 4311 20" or "click IDOK", then compares the dialog's copy, the shown text, the recorded
// message boxes or the nozzles themselves. Modal runs need the whole script queued before the
// call, while windows made by `open` take it step by step through `act`, so values can be read in
// between. The action strings spell these control ids as digits, so a changed id has to be changed
// in the strings too.
constexpr int kTab = 4301, kActive = 4302, kFlow = 4304, kMedium = 4306, kReturn = 4305, kMinHeight = 4310, kSpread = 4311,
              kPower = 4312, kFlowPerHour = 4313, kFlowPerSecond = 4314, kVelocity = 4315, kRequired = 4316,
              kName = 4303;
// Ids of the list dialogs: unchecking 4401 makes an entry stand for one nozzle instead of a pair,
// 4402 picks the entry to work on and 4403 the entry it is placed before.
constexpr int kPairs = 4401, kSource = 4402, kTarget = 4403;
// Actions are addressed by dialog: this key leads to the nozzle dialog, 30074 to 30077 lead to the
// list dialogs. A script that runs through two dialogs mixes the keys.
const std::wstring kNozzleKey = L"30073";

// Googletest builds a new fixture for each test, so `setUp` begins empty every time. What lives
// outside it, the last confirmed size and spread and the media records, has to be reset or
// restored by hand.
class NozzleDialogTest : public ManifoldDialogTest {
protected:
    void SetUp() override
    {
        ManifoldDialogTest::SetUp();
        auto tubular = makeType(L"Rohrverteiler", nvkVerteilerBalkenDaten::kTubular);
        tubular->largestNozzle = 80;
        auto small = makeType(L"Kleinverteiler", nvkVerteilerBalkenDaten::kTubular);
        // Below the dialog's lower bound of DN 10 on purpose, so that the beam's limit and the
        // smallest size contradict each other in the first test.
        small->largestNozzle = 8;
        auto bogen = makeType(L"Sinusbogen", nvkVerteilerBalkenDaten::kSinusBogen);
        bogen->largestNozzle = 50;
        auto sinus = makeType(L"Sinus", nvkVerteilerBalkenDaten::kSinus);
        sinus->largestNozzle = 50;
        auto twin = makeType(L"Doppelblock", nvkVerteilerBalkenDaten::kDoubleScaleBlock);
        twin->largestNozzle = 50;
        // Makes this the one type here that leaves no room for a lower nozzle, which the tab test
        // needs.
        twin->downwardForbidden = 1;
        useManifoldTypes({tubular, small, bogen, sinus, twin});
        // Both calls return references to values shared by all nozzle dialogs. 9999 lies above
        // every `largestNozzle` here, so a new nozzle starts with its beam's largest size. Without
        // the reset, a size or spread confirmed in one test would become the starting value in the
        // next.
        nvkVerteilerStutzenlDlg::lastDn() = 9999;
        nvkVerteilerStutzenlDlg::lastSpread() = 0;
    }
    // Finds only the types registered in `SetUp`; a new name has to be added there first.
    void useType(const wchar_t* name) { setUp.getBalken()->setTyp(findVerteilerTypByName(name)); }
    // Nozzles named "0", "1", ... with alternating directions.
    void nozzles(int count)
    {
        for (int i = 0; i < count; ++i) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, true);
            nozzle.name = std::to_wstring(i);
            // Even indices become flow nozzles (0), odd ones return nozzles (1), so neighbours 0
            // and 1, 2 and 3 form proper pairs.
            nozzle.returnFlag = i % 2;
        }
    }
    // Since `nozzles` names each nozzle after its first index, the joined names show where
    // everything went: "2,3,0,1" is a swapped pair, and a name that occurs twice is a copy.
    std::wstring order()
    {
        std::wstring names;
        for (int i = 0; i < setUp.getAnzahlStutzen(); ++i) {
            if (i) names += L",";
            names += setUp.getStutzen(i, false)->name;
        }
        return names;
    }
    // Creates the dialog modeless, so the test keeps control between two actions. The caller ends
    // it with `DestroyWindow`, which accepts nothing. `EXPECT_TRUE` is used because the fatal
    // `ASSERT` macros cannot stand in a function that returns a value.
    std::unique_ptr<nvkVerteilerStutzenlDlg> open(nvkVerteilerStutzen& nozzle, int index)
    {
        auto dialog = std::make_unique<nvkVerteilerStutzenlDlg>(nullptr, &nozzle, &setUp, index);
        EXPECT_TRUE(dialog->Create(manifoldDialogs::kStutzenTemplateId, nullptr));
        dialog->ShowWindow(SW_SHOW);
        return dialog;
    }
    // Queues the actions for the one list dialog and only then runs it, because the call returns
    // when the dialog closes. The actions therefore have to end with a click that closes it.
    // Nozzle dialogs opened from the list are not served by this key.
    int runList(VerteilerListDialog which, const std::vector<std::wstring>& actions)
    {
        const std::wstring key = which == VerteilerListDialog::kDelete   ? L"30074"
                                 : which == VerteilerListDialog::kInsert ? L"30075"
                                 : which == VerteilerListDialog::kCopy   ? L"30076"
                                                                         : L"30077";
        for (const std::wstring& action : actions) EXPECT_TRUE(nvkDialogs::queueAction(key + L" " + action));
        return runVerteilerStutzenListDialog(nullptr, setUp, which);
    }
    nvkVerteilerAufbau setUp;
};

TEST_F(NozzleDialogTest, ANewNozzleOpensWithTheLastConfirmedSizeWithinTheBeamsLargest)
{
    useType(L"Rohrverteiler");
    nvkVerteilerStutzen& first = *setUp.getStutzen(0, true);
    {
        // The constructor alone settles the starting size, so no window is needed to read it.
        nvkVerteilerStutzenlDlg dialog(nullptr, &first, &setUp, 0);
        EXPECT_DOUBLE_EQ(dialog.working().dn, 80) << "nothing confirmed yet: the beam's largest";
    }
    // Given directly to the nozzle; confirming the unchanged dialog is then enough to make 50 the
    // size remembered for the next new nozzle.
    first.dn = 50;
    queue({kNozzleKey + L" click IDOK"});
    {
        nvkVerteilerStutzenlDlg dialog(nullptr, &first, &setUp, 0);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    nvkVerteilerStutzen& second = *setUp.getStutzen(1, true);
    {
        nvkVerteilerStutzenlDlg dialog(nullptr, &second, &setUp, 1);
        EXPECT_DOUBLE_EQ(dialog.working().dn, 50) << "the size confirmed last";
    }
    useType(L"Kleinverteiler");
    nvkVerteilerStutzen& third = *setUp.getStutzen(2, true);
    // The remembered 50 is cut to the beam's 8 and then raised to 10, so the lower bound wins over
    // the beam's largest.
    nvkVerteilerStutzenlDlg dialog(nullptr, &third, &setUp, 2);
    EXPECT_DOUBLE_EQ(dialog.working().dn, 10) << "never below DN 10";
}

TEST_F(NozzleDialogTest, DesignAidFromSpreadPowerAndVelocity)
{
    useType(L"Rohrverteiler");
    auto dialog = open(*setUp.getStutzen(0, true), 0);
    nvkVerteilerStutzenlDlg& d = *dialog;
    act(d, kNozzleKey, {L"set 4311 1", L"key 4311 TAB"});
    // One message after all these entries means that both spreads, 1 and 0, were taken silently
    // and only the flow was turned down: power is flow times spread, so a flow without spread
    // determines nothing.
    act(d, kNozzleKey, {L"set 4311 0", L"key 4311 TAB", L"set 4313 1", L"key 4313 TAB"});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], L"Bitte geben Sie zunächst eine Spreizung vor.");
    EXPECT_DOUBLE_EQ(d.current().power, 0) << "no spread: the flow changes nothing";

    // Power is typed in kW and held in W. The flow follows as 11.63 / (1.163 * 20) = 0.5 per hour,
    // and 0.5 / 3.6 = 0.139 per second.
    act(d, kNozzleKey, {L"set 4311 20", L"key 4311 TAB", L"set 4312 11.63", L"key 4312 TAB"});
    EXPECT_DOUBLE_EQ(d.current().power, 11630);
    EXPECT_EQ(shown(d, kFlowPerHour), L"0.50");
    EXPECT_EQ(shown(d, kFlowPerSecond), L"0.139");
    // 0.139 l/s at 0.5 m/s needs about 278 mm² of pipe, which is a circle of 18.8 mm diameter,
    // shown rounded up to 19.
    act(d, kNozzleKey, {L"set 4315 0.5", L"key 4315 TAB"});
    EXPECT_EQ(shown(d, kRequired), L"Benötigter Rohrleitungsquerschnitt: 19 mm");
    // Typing the flow gives the power back.
    act(d, kNozzleKey, {L"set 4314 0.278", L"key 4314 TAB"});
    // The expectation uses the typed 0.278 as it stands, giving about 23279 W. Twice the earlier
    // 11630 would miss the narrow tolerance, since the shown flow was rounded.
    EXPECT_NEAR(d.current().power, 20 * 1.163 * 3.6 * 0.278 * 1000, 1e-6);
    picture(d, "nozzle-dialog-design-aid.png");
    d.DestroyWindow();
}

// A nozzle of 1.5 kW at 7.5 K shows "2" kW, "8" K and a rounded flow: passing through any of
// these fields keeps the design values; a typed change is still taken.
TEST_F(NozzleDialogTest, PassingThroughADesignFieldKeepsTheValuesItRounds)
{
    useType(L"Rohrverteiler");
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, true);
    nozzle.spread = 7.5;
    nozzle.power = 1500;
    nozzle.velocity = 0.75;
    nozzle.minHeight = 150.4;
    // A field that read its own text back would lose the design: "2" kW would turn 1500 W into
    // 2000, and a flow of 0.17 would give about 1483 W. Each field gets a new dialog on the same
    // unconfirmed nozzle, so a loss in one round cannot carry over into the next.
    for (int edit : {kSpread, kPower, kFlowPerHour, kFlowPerSecond, kVelocity, kMinHeight}) {
        SCOPED_TRACE(edit);
        nvkMessageBoxes::clearRecords();
        auto dialog = open(nozzle, 0);
        nvkVerteilerStutzenlDlg& d = *dialog;
        const std::wstring before = shown(d, edit);
        act(d, kNozzleKey, {L"key " + std::to_wstring(edit) + L" TAB"});
        EXPECT_DOUBLE_EQ(d.current().spread, 7.5);
        EXPECT_DOUBLE_EQ(d.current().power, 1500);
        EXPECT_DOUBLE_EQ(d.current().velocity, 0.75);
        EXPECT_DOUBLE_EQ(d.current().minHeight, 150.4);
        EXPECT_EQ(shown(d, edit), before);
        EXPECT_TRUE(boxes().empty());
        d.DestroyWindow();
    }
    auto dialog = open(nozzle, 0);
    // The counterpart to the loop: without it, a dialog that ignored its fields altogether would
    // pass.
    act(*dialog, kNozzleKey, {L"set 4312 3", L"key 4312 TAB"});
    EXPECT_DOUBLE_EQ(dialog->current().power, 3000) << "a typed power is taken";
    act(*dialog, kNozzleKey, {L"set 4311 10", L"key 4311 TAB"});
    EXPECT_DOUBLE_EQ(dialog->current().spread, 10);
    dialog->DestroyWindow();
}

TEST_F(NozzleDialogTest, ValuesOutOfRangeAreRefusedAndKept)
{
    useType(L"Rohrverteiler");
    // A refused row expects one message and four unchanged values. An accepted row is compared
    // with a minimum height of 200 only, so an accepted row for another field needs a check of its
    // own.
    struct Case {
        const char* name;
        int edit;
        std::wstring typed;
        bool refused;
    } cases[] = {
        {"negative minimum height", kMinHeight, L"-100", true},
        {"absurd minimum height", kMinHeight, L"99999", true},
        {"minimum height not a number", kMinHeight, L"hoch", true},
        {"minimum height with its unit", kMinHeight, L"200 mm", false},
        {"spread beyond water", kSpread, L"500", true},
        {"negative power", kPower, L"-3", true},
        {"velocity of a jet", kVelocity, L"80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        // Declared before the dialog, which works on a pointer to it, so it is destroyed after the
        // dialog.
        nvkVerteilerStutzen nozzle;
        auto dialog = open(nozzle, 0);
        // `now` is a reference and follows the dialog's copy, while `before` holds plain numbers
        // taken ahead of the entry.
        const nvkVerteilerStutzen& now = dialog->current();
        const double before[] = {now.minHeight, now.spread, now.power, now.velocity};
        act(*dialog, kNozzleKey, {L"set " + std::to_wstring(c.edit) + L" " + c.typed,
                                  L"key " + std::to_wstring(c.edit) + L" TAB"});
        ASSERT_EQ(boxes().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_DOUBLE_EQ(now.minHeight, before[0]);
            EXPECT_DOUBLE_EQ(now.spread, before[1]);
            EXPECT_DOUBLE_EQ(now.power, before[2]);
            EXPECT_DOUBLE_EQ(now.velocity, before[3]);
        } else {
            EXPECT_DOUBLE_EQ(dialog->current().minHeight, 200);
        }
        dialog->DestroyWindow();
    }
}

// Texts no nozzle can be sized by, typed into every number field: each is refused with one
// message and the nozzle keeps its height, spread, power and velocity.
TEST_F(NozzleDialogTest, AbsurdTextsInEveryNumberFieldAreRefusedAndTheValuesKept)
{
    nvkVerteilerStutzen nozzle;
    auto dialog = open(nozzle, 0);
    const nvkVerteilerStutzen& now = dialog->current();
    // Reads through the reference anew on each call. The vectors are compared exactly, and a NaN
    // that slipped in would fail too, as it is not equal even to itself.
    auto snapshot = [&now] { return std::vector<double>{now.minHeight, now.spread, now.power, now.velocity}; };
    const std::vector<double> kept = snapshot();
    // The first text is 1e399, beyond the range of a double; 1e300 still fits but is no measure
    // for a nozzle. "nan" and "inf" are words the standard number conversions accept, so a
    // successful conversion is not enough to take a value.
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"nan", L"inf", L""};
    int tried = 0;
    for (int field : {kMinHeight, kSpread, kPower, kFlowPerHour, kFlowPerSecond, kVelocity}) {
        CWnd* edit = dialog->GetDlgItem(field);
        // A planner cannot type into a disabled or hidden field, so it is passed over. The count
        // at the end makes sure that at least four of the six fields were really tried.
        if (!edit->IsWindowEnabled() || !edit->IsWindowVisible()) continue;
        ++tried;
        for (const std::wstring& typed : texts) {
            // Cut to twelve characters so that the text of 400 digits does not flood a failure
            // message.
            SCOPED_TRACE(testing::Message() << "field " << field << " text \""
                                            << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12)) << "\"");
            nvkMessageBoxes::clearRecords();
            act(*dialog, kNozzleKey,
                {L"set " + std::to_wstring(field) + L" \"" + typed + L"\"", L"key " + std::to_wstring(field) + L" TAB"});
            EXPECT_EQ(boxes().size(), 1u) << "the planner is told why";
            EXPECT_EQ(snapshot(), kept);
        }
    }
    EXPECT_GE(tried, 4);
    dialog->DestroyWindow();
}

TEST_F(NozzleDialogTest, FlowAndReturnFollowTheBeamKind)
{
    struct Case {
        const wchar_t* type;
        int index;
        bool free;
        int takes;  // the nozzle whose flag a locked nozzle takes
    } cases[] = {
        {L"Sinusbogen", 5, false, 4}, {L"Sinusbogen", 4, true, -1}, {L"Doppelblock", 6, false, 0},
        {L"Doppelblock", 7, false, 1}, {L"Doppelblock", 1, true, -1}, {L"Rohrverteiler", 3, false, 0},
        {L"Sinus", 3, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type, c.type + wcslen(c.type)) + " " + std::to_string(c.index));
        // Empties the setup of the previous row's nozzles; the type and the eight nozzles are then
        // set up again in that order.
        setUp.reset();
        useType(c.type);
        nozzles(8);
        // Every nozzle but the edited one is a return nozzle; the edited one a flow nozzle.
        for (int i = 0; i < 8; ++i) setUp.getStutzen(i, false)->returnFlag = i == c.index ? 0 : 1;
        auto dialog = open(*setUp.getStutzen(c.index, false), c.index);
        EXPECT_EQ(dialog->GetDlgItem(kFlow)->IsWindowEnabled(), c.free ? TRUE : FALSE);
        EXPECT_EQ(dialog->GetDlgItem(kReturn)->IsWindowEnabled(), c.free ? TRUE : FALSE);
        // The edited nozzle is the only one with 0. A locked nozzle that took another's direction
        // therefore shows 1, and a free one keeps its 0. The change is read from the working copy,
        // since nothing has been confirmed.
        EXPECT_EQ(dialog->working().returnFlag, c.free ? 0 : 1);
        dialog->DestroyWindow();
    }
}

TEST_F(NozzleDialogTest, TheLowerNozzleTabAndTheActiveFlagOfEachTab)
{
    useType(L"Rohrverteiler");
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, true);
    // A return nozzle, so that the 1 found on the lower tab can be traced to the upper nozzle.
    nozzle.returnFlag = 1;
    auto dialog = open(nozzle, 0);
    nvkVerteilerStutzenlDlg& d = *dialog;
    act(d, kNozzleKey, {L"select 4301 1"});
    // `current` follows the chosen tab, `working` stays with the upper nozzle's copy; on the lower
    // tab they are two different objects.
    EXPECT_NE(&d.current(), &d.working());
    EXPECT_EQ(d.current().active, 0) << "a lower nozzle starts inactive";
    EXPECT_EQ(d.current().returnFlag, 1) << "it runs with its upper nozzle";
    EXPECT_FALSE(d.GetDlgItem(kName)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(kFlow)->IsWindowEnabled());
    act(d, kNozzleKey, {L"check 4302 1"});
    EXPECT_TRUE(d.GetDlgItem(kName)->IsWindowEnabled());
    act(d, kNozzleKey, {L"select 4301 0"});
    EXPECT_EQ(d.current().active, 1) << "the upper nozzle kept its own flag";
    // The active flag governs the fields of its own tab, on the upper one as well.
    act(d, kNozzleKey, {L"check 4302 0"});
    EXPECT_FALSE(d.GetDlgItem(kMinHeight)->IsWindowEnabled());
    d.DestroyWindow();
    // The lower nozzle shown on the second tab belonged to the dialog's copy alone and went with
    // it.
    EXPECT_FALSE(nozzle.hasUnten()) << "nothing accepted";

    // A beam that forbids downward nozzles, and a head nozzle, show one tab.
    useType(L"Doppelblock");
    auto twin = open(nozzle, 0);
    EXPECT_EQ(static_cast<CTabCtrl*>(twin->GetDlgItem(kTab))->GetItemCount(), 1);
    twin->DestroyWindow();
    useType(L"Rohrverteiler");
    // Built by hand instead of through `open`, because the head flag has to be set between the
    // constructor and `Create`.
    nvkVerteilerStutzenlDlg head(nullptr, setUp.getKopfStutzen(0, true), &setUp, 0);
    head.setKopfStutzen(true);
    ASSERT_TRUE(head.Create(manifoldDialogs::kStutzenTemplateId, nullptr));
    EXPECT_EQ(static_cast<CTabCtrl*>(head.GetDlgItem(kTab))->GetItemCount(), 1);
    head.DestroyWindow();
}

TEST_F(NozzleDialogTest, OkTakesTheWorkingCopyAndCancelLeavesTheNozzle)
{
    useType(L"Rohrverteiler");
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, true);
    const std::wstring name = nozzle.name;
    queue({kNozzleKey + L" set 4303 Heizkreis 1", kNozzleKey + L" key 4303 TAB", kNozzleKey + L" set 4311 15",
           kNozzleKey + L" key 4311 TAB", kNozzleKey + L" click IDCANCEL"});
    ASSERT_EQ(runVerteilerStutzenDialog(nullptr, setUp, nozzle, 0, false), IDCANCEL);
    EXPECT_EQ(nozzle.name, name);
    // A cancelled spread must not become the starting value of the next nozzle either, so the
    // shared value is checked along with the nozzle.
    EXPECT_DOUBLE_EQ(nvkVerteilerStutzenlDlg::lastSpread(), 0);
    queue({kNozzleKey + L" set 4303 Heizkreis 1", kNozzleKey + L" key 4303 TAB", kNozzleKey + L" set 4311 15",
           kNozzleKey + L" key 4311 TAB", kNozzleKey + L" select 4308 \"Pressverbindung\"",
           kNozzleKey + L" click IDOK"});
    ASSERT_EQ(runVerteilerStutzenDialog(nullptr, setUp, nozzle, 0, false), IDOK);
    EXPECT_EQ(nozzle.name, L"Heizkreis 1");
    EXPECT_DOUBLE_EQ(nozzle.spread, 15);
    EXPECT_EQ(nozzle.connection, nvkVerteilerStutzen::kPressFitting);
    EXPECT_DOUBLE_EQ(nvkVerteilerStutzenlDlg::lastSpread(), 15);
}

// Medium names are the drawing's own texts and may hold a colon: the key is what follows the
// last one, so such a medium is kept on OK and can be chosen.
TEST_F(NozzleDialogTest, AMediumNameWithAColonKeepsItsKey)
{
    nvkMedienManager& media = *nvkMedienManager::instance();
    // The media manager is one object for the whole program, so its records are copied here and
    // put back at the end. The checks in between are `EXPECT`, not `ASSERT`: a fatal one would
    // leave the test early and pass these records on to later tests.
    const std::vector<nvkGewerkRecord> installed = media.getDict();
    media.setRecords({{L"HRL", L"HRL", L"Heizung: Rücklauf", {}},
                      {L"HVL", L"HVL", L"Heizung Vorlauf", {}},
                      {L"KVL", L"KVL", L"Kühlung: Vorlauf", {}}});
    useType(L"Rohrverteiler");
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, true);
    // The last of the three records: if its key were not recognised and the list fell back to its
    // first entry, OK would turn it into HRL.
    nozzle.medium = L"KVL";
    queue({kNozzleKey + L" click IDOK"});
    EXPECT_EQ(runVerteilerStutzenDialog(nullptr, setUp, nozzle, 0, false), IDOK);
    EXPECT_EQ(nozzle.medium, L"KVL") << "opened and confirmed unchanged";
    queue({kNozzleKey + L" select 4306 \"Heizung: Rücklauf\"", kNozzleKey + L" click IDOK"});
    EXPECT_EQ(runVerteilerStutzenDialog(nullptr, setUp, nozzle, 0, false), IDOK);
    EXPECT_EQ(nozzle.medium, L"HRL");
    media.setRecords(installed);
}

// Each tab shows its own nozzle's medium, and what it shows is what OK keeps: a new lower nozzle
// runs in its upper nozzle's medium, as it runs in its direction.
TEST_F(NozzleDialogTest, EachTabShowsAndKeepsItsOwnNozzlesMedium)
{
    nvkMedienManager& media = *nvkMedienManager::instance();
    const std::vector<nvkGewerkRecord> installed = media.getDict();
    media.setRecords({{L"HVL", L"HVL", L"Heizung Vorlauf", {}},
                      {L"HRL", L"HRL", L"Heizung: Rücklauf", {}},
                      {L"KVL", L"KVL", L"Kühlung: Vorlauf", {}}});
    useType(L"Rohrverteiler");
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, true);
    // Not the first record this time, so a lower nozzle that merely took the first entry would
    // show HVL.
    nozzle.medium = L"HRL";
    {
        auto dialog = open(nozzle, 0);
        act(*dialog, kNozzleKey, {L"select 4301 1"});
        EXPECT_EQ(dialog->current().medium, L"HRL") << "a new lower nozzle takes its upper nozzle's medium";
        EXPECT_EQ(shown(*dialog, kMedium), L"Heizung: Rücklauf");
        dialog->DestroyWindow();
    }
    // A lower nozzle with a medium of its own shows it on its tab and keeps it.
    nozzle.getUnten(true)->medium = L"KVL";
    auto dialog = open(nozzle, 0);
    act(*dialog, kNozzleKey, {L"select 4301 1"});
    EXPECT_EQ(shown(*dialog, kMedium), L"Kühlung: Vorlauf");
    // Activated first, as an inactive nozzle's fields are locked; only then is its medium chosen.
    act(*dialog, kNozzleKey, {L"check 4302 1", L"select 4306 \"Heizung Vorlauf\""});
    EXPECT_EQ(dialog->current().medium, L"HVL");
    act(*dialog, kNozzleKey, {L"select 4301 0"});
    EXPECT_EQ(shown(*dialog, kMedium), L"Heizung: Rücklauf") << "the upper nozzle's own";
    EXPECT_EQ(dialog->working().medium, L"HRL");
    // The drawing knows no "VL": flow keeps the medium its entry shows.
    act(*dialog, kNozzleKey, {L"click 4304"});
    EXPECT_EQ(dialog->working().returnFlag, 0);
    EXPECT_EQ(dialog->working().medium, L"HRL");
    EXPECT_EQ(shown(*dialog, kMedium), L"Heizung: Rücklauf");
    dialog->DestroyWindow();
    media.setRecords(installed);
}

TEST_F(NozzleDialogTest, ListLabelsPerPairOrPerNozzle)
{
    useType(L"Sinus");
    nozzles(3);
    setUp.getStutzen(2, false)->returnFlag = 0;
    // Labels count from 1 and add VL for flag 0 and RL for flag 1. With three nozzles the third
    // has no partner and forms an entry by itself.
    EXPECT_EQ(verteilerStutzenLabels(setUp, true), (std::vector<std::wstring>{L"1-VL/2-RL", L"3-VL"}));
    EXPECT_EQ(verteilerStutzenLabels(setUp, false), (std::vector<std::wstring>{L"1-VL", L"2-RL", L"3-VL"}));
    // Deleting the second pair entry takes only the nozzle without partner.
    ASSERT_EQ(runList(VerteilerListDialog::kDelete, {L"select 4402 1", L"click IDOK"}), IDOK);
    // Pair entry 1 stands for indices 2 and 3, of which only 2 exists, so nozzles 0 and 1 stay.
    EXPECT_EQ(order(), L"0,1");
    setUp.reset();
    useType(L"Rohrverteiler");
    nozzles(2);
    // This beam kind has no pairs: even when pairs are asked for, each nozzle gets its own entry,
    // without a direction.
    EXPECT_EQ(verteilerStutzenLabels(setUp, true), (std::vector<std::wstring>{L"Stutzen 1", L"Stutzen 2"}));
}

TEST_F(NozzleDialogTest, PairsMoveAndCopyTogether)
{
    // With pairs, entry n covers the nozzles 2n and 2n+1; without a chosen target the entry goes
    // to the end. Copying pair 1 before pair 0 puts copies of 2 and 3 in front of 0,1,2,3, which
    // gives "2,3,0,1,2,3".
    struct Case {
        const char* name;
        VerteilerListDialog which;
        int nozzles;
        std::vector<std::wstring> actions;
        std::wstring order;
    } cases[] = {
        {"pair 0 moved to the end", VerteilerListDialog::kMove, 6, {L"select 4402 0", L"click IDOK"}, L"2,3,4,5,0,1"},
        {"pair 1 copied before pair 0", VerteilerListDialog::kCopy, 4, {L"select 4402 1", L"select 4403 0", L"click IDOK"},
         L"2,3,0,1,2,3"},
        // Copied before itself, the pair's copy is made of both its nozzles.
        {"pair 0 copied before itself", VerteilerListDialog::kCopy, 4, {L"select 4402 0", L"select 4403 0", L"click IDOK"},
         L"0,1,0,1,2,3"},
        {"pair 1 copied before itself", VerteilerListDialog::kCopy, 4, {L"select 4402 1", L"select 4403 1", L"click IDOK"},
         L"0,1,2,3,2,3"},
        {"pair 2 moved before pair 0", VerteilerListDialog::kMove, 6, {L"select 4402 2", L"select 4403 0", L"click IDOK"},
         L"4,5,0,1,2,3"},
        {"single nozzle copied to the end", VerteilerListDialog::kCopy, 4,
         {L"check 4401 0", L"select 4402 1", L"click IDOK"}, L"0,1,2,3,1"},
        {"moving before its successor changes nothing", VerteilerListDialog::kMove, 4,
         {L"check 4401 0", L"select 4402 1", L"select 4403 2", L"click IDOK"}, L"0,1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp.reset();
        useType(L"Sinus");
        nozzles(c.nozzles);
        // Copying a pair before itself is the delicate case: once the first copy stands at index
        // 0, the original's second nozzle has moved from 1 to 2, so reading it by its old index
        // would copy nozzle 0 twice.
        ASSERT_EQ(runList(c.which, c.actions), IDOK);
        EXPECT_EQ(order(), c.order);
    }
}

TEST_F(NozzleDialogTest, ListDialogsWithoutNozzlesCloseAtOnceAndOkNeedsAChoice)
{
    useType(L"Rohrverteiler");
    // Called directly and not through `runList`: no dialog stays open to use up queued actions.
    EXPECT_EQ(runVerteilerStutzenListDialog(nullptr, setUp, VerteilerListDialog::kDelete), IDCANCEL);
    nozzles(2);
    ASSERT_EQ(runList(VerteilerListDialog::kDelete, {L"click IDOK"}), IDOK) << "the first entry is chosen";
    EXPECT_EQ(order(), L"1");
}

TEST_F(NozzleDialogTest, CancellingTheNewNozzlesDataTakesBothInsertedNozzlesOut)
{
    useType(L"Sinus");
    nozzles(2);
    // Insertion runs through two dialogs, the list for the place and then the nozzle dialog for
    // the data, so both keys are queued in advance. The call still reports IDOK, because the list
    // itself was confirmed.
    queue({L"30075 select 4403 0", L"30075 click IDOK", kNozzleKey + L" click IDCANCEL"});
    ASSERT_EQ(runVerteilerStutzenListDialog(nullptr, setUp, VerteilerListDialog::kInsert), IDOK);
    EXPECT_EQ(order(), L"0,1");

    // Accepted: the second new nozzle runs opposite to the first.
    queue({L"30075 select 4403 0", L"30075 click IDOK", kNozzleKey + L" set 4303 neu", kNozzleKey + L" key 4303 TAB",
           kNozzleKey + L" click IDOK", kNozzleKey + L" click IDOK"});
    ASSERT_EQ(runVerteilerStutzenListDialog(nullptr, setUp, VerteilerListDialog::kInsert), IDOK);
    // The name was typed only once; the second dialog was confirmed as it opened, so the second
    // nozzle had its name from the first.
    EXPECT_EQ(order(), L"neu,neu,0,1");
    EXPECT_EQ(setUp.getStutzen(0, false)->returnFlag, 0);
    EXPECT_EQ(setUp.getStutzen(1, false)->returnFlag, 1);
    // Nothing clears the records between the two runs, so the three messages belong to both
    // together, and the last one introduces the second nozzle's data.
    const auto texts = boxes();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], L"Bitte jetzt Daten für zweiten neuen Stutzen eintragen.");
}

}  // namespace
