/*
 * Runs the registry calls against a text file in a test folder and checks both their results and
 * what ends up in that file. The fixture points the registry at registry.reg before a test and
 * takes the path away afterwards. A test either writes through key handles, calls reload() and
 * reads the values back from disk, or writes the file by hand and checks how it is parsed. One
 * test forks to show that two processes share the file.
 */
#include "WinRegistry.h"

#include "TestFolder.h"
#include "WinError.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Binary mode returns the exact bytes, which the corrupt-file test compares. A file that can't be
// opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// registry call looks.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { nvkRegistry::setFilePath(m_folder.file("registry.reg")); }
    void TearDown() override { nvkRegistry::setFilePath(""); }

    // Forces the next call to read the file again, as a new process would.
    void reload()
    {
        nvkRegistry::setFilePath(m_folder.file("other.reg"));
        nvkRegistry::setFilePath(m_folder.file("registry.reg"));
    }

    // Any failure comes back as "<missing>", also a value too long for the buffer. The type is not
    // checked.
    std::wstring queryText(HKEY key, const wchar_t* name)
    {
        wchar_t buffer[260] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
            return L"<missing>";
        return buffer;
    }

    // The size is in bytes and counts the terminator: "x" is stored as 2 * sizeof(wchar_t) bytes.
    LONG setText(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
    {
        return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    TestFolder m_folder;
};

TEST_F(RegistryTest, ValuesSurviveTheFile)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Norvak\\Tagsmith", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    // One string with what a line-based text file finds hard: quotes, backslash, line break, tab,
    // non-ASCII letters, a character above U+FFFF and a control character.
    const std::wstring tricky = L"Etikett \"A\"\\B\nzweite Zeile\t\u00e4\u00df \U0001F600 \x01";
    ASSERT_EQ(setText(key, L"LastLabel", tricky), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, nullptr, L"default value"), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, L"Media", L"%SystemRoot%\\media", REG_EXPAND_SZ), ERROR_SUCCESS);
    const DWORD count = 0xDEADBEEF;
    ASSERT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count),
              ERROR_SUCCESS);
    const BYTE blob[] = {0x00, 0xFF, 0x10};
    ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::string text = readFile(m_folder.file("registry.reg"));
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Norvak\\Tagsmith]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Count\"=dword:deadbeef"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Blob\"=hex:00,ff,10"), std::string::npos) << text;

    reload();
    // The path and, below, the name lastlabel differ in case from what was created; both lookups
    // have to ignore case.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\norvak\\TAGSMITH", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(queryText(key, L"lastlabel"), tricky);
    EXPECT_EQ(queryText(key, L""), L"default value");
    EXPECT_EQ(queryText(key, L"Media"), L"%SystemRoot%\\media");

    DWORD number = 0, size = sizeof number, type = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, count);

    BYTE bytes[8] = {};
    size = sizeof bytes;
    ASSERT_EQ(RegQueryValueExW(key, L"Blob", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(bytes, blob, 3), 0);
    // The query for Blob left the real size, 3, in this variable, so it needs the buffer's size
    // again.
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExW(key, L"Empty", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    RegCloseKey(key);

    // The key keeps the case it was created with.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\norvak", 0, KEY_READ, &key), ERROR_SUCCESS);
    wchar_t name[64];
    // Counted in characters, unlike the byte sizes of RegQueryValueExW, and set again later
    // because the call writes to it.
    DWORD chars = 64;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"Tagsmith");
    chars = 64;
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SizesAndMissingThings)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Test", &key), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, L"Name", L"abcdef"), ERROR_SUCCESS);

    // Without a buffer the call only reports the size: six letters and the terminator, 7
    // characters. A buffer for three gets ERROR_MORE_DATA and again the full size, so a caller can
    // allocate and retry.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7 * sizeof(wchar_t));
    wchar_t small[3];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7 * sizeof(wchar_t));

    EXPECT_EQ(queryText(key, L"Absent"), L"<missing>");
    EXPECT_EQ(RegDeleteValueW(key, L"Absent"), ERROR_FILE_NOT_FOUND);
    const DWORD wrongSize = 1;
    EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wrongSize), 2),
              ERROR_INVALID_PARAMETER);

    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nothing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    // The literal holds two backslashes in a row, which makes an empty key name between Software
    // and Twice.
    EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\\\Twice", &missing), ERROR_INVALID_NAME);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingKeys)
{
    HKEY child = nullptr, parent = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\A\\B", &child), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\A", &parent), ERROR_SUCCESS);
    ASSERT_EQ(setText(child, L"V", L"x"), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(parent, L"B"), ERROR_SUCCESS);
    // The handle outlives its key. Reads through it fail, and a write reports ERROR_KEY_DELETED
    // instead of bringing the key back.
    EXPECT_EQ(queryText(child, L"V"), L"<missing>");
    EXPECT_EQ(RegSetValueExW(child, L"V", 0, REG_BINARY, nullptr, 0), ERROR_KEY_DELETED);

    ASSERT_EQ(RegCreateKeyW(parent, L"C\\D", &child), ERROR_SUCCESS);
    RegCloseKey(child);
    // Removes A with C and D below it, although parent still has A open. The reload then proves
    // that the deletion reached the file.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\A"), ERROR_SUCCESS);
    reload();
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\A", &gone), ERROR_FILE_NOT_FOUND);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, CorruptFileIsReportedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const std::string header = "NORVAK REGISTRY 1\n";
    // D800 is half of a surrogate pair and no character by itself. The byte C3 opens a two-byte
    // UTF-8 sequence, but 28 can't continue one. The 4 in hex(4) is REG_DWORD, which has its own
    // dword: form, so this second spelling is refused.
    const Case cases[] = {
        {"no header", "[HKEY_CURRENT_USER\\X]\n", 1},
        {"wrong version", "NORVAK REGISTRY 2\n", 1},
        {"value before key", header + "\"A\"=dword:00000001\n", 2},
        {"unknown root", header + "[HKEY_NOWHERE\\X]\n", 2},
        {"empty key part", header + "[HKEY_CURRENT_USER\\\\X]\n", 2},
        {"unclosed key", header + "[HKEY_CURRENT_USER\\X\n", 2},
        {"short dword", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=dword:1\n", 3},
        {"bad hex", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=hex:0g\n", 3},
        {"unterminated text", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=sz:\"abc\n", 3},
        {"unknown escape", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=sz:\"a\\qb\"\n", 3},
        {"surrogate escape", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=sz:\"\\x{D800}\"\n", 3},
        {"unknown type", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=float:1.0\n", 3},
        {"trailing text", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=sz:\"a\" b\n", 3},
        {"duplicate value", header + "[HKEY_CURRENT_USER\\X]\n@=sz:\"a\"\n@=sz:\"b\"\n", 4},
        {"bad utf-8", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=sz:\"\xC3\x28\"\n", 3},
        {"typed hex of a known type", header + "[HKEY_CURRENT_USER\\X]\n\"A\"=hex(4):01,00,00,00\n", 3},
    };
    const std::string path = m_folder.file("registry.reg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.text);
        reload();
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"X", &key), ERROR_REGISTRY_CORRUPT);
        // Creating must fail as well, since a write based on a half-read file would lose the rest
        // of it.
        EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Y", &key), ERROR_REGISTRY_CORRUPT);
        const std::string error = nvkRegistry::lastFileError();
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("line " + std::to_string(c.line) + ":"), std::string::npos) << error;
        EXPECT_EQ(readFile(path), c.text);
    }

    // Mended by hand, the file is read again.
    writeFile(path, header + "; comment\n\n[HKEY_CURRENT_USER\\X]\r\n@=sz:\"ok\"\r\n");
    // There is no reload() here, so the open itself has to pick up the new text after the earlier
    // failures. The value must come back without the carriage return of its CRLF line ending.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"X", &key), ERROR_SUCCESS);
    EXPECT_EQ(queryText(key, nullptr), L"ok");
    EXPECT_EQ(nvkRegistry::lastFileError(), "");
    RegCloseKey(key);
}

TEST_F(RegistryTest, ChangesOfAnotherProcessAreSeen)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Shared", &key), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, L"Mine", L"parent"), ERROR_SUCCESS);
    const pid_t child = fork();
    if (child == 0) {
        HKEY childKey = nullptr;
        const std::wstring text = L"child";
        const bool ok = RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Shared", &childKey) == ERROR_SUCCESS &&
                        RegSetValueExW(childKey, L"Theirs", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        // _exit skips the destructors and exit handlers copied from the parent. The exit status
        // carries the result because a failed expectation in the child would not count in the
        // parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The key was opened before the fork and nothing calls reload(), so the query has to notice
    // the changed file. The child's write must also have kept Mine.
    EXPECT_EQ(queryText(key, L"Theirs"), L"child");
    EXPECT_EQ(queryText(key, L"Mine"), L"parent");
    RegCloseKey(key);
}

TEST(RegistryPlace, FileLivesInTheUsersConfigFolder)
{
    const char* savedFile = std::getenv("NORVAK_REGISTRY_FILE");
    // Copied because the pointer from getenv may no longer be valid after unsetenv.
    const std::string saved = savedFile ? savedFile : "";
    unsetenv("NORVAK_REGISTRY_FILE");
    setenv("XDG_CONFIG_HOME", "/tmp/somewhere", 1);
    nvkRegistry::setFilePath("");
    EXPECT_EQ(nvkRegistry::filePath(), "/tmp/somewhere/norvak/registry.reg");
    if (savedFile)
        setenv("NORVAK_REGISTRY_FILE", saved.c_str(), 1);
}

}  // namespace
