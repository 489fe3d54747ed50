/*
 * Answers system questions from environment variables: the temporary folder and the program for a
 * file extension.
 */
#include "CRegUtil.h"

#include "TextCodec.h"

#include <cstdlib>
#include <cwctype>

std::wstring CRegUtil::getWindowsTempPath()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, since back() below needs a character.
    std::wstring folder = basekit::fromUtf8Lenient(tmp && *tmp ? tmp : "/tmp");
    if (folder.back() != L'/')
        folder.push_back(L'/');
    return folder;
}

std::wstring CRegUtil::getAppFromExtension(const std::wstring& extension)
{
    std::wstring name = L"NORVAK_APP_";
    // Dots are dropped, so ".gost" and "gost" both ask for NORVAK_APP_GOST.
    for (wchar_t c : extension) {
        if (c != L'.')
            name.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))));
    }
    const char* value = std::getenv(basekit::toUtf8(name).c_str());
    return value ? basekit::fromUtf8Lenient(value) : std::wstring();
}
