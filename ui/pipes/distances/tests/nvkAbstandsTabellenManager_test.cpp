/*
 * Exercises nvkAbstandsTabellenManager, the store of distance tables, through real files in a
 * temporary folder made for each test. A case builds a file from a CNode tree or sets old
 * ROHRABSTANDSDATEN settings, loads the store, and then checks its tables, the mapping from parts
 * sets to tables and the messages. A second store on the same path often plays the part of a
 * program restart. The settings, the clock and the host log are shared by the whole process, so
 * the fixture sets them up before a case. It puts the clock and the settings back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "CNode.h"
#include "CString.h"
#include "HostLog.h"
#include "MfcPosition.h"
#include "NORVAKVARS.h"
#include "WinTime.h"
#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"

namespace {

// Googletest builds a new fixture for each test, so m_store starts without tables, but what it
// reaches through the process (settings session, clock, log) has to be reset by hand.
class DistanceStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, which is why the pattern is a named string with
        // writable data and not a temporary.
        std::string pattern = (std::filesystem::temp_directory_path() / "distancesXXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        // The session is reset before NORVAKVARS is built, so that the new object does not start
        // from values an earlier test left behind.
        NORVAKVARS::resetSession();
        m_vars = std::make_unique<NORVAKVARS>();
        m_store.setSettings(m_vars.get());
        // The clock stands still from here on. Two tables made in a row therefore see the same
        // time, which the test of distinct ids relies on.
        nvkClock::useManualClock(1700000000000LL);
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        nvkClock::useSystemClock();
        m_vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(m_folder);
    }
    std::wstring file(const char* name = "distTable.prd") const { return (m_folder / name).wstring(); }

    // Writes a file from a tree built by the case.
    void writeFile(const std::wstring& path, CNode& root) { ASSERT_TRUE(root.WriteToFile(path)); }
    // Adds a sound table entry and returns its node, so that a case can spoil a single leaf
    // afterwards. The wall groups hold five numbers and the pipe-to-pipe groups six, since these
    // have a share for each of the two pipes. With allData false only DATA_P2P is left out.
    static CNode* addTable(CNode& root, const wchar_t* id, const wchar_t* name, bool allData = true)
    {
        CNode* node = root.AddChild(L"TAB");
        node->AddLeaf(L"ID", id);
        node->AddLeaf(L"DESCR", name);
        node->AddLeaf(L"DATA_P2W", L"100:10:120:200:10");
        node->AddLeaf(L"DATA_P2W_ISO", L"8:10:80:200:10");
        if (allData) node->AddLeaf(L"DATA_P2P", L"100:7:10:120:200:10");
        node->AddLeaf(L"DATA_P2P_ISO", L"8:7:10:80:200:10");
        return node;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<NORVAKVARS> m_vars;
    nvkAbstandsTabellenManager m_store;
};

// Reads the mapping straight from the file, so a test sees what was really saved and not what a
// store holds in memory. An unreadable file gives the same empty set as one without mappings, so
// the caller asserts the save first.
std::set<std::wstring> setmapIds(const std::wstring& path)
{
    CNode root;
    std::set<std::wstring> ids;
    if (!root.ReadFromFile(path)) return ids;
    for (int i = 0; i < root.NrOfLeaves(); ++i) {
        CLeaf* leaf = root.GetLeafAt(i);
        if (leaf->GetKey() == L"SETMAP") ids.insert(leaf->GetStrLeafValue(2, L':'));
    }
    return ids;
}

}  // namespace

TEST_F(DistanceStoreTest, FileRoundTripKeepsTablesOrderAndMapping)
{
    // The file does not exist yet. The load is still needed because saveToFile takes no path and
    // writes to the one given here.
    m_store.loadFromFile(file());
    nvkAbstandsTabelle* first = m_store.newTabelle();
    first->setName(L"Keller: Heizung");
    first->setRohrRohrIsoliert(1, 2, 3, 4, 5, 6);
    nvkAbstandsTabelle* second = m_store.newTabelle();
    // The names and the parts set key contain colons, bars and angle brackets on purpose: these
    // characters also separate fields in the file or the old settings and must survive the round
    // trip.
    second->setName(L"A|B>C");
    m_store.setTabelleForPartsSet(L"RWB_STAHL_PN16", second);
    m_store.setTabelleForPartsSet(L"KPM:KUPFER", first);
    ASSERT_TRUE(m_store.saveToFile());

    nvkAbstandsTabellenManager reread;
    reread.setSettings(m_vars.get());
    reread.loadFromFile(file());
    ASSERT_EQ(reread.tabelleCount(), 2);
    POSITION pos = reread.getFirstTabellePosition();
    // getNextTabelle returns the table at pos and moves pos on, so after the second of two tables
    // pos is null. The order read back is the order of creation.
    nvkAbstandsTabelle* a = reread.getNextTabelle(pos);
    nvkAbstandsTabelle* b = reread.getNextTabelle(pos);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(a->getId(), first->getId());
    EXPECT_EQ(a->getName(), L"Keller: Heizung");
    // The 22 values match two pipe-to-pipe groups of six and two wall groups of five: 2 x 6 + 2 x
    // 5 = 22.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(a->value(i), first->value(i)) << i;
    EXPECT_EQ(b->getName(), L"A|B>C");
    // The mapping must lead to the tables of the rereading store, hence the comparison with a and
    // b. The pointers first and second belong to m_store and could not be equal.
    EXPECT_EQ(reread.getTabelleForPartsSet(L"RWB_STAHL_PN16"), b);
    EXPECT_EQ(reread.getTabelleForPartsSet(L"KPM:KUPFER"), a);
    EXPECT_TRUE(reread.messages().empty());
}

TEST_F(DistanceStoreTest, DamagedFilesAreReadWithClearMessages)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*build)(CNode& root);
        int tables;
        const wchar_t* message;  // part of the one message expected; null: none
    };
    const Case cases[] = {
        {"duplicate ids keep the first",
         [](CNode& root) {
             addTable(root, L"TAB1", L"erste");
             addTable(root, L"TAB1", L"zweite");
             root.AddLeaf(L"SETMAP", L"RWB:TAB1");
         },
         1, L"steht mehrfach"},
        {"mapping to an unknown id is ignored",
         [](CNode& root) {
             addTable(root, L"TAB1", L"erste");
             root.AddLeaf(L"SETMAP", L"RWB:TAB9");
         },
         1, L"unbekannten Abstandstabelle \"TAB9\""},
        {"missing data leaf keeps the table",
         [](CNode& root) { addTable(root, L"TAB1", L"erste", false); }, 1, L"\"DATA_P2P\" fehlt"},
        {"other children and leaves are ignored",
         [](CNode& root) {
             addTable(root, L"TAB1", L"erste");
             root.AddChild(L"OTHER");
             root.AddLeaf(L"X", L"1");
         },
         1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode root(L"");
        c.build(root);
        writeFile(file(), root);
        // Each case gets its own store, so the count of messages below cannot include those of an
        // earlier case.
        nvkAbstandsTabellenManager store;
        store.setSettings(m_vars.get());
        store.loadFromFile(file());
        EXPECT_EQ(store.tabelleCount(), c.tables);
        if (!c.message) {
            EXPECT_TRUE(store.messages().empty());
            continue;
        }
        ASSERT_EQ(store.messages().size(), 1u);
        EXPECT_NE(store.messages()[0].find(c.message), std::wstring::npos);
        // The log is cleared in SetUp and not between the cases, so its text grows through the
        // loop. The different wording of the expected parts keeps a case from passing on the
        // message of another.
        EXPECT_NE(HostLog::instance().text().find(CString(c.message).toUtf8()), std::string::npos);
    }
    // The duplicate: the first table's name is the one kept, and its mapping holds.
    CNode root(L"");
    addTable(root, L"TAB1", L"erste");
    addTable(root, L"TAB1", L"zweite");
    writeFile(file(), root);
    m_store.loadFromFile(file());
    ASSERT_NE(m_store.findTabelle(L"TAB1"), nullptr);
    EXPECT_EQ(m_store.findTabelle(L"TAB1")->getName(), L"erste");
}

TEST_F(DistanceStoreTest, MissingOrUnreadableFileLeavesTheStoreEmpty)
{
    m_store.loadFromFile(file("missing.prd"));
    EXPECT_EQ(m_store.tabelleCount(), 0);
    EXPECT_EQ(m_store.getTabelleForPartsSet(L"RWB"), nullptr);
    // Without any table there is no fallback either, and both distance questions answer 0 instead
    // of failing.
    EXPECT_EQ(m_store.getRohrWandAbstand(L"RWB", 60.3, 0, 1), 0.0);
    EXPECT_EQ(m_store.getRohrRohrAbstand(L"RWB", 60.3, 0, 60.3, 0, 1), 0.0);

    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the store reads it.
    std::ofstream(m_folder / "broken.prd") << "[TAB\nID:";
    nvkAbstandsTabellenManager store;
    store.setSettings(m_vars.get());
    store.loadFromFile(file("broken.prd"));
    EXPECT_EQ(store.tabelleCount(), 0);
}

TEST_F(DistanceStoreTest, LegacySettingsBecomeTablesOnceAndAreSavedAtOnce)
{
    // The old text is name, a field the test does not check, step, and then four groups: pipe to
    // pipe, the same insulated, pipe to wall, the same insulated. A group is
    // base|share|share|minimum|maximum, so 90|6|9|110|190 gives base 90, shares 6 and 9, and
    // limits 110 and 190. The single step 5 goes to all four groups. In the wall groups the third
    // number is 0 and has no counterpart in the getters.
    m_vars->set(L"ROHRABSTANDSDATEN0", std::wstring(L"Alt:x:5:90|6|9|110|190:7|6|9|70|180:95|11|0|115|210:9|12|0|85|220"),
                VST_CONFIG);
    // An entry that ends after the step still becomes a table. The digit at the end of the
    // setting's name becomes that of the id, here TAB1.
    m_vars->set(L"ROHRABSTANDSDATEN1", std::wstring(L"Zweite:x:20"), VST_CONFIG);
    m_store.loadFromFile(file());
    ASSERT_EQ(m_store.tabelleCount(), 2);
    nvkAbstandsTabelle* table = m_store.findTabelle(L"TAB0");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getName(), L"Alt");
    double b, s, s2, mi, ma, st;
    // The getters fill their arguments, so the same variables are overwritten from group to group
    // and must be checked before the next call.
    table->getRohrRohrUnisoliert(b, s, s2, mi, ma, st);
    EXPECT_EQ(b, 90); EXPECT_EQ(s, 6); EXPECT_EQ(s2, 9); EXPECT_EQ(mi, 110); EXPECT_EQ(ma, 190); EXPECT_EQ(st, 5);
    table->getRohrRohrIsoliert(b, s, s2, mi, ma, st);
    EXPECT_EQ(b, 7); EXPECT_EQ(ma, 180); EXPECT_EQ(st, 5);
    table->getRohrWandUnisoliert(b, s, mi, ma, st);
    EXPECT_EQ(b, 95); EXPECT_EQ(s, 11); EXPECT_EQ(mi, 115); EXPECT_EQ(ma, 210); EXPECT_EQ(st, 5);
    table->getRohrWandIsoliert(b, s, mi, ma, st);
    EXPECT_EQ(b, 9); EXPECT_EQ(s, 12); EXPECT_EQ(mi, 85); EXPECT_EQ(ma, 220); EXPECT_EQ(st, 5);
    ASSERT_NE(m_store.findTabelle(L"TAB1"), nullptr);
    EXPECT_EQ(m_store.findTabelle(L"TAB1")->getName(), L"Zweite");

    // Written at once and the settings cleared: a cancelled editor (reload) and a new start
    // both still have the tables, and nothing is imported twice.
    EXPECT_EQ(m_vars->getString(L"ROHRABSTANDSDATEN0", L"?", VST_CONFIG), L"");
    EXPECT_EQ(m_vars->getString(L"ROHRABSTANDSDATEN1", L"?", VST_CONFIG), L"");
    m_store.reload();
    EXPECT_EQ(m_store.tabelleCount(), 2);
    nvkAbstandsTabellenManager restarted;
    restarted.setSettings(m_vars.get());
    restarted.loadFromFile(file());
    EXPECT_EQ(restarted.tabelleCount(), 2);
    EXPECT_NE(restarted.findTabelle(L"TAB0"), nullptr);
}

TEST_F(DistanceStoreTest, LegacySettingsStayWhenTheFileCannotBeWritten)
{
    m_vars->set(L"ROHRABSTANDSDATEN0", std::wstring(L"Alt:x:5"), VST_CONFIG);
    // A regular file stands where the path needs a folder. That makes the write fail for every
    // user, root included, which removing write permission would not.
    std::ofstream(m_folder / "plain") << "x";
    const std::wstring unwritable = (m_folder / "plain" / "distTable.prd").wstring();
    m_store.loadFromFile(unwritable);
    EXPECT_EQ(m_store.tabelleCount(), 1);
    // The old text must stay as it was, since after the failed write it is the only stored copy
    // and the next start has to import it again.
    EXPECT_EQ(m_vars->getString(L"ROHRABSTANDSDATEN0", L"", VST_CONFIG), L"Alt:x:5");
    ASSERT_EQ(m_store.messages().size(), 1u);
    EXPECT_NE(m_store.messages()[0].find(L"alten Einstellungen bleiben"), std::wstring::npos);
}

TEST_F(DistanceStoreTest, MigratedTableWinsOverAFileTableOfTheSameId)
{
    CNode root(L"");
    // The file and the old setting both claim TAB0. One table must remain, and its name shows that
    // it came from the setting.
    addTable(root, L"TAB0", L"aus der Datei");
    writeFile(file(), root);
    m_vars->set(L"ROHRABSTANDSDATEN0", std::wstring(L"Alt:x:5"), VST_CONFIG);
    m_store.loadFromFile(file());
    ASSERT_EQ(m_store.tabelleCount(), 1);
    EXPECT_EQ(m_store.findTabelle(L"TAB0")->getName(), L"Alt");
}

TEST_F(DistanceStoreTest, DeletingAMappedTableDropsItsMappings)
{
    m_store.loadFromFile(file());
    // The table made first serves as the fallback until the empty key is mapped to another one.
    nvkAbstandsTabelle* fallback = m_store.newTabelle();
    nvkAbstandsTabelle* special = m_store.newTabelle();
    // The id is copied before the removal, because the check of the saved file needs it after the
    // table has left the store.
    const std::wstring specialId = special->getId();
    m_store.setTabelleForPartsSet(L"RWB_STAHL_PN16", special);
    // The empty key names the fallback table. Removing the table must therefore clear both an
    // ordinary mapping and the fallback, after which the remaining table takes over.
    m_store.setTabelleForPartsSet(L"", special);
    m_store.removeTabelle(special);
    EXPECT_EQ(m_store.tabelleCount(), 1);
    EXPECT_EQ(m_store.getTabelleForPartsSet(L"RWB_STAHL_PN16"), fallback);
    ASSERT_TRUE(m_store.saveToFile());
    EXPECT_EQ(setmapIds(file()).count(specialId), 0u);
    m_store.removeTabelle(special);  // no longer in the store: ignored
    EXPECT_EQ(m_store.tabelleCount(), 1);
}

TEST_F(DistanceStoreTest, UnmappedPartsSetsStayBoundToTheFallback)
{
    m_store.loadFromFile(file());
    // Asking while there are no tables gives null and must not bind the parts set to nothing: the
    // same question below finds the first table.
    EXPECT_EQ(m_store.getTabelleForPartsSet(L"A"), nullptr);
    nvkAbstandsTabelle* first = m_store.newTabelle();
    nvkAbstandsTabelle* second = m_store.newTabelle();
    EXPECT_EQ(m_store.getTabelleForPartsSet(L"A"), first);
    EXPECT_EQ(m_store.mapping().at(L""), first);
    m_store.setTabelleForPartsSet(L"", second);
    EXPECT_EQ(m_store.getTabelleForPartsSet(L"A"), first);  // bound at the first question
    EXPECT_EQ(m_store.getTabelleForPartsSet(L"B"), second);
}

TEST_F(DistanceStoreTest, NewTablesGetDistinctIdsWithinOneTick)
{
    nvkAbstandsTabelle* a = m_store.newTabelle();
    nvkAbstandsTabelle* b = m_store.newTabelle();
    // rfind with start position 0 can match only at the beginning, so this tests the prefix.
    EXPECT_EQ(a->getId().rfind(L"TAB", 0), 0u);
    EXPECT_NE(a->getId(), b->getId());
    EXPECT_EQ(m_store.findTabelle(b->getId()), b);
}

TEST_F(DistanceStoreTest, InvalidPositionThrows)
{
    m_store.newTabelle();
    POSITION pos = m_store.getFirstTabellePosition();
    // Reading the only table moves pos past the end. The next call with that position must throw
    // and not hand out a null table.
    m_store.getNextTabelle(pos);
    EXPECT_THROW(m_store.getNextTabelle(pos), CInvalidArgException);
}

// A value in the file or in the old settings that is no number, or one the editor would refuse,
// never reaches a distance: its group (file) or the value (old settings) keeps the default, and
// the message names it.
TEST_F(DistanceStoreTest, DamagedDistanceValuesKeepTheDefaultsAndAreNamed)
{
    // 400 nines are far beyond the largest double, about 1.8e308, so this covers digits that are
    // well formed but overflow.
    const std::wstring longDigits(400, L'9');
    struct Case {
        const char* name;
        std::wstring wall;  // DATA_P2W: base, share, minimum, maximum, step
    } cases[] = {
        {"an absurd base without a maximum", L"1e300:10:120:0:10"},
        {"not a number", L"nan:10:120:200:10"},
        {"digits with letters behind", L"100:10:120:200:10a"},
        {"a negative minimum", L"100:10:-500:200:10"},
        {"a share of 400 digits", L"100:" + longDigits + L":120:200:10"},
        {"infinity", L"100:10:120:inf:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode root(L"");
        CNode* node = addTable(root, L"TAB1", L"erste");
        // Only the bare wall group is spoiled. The other three stay sound, so exactly one message
        // is expected and it must name this leaf.
        node->FindLeaf(L"DATA_P2W")->SetValue(c.wall);
        writeFile(file(), root);
        nvkAbstandsTabellenManager store;
        store.setSettings(m_vars.get());
        store.loadFromFile(file());
        ASSERT_EQ(store.tabelleCount(), 1);
        // The defaults: 10 % of 60.3 plus 100, raised to 120, as a clear distance.
        EXPECT_EQ(store.getRohrWandAbstand(L"RWB", 60.3, 0, 1), 120.0);
        ASSERT_EQ(store.messages().size(), 1u);
        EXPECT_NE(store.messages()[0].find(L"DATA_P2W"), std::wstring::npos) << CString(store.messages()[0]).toUtf8();
    }

    // Two values are bad here, the base nan of the first group and the base 1e300 of the third. In
    // the old settings just these fall back to 100, while their neighbours, such as the share 6
    // and the maximum 0, are kept.
    m_vars->set(L"ROHRABSTANDSDATEN0", std::wstring(L"Alt:x:5:nan|6|9|110|190:7|6|9|70|180:1e300|11|0|115|0:9|12|0|85|220"),
                VST_CONFIG);
    // A different file name is used because the loop left a table TAB1 in the usual file, which
    // would make the count 2.
    m_store.loadFromFile(file("legacy.prd"));
    ASSERT_EQ(m_store.tabelleCount(), 1);
    double base, shareSmaller, shareLarger, minimum, maximum, step;
    m_store.findTabelle(L"TAB0")->getRohrRohrUnisoliert(base, shareSmaller, shareLarger, minimum, maximum, step);
    EXPECT_EQ(base, 100);
    EXPECT_EQ(shareSmaller, 6);
    double share;
    m_store.findTabelle(L"TAB0")->getRohrWandUnisoliert(base, share, minimum, maximum, step);
    EXPECT_EQ(base, 100);
    EXPECT_EQ(maximum, 0);
    // Both bad values belong to one setting and share one message.
    ASSERT_EQ(m_store.messages().size(), 1u);
    EXPECT_NE(m_store.messages()[0].find(L"ROHRABSTANDSDATEN0"), std::wstring::npos);
}
