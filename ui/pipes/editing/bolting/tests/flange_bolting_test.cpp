/*
 * Checks the screw catalogue on its own first, then whole bolting runs on small drawings. The
 * bolting tests join parts port to port, run the bolting on a selection and read the outcome back
 * from the drawing: the screw components, the list on the owning connection, the block names, the
 * reports and the log. The catalogue is shared by the whole process, so the fixture sets it to "no
 * maker" before each test and empties it afterwards. Several tests run their cases in one drawing,
 * where the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "DataFolder.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "NvkReportDict.h"
#include "catalogue_fixture.h"
#include "joint_fixture.h"
#include "nvkCatalogManager.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbNetComponent.h"
#include "nvkDbUebergang.h"
#include "nvkFlangeBolting.h"
#include "nvkScrewCatalogue.h"

namespace {

const wchar_t* const kMismatchReport = L"Flanschpaare haben voneinader abweichende Schraubenanzahlen";
const wchar_t* const kFailureReport = L"Keine passenden Schrauben gefunden";

using jointtest::addPart;
using jointtest::blockNamesWith;

std::vector<AcDbObjectId> screwsIn(AcDbDatabase* db)
{
    return jointtest::jointPartsIn(db);
}

// Compared with screwsIn, this shows which side of a joint owns the screws, since the mating
// side's list has to stay empty.
std::vector<AcDbObjectId> screwList(AcDbObjectId partId, int portIndex)
{
    return jointtest::jointList(partId, portIndex, L"SRDATA");
}

// The series key is set after clearing because clear leaves it alone. An empty list gives the
// no-maker state, in which lengths are rounded; otherwise M16 of length 60 gets the article
// "ART-M16x60".
void useCatalogue(const std::wstring& series, std::initializer_list<std::pair<int, int>> screws)
{
    nvkScrewCatalogue& catalogue = nvkCurrentScrewCatalogue();
    catalogue.clear();
    catalogue.seriesKey = series;
    for (const auto& [size, length] : screws)
        catalogue.addScrew(size, length, L"ART-M" + std::to_wstring(size) + L"x" + std::to_wstring(length));
}

// Every test gets its own drawing with one standard flange row in it. The hole count and the
// drawing are initialised before the constructor body runs, so the body can already use them.
class FlangeBoltingTest : public testing::Test {
protected:
    FlangeBoltingTest()
    {
        // The standard flange table for joints between parts that are no flanges: DN 50 PN 16
        // with 4 x M16 on a bolt circle of 125, raised face 2 and disc 16.
        BuiltPartsSet set(db(), L"Piping_STEEL_HEATING");
        const AcDbObjectId table = set.addTable(new nvkDbFlanschDataDict(), L"STD_FLANSCH", 0, 1, 1, 40, 1);
        auto* row = new nvkDbFlanschDataDictRecord();
        row->schlusswert = 16;
        row->lochkreisRadius = 62.5;
        row->lochAnzahl = standardCount;
        // The two lengths add up to a flange thickness of 18, the figure behind the clamp lengths
        // and screw positions expected below.
        row->laenge1 = 2;
        row->laenge3 = 16;
        m_row = BuiltPartsSet::addRow(table, row, 50.0);
        // Cleared after the table is built, so that log searches in the tests see just what the
        // bolting wrote.
        HostLog::instance().clear();
        useCatalogue(L"NEUT", {});
    }
    // The catalogue outlives the fixture, so a series left in it would change the lengths found by
    // the next test.
    ~FlangeBoltingTest() override { useCatalogue(L"", {}); }

    AcDbDatabase* db() { return drawing.db(); }

    // Two parts joined flange to flange at x = 1000 with a gap (a gasket) before the second.
    void joinedPair(AcDbObjectId& a, AcDbObjectId& b, int screwsA, int screwsB, double gap = 2.0)
    {
        // The ends facing each other have type 0, a flange face, and the outer ends have type 1,
        // which is none. A screw count of 0 leaves the hole count to the standard row.
        a = addPart(db(), {{0, 0, 0}, {-1, 0, 0}, 1},
                    {.position = {1000, 0, 0}, .normal = {1, 0, 0}, .type = 0, .screws = screwsA});
        b = addPart(db(), {.position = {1000 + gap, 0, 0}, .normal = {-1, 0, 0}, .type = 0, .screws = screwsB},
                    {{2000, 0, 0}, {1, 0, 0}, 1});
        // A failed assertion returns from this helper but not from the calling test, which then
        // goes on with parts that are not joined.
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    }

    // Read once, while the constructor writes the row. A test that wants another count later has
    // to change the row through m_row.
    int standardCount = 4;
    ConstructionDrawing drawing;
    AcDbObjectId m_row;
};

}  // namespace

TEST(ScrewCatalogue, TakesTheNextLongerLengthElseRoundsUpToFiveOnlyWithoutAMaker)
{
    nvkScrewCatalogue catalogue;
    // Arrival order differs from length order; equal lengths keep their order of arrival.
    for (auto [length, text] : std::vector<std::pair<int, std::wstring>>{
             {70, L"A70"}, {50, L"A50"}, {60, L"A60"}, {60, L"B60"}, {65, L"A65"}})
        catalogue.addScrew(16, length, text);
    catalogue.addScrew(12, 40, L"A40");
    // Sizes keep their order of arrival, unlike lengths, so index 0 below is M16 and index 1 is
    // M12.
    ASSERT_EQ(catalogue.sizes().size(), 2u);
    std::vector<int> lengths;
    for (const auto& l : catalogue.sizes()[0].lengths) lengths.push_back(l.length);
    EXPECT_EQ(lengths, (std::vector<int>{50, 60, 60, 65, 70}));
    EXPECT_EQ(catalogue.sizes()[0].lengths[1].text, L"A60");

    struct Case {
        const char* name;
        int size;
        double required;
        bool found;
        double length;
        const wchar_t* article;
    };
    // The last two rows expect false together with a rounded length: 70 becomes 75 and 61 becomes
    // 65, but a catalogue that holds sizes must not accept either.
    const Case cases[] = {
        {"shorter than the first", 16, 45.5, true, 50, L"A50"},
        {"between two lengths", 16, 58.8, true, 60, L"A60"},
        {"equal takes the next longer", 16, 60.0, true, 65, L"A65"},
        {"longer than the longest", 16, 70.0, false, 75, L""},
        {"size not in the catalogue", 20, 61.0, false, 65, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double length = c.required;
        std::wstring article, description;
        EXPECT_EQ(catalogue.findScrewLength(c.size, length, article, description), c.found);
        EXPECT_DOUBLE_EQ(length, c.length);
        EXPECT_EQ(article, c.article);
        EXPECT_EQ(description, L"Schraube M" + std::to_wstring(c.size) + L"x" +
                                   std::to_wstring(static_cast<int>(c.length)) + L" mit Mutter und Unterlegscheiben");
    }

    // Without a maker every length is rounded to the next multiple of 5 above it.
    nvkScrewCatalogue none;
    // The same 60 that yields 65 here would also skip a stored 60, so both ways of finding a
    // length treat "equal" as too short.
    for (auto [required, expected] : std::vector<std::pair<double, double>>{{58.8, 60}, {60.0, 65}, {0.0, 5}}) {
        double length = required;
        std::wstring article, description;
        EXPECT_TRUE(none.findScrewLength(16, length, article, description));
        EXPECT_DOUBLE_EQ(length, expected);
        EXPECT_TRUE(article.empty());
    }
}

TEST(ScrewCatalogue, ChoosesOnlyAnOfferedSeriesFromItsOwnCatalogue)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path folder = fs::temp_directory_path() / ("bolting_catalogues_" + std::to_string(::getpid()));
    fs::create_directories(folder / "AB-1");
    std::ofstream(folder / "Kataloge.prd") << "#PRD 1\n[Kataloge]\n  [AB-1]\n    NAME=Schrauben AB\n"
                                              "    GRUPPEN=3DSCREWS\n    ORDNER=AB-1\n  [/AB-1]\n"
                                              "  [CD-2]\n    NAME=Schrauben CD\n    GRUPPEN=3DSCREWS\n"
                                              "    ORDNER=CD-2\n  [/CD-2]\n[/Kataloge]\n";
    // The longer screw stands first in the file, so finding 50 as the first length shows that
    // loading sorts. The special characters in the series name try the menu text.
    std::ofstream(folder / "AB-1" / "3DSCREWS.prd") << "#PRD 1\n[3DSCREWS]\n  [S]\n    Name=Serie <S|1>\n    [DATA]\n"
                                                      "      S=AB-M16x60:16:60\n      S=AB-M16x50:16:50\n"
                                                      "    [/DATA]\n  [/S]\n[/3DSCREWS]\n";
    // A second maker with a series of the same name and its own lengths.
    fs::create_directories(folder / "CD-2");
    std::ofstream(folder / "CD-2" / "3DSCREWS.prd") << "#PRD 1\n[3DSCREWS]\n  [S]\n    Name=Serie S\n    [DATA]\n"
                                                      "      S=CD-M16x45:16:45\n      S=CD-M20x70:20:70\n"
                                                      "    [/DATA]\n  [/S]\n[/3DSCREWS]\n";
    nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
    nvkScrewCatalogue& catalogue = nvkCurrentScrewCatalogue();
    // The key is emptied separately because clear keeps it. If it still named "S", the first case
    // might be taken for the series already loaded.
    catalogue.clear();
    catalogue.seriesKey.clear();

    struct Case {
        const char* name;
        const wchar_t* answer;
        const wchar_t* series;
        const wchar_t* maker;
        std::size_t sizes;
        const wchar_t* firstLength;
        bool goesOn;
    };
    // The cases share one catalogue and run in order, so each row that changes nothing repeats the
    // values of the row before it.
    const Case cases[] = {
        // The series' menu text holds "<", "|" and ">": it stays one entry.
        {"a catalogue id holding '-' loads its own series", L"AB-1-S", L"S", L"Schrauben AB", 1, L"AB-M16x50", true},
        {"an answer never offered changes nothing", L"AB-S", L"S", L"Schrauben AB", 1, L"AB-M16x50", true},
        {"a same-named series of another maker brings its own lengths", L"CD-2-S", L"S", L"Schrauben CD", 2,
         L"CD-M16x45", true},
        {"Escape changes nothing and ends the command", L"*CANCEL*", L"S", L"Schrauben CD", 2, L"CD-M16x45", false},
        {"no maker empties the catalogue", L"NEUT", L"NEUT", L"", 0, L"", true},
        {"nothing chosen changes nothing", L"", L"NEUT", L"", 0, L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        // An empty answer has to be queued as Enter, which differs from Escape: the first goes on,
        // the second ends the command.
        if (*c.answer) HostInput::instance().push(c.answer);
        else HostInput::instance().pushEnter();
        EXPECT_EQ(chooseScrewCatalogue(), c.goesOn);
        EXPECT_EQ(catalogue.seriesKey, c.series);
        EXPECT_EQ(catalogue.manufacturer, c.maker);
        // An assertion, because the lines below index into the sizes.
        ASSERT_EQ(catalogue.sizes().size(), c.sizes);
        if (c.sizes) {
            EXPECT_EQ(catalogue.sizes()[0].lengths[0].text, c.firstLength);
        }
    }
    fs::remove_all(folder);

    // The sample installation's screw catalogue.
    nvkCatalogManager::getInstance()->setCatalogListFile(basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd");
    HostInput::instance().clear();
    HostInput::instance().push(L"SCHRAUBEN_MUSTER-ISO4014");
    chooseScrewCatalogue();
    EXPECT_EQ(catalogue.seriesKey, L"ISO4014");
    EXPECT_EQ(catalogue.manufacturer, L"Schraubenhandel Muster");
    // Rounding would turn 58.8 into 60. The expected 65 therefore shows that the length came from
    // the loaded series and not from the no-maker rule.
    double length = 58.8;
    std::wstring article, description;
    EXPECT_TRUE(catalogue.findScrewLength(16, length, article, description));
    EXPECT_EQ(length, 65);
    EXPECT_EQ(article, L"SK4014-M16x65");
    HostInput::instance().clear();
    // This test has no fixture to reset the shared catalogue, so it empties both the content and
    // the series key itself.
    catalogue.clear();
    catalogue.seriesKey.clear();
}

TEST_F(FlangeBoltingTest, ABoltedPairGetsOneScrewPerHoleSharingOneBlockAndARerunReplacesThem)
{
    AcDbObjectId a, b;
    joinedPair(a, b, 0, 0);
    boltFlangesOn({a, b});

    const std::vector<AcDbObjectId> first = screwsIn(db());
    ASSERT_EQ(first.size(), 4u);
    // The comparison includes the order: the list on the connection names the same screws in the
    // same sequence as the drawing. The joint belongs to a, which was selected first, so b's list
    // stays empty.
    EXPECT_EQ(screwList(a, 1), first);
    EXPECT_TRUE(screwList(b, 0).empty());
    // Clamp 2 + 18 + 18; washers 3, nut 14.8: 58.8 rounded up to 60 without a maker.
    EXPECT_EQ(blockNamesWith(db(), L"_Screw_"), (std::vector<std::wstring>{L"NEUT_Screw_M16_112_0"}));
    EXPECT_EQ(blockNamesWith(db(), L"_ScrewSimple_"), (std::vector<std::wstring>{L"NEUT_ScrewSimple_M16_112_0"}));
    AcDbObjectId fullBlock;
    for (const AcDbObjectId& id : first) {
        // Each screw is opened for reading inside the loop body and closed at its end, so none is
        // still open when the second run erases them.
        AcDbObjectPointer<nvkDbNetComponent> screw(id, AcDb::kForRead);
        ASSERT_EQ(screw.openStatus(), Acad::eOk);
        EXPECT_EQ(screw->getKurztext(), L"Schraube M16x60 mit Mutter und Unterlegscheiben");
        EXPECT_TRUE(screw->getArtikelNummer().empty());
        EXPECT_TRUE(screw->getHerstellerName().empty());
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        screw->getTransform().getCoordSystem(origin, x, y, z);
        // On the bolt circle, at the back of the first flange, pointing against the joint.
        EXPECT_NEAR(origin.x, 1000 - 18, 1e-9);
        // The joint runs along X, so the distance from its axis lies in Y and Z. It must equal the
        // bolt circle radius of the standard row.
        EXPECT_NEAR(std::hypot(origin.y, origin.z), 62.5, 1e-9);
        EXPECT_TRUE(z.isEqualTo(AcGeVector3d(-1, 0, 0)));
    }
    // Holes half a step (45 degrees) off the connection's Y axis, 90 degrees apart.
    {
        AcDbObjectPointer<nvkDbNetComponent> s0(first[0], AcDb::kForRead), s1(first[1], AcDb::kForRead);
        AcGePoint3d p0, p1;
        AcGeVector3d x, y, z;
        s0->getTransform().getCoordSystem(p0, x, y, z);
        s1->getTransform().getCoordSystem(p1, x, y, z);
        // Neighbouring holes 90 degrees apart on radius 62.5 lie one chord apart: 2 * 62.5 *
        // sin(45°) = 62.5 * √2, about 88.4.
        EXPECT_NEAR(p0.distanceTo(p1), 62.5 * std::sqrt(2.0), 1e-9);
    }

    boltFlangesOn({a, b});
    const std::vector<AcDbObjectId> second = screwsIn(db());
    ASSERT_EQ(second.size(), 4u);
    // Erased ids prove that the rerun replaced the screws. An unchanged count of four would also
    // result from keeping the old ones.
    for (const AcDbObjectId& id : first) EXPECT_TRUE(id.isErased());
    EXPECT_EQ(screwList(a, 1), second);
    // The second run finds the block already in the drawing and must not add another one for the
    // same screw.
    EXPECT_EQ(blockNamesWith(db(), L"_Screw_").size(), 1u);

    // Selecting a is enough, because the list of the joint's screws hangs on its connection.
    removeFlangeBoltingOn({a});
    EXPECT_TRUE(screwsIn(db()).empty());
    EXPECT_TRUE(screwList(a, 1).empty());
}

// The command as the planner meets it: Escape at the series menu ends it before the
// selection is asked, Escape at the selection adds nothing; answered, the pair is bolted.
TEST_F(FlangeBoltingTest, TheCommandCancelledAtEachPromptAddsNothing)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        std::size_t screws;
        std::size_t left;  // answers the command did not ask for
    };
    // All cases work on the same joined pair, so the one that really bolts comes last. The second
    // case has already loaded the series when its selection is cancelled, so the third picks the
    // current series again and still has to go on.
    const Case cases[] = {
        {"Escape at the series menu", {L"*CANCEL*", L"ALL", L""}, 0, 2},
        {"Escape at the selection", {L"SCHRAUBEN_MUSTER-ISO4014", L"*CANCEL*"}, 0, 0},
        {"both answered", {L"SCHRAUBEN_MUSTER-ISO4014", L"ALL", L""}, 4, 0},
    };
    nvkCatalogManager::getInstance()->setCatalogListFile(basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd");
    AcDbObjectId a, b;
    joinedPair(a, b, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        for (const wchar_t* answer : c.answers) {
            if (*answer) HostInput::instance().push(answer);
            else HostInput::instance().pushEnter();
        }
        boltFlanges();
        EXPECT_EQ(screwsIn(db()).size(), c.screws);
        // Two answers left over show that Escape at the menu stopped the command before it asked
        // for a selection. A screw count of zero alone would not tell that.
        EXPECT_EQ(HostInput::instance().queued(), c.left);
    }
    HostInput::instance().clear();
}

TEST_F(FlangeBoltingTest, TheNextLongerCatalogueLengthGivesTheArticleAndTheMaker)
{
    // The pair needs 58.8 as before, so 55 is too short and 60 is the first length that fits.
    useCatalogue(L"ISO4017", {{16, 55}, {16, 60}, {16, 65}});
    // Set after useCatalogue, which empties the maker's name.
    nvkCurrentScrewCatalogue().manufacturer = L"Schraubenhandel Muster";
    AcDbObjectId a, b;
    joinedPair(a, b, 0, 0);
    boltFlangesOn({a});
    const std::vector<AcDbObjectId> screws = screwsIn(db());
    ASSERT_EQ(screws.size(), 4u);
    {
        AcDbObjectPointer<nvkDbNetComponent> screw(screws[0], AcDb::kForRead);
        EXPECT_EQ(screw->getArtikelNummer(), L"ART-M16x60");
        EXPECT_EQ(screw->getHerstellerName(), L"Schraubenhandel Muster");
    }
    EXPECT_EQ(blockNamesWith(db(), L"_Screw_"), (std::vector<std::wstring>{L"ISO4017_Screw_M16_112_0"}));

    // A catalogue without a length for the joint bolts nothing and reports it.
    useCatalogue(L"ISO4017-KURZ", {{16, 40}, {16, 50}});
    boltFlangesOn({a});
    // The four screws of the first run are gone as well: the old bolting is removed even though
    // the new one fails.
    EXPECT_EQ(screwsIn(db()).size(), 0u);
    const std::vector<NvkReportDict::Report> reports = NvkReportDict::reports(db());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, kFailureReport);
    // Kind 0 marks a joint that got no screws; the test for differing hole counts expects kind 1
    // for one that was bolted all the same.
    EXPECT_EQ(reports[0].kind, 0);
    EXPECT_NE(HostLog::instance().text().find("Für 1 Flansche konnten keine passenden Schrauben gefunden werden."),
              std::string::npos);
}

TEST_F(FlangeBoltingTest, FlangesWithFourAndEightHolesGetFourScrewsAndAReport)
{
    AcDbObjectId a, b;
    // The counts are given on the parts here, so the standard row's four holes do not decide them.
    joinedPair(a, b, 4, 8);
    boltFlangesOn({a, b});
    EXPECT_EQ(screwsIn(db()).size(), 4u);
    EXPECT_EQ(screwList(a, 1).size(), 4u);
    std::vector<NvkReportDict::Report> reports = NvkReportDict::reports(db());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].title, L"Flansche verschrauben");
    EXPECT_EQ(reports[0].text, kMismatchReport);
    EXPECT_EQ(reports[0].kind, 1);
    // The report names the part bolted from first and its mate second, and its position is the
    // first part's face at 1000, not the second face at 1002.
    EXPECT_EQ(reports[0].partId, a);
    EXPECT_EQ(reports[0].otherId, b);
    EXPECT_TRUE(reports[0].position.isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_NE(HostLog::instance().text().find("1 Flanschpaare haben voneinander abweichende Schraubenanzahlen."),
              std::string::npos);

    // Bolting again replaces the reports of the bolting instead of adding to them.
    boltFlangesOn({a, b});
    // Both parts are selected, yet the pair is reported once, and the report of the first run does
    // not remain beside the new one.
    EXPECT_EQ(NvkReportDict::reports(db()).size(), 1u);
    EXPECT_EQ(screwsIn(db()).size(), 4u);
}

TEST_F(FlangeBoltingTest, JointsThatCannotBeBoltedLeaveNoScrewsAndAreReported)
{
    // Each case overwrites the one standard row. Parts joined with a screw count of 0 take their
    // data from it, so the bad number applies to both sides of the joint.
    struct Case {
        const char* name;
        int holes;
        double size;
        double disc;
        // Defaulted to the sound radius, so that a row which omits it fails for its own reason
        // alone.
        double boltCircle = 62.5;
    };
    // Damaged rows: numbers no flange has are refused like missing ones, never laid as screws.
    const Case cases[] = {
        {"no hole count on either side", 0, 16, 16},
        {"no flange thickness on either side", 4, 16, 0},
        {"a size without screw drawings", 4, 30, 16},
        {"an absurd hole count", 1000000, 16, 16},
        {"a negative hole count", -4, 16, 16},
        {"a size beyond any screw", 4, 1e300, 16},
        {"a size that is no number", 4, std::nan(""), 16},
        {"a thickness that is no number", 4, 16, std::nan("")},
        {"an endless thickness", 4, 16, HUGE_VAL},
        {"a bolt circle that is no number", 4, 16, 16, std::nan("")},
        {"a negative bolt circle", 4, 16, 16, -62.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the row before the bolting has to read it.
            AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(m_row, AcDb::kForWrite);
            ASSERT_EQ(row.openStatus(), Acad::eOk);
            row->lochAnzahl = c.holes;
            row->schlusswert = c.size;
            // With no disc the raised face is set to 0 too, otherwise a thickness of 2 would
            // remain. A disc that is no number also lands here, since comparing it with 0 is
            // false.
            row->laenge1 = c.disc > 0 ? 2 : 0;
            row->laenge3 = c.disc;
            row->lochkreisRadius = c.boltCircle;
        }
        AcDbObjectId a, b;
        joinedPair(a, b, 0, 0);
        // Without this the message of the case before would satisfy the log search below.
        HostLog::instance().clear();
        boltFlangesOn({a});
        EXPECT_TRUE(screwsIn(db()).empty());
        EXPECT_TRUE(screwList(a, 1).empty());
        const std::vector<NvkReportDict::Report> reports = NvkReportDict::reports(db());
        // One report in every round, although the drawing is shared: the run replaces the report
        // left by the previous case.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].text, kFailureReport);
        EXPECT_NE(HostLog::instance().text().find("Für 1 Flansche"), std::string::npos);
        // Takes any bolting off this pair before the next case joins a new pair at the same place.
        removeFlangeBoltingOn({a, b});
    }
}

TEST_F(FlangeBoltingTest, AValveBetweenFlangesIsFoundThroughItAndAPairIsBoltedOnce)
{
    // pipe end (flange) | valve with flanged ends | pipe end (flange): selecting all three bolts
    // the two joints once each, from the part met first.
    const AcDbObjectId left = addPart(db(), {{0, 0, 0}, {-1, 0, 0}, 1}, {{1000, 0, 0}, {1, 0, 0}, 0});
    const AcDbObjectId valve = addPart(db(), {{1002, 0, 0}, {-1, 0, 0}, 0}, {{1200, 0, 0}, {1, 0, 0}, 0});
    const AcDbObjectId right = addPart(db(), {{1202, 0, 0}, {-1, 0, 0}, 0}, {{2000, 0, 0}, {1, 0, 0}, 1});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(left, 1, valve, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(valve, 1, right, 0), Acad::eOk);
    // The order decides the owners. The right part comes first and takes its joint with the valve;
    // the valve then takes the joint with the left part, which finds nothing left to bolt.
    boltFlangesOn({right, valve, left});
    EXPECT_EQ(screwsIn(db()).size(), 8u);
    EXPECT_EQ(screwList(right, 0).size(), 4u);
    EXPECT_EQ(screwList(valve, 0).size(), 4u);
    // This port belongs to the joint already bolted from the right part, so a second set here
    // would put two screws in each hole.
    EXPECT_TRUE(screwList(valve, 1).empty());
    EXPECT_TRUE(screwList(left, 1).empty());
    EXPECT_TRUE(NvkReportDict::reports(db()).empty());
}

TEST_F(FlangeBoltingTest, LinksThatDoNotPointBackFindNoMatingFlangeAndEnd)
{
    // a's flange end meets the plain part b; b runs on to c, whose far end points back at b
    // one way only (a damaged drawing): the walk would go round b and c for ever.
    const AcDbObjectId a = addPart(db(), {{0, 0, 0}, {-1, 0, 0}, 1}, {{1000, 0, 0}, {1, 0, 0}, 0});
    const AcDbObjectId b = addPart(db(), {{1000, 0, 0}, {-1, 0, 0}, 1}, {{1200, 0, 0}, {1, 0, 0}, 1});
    const AcDbObjectId c = addPart(db(), {{1200, 0, 0}, {-1, 0, 0}, 1}, {{1400, 0, 0}, {1, 0, 0}, 1});
    const AcDbObjectId d = addPart(db(), {{1400, 0, 0}, {-1, 0, 0}, 0}, {{2000, 0, 0}, {1, 0, 0}, 1});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(b, 1, c, 0), Acad::eOk);
    // Writes the link on one side and leaves the target's own link as it was, which
    // connectAnschluesse would not do. That builds the damaged states needed here.
    const auto linkOneWay = [](AcDbObjectId from, int port, AcDbObjectId to, int toPort) {
        AcDbObjectPointer<nvkDbConnectedObject> part(from, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        part->getAnschluss(port)->setConnection(to, toPort);
    };
    // The walk from a enters b at 0 and leaves at 1, enters c at 0 and leaves at 1, and is then
    // sent back to b at 0, whose own link still names a.
    linkOneWay(c, 1, b, 0);
    const auto mating = [&](AcDbObjectId id, int port) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        EXPECT_EQ(part.openStatus(), Acad::eOk);
        // The connection is copied and the part closed before the walk starts, because the walk
        // opens parts by their ids.
        const NvkAnschluss connection = *part->getAnschluss(port);
        part.close();
        AcDbObjectId matingId;
        NvkAnschluss matingConnection;
        int number = -1;
        return findMatingFlange(id, connection, matingId, matingConnection, number) ? matingId : AcDbObjectId();
    };
    EXPECT_TRUE(mating(a, 1).isNull());

    // A flange that points at another flange whose port points elsewhere is no pair.
    linkOneWay(c, 1, d, 0);
    // This second call completes the pair: c and d now name each other, so the walk through b and
    // c may end at d.
    linkOneWay(d, 0, c, 1);
    EXPECT_EQ(mating(a, 1), d);  // sound links: found through b and c
    // Now c still points to d, but d points to b, whose port 1 is linked to c. The flange is
    // reached and still refused.
    linkOneWay(d, 0, b, 1);
    EXPECT_TRUE(mating(a, 1).isNull());
}

TEST_F(FlangeBoltingTest, TwoFlangesAreBoltedWithTheDataOfTheirRows)
{
    // Weld-neck flanges DN 80 PN 16 of the sample set, faces at x = 1000 and 1002: 8 x M16 on a bolt circle of 160, raised
    // face 2 and disc 18.
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId row = TestDrawing::row(drawing.table(set, L"RWB_FLANSCH_PN16"), 80.0);
    ASSERT_FALSE(row.isNull());
    // The two directions point away from each other, so the parts extend outwards from their faces
    // and leave a gap of 2 between them. The faces are ports 0 on both.
    AcDbEntity* first = createPartForDictRecord(row, 1.0, 0, {1000, 0, 0}, {-1, 0, 0}, {0, 0, 1});
    AcDbEntity* second = createPartForDictRecord(row, 1.0, 0, {1002, 0, 0}, {1, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(first && second);
    const AcDbObjectId a = addToModelSpace(db(), first);
    const AcDbObjectId b = addToModelSpace(db(), second);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 0, b, 0), Acad::eOk);
    boltFlangesOn({a, b});
    const std::vector<AcDbObjectId> screws = screwsIn(db());
    EXPECT_EQ(screws.size(), 8u);
    EXPECT_EQ(screwList(a, 0), screws);
    // Clamp 2 + 20 + 20, washers 3, nut 14.8: 62.8 rounded up to 65.
    EXPECT_EQ(blockNamesWith(db(), L"_Screw_"), (std::vector<std::wstring>{L"NEUT_Screw_M16_121_0"}));
    AcDbObjectPointer<nvkDbNetComponent> screw(screws[0], AcDb::kForRead);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    screw->getTransform().getCoordSystem(origin, x, y, z);
    // Half the bolt circle of 160. The standard row would give 62.5 and four screws, so the radius
    // and the eight screws show that the flanges' own row was used.
    EXPECT_NEAR(std::hypot(origin.y, origin.z), 80.0, 1e-9);
}

// A flange joint with a gasket (what the cut command's "Flanschverbindung" leaves): one set of
// screws clamps flange, gasket and flange, whichever parts of the joint are selected.
TEST_F(FlangeBoltingTest, AGasketJointGetsOneSetOfScrewsThroughTheGasket)
{
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    // Flanges and gaskets take their data through different calls, so the part is cast to find
    // which it is. The row is looked up for DN 80 in the named table.
    const auto place = [&](nvkDbPipeBaseObject* part, const wchar_t* table, const AcGePoint3d& start,
                           const AcGeVector3d& dir) {
        const AcDbObjectId row = TestDrawing::row(drawing.table(set, table), 80.0);
        EXPECT_FALSE(row.isNull());
        if (auto* flange = nvkDbFlansch::cast(part))
            flange->setDataWithStartPoint(row, start, dir, AcGeVector3d::kZAxis);
        else if (auto* gasket = nvkDbUebergang::cast(part))
            gasket->setDataWithStartPoint(row, start, dir, AcGeVector3d::kZAxis, 0.0);
        return addToModelSpace(db(), part);
    };
    // The position is returned by value, so it stays valid after the part closes at the end of the
    // lambda.
    const auto portAt = [](AcDbObjectId id, int port) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        return part->getAnschluss(port)->getPosition();
    };
    struct Case {
        const char* name;
        std::vector<int> selected;  // 0 first flange, 1 gasket, 2 second flange
        std::size_t screws;
    };
    // The gasket has no flange face of its own to bolt from, so selecting it alone gives no
    // screws, while one flange is enough to reach the other through it.
    const Case cases[] = {
        {"the whole joint", {0, 1, 2}, 8},
        {"the second flange first", {2, 1, 0}, 8},
        {"one flange", {0}, 8},
        {"the gasket alone", {1}, 0},
    };
    double y = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case builds its joint 1000 further along Y in the same drawing, and the screws of
        // earlier cases stay. That is why the count before the run is subtracted.
        y += 1000;
        // Flange faces are their ports 0: flange, gasket and flange along +X from x = 1000.
        const AcDbObjectId f1 = place(new nvkDbFlansch(), L"RWB_FLANSCH_PN16", {1000, y, 0}, -AcGeVector3d::kXAxis);
        const AcDbObjectId g = place(new nvkDbUebergang(), L"RWB_DICHTUNG_PN16", {1000, y, 0}, AcGeVector3d::kXAxis);
        // The second flange starts where the gasket ends, so the gap comes from the gasket's own
        // data.
        const AcDbObjectId f2 = place(new nvkDbFlansch(), L"RWB_FLANSCH_PN16", portAt(g, 1), AcGeVector3d::kXAxis);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(f1, 0, g, 0), Acad::eOk);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(g, 1, f2, 0), Acad::eOk);
        const AcDbObjectId parts[] = {f1, g, f2};
        std::vector<AcDbObjectId> selection;
        for (int i : k.selected) selection.push_back(parts[i]);
        const std::size_t before = screwsIn(db()).size();

        boltFlangesOn(selection);

        const std::vector<AcDbObjectId> all = screwsIn(db());
        ASSERT_EQ(all.size() - before, k.screws);
        if (k.screws == 0) continue;
        // The new screws are taken from the end of the list, which relies on screwsIn returning
        // earlier screws first.
        const std::vector<AcDbObjectId> screws(all.begin() + static_cast<long>(before), all.end());
        // The owner is the flange met first in the selection: f2 when the order is reversed, f1
        // otherwise. The gasket between them must not hold a list.
        EXPECT_EQ(screwList(k.selected[0] == 2 ? f2 : f1, 0), screws);
        EXPECT_TRUE(screwList(g, 0).empty());
        EXPECT_TRUE(screwList(g, 1).empty());
        // Clamp: the gasket's 2 between the faces and both flanges' 20.
        AcDbObjectPointer<nvkDbNetComponent> screw(screws[0], AcDb::kForRead);
        // The sum is 2 + 20 + 20, two washers of 3 and the nut's 14.8, which makes 62.8 and rounds
        // up to 65. Leaving out the gasket would give 60.8, which also rounds to 65.
        EXPECT_NE(screw->getKurztext().find(L"M16x65"), std::wstring::npos) << screw->getKurztext();
    }
}
