/*
 * Exercises the saw lists and labels from rail blocks in a test drawing through to list texts,
 * label trees, text files and PDFs. Tests of the texts alone put pieces straight into a list and
 * cut them; the others build scaled rail blocks with the fixture's helper and go through
 * collection, the print callbacks or the command. Labels go either to a recording double or to the
 * real label library, whose dialog is driven by queued clicks. The expected bars rest on 5000 mm
 * per bar with longer pieces placed first, so a change in the cutter shows up here too.
 */
#include "CSaegeliste.h"

#include "washplan_test_support.h"

#include "AcApDocManager.h"
#include "AcGeScale3d.h"
#include "AcGePlane.h"
#include "CDataTree.h"
#include "CLeaf.h"
#include "CNode.h"
#include "CPrintEngine.h"
#include "CProjectInfo.h"
#include "DialogAutomation.h"
#include "ListHeadData.h"
#include "PrinterDC.h"
#include "SawListThemes.h"
#include "WashplanCommands.h"
#include "nvkPrintHost.h"
#include "nvkApplicationManager.h"

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "HostLog.h"
#include "WinMessageBox.h"

#include "ProfileNumbering.h"

namespace {

// The text of a PDF as pdftotext reads it (options before the file name).
std::string pdfText(const std::filesystem::path& pdf, const std::string& options = "")
{
    std::string text;
    // The options are joined directly to the quoted file name, so a caller has to end them with a
    // blank, as in "-layout ". The lone "-" sends the text to standard output. If the tool yields
    // nothing the result is empty, and the searches in the tests then fail.
    if (FILE* pipe = ::popen(("pdftotext " + options + "'" + pdf.string() + "' -").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// Keeps the order given, which matters to the sorted list: the first piece of a length supplies
// the item number shown for that length.
std::vector<tStabStueck> pieces(std::initializer_list<std::pair<int, const wchar_t*>> list)
{
    std::vector<tStabStueck> result;
    for (const auto& [length, number] : list) result.push_back(tStabStueck{length, CString(number)});
    return result;
}

std::vector<std::wstring> texts(const CNode& content)
{
    std::vector<std::wstring> lines;
    for (int i = 0; i < content.NrOfLeaves(); ++i) lines.push_back(content.GetLeafAt(i)->GetValue());
    return lines;
}

// Sets up a drawing for each test and builds rail blocks in it. Numbers and wall links are
// attached as extended data in the layout that the collecting code reads back.
class SawListTest : public WashplanTest {
protected:
    void SetUp() override
    {
        WashplanTest::SetUp();
        // The lists renumber the rails first, which locks the drawing's document as a command does.
        acDocManager->setCurrentDatabase(db());
    }
    void TearDown() override
    {
        acDocManager->reset();
        // The printer is a global that outlives the fixture. Without this reset a recording double
        // would stay in place for later tests, and those that need the real label library would
        // never reach it.
        setSawLabelPrinter(nullptr);
        WashplanTest::TearDown();
    }

    // A rail block scaled to its length, with its item number and, when given, its wall link.
    AcDbObjectId rail(double length, int number, AcDbObjectId wall = AcDbObjectId())
    {
        const AcDbObjectId block = blockDefinitionNamed(db(), L"PROFIL");
        // Each rail is placed 100 further along y than the one before, so no two share an
        // insertion point.
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, 100.0 * m_rails++, 0), block);
        // Only the x scale carries the length, and it is what the list reads: a scale of 2998 is a
        // rail of 2998 mm, and a negative one a mirrored rail.
        reference->setScaleFactors(AcGeScale3d(length, 1, 1));
        const AcDbObjectId id = ObjektEinfuegen(reference);
        if (number > 0) {
            RESBUFCLASS posnr;
            posnr.AddString(1001, L"NORVAK_POSNR");
            posnr.AddInt(1071, 1);
            // The item number has to be the second 1071 entry, because the list looks up that one
            // and skips a rail with fewer than three entries. A number of 0 attaches nothing,
            // which gives a rail without an item number.
            posnr.AddInt(1071, number);
            posnr.attachTo(id);
        }
        if (!wall.isNull()) {
            RESBUFCLASS link;
            link.AddString(1001, L"NORVAK_IwEinricht");
            // The link is the wall's handle as text, compared as a whole string when a selection
            // is extended to whole walls.
            link.AddString(1005, handleTextOf(wall).c_str());
            link.attachTo(id);
        }
        return id;
    }

    // Rails made so far in this test; it sets the next one's position.
    int m_rails = 0;
};

std::vector<CNode*> g_printedTrees;
// Holds the folders of the last call only, whereas the label texts below pile up call by call
// until a test clears them.
std::vector<std::wstring> g_printedFolders;
std::vector<std::vector<std::vector<std::wstring>>> g_labels;  // per call: per label its texts

// Stands in for the label library. It copies the texts out of the tree, since printLabels owns the
// tree and deletes it on return; a kept pointer would dangle by the time the test looks.
void recordLabels(CStringList* folders, CNode* data)
{
    g_printedFolders.clear();
    for (POSITION p = folders->GetHeadPosition(); p;) g_printedFolders.push_back(folders->GetNext(p).str());
    std::vector<std::vector<std::wstring>> labels;
    for (int i = 0; i < data->NrOfChildren(); ++i) {
        CNode* label = data->GetChildAt(i);
        // Passes over any child that is not a label, so only label texts are recorded.
        if (label->GetName() != L"Label") continue;
        labels.push_back(texts(*label->FindChild(L"Content")));
    }
    g_labels.push_back(labels);
}

}  // namespace

// The two 900 mm pieces carry the numbers 02 and 07 and are counted together under 02, the one met
// first. The blanks after the count shrink from three to one as it grows from 1 to 10 to 100, so
// "Pos.Nr." starts in the same column on every line.
TEST_F(SawListTest, SortedListCountsLengthsUnderTheFirstItemNumber)
{
    CSaegeliste list;
    list.pieces() = pieces({{900, L"02"}, {1200, L"01"}, {900, L"07"}});
    for (int i = 0; i < 10; ++i) list.pieces().push_back(tStabStueck{500, CString(L"03")});
    for (int i = 0; i < 100; ++i) list.pieces().push_back(tStabStueck{300, CString(L"04")});
    list.buildSortedList();
    const std::vector<CString> expected = {L"1x   Pos.Nr. 01: 1200 mm\n", L"2x   Pos.Nr. 02: 900 mm\n",
                                           L"10x  Pos.Nr. 03: 500 mm\n", L"100x Pos.Nr. 04: 300 mm\n"};
    EXPECT_EQ(list.sortedTexts(), expected);
}

TEST_F(SawListTest, OptimisedListGroupsRunsOfOneItemNumber)
{
    struct Case {
        const char* name;
        std::vector<tStabStueck> pieces;
        std::vector<CString> bars;
        // True when a bar's rest reaches 1200 mm, which adds the hint on cutting by hand after the
        // general note.
        bool secondNote;
    };
    // Only neighbouring pieces with one number are joined, so 03, 03, 05, 03 gives three runs and
    // not two. The cases with 3800 and 3801 mm sit on either side of the limit: 5000 - 3800 = 1200
    // brings the second note, 5000 - 3801 = 1199 does not. In the last case the longer piece comes
    // first although it was given second.
    const Case cases[] = {
        {"the bar 03, 03, 05, 03", pieces({{1000, L"03"}, {1000, L"03"}, {1000, L"05"}, {1000, L"03"}}),
         {L"5m-Schiene Nr. 1 (Rest: 1000 mm)\n   2x Pos.Nr. 03: 1000 mm\n   1x Pos.Nr. 05: 1000 mm\n"
          L"   1x Pos.Nr. 03: 1000 mm\n"},
         false},
        {"a rest of 1200 brings the note", pieces({{3800, L"01"}}), {L"5m-Schiene Nr. 1 (Rest: 1200 mm)\n   1x Pos.Nr. 01: 3800 mm\n"},
         true},
        {"a rest of 1199 does not", pieces({{3801, L"01"}}), {L"5m-Schiene Nr. 1 (Rest: 1199 mm)\n   1x Pos.Nr. 01: 3801 mm\n"},
         false},
        {"2998 and 2000 share a bar", pieces({{2000, L"02"}, {2998, L"01"}}),
         {L"5m-Schiene Nr. 1 (Rest: 2 mm)\n   1x Pos.Nr. 01: 2998 mm\n   1x Pos.Nr. 02: 2000 mm\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaegeliste list;
        list.pieces() = c.pieces;
        ASSERT_TRUE(list.cutIntoBars());
        list.buildOptimisedList();
        const auto& out = list.optimisedTexts();
        // The general note follows the bars whenever there is one, so the list is one text longer
        // than the bars, or two with the second note.
        ASSERT_EQ(out.size(), c.bars.size() + (c.secondNote ? 2 : 1));
        for (std::size_t i = 0; i < c.bars.size(); ++i) EXPECT_EQ(out[i], c.bars[i]);
        EXPECT_NE(out[c.bars.size()].Find(L"Stab-Verschnitt"), -1);
        if (c.secondNote) EXPECT_NE(out.back().Find(L"1200mm-Stücke"), -1);
    }
}

// 3000 and 2500 make 5500 and need two bars, while 1500 fits beside 3000. Labels follow the bars
// and not the input, so piece 03 comes before piece 02.
TEST_F(SawListTest, ThreeLabelsFromTwoBars)
{
    CSaegeliste list;
    list.pieces() = pieces({{3000, L"01"}, {2500, L"02"}, {1500, L"03"}});
    ASSERT_TRUE(list.cutIntoBars());
    ASSERT_EQ(list.bars().size(), 2u);
    g_labels.clear();
    setSawLabelPrinter(&recordLabels);
    EXPECT_EQ(list.printLabels(), 1);
    ASSERT_EQ(g_labels.size(), 1u);
    const std::vector<std::vector<std::wstring>> expected = {
        {L"Pos.Nr. 01", L"Länge® 3000 mm", L"von 5m-Stab Nr. 1"},
        {L"Pos.Nr. 03", L"Länge® 1500 mm", L"von 5m-Stab Nr. 1"},
        {L"Pos.Nr. 02", L"Länge® 2500 mm", L"von 5m-Stab Nr. 2"},
    };
    EXPECT_EQ(g_labels[0], expected);
    ASSERT_EQ(g_printedFolders.size(), 1u);
    // The folder handed over has to be the one with the label definitions, recognised here by a
    // part of its path.
    EXPECT_NE(g_printedFolders[0].find(L"insulation"), std::wstring::npos);

    // Built again directly, because the tree given to the printer is gone after the call. This
    // checks the parts the recorder does not keep: the root's name, its empty leaf and the
    // properties of a label.
    std::unique_ptr<CNode> tree(buildSawLabelTree(list.bars()));
    EXPECT_EQ(tree->GetName(), L"Data");
    ASSERT_EQ(tree->NrOfLeaves(), 1);
    EXPECT_EQ(tree->GetLeafAt(0)->GetKey(), L"Information");
    EXPECT_EQ(tree->GetLeafAt(0)->GetValue(), L"");
    ASSERT_EQ(tree->NrOfChildren(), 3);
    ASSERT_NE(tree->GetChildAt(0)->FindLeaf(L"Properties"), nullptr);
    EXPECT_EQ(tree->GetChildAt(0)->FindLeaf(L"Properties")->GetValue(), L"1");
}

TEST_F(SawListTest, RailsOfTheDrawingAreGatheredWithTheirItemNumbers)
{
    // With three digits and the prefix "A-", number 1 has to read "A-001". The two numbered rails
    // take 2998 + 2000 = 4998 mm and so share one bar.
    GetNorvakVarsPtr()->set(L"DIGITS_POSNR", 3, 0);
    GetNorvakVarsPtr()->set(L"POSNR_PREFIX", std::wstring(L"A-"), 0);
    AcDbObjectIdArray ids;
    ids.append(rail(2998, 1));
    ids.append(rail(2000, 2));
    ids.append(rail(1500, 0));  // no item number: not a piece
    CSaegeliste list;
    ASSERT_TRUE(list.collectProfiles(ids));
    ASSERT_EQ(list.pieces().size(), 2u);
    EXPECT_EQ(list.pieces()[0].itemNumber, L"A-001");
    ASSERT_EQ(list.bars().size(), 1u);
    EXPECT_EQ(list.bars()[0].pieces.size(), 2u);
}

// The saw list writes a rail's item number as its label in the assembly plans does, for every
// number of digits the setting can hold.
TEST_F(SawListTest, ItemNumbersReadAsTheirLabels)
{
    // The digits are a minimum width: 0 leaves 7 as it is, 2 gives 07. The widths 10 and 12 check
    // that padding goes on past the digits an int itself can have.
    const struct {
        int digits;
        const wchar_t* text;
    } cases[] = {{0, L"P7"}, {2, L"P07"}, {10, L"P0000000007"}, {12, L"P000000000007"}};
    GetNorvakVarsPtr()->set(L"POSNR_PREFIX", std::wstring(L"P"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        GetNorvakVarsPtr()->set(L"DIGITS_POSNR", c.digits, 0);
        AcDbObjectIdArray ids;
        ids.append(rail(1200, 7));
        CSaegeliste list;
        ASSERT_TRUE(list.collectProfiles(ids));
        ASSERT_EQ(list.pieces().size(), 1u);
        EXPECT_EQ(std::wstring(list.pieces()[0].itemNumber.GetString()), std::wstring(c.text));
        EXPECT_EQ(formatItemNumber(7), std::wstring(c.text)) << "the label's text";
    }
}

// A mirrored rail is scaled by minus its length; it is cut as long as it is.
TEST_F(SawListTest, AMirroredRailIsListedWithItsLength)
{
    AcDbObjectIdArray ids;
    // The mirrored and the plain rail of 1780 mm have to fall into one line with count 2. The bar
    // then holds 1780 + 1780 + 100 = 3660 mm, which leaves the rest of 1340 expected below.
    ids.append(rail(-1780, 5));
    ids.append(rail(1780, 5));
    ids.append(rail(-100, 7));
    CSaegeliste list;
    ASSERT_TRUE(list.collectProfiles(ids));
    list.buildSortedList();
    const std::vector<CString> sorted = {L"2x   Pos.Nr. 05: 1780 mm\n", L"1x   Pos.Nr. 07: 100 mm\n"};
    EXPECT_EQ(list.sortedTexts(), sorted);
    list.buildOptimisedList();
    ASSERT_FALSE(list.optimisedTexts().empty());
    EXPECT_EQ(list.optimisedTexts()[0],
              L"5m-Schiene Nr. 1 (Rest: 1340 mm)\n   2x Pos.Nr. 05: 1780 mm\n   1x Pos.Nr. 07: 100 mm\n");
}

// The host's MOVE, ROTATE and MIRROR set a rail's scale again from the transform, a last digit
// short of its length at times: the rail is still cut as long as it was drawn.
TEST_F(SawListTest, ARailTheHostMovedTurnedOrMirroredIsCutToItsLength)
{
    const double deg = 3.14159265358979323846 / 180.0;
    const AcGeMatrix3d transforms[] = {
        AcGeMatrix3d::translation(AcGeVector3d(123456.5, -65432.25, 0)),
        AcGeMatrix3d::rotation(37 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, -200, 0)),
        AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0)),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3000, 1000, 0), AcGeVector3d(2, 1, 0).normal())),
    };
    const struct {
        double length;
        // The first three lengths have to come out whole, 1119.9999999999998 included, since it
        // lacks far less than the tolerance of 0.000001 mm. The last two guard against rounding
        // up: 1000.5 stays 1000 and 1199.999 stays 1199.
        int listed;
    } cases[] = {{1120.0, 1120}, {1780.0, 1780}, {1119.9999999999998, 1120}, {1000.5, 1000}, {1199.999, 1199}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        AcDbObjectIdArray ids;
        ids.append(rail(c.length, 3));
        for (const AcGeMatrix3d& by : transforms) {
            const AcDbObjectId id = rail(c.length, 3);
            // The pointer closes the rail at the end of each pass. That has to happen before the
            // list is collected, as a rail still open for writing could not be opened for reading
            // and would be skipped.
            AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForWrite);
            ASSERT_EQ(reference.openStatus(), Acad::eOk);
            ASSERT_EQ(reference->transformBy(by), Acad::eOk);
            ids.append(id);
        }
        CSaegeliste list;
        ASSERT_TRUE(list.collectProfiles(ids));
        // The untouched rail and one for each of the four transforms.
        ASSERT_EQ(list.pieces().size(), 5u);
        for (const tStabStueck& piece : list.pieces()) EXPECT_EQ(piece.length, c.listed);
    }
}

TEST_F(SawListTest, SelectedRailBringsInItsWholeWall)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    const AcDbObjectId first = rail(1000, 1, wall);
    rail(1200, 2, wall);
    rail(1300, 3);  // another wall's rail stays out
    AcDbObjectIdArray ids;
    ids.append(first);
    CSaegeliste list;
    // Only the first rail is passed in. The second joins through the shared wall link, the setting
    // being on by default; the third has no link and stays out.
    ASSERT_TRUE(list.collectProfiles(ids));
    EXPECT_EQ(list.pieces().size(), 2u);

    GetNorvakVarsPtr()->set(L"STL_GANZEWAND", 0, 0);
    // The same list is collected again. One piece, not three, shows that the earlier pieces were
    // dropped as well as that the setting was obeyed.
    ASSERT_TRUE(list.collectProfiles(ids));
    EXPECT_EQ(list.pieces().size(), 1u);
}

TEST_F(SawListTest, RailLongerThanABarStopsBothListsAndIsNamed)
{
    AcDbObjectIdArray ids;
    ids.append(rail(2000, 1));
    // One millimetre over the bar. The 2000 mm rail could be cut by itself, yet no bars are formed
    // at all, so nobody saws from an incomplete list.
    ids.append(rail(5001, 2));
    CSaegeliste list;
    EXPECT_FALSE(list.collectProfiles(ids));
    EXPECT_TRUE(list.bars().empty());
    EXPECT_TRUE(logged(L"Pos.Nr. 02 (5001 mm"));
    for (bool optimised : {false, true}) {
        // Starts at a value that prepare never leaves, so the 0 expected below proves that it was
        // written.
        int pages = -1;
        (optimised ? printPrepareSaegelisteOptimiert : printPrepareSaegelisteSortiert)(nullptr, nullptr, ids, pages);
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(saegelisteTree(optimised)->GetChildCount(), 0);
    }
}

// A rail block whose stored scale is absurd (damaged data) is named as too long, like any rail
// longer than a bar, whatever whole number its length would have wrapped to.
TEST_F(SawListTest, ARailOfAbsurdLengthIsNamedAsTooLong)
{
    // All three lie beyond what an int can hold. Each is capped at 1000000000 mm before the
    // conversion, the negative one after its sign is dropped, and that capped figure is the one
    // the message shows.
    for (double length : {3e9, 1e300, -1e300}) {
        SCOPED_TRACE(length);
        // Clears the message of the previous length, which reads the same and would otherwise
        // satisfy the check.
        HostLog::instance().clear();
        AcDbObjectIdArray ids;
        ids.append(rail(2000, 1));
        ids.append(rail(length, 2));
        CSaegeliste list;
        EXPECT_FALSE(list.collectProfiles(ids));
        EXPECT_TRUE(list.bars().empty());
        EXPECT_TRUE(logged(L"Pos.Nr. 02 (1000000000 mm")) << HostLog::instance().text();
    }
}

TEST_F(SawListTest, PrintDataHoldsTheListTexts)
{
    AcDbObjectIdArray ids;
    ids.append(rail(2998, 1));
    ids.append(rail(2000, 2));
    // 4000 mm fills the first bar to a rest of 1000, and 2998 + 2000 share the second with a rest
    // of 2. Neither reaches 1200, so a single note follows the two bars.
    ids.append(rail(4000, 3));
    int pages = 0;
    printPrepareSaegelisteOptimiert(nullptr, nullptr, ids, pages);
    EXPECT_EQ(pages, 1);
    CDataTree* tree = saegelisteTree(true);
    ASSERT_EQ(tree->GetChildCount(), 1);
    CDataTree* head = tree->GetChild(0);
    EXPECT_EQ(head->GetValue(L"COVERTITLE"), L"Sägeliste");
    EXPECT_EQ(head->GetValue(L"TITEL"), L"Vorwandplanung");
    ASSERT_EQ(head->GetChildCount(), 1);
    ASSERT_EQ(head->GetChild(0)->GetChildCount(), 3);  // two bars and the note
    EXPECT_EQ(head->GetChild(0)->GetChild(0)->GetValue(L"TEXT"),
              L"5m-Schiene Nr. 1 (Rest: 1000 mm)\n   1x Pos.Nr. 03: 4000 mm\n");
    // Reads the laid-out page as well as the tree, so a text that is stored but never reaches the
    // paper is noticed.
    const auto page = saegelisteEngine(true)->pageText(0);
    bool listed = false;
    for (const std::wstring& line : page) listed = listed || line.find(L"Pos.Nr. 01: 2998 mm") != std::wstring::npos;
    EXPECT_TRUE(listed);
    printCleanupSaegelisten(nullptr, nullptr);
    // The pointer fetched before the clean-up is used again: the tree is emptied in place and not
    // replaced.
    EXPECT_EQ(tree->GetChildCount(), 0);
}

TEST_F(SawListTest, SawLabelsCommandEndsOnACancelledSelection)
{
    // There is a rail to select, so the missing labels come from the cancel and not from an empty
    // drawing.
    rail(1000, 1);
    g_labels.clear();
    setSawLabelPrinter(&recordLabels);
    cmdSawLabels();  // the empty input queue cancels the selection
    EXPECT_TRUE(g_labels.empty());
}

TEST_F(SawListTest, LabelLibraryIsBoundWhenFirstCalled)
{
    // The real label library: its choice dialog opens on the labels and is closed.
    CSaegeliste list;
    list.pieces() = pieces({{1000, L"01"}});
    ASSERT_TRUE(list.cutIntoBars());
    // Without a project the job is named plainly.
    const std::filesystem::path pdf = m_home / "Etikettendruck.pdf";
    nvkPrinters::setOutputFolder(m_home.wstring());
    nvkDialogs::queueAction(L"2000 click 1012");  // print
    nvkDialogs::queueAction(L"2000 click 1");     // close
    EXPECT_EQ(list.printLabels(), 1);
    nvkPrinters::setOutputFolder(L"");
    // No click may be left over: both were used up by a dialog that really opened.
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    for (const auto& record : nvkMessageBoxes::records()) EXPECT_EQ(record.caption.find(L"DLL Error"), std::wstring::npos);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Pos.Nr. 01"), std::string::npos) << text;
    EXPECT_NE(text.find("von 5m-Stab Nr. 1"), std::string::npos) << text;
}

// An item number whose prefix or postfix holds a ':' or a backslash (the label library's piece
// separator and escape) is printed on the saw label as it reads in the lists.
TEST_F(SawListTest, ItemNumbersWithTheLabelLibrarysSeparatorsPrintWhole)
{
    CSaegeliste list;
    // The separator stands inside a number, a backslash inside another, and a separator at the
    // very end of the third. All three pieces fit one bar, 2700 mm together.
    list.pieces() = pieces({{1000, L"W:01"}, {900, L"A\\B02"}, {800, L"03:"}});
    ASSERT_TRUE(list.cutIntoBars());
    const std::filesystem::path pdf = m_home / "Etikettendruck.pdf";
    nvkPrinters::setOutputFolder(m_home.wstring());
    nvkDialogs::queueAction(L"2000 click 1012");  // print
    nvkDialogs::queueAction(L"2000 click 1");     // close
    EXPECT_EQ(list.printLabels(), 1);
    nvkPrinters::setOutputFolder(L"");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = pdfText(pdf);
    for (const char* shown : {"Pos.Nr. W:01", "Pos.Nr. A\\B02", "Pos.Nr. 03:"}) {
        SCOPED_TRACE(shown);
        EXPECT_NE(text.find(shown), std::string::npos) << text;
    }
}

// A label PDF that cannot be written (a folder or a FIFO at "Etikettendruck.pdf", a read-only
// file) is a failed command naming the file, and what stands there stays as it was.
TEST_F(SawListTest, LabelsThatCannotBeWrittenAreAnError)
{
    CSaegeliste list;
    list.pieces() = pieces({{1000, L"01"}});
    ASSERT_TRUE(list.cutIntoBars());
    const std::filesystem::path pdf = m_home / "Etikettendruck.pdf";
    enum class Target { Folder, Fifo, ReadOnly };
    for (const Target target : {Target::Folder, Target::Fifo, Target::ReadOnly}) {
        SCOPED_TRACE(static_cast<int>(target));
        // Removes what the previous pass put there; otherwise the folder would still stand where
        // the FIFO is to be made.
        std::filesystem::remove_all(pdf);
        if (target == Target::Folder) std::filesystem::create_directory(pdf);
        if (target == Target::Fifo) ASSERT_EQ(::mkfifo(pdf.c_str(), 0644), 0);
        if (target == Target::ReadOnly) {
            if (::geteuid() == 0) continue;  // root writes a read-only file all the same
            // The stream is a temporary, closed at the end of this statement, so the content is on
            // disk before the file turns read-only.
            std::ofstream(pdf) << "%PDF alt";
            std::filesystem::permissions(pdf, std::filesystem::perms::owner_read);
        }
        HostLog::instance().clear();
        nvkMessageBoxes::clearRecords();
        nvkPrinters::setOutputFolder(m_home.wstring());
        nvkDialogs::queueAction(L"2000 click 1012");  // print
        nvkDialogs::queueAction(L"2000 click 1");     // close
        EXPECT_EQ(list.printLabels(), 0);
        nvkPrinters::setOutputFolder(L"");
        // Clicks a failed print did not use would otherwise be taken by the dialog of the next
        // pass.
        nvkDialogs::clearActions();
        ASSERT_FALSE(HostLog::instance().errors().empty()) << HostLog::instance().text();
        // The message has to name the full path, so that the user knows which file stands in the
        // way.
        EXPECT_NE(HostLog::instance().text().find(pdf.string()), std::string::npos) << HostLog::instance().text();
        EXPECT_EQ(std::filesystem::is_directory(pdf), target == Target::Folder);
        EXPECT_EQ(std::filesystem::is_fifo(pdf), target == Target::Fifo);
    }
}

TEST_F(SawListTest, TheProjectTitleAndTheLabelsFileJoinOnlyWhatIsSet)
{
    const struct {
        const char* name;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* title;
        const wchar_t* labels;
    } cases[] = {
        {"both", L"Bad Nord", L"OG", L"Bad Nord - OG", L"Etikettendruck - Bad Nord - OG.pdf"},
        {"the first", L"Bad Nord", L"", L"Bad Nord", L"Etikettendruck - Bad Nord.pdf"},
        {"the second", L"", L"OG", L"OG", L"Etikettendruck - OG.pdf"},
        {"none", L"", L"", L" ", L"Etikettendruck.pdf"},
        {"a folder sign", L"Bad 1/2", L"", L"Bad 1/2", L"Etikettendruck - Bad 1_2.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetNorvakVarsPtr()->set(L"PR_1", std::wstring(c.first), 0);
        GetNorvakVarsPtr()->set(L"PR_2", std::wstring(c.second), 0);
        EXPECT_EQ(washplanProjectInfo().m_title.str(), c.title);
        EXPECT_EQ(sawLabelsFileName(), c.labels);
    }
}

TEST_F(SawListTest, TextExportWritesTheChosenList)
{
    GetNorvakVarsPtr()->set(L"PR_NR", std::wstring(L"P-4711"), 0);
    AcDbObjectIdArray ids;
    ids.append(rail(2998, 1));
    ids.append(rail(2000, 2));
    // Two equal rails, so the sorted list shows a count of 2. In the optimised list the first bar
    // takes 2998 + 2000 mm and leaves the rest of 2.
    ids.append(rail(2000, 2));
    const std::filesystem::path folder = m_home / "out";
    std::filesystem::create_directories(folder);
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* name;
        const wchar_t* format;
        bool optimised;
        const char* expected;  // empty: no file
    };
    const Case cases[] = {
        {"optimised", L"TXT", true, "5m-Schiene Nr. 1 (Rest: 2 mm)"},
        {"sorted", L"TXT", false, "2x   Pos.Nr. 02: 2000 mm"},
        {"keys are compared exactly", L"txt", true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to a file of its own, so the check for no file cannot be upset by an
        // earlier export.
        const std::filesystem::path file = folder / ("list" + std::to_string(n++) + ".txt");
        int counter = 1;
        (c.optimised ? printExportSaegelisteOptimiert : printExportSaegelisteSortiert)(
            CString(c.format), CString(file.wstring()), ids, counter);
        if (!*c.expected) {
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        const std::string text = read(file);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find("P-4711"), std::string::npos);
        const std::size_t project = text.find("Projekt:");
        ASSERT_NE(project, std::string::npos);
        // The project number holds a "-" itself, so only the line with the project title is
        // searched. Neither title field is set, and a "-" there could only be a separator with
        // nothing to join.
        EXPECT_EQ(text.substr(project, text.find('\n', project) - project).find('-'), std::string::npos)
            << "no project title, no dangling separator: " << text;
    }
    // A list that cannot be written is reported.
    int counter = 1;
    // The folder "missing" is never created, so the file cannot be opened and the export has to
    // say so.
    printExportSaegelisteSortiert(CString(L"TXT"), CString((folder / "missing" / "list.txt").wstring()), ids, counter);
    EXPECT_TRUE(logged(L"konnte nicht nach"));
}

TEST_F(SawListTest, PrintedSawListReadsBackFromThePdf)
{
    AcDbObjectIdArray ids;
    ids.append(rail(2998, 1));
    ids.append(rail(2000, 2));
    // 3800 mm takes the first bar and leaves exactly 1200, enough for the hint on cutting by hand;
    // 2998 + 2000 go into the second.
    ids.append(rail(3800, 3));
    // Found by its name, as the print host knows it, so the registration of the theme is tested
    // along with its callbacks.
    const nvkPrintThema* theme = nvkPrintHost::findTheme(L"Sägeliste - optimiert");
    ASSERT_NE(theme, nullptr);
    const std::filesystem::path pdf = m_home / "saegeliste.pdf";
    EXPECT_EQ(nvkPrintHost::printTheme(*theme, ids, pdf.wstring()), 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = pdfText(pdf, "-layout ");
    for (const char* wanted : {"Sägeliste", "5m-Schiene Nr. 1 (Rest: 1200 mm)", "1x Pos.Nr. 03: 3800 mm",
                               "5m-Schiene Nr. 2 (Rest: 2 mm)", "1x Pos.Nr. 01: 2998 mm", "1200mm-Stücke"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
}
