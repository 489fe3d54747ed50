/*
 * Walks a text with one position, npos meaning finished; the number reads take their field through
 * the text Get, so each successful read uses up one field whatever its type.
 */
#include "CNvkSubStr.h"

#include "sformat.h"

void CNvkSubStr::GetInit(const std::wstring& text, wchar_t separator)
{
    m_text = text;
    m_separator = separator;
    m_pos = 0;
}

bool CNvkSubStr::Get(std::wstring& field)
{
    if (m_pos == std::wstring::npos)
        return false;
    const std::size_t end = m_text.find(m_separator, m_pos);
    if (end == std::wstring::npos) {
        field = m_text.substr(m_pos);
        m_pos = std::wstring::npos;
    } else {
        field = m_text.substr(m_pos, end - m_pos);
        // A separator at the very end leaves m_pos equal to the size, where substr still works, so
        // "a|" yields a last empty field.
        m_pos = end + 1;
    }
    return true;
}

bool CNvkSubStr::Get(int& value, bool strict)
{
    std::wstring field;
    if (!Get(field))
        return false;
    if (strict && !basekit::isIntegerText(field))
        return false;
    value = basekit::parseInt(field);
    return true;
}

bool CNvkSubStr::Get(double& value, bool strict)
{
    std::wstring field;
    if (!Get(field))
        return false;
    if (strict && !basekit::isNumberText(field))
        return false;
    value = basekit::parseDouble(field);
    return true;
}

std::wstring substr(const std::wstring& text, wchar_t separator, int n)
{
    CNvkSubStr splitter(text, separator);
    std::wstring field;
    // An n below 1 matches no field and ends in the empty result.
    for (int i = 1; splitter.Get(field); ++i) {
        if (i == n)
            return field;
    }
    return std::wstring();
}
