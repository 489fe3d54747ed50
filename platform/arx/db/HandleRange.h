// The range of handles a drawing can hold: far beyond any drawing's count of objects, so a
// larger value can only come from damage, and low enough that every handle and the seed after
// it fit the 63 bits a drawing file stores and read back as they were.
#pragma once

#include <cstdint>

constexpr std::uint64_t kLargestValidHandle = (std::uint64_t{1} << 48) - 1;

inline bool arxIsValidHandle(std::uint64_t value) { return value != 0 && value <= kLargestValidHandle; }
