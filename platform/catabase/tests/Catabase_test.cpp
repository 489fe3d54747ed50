#include "Catabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A small installation written by the test: the shared schema plus one database.
class CatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("catabase_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "one");
        fs::copy_file(fs::path(NORVAK_SOURCE_DIR) / "data/catabase/schema.sql", m_folder / "schema.sql");
        write("registry.csv", "# test\nONE;one;Erste Datenbank\nBAD;../outside;Nicht erlaubt\n");
        write("one/10_data.sql",
              "INSERT INTO article(key, short_text) VALUES ('ART1', 'Artikel eins');\n"
              "INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'Root'), (2, 1, 'Kids'), (3, 1, 'Other');\n"
              "INSERT INTO row_values(tbl, key, sub, c0, c1, c2) VALUES (2, 'R1', 0, 'text', 7, 2.5),"
              " (2, 'R1', 1, 'zwei', 8, 3.5), (2, 'R0', 0, 'A', '12', 'x');\n"
              "INSERT INTO row_refs(tbl, key, ref) VALUES (2, 'R1', 'ART1'), (2, 'R1', 'R0');\n");
        ASSERT_EQ(matSetInstallationFolder(m_folder.wstring()), kMatOk);
    }
    void TearDown() override
    {
        matUnloadAll();
        fs::remove_all(m_folder);
    }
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
    EXPECT_EQ(matParentTable(kids), root);
    EXPECT_EQ(matTableName(kids), L"Kids");
    EXPECT_EQ(matKeyOfId(matTableId(kids)), L"Kids");
    EXPECT_EQ(matTableKey(kids), L"ONE");

    CMatTable* child = nullptr;
    ASSERT_EQ(matFirstChildTable(&child, root), kMatOk);
    EXPECT_EQ(child, kids);
    ASSERT_EQ(matNextChildTable(&child, child), kMatOk);
    EXPECT_EQ(matTableName(child), L"Other");
    EXPECT_NE(matNextChildTable(&child, child), kMatOk);
    EXPECT_EQ(child, nullptr);

    // Rows keep their insertion order.
    unsigned long row = 0;
    ASSERT_EQ(matFirstRow(kids, row), kMatOk);
    EXPECT_EQ(matKeyOfId(row), L"R1");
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
    EXPECT_EQ(matGetInt(i, kids, r0, 0, 1), kMatOk);
    EXPECT_EQ(i, 12);
    EXPECT_NE(matGetDouble(d, kids, r0, 0, 2), kMatOk);
    EXPECT_NE(matGetText(text, kids, r1, 2, 0), kMatOk);

    unsigned long ref = 0;
    ASSERT_EQ(matGetRef(ref, kids, r1, 0, 0), kMatOk);
    EXPECT_EQ(matKeyOfId(ref), L"ART1");
    EXPECT_EQ(matShortText(text, ref), kMatOk);
    EXPECT_EQ(text, L"Artikel eins");
    ASSERT_EQ(matGetRef(ref, kids, r1, 1, 0), kMatOk);
    EXPECT_EQ(ref, r0);
    EXPECT_EQ(matGetRef(ref, kids, r1, 2, 0), kMatNoMoreRefs);
}

TEST_F(CatabaseTest, NullHandlesAnswerNotFound)
{
    CMatTable* out = reinterpret_cast<CMatTable*>(1);
    EXPECT_NE(matFindTable(&out, nullptr, L"Root"), kMatOk);  // no current database yet
    EXPECT_EQ(out, nullptr);
    unsigned long row = 0;
    std::wstring text;
    EXPECT_NE(matFirstRow(nullptr, row), kMatOk);
    EXPECT_NE(matGetText(text, nullptr, 1, 0, 0), kMatOk);
    EXPECT_EQ(matGetRef(row, nullptr, 1, 0, 0), kMatNoMoreRefs);
    EXPECT_EQ(matParentTable(nullptr), nullptr);
    EXPECT_EQ(matIdOfKey(L"ART1"), 0u);
}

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
    EXPECT_EQ(matRegisteredDatabaseKeys(), std::vector<std::wstring>{L"ONE"});
    EXPECT_EQ(matCurrentDatabaseKey(), L"ONE");
}

TEST_F(CatabaseTest, KeysAreBoundNeverSpliced)
{
    ASSERT_EQ(matLoadDatabase(L"ONE", 1), kMatOk);
    EXPECT_EQ(matIdOfKey(L"'; DROP TABLE article; --"), 0u);
    CMatTable* table = nullptr;
    EXPECT_NE(matFindTable(&table, nullptr, L"Root' OR '1'='1"), kMatOk);
    EXPECT_NE(matIdOfKey(L"ART1"), 0u);  // the store is unchanged
    EXPECT_EQ(matFindTable(&table, nullptr, L"Root"), kMatOk);
}

TEST_F(CatabaseTest, BrokenSqlLoadsNothing)
{
    fs::create_directories(m_folder / "broken");
    write("registry.csv", "BROKEN;broken;Kaputt\n");
    write("broken/10_data.sql", "INSERT INTO nowhere VALUES (1);\n");
    ASSERT_EQ(matSetInstallationFolder(m_folder.wstring()), kMatOk);
    EXPECT_EQ(matLoadDatabase(L"BROKEN", 1), kMatNotFound);
    EXPECT_EQ(matCurrentDatabaseKey(), L"");
}

TEST(CatabaseSample, SampleInstallationLoads)
{
    ASSERT_EQ(matSetInstallationFolder((fs::path(NORVAK_SOURCE_DIR) / "data/catabase").wstring()), kMatOk);
    ASSERT_EQ(matLoadDatabase(L"NVKFH", 1), kMatOk);
    CMatTable* groups = nullptr;
    ASSERT_EQ(matFindTable(&groups, nullptr, L"FBHSystemGruppen"), kMatOk);
    EXPECT_EQ(matDatabaseCaption(groups), L"Norvak Flächenheizung (Beispiel)");
    EXPECT_EQ(matKeyOfDatabaseFile(matDatabasePath(L"NVKFH")), L"NVKFH");
    EXPECT_EQ(matDatabaseFolder(0), matDatabasePath(L"NVKFH"));
    matUnloadAll();
}

}  // namespace
