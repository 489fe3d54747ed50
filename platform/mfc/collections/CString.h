// CString: a wide-character text value as the modules use it (Format with printf
// semantics where %s and %c take wide arguments, as in a Unicode build; %hs takes a
// narrow string). Narrow texts are taken as UTF-8.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>

// Wraps one std::wstring, so copies are independent and the length is kept with the text. Null
// wide pointers are taken as empty text, and += ignores them. Narrow text enters through the UTF-8
// constructor, which the narrow assignment also uses. Lengths and indexes are ints counting
// wchar_t units. The binary operators build new values, while +=, Empty and assignment change the
// object in place. Text built from a std::wstring or an explicit length may hold embedded null
// characters, but it is cut at the first one once it passes through a plain wchar_t pointer.
class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    // Copies exactly length units without looking for a terminator, so text must have at least
    // that many and length must not be negative. A null text gives an empty value whatever the
    // length.
    CString(const wchar_t* text, int length) : m_text(text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring()) {}
    CString(const char* utf8);
    CString(const std::wstring& text) : m_text(text) {}
    // A negative repeat gives an empty text; without the check the cast to size_t would ask for a
    // huge string.
    CString(wchar_t ch, int repeat = 1) : m_text(static_cast<std::size_t>(repeat < 0 ? 0 : repeat), ch) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    // The pointer belongs to m_text and holds only until this object is changed or destroyed, so
    // don't keep one taken from a temporary.
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    std::string toUtf8() const;

    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormat(const wchar_t* format, ...);

    CString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }
    CString& operator=(const char* utf8) { *this = CString(utf8); return *this; }
    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(const wchar_t* text) { if (text) m_text += text; return *this; }
    CString& operator+=(wchar_t ch) { m_text += ch; return *this; }

    int Compare(const wchar_t* other) const;
    int CompareNoCase(const wchar_t* other) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Remove(wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const wchar_t* chars);
    CString& MakeUpper();
    CString& MakeLower();

    // Next token after start, delimited by any of delimiters; start becomes -1 at the end.
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_text != b.m_text; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_text + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_text); }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_text + b); }

private:
    std::wstring m_text;
};

// Lets CString be a key in unordered containers. It hashes the same m_text that operator==
// compares, so equal texts hash alike; change one and the other must follow.
template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>{}(s.str()); }
};
