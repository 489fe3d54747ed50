// The command PCFExport with its two dialogs: the attributes sorted into their trade tabs, the
// stored choice in "PCFEXPORT", OK without the attribute dialog exporting none, the file
// written as UTF-8 and a file that cannot be written named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AcEdCommandStack.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcDbObjectPointer.h"
#include "DialogAutomation.h"
#include "nvkDbConnectedObject.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "TextCodec.h"
#include "nvkPcfExport.h"
#include "nvkPcfWriter.h"
#include "nvkTubeplanModule.h"
#include "pcf_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(PcfAttributeSorting, EachAttributeGoesToItsTradeTab)
{
    // The text drops NVK_ and the two-letter trade code and gets the unit in brackets only if
    // there is one: NVK_BA_RAUM with m becomes RAUM [m], NVK_CO_LAST with an empty unit just LAST.
    // The 3D names keep their 3D_ in the text.
    struct Case {
        const wchar_t* name;
        const wchar_t* unit;
        const wchar_t* text;
        const wchar_t* group;
        PcfAttributeGroup list;
    } cases[] = {
        {L"NVK_BA_RAUM", L"m", L"RAUM [m]", L"Norvak Building", kPcfBuilding},
        {L"NVK_HT_LEISTUNG", L"W", L"LEISTUNG [W]", L"Norvak Heating", kPcfHeating},
        {L"NVK_CO_LAST", L"", L"LAST", L"Norvak Cooling", kPcfCooling},
        {L"NVK_PW_ZAPF", L"", L"ZAPF", L"Norvak Potable", kPcfPotable},
        {L"NVK_WW_DU", L"", L"DU", L"Norvak Waste", kPcfWaste},
        {L"NVK_GS_DRUCK", L"bar", L"DRUCK [bar]", L"Norvak Gas", kPcfGas},
        {L"NVK_VE_VOLUMEN", L"", L"VOLUMEN", L"Norvak Ventilation", kPcfVentilation},
        {L"NVK_KURZTEXT", L"", L"KURZTEXT", L"Norvak Common", kPcfCommon},
        {L"NVK_3D_LAENGE", L"mm", L"3D_LAENGE [mm]", L"Norvak 3D Geometry", kPcf3dGeometry},
    };
    // One set of lists serves all rows, so each row's entry is looked for at the end of its list
    // and its group name at the end of groupNames. That holds because no two rows share a group.
    PcfAttributeLists lists;
    for (const Case& c : cases) {
        std::wstring text;
        pcfSortAttributeIntoGroup(c.name, c.unit, text, lists);
        EXPECT_EQ(text, c.text);
        // Calling back() on an empty vector is undefined, so an empty list has to end the test
        // here.
        ASSERT_FALSE(lists.lists[c.list].empty());
        EXPECT_EQ(lists.lists[c.list].back(), c.text);
        EXPECT_EQ(lists.groupNames.back(), c.group);
    }
    // Met again: no second entry; an extended attribute keeps a common one of its name out.
    std::wstring text;
    pcfSortAttributeIntoGroup(L"NVK_BA_RAUM", L"m", text, lists);
    EXPECT_EQ(lists.lists[kPcfBuilding].size(), 1u);
    // The second argument does not show up in the text, unlike the unit of a sorted attribute. The
    // call after this one then offers the same name as a common attribute, and the common list
    // must still hold KURZTEXT alone.
    pcfAddExtendedAttribute(L"ANLAGE", L"x", text, lists);
    EXPECT_EQ(text, L"ANLAGE");
    pcfSortAttributeIntoGroup(L"ANLAGE", L"", text, lists);
    EXPECT_EQ(lists.lists[kPcfCommon], (std::vector<std::wstring>{L"KURZTEXT"}));
    // Nine group names from the rows above and one more from the ANLAGE calls; meeting NVK_BA_RAUM
    // again added none.
    EXPECT_EQ(lists.groupNames.size(), 10u);
}

// A stored choice is one string in which each name has a colon on both sides and neighbours share
// the colon between them. AB is stored first because a plain text search for B would find it there
// and take B for already checked.
TEST(PcfStoredChoice, NamesBetweenColonsAndAPartOfAnotherName)
{
    EXPECT_EQ(pcfNamesOf(L":A:B:"), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_TRUE(pcfNamesOf(L"").empty());
    std::wstring stored = pcfWithName(L"", L"AB", true);
    EXPECT_EQ(stored, L":AB:");
    stored = pcfWithName(stored, L"B", true);
    EXPECT_EQ(stored, L":AB:B:") << "B is checked beside AB";
    // Checking a name that is already stored must leave the string as it is, without a second
    // entry.
    EXPECT_EQ(pcfWithName(stored, L"B", true), stored);
    EXPECT_EQ(pcfWithName(stored, L"B", false), L":AB:") << "unchecking removes only B";
    // Removing a name takes one of its two colons along, so A and C stay apart by a single colon.
    // The next line does the same at the front, where the leading colon has to remain.
    EXPECT_EQ(pcfWithName(L":A:B:C:", L"B", false), L":A:C:");
    EXPECT_EQ(pcfWithName(L":A:B:C:", L"A", false), L":B:C:");
}

// Fixture for running the command without a user: dialog actions and prompt answers are queued
// beforehand and the command takes them from there. Both queues and the host log outlive a single
// test, so they are emptied around each one.
class PcfExportCommand : public PcfDrawing {
protected:
    void SetUp() override
    {
        PcfDrawing::SetUp();
        nvkDialogs::clearActions();
        mfcRegisterDialogTemplate(pcfExportDialogTemplate(), nullptr);
        mfcRegisterDialogTemplate(pcfExportMetaDataDialogTemplate(), nullptr);
        a = pipe(50, {0, 0, 0}, {1000, 0, 0});
        b = pipe(50, {1000, 0, 0}, {2000, 0, 0});
        // Port 1 of a and port 0 of b meet at (1000, 0, 0). The join makes the two pipes one run,
        // which is why an export started at a holds two records.
        join(a, 1, b, 0);
        // The pointer closes its part at the end of each pass, so neither pipe is still open for
        // write when the command reads them.
        for (const AcDbObjectId& id : {a, b}) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForWrite);
            part->setKurztext(L"Rohr DN 50");
            part->setArtikelNummer(L"R-50");
        }
        // Emptied last, so that the tests counting errors see only what the command itself
        // reports.
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        // A command that stops early leaves actions and answers behind, and the next test would
        // take them for its own.
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        PcfDrawing::TearDown();
    }
    // Exports the run that starts at a. The prompts are answered in the order pushed, first the
    // picked part and then the block name. The action for the file dialog joins the queue behind
    // those the test has already put there, so a test queues its steps for dialog 30060 before
    // calling this.
    void run(const std::wstring& isoName, const fs::path& file)
    {
        HostInput::instance().push(handleOf(a));
        HostInput::instance().push(isoName);
        nvkDialogs::queueAction(L"FILE select " + file.wstring());
        cmdPCFExport();
    }
    // Reads in binary mode so that the line ends reach the parser as they were written, then
    // decodes the UTF-8 bytes. A file that cannot be opened gives an empty byte string and no
    // error, so the tests check for existence first where it matters.
    static std::wstring read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return basekit::fromUtf8Lenient(bytes.str());
    }
    AcDbObjectId a, b;
};

TEST_F(PcfExportCommand, OkWithoutTheAttributeDialogExportsNoAttributes)
{
    // Both pipes have a Kurztext and the stored choice names it, so the attribute would appear in
    // the records if the stored choice alone were enough.
    nvkTubeplanVars()->make_set(L"PCFEXPORT", std::wstring(L":KURZTEXT:"), VST_DRAWING);
    nvkDialogs::queueAction(L"30060 click IDOK");
    const fs::path file = folder / "einzel.pcf";
    run(L"ISO-1", file);
    ASSERT_TRUE(fs::exists(file));
    std::ifstream raw(file, std::ios::binary);
    // A UTF-8 byte-order mark starts with the byte 0xEF; get() returns the first byte as a number
    // from 0 to 255, so the two can be compared directly.
    EXPECT_NE(raw.get(), 0xEF) << "no byte-order mark";
    const PcfFile pcf = parsePcf(read(file));
    ASSERT_EQ(pcf.blocks.size(), 1u);
    EXPECT_EQ(pcf.blocks[0].name, L"ISO-1");
    ASSERT_EQ(pcf.blocks[0].records.size(), 2u) << "mode 0 writes the picked part's whole run";
    EXPECT_FALSE(pcf.blocks[0].records[0].has(L"KURZTEXT"));
}

TEST_F(PcfExportCommand, TheAttributeDialogStoresTheChoiceAndTheExportWritesIt)
{
    nvkTubeplanVars()->make_set(L"PCFEXPORT", std::wstring(L":KURZTEXT:"), VST_DRAWING);
    // Button 3005 opens the attribute dialog, so the steps for 30061 have to stand between this
    // click and the final OK of 30060.
    nvkDialogs::queueAction(L"30060 click 3005");
    nvkDialogs::queueAction(L"30061 select 3011 \"ARTIKELNUMMER\"");
    nvkDialogs::queueAction(L"30061 check 3011 1");
    nvkDialogs::queueAction(L"30061 click IDOK");
    // With 3002 checked the whole drawing is exported and no start part is asked for. Only the
    // block name is pushed below, not a handle as in run().
    nvkDialogs::queueAction(L"30060 check 3002 1");
    nvkDialogs::queueAction(L"30060 click IDOK");
    const fs::path file = folder / "alle.pcf";
    HostInput::instance().push(L"ALLE");
    nvkDialogs::queueAction(L"FILE select " + file.wstring());
    cmdPCFExport();
    std::wstring stored;
    nvkTubeplanVars()->get(L"PCFEXPORT", stored, VST_DECLARED);
    std::wstring log;
    for (const std::wstring& line : nvkDialogs::logLines()) log += line + L"\n";
    // The new name goes behind the one already stored. Copying the wide log character by character
    // into a narrow string serves the failure message only.
    EXPECT_EQ(stored, L":KURZTEXT:ARTIKELNUMMER:") << std::string(log.begin(), log.end());
    const PcfFile pcf = parsePcf(read(file));
    ASSERT_EQ(pcf.blocks.size(), 1u);
    const PcfRecord& record = pcf.blocks[0].records.at(0);
    // The index size() - 2 is unsigned and would wrap round to a huge number if there were fewer
    // than two values.
    ASSERT_GE(record.values.size(), 2u);
    // The chosen attributes are the last values of a record, in the order in which the choice
    // stores them.
    EXPECT_EQ(record.values[record.values.size() - 2].first, L"KURZTEXT");
    EXPECT_EQ(record.values.back(), (std::pair<std::wstring, std::wstring>{L"ARTIKELNUMMER", L"R-50"}));
}

TEST_F(PcfExportCommand, PartsOnTheHostLightLayerGiveNoAttributes)
{
    // A third pipe, the only one with a maker, lies on the host's light layer: the attribute
    // dialog must not offer its maker.
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(drawing.db()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    // Once added, the record belongs to the database and is closed, not deleted. Record and table
    // are both closed before the pipe is put on the layer, since setLayer has to look the name up
    // in that table.
    auto* record = new AcDbLayerTableRecord();
    ASSERT_EQ(record->setName(L"*ADSK_SYSTEM_LIGHTS"), Acad::eOk);
    layers->add(record);
    record->close();
    layers->close();
    const AcDbObjectId light = pipe(50, {0, 1000, 0}, {1000, 1000, 0});
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(light, AcDb::kForWrite);
        ASSERT_EQ(part->setLayer(L"*ADSK_SYSTEM_LIGHTS"), Acad::eOk);
        part->setKurztext(L"Leuchte");
        part->setHerstellerName(L"Lichtwerk");
    }
    nvkTubeplanVars()->make_set(L"PCFEXPORT", std::wstring(L":KURZTEXT:"), VST_DRAWING);
    // The log is searched for a skipped step below, so lines of earlier dialogs must not be in it.
    nvkDialogs::clearLog();
    nvkDialogs::queueAction(L"30060 click 3005");
    // Selecting needs an entry of that name in the list. If there is none, the step is logged as
    // skipped, and this is how the test sees that the maker was not offered.
    nvkDialogs::queueAction(L"30061 select 3011 \"HERSTELLER\"");
    nvkDialogs::queueAction(L"30061 check 3011 1");
    nvkDialogs::queueAction(L"30061 click IDOK");
    nvkDialogs::queueAction(L"30060 click IDCANCEL");
    cmdPCFExport();
    std::wstring log;
    bool skipped = false;
    for (const std::wstring& line : nvkDialogs::logLines()) {
        log += line + L"\n";
        if (line.find(L"HERSTELLER") != std::wstring::npos && line.find(L"skipped") != std::wstring::npos) skipped = true;
    }
    EXPECT_TRUE(skipped) << "no list entry to select: " << std::string(log.begin(), log.end());
    std::wstring stored;
    nvkTubeplanVars()->get(L"PCFEXPORT", stored, VST_DECLARED);
    // Second proof beside the log: the check that followed the failed selection did not bring
    // HERSTELLER into the stored string either.
    EXPECT_EQ(stored, L":KURZTEXT:");
    HostLog::instance().clear();
}

TEST_F(PcfExportCommand, CancelAndAFileThatCannotBeWritten)
{
    nvkDialogs::queueAction(L"30060 click IDCANCEL");
    const fs::path file = folder / "nie.pcf";
    // run() queues a handle, a name and a file although the dialog is cancelled. Whatever is left
    // of them is cleared below, or the second half would start with stale answers.
    run(L"X", file);
    EXPECT_FALSE(fs::exists(file));
    HostInput::instance().clear();
    nvkDialogs::clearActions();

    HostLog::instance().clear();
    nvkDialogs::queueAction(L"30060 click IDOK");
    // The folder fehlt is never created, so the file cannot be opened for writing. One error is
    // expected, and it has to contain the full path.
    const fs::path blocked = folder / "fehlt" / "x.pcf";
    run(L"X", blocked);
    EXPECT_FALSE(fs::exists(blocked));
    ASSERT_EQ(HostLog::instance().errors().size(), 1u);
    EXPECT_NE(HostLog::instance().text().find(blocked.string()), std::string::npos) << HostLog::instance().text();
}

TEST_F(PcfExportCommand, AStartThatIsNoPipePartWritesNoFile)
{
    // A line picked as the start of one run: refused with a message, nothing written, and a
    // file of an earlier export stays as it was.
    const AcDbObjectId line = addToModelSpace(drawing.db(), new AcDbLine(AcGePoint3d(0, 500, 0), AcGePoint3d(900, 500, 0)));
    const fs::path file = folder / "linie.pcf";
    // The pass without an earlier file must come first, because both passes use the same path and
    // the second one leaves a file there.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier export" : "no file before");
        if (earlier) {
            nvkDialogs::queueAction(L"30060 click IDOK");
            run(L"ISO-1", file);
            ASSERT_TRUE(fs::exists(file));
        }
        // The whole content is kept, since a file that was emptied or rewritten would still pass
        // the check for existence.
        const std::wstring before = earlier ? read(file) : std::wstring();
        HostLog::instance().clear();
        nvkDialogs::queueAction(L"30060 click IDOK");
        // run() would pick pipe a, so the answers are queued here by hand with the line as the
        // picked part.
        HostInput::instance().push(handleOf(line));
        HostInput::instance().push(L"ISO-2");
        nvkDialogs::queueAction(L"FILE select " + file.wstring());
        cmdPCFExport();
        // One comparison covers both passes: no file may appear in the first, and the old one may
        // not vanish in the second.
        EXPECT_EQ(fs::exists(file), earlier);
        if (earlier) EXPECT_EQ(read(file), before);
        ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
        EXPECT_NE(HostLog::instance().text().find("kein Rohrleitungsbauteil"), std::string::npos);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
}

// A FIFO or a folder at the PCF file's name is refused at once and named; it stays as it was,
// and a PCF file written before stays whole when a later export is refused.
TEST_F(PcfExportCommand, AFifoOrFolderAtTheTargetIsRefusedAndLeftAlone)
{
    const fs::path pipe = folder / "pipe.pcf";
    // Opening a FIFO for writing normally waits until somebody reads from it. No reader exists
    // here, so an export that simply opened the target would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const fs::path directory = folder / "ordner.pcf";
    fs::create_directory(directory);
    for (const fs::path& target : {pipe, directory}) {
        SCOPED_TRACE(target.string());
        HostLog::instance().clear();
        // The refused export of the previous target may leave answers and actions unused; they are
        // dropped so that this target gets its own.
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkDialogs::queueAction(L"30060 click IDOK");
        run(L"X", target);
        ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
        EXPECT_NE(HostLog::instance().text().find(target.string()), std::string::npos) << HostLog::instance().text();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    // The folder must also be empty, which rules out a partial or temporary file left inside it.
    EXPECT_TRUE(fs::is_directory(directory) && fs::is_empty(directory));
}

}  // namespace

// "Alles exportieren" over a drawing whose first entity is no pipe part and whose pipes are
// lone parts (no run end to start from): the first block holds the first pipe part, not an
// empty run started at the line. A drawing with no pipe part at all writes no file and says so.
TEST_F(PcfExportCommand, AllRunsStartAtAPipePartOrWriteNoFile)
{
    // Removes the two joined pipes of the fixture, so that the line added next and, in the first
    // case, a lone pipe are all the export can find.
    for (const AcDbObjectId& id : {a, b}) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        part->erase();
    }
    addToModelSpace(drawing.db(), new AcDbLine(AcGePoint3d(0, 500, 0), AcGePoint3d(900, 500, 0)));
    struct Case {
        const char* name;
        bool withPipe;
    } cases[] = {{"a line, then a lone pipe", true}, {"only a line", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own name, alle1.pcf and alle2.pcf. Otherwise the file of the first
        // case would still be there when the second expects none.
        const fs::path file = folder / ("alle" + std::to_string(++n) + ".pcf");
        AcDbObjectId lone;
        // Created after the line, so an export that took the first entity as its start would begin
        // at the line.
        if (c.withPipe) lone = pipe(50, {0, 3000, 0}, {1000, 3000, 0});
        HostLog::instance().clear();
        nvkDialogs::queueAction(L"30060 check 3002 1");
        nvkDialogs::queueAction(L"30060 click IDOK");
        HostInput::instance().push(L"ALLE");
        nvkDialogs::queueAction(L"FILE select " + file.wstring());
        cmdPCFExport();
        ASSERT_EQ(fs::exists(file), c.withPipe) << HostLog::instance().text();
        if (c.withPipe) {
            const PcfFile pcf = parsePcf(read(file));
            ASSERT_EQ(pcf.blocks.size(), 1u);
            EXPECT_EQ(pcf.blocks[0].name, L"ALLE");
            EXPECT_EQ(pcf.blocks[0].records.size(), 1u);
            EXPECT_TRUE(HostLog::instance().errors().empty()) << HostLog::instance().text();
            AcDbObjectPointer<nvkDbConnectedObject> part(lone, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            // Erased again so that the next case finds the line and no pipe part.
            part->erase();
        } else {
            ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
            EXPECT_NE(HostLog::instance().text().find("kein Rohrleitungsbauteil"), std::string::npos);
        }
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
}
