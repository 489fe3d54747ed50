// The vessel builder driven as a planner would: pages and page buttons, nozzle list, the
// position fields and their refusals, fields taken over only when changed, DN entries matched
// by the whole number, the vessel files named when they fail, and the links to a drawn vessel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "AcDbObjectPointer.h"
#include "CNorvakBehaelterStutzen.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "WinInput.h"
#include "WinMessageBox.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehDialogIds.h"
#include "nvkBehPropPages.h"
#include "nvkBehaelterKataloge.h"
#include "nvkDbNetComponent.h"
#include "nvkGewerkeManager.h"
#include "vessel_fixture.h"
#include "sformat.h"

using namespace behIds;

namespace {

// The decimal text of an id. The queued actions are plain text, so a dialog template or a control
// is addressed by its number: act puts key(templateId) in front, and some actions name a control
// with it.
std::wstring key(unsigned id)
{
    return std::to_wstring(id);
}

// One builder per test, driven by text actions. Tests change the builder in two ways: through act
// and type, as a user would, or by writing into aktBehaelter and calling loadControls so that the
// pages show it. Message box records are not cleared here; a test that counts boxes clears them
// right before the step it judges.
class VesselDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const DlgTemplate& t : vesselDialogTemplates()) mfcRegisterDialogTemplate(t, nullptr);
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
        HostInput::instance().clear();
        // Process id and test name together keep test processes running side by side, and the
        // tests of one process, out of each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("vessel_dialog_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // Every scripted action reached a control a user could use.
        for (const std::wstring& line : nvkDialogs::logLines())
            EXPECT_EQ(line.find(L"skipped"), std::wstring::npos) << std::string(line.begin(), line.end());
        // The log is emptied after the loop above has read it; clearing it earlier would let a
        // skipped action pass unnoticed.
        nvkDialogs::clearLog();
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        std::error_code ignored;
        // Gives back the rights on the folder itself, not on those inside it. An unwritable folder
        // inside can still be removed while it is empty, because removing a directory needs write
        // access to its parent. The error_code overloads keep a failed clean-up from throwing out
        // of TearDown.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    // A modeless builder whose controls stay for the checks; actions run as they are queued.
    void open()
    {
        // A test may call open again, as the loop over lying vessels does. The new builder is
        // constructed first and the old one deleted on assignment, so a reference to the old
        // aktBehaelter is dead afterwards and must be taken anew.
        dialog = std::make_unique<nvKBehBauMainDlg>(nullptr);
        ASSERT_TRUE(dialog->Create(kMainDialog, nullptr));
        // A child window counts as visible only while its parents are shown, so the
        // IsWindowVisible checks on pages and buttons need the builder itself on screen.
        dialog->ShowWindow(SW_SHOW);
    }
    // Runs one action against the open builder: the template id says which page is meant, the rest
    // what to do there. The action has to be consumed within the call. One that was not is
    // reported and then dropped, so that it cannot strike a later step. Actions for a dialog that
    // opens later are queued directly instead.
    void act(unsigned templateId, const std::wstring& action)
    {
        ASSERT_TRUE(nvkDialogs::queueAction(key(templateId) + L" " + action)) << action.c_str();
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "not taken: " << std::string(action.begin(), action.end());
        nvkDialogs::clearActions();
    }
    // Types into a field of a page and leaves it with Tab.
    void type(unsigned page, int field, const std::wstring& text)
    {
        // The text goes into the action without quotes. For an empty text or one with spaces,
        // build the action by hand with quotes, as the test of absurd texts does.
        act(page, L"set " + std::to_wstring(field) + L" " + text);
        // Setting the text alone is not the whole entry: the checks and the take-over into the
        // vessel are expected once the field is left.
        act(page, L"key " + std::to_wstring(field) + L" TAB");
    }
    // What a control shows, as opposed to what the vessel stores. The tests compare both, since a
    // refused entry must leave the stored value alone and also put the old text back.
    std::wstring text(CWnd* window, int id) const
    {
        CString value;
        window->GetDlgItemText(id, value);
        return value.str();
    }
    // The caption of a page button. It changes with the shape and position of the vessel, and a
    // button without a page carries "-".
    std::wstring pageButton(int page) const
    {
        CString value;
        dialog->pageButton(page).GetWindowText(value);
        return value.str();
    }
    // The common start: DN 1000, 500 above the floor, 2000 high, so the total height field shows
    // 2500. The position (lage) is not set here; the tests rely on a new vessel not being a lying
    // one. open must have run before, and loadControls comes last because the pages do not see
    // values written straight into the vessel.
    void setStanding()
    {
        CNorvakBehaelter& vessel = dialog->aktBehaelter;
        vessel.setNennweite(1000);
        vessel.hoeheUeberBoden = 500;
        vessel.hoehe = 2000;
        dialog->loadControls();
    }

    // Members are destroyed in reverse order, so the builder goes first and the drawing it works
    // on last. Keep drawing declared before dialog.
    VesselDrawing drawing;
    std::filesystem::path folder;
    std::unique_ptr<nvKBehBauMainDlg> dialog;
};

// The list holds DN 150, DN 200, DN 15 and DN 15.5 at 0 to 3. Asked for the whole number, "DN 15"
// passes over DN 150 and gives 2; asked as a mere prefix, it gives 0, the first entry starting
// with it. "DN 20" as a whole number gives -1 although DN 200 starts with it, and an empty prefix
// matches nothing.
TEST_F(VesselDialogTest, DnEntriesMatchTheWholeNumber)
{
    open();
    CComboBox& list = dialog->behRound->m_nennweite;
    behpage::fill(list, {L"DN 150", L"DN 200", L"DN 15", L"DN 15.5"});
    struct Case {
        std::wstring prefix;
        bool whole;
        int expected;
    } cases[] = {
        {L"DN 15", true, 2},    {L"DN 15", false, 0}, {L"DN 200", true, 1},
        {L"DN 20", true, -1},   {L"DN 1", true, -1},  {L"", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix.begin(), c.prefix.end()));
        EXPECT_EQ(behpage::findEntry(list, c.prefix, c.whole), c.expected);
    }
    behpage::fill(list, {L"DN 150", L"DN 200"});
    EXPECT_EQ(behpage::findEntry(list, L"DN 15", true), -1) << "no entry: nothing is selected";
    EXPECT_DOUBLE_EQ(behpage::numberOfText(L"PN 2.5"), 2.5);
    // A text without a number reads as 0, which a real 0 does too. holdsNumber is what tells the
    // two apart.
    EXPECT_DOUBLE_EQ(behpage::numberOfText(L"PN"), 0.0);
    EXPECT_FALSE(behpage::holdsNumber(L"abc"));
    // The window is destroyed while the builder object still exists; the fixture deletes the
    // object afterwards.
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, WithoutThePartsSetsTheBuilderSaysSoAndCloses)
{
    // The drawing of this test has no vessel sets and no activated catalogue offers them.
    ConstructionDrawing bare;
    // The manager is one object for the whole process, so the catalogue list set here would reach
    // later tests.
    nvkGewerkeManager::instance()->setActivatedCatalogs({L"KEIN_KATALOG"});
    nvkMessageBoxes::clearRecords();
    nvKBehBauMainDlg builder;
    // No action is queued for this dialog. DoModal has to come back by itself with IDCANCEL; a
    // builder that opened normally would find nobody to close it.
    EXPECT_EQ(builder.DoModal(), IDCANCEL);
    // Emptied before the assertions, because a failing ASSERT_EQ leaves the test at once and would
    // skip the reset.
    nvkGewerkeManager::instance()->setActivatedCatalogs({});
    const auto texts = VesselDrawing::boxes();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(L"Material für den Behälterbau"), std::wstring::npos);
}

// The same button stands for different lists depending on the shape. On a round vessel 1, 2 and 3
// are body, bottom and lid; on a rectangular one 1 is the bottom, 2 the lid and 4 the left face.
// Tests that click kPageButton0 + n must therefore know the form first.
TEST_F(VesselDialogTest, PageButtonsFollowTheShapeAndPagesEditTheirLists)
{
    open();
    EXPECT_EQ(pageButton(1), L"Stutzen Körper");
    EXPECT_EQ(pageButton(2), L"Stutzen Boden");
    EXPECT_FALSE(dialog->pageButton(4).IsWindowVisible());
    EXPECT_EQ(pageButton(4), L"-");
    EXPECT_TRUE(dialog->behRound->IsWindowVisible());

    act(kBehMainPage, L"select " + std::to_wstring(kAusfuehrung) + L" 1");
    EXPECT_EQ(dialog->aktBehaelter.lage, 1);
    EXPECT_EQ(pageButton(2), L"Stutzen links");
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 2));
    // Lying down changes the caption to "Stutzen links" but not the list behind it: the nozzles
    // are still those of stutzenBoden.
    EXPECT_EQ(dialog->getCurrentList(), &dialog->aktBehaelter.stutzenBoden);
    EXPECT_EQ(dialog->pageButton(2).GetSwitchStatus(), 1);
    EXPECT_EQ(dialog->pageButton(0).GetSwitchStatus(), 0);
    EXPECT_FALSE(dialog->stTop->IsWindowVisible()) << "no nozzle yet";

    // Back to the vessel's own page before its type is changed. TearDown fails the test if an
    // action was logged as skipped, so pages are edited while they are on show.
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0));
    act(kBehMainPage, L"select " + std::to_wstring(kTyp) + L" 1");
    EXPECT_EQ(dialog->aktBehaelter.form, 1);
    EXPECT_FALSE(dialog->behMain->m_ausfuehrung.IsWindowEnabled());
    // A rectangular vessel has no choice of standing or lying, so the list is emptied as well as
    // disabled.
    EXPECT_EQ(dialog->behMain->m_ausfuehrung.GetCount(), 0);
    EXPECT_TRUE(dialog->behRect->IsWindowVisible());
    EXPECT_FALSE(dialog->behRound->IsWindowVisible());
    EXPECT_EQ(pageButton(1), L"Stutzen Boden");
    EXPECT_EQ(pageButton(6), L"Stutzen hinten");
    EXPECT_TRUE(dialog->pageButton(6).IsWindowVisible());
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, NozzlesAreNamedCopiedAndDeleted)
{
    open();
    setStanding();
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 1));
    // The list is a member of aktBehaelter and holds pointers, so this reference stays good while
    // nozzles are added and deleted. A nozzle taken out of it must not be used any more.
    CNorvakStutzenListe& body = dialog->aktBehaelter.stutzenKoerper;
    act(kStMainPage, L"click " + std::to_wstring(kStNeu));
    ASSERT_EQ(body.GetSize(), 1);
    EXPECT_EQ(body[0]->name, L"Stutzen Nr.1");
    EXPECT_EQ(dialog->stMain->images(), std::vector<int>{0}) << "no DN, pressure or projection yet";
    // The two state images: a red mark for a faulty nozzle, a green one for a valid nozzle, on
    // a transparent ground.
    const CImageList& states = dialog->stMain->stateImages();
    // The marks are checked by sample points: the middle (8, 8) carries the colour, and the
    // corners (0, 0) and (15, 15) are transparent.
    ASSERT_EQ(states.GetImageCount(), 2);
    EXPECT_EQ(states.pixel(0, 8, 8), RGB(0xD0, 0x20, 0x20));
    EXPECT_EQ(states.pixel(1, 8, 8), RGB(0x20, 0xA0, 0x20));
    EXPECT_TRUE(states.isTransparent(0, 0, 0));
    EXPECT_TRUE(states.isTransparent(1, 15, 15));
    EXPECT_TRUE(dialog->stMain->GetDlgItem(kStKopieren)->IsWindowEnabled());
    EXPECT_TRUE(dialog->stBody->IsWindowVisible());

    // The quotes keep "DN 50" together as one entry despite its space.
    act(kStRoundBodyPage, L"select " + std::to_wstring(kStNennweite) + L" \"DN 50\"");
    type(kStRoundBodyPage, kStAuskragung, L"300");
    EXPECT_DOUBLE_EQ(body[0]->nennweite, 50);
    EXPECT_DOUBLE_EQ(body[0]->auskragung, 300);
    EXPECT_EQ(dialog->stMain->images(), std::vector<int>{1});

    // The copy takes over DN and pipe catalogue, becomes the selected row and is what the data
    // page edits. The 350 typed next must reach the copy alone while the source stays at 300,
    // which shows that the two share no nozzle object.
    act(kStMainPage, L"click " + std::to_wstring(kStKopieren));
    ASSERT_EQ(body.GetSize(), 2);
    EXPECT_EQ(body[1]->name, L"Kopie von Stutzen Nr.1");
    EXPECT_DOUBLE_EQ(body[1]->nennweite, 50);
    EXPECT_EQ(body[1]->rohrKatalog, body[0]->rohrKatalog);
    EXPECT_EQ(dialog->getSelectedIndex(), 1);
    EXPECT_EQ(dialog->stBody->current(), body[1]) << "the copy is edited, not its source";
    type(kStRoundBodyPage, kStAuskragung, L"350");
    EXPECT_DOUBLE_EQ(body[1]->auskragung, 350);
    EXPECT_DOUBLE_EQ(body[0]->auskragung, 300);
    act(kStMainPage, L"click " + std::to_wstring(kStNeu));
    // The number follows the place in the list, not the count of names of this pattern: the copy
    // holds the second place, so the next new nozzle is number 3.
    EXPECT_EQ(body[2]->name, L"Stutzen Nr.3");

    // Setting text on the list edits the label of the selected row, here the third nozzle.
    act(kStMainPage, L"set " + std::to_wstring(kStList) + L" Zulauf");
    EXPECT_EQ(body[2]->name, L"Zulauf");
    // A nozzle keeps a name: an emptied label is refused with a word.
    nvkMessageBoxes::clearRecords();
    act(kStMainPage, L"set " + std::to_wstring(kStList) + L" \"\"");
    EXPECT_EQ(body[2]->name, L"Zulauf");
    EXPECT_EQ(VesselDrawing::boxes().size(), 1u);
    act(kStMainPage, L"click " + std::to_wstring(kStLoeschen));
    ASSERT_EQ(body.GetSize(), 2);
    EXPECT_EQ(dialog->getSelectedIndex(), 0) << "deleting the last of three selects the first";
    EXPECT_EQ(dialog->getCurrentStutzen(), body[0]);
    EXPECT_EQ(dialog->stBody->current(), body[0]);

    act(kStMainPage, L"select " + std::to_wstring(kStList) + L" 1");
    EXPECT_EQ(dialog->getSelectedIndex(), 1);
    act(kStMainPage, L"click " + std::to_wstring(kStLoeschen));
    // The second click needs no selection in between, because deleting a nozzle leaves a remaining
    // one selected.
    act(kStMainPage, L"click " + std::to_wstring(kStLoeschen));
    EXPECT_EQ(body.GetSize(), 0);
    EXPECT_FALSE(dialog->stMain->GetDlgItem(kStLoeschen)->IsWindowEnabled());
    EXPECT_FALSE(dialog->stBody->IsWindowVisible()) << "no nozzle: no data page";
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, BodyPositionsFollowTheDesignAndAnglesSurviveTabbing)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    // After the list come DN, projection, angle and distance. For a body nozzle the distance runs
    // from the lower end of a standing vessel and from the left end of a lying one.
    CNorvakBehaelterStutzen* nozzle = VesselDrawing::addNozzle(vessel, vessel.stutzenKoerper, 50, 300, 0, 300);
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 1));
    const double LB = vessel.getBodenLaenge(), LD = vessel.getDeckelLaenge();
    // With a head length of 0 the second and third position fields would show the same number, and
    // a mix-up of the two would go unseen.
    ASSERT_GT(LB, 0.0);
    std::wstring expected = sformat(L"%.0f", 300 - LB);
    CWnd* page = dialog->stBody.get();
    // Standing, one stored distance of 300 is shown from several origins: 500 + 300 = 800 from the
    // floor, 300 from the vessel's lower end and 300 - LB from the lower end of the shell. The
    // fourth field has no use here and is hidden.
    EXPECT_EQ(text(page, kStPos1), L"800");
    EXPECT_EQ(text(page, kStPos1 + 1), L"300");
    EXPECT_EQ(text(page, kStPos1 + 2), expected);
    EXPECT_FALSE(page->GetDlgItem(kStPos1 + 3)->IsWindowVisible());
    type(kStRoundBodyPage, kStPos1, L"900");
    // Typed from the floor, stored from the vessel's end: 900 - 500 = 400.
    EXPECT_DOUBLE_EQ(nozzle->abstand, 400);

    // Lying, length 2000: 300, 1700, 300 - LB, 1700 - LD.
    nozzle->abstand = 300;
    vessel.setLage(1);
    dialog->loadControls();
    EXPECT_EQ(text(page, kStPosCaption1), L"Abstand von links [A1]");
    EXPECT_EQ(text(page, kStPos1), L"300");
    EXPECT_EQ(text(page, kStPos1 + 1), L"1700");
    expected = sformat(L"%.0f", 1700 - LD);
    EXPECT_EQ(text(page, kStPos1 + 3), expected);

    // A radial nozzle turns with its place; 22.5 degrees survive tabbing through the field.
    type(kStRoundBodyPage, kStWinkel, L"22.5");
    // The field takes degrees, the nozzle keeps radians: 22.5 degrees are stored as about 0.3927.
    // The direction was equal to the angle before, so it goes along.
    EXPECT_NEAR(nozzle->winkel, 22.5 * M_PI / 180, 1e-12);
    EXPECT_NEAR(nozzle->ausrichtung, 22.5 * M_PI / 180, 1e-12);
    // Tab without typing. An unchanged field must not be read back, since a text rounded to fewer
    // digits would shift the stored angle a little with each pass.
    act(kStRoundBodyPage, L"key " + std::to_wstring(kStWinkel) + L" TAB");
    act(kStRoundBodyPage, L"key " + std::to_wstring(kStAusrichtung) + L" TAB");
    EXPECT_NEAR(nozzle->winkel, 22.5 * M_PI / 180, 1e-12);
    EXPECT_NEAR(nozzle->ausrichtung, 22.5 * M_PI / 180, 1e-12);
    // Direction 0 against a place at 22.5 degrees makes the nozzle no longer radial, so the move
    // to 90 degrees below changes the place and leaves the direction.
    type(kStRoundBodyPage, kStAusrichtung, L"0");
    type(kStRoundBodyPage, kStWinkel, L"90");
    EXPECT_NEAR(nozzle->winkel, M_PI / 2, 1e-12);
    EXPECT_NEAR(nozzle->ausrichtung, 0.0, 1e-12) << "a nozzle turned away keeps its direction";
    dialog->DestroyWindow();
}

// An entry out of range costs one message and changes nothing. Since every case is refused, the
// cases do not depend on each other and each expects the starting values. A total height of 400,
// for example, would leave 400 - 500 = -100 for the vessel and goes back to 2500.
TEST_F(VesselDialogTest, FieldsRefuseValuesOutOfRangeAndKeepTheStoredOne)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    CNorvakBehaelterStutzen* nozzle = VesselDrawing::addNozzle(vessel, vessel.stutzenKoerper, 50, 300, 0, 300);
    struct Case {
        const char* name;
        unsigned page;
        int field;
        std::wstring typed;
        std::wstring shownAfter;
    } cases[] = {
        {"negative height above floor", kRoundPage, kHoehe1, L"-5", L"500"},
        {"vessel height 0", kRoundPage, kHoehe2, L"0", L"2000"},
        {"absurd vessel height", kRoundPage, kHoehe2, L"1e9", L"2000"},
        {"total height below the floor height", kRoundPage, kHoehe3, L"400", L"2500"},
        {"feet count not a number", kRoundPage, kFussAnzahl, L"drei", L"3"},
        {"negative feet count", kRoundPage, kFussAnzahl, L"-2", L"3"},
        {"negative pressure in pascal", kBehMainPage, kPascal, L"-100000", L"600000"},
        {"pressure without a number", kBehMainPage, kDruck, L"PN", L"PN 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        type(c.page, c.field, c.typed);
        EXPECT_EQ(VesselDrawing::boxes().size(), 1u) << "a message names the range";
        // The cast gives both branches the common type CWnd*; the two pages are of different
        // classes, which the conditional operator would not join by itself.
        CWnd* page = c.page == kRoundPage ? static_cast<CWnd*>(dialog->behRound.get()) : dialog->behMain.get();
        EXPECT_EQ(text(page, c.field), c.shownAfter);
    }
    EXPECT_DOUBLE_EQ(vessel.hoeheUeberBoden, 500);
    EXPECT_DOUBLE_EQ(vessel.hoehe, 2000);
    EXPECT_EQ(vessel.fussAnzahl, 3);
    EXPECT_DOUBLE_EQ(vessel.druck, 6);

    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 1));
    // The positions are refused by where they lead: 2500 from the lower end is past the height of
    // 2000, and 100 from the floor would be 100 - 500 = -400 from the lower end. The stored values
    // are checked once after the loop.
    const struct {
        const char* name;
        int field;
        std::wstring typed;
    } nozzleCases[] = {
        {"projection 0", kStAuskragung, L"0"},
        {"above the vessel", kStPos1 + 1, L"2500"},
        {"below the bottom", kStPos1, L"100"},
        {"tilt of 90 degrees", kStAxial, L"90"},
        {"angle of 1000 degrees", kStWinkel, L"1000"},
    };
    for (const auto& c : nozzleCases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        type(kStRoundBodyPage, c.field, c.typed);
        EXPECT_EQ(VesselDrawing::boxes().size(), 1u);
    }
    EXPECT_DOUBLE_EQ(nozzle->auskragung, 300);
    EXPECT_DOUBLE_EQ(nozzle->abstand, 300);
    EXPECT_DOUBLE_EQ(nozzle->axialeAbweichung, 0);
    EXPECT_DOUBLE_EQ(nozzle->winkel, 0);
    dialog->DestroyWindow();
}

// A lying vessel stands on its axis height: an axis lower than the shell's radius would put
// the shell into the floor and is refused; the radius itself (the shell on the floor) is taken.
TEST_F(VesselDialogTest, ALyingVesselsAxisIsNotPutBelowItsRadius)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    vessel.lage = 1;
    // Starts above the limit: the radius at DN 1000 is 500.
    vessel.hoeheUeberBoden = 800;
    dialog->loadControls();
    ASSERT_TRUE(vessel.isLying());
    const struct {
        const char* name;
        std::wstring typed;
        bool refused;
        double kept;
    } cases[] = {
        {"into the floor", L"300", true, 800},
        {"on the floor", L"0", true, 800},
        {"shell on the floor", L"500", false, 500},
        {"above the floor", L"900", false, 900},
    };
    // The cases build on each other. Both refused heights leave the 800 set above, then 500 is
    // taken because it equals the radius, then 900. Reordering them changes the expected values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        type(kRoundPage, kHoehe1, c.typed);
        EXPECT_EQ(VesselDrawing::boxes().size(), c.refused ? 1u : 0u);
        EXPECT_DOUBLE_EQ(vessel.hoeheUeberBoden, c.kept);
    }
    dialog->DestroyWindow();
}

// A lying vessel whose axis came below its radius by another way than its height field (a larger
// DN chosen afterwards, a standing vessel turned to lying) is not drawn into the floor: drawing
// it is refused with a message, and nothing is placed.
TEST_F(VesselDialogTest, ALyingVesselWithItsAxisBelowItsRadiusIsNotDrawn)
{
    // The limit is half the DN. DN 1000 needs an axis at 500, so 300 is too low and 600 will do;
    // DN 500 needs 250, and exactly 250 is drawn. For the standing vessel 300 was a permitted
    // height until lying down made it the height of the axis.
    const struct {
        const char* name;
        int lage;
        double dn, height;
        const wchar_t* chosenDn;  // chosen on the page afterwards, or null
        bool turnedLying;         // "liegend" chosen on the main page afterwards
        bool drawn;
    } cases[] = {
        {"a larger DN chosen after the height", 1, 500, 300, L"DN 1000", false, false},
        {"a standing vessel turned lying", 2, 1000, 300, nullptr, true, false},
        {"the shell on the floor", 1, 500, 250, nullptr, false, true},
        {"a larger DN and a height above it", 1, 500, 600, L"DN 1000", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        CNorvakBehaelter& vessel = dialog->aktBehaelter;
        vessel.setLage(c.lage);
        vessel.setNennweite(c.dn);
        vessel.hoeheUeberBoden = c.height;
        vessel.hoehe = 2000;
        vessel.fussAnzahl = 1;
        dialog->loadControls();
        // Choosing a DN does not check or lift the axis height. That is why the same rule has to
        // hold again when drawing.
        if (c.chosenDn) act(kRoundPage, L"select " + key(kNennweite) + L" \"" + c.chosenDn + L"\"");
        if (c.turnedLying) act(kBehMainPage, L"select " + key(kAusfuehrung) + L" 1");
        ASSERT_TRUE(vessel.isLying());
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        // The answer for the placement prompt, laid ready before the click. If the drawing is
        // refused before anything is asked, it is still in the queue, which is what queued() shows
        // below.
        HostInput::instance().push(L"0,0,0");
        act(kMainDialog, L"click " + key(kZeichnen));
        EXPECT_EQ(!dialog->gezeichneterBehaelter.isNull(), c.drawn);
        EXPECT_EQ(VesselDrawing::boxes().size(), c.drawn ? 0u : 1u) << "the planner is told why";
        EXPECT_EQ(HostInput::instance().queued(), c.drawn ? 0u : 1u) << "no placement asked";
        HostInput::instance().clear();
        dialog->DestroyWindow();
    }
}

// Texts no vessel can be built from, typed into every number field of the vessel's pages and
// of a nozzle's: each is refused with one message, the field shows what it showed, and the
// vessel and the nozzle keep their values.
TEST_F(VesselDialogTest, AbsurdTextsInEveryNumberFieldAreRefusedAndTheValueKept)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    CNorvakBehaelterStutzen* nozzle = VesselDrawing::addNozzle(vessel, vessel.stutzenKoerper, 50, 300, 0, 300);
    // Different ways to go wrong: 1 with 399 zeros is beyond the range of a double, 1e300 fits but
    // is no size for a vessel, nan and inf are words number parsers commonly accept, 12a has a
    // tail behind its digits, and the last is empty.
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"nan", L"inf", L"12a", L""};
    // The stored numbers in one vector, so a stray change to any of them by another field's entry
    // is caught too. The comparison is exact, and a NaN that slipped in would fail it, as NaN
    // equals nothing.
    auto snapshot = [&] {
        return std::vector<double>{vessel.hoeheUeberBoden, vessel.hoehe,         static_cast<double>(vessel.fussAnzahl),
                                   vessel.fussAbstandX,    vessel.fussAbstandY,  vessel.fussBreite,
                                   vessel.fussTiefe,       vessel.druck,         nozzle->auskragung,
                                   nozzle->abstand,        nozzle->axialeAbweichung, nozzle->winkel};
    };
    const std::vector<double> before = snapshot();
    // Tries all texts on each usable field of one page. The page must be on show when this is
    // called, because hidden fields are passed over.
    auto tryAll = [&](unsigned pageId, CWnd* page, std::initializer_list<int> fields) {
        int tried = 0;
        for (int field : fields) {
            CWnd* edit = page->GetDlgItem(field);
            if (!edit->IsWindowEnabled() || !edit->IsWindowVisible()) continue;
            ++tried;
            const std::wstring shown = text(page, field);
            for (const std::wstring& typed : texts) {
                // The text in the trace is cut to 12 characters, or the 400 digits of the first
                // one would fill the report.
                SCOPED_TRACE(testing::Message() << "page " << pageId << " field " << field << " text \""
                                                << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12))
                                                << "\"");
                nvkMessageBoxes::clearRecords();
                // Quoted, so that the empty text is a valid action as well.
                act(pageId, L"set " + std::to_wstring(field) + L" \"" + typed + L"\"");
                act(pageId, L"key " + std::to_wstring(field) + L" TAB");
                // The pressure fields read the digits of what is typed ("PN 12" as "12a" does).
                if (typed == L"12a" && (field == kDruck || field == kPascal)) {
                    EXPECT_TRUE(VesselDrawing::boxes().empty());
                    // The 12 was taken as a pressure, so the former text is typed in again.
                    // Without that the remaining text would be measured against a changed vessel;
                    // the ASSERT below stops this page if the values did not come back.
                    act(pageId, L"set " + std::to_wstring(field) + L" \"" + shown + L"\"");
                    act(pageId, L"key " + std::to_wstring(field) + L" TAB");
                    ASSERT_EQ(snapshot(), before);
                    continue;
                }
                EXPECT_EQ(VesselDrawing::boxes().size(), 1u) << "the planner is told why";
                EXPECT_EQ(text(page, field), shown);
                EXPECT_EQ(snapshot(), before);
            }
        }
        // Up to two fields may be passed over: with three feet kFussAbstandY is disabled, and on a
        // standing vessel the fourth position field is hidden.
        EXPECT_GE(tried, static_cast<int>(fields.size()) - 2) << pageId;
    };
    tryAll(kRoundPage, dialog->behRound.get(),
           {kHoehe1, kHoehe2, kHoehe3, kFussAnzahl, kFussAbstandX, kFussAbstandY, kFussBreite, kFussTiefe});
    tryAll(kBehMainPage, dialog->behMain.get(), {kDruck, kPascal});
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 1));
    tryAll(kStRoundBodyPage, dialog->stBody.get(),
           {kStPos1, kStPos1 + 1, kStPos1 + 2, kStPos1 + 3, kStAuskragung, kStWinkel, kStAusrichtung, kStAxial});
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, VesselPagesSetHeightsPressureAndTheRingOfThreeFeet)
{
    open();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    // The ring rule below holds for three feet, so the test first makes sure that a new vessel has
    // them.
    ASSERT_EQ(vessel.fussAnzahl, 3);
    act(kRoundPage, L"select " + std::to_wstring(kNennweite) + L" \"DN 500\"");
    EXPECT_DOUBLE_EQ(vessel.nennweite, 500);
    // 0.7 x 500 = 350. The DN 1000 chosen next would give 700, but the distance is no longer unset
    // and is left alone.
    EXPECT_DOUBLE_EQ(vessel.fussAbstandX, 350) << "three feet on a ring of 0.7 DN";
    act(kRoundPage, L"select " + std::to_wstring(kNennweite) + L" \"DN 1000\"");
    EXPECT_DOUBLE_EQ(vessel.fussAbstandX, 350) << "a ring already set stays";
    EXPECT_TRUE(dialog->behRound->GetDlgItem(kFussAbstandX)->IsWindowEnabled());
    // Three feet need one distance, the ring. The second distance opens with the fourth foot.
    EXPECT_FALSE(dialog->behRound->GetDlgItem(kFussAbstandY)->IsWindowEnabled());

    type(kRoundPage, kHoehe1, L"300");
    type(kRoundPage, kHoehe3, L"1500");
    // The total height is not stored by itself; the vessel's height is what remains above the
    // floor height: 1500 - 300 = 1200.
    EXPECT_DOUBLE_EQ(vessel.hoehe, 1200);
    type(kRoundPage, kFussAnzahl, L"4");
    EXPECT_TRUE(dialog->behRound->GetDlgItem(kFussAbstandY)->IsWindowEnabled());

    type(kBehMainPage, kPascal, L"1000000");
    // 100000 Pa count as 1 in the pressure stage, so 1000000 Pa become 10 and the other field
    // follows with "PN 10".
    EXPECT_DOUBLE_EQ(vessel.druck, 10);
    EXPECT_EQ(text(dialog->behMain.get(), kDruck), L"PN 10");
    // A multi-line field keeps Tab and Enter: it is left by going to another control.
    act(kBehMainPage, L"set " + std::to_wstring(kBeschreibung) + L" \"Heizung: Vorlauf\"");
    // A click on the button of the page already open is enough: it takes the focus off the
    // description, and with that the text is stored.
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0));
    EXPECT_EQ(vessel.beschreibung, L"Heizung: Vorlauf");
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, ViewButtonsShowTheDataFoldersPictures)
{
    open();
    // In the order of the view buttons; the index in this array is the index of the button.
    const wchar_t* const pictures[] = {L"Oben", L"Unten", L"Links", L"Rechts", L"Vorne",
                                       L"Hinten", L"SW", L"SO", L"NO", L"NW"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const std::wstring file = dialog->viewButton(i).bitmapFile().GetString();
        const std::wstring ending = std::wstring(L"Ansichten/Ansicht_") + pictures[i] + L".bmp";
        // Checked before the subtraction below: with a shorter name the unsigned difference would
        // wrap and substr would throw. The comparison covers the end of the path because the data
        // folder in front of it varies.
        ASSERT_GE(file.size(), ending.size());
        EXPECT_EQ(file.substr(file.size() - ending.size()), ending);
        CString caption;
        dialog->viewButton(i).GetWindowText(caption);
        EXPECT_TRUE(caption.IsEmpty()) << "the picture says it";
    }
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, NeuKeepsThePressureWithCataloguesThatServeIt)
{
    open();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    ASSERT_FALSE(vessel.deckelKatalog.isNull()) << "a new vessel starts with dished heads";
    // 1600000 Pa are PN 16. A null head catalogue stands for a flat head, so the change from
    // dished to flat shows as deckelKatalog turning null.
    type(kBehMainPage, kPascal, L"1600000");
    ASSERT_DOUBLE_EQ(vessel.druck, 16);
    ASSERT_TRUE(vessel.deckelKatalog.isNull()) << "the heads do not serve PN 16 and became flat";

    // The builder's vessel is a member, so the reference taken above stays valid and now shows the
    // new vessel.
    act(kMainDialog, L"click " + std::to_wstring(kNeu));
    EXPECT_DOUBLE_EQ(vessel.druck, 16);
    struct Catalogue {
        const char* name;
        AcDbObjectId table;
    } catalogues[] = {{"body", vessel.rohrKatalog}, {"top", vessel.deckelKatalog}, {"bottom", vessel.bodenKatalog}};
    // The ids in the table were read after the click on Neu, so they are the catalogues picked for
    // the new vessel, not those of the old one.
    for (const Catalogue& c : catalogues) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(vesselcatalogue::exceedsMaximum(c.table, vessel.druck));
    }
    // The head lists show what drawing would build: a flat head selects no entry.
    EXPECT_EQ(text(dialog->behRound.get(), kMatDeckel),
              vessel.deckelKatalog.isNull() ? L"" : vessel.getBodenKatalogText(true));
    EXPECT_EQ(text(dialog->behRound.get(), kMatBoden),
              vessel.bodenKatalog.isNull() ? L"" : vessel.getBodenKatalogText(false));
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, HeadAndFaceNozzlePagesShowAndSetTheirPlaces)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    CNorvakBehaelterStutzen* top = VesselDrawing::addNozzle(vessel, vessel.stutzenDeckel, 80, 250, 0, 200);
    top->radial = 1;
    // On a round vessel the third page button leads to the lid.
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 3));
    CWnd* head = dialog->stTop.get();
    EXPECT_EQ(text(head, kStR), L"200");
    EXPECT_EQ(text(head, kStL2), L"");
    EXPECT_FALSE(head->GetDlgItem(kStL2)->IsWindowEnabled());
    // At angle 0 and radius 200 the nozzle sits at X 200, Y 0, so X 0 puts it on the axis. Y 150
    // from there gives X 0, Y 150 and thus a radius of 150, the value that must survive the
    // refused 600, which lies outside the head's radius of 500.
    type(kStRoundTopPage, kStX, L"0");
    EXPECT_NEAR(top->getY(), 0.0, 1e-9);
    type(kStRoundTopPage, kStY, L"150");
    EXPECT_NEAR(top->getX(), 0.0, 1e-9);
    EXPECT_NEAR(top->getY(), 150.0, 1e-9);
    nvkMessageBoxes::clearRecords();
    type(kStRoundTopPage, kStR, L"600");
    EXPECT_EQ(VesselDrawing::boxes().size(), 1u) << "outside the head";
    EXPECT_NEAR(top->abstand, 150.0, 1e-9);

    // Rectangular 1000 x 800 x 600 (B x T x H): the left face spans the depth and the height.
    vessel.setForm(1);
    vessel.breite = 1000;
    vessel.tiefe = 800;
    vessel.hoehe = 600;
    CNorvakBehaelterStutzen* left = VesselDrawing::addNozzle(vessel, vessel.stutzenLinks, 50, 200, 0, 0);
    dialog->loadControls();
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 4));
    CWnd* face = dialog->stRect.get();
    EXPECT_EQ(dialog->getCurrentStutzen(), left);
    // X1 and Y1 are measured from an edge, while the nozzle stores its offset from the middle.
    // Offset 0 therefore shows half the face: 800 / 2 = 400 and 600 / 2 = 300.
    EXPECT_EQ(text(face, kStX1), L"400");
    EXPECT_EQ(text(face, kStY1), L"300");
    EXPECT_TRUE(face->GetDlgItem(kStYF)->IsWindowVisible());
    type(kStRectPage, kStX1, L"100");
    // On a flat face winkel holds an offset in millimetres, not an angle: 100 - 400 = -300.
    EXPECT_DOUBLE_EQ(left->winkel, -300);
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 2));
    // The list holds bare pointers and does not delete what they point to, so the nozzles are
    // deleted before RemoveAll. The pages learn of it through loadControls further down; until
    // then nothing should be done on the lid page.
    for (std::intptr_t i = 0; i < vessel.stutzenDeckel.GetSize(); ++i) delete vessel.stutzenDeckel[i];
    vessel.stutzenDeckel.RemoveAll();
    VesselDrawing::addNozzle(vessel, vessel.stutzenDeckel, 50, 200, 0, 0);
    dialog->loadControls();
    // The lid spans width and depth, so the middle is now 1000 / 2 = 500 and 800 / 2 = 400.
    EXPECT_EQ(text(face, kStX1), L"500");
    EXPECT_EQ(text(face, kStY1), L"400");
    EXPECT_FALSE(face->GetDlgItem(kStYF)->IsWindowVisible());
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, ANozzleLeftOffASmallerFaceIsBroughtBackOneOffsetAtATime)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    // A head nozzle 300 mm off the axis in X and in Y, then the vessel made DN 400.
    CNorvakBehaelterStutzen* top = VesselDrawing::addNozzle(vessel, vessel.stutzenDeckel, 50, 250, 0, 0);
    // Set on the nozzle itself, past the checks of the fields. At DN 1000 the place is on the
    // head, about 424 from the axis; at DN 400 the radius is 200 and both offsets are too large.
    top->setX(300);
    top->setY(300);
    vessel.setNennweite(400);
    dialog->loadControls();
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 3));
    struct Entry {
        const char* name;
        int field;
        std::wstring typed;
        bool refused;
    };
    // The entries run in this order on one nozzle. X may go to 0 although Y is still at 300,
    // otherwise neither offset could ever be mended alone. Going farther off is refused, and so is
    // Y 300 at the end, though the nozzle had that value before: once back on the head it may not
    // leave it.
    const Entry headEntries[] = {
        {"X farther off", kStX, L"350", true},
        {"X back to the axis", kStX, L"0", false},
        {"Y farther off", kStY, L"-350", true},
        {"Y back to the axis", kStY, L"0", false},
        {"Y out again beyond the smaller head", kStY, L"300", true},
    };
    for (const Entry& e : headEntries) {
        SCOPED_TRACE(e.name);
        nvkMessageBoxes::clearRecords();
        type(kStRoundTopPage, e.field, e.typed);
        EXPECT_EQ(VesselDrawing::boxes().size(), e.refused ? 1u : 0u);
    }
    EXPECT_NEAR(top->getX(), 0.0, 1e-9);
    EXPECT_NEAR(top->getY(), 0.0, 1e-9);

    // A left-face nozzle at XA 350, YA 250 on a 1000 x 800 x 600 box, then the box made
    // 1000 x 400 x 300: both offsets lie off the face.
    vessel.setForm(1);
    vessel.breite = 1000;
    vessel.tiefe = 800;
    vessel.hoehe = 600;
    // For a face nozzle the last two arguments are the offsets from the middle, XA 350 and YA 250.
    // They fit the half sizes 400 and 300, but not the 200 and 150 that the smaller box leaves.
    CNorvakBehaelterStutzen* left = VesselDrawing::addNozzle(vessel, vessel.stutzenLinks, 50, 200, 350, 250);
    vessel.tiefe = 400;
    vessel.hoehe = 300;
    dialog->loadControls();
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 4));
    ASSERT_EQ(dialog->getCurrentStutzen(), left);
    // Again one after the other on the same nozzle. The projection is taken while both offsets are
    // off, since it does not move the nozzle on the face. Y1 400 is past the face height of 300,
    // and a negative X2 lies beyond the edge it is measured from.
    const Entry faceEntries[] = {
        {"the projection is no offset", kStL, L"220", false},
        {"YA onto the face while XA stays off", kStYA, L"0", false},
        {"Y1 beyond the face", kStY1, L"400", true},
        {"XA onto the face", kStXA, L"0", false},
        {"X2 beyond the face", kStX2, L"-10", true},
    };
    for (const Entry& e : faceEntries) {
        SCOPED_TRACE(e.name);
        nvkMessageBoxes::clearRecords();
        type(kStRectPage, e.field, e.typed);
        EXPECT_EQ(VesselDrawing::boxes().size(), e.refused ? 1u : 0u);
    }
    EXPECT_DOUBLE_EQ(left->abstand, 0);
    EXPECT_DOUBLE_EQ(left->winkel, 0);
    EXPECT_DOUBLE_EQ(left->auskragung, 220);
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, ARememberedSelectionPastTheLoadedNozzlesSelectsTheFirst)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    for (int i = 0; i < 3; ++i) VesselDrawing::addNozzle(vessel, vessel.stutzenKoerper, 50, 300, 0, 300 + 100 * i);
    dialog->loadControls();
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 1));
    act(kStMainPage, L"select " + std::to_wstring(kStList) + L" 2");
    ASSERT_EQ(dialog->getSelectedIndex(), 2);
    // A vessel with one body nozzle comes in, as a load would bring it.
    for (std::intptr_t i = 1; i < vessel.stutzenKoerper.GetSize(); ++i) delete vessel.stutzenKoerper[i];
    // The surplus nozzles were deleted in the loop above; SetSize then drops their pointers. The
    // pages still remember index 2 until loadControls.
    vessel.stutzenKoerper.SetSize(1);
    // A text of its own for the remaining nozzle, so the check below can tell that the list page
    // was really filled again.
    vessel.stutzenKoerper[0]->beschreibung = L"Zulauf";
    dialog->loadControls();
    EXPECT_EQ(dialog->getSelectedIndex(), 0);
    EXPECT_TRUE(dialog->stMain->GetDlgItem(kStKopieren)->IsWindowEnabled());
    EXPECT_TRUE(dialog->stMain->GetDlgItem(kStLoeschen)->IsWindowEnabled());
    EXPECT_EQ(text(dialog->stMain.get(), kStBeschreibung), L"Zulauf");
    EXPECT_EQ(dialog->stBody->current(), vessel.stutzenKoerper[0]) << "the list and the data page agree";
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, EnterAndEscapeMoveOnExceptInADescription)
{
    open();
    setStanding();
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    VesselDrawing::addNozzle(vessel, vessel.stutzenKoerper, 50, 300, 0, 300);
    dialog->loadControls();
    act(kMainDialog, L"click " + std::to_wstring(kPageButton0 + 1));
    // The key the page passes on: the description keeps Enter (a new line) and Escape (the page
    // ignores Cancel); every other field moves on with Tab.
    struct Case {
        const char* name;
        bool listPage;
        int field;
        WPARAM key;
        WPARAM passedOn;
    } cases[] = {
        {"Escape in the nozzle's description", true, kStBeschreibung, VK_ESCAPE, VK_ESCAPE},
        {"Enter in the nozzle's description", true, kStBeschreibung, VK_RETURN, VK_RETURN},
        {"Escape in a nozzle's number field", false, kStAuskragung, VK_ESCAPE, VK_TAB},
        {"Enter in a nozzle's number field", false, kStAuskragung, VK_RETURN, VK_TAB},
    };
    // The key message is built by hand and given straight to the page. PreTranslateMessage
    // rewrites wParam in place, so the message itself shows afterwards which key goes on: Enter in
    // a number field comes out as Tab. In an ordinary dialog Enter and Escape would trigger OK and
    // Cancel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd* page = c.listPage ? static_cast<CWnd*>(dialog->stMain.get()) : dialog->stBody.get();
        CWnd* field = page->GetDlgItem(c.field);
        ASSERT_NE(field, nullptr);
        // The field must have the focus, as it would when a user presses the key in it.
        field->SetFocus();
        MSG message{};
        message.hwnd = field->m_hWnd;
        message.message = WM_KEYDOWN;
        message.wParam = c.key;
        page->PreTranslateMessage(&message);
        EXPECT_EQ(message.wParam, c.passedOn);
        EXPECT_TRUE(dialog->IsWindowVisible()) << "the builder stays open";
    }
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, FilesThatFailAreNamedAndLoadingForgetsTheDrawnVessel)
{
    open();
    setStanding();
    const std::filesystem::path readOnly = folder / "gesperrt";
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::wstring target = (readOnly / "kessel.beh2").wstring();
    nvkMessageBoxes::clearRecords();
    // Queued ahead of the call, because the file dialog opens inside onSpeichern and takes its
    // action there. This is also why act cannot be used: it expects the action to be gone at once.
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + target));
    dialog->onSpeichern();
    auto texts = VesselDrawing::boxes();
    // Root may write in spite of the missing permission, so the save succeeds then and there is no
    // message to check.
    if (::geteuid() != 0) {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(target), std::wstring::npos);
    }

    const std::wstring saved = (folder / "kessel.beh2").wstring();
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + saved));
    dialog->onSpeichern();
    EXPECT_TRUE(std::filesystem::exists(saved));

    const std::wstring broken = (folder / "kaputt.beh2").wstring();
    std::ofstream(std::filesystem::path(broken)) << "kein Baum";
    dialog->gezeichneterBehaelter = dialog->aktBehaelter.teileSatz;  // any id stands for a link here
    nvkMessageBoxes::clearRecords();
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + broken));
    dialog->onLaden();
    texts = VesselDrawing::boxes();
    // The load fails after the link has been dropped: the set-up keeps its DN 1000, but it no
    // longer counts as the vessel in the drawing.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(broken), std::wstring::npos);
    EXPECT_DOUBLE_EQ(dialog->aktBehaelter.nennweite, 1000) << "nothing read";
    EXPECT_TRUE(dialog->gezeichneterBehaelter.isNull());

    // Set once more, since the failed load above has already cleared it.
    dialog->gezeichneterBehaelter = dialog->aktBehaelter.teileSatz;
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE click IDCANCEL"));
    dialog->onLaden();
    EXPECT_TRUE(dialog->gezeichneterBehaelter.isNull()) << "a cancelled load also forgets the link";
    EXPECT_FALSE(dialog->GetDlgItem(kAendern)->IsWindowEnabled());
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, AFolderOrAFifoChosenToLoadIsNamedAndTheBuilderStays)
{
    open();
    setStanding();
    // Both named as vessel files, so the file dialog adds no extension.
    const std::filesystem::path subfolder = folder / "ordner.beh2";
    std::filesystem::create_directories(subfolder);
    const std::filesystem::path fifo = folder / "rohr.beh2";
    // Opening a FIFO for reading normally waits for a writer, and none comes in this test. A load
    // that simply opened it would hang here instead of showing its message.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& chosen : {subfolder, fifo}) {
        SCOPED_TRACE(chosen.string());
        nvkMessageBoxes::clearRecords();
        ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + chosen.wstring()));
        dialog->onLaden();
        const auto texts = VesselDrawing::boxes();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(chosen.wstring()), std::wstring::npos);
        EXPECT_DOUBLE_EQ(dialog->aktBehaelter.nennweite, 1000) << "the set-up stays";
        EXPECT_TRUE(dialog->IsWindowVisible());
    }
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, DrawChangeAndAnErasedVessel)
{
    open();
    setStanding();
    EXPECT_FALSE(dialog->GetDlgItem(kAendern)->IsWindowEnabled());
    CNorvakBehaelter& vessel = dialog->aktBehaelter;
    VesselDrawing::addNozzle(vessel, vessel.stutzenKoerper, 50, 300, 0, 300);
    HostInput::instance().push(L"0,0,0");
    act(kMainDialog, L"click " + std::to_wstring(kZeichnen));
    // A copy of the id, to be compared after the change and used to erase the vessel.
    const AcDbObjectId drawn = dialog->gezeichneterBehaelter;
    ASSERT_FALSE(drawn.isNull());
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_TRUE(dialog->GetDlgItem(kAendern)->IsWindowEnabled());

    // The answer to the prompt that appears after a successful change. Whether it is gone from the
    // queue afterwards tells if the vessel was changed.
    HostInput::instance().push(L"x");
    act(kMainDialog, L"click " + std::to_wstring(kAendern));
    EXPECT_EQ(dialog->gezeichneterBehaelter, drawn);
    EXPECT_EQ(HostInput::instance().queued(), 0u) << "the changed prompt took its answer";
    {
        // The braces close the component before the builder goes on; while it is still open for
        // writing, nothing else could open it.
        AcDbObjectPointer<nvkDbNetComponent> component(drawn, AcDb::kForWrite);
        ASSERT_EQ(component.openStatus(), Acad::eOk);
        component->erase();
    }
    HostInput::instance().push(L"x");
    act(kMainDialog, L"click " + std::to_wstring(kAendern));
    // The builder still has an id, but the object behind it is erased. The prompt is not reached,
    // so the answer stays in the queue and has to be cleared by hand.
    EXPECT_EQ(HostInput::instance().queued(), 1u) << "an erased vessel is not reported as changed";
    HostInput::instance().clear();

    act(kMainDialog, L"click " + std::to_wstring(kNeu));
    EXPECT_TRUE(dialog->gezeichneterBehaelter.isNull());
    EXPECT_FALSE(dialog->GetDlgItem(kAendern)->IsWindowEnabled());
    // Neu resets the DN to 0 and cuts the link to the drawn vessel; the pressure, as tested above,
    // is kept.
    EXPECT_DOUBLE_EQ(dialog->aktBehaelter.nennweite, 0);
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, PreviewShowsTheVesselOnlyWhenComplete)
{
    open();
    act(kMainDialog, L"click " + std::to_wstring(kVorschau));
    EXPECT_EQ(dialog->ansicht, 1);
    EXPECT_TRUE(dialog->preview().IsWindowVisible());
    EXPECT_FALSE(dialog->picture().IsWindowVisible());
    nvkMessageBoxes::clearRecords();
    // Asks for the preview while the DN is still 0. The planner is in the middle of the entries
    // then, and a message at every step would only be in the way.
    dialog->updateView(1);
    EXPECT_TRUE(VesselDrawing::boxes().empty()) << "an incomplete vessel shows nothing, silently";
    setStanding();
    // No call of updateView is needed here: loadControls, the last step of setStanding, brings the
    // preview up to date.
    EXPECT_FALSE(dialog->preview().segments().empty());
    act(kMainDialog, L"click " + std::to_wstring(kMassblaetter));
    EXPECT_TRUE(dialog->picture().IsWindowVisible());
    const std::wstring& sheet = dialog->picture().imageFile();
    // The last 7 characters are the file name's end; the folder in front of it depends on the
    // installation.
    EXPECT_EQ(sheet.substr(sheet.size() - 7), L"tt1.bmp");
    dialog->DestroyWindow();
}

TEST_F(VesselDialogTest, CommandRunsTheBuilderWithTheTemplatesTheModuleRegistered)
{
    nvkBehaelterAttach(nullptr);
    // Queued before the command starts, because the builder opens within it and the click on OK is
    // what ends it. An empty queue afterwards shows that the dialog came up and took the click.
    ASSERT_TRUE(nvkDialogs::queueAction(key(kMainDialog) + L" click IDOK"));
    cmdStartBehaelter();
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
}

}  // namespace
