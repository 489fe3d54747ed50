// CLocalizer: the language variant of a data file. For a language other than the source
// language "DE" the variants "<folder>\<stem>_<LANG><ext>" and "<folder>\<LANG>\<name>" are
// tried in that order; the first that exists is returned, else the path as given. The
// returned path keeps the caller's separators. The flags and the edition of the callers'
// signatures choose nothing here.
#pragma once

#include <string>

class CLocalizer {
public:
    static std::wstring GetLocalizedFile(const std::wstring& path, int flag = 0);
    static std::wstring GetLocalizedFileEx(const std::wstring& path, int flag1, int flag2, int flag3, int flag4,
                                           const std::wstring& edition = std::wstring());
    // The same for an explicit language.
    static std::wstring LocalizedVariant(const std::wstring& path, const std::wstring& language);
};
