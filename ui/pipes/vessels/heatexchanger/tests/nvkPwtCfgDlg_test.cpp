// The plate heat exchanger dialog driven as a planner would: lists from the parts set, a new PN
// refilling the DN lists, connection 0 and 4 copying to their own face, refused values kept,
// "Ändern <" only with a drawn exchanger, files named when they fail, and the command's entry.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "AcDbObjectPointer.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkArmaturLookup.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPwtCfgDlg.h"
#include "nvkPwtDraw.h"
#include "nvkTubeplanModule.h"

using namespace pwtIds;

namespace {

std::wstring key()
{
    return std::to_wstring(kDialog);
}

class PwtDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mfcRegisterDialogTemplate(pwtDialogTemplate(), nullptr);
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
        std::string pattern = (std::filesystem::temp_directory_path() / "pwtdlgXXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        for (const std::wstring& line : nvkDialogs::logLines())
            EXPECT_EQ(line.find(L"skipped"), std::wstring::npos) << std::string(line.begin(), line.end());
        dialog.reset();
        nvkDialogs::clearLog();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        pwtLookup().setArmaturZiel(L"", L"");
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    // A modeless dialog on the sample parts set, whose controls stay for the checks.
    void open()
    {
        dialog = std::make_unique<CPwtCfgDlg>(nullptr);
        // The dialog sets the catalogue's parts set when the catalogue is known; the tests name
        // a sample set that holds steel pipes and PN 6, 10 and 16 flanges.
        pwtLookup().setArmaturZiel(L"", L"Piping_STEEL_HEATING");
        ASSERT_TRUE(dialog->Create(kDialog, nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    void act(const std::wstring& action)
    {
        ASSERT_TRUE(nvkDialogs::queueAction(key() + L" " + action)) << std::string(action.begin(), action.end());
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "not taken: " << std::string(action.begin(), action.end());
        nvkDialogs::clearActions();
    }
    void type(int field, const std::wstring& text)
    {
        act(L"set " + std::to_wstring(field) + L" " + text);
        act(L"key " + std::to_wstring(field) + L" TAB");
    }
    std::wstring text(int id) const
    {
        CString value;
        dialog->GetDlgItemText(id, value);
        return value.str();
    }
    bool enabled(int id) const { return dialog->GetDlgItem(id)->IsWindowEnabled(); }
    void setPack()
    {
        type(kBreite, L"400");
        type(kHoehe, L"600");
        type(kTiefe, L"200");
    }
    std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        nvkMessageBoxes::clearRecords();
        return texts;
    }

    ConstructionDrawing drawing;
    std::filesystem::path folder;
    std::unique_ptr<CPwtCfgDlg> dialog;
};

}  // namespace

TEST_F(PwtDialogTest, ANewDialogTakesTheFirstPnAndKeepsDn15)
{
    open();
    EXPECT_EQ(dialog->config.pressureStage.Value(), 6) << "the empty stage matches no entry";
    EXPECT_EQ(text(kPn), L"6");
    for (int i = 0; i < kPwtConnections; ++i) {
        EXPECT_EQ(dialog->config.connections[i].dn.Value(), 15);
        EXPECT_EQ(text(kDn0 + i), L"15");
    }
    EXPECT_FALSE(enabled(kAendern));
}

TEST_F(PwtDialogTest, ConnectionZeroOrFourCopiesToItsOwnFaceOnly)
{
    open();
    act(L"select " + std::to_wstring(kDn0) + L" \"25\"");
    act(L"check " + std::to_wstring(kFlanged0 + 4) + L" 1");
    type(kLength0 + 4, L"120");
    type(kX0, L"80");
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog->config.connections[i].dn.Value(), 25);
        EXPECT_EQ(text(kDn0 + i), L"25");
        EXPECT_EQ(dialog->config.connections[i].offsetX, 80);
        EXPECT_EQ(dialog->config.connections[i].flanged, 0);
    }
    for (int i = 5; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog->config.connections[i].dn.Value(), 15);
        EXPECT_EQ(dialog->config.connections[i].flanged, 1);
        EXPECT_EQ(dialog->config.connections[i].length, 120);
        EXPECT_EQ(text(kLength0 + i), L"120");
        EXPECT_EQ(dialog->config.connections[i].offsetX, 0);
    }
    // Connection 1 copies nothing.
    type(kLength0 + 1, L"77");
    EXPECT_EQ(dialog->config.connections[2].length, 0);
}

TEST_F(PwtDialogTest, ANewPnRefillsTheDnListsAndAMissingDnTakesTheFirst)
{
    open();
    act(L"select " + std::to_wstring(kDn0 + 3) + L" \"300\"");
    EXPECT_EQ(dialog->config.connections[3].dn.Value(), 300);
    // The sample parts set's pipe table serves every PN; its sizes stay, so the DN stays.
    act(L"select " + std::to_wstring(kPn) + L" \"16\"");
    EXPECT_EQ(dialog->config.pressureStage.Value(), 16);
    EXPECT_EQ(dialog->config.connections[3].dn.Value(), 300);
    // A DN the list lacks (and "15" never picks "150") becomes the first entry.
    dialog->config.connections[3].dn = std::wstring(L"17");
    dialog->fillDnLists();
    EXPECT_EQ(dialog->config.connections[3].dn.Value(), 15);
}

TEST_F(PwtDialogTest, Dn15NeverSelects150)
{
    open();
    BuiltPartsSet set(drawing.db(), L"Piping_GROSS");
    const AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), L"ROHR", 1, 1, 1, 40, 1);
    for (double dn : {150.0, 200.0}) BuiltPartsSet::addRow(table, new nvkDbRohrDataDictRecord(), dn);
    pwtLookup().setArmaturZiel(L"", L"Piping_GROSS");
    dialog->config.connections[2].dn = std::wstring(L"15");
    dialog->config.connections[3].dn = std::wstring(L"200");
    dialog->fillDnLists();
    EXPECT_EQ(dialog->config.connections[2].dn.Value(), 150) << "no entry is DN 15: the first entry is taken";
    EXPECT_EQ(text(kDn0 + 2), L"150");
    EXPECT_EQ(dialog->config.connections[3].dn.Value(), 200);
    EXPECT_EQ(text(kDn0 + 3), L"200");
}

TEST_F(PwtDialogTest, RefusedValuesAreNamedAndTheRecordKeepsItsValue)
{
    open();
    setPack();
    EXPECT_EQ(dialog->config.width, 400);
    for (const wchar_t* typed : {L"-5", L"abc", L"1e9", L"12.5"}) {
        SCOPED_TRACE(std::wstring(typed).size());
        type(kBreite, typed);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(typed), std::wstring::npos);
        EXPECT_EQ(dialog->config.width, 400);
        EXPECT_EQ(text(kBreite), L"400");
    }
    type(kBreite, L"500 mm");
    EXPECT_EQ(dialog->config.width, 500);
}

// Texts no exchanger can be built from, typed into every size and connection field: each is
// refused with one message, the field shows and the record keeps the value it had.
TEST_F(PwtDialogTest, AbsurdTextsInEveryNumberFieldAreRefusedAndTheValueKept)
{
    open();
    setPack();
    std::vector<std::pair<int, int*>> fields = {
        {kBreite, &dialog->config.width}, {kHoehe, &dialog->config.height}, {kTiefe, &dialog->config.depth}};
    // Connections 0 and 4 copy to their face; the others are checked alone.
    for (int i : {1, 5}) {
        fields.push_back({kLength0 + i, &dialog->config.connections[i].length});
        fields.push_back({kX0 + i, &dialog->config.connections[i].offsetX});
        fields.push_back({kY0 + i, &dialog->config.connections[i].offsetY});
    }
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"nan", L"inf", L"12a", L""};
    for (const auto& [id, value] : fields) {
        type(id, L"40");
        ASSERT_EQ(*value, 40);
        for (const std::wstring& typed : texts) {
            SCOPED_TRACE(testing::Message() << "field " << id << " text \""
                                            << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12)) << "\"");
            type(id, L"\"" + typed + L"\"");
            EXPECT_EQ(boxes().size(), 1u) << "the planner is told why";
            EXPECT_EQ(*value, 40);
            EXPECT_EQ(text(id), L"40");
        }
    }
}

TEST_F(PwtDialogTest, ChangeIsOfferedOnlyAfterDrawingOrPicking)
{
    open();
    setPack();
    act(L"check " + std::to_wstring(kPresent0) + L" 1");
    EXPECT_FALSE(enabled(kAendern));
    HostInput::instance().push(L"500,500,0");
    act(L"click " + std::to_wstring(kZeichnen));
    ASSERT_FALSE(dialog->config.drawnExchanger.isNull());
    EXPECT_TRUE(enabled(kAendern));
    const AcDbObjectId drawn = dialog->config.drawnExchanger;

    // Changing a DN: the component keeps its id and gets the new record.
    act(L"select " + std::to_wstring(kDn0) + L" \"32\"");
    HostInput::instance().push(L"x");
    act(L"click " + std::to_wstring(kAendern));
    EXPECT_EQ(dialog->config.drawnExchanger, drawn);
    std::wstring stored;
    ASSERT_TRUE(nvkTubeplanVars()->get(L"PWT_DATEN", stored, VST_OBJECT, drawn));
    EXPECT_NE(stored.find(L"|1|0|32|"), std::wstring::npos);

    act(L"click " + std::to_wstring(kNeu));
    EXPECT_FALSE(enabled(kAendern));
    EXPECT_EQ(dialog->config.width, 0);

    HostInput::instance().push(L"L");
    act(L"click " + std::to_wstring(kHolen));
    EXPECT_EQ(dialog->config.drawnExchanger, drawn);
    EXPECT_EQ(dialog->config.width, 400);
    EXPECT_TRUE(enabled(kAendern));
    EXPECT_EQ(text(kBreite), L"400");

    // An erased exchanger is not changed and not called changed.
    {
        AcDbObjectPointer<nvkDbNetComponent> component(drawn, AcDb::kForWrite);
        component->erase();
    }
    HostInput::instance().clear();
    act(L"click " + std::to_wstring(kAendern));
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_EQ(dialog->config.drawnExchanger, drawn);
}

TEST_F(PwtDialogTest, SavedFileLoadsBackAndAnUnwritablePathIsNamed)
{
    open();
    setPack();
    const std::wstring path = (folder / "tauscher.pwt").wstring();
    act(L"click " + std::to_wstring(kNeu));
    setPack();
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + path));
    act(L"click " + std::to_wstring(kSpeichern));
    ASSERT_TRUE(std::filesystem::exists(path));
    act(L"click " + std::to_wstring(kNeu));
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + path));
    act(L"click " + std::to_wstring(kLaden));
    EXPECT_EQ(dialog->config.width, 400);
    EXPECT_EQ(text(kTiefe), L"200");

    // A folder that is a file: no one can write below it.
    std::ofstream(folder / "datei") << "x";
    const std::wstring blocked = (folder / "datei" / "neu.pwt").wstring();
    boxes();  // after "Neu" the empty pressure stage was named by the preview
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + blocked));
    act(L"click " + std::to_wstring(kSpeichern));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(blocked), std::wstring::npos);
}

// A file from another parts set holds a pressure stage and a size the lists do not offer: the
// lists show them as entries of their own, so what is drawn is what the dialog shows; a stage
// and sizes of the lists are shown as before.
TEST_F(PwtDialogTest, ALoadedStageOrSizeTheListsDoNotOfferIsShownAsItIs)
{
    open();
    tPwtConfig stored;
    stored.width = 400;
    stored.height = 600;
    stored.depth = 200;
    stored.pressureStage = std::wstring(L"25");
    stored.connections[0].present = 1;
    stored.connections[0].dn = std::wstring(L"17");
    stored.connections[1].dn = std::wstring(L"25");
    const std::wstring path = (folder / "fremd.pwt").wstring();
    ASSERT_TRUE(pwtWriteFile(stored, path));
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + path));
    act(L"click " + std::to_wstring(kLaden));
    EXPECT_EQ(text(kPn), L"25");
    EXPECT_EQ(text(kDn0), L"17");
    EXPECT_EQ(text(kDn0 + 1), L"25");
    type(kBreite, L"500");
    EXPECT_DOUBLE_EQ(dialog->config.pressureStage.Value(), 25) << "what the list shows is kept";
    EXPECT_DOUBLE_EQ(dialog->config.connections[0].dn.Value(), 17);
    // Back to a stage of the parts set, then again to the stage it has no pipes for: the DN
    // lists have nothing to offer and show the sizes kept.
    act(L"select " + std::to_wstring(kPn) + L" \"16\"");
    const std::wstring kept = text(kDn0);
    ASSERT_FALSE(kept.empty());
    act(L"select " + std::to_wstring(kPn) + L" \"25\"");
    EXPECT_EQ(text(kDn0), kept);
    EXPECT_EQ(dialog->config.connections[0].dn.GetText(), kept);
}

TEST_F(PwtDialogTest, AFolderOrAFifoChosenToLoadIsNamedAndTheDialogStays)
{
    open();
    setPack();
    boxes();
    // Both named as exchanger files, so the file dialog adds no extension.
    const std::filesystem::path subfolder = folder / "ordner.pwt";
    std::filesystem::create_directories(subfolder);
    const std::filesystem::path fifo = folder / "tauscher.pwt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& chosen : {subfolder, fifo}) {
        SCOPED_TRACE(chosen.string());
        ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + chosen.wstring()));
        act(L"click " + std::to_wstring(kLaden));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(chosen.wstring()), std::wstring::npos);
        EXPECT_EQ(dialog->config.width, 400) << "the set-up stays";
        EXPECT_TRUE(dialog->IsWindowVisible());
    }
}
