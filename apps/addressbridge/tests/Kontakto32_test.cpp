// The bridge program in a process of its own, driven through the block and the events as an
// outside caller drives it.
#include "AdrBridgeClient.h"
#include "AdrBridgeProtocol.h"
#include "CNvkAdress.h"
#include "WinError.h"
#include "WinSync.h"
#include "WinText.h"
#include "WinWindows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace adrbridge;
using nvkSharedObjects::Kind;
using StartMode = AdrBridgeClient::StartMode;

// A file that does not exist gives an empty string, so comparing a log with "" also covers the
// case that nothing was ever logged.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own object names, program folder and address book, so that neither a bridge
// in use nor another test shares them. The tests talk to the started program through
// AdrBridgeClient and read its message boxes and its language from log files below m_root.
class BridgeProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test runs apart and the counter the tests of one run:
        // process 4711 uses "kb4711.1-" and then "kb4711.2-". Test and bridge must work under the
        // same prefix, or they would not find each other's objects.
        static int counter = 0;
        const std::string prefix = "kb" + std::to_string(getpid()) + "." + std::to_string(++counter) + "-";
        setenv("NORVAK_IPC_PREFIX", prefix.c_str(), 1);
        std::string pattern = (fs::temp_directory_path() / "nvkkontakto.XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        // The program runs from a copy in an install tree, because it looks for the common base
        // library in Tools below its own folder. Each test can so decide whether the library is
        // there.
        fs::create_directories(m_root + "/inst/Programs");
        fs::copy_file(KONTAKTO32_PROGRAM, program());
        std::string error;
        ASSERT_TRUE(CNvkAdress::createAddressBook(NORVAK_SOURCE_DIR "/data/addressbook/addressbook.sql", book(), error));
    }
    void TearDown() override
    {
        // Tries each name as both kinds; unlinking a name that does not exist merely fails, and
        // the result is ignored. This has to come before unsetenv, so that the names are built
        // under the test's prefix.
        for (const wchar_t* name : {kBlockName, kWaitEventName, kDoneEventName})
            for (const auto kind : {Kind::mapping, Kind::event})
                shm_unlink(nvkSharedObjects::posixName(name, kind).c_str());
        shm_unlink(servingLockName().c_str());
        unsetenv("NORVAK_IPC_PREFIX");
        fs::remove_all(m_root);
    }

    std::string program() const { return m_root + "/inst/Programs/Kontakto32"; }
    static std::string servingLockName()
    {
        // Replaces the last four characters of the mapping's name, which relies on posixName
        // ending it in a suffix of that length. If the two drift apart, namesLeft looks for a file
        // that never exists and no longer notices a lock left behind.
        std::string name = nvkSharedObjects::posixName(L"Kontakto32", Kind::mapping);
        return name.substr(0, name.size() - 4) + ".serving";
    }
    // Whether any of the bridge's named objects is still in /dev/shm.
    static std::vector<std::string> namesLeft()
    {
        // Returns the names instead of a yes or no, so a failed comparison prints which object
        // stayed. It relies on Linux showing POSIX shared memory as files in /dev/shm.
        std::vector<std::string> left;
        for (const std::string& posix : {nvkSharedObjects::posixName(kBlockName, Kind::mapping),
                                         nvkSharedObjects::posixName(kWaitEventName, Kind::event),
                                         nvkSharedObjects::posixName(kDoneEventName, Kind::event), servingLockName()})
            if (fs::exists("/dev/shm" + posix))
                left.push_back(posix);
        return left;
    }
    std::string book() const { return m_root + "/book.db"; }
    std::string boxes() const { return m_root + "/boxes.log"; }
    std::string languageLog() const { return m_root + "/language.txt"; }
    void installBasekit(const std::string& library = ADRBRIDGE_TEST_BASEKIT) const
    {
        // The library gets the name the bridge loads, whatever the source file is called.
        // copy_file throws if the target exists, so a second call in one test needs the Tools
        // folder removed first.
        fs::create_directories(m_root + "/inst/Programs/Tools");
        fs::copy_file(library, m_root + "/inst/Programs/Tools/Basekit_100x64.dll");
    }

    // Starts the program with a wait time of 200 ms instead of 3000, so the end of a caller is
    // noticed soon, and sends its message boxes and language to files. searchAnswers holds the
    // answers to successive searches, parted by "|". A failure is reported here but does not stop
    // the test; callers wrap the call in ASSERT_TRUE.
    bool start(AdrBridgeClient& client, const std::vector<std::string>& arguments,
               StartMode mode = StartMode::createObjectsFirst, const std::string& searchAnswers = "")
    {
        std::string error;
        const bool ok = client.start(program(), arguments,
                                     {{"NORVAK_ADRBRIDGE_WAIT_MS", "200"},
                                      {"NORVAK_MSGBOX_LOG", boxes()},
                                      {"NORVAK_CONTACTBASE_SEARCH", searchAnswers},
                                      {"ADRBRIDGE_LANGUAGE_LOG", languageLog()}},
                                     error, mode);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    std::string m_root;
};

TEST_F(BridgeProcessTest, RefusesToStartDirectly)
{
    // The switch has to match exactly: wrong case, a missing slash and an extra letter at the end
    // are all refused.
    const std::vector<std::vector<std::string>> cases = {{}, {"/startfromapp"}, {"StartFromApp", "/StartFromAppX"}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? "no arguments" : arguments[0]);
        fs::remove(boxes());
        AdrBridgeClient client;
        // The program ends without serving, so the client must not wait for the block or the
        // events.
        ASSERT_TRUE(start(client, arguments, StartMode::startOnly));
        int exitCode = -1;
        ASSERT_TRUE(client.waitForExit(10000, exitCode));
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(readFile(boxes()),
                  "MessageBox \"Kontakto32\" [warning, OK]: Program cannot be started directly! -> IDOK (default)\n");
        SetLastError(0);
        EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kBlockName), nullptr);
    }
}

TEST_F(BridgeProcessTest, ServesEveryRequestKind)
{
    installBasekit();
    AdrBridgeClient client;
    // The start switch need not come first, and the language switch works without its slash; the
    // language log is checked after the program's end.
    ASSERT_TRUE(start(client, {"-x", "/StartFromApp", "Lang=EN"}, StartMode::createObjectsFirst, "Schäfer|Zander"));

    // Before the address object exists: acknowledged, nothing written.
    ASSERT_TRUE(client.send(ADRCMD_OPEN_DB, nvkWinText::fromUtf8(book())));
    // The result still equals the code sent, which shows that the bridge wrote none. A real open
    // would have left 0 or 1 here.
    EXPECT_EQ(client.result(), ADRCMD_OPEN_DB);
    ASSERT_TRUE(client.send(ADRCMD_SEARCH));
    EXPECT_EQ(client.result(), ADRCMD_SEARCH);
    ASSERT_TRUE(client.send(ADRCMD_GET_NAME1, L"sentinel"));
    EXPECT_EQ(client.text(), L"sentinel");

    // Once the bridge knows this window, it ends when the window goes, so the window stays
    // registered until the program has quit.
    HWND window = nvkWindows::registerWindow();
    ASSERT_TRUE(client.sendWindow(window));
    ASSERT_TRUE(client.send(ADRCMD_CREATE));
    // A failed open must leave the address object usable, as the next open on the same object
    // shows.
    ASSERT_TRUE(client.send(ADRCMD_OPEN_DB, nvkWinText::fromUtf8(m_root + "/missing.db")));
    EXPECT_EQ(client.result(), 0);
    ASSERT_TRUE(client.send(ADRCMD_OPEN_DB, nvkWinText::fromUtf8(book())));
    EXPECT_EQ(client.result(), 1);
    ASSERT_TRUE(client.send(ADRCMD_SEARCH, L"sentinel"));
    EXPECT_EQ(client.result(), 1);
    // A successful search replaces the request's text with an empty one; "sentinel" would still be
    // here if the block had been left alone.
    EXPECT_EQ(client.text(), L"");

    struct Getter {
        std::uint32_t code;
        const wchar_t* expected;
    };
    // These are the fields of the record picked by the first search answer, "Schäfer". They come
    // from addressbook.sql, so a change to its sample data has to be repeated here. The postcode
    // keeps its leading zero, so it must be handled as text.
    const Getter getters[] = {
        {ADRCMD_GET_NAME1, L"Schäfer"},
        {ADRCMD_GET_NAME2, L"Johanna"},
        {ADRCMD_GET_MEMO, L"Zweite Zeile\nmit Zeilenumbruch"},
        {ADRCMD_GET_TELEFAX, L"+49 351 202021"},
        {ADRCMD_GET_LAND, L"Deutschland"},
        {ADRCMD_GET_ORT, L"Dresden"},
        {ADRCMD_GET_PLZ, L"01067"},
        {ADRCMD_GET_ZUSATZ, L"c/o Planungsbüro Weiß"},
        {ADRCMD_GET_STRASSE, L"Am Elbufer 7"},
        {ADRCMD_GET_TELEFON, L"+49 351 202020"},
        {ADRCMD_GET_EMAIL, L"j.schaefer@planung-weiss.example"},
        {ADRCMD_GET_MOBIL, L"+49 152 11223344"},
    };
    for (const auto& g : getters) {
        SCOPED_TRACE(g.code);
        ASSERT_TRUE(client.send(g.code));
        EXPECT_EQ(client.text(), g.expected);
    }
    for (std::uint32_t code : {ADRCMD_NOP_TEXT5, ADRCMD_NOP6, ADRCMD_NOP_TEXT7}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(client.send(code, L"unused"));
        EXPECT_EQ(client.result(), static_cast<std::int32_t>(code));
        EXPECT_EQ(client.text(), L"unused");
    }

    ASSERT_TRUE(client.send(ADRCMD_NEW_RECORD));
    // The id follows from the records that addressbook.sql creates; the query at the end of this
    // test uses the same number.
    EXPECT_EQ(client.result(), 8);
    struct Setter {
        std::uint32_t put;
        std::uint32_t get;  // 0: no getter; checked in the file
        std::wstring text;
    };
    // Each field gets a different text, except where the country repeats the sample's. The memo
    // mixes both kinds of quotes with a character that needs two UTF-16 units, to test quoting in
    // the database and conversion in the block.
    const Setter setters[] = {
        {ADRCMD_PUT_GRUPPE1, 0, L"Neu"},
        {ADRCMD_PUT_ANSCHRIFT, 0, L"Firma"},
        {ADRCMD_PUT_BRIEFANREDE, 0, L"Guten Tag"},
        {ADRCMD_PUT_NAME1, ADRCMD_GET_NAME1, L"Zander Lüftungsbau"},
        {ADRCMD_PUT_NAME2, ADRCMD_GET_NAME2, L"Werk 2"},
        {ADRCMD_PUT_ZUSATZ, ADRCMD_GET_ZUSATZ, L"Tor 3"},
        {ADRCMD_PUT_PLZ, ADRCMD_GET_PLZ, L"89073"},
        {ADRCMD_PUT_ORT, ADRCMD_GET_ORT, L"Ulm"},
        {ADRCMD_PUT_LAND, ADRCMD_GET_LAND, L"Deutschland"},
        {ADRCMD_PUT_STRASSE, ADRCMD_GET_STRASSE, L"Donauufer 1"},
        {ADRCMD_PUT_TELEFON, ADRCMD_GET_TELEFON, L"+49 731 1"},
        {ADRCMD_PUT_TELEFAX, ADRCMD_GET_TELEFAX, L"+49 731 2"},
        {ADRCMD_PUT_MOBIL, ADRCMD_GET_MOBIL, L"+49 170 3"},
        {ADRCMD_PUT_EMAIL, ADRCMD_GET_EMAIL, L"info@zander.example"},
        {ADRCMD_PUT_MEMO, ADRCMD_GET_MEMO, L"\"Zitat\" \U0001F600 und 'so'"},
    };
    for (const auto& s : setters) {
        SCOPED_TRACE(s.put);
        ASSERT_TRUE(client.send(s.put, s.text));
        EXPECT_EQ(client.result(), static_cast<std::int32_t>(s.put));
        EXPECT_EQ(client.text(), s.text);  // the block stays as it was
    }
    // Reads back only after all setters have run, so a setter that wrote into another one's field
    // would show up. Fields without a getter are left for the query below.
    for (const auto& s : setters) {
        if (!s.get)
            continue;
        SCOPED_TRACE(s.get);
        ASSERT_TRUE(client.send(s.get));
        EXPECT_EQ(client.text(), s.text);
    }

    // Two requests back to back, many times over: each answer belongs to its request.
    ASSERT_TRUE(client.send(ADRCMD_SEARCH));
    // This search uses up the second answer, "Zander", and finds the record just filled.
    ASSERT_EQ(client.result(), 1);
    // Neighbouring requests expect different texts, so a done event left over from the request
    // before would show the wrong one, such as "Ulm" for the name.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(client.send(ADRCMD_GET_NAME1));
        ASSERT_EQ(client.text(), L"Zander Lüftungsbau");
        ASSERT_TRUE(client.send(ADRCMD_GET_ORT));
        ASSERT_EQ(client.text(), L"Ulm");
    }

    // An ignored code gets no answer; the next request is served as usual.
    EXPECT_FALSE(client.send(23, 500));
    ASSERT_TRUE(client.send(ADRCMD_NOP6));
    ASSERT_TRUE(client.send(ADRCMD_DELETE));
    // After the delete the bridge is back where it was before the create: getters are acknowledged
    // but write nothing, so the request's own text remains.
    ASSERT_TRUE(client.send(ADRCMD_GET_ORT, L"kept"));
    EXPECT_EQ(client.text(), L"kept");

    // Quit is never acknowledged, so send gives up after 500 ms and returns false. The proof that
    // it worked is the exit below.
    EXPECT_FALSE(client.send(ADRCMD_QUIT, 500));
    int exitCode = -1;
    ASSERT_TRUE(client.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(readFile(languageLog()), "EN");
    EXPECT_EQ(readFile(boxes()), "");
    nvkWindows::unregisterWindow(window);

    sqlite3* db = nullptr;
    // Read from the file after the program has ended, so the values must have reached the database
    // and not just the bridge's memory.
    ASSERT_EQ(sqlite3_open_v2(book().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT gruppe1, anschrift, briefanrede FROM adressen WHERE id = 8", -1, &query,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "Neu");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)), "Firma");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 2)), "Guten Tag");
    sqlite3_finalize(query);
    sqlite3_close(db);
}

TEST_F(BridgeProcessTest, EndsWhenTheCallersWindowIsDestroyed)
{
    AdrBridgeClient client;
    ASSERT_TRUE(start(client, {"/StartFromApp"}));
    HWND window = nvkWindows::registerWindow();
    ASSERT_TRUE(client.sendWindow(window));
    // An answered request shows that the bridge is serving with the window known before the window
    // is taken away.
    ASSERT_TRUE(client.send(ADRCMD_NOP6));
    nvkWindows::unregisterWindow(window);
    int exitCode = -1;
    ASSERT_TRUE(client.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(BridgeProcessTest, EndsWhenTheCallerGoesAway)
{
    AdrBridgeClient client;
    ASSERT_TRUE(start(client, {"/StartFromApp"}));
    // The caller in a process of its own registers its window and dies without a word.
    const pid_t caller = fork();
    // _exit skips destructors and exit handlers, so the window stays registered as after a crash,
    // and the child does not tear down its copies of the test framework and of the parent's
    // client.
    if (caller == 0) {
        AdrBridgeClient own;
        std::string error;
        HWND window = nvkWindows::registerWindow();
        const bool ok = own.connect(5000, error) && own.sendWindow(window) && own.send(ADRCMD_CREATE);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Collecting the child matters: until then it is a zombie, and its process id still counts as
    // in use.
    waitpid(caller, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The child cannot report failed checks to this process, so its exit code says whether it
    // connected and registered its window.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    int exitCode = -1;
    ASSERT_TRUE(client.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
    // The dead caller never removed its window object. The name is put together by hand, such as
    // "/nvk-1000-wnd-4711" for user 1000 and process 4711, and has to match the one the window
    // functions use.
    shm_unlink(("/nvk-" + std::to_string(geteuid()) + "-wnd-" + std::to_string(caller)).c_str());
}

TEST_F(BridgeProcessTest, WithoutWindowRunsUntilQuit)
{
    AdrBridgeClient client;
    // The bridge makes the objects itself here, so the permissions checked below are its own
    // choice and not the client's.
    ASSERT_TRUE(start(client, {"/StartFromApp"}, StartMode::bridgeCreates));
    for (const wchar_t* name : {kBlockName})
        EXPECT_EQ(fs::status("/dev/shm" + nvkSharedObjects::posixName(name, Kind::mapping)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    for (const wchar_t* name : {kWaitEventName, kDoneEventName})
        EXPECT_EQ(fs::status("/dev/shm" + nvkSharedObjects::posixName(name, Kind::event)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    int exitCode = -1;
    // One second covers about five waits of 200 ms; a bridge that took a missing window for a lost
    // one would have ended by then.
    EXPECT_FALSE(client.waitForExit(1000, exitCode));  // several wait periods without a window
    ASSERT_TRUE(client.send(ADRCMD_NOP6));
    EXPECT_FALSE(client.send(ADRCMD_QUIT, 500));
    ASSERT_TRUE(client.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(BridgeProcessTest, RefusesForeignBlocksAndEvents)
{
    struct Case {
        const char* name;
        const wchar_t* object;
        Kind kind;
        mode_t mode;
        bool otherUser;
        const char* reason;
    };
    // Mode 0622 lets others write but not read, and that alone is enough for a refusal.
    const Case cases[] = {
        {"block open to others", kBlockName, Kind::mapping, 0666, false, "open to other users (mode 0666)"},
        {"event open to others", kWaitEventName, Kind::event, 0622, false, "open to other users (mode 0622)"},
        {"block of another user", kBlockName, Kind::mapping, 0600, true, "belongs to user 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root can give a file to another user, so other users skip this row.
        if (c.otherUser && geteuid() != 0)
            continue;
        fs::remove(boxes());
        const std::string posix = nvkSharedObjects::posixName(c.object, c.kind);
        const int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        // The object is given room for its contents, so that the refusal comes from its mode or
        // owner and not from a size that is too small.
        ASSERT_EQ(ftruncate(fd, 4096 + (c.kind == Kind::mapping ? kBlockSize : 0)), 0);
        // The mode is set separately because the umask cuts the one given to shm_open: 0666 under
        // a umask of 022 would become 0644.
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        if (c.otherUser) {
            ASSERT_EQ(fchown(fd, 65534, 65534), 0);
        }
        close(fd);

        AdrBridgeClient client;
        ASSERT_TRUE(start(client, {"/StartFromApp"}, StartMode::startOnly));
        int exitCode = -1;
        ASSERT_TRUE(client.waitForExit(10000, exitCode));
        EXPECT_EQ(exitCode, 2);
        const std::string log = readFile(boxes());
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        struct stat info{};
        ASSERT_EQ(stat(("/dev/shm" + posix).c_str(), &info), 0);
        // The bridge may neither remove the foreign object nor tighten its mode; the mask strips
        // the file type bits before the comparison.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        // Two of the rows use the block's name, and O_EXCL makes shm_open fail if the object of an
        // earlier row still exists.
        for (const wchar_t* name : {kBlockName, kWaitEventName, kDoneEventName})
            for (const auto kind : {Kind::mapping, Kind::event})
                shm_unlink(nvkSharedObjects::posixName(name, kind).c_str());
    }
}

TEST_F(BridgeProcessTest, LanguageFromTheCommonBaseLibrary)
{
    struct Case {
        const char* name;
        bool basekit;
        std::vector<std::string> arguments;
        std::string language;  // as the common base library was told; "" when never told
        bool dllError;
    };
    // The program gets its arguments as separate strings, so a language switch counts only at the
    // start of one of them. In the last row everything after the equals sign is the language,
    // blank included.
    const Case cases[] = {
        {"switch", true, {"/StartFromApp", "/Lang=EN"}, "EN", false},
        {"default", true, {"/StartFromApp"}, "DE", false},
        {"no common base library", false, {"/StartFromApp", "Lang=EN"}, "", true},
        // Another argument's quotes, blanks or tabs never make a language of its text.
        {"quote and blank inside an argument", true, {"/StartFromApp", "say \"a /Lang=EN"}, "DE", false},
        {"tab inside an argument", true, {"/StartFromApp", "x\t/Lang=EN"}, "DE", false},
        {"blank inside the language", true, {"/StartFromApp", "/Lang=E N"}, "E N", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last row's library, which would otherwise make installBasekit throw or be
        // found in the row that needs it missing. The two logs go as well, so that they describe
        // this run alone.
        fs::remove_all(m_root + "/inst/Programs/Tools");
        fs::remove(languageLog());
        fs::remove(boxes());
        if (c.basekit)
            installBasekit();
        AdrBridgeClient client;
        ASSERT_TRUE(start(client, c.arguments));
        ASSERT_TRUE(client.send(ADRCMD_NOP6));  // serves in every case
        EXPECT_FALSE(client.send(ADRCMD_QUIT, 500));
        int exitCode = -1;
        ASSERT_TRUE(client.waitForExit(10000, exitCode));
        EXPECT_EQ(readFile(languageLog()), c.language);
        // Without it below the program's folder the search reports its failure; the dynamic
        // linker's own search may still find a build's library afterwards, so the failure
        // box that may follow is not asserted here (the loader's tests cover it).
        const std::string log = readFile(boxes());
        // Checks both directions: the message must be there without the library and absent with
        // it. 126 is the Windows error for a module that was not found, and the log shows the
        // box's line break as a backslash and an n.
        EXPECT_EQ(log.find("Error loading module: Basekit_100x64.dll\\n126") != std::string::npos, c.dllError)
            << log;
    }
}

#ifdef ADRBRIDGE_REAL_BASEKIT
// Built only if the build names a real library to use instead of the test's own. It checks that
// the library loads and offers what the bridge asks for, not which language it was told.
TEST_F(BridgeProcessTest, BindsTheRealCommonBaseLibrary)
{
    installBasekit(ADRBRIDGE_REAL_BASEKIT);
    AdrBridgeClient client;
    ASSERT_TRUE(start(client, {"/StartFromApp", "/Lang=EN"}));
    ASSERT_TRUE(client.send(ADRCMD_NOP6));
    EXPECT_FALSE(client.send(ADRCMD_QUIT, 500));
    int exitCode = -1;
    ASSERT_TRUE(client.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(readFile(boxes()), "");  // no "DLL Error": every service was found
}
#endif

TEST_F(BridgeProcessTest, SecondBridgeRefusesWhileOneServes)
{
    AdrBridgeClient first;
    ASSERT_TRUE(start(first, {"/StartFromApp"}));
    // Waits for an answer before starting the second program, so the first is certain to be the
    // one serving; otherwise the two could race for that place.
    ASSERT_TRUE(first.send(ADRCMD_NOP6));

    fs::remove(boxes());
    AdrBridgeClient second;
    // The second program must be left to itself: a client that connected would reach the first
    // bridge's block and events.
    ASSERT_TRUE(start(second, {"/StartFromApp"}, StartMode::startOnly));
    int exitCode = -1;
    ASSERT_TRUE(second.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 2);
    const std::string log = readFile(boxes());
    EXPECT_NE(log.find("another address bridge is serving already"), std::string::npos) << log;

    // The first one still serves every request, and once it has ended a new one may start.
    ASSERT_TRUE(first.send(ADRCMD_NOP6));
    EXPECT_FALSE(first.send(ADRCMD_QUIT, 500));
    ASSERT_TRUE(first.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
    AdrBridgeClient third;
    // The ended bridge must have given up its claim to serve, or this start would be refused like
    // the second one.
    ASSERT_TRUE(start(third, {"/StartFromApp"}));
    ASSERT_TRUE(third.send(ADRCMD_NOP6));
    EXPECT_FALSE(third.send(ADRCMD_QUIT, 500));
    ASSERT_TRUE(third.waitForExit(10000, exitCode));
}

TEST_F(BridgeProcessTest, EveryOrderlyEndRemovesTheBlockAndEvents)
{
    struct Case {
        const char* name;
        int signal;  // 0: the quit command
    };
    // The three signals would each end a process by default without any cleaning up, so the exit
    // code 0 expected below shows that the bridge handles them.
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"quit", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdrBridgeClient client;
        ASSERT_TRUE(start(client, {"/StartFromApp"}, StartMode::bridgeCreates));
        // The answer shows that the bridge is up and serving before a signal is sent; one that
        // came during its start would test something else.
        ASSERT_TRUE(client.send(ADRCMD_NOP6));
        if (c.signal == 0) {
            // Has to be sent before the client closes, because the command travels through the
            // block. A signal needs only the process id, which the client still knows afterwards.
            EXPECT_FALSE(client.send(ADRCMD_QUIT, 500));
        }
        // The caller lets go first; the bridge is then the last holder.
        client.close();
        if (c.signal != 0) {
            ASSERT_EQ(kill(client.pid(), c.signal), 0);
        }
        int exitCode = -1;
        ASSERT_TRUE(client.waitForExit(10000, exitCode));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(namesLeft(), std::vector<std::string>{});
    }
}

TEST_F(BridgeProcessTest, BlockOfADeadBridgeIsTakenOver)
{
    // A bridge killed outright leaves its objects behind, held by nobody.
    {
        AdrBridgeClient killed;
        ASSERT_TRUE(start(killed, {"/StartFromApp"}, StartMode::bridgeCreates));
        ASSERT_TRUE(killed.send(ADRCMD_NOP6));
        killed.close();
        // SIGKILL cannot be caught, so the bridge has no chance to remove its names.
        ASSERT_EQ(kill(killed.pid(), SIGKILL), 0);
        int exitCode = -1;
        // The wait makes sure that the killed process is gone, so the next bridge meets its
        // leftovers and not a bridge still serving. The exit code has no meaning here and is not
        // checked.
        ASSERT_TRUE(killed.waitForExit(10000, exitCode));
    }
    AdrBridgeClient next;
    // The prefix is unchanged, so this bridge comes upon the same names and must serve through
    // them instead of refusing to start.
    ASSERT_TRUE(start(next, {"/StartFromApp"}, StartMode::bridgeCreates));
    ASSERT_TRUE(next.send(ADRCMD_NOP6));
    EXPECT_FALSE(next.send(ADRCMD_QUIT, 500));
    next.close();
    int exitCode = -1;
    ASSERT_TRUE(next.waitForExit(10000, exitCode));
    EXPECT_EQ(exitCode, 0);
    // The names that were taken over must also disappear with their new holder.
    EXPECT_EQ(namesLeft(), std::vector<std::string>{});
}

}  // namespace
