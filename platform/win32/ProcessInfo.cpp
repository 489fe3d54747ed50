#include "ProcessInfo.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nvkProcessInfo {

namespace {

// State letter and start time of a process, from its stat line; false when there is none.
bool readStat(pid_t pid, char& state, std::uint64_t& start)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    // The command name in field 2 may hold spaces and parentheses: count from the last ')'.
    const char* field = std::strrchr(buffer, ')');
    if (!field || field[1] != ' ')
        return false;
    state = field[2];
    // Fields after the name start with field 3 (state); the start time is field 22.
    for (int index = 3; index <= 22; ++index) {
        field = std::strchr(field, ' ');
        if (!field)
            return false;
        ++field;
    }
    start = std::strtoull(field, nullptr, 10);
    return true;
}

}  // namespace

std::uint64_t startTime(pid_t pid)
{
    char state = 0;
    std::uint64_t start = 0;
    return readStat(pid, state, start) ? start : 0;
}

bool isAlive(pid_t pid, std::uint64_t start)
{
    if (pid <= 0)
        return false;
    if (kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // A process that has ended but not been reaped yet is gone all the same.
    char state = 0;
    std::uint64_t actualStart = 0;
    return readStat(pid, state, actualStart) && state != 'Z' && state != 'X' && actualStart == start;
}

}  // namespace nvkProcessInfo
