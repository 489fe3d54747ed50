// CNvkSubStr (also named nvkSubStrUtil): splits a text into fields at a separator and hands
// them out one by one as text, int or double. CLinSubStr splits at ';'. substr() picks one
// field by its number.
//
// Choices the callers leave open:
// - Get returns false once every field has been handed out; the target is then unchanged.
//   The empty text has one empty field, "a|" has two.
// - The flag of the number reads is "strict": with true a field that is not wholly a number
//   (blanks around it allowed) is passed over and leaves the target unchanged (Get returns
//   false, the next Get reads the next field); with false it reads like atoi/atof.
#pragma once

#include <string>

class CNvkSubStr {
public:
    CNvkSubStr() = default;
    CNvkSubStr(const std::wstring& text, wchar_t separator) { GetInit(text, separator); }
    virtual ~CNvkSubStr() = default;

    void GetInit(const std::wstring& text, wchar_t separator);
    bool Get(std::wstring& field);
    bool Get(int& value, bool strict = false);
    bool Get(double& value, bool strict = false);
    // True once every field has been handed out.
    bool AtEnd() const { return m_pos == std::wstring::npos; }

private:
    std::wstring m_text;
    wchar_t m_separator = L':';
    std::size_t m_pos = std::wstring::npos;
};

using nvkSubStrUtil = CNvkSubStr;

class CLinSubStr : public CNvkSubStr {
public:
    CLinSubStr() = default;
    explicit CLinSubStr(const std::wstring& text) : CNvkSubStr(text, L';') {}
    void GetInit(const std::wstring& text) { CNvkSubStr::GetInit(text, L';'); }
    using CNvkSubStr::GetInit;
};

// Field n of text, counted from 1; empty when there is no such field.
std::wstring substr(const std::wstring& text, wchar_t separator, int n);
