/*
 * Converts wide text to and from UTF-8 by forwarding to nvkWinText, and handles Windows-1252
 * itself with one table that serves both directions. Decoding indexes the table by byte and
 * encoding searches it by character, so a changed entry affects both. Host paths are encoded as
 * UTF-8 first and have their separators swapped afterwards.
 */
#include "TextCodec.h"

#include <cstdint>

#include "WinText.h"

namespace basekit {

namespace {

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes, read as the C1 control.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// UTF-8 goes through the platform's one codec (the Win32 stand-in's).
std::string toUtf8(std::wstring_view text) { return nvkWinText::toUtf8(text); }

std::optional<std::wstring> fromUtf8(std::string_view bytes, std::size_t* badOffset)
{
    return nvkWinText::fromUtf8Strict(bytes, badOffset);
}

std::wstring fromUtf8Lenient(std::string_view bytes) { return nvkWinText::fromUtf8(bytes); }

std::wstring fromCp1252(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80 to 0x9F need the table: byte 0x80 becomes U+20AC, while 0x81 has a zero entry
        // and stays U+0081.
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            out.push_back(static_cast<wchar_t>(kCp1252High[b - 0x80]));
        else
            out.push_back(static_cast<wchar_t>(b));
    }
    return out;
}

std::string toCp1252(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto cp = static_cast<std::uint32_t>(c);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            // The index gives the byte back: U+2013 stands at index 22 and becomes 0x96.
            if (kCp1252High[i] != 0 && kCp1252High[i] == cp) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

std::string hostPath(std::wstring_view path)
{
    std::string out = toUtf8(path);
    // Working bytewise cannot damage a character, because multi-byte UTF-8 sequences contain no
    // byte below 0x80.
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

}  // namespace basekit
