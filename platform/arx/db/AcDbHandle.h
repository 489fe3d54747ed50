// A drawing-unique, never reused object handle; written as hexadecimal text.
#pragma once

#include <cstdint>
#include <string>

class AcDbHandle {
public:
    AcDbHandle() = default;
    explicit AcDbHandle(std::uint64_t value) : m_value(value) {}
    // Parses hexadecimal text; anything else gives the null handle.
    explicit AcDbHandle(const wchar_t* hexText);

    bool isNull() const { return m_value == 0; }
    std::uint64_t value() const { return m_value; }
    // Upper-case hexadecimal without leading zeros, as the host shows handles.
    std::wstring text() const;
    void getIntoAsciiBuffer(wchar_t* buffer, std::size_t size) const;
    AcDbHandle& operator++() { ++m_value; return *this; }

    bool operator==(const AcDbHandle& other) const { return m_value == other.m_value; }
    bool operator!=(const AcDbHandle& other) const { return m_value != other.m_value; }
    bool operator<(const AcDbHandle& other) const { return m_value < other.m_value; }

private:
    std::uint64_t m_value = 0;
};
