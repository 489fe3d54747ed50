// CLeaf: one keyed entry of a node tree, holding an ordered list of values joined by a
// separator (':' nearly everywhere, a tab in article lists).
//
// Choices the callers leave open:
// - The raw value text (GetValue) is the values joined by the separator. A value that
//   holds the separator itself is protected: the separator becomes "\<sep>", and a
//   backslash that stands before the separator, before another backslash or at the end
//   of a value is doubled. Any other backslash stays as it is, so Windows paths remain
//   readable ("C\:\Data\x.dwg" for the single value "C:\Data\x.dwg").
// - Reading a value that is not there leaves the target unchanged and returns false.
//   Numbers are read like the C runtime's atoi/atof (leading number, rest ignored; no
//   number gives 0) and always with '.' as the decimal point.
// - Numbers written with a format take the conversion the format names: "%i" with a
//   double writes the value cut towards zero, "%f" with an int writes it as a double.
#pragma once

#include <string>

class CLeaf {
public:
    CLeaf() = default;
    explicit CLeaf(const std::wstring& key);
    CLeaf(const std::wstring& key, const std::wstring& rawValue, wchar_t separator = L':');

    const std::wstring& GetKey() const { return m_key; }
    void SetKey(const std::wstring& key) { m_key = key; }

    // The raw value text (all values with their separators and escapes).
    const std::wstring& GetValue() const { return m_value; }
    void SetValue(const std::wstring& rawValue) { m_value = rawValue; }

    // The separator used by the calls below that take none; the tree readers set it to the
    // separator they were given.
    wchar_t GetSeparator() const { return m_separator; }
    void SetSeparator(wchar_t separator) { m_separator = separator; }

    // Reading in order. GetFirstValue starts at the first value and remembers the separator
    // for the following GetNextValue calls.
    bool GetFirstValue(std::wstring& value, wchar_t separator);
    bool GetFirstValue(int& value, wchar_t separator);
    bool GetFirstValue(double& value, wchar_t separator);
    bool GetFirstValue(std::wstring& value);
    bool GetFirstValue(int& value);
    bool GetFirstValue(double& value);
    bool GetNextValue(std::wstring& value);
    bool GetNextValue(int& value);
    bool GetNextValue(double& value);

    // The whole value taken as one (escapes of the separator removed, no splitting).
    bool GetOnlyValue(std::wstring& value) const;
    bool GetOnlyValue(int& value) const;
    bool GetOnlyValue(double& value) const;

    // Value n, counted from 1; empty when there is no such value.
    std::wstring GetStrLeafValue(int n, wchar_t separator) const;
    std::wstring GetStrLeafValue(int n) const { return GetStrLeafValue(n, m_separator); }
    int NrOfValues(wchar_t separator) const;
    int NrOfValues() const { return NrOfValues(m_separator); }

    // Writing in order: SetFirstValue replaces all values, SetNextValue appends one,
    // ExitSetValues ends the sequence (the value text is complete after every call).
    void SetFirstValue(const std::wstring& value, wchar_t separator = L':');
    void SetFirstValue(int value, const wchar_t* format, wchar_t separator = L':');
    void SetFirstValue(double value, const wchar_t* format, wchar_t separator = L':');
    void SetNextValue(const std::wstring& value);
    void SetNextValue(int value, const wchar_t* format = L"%i");
    void SetNextValue(double value, const wchar_t* format = L"%f");
    void ExitSetValues();

    // The escaped form of one value as it stands in the raw value text.
    static std::wstring EscapeValue(const std::wstring& value, wchar_t separator);

private:
    bool readValue(std::wstring& value);

    std::wstring m_key;
    std::wstring m_value;
    wchar_t m_separator = L':';
    // Reading cursor: offset into m_value of the next value, npos at the end.
    std::size_t m_readPos = std::wstring::npos;
    wchar_t m_readSeparator = L':';
    // Writing state: whether a value has been set since SetFirstValue.
    bool m_writing = false;
    wchar_t m_writeSeparator = L':';
};
