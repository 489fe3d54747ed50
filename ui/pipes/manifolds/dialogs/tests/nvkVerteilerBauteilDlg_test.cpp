// The installed-part dialog driven as a planner would: the category chain, numeric choices
// between listed values, proposals after an accepted part, the picture and the preview, an
// empty part list, rotation and refused extra space.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CNode.h"
#include "DataFolder.h"
#include "HostInput.h"
#include "PrdFormat.h"
#include "catalogue_fixture.h"
#include "dialog_test_support.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkFittingIndex.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBauteile.h"

namespace {

// Control ids as the dialog template numbers them. The action strings repeat the same numbers as
// plain text, for example "select 4101 ..." drives kCategory and "set 4114 20" drives kExtraSpace,
// so a changed id has to be changed in those strings as well.
constexpr int kCategory = 4101, kStage = 4102, kDn = 4103, kMaker = 4104, kParts = 4105, kLength = 4110,
              kWidth = 4111, kRotation = 4112, kExtraSpace = 4114;
// Each queued action starts with the key of the dialog it is meant for. "30071 click IDOK"
// therefore reaches the part dialog even when another dialog opened it, which is how the manifold
// editor's tests drive it too.
const std::wstring kKey = L"30071";

IndexRow fitting(const std::wstring& category, const std::wstring& article, const std::wstring& text, double minPn,
                 double pn, double dn)
{
    // The sizes follow from the DN, so the expected labels can be worked out by hand: DN 25 gives
    // 3 * 25 = 75 for the length and 2 * 25 = 50 for the width.
    return {category, L"ARM_NORD", L"Armaturenwerk Nord", article, text, minPn, pn, dn,
            dn * 3, 10, 10, dn * 2, dn, L"17", L"17"};
}

// Reads a combo box or a list box, whichever the id turns out to be. A missing control or one of
// another kind gives an empty vector, so a wrong id shows up as a failed comparison and not as a
// crash. The texts keep the control's order, so comparing vectors checks the order too.
std::vector<std::wstring> items(CWnd& dialog, int id)
{
    std::vector<std::wstring> texts;
    CWnd* control = dialog.GetDlgItem(id);
    const auto* combo = dynamic_cast<CComboBox*>(control);
    const auto* list = dynamic_cast<CListBox*>(control);
    const int count = combo ? combo->GetCount() : list ? list->GetCount() : 0;
    // The loop runs only when one of the two casts succeeded, so without a combo box the list
    // pointer is valid in the else branch.
    for (int i = 0; i < count; ++i) {
        CString entry;
        if (combo) combo->GetLBText(i, entry);
        else list->GetText(i, entry);
        texts.push_back(entry.GetString());
    }
    return texts;
}

// Two ways to drive the dialog share one set-up. open() makes it modeless, so a test can read the
// controls between actions; accept() runs it modally to its end, so a test sees what was written
// to the set-up. The part accepted last and the display mode are static and outlive a dialog,
// which is why both are reset before and after each test.
class PartDialogTest : public ManifoldDialogTest {
protected:
    void SetUp() override
    {
        ManifoldDialogTest::SetUp();
        // The rows are chosen for their edges: one fitting in two sizes, one category spelled in
        // two cases, and a strainer whose lowest pressure 25 lies above its highest 16, so that no
        // nozzle pressure can fit it.
        useFittingIndex({
            fitting(L"Absperrkugelhahn", L"KH-PN40-DN25", L"Kugelhahn PN40 DN 25", 16, 40, 25),
            fitting(L"Absperrkugelhahn", L"KH-PN40-DN32", L"Kugelhahn PN40 DN 32", 16, 40, 32),
            fitting(L"Sonderbauteil", L"SB-1", L"Sonderbauteil 1", 6, 16, 25),
            fitting(L"Absperrklappe", L"AK-PN16-DN25", L"Absperrklappe PN16 DN 25", 6, 16, 25),
            fitting(L"absperrklappe", L"AK-PN10-DN25", L"Absperrklappe PN10 DN 25", 6, 10, 25),
            fitting(L"Absperrklappe", L"AK-PN40-DN25", L"Absperrklappe PN40 DN 25", 25, 40, 25),
            fitting(L"Schmutzfänger", L"SF-KAPUTT", L"Schmutzfänger mit falschem Druckbereich", 25, 16, 25),
        });
        // A part left here by an earlier test would be proposed for the empty slots of this one,
        // and the tests that expect an empty slot would then depend on the order they run in.
        nvkVerteilerBauteilDlg::lastAccepted() = nvkVerteilerEinbauteil();
        nvkVerteilerBauteilDlg::displayMode() = 0;
        // One nozzle with two levels: level 0 for the first part, level 1 for the proposal that
        // follows it. A test that needs a third slot has to enlarge the set-up itself.
        setUp.ensureSize(1, 2);
        nozzle().dn = 25;
        nozzle().pn = 16;
    }
    void TearDown() override
    {
        nvkVerteilerBauteilDlg::lastAccepted() = nvkVerteilerEinbauteil();
        nvkVerteilerBauteilDlg::displayMode() = 0;
        ManifoldDialogTest::TearDown();
    }
    // Dereferences without a check, so it relies on SetUp() having sized the set-up to at least
    // one nozzle.
    nvkVerteilerStutzen& nozzle() { return *setUp.getStutzen(0, false); }
    // The window is created without being run, and the caller ends it with DestroyWindow(). As no
    // OK is pressed on that way, the slot in the set-up keeps what it held.
    std::unique_ptr<nvkVerteilerBauteilDlg> open(int level = 0)
    {
        auto dialog = std::make_unique<nvkVerteilerBauteilDlg>(nullptr, &setUp, &nozzle(), setUp.getEinbauteil(0, level));
        EXPECT_TRUE(dialog->Create(manifoldDialogs::kBauteilTemplateId, nullptr));
        dialog->ShowWindow(SW_SHOW);
        return dialog;
    }
    // DoModal() returns only once the dialog is closed, so the actions have to be waiting in the
    // queue before it starts, with the click on OK as the last of them. With an empty action list
    // the dialog is confirmed just as it opened.
    int accept(int level, const std::vector<std::wstring>& actions)
    {
        for (const std::wstring& action : actions) EXPECT_TRUE(nvkDialogs::queueAction(kKey + L" " + action));
        EXPECT_TRUE(nvkDialogs::queueAction(kKey + L" click IDOK"));
        nvkVerteilerBauteilDlg dialog(nullptr, &setUp, &nozzle(), setUp.getEinbauteil(0, level));
        return static_cast<int>(dialog.DoModal());
    }
    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
};

TEST_F(PartDialogTest, EmptySlotThenACatalogueFitting)
{
    auto dialog = open();
    nvkVerteilerBauteilDlg& d = *dialog;
    // The seven index rows give four categories, since both spellings of the butterfly valve fall
    // together. They come sorted, and the built-in pipe element follows at the end.
    EXPECT_EQ(items(d, kCategory),
              (std::vector<std::wstring>{L"Absperrklappe", L"Absperrkugelhahn", L"Schmutzfänger", L"Sonderbauteil",
                                         L"Rohrleitungselement"}));
    EXPECT_EQ(shown(d, kCategory), L"Rohrleitungselement");
    EXPECT_FALSE(d.GetDlgItem(kStage)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(kMaker)->IsWindowEnabled());
    EXPECT_EQ(items(d, kParts),
              (std::vector<std::wstring>{L"<leer>", L"Anschluß von links, seitlich", L"Anschluß von links, hinten",
                                         L"Anschluß von rechts, hinten", L"Anschluß von rechts, seitlich", L"Rohr"}));
    EXPECT_EQ(shown(d, kLength), L"-");
    EXPECT_FALSE(d.GetDlgItem(kRotation)->IsWindowEnabled());
    picture(d, "part-dialog-first.png");

    // The nozzle asks for PN 16, but the ball valves are listed for PN 40 only, so the stage moves
    // up to 40. The nozzle's DN 25 then leaves one of the two sizes in the part list.
    act(d, kKey, {L"select 4101 \"Absperrkugelhahn\""});
    EXPECT_EQ(items(d, kStage), (std::vector<std::wstring>{L"PN 40"}));
    EXPECT_DOUBLE_EQ(d.stage(), 40);
    EXPECT_EQ(items(d, kDn), (std::vector<std::wstring>{L"DN 25", L"DN 32"}));
    EXPECT_EQ(shown(d, kDn), L"DN 25");
    EXPECT_EQ(items(d, kMaker), (std::vector<std::wstring>{L"Alle", L"Armaturenwerk Nord"}));
    EXPECT_EQ(items(d, kParts), (std::vector<std::wstring>{L"Kugelhahn PN40 DN 25"}));
    // Must stop the test when no part was chosen, because the next line reads through the pointer.
    ASSERT_NE(d.working().type, nullptr);
    EXPECT_EQ(d.working().type->article, L"KH-PN40-DN25");
    EXPECT_EQ(shown(d, kLength), L"Einbaulänge: \t75 mm");
    EXPECT_EQ(shown(d, kWidth), L"Einbaubreite: \t50 mm");
    EXPECT_TRUE(d.GetDlgItem(kRotation)->IsWindowEnabled());
    act(d, kKey, {L"select 4103 \"DN 32\"", L"select 4112 \"-90°\""});
    EXPECT_EQ(d.working().type->article, L"KH-PN40-DN32");
    EXPECT_DOUBLE_EQ(d.working().rotation, -90);
    // 4107 switches to the preview (mode 1) and 4106 back to the picture (mode 0). The mode is
    // static, so a dialog opened later would start with the one chosen here.
    act(d, kKey, {L"click 4107"});
    EXPECT_EQ(nvkVerteilerBauteilDlg::displayMode(), 1);
    ASSERT_NE(d.previewComponent(), nullptr) << "the catalogue drawing of the fitting";
    EXPECT_EQ(d.previewComponent()->getArtikelNummer(), L"KH-PN40-DN32");
    picture(d, "part-dialog-after-choices.png");
    act(d, kKey, {L"click 4106"});
    EXPECT_EQ(nvkVerteilerBauteilDlg::displayMode(), 0);
    d.DestroyWindow();
    // The choices went into the dialog's working part; destroying the window without OK leaves the
    // part in the set-up untouched.
    EXPECT_EQ(setUp.getEinbauteil(0, 0)->type, currentEmptyBauteil()) << "nothing accepted";
}

TEST_F(PartDialogTest, StageBetweenAndAboveTheListedOnes)
{
    // The three butterfly valves cover 6 to 16, 6 to 10 and 25 to 40. PN 12 lies between stages
    // and goes up to 16, where only the first range holds 12. PN 64 lies above the list and falls
    // back to 40. PN 10 is listed and lies in the first two ranges, whose parts appear in the
    // order of the index rows.
    struct Case {
        const char* name;
        double nozzlePn;
        std::wstring shownStage;
        std::vector<std::wstring> parts;
    } cases[] = {
        {"between 10 and 16", 12, L"PN 16", {L"Absperrklappe PN16 DN 25"}},
        {"above all", 64, L"PN 40", {L"Absperrklappe PN40 DN 25"}},
        {"a listed one", 10, L"PN 10", {L"Absperrklappe PN16 DN 25", L"Absperrklappe PN10 DN 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pressure has to be set before the dialog is opened, because the stage it shows is
        // derived from the nozzle.
        nozzle().pn = c.nozzlePn;
        auto dialog = open();
        act(*dialog, kKey, {L"select 4101 \"Absperrklappe\""});
        EXPECT_EQ(items(*dialog, kStage), (std::vector<std::wstring>{L"PN 10", L"PN 16", L"PN 40"}))
            << "categories compare without case";
        EXPECT_EQ(shown(*dialog, kStage), c.shownStage);
        EXPECT_EQ(items(*dialog, kParts), c.parts);
        dialog->DestroyWindow();
    }
}

TEST_F(PartDialogTest, ProposalsAfterAcceptedFittings)
{
    // TAB takes the focus out of the extra space box, so that the typed 20 is taken over before
    // the next action and the final OK.
    ASSERT_EQ(accept(0, {L"select 4101 \"Absperrkugelhahn\"", L"select 4112 \"-90°\"", L"set 4114 20",
                         L"key 4114 TAB", L"check 4113 1"}),
              IDOK);
    const nvkVerteilerEinbauteil& accepted = *setUp.getEinbauteil(0, 0);
    ASSERT_EQ(accepted.type->article, L"KH-PN40-DN25");
    EXPECT_DOUBLE_EQ(accepted.rotation, -90);
    EXPECT_DOUBLE_EQ(accepted.extraSpace, 20);
    EXPECT_EQ(accepted.forcePassPiece, 1);
    EXPECT_EQ(nvkVerteilerBauteilDlg::lastAccepted().type, accepted.type);

    // Each size is tried on the empty level 1 after a DN 25 ball valve was accepted. The proposal
    // looks for the same fitting in the nozzle's size: 25 and 32 are in the index, 50 is not and
    // leaves the slot empty.
    struct Case {
        const char* name;
        double dn;
        std::wstring proposed;
    } cases[] = {
        {"same size: the accepted part", 25, L"KH-PN40-DN25"},
        {"another size of the same fitting", 32, L"KH-PN40-DN32"},
        {"a size the catalogue lacks", 50, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nozzle().dn = c.dn;
        // No window is created here: the constructor has already placed the proposal in working(),
        // so it can be checked without running the dialog.
        nvkVerteilerBauteilDlg dialog(nullptr, &setUp, &nozzle(), setUp.getEinbauteil(0, 1));
        if (c.proposed.empty()) {
            EXPECT_EQ(dialog.working().type, currentEmptyBauteil());
            continue;
        }
        EXPECT_EQ(dialog.working().type->article, c.proposed);
        // Turn and extra space come along with the proposal, also when the size differs from that
        // of the accepted part.
        EXPECT_DOUBLE_EQ(dialog.working().rotation, -90);
        EXPECT_DOUBLE_EQ(dialog.working().extraSpace, 20);
    }
    // Accepting the DN 32 ball valve makes it the one offered; a DN 25 slot gets its DN 25 size.
    nozzle().dn = 32;
    // No actions besides OK, so the DN 32 part that ends up in the slot can only have come from
    // the proposal.
    ASSERT_EQ(accept(1, {}), IDOK);
    EXPECT_EQ(setUp.getEinbauteil(0, 1)->type->article, L"KH-PN40-DN32");
    EXPECT_EQ(nvkVerteilerBauteilDlg::lastAccepted().type->article, L"KH-PN40-DN32");
    // Levels 0 and 1 are filled by now; a proposal needs an empty slot, so a third level is added.
    setUp.ensureSize(1, 3);
    nozzle().dn = 25;
    nvkVerteilerBauteilDlg smaller(nullptr, &setUp, &nozzle(), setUp.getEinbauteil(0, 2));
    EXPECT_EQ(smaller.working().type->article, L"KH-PN40-DN25");

    // A part that holds a fitting is not replaced by a proposal.
    nvkVerteilerBauteilDlg again(nullptr, &setUp, &nozzle(), setUp.getEinbauteil(0, 0));
    EXPECT_EQ(again.working().type, accepted.type);
}

TEST_F(PartDialogTest, EmptyPartListLeavesTheEmptySlot)
{
    // The category can be chosen although its part list stays empty. OK still ends the dialog
    // normally, and the slot must then hold the empty part and not a null type, which the save and
    // reload below would trip over.
    ASSERT_EQ(accept(1, {L"select 4101 \"Schmutzfänger\""}), IDOK);
    EXPECT_EQ(setUp.getEinbauteil(0, 1)->type, currentEmptyBauteil());
    const auto path = scratch("leer.manifold");
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);
    nvkVerteilerAufbau back;
    ASSERT_EQ(back.readFromFile(path.wstring()), 1);
    // The empty part has kind 0 and must come back from the saved set-up as such.
    EXPECT_EQ(back.getEinbauteil(0, 1)->type->kind, 0);
}

TEST_F(PartDialogTest, RotationAndExtraSpaceOfAFitting)
{
    nvkVerteilerEinbauteil& part = *setUp.getEinbauteil(0, 0);
    part.type = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
    part.rotation = -90;
    part.extraSpace = 15;
    auto dialog = open();
    EXPECT_EQ(shown(*dialog, kRotation), L"-90°");
    EXPECT_EQ(shown(*dialog, kExtraSpace), L"15");
    // A negative number, a word and a number that is too large. Each must bring exactly one
    // message and put the old 15 back, hence the cleared records at the start of each round.
    for (const std::wstring typed : {L"-3", L"viel", L"99999"}) {
        SCOPED_TRACE(typed);
        nvkMessageBoxes::clearRecords();
        act(*dialog, kKey, {L"set 4114 " + typed, L"key 4114 TAB"});
        EXPECT_EQ(shown(*dialog, kExtraSpace), L"15");
        EXPECT_EQ(boxes().size(), 1u);
    }
    // A unit after the number is accepted: "40 mm" is read as 40.
    act(*dialog, kKey, {L"set 4114 40 mm", L"key 4114 TAB"});
    EXPECT_DOUBLE_EQ(dialog->working().extraSpace, 40);
    dialog->DestroyWindow();
    EXPECT_DOUBLE_EQ(part.extraSpace, 15) << "not accepted";
}

TEST_F(PartDialogTest, OkKeepsWhatTheDialogShows)
{
    // A slot that held a fitting turned -90° with 500 mm extra space and a forced pass piece.
    struct Case {
        const char* name;
        // Every case starts from a fitting with 500 mm extra space and a forced pass piece. A pipe
        // or an empty slot has no use for them, so all three values go to 0 on OK. A kept fitting
        // keeps them, and a turn of 44.6 must not become the listed 45 unless the planner picks
        // that item.
        double storedRotation;
        std::vector<std::wstring> actions;
        std::wstring shownRotation;  // before the actions
        double rotation, extraSpace;
        int force;
    } cases[] = {
        {"switched to a pipe", -90, {L"select 4101 \"Rohrleitungselement\"", L"select 4105 \"Rohr\""}, L"-90°", 0, 0, 0},
        {"switched to an empty slot", -90, {L"select 4101 \"Rohrleitungselement\"", L"select 4105 \"<leer>\""}, L"-90°",
         0, 0, 0},
        {"the fitting kept", -90, {}, L"-90°", -90, 500, 1},
        {"a turn none of the eight is shown as it is", 30, {}, L"30°", 30, 500, 1},
        {"a turn near an item is not that item", 44.6, {}, L"44.6°", 44.6, 500, 1},
        {"an item chosen instead of the odd turn", 44.6, {L"select 4112 \"45°\""}, L"44.6°", 45, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot is filled anew for each case, since the OK of the previous one has overwritten
        // it.
        nvkVerteilerEinbauteil& part = *setUp.getEinbauteil(0, 0);
        part.type = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
        part.rotation = c.storedRotation;
        part.extraSpace = 500;
        part.forcePassPiece = 1;
        {
            // A first, modeless dialog only reads the turn as it is shown on opening. It is gone
            // before accept() opens the modal one on the same slot.
            auto dialog = open();
            EXPECT_EQ(shown(*dialog, kRotation), c.shownRotation);
            dialog->DestroyWindow();
        }
        ASSERT_EQ(accept(0, c.actions), IDOK);
        EXPECT_DOUBLE_EQ(part.rotation, c.rotation);
        EXPECT_DOUBLE_EQ(part.extraSpace, c.extraSpace);
        EXPECT_EQ(part.forcePassPiece, c.force);
    }
}

TEST_F(PartDialogTest, CancelChangesNothing)
{
    queue({kKey + L" select 4101 \"Absperrkugelhahn\"", kKey + L" click IDCANCEL"});
    nvkVerteilerBauteilDlg dialog(nullptr, &setUp, &nozzle(), setUp.getEinbauteil(0, 0));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(setUp.getEinbauteil(0, 0)->type, currentEmptyBauteil());
    // A cancelled choice must not become the next proposal either, so the remembered part stays as
    // SetUp() left it, without a type.
    EXPECT_EQ(nvkVerteilerBauteilDlg::lastAccepted().type, nullptr);
}

}  // namespace

namespace {

// "caif" on a copy of the installation's two fitting catalogues: the rebuilt indexes still
// offer the pumps and heat meters to the manifold's parts.
class SampleCaifTest : public ManifoldDialogTest {
protected:
    void TearDown() override
    {
        // Answers that a failed command did not read would otherwise be taken by the next test
        // that asks for host input.
        HostInput::instance().clear();
        ManifoldDialogTest::TearDown();
    }
    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
};

// The steps depend on their order: copy the catalogues, write a list that names them, empty their
// indexes, run the command, drop the loaded parts, then open the dialog. Only then do the
// categories it offers come from the rebuilt indexes.
TEST_F(SampleCaifTest, RebuiltIndexesKeepPumpsAndHeatMetersOnOffer)
{
    namespace fs = std::filesystem;
    // The command writes into the catalogue folders, so it is given copies in the scratch folder
    // and the installed ones stay as they are.
    const fs::path installation = fs::path(basekit::norvakDataFolder()) / "catalogues";
    fs::create_directories(scratch("catalogues"));
    CNode list(L"Kataloge");
    for (const wchar_t* id : {L"ARM_NORD", L"PUMPEN_SUED"}) {
        const std::wstring name(id);
        fs::copy(installation / name, scratch("catalogues") / name, fs::copy_options::recursive);
        CNode* entry = list.AddChild(name);
        entry->AddLeaf(L"NAME", name);
        entry->AddLeaf(L"MODUL", L"3D_PIPING");
        entry->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        entry->AddLeaf(L"ORDNER", name);
        // Paths in the list are relative to the folder the list itself is stored in:
        // ARM_NORD/ARM_NORD.aif lies below the scratch folder "catalogues", beside Kataloge.prd.
        entry->AddLeaf(L"AIF", name + L"/" + name + L".aif");
        entry->AddLeaf(L"PRD", name + L"/" + name + L".prd");
    }
    ASSERT_TRUE(basekit::writePrdFile(scratch("catalogues/Kataloge.prd").wstring(), list, nullptr));
    nvkCatalogManager::getInstance()->setCatalogListFile(scratch("catalogues/Kataloge.prd").wstring());
    // Empty indexes in place of the shipped ones: what the dialog offers comes from caif.
    for (const char* index : {"catalogues/ARM_NORD/ARM_NORD.aif", "catalogues/PUMPEN_SUED/PUMPEN_SUED.aif"})
        ASSERT_TRUE(basekit::writePrdFile(scratch(index).wstring(), CNode(L"1"), nullptr));
    // The command asks which catalogues to rebuild and reads the answer from this queue, so "Alle"
    // has to be there before it runs.
    HostInput::instance().push(L"Alle");
    cmdCaif();

    // Parts loaded from earlier indexes are given up after the rebuild and before the dialog is
    // built, so that it does not offer a list from before the command.
    freeVerteilerBauteile();
    setUp.ensureSize(1, 1);
    setUp.getStutzen(0, false)->dn = 50;
    setUp.getStutzen(0, false)->pn = 10;
    nvkVerteilerBauteilDlg dialog(nullptr, &setUp, setUp.getStutzen(0, false), setUp.getEinbauteil(0, 0));
    ASSERT_TRUE(dialog.Create(manifoldDialogs::kBauteilTemplateId, nullptr));
    const std::vector<std::wstring> categories = items(dialog, kCategory);
    // Only the presence of these four is checked, not the whole list, so catalogues with further
    // categories do not break the test.
    for (const wchar_t* category : {L"Pumpe", L"Doppelpumpe", L"Wärmezähler", L"Absperrventil F1"})
        EXPECT_NE(std::find(categories.begin(), categories.end(), category), categories.end()) << category;
    dialog.DestroyWindow();
}

}  // namespace
