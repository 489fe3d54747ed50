// printf-style formatting into wide strings, with the format rules of the callers' runtime:
// in a wide format "%s" and "%c" take wide text ("%hs", "%S" narrow), "%I64d" is a 64-bit
// integer. Numbers always use '.' as the decimal point, whatever the process locale.
#pragma once

#include <cstdarg>
#include <string>

std::wstring sformat(const wchar_t* format, ...);
// The same as sformat; the callers use it for numbers ("%.10f", "%.20g").
std::wstring FormatText(const wchar_t* format, ...);

namespace basekit {
std::wstring vformat(const wchar_t* format, va_list args);
// Narrow-format variant for texts such as __FILE__-based log records.
std::wstring vformat(const char* format, va_list args);

// One number through a one-conversion format, whatever the number's type: an integer
// conversion cuts a double towards zero, a floating conversion takes an int as double.
std::wstring formatNumber(const wchar_t* format, double value);
std::wstring formatNumber(const wchar_t* format, long long value);

// atoi/atof on a wide text: leading blanks, then the longest number; none gives 0.
int parseInt(const std::wstring& text);
double parseDouble(const std::wstring& text);
// True when the text (blanks around it allowed) is a complete integer / number.
bool isIntegerText(const std::wstring& text);
bool isNumberText(const std::wstring& text);
}  // namespace basekit
