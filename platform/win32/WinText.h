// Conversions between the wide strings of the Win32 interfaces (UTF-32 wchar_t on Linux),
// UTF-8 file-system and SQLite texts, and UTF-16 texts exchanged with Windows peers. This is the
// platform's one UTF-8 codec: the other stand-ins (host runtime, base kit, catalogue database,
// window library, GDI) convert through it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nvkWinText {

// Invalid code points become U+FFFD; nothing is dropped silently. Reading, each byte that does
// not start a well-formed sequence (bad lead or continuation byte, truncated, overlong form,
// surrogate, above U+10FFFF) becomes one U+FFFD and reading goes on at the next byte.
std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);

// Strict reading for file contents: the first malformed sequence gives nullopt and, when
// badOffset is given, its byte offset.
std::optional<std::wstring> fromUtf8Strict(std::string_view text, std::size_t* badOffset = nullptr);

// UTF-16 with surrogate pairs for characters above U+FFFF; lone surrogates become U+FFFD.
std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);

// ASCII-only case folding, as used for the registry's key names and library names.
std::wstring asciiLower(std::wstring_view text);

}  // namespace nvkWinText
