// Internal: the CRC-32 (zlib's polynomial, same values as zlib's crc32) that every object row
// of a drawing file carries. Every row is summed on save and checked on open, so it runs at
// close to memory speed: folding with carry-less multiplies where the processor has them,
// eight bytes at a time from tables elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues a CRC-32 over `size` more bytes. `crc` is the running value as zlib keeps it
// between calls: 0 to start, the finished checksum after.
std::uint32_t arxCrc32(std::uint32_t crc, const void* data, std::size_t size);

// The checksum of an object row: handle, class id and owner as 8 bytes little-endian each,
// then the filed bytes. A flipped bit in any of them shows.
std::uint32_t arxRowChecksum(std::uint64_t handle, std::int64_t classId, std::uint64_t owner,
                             const std::uint8_t* data, std::size_t size);
