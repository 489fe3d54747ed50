/*
 * Checks a mixed set of Win32 calls: clocks, key states, critical sections, code pages, number
 * parsing, file search and copy, paths, environment strings and debug output. The tests don't
 * build on each other, but several change state that belongs to the whole process, such as the
 * clock, the numeric locale or an environment variable, and put it back for those that follow.
 * Where a test walks a table, SCOPED_TRACE names the failing row. GetLastError is read directly
 * after the call it belongs to.
 */
#include "TestFolder.h"
#include "WinCodePages.h"
#include "WinError.h"
#include "WinFiles.h"
#include "WinInput.h"
#include "WinText.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using nvkWinText::fromUtf8;

TEST(WinClock, ManualClockDrivesEveryClockAndSleep)
{
    // 2024-02-29 23:59:59.500 UTC, a Thursday.
    nvkClock::useManualClock(1709251199500LL);
    const DWORD ticks = GetTickCount();
    LARGE_INTEGER before, frequency;
    QueryPerformanceCounter(&before);
    QueryPerformanceFrequency(&frequency);
    Sleep(100);
    Sleep(500);
    EXPECT_EQ(nvkClock::sleeps(), (std::vector<DWORD>{100, 500}));
    EXPECT_EQ(GetTickCount() - ticks, 600u);
    LARGE_INTEGER after;
    QueryPerformanceCounter(&after);
    // Multiplying first keeps the milliseconds; dividing 0.6 seconds' worth of counts by the
    // frequency in whole numbers would give 0.
    EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 600);

    // 23:59:59.500 plus 600 ms is 00:00:00.100 of the next day, which after the leap day is 1
    // March. Weekdays count from Sunday as 0, so Friday is 5.
    SYSTEMTIME time;
    GetSystemTime(&time);
    EXPECT_EQ(time.wYear, 2024);
    EXPECT_EQ(time.wMonth, 3);
    EXPECT_EQ(time.wDay, 1);
    EXPECT_EQ(time.wDayOfWeek, 5);
    EXPECT_EQ(time.wHour, 0);
    EXPECT_EQ(time.wSecond, 0);
    EXPECT_EQ(time.wMilliseconds, 100);
    nvkClock::useSystemClock();
    EXPECT_FALSE(nvkClock::isManual());
    GetSystemTime(&time);
    EXPECT_GE(time.wYear, 2024);
}

TEST(WinKeyboard, KeysHeldAreReported)
{
    nvkKeyboard::releaseAll();
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    nvkKeyboard::setKeyDown(VK_CONTROL, true);
    // A held key sets the top bit of the SHORT, which makes the result negative.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_LEFT), 0);
    nvkKeyboard::setKeyDown(VK_CONTROL, false);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    // Neither number is a virtual-key code, as those fit in one byte; the answer is "not held".
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(300), 0);
}

TEST(WinCriticalSection, OneThreadMayEnterTwiceOthersWait)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    // Starts as TRUE, so the check below fails unless the thread really ran and was refused.
    BOOL otherGotIn = TRUE;
    // Trying instead of entering matters: a thread blocked in EnterCriticalSection would hang the
    // join, as this thread still holds the section.
    std::thread other([&] { otherGotIn = TryEnterCriticalSection(&section); });
    other.join();
    EXPECT_FALSE(otherGotIn);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

TEST(WinCodePages, ConversionsBothWays)
{
    struct Case {
        const char* name;
        UINT codePage;
        std::string bytes;
        std::wstring text;
    };
    // The literals are split before e because it is a hex digit and would be read as part of the
    // escape. "Größe €" has 7 characters: 11 bytes in UTF-8, but 7 in code page 1252, where the
    // euro is 80. The CP_ACP row uses 84 and 93, the curly quotes of 1252.
    const Case cases[] = {
        {"utf-8 umlauts", CP_UTF8, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", L"Gr\u00f6\u00dfe \u20ac"},
        {"1252 umlauts and euro", 1252, "Gr\xF6\xDF" "e \x80", L"Gr\u00f6\u00dfe \u20ac"},
        {"system code page is 1252", CP_ACP, "\x84" "a\x93", L"\u201ea\u201c"},
        {"ascii", 1252, "DN 100", L"DN 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wchar_t wide[64] = {};
        const int chars = MultiByteToWideChar(c.codePage, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), wide, 64);
        EXPECT_EQ(std::wstring(wide, static_cast<std::size_t>(chars)), c.text);
        char narrow[64] = {};
        const int bytes = WideCharToMultiByte(c.codePage, 0, c.text.data(), static_cast<int>(c.text.size()), narrow, 64,
                                              nullptr, nullptr);
        EXPECT_EQ(std::string(narrow, static_cast<std::size_t>(bytes)), c.bytes);
    }
    // Sizes, terminators, missing characters and bad code pages.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    // Room for two where "abc" with its terminator needs four: the call returns 0 and sets an
    // error instead of cutting the text.
    wchar_t small[2];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char narrow[8] = {};
    BOOL usedDefault = FALSE;
    // The Chinese character does not exist in 1252, so it becomes a question mark and the flag
    // reports the loss.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"a\u4e2d", 2, narrow, 8, nullptr, &usedDefault), 2);
    EXPECT_EQ(std::string(narrow, 2), "a?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WinNumbers, DecimalPointIsAlwaysAPoint)
{
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = saved ? saved : "C";
    // If the locale is missing, setlocale changes nothing and the cases run under the previous
    // one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed, a comma locale
    struct Case {
        const wchar_t* text;
        double number;
        int integer;
    };
    // Parsing skips leading blanks and stops at the first character that doesn't fit. So "1e3" is
    // 1000 as a double but 1 as an integer, and "2,5" is 2 even under a comma locale. Integers out
    // of range stop at INT_MAX or INT_MIN.
    const Case cases[] = {
        {L"12.5", 12.5, 12},   {L"  -3.25mm", -3.25, -3}, {L"+7", 7.0, 7},      {L"1e3", 1000.0, 1},
        {L"abc", 0.0, 0},      {L"", 0.0, 0},             {L"2,5", 2.0, 2},     {L"99999999999", 99999999999.0, INT_MAX},
        {L"-99999999999", -99999999999.0, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nvkWinText::toUtf8(c.text));
        EXPECT_DOUBLE_EQ(_wtof(c.text), c.number);
        EXPECT_EQ(_wtoi(c.text), c.integer);
    }
    // The loop uses EXPECT and not ASSERT, so the locale is restored even after a failed case.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(WinFiles, FindCopyAndAttributes)
{
    TestFolder folder;
    for (const char* name : {"EquInsu_a.csv", "equinsu_B.CSV", "EquInsu_c.txt", "Other.csv"})
        std::ofstream(folder.file(name)) << name;
    std::filesystem::create_directory(folder.file("EquInsu_dir.csv"));

    struct Case {
        const char* pattern;
        std::vector<std::wstring> expected;
    };
    // Matching ignores case and includes the directory. The order is compared too: capitals sort
    // before small letters, so equinsu_B.CSV comes last.
    const Case cases[] = {
        {"EquInsu_*.csv", {L"EquInsu_a.csv", L"EquInsu_dir.csv", L"equinsu_B.CSV"}},
        {"*.txt", {L"EquInsu_c.txt"}},
        {"?ther.*", {L"Other.csv"}},
        {"*.lbl", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW data;
        const std::wstring pattern = fromUtf8(folder.path() + "\\" + c.pattern);
        HANDLE search = FindFirstFileW(pattern.c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do
                found.push_back(data.cFileName);
            while (FindNextFileW(search, &data));
            // A search that runs out ends with ERROR_NO_MORE_FILES, while one without a single
            // match gets no handle and ERROR_FILE_NOT_FOUND.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
            EXPECT_TRUE(FindClose(search));
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        }
        EXPECT_EQ(found, c.expected);
    }
    EXPECT_EQ(GetFileAttributesW(fromUtf8(folder.file("EquInsu_dir.csv")).c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(fromUtf8(folder.file("none")).c_str()), INVALID_FILE_ATTRIBUTES);

    const std::wstring from = fromUtf8(folder.file("Other.csv"));
    const std::wstring to = fromUtf8(folder.file("Copy.csv"));
    // TRUE means fail if the target exists: the first copy works and the second is refused. With
    // FALSE the target is replaced, which its content proves, as each file holds its own name.
    EXPECT_TRUE(CopyFileW(from.c_str(), to.c_str(), TRUE));
    SetLastError(0);
    EXPECT_FALSE(CopyFileW(from.c_str(), to.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFileW(fromUtf8(folder.file("EquInsu_c.txt")).c_str(), to.c_str(), FALSE));
    std::ifstream copied(folder.file("Copy.csv"));
    std::string content;
    std::getline(copied, content);
    EXPECT_EQ(content, "EquInsu_c.txt");
    EXPECT_TRUE(DeleteFileW(to.c_str()));
    EXPECT_FALSE(DeleteFileW(to.c_str()));
}

TEST(WinFiles, PathsAndEnvironment)
{
    TestFolder folder;
    std::ofstream(folder.file("f.txt")) << "x";
    wchar_t buffer[MAX_PATH];
    const std::wstring messy = fromUtf8(folder.path() + "/./f.txt");
    const DWORD length = GetLongPathNameW(messy.c_str(), buffer, MAX_PATH);
    EXPECT_EQ(std::wstring(buffer, length), fromUtf8(std::filesystem::canonical(folder.file("f.txt")).string()));
    EXPECT_EQ(GetShortPathNameW(fromUtf8(folder.file("none")).c_str(), buffer, MAX_PATH), 0u);

    setenv("NVK_TEST_ROOT", "C:/Windows", 1);
    unsetenv("NVK_TEST_MISSING");
    struct Case {
        const wchar_t* input;
        const wchar_t* expected;
    };
    // Unknown names and lone percent signs stay as they are. In the last row the percent sign
    // after NVK_TEST_MISSING closes no known name, so it opens the next one and %NVK_TEST_ROOT% is
    // still expanded.
    const Case cases[] = {
        {L"%NVK_TEST_ROOT%\\media\\", L"C:/Windows\\media\\"},
        {L"%NVK_TEST_MISSING%x", L"%NVK_TEST_MISSING%x"},
        {L"100% sure", L"100% sure"},
        {L"%NVK_TEST_MISSING%NVK_TEST_ROOT%", L"%NVK_TEST_MISSINGC:/Windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nvkWinText::toUtf8(c.input));
        // The size from the first call includes the terminator, and the second call must return
        // the same number.
        const DWORD needed = ExpandEnvironmentStringsW(c.input, nullptr, 0);
        std::vector<wchar_t> out(needed);
        EXPECT_EQ(ExpandEnvironmentStringsW(c.input, out.data(), needed), needed);
        EXPECT_EQ(std::wstring(out.data()), c.expected);
    }
    // The other tests in this process start without it.
    unsetenv("NVK_TEST_ROOT");
    const DWORD tempLength = GetTempPathW(MAX_PATH, buffer);
    EXPECT_EQ(buffer[tempLength - 1], L'/');

    nvkDebugOutput::clear();
    OutputDebugStringW(L"control module gone");
    EXPECT_EQ(nvkDebugOutput::lines(), std::vector<std::wstring>{L"control module gone"});
}

}  // namespace
