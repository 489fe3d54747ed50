// Clocks and waits of the Win32 stand-ins. They read the system clock unless a test switches to
// the manual clock: then every clock reads it, and Sleep records its wait and moves the clock on
// instead of waiting, so that code which waits runs fast and gives the same times every run.
#pragma once

#include "WinTypes.h"

#include <vector>

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;  // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

struct LARGE_INTEGER {
    LONGLONG QuadPart = 0;
};

void Sleep(DWORD milliseconds);
// Milliseconds since the system started (since the manual clock started, plus one second).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// A counter in microseconds: the frequency is 1,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void GetSystemTime(SYSTEMTIME* time);  // UTC
void GetLocalTime(SYSTEMTIME* time);   // the time zone of TZ

namespace nvkClock {

// From now on the clocks read a manual clock that starts at the given UTC time (milliseconds
// since 1970-01-01) and moves only by advance and Sleep.
void useManualClock(long long utcMilliseconds);
void advance(long long milliseconds);
void useSystemClock();
bool isManual();

// The waits Sleep was asked for while the manual clock ran, in order.
std::vector<DWORD> sleeps();
void clearSleeps();

}  // namespace nvkClock
