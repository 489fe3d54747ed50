/*
 * Serves tick counts, performance counters, calendar times and sleeps from either the system
 * clocks or one process-wide manual clock. Each call looks at the manual flag under the clock's
 * mutex and falls back to the system when it is off. In manual mode all readings derive from the
 * same current time, so a sleep or an advance moves them together.
 */
#include "WinTime.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

struct ManualClock {
    std::mutex mutex;
    bool manual = false;
    long long start = 0;
    // UTC milliseconds since 1970, like start; the monotonic counters use only the difference
    // between the two.
    long long now = 0;
    std::vector<DWORD> sleeps;
};

// Created on first use, so it is ready even for calls made during static initialisation.
ManualClock& manualClock()
{
    static ManualClock clock;
    return clock;
}

long long systemUtcMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Milliseconds of the monotonic counters; false when the system clock is in use.
bool manualElapsed(long long& elapsed)
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    if (!c.manual)
        return false;
    // The extra second keeps the counters from starting at zero: a clock started at 5000 and
    // advanced by 250 reads 1250.
    elapsed = c.now - c.start + 1000;
    return true;
}

long long utcMilliseconds()
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    return c.manual ? c.now : systemUtcMilliseconds();
}

void fill(SYSTEMTIME* time, const std::tm& parts, long long milliseconds)
{
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    // The remainder of a negative number is negative in C++, so it is shifted into 0 to 999: -1
    // gives 999.
    time->wMilliseconds = static_cast<WORD>(((milliseconds % 1000) + 1000) % 1000);
}

// Rounds down rather than toward zero, so that times before 1970 fit the milliseconds computed in
// fill: -1 becomes second -1 plus 999 ms.
std::time_t secondsOf(long long milliseconds)
{
    return static_cast<std::time_t>(milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000);
}

}  // namespace

namespace nvkClock {

void useManualClock(long long utcMilliseconds)
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    c.manual = true;
    c.start = c.now = utcMilliseconds;
    c.sleeps.clear();
}

void advance(long long milliseconds)
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    c.now += milliseconds;
}

void useSystemClock()
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    // The recorded sleeps stay readable until clearSleeps or the next useManualClock.
    c.manual = false;
}

bool isManual()
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    return c.manual;
}

std::vector<DWORD> sleeps()
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    return c.sleeps;
}

void clearSleeps()
{
    ManualClock& c = manualClock();
    std::lock_guard lock(c.mutex);
    c.sleeps.clear();
}

}  // namespace nvkClock

void Sleep(DWORD milliseconds)
{
    {
        // The inner block releases the mutex before the real wait below; otherwise a sleeping
        // thread would block every other clock call.
        ManualClock& c = manualClock();
        std::lock_guard lock(c.mutex);
        if (c.manual) {
            c.sleeps.push_back(milliseconds);
            c.now += milliseconds;
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ULONGLONG GetTickCount64()
{
    long long elapsed = 0;
    if (manualElapsed(elapsed))
        return static_cast<ULONGLONG>(elapsed);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec / 1000000);
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the count wraps to zero after about 49.7 days; differences taken
    // in DWORD arithmetic remain right across one wrap.
    return static_cast<DWORD>(GetTickCount64());
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    if (!counter)
        return FALSE;
    long long elapsed = 0;
    if (manualElapsed(elapsed)) {
        // Milliseconds to microseconds, to match the fixed frequency of 1,000,000.
        counter->QuadPart = elapsed * 1000;
        return TRUE;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    counter->QuadPart = static_cast<LONGLONG>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000;
    return TRUE;
}

void GetSystemTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    // Read once, so that the seconds and the millisecond part belong to the same instant.
    const long long milliseconds = utcMilliseconds();
    const std::time_t seconds = secondsOf(milliseconds);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    fill(time, parts, milliseconds);
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    const long long milliseconds = utcMilliseconds();
    const std::time_t seconds = secondsOf(milliseconds);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    fill(time, parts, milliseconds);
}
