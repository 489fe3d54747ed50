// The row checksum is zlib's CRC-32: files written before keep opening, so every path through
// it (short rows, folded runs, any alignment, continued sums) gives the bit-by-bit value.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "RowChecksum.h"

namespace {

// The definition, one bit at a time.
std::uint32_t bitwiseCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

TEST(RowChecksum, IsZlibsCrc32ForEveryLengthAlignmentAndSplit)
{
    const char* check = "123456789";
    EXPECT_EQ(arxCrc32(0, check, 9), 0xCBF43926u);
    EXPECT_EQ(arxCrc32(0x1234u, nullptr, 0), 0x1234u);

    std::mt19937 random(18);
    std::vector<std::uint8_t> bytes(1200 + 16);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    for (std::size_t size = 0; size <= 1200; size += (size < 300 ? 1 : 37)) {
        for (std::size_t offset : {0, 1, 7, 8, 15}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " offset " << offset);
            const std::uint8_t* data = bytes.data() + offset;
            const std::uint32_t expected = bitwiseCrc32(0, data, size);
            ASSERT_EQ(arxCrc32(0, data, size), expected);
            const std::size_t split = size / 3;
            ASSERT_EQ(arxCrc32(arxCrc32(0, data, split), data + split, size - split), expected);
        }
    }
}

TEST(RowChecksum, CoversHandleClassOwnerAndBytes)
{
    std::vector<std::uint8_t> row(150);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> whole = {0x34, 0x12, 0, 0, 0, 0, 0, 0,  // handle 0x1234
                                       5, 0, 0, 0, 0, 0, 0, 0,        // class 5
                                       0x11, 0, 0, 0, 0, 0, 0, 0};    // owner 0x11
    whole.insert(whole.end(), row.begin(), row.end());
    const std::uint32_t sum = arxRowChecksum(0x1234, 5, 0x11, row.data(), row.size());
    EXPECT_EQ(sum, bitwiseCrc32(0, whole.data(), whole.size()));
    EXPECT_EQ(arxRowChecksum(0x1234, 5, 0x11, nullptr, 0), bitwiseCrc32(0, whole.data(), 24));
    EXPECT_NE(arxRowChecksum(0x1235, 5, 0x11, row.data(), row.size()), sum);
    row[140] ^= 0x01;
    EXPECT_NE(arxRowChecksum(0x1234, 5, 0x11, row.data(), row.size()), sum);
}

TEST(RowChecksum, RowsOfEveryLengthSumFieldsAndBytesAsOne)
{
    // Short rows are summed in one piece with the fields, long ones after them: both give the
    // checksum of the fields followed by the bytes.
    std::mt19937 random(40);
    std::vector<std::uint8_t> bytes(2100);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::uint64_t handle = 0x0123456789ABCDEFull, owner = 0xFEDCBA9876543210ull;
    const std::int64_t classId = -3;
    for (std::size_t size : {1, 7, 8, 39, 40, 63, 64, 120, 500, 511, 512, 513, 1000, 2100}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        std::vector<std::uint8_t> whole;
        for (std::uint64_t field : {handle, static_cast<std::uint64_t>(classId), owner}) {
            for (int i = 0; i < 8; ++i) whole.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
        }
        whole.insert(whole.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(arxRowChecksum(handle, classId, owner, bytes.data(), size),
                  bitwiseCrc32(0, whole.data(), whole.size()));
    }
}

}  // namespace
