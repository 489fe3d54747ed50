// The address bridge's request protocol: a 1 MiB shared block "NorvakAdrFileMem" with an int32
// command code (little-endian) at offset 0 and a UTF-16LE text from offset 4, and the events
// "nvkAdrWait" (a request is ready) and "nvkAdrDone" (the answer is ready).
//
// Every request is decoded here before it is served: the code must be one of the table, every
// read stays inside the block, and a text is read up to its 0 or at most 524,285 characters,
// whichever comes first. Answers never reach past the block's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace adrbridge {

constexpr const wchar_t* kBlockName = L"NorvakAdrFileMem";
constexpr const wchar_t* kWaitEventName = L"nvkAdrWait";
constexpr const wchar_t* kDoneEventName = L"nvkAdrDone";
constexpr std::size_t kBlockSize = 0x100000;
constexpr std::size_t kTextOffset = 4;
constexpr std::size_t kMaxTextChars = 524285;

enum EAdrBridgeCmd : std::uint32_t {
    ADRCMD_REGISTER_CLIENT = 0,
    ADRCMD_CREATE = 1,
    ADRCMD_DELETE = 2,
    ADRCMD_OPEN_DB = 3,
    ADRCMD_NEW_RECORD = 4,
    ADRCMD_NOP_TEXT5 = 5,
    ADRCMD_NOP6 = 6,
    ADRCMD_NOP_TEXT7 = 7,
    ADRCMD_SEARCH = 8,
    ADRCMD_GET_NAME1 = 9,
    ADRCMD_GET_NAME2 = 10,
    ADRCMD_GET_MEMO = 11,
    ADRCMD_GET_TELEFAX = 12,
    ADRCMD_GET_LAND = 13,
    ADRCMD_GET_ORT = 14,
    ADRCMD_GET_PLZ = 15,
    ADRCMD_GET_ZUSATZ = 16,
    ADRCMD_GET_STRASSE = 17,
    ADRCMD_GET_TELEFON = 18,
    ADRCMD_GET_EMAIL = 19,
    ADRCMD_GET_MOBIL = 20,
    ADRCMD_PUT_GRUPPE1 = 24,
    ADRCMD_PUT_ANSCHRIFT = 26,
    ADRCMD_PUT_BRIEFANREDE = 27,
    ADRCMD_PUT_NAME1 = 28,
    ADRCMD_PUT_NAME2 = 29,
    ADRCMD_PUT_ZUSATZ = 30,
    ADRCMD_PUT_PLZ = 31,
    ADRCMD_PUT_ORT = 32,
    ADRCMD_PUT_LAND = 33,
    ADRCMD_PUT_STRASSE = 34,
    ADRCMD_PUT_TELEFON = 35,
    ADRCMD_PUT_TELEFAX = 36,
    ADRCMD_PUT_MOBIL = 37,
    ADRCMD_PUT_EMAIL = 38,
    ADRCMD_PUT_MEMO = 39,
    ADRCMD_QUIT = 42,
};

enum class RequestKind {
    ignored,  // a code outside the table: nothing happens, no answer
    registerClient,
    create,
    release,
    openDb,
    newRecord,
    textNop,
    nop,
    search,
    getter,
    setter,
    quit,
};

struct Request {
    std::uint32_t code = 0;
    RequestKind kind = RequestKind::ignored;
    std::int32_t window = 0;        // registerClient
    std::wstring text;              // openDb, textNop, setter
    bool textTerminated = true;     // false: no 0 before the limit, the text was cut
    std::string problem;            // why a request is ignored or was cut, for the log
};

// The kind of a code ("ignored" for codes outside the table).
RequestKind kindOf(std::uint32_t code);

// Decodes the request in a block of `size` bytes; reads nothing outside it.
Request decodeRequest(const unsigned char* block, std::size_t size);

// Writes an int32 result at offset 0 (nothing when the block is smaller than 4 bytes).
void writeResult(unsigned char* block, std::size_t size, std::int32_t result);

// Writes a text with its 0 at offset 4, cut to 524,285 characters and to the block (a
// character pair is never split). False when the text had to be cut.
bool writeText(unsigned char* block, std::size_t size, const std::wstring& text);

// Reads the int32 at offset 0 and the text at offset 4 as a caller does after an answer.
std::int32_t readResult(const unsigned char* block, std::size_t size);
std::wstring readText(const unsigned char* block, std::size_t size);

}  // namespace adrbridge
