// The label printing session end to end: the choice dialog with scripted answers, printing to
// PDF (read back with an outside reader), the preview's page pictures, and the mended faults.
#include "CDlgChooseLabel.h"
#include "CLabelDoc.h"
#include "CNode.h"
#include "CProNodeBase.h"
#include "DialogAutomation.h"
#include "LabelLibrary.h"
#include "LabelPrinting.h"
#include "PrinterDC.h"
#include "Tagsmith.h"
#include "TagsmithModule.h"
#include "WinMessageBox.h"
#include "LabelsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plays whole label printing sessions from a data tree to the finished output. A test builds the
// tree, queues the dialog actions and then calls the choice dialog, runLabelPrinting or the
// Tagsmith2 entry. The outcome is read from the recorded jobs, preview pages and messages, and for
// some tests from the PDF or picture itself through a Python reader. These records and the printer
// settings live outside the fixture, so SetUp resets them. Where a dialog must not open, the proof
// is that its queued click is still pending.
class LabelPrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder starts with a producer file and no format.tree. Tests that bring no style
        // file of their own depend on the session creating one.
        library = temp.folder("library");
        temp.write("library/Avery.lbl", kAveryLikeLabels);
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
        nvkPrinters::clearJobs();
        nvkPrinters::setOutputFolder(temp.wpath());
        // Fixes the paper to A4. Page sizes and the sheet warning depend on the default printer,
        // so a choice left by an earlier test would change the results.
        nvkPrinters::setDefaultPrinter(L"Norvak PDF A4");
        nvkPreview::setOutputFolder(temp.wpath());
        nvkPreview::clearShownPages();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        // The output folders are settings outside the fixture; resetting them keeps later tests
        // from inheriting this test's path.
        nvkPrinters::setOutputFolder(L"");
        nvkPreview::setOutputFolder(L"");
    }

    // A data tree of saw labels, one "Label" per entry with that many copies.
    static std::unique_ptr<CNode> sawLabels(const std::vector<int>& copies)
    {
        // The tree handed to printing is "Data" with one "Label" per entry, which holds its number
        // of copies as text in "Properties" and its printed texts under "Content". An entry with 0
        // copies still gets its node.
        auto data = std::make_unique<CNode>(L"Data");
        data->AddLeaf(L"Information", L"");
        // Counts entries, not copies: with {20, 10} the first twenty labels read "Profil 1" and
        // the next ten "Profil 2".
        int n = 0;
        for (int count : copies) {
            CNode* label = data->AddChild(L"Label");
            label->AddLeaf(L"Properties", std::to_wstring(count));
            CNode* content = label->AddChild(L"Content");
            // The number is raised here and reused for the highlight below, so the header has to
            // be added first for the two to agree.
            content->AddLeaf(L"Header", L"Profil " + std::to_wstring(++n));
            // The colon separates two pieces of the text.
            content->AddLeaf(L"Text", L"Länge 1200 mm:Vorwand 1");
            content->AddLeaf(L"Highlight", L"Pos. " + std::to_wstring(n));
        }
        return data;
    }

    // A failing ASSERT leaves this helper only, so the test goes on with an incomplete script.
    static void queue(const wchar_t* action) { ASSERT_TRUE(nvkDialogs::queueAction(action)); }

    LabelPrintingResult run(CNode& data)
    {
        // The folder list and the copied tree are locals and live until the session returns. The
        // data itself stays untouched, so a test can run the same tree twice.
        CStringList folders;
        folders.AddTail(CString(library.c_str()));
        CProNodeBase copy;
        copyDataTree(data, copy);
        return runLabelPrinting(&folders, copy);
    }

    std::vector<std::wstring> messageTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& r : nvkMessageBoxes::records())
            texts.push_back(r.text);
        return texts;
    }

    static std::string python(const std::string& script)
    {
        // The shell gets the script in single quotes, so a script must not contain one; the
        // callers use double quotes inside. Error output is merged in, so a missing interpreter or
        // module shows up in the failed comparison.
        std::string output;
        FILE* pipe = popen(("/usr/bin/python3 -c '" + script + "' 2>&1").c_str(), "r");
        if (!pipe)
            return "no python";
        char buffer[256];
        // Lines longer than the buffer arrive in pieces and are joined again. The final newline is
        // kept, which is why the expected texts end in one.
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
        return output;
    }

    LabelTestFolder temp;
    std::string library;
};

TEST_F(LabelPrintingTest, ChoiceDialogCountsLabelsAndPages)
{
    struct Case {
        const char* name;
        std::vector<int> copies;
        const wchar_t* labelType;  // null: leave the first listed type
        unsigned labels, perPage, pages;
    };
    // Pages are rounded up: 5 + 0 + 2 = 7 labels need one page of 24 but two pages of 4, and 24 +
    // 25 = 49 is one more than two pages of 24 hold. No labels give zero pages, not one empty
    // page.
    const Case cases[] = {
        {"5, 0 and 2 copies on 24 per page", {5, 0, 2}, L"2000 select 1018 3x8", 7, 24, 1},
        {"the same on four per page", {5, 0, 2}, L"2000 select 1018 4x", 7, 4, 2},
        {"no labels, no pages", {}, L"2000 select 1018 3x8", 0, 24, 0},
        {"49 labels need three pages", {24, 25}, L"2000 select 1018 3x8", 49, 24, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = sawLabels(c.copies);
        CProNodeBase copy;
        copyDataTree(*data, copy);
        CMapStringToString files;
        // Maps the producer name offered in the dialog to its file. The path is joined with a
        // backslash in the Windows manner, and the file still has to be found.
        files.SetAt(L"Avery", CString((library + "\\Avery.lbl").c_str()));
        if (c.labelType)
            queue(c.labelType);
        queue(L"2000 click 1");
        CDlgChooseLabel dialog(nullptr, &files, CString(library.c_str()), L"Default", &copy);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The counts are read after the dialog has closed, so they must outlive its window.
        EXPECT_EQ(dialog.labelsToPrint(), c.labels);
        EXPECT_EQ(dialog.labelsPerPage(), c.perPage);
        EXPECT_EQ(dialog.pages(), c.pages);
    }
    // Closing with OK stores the choices: the producer by its key in the map, not by its path, and
    // the profile by its name.
    std::wstring last;
    ASSERT_TRUE(readLastChoice(L"LastLabelFile", last));
    EXPECT_EQ(last, L"Avery");
    ASSERT_TRUE(readLastChoice(L"LastFormatProfile", last));
    EXPECT_EQ(last, L"Default");
}

TEST_F(LabelPrintingTest, LastChoicesAndPrinterSetUp)
{
    // A stored last label that is only the beginning of a listed type selects that type.
    ASSERT_TRUE(writeLastChoices(L"Avery", L"4x", L"Default"));
    // Nine copies make three pages at four per page, which the second dialog has to report.
    auto data = sawLabels({9});
    CProNodeBase copy;
    copyDataTree(*data, copy);
    CMapStringToString files;
    files.SetAt(L"Avery", CString((library + "\\Avery.lbl").c_str()));
    // Picks an A4 type while the printer is still A4, then opens the printer set-up, dialog 1539,
    // through button 1013 and switches to letter paper.
    queue(L"2000 select 1018 3x8");
    queue(L"2000 click 1013");
    queue(L"1539 select 1139 \"Norvak PDF Letter\"");
    queue(L"1539 click 1");
    queue(L"2000 click 2");  // cancelled: the last choices stay as they were
    CDlgChooseLabel dialog(nullptr, &files, CString(library.c_str()), L"Default", &copy);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto texts = messageTexts();
    // One message shows that the check runs again when the printer changes, and that selecting the
    // type on the A4 printer gave none.
    ASSERT_EQ(texts.size(), 1u);  // the A4 sheet on the letter printer chosen in the set-up
    EXPECT_EQ(texts[0], L"Die Blattgröße des Druckers scheint nicht zum gewählten Etikett zu passen!");
    std::wstring last;
    // The cancelled dialog had "3x8" selected, yet the stored "4x" is unchanged.
    ASSERT_TRUE(readLastChoice(L"LastLabel", last));
    EXPECT_EQ(last, L"4x");

    nvkDialogs::clearActions();
    queue(L"2000 click 1");
    // Starts from the stored "4x" without a select action, so the full name below proves that the
    // beginning of a name was matched.
    CDlgChooseLabel again(nullptr, &files, CString(library.c_str()), L"Default", &copy);
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.geometry().name, L"4x 100x140");
    EXPECT_EQ(again.labelsPerPage(), 4u);
    EXPECT_EQ(again.pages(), 3u);
}

TEST_F(LabelPrintingTest, PrintsOnePdfPagePerPrintedPage)
{
    // 20 + 10 = 30 labels fill one page of 24 and put six on a second.
    auto data = sawLabels({20, 10});
    queue(L"2000 check 1017 1");
    // Print leaves the choice dialog open, so a click on OK is still needed to end the session.
    queue(L"2000 click 1012");
    queue(L"2000 click 1");
    ASSERT_EQ(run(*data), LabelPrintingResult::Done);
    const auto jobs = nvkPrinters::jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].written);
    EXPECT_EQ(jobs[0].pages, 2);
    EXPECT_EQ(jobs[0].document, L"Etikettendruck -");
    const std::string path = std::filesystem::path(jobs[0].path).string();
    // A4 is 210 by 297 mm, about 595 by 842 points. The second page holds labels 25 to 30, which
    // belong to the second entry, so "Profil 2" has to appear there.
    const std::string answer = python(
        "import pypdf; r = pypdf.PdfReader(\"" + path +
        "\"); b = r.pages[0].mediabox; print(len(r.pages), round(float(b.width), 1), round(float(b.height), 1), "
        "\"Profil 2\" in r.pages[1].extract_text())");
    EXPECT_EQ(answer, "2 595.2 841.8 True\n");
    // The started print job left no frame, view or document behind.
    EXPECT_EQ(tagsmith::currentLabelView, nullptr);
}

// The saw labels write "®" where their text needs a ':', which would end the piece.
TEST_F(LabelPrintingTest, RegisteredSignPrintsAsAColon)
{
    // Built by hand because sawLabels writes fixed texts. A label with nothing but "Text" in its
    // content is enough to print.
    auto data = std::make_unique<CNode>(L"Data");
    CNode* label = data->AddChild(L"Label");
    label->AddLeaf(L"Properties", L"1");
    label->AddChild(L"Content")->AddLeaf(L"Text", L"L\u00E4nge\u00AE 1780 mm");
    queue(L"2000 click 1012");
    queue(L"2000 click 1");
    ASSERT_EQ(run(*data), LabelPrintingResult::Done);
    const auto jobs = nvkPrinters::jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::string path = std::filesystem::path(jobs[0].path).string();
    // The search starts behind the umlaut, so the result does not depend on how that letter is
    // extracted. The doubled backslash passes the escape on to Python and keeps the command itself
    // plain ASCII.
    const std::string answer = python("import pypdf; t = pypdf.PdfReader(\"" + path +
                                      "\").pages[0].extract_text(); print(\"e: 1780 mm\" in t, \"\\u00ae\" in t)");
    EXPECT_EQ(answer, "True False\n");
}

TEST_F(LabelPrintingTest, PreviewShowsPagesAndTheirNumbers)
{
    // At 24 labels per page, 30 labels give two pages.
    auto data = sawLabels({30});
    // Opens the preview. Its tool bar is dialog 30723 and uses the MFC preview commands: 58114 is
    // the next page and 58112 closes the preview, after which the choice dialog takes the last
    // click.
    queue(L"2000 click 1011");
    queue(L"30723 click 58114");
    queue(L"30723 click 58114");  // past the last page: stays on page 2
    queue(L"30723 click 58112");
    queue(L"2000 click 1");
    ASSERT_EQ(run(*data), LabelPrintingResult::Done);
    const auto shown = nvkPreview::shownPages();
    // The second click on "next" had no page to go to and must not record page 2 again.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].page, 1u);
    EXPECT_EQ(shown[1].page, 2u);
    // Without a picture there is no path to hand to Python, so the test stops here.
    ASSERT_FALSE(shown[0].picture.empty());
    const std::string picture = std::filesystem::path(shown[0].picture).string();
    // A white A4 page with dark text on it, as an outside reader sees it.
    const std::string answer = python(
        "from PIL import Image; im = Image.open(\"" + picture +
        "\").convert(\"L\"); print(im.size, im.getpixel((5, 5)), min(im.getdata()) < 100)");
    // 827 by 1170 pixels is A4 at about 100 dots per inch. The pixel at (5, 5) lies in the corner
    // and must be white, while a grey value below 100 somewhere shows that text was drawn.
    EXPECT_EQ(answer, "(827, 1170) 255 True\n");
    int pageLines = 0;
    // Each comparison adds 0 or 1, so this counts the log lines that name page 1 or page 2.
    for (const std::wstring& line : nvkDialogs::logLines())
        pageLines += line == L"Meldungszeile: Seite 1" || line == L"Meldungszeile: Seite 2";
    EXPECT_EQ(pageLines, 2);
    // Looking at the preview must not start a print job.
    EXPECT_TRUE(nvkPrinters::jobs().empty());
    EXPECT_EQ(tagsmith::currentPreviewView, nullptr);
}

TEST_F(LabelPrintingTest, PrintFromThePreview)
{
    auto data = sawLabels({3});
    queue(L"2000 click 1011");
    // 58116 is the print command of the preview. No close click follows: printing ends the preview
    // itself, and the next action already belongs to the choice dialog.
    queue(L"30723 click 58116");
    queue(L"2000 click 1");
    ASSERT_EQ(run(*data), LabelPrintingResult::Done);
    const auto jobs = nvkPrinters::jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages, 1);
    // Three labels fit on one page, and printing from the preview adds no further shown page.
    EXPECT_EQ(nvkPreview::shownPages().size(), 1u);
}

TEST_F(LabelPrintingTest, WithoutAProfileNothingIsPrinted)
{
    struct Case {
        const char* name;
        const char* styleFile;
    };
    // The first file is a well-formed tree with nothing in it; in the second the closing name does
    // not match the opening one, so it cannot be read. Both end with the same result.
    const Case cases[] = {
        {"a style file without profiles", "[Data]\r\n[ENDE_Data]\r\n"},
        {"an unreadable style file", "[Data]\r\n[ENDE_Other]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        // Writing the file beforehand matters: with none there, the session would create a default
        // style and the dialog would open.
        temp.write("library/format.tree", c.styleFile);
        auto data = sawLabels({2});
        queue(L"2000 click 1012");
        EXPECT_EQ(run(*data), LabelPrintingResult::NoProfile);
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"format.tree"), std::wstring::npos);
        EXPECT_TRUE(nvkPrinters::jobs().empty());
        EXPECT_EQ(nvkDialogs::pendingActions(), 1u);  // the dialog never opened
        // The unused click would otherwise be counted in the next case.
        nvkDialogs::clearActions();
    }
}

// A FIFO in the label folder is refused as an unreadable file, never waited on: as the style
// file it gives the no-profile message and no dialog, as a producer file the load message.
TEST_F(LabelPrintingTest, AFifoInTheLibraryIsRefusedAsUnreadable)
{
    // Nothing writes to the FIFO, so a plain blocking open would hang here.
    ASSERT_TRUE(temp.fifo("library/format.tree"));
    auto data = sawLabels({1});
    queue(L"2000 click 2");
    EXPECT_EQ(run(*data), LabelPrintingResult::NoProfile);
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_NE(messageTexts()[0].find(L"format.tree"), std::wstring::npos);
    EXPECT_EQ(nvkDialogs::pendingActions(), 1u);  // the dialog never opened
    nvkDialogs::clearActions();

    // With the FIFO gone, a usable style file can be made again, so this time the dialog opens and
    // the producer file is the one that fails.
    std::filesystem::remove(temp.file("library/format.tree"));
    ASSERT_TRUE(temp.fifo("library/Avery.lbl"));
    nvkMessageBoxes::clearRecords();
    queue(L"2000 click 2");
    // The session counts as done although the label data could not be loaded and the dialog was
    // cancelled; the failure shows in the message alone.
    EXPECT_EQ(run(*data), LabelPrintingResult::Done);
    EXPECT_EQ(messageTexts(), std::vector<std::wstring>{L"Konnte Etikettendaten nicht laden!"});
    EXPECT_TRUE(nvkPrinters::jobs().empty());
}

TEST_F(LabelPrintingTest, SheetWarningOncePerLabelTypeSelection)
{
    // Replaces the A4 printer of SetUp before the session starts, so an A4 label type no longer
    // matches the paper.
    nvkPrinters::setDefaultPrinter(L"Norvak PDF Letter");
    auto data = sawLabels({1});
    queue(L"2000 select 1018 4x");  // no sheet size: no warning
    queue(L"2000 select 1018 3x8");
    queue(L"2000 click 1");
    ASSERT_EQ(run(*data), LabelPrintingResult::Done);
    const std::wstring warning = L"Die Blattgröße des Druckers scheint nicht zum gewählten Etikett zu passen!";
    int warnings = 0;
    for (const std::wstring& text : messageTexts())
        warnings += text == warning;
    // Shown for the first selection when the dialog opens and again for the second A4 selection,
    // however often the sketch is drawn in between.
    EXPECT_EQ(warnings, 2);
}

TEST_F(LabelPrintingTest, NewProducerNamesStayInTheLibraryFolder)
{
    auto data = sawLabels({1});
    // Refused names leave dialog 2003 open, so the four names are typed into the same dialog one
    // after the other. The last is accepted and leads on to the label editor, which click 2
    // cancels.
    queue(L"2000 click 1009");
    queue(L"2003 set 1023 ..\\x");
    queue(L"2003 click 1");
    queue(L"2003 set 1023 sub/x");
    queue(L"2003 click 1");
    queue(L"2003 set 1023 Avery");
    queue(L"2003 click 1");
    queue(L"2003 set 1023 Zweckform");
    queue(L"2003 click 1");
    queue(L"2001 click 2");
    queue(L"2000 click 1");
    ASSERT_EQ(run(*data), LabelPrintingResult::Done);
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 3u);
    // Names with a backslash or a slash get the message that asks for a producer name; a name
    // already in the folder gets its own.
    EXPECT_EQ(texts[0], L"Bitte geben Sie den Herstellernamen an!");
    EXPECT_EQ(texts[1], L"Bitte geben Sie den Herstellernamen an!");
    EXPECT_EQ(texts[2], L"Dieser Hersteller ist bereits vorhanden.\nBitte geben Sie einen anderen Namen an!");
    // This is where "..\x" would end up if it were followed out of the library folder.
    EXPECT_FALSE(temp.exists("x.lbl"));
    EXPECT_FALSE(temp.exists("library/sub/x.lbl"));
    // The file exists although the editor was cancelled, so it is written before the editor opens.
    // It is a complete, readable tree without label types.
    EXPECT_EQ(temp.read("library/Zweckform.lbl"),
              "[Label_Definitions]\r\nProducer:\r\nFurther Information:\r\n[ENDE_Label_Definitions]\r\n");
}

// A font height no label can hold, written into the style file by hand or by a mistyped size:
// preview and printing are refused with a message instead of building a font of it.
TEST_F(LabelPrintingTest, AbsurdFontHeightsOfTheProfileAreRefused)
{
    struct Case {
        const char* name;
        const char* height;
        bool printed;
    };
    // Heights are tenths of a point and the limit applies to the size without its sign: 16381 is
    // one too many, while -16380 prints. The smallest int has no positive counterpart in an int,
    // so its sign cannot simply be dropped. The fourth text has 20 digits, more than a 64-bit
    // integer holds.
    const Case cases[] = {
        {"largest int", "2147483647", false}, {"smallest int", "-2147483648", false},
        {"a hundred million", "100000000", false}, {"400 digits", "99999999999999999999", false},
        {"just beyond the font dialog", "16381", false}, {"largest the font dialog gives", "-16380", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        nvkPrinters::clearJobs();
        nvkPreview::clearShownPages();
        // Only the header height varies. Text and highlight keep a valid 80, so one bad font is
        // enough to refuse the whole profile.
        temp.write("library/format.tree", std::string("[Data]\r\n[Profile]\r\nName:Default\r\nAlignment:l\r\nText:80:0:0:0:400:0:0:0:0:3:2:1:34:Arial:0\r\n"
                                                       "Highlight:80:0:0:0:400:255:0:0:0:3:2:1:34:Arial:0\r\nHeader:") +
                                               c.height + ":0:0:0:700:0:0:0:0:3:2:1:34:Arial:0\r\n[ENDE_Profile]\r\n[ENDE_Data]\r\n");
        auto data = sawLabels({2});
        // Tries printing first and the preview second, since both build the fonts. The tool bar
        // click closes the preview if it opened.
        queue(L"2000 click 1012");
        queue(L"2000 click 1011");
        queue(L"30723 click 58112");
        queue(L"2000 click 1");
        ASSERT_EQ(run(*data), LabelPrintingResult::Done);
        // A refused preview has no tool bar to take its close click, so whatever is left of the
        // script is dropped before the next case.
        nvkDialogs::clearActions();
        EXPECT_EQ(nvkPrinters::jobs().size(), c.printed ? 1u : 0u);
        EXPECT_EQ(nvkPreview::shownPages().size(), c.printed ? 1u : 0u);
        const std::wstring refusal = L"Die Schrifthöhe im Schriftstil 'Default' ist ungültig. Bitte wählen Sie die Schriften unter \"Bearbeiten...\" neu.";
        const auto texts = messageTexts();
        // Two refusals are expected, one for printing and one for the preview.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), refusal), c.printed ? 0 : 2);
    }
}

// Lengths of a producer file beyond what the label editor accepts (0 to 1000) would reach the
// sketch and the printer as pixel counts beyond any page: such a label type is refused.
TEST_F(LabelPrintingTest, LabelTypesWithLengthsBeyondTheEditorsRangeAreRefused)
{
    struct Case {
        const char* name;
        const char* dimensions;
        bool printed;
    };
    // The range applies to the number as written, in the type's own unit: 1000 inch is 25400 mm
    // and still prints. Lists that stop after width and height are accepted too, so the refusals
    // come from the values and not from the missing lengths.
    const Case cases[] = {
        {"width 1e300", "mm:1e300:37", false},
        {"height 1e300", "mm:70:1e300", false},
        {"sheet margins -1e300", "mm:70:37:0:0:-1e300:-1e300", false},
        {"negative inner margins", "mm:70:37:0:0:0:0:0:0:-5:0:0:0", false},
        {"a gap of 1000.5", "mm:70:37:1000.5", false},
        {"1000 inch wide and high", "inch:1000:1000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        nvkPrinters::clearJobs();
        // The file holds a single label type, so the dialog has it selected without a select
        // action.
        temp.write("library/Avery.lbl", std::string("[Label_Definitions]\r\n[Label]\r\nName:Test\r\nDimensions:") +
                                            c.dimensions + "\r\n[ENDE_Label]\r\n[ENDE_Label_Definitions]\r\n");
        auto data = sawLabels({2});
        queue(L"2000 click 1012");
        queue(L"2000 click 1");
        ASSERT_EQ(run(*data), LabelPrintingResult::Done);
        nvkDialogs::clearActions();
        EXPECT_EQ(nvkPrinters::jobs().size(), c.printed ? 1u : 0u);
        const std::wstring refusal = L"Die Maße des Etiketts 'Test' liegen nicht zwischen 0 und 1000. Bitte korrigieren Sie sie unter \"Daten bearbeiten...\".";
        const auto texts = messageTexts();
        // Counts this one text, so any other message, for example about the paper, does not
        // disturb the check.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), refusal), c.printed ? 0 : 1);
    }
}

TEST_F(LabelPrintingTest, EntryWithNullTreeOpensNothing)
{
    // Queued once for both calls: the first must leave it pending, and the second uses it up.
    queue(L"2000 click 1");
    CStringList folders;
    folders.AddTail(CString(library.c_str()));
    Tagsmith2(&folders, nullptr);
    EXPECT_EQ(nvkDialogs::pendingActions(), 1u);
    // A null tree returns before the library folder is touched, so no default style file appears.
    // The second call, with data, creates it.
    EXPECT_FALSE(temp.exists("library/format.tree"));
    auto data = sawLabels({1});
    Tagsmith2(&folders, data.get());
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_TRUE(temp.exists("library/format.tree"));
}

// Without a folder list the label files and the style file are those of the current folder.
TEST_F(LabelPrintingTest, EntryWithoutAFolderListWorksInTheCurrentFolder)
{
    const std::string here = temp.folder("here");
    temp.write("here/Zweckform.lbl", kAveryLikeLabels);
    // The current folder belongs to the whole process, so it is saved here and put back right
    // after the call, before any check can end the test early.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(here);
    auto data = sawLabels({1});
    queue(L"2000 select 1018 3x8");
    queue(L"2000 click 1");
    Tagsmith2(nullptr, data.get());
    std::filesystem::current_path(before);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_TRUE(temp.exists("here/format.tree"));
    // The label folder of the fixture must stay untouched when no folder list names it.
    EXPECT_FALSE(temp.exists("library/format.tree"));
    std::wstring last;
    ASSERT_TRUE(readLastChoice(L"LastLabelFile", last));
    // The producer is the file name without its extension.
    EXPECT_EQ(last, L"Zweckform");
    ASSERT_TRUE(readLastChoice(L"LastLabel", last));
    // The script selected by "3x8", but the full name of the type is stored.
    EXPECT_EQ(last, L"3x8 70x37 A4");
}

// A library folder that is not there, or a style file that is damaged, opens no dialog: the
// entry names the file and prints nothing, and leaves a damaged file as it was.
TEST_F(LabelPrintingTest, AStyleFileThatCannotBeMadeOrReadOpensNoDialog)
{
    struct Case {
        const char* name;
        const char* folder;     // under the test folder
        // Tells a missing file from an empty one: nullopt writes nothing, while an empty string
        // creates a file of zero bytes.
        std::optional<std::string> styleFile;  // none: nothing there
        const wchar_t* message;
    };
    // The byte string is given its length of 6 because it contains a zero byte that would
    // otherwise end it early. In the last case the profile sits one level too deep: profiles count
    // only directly under the root.
    const Case cases[] = {
        {"a folder that does not exist", "missing", std::nullopt, L"konnte nicht geschrieben werden"},
        {"an empty style file", "library", "", L"keinen Schriftstil"},
        {"a style file cut short", "library", "[Data]\r\n[Profile]\r\nName:Default\r\n", L"keinen Schriftstil"},
        {"bytes that are no tree", "library", std::string("\x01\xff\xfe\x00\x7f[", 6), L"keinen Schriftstil"},
        {"two roots", "library", "[Data]\r\n[ENDE_Data]\r\n[Data]\r\n[ENDE_Data]\r\n", L"keinen Schriftstil"},
        {"profiles under another node only", "library",
         "[Data]\r\n[Old]\r\n[Profile]\r\nName:Default\r\n[ENDE_Profile]\r\n[ENDE_Old]\r\n[ENDE_Data]\r\n",
         L"keinen Schriftstil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        // The case before left its click pending; without this the count below would be 2.
        nvkDialogs::clearActions();
        if (c.styleFile)
            temp.write(std::string(c.folder) + "/format.tree", *c.styleFile);
        CStringList folders;
        folders.AddTail(CString(temp.file(c.folder).c_str()));
        auto data = sawLabels({1});
        queue(L"2000 click 1012");
        // The call's outcome is judged from the pending click, the message, the jobs and the
        // files.
        Tagsmith2(&folders, data.get());
        EXPECT_EQ(nvkDialogs::pendingActions(), 1u);  // the dialog never opened
        ASSERT_EQ(messageTexts().size(), 1u);
        EXPECT_NE(messageTexts()[0].find(c.message), std::wstring::npos);
        EXPECT_NE(messageTexts()[0].find(L"format.tree"), std::wstring::npos);
        EXPECT_TRUE(nvkPrinters::jobs().empty());
        // The missing folder is reported and not created on the way.
        EXPECT_FALSE(temp.exists("missing"));
        if (c.styleFile)
            EXPECT_EQ(temp.read(std::string(c.folder) + "/format.tree"), *c.styleFile);
    }
}

}  // namespace
