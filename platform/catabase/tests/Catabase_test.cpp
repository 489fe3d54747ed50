/*
 * Tests the mat* calls against small installations that the fixtures write into a temporary
 * folder, plus the sample installation of the source tree. The base fixture writes a registry, a
 * schema and one database but loads nothing, so each test decides when loading happens. A derived
 * fixture replaces the registry, loads a maker's database and keeps the handle of its set-group
 * table. The library state is global, so the fixtures unload everything after each test. The last
 * test leaves a database loaded on purpose, to check the shutdown of the process.
 */
#include "Catabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A small installation written by the test: the shared schema plus one database.
class CatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test processes that run side by side out of each other's
        // folders. The folder is still cleared first, as a broken run may have left one behind
        // under the same name.
        m_folder = fs::temp_directory_path() /
                   ("catabase_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "one");
        fs::copy_file(fs::path(NORVAK_SOURCE_DIR) / "data/catabase/schema.sql", m_folder / "schema.sql");
        // The BAD line points outside the installation folder and the first line is a remark;
        // neither may show up as a database later.
        write("registry.csv", "# test\nONE;one;Erste Datenbank\nBAD;../outside;Nicht erlaubt\n");
        // The data is laid out for the checks below. R1 is inserted before R0, so insertion order
        // differs from key order. R1 has two sub-rows, and R0 holds a letter, a number stored as
        // text and a text that is no number. R0 is not entered as an article, though R1 refers to
        // it.
        write("one/10_data.sql",
              "INSERT INTO article(key, short_text) VALUES ('ART1', 'Artikel eins');\n"
              "INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'Root'), (2, 1, 'Kids'), (3, 1, 'Other');\n"
              "INSERT INTO row_values(tbl, key, sub, c0, c1, c2) VALUES (2, 'R1', 0, 'text', 7, 2.5),"
              " (2, 'R1', 1, 'zwei', 8, 3.5), (2, 'R0', 0, 'A', '12', 'x');\n"
              "INSERT INTO row_refs(tbl, key, ref) VALUES (2, 'R1', 'ART1'), (2, 'R1', 'R0');\n");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on the
        // folder being set.
        ASSERT_EQ(matSetInstallationFolder(m_folder.wstring()), kMatOk);
    }
    // Unloading also ends the current database, which matters to later tests in the same process
    // that expect none. Handles obtained in the test are dead after this.
    void TearDown() override
    {
        matUnloadAll();
        fs::remove_all(m_folder);
    }
    // Replaces an existing file, which the tests with their own registry rely on. The temporary
    // stream closes at the end of the statement, so the text is on disk before the next call. The
    // sub-folder has to exist already.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_folder / name) << text;
    }
    fs::path m_folder;
};

TEST_F(CatabaseTest, TablesRowsCellsAndReferences)
{
    ASSERT_EQ(matLoadDatabase(L"ONE", 1), kMatOk);
    CMatTable* root = nullptr;
    ASSERT_EQ(matFindTable(&root, nullptr, L"Root"), kMatOk);
    CMatTable* kids = nullptr;
    ASSERT_EQ(matFindTable(&kids, root, L"Kids"), kMatOk);
    // Comparing pointers is valid because a table keeps one handle for as long as its database is
    // loaded.
    EXPECT_EQ(matParentTable(kids), root);
    EXPECT_EQ(matTableName(kids), L"Kids");
    // The table id is an article id, not the 2 of its mat_table row, so it can be turned back into
    // the table's name.
    EXPECT_EQ(matKeyOfId(matTableId(kids)), L"Kids");
    EXPECT_EQ(matTableKey(kids), L"ONE");

    CMatTable* child = nullptr;
    ASSERT_EQ(matFirstChildTable(&child, root), kMatOk);
    EXPECT_EQ(child, kids);
    // The same variable serves as input and output, the way a caller's loop would use it. After
    // the last sibling it has to be null, not the old handle.
    ASSERT_EQ(matNextChildTable(&child, child), kMatOk);
    EXPECT_EQ(matTableName(child), L"Other");
    EXPECT_NE(matNextChildTable(&child, child), kMatOk);
    EXPECT_EQ(child, nullptr);

    // Rows keep their insertion order.
    unsigned long row = 0;
    ASSERT_EQ(matFirstRow(kids, row), kMatOk);
    EXPECT_EQ(matKeyOfId(row), L"R1");
    // The row id is saved because matNextRow overwrites its argument with the next one.
    unsigned long r1 = row;
    ASSERT_EQ(matNextRow(kids, row), kMatOk);
    EXPECT_EQ(matKeyOfId(row), L"R0");
    unsigned long r0 = row;
    EXPECT_NE(matNextRow(kids, row), kMatOk);

    std::wstring text;
    int i = 0;
    double d = 0;
    EXPECT_EQ(matGetText(text, kids, r1, 1, 0), kMatOk);
    EXPECT_EQ(text, L"zwei");
    EXPECT_EQ(matGetInt(i, kids, r1, 0, 1), kMatOk);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(matGetDouble(d, kids, r1, 1, 2), kMatOk);
    EXPECT_DOUBLE_EQ(d, 3.5);
    EXPECT_EQ(matGetInt(i, kids, r0, 0, 0), kMatOk);
    EXPECT_EQ(i, 'A');  // a letter reads as its character code
    // Here the cell is the text '12', not a number, and still has to read as 12.
    EXPECT_EQ(matGetInt(i, kids, r0, 0, 1), kMatOk);
    EXPECT_EQ(i, 12);
    // The cell holds 'x', which has no numeric reading, so the double read must fail, while an int
    // read accepts a letter.
    EXPECT_NE(matGetDouble(d, kids, r0, 0, 2), kMatOk);
    // R1 has the sub-indexes 0 and 1 only, so 2 is the first one missing.
    EXPECT_NE(matGetText(text, kids, r1, 2, 0), kMatOk);

    unsigned long ref = 0;
    ASSERT_EQ(matGetRef(ref, kids, r1, 0, 0), kMatOk);
    EXPECT_EQ(matKeyOfId(ref), L"ART1");
    EXPECT_EQ(matShortText(text, ref), kMatOk);
    EXPECT_EQ(text, L"Artikel eins");
    ASSERT_EQ(matGetRef(ref, kids, r1, 1, 0), kMatOk);
    // The reference and the row walk must give one id for R0, although the data never lists it as
    // an article; the build adds it.
    EXPECT_EQ(ref, r0);
    // Two references were stored, at 0 and 1, so index 2 has to give the end code that callers
    // loop on.
    EXPECT_EQ(matGetRef(ref, kids, r1, 2, 0), kMatNoMoreRefs);
}

TEST_F(CatabaseTest, NullHandlesAnswerNotFound)
{
    // Starts as a non-null value that is never dereferenced, so the check below proves that a
    // failed search resets the handle.
    CMatTable* out = reinterpret_cast<CMatTable*>(1);
    EXPECT_NE(matFindTable(&out, nullptr, L"Root"), kMatOk);  // no current database yet
    EXPECT_EQ(out, nullptr);
    unsigned long row = 0;
    std::wstring text;
    EXPECT_NE(matFirstRow(nullptr, row), kMatOk);
    EXPECT_NE(matGetText(text, nullptr, 1, 0, 0), kMatOk);
    // Reading a reference through a null handle gives the end-of-references code instead of
    // kMatNotFound, so a loop over references simply stops.
    EXPECT_EQ(matGetRef(row, nullptr, 1, 0, 0), kMatNoMoreRefs);
    EXPECT_EQ(matParentTable(nullptr), nullptr);
    EXPECT_EQ(matIdOfKey(L"ART1"), 0u);
}

// The cases run in order within one installation. The first one loads ONE; the rest must fail.
TEST_F(CatabaseTest, KeysSelectOnlyRegisteredDatabases)
{
    struct Case {
        const char* name;
        const wchar_t* key;
        int expected;
    };
    const Case cases[] = {
        {"registered", L"ONE", kMatOk},
        {"unknown key", L"TWO", kMatNotFound},
        {"path as key", L"../../x", kMatNotFound},
        {"folder name as key", L"one", kMatNotFound},
        {"registry line with a path is ignored", L"BAD", kMatNotFound},
        {"empty", L"", kMatNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matLoadDatabase(c.key, 1), c.expected);
    }
    // The BAD line was dropped when the registry was read, so it is missing from the list too, not
    // just refused on loading.
    EXPECT_EQ(matRegisteredDatabaseKeys(), std::vector<std::wstring>{L"ONE"});
    // The failed loads asked to be made current as well; ONE must still be the current database
    // after them.
    EXPECT_EQ(matCurrentDatabaseKey(), L"ONE");
}

TEST_F(CatabaseTest, KeysAreBoundNeverSpliced)
{
    ASSERT_EQ(matLoadDatabase(L"ONE", 1), kMatOk);
    EXPECT_EQ(matIdOfKey(L"'; DROP TABLE article; --"), 0u);
    CMatTable* table = nullptr;
    // Spliced into the query text, this name would make the condition true and find a table. Bound
    // as a value, it is just a name that no table has.
    EXPECT_NE(matFindTable(&table, nullptr, L"Root' OR '1'='1"), kMatOk);
    EXPECT_NE(matIdOfKey(L"ART1"), 0u);  // the store is unchanged
    EXPECT_EQ(matFindTable(&table, nullptr, L"Root"), kMatOk);
}

TEST_F(CatabaseTest, BrokenSqlLoadsNothing)
{
    fs::create_directories(m_folder / "broken");
    write("registry.csv", "BROKEN;broken;Kaputt\n");
    write("broken/10_data.sql", "INSERT INTO nowhere VALUES (1);\n");
    // The folder is set a second time so that the rewritten registry is read; SetUp had already
    // read the first one.
    ASSERT_EQ(matSetInstallationFolder(m_folder.wstring()), kMatOk);
    // The insert names a table that does not exist, so the build fails as a whole and no partly
    // filled database stays behind or becomes current.
    EXPECT_EQ(matLoadDatabase(L"BROKEN", 1), kMatNotFound);
    EXPECT_EQ(matCurrentDatabaseKey(), L"");
}

// A maker's database with article sets, as the parts lists of the pipe parts read it.
class CatabaseSetTest : public CatabaseTest {
protected:
    void SetUp() override
    {
        // The base call comes first because it creates the folder and copies the schema. The
        // registry is then overwritten, so MK is the only database left.
        CatabaseTest::SetUp();
        fs::create_directories(m_folder / "mk");
        write("registry.csv", "MK;mk;Musterhersteller\n");
        // Sets are placed both ways: JOINT and BLIND in child tables, the two LOOP sets directly
        // in the group table. JOINT has no quantity for its gasket, an integer 4 for the bolts and
        // a real 4.0 for the nuts, so the default and both number kinds are used. The doubled
        // backslashes are C++ escapes; the stored keys have one.
        write("mk/10_sets.sql",
              "INSERT INTO article(key, short_text, long_text, unit_text) VALUES"
              " ('MK\\FLANGE', 'Flansch', 'Vorschweissflansch lang', 'St.'),"
              " ('MK\\GASKET', 'Dichtung', 'Flachdichtung', 'St.'),"
              " ('MK\\BOLT', 'Schraube', 'Sechskantschraube', 'St.'),"
              " ('MK\\NUT', 'Mutter', 'Sechskantmutter', 'St.'),"
              " ('MK\\PIPE', 'Rohr', 'Stahlrohr', 'm'),"
              " ('MK\\JOINT', 'Flanschverbindung', '', 'Satz'),"
              " ('MK\\BLIND', 'Blindflansch-Set', '', 'Satz'),"
              " ('MK\\LOOP1', 'Zyklus 1', '', ''), ('MK\\LOOP2', 'Zyklus 2', '', '');\n"
              "INSERT INTO mat_table(id, parent, name, manufacturer) VALUES"
              " (1, NULL, 'MK\\ArtikelSetGruppen', 'Musterhersteller GmbH'),"
              " (2, 1, 'Flanschverbindungen', NULL), (3, 1, 'Blindflansch-Sets', 'Andere AG'),"
              " (4, NULL, 'MK\\Ohne', NULL);\n"
              // JOINT = 1 gasket + 4 bolts + 4 nuts; BLIND = 1 flange + 1 joint (nested).
              "INSERT INTO row_refs(tbl, key, ref) VALUES (2, 'MK\\JOINT', 'MK\\GASKET'),"
              " (2, 'MK\\JOINT', 'MK\\BOLT'), (2, 'MK\\JOINT', 'MK\\NUT'),"
              " (3, 'MK\\BLIND', 'MK\\FLANGE'), (3, 'MK\\BLIND', 'MK\\JOINT'),"
              " (1, 'MK\\LOOP1', 'MK\\LOOP2'), (1, 'MK\\LOOP2', 'MK\\LOOP1'), (1, 'MK\\LOOP2', 'MK\\NUT');\n"
              "INSERT INTO row_values(tbl, key, sub, c0) VALUES (2, 'MK\\JOINT', 1, 4), (2, 'MK\\JOINT', 2, 4.0),"
              " (1, 'MK\\LOOP2', 1, 2);\n");
        ASSERT_EQ(matSetInstallationFolder(m_folder.wstring()), kMatOk);
        ASSERT_EQ(matLoadDatabase(L"MK", 1), kMatOk);
        ASSERT_EQ(matFindTable(&m_sets, nullptr, L"MK\\ArtikelSetGruppen"), kMatOk);
    }
    // Owned by the loaded database, so it is never freed here and must not be used after
    // matUnloadAll.
    CMatTable* m_sets = nullptr;
};

// Each case lists input and expected entries in order. In the cycle case LOOP1 gives LOOP2, whose
// members are LOOP1 and 2 nuts; LOOP1 is already being resolved, so it stays as an entry of
// quantity 1 beside NUT with 2. For two JOINT sets the bolts come to 2 x 4 = 8.
TEST_F(CatabaseSetTest, ArticleSetsResolveToTheirMembers)
{
    using Item = std::pair<std::wstring, float>;
    struct Case {
        const char* name;
        std::vector<Item> input;
        std::vector<Item> expected;
    };
    const Case cases[] = {
        {"plain article stays", {{L"MK\\PIPE", 1.0f}}, {{L"MK\\PIPE", 1.0f}}},
        {"set gives its members with their quantities",
         {{L"MK\\JOINT", 1.0f}},
         {{L"MK\\GASKET", 1.0f}, {L"MK\\BOLT", 4.0f}, {L"MK\\NUT", 4.0f}}},
        {"quantity of the set multiplies",
         {{L"MK\\JOINT", 2.0f}},
         {{L"MK\\GASKET", 2.0f}, {L"MK\\BOLT", 8.0f}, {L"MK\\NUT", 8.0f}}},
        {"set inside a set is resolved too",
         {{L"MK\\BLIND", 1.0f}},
         {{L"MK\\FLANGE", 1.0f}, {L"MK\\GASKET", 1.0f}, {L"MK\\BOLT", 4.0f}, {L"MK\\NUT", 4.0f}}},
        {"order of the list is kept",
         {{L"MK\\PIPE", 3.0f}, {L"MK\\JOINT", 1.0f}, {L"MK\\FLANGE", 2.0f}},
         {{L"MK\\PIPE", 3.0f}, {L"MK\\GASKET", 1.0f}, {L"MK\\BOLT", 4.0f}, {L"MK\\NUT", 4.0f}, {L"MK\\FLANGE", 2.0f}}},
        {"a cycle stops at the set met again",
         {{L"MK\\LOOP1", 1.0f}},
         {{L"MK\\LOOP1", 1.0f}, {L"MK\\NUT", 2.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMatArticleList list;
        ASSERT_EQ(matArticleListInit(&list), kMatOk);
        // The flag 7 differs from the default 0, so the check below notices a resolved member that
        // did not inherit it.
        for (const auto& [key, quantity] : c.input)
            ASSERT_EQ(matArticleListAdd(&list, matIdOfKey(key.c_str()), quantity, 7), kMatOk);
        ASSERT_EQ(matArticleListResolveSets(&list, m_sets), kMatOk);
        std::vector<Item> got;
        for (const auto& entry : list.entries) {
            EXPECT_EQ(entry.keyId, entry.articleId);
            EXPECT_EQ(entry.flag, 7);
            got.emplace_back(matKeyOfId(entry.keyId), entry.quantity);
        }
        // Comparing floats exactly is fine here: the quantities are small whole numbers, which
        // float holds without rounding, and so are their products.
        EXPECT_EQ(got, c.expected);
        matArticleListFree(&list);
        EXPECT_TRUE(list.entries.empty());
    }
}

TEST_F(CatabaseSetTest, ArticleListRefusesWhatIsNoArticle)
{
    CMatArticleList list;
    matArticleListInit(&list);
    // 0 is what matIdOfKey gives for an unknown key, so a failed look-up passed straight on is
    // refused as well.
    EXPECT_EQ(matArticleListAdd(&list, 0, 1.0f, 0), kMatNotFound);
    EXPECT_EQ(matArticleListAdd(&list, 999999, 1.0f, 0), kMatNotFound);
    EXPECT_EQ(matArticleListAdd(nullptr, matIdOfKey(L"MK\\PIPE"), 1.0f, 0), kMatNotFound);
    EXPECT_TRUE(list.entries.empty());
    // A set is used on purpose: had it been resolved, the list would hold three entries instead of
    // one.
    ASSERT_EQ(matArticleListAdd(&list, matIdOfKey(L"MK\\JOINT"), 1.0f, 0), kMatOk);
    EXPECT_EQ(matArticleListResolveSets(&list, nullptr), kMatNotFound);
    ASSERT_EQ(list.entries.size(), 1u);  // unchanged without a set table
    EXPECT_EQ(matKeyOfId(list.entries[0].articleId), L"MK\\JOINT");
    CMatTable* other = nullptr;
    ASSERT_EQ(matFindTable(&other, nullptr, L"MK\\Ohne"), kMatOk);
    EXPECT_EQ(matArticleListResolveSets(&list, other), kMatOk);  // a table without sets resolves nothing
    ASSERT_EQ(list.entries.size(), 1u);
}

TEST_F(CatabaseSetTest, ArticleTextsAndManufacturers)
{
    // The marker text shows whether a failed read writes to its output; it is set again before the
    // failing calls.
    std::wstring text = L"unchanged";
    unsigned long bolt = matIdOfKey(L"MK\\BOLT");
    ASSERT_NE(bolt, 0u);
    EXPECT_EQ(matShortText(text, bolt), kMatOk);
    EXPECT_EQ(text, L"Schraube");
    EXPECT_EQ(matLongText(text, bolt), kMatOk);
    EXPECT_EQ(text, L"Sechskantschraube");
    EXPECT_EQ(matUnitText(text, matIdOfKey(L"MK\\PIPE")), kMatOk);
    EXPECT_EQ(text, L"m");
    text = L"unchanged";
    EXPECT_EQ(matShortText(text, 999999), kMatNotFound);
    EXPECT_EQ(matLongText(text, 0), kMatNotFound);
    EXPECT_EQ(matUnitText(text, 999999), kMatNotFound);
    EXPECT_EQ(text, L"unchanged");

    // Three situations are covered: joints has no entry and inherits, blinds has its own entry
    // that wins over its parent's, and none is a root table with nothing to inherit.
    CMatTable* joints = nullptr;
    CMatTable* blinds = nullptr;
    CMatTable* none = nullptr;
    ASSERT_EQ(matFindTable(&joints, m_sets, L"Flanschverbindungen"), kMatOk);
    ASSERT_EQ(matFindTable(&blinds, m_sets, L"Blindflansch-Sets"), kMatOk);
    ASSERT_EQ(matFindTable(&none, nullptr, L"MK\\Ohne"), kMatOk);
    EXPECT_EQ(matTableManufacturer(m_sets), L"Musterhersteller GmbH");
    EXPECT_EQ(matTableManufacturer(joints), L"Musterhersteller GmbH");  // from its parent
    EXPECT_EQ(matTableManufacturer(blinds), L"Andere AG");
    EXPECT_EQ(matTableManufacturer(none), L"");
    EXPECT_EQ(matTableManufacturer(nullptr), L"");
}

TEST_F(CatabaseSetTest, HostileKeysMatchNothingAndChangeNothing)
{
    struct Case {
        const char* name;
        // A string object instead of a pointer, because the long key is built at run time.
        std::wstring key;
    };
    const Case cases[] = {
        {"quote and statement", L"MK\\BOLT'; DROP TABLE article; --"},
        {"always-true condition", L"' OR '1'='1"},
        {"comment after a known key", L"MK\\BOLT' --"},
        {"like pattern percent", L"MK\\%"},
        {"like pattern underscore", L"MK\\BOL_"},
        {"glob star", L"MK\\*"},
        {"union select", L"x' UNION SELECT id FROM article --"},
        {"prefix only", L"MK\\"},
        {"trailing blank", L"MK\\BOLT "},
        {"other letter case", L"mk\\bolt"},
        {"double quote", L"MK\\\"BOLT\""},
        {"long key", std::wstring(100000, L'\'')},
        {"non-ascii", L"MK\\B\u00d6LT\u00ae"},
        {"empty", L""},
    };
    // Remembered so that the end of the test can show that the article still has the same id, not
    // merely that the key is found.
    const unsigned long bolt = matIdOfKey(L"MK\\BOLT");
    ASSERT_NE(bolt, 0u);
    // Each key goes through three paths: article look-up, table search and list entry. The last
    // one passes on the 0 of the failed look-up, which the list has to refuse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matIdOfKey(c.key.c_str()), 0u);
        CMatTable* table = reinterpret_cast<CMatTable*>(1);
        EXPECT_EQ(matFindTable(&table, nullptr, c.key.c_str()), kMatNotFound);
        EXPECT_EQ(table, nullptr);
        CMatArticleList list;
        matArticleListInit(&list);
        EXPECT_EQ(matArticleListAdd(&list, matIdOfKey(c.key.c_str()), 1.0f, 0), kMatNotFound);
    }
    // The store is as it was: known keys, texts and sets answer as before.
    EXPECT_EQ(matIdOfKey(L"MK\\BOLT"), bolt);
    EXPECT_EQ(matKeyOfId(bolt), L"MK\\BOLT");
    CMatArticleList list;
    matArticleListInit(&list);
    matArticleListAdd(&list, matIdOfKey(L"MK\\JOINT"), 1.0f, 0);
    matArticleListResolveSets(&list, m_sets);
    // The results of the calls above are not checked singly, as the count tells: 0 entries if
    // adding failed, 1 if the set was not resolved, 3 when JOINT became gasket, bolts and nuts.
    EXPECT_EQ(list.entries.size(), 3u);
}

// Runs without the fixture on the data of the source tree, hence the explicit unload at the end.
TEST(CatabaseSample, SampleInstallationLoads)
{
    ASSERT_EQ(matSetInstallationFolder((fs::path(NORVAK_SOURCE_DIR) / "data/catabase").wstring()), kMatOk);
    ASSERT_EQ(matLoadDatabase(L"NVKFH", 1), kMatOk);
    CMatTable* groups = nullptr;
    ASSERT_EQ(matFindTable(&groups, nullptr, L"FBHSystemGruppen"), kMatOk);
    // The umlaut also checks that non-ASCII text from the registry arrives intact.
    EXPECT_EQ(matDatabaseCaption(groups), L"Norvak Flächenheizung (Beispiel)");
    // A round trip: key to folder and back to the same key.
    EXPECT_EQ(matKeyOfDatabaseFile(matDatabasePath(L"NVKFH")), L"NVKFH");
    EXPECT_EQ(matDatabaseFolder(0), matDatabasePath(L"NVKFH"));
    matUnloadAll();
}

}  // namespace

// A program may end with databases still loaded; closing them at exit must not touch the
// statement caches after those are gone.
TEST_F(CatabaseTest, DatabaseStillLoadedAtExitClosesCleanly)
{
    // The block runs in a child process. std::exit does not return to the fixture, so TearDown and
    // its unload are skipped there, while static destructors still run with the database loaded. A
    // crash in them would end the child by a signal instead of code 0; code 3 marks a failed load
    // or search, so that it is not mistaken for a good exit.
    EXPECT_EXIT(
        {
            CMatTable* root = nullptr;
            if (matLoadDatabase(L"ONE", 1) != kMatOk || matFindTable(&root, nullptr, L"Root") != kMatOk)
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
