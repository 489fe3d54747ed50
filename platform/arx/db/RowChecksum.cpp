#include "RowChecksum.h"

#include <immintrin.h>

#include <array>
#include <cstring>

namespace {

// CRC-32 tables for eight bytes at a time.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
const CrcTables& crcTables()
{
    static const CrcTables tables = [] {
        CrcTables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::size_t i = 0; i < 256; ++i) {
            for (std::size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
        return t;
    }();
    return tables;
}

std::uint32_t loadLittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The running (inverted) register over n bytes, eight at a time.
std::uint32_t tableUpdate(std::uint32_t state, const std::uint8_t* bytes, std::size_t n)
{
    const CrcTables& t = crcTables();
    for (; n >= 8; bytes += 8, n -= 8) {
        const std::uint32_t low = state ^ loadLittleEndian32(bytes);
        const std::uint32_t high = loadLittleEndian32(bytes + 4);
        state = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
                t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; n > 0; ++bytes, --n) state = t[0][(state ^ *bytes) & 0xFF] ^ (state >> 8);
    return state;
}

#if defined(__x86_64__)
#define NVK_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

NVK_FOLD_TARGET inline __m128i load16(const std::uint8_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One lane carried forward over the distance k stands for, then the bytes there added.
NVK_FOLD_TARGET inline __m128i fold(__m128i lane, __m128i k, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The running register over n bytes (n >= 64, a multiple of 16): four 16-byte lanes folded
// forward 64 bytes at a time, then into one lane, then reduced to 32 bits (Barrett). The
// constants are powers of x modulo the bit-reflected polynomial.
NVK_FOLD_TARGET std::uint32_t foldUpdate(std::uint32_t state, const std::uint8_t* p, std::size_t n)
{
    const __m128i fold64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i fold16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i fold32 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(load16(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = load16(p + 16), x3 = load16(p + 32), x4 = load16(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x1 = fold(x1, fold64, load16(p));
        x2 = fold(x2, fold64, load16(p + 16));
        x3 = fold(x3, fold64, load16(p + 32));
        x4 = fold(x4, fold64, load16(p + 48));
    }
    x1 = fold(x1, fold16, x2);
    x1 = fold(x1, fold16, x3);
    x1 = fold(x1, fold16, x4);
    for (; n >= 16; p += 16, n -= 16) x1 = fold(x1, fold16, load16(p));

    // 128 bits to 64, adding the 32 zero bits a CRC appends.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold16, 0x10));
    // 64 to 32 significant bits.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold32, 0x00));
    // Barrett reduction to the 32-bit remainder.
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), barrett, 0x00);
    x1 = _mm_xor_si128(x1, q);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}
#undef NVK_FOLD_TARGET

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

std::uint32_t update(std::uint32_t state, const std::uint8_t* bytes, std::size_t n)
{
#if defined(__x86_64__)
    if (n >= 64 && canFold()) {
        const std::size_t folded = n & ~std::size_t{15};
        state = foldUpdate(state, bytes, folded);
        bytes += folded;
        n -= folded;
    }
#endif
    return tableUpdate(state, bytes, n);
}

}  // namespace

std::uint32_t arxCrc32(std::uint32_t crc, const void* data, std::size_t size)
{
    if (!data || size == 0) return crc;
    return update(crc ^ 0xFFFFFFFFu, static_cast<const std::uint8_t*>(data), size) ^ 0xFFFFFFFFu;
}

std::uint32_t arxRowChecksum(std::uint64_t handle, std::int64_t classId, std::uint64_t owner,
                             const std::uint8_t* data, std::size_t size)
{
    // The three fields and a short row go through in one piece: most rows are a few dozen
    // bytes, and folding them with the fields costs less than summing the fields apart.
    constexpr std::size_t kHead = 24;
    constexpr std::size_t kInOnePiece = 512;
    std::uint8_t message[kHead + kInOnePiece];
    const std::uint64_t fields[3] = {handle, static_cast<std::uint64_t>(classId), owner};
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < 8; ++i) message[8 * f + i] = static_cast<std::uint8_t>(fields[f] >> (8 * i));
    }
    if (data && size > 0 && size <= kInOnePiece) {
        std::memcpy(message + kHead, data, size);
        return update(0xFFFFFFFFu, message, kHead + size) ^ 0xFFFFFFFFu;
    }
    std::uint32_t state = tableUpdate(0xFFFFFFFFu, message, kHead);
    if (data) state = update(state, data, size);
    return state ^ 0xFFFFFFFFu;
}
