// Conversions between the wide texts the callers pass (wchar_t, UTF-32 on Linux), UTF-8
// file contents and Windows-1252 files, and the one place that maps the callers'
// backslash paths to host paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace basekit {

// Every wchar_t becomes its UTF-8 form. Values that are no Unicode scalar (surrogates,
// above U+10FFFF) become U+FFFD; the .prd writer escapes them before it gets here.
std::string toUtf8(std::wstring_view text);

// Strict decoding: overlong forms, surrogates, truncated sequences and values above
// U+10FFFF give nullopt, and *badOffset (when given) the byte offset of the fault.
std::optional<std::wstring> fromUtf8(std::string_view bytes, std::size_t* badOffset = nullptr);

// Lenient decoding for texts that are not file contents (messages, environment values):
// every bad byte becomes U+FFFD.
std::wstring fromUtf8Lenient(std::string_view bytes);

std::wstring fromCp1252(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string toCp1252(std::wstring_view text);

// The callers keep Windows path forms ("KDX\EquInsuInfo.prd"); the host file system wants
// '/'. This is the only conversion: backslashes become slashes, the rest is kept.
std::string hostPath(std::wstring_view path);

}  // namespace basekit
