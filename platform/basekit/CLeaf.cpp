/*
 * Splits and builds one raw text of separator-joined values. Reading in order or by number goes
 * through the free readValue, which undoes what EscapeValue writes; GetOnlyValue repeats the same
 * rule in its own loop, so all three must change together. Reading in order keeps its offset and
 * separator in the leaf and has to start with GetFirstValue. The number overloads only convert to
 * or from text around these steps.
 */
#include "CLeaf.h"

#include "sformat.h"

namespace {

// Reads one value from raw[pos...] up to the next unescaped separator into value (when given);
// pos moves past the separator, or to npos at the end of the text. Counting the values of a long
// leaf, or reaching its n-th, passes no value and copies none of those before it.
void readValue(const std::wstring& raw, std::size_t& pos, wchar_t separator, std::wstring* value)
{
    std::size_t i = pos;
    while (i < raw.size()) {
        const wchar_t c = raw[i];
        // A backslash escapes only the separator or another backslash; before anything else it is
        // an ordinary character. With ':' the raw text "a\:b" is the single value "a:b", while
        // "a\b" keeps its backslash.
        if (c == L'\\' && i + 1 < raw.size() && (raw[i + 1] == separator || raw[i + 1] == L'\\')) {
            if (value) value->push_back(raw[i + 1]);
            i += 2;
            continue;
        }
        if (c == separator) {
            // Equals raw.size() after a trailing separator; the next read then gives one more,
            // empty value, so "a:" holds two values.
            pos = i + 1;
            return;
        }
        if (value) value->push_back(c);
        ++i;
    }
    pos = std::wstring::npos;
}

std::wstring takeValue(const std::wstring& raw, std::size_t& pos, wchar_t separator)
{
    std::wstring value;
    readValue(raw, pos, separator, &value);
    return value;
}

void skipValue(const std::wstring& raw, std::size_t& pos, wchar_t separator) { readValue(raw, pos, separator, nullptr); }

}  // namespace

CLeaf::CLeaf(const std::wstring& key) : m_key(key) {}

CLeaf::CLeaf(const std::wstring& key, const std::wstring& rawValue, wchar_t separator)
    : m_key(key), m_value(rawValue), m_separator(separator)
{
}

std::wstring CLeaf::EscapeValue(const std::wstring& value, wchar_t separator)
{
    std::wstring out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if (c == separator) {
            out.push_back(L'\\');
            out.push_back(c);
        } else if (c == L'\\') {
            // A backslash is doubled where the reader would otherwise take it as an escape. That
            // includes the end of the value, where a separator may be joined on: a single "a\"
            // followed by ":b" would read back as the one value "a:b".
            const bool special = i + 1 == value.size() || value[i + 1] == separator || value[i + 1] == L'\\';
            out.push_back(L'\\');
            if (special)
                out.push_back(L'\\');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool CLeaf::readValue(std::wstring& value)
{
    if (m_readPos == std::wstring::npos)
        return false;
    value = takeValue(m_value, m_readPos, m_readSeparator);
    return true;
}

bool CLeaf::GetFirstValue(std::wstring& value, wchar_t separator)
{
    m_readSeparator = separator;
    // Starting at 0 means that even an empty raw text yields one value, the empty one.
    m_readPos = 0;
    return readValue(value);
}

bool CLeaf::GetFirstValue(int& value, wchar_t separator)
{
    std::wstring text;
    if (!GetFirstValue(text, separator))
        return false;
    value = basekit::parseInt(text);
    return true;
}

bool CLeaf::GetFirstValue(double& value, wchar_t separator)
{
    std::wstring text;
    if (!GetFirstValue(text, separator))
        return false;
    value = basekit::parseDouble(text);
    return true;
}

bool CLeaf::GetFirstValue(std::wstring& value) { return GetFirstValue(value, m_separator); }
bool CLeaf::GetFirstValue(int& value) { return GetFirstValue(value, m_separator); }
bool CLeaf::GetFirstValue(double& value) { return GetFirstValue(value, m_separator); }

bool CLeaf::GetNextValue(std::wstring& value) { return readValue(value); }

bool CLeaf::GetNextValue(int& value)
{
    std::wstring text;
    if (!readValue(text))
        return false;
    value = basekit::parseInt(text);
    return true;
}

bool CLeaf::GetNextValue(double& value)
{
    std::wstring text;
    if (!readValue(text))
        return false;
    value = basekit::parseDouble(text);
    return true;
}

bool CLeaf::GetOnlyValue(std::wstring& value) const
{
    // Undo the escapes of the leaf's separator without splitting at it.
    value.clear();
    for (std::size_t i = 0; i < m_value.size(); ++i) {
        if (m_value[i] == L'\\' && i + 1 < m_value.size() &&
            (m_value[i + 1] == m_separator || m_value[i + 1] == L'\\')) {
            value.push_back(m_value[++i]);
        } else {
            value.push_back(m_value[i]);
        }
    }
    return true;
}

bool CLeaf::GetOnlyValue(int& value) const
{
    std::wstring text;
    GetOnlyValue(text);
    value = basekit::parseInt(text);
    return true;
}

bool CLeaf::GetOnlyValue(double& value) const
{
    std::wstring text;
    GetOnlyValue(text);
    value = basekit::parseDouble(text);
    return true;
}

std::wstring CLeaf::GetStrLeafValue(int n, wchar_t separator) const
{
    if (n < 1)
        return std::wstring();
    std::size_t pos = 0;
    // Steps over n - 1 values. For n = 2 in "a:b\:c" one skip moves pos from 0 to 2 and the rest
    // reads as "b:c"; for n = 3 the second skip gives npos and the result is empty.
    for (int i = 1; i < n && pos != std::wstring::npos; ++i)
        skipValue(m_value, pos, separator);
    return pos == std::wstring::npos ? std::wstring() : takeValue(m_value, pos, separator);
}

int CLeaf::NrOfValues(wchar_t separator) const
{
    int count = 0;
    // Each pass consumes one value, so the count is one more than the unescaped separators; an
    // empty text counts as 1.
    for (std::size_t pos = 0; pos != std::wstring::npos; ++count)
        skipValue(m_value, pos, separator);
    return count;
}

void CLeaf::SetFirstValue(const std::wstring& value, wchar_t separator)
{
    m_writeSeparator = separator;
    // m_separator follows the writer, so that calls without a separator argument split the new
    // text the same way.
    m_separator = separator;
    m_value = EscapeValue(value, separator);
    m_writing = true;
}

void CLeaf::SetFirstValue(int value, const wchar_t* format, wchar_t separator)
{
    SetFirstValue(basekit::formatNumber(format, static_cast<long long>(value)), separator);
}

void CLeaf::SetFirstValue(double value, const wchar_t* format, wchar_t separator)
{
    SetFirstValue(basekit::formatNumber(format, value), separator);
}

void CLeaf::SetNextValue(const std::wstring& value)
{
    if (!m_writing) {
        // Without SetFirstValue the value is appended to what the leaf already holds.
        m_writeSeparator = m_separator;
        m_writing = true;
        // The first value of an empty leaf gets no separator before it. After SetFirstValue this
        // test is not reached, so an empty first value still counts: "" then "x" gives ":x".
        if (m_value.empty()) {
            m_value = EscapeValue(value, m_writeSeparator);
            return;
        }
    }
    m_value.push_back(m_writeSeparator);
    m_value += EscapeValue(value, m_writeSeparator);
}

void CLeaf::SetNextValue(int value, const wchar_t* format)
{
    SetNextValue(basekit::formatNumber(format, static_cast<long long>(value)));
}

void CLeaf::SetNextValue(double value, const wchar_t* format)
{
    SetNextValue(basekit::formatNumber(format, value));
}

// The text stays as it is; the next SetNextValue takes m_separator afresh and again tests for an
// empty leaf.
void CLeaf::ExitSetValues() { m_writing = false; }
