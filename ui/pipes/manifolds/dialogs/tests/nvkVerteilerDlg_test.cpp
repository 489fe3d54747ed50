// The manifold editor driven as a planner would: the grid as it shows a set-up (labels, which
// headers and levels open, pictures, distances and spindle heights with their fonts), the
// direct edits with their refusals, the nozzle header rules of the beam kinds, the files, and a
// drawn manifold read back with "Holen <".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "HostInput.h"
#include "WinInput.h"
#include "catalogue_fixture.h"
#include "dialog_test_support.h"
#include "nvkDbNetComponent.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerDialogs.h"
#include "WinMessageBox.h"
#include "nvkVerteilerKataloge.h"

using namespace verteilerDlg;

namespace {

// Keys that address queued actions to the manifold editor (30072) and to the nozzle dialog it
// opens (30073). The beam dialog and the part dialog appear in the tests with their own keys,
// 30070 and 30071. An action for a dialog opened by a click has to be queued before that click,
// because the click returns only when that dialog is closed.
const std::wstring kKey = L"30072";
const std::wstring kNozzleKey = L"30073";

// The set-up belongs to the dialog, so a test first calls open(), then shapes the set-up directly
// through useType() and nozzles(), and calls updateDialog() to bring the grid in line with it.
// After that it works through act() and type() as a planner would, and reads back both the
// controls and the set-up.
class MainDialogTest : public ManifoldDialogTest {
protected:
    void SetUp() override
    {
        ManifoldDialogTest::SetUp();
        HostInput::instance().clear();
        // Three beam kinds for the three sets of nozzle rules: a plain tube, where each nozzle
        // stands alone, a beam with front and rear nozzles in pairs, and a two-chamber beam with
        // flow and return side by side.
        auto tubular = makeType(L"Rohrverteiler", nvkVerteilerBalkenDaten::kTubular);
        tubular->largestNozzle = 80;
        tubular->nozzlePitch = 150;
        auto bogen = makeType(L"Sinusbogen", nvkVerteilerBalkenDaten::kSinusBogen);
        bogen->largestNozzle = 50;
        auto sinus = makeType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
        sinus->constructionWord = L"KV_SINUS1";
        sinus->nozzlePitch = 100;
        sinus->width = 120;
        sinus->height = 200;
        sinus->startDistance = 40;
        sinus->largestNozzle = 50;
        sinus->amplitudes = {25, 20, 50, 30};
        useManifoldTypes({tubular, bogen, sinus});
        // Opened for reading only to learn the set's name, which useType() hands to the beam. The
        // pointer closes the object at the end of SetUp(), so nothing stays open in the drawing.
        AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
        ASSERT_EQ(steel.openStatus(), Acad::eOk);
        steelSet = steel->getName();
        // The nozzle dialog remembers its last size and spread in statics. They are put to fixed
        // values so that a new nozzle does not depend on what an earlier test confirmed.
        nvkVerteilerStutzenlDlg::lastDn() = 9999;
        nvkVerteilerStutzenlDlg::lastSpread() = 0;
    }
    void TearDown() override
    {
        // Some tests destroy and reset the dialog themselves, so it may already be gone here. The
        // window has to be destroyed before the object behind it.
        if (dialog) dialog->DestroyWindow();
        dialog.reset();
        HostInput::instance().clear();
        // A test that stops at a failed assertion while it holds keys down would otherwise pass
        // them on to the next one.
        nvkKeyboard::releaseAll();
        ManifoldDialogTest::TearDown();
    }
    nvkVerteilerDlg& open()
    {
        // Replaces the dialog of an earlier call, and with it the set-up. References taken from
        // the old one are invalid afterwards, and tests that open one dialog per case destroy the
        // previous window first.
        dialog = std::make_unique<nvkVerteilerDlg>(nullptr);
        EXPECT_TRUE(dialog->Create(manifoldDialogs::kHauptTemplateId, nullptr));
        dialog->ShowWindow(SW_SHOW);
        return *dialog;
    }
    // Reads through the dialog pointer, so it can be used only after open() and until the dialog
    // is reset.
    nvkVerteilerAufbau& setUp() { return dialog->setUp(); }
    // Writes to the beam directly, without the beam dialog and its questions. The grid shows the
    // new type only after updateDialog().
    void useType(const wchar_t* name)
    {
        setUp().getBalken()->setTyp(findVerteilerTypByName(name));
        setUp().getBalken()->partsSet = steelSet;
        setUp().getBalken()->nozzlePn = 16;
    }
    // The overload hides the base class's function of the same name, hence the qualified call.
    void act(const std::vector<std::wstring>& actions) { ManifoldDialogTest::act(*dialog, kKey, actions); }
    // Setting the text alone is not an edit yet: the box is read when TAB moves the focus away, as
    // it is when a planner leaves it.
    void type(int id, const std::wstring& text)
    {
        act({L"set " + std::to_wstring(id) + L" " + text, L"key " + std::to_wstring(id) + L" TAB"});
    }
    bool enabled(int id) const { return dialog->GetDlgItem(id)->IsWindowEnabled(); }
    std::wstring text(int id) const { return shown(*dialog, id); }
    // Nozzles with these directions (0 flow, 1 return), named by their place.
    void nozzles(const std::vector<int>& directions)
    {
        for (std::size_t i = 0; i < directions.size(); ++i) {
            // With true a missing nozzle is made, so the list may be longer than the set-up.
            // Existing nozzles are overwritten, but only in the fields below; connection, parts
            // and minimum height stay.
            nvkVerteilerStutzen& nozzle = *setUp().getStutzen(static_cast<int>(i), true);
            // Names count from 0 while the headers count from 1: the nozzle named "0" is shown as
            // "1-VL".
            nozzle.name = std::to_wstring(i);
            nozzle.returnFlag = directions[i];
            nozzle.medium = directions[i] ? L"RL" : L"VL";
            nozzle.dn = 50;
            nozzle.pn = 16;
        }
    }
    // Members are destroyed in reverse order, so the dialog goes first and the drawing it works on
    // outlives it.
    ConstructionDrawing drawing;
    std::wstring steelSet;
    std::unique_ptr<nvkVerteilerDlg> dialog;
};

TEST(ManifoldLabels, CentredInEightCharactersAndDimensionTexts)
{
    // Half of the free room, rounded up, goes in front: "1-VL" leaves 8 - 4 = 4 and gets 2 blanks,
    // "50/16" leaves 3 and gets 2 as well, and a text of 8 characters gets none.
    EXPECT_EQ(centred(L"1-VL"), L"  1-VL");
    EXPECT_EQ(centred(L"50/16"), L"  50/16") << "ceil(3 / 2) blanks";
    EXPECT_EQ(centred(L"12345678"), L"12345678");
    nvkVerteilerStutzen nozzle;
    nozzle.dn = 50;
    nozzle.pn = 16;
    // A flange shows size and pressure, threads show inches with AG or IG, and press fittings and
    // open ends show the bare size. DN 7 has no inch size, so nothing stands before the inch sign.
    struct Case {
        int connection;
        double dn;
        std::wstring text;
    } cases[] = {
        {nvkVerteilerStutzen::kFlange, 50, L"50/16"},
        {nvkVerteilerStutzen::kMaleThread, 25, dnToInch(25) + L"\"AG"},
        {nvkVerteilerStutzen::kMaleThread, 7, L"\"AG"},
        {nvkVerteilerStutzen::kPressFitting, 28, L"28"},
        {nvkVerteilerStutzen::kFemaleThread, 20, dnToInch(20) + L"\"IG"},
        {nvkVerteilerStutzen::kOpenEnd, 65, L"65"},
    };
    for (const Case& c : cases) {
        nozzle.connection = c.connection;
        nozzle.dn = c.dn;
        EXPECT_EQ(dimensionText(nozzle), c.text) << c.connection;
    }
    // The expected thread texts are built with dnToInch() itself. Were it to return an empty text
    // for DN 25, those comparisons would still hold, so the conversion is checked on its own.
    EXPECT_FALSE(dnToInch(25).empty());
}

// Distances, pictures and drawing all depend on the beam, so without a type the grid and the
// commands that need a manifold stay closed. Choosing the beam and loading a stored set-up remain
// as ways in.
TEST_F(MainDialogTest, AnEmptySetUpWithoutBeamTypeOffersOnlyTheBeam)
{
    nvkVerteilerDlg& d = open();
    for (int c = 0; c < kColumns; ++c) {
        EXPECT_EQ(text(header(c)), L"      -");
        EXPECT_FALSE(enabled(header(c)));
        for (int j = 0; j < kLevels; ++j) {
            EXPECT_FALSE(enabled(cell(c, j)));
            EXPECT_EQ(d.cellPictureId(c, j), verteilerBilder::pictureId(verteilerBilder::kBlank));
        }
    }
    EXPECT_EQ(text(kBeam), L"Verteilerbalken");
    EXPECT_EQ(d.tipText(kBeam), L"Klicken, um Verteilerbalken zu bestimmen");
    for (int id : {kSave, kSaveAs, kDraw, kChange, kDelete, kHeadStart, kHeadEnd, height(0)}) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(kBeam));
    EXPECT_TRUE(enabled(kLoad));
    picture(d, "main-dialog-empty.png");
}

TEST_F(MainDialogTest, HeaderLabelsAndWhichHeadersOpen)
{
    nvkVerteilerDlg& d = open();
    useType(L"Rohrverteiler");
    d.updateDialog();
    // One column after the last nozzle is open, and a click there adds a nozzle. With no nozzles
    // yet that is column 0; with three it is column 3.
    EXPECT_TRUE(enabled(header(0))) << "the first free column adds a nozzle";
    EXPECT_FALSE(enabled(header(1)));
    EXPECT_EQ(text(header(0)), L"      -");
    EXPECT_EQ(text(kBeam), L"Rohrverteiler  DN 50");

    nozzles({0, 1, 1});
    setUp().getStutzen(1, false)->connection = nvkVerteilerStutzen::kMaleThread;
    setUp().getStutzen(1, false)->dn = 25;
    // The upper nozzle is switched off and a lower one made under it. The header then has four
    // lines: the name, a dash for the upper one, a divider, and the size of the lower one, where
    // "28" gets 3 blanks.
    nvkVerteilerStutzen& third = *setUp().getStutzen(2, false);
    third.active = 0;
    third.getUnten(true)->active = 1;
    third.getUnten(true)->connection = nvkVerteilerStutzen::kPressFitting;
    third.getUnten(true)->dn = 28;
    // Head nozzle 0 belongs to the end button and 1 to the start button. Only the first is made,
    // as a return, so the end shows "R" while the start shows a dash and stays open for adding
    // one.
    setUp().getKopfStutzen(0, true)->returnFlag = 1;
    d.updateDialog();
    EXPECT_EQ(text(header(0)), L"  1-VL\n  50/16");
    EXPECT_EQ(text(header(1)), L"  2-RL\n" + centred(dnToInch(25) + L"\"AG"));
    EXPECT_EQ(text(header(2)), L"  3-RL\n      -\n----------\n   28");
    EXPECT_TRUE(enabled(header(3)));
    EXPECT_FALSE(enabled(header(4)));
    EXPECT_EQ(text(kHeadEnd), L"R");
    EXPECT_EQ(text(kHeadStart), L"-");
    EXPECT_TRUE(enabled(kHeadStart));
    // With neither the upper nor the lower nozzle active, the header falls back to the text of a
    // column without a nozzle, although the nozzle is still in the set-up.
    third.getUnten(false)->active = 0;
    d.updateDialog();
    EXPECT_EQ(text(header(2)), L"      -") << "both inactive";
    picture(d, "main-dialog-labels.png");
}

TEST_F(MainDialogTest, ACatalogueFittingOpensTheNextLevelInEveryColumn)
{
    nvkVerteilerDlg& d = open();
    // A plain ball valve and a mixer, both DN 50 to match the nozzles. The ball valve opens the
    // next level; the mixer shows which way a part faces.
    useFittingIndex({{L"Absperrkugelhahn", L"ARM_NORD", L"Armaturenwerk Nord", L"KH-DN50", L"Kugelhahn DN 50", 6, 16,
                      50, 120, 5, 5, 90, 60, L"17", L"17"},
                     {L"3-Wege-Mischer", L"ARM_NORD", L"Armaturenwerk Nord", L"MI-DN50", L"Mischer DN 50", 6, 16, 50,
                      150, 5, 5, 90, 60, L"17", L"17"}});
    useType(L"Sinusbogen");
    nozzles({0, 0, 1, 1});
    d.updateDialog();
    // Each nozzle gets its first level at once, shown as a pipe before a part is chosen, while the
    // level above stays closed.
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(enabled(cell(c, 0)));
        EXPECT_FALSE(enabled(cell(c, 1)));
        EXPECT_EQ(d.cellPictureId(c, 0), verteilerBilder::pictureId(verteilerBilder::kPipe));
    }
    // A pipe opens nothing; a ball valve on any nozzle opens level 1 in every nozzle column.
    setUp().getEinbauteil(2, 0)->type = findVerteilerBauteil(nvkVerteilerBauteil::kPipe, L"", L"");
    ASSERT_NE(setUp().getEinbauteil(2, 0)->type, nullptr);
    d.updateDialog();
    EXPECT_FALSE(enabled(cell(0, 1)));
    setUp().getEinbauteil(1, 0)->type = findVerteilerBauteil(nvkVerteilerBauteil::kCatalogue, L"ARM_NORD", L"KH-DN50");
    ASSERT_NE(setUp().getEinbauteil(1, 0)->type, nullptr);
    // The same mixer on an even and an odd nozzle of a paired beam faces the other way.
    const nvkVerteilerBauteil* mixer = findVerteilerBauteil(nvkVerteilerBauteil::kCatalogue, L"ARM_NORD", L"MI-DN50");
    // Both mixers go to level 1, so they also open level 2 everywhere. Nozzle 0 is a front nozzle
    // and nozzle 1 the rear one of the same pair; with equal turns their pictures must differ by
    // 180°.
    setUp().getEinbauteil(0, 1)->type = mixer;
    setUp().getEinbauteil(1, 1)->type = mixer;
    d.updateDialog();
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(enabled(cell(c, 1))) << c;
    EXPECT_TRUE(enabled(cell(0, 2))) << "the mixers use level 1";
    EXPECT_FALSE(enabled(cell(0, 3)));
    EXPECT_FALSE(enabled(cell(4, 0))) << "no nozzle in that column";
    EXPECT_EQ(d.cellPictureId(1, 0), verteilerBilder::pictureId(verteilerBilder::kBall));
    EXPECT_EQ(d.tipText(cell(1, 0)), L"Kugelhahn DN 50");
    EXPECT_EQ(d.cellPictureId(0, 1), verteilerBilder::pictureId(verteilerBilder::kThreeWayRightFlange));
    EXPECT_EQ(d.cellPictureId(1, 1), verteilerBilder::pictureId(verteilerBilder::kThreeWayLeft));
    picture(d, "main-dialog-levels.png");
}

TEST_F(MainDialogTest, ADoublePumpTakenIntoACellAsksToCheckTheSideDistances)
{
    nvkVerteilerDlg& d = open();
    useFittingIndex({{L"Doppelpumpe", L"PUMPEN_SUED", L"Pumpen Süd", L"DP-DN50", L"Doppelpumpe DN 50", 6, 16, 50, 250,
                      80, 250, 260, 350, L"17", L"17"}});
    useType(L"Rohrverteiler");
    nozzles({0});
    d.updateDialog();
    nvkMessageBoxes::clearRecords();
    // The click on the cell runs the part dialog, so its choice and its OK are queued first. They
    // carry the part dialog's key 30071, not the editor's.
    queue({L"30071 select 4101 \"Doppelpumpe\"", L"30071 click IDOK"});
    act({L"click " + std::to_wstring(cell(0, 0))});
    ASSERT_NE(setUp().getEinbauteil(0, 0)->type, nullptr);
    EXPECT_EQ(setUp().getEinbauteil(0, 0)->type->article, L"DP-DN50");
    std::vector<nvkMessageBoxes::Record> notes;
    // Picks out the one note by its text, so that another message shown on the way does not spoil
    // the count.
    for (const auto& record : nvkMessageBoxes::records())
        if (record.text == L"Achtung: Seitliche Stutzenabstände überprüfen !") notes.push_back(record);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].caption, L"Doppelpumpe");
    EXPECT_EQ(notes[0].icon, L"information");
}

TEST_F(MainDialogTest, DistancesTakeTheProposalAskBelowItAndRefuseNonsense)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0, 0, 0});
    setUp().recalcAbstaende(true);
    dialog->updateDialog();
    // Three numberings meet here: box distance(1), the stored distance 0 and the proposal
    // calcAbstand(1) all mean the gap between nozzles 0 and 1. In general box n goes with stored
    // distance n - 1 and proposal n.
    const double proposal = setUp().calcAbstand(1);
    ASSERT_GT(proposal, 10);
    // Written with no decimals and compared exactly afterwards, which holds as long as the
    // proposal is a whole number of millimetres.
    const std::wstring above = manifoldDialogs::numberText(L"%.0f", proposal + 100);
    type(distance(1), above);
    // Starts at the value that is not expected, so a call that leaves it alone cannot pass the
    // check.
    int fixed = 0;
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(0, &fixed), proposal + 100);
    EXPECT_EQ(fixed, 1);
    EXPECT_TRUE(dialog->showsUserFont(distance(1)));
    type(distance(1), manifoldDialogs::numberText(L"%.1f", proposal + 100.4));
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(0), proposal + 100) << "0.4 mm is no change";
    // 0 stands for "as proposed": the distance goes back to the proposal, and both the fixed mark
    // and the planner's font disappear.
    type(distance(1), L"0");
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(0, &fixed), proposal);
    EXPECT_EQ(fixed, 0);
    EXPECT_FALSE(dialog->showsUserFont(distance(1)));
    // Neither a distance above the proposal nor the 0 needs a question; only going below the
    // proposal does.
    EXPECT_TRUE(boxes().empty());

    // The question comes up while the box is being left, so the answer has to be waiting
    // beforehand. No keeps the stored distance, and the box must show it again in place of the
    // refused text.
    nvkMessageBoxes::pushAnswer(IDNO);
    type(distance(1), manifoldDialogs::numberText(L"%.0f", proposal - 20));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(L"Sie unterschreiten den vorgeschlagenen Abstand"), std::wstring::npos);
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(0), proposal);
    EXPECT_EQ(text(distance(1)), manifoldDialogs::numberText(L"%.0f", proposal)) << "the old text again";

    // Unlike a value below the proposal, these are refused without a choice. They go to box 2,
    // whose distance has not been edited, so it must still equal its proposal.
    for (const wchar_t* nonsense : {L"-50", L"weit", L"99999"}) {
        nvkMessageBoxes::clearRecords();
        type(distance(2), nonsense);
        ASSERT_EQ(boxes().size(), 1u) << nonsense;
        EXPECT_NE(boxes()[0].find(L"Der bisherige Wert bleibt"), std::wstring::npos);
        EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(1), setUp().calcAbstand(2));
    }
    EXPECT_EQ(text(distance(3)), L"-") << "no nozzle after the third";
    EXPECT_FALSE(enabled(distance(3)));
}

TEST_F(MainDialogTest, PairedBeamsShowNoDistanceInsideAPairAndStaggerTheirColumns)
{
    open();
    useType(L"Sinusbogen");
    nozzles({0, 0, 1, 1, 0, 0});
    // useType() bypasses the beam dialog, so the columns have to be staggered by hand before their
    // positions can be compared.
    dialog->versetzeSpalten();
    dialog->updateDialog();
    // Boxes 1 and 3 lie inside the pairs 0/1 and 2/3, where the two nozzles share one place along
    // the beam. Box 2 lies between two pairs and can be edited unless the type has a fixed pitch.
    EXPECT_EQ(text(distance(1)), L"-");
    EXPECT_TRUE(enabled(distance(2)) || setUp().balkenTyp()->fixedPitch);
    EXPECT_EQ(text(distance(3)), L"-");
    CRect even, odd;
    dialog->GetDlgItem(header(0))->GetWindowRect(&even);
    dialog->GetDlgItem(header(1))->GetWindowRect(&odd);
    // Window coordinates grow downwards, so a larger top for column 0 means that column 1 stands
    // 10 higher.
    EXPECT_EQ(even.top - odd.top, 10) << "the rear nozzle's column stands higher";
    // Scrolling by one swaps the staggered columns.
    act({L"set 5013 1"});
    // Column 0 now shows nozzle 1, a rear one, so the sign of the difference turns round. The
    // names even and odd stand for the columns, not for the nozzles in them.
    EXPECT_EQ(dialog->firstVisible(), 1);
    dialog->GetDlgItem(header(0))->GetWindowRect(&even);
    dialog->GetDlgItem(header(1))->GetWindowRect(&odd);
    EXPECT_EQ(odd.top - even.top, 10);
    EXPECT_EQ(text(header(0)), L"  2-VL\n  50/16") << "numbered from the first visible nozzle";
    // 40 lies beyond the scroll range and must be held at its end, not taken as the first visible
    // nozzle.
    act({L"set 5013 40"});
    EXPECT_LE(dialog->firstVisible(), kScrollEnd);
}

TEST_F(MainDialogTest, SpindleHeightBelowWhatThePartsNeedIsRaisedWithAMessage)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0});
    // A height box is open only for a level that exists. update() then works out the lowest height
    // the parts need, which serves as the base for the rest of the test.
    setUp().ensureSize(1, 1);
    setUp().update(0);
    dialog->updateDialog();
    const double needed = setUp().getSpindelHoehe(0);
    ASSERT_TRUE(enabled(height(0)));
    type(height(0), manifoldDialogs::numberText(L"%.0f", needed + 200));
    EXPECT_DOUBLE_EQ(setUp().getSpindelHoehe(0), needed + 200);
    EXPECT_TRUE(dialog->showsUserFont(height(0)));
    EXPECT_TRUE(boxes().empty());
    // A negative height is refused and the old one kept, whereas a positive height that is too low
    // is raised to the minimum. The two ways bring different messages.
    type(height(0), L"-10");
    ASSERT_EQ(boxes().size(), 1u) << "a negative height is refused";
    EXPECT_DOUBLE_EQ(setUp().getSpindelHoehe(0), needed + 200);
    EXPECT_EQ(text(height(0)), manifoldDialogs::numberText(L"%.0f", needed + 200));
    // 0 asks for the lowest height: taken without a word, and shown as the set-up's own.
    nvkMessageBoxes::clearRecords();
    // After this the height is again the set-up's own, so it appears without the planner's font,
    // just like a distance reset with 0.
    type(height(0), L"0");
    EXPECT_DOUBLE_EQ(setUp().getSpindelHoehe(0), needed);
    EXPECT_EQ(text(height(0)), manifoldDialogs::numberText(L"%.0f", needed));
    EXPECT_FALSE(dialog->showsUserFont(height(0)));
    EXPECT_TRUE(boxes().empty());
    // Typing 1 falls below the minimum only when that minimum is above 1; otherwise this step
    // would have nothing to show.
    if (needed > 1) {
        nvkMessageBoxes::clearRecords();
        type(height(0), L"1");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].find(L"ist geringer als die Mindest-Spindelhöhe"), std::wstring::npos);
        EXPECT_FALSE(dialog->showsUserFont(height(0)));
    }
}

TEST_F(MainDialogTest, NewNozzlesOfTwoChamberBeamsBringTheirPartners)
{
    open();
    useType(L"Sinusbogen");
    nozzles({0, 0, 1, 1});
    dialog->updateDialog();
    queue({kNozzleKey + L" click IDOK"});
    // Column 4 is the first free one. Nozzle 2 is a return, so the new nozzle 4 becomes a flow,
    // its rear partner 5 follows it, and the pair 6/7 is added as the returns that belong to them:
    // 0, 0, 1, 1.
    act({L"click " + std::to_wstring(header(4))});
    ASSERT_EQ(setUp().getAnzahlStutzen(), 8) << "kind 3 adds three more at k 4";
    EXPECT_EQ(setUp().getStutzen(4, false)->returnFlag, 0) << "opposite to nozzle 2";
    EXPECT_EQ(setUp().getStutzen(5, false)->returnFlag, 0);
    EXPECT_EQ(setUp().getStutzen(6, false)->returnFlag, 1);
    EXPECT_EQ(setUp().getStutzen(7, false)->returnFlag, 1);

    // Kind 4: a new nozzle opposite to its neighbour, and its return partner.
    setUp().reset();
    // The reset has taken away the beam type as well as the nozzles, so both are set up again
    // before the grid is updated.
    useType(L"KV_SINUS1");
    nozzles({0, 1});
    dialog->updateDialog();
    queue({kNozzleKey + L" click IDOK"});
    act({L"click " + std::to_wstring(header(2))});
    ASSERT_EQ(setUp().getAnzahlStutzen(), 4);
    // Nozzle 1 is a return, so nozzle 2 becomes a flow. Its partner 3 gets the return flag
    // together with the matching medium, not the flag alone.
    EXPECT_EQ(setUp().getStutzen(2, false)->returnFlag, 0);
    EXPECT_EQ(setUp().getStutzen(3, false)->returnFlag, 1);
    EXPECT_EQ(setUp().getStutzen(3, false)->medium, L"RL");

    // A cancelled new nozzle stays with its defaults.
    queue({kNozzleKey + L" click IDCANCEL"});
    act({L"click " + std::to_wstring(header(4))});
    // The count grows by one only: the nozzle made by the click stays, but without an OK its
    // return partner is not added.
    EXPECT_EQ(setUp().getAnzahlStutzen(), 5);
}

// A nozzle whose data dialog was cancelled stays in the set-up: the dialog shows it, and it gets
// its distance, so it is not drawn on top of its neighbour unseen.
TEST_F(MainDialogTest, ACancelledNewNozzleIsShownAndStandsAtItsDistance)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0, 0});
    // Works out the distance between the two nozzles first, so that only the third one's distance
    // is left for the click to fill in.
    setUp().update(0);
    dialog->updateDialog();
    queue({kNozzleKey + L" click IDCANCEL"});
    act({L"click " + std::to_wstring(header(2))});
    ASSERT_EQ(setUp().getAnzahlStutzen(), 3);
    EXPECT_NE(text(header(2)), L"      -") << "the nozzle in the set-up is shown";
    EXPECT_TRUE(enabled(header(3))) << "the next free column adds the next one";
    EXPECT_GT(setUp().getStutzenAbstand(1), 0.0) << "not on top of its neighbour";
    // Stored distance 1 lies between nozzles 1 and 2, the gap the new nozzle has opened. It has to
    // equal the proposal, as if the nozzle had been confirmed.
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(1), setUp().calcAbstand(2));
    EXPECT_NE(text(distance(2)), L"-");
}

// "V" and "H" make the head nozzle they edit: cancelled, a head nozzle the click made is taken
// out again (it would be drawn with no size chosen); an existing one keeps its data.
TEST_F(MainDialogTest, ACancelledNewHeadNozzleIsNotAdded)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0});
    dialog->updateDialog();
    queue({kNozzleKey + L" click IDCANCEL"});
    act({L"click " + std::to_wstring(kHeadStart)});
    EXPECT_EQ(setUp().getKopfStutzen(1, false), nullptr);
    EXPECT_EQ(text(kHeadStart), L"-");

    // Made directly and not by a click, so for the next cancel it counts as an existing head
    // nozzle. The reference is kept to show that the same object is still there afterwards and not
    // a new one with equal data.
    nvkVerteilerStutzen& kept = *setUp().getKopfStutzen(0, true);
    kept.dn = 40;
    kept.returnFlag = 1;
    queue({kNozzleKey + L" set 4303 Neu", kNozzleKey + L" key 4303 TAB", kNozzleKey + L" click IDCANCEL"});
    act({L"click " + std::to_wstring(kHeadEnd)});
    ASSERT_EQ(setUp().getKopfStutzen(0, false), &kept) << "an existing head nozzle stays";
    EXPECT_DOUBLE_EQ(kept.dn, 40);
    EXPECT_EQ(text(kHeadEnd), L"R");

    queue({kNozzleKey + L" click IDOK"});
    act({L"click " + std::to_wstring(kHeadStart)});
    ASSERT_NE(setUp().getKopfStutzen(1, false), nullptr) << "confirmed, the new head nozzle stays";
    EXPECT_EQ(text(kHeadStart), L"V");
}

TEST_F(MainDialogTest, ANewMinimumHeightIsOfferedToTheNozzlesThatShareTheOldOne)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0, 0, 0, 0, 0});
    // Nozzles 0 to 3 share 150 and nozzle 4 has 180. When nozzle 0 goes to 200, the question must
    // count the other three with 150 and leave out the one with 180.
    for (int i = 0; i < 5; ++i) setUp().getStutzen(i, false)->minHeight = i == 4 ? 180 : 150;
    dialog->updateDialog();
    // The question appears after the nozzle dialog's OK but still within the click on the header,
    // so Yes is put in place before either.
    nvkMessageBoxes::pushAnswer(IDYES);
    queue({kNozzleKey + L" set 4310 200", kNozzleKey + L" key 4310 TAB", kNozzleKey + L" click IDOK"});
    act({L"click " + std::to_wstring(header(0))});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], L"Sollen die anderen 3 Stutzen mit einer Mindesthöhe von 150mm auch auf 200mm geändert werden?");
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(setUp().getStutzen(i, false)->minHeight, 200) << i;
    EXPECT_DOUBLE_EQ(setUp().getStutzen(4, false)->minHeight, 180);
}

TEST_F(MainDialogTest, SavedSetUpLoadsBackAndAFailedLoadOrWriteChangesNothing)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0, 1, 0});
    setUp().getStutzen(1, false)->name = L"Heizkreis Süd";
    dialog->updateDialog();
    const std::wstring path = scratch("anlage.manifold").wstring();
    // FILE addresses the file dialog. Saving opens it only because the set-up has no path yet.
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + path));
    act({L"click " + std::to_wstring(kSave)});
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(dialog->filePath(), path);
    // "New" forgets the path as well as the nozzles. What is found after loading therefore comes
    // from the stored file and not from what was left in the dialog.
    act({L"click " + std::to_wstring(kNew)});
    EXPECT_EQ(setUp().getAnzahlStutzen(), 0);
    EXPECT_EQ(dialog->filePath(), L"");
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + path));
    act({L"click " + std::to_wstring(kLoad)});
    ASSERT_EQ(setUp().getAnzahlStutzen(), 3);
    EXPECT_EQ(setUp().getStutzen(1, false)->name, L"Heizkreis Süd");
    EXPECT_EQ(text(header(1)), L"  2-RL\n  50/16");
    EXPECT_TRUE(boxes().empty());

    // A newer file: the message, and the set-up stays as it was.
    const std::wstring newer = scratch("neuer.manifold").wstring();
    {
        // Makes a copy that differs only in its version mark. The temporary output stream is
        // closed at the end of its statement, so the copy is complete on disk before it is loaded.
        std::ifstream in{std::filesystem::path(path), std::ios::binary};
        std::stringstream read;
        read << in.rdbuf();
        std::string content = read.str();
        const std::size_t at = content.find("VER=1");
        ASSERT_NE(at, std::string::npos);
        content.replace(at, 5, "VER=2");
        std::ofstream(std::filesystem::path(newer), std::ios::binary) << content;
    }
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + newer));
    act({L"click " + std::to_wstring(kLoad)});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], L"Das Laden des Verteileraufbaus ist fehlgeschlagen");
    EXPECT_EQ(setUp().getAnzahlStutzen(), 3);
    // The path must stay with the old file too; otherwise the next save would write the kept
    // set-up over the file that could not be loaded.
    EXPECT_EQ(dialog->filePath(), path);

    // A file that cannot be written is named.
    nvkMessageBoxes::clearRecords();
    // A plain file takes the place of a folder, so a path below it cannot be created. This fails
    // whatever rights the user running the tests has.
    std::ofstream(scratch("datei")) << "x";
    const std::wstring blocked = (scratch("datei") / "neu.manifold").wstring();
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + blocked));
    act({L"click " + std::to_wstring(kSaveAs)});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(blocked), std::wstring::npos);

    // "Speichern" without a path and a cancelled save dialog writes nothing.
    act({L"click " + std::to_wstring(kNew)});
    useType(L"Rohrverteiler");
    dialog->updateDialog();
    // With no path, saving asks for one. Cancelling that must leave the path empty, so that the
    // next save asks again.
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE click IDCANCEL"));
    act({L"click " + std::to_wstring(kSave)});
    EXPECT_EQ(dialog->filePath(), L"");
}

TEST_F(MainDialogTest, AFolderOrAFifoChosenToLoadIsRefusedAndTheDialogStays)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0, 1, 0});
    dialog->updateDialog();
    // Both named as manifold files, so the file dialog adds no extension.
    const std::filesystem::path subfolder = scratch("ordner.manifold");
    std::filesystem::create_directories(subfolder);
    const std::filesystem::path fifo = scratch("anlage.manifold");
    // Opening a FIFO for reading waits until someone writes to it. No one does here, so a load
    // that opened it without looking at its kind would hang the dialog and the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& chosen : {subfolder, fifo}) {
        SCOPED_TRACE(chosen.string());
        nvkMessageBoxes::clearRecords();
        ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + chosen.wstring()));
        act({L"click " + std::to_wstring(kLoad)});
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0], L"Das Laden des Verteileraufbaus ist fehlgeschlagen");
        // The nozzles are checked after each refusal, since a load that emptied the set-up before
        // it looked at the path would lose them.
        EXPECT_EQ(setUp().getAnzahlStutzen(), 3) << "the set-up stays";
        EXPECT_TRUE(dialog->IsWindowVisible());
    }
}

TEST_F(MainDialogTest, ADrawnManifoldIsReadBackAndChangedInPlace)
{
    open();
    useType(L"KV_SINUS1");
    nozzles({0, 1});
    setUp().getStutzen(1, false)->name = L"Rücklauf Süd";
    setUp().recalcAbstaende(true);
    // A value other than the nozzles and the type, to show that the beam's own data also survives
    // drawing and picking.
    setUp().getBalken()->consoleCount = 3;
    dialog->updateDialog();
    EXPECT_FALSE(enabled(kChange));
    const double length = setUp().getGesamtLaenge();
    // Drawing reads two answers in this order: the insertion point, then a key once the manifold
    // is drawn. The empty queue below proves that both were asked for.
    HostInput::instance().push(L"1000,2000,0");
    HostInput::instance().push(L"x");
    act({L"click " + std::to_wstring(kDraw)});
    const AcDbObjectId drawn = dialog->currentManifold();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(HostInput::instance().queued(), 0u) << "the key after drawing was asked for";
    EXPECT_TRUE(enabled(kChange));

    act({L"click " + std::to_wstring(kNew)});
    // After "New" there is no manifold left to change, so the picked one must be found through the
    // drawing alone.
    EXPECT_FALSE(enabled(kChange));
    EXPECT_FALSE(setUp().hasBalkenTyp());
    // "L" picks the object drawn last, which at this point is the manifold.
    HostInput::instance().push(L"L");
    act({L"click " + std::to_wstring(kPick)});
    EXPECT_EQ(dialog->currentManifold(), drawn);
    ASSERT_TRUE(setUp().hasBalkenTyp());
    EXPECT_EQ(setUp().getBalken()->type, findVerteilerTypByName(L"KV_SINUS1"));
    EXPECT_EQ(setUp().getBalken()->consoleCount, 3);
    ASSERT_EQ(setUp().getAnzahlStutzen(), 2);
    EXPECT_EQ(setUp().getStutzen(1, false)->name, L"Rücklauf Süd");
    EXPECT_EQ(text(header(1)), L"  2-RL\n  50/16");
    // The length is not among the nozzle data compared above; it shows that the distances came
    // back unchanged as well.
    EXPECT_DOUBLE_EQ(setUp().getGesamtLaenge(), length);
    EXPECT_TRUE(enabled(kChange));
    picture(*dialog, "main-dialog-picked.png");

    // Changed in place: the same component, longer.
    setUp().setAbstandRechts(setUp().getAbstandRechts() + 200);
    HostInput::instance().push(L"x");
    act({L"click " + std::to_wstring(kChange)});
    EXPECT_EQ(dialog->currentManifold(), drawn);
    // Read into a separate set-up from the drawn object, because the dialog's own set-up would
    // show the new length even if the drawing had not been changed.
    nvkVerteilerAufbau back;
    ASSERT_EQ(back.readFromObject(drawn), 1);
    EXPECT_DOUBLE_EQ(back.getGesamtLaenge(), length + 200);
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

TEST_F(MainDialogTest, PickingSomethingElseLeavesTheSetUpAndClearsTheManifold)
{
    open();
    useType(L"KV_SINUS1");
    nozzles({0, 1});
    dialog->updateDialog();
    {
        // Once appended, the line belongs to the database, so it is closed and not deleted. The
        // block gives the model space free again before the pick, and the line is then the object
        // drawn last.
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
        AcDbObjectId id;
        space->appendAcDbEntity(id, line);
        line->close();
    }
    HostInput::instance().push(L"L");
    act({L"click " + std::to_wstring(kPick)});
    EXPECT_TRUE(dialog->currentManifold().isNull());
    // The failed pick gives up the current manifold but not the planner's nozzles, so "change"
    // stays closed while the set-up can still be drawn.
    EXPECT_EQ(setUp().getAnzahlStutzen(), 2);
    EXPECT_FALSE(enabled(kChange));
}

TEST_F(MainDialogTest, TheBeamDialogsKindChangeReDerivesTheDirections)
{
    open();
    useType(L"Rohrverteiler");
    nozzles({0, 1, 1, 0});
    dialog->updateDialog();
    // The new beam kind leads to the question about the nozzle distances, which the click waits
    // for; its answer is ready beforehand.
    nvkMessageBoxes::pushAnswer(IDYES);
    queue({L"30070 select 4001 \"Sinusbogen\"", L"30070 click IDOK"});
    act({L"click " + std::to_wstring(kBeam)});
    EXPECT_EQ(setUp().balkenTyp()->kind, nvkVerteilerBalkenDaten::kSinusBogen);
    // On the paired beam the directions 0, 1, 1, 0 become 0, 0, 1, 1: nozzle 1 follows nozzle 0
    // and takes over its name, and nozzle 3 follows nozzle 2.
    EXPECT_EQ(setUp().getStutzen(1, false)->returnFlag, 0) << "the odd nozzle copies the even one before it";
    EXPECT_EQ(setUp().getStutzen(1, false)->name, L"0");
    EXPECT_EQ(setUp().getStutzen(3, false)->returnFlag, 1);
    EXPECT_EQ(text(kBeam), L"Sinusbogen  DN 50");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], L"Stutzenabstände anpassen?");
}

TEST_F(MainDialogTest, CtrlTwoChecksAVariantOfTheBeamAndKeepsTheChosenType)
{
    auto larger = makeType(L"KV_SINUS1 65", nvkVerteilerBalkenDaten::kSinus);
    // Both types carry the same type name and differ in their selection label, which makes the
    // larger one a variant of the chosen beam.
    larger->typeName = L"KV_SINUS1";
    larger->selectionLabel = L"DN 65";
    larger->constructionWord = L"KV_SINUS1";
    larger->nozzlePitch = 120;
    larger->width = 160;
    larger->height = 260;
    larger->startDistance = 40;
    larger->largestNozzle = 65;
    auto chosen = makeType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    chosen->constructionWord = L"KV_SINUS1";
    chosen->nozzlePitch = 100;
    chosen->width = 120;
    chosen->height = 200;
    chosen->startDistance = 40;
    chosen->largestNozzle = 50;
    // Replaces the types from SetUp(). It has to come before useType(), which looks the beam up by
    // name and keeps a pointer to it.
    useManifoldTypes({chosen, larger});
    open();
    useType(L"KV_SINUS1");
    nozzles({0, 1});
    setUp().recalcAbstaende(true);
    dialog->updateDialog();
    // The keys are held down only for the click on "draw", which then runs the check in place of
    // drawing. They are released before the assertions, so that a failure cannot leave them down.
    nvkKeyboard::setKeyDown(VK_CONTROL, true);
    nvkKeyboard::setKeyDown('2', true);
    // The variant is asked for by its label; in the answer "üüü" stands where the label "DN 65"
    // has its blank.
    HostInput::instance().push(L"DNüüü65");
    act({L"click " + std::to_wstring(kDraw)});
    nvkKeyboard::releaseAll();
    EXPECT_EQ(HostInput::instance().queued(), 0u) << "the variant was asked for";
    ASSERT_EQ(boxes().size(), 1u) << "the check's report";
    EXPECT_EQ(setUp().getBalken()->type, findVerteilerTypByName(L"KV_SINUS1")) << "the chosen type again";
    EXPECT_TRUE(dialog->currentManifold().isNull()) << "a check draws nothing";
}

}  // namespace

TEST_F(MainDialogTest, ACancelledPartDialogOnTheFirstUnusedLevelLeavesNoLevelBehind)
{
    // A cell click opens the next level; when the planner cancels, that level must not stay
    // in the set-up, show a height of 0 or be saved as an empty level.
    struct Case {
        const char* name;
        bool fittingBelow;
        // Both the number of levels in use before the click and the index of the first unused one:
        // with 0 levels the click goes to cell (1, 0), with 1 level to cell (1, 1).
        int level;
    } cases[] = {{"nothing used yet", false, 0}, {"level 0 holds a fitting", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerDlg& d = open();
        useFittingIndex({{L"Absperrkugelhahn", L"ARM_NORD", L"Armaturenwerk Nord", L"KH-DN50", L"Kugelhahn DN 50", 6,
                          16, 50, 120, 5, 5, 90, 60, L"17", L"17"}});
        useType(L"Rohrverteiler");
        nozzles({0, 1});
        d.updateDialog();
        if (c.fittingBelow) {
            // Accepted on nozzle 0, the fitting makes level 0 exist and opens level 1 also for
            // nozzle 1, where the cancelled click follows.
            queue({L"30071 select 4101 \"Absperrkugelhahn\"", L"30071 click IDOK"});
            act({L"click " + std::to_wstring(cell(0, 0))});
            ASSERT_EQ(setUp().getAnzahlEbenen(), 1);
        }
        const int levels = setUp().getAnzahlEbenen();
        ASSERT_EQ(levels, c.level);
        ASSERT_TRUE(enabled(cell(1, c.level)));
        queue({L"30071 click IDCANCEL"});
        act({L"click " + std::to_wstring(cell(1, c.level))});
        EXPECT_EQ(setUp().getAnzahlEbenen(), levels);
        d.updateDialog();
        // An unused level shows an empty height box. A "0" here would mean that the cancelled
        // click had left its level in the set-up.
        EXPECT_EQ(text(height(c.level)), L"");
        EXPECT_FALSE(enabled(height(c.level)));
        // The caller owns the tree that toNode() returns. Reading it back shows that the stored
        // form has no empty level either, which the grid alone could not tell.
        std::unique_ptr<CNode> tree(setUp().toNode());
        ASSERT_TRUE(tree);
        nvkVerteilerAufbau reread;
        ASSERT_EQ(reread.fromNode(tree.get()), 1);
        EXPECT_EQ(reread.getAnzahlEbenen(), levels);
        dialog->DestroyWindow();
        dialog.reset();
    }
}

// The turn list offers -45° to -135° and a file may hold a turn either way: a three-way cock
// is pictured by the way its branch faces, so -90° looks as 270° does and never as 0°.
TEST_F(MainDialogTest, AThreeWayCockIsPicturedByTheWayItsBranchFacesWhateverTheSignOfItsTurn)
{
    using namespace verteilerBilder;
    // Turns are brought into one full circle and then to a quarter, with the halves going up: -90°
    // is 270°, -45° is 315° and looks like 0°, -135° is 225° and looks like 270°. The rear nozzle
    // adds 180° first, so -45° becomes 135° and looks like 180°.
    struct Case {
        const wchar_t* beam;
        int nozzle;
        double rotation;
        Picture picture;
    } cases[] = {
        {L"Rohrverteiler", 0, 0, kThreeWayRightFlange},   {L"Rohrverteiler", 0, 90, kThreeWayRight},
        {L"Rohrverteiler", 0, 180, kThreeWayLeft},        {L"Rohrverteiler", 0, 270, kThreeWayLeftFlange},
        {L"Rohrverteiler", 0, -45, kThreeWayRightFlange}, {L"Rohrverteiler", 0, -90, kThreeWayLeftFlange},
        {L"Rohrverteiler", 0, -135, kThreeWayLeftFlange}, {L"Rohrverteiler", 0, -270, kThreeWayRight},
        {L"Rohrverteiler", 0, -360, kThreeWayRightFlange}, {L"Rohrverteiler", 0, 360, kThreeWayRightFlange},
        // The rear nozzle of a pair faces the other way: its turn plus 180°.
        {L"Sinusbogen", 1, -90, kThreeWayRight},          {L"Sinusbogen", 1, -180, kThreeWayRightFlange},
        {L"Sinusbogen", 1, 180, kThreeWayRightFlange},    {L"Sinusbogen", 1, -45, kThreeWayLeft},
        {L"Sinusbogen", 0, -90, kThreeWayLeftFlange},
    };
    nvkVerteilerDlg& d = open();
    useFittingIndex({{L"3-Wege-Hahn", L"ARM_NORD", L"Armaturenwerk Nord", L"DH-DN50", L"Dreiwegehahn DN 50", 6, 16, 50,
                      150, 5, 5, 90, 60, L"17", L"17"}});
    const nvkVerteilerBauteil* cock = findVerteilerBauteil(nvkVerteilerBauteil::kCatalogue, L"ARM_NORD", L"DH-DN50");
    ASSERT_NE(cock, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + " on nozzle " + std::to_string(c.nozzle));
        // The cases share one dialog, so beam, nozzles, part and turn are set again each time
        // before the grid is updated.
        useType(c.beam);
        nozzles({0, 0});
        nvkVerteilerEinbauteil& part = *setUp().getEinbauteil(c.nozzle, 0);
        part.type = cock;
        part.rotation = c.rotation;
        d.updateDialog();
        EXPECT_EQ(d.cellPictureId(c.nozzle, 0), pictureId(c.picture));
    }
}

// Scrolled along a long beam, every column, cell and distance box stands for the nozzle it
// shows: a click, a typed distance and a cancel reach that nozzle and no other.
TEST_F(MainDialogTest, ScrolledCellsAndDistanceBoxesEditTheNozzlesTheyShow)
{
    nvkVerteilerDlg& d = open();
    useFittingIndex({{L"Absperrkugelhahn", L"ARM_NORD", L"Armaturenwerk Nord", L"KH-DN50", L"Kugelhahn DN 50", 6, 16,
                      50, 120, 5, 5, 90, 60, L"17", L"17"}});
    useType(L"Rohrverteiler");
    // Twelve nozzles are more than the grid has columns, so that scrolling really hides some of
    // them.
    nozzles({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    setUp().recalcAbstaende(true);
    d.updateDialog();
    act({L"set 5013 3"});
    ASSERT_EQ(d.firstVisible(), 3);
    EXPECT_EQ(text(header(0)), L"  4-VL\n  50/16");
    // The end boxes are not disabled when their end is out of view but made read-only, so the
    // window style is looked at and not whether the box is enabled.
    auto readOnly = [&](int id) { return (d.GetDlgItem(id)->GetStyle() & ES_READONLY) != 0; };
    EXPECT_TRUE(readOnly(distance(0))) << "the left end is not in view";
    EXPECT_TRUE(readOnly(distance(kColumns))) << "nor is the right end";

    queue({L"30071 select 4101 \"Absperrkugelhahn\"", L"30071 click IDOK"});
    // With nozzle 3 in the first column, column 1 stands for nozzle 3 + 1 = 4. The loop over all
    // twelve also catches a part that landed on nozzle 1, as it would without the scroll offset.
    act({L"click " + std::to_wstring(cell(1, 0))});
    for (int k = 0; k < 12; ++k) {
        const nvkVerteilerEinbauteil* part = setUp().getEinbauteil(k, 0);
        EXPECT_EQ(part && part->type && part->type->article == L"KH-DN50", k == 4) << k;
    }
    EXPECT_EQ(d.cellPictureId(1, 0), verteilerBilder::pictureId(verteilerBilder::kBall));
    EXPECT_TRUE(enabled(cell(5, 1))) << "level 1 opens in every column";
    const int levels = setUp().getAnzahlEbenen();
    queue({L"30071 click IDCANCEL"});
    act({L"click " + std::to_wstring(cell(6, 1))});
    EXPECT_EQ(setUp().getAnzahlEbenen(), levels) << "a cancel leaves no level";

    // Box 2 is the distance between the nozzles of columns 1 and 2: nozzles 4 and 5.
    const double before = setUp().getStutzenAbstand(3);
    // Scrolled by 3, box 2 means the gap before nozzle 5: stored distance 4 and proposal 5. The
    // stored distance 3 is remembered to show that the box beside it is not hit.
    const double proposal = setUp().calcAbstand(5);
    nvkMessageBoxes::clearRecords();
    // Going below the proposal brings the question. Yes takes the smaller distance and marks it as
    // fixed.
    nvkMessageBoxes::pushAnswer(IDYES);
    type(distance(2), manifoldDialogs::numberText(L"%.0f", proposal - 10));
    ASSERT_EQ(boxes().size(), 1u);
    int fixed = 0;
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(4, &fixed), proposal - 10);
    EXPECT_EQ(fixed, 1);
    EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(3), before) << "its neighbour keeps its distance";
    EXPECT_TRUE(d.showsUserFont(distance(2)));

    act({L"set 5013 4"});
    EXPECT_FALSE(readOnly(distance(kColumns))) << "the last nozzle is in view";
    // The fixed mark belongs to the nozzle and not to the box, so after one more step of scrolling
    // box 1 has to show it.
    EXPECT_TRUE(d.showsUserFont(distance(1))) << "the fixed distance moved one box to the left";
}

// A spindle height or distance box the planner empties reads as 0: the lowest height the parts
// allow, or the proposed distance, no longer fixed; nothing to refuse.
TEST_F(MainDialogTest, AnEmptiedHeightOrDistanceBoxTakesWhatTheSetUpProposes)
{
    // An empty box and one with nothing but blanks must behave alike; blanks are not a word to be
    // refused.
    for (const wchar_t* emptied : {L"", L"   "}) {
        SCOPED_TRACE(std::wstring(L"\"") + emptied + L"\"");
        open();
        useType(L"Rohrverteiler");
        nozzles({0, 0, 0});
        setUp().ensureSize(3, 1);
        setUp().update(0);
        setUp().recalcAbstaende(true);
        dialog->updateDialog();
        // Both base values are read before anything is typed. The planner's own values are then
        // set 300 higher, so that going back to the base is clearly visible.
        const double needed = setUp().getSpindelHoehe(0);
        const double proposal = setUp().calcAbstand(1);
        type(height(0), manifoldDialogs::numberText(L"%.0f", needed + 300));
        type(distance(1), manifoldDialogs::numberText(L"%.0f", proposal + 300));
        ASSERT_DOUBLE_EQ(setUp().getSpindelHoehe(0), needed + 300);
        ASSERT_DOUBLE_EQ(setUp().getStutzenAbstand(0), proposal + 300);
        nvkMessageBoxes::clearRecords();

        type(height(0), emptied);
        EXPECT_DOUBLE_EQ(setUp().getSpindelHoehe(0), needed);
        EXPECT_EQ(text(height(0)), manifoldDialogs::numberText(L"%.0f", needed));
        EXPECT_FALSE(dialog->showsUserFont(height(0)));
        type(distance(1), emptied);
        // Starts at 1 so that the check proves the mark was cleared, and not merely left
        // unwritten.
        int fixed = 1;
        EXPECT_DOUBLE_EQ(setUp().getStutzenAbstand(0, &fixed), proposal);
        EXPECT_EQ(fixed, 0);
        EXPECT_EQ(text(distance(1)), manifoldDialogs::numberText(L"%.0f", proposal));
        EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? std::wstring() : boxes()[0]);
        dialog->DestroyWindow();
        dialog.reset();
    }
}

// Catalogue categories are matched to their pictures without regard to case, umlauts included.
TEST(ManifoldCellPictures, CategoriesMatchWhateverTheirCaseUmlautsIncluded)
{
    using namespace verteilerBilder;
    // Capitals with umlauts have to match, but nothing looser: a trailing blank or "ae" for "ä" is
    // a different category and gets the general fitting picture.
    struct Case {
        const wchar_t* category;
        Picture picture;
    } cases[] = {
        {L"Wärmezähler", kHeatMeter},
        {L"WÄRMEZÄHLER", kHeatMeter},
        {L"SCHMUTZFÄNGER", kStrainer},
        {L"RÜCKSCHLAGKLAPPE", kCheckFlap},
        {L"Absperrklappe MIT RÜCKFLUSSVERHINDERER", kButterflyCheck},
        {L"DOPPELPUMPE", kDoublePump},
        {L"3-WEGE-HAHN", kThreeWayRightFlange},
        {L"Wärmezähler ", kFitting},
        {L"Waermezaehler", kFitting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.category));
        // The part is built by hand, without an index, because the picture is chosen from its kind
        // and category alone. The turn is 0, which is why the three-way cock faces right with its
        // flange.
        nvkVerteilerBauteil type;
        type.kind = nvkVerteilerBauteil::kCatalogue;
        type.category = c.category;
        EXPECT_EQ(cellPicture(&type, 0.0), c.picture);
    }
}

// A spindle height box shows its height rounded to whole mm; leaving it as shown changes
// nothing, so a height of 450.4 is not cut to 450 and a height the parts raised to 350.4 is not
// reported as a wish below the minimum.
TEST_F(MainDialogTest, PassingThroughASpindleHeightBoxKeepsTheHeightItRounds)
{
    // One value is rounded down and one up. Were the shown text taken as a new height, the first
    // would lose 0.4 mm and the second gain as much.
    for (const double extra : {100.4, 100.6}) {
        SCOPED_TRACE(extra);
        open();
        useType(L"Rohrverteiler");
        nozzles({0});
        setUp().ensureSize(1, 1);
        setUp().update(0);
        const double height0 = setUp().getSpindelHoehe(0) + extra;
        // Set directly in the set-up, because the decimals could not come from the rounded text in
        // the box.
        setUp().setSpindelHoehe(0, height0);
        dialog->updateDialog();
        ASSERT_EQ(text(height(0)), manifoldDialogs::numberText(L"%.0f", height0));
        nvkMessageBoxes::clearRecords();
        // Only TAB and no text: the box is left exactly as it was shown, and this must not count
        // as an edit.
        act({L"key " + std::to_wstring(height(0)) + L" TAB"});
        EXPECT_DOUBLE_EQ(setUp().getSpindelHoehe(0), height0);
        EXPECT_TRUE(boxes().empty());
        dialog->DestroyWindow();
        dialog.reset();
    }
}
