/*
 * Implements a wide string on top of m_text, with int indices and -1 for "not found". Conversions
 * to and from UTF-8 happen at the edges, and the work in between is done on wide characters.
 * Editing and trimming change m_text in place, while extraction builds a new CString and leaves
 * the source alone. Single-character access throws on a bad index, whereas extraction and
 * insertion clamp theirs into range. Many text arguments may be null and then count as empty text.
 */
#include "CString.h"

#include "MfcPosition.h"
#include "WinText.h"
#include "sformat.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <vector>

CString::CString(const char* utf8)
{
    // A null pointer leaves the string empty.
    if (utf8)
        m_text = nvkWinText::fromUtf8(utf8);
}

std::string CString::toUtf8() const { return nvkWinText::toUtf8(m_text); }

wchar_t CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        mfc_detail::throwInvalidArg("CString::GetAt");
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, wchar_t ch)
{
    if (index < 0 || index >= GetLength())
        mfc_detail::throwInvalidArg("CString::SetAt");
    m_text[static_cast<std::size_t>(index)] = ch;
}

void CString::FormatV(const wchar_t* format, va_list args)
{
    // The system's one formatter: wide "%s", '.' as the decimal point whatever the locale.
    m_text = basekit::vformat(format, args);
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* format, ...)
{
    // Formatted into a separate string because FormatV replaces its target instead of adding to
    // it.
    CString piece;
    va_list args;
    va_start(args, format);
    piece.FormatV(format, args);
    va_end(args);
    m_text += piece.m_text;
}

int CString::Compare(const wchar_t* other) const
{
    // Orders by character value, not by locale collation, and reduces the result to -1, 0 or 1.
    int c = m_text.compare(other ? other : L"");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const wchar_t* other) const
{
    std::wstring a = m_text;
    std::wstring b = other ? other : L"";
    // Lowers copies one character at a time under the current C locale, so "ABC" against "abd"
    // gives -1.
    for (auto& ch : a)
        ch = static_cast<wchar_t>(std::towlower(ch));
    for (auto& ch : b)
        ch = static_cast<wchar_t>(std::towlower(ch));
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::Find(wchar_t ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    auto pos = m_text.find(ch, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const
{
    // Unlike the single-character search, start may equal the length: an empty sub is found there,
    // so searching "abc" for "" from 3 gives 3.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    auto pos = m_text.find(sub, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const
{
    auto pos = m_text.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText)
{
    // An empty search text would match at every position and the loop below would not end.
    if (!oldText || !*oldText)
        return 0;
    // Both texts are copied because the pointers may refer to m_text, which changes in the loop.
    const std::wstring from = oldText;
    const std::wstring to = newText ? newText : L"";
    int count = 0;
    std::size_t pos = 0;
    while ((pos = m_text.find(from, pos)) != std::wstring::npos) {
        m_text.replace(pos, from.size(), to);
        // Skips the inserted text so that it is not searched again: replacing "a" with "aa" in
        // "aba" gives "aabaa" and a count of 2.
        pos += to.size();
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh)
{
    int count = 0;
    for (auto& ch : m_text) {
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Remove(wchar_t ch)
{
    auto oldSize = m_text.size();
    // std::remove packs the kept characters to the front and erase cuts the rest: removing 'a'
    // from "banana" leaves "bnn" and returns 3.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(oldSize - m_text.size());
}

int CString::Insert(int index, const wchar_t* text)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<std::size_t>(index), text ? text : L"");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0 || count <= 0 || index >= GetLength())
        return GetLength();
    // erase stops at the end of the text, so Delete(3, 10) on "hello" leaves "hel" and returns 3.
    m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength() - std::max(first, 0));
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Depends on first being clamped already: with length 5, Mid(3, 10) yields 2 characters. A
    // negative first becomes 0 without shortening count, so Mid(-2, 3) yields the first three.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    // With length 5, Right(2) becomes Mid(3, 2); a count above the length returns the whole text.
    return Mid(GetLength() - count, count);
}

CString& CString::TrimLeft()
{
    std::size_t i = 0;
    while (i < m_text.size() && std::iswspace(m_text[i]))
        ++i;
    m_text.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && std::iswspace(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(const wchar_t* chars)
{
    // chars is a set of single characters, not a prefix or suffix. Trimming "-" from "--a-b--"
    // finds first 2 and last 4 and keeps the 3 characters "a-b". An empty set leaves the text
    // unchanged.
    const std::wstring set = chars ? chars : L"";
    auto first = m_text.find_first_not_of(set);
    if (first == std::wstring::npos) {
        m_text.clear();
        return *this;
    }
    auto last = m_text.find_last_not_of(set);
    m_text = m_text.substr(first, last - first + 1);
    return *this;
}

CString& CString::MakeUpper()
{
    for (auto& ch : m_text)
        ch = static_cast<wchar_t>(std::towupper(ch));
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& ch : m_text)
        ch = static_cast<wchar_t>(std::towlower(ch));
    return *this;
}

// Call repeatedly with the same start until it becomes -1. Runs of delimiters are skipped, so no
// empty token is returned as a hit: "a,,b" split at "," gives "a" with start 2, then "b" with
// start 5, and the third call sets -1. The last token does not set -1 itself, so test start after
// each call, before using the result.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const
{
    const std::wstring set = delimiters ? delimiters : L"";
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    auto first = m_text.find_first_not_of(set, static_cast<std::size_t>(start));
    if (first == std::wstring::npos) {
        start = -1;
        return CString();
    }
    auto end = m_text.find_first_of(set, first);
    if (end == std::wstring::npos)
        end = m_text.size();
    // Steps past the delimiter that ended the token; at the end of the text this lands beyond the
    // length, which the next call's range check turns into -1.
    start = static_cast<int>(end) + 1;
    return CString(m_text.substr(first, end - first));
}
