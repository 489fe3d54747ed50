/*
 * Checks the Windows module calls against real shared objects on Linux. The tests copy a small
 * built library into a temporary folder under various names, load it, and call a function in it
 * that returns 42 to prove the handle works. Handles are reference counted and have to be known to
 * the module layer before a symbol lookup succeeds, whether through loading or through adoption.
 * Failures are told apart by the last-error code, which the tests set to 0 first so that a stale
 * value cannot pass.
 */
#include "WinModules.h"

#include "TestFolder.h"
#include "WinError.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using nvkWinText::fromUtf8;

using AnswerFn = int (*)();
using AddressFn = const void* (*)();

// Resolves symbolic links, since the temporary folder may itself be reached through one. The file
// must exist, or fs::canonical throws.
std::wstring canonical(const std::string& path)
{
    return fromUtf8(fs::canonical(path).string());
}

// A failed lookup gives -1, so it shows as a mismatch with 42 instead of a call through a null
// pointer.
int callAnswer(HMODULE module)
{
    auto fn = reinterpret_cast<AnswerFn>(GetProcAddress(module, "testModuleAnswer"));
    return fn ? fn() : -1;
}

TEST(WinModules, FileNameCandidates)
{
    struct Case {
        const char* name;
        std::wstring input;
        std::vector<std::wstring> expected;
    };
    // The name as given comes first, then lib plus the lower-case stem, the stem as written, and
    // the stem in lower case. For my_lib.dll the last two are equal and appear once, which leaves
    // three names. The _100x64 ending is dropped, while _lib stays part of the stem.
    const Case cases[] = {
        {"build tag dropped", L"Basekit_100x64.dll", {L"Basekit_100x64.dll", L"libbasekit.so", L"Basekit.so", L"basekit.so"}},
        {"dbx module", L"Solidbase_2k3x64.dbx", {L"Solidbase_2k3x64.dbx", L"libsolidbase.so", L"Solidbase.so", L"solidbase.so"}},
        {"32-bit tag", L"Contactbase_100x32.dll", {L"Contactbase_100x32.dll", L"libcontactbase.so", L"Contactbase.so", L"contactbase.so"}},
        {"underscore not a tag", L"my_lib.dll", {L"my_lib.dll", L"libmy_lib.so", L"my_lib.so"}},
        {"already a shared object", L"libfoo.so", {L"libfoo.so"}},
        {"no extension", L"Tubecore", {L"Tubecore", L"libtubecore.so", L"Tubecore.so", L"tubecore.so"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkWinModules::fileNameCandidates(c.input), c.expected);
    }
}

TEST(WinModules, LoadByPathFindsFunctionsAndPath)
{
    TestFolder folder;
    const std::string path = folder.file("Testlib_100x64.dll");
    // The copy is a shared object despite its .dll name; loading by full path must not depend on
    // the extension.
    fs::copy_file(WIN32_TEST_MODULE, path);

    HMODULE module = LoadLibraryW(fromUtf8(path).c_str());
    ASSERT_NE(module, nullptr) << nvkWinModules::lastLoadFailure();
    EXPECT_EQ(callAnswer(module), 42);
    // The lookup serves data as well as functions: this symbol is an int variable.
    auto marker = reinterpret_cast<int*>(GetProcAddress(module, "testModuleMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(*marker, 7);

    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    // The returned length leaves out the terminator, so it is the exact length of the string.
    EXPECT_EQ(std::wstring(buffer, length), canonical(path));

    auto own = reinterpret_cast<AddressFn>(GetProcAddress(module, "testModuleOwnAddress"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(nvkWinModules::moduleOfAddress(own()), module);

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "noSuchFunction"), nullptr);
    // A known module without the symbol gives this code; a handle that is not a loaded module
    // gives ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(WinModules, WindowsNameMapsToSharedObjectBesideIt)
{
    TestFolder folder;
    fs::copy_file(WIN32_TEST_MODULE, folder.file("libtestlib.so"));
    HMODULE module = LoadLibraryA(folder.file("Testlib_100x64.dll").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(callAnswer(module), 42);
    // The path reported is that of the file really loaded, not the name asked for.
    EXPECT_EQ(nvkWinModules::modulePath(module), canonical(folder.file("libtestlib.so")));
    FreeLibrary(module);
}

TEST(WinModules, MissingLibraryGivesModNotFound)
{
    TestFolder folder;
    const struct {
        const char* name;
        std::string request;
    } cases[] = {
        {"full path", folder.file("Missing_100x64.dll")},
        {"backslash path", folder.path() + "\\Missing.dll"},
        {"bare name", "NoSuchLibraryAnywhere_100x64.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(c.request.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
}

// A library file cut short is refused before the dynamic linker maps it: mapped, the first
// touch of a missing page ends the process with SIGBUS.
TEST(WinModules, LibraryCutShortIsRefusedWithBadFormat)
{
    TestFolder folder;
    fs::copy_file(WIN32_TEST_MODULE, folder.file("whole.so"));
    // The loadable segments of the small test library end within its first 20 kB.
    for (std::uintmax_t kept : {std::uintmax_t(10), std::uintmax_t(100), std::uintmax_t(3000), std::uintmax_t(12000)}) {
        SCOPED_TRACE(kept);
        // A new name for each length keeps the copies apart, so no load can be answered by an
        // earlier one. Ten bytes end inside the ELF header, while the longer pieces lose later
        // parts of the file.
        const std::string path = folder.file("Cut" + std::to_string(kept) + ".so");
        fs::copy_file(WIN32_TEST_MODULE, path);
        fs::resize_file(path, kept);
        EXPECT_NE(nvkWinModules::damagedLibraryReason(path).find("cut short"), std::string::npos);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
        EXPECT_NE(nvkWinModules::lastLoadFailure().find("cut short"), std::string::npos);
    }
    // The uncut copy must pass, or a check that refused everything would satisfy the loop above.
    EXPECT_EQ(nvkWinModules::damagedLibraryReason(folder.file("whole.so")), "");
}

TEST(WinModules, BareNameUsesLoadedModuleThenLibraryPath)
{
    TestFolder folder;
    fs::copy_file(WIN32_TEST_MODULE, folder.file("Pathlib_100x64.dll"));

    SetLastError(0);
    // The file exists in the folder, but GetModuleHandleW finds modules already loaded and does
    // not load one.
    EXPECT_EQ(GetModuleHandleW(L"Pathlib_100x64.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // Folders are separated by colons, and one that does not exist must not stop the search.
    setenv("NORVAK_LIBRARY_PATH", ("/nonexistent:" + folder.path()).c_str(), 1);
    HMODULE first = LoadLibraryW(L"Pathlib_100x64.dll");
    // Unset before the assertion, so a failed load cannot leave the variable behind for later
    // tests.
    unsetenv("NORVAK_LIBRARY_PATH");
    ASSERT_NE(first, nullptr);

    // Loaded once, it is found by name (any case) without the search path.
    EXPECT_EQ(GetModuleHandleW(L"PATHLIB_100X64.DLL"), first);
    HMODULE second = LoadLibraryW(L"Pathlib_100x64.dll");
    EXPECT_EQ(second, first);

    // Two references: the first FreeLibrary leaves it loaded, the second unloads it.
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(callAnswer(first), 42);
    EXPECT_TRUE(FreeLibrary(first));
    SetLastError(0);
    // After the last reference is gone the handle counts as unknown, so the error names the
    // module, not the symbol.
    EXPECT_EQ(GetProcAddress(first, "testModuleAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleW(L"Pathlib_100x64.dll"), nullptr);
}

TEST(WinModules, HandleOpenedElsewhereCanBeAdopted)
{
    TestFolder folder;
    fs::copy_file(WIN32_TEST_MODULE, folder.file("Adopted_100x64.dll"));
    void* raw = dlopen(folder.file("Adopted_100x64.dll").c_str(), RTLD_NOW);
    ASSERT_NE(raw, nullptr);
    // A valid dlopen handle is still refused until it has been adopted; adopting returns the same
    // value.
    EXPECT_EQ(GetProcAddress(static_cast<HMODULE>(raw), "testModuleAnswer"), nullptr);
    HMODULE adopted = nvkWinModules::adoptHandle(raw);
    EXPECT_EQ(adopted, static_cast<HMODULE>(raw));
    EXPECT_EQ(callAnswer(adopted), 42);
    EXPECT_EQ(nvkWinModules::modulePath(adopted), canonical(folder.file("Adopted_100x64.dll")));
    // Gives back the reference taken by this test's own dlopen.
    dlclose(raw);
}

TEST(WinModules, ForeignHandleIsRefused)
{
    int notAModule = 0;
    auto* bogus = reinterpret_cast<HMODULE>(&notAModule);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(bogus, "testModuleAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(FreeLibrary(bogus));
    // Null is refused here, although nvkWinModules::modulePath takes null to mean the program
    // itself.
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
}

TEST(WinModules, ProgramModuleAndShortBuffer)
{
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    const std::wstring expected = canonical("/proc/self/exe");
    EXPECT_EQ(nvkWinModules::modulePath(program), expected);
    EXPECT_EQ(nvkWinModules::modulePath(nullptr), expected);

    wchar_t small[5];
    SetLastError(0);
    // Five characters hold four of the path and the terminator, so /home/x would become /hom. The
    // result is then the buffer size, not the number of characters copied.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(small), expected.substr(0, 4));
}

TEST(WinModules, AccessTestsExistence)
{
    TestFolder folder;
    fs::copy_file(WIN32_TEST_MODULE, folder.file("there.dll"));
    // Mode 0 asks just whether the file exists, and 0 is the answer for yes.
    EXPECT_EQ(_waccess(fromUtf8(folder.file("there.dll")).c_str(), 0), 0);
    EXPECT_NE(_waccess(fromUtf8(folder.file("absent.dll")).c_str(), 0), 0);
}

}  // namespace
