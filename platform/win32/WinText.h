// Conversions between the wide strings of the Win32 interfaces (UTF-32 wchar_t on Linux),
// UTF-8 file-system and SQLite texts, and UTF-16 texts exchanged with Windows peers.
#pragma once

#include <string>
#include <string_view>

namespace nvkWinText {

// Invalid code points become U+FFFD; nothing is dropped silently.
std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);

// UTF-16 with surrogate pairs for characters above U+FFFF; lone surrogates become U+FFFD.
std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);

// ASCII-only case folding, as used for the registry's key names and library names.
std::wstring asciiLower(std::wstring_view text);

}  // namespace nvkWinText
