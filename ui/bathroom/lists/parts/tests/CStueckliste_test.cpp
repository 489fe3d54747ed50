// The parts list: what each kind of block counts as, the connector packages, whole walls from
// one part, and the three exports read back by outside readers.
#include "prewall_test_support.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <map>
#include <sstream>

#include "BathroomSampleCatalogue.h"
#include "CArticle.h"
#include "CStueckliste.h"
#include "RESBUFCLASS.h"
#include "nvkCatalogManager.h"

namespace {

// Checks the parts list from block references up to finished export files. The fixture places
// blocks whose name decides the part and whose X scale is the rail length, and the tests set the
// output modes as drawing variables before they collect. Export files are read back by Python
// scripts started through a shell, so that the writers are not judged by their own code. Message
// boxes are recorded, and the tests clear the records before the step whose boxes they count.
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A shell that cannot be started gives an empty text, which then fails the comparison in the
    // calling test.
    if (!pipe) return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    return output;
}

class StuecklisteTest : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        // With whole walls switched off only the objects passed to collect are counted, so blocks
        // left in the drawing by an earlier case do not disturb the next one.
        vars()->set(L"STL_GANZEWAND", 0, 2);
    }
    NORVAKVARS* vars() { return GetNorvakVarsPtr(); }

    // A block reference of that block name, X scaled to the length, linked to the wall when one
    // is given.
    AcDbObjectId block(const wchar_t* name, double length = 1.0, AcDbObjectId wall = AcDbObjectId())
    {
        const AcDbObjectId record = blockDefinitionNamed(db(), name);
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, 0), record);
        // The length is carried by the X scale alone: a "Profil" scaled by 2500 is a rail of 2500
        // mm.
        reference->setScaleFactors(AcGeScale3d(length, 1, 1));
        const AcDbObjectId id = ObjektEinfuegen(reference);
        if (!wall.isNull()) {
            RESBUFCLASS link;
            // The link is extended data: group 1001 names the application it belongs to and 1005
            // holds the wall's handle as text.
            link.AddString(1001, L"NORVAK_IwEinricht");
            link.AddString(1005, handleTextOf(wall).c_str());
            link.attachTo(id);
        }
        return id;
    }
    AcDbObjectIdArray blocks(const wchar_t* name, int count)
    {
        AcDbObjectIdArray ids;
        for (int i = 0; i < count; ++i) ids.append(block(name));
        return ids;
    }
    std::filesystem::path out(const char* name) const { return m_home / name; }
};

}  // namespace

// The exact rows of mode 1 show the package contents: 148 = 2 × 70 + 8 single, 150 = 2 × 70 + 10,
// and 117 = 70 + 40 + 7 single. Mode 2 covers the 8 left over from 148 with one more small package
// instead of single connectors. Mode 3 gives 35 / 70 = 0.5 package and keeps the 35 connectors as
// well.
TEST_F(StuecklisteTest, ConnectorsMakePackagesByMode)
{
    const struct {
        const char* name;
        int connectors;
        int mode;
        double packages10, packages5, packages3, packages1, single;
    } cases[] = {
        {"150 in mode 1", 150, 1, 2, 0, 0, 1, 0},
        {"150 in mode 2", 150, 2, 2, 0, 0, 1, 0},
        {"148 in mode 1", 148, 1, 2, 0, 0, 0, 8},
        {"148 in mode 2", 148, 2, 2, 0, 0, 1, 0},
        {"117 in mode 1: one of each", 117, 1, 1, 1, 0, 0, 7},
        {"35 in mode 3: fractional packages beside the connectors", 35, 3, 0.5, 0, 0, 0, 35},
        {"12 in mode 0: single connectors", 12, 0, 0, 0, 0, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vars()->set(L"STL_AUSGABE_VERBINDER_TYP", c.mode, 2);
        const AcDbObjectIdArray ids = blocks(L"Verbinder", c.connectors);
        CStueckliste list;
        // The return value is the number of objects looked at, so it matches the connectors in
        // each mode, however they are packed.
        EXPECT_EQ(list.collect(ids), c.connectors);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kPackages10).quantity, c.packages10);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kPackages5).quantity, c.packages5);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kPackages3).quantity, c.packages3);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kPackages1).quantity, c.packages1);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kConnectors).quantity, c.single);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kScrews).quantity, 0) << "no cladding, no screws";
    }
}

// The rows fix how names are matched: a leading underscore and the case of "VERBINDER2" make no
// difference, and endings such as "45" are accepted. "Profilrest" and the bare "parallelverbinder"
// count as nothing, although they resemble names that do count.
TEST_F(StuecklisteTest, BlockNamesCountAsTheirParts)
{
    vars()->set(L"STL_AUSGABE_VERBINDER_TYP", 0, 2);
    vars()->set(L"STL_AUSGABE_SCHIENE_TYP", 0, 2);
    const struct {
        const wchar_t* block;
        double connectors, joints, parallel, angles, railMetres;
    } cases[] = {
        {L"StepVerbinder", 2, 1, 0, 0, 0},
        {L"_stepverbinder45", 2, 1, 0, 0, 0},
        // The frame's hinged connector: two connector halves on a hinge screw.
        {L"Kwixverbinder_5235", 2, 1, 0, 0, 0},
        {L"_Kwixverbinder_110", 2, 1, 0, 0, 0},
        {L"Verbinder45", 1, 0, 0, 0, 0},
        {L"_VERBINDER2", 1, 0, 0, 0, 0},
        {L"Parallelverbinder-lang", 0, 0, 1, 0, 0},
        {L"parallelverbinder", 0, 0, 0, 0, 0},
        {L"DOPPELVERBINDER", 0, 0, 1, 0, 0},
        {L"Winkel2", 0, 0, 0, 1, 0},
        {L"_Profil", 0, 0, 0, 0, 1.25},
        {L"Profilrest", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block, c.block + std::wcslen(c.block)));
        AcDbObjectIdArray ids;
        // Each block gets the X scale 1250, which only the rail turns into a quantity, 1.25 m; for
        // connectors and angles the scale must not change the count.
        ids.append(block(c.block, 1250));
        CStueckliste list;
        // Stays 1 even for names that count as nothing, because collect reports objects looked at
        // and not parts recognised.
        EXPECT_EQ(list.collect(ids), 1);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kConnectors).quantity, c.connectors);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kJoints).quantity, c.joints);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kParallelConnectors).quantity, c.parallel);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kWallAngles).quantity, c.angles);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kRailsInMetres).quantity, c.railMetres);
    }
}

TEST_F(StuecklisteTest, ReferencesOfOneCatalogueProductMakeOneLine)
{
    const BathroomSample sample = writeBathroomSampleCatalogue(m_home / "catalogues");
    nvkCatalogManager::getInstance()->setCatalogListFile(sample.listFile.wstring());
    auto component = [&](const wchar_t* article) {
        // The block name follows the article, so the two references to 200 share both a block and
        // a product while 100 differs in both.
        const AcDbObjectId id = block(article == std::wstring(L"100") ? L"KWIX_WC_100" : L"KWIX_WT_200");
        RESBUFCLASS data;
        data.AddString(1001, L"NORVAK_PRODUCT");
        data.AddInt(1071, 1);
        data.AddString(1000, L"KORL_KWIX");
        data.AddString(1000, article);
        data.attachTo(id);
        return id;
    };
    AcDbObjectIdArray ids;
    // The two references to 200 are kept apart by 100, so merging only neighbouring references
    // would not pass.
    for (const wchar_t* article : {L"200", L"100", L"200"}) ids.append(component(article));
    CStueckliste list;
    EXPECT_EQ(list.collect(ids), 3);
    ASSERT_TRUE(list.makeArticles());
    std::map<std::wstring, double> quantities;
    // Quantities are summed by article number, so a product split over two lines would still give
    // the right sum; the check of the line count below is what rules that out.
    for (const auto& article : list.articles()) quantities[article->m_articleNumber.str()] += article->m_quantity;
    EXPECT_EQ(quantities, (std::map<std::wstring, double>{{L"100", 1.0}, {L"200", 2.0}})) << "one line per product";
    EXPECT_EQ(list.articles().size(), 2u);
    // The catalogue manager is a shared instance, so the sample's list file is taken out again for
    // whatever runs next.
    nvkCatalogManager::getInstance()->setCatalogListFile(L"");
}

TEST_F(StuecklisteTest, NothingRecognisedWarnsAndExportsNothing)
{
    AcDbObjectIdArray ids;
    ids.append(block(L"Sonstiges"));
    nvkMessageBoxes::clearRecords();
    EXPECT_EQ(exportMaterialStueckliste(1, ids, out("leer.txt").wstring().c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out("leer.txt")));
    const auto boxes = nvkMessageBoxes::records();
    // Exactly one box: the export ends before any writer runs, so the warning about missing parts
    // is not followed by an export failure.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Keine Bauteile erkannt.");
}

TEST_F(StuecklisteTest, RailsInBarsAreCutAndAnOverlongRailIsNamed)
{
    vars()->set(L"STL_AUSGABE_SCHIENE_TYP", 2, 2);
    const AcDbObjectId wall = preWall({0, 0, 0}, {2000, 0, 0});
    AcDbObjectIdArray ids;
    // Two bars would be enough only if 2999 + 2000 = 4999 also fitted into one 5 m bar. The
    // expected 3 shows that this pair is refused although its plain sum is below 5000, while 2998
    // + 2000 is accepted.
    for (double length : {2998.0, 2000.0, 2999.0, 2000.0}) ids.append(block(L"Profil", length, wall));
    {
        CStueckliste list;
        list.collect(ids);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kRailsInBars).quantity, 3) << "2998 + 2000 share a bar";
    }
    ids.append(block(L"Profil", 5200, wall));
    nvkMessageBoxes::clearRecords();
    CStueckliste list;
    list.collect(ids);
    // One rail that is too long for a bar sets the whole count to 0, not just its own share, so a
    // list that cannot be cut never shows a plausible number.
    EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kRailsInBars).quantity, 0);
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"5200 mm"), std::wstring::npos) << std::string(boxes[0].text.begin(), boxes[0].text.end());
    // The message has to name the wall as well as the length, which is why the rails in this test
    // are linked to one.
    EXPECT_NE(boxes[0].text.find(L"Installationswand"), std::wstring::npos);
}

// A rail scaled beyond any whole number of millimetres (damaged data, a wild scale) is named as
// too long to cut, as the saw list names it, instead of counting as some other length.
TEST_F(StuecklisteTest, ARailBeyondAnyBarIsNamedInBars)
{
    vars()->set(L"STL_AUSGABE_SCHIENE_TYP", 2, 2);
    // 3e9 lies beyond a 32-bit integer, and -1e300 beyond any integer type while also being
    // mirrored; a conversion before the range check would give some other length.
    for (double length : {3e9, -1e300}) {
        SCOPED_TRACE(length);
        AcDbObjectIdArray ids;
        ids.append(block(L"Profil", 1800));
        ids.append(block(L"Profil", length));
        nvkMessageBoxes::clearRecords();
        CStueckliste list;
        list.collect(ids);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kRailsInBars).quantity, 0);
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u) << "the rail is named, not cut as some other length";
    }
}

// Counted in metres or in bars, a rail of no length a bar could hold (a wild scale, damaged
// data) is named and left out; the other rails keep their count instead of the line turning
// into a figure no planner can order (3,000,001.8 m).
TEST_F(StuecklisteTest, ARailBeyondAnyBarIsNamedInMetresAndInBars)
{
    const struct {
        int mode;
        CStueckliste::FixedItem item;
        double kept;
    } modes[] = {{0, CStueckliste::kRailsInMetres, 1.8}, {1, CStueckliste::kRailsInBars, 0.36}};
    for (const auto& m : modes) {
        vars()->set(L"STL_AUSGABE_SCHIENE_TYP", m.mode, 2);
        for (double length : {3e9, 1e300, -1e300}) {
            SCOPED_TRACE(testing::Message() << "mode " << m.mode << ", length " << length);
            AcDbObjectIdArray ids;
            ids.append(block(L"Profil", 1800));
            ids.append(block(L"Profil", length));
            nvkMessageBoxes::clearRecords();
            CStueckliste list;
            list.collect(ids);
            EXPECT_NEAR(list.fixedItem(m.item).quantity, m.kept, 1e-9);
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u) << "the rail is named, not counted";
        }
    }
}

// A rail or board mode that is none of the page's choices (an old or damaged drawing) counts
// as the module's default mode; it never leaves the rails or the boards out of the list.
TEST_F(StuecklisteTest, AModeOfNoChoiceCountsAsTheDefault)
{
    for (int mode : {-1, 3, 2147483647 - 1}) {
        SCOPED_TRACE(mode);
        vars()->set(L"STL_AUSGABE_SCHIENE_TYP", mode, 2);
        AcDbObjectIdArray ids;
        // 2500 + 1800 fit into one bar, so cutting gives 1. Fractional bars would give 0.86 and
        // metres would fill the other item, so the result tells which mode was used.
        for (double length : {2500.0, 1800.0}) ids.append(block(L"Profil", length));
        CStueckliste list;
        list.collect(ids);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kRailsInBars).quantity, 1) << "whole bars after cutting";
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kRailsInMetres).quantity, 0);
    }
    // Mode 1 serves as the reference: the count it gives for the wall is what the invalid modes
    // have to reproduce.
    vars()->set(L"STL_AUSGABE_BEPLANKUNGS_TYP", 1, 2);
    AcDbObjectIdArray wall;
    wall.append(preWall({0, 0, 0}, {2000, 0, 0}));
    CStueckliste byDefault;
    byDefault.collect(wall);
    const double boards = byDefault.fixedItem(CStueckliste::kBoardsInPieces).quantity;
    // Without boards in the reference the comparisons below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(boards, 0);
    for (int mode : {-1, 3}) {
        SCOPED_TRACE(mode);
        vars()->set(L"STL_AUSGABE_BEPLANKUNGS_TYP", mode, 2);
        CStueckliste list;
        list.collect(wall);
        EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kBoardsInPieces).quantity, boards) << "boards with cutting waste";
    }
}

// A mirrored rail is scaled by minus its length: it adds its length in every rail mode.
TEST_F(StuecklisteTest, AMirroredRailCountsItsLength)
{
    const struct {
        const char* name;
        int mode;
        CStueckliste::FixedItem item;
        double quantity;
    } cases[] = {
        {"metres", 0, CStueckliste::kRailsInMetres, 4.3},
        {"fractional bars", 1, CStueckliste::kRailsInBars, 0.86},
        {"bars after cutting", 2, CStueckliste::kRailsInBars, 1},
    };
    AcDbObjectIdArray ids;
    for (double length : {-2500.0, 1800.0}) ids.append(block(L"Profil", length));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vars()->set(L"STL_AUSGABE_SCHIENE_TYP", c.mode, 2);
        CStueckliste list;
        list.collect(ids);
        EXPECT_NEAR(list.fixedItem(c.item).quantity, c.quantity, 1e-9);
    }
}

TEST_F(StuecklisteTest, WholeWallsComeFromOnePart)
{
    // Overrides the fixture's setting, so that one picked part brings in everything linked to its
    // wall.
    vars()->set(L"STL_GANZEWAND", 1, 2);
    vars()->set(L"STL_AUSGABE_VERBINDER_TYP", 0, 2);
    const AcDbObjectId wall = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId other = preWall({0, 3000, 0}, {2000, 3000, 0});
    const AcDbObjectId picked = block(L"Verbinder", 1, wall);
    block(L"Verbinder", 1, wall);
    block(L"Winkel", 1, wall);
    // The blocks all sit at the same point, so only the link can keep this connector out of the
    // count; a search by position would take it in.
    block(L"Verbinder", 1, other);
    AcDbObjectIdArray ids;
    ids.append(picked);
    CStueckliste list;
    list.collect(ids);
    // The picked connector is found a second time through its wall; counting it twice would give
    // 3.
    EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kConnectors).quantity, 2) << "each counted once, the other wall not";
    EXPECT_DOUBLE_EQ(list.fixedItem(CStueckliste::kWallAngles).quantity, 1);
}

TEST_F(StuecklisteTest, ExportsAreReadBackByOutsideReaders)
{
    vars()->set(L"STL_AUSGABE_VERBINDER_TYP", 0, 2);
    vars()->set(L"STL_AUSGABE_SCHIENE_TYP", 0, 2);
    vars()->set(L"STL_AUSGABE_SPACHTEL_TYP", 0, 2);
    vars()->set(L"PR_NR", std::wstring(L"P-42"), 0);
    vars()->set(L"PR_1", std::wstring(L"Bad Nord"), 0);
    AcDbObjectIdArray ids = blocks(L"Verbinder", 3);
    ids.append(block(L"Profil", 2500));
    ids.append(block(L"Winkel"));

    const std::filesystem::path asd = out("liste.asd");
    ASSERT_EQ(exportMaterialStueckliste(3, ids, asd.wstring().c_str()), 1);
    // An ASD reader of our own making: sections, six colon-introduced fields per position.
    const std::string asdCheck =
        "import sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "assert b'\\r\\n' in raw and raw.count(b'\\n') == raw.count(b'\\r\\n'), 'CR LF lines'\n"
        "lines = raw.decode('cp1252').split('\\r\\n')\n"
        "assert lines[0] == 'VERSION 2.0' and lines[1] == '[PROJEKTDATEN]' and lines[2] == 'P-42', lines[:3]\n"
        "assert lines[4] == 'Bad Nord' and lines[28] == '[ENDE_PROJEKTDATEN]', lines[28]\n"
        "assert lines[34] == 'NAME:' + sys.argv[1], lines[34]\n"
        "start = lines.index('[POSITIONEN]'); end = lines.index('[ENDE_POSITIONEN]')\n"
        "for p in lines[start + 1:end]:\n"
        "    f = p.split(':')\n"
        "    assert f[0] == '' and len(f) == 7, p\n"
        "    print('|'.join(f[1:]))\n"
        "print(lines[end + 1:])\n";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(out("asd.py")) << asdCheck;
    // The script expects seven pieces per position because the leading colon yields an empty first
    // one. Error output is merged in, so a failed assertion in the script appears in the
    // comparison instead of an empty text.
    EXPECT_EQ(run("/usr/bin/python3 " + out("asd.py").string() + " " + asd.string() + " 2>&1"),
              "0.50|KORL|520100|0||Stck\n"
              "3.00|KORL|520200|0||Stck\n"
              "1.00|KORL|520230|0||Stck\n"
              "['[ENDE_TITEL]', '[ENDE_GEWERK]', '[ENDE_LOS]', '']\n")
        << "rails in metres are written as bars: 2.5 m / 5";

    const std::filesystem::path txt = out("liste.txt");
    ASSERT_EQ(exportMaterialStueckliste(1, ids, txt.wstring().c_str()), 1);
    // Only lines with a number in their first four characters are compared, which leaves out the
    // template's surrounding text. The rail appears here as 2.50 m, whereas the ASD file above has
    // it as 0.50 bar.
    EXPECT_EQ(run("/usr/bin/python3 -c \"import sys; t = open(sys.argv[1], encoding='utf-8').read(); "
                  "print([l.split() for l in t.splitlines() if l[:4].strip().isdigit()])\" " +
                  txt.string()),
              "[['1', '2.50', 'm', 'Frambox', 'Schiene', '5m', '520100'], ['2', '3.00', 'Stck', 'Frambox', 'Verbinder', "
              "'520200'], ['3', '1.00', 'Stck', 'Frambox', 'Wandwinkel', '520230']]\n");

    const std::filesystem::path xls = out("liste.xls");
    ASSERT_EQ(exportMaterialStueckliste(2, ids, xls.wstring().c_str()), 1);
    // The reader returns numeric cells as floating-point values, so 1.0 and 2.5 show that
    // positions and quantities are stored as numbers, while the article numbers remain text.
    EXPECT_EQ(run("/usr/bin/python3 -c \"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                  "[print(s.row_values(r)) for r in range(s.nrows)]\" " +
                  xls.string()),
              "['Pos.', 'Menge', 'Einheit', 'Text', 'Artikelnummer']\n"
              "[1.0, 2.5, 'm', 'Frambox Schiene 5m', '520100']\n"
              "[2.0, 3.0, 'Stck', 'Frambox Verbinder', '520200']\n"
              "[3.0, 1.0, 'Stck', 'Frambox Wandwinkel', '520230']\n");

    // A key in small letters writes nothing; a text or spreadsheet export that fails says so.
    int counter = 1;
    printExportMaterialStueckliste(L"txt", out("klein.txt").wstring().c_str(), ids, counter);
    EXPECT_FALSE(std::filesystem::exists(out("klein.txt")));
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        nvkMessageBoxes::clearRecords();
        // The folder "fehlt" does not exist, so the writer cannot create its file; the single box
        // is the one exportMaterialStueckliste adds for these two kinds.
        EXPECT_EQ(exportMaterialStueckliste(kind, ids, (m_home / "fehlt" / "liste").wstring().c_str()), 0);
        const auto boxes = nvkMessageBoxes::records();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(L"konnte nicht"), std::wstring::npos);
    }
    nvkMessageBoxes::clearRecords();
    EXPECT_EQ(exportMaterialStueckliste(3, ids, (m_home / "fehlt" / "liste.asd").wstring().c_str()), 0);
    // The ASD writer reports the failed open itself, and a second box from the calling function
    // would make this 2.
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].icon, L"error");
    // An ASD file that opens but cannot be written (a full disk, simulated by a file size limit
    // for this process) is no export either, and the list written before stays.
    const std::filesystem::path full = out("voll.asd");
    { std::ofstream(full) << "vorher"; }
    nvkMessageBoxes::clearRecords();
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
    // the write fail with an error the exporter can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // one again. 16 bytes is less than the ASD header alone.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int written = exportMaterialStueckliste(3, ids, full.wstring().c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are restored before the checks, because the limit covers every file the
    // process writes, a test report included.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(written, 0);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].icon, L"error");
    EXPECT_NE(nvkMessageBoxes::records()[0].text.find(full.wstring()), std::wstring::npos);
    std::ifstream kept(full);
    // The old content proves that the new list was not written straight into the target, which
    // would have emptied or shortened it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "vorher");
}

// Project data that a planner typed on two lines keeps every later line of the ASD file in its
// place: the address, the builder and the positions are read by their line number.
TEST_F(StuecklisteTest, AsdProjectDataOnTwoLinesKeepsTheLinesInPlace)
{
    vars()->set(L"STL_AUSGABE_VERBINDER_TYP", 0, 2);
    vars()->set(L"PR_NR", std::wstring(L"P-42\n"), 0);
    vars()->set(L"PR_STR", std::wstring(L"Hauptstr. 1\r\nHinterhaus"), 0);
    vars()->set(L"BH_1", std::wstring(L"Bauherr\nGmbH\n"), 0);
    // The file name itself holds a line break, since the path is written into the title line and
    // could shift the positions just as project data could.
    const std::filesystem::path asd = out("zeilen\nliste.asd");
    ASSERT_EQ(exportMaterialStueckliste(3, blocks(L"Verbinder", 3), asd.wstring().c_str()), 1);
    std::ifstream in(asd, std::ios::binary);
    std::vector<std::string> lines;
    // The file is opened in binary and getline removes only the line feed, so the last character
    // cut off here is the carriage return.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
    ASSERT_GE(lines.size(), 38u);
    // A trailing line break is also written as a bar rather than trimmed, so the value still takes
    // up exactly one line.
    EXPECT_EQ(lines[2], "P-42|");
    EXPECT_EQ(lines[6], "Hauptstr. 1|Hinterhaus");
    EXPECT_EQ(lines[12], "Bauherr|GmbH|");
    EXPECT_EQ(lines[28], "[ENDE_PROJEKTDATEN]");
    EXPECT_EQ(lines[34], "NAME:" + m_home.string() + "/zeilen|liste.asd");
    EXPECT_EQ(lines[35], "[POSITIONEN]");
    EXPECT_EQ(lines[36], ":3.00:KORL:520200:0::Stck");
    for (const wchar_t* key : {L"PR_NR", L"PR_STR", L"BH_1"}) vars()->set(key, std::wstring(), 0);
}

// A FIFO or a folder at the target of any of the three exports is refused at once (a FIFO
// would otherwise block the session until something read it) and left as it was.
TEST_F(StuecklisteTest, ExportsRefuseAFifoOrFolderAtTheTarget)
{
    AcDbObjectIdArray ids = blocks(L"Verbinder", 3);
    ids.append(block(L"Profil", 2500));
    for (const bool fifo : {true, false}) {
        for (int kind : {1, 2, 3}) {
            SCOPED_TRACE(std::string(fifo ? "FIFO, kind " : "folder, kind ") + std::to_string(kind));
            // Each kind and target type gets its own name, so no case meets what an earlier one
            // has left behind.
            const std::filesystem::path target = m_home / (std::string("ziel") + std::to_string(kind) + (fifo ? ".fifo" : ".dir"));
            if (fifo) ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
            else std::filesystem::create_directory(target);
            nvkMessageBoxes::clearRecords();
            // Nothing reads from the FIFO, so a writer that simply opened it would wait here and
            // the test would hang instead of failing.
            EXPECT_EQ(exportMaterialStueckliste(kind, ids, target.wstring().c_str()), 0);
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_EQ(nvkMessageBoxes::records()[0].icon, L"error");
            EXPECT_EQ(std::filesystem::is_fifo(target), fifo);
            EXPECT_EQ(std::filesystem::is_directory(target), !fifo);
            // Also rules out a temporary file left inside the folder by a refused export.
            if (!fifo) EXPECT_TRUE(std::filesystem::is_empty(target));
        }
    }
}

// Covers a colon, a CR LF pair that becomes one bar, several colons with a trailing line feed that
// stays visible as a bar, and the empty text, which stays empty.
TEST(AsdPositionText, KeepsSixFieldsAndJoinsLines)
{
    const struct {
        const wchar_t* text;
        const wchar_t* written;
    } cases[] = {{L"Rohr: 1/2", L"Rohr® 1/2"}, {L"WC-Element\r\nBauhöhe 1120", L"WC-Element|Bauhöhe 1120"},
                 {L"a:b:c\n", L"a®b®c|"}, {L"", L""}};
    for (const auto& c : cases) EXPECT_EQ(asdPositionText(c.text), c.written);
}

// Every field of a position line is a text some catalogue or word book supplies: a ':' or a line
// break in the manufacturer code, the article number or the unit would add a field or a line.
TEST(AsdPositionLine, EveryFieldKeepsTheSixFieldsOnOneLine)
{
    const struct {
        const char* name;
        const wchar_t *code, *article, *text, *unit;
        const wchar_t* written;
    } cases[] = {
        {"plain", L"KWX", L"520100", L"Schiene", L"Stck", L":2.50:KWX:520100:0:Schiene:Stck\n"},
        {"no text", L"KORL", L"520200", L"", L"Stck", L":2.50:KORL:520200:0::Stck\n"},
        {"colon in the code", L"K:WX", L"1", L"T", L"m", L":2.50:K®WX:1:0:T:m\n"},
        {"colon and line in the article", L"KWX", L"12:3\r\n4", L"T", L"m", L":2.50:KWX:12®3|4:0:T:m\n"},
        {"line in the unit", L"KWX", L"1", L"T", L"St\nck:", L":2.50:KWX:1:0:T:St|ck®\n"},
        {"line in the code", L"K\nWX", L"1", L"a: b", L"m", L":2.50:K|WX:1:0:a® b:m\n"},
    };
    // The quantity is the same 2.5 throughout, so the rows differ only in the texts. "St\nck:" as
    // the unit has to come out as "St|ck®", with the one real line feed at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(asdPositionLine(2.5, c.code, c.article, c.text, c.unit), c.written);
    }
}
