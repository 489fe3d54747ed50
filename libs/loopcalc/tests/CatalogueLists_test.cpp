// The catalogue lists of a system selection on the sample database.
#include "CFhkSchichtenSystem.h"
#include "CatalogueSource.h"
#include "TestInstallation.h"
#include "nvkCatalogManager.h"
#include "nvkFhkKdxSysUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

using loopcalc_test::table;
using loopcalc_test::TempInstallation;

// Copies the names into a vector so that a single EXPECT_EQ checks count, order and text together.
// An empty array gives an empty vector, which is what a case with expected {} compares against.
std::vector<std::wstring> toVector(const CStringArray& names)
{
    std::vector<std::wstring> result;
    for (std::intptr_t i = 0; i < names.GetSize(); ++i)
        result.push_back(names[i].str());
    return result;
}

std::vector<std::wstring> toVector(const CStringList& texts)
{
    std::vector<std::wstring> result;
    // GetNext hands back the element at pos and moves pos on. It turns null after the last
    // element, which ends the loop, and an empty list has a null head, so the body is not entered.
    for (POSITION pos = texts.GetHeadPosition(); pos;)
        result.push_back(texts.GetNext(pos).str());
    return result;
}

// Serves lists whose elements compare as they are, such as CList<int>. CStringList has its own
// overload because its elements must first become std::wstring.
template <class T>
std::vector<T> toVector(const CList<T>& list)
{
    std::vector<T> result;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        result.push_back(list.GetNext(pos));
    return result;
}

// Each test starts on the sample installation and ends with everything unloaded, so a table
// pointer belongs to the test that fetched it and must not be kept in a static or in the fixture.
class CatalogueLists : public ::testing::Test {
protected:
    void SetUp() override { loopcalc_test::useSampleInstallation(); }
    // The framework also runs this after a failed ASSERT has left the test body early, so the next
    // test does not inherit loaded databases.
    void TearDown() override { matUnloadAll(); }
};

TEST_F(CatalogueLists, SystemGroups)
{
    CMatTable* root = table({L"FBHSystemGruppen"});
    struct Case {
        const char* name;
        int componentType;
        bool showAll;
        // Doubles as the expected return value: an empty list means the call must return false.
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"floors", 0, false, {L"Nasssysteme (Estrich)", L"Trockensysteme", L"Bauteilaktivierung"}},
        // A caption under six characters is not used; the restricted knob plate makes it show.
        {"floors, all", 0, true, {L"Nasssysteme (Estrich)", L"Trockensysteme", L"Bauteilaktivierung", L"GRP_PLATTEN"}},
        {"ceilings", 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStringArray names;
        CArray<CMatTable*> groups;
        // A stale entry put in on purpose. The call has to clear the array even when it finds
        // nothing: for "ceilings" it must return false and still leave no "alt" behind.
        names.Add(L"alt");
        EXPECT_EQ(nvkFhkKdxSysUtil::getFhkSystemGruppenList(names, groups, c.componentType, root, c.showAll, L""),
                  !c.expected.empty());
        EXPECT_EQ(toVector(names), c.expected);
        // The two arrays are read by the same index, so a name without its table would shift each
        // later pair.
        EXPECT_EQ(groups.GetSize(), names.GetSize());
    }
}

TEST_F(CatalogueLists, SystemSetsAndPlates)
{
    struct Case {
        const char* name;
        const wchar_t* group;
        int componentType;
        // Three neighbouring bools, filled by position and handed on in this order. Two of them
        // swapped in a case still compile, so check new cases against the call below.
        bool bit14, all, showAll;
        const wchar_t* filter;
        std::vector<std::wstring> expected;
    };
    // Several cases differ in one input, to show which one decides. In GRP_BETON with bit14 set,
    // the set appears only once all is true; in GRP_TROCKEN bit14 alone lists the dry set while
    // all alone does not. In GRP_PLATTEN, component types 0 and 2 get different plates. The filter
    // case has the key NASS_SONDER inside a longer text, so the text need not equal the key.
    const Case cases[] = {
        {"wet sets", L"GRP_NASS", 0, false, false, false, L"", {L"Tackersystem Nassestrich"}},
        {"restricted set on request", L"GRP_NASS", 0, false, false, true, L"",
         {L"Tackersystem Nassestrich", L"Tackersystem Sonderaufbau"}},
        {"restricted set named in the filter", L"GRP_NASS", 0, false, false, false, L"Projekt: NASS_SONDER, X",
         {L"Tackersystem Nassestrich", L"Tackersystem Sonderaufbau"}},
        {"all without 0x2000 leaves the dry set out", L"GRP_TROCKEN", 0, false, true, false, L"", {}},
        {"dry set with bit14", L"GRP_TROCKEN", 0, true, false, false, L"", {L"Trockensystem mit Wärmeleitlamellen"}},
        {"flags 0 with bit14 only with all", L"GRP_BETON", 0, true, false, false, L"", {}},
        {"flags 0 with bit14 and all", L"GRP_BETON", 0, true, true, false, L"", {L"Betonkernaktivierung Rohr 20 x 2"}},
        {"flags 0 without bit14", L"GRP_BETON", 0, false, true, false, L"", {L"Betonkernaktivierung Rohr 20 x 2"}},
        {"plates", L"GRP_PLATTEN", 0, false, false, false, L"", {L"Noppenplatte 30-2 für 16 und 17 mm"}},
        {"restricted plate with bit14", L"GRP_PLATTEN", 0, true, false, true, L"", {L"Noppenplatte 11 Sonderausführung"}},
        {"wall plate", L"GRP_PLATTEN", 2, false, false, false, L"", {L"Wandsystemplatte"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStringArray names;
        CArray<unsigned long> ids;
        const bool found = nvkFhkKdxSysUtil::getFhkSystemPlattenList(names, ids, c.componentType,
                                                                     table({L"FBHSystemGruppen", c.group}), c.bit14,
                                                                     c.all, c.showAll, c.filter);
        EXPECT_EQ(found, !c.expected.empty());
        EXPECT_EQ(toVector(names), c.expected);
        // An ASSERT ends the whole test, not just this case, so the cases after a mismatch are not
        // run.
        ASSERT_EQ(ids.GetSize(), names.GetSize());
    }
    CStringArray names;
    CArray<unsigned long> ids;
    nvkFhkKdxSysUtil::getFhkSystemPlattenList(names, ids, 0, table({L"FBHSystemGruppen", L"GRP_NASS"}), false, false,
                                              false, L"");
    // The loop compares names and counts only. Here the id is turned back into its row key, which
    // shows that it belongs to the name at the same index without writing a numeric id into the
    // test.
    EXPECT_EQ(matKeyOfId(ids[0]), L"NASS_TACKER");
}

TEST_F(CatalogueLists, Pipes)
{
    struct Case {
        const char* name;
        const wchar_t* group;
        const wchar_t* plateOrSet;
        bool showAll;
        // The return value has a field of its own here instead of being derived from expected.
        bool result;
        std::vector<std::wstring> expected;
    };
    // "no such set" uses a key that does exist, but in GRP_TROCKEN, so the lookup has to fail on
    // the group and not on an unknown key. The multilayer pipe is held back for NP_30 until
    // showAll is set, yet WP_WAND lists it without, so the restriction does not hang on the pipe
    // alone.
    const Case cases[] = {
        {"pipes of a set", L"GRP_NASS", L"NASS_TACKER", false, true, {L"PE-X Rohr 16 x 2,0", L"PE-X Rohr 17 x 2,0"}},
        {"no such set", L"GRP_NASS", L"TRO_WL16", false, false, {}},
        {"pipes of a plate by mask", L"GRP_PLATTEN", L"NP_30", false, true,
         {L"PE-X Rohr 16 x 2,0", L"PE-X Rohr 17 x 2,0"}},
        {"reserved pipe on request", L"GRP_PLATTEN", L"NP_30", true, true,
         {L"PE-X Rohr 16 x 2,0", L"PE-X Rohr 17 x 2,0", L"Mehrschichtverbundrohr 16 x 2,0"}},
        {"mask 1 only", L"GRP_PLATTEN", L"WP_WAND", false, true, {L"PE-X Rohr 16 x 2,0", L"Mehrschichtverbundrohr 16 x 2,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStringArray names;
        CArray<unsigned long> ids;
        names.Add(L"alt");
        EXPECT_EQ(nvkFhkKdxSysUtil::getFhkSystemRohrList(names, ids, table({L"FBHSystemGruppen", c.group}),
                                                         matIdOfKey(c.plateOrSet), c.showAll, L""),
                  c.result);
        EXPECT_EQ(toVector(names), c.expected);
        EXPECT_EQ(ids.GetSize(), names.GetSize());
    }
}

TEST_F(CatalogueLists, PatternsAndSpacings)
{
    struct Case {
        const char* name;
        const wchar_t* group;
        const wchar_t* set;
        // texts and codes run in parallel: Schnecke is 2, Mäander 3, Doppelmäander 4.
        std::vector<std::wstring> texts;
        std::vector<int> codes;
    };
    // A set with no pattern flag counts as unrestricted: the call returns true with all three
    // patterns, not false with none.
    const Case cases[] = {
        {"spiral and meander", L"GRP_NASS", L"NASS_TACKER", {L"Schnecke", L"Mäander"}, {2, 3}},
        {"no pattern flag lists all three", L"GRP_BETON", L"BETON_BKT", {L"Schnecke", L"Mäander", L"Doppelmäander"},
         {2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStringList texts;
        CList<int> codes;
        EXPECT_TRUE(
            nvkFhkKdxSysUtil::getFhkSystemVmList(texts, codes, table({L"FBHSystemGruppen", c.group}), matIdOfKey(c.set)));
        EXPECT_EQ(toVector(texts), c.texts);
        EXPECT_EQ(toVector(codes), c.codes);
    }

    CStringList texts;
    CList<int> spacings;
    CMatTable* dry = table({L"FBHSystemGruppen", L"GRP_TROCKEN"});
    // Spacings depend on set and pipe together: the same set gives two for PERT16x2 and none for
    // PEX16x2 below. Labels and values share their positions, and the value is in millimetres:
    // 12.5 cm becomes 125.
    EXPECT_TRUE(nvkFhkKdxSysUtil::getFhkSystemRasterList(texts, spacings, dry, matIdOfKey(L"TRO_WL16"),
                                                         matIdOfKey(L"PERT16x2")));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"125 mm", L"VA 250"}));  // 12.5 cm, empty label
    EXPECT_EQ(toVector(spacings), (std::vector<int>{125, 250}));
    // The lists still hold the two entries from the call before, so the failing call must empty
    // the texts itself.
    EXPECT_FALSE(nvkFhkKdxSysUtil::getFhkSystemRasterList(texts, spacings, dry, matIdOfKey(L"TRO_WL16"),
                                                          matIdOfKey(L"PEX16x2")));
    EXPECT_TRUE(texts.IsEmpty());
}

TEST_F(CatalogueLists, ElementPlates)
{
    CMatTable* dry = table({L"FBHSystemGruppen", L"GRP_TROCKEN"});
    CMatTable* plates = nullptr;
    // The table found is named after its inputs: set TRO_WL16, pipe PERT16x2 and spacing 125 give
    // TRO_WL16PERT16x2_125. The calls below all read this table, hence the ASSERT.
    ASSERT_TRUE(nvkFhkKdxSysUtil::findElementPlattenTable(plates, true, dry, matIdOfKey(L"TRO_WL16"),
                                                          matIdOfKey(L"PERT16x2"), 1, 125));
    EXPECT_EQ(matTableName(plates), L"TRO_WL16PERT16x2_125");

    CStringList texts;
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenLaengen(texts, plates));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"500", L"1000"}));
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenBreiten(texts, plates, 1000.0));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"250", L"500"}));
    // A length of 0 sets no restriction. The result equals that for 1000 because 250 and 500 are
    // the only widths in the table.
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenBreiten(texts, plates, 0.0));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"250", L"500"}));

    CList<unsigned long> rows;
    // Width 0 likewise leaves the width open, so both plates of length 1000 are listed. The 500
    // wide one comes first, so variants are not sorted by width as the width list is.
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenVarianten(texts, rows, plates, 1000.0, 0.0));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"Modulplatte 1000 x 500", L"Modulplatte 1000 x 250"}));
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenVarianten(texts, rows, plates, 500.0, 500.0));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"Modulplatte 500 x 500"}));
    // Both lists must have been replaced by the second call; otherwise the head would still be the
    // row of a 1000 mm plate.
    EXPECT_EQ(matKeyOfId(rows.GetHead()), L"TRM_500x500");
}

TEST(CatalogueListsFixture, LengthsAreDistinctAndAscending)
{
    // Lengths 600, 1200, 600, 900 have a duplicate and are out of order. They must be sorted as
    // numbers: sorted as text, 1200 would come before 600.
    TempInstallation installation("lengths",
                                  "INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'P');\n"
                                  "INSERT INTO row_values(tbl, key, c0, c1) VALUES (1, 'a', 600, 1), (1, 'b', 1200, 2),"
                                  " (1, 'c', 600, 3), (1, 'd', 900, 4);\n");
    CStringList texts;
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenLaengen(texts, table({L"P"})));
    EXPECT_EQ(toVector(texts), (std::vector<std::wstring>{L"600", L"900", L"1200"}));
    // A null table is no error: the call returns true and clears the three lengths left from
    // before. A caller must look at the list, not the result, to see that there is nothing.
    EXPECT_TRUE(nvkFhkKdxSysUtil::getElementPlattenLaengen(texts, nullptr));
    EXPECT_TRUE(texts.IsEmpty());
}

TEST(CatalogueListsFixture, MakersByDatabaseFolder)
{
    loopcalc_test::useSampleInstallation();
    const std::wstring folder = matDatabasePath(L"NVKFH");
    // Made-up addresses that may be compared and passed on but not dereferenced. They hold only as
    // long as makerList treats the catalogue pointer as opaque.
    nvkCatalogInfo* first = reinterpret_cast<nvkCatalogInfo*>(0x10);
    nvkCatalogInfo* second = reinterpret_cast<nvkCatalogInfo*>(0x20);
    const std::vector<loopcalc::FlhCatalogue> catalogues = {
        {first, L"CAT1", folder},
        {second, L"CAT2", folder},  // same material database: one maker
        {nullptr, L"CAT3", L"/nowhere/at/all"},
    };
    CStringArray names;
    CArray<CMatTable*> roots;
    CArray<nvkCatalogInfo*> infos;
    // With no catalogue named, the first one of a shared folder stands for the maker, so infos[0]
    // is CAT1's pointer.
    ASSERT_TRUE(loopcalc::makerList(catalogues, names, roots, infos, L""));
    EXPECT_EQ(toVector(names), (std::vector<std::wstring>{L"Norvak Flächenheizung (Beispiel)"}));
    ASSERT_EQ(infos.GetSize(), 1);
    EXPECT_EQ(infos[0], first);
    EXPECT_EQ(matTableName(roots[0]), L"FBHSystemGruppen");

    // Naming CAT2 must take effect before catalogues sharing a folder are merged; otherwise CAT2
    // would already have been dropped in favour of CAT1.
    ASSERT_TRUE(loopcalc::makerList(catalogues, names, roots, infos, L"CAT2"));
    EXPECT_EQ(infos[0], second);
    // The folder does not exist, so the call fails, and it must also clear the name left by the
    // successful call before.
    EXPECT_FALSE(loopcalc::makerList(catalogues, names, roots, infos, L"CAT3"));
    EXPECT_EQ(names.GetSize(), 0);
    matUnloadAll();
}

}  // namespace

namespace {

// No catalogue list is passed in here; the function has to find it from the installation. The info
// pointer is therefore a real object and its getStrID can be called, unlike the placeholders in
// the test above.
TEST(CatalogueListsFixture, MakerListComesFromTheInstallationsFloorHeatingCatalogue)
{
    loopcalc_test::useSampleInstallation();
    CStringArray names;
    CArray<CMatTable*> roots;
    CArray<nvkCatalogInfo*> infos;
    ASSERT_TRUE(nvkFhkKdxSysUtil::getFhkSystemHerstellerList(names, roots, infos, L""));
    EXPECT_EQ(toVector(names), (std::vector<std::wstring>{L"Norvak Flächenheizung (Beispiel)"}));
    ASSERT_EQ(infos.GetSize(), 1);
    EXPECT_EQ(infos[0]->getStrID(), L"FLH");
    matUnloadAll();
}

}  // namespace

namespace {

// Two makers installed: the sample maker's data twice, the second database with other
// articles first so that the same keys have other ids there.
class TwoMakers : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The process id keeps test processes running at the same time out of each other's folder.
        // A leftover folder under the same id is removed first, since copy_file fails on an
        // existing target.
        m_folder = fs::temp_directory_path() / ("loopcalc_two_makers_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        const fs::path sample = fs::path(NORVAK_SOURCE_DIR) / "data/catabase";
        fs::create_directories(m_folder / "a");
        fs::create_directories(m_folder / "b");
        fs::copy_file(sample / "schema.sql", m_folder / "schema.sql");
        fs::copy_file(sample / "flh_sample/10_floor_heating.sql", m_folder / "a/10_floor_heating.sql");
        fs::copy_file(sample / "flh_sample/10_floor_heating.sql", m_folder / "b/10_floor_heating.sql");
        // The prefix 05 sorts ahead of 10. With the ids shifted by these rows, an id looked up in
        // the wrong database does not hit the right row by chance.
        std::ofstream other(m_folder / "b/05_other_articles.sql");
        for (int i = 0; i < 40; ++i)
            other << "INSERT INTO article(key, short_text) VALUES ('B_" << i << "', 'anders');\n";
        // Closed by hand so that the rows are on disk before the installation folder is set; the
        // stream would otherwise stay open until the end of SetUp.
        other.close();
        // Each line holds key, folder and display name; the folders must match a and b above, and
        // the names are those the test expects. The unnamed stream closes at the end of the
        // statement.
        std::ofstream(m_folder / "registry.csv") << "MAKA;a;Hersteller A\nMAKB;b;Hersteller B\n";
        matSetInstallationFolder(m_folder.wstring());
    }
    void TearDown() override
    {
        // Unloads before deleting, so that nothing loaded still refers to a folder that is gone.
        matUnloadAll();
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
};

// After the maker list the last maker read is current; each list of the first maker
// still finds its own rows.
TEST_F(TwoMakers, TheFirstMakersListsAfterTheMakerList)
{
    // The info pointers may be null here because the test works with the roots alone. Two
    // different folders give two makers, in the order of this list.
    const std::vector<loopcalc::FlhCatalogue> catalogues = {
        {nullptr, L"A", matDatabasePath(L"MAKA")},
        {nullptr, L"B", matDatabasePath(L"MAKB")},
    };
    CStringArray makers;
    CArray<CMatTable*> roots;
    CArray<nvkCatalogInfo*> infos;
    ASSERT_TRUE(loopcalc::makerList(catalogues, makers, roots, infos, L""));
    ASSERT_EQ(toVector(makers), (std::vector<std::wstring>{L"Hersteller A", L"Hersteller B"}));

    for (int maker = 0; maker < 2; ++maker) {
        SCOPED_TRACE(maker);
        // The other maker's database is current when each list is asked.
        matLoadDatabase(maker == 0 ? L"MAKB" : L"MAKA", 1);
        CStringArray names;
        CArray<CMatTable*> groups;
        // The root table is the only argument that tells which maker is meant. Three groups are
        // expected, as in the "floors" case.
        EXPECT_TRUE(nvkFhkKdxSysUtil::getFhkSystemGruppenList(names, groups, 0, roots[maker], false, L""));
        EXPECT_EQ(names.GetSize(), 3);

        CMatTable* wet = nullptr;
        ASSERT_EQ(matFindTable(&wet, roots[maker], L"GRP_NASS"), kMatOk);
        // Repeated before each call under test, because a call may itself switch the current
        // database. Without it, a later list could pass merely because the one before left the
        // right database current.
        matLoadDatabase(maker == 0 ? L"MAKB" : L"MAKA", 1);
        CStringArray sets;
        CArray<unsigned long> setIds;
        EXPECT_TRUE(nvkFhkKdxSysUtil::getFhkSystemPlattenList(sets, setIds, 0, wet, false, false, false, L""));
        ASSERT_EQ(toVector(sets), (std::vector<std::wstring>{L"Tackersystem Nassestrich"}));

        matLoadDatabase(maker == 0 ? L"MAKB" : L"MAKA", 1);
        CStringList spacings;
        CList<int> values;
        CStringArray pipes;
        CArray<unsigned long> pipeIds;
        // setIds[0] is valid only in the maker's own database; the same number stands for
        // something else, or nothing, in the other one.
        EXPECT_TRUE(nvkFhkKdxSysUtil::getFhkSystemRohrList(pipes, pipeIds, wet, setIds[0], false, L""));
        ASSERT_FALSE(pipeIds.IsEmpty());
        matLoadDatabase(maker == 0 ? L"MAKB" : L"MAKA", 1);
        EXPECT_TRUE(nvkFhkKdxSysUtil::getFhkSystemRasterList(spacings, values, wet, setIds[0], pipeIds[0]));

        CMatTable* setsTable = nullptr;
        CMatTable* set = nullptr;
        ASSERT_EQ(matFindTable(&setsTable, wet, L"Systemsets"), kMatOk);
        ASSERT_EQ(matFindTable(&set, setsTable, L"NASS_TACKER"), kMatOk);
        matLoadDatabase(maker == 0 ? L"MAKB" : L"MAKA", 1);
        CFhkSchichtenSystem system;
        // The set's table was found before the switch, so build has to read its layers and pipes
        // through that table and not through the current database.
        EXPECT_TRUE(system.build(0, set));
        EXPECT_EQ(system.m_name, L"NASS_TACKER");
        // The same two pipes, 16 and 17 mm, that the Pipes test lists for NASS_TACKER.
        EXPECT_EQ(system.m_rohre.GetCount(), 2);
    }
}

}  // namespace
