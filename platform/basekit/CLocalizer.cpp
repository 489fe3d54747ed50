/*
 * Finds a file's language variant by probing the disk; the lookups without a language argument
 * take the current one from CTranslationManager and leave the rest to LocalizedVariant.
 */
#include "CLocalizer.h"

#include "CTranslationManager.h"
#include "TextCodec.h"

#include <filesystem>

namespace {

bool fileExists(const std::wstring& path)
{
    std::error_code ec;
    // With the error_code overload a path that cannot be queried counts as missing instead of
    // throwing.
    return std::filesystem::is_regular_file(basekit::hostPath(path), ec);
}

}  // namespace

std::wstring CLocalizer::LocalizedVariant(const std::wstring& path, const std::wstring& language)
{
    if (language.empty() || language == L"DE")
        return path;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring folder = path.substr(0, nameStart);
    const std::wstring name = path.substr(nameStart);
    // Searching only the name keeps a dot in a folder from being taken for the extension. A
    // leading dot starts no extension, so ".cfg" becomes ".cfg_EN".
    const std::size_t dot = name.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos || dot == 0 ? std::wstring() : name.substr(dot);
    const wchar_t separator = slash == std::wstring::npos ? L'\\' : path[slash];
    // For "C:\Data\x.dwg" and "EN" this tries "C:\Data\x_EN.dwg", then "C:\Data\EN\x.dwg".
    for (const std::wstring& candidate :
         {folder + stem + L"_" + language + extension, folder + language + separator + name}) {
        if (fileExists(candidate))
            return candidate;
    }
    return path;
}

std::wstring CLocalizer::GetLocalizedFile(const std::wstring& path, int)
{
    return LocalizedVariant(path, CTranslationManager::GetInstance()->GetActualLanguage());
}

std::wstring CLocalizer::GetLocalizedFileEx(const std::wstring& path, int, int, int, int, const std::wstring&)
{
    return LocalizedVariant(path, CTranslationManager::GetInstance()->GetActualLanguage());
}
