/*
 * Exercises the address store against a real SQLite file, so what a setter writes is checked
 * through the store itself and through a second plain SQLite connection. The fixture builds a
 * fresh sample book in a temporary folder before a test and deletes it afterwards. Searches are
 * driven by queueing an answer and then calling the dialog, which consumes it. That queue is
 * static and therefore shared by all store objects, so it is cleared on both sides of a test.
 */
#include "CNvkAdress.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Counts through its own read-only connection, so the result reflects what is in the file, not
// what a store object remembers. It stays -1 when the query cannot be prepared or run, which keeps
// a damaged or missing table apart from an empty one (0).
int countRecords(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM adressen", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

class AddressStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "nvkcontact.XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_book = m_folder + "/book.db";
        std::string error;
        ASSERT_TRUE(CNvkAdress::createAddressBook(NORVAK_SOURCE_DIR "/data/addressbook/addressbook.sql", m_book, error))
            << error;
        CNvkAdress::clearSearchAnswers();
    }
    void TearDown() override
    {
        // An answer a test left unused would otherwise be taken by the next dialog call in the
        // same process.
        CNvkAdress::clearSearchAnswers();
        fs::remove_all(m_folder);
    }
    std::string m_folder;
    std::string m_book;
};

TEST_F(AddressStoreTest, SearchFindsSampleRecords)
{
    struct Case {
        const char* name;
        const wchar_t* answer;
        int expected;
        const wchar_t* name1;
        const wchar_t* ort;
    };
    // The expected first name and town are empty wherever the result is 0, because a cancelled
    // search on a fresh object leaves no current record to read. As an SQL wildcard "_" would
    // match any name of at least one character, so its 0 shows that the text is compared
    // literally.
    const Case cases[] = {
        {"first name part", L"Schäfer", 1, L"Schäfer", L"Dresden"},
        {"second name, ASCII case ignored", L"kemal", 1, L"Öztürk", L"Köln"},
        {"company", L"Rohrwerk", 1, L"Rohrwerk Falkenstein AG", L"Graz"},
        {"percent sign is literal", L"100%", 1, L"100% Dämmung GmbH", L"Hamburg"},
        {"underscore is literal", L"_", 0, L"", L""},
        {"nothing matches", L"Niemand", 0, L"", L""},
        {"quote in the text", L"'; DROP TABLE adressen; --", 0, L"", L""},
        {"empty answer cancels", L"", 0, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNvkAdress address;
        ASSERT_EQ(address.OpenDb(CString(m_book.c_str())), 1);
        CNvkAdress::queueSearchAnswer(c.answer);
        EXPECT_EQ(address.ShowSearchDialog(CString()), c.expected);
        EXPECT_EQ(address.GetName1().str(), c.name1);
        EXPECT_EQ(address.GetOrt().str(), c.ort);
    }
    // The sample book has seven records; the count would be -1 if the quoted text had reached SQL
    // and dropped the table.
    EXPECT_EQ(countRecords(m_book), 7);
}

TEST_F(AddressStoreTest, EveryGetterOfOneRecord)
{
    CNvkAdress address;
    ASSERT_EQ(address.OpenDb(CString(m_book.c_str())), 1);
    EXPECT_EQ(address.ShowSearchDialog(CString()), 0);  // no answer queued: cancelled
    CNvkAdress::queueSearchAnswer(L"Brandner");
    ASSERT_EQ(address.ShowSearchDialog(CString()), 1);
    EXPECT_EQ(address.GetName1().str(), L"Haustechnik Brandner GmbH");
    EXPECT_EQ(address.GetName2().str(), L"Abteilung Planung");
    EXPECT_EQ(address.GetMemo().str(), L"Rahmenvertrag bis Ende 2027");
    EXPECT_EQ(address.GetTelefax().str(), L"+49 89 1234568");
    EXPECT_EQ(address.GetLand().str(), L"Deutschland");
    EXPECT_EQ(address.GetOrt().str(), L"München");
    EXPECT_EQ(address.GetPlz().str(), L"80331");
    EXPECT_EQ(address.GetZusatz().str(), L"Gebäude B");
    EXPECT_EQ(address.GetStrasse().str(), L"Lindenstraße 12");
    EXPECT_EQ(address.GetTelefon().str(), L"+49 89 1234567");
    EXPECT_EQ(address.GetEMail().str(), L"planung@brandner-haustechnik.example");
    EXPECT_EQ(address.GetMobil().str(), L"+49 171 2345678");
}

TEST_F(AddressStoreTest, NewRecordAndSettersPersist)
{
    // Mixes a line break, both quote kinds, a character outside the 16-bit range and the SQL
    // wildcards, to show that a text comes back unchanged.
    const std::wstring odd = L"Zeile 1\nZeile 2 \"quoted\" 'x' \U0001F600 %_";
    {
        CNvkAdress address;
        ASSERT_EQ(address.OpenDb(CString(m_book.c_str())), 1);
        // There is no current record yet, so this call must neither fail nor create one; the final
        // count of 8 confirms it.
        address.PutName1(L"ignored without record");
        EXPECT_EQ(address.NewRecord(), 8);
        address.PutGruppe1(L"Neu");
        address.PutAnschrift(L"Firma");
        address.PutBriefAnrede(L"Hallo");
        address.PutName1(L"Zander Lüftung");
        address.PutName2(L"Team");
        address.PutZusatz(L"Hof");
        address.PutPlz(L"12345");
        address.PutOrt(L"Ulm");
        address.PutLand(L"Deutschland");
        address.PutStrasse(L"Weg 1");
        address.PutTelefon(L"1");
        address.PutTelefax(L"2");
        address.PutMobil(L"3");
        address.PutEMail(L"z@example");
        address.PutMemo(CString(odd));
    }
    // The first object is destroyed at the end of its block, so the values read here can only come
    // from the file.
    CNvkAdress again;
    ASSERT_EQ(again.OpenDb(CString(m_book.c_str())), 1);
    CNvkAdress::queueSearchAnswer(L"Zander");
    ASSERT_EQ(again.ShowSearchDialog(CString()), 1);
    EXPECT_EQ(again.GetName1().str(), L"Zander Lüftung");
    EXPECT_EQ(again.GetMemo().str(), odd);
    EXPECT_EQ(again.GetMobil().str(), L"3");
    EXPECT_EQ(countRecords(m_book), 8);
}

TEST_F(AddressStoreTest, OpenDbTakesOnlyRegularAddressFiles)
{
    const std::string text = m_folder + "/text.db";
    std::ofstream(text) << "not a database";
    const std::string other = m_folder + "/other.db";
    sqlite3* db = nullptr;
    // A valid SQLite database, but without the address store's format mark, so being readable by
    // SQLite is not enough to be accepted.
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string link = m_folder + "/link.db";
    symlink(m_book.c_str(), link.c_str());
    const std::string fifo = m_folder + "/fifo";
    // Opening a pipe for reading blocks until a writer appears, so this case would hang if the
    // file type were not checked before the open.
    mkfifo(fifo.c_str(), 0600);

    struct Case {
        const char* name;
        std::string path;
        int expected;
    };
    const Case cases[] = {
        {"sample book", m_book, 1},
        {"link to the book", link, 1},
        {"missing file", m_folder + "/missing.db", 0},
        {"folder", m_folder, 0},
        {"fifo", fifo, 0},
        {"device", "/dev/null", 0},
        {"text file", text, 0},
        {"other database", other, 0},
        {"uri text", "file:" + m_book + "?mode=memory", 0},
        {"sql in the name", m_folder + "/x'; DROP TABLE adressen; --", 0},
        {"empty without default", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNvkAdress address;
        EXPECT_EQ(address.OpenDb(CString(c.path.c_str())), c.expected);
    }
    EXPECT_EQ(countRecords(m_book), 7);

    // A failed open keeps the database that was open.
    CNvkAdress address;
    ASSERT_EQ(address.OpenDb(CString(m_book.c_str())), 1);
    EXPECT_EQ(address.OpenDb(CString(text.c_str())), 0);
    // Only an open database can give a record number above 0, so this shows that the book survived
    // the failed open.
    EXPECT_GT(address.NewRecord(), 0);

    // Set only after the table of cases, whose empty path expects no default book; it is removed
    // again because the environment is shared by the whole process.
    setenv("NORVAK_CONTACTBASE_DB", m_book.c_str(), 1);
    CNvkAdress byDefault;
    EXPECT_EQ(byDefault.OpenDb(CString()), 1);
    unsetenv("NORVAK_CONTACTBASE_DB");
}

TEST_F(AddressStoreTest, WithoutDatabaseEverythingIsEmpty)
{
    CNvkAdress address;
    // With an answer waiting, the 0 below comes from the missing database and not from a cancelled
    // dialog.
    CNvkAdress::queueSearchAnswer(L"Nowak");
    EXPECT_EQ(address.ShowSearchDialog(CString()), 0);
    EXPECT_EQ(address.NewRecord(), 0);
    address.PutName1(L"x");
    EXPECT_TRUE(address.GetName1().IsEmpty());
}

TEST_F(AddressStoreTest, BrokenSqlLeavesTheOldBook)
{
    const std::string bad = m_folder + "/bad.sql";
    // The column list is never closed, so SQLite rejects the statement and the build fails while a
    // good book already stands at the target path.
    std::ofstream(bad) << "CREATE TABLE adressen(;";
    std::string error;
    EXPECT_FALSE(CNvkAdress::createAddressBook(bad, m_book, error));
    EXPECT_NE(error.find("bad.sql"), std::string::npos) << error;
    EXPECT_EQ(countRecords(m_book), 7);
}

}  // namespace
