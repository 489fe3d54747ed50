// Facts about other processes that the shared objects and window handles need to tell a live
// peer from a dead one whose process number has been given out again.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace nvkProcessInfo {

// The start time of the process in clock ticks since boot; 0 when there is no such process.
std::uint64_t startTime(pid_t pid);

// Whether the process runs and is the one that started at `start`.
bool isAlive(pid_t pid, std::uint64_t start);

}  // namespace nvkProcessInfo
