/*
 * Converts handles between 64-bit values and hexadecimal text; m_value stays 0 unless the whole
 * text parses.
 */
#include "AcDbHandle.h"
#include "sformat.h"

#include <cwchar>

AcDbHandle::AcDbHandle(const wchar_t* hexText)
{
    if (!hexText || !*hexText) return;
    std::uint64_t value = 0;
    int digits = 0;
    for (const wchar_t* p = hexText; *p; ++p) {
        int digit;
        if (*p >= L'0' && *p <= L'9') digit = *p - L'0';
        else if (*p >= L'a' && *p <= L'f') digit = *p - L'a' + 10;
        else if (*p >= L'A' && *p <= L'F') digit = *p - L'A' + 10;
        else return;
        // Sixteen digits fill the 64 bits, so a seventeenth gives the null handle, even after
        // leading zeros.
        if (++digits > 16) return;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    m_value = value;
}

std::wstring AcDbHandle::text() const
{
    return sformat(L"%llX", static_cast<unsigned long long>(m_value));
}

void AcDbHandle::getIntoAsciiBuffer(wchar_t* buffer, std::size_t size) const
{
    if (!buffer || size == 0) return;
    std::wstring t = text();
    // wcsncpy writes no terminator when the text fills the space, hence the explicit one below.
    std::wcsncpy(buffer, t.c_str(), size - 1);
    buffer[size - 1] = L'\0';
}
