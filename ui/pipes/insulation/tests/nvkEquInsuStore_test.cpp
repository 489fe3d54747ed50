/*
 * Checks the insulation catalogue store through its public functions, mostly against small
 * catalogue folders written below the temp directory. The fixture replaces both callbacks of the
 * seam: listCatalogues hands out g_catalogues and ensureKdxLoaded builds an id from the folder
 * name, so the catalogue manager takes no part until the last test installs the module's own seam.
 * The store fills itself on the first query and keeps what it read. A test therefore sets
 * g_catalogues before its first query and calls resetEquInsuCatalog when it wants the catalogues
 * read again.
 */
#include "nvkEquInsuStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "nvkCatalogManager.h"

namespace fs = std::filesystem;

namespace {

// A catalogue folder written byte by byte, so the item files can be given in code page 1252.
struct CatalogueFolder {
    // The process id keeps test runs that go on at the same time apart, and the name does so for
    // several folders of one test. Leftovers under the same path are removed first, so only the
    // files a test writes itself are read.
    explicit CatalogueFolder(const std::string& name)
    {
        root = fs::temp_directory_path() / ("equinsu_test_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(root);
        fs::create_directories(root / "KDX");
        fs::create_directories(root / "3D");
    }
    // The object owns the folder on disk, so it has to live until the last query that may still
    // fill the store from it.
    ~CatalogueFolder() { fs::remove_all(root); }
    void write(const std::string& relative, const std::string& bytes) const
    {
        // Binary mode writes the bytes as they are given, so the line ends and the code page 1252
        // bytes reach the reader unchanged.
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }
    EquInsuCatalogue catalogue(const std::wstring& displayName) const { return {displayName, root.wstring(), L"T"}; }
    fs::path root;
};

// Read by the listCatalogues callback when the store is filled; a change after the first query
// shows only after a reset.
std::vector<EquInsuCatalogue> g_catalogues;
// The id follows the folder, not the display name, so two catalogues of one name still give
// different ids and a test can tell whose id was kept.
std::wstring g_kdxOf(const EquInsuCatalogue& c) { return L"KDX-" + fs::path(c.rootPath).filename().wstring(); }

class EquInsuStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store outlives a single test: without the reset, contents read for an earlier test
        // would answer the queries of this one.
        resetEquInsuCatalog();
        g_catalogues.clear();
        equInsuCatalogSeam().listCatalogues = [] { return g_catalogues; };
        equInsuCatalogSeam().ensureKdxLoaded = g_kdxOf;
    }
    void TearDown() override
    {
        // The seam is shared as well, so the fixture's callbacks are taken out before the store is
        // emptied.
        equInsuCatalogSeam() = EquInsuCatalogSeam{};
        resetEquInsuCatalog();
    }
};

// Used where a test fixes which names are returned but not their order; it sorts its own copy.
std::vector<std::wstring> sorted(std::vector<std::wstring> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// The columns are key, article, system and drawing, and further ones are ignored. The line for
// AB_4720 is found under "Kälte" with the drawing "3D/sub/k20.dwg": the backslash has become a
// slash and the path starts in the "3D" folder.
TEST_F(EquInsuStoreTest, LinesOfTheItemFilesAsTheCatalogueLists)
{
    CatalogueFolder a("a");
    // "Dämmung" and "Kälte" in code page 1252 (0xE4); a CRLF file as written on Windows.
    a.write("KDX/EquInsu_pumps.csv",
            "AB_4711;ISO-12;Standard;iso12.dwg\r\n"
            "AB_4712;;Standard;iso13.dwg\r\n"        // no article: skipped
            ";ISO-14;Standard;iso14.dwg\r\n"         // no key: skipped
            "AB_4715;ISO-15;Standard;\r\n"           // no drawing: skipped
            "AB_4716;ISO-16;;iso16.dwg\r\n"          // no system: a system with an empty name
            "AB_4720;ISO-20;K\xe4lte;sub\\k20.dwg;extra;columns\r\n"
            "AB_4711;ISO-12B;Standard;iso12b.dwg\r\n"  // same key, same system: replaces
            "AB_4711;ISO-12K;K\xe4lte;k12.dwg\r\n"     // same key, other system: kept apart
            "\r\n");
    a.write("KDX/Other.csv", "CD_1;X;Standard;x.dwg\n");  // not an item file
    g_catalogues = {a.catalogue(L"M")};

    EXPECT_EQ(getEquInsuManufacturers(), std::vector<std::wstring>{L"M"});
    // Each system is listed once however many lines name it, and the empty name counts as a
    // system.
    EXPECT_EQ(sorted(getEquInsuSystems(L"M")), (std::vector<std::wstring>{L"", L"Kälte", L"Standard"}));

    // The article and block are compared only when found is true.
    struct Case {
        const wchar_t* system;
        const wchar_t* key;
        bool found;
        const wchar_t* article;
        const wchar_t* block;
    };
    // A key is unique only within its system: AB_4711 gives ISO-12B under "Standard", where the
    // later line replaced ISO-12, and ISO-12K under "Kälte". CD_1 stands only in Other.csv and
    // must not be found.
    const Case cases[] = {
        {L"Standard", L"AB_4711", true, L"ISO-12B", L"3D/iso12b.dwg"},
        {L"Kälte", L"AB_4711", true, L"ISO-12K", L"3D/k12.dwg"},
        {L"Kälte", L"AB_4720", true, L"ISO-20", L"3D/sub/k20.dwg"},
        {L"", L"AB_4716", true, L"ISO-16", L"3D/iso16.dwg"},
        {L"Standard", L"AB_4712", false, L"", L""},
        {L"Standard", L"AB_4715", false, L"", L""},
        {L"Standard", L"CD_1", false, L"", L""},
        {L"Nothing", L"AB_4711", false, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.system) + L"/" + c.key);
        EquInsuLookup r;
        // An ASSERT, so that a wrong hit or miss ends the test before the fields of a result that
        // was not filled are compared.
        ASSERT_EQ(findEquInsuItem(L"M", c.system, c.key, r), c.found);
        if (!c.found) continue;
        EXPECT_EQ(r.manufacturer, L"M");
        EXPECT_EQ(r.kdxId, L"KDX-" + a.root.filename().wstring());
        EXPECT_EQ(r.system, c.system);
        EXPECT_EQ(r.article, c.article);
        EXPECT_EQ(r.blockFile, a.root.wstring() + L"/" + c.block);
    }
    // An unknown manufacturer is an ordinary miss: false from the lookup and an empty list of
    // systems.
    EquInsuLookup r;
    EXPECT_FALSE(findEquInsuItem(L"Unknown", L"Standard", L"AB_4711", r));
    EXPECT_TRUE(getEquInsuSystems(L"Unknown").empty());
}

TEST_F(EquInsuStoreTest, InfoTreeGivesPictureAndDescriptionOfNewSystems)
{
    CatalogueFolder a("info");
    a.write("KDX/EquInsu_1.csv", "AB_1;I1;Standard;a.dwg\nAB_2;I2;Bare;b.dwg\n");
    // The second value of an entry is the picture and the third the description. Pictures are
    // looked for in "KDX", unlike the drawings, which lie in "3D".
    a.write("KDX/EquInsuInfo.prd", "[Systeme]\n  Standard=x:std.bmp:Mineralwolle mit Blechmantel\n[/Systeme]\n");
    g_catalogues = {a.catalogue(L"M")};

    EXPECT_EQ(getEquInsuSystemPicture(L"M", L"Standard"), a.root.wstring() + L"/KDX/std.bmp");
    EXPECT_EQ(getEquInsuSystemText(L"M", L"Standard"), L"Mineralwolle mit Blechmantel");
    // "Bare" has items but no entry in the info tree. It gives the same empty text as an unknown
    // system or manufacturer, so an empty answer does not tell these cases apart.
    EXPECT_EQ(getEquInsuSystemPicture(L"M", L"Bare"), L"");
    EXPECT_EQ(getEquInsuSystemText(L"M", L"Bare"), L"");
    EXPECT_EQ(getEquInsuSystemText(L"M", L"Unknown"), L"");
    EXPECT_EQ(getEquInsuSystemText(L"X", L"Standard"), L"");
}

TEST_F(EquInsuStoreTest, CataloguesWithOneDisplayNameMergeAndTheLaterKdxIdWins)
{
    CatalogueFolder a("first"), b("second"), c("empty");
    a.write("KDX/EquInsu_a.csv", "AB_1;I1;Standard;a.dwg\n");
    b.write("KDX/EquInsu_b.csv", "AB_2;I2;Standard;b.dwg\nAB_3;I3;Kalt;c.dwg\n");
    g_catalogues = {a.catalogue(L"M"), b.catalogue(L"M"), c.catalogue(L"N")};

    // A catalogue without usable lines is still a manufacturer, with no systems.
    EXPECT_EQ(sorted(getEquInsuManufacturers()), (std::vector<std::wstring>{L"M", L"N"}));
    EXPECT_TRUE(getEquInsuSystems(L"N").empty());
    EXPECT_EQ(sorted(getEquInsuSystems(L"M")), (std::vector<std::wstring>{L"Kalt", L"Standard"}));
    EquInsuLookup r1, r2;
    ASSERT_TRUE(findEquInsuItem(L"M", L"Standard", L"AB_1", r1));
    ASSERT_TRUE(findEquInsuItem(L"M", L"Standard", L"AB_2", r2));
    // Merging keeps each item's own folder: the drawing path starts at the root of the catalogue
    // that listed the item.
    EXPECT_EQ(r1.blockFile, a.root.wstring() + L"/3D/a.dwg");
    EXPECT_EQ(r2.blockFile, b.root.wstring() + L"/3D/b.dwg");
    // The id belongs to the manufacturer, not to the item: AB_1 comes from the first folder and
    // still reports the id of the second.
    EXPECT_EQ(r1.kdxId, L"KDX-" + b.root.filename().wstring());
}

TEST_F(EquInsuStoreTest, FilledOnceAndEmptyWithoutTheCatalogueManager)
{
    CatalogueFolder a("once");
    a.write("KDX/EquInsu_a.csv", "AB_1;I1;Standard;a.dwg\n");
    g_catalogues = {a.catalogue(L"M")};
    EXPECT_EQ(getEquInsuManufacturers().size(), 1u);
    g_catalogues.clear();  // the store keeps what it read
    EXPECT_EQ(getEquInsuManufacturers().size(), 1u);

    // Both steps are needed: without the reset the kept contents would go on answering, and
    // without the default seam the fixture's callback would still be asked.
    resetEquInsuCatalog();
    equInsuCatalogSeam() = EquInsuCatalogSeam{};
    EXPECT_TRUE(getEquInsuManufacturers().empty());
}

// The sample catalogue under data/: two systems, cp1252 umlauts, skipped and replaced lines.
TEST_F(EquInsuStoreTest, SampleCatalogueReads)
{
    const fs::path root = fs::path(NORVAK_SOURCE_DIR) / "data/equinsu/DMX_EQUINSU";
    g_catalogues = {{L"Dämmwerk Muster", root.wstring(), L"DMX_EQUINSU"}};
    EXPECT_EQ(sorted(getEquInsuSystems(L"Dämmwerk Muster")), (std::vector<std::wstring>{L"", L"Kälte", L"Wärme"}));
    EquInsuLookup r;
    ASSERT_TRUE(findEquInsuItem(L"Dämmwerk Muster", L"Wärme", L"VNT_2080", r));
    EXPECT_EQ(r.article, L"DS-V80L");
    EXPECT_EQ(r.blockFile, root.wstring() + L"/3D/ventile/ds_v80l.dwg");
    ASSERT_TRUE(findEquInsuItem(L"Dämmwerk Muster", L"Wärme", L"BEH_300", r));
    // The umlaut in the path shows that the drawing column is converted from code page 1252 too,
    // not just the system names.
    EXPECT_EQ(r.blockFile, root.wstring() + L"/3D/behälter/ds_b300.dwg");
    EXPECT_FALSE(findEquInsuItem(L"Dämmwerk Muster", L"Wärme", L"VNT_2050", r));
    EXPECT_FALSE(findEquInsuItem(L"Dämmwerk Muster", L"Wärme", L"VNT_2065", r));
    EXPECT_EQ(getEquInsuSystemText(L"Dämmwerk Muster", L"Kälte"),
              L"Geschlossenzelliger Schaum, diffusionsdicht, für Kälte und Kaltwasser");
    EXPECT_EQ(getEquInsuSystemPicture(L"Dämmwerk Muster", L"Wärme"), root.wstring() + L"/KDX/waerme.bmp");
}

// The module's own seam: the installation's catalogue list names the sample insulation catalogue
// (group "EQUINSU") next to catalogues of other groups, which the store leaves out.
TEST_F(EquInsuStoreTest, ModuleSeamListsTheInstallationsInsulationCatalogue)
{
    // The list file has to be set before the first query, because that query fills the store.
    nvkCatalogManager::getInstance()->setCatalogListFile(basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd");
    equInsuCatalogSeam() = moduleEquInsuCatalogSeam();
    EXPECT_EQ(getEquInsuManufacturers(), (std::vector<std::wstring>{L"Dämmwerk Muster"}));
    EXPECT_EQ(sorted(getEquInsuSystems(L"Dämmwerk Muster")), (std::vector<std::wstring>{L"", L"Kälte", L"Wärme"}));
    EquInsuLookup r;
    ASSERT_TRUE(findEquInsuItem(L"Dämmwerk Muster", L"Kälte", L"PMP_100201", r));
    EXPECT_EQ(r.kdxId, L"DMXEQ");
    EXPECT_EQ(r.article, L"KS-P40");
    EXPECT_EQ(fs::path(getEquInsuSystemPicture(L"Dämmwerk Muster", L"Kälte")).filename(), fs::path("kaelte.bmp"));

    // A list without insulation catalogues, or one that cannot be read, leaves the store empty.
    resetEquInsuCatalog();
    // The store was reset just before, so this query really asks the seam again instead of
    // repeating the sample catalogue.
    nvkCatalogManager::getInstance()->setCatalogListFile(L"/nonexistent/Kataloge.prd");
    EXPECT_TRUE(getEquInsuManufacturers().empty());
    // The manager is a singleton, so the path set here would otherwise stay in force for later
    // tests.
    nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
}
