// The four list themes printed to PDF (read back with pdftotext) and exported as TXT, CSV
// (read back with Python's csv), XLS (read back with xlrd) and ASD, over a drawing of sample
// steel parts numbered by an item-number manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "CDataTree.h"
#include "CString.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "TextCodec.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkApplicationManager.h"
#include "nvkBauteildaten.h"
#include "nvkDbBogen.h"
#include "nvkDbNumberManager.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkPartsDataDict.h"
#include "nvkPipePrintThemes.h"
#include "nvkPrintHost.h"
#include "nvkApplicationManager.h"
#include "nvkLabelManager.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The output of a command line, one entry per line.
std::vector<std::string> run(const std::string& command)
{
    // A child process that cannot be started gives no lines, so the callers' size and content
    // checks fail and nothing crashes.
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::string text;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), got);
    ::pclose(pipe);
    // The output is split only after all of it is read, so a line that straddles two 4096-byte
    // reads stays in one piece.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Binary mode hands over the bytes unchanged, which the ASD and GOST checks for "\r\n" rely on. A
// file that does not open yields an empty text.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops leading spaces only; a text of nothing but spaces becomes "". The print checks need it
// because pdftotext pads its columns with spaces, and they ask what a line starts with.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The first line holding the text, "" when none does.
std::string lineWith(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return line;
    return std::string();
}

// Gives each test its own folder and a drawing with four parts: the equal pipes a and b and the
// bend c under item number 1, the tee d under item number 2. The selection holds them in that
// order, and every print or export in the tests works on these parts.
class PipeListPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name are both in the path, so test processes running side by side do
        // not delete each other's files.
        folder = fs::temp_directory_path() /
                 ("pipe_print_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring old files into the
        // checks for files that must not exist.
        fs::remove_all(folder);
        fs::create_directories(folder);
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        nvkPipeListsAttach();
        // The recorded boxes are reached through static calls and can outlast one test, while the
        // ASD test counts them exactly.
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();

        // The pipes' short text carries an inch mark and a semicolon; the tees come without a
        // manufacturer and with a colon in their text.
        editTable(L"RWB_ROHR", [](nvkPartsDataDict* table) {
            // The CSV test depends on this text: <DN> is filled in as 50, the semicolon has to
            // come back as a comma and the inch mark has to survive the quoting.
            table->setTextFormat(nvkPartsDataDict::kKtext, L"Rohr 1/2\" verzinkt; DN <DN>");
        });
        editTable(L"RWB_TSTUECK", [](nvkPartsDataDict* table) {
            // The empty name is what puts the tee under the heading "Ohne Herstellerangabe" in the
            // printed parts list.
            table->setHerstellerName(L"");
            table->setTextFormat(nvkPartsDataDict::kKtext, L"T-Stück: gleich");
        });

        // Two equal pipes joined, a bend at the end, a tee on its own.
        a = pipe(0, 1000);
        // b starts at x = 1000, where a ends, so port 1 of a meets port 0 of b. Each pipe is 1000
        // units long and is listed as 1 m, which makes 2 m on their merged line.
        b = pipe(1000, 2000);
        c = bend(2000);
        // At x = 5000 the tee stays clear of the run that ends with the bend at x = 2000, and it
        // is joined to nothing.
        d = tee(5000);
        join(a, 1, b, 0);
        join(b, 1, c, 0);
        AcDbObjectPointer<nvkDbNumberManager> manager(
            nvkDbNumberManager::getOrCreate(drawing.db(), L"nvkDbDuctPosNr_PIPING_", L""), AcDb::kForWrite);
        ASSERT_EQ(manager.openStatus(), Acad::eOk);
        // Pipes and bend deliberately share number 1 although they are different parts: the item
        // list then has two lines under one number, and the tests can check that only the first
        // shows it.
        manager->setNumbers(a, 1, 0);
        manager->setNumbers(b, 1, 0);
        manager->setNumbers(c, 1, 0);
        manager->setNumbers(d, 2, 0);
        manager->close();
        for (AcDbObjectId id : {a, b, c, d}) selection.append(id);
    }
    void TearDown() override
    {
        nvkPipeListsDetach();
        fs::remove_all(folder);
    }

    void editTable(const std::wstring& tableId, void (*edit)(nvkPartsDataDict*))
    {
        AcDbObjectPointer<nvkPartsDataDict> table(drawing.table(set, tableId), AcDb::kForWrite);
        // A failed ASSERT leaves only the function it stands in. The edit is then skipped, but
        // SetUp carries on with the next step.
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        edit(table.object());
    }
    AcDbObjectId pipe(double x0, double x1)
    {
        auto* part = new nvkDbRohr();
        part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50));
        part->setGeometry(AcGePoint3d(x0, 0, 0), AcGePoint3d(x1, 0, 0), AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), part);
    }
    AcDbObjectId bend(double x)
    {
        auto* part = new nvkDbBogen();
        // The bend starts at x, heads along the X axis and turns by kPi / 2, the 90 degrees of the
        // table it is taken from.
        part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), 50), AcGePoint3d(x, 0, 0),
                                    AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kPi / 2);
        return addToModelSpace(drawing.db(), part);
    }
    AcDbObjectId tee(double x)
    {
        auto* part = new nvkDbTStueck();
        // The tee's row is looked up by three sizes instead of one; all three are 50 here.
        part->setDataWithAxisPoint(TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {50, 50, 50}),
                                   AcGePoint3d(x, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        return addToModelSpace(drawing.db(), part);
    }
    static void join(AcDbObjectId x, int portX, AcDbObjectId y, int portY)
    {
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(x, portX, y, portY), Acad::eOk);
    }
    static std::wstring articleOf(AcDbObjectId id)
    {
        AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
        // The caller owns the returned part data, so the unique_ptr frees it. Reading the article
        // number from the part keeps the expected values in step with the sample tables.
        std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkBauteildaten::kAllData));
        return data->getArtikelnummer();
    }

    // Prints the theme of that kind to a PDF; answers pdftotext's layout text.
    std::vector<std::string> printed(int kind)
    {
        // Kind 0 is the parts list (Stückliste), kind 1 the item list (Positionsliste). The kind
        // also goes into the file name, so one test can print both without overwriting the first.
        nvkPrintThema theme = pipeListPrintTheme(kind);
        theme.theme = L"@Druckthema@Liste";
        const fs::path pdf = folder / ("list" + std::to_string(kind) + ".pdf");
        // gtest allows only EXPECT in a function that returns a value, so a failed print still
        // reaches pdftotext, which then gives no lines.
        EXPECT_GT(nvkPrintHost::printTheme(theme, selection, pdf.wstring()), 0);
        EXPECT_TRUE(fs::exists(pdf));
        // "-layout" keeps the columns of one list row on one text line, which the line checks
        // need; the final "-" sends the text to standard output.
        return run("pdftotext -layout '" + pdf.string() + "' -");
    }
    // Exports the theme of that kind; answers the file.
    fs::path exported(int kind, const std::wstring& key, const std::string& name, int& counter)
    {
        // The path is returned whether or not the export wrote the file, so callers that expect a
        // refusal check for its existence. The export gets the caller's counter by reference and
        // may change it: a one-page TXT export moves it from 1 to 2.
        const fs::path file = folder / name;
        pipeListPrintTheme(kind).exportList(CString(key.c_str()), CString(file.wstring().c_str()), selection,
                                            counter);
        return file;
    }

    ConstructionDrawing drawing;
    AcDbObjectId set;
    AcDbObjectId a, b, c, d;
    AcDbObjectIdArray selection;
    fs::path folder;
};

}  // namespace

// Columns are checked by how a trimmed line begins: rfind(prefix, 0) looks at position 0 only and
// gives 0 exactly when the line starts with the prefix. Article numbers pick out the lines.
TEST_F(PipeListPrintTest, PartsListAndItemListPrintedToPdf)
{
    const std::string pipeArticle = basekit::toUtf8(articleOf(a));
    const std::string bendArticle = basekit::toUtf8(articleOf(c));

    const std::vector<std::string> parts = printed(0);
    for (const char* text : {"Stückliste Rohrleitungsbau", "Rohrwerk Beispielstadt", "Ohne Herstellerangabe",
                             "Schweißnähte", "T-Stück: gleich"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(lineWith(parts, text).empty());
    }
    // The two equal pipes share one line with the summed quantity.
    const std::string pipeLine = lineWith(parts, pipeArticle);
    // Two pipes of 1 m each give "2.0 " at the start of the line; unmerged pipes would show 1.0 on
    // two lines.
    EXPECT_EQ(trimmed(pipeLine).rfind("2.0 ", 0), 0u) << pipeLine;

    // The item list: number 1 holds the pipes and the bend; only its first line shows the number.
    const std::vector<std::string> items = printed(1);
    EXPECT_FALSE(lineWith(items, "Positionsliste Rohrleitungsbau").empty());
    // The number manager was created with an empty prefix, and the list prints this heading for
    // it.
    EXPECT_FALSE(lineWith(items, "Ohne Prefix").empty());
    const std::string first = trimmed(lineWith(items, pipeArticle));
    const std::string second = trimmed(lineWith(items, bendArticle));
    // The line starts with the item number "1 ", whereas the bend's line below starts with its
    // quantity "1.0 ". The blank after the 1 is what tells the two apart.
    EXPECT_EQ(first.rfind("1 ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("1.0 ", 0), 0u) << second;  // the quantity comes first: no number
    const std::string third = trimmed(lineWith(items, basekit::toUtf8(articleOf(d))));
    EXPECT_EQ(third.rfind("2 ", 0), 0u) << third;
    // The theme's tree is empty again after the print.
    EXPECT_EQ(pipeListTree(0)->GetChildCount(), 0);
}

TEST_F(PipeListPrintTest, CsvReadBackByPythonCsv)
{
    int counter = 1;
    const fs::path file = exported(0, L"CSV", "list.csv", counter);
    // The script stands in the shell's double quotes, so it uses single quotes itself, and a real
    // line break separates the import from the loop because Python allows no "for" after a
    // semicolon. "utf-8-sig" drops a byte order mark that would otherwise stick to "Position".
    // newline='' lets the csv module see line breaks inside quoted fields, and printing them as
    // "/" keeps each record on one output line.
    const std::vector<std::string> rows =
        run("/usr/bin/python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
            "newline=''), delimiter=';'): print('|'.join(c.replace(chr(10), '/') for c in r))\" '" +
            file.string() + "'");
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Position|Menge|Einheit|Artikelnummer|Kurztext");
    const std::string pipeRow = lineWith(rows, "verzinkt");
    // The quantity has a decimal comma and ten decimals. The semicolon of the table text arrives
    // as a comma, and the doubled inch mark is a single one again after the csv module has read
    // it.
    EXPECT_EQ(pipeRow, "1|2,0000000000|m|" + basekit::toUtf8(articleOf(a)) + "|Rohr 1/2\" verzinkt, DN 50");
    // Every row has its five fields, numbered from 1.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        // Row 0 is the header, so the index is also the expected position: rows[1] starts with
        // "1|".
        EXPECT_EQ(rows[i].rfind(std::to_string(i) + "|", 0), 0u);
    }
}

// The item list's CSV gives each line's metres: the two equal pipes under item number 1 are
// one line of both their lengths, as the item list's own quantity counts them.
TEST_F(PipeListPrintTest, ItemListCsvCountsEveryPipeOfAMergedLine)
{
    int counter = 1;
    const std::string text = readFile(exported(1, L"CSV", "items.csv", counter));
    // The file is searched as raw text here. The leading line break ties the match to the start of
    // a row, so a row numbered 11 could not pass for number 1.
    EXPECT_NE(text.find("\n1;2,0000000000;m;"), std::string::npos) << text;
}

TEST_F(PipeListPrintTest, XlsReadBackByXlrd)
{
    // The sheet name is printed first, so index 0 of the output is the name, index 1 the header
    // row and the data starts at index 2. As in the CSV test, only single quotes may appear in the
    // script, and line breaks in cells become "/".
    const std::string dump =
        "import xlrd,sys\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(s.name)\n"
        "for r in range(s.nrows): print('|'.join(str(c.value).replace(chr(10), '/') for c in s.row(r)))\n";
    int counter = 1;
    const std::vector<std::string> parts =
        run("/usr/bin/python3 -c \"" + dump + "\" '" + exported(0, L"XLS", "parts.xls", counter).string() + "'");
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts[0], "Stückliste Rohrleitungsbau");
    // "POS" counts across the manufacturer groups.
    std::vector<std::string> positions;
    for (std::size_t i = 2; i < parts.size(); ++i) positions.push_back(parts[i].substr(0, parts[i].find('|')));
    std::vector<std::string> expected;
    // xlrd returns a number cell as a float, so position 1 prints as "1.0". A count that restarted
    // in a manufacturer group would break the sequence 1.0, 2.0, 3.0.
    for (std::size_t i = 1; i <= positions.size(); ++i) expected.push_back(std::to_string(i) + ".0");
    EXPECT_EQ(positions, expected);

    // The first export had the counter by reference, so it is set back before the second starts
    // its own file.
    counter = 1;
    const std::vector<std::string> items =
        run("/usr/bin/python3 -c \"" + dump + "\" '" + exported(1, L"XLS", "items.xls", counter).string() + "'");
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[0], "Pos.-Liste 1 Rohrleitungsbau");
    // The empty flagged row before the prefix group, then number 1 on its first line only.
    EXPECT_EQ(items[2].find_first_not_of('|'), std::string::npos) << items[2];
    // The item number is a text cell, unlike the parts list's position, and therefore prints as
    // "1" and not "1.0".
    EXPECT_EQ(items[3].rfind("1|", 0), 0u) << items[3];
    EXPECT_EQ(items[4].rfind("|", 0), 0u) << items[4];
    EXPECT_EQ(items[5].rfind("2|", 0), 0u) << items[5];
}

// The cases build on one another and must keep their order: the second needs the list.asd that the
// first leaves, and the third must find the file with two lots to show that counter 1 replaces it.
TEST_F(PipeListPrintTest, AsdStartsAndContinuesAFileByTheCounter)
{
    struct Case {
        const char* name;
        std::string file;
        int counter;
        bool written;
        int projectBlocks;
        int lots;
    } cases[] = {
        {"counter 1 starts the file", "list.asd", 1, true, 1, 1},
        {"counter 2 appends a lot", "list.asd", 2, true, 1, 2},
        {"counter 1 again replaces the file", "list.asd", 1, true, 1, 1},
        {"counter 2 without a file", "missing.asd", 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, because the number of boxes checked below must be that of this
        // export alone.
        nvkMessageBoxes::clearRecords();
        // The table is const and the export takes its counter by reference, so each case works on
        // a copy.
        int counter = c.counter;
        const fs::path file = exported(0, L"ASD", c.file, counter);
        EXPECT_EQ(fs::exists(file), c.written);
        const std::vector<nvkMessageBoxes::Record> boxes = nvkMessageBoxes::records();
        // This has to be an ASSERT: the check below reads boxes[0], which does not exist if no box
        // was shown.
        ASSERT_EQ(boxes.size(), c.written ? 0u : 1u);
        if (!c.written) {
            EXPECT_EQ(boxes[0].text, L"Dateifehler !");
            continue;
        }
        const std::string text = readFile(file);
        auto count = [&](const std::string& what) {
            int n = 0;
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        // The file header stands at the very start and, by the next check, only once: appending a
        // lot with counter 2 must not repeat it.
        EXPECT_EQ(text.rfind("VERSION 2.0\r\n[PROJEKTDATEN]\r\n", 0), 0u);
        EXPECT_EQ(count("[PROJEKTDATEN]"), c.projectBlocks);
        // The opening bracket is part of the search text, so "[ENDE_LOS]" is not counted as a
        // "[LOS]".
        EXPECT_EQ(count("[LOS]\r\n"), c.lots);
        EXPECT_EQ(count("[ENDE_LOS]\r\n"), c.lots);
        // The tee's colon becomes "®": the position line keeps its six fields.
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // Only the tee's position line is of interest; "T-St" is the part of its text before
            // the umlaut.
            if (line.find("T-St") == std::string::npos) continue;
            EXPECT_NE(line.find("T-Stück® gleich"), std::string::npos) << line;
            // Six colons belong to the line's own layout. Had the one in "T-Stück: gleich" been
            // kept, there would be seven.
            EXPECT_EQ(std::count(line.begin(), line.end(), ':'), 6) << line;
        }
    }
}

// Like the ASD test, the cases share one file and depend on their order. Counters 2 and 3 each add
// one block of positions while the project block stays single, so the third case ends with three
// position blocks.
TEST_F(PipeListPrintTest, GostStartsAndContinuesAFileByTheCounter)
{
    struct Case {
        const char* name;
        std::string file;
        int counter;
        bool written;
        int projectBlocks;
        int positionBlocks;
    } cases[] = {
        {"counter 1 starts the file", "list.gost", 1, true, 1, 1},
        {"counter 2 adds its positions", "list.gost", 2, true, 1, 2},
        {"counter 3 adds its positions", "list.gost", 3, true, 1, 3},
        {"counter 1 again replaces the file", "list.gost", 1, true, 1, 1},
        {"counter 2 without a file", "missing.gost", 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int counter = c.counter;
        const fs::path file = exported(0, L"GOST", c.file, counter);
        EXPECT_EQ(fs::exists(file), c.written);
        // Nothing was written for the missing file, so there is no content to check.
        if (!c.written) continue;
        const std::string text = readFile(file);
        auto count = [&](const std::string& what) {
            int n = 0;
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(text.rfind("VERSION 1.0\r\n[PROJEKTDATEN]\r\n", 0), 0u);
        EXPECT_EQ(count("[PROJEKTDATEN]"), c.projectBlocks);
        EXPECT_EQ(count("[POSITIONEN]\r\n"), c.positionBlocks);
        EXPECT_EQ(count("[ENDE_POSITIONEN]\r\n"), c.positionBlocks);
    }
    // A FIFO where the first export's file should be is neither read (that would wait for a
    // writer) nor replaced.
    const fs::path fifo = folder / "fifo.gost";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Counter 2 is the value that continues an existing file, so this export would have to read
    // its target before adding to it.
    int counter = 2;
    exported(0, L"GOST", "fifo.gost", counter);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PipeListPrintTest, ItemListsAreNotWrittenAsAsdOrGostAndTxtCarriesThePages)
{
    for (const wchar_t* key : {L"ASD", L"GOST"}) {
        int counter = 1;
        // Both formats aim at the same path, so the file must still be absent after the second one
        // too.
        EXPECT_FALSE(fs::exists(exported(1, key, "items.out", counter)));
    }
    int counter = 1;
    const fs::path txt = exported(1, L"TXT", "items.txt", counter);
    EXPECT_EQ(counter, 2);  // one page printed
    const std::string text = readFile(txt);
    EXPECT_NE(text.find("Positionsliste Rohrleitungsbau"), std::string::npos);
    EXPECT_NE(text.find("Ohne Prefix"), std::string::npos);
    EXPECT_EQ(pipeListTree(1)->GetChildCount(), 0);
}

// DRUCKTHEMA names an export that failed (a folder for a file, a missing folder, a format the
// item lists are not written in) and prints no "Export nach" line after it; a written file is
// reported as before.
TEST_F(PipeListPrintTest, AFailedExportIsNamedAndNotReportedAsWritten)
{
    // The command has to be registered before runCommand can find it; its group is removed at the
    // end of the test, so that other tests can register it afresh.
    nvkPrintHost::registerCommand();
    // The folder "fehlt" is never created, so no file can be opened below it.
    const std::wstring missing = (folder / "fehlt" / "liste").wstring();
    const struct {
        const char* name;
        const wchar_t* theme;
        const wchar_t* format;
        std::wstring file;
        bool written;
    } cases[] = {
        {"CSV into a missing folder", L"Stückliste", L"CSV", missing + L".csv", false},
        {"TXT onto a folder", L"Stückliste", L"TXT", folder.wstring(), false},
        {"XLS into a missing folder", L"Stückliste", L"XLS", missing + L".xls", false},
        {"ASD into a missing folder", L"Stückliste", L"ASD", missing + L".asd", false},
        {"item list as ASD", L"Positionsliste", L"ASD", (folder / "positionen.asd").wstring(), false},
        {"CSV written", L"Stückliste", L"CSV", (folder / "liste.csv").wstring(), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Log and input queue are single instances shared by all cases: an old "Export nach" line
        // or a leftover answer would distort the next case.
        HostLog::instance().clear();
        HostInput::instance().clear();
        // The answers are queued in the order the command asks for them: theme, format, file, then
        // "1". The part handles and an Enter follow and make up the selection.
        for (const std::wstring& answer : {std::wstring(k.theme), std::wstring(k.format), k.file, std::wstring(L"1")})
            HostInput::instance().push(answer);
        for (AcDbObjectId id : {a, b, c, d}) HostInput::instance().push(id.handle().text());
        HostInput::instance().pushEnter();
        acedEditor->runCommand(L"DRUCKTHEMA");
        const std::string log = HostLog::instance().text();
        // One flag drives both checks: a written file has the "Export nach" line and no error, a
        // failed export has an error and no such line.
        EXPECT_EQ(log.find("Export nach") != std::string::npos, k.written) << log;
        EXPECT_EQ(HostLog::instance().errors().empty(), k.written) << log;
    }
    acedRegCmds->removeGroup(L"NVK_PRINTHOST");
}

// "DRUCKTHEMA Stückliste TXT e.txt 1" and Escape at the selection: the command ends, the list
// already at the target stays, and nothing is reported as exported.
TEST_F(PipeListPrintTest, EscapeAtTheSelectionLeavesTheTargetAlone)
{
    nvkPrintHost::registerCommand();
    const fs::path file = folder / "e.txt";
    { std::ofstream(file) << "alt\n"; }
    HostLog::instance().clear();
    HostInput::instance().clear();
    // Only the four answers are queued, without handles or Enter. The empty queue then acts as
    // Escape when the command asks for the selection.
    for (const std::wstring& answer : {std::wstring(L"Stückliste"), std::wstring(L"TXT"), file.wstring(), std::wstring(L"1")})
        HostInput::instance().push(answer);
    acedEditor->runCommand(L"DRUCKTHEMA");
    // The old content must survive, so the command may not open the target for writing before the
    // selection is complete.
    EXPECT_EQ(readFile(file), "alt\n");
    const std::string log = HostLog::instance().text();
    EXPECT_EQ(log.find("Export nach"), std::string::npos) << log;
    // Escape is a normal end of the command, so unlike a failed export it leaves no error.
    EXPECT_TRUE(HostLog::instance().errors().empty()) << log;
    acedRegCmds->removeGroup(L"NVK_PRINTHOST");
}

// Every list the pipe themes write, printed or exported, refuses a FIFO or a folder at its
// target at once: the command fails and names it, and the FIFO or folder stays as it was (a FIFO
// opened for writing would otherwise block the session until something read it).
TEST_F(PipeListPrintTest, EveryListRefusesAFifoOrFolderAtItsTarget)
{
    nvkPrintHost::registerCommand();
    // ASD and GOST are paired with the parts list only, because the item list is not written in
    // them.
    const struct {
        const wchar_t* theme;
        const wchar_t* format;
    } outputs[] = {
        {L"Stückliste", L"PDF"}, {L"Stückliste", L"TXT"}, {L"Stückliste", L"XLS"}, {L"Stückliste", L"CSV"},
        {L"Stückliste", L"ASD"}, {L"Stückliste", L"GOST"}, {L"Positionsliste", L"PDF"}, {L"Positionsliste", L"TXT"},
        {L"Positionsliste", L"XLS"}, {L"Positionsliste", L"CSV"},
    };
    int n = 0;
    for (const bool fifo : {true, false}) {
        for (const auto& o : outputs) {
            SCOPED_TRACE(basekit::toUtf8(std::wstring(o.theme) + L" " + o.format + (fifo ? L" onto a FIFO" : L" onto a folder")));
            // The ten outputs run once against a FIFO and once against a folder, each at a target
            // of its own, from ziel1 to ziel20.
            const fs::path target = folder / ("ziel" + std::to_string(++n));
            if (fifo) ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
            else fs::create_directory(target);
            HostLog::instance().clear();
            HostInput::instance().clear();
            nvkMessageBoxes::clearRecords();
            std::vector<std::wstring> answers = {o.theme, o.format, target.wstring()};
            // A print to PDF takes three answers; the exports take "1" as a fourth.
            if (std::wstring(o.format) != L"PDF") answers.push_back(L"1");
            for (const std::wstring& answer : answers) HostInput::instance().push(answer);
            for (AcDbObjectId id : {a, b, c, d}) HostInput::instance().push(id.handle().text());
            HostInput::instance().pushEnter();
            acedEditor->runCommand(L"DRUCKTHEMA");
            const std::string log = HostLog::instance().text();
            EXPECT_EQ(log.find("Export nach"), std::string::npos) << log;
            // Neither success message may appear: "Export nach" belongs to the exports,
            // "gedruckt." to the print.
            EXPECT_EQ(log.find("gedruckt."), std::string::npos) << log;
            EXPECT_FALSE(HostLog::instance().errors().empty()) << log;
            EXPECT_EQ(fs::is_fifo(target), fifo);
            EXPECT_EQ(fs::is_directory(target), !fifo);
            // A list must not be put inside the folder named as its target either.
            if (!fifo) EXPECT_TRUE(fs::is_empty(target));
        }
    }
    // The test folder holds exactly the n targets, 20 after both rounds, so a temporary file left
    // beside them would raise the count. The iterator does not descend into the folders, which are
    // checked one by one above.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), n) << "a temporary was left";
    acedRegCmds->removeGroup(L"NVK_PRINTHOST");
}
