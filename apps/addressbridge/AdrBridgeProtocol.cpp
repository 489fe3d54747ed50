/*
 * Translates between the raw bytes of the shared block and typed requests and answers. On the
 * serving side decodeRequest reads the code, lets kindOf classify it and fetches only the operand
 * which that kind carries; writeResult and writeText put the answer back. The caller uses the same
 * writers for its requests and readResult and readText for the answers. The functions keep no
 * state, and every one that touches the block takes its size and checks it before access.
 */
#include "AdrBridgeProtocol.h"

#include "WinText.h"

namespace adrbridge {

namespace {

// Putting the value together byte by byte makes it independent of the host's byte order and of
// alignment. Each byte is widened to unsigned first, so the shift by 24 cannot run into a sign
// bit.
std::uint32_t readUint32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The UTF-16 units of the text at offset 4: up to its 0, the character limit or the block end.
std::u16string readUnits(const unsigned char* block, std::size_t size, bool& terminated)
{
    std::u16string units;
    terminated = false;
    if (size < kTextOffset)
        return units;
    // For the 1 MiB block this gives (1048576 - 4) / 2 = 524286 units, one more than
    // kMaxTextChars. That last unit is the one checked for a terminator after the loop.
    const std::size_t available = (size - kTextOffset) / 2;
    const std::size_t limit = available < kMaxTextChars ? available : kMaxTextChars;
    for (std::size_t i = 0; i < limit; ++i) {
        const unsigned char* unit = block + kTextOffset + 2 * i;
        const auto value = static_cast<char16_t>(unit[0] | (unit[1] << 8));
        if (value == 0) {
            terminated = true;
            return units;
        }
        units += value;
    }
    // The limit itself may hold the terminator.
    if (limit < available) {
        const unsigned char* unit = block + kTextOffset + 2 * limit;
        terminated = unit[0] == 0 && unit[1] == 0;
    }
    return units;
}

}  // namespace

// The two range checks rely on the enum's numbering. Codes in the gaps, such as 21 to 23, 25, 40
// and 41, end up as ignored. A code added to a getter or setter range also needs its case in
// getterOf or setterOf, since the server calls the member pointer found there without a null
// check.
RequestKind kindOf(std::uint32_t code)
{
    switch (code) {
    case ADRCMD_REGISTER_CLIENT: return RequestKind::registerClient;
    case ADRCMD_CREATE: return RequestKind::create;
    case ADRCMD_DELETE: return RequestKind::release;
    case ADRCMD_OPEN_DB: return RequestKind::openDb;
    case ADRCMD_NEW_RECORD: return RequestKind::newRecord;
    case ADRCMD_NOP_TEXT5:
    case ADRCMD_NOP_TEXT7: return RequestKind::textNop;
    case ADRCMD_NOP6: return RequestKind::nop;
    case ADRCMD_SEARCH: return RequestKind::search;
    case ADRCMD_QUIT: return RequestKind::quit;
    default: break;
    }
    if (code >= ADRCMD_GET_NAME1 && code <= ADRCMD_GET_MOBIL)
        return RequestKind::getter;
    if (code == ADRCMD_PUT_GRUPPE1 || (code >= ADRCMD_PUT_ANSCHRIFT && code <= ADRCMD_PUT_MEMO))
        return RequestKind::setter;
    return RequestKind::ignored;
}

Request decodeRequest(const unsigned char* block, std::size_t size)
{
    Request request;
    if (!block || size < kTextOffset) {
        request.problem = "block of " + std::to_string(size) + " bytes holds no command";
        return request;
    }
    request.code = readUint32(block);
    request.kind = kindOf(request.code);
    switch (request.kind) {
    case RequestKind::ignored:
        request.problem = "unknown command " + std::to_string(request.code);
        break;
    case RequestKind::registerClient:
        // The handle takes bytes 4 to 7, so 8 bytes are needed. Falling back to ignored keeps the
        // server from registering a window or acknowledging.
        if (size < kTextOffset + 4) {
            request.kind = RequestKind::ignored;
            request.problem = "window handle beyond the block";
            break;
        }
        request.window = static_cast<std::int32_t>(readUint32(block + kTextOffset));
        break;
    case RequestKind::openDb:
    case RequestKind::textNop:
    case RequestKind::setter: {
        const std::u16string units = readUnits(block, size, request.textTerminated);
        request.text = nvkWinText::fromUtf16(units);
        // The kind stays as it is, so a text without terminator is still served with the
        // characters that were read; the problem is only noted for the log.
        if (!request.textTerminated)
            request.problem = "text without terminator, " + std::to_string(units.size()) + " characters read";
        break;
    }
    default:
        break;
    }
    return request;
}

void writeResult(unsigned char* block, std::size_t size, std::int32_t result)
{
    if (!block || size < 4)
        return;
    const auto value = static_cast<std::uint32_t>(result);
    // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01, which readUint32 reverses.
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool writeText(unsigned char* block, std::size_t size, const std::wstring& text)
{
    if (!block || size < kTextOffset + 2)
        return text.empty();
    std::u16string units = nvkWinText::toUtf16(text);
    // One unit is set aside for the terminator. In the full block that leaves 524285, exactly
    // kMaxTextChars.
    std::size_t room = (size - kTextOffset) / 2 - 1;
    if (room > kMaxTextChars)
        room = kMaxTextChars;
    bool cut = false;
    if (units.size() > room) {
        units.resize(room);
        // A cut may leave the first half of a surrogate pair at the end, which is dropped too. In
        // a 10-byte block the room is 2 units, so "A" followed by the pair D83D DE00 shrinks to A,
        // D83D and then to "A".
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.pop_back();
        cut = true;
    }
    unsigned char* out = block + kTextOffset;
    for (char16_t unit : units) {
        *out++ = static_cast<unsigned char>(unit & 0xFF);
        *out++ = static_cast<unsigned char>(unit >> 8);
    }
    *out++ = 0;
    *out = 0;
    return !cut;
}

std::int32_t readResult(const unsigned char* block, std::size_t size)
{
    if (!block || size < 4)
        return 0;
    return static_cast<std::int32_t>(readUint32(block));
}

std::wstring readText(const unsigned char* block, std::size_t size)
{
    bool terminated = false;
    return nvkWinText::fromUtf16(readUnits(block, size, terminated));
}

}  // namespace adrbridge
