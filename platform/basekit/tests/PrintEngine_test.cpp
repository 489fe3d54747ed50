// The print data tree, the print engine's layout and text output, and the spreadsheet
// export read back by an outside reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CDataTree.h"
#include "CExcelListExport.h"
#include "CExcelRowArray.h"
#include "CPrintEngine.h"
#include "TextCodec.h"

namespace {

// mkdtemp replaces the six X in place, so the template has to sit in a writable string. The folder
// is new for each call, and the test that asked for it deletes it with remove_all at its end.
std::filesystem::path makeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "printengine-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the code under test opens it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns what the command prints on its standard output, or an empty string if the pipe cannot be
// opened. The exit status is not passed on, so a failing command shows up only as text that
// differs from what the test expects.
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    // fgets hands over at most 511 characters a round; a longer line arrives in pieces that join
    // up again in output.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    return output;
}

// PR_NR, INHALT, ANZAHL and KURZTEXT are the value names under which the tests store their data in
// the tree. KOPF, for example, joins its label with the value of PR_NR to the head line "Projekt:
// P-1".
const char* const kMask =
    "; test mask\n"
    "TITEL;Stückliste\n"
    "SEITE;210;297;15\n"
    "SCHRIFT;8\n"
    "KOPF;Projekt;PR_NR\n"
    "GRUPPE;INHALT\n"
    "SPALTE;ANZAHL;Menge;18;R\n"
    "SPALTE;KURZTEXT;Kurztext;90;L\n";

}  // namespace

TEST(CDataTree, ValuesChildrenAndRemoval)
{
    CDataTree root;
    CDataTree* head = root.AddChild();
    head->AddValue(L"PR_NR", L"4711");
    head->AddValue(L"ANZAHL", 2.0);
    head->AddValue(L"PR_NR", L"4712");  // replaces
    EXPECT_EQ(head->GetValue(L"PR_NR"), L"4712");
    // A value added as a double is read back as text with one decimal, 2.0 as "2.0".
    EXPECT_EQ(head->GetValue(L"ANZAHL"), L"2.0");
    EXPECT_EQ(head->GetValue(L"FEHLT"), L"");
    EXPECT_FALSE(head->HasValue(L"FEHLT"));
    root.AddChild();
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(5), nullptr);
    EXPECT_EQ(root.RemoveChild(7), nullptr);
    // Removal hands the child over to the caller: taken now owns the object head points to, so
    // head stays valid until taken goes out of scope.
    std::unique_ptr<CDataTree> taken = root.RemoveChild(0);
    EXPECT_EQ(taken.get(), head);
    root.DeleteAllChildren();
    EXPECT_EQ(root.GetChildCount(), 0);
}

// A mask that is empty, random or has no sound page size is named and refused; nothing is laid
// out from it.
TEST(CPrintEngine, ADamagedMaskIsRefusedWithItsName)
{
    const auto dir = makeTempDir();
    // Added to the cases with bad bytes or a bad page size, so that a lack of columns cannot be
    // what gets them refused.
    const std::string columns = "SPALTE;ANZAHL;Menge;18;R\n";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "keine Spalten"},
        {"comments only", "; nichts\n", "keine Spalten"},
        {"random bytes", std::string("\x8f\x03zq\xff\x01;;\n\x7f", 10) + columns, "Zeile 1 ist keine Maskenzeile"},
        {"page width 0", "SEITE;0;297;15\n" + columns, "Seitengröße \"0 x 297\" in Zeile 1"},
        {"page height nan", "SEITE;210;nan;15\n" + columns, "Seitengröße \"210 x nan\" in Zeile 1"},
        {"negative page", "TITEL;T\nSEITE;-210;297;15\n" + columns, "Seitengröße \"-210 x 297\" in Zeile 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "Posliste.prx", c.text);
        // A new engine for each case keeps the error text of one mask from passing for that of the
        // next.
        std::unique_ptr<CPrintEngine> engine(CPrintEngine::newInstance(nullptr));
        EXPECT_FALSE(engine->SetMaskFilePath((dir / "Posliste.prx").wstring()));
        const std::string error = basekit::toUtf8(engine->lastError());
        EXPECT_NE(error.find("Posliste.prx"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A sound mask under the same path is accepted, so the refusals above come from the content
    // and not from the name or the folder.
    writeFile(dir / "Posliste.prx", kMask);
    std::unique_ptr<CPrintEngine> engine(CPrintEngine::newInstance(nullptr));
    EXPECT_TRUE(engine->SetMaskFilePath((dir / "Posliste.prx").wstring()));
    std::filesystem::remove_all(dir);
}

TEST(CPrintEngine, PaginatesGroupsAndWritesText)
{
    const auto dir = makeTempDir();
    writeFile(dir / "mask.prx", kMask);
    std::unique_ptr<CPrintEngine> engine(CPrintEngine::newInstance(nullptr));
    ASSERT_TRUE(engine->SetMaskFilePath((dir / "mask.prx").wstring()));
    EXPECT_FALSE(CPrintEngine::newInstance(nullptr)->SetMaskFilePath((dir / "none.prx").wstring()));

    struct Case {
        const char* name;
        int groups;
        int linesPerGroup;
        int expectedPages;
    } cases[] = {
        {"empty tree prints the head only", 0, 0, 1},
        {"one group", 1, 3, 1},
        {"many two-line rows break onto more pages", 4, 60, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataTree tree;
        CDataTree* head = tree.AddChild();
        head->AddValue(L"PR_NR", L"P-1");
        for (int g = 0; g < c.groups; ++g) {
            CDataTree* group = head->AddChild();
            group->AddValue(L"INHALT", L"Hersteller " + std::to_wstring(g));
            for (int l = 0; l < c.linesPerGroup; ++l) {
                CDataTree* line = group->AddChild();
                line->AddValue(L"ANZAHL", 1.0 + l);
                // The line break in the text makes each row two lines high. Four groups of 60 rows
                // therefore need at least 480 lines, which spread over 9 pages.
                line->AddValue(L"KURZTEXT", L"Rohr\r\nDN 50");
            }
        }
        // The tree lives on the stack of the loop body, so the engine may use it only within this
        // pass and must not free it.
        engine->SetDataPtr(&tree);
        // With -1 the numbering starts at 1, as the last line of page 0 shows below; the return
        // value is the number of pages.
        EXPECT_EQ(engine->WriteTempFile(-1), c.expectedPages);
        const auto page = engine->pageText(0);
        ASSERT_GE(page.size(), 3u);
        EXPECT_EQ(page[0], L"Stückliste");
        EXPECT_EQ(page[1], L"Projekt: P-1");
        EXPECT_EQ(page.back(), L"Seite 1");
        if (c.expectedPages < 2) continue;
        // The first page number carries on from the given one, and the text file holds every page.
        EXPECT_EQ(engine->WriteTempFile(3), c.expectedPages);
        // Nine pages that start at 3 end with 3 + 9 - 1 = 11, which is expectedPages + 2.
        EXPECT_EQ(engine->pageText(c.expectedPages - 1).back(), L"Seite " + std::to_wstring(c.expectedPages + 2));
        ASSERT_TRUE(engine->OutputToTextFile((dir / "list.txt").wstring(), 1));
        const std::string text = readFile(dir / "list.txt");
        // Groups count from 0, so "Hersteller 3" is the last of four, and "Seite 11" is the foot
        // of the last page; both in the file show that the output was not cut short.
        EXPECT_NE(text.find("Hersteller 3"), std::string::npos);
        EXPECT_NE(text.find("Seite 11"), std::string::npos);
        EXPECT_FALSE(engine->OutputToTextFile((dir / "no" / "list.txt").wstring(), 1));
    }
    // The last tree is gone with the loop body, so the engine is not left with its address.
    engine->SetDataPtr(nullptr);
    std::filesystem::remove_all(dir);
}

TEST(CExcelListExport, WritesAWorkbookAnOutsideReaderOpens)
{
    const auto dir = makeTempDir();
    // The first field of a line is the key under which a row stores its cell; the second becomes
    // the heading in the first row of the sheet.
    writeFile(dir / "format.xlt", "POS;Pos.;6\nMENGE;Menge;10\nTEXT;Text;40\n");
    writeFile(dir / "empty.xlt", "empty\n");
    CExcelRowArray rows;
    CExcelRow& first = rows.AddRow();
    first.AddInt(L"POS", 1);
    first.AddNumber(L"MENGE", 2.5);
    first.AddText(L"TEXT", L"Rohr 1/2\" verzinkt\nDN 15");
    // A row without cells still takes up a line in the sheet and reads back as three empty values.
    rows.AddRow().SetFlag(true);
    CExcelRow& third = rows.AddRow();
    third.AddEmpty(L"POS");
    third.AddText(L"TEXT", L"Übergang");
    CExcelListExport exporter;
    int counter = 1;
    EXPECT_FALSE(exporter.doExport(rows, (dir / "a.xls").wstring(), L"Liste", (dir / "format.xlt").wstring(),
                                   (dir / "missing.xlt").wstring(), counter, nullptr, nullptr, false));
    // The failed export must not leave a workbook behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.xls"));
    ASSERT_TRUE(exporter.doExport(rows, (dir / "a.xls").wstring(), L"Stückliste [1]", (dir / "format.xlt").wstring(),
                                  (dir / "empty.xlt").wstring(), counter, nullptr, nullptr, false));
    // repr makes the cell types visible: the integer 1 comes back as the float 1.0, text stands in
    // quotes, and a line break shows as a backslash and an n. Without the xlrd module the script
    // prints nothing to standard output and the comparison fails.
    const std::string script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
        "print(s.name)\n"
        "for r in range(s.nrows): print('|'.join(repr(c.value) for c in s.row(r)))\n";
    writeFile(dir / "read.py", script);
    const std::string out = run("/usr/bin/python3 " + (dir / "read.py").string() + " " + (dir / "a.xls").string());
    // The sheet name loses its square brackets, which Excel does not allow there. In the last row
    // POS was added as empty and MENGE not at all, and both read back alike.
    EXPECT_EQ(out,
              "Stückliste 1\n"
              "'Pos.'|'Menge'|'Text'\n"
              "1.0|2.5|'Rohr 1/2\" verzinkt\\nDN 15'\n"
              "''|''|''\n"
              "''|''|'Übergang'\n");
    std::filesystem::remove_all(dir);
}
