// The fitting generator's dialog and command driven as a planner would: the fields each kind
// offers, the PN and DN lists of the parts set ("DN 15" never taking "DN 150"), refused values
// kept with a message, a generated part added to its catalogue and placed from it, the valve
// without its motor, a failure named, and the keyword menu.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "ArxDrawingSettingsStorage.h"
#include "CComboBox.h"
#include "CNode.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "PrdFormat.h"
#include "TextCodec.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkArmaturGenerator.h"
#include "nvkArmaturGeneratorDlg.h"
#include "nvkArmaturLookup.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPipingScanProduct.h"
#include "nvkTubeplanModule.h"

using namespace armaturIds;

namespace {

// Queued actions name their dialog first, so a full action reads "31420 click IDOK".
std::wstring key()
{
    return std::to_wstring(kDialog);
}

std::wstring id(int control)
{
    return std::to_wstring(control);
}

// The dialogs, message boxes, host input and catalogue commands are driven through shared static
// state, so both SetUp and TearDown empty it and no test sees another's leftovers. Tests use one
// of two ways: open() with act() for a modeless dialog that can be inspected between steps, or
// queue() ahead of DoModal for a whole run up to OK.
class GeneratorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installDrawingSettingsInDrawings();
        mfcRegisterDialogTemplate(armaturGeneratorTemplate(), nullptr);
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        nvkCatalogCmds::reset();
        nvkCatalogCmds::resetUpdates();
        // mkdtemp replaces the six X characters in the buffer itself, so the pattern has to be a
        // writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "armdlgXXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        // The catalogue of generated parts with a folder of the test's own.
        CNode list(L"Kataloge");
        // This entry's folder is what partFolder() builds on; it is relative, and the generated
        // files turn up below the directory holding Kataloge.prd.
        CNode* generated = list.AddChild(L"PIPE_EZBT");
        generated->AddLeaf(L"NAME", L"Erzeugte Bauteile");
        generated->AddLeaf(L"MODUL", L"3D_PIPING");
        generated->AddLeaf(L"ORDNER", L"PIPE_EZBT");
        ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
    }
    void TearDown() override
    {
        // Checked here so that it holds for all tests of the fixture, and before clearLog, which
        // would discard the lines.
        for (const std::wstring& line : nvkDialogs::logLines())
            EXPECT_EQ(line.find(L"skipped"), std::wstring::npos) << std::string(line.begin(), line.end());
        dialog.reset();
        nvkDialogs::clearLog();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        nvkCatalogCmds::reset();
        nvkCatalogCmds::resetUpdates();
        // The generator's lookup is a function static that outlives the test; emptying its target
        // also drops its cached list of parts sets.
        armaturGeneratorLookup().setArmaturZiel(L"", L"");
        // The manager lets go of the list file before the folder containing it is deleted.
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A modeless dialog whose controls stay for the checks.
    void open(const wchar_t* kind)
    {
        // The new dialog is constructed before the previous one is released, so tests that open
        // several in a loop call DestroyWindow at the end of each round.
        dialog = std::make_unique<CArmaturGeneratorDlg>(kind, nullptr);
        ASSERT_TRUE(dialog->Create(kDialog, nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    // For a dialog that is already open: the action has to be taken at once, which the empty queue
    // proves. Clearing afterwards keeps an action that was not taken from reaching a later dialog.
    void act(const std::wstring& action)
    {
        ASSERT_TRUE(nvkDialogs::queueAction(key() + L" " + action)) << std::string(action.begin(), action.end());
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "not taken: " << std::string(action.begin(), action.end());
        nvkDialogs::clearActions();
    }
    // For a dialog that does not exist yet: the actions wait in order until DoModal opens it.
    // Nothing is checked here, so the test has to look at the outcome.
    void queue(const std::wstring& action) { ASSERT_TRUE(nvkDialogs::queueAction(key() + L" " + action)); }
    std::wstring text(int control) const
    {
        CString value;
        dialog->GetDlgItemText(control, value);
        return value.str();
    }
    bool enabled(int control) const { return dialog->GetDlgItem(control)->IsWindowEnabled(); }
    // Texts come in list order, so comparing the vector checks the sorting as well as the content.
    std::vector<std::wstring> entries(int control) const
    {
        std::vector<std::wstring> texts;
        auto* list = static_cast<CComboBox*>(dialog->GetDlgItem(control));
        for (int i = 0; i < list->GetCount(); ++i) {
            CString entry;
            list->GetLBText(i, entry);
            texts.push_back(entry.str());
        }
        return texts;
    }
    // Reading also empties the record, so a second call returns just the messages shown since the
    // first.
    std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        nvkMessageBoxes::clearRecords();
        return texts;
    }
    std::filesystem::path partFolder() const { return folder / "PIPE_EZBT" / "KDX"; }
    // Looks for the folder and not for a file, so a run that merely created the empty folder would
    // count as well.
    bool anyPartFile() const
    {
        std::error_code ec;
        return std::filesystem::exists(partFolder(), ec);
    }

    // Declared before the dialog and therefore destroyed after it, since members go in reverse
    // order.
    ConstructionDrawing drawing;
    std::filesystem::path folder;
    std::unique_ptr<CArmaturGeneratorDlg> dialog;
};

// The block references of a part drawing's model space.
int referencesIn(const std::filesystem::path& file)
{
    // No default content and no document: readDwgFile needs a database that has not been filled
    // already.
    auto db = std::make_unique<AcDbDatabase>(false, true);
    // -1 keeps an unreadable file apart from a drawing without references, which gives 0.
    if (db->readDwgFile(file.wstring().c_str()) != Acad::eOk) return -1;
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    int count = 0;
    for (const AcDbObjectId& entity : space->entityIds()) {
        // The typed open fails for an entity of another class, so the open status serves as the
        // type filter.
        AcDbObjectPointer<AcDbBlockReference> reference(entity, AcDb::kForRead);
        if (reference.openStatus() == Acad::eOk) ++count;
    }
    return count;
}

// The catalogue components in the drawing's model space.
std::vector<AcDbObjectId> componentsIn(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> found;
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    for (const AcDbObjectId& entity : space->entityIds()) {
        // Same filter by open status: lines, plain block references and the like are passed over.
        AcDbObjectPointer<nvkDbNetComponent> component(entity, AcDb::kForRead);
        if (component.openStatus() == Acad::eOk) found.push_back(entity);
    }
    return found;
}

}  // namespace

// Runs the three kinds through one table of expectations. The parts set is loaded once, and each
// round opens a new dialog on it.
TEST_F(GeneratorDialogTest, EachKindOffersItsOwnFields)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    struct Case {
        const wchar_t* kind;
        const wchar_t* title;
        bool width, motor, directions;
    } cases[] = {
        {L"Pumpe", L"Erstellung einer Pumpe", false, false, false},
        {L"Doppelpumpe", L"Erstellung einer Doppelpumpe", true, false, false},
        {L"Dreiwegeventil", L"Erstellung eines Dreiwegeventils", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind, c.kind + std::wcslen(c.kind)));
        open(c.kind);
        CString title;
        dialog->GetWindowText(title);
        EXPECT_EQ(title.str(), c.title);
        EXPECT_EQ(enabled(kWidth), c.width);
        EXPECT_EQ(enabled(kMotor), c.motor);
        EXPECT_TRUE(dialog->IsDlgButtonChecked(kMotor)) << "a motor unless the valve's box is cleared";
        // The three direction buttons have consecutive ids, 3405 to 3407, so kBack + i reaches
        // back, left and right.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(enabled(kBack + i), c.directions);
        EXPECT_TRUE(dialog->IsDlgButtonChecked(kFlange)) << "flanges first";
        EXPECT_EQ(entries(kPn), (std::vector<std::wstring>{L"PN 6", L"PN 10", L"PN 16"}));
        // Both members start at 0, which matches no entry, so each takes the first one of its
        // list: PN 6 and DN 15.
        EXPECT_EQ(dialog->pn, 6);
        EXPECT_EQ(dialog->dn, 15);
        dialog->DestroyWindow();
    }
}

TEST_F(GeneratorDialogTest, ANewPnRefillsTheDnListAndKeepsTheDn)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    open(L"Pumpe");
    // DN 50 is deliberately not the first entry. Had the refill after the PN change lost the
    // choice, the dialog would fall back to the first size and the later checks would fail.
    act(L"select " + id(kDn) + L" \"DN 50\"");
    EXPECT_EQ(dialog->dn, 50);
    act(L"select " + id(kPn) + L" \"PN 16\"");
    EXPECT_EQ(dialog->pn, 16);
    EXPECT_EQ(entries(kDn).size(), 14u);
    EXPECT_EQ(dialog->dn, 50) << "the new list has DN 50";
    EXPECT_EQ(text(kDn), L"DN 50");
}

// A set with one pipe table whose own order puts 150 before 15.
TEST_F(GeneratorDialogTest, Dn15NeverTakesDn150)
{
    BuiltPartsSet set(drawing.db(), L"Piping_STEEL_HEATING");
    const AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), L"ROHR", 1, 1, 0, 40, 1);
    // With one table the lookup does not sort, so the combo box shows 150, 15, 20 in this order. A
    // plain prefix search for "DN 15" would then stop at "DN 150" in the first place.
    for (double dn : {150.0, 15.0, 20.0}) BuiltPartsSet::addRow(table, new nvkDbRohrDataDictRecord(), dn);
    open(L"Pumpe");
    EXPECT_EQ(entries(kDn), (std::vector<std::wstring>{L"DN 150", L"DN 15", L"DN 20"}));
    EXPECT_EQ(dialog->dn, 150) << "no DN yet: the first entry";
    // The size is put into the member and not picked in the list, so fillDnListe has to find the
    // matching entry by itself.
    dialog->dn = 15;
    dialog->fillDnListe();
    EXPECT_EQ(dialog->dn, 15);
    EXPECT_EQ(text(kDn), L"DN 15");
}

TEST_F(GeneratorDialogTest, ARefusedValueIsNamedAndTheStoredOneKept)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    // The typed texts cover no number, a negative one, zero, one above the range, a fraction and
    // exponent notation. Each case types into one field that its kind offers.
    struct Case {
        const wchar_t* kind;
        int field;
        const wchar_t* typed;
    } cases[] = {
        {L"Pumpe", kLength, L"abc"},         {L"Pumpe", kLength, L"-300"},       {L"Pumpe", kLength, L"0"},
        {L"Pumpe", kLength, L"250000"},      {L"Pumpe", kLength, L"300.5"},      {L"Pumpe", kOverhang, L"-1"},
        {L"Doppelpumpe", kWidth, L"0"},      {L"Dreiwegeventil", kOverhang, L"1e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::wcslen(c.typed)));
        open(c.kind);
        // Valid values are stored and shown first, so the typed text is the one thing to refuse
        // and there is a known value to return to: after "abc" the length must read as it did for
        // 300.
        dialog->length = 300, dialog->width = 400, dialog->overhang = 250;
        dialog->UpdateData(FALSE);
        const std::wstring before = text(c.field);
        act(L"set " + id(c.field) + L" \"" + c.typed + L"\"");
        act(L"click IDOK");
        const auto shown = boxes();
        // Exactly one message: the exchange stops at the refused field and OK does not add a
        // second box of its own.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.typed), std::wstring::npos);
        EXPECT_EQ(text(c.field), before);
        EXPECT_EQ(dialog->length, 300);
        EXPECT_EQ(dialog->width, 400u);
        EXPECT_EQ(dialog->overhang, 250);
        EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open";
        EXPECT_FALSE(anyPartFile());
        dialog->DestroyWindow();
    }
    // Counted over all cases together: none of the refused OKs reached the catalogue command.
    EXPECT_EQ(nvkCatalogCmds::executeCount(), 0);
}

// OK: the part file below the catalogue's folder, the item active in the catalogue and the
// catalogue started at it; the planner places the pump like any catalogue part and it brings
// its flanges' free ports and its short text.
TEST_F(GeneratorDialogTest, AGeneratedPumpIsAddedToItsCatalogueAndPlacedFromIt)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    // DoModal returns after the dialog has closed, so all input has to be queued beforehand. The
    // PN is chosen before the DN because a new PN refills the DN list.
    CArmaturGeneratorDlg pump(L"Pumpe");
    queue(L"set " + id(kLength) + L" 300");
    queue(L"set " + id(kOverhang) + L" 250");
    queue(L"select " + id(kPn) + L" \"PN 16\"");
    queue(L"select " + id(kDn) + L" \"DN 50\"");
    queue(L"click IDOK");
    // Answers the placing prompt. It has to be there before DoModal, because OK starts the
    // catalogue and the pump is placed before DoModal returns.
    HostInput::instance().push(L"1000,0,0");
    EXPECT_EQ(pump.DoModal(), IDOK);
    EXPECT_TRUE(boxes().empty());
    // The folders are PN and then DN; the name carries length 300, overhang 250, PN 16 and DN 50.
    const std::filesystem::path file = partFolder() / "Pumpen" / "16" / "50" / "Flanschpumpe_300_250_16_50.dwg";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    nvkCatalogProduct* product =
        nvkCatalogManager::getInstance()->findProduct(kArmaturCatalogue, L"Flanschpumpe_300_250_16_50");
    ASSERT_NE(product, nullptr);
    // This variable tells the catalogue command which item to place, so it must hold the index of
    // the product just added.
    EXPECT_EQ(nvkTubeplanVars()->getInt(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX"), product->getTmpIndex());
    EXPECT_EQ(nvkCatalogCmds::lastCatalogue(), kArmaturCatalogue);
    EXPECT_EQ(nvkCatalogCmds::lastUpdatedCatalogue(), kArmaturCatalogue);
    const std::vector<AcDbObjectId> placed = componentsIn(drawing.db());
    ASSERT_EQ(placed.size(), 1u);
    {
        AcDbObjectPointer<nvkDbNetComponent> component(placed[0], AcDb::kForRead);
        EXPECT_EQ(component->getArtikelNummer(), L"Flanschpumpe_300_250_16_50");
        // rfind with start 0 gives 0 exactly when the text begins with the pattern, so more may
        // follow it.
        EXPECT_EQ(component->getKurztext().rfind(L"Pumpe PN16 / DN50 (Einbaulänge 300mm)", 0), 0u);
        ASSERT_EQ(component->anschlussAnzahl(), 2) << "the flanges' free ports";
        // The first port lies on the insertion point that was entered, within a small tolerance.
        EXPECT_NEAR(component->getAnschluss(0)->getPosition().distanceTo(AcGePoint3d(1000, 0, 0)), 0.0, 1e-6);
    }

    // The same pump again: no new file, the same item, placing cancelled leaves nothing new.
    const auto written = std::filesystem::last_write_time(file);
    // No point is pushed this time, so the placing prompt finds no input and ends as cancelled.
    CArmaturGeneratorDlg again(L"Pumpe");
    queue(L"set " + id(kLength) + L" 300");
    queue(L"set " + id(kOverhang) + L" 250");
    queue(L"select " + id(kPn) + L" \"PN 16\"");
    queue(L"select " + id(kDn) + L" \"DN 50\"");
    queue(L"click IDOK");
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(nvkCatalogManager::getInstance()->findCatalog(kArmaturCatalogue)->products().size(), 1u);
    EXPECT_EQ(componentsIn(drawing.db()).size(), 1u);
    // One start for each OK: the second counts although it placed nothing.
    EXPECT_EQ(nvkCatalogCmds::executeCount(), 2);
}

// The parts lie in the catalogue's folder: a later session lists them from there and places
// one as the planner picks it, with its flanges drawn from the rows the part file carries.
TEST_F(GeneratorDialogTest, ALaterSessionListsAndPlacesTheGeneratedParts)
{
    nvkTubeplanRegisterScanProduct();
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    // Two kinds are made so that the later listing has to read more than one subfolder, Pumpen and
    // Dreiwegeventile.
    struct Made {
        const wchar_t* kind;
        const wchar_t* length;
        const wchar_t* dn;
    } made[] = {{L"Pumpe", L"300", L"DN 50"}, {L"Dreiwegeventil", L"250", L"DN 65"}};
    for (const Made& part : made) {
        CArmaturGeneratorDlg dialog(part.kind);
        queue(L"set " + id(kLength) + L" " + part.length);
        queue(L"set " + id(kOverhang) + L" 200");
        queue(L"select " + id(kPn) + L" \"PN 16\"");
        queue(L"select " + id(kDn) + L" \"" + part.dn + L"\"");
        queue(L"click IDOK");
        EXPECT_EQ(dialog.DoModal(), IDOK);  // placing cancelled: the part stays in the catalogue
    }
    ASSERT_TRUE(boxes().empty());

    // The next session: the catalogue list read afresh, nothing of the first session's catalogue.
    nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
    // The list file was set anew above, so the products found from here on come from the files in
    // the folder and not from the first part of the test.
    nvkCatalogRoot* catalogue = nvkCatalogManager::getInstance()->findCatalog(kArmaturCatalogue);
    ASSERT_NE(catalogue, nullptr);
    std::vector<std::wstring> listed;
    for (nvkCatalogProduct* product : catalogue->products()) listed.push_back(product->getArtNr());
    // The valve comes first although the pump was made first, because "-" sorts before "p". Its
    // name reads length 250, overhang 200, direction 0 for back, PN 16, DN 65.
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Flansch-Dreiwegeventil_250_200_0_16_65",
                                                 L"Flanschpumpe_300_200_16_50"}));

    nvkCatalogProduct* pump = nvkCatalogManager::getInstance()->findProduct(kArmaturCatalogue, L"Flanschpumpe_300_200_16_50");
    ASSERT_NE(pump, nullptr);
    // Stands in for the planner's pick: the command takes its item from this variable. The index
    // is read from the product found in the new session, as the earlier one need not still apply.
    nvkTubeplanVars()->set(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX", pump->getTmpIndex(), VST_CONFIG);
    HostInput::instance().push(L"500,0,0");
    EXPECT_EQ(nvkCatalogCmds::executeCatalogCommand(kArmaturCatalogue), 1);
    const std::vector<AcDbObjectId> placed = componentsIn(drawing.db());
    ASSERT_EQ(placed.size(), 1u);
    AcDbObjectPointer<nvkDbNetComponent> component(placed[0], AcDb::kForRead);
    EXPECT_EQ(component->getArtikelNummer(), L"Flanschpumpe_300_200_16_50");
    ASSERT_EQ(component->anschlussAnzahl(), 2) << "the flanges' free ports";
    nvkTubeplanUnRegisterScanProduct();
}

TEST_F(GeneratorDialogTest, AValveWithTheMotorBoxClearedHasNoMotor)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    CArmaturGeneratorDlg valve(L"Dreiwegeventil");
    queue(L"set " + id(kLength) + L" 200");
    queue(L"set " + id(kOverhang) + L" 180");
    // The overhang typed above must not survive the cleared box: 180 becomes 0, both in the member
    // and in the file name.
    queue(L"check " + id(kMotor) + L" 0");
    queue(L"check " + id(kBack + 1) + L" 1");
    queue(L"select " + id(kPn) + L" \"PN 16\"");
    queue(L"select " + id(kDn) + L" \"DN 25\"");
    queue(L"click IDOK");
    EXPECT_EQ(valve.DoModal(), IDOK);
    EXPECT_EQ(valve.overhang, 0);
    // Name parts: length 200, overhang 0, direction 1 for left (kBack + 1), PN 16, DN 25.
    const std::filesystem::path file =
        partFolder() / "Dreiwegeventile" / "16" / "25" / "Flansch-Dreiwegeventil_200_0_1_16_25.dwg";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    // A motor would be a further block reference in the part's model space.
    EXPECT_EQ(referencesIn(file), 1) << "the body only";
}

TEST_F(GeneratorDialogTest, AFailedGenerationIsNamedAndClosesTheDialog)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    // A threaded pump of a size the set has no pipe of cannot be generated.
    open(L"Pumpe");
    // The list offers no DN 51, so the size goes straight into the member, past the combo box.
    dialog->dn = 51;
    act(L"set " + id(kLength) + L" 300");
    // kFlange + 1 is the female thread. With a thread the missing pipe row is what stops the
    // generation, hence "Rohr" in the message.
    act(L"check " + id(kFlange + 1) + L" 1");
    act(L"click IDOK");
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(L"Die Erzeugung des gewünschten Bauteils ist fehlgeschlagen.", 0), 0u);
    EXPECT_NE(shown[0].find(L"Rohr"), std::wstring::npos) << "and why";
    EXPECT_FALSE(anyPartFile());
    EXPECT_EQ(nvkCatalogCmds::executeCount(), 0);
}

// The queued cancel is the probe: it stays pending as long as no dialog opens, and is used up by
// the first one that does. The same action therefore serves both halves of the test.
TEST_F(GeneratorDialogTest, TheMenuChoosesTheKindAndACancelOpensNothing)
{
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    // The command opens the dialog from the template registered here, so this has to come before
    // the first call.
    nvkArmaturGeneratorAttach(nullptr);
    queue(L"click IDCANCEL");
    cmdStartArmaturGenerator();  // no answer: the menu is dismissed
    EXPECT_EQ(nvkDialogs::pendingActions(), 1u) << "no dialog opened";
    // Typed input answers the keyword menu; the cancel still waiting from above then closes the
    // dialog it opens.
    HostInput::instance().push(L"Doppelpumpe");
    cmdStartArmaturGenerator();
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "the dialog opened and was cancelled";
    EXPECT_FALSE(anyPartFile());
}
