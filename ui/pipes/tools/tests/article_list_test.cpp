/*
 * Checks the measuring of article lists at three levels: the geometry functions on hand-made
 * markers, nvkMeasureArticleList on sample lists, and the whole command with queued answers. The
 * list tests work on a temporary copy of the sample folder, because measuring writes into the list
 * file itself. They read the values back from disk, so the written file counts as well as the
 * returned status. Menu input, dialog actions and message boxes are shared by the whole process,
 * so the fixture empties them before each of its tests, and a test queues its answers before it
 * calls the command.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "CLeaf.h"
#include "CNode.h"
#include "DataFolder.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkArticleListGeometry.h"

namespace fs = std::filesystem;

namespace {

// A copy of the sample article lists and drawings in a folder of the test's own.
class ArticleListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep the folders of parallel runs and of different
        // tests apart.
        folder = fs::temp_directory_path() / ("ggd-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that broke off may have left a folder of this
        // name. The copy below does not overwrite and would fail on the files in it.
        fs::remove_all(folder);
        fs::copy(fs::path(basekit::norvakDataFolder()) / "artlist", folder, fs::copy_options::recursive);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
    }
    void TearDown() override
    {
        // Access has to come back before the removal, since a test may have made a list read-only.
        // The folder goes first because it must be readable to be iterated; adding bits leaves the
        // others as they are.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(folder);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
    std::wstring list(const char* name) const { return (folder / name).wstring(); }
    std::wstring valueOf(const char* listName, const wchar_t* key) const
    {
        // Reads the file afresh on each call and so sees what is on disk. The two bracketed texts
        // make a failed comparison say whether the file or the leaf was missing.
        CNode root;
        if (!root.ReadFromFile(list(listName), L'\t')) return L"<unreadable>";
        const CLeaf* leaf = root.FindLeaf(key);
        return leaf ? leaf->GetValue() : L"<no leaf>";
    }
    std::string bytes(const char* name) const
    {
        // Binary mode passes line ends through unchanged, so equal strings mean equal files. A
        // file that cannot be opened gives an empty string.
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ConstructionDrawing drawing;
    fs::path folder;
};

// Builds axes whose cross product is the wanted direction: n has length 1, x is perpendicular to
// it and y = n × x, so x × y gives n again. With n = (0,0,1) and x = (1,0,0), y is (0,1,0). The
// direction must have a length.
nvkArtListMarker marker(const AcGePoint3d& origin, const AcGeVector3d& direction)
{
    const AcGeVector3d n = direction.normal();
    const AcGeVector3d x = n.perpVector();
    return {origin, x, n.crossProduct(x)};
}

}  // namespace

TEST(ArticleListValues, TwoDecimalsWithADecimalComma)
{
    const struct { double value; const wchar_t* text; } cases[] = {
        {152.5, L"152,50"}, {0.0, L"0,00"}, {47.404, L"47,40"}, {1234.567, L"1234,57"}, {-3.1, L"-3,10"}};
    // 47.404 rounds down and 1234.567 up, the latter without a thousands separator; -3.1 keeps its
    // sign and is filled up to two decimals.
    for (const auto& c : cases) EXPECT_EQ(nvkArtListValue(c.value), c.text) << c.value;
    EXPECT_EQ(nvkArtListKindOf(L"BOGEN"), nvkArtListKind::kBend);
    EXPECT_EQ(nvkArtListKindOf(L"TSTUECK"), nvkArtListKind::kTee);
    EXPECT_EQ(nvkArtListKindOf(L"REDU"), nvkArtListKind::kReducer);
    EXPECT_EQ(nvkArtListKindOf(L""), nvkArtListKind::kNone);
}

TEST(ArticleListGeometry, BendTeeAndReducerMeasures)
{
    double a = 0.0, b = 0.0;
    // Axis 1 runs along y = 0 and axis 2 along x = 0, so the corner is the origin.
    ASSERT_TRUE(nvkMeasureBend(marker({-100, 0, 0}, {-1, 0, 0}), marker({0, 80, 0}, {0, 1, 0}), a, b));
    EXPECT_NEAR(a, 100.0, 1e-9);
    EXPECT_NEAR(b, 80.0, 1e-9);
    EXPECT_FALSE(nvkMeasureBend(marker({-100, 0, 0}, {-1, 0, 0}), marker({0, 80, 5}, {0, 1, 0}), a, b))
        << "skew port axes do not meet";

    double legs[3];
    // The run lies on y = 0 and the branch on x = 10, which puts the centre at (10,0,0): 70 from
    // marker 1 at x = -60, 50 from marker 3, 60 from marker 2 at x = 70. The unequal legs would
    // show a wrong order, which is 1, 3, 2.
    ASSERT_TRUE(nvkMeasureTee(marker({-60, 0, 0}, {-1, 0, 0}), marker({70, 0, 0}, {1, 0, 0}),
                              marker({10, 50, 0}, {0, 1, 0}), legs));
    EXPECT_NEAR(legs[0], 70.0, 1e-9);
    EXPECT_NEAR(legs[1], 50.0, 1e-9);
    EXPECT_NEAR(legs[2], 60.0, 1e-9);
    // A branch that misses the run meets the plane through marker 1 across the branch.
    ASSERT_TRUE(nvkMeasureTee(marker({-60, 0, 0}, {-1, 0, 0}), marker({60, 0, 0}, {1, 0, 0}),
                              marker({0, 50, 10}, {0, 1, 0}), legs));
    EXPECT_NEAR(legs[1], 50.0, 1e-9);
    // The branch passes 10 above the run and meets the plane y = 0 at (0,0,10), so marker 1 at
    // (-60,0,0) is 60 along and 10 up from there, about 60.83.
    EXPECT_NEAR(legs[0], std::hypot(60.0, 10.0), 1e-9);

    // Only the part along x counts as length, 90; the offset is the rest, the root of 3² + 4².
    // Marker 1 points to -x, away from marker 2, and the length is still positive.
    nvkMeasureReducer(marker({0, 0, 0}, {-1, 0, 0}), marker({90, 3, -4}, {1, 0, 0}), a, b);
    EXPECT_NEAR(a, 90.0, 1e-9);
    EXPECT_NEAR(b, 5.0, 1e-9);
}

TEST_F(ArticleListTest, SampleListsGetTheirValuesOrTheErrorTexts)
{
    ASSERT_EQ(nvkMeasureArticleList(list("Boegen.artList"), nvkArtListKind::kBend), nvkArtListResult::kWritten);
    EXPECT_EQ(valueOf("Boegen.artList", L"B90_DN100"), L"152,50\t152,50");
    EXPECT_EQ(valueOf("Boegen.artList", L"B45_DN80"), L"47,40\t47,40");
    EXPECT_EQ(valueOf("Boegen.artList", L"B90_DN65"), L"114,30\t114,30") << "the later marker 1 is measured";
    EXPECT_EQ(valueOf("Boegen.artList", L"B90_DN150"), L"Datei nicht gefunden");

    ASSERT_EQ(nvkMeasureArticleList(list("TStuecke.artList"), nvkArtListKind::kTee), nvkArtListResult::kWritten);
    EXPECT_EQ(valueOf("TStuecke.artList", L"T_DN50"), L"64,00\t64,00\t64,00");
    EXPECT_EQ(valueOf("TStuecke.artList", L"T_DN50_SCHIEF"), L"64,78\t64,00\t64,78");

    ASSERT_EQ(nvkMeasureArticleList(list("Reduzierungen.artList"), nvkArtListKind::kReducer),
              nvkArtListResult::kWritten);
    EXPECT_EQ(valueOf("Reduzierungen.artList", L"R_DN80_DN50"), L"89,00\t12,70");

    // Measured as a tee, a reducer drawing lacks marker 3.
    ASSERT_EQ(nvkMeasureArticleList(list("Reduzierungen.artList"), nvkArtListKind::kTee), nvkArtListResult::kWritten);
    // This leaf held two numbers a moment ago: a new measurement replaces the old value, even when
    // it ends in an error text.
    EXPECT_EQ(valueOf("Reduzierungen.artList", L"R_DN80_DN50"), L"Keine drei Anschlüsse gefunden");
}

TEST_F(ArticleListTest, WithoutAKindTheListIsRewrittenUnchangedAndAnUnreadableListIsLeftAlone)
{
    const std::string before = bytes("Boegen.artList");
    // No kind still counts as written, so the status alone does not tell that values were
    // measured; the byte comparison shows that reading and writing back lose nothing.
    EXPECT_EQ(nvkMeasureArticleList(list("Boegen.artList"), nvkArtListKind::kNone), nvkArtListResult::kWritten);
    EXPECT_EQ(bytes("Boegen.artList"), before);
    EXPECT_EQ(nvkMeasureArticleList(list("Fehlt.artList"), nvkArtListKind::kBend), nvkArtListResult::kNotRead);
    EXPECT_FALSE(fs::exists(folder / "Fehlt.artList"));
}

TEST_F(ArticleListTest, CommandEndsWithFertigOrNamesAListThatCouldNotBeWritten)
{
    const struct {
        const char* name;
        bool readOnly;
        const wchar_t* expectedStart;
    } cases[] = {{"TStuecke.artList", false, L"Fertig."}, {"Boegen.artList", true, L"Die Artikelliste"}};
    for (const auto& c : cases) {
        const std::string before = bytes(c.name);
        // Sets the permission bits rather than adding to them, which takes write access away until
        // TearDown restores it.
        if (c.readOnly) fs::permissions(folder / c.name, fs::perms::owner_read | fs::perms::group_read);
        nvkMessageBoxes::clearRecords();
        // Both answers must be waiting before the command runs: the menu keyword and the file for
        // the dialog.
        HostInput::instance().push(L"TSTUECK");
        ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + list(c.name)));
        cmdGgd();
        const auto boxes = nvkMessageBoxes::records();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        // A search from the back limited to position 0 can match only at the start, so this is a
        // test for the beginning of the text.
        EXPECT_EQ(boxes[0].text.rfind(c.expectedStart, 0), 0u) << c.name;
        if (c.readOnly) {
            EXPECT_NE(boxes[0].text.find(list(c.name)), std::wstring::npos) << "the message names the list";
            EXPECT_EQ(bytes(c.name), before) << "a read-only list keeps its content";
        } else {
            EXPECT_NE(bytes(c.name), before);
        }
    }
    // Cancelling the file dialog ends the command without a message.
    nvkMessageBoxes::clearRecords();
    HostInput::instance().push(L"BOGEN");
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE click IDCANCEL"));
    cmdGgd();
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// A marker whose axes give no port direction (x along y, a damaged drawing) where its direction
// is used, or a marker that lies nowhere, measures nothing: no leg of 0 or "nan" is written.
TEST(ArticleListGeometry, AMarkerWithoutADirectionOrAPlaceMeasuresNothing)
{
    const nvkArtListMarker good1 = marker({-100, 0, 0}, {-1, 0, 0});
    const nvkArtListMarker good2 = marker({0, 80, 0}, {0, 1, 0});
    const nvkArtListMarker good3 = marker({10, 50, 0}, {0, 1, 0});
    // Comparisons with nan are false, so a plain "length is zero" test would let such an axis
    // through.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        nvkArtListMarker damaged;
        bool placed;  // only the direction is missing: where just its origin counts, it measures
    } cases[] = {
        {"x along y", {{0, 80, 0}, {1, 0, 0}, {1, 0, 0}}, true},
        {"no axes", {{0, 80, 0}, {0, 0, 0}, {0, 0, 0}}, true},
        {"axes not numbers", {{0, 80, 0}, {nan, 0, 0}, {0, 0, 1}}, true},
        {"origin not a number", {{nan, 80, 0}, {1, 0, 0}, {0, 0, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double a = 0.0, b = 0.0, legs[3];
        EXPECT_FALSE(nvkMeasureBend(good1, c.damaged, a, b));
        EXPECT_FALSE(nvkMeasureBend(c.damaged, good2, a, b));
        EXPECT_FALSE(nvkMeasureTee(good1, good2, c.damaged, legs));
        // As marker 2 of a tee the damaged marker only helps to fix the run by its origin, so a
        // missing direction does no harm. As marker 3, above, it has to give the branch axis.
        EXPECT_EQ(nvkMeasureTee(good1, c.damaged, good3, legs), c.placed);
        EXPECT_FALSE(nvkMeasureReducer(c.damaged, good2, a, b));
        // From marker 1 at (-100,0,0) along x, the origin (0,80,0) gives length 100 and offset 80
        // without any use of marker 2's axes.
        EXPECT_EQ(nvkMeasureReducer(good1, c.damaged, a, b), c.placed);
        if (c.placed) EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
    }
}
