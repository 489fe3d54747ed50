/*
 * Takes apart, joins and tidies folder and file paths purely as text, accepting both '\' and '/'
 * as separators and writing '\'. Only nvkRecurseCreateDir touches the disk. SetDirPath and
 * CompleteFilePath both join through operator^, so its rules for separators apply to them as well.
 */
#include "CDirPath.h"

#include "TextCodec.h"

#include <cwctype>
#include <filesystem>
#include <vector>

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring withoutTrailingSeparators(const std::wstring& path)
{
    std::size_t end = path.size();
    // Stopping at one character keeps a path that is only a separator from becoming empty.
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

}  // namespace

// Splits the path into parts, resolves "." and "..", and joins them again with a '\' after each
// part. For example, "C:/a/./b/../c" becomes "C:\a\c\". An empty path stays empty.
CDirPath& CDirPath::Normalize()
{
    if (m_path.empty())
        return *this;
    std::wstring prefix;
    std::size_t pos = 0;
    if (m_path.size() >= 2 && m_path[1] == L':') {
        prefix = m_path.substr(0, 2);
        pos = 2;
    }
    const bool rooted = pos < m_path.size() && isSeparator(m_path[pos]);
    std::vector<std::wstring> parts;
    std::wstring part;
    auto flush = [&] {
        if (part.empty() || part == L".") {
        } else if (part == L".." && !parts.empty() && parts.back() != L"..") {
            // A ".." removes the part before it unless that is itself a kept "..", so "a\..\..\b"
            // becomes "..\b\".
            parts.pop_back();
        } else if (!(part == L".." && rooted)) {
            // In a rooted path a ".." with nothing left to remove is dropped, as there is no
            // folder above the root.
            parts.push_back(part);
        }
        part.clear();
    };
    for (; pos < m_path.size(); ++pos) {
        if (isSeparator(m_path[pos]))
            flush();
        else
            part.push_back(m_path[pos]);
    }
    // The last part may have no separator after it and would otherwise be lost.
    flush();
    std::wstring out = prefix + (rooted ? L"\\" : L"");
    for (const std::wstring& p : parts)
        out += p + L"\\";
    m_path = out;
    return *this;
}

CDirPath CDirPath::GetParentDirPath() const
{
    // Without trimming, the last separator found in "C:\a\b\" would be the closing one, and the
    // parent would be the folder itself. Trimmed first, the result is "C:\a\"; a path without
    // separators gives an empty one.
    const std::wstring trimmed = withoutTrailingSeparators(m_path);
    const std::size_t slash = trimmed.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return CDirPath();
    return CDirPath(trimmed.substr(0, slash + 1));
}

CDirPath CDirPath::Trimmed() const { return CDirPath(withoutTrailingSeparators(m_path)); }

std::wstring CDirPath::GetDirName() const
{
    const std::wstring trimmed = withoutTrailingSeparators(m_path);
    const std::size_t slash = trimmed.find_last_of(L"\\/");
    return slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
}

bool CDirPath::IsAbsolute() const
{
    if (m_path.empty())
        return false;
    // A leading '%' counts as absolute, just like a leading separator.
    if (isSeparator(m_path[0]) || m_path[0] == L'%')
        return true;
    return m_path.size() >= 2 && m_path[1] == L':' && std::iswalpha(static_cast<wint_t>(m_path[0]));
}

std::wstring CFilePath::GetFileName() const
{
    const std::size_t slash = m_path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? m_path : m_path.substr(slash + 1);
}

CDirPath CFilePath::GetDirPath() const
{
    const std::size_t slash = m_path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? CDirPath() : CDirPath(m_path.substr(0, slash + 1));
}

void CFilePath::SetDirPath(const CDirPath& folder) { m_path = (folder ^ GetFileName()).str(); }

CDirPath operator^(const CDirPath& folder, const std::wstring& name)
{
    // An empty folder gives an empty path, and the name is dropped.
    if (folder.IsEmpty())
        return CDirPath();
    std::wstring left = folder.str();
    std::size_t start = 0;
    // Separators at the start of the name are skipped, so "C:\a" joined with "\b" gives "C:\a\b"
    // with a single separator.
    while (start < name.size() && isSeparator(name[start]))
        ++start;
    if (!isSeparator(left.back()))
        left.push_back(L'\\');
    return CDirPath(left + name.substr(start));
}

CDirPath operator^(const CDirPath& folder, const wchar_t* name) { return folder ^ std::wstring(name ? name : L""); }

std::wstring CompleteFilePath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension)
{
    std::wstring file = name;
    const std::wstring ending = L"." + extension;
    bool hasExtension = file.size() >= ending.size();
    // The ending is compared without regard to case: with extension "txt", "plan.TXT" stays as it
    // is while "plan.v2" becomes "plan.v2.txt". The extension is passed without its dot.
    for (std::size_t i = 0; hasExtension && i < ending.size(); ++i)
        hasExtension = std::towlower(file[file.size() - ending.size() + i]) == std::towlower(ending[i]);
    if (!extension.empty() && !hasExtension)
        file += ending;
    // This test must come before the join, because operator^ would lose the file name for an empty
    // folder.
    if (folder.empty())
        return file;
    return (CDirPath(folder) ^ file).str();
}

bool nvkRecurseCreateDir(const std::wstring& folder)
{
    std::error_code ec;
    const std::filesystem::path path(basekit::hostPath(folder));
    std::filesystem::create_directories(path, ec);
    // The answer comes from this check and not from create_directories, which returns false when
    // the folder already exists. Both calls report errors through ec instead of throwing.
    return std::filesystem::is_directory(path, ec);
}
