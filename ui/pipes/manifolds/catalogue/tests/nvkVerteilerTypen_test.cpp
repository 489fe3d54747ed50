// The manifold type catalogue: records per variant and per size, their names, article tables,
// descriptions and accessories; the parts-set lookups of the manifolds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <unistd.h>

#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "CNode.h"
#include "DataFolder.h"
#include "PrdFormat.h"
#include "catalogue_fixture.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkVerteilerPartsSets.h"
#include "nvkVerteilerTypen.h"

namespace fs = std::filesystem;

namespace {

// Shared fixture: a test builds a node tree in memory, read() writes it to a folder of the test's
// own and parses it back, and the records collect in list. The reader only appends, so a test that
// reads more than once has to clear list between the reads.
class ManifoldTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time apart, the test name keeps the
        // tests of one run apart.
        m_folder = fs::temp_directory_path() /
                   ("manifold_types_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that ended without its TearDown may have left a
        // folder of this very name.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has passed.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    // Writes the content file and reads it.
    int read(const CNode& root)
    {
        const std::wstring path = (m_folder / "MANIFOLD2.prd").wstring();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // returns an int. A failed write is reported and the read still runs.
        EXPECT_TRUE(basekit::writePrdFile(path, root, nullptr));
        return readVerteilerTypes(path, list);
    }
    // Gives the three leaves of a complete type. "ID" becomes the front part of each record's
    // display name, "NAME" its typeName, and "TYP" the construction word that decides its kind.
    static CNode* addType(CNode& root, const wchar_t* id, const wchar_t* word)
    {
        CNode* type = root.AddChild(L"VERTEILERTYP");
        type->AddLeaf(L"ID", id);
        type->AddLeaf(L"NAME", std::wstring(id) + L" Name");
        type->AddLeaf(L"TYP", word);
        return type;
    }
    static CNode* addVariant(CNode& type, const wchar_t* id)
    {
        CNode* variant = type.AddChild(id);
        // With an empty id the variant gets no "ID" leaf, so its display name has to come from
        // another leaf such as "Select".
        if (*id) variant->AddLeaf(L"ID", id);
        // Width before height: 120 wide, 300 high. A variant without this leaf is not offered, so
        // the tests can rely on addVariant giving a variant that is.
        variant->AddLeaf(L"Masse", L"120:300");
        return variant;
    }
    fs::path m_folder;
    // Owns the records; clearing it ends every reference a test has taken to one of them.
    std::vector<std::unique_ptr<nvkVerteilerBalkenDaten>> list;
};

TEST_F(ManifoldTypesTest, TwoTypesOfTwoVariantsGiveFourRecordsInFileOrder)
{
    CNode root(L"Verteiler");
    CNode* sinus = addType(root, L"KV", L"KV_SINUS1");
    addVariant(*sinus, L"150");
    CNode* bogen = addVariant(*sinus, L"200");
    // The variant's own "TYP" goes before the type's, so one type node can give records of two
    // kinds: KV 150 is a sinus beam, KV 200 a sinus bend beam.
    bogen->AddLeaf(L"TYP", L"KV_SINUS_BOGEN");
    // A node of another name between the types is passed over and does not end the reading.
    root.AddChild(L"ANDERES")->AddLeaf(L"ID", L"x");
    CNode* scale = addType(root, L"EV", L"EV_SCALEBLOCK");
    // The drawing of the type serves the variants that name none, here "Gr. 2"; variant "3" below
    // brings its own, which wins.
    scale->AddLeaf(L"DWG", L"ev.dwg");
    CNode* select = addVariant(*scale, L"");
    select->AddLeaf(L"Select", L"Gr. 2");
    CNode* own = addVariant(*scale, L"3");
    own->AddLeaf(L"DWG", L"ev3.dwg");
    // The four fields are start distance, end distance, nozzle pitch and the fixed pitch flag:
    // 100, 110, 80 and 1.
    own->AddLeaf(L"Raster", L"100:110:80:1");
    // A type without "NAME" and a variant without measures are not offered.
    CNode* unnamed = root.AddChild(L"VERTEILERTYP");
    unnamed->AddLeaf(L"ID", L"X");
    unnamed->AddLeaf(L"TYP", L"EV_SCALEBLOCK");
    addVariant(*unnamed, L"1");
    scale->AddChild(L"ohne")->AddLeaf(L"ID", L"ohne Masse");

    ASSERT_EQ(read(root), 1);
    // Six variants are in the file and two are refused. ASSERT, because the loop below takes its
    // index into expected from the size of list.
    ASSERT_EQ(list.size(), 4u);
    // The file names a drawing by its bare name; the record holds it with the folder of the
    // content file in front, so "ev.dwg" becomes folder/ev.dwg.
    const std::wstring folder = m_folder.wstring() + L"/";
    struct Expected {
        const wchar_t* name;
        int kind;
        const wchar_t* word;
        std::wstring drawing;
    } expected[] = {
        {L"KV 150", nvkVerteilerBalkenDaten::kSinus, L"KV_SINUS1", L""},
        {L"KV 200", nvkVerteilerBalkenDaten::kSinusBogen, L"KV_SINUS_BOGEN", L""},
        {L"EV Gr. 2", nvkVerteilerBalkenDaten::kScaleBlock, L"EV_SCALEBLOCK", folder + L"ev.dwg"},
        {L"EV 3", nvkVerteilerBalkenDaten::kScaleBlock, L"EV_SCALEBLOCK", folder + L"ev3.dwg"},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->displayName, expected[i].name);
        EXPECT_EQ(list[i]->kind, expected[i].kind);
        EXPECT_EQ(list[i]->constructionWord, expected[i].word);
        EXPECT_EQ(list[i]->blockDrawing, expected[i].drawing);
        EXPECT_DOUBLE_EQ(list[i]->width, 120);
        EXPECT_DOUBLE_EQ(list[i]->height, 300);
    }
    EXPECT_EQ(list[0]->typeName, L"KV Name");
    EXPECT_DOUBLE_EQ(list[3]->startDistance, 100);
    EXPECT_DOUBLE_EQ(list[3]->endDistance, 110);
    EXPECT_DOUBLE_EQ(list[3]->nozzlePitch, 80);
    EXPECT_EQ(list[3]->fixedPitch, 1);
}

// A damaged content file: a variant whose sizes no manifold has is not offered; its sound
// neighbour still is.
TEST_F(ManifoldTypesTest, VariantsWithImpossibleSizesAreNotOffered)
{
    struct Case {
        const char* name;
        const wchar_t* leaf;
        const wchar_t* value;
    };
    // Texts such as "nan", "inf" and "1e300" are valid input for the usual conversions to double,
    // so a check that the text is a number does not catch them. The value itself has to be tested
    // against a range.
    const Case cases[] = {
        {"width not a number", L"Masse", L"nan:300"},
        {"height beyond any beam", L"Masse", L"120:1e300"},
        {"negative width", L"Masse", L"-120:300"},
        {"nozzle pitch beyond any beam", L"Raster", L"100:100:1e300:0"},
        {"infinite start distance", L"Raster", L"inf:100:100:0"},
        {"amplitude not a number", L"sinusamplitude", L"50:nan"},
        {"largest nozzle negative", L"MaxStutzen", L"-50"},
        {"heat output not a number", L"Leistung20K", L"nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        CNode root(L"Verteiler");
        CNode* type = addType(root, L"KV", L"KV_SINUS1");
        CNode* damaged = type->AddChild(L"damaged");
        damaged->AddLeaf(L"ID", L"damaged");
        damaged->AddLeaf(c.leaf, c.value);
        // When another leaf is the damaged one, the variant still needs sound measures. Without
        // them it would be refused for the missing "Masse" and the case would prove nothing.
        if (std::wstring(c.leaf) != L"Masse") damaged->AddLeaf(L"Masse", L"120:300");
        addVariant(*type, L"150")->AddLeaf(L"Raster", L"100:100:150:0");
        ASSERT_EQ(read(root), 1);
        // One record left shows both halves of the rule: the damaged variant is gone, and its
        // sibling after it in the same type was still read.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->displayName, L"KV 150");
    }
}

TEST_F(ManifoldTypesTest, WholeNumbersBeyondTheIntRangeAreNotWrappedButRefused)
{
    // 4294967297 would wrap to 1 and 4294967296 to 0 in an int: a flag or thickness the file
    // does not hold. The variant (or, for a type's flag, the type) is not offered; a sound
    // sibling and a sound type still are.
    enum Where { kVariant, kAccessory, kType };
    // The field where names the node that gets the leaf: the variant, an accessory under it, or
    // the type. A null value stands for the 400-digit text, which is put together at run time.
    struct Case {
        const char* name;
        Where where;
        const wchar_t* leaf;
        const wchar_t* value;
        bool offered;
    };
    // Refused values are paired with sound ones for the same leaves, so a reader that refused
    // every flag or thickness would fail too. 2147483648 is one more than the largest int and
    // would wrap to -2147483648.
    const Case cases[] = {
        {"fixed pitch flag wrapping to 1", kVariant, L"Raster", L"100:100:150:4294967297", false},
        {"fixed pitch flag wrapping to 0", kVariant, L"Raster", L"100:100:150:4294967296", false},
        {"fixed pitch flag of 400 digits", kVariant, L"Raster", nullptr, false},
        {"fixed pitch flag set", kVariant, L"Raster", L"100:100:150:1", true},
        {"insulation wrapping to a negative thickness", kAccessory, L"isolierungdicke", L"2147483648", false},
        {"negative insulation", kAccessory, L"isolierungdicke", L"-30", false},
        {"insulation of 30 mm", kAccessory, L"isolierungdicke", L"30", true},
        {"front and rear flag wrapping to 0", kType, L"FRONTREARNOTPOSSIBLE", L"4294967296", false},
        {"downward flag beyond the range", kType, L"STUTZENUNTENNOTPOSSIBLE", L"-9999999999", false},
        {"front and rear forbidden", kType, L"FRONTREARNOTPOSSIBLE", L"1", true},
    };
    // 400 digits are too many even for a double, whose range ends near 1.8e308, so reading the
    // flag through a wider type first does not get round the range check.
    const std::wstring digits400 = L"100:100:150:" + std::wstring(400, L'9');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        CNode root(L"Verteiler");
        CNode* type = addType(root, L"KV", L"KV_SINUS1");
        CNode* tested = addVariant(*type, L"tested");
        const std::wstring text = c.value ? c.value : digits400;
        // An accessory is a child of the variant's "zubehör" node. A bad thickness there takes the
        // whole variant out of the list, not just the accessory.
        if (c.where == kVariant) tested->AddLeaf(c.leaf, text);
        else if (c.where == kAccessory) tested->AddChild(L"zubehör")->AddChild(L"mantel")->AddLeaf(c.leaf, text);
        else type->AddLeaf(c.leaf, text);
        // The sound record stands in a type of its own, because a bad flag on the tested type
        // takes out all of that type's variants.
        addVariant(*addType(root, L"EV", L"EV_SCALEBLOCK"), L"sound");
        // In the type cases a sibling would be refused together with the tested variant, so it is
        // added only where the fault lies below the type.
        if (c.where != kType) addVariant(*type, L"sibling");
        ASSERT_EQ(read(root), 1);
        std::vector<std::wstring> names;
        // The number of records differs from case to case, so the records are looked up by name
        // and not by position.
        for (const auto& record : list) names.push_back(record->displayName);
        const bool testedOffered = std::find(names.begin(), names.end(), L"KV tested") != names.end();
        EXPECT_EQ(testedOffered, c.offered);
        EXPECT_NE(std::find(names.begin(), names.end(), L"EV sound"), names.end());
        if (c.where != kType) EXPECT_NE(std::find(names.begin(), names.end(), L"KV sibling"), names.end());
        // The tested variant is the first of the first type, and records come in file order, so
        // when it is offered it is list[0].
        if (c.offered && c.where == kType) EXPECT_EQ(list[0]->frontRearForbidden, 1);
        if (c.offered && c.where == kVariant) EXPECT_EQ(list[0]->fixedPitch, 1);
        if (c.offered && c.where == kAccessory) EXPECT_EQ(list[0]->accessories[0]->insulationThickness, 30);
    }
}

TEST_F(ManifoldTypesTest, ArticleTablesDescriptionsAmplitudesAndAccessories)
{
    CNode root(L"Verteiler");
    CNode* type = addType(root, L"KV", L"KV_SINUS1");
    // The first field is the title and the next ones are lines of the body, up to the first empty
    // field; "nicht mehr" after the double colon is therefore dropped.
    type->AddLeaf(L"beschreibung", L"Typ-Titel:Zeile 1:Zeile 2::nicht mehr");
    type->AddLeaf(L"VERTEILERANSCHLUSS", L"3");
    CNode* first = addVariant(*type, L"1");
    // The fields after the article are sizes, and each is added to the number at the article's
    // end: 100 + 2 gives P-102 under key 2, 100 + 3 gives P-103 under key 3.
    first->AddLeaf(L"artnr_fl", L"P-100:2:3");
    // Only the number after the last hyphen counts up, the rest stays as prefix: A-B-7 with size 4
    // gives A-B-11.
    first->AddLeaf(L"artnr_gew", L"A-B-7:4");
    first->AddLeaf(L"artnr", L"KV-1");
    // The values are read in pairs, (25, 10) and (32, 12); the 40 has no partner and is left out,
    // so the record's vector keeps an even length.
    first->AddLeaf(L"sinusamplitude", L"25:10:32:12:40");
    // An empty title makes the whole own description void: title and body both come from the type,
    // and "leer" appears nowhere.
    first->AddLeaf(L"beschreibung", L":leer");
    first->AddChild(L"zubehör");
    CNode* second = addVariant(*type, L"2");
    second->AddLeaf(L"artnr", L"KV-2");
    // Where both leaves are present, "artnr_var" takes the place of "artnr".
    second->AddLeaf(L"artnr_var", L"KV-2-VAR");
    second->AddLeaf(L"beschreibung", L"Eigener Titel:a:b");
    CNode* accessories = second->AddChild(L"zubehör");
    CNode* shell = accessories->AddChild(L"iso");
    shell->AddLeaf(L"einheit", L"len");
    shell->AddLeaf(L"isolierungdicke", L"30");
    shell->AddLeaf(L"beschreibung", L"Isolierschale");
    // "standart" set to 1 arrives as selected = 1 in the record.
    shell->AddLeaf(L"standart", L"1");
    accessories->AddChild(L"konsole")->AddLeaf(L"einheit", L"vlstutzen");
    addVariant(*type, L"3");

    ASSERT_EQ(read(root), 1);
    ASSERT_EQ(list.size(), 3u);
    const nvkVerteilerBalkenDaten& a = *list[0];
    EXPECT_EQ(a.flangedArticles, (std::map<int, std::wstring>{{2, L"P-102"}, {3, L"P-103"}}));
    EXPECT_EQ(a.threadedArticles, (std::map<int, std::wstring>{{4, L"A-B-11"}}));
    EXPECT_EQ(a.articleNumber, L"KV-1");
    EXPECT_EQ(a.amplitudes, (std::vector<double>{25, 10, 32, 12})) << "a lone last value has no amplitude";
    EXPECT_EQ(a.connectionType, 3);
    EXPECT_EQ(a.descriptionTitle, L"Typ-Titel") << "an empty own title takes the type's";
    // The type's lines are joined with a space, whereas a variant's own lines, as in the second
    // record, are joined with a line break.
    EXPECT_EQ(a.descriptionBody, L"Zeile 1 Zeile 2");
    ASSERT_EQ(a.accessories.size(), 1u) << "an empty accessory list still gets the set-up";
    EXPECT_EQ(a.accessories[0]->unit, CnvkVerteilerZubehoer::kPerSetUp);
    EXPECT_EQ(a.accessories[0]->article, L"aufbau");
    EXPECT_EQ(a.accessories[0]->selected, 1);

    const nvkVerteilerBalkenDaten& b = *list[1];
    EXPECT_EQ(b.articleNumber, L"KV-2-VAR");
    EXPECT_EQ(b.descriptionTitle, L"Eigener Titel");
    EXPECT_EQ(b.descriptionBody, L"a\r\nb");
    // One more than the two in the file. The file's own accessories keep places 0 and 1, so the
    // added one does not shift them.
    ASSERT_EQ(b.accessories.size(), 3u);
    EXPECT_EQ(b.accessories[0]->shortText, L"Isolierschale");
    EXPECT_EQ(b.accessories[0]->unit, CnvkVerteilerZubehoer::kPerLength);
    EXPECT_EQ(b.accessories[0]->insulation, 1);
    EXPECT_EQ(b.accessories[0]->insulationThickness, 30);
    EXPECT_EQ(b.accessories[0]->selected, 1);
    EXPECT_EQ(b.accessories[1]->unit, CnvkVerteilerZubehoer::kPerFlowNozzle);
    EXPECT_EQ(list[2]->accessories.size(), 0u) << "no accessory node, no accessories";
}

// Article numbers at the end of the number range: the number after the count is written as it
// is, not wrapped round (nor overflowing).
TEST_F(ManifoldTypesTest, ArticleNumbersNearTheEndOfTheRangeAreWrittenWhole)
{
    CNode root(L"Verteiler");
    CNode* type = addType(root, L"KV", L"KV_SINUS1");
    // 2147483647 is the largest 32-bit int, so adding even the size 2 needs a wider type: the sum
    // is 2147483649.
    addVariant(*type, L"1")->AddLeaf(L"artnr_fl", L"P-2147483647:2:3");
    ASSERT_EQ(read(root), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->flangedArticles,
              (std::map<int, std::wstring>{{2, L"P-2147483649"}, {3, L"P-2147483650"}}));
}

TEST_F(ManifoldTypesTest, AFileThatIsNoNodeTreeReadsNothing)
{
    // A file that does not exist gives the same result, 0, as one that exists but cannot be read
    // as a tree.
    EXPECT_EQ(readVerteilerTypes((m_folder / "fehlt.prd").wstring(), list), 0);
    std::ofstream(m_folder / "kaputt.prd") << "[Verteiler]\n  [VERTEILERTYP]\n";
    EXPECT_EQ(readVerteilerTypes((m_folder / "kaputt.prd").wstring(), list), 0);
    // A failed read leaves the list as it was, so a caller can go on with the records of earlier
    // files.
    EXPECT_TRUE(list.empty());
}

TEST(ManifoldTypeKinds, EveryConstructionWordHasItsKind)
{
    // The kinds are written as plain numbers here, so renumbering the enum shows up as a failure.
    // Several words share a kind: RV_SET and RV_SET_2 both give 0, KV_SCALEBLOCK gives 4 like
    // KV_SINUS1.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"EV_SCALEBLOCK", 1}, {L"EV_DOUBLE_SCALEBLOCK", 2}, {L"KV_SINUS_BOGEN", 3}, {L"KV_SINUS1", 4},
        {L"KV_SCALEBLOCK", 4}, {L"RV_SET", 0},           {L"RV_SET_2", 0},       {L"RV_SET_PURAVENT", 5},
        {L"UNBEKANNT", 1}};
    for (const auto& [word, kind] : cases) EXPECT_EQ(verteilerKindOf(word), kind) << std::wstring(word).size();
}

// Tubular types and the lists read the parts sets of the drawing.
class ManifoldPartsSetTest : public ManifoldTypesTest {
protected:
    // Adds a pipe table to the set, one row per pair of nominal size and outer diameter. Rows go
    // in as given, unsorted and with repeats, which the list tests below make use of.
    AcDbObjectId pipeTable(BuiltPartsSet& set, const wchar_t* id, std::vector<std::pair<double, double>> rows)
    {
        const AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), id, 1, 1, 1, 40, 1);
        for (const auto& [dn, outer] : rows) {
            auto* row = new nvkDbRohrDataDictRecord();
            row->durchmesser = outer;
            // The same wall thickness for every row; no check in these tests depends on it.
            row->wandstaerke = 2;
            BuiltPartsSet::addRow(table, row, dn);
        }
        return table;
    }
    // The reader is given no drawing, only a file and a list, so the sets it looks up by name must
    // be in the drawing set up here.
    ConstructionDrawing drawing;
};

TEST_F(ManifoldPartsSetTest, RvSetGivesOneRecordPerSizeButTheSmallest)
{
    BuiltPartsSet set(drawing.db(), L"RV_STAHL");
    pipeTable(set, L"RV_ROHR", {{15, 21.3}, {20, 26.9}, {25, 33.7}});
    const AcDbObjectId caps = set.addTable(new nvkDbEndbauteilDataDict(), L"RV_BODEN", 1, 1, 1, 40, 1);
    for (const auto& [dn, outer, length] : std::vector<std::tuple<double, double, double>>{
             {15, 21.3, 20}, {20, 26.9, 25}, {25, 33.7, 30}}) {
        auto* row = new nvkDbEndbauteilDataDictRecord();
        // Diameter and length both reach the record: the cap length is part of the start distance
        // and end pitch worked out below.
        row->durchmesser = outer;
        row->laenge = length;
        BuiltPartsSet::addRow(caps, row, dn);
    }
    CNode root(L"Verteiler");
    CNode* type = addType(root, L"RV", L"RV_SET");
    type->AddLeaf(L"SET", L"RV_STAHL");
    type->AddLeaf(L"PIPE_DICT", L"RV_ROHR");
    type->AddLeaf(L"END_DICT", L"RV_BODEN");
    // A bend table is named on purpose although the set has none: an RV_SET record must not take
    // it over.
    type->AddLeaf(L"BOGEN_DICT", L"RV_BOGEN");
    // A type whose parts set is missing yields nothing.
    addType(root, L"RW", L"RV_SET")->AddLeaf(L"SET", L"GIBT_ES_NICHT");

    ASSERT_EQ(read(root), 1);
    // Three sizes give two records. The largest nozzle of a beam is the next smaller size, and DN
    // 15 has none below it.
    ASSERT_EQ(list.size(), 2u);
    struct Expected {
        const wchar_t* name;
        // The pitch is 0.6 times the largest nozzle plus the length of the end cap. DN 20 gives
        // 0.6 * 15 + 25 = 34, DN 25 gives 0.6 * 20 + 30 = 42.
        double dn, largest, pitch, width;
    } expected[] = {{L"RV 20", 20, 15, 15 * 0.6 + 25, 26.9}, {L"RV 25", 25, 20, 20 * 0.6 + 30, 33.7}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const nvkVerteilerBalkenDaten& r = *list[i];
        EXPECT_EQ(r.displayName, expected[i].name);
        EXPECT_EQ(r.kind, nvkVerteilerBalkenDaten::kTubular);
        EXPECT_DOUBLE_EQ(r.nominalSize, expected[i].dn);
        EXPECT_DOUBLE_EQ(r.largestNozzle, expected[i].largest);
        EXPECT_DOUBLE_EQ(r.startDistance, expected[i].pitch);
        EXPECT_DOUBLE_EQ(r.endPitch, expected[i].pitch);
        EXPECT_DOUBLE_EQ(r.width, expected[i].width);
        EXPECT_EQ(r.dictionaries[0], L"RV_ROHR");
        EXPECT_EQ(r.dictionaries[1], L"RV_BODEN");
        EXPECT_EQ(r.dictionaries[2], L"") << "only pipe and end-cap tables";
        EXPECT_TRUE(r.accessories.empty());
    }
    EXPECT_EQ(list[0]->selectionLabel, L"DN 20");
    EXPECT_EQ(list[0]->description, L"Rundrohrverteiler DN 20\n");
}

// A damaged end-cap row (a length or diameter no cap has) gives no tubular type of that size:
// its pitch or width would reach the beam and every nozzle distance.
TEST_F(ManifoldPartsSetTest, RvSetOfADamagedEndCapRowIsNotOffered)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        // Length comes before diameter here, but the tuples below hold nominal size, diameter,
        // length. Mind the swap when adding a case.
        double length, outer;
    } cases[] = {
        {"length not a number", nan, 26.9},
        {"infinite length", HUGE_VAL, 26.9},
        {"negative diameter", 25, -26.9},
        {"diameter beyond any beam", 25, 1e300},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        // The drawing lasts for the whole loop, so each case gets a set name of its own and cannot
        // pick up the tables of an earlier one.
        const std::wstring setName = L"RV_STAHL_" + std::to_wstring(n++);
        BuiltPartsSet set(drawing.db(), setName.c_str());
        pipeTable(set, L"RV_ROHR", {{15, 21.3}, {20, 26.9}, {25, 33.7}});
        const AcDbObjectId caps = set.addTable(new nvkDbEndbauteilDataDict(), L"RV_BODEN", 1, 1, 1, 40, 1);
        // Only the cap row of DN 20 is damaged. Its pipe row stays sound, so the refusal can only
        // come from the cap's values.
        for (const auto& [dn, outer, length] : std::vector<std::tuple<double, double, double>>{
                 {15, 21.3, 20}, {20, c.outer, c.length}, {25, 33.7, 30}}) {
            auto* row = new nvkDbEndbauteilDataDictRecord();
            row->durchmesser = outer;
            row->laenge = length;
            BuiltPartsSet::addRow(caps, row, dn);
        }
        CNode root(L"Verteiler");
        CNode* type = addType(root, L"RV", L"RV_SET");
        type->AddLeaf(L"SET", setName.c_str());
        type->AddLeaf(L"PIPE_DICT", L"RV_ROHR");
        type->AddLeaf(L"END_DICT", L"RV_BODEN");
        ASSERT_EQ(read(root), 1);
        // DN 15 is never offered, being the smallest, and DN 20 is refused, which leaves DN 25
        // alone.
        ASSERT_EQ(list.size(), 1u) << "the sound size is still offered";
        EXPECT_EQ(list[0]->displayName, L"RV 25");
    }
}

TEST_F(ManifoldPartsSetTest, PuraventAndRvSet2TakeTheirSizesFromTheChildren)
{
    BuiltPartsSet set(drawing.db(), L"RV_STAHL");
    pipeTable(set, L"RV_ROHR", {{50, 60.3}, {80, 88.9}});
    CNode root(L"Verteiler");
    CNode* pura = addType(root, L"PV", L"RV_SET_PURAVENT");
    pura->AddLeaf(L"SET", L"RV_STAHL");
    pura->AddLeaf(L"PIPE_DICT", L"RV_ROHR");
    pura->AddChild(L"a")->AddLeaf(L"DN", L"50");
    CNode* raster = pura->AddChild(L"b");
    raster->AddLeaf(L"DN", L"80");
    // For this kind "Raster" has two fields, end pitch and nozzle pitch, unlike the four fields of
    // the beam variants.
    raster->AddLeaf(L"Raster", L"300:180");
    CNode* two = addType(root, L"R2", L"RV_SET_2");
    two->AddLeaf(L"SET", L"RV_STAHL");
    two->AddLeaf(L"PIPE_DICT", L"RV_ROHR");
    CNode* child = two->AddChild(L"c");
    // The pipe table has no DN 65. These types take their sizes from the child nodes, so the
    // record is still offered, with width 0.
    child->AddLeaf(L"DN", L"65");
    child->AddLeaf(L"Descr", L"Eigener Text");
    child->AddChild(L"zubehör");

    ASSERT_EQ(read(root), 1);
    // One record per child, the smallest size included: here, unlike with RV_SET, no size depends
    // on a smaller one.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->displayName, L"PV 50");
    EXPECT_EQ(list[0]->kind, nvkVerteilerBalkenDaten::kPuravent);
    EXPECT_DOUBLE_EQ(list[0]->width, 60.3);
    EXPECT_DOUBLE_EQ(list[0]->endPitch, 150);
    // Without a "Raster" leaf the nozzle pitch is 2.5 times the nominal size: 2.5 * 50 = 125, and
    // below 2.5 * 65 = 162.5.
    EXPECT_DOUBLE_EQ(list[0]->nozzlePitch, 125);
    EXPECT_DOUBLE_EQ(list[1]->endPitch, 300);
    EXPECT_DOUBLE_EQ(list[1]->nozzlePitch, 180);
    EXPECT_EQ(list[2]->kind, nvkVerteilerBalkenDaten::kTubular);
    EXPECT_DOUBLE_EQ(list[2]->width, 0) << "no pipe row of DN 65";
    EXPECT_DOUBLE_EQ(list[2]->nozzlePitch, 162.5);
    EXPECT_DOUBLE_EQ(list[2]->startDistance, 162.5);
    EXPECT_EQ(list[2]->description, L"Eigener Text");
    ASSERT_EQ(list[2]->accessories.size(), 1u);
    EXPECT_EQ(list[2]->accessories[0]->article, L"") << "the set-up accessory of a tubular type has no article";
}

TEST_F(ManifoldPartsSetTest, DnListOfTwoPipeTablesIsSortedAndBounded)
{
    BuiltPartsSet set(drawing.db(), L"RV_STAHL");
    // The rows are out of order and DN 15 is in both tables, so the expected 15, 20, 25 needs
    // sorting as well as the removal of doubles.
    pipeTable(set, L"ROHR_A", {{25, 33.7}, {15, 21.3}});
    pipeTable(set, L"ROHR_B", {{20, 26.9}, {15, 21.3}});
    struct Case {
        double largest;
        // A bound of 0 means no bound, and a bound itself still belongs to the list. The bound 20
        // - 1e-11 keeps DN 20 as well, so the comparison allows for rounding. A negative bound
        // leaves nothing.
        std::vector<double> expected;
    } cases[] = {{0, {15, 20, 25}}, {20, {15, 20}}, {20 - 1e-11, {15, 20}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        std::vector<double> dns;
        // The result tells whether the set was found, not whether a size was: the bound -1 gives
        // an empty list and still 1, while a missing set gives 0.
        EXPECT_EQ(collectDnListe(dns, L"RV_STAHL", 16, c.largest), 1);
        EXPECT_EQ(dns, c.expected);
    }
    std::vector<double> none;
    EXPECT_EQ(collectDnListe(none, L"GIBT_ES_NICHT", 16, 0), 0);
    EXPECT_EQ(collectPnListe(none, L"GIBT_ES_NICHT"), 0);
}

// A pipe row or a pressure suggestion of a damaged or foreign parts set may hold any number:
// what is no size or pressure is not offered, so no nozzle can be given it from the list, and
// the sizes that are sound are offered in order.
TEST_F(ManifoldPartsSetTest, DamagedSizesAndPressuresAreNotOffered)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double bad;
    } cases[] = {{"not a number", nan}, {"zero", 0}, {"negative", -20}, {"infinite", HUGE_VAL},
                 {"beyond any size", 1e300}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = L"RV_WIRR_" + std::to_wstring(n++);
        BuiltPartsSet set(drawing.db(), name);
        // The bad row stands between sound ones that are out of order. A NaN compares false with
        // everything, which breaks the ordering a sort relies on, so such values have to go before
        // the sizes are sorted.
        pipeTable(set, L"ROHR_A", {{25, 33.7}, {c.bad, 21.3}, {15, 21.3}});
        pipeTable(set, L"ROHR_B", {{20, 26.9}, {c.bad, 26.9}});
        {
            // The pointer holds the set open for writing. The inner block closes it before the
            // lists are collected, since an object open for write cannot be opened for read.
            AcDbObjectPointer<nvkPartsSet> written(set.id(), AcDb::kForWrite);
            ASSERT_EQ(written.openStatus(), Acad::eOk);
            written->setPnSuggestions({c.bad, 10, c.bad, 16});
        }
        // Both bounds are needed: without one nothing else would hold back 1e300 or infinity, and
        // with 20 the values 0 and -20 would pass as small enough.
        for (double largest : {0.0, 20.0}) {
            SCOPED_TRACE(largest);
            std::vector<double> dns;
            EXPECT_EQ(collectDnListe(dns, name, 16, largest), 1);
            EXPECT_EQ(dns, (largest == 0 ? std::vector<double>{15, 20, 25} : std::vector<double>{15, 20}));
        }
        std::vector<double> pns;
        EXPECT_EQ(collectPnListe(pns, name), 1);
        // The bad value was put in twice, at the start and in the middle, and both are gone; 10
        // and 16 remain.
        EXPECT_EQ(pns, (std::vector<double>{10, 16}));
    }
}

TEST_F(ManifoldPartsSetTest, RowsOfTheTypeByKind)
{
    BuiltPartsSet set(drawing.db(), L"RV_STAHL");
    pipeTable(set, L"RV_ROHR", {{50, 60.3}});
    // Only the set and the first dictionary are filled, which is all a lookup of "Rohre" needs.
    nvkVerteilerBalkenDaten type;
    type.partsSet = L"RV_STAHL";
    type.dictionaries[0] = L"RV_ROHR";
    EXPECT_FALSE(getTypeDictRecord(&type, L"Rohre", 50, 0).isNull());
    // The size has to match a row; no neighbouring size is given in its place, so a caller must
    // expect a null id.
    EXPECT_TRUE(getTypeDictRecord(&type, L"Rohre", 65, 0).isNull());
    EXPECT_TRUE(getTypeDictRecord(&type, L"Boegen", 50, 90).isNull()) << "no bend table named";
    EXPECT_TRUE(getTypeDictRecord(&type, L"Sonstiges", 50, 0).isNull());
    // A missing type is answered with a null id too, so callers need one check for all the ways a
    // lookup can fail.
    EXPECT_TRUE(getTypeDictRecord(nullptr, L"Rohre", 50, 0).isNull());
}

}  // namespace

namespace {

// The installation's manifold catalogue: a type of every construction word over the sample
// steel set, each with its measures and (but the pipe-set ones) its accessories.
TEST_F(ManifoldPartsSetTest, TheShippedCatalogueOffersEveryConstructionWordOnTheSteelSet)
{
    // This test reads the installed data and builds no parts set itself. The tubular types yield
    // nothing when their set is not found, so the counts below also depend on the steel set being
    // there.
    const std::wstring content = basekit::norvakDataFolder() + L"/catalogues/VERTEILER_MUSTER/MANIFOLD2.prd";
    ASSERT_EQ(readVerteilerTypes(content, list), 1);
    std::map<std::wstring, int> byWord;
    for (const auto& type : list) {
        SCOPED_TRACE(type->displayName);
        ++byWord[type->constructionWord];
        EXPECT_GT(type->width, 0);
        EXPECT_GT(type->height, 0);
        EXPECT_GT(type->largestNozzle, 0);
        EXPECT_TRUE(fs::is_regular_file(fs::path(type->picture))) << "the type's picture";
        // RV_SET records are made from the rows of the parts set and carry no accessories, hence
        // the exception.
        if (type->constructionWord != L"RV_SET") EXPECT_FALSE(type->accessories.empty());
        if (type->kind == nvkVerteilerBalkenDaten::kSinus) EXPECT_FALSE(type->amplitudes.empty());
        if (type->kind == nvkVerteilerBalkenDaten::kScaleBlock)
            EXPECT_TRUE(fs::is_regular_file(fs::path(type->blockDrawing))) << "the scale block's drawing";
    }
    for (const wchar_t* word :
         {L"KV_SINUS1", L"KV_SINUS_BOGEN", L"EV_SCALEBLOCK", L"RV_SET", L"RV_SET_2", L"RV_SET_PURAVENT"})
        EXPECT_GE(byWord[word], 1) << word;
    // Records are counted, not type nodes, so two variants of a single type would satisfy this as
    // well.
    EXPECT_EQ(byWord[L"KV_SINUS1"], 2);
    // "RV_SET" over the steel set's pipes and caps: every size both have but the smallest.
    EXPECT_EQ(byWord[L"RV_SET"], 5) << "caps DN 15 to 50";
}

}  // namespace
