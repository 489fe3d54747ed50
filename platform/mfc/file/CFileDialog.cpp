/*
 * Answers open and save dialogs from queued actions and keeps the result in one place, the name
 * buffer behind m_ofn.lpstrFile. DoModal splits the queued answer at "|", completes and checks the
 * names and writes them to that buffer. The getters hold no copy: they parse the buffer afresh
 * through chosen(), so they follow whatever lpstrFile points to. The constructor puts the initial
 * name there, and a cancelled DoModal leaves the buffer as it was.
 */
#include "CFileDialog.h"

#include "DialogAutomation.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Shared by all dialogs. DoModal sets it to 0 first, so after IDCANCEL a nonzero value tells a
// buffer that was too small from an ordinary cancel.
DWORD g_lastError = 0;

// Drops empty parts: "a||b|" gives "a" and "b", and an empty text gives no parts at all.
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t at = text.find(separator, start);
        const std::wstring part = text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start);
        if (!part.empty())
            parts.push_back(part);
        if (at == std::wstring::npos)
            break;
        start = at + 1;
    }
    return parts;
}

// Index of the first character after the last slash of either kind, 0 without one: "C:\a\b.txt"
// gives 5.
std::size_t nameStart(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

bool exists(const std::wstring& path)
{
    return ::access(CString(path).toUtf8().c_str(), F_OK) == 0;
}

}  // namespace

DWORD CommDlgExtendedError()
{
    return g_lastError;
}

// m_ofn receives pointers into this object's own members, so the file and filter buffers must not
// be resized while m_ofn is in use.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : m_open(openFileDialog != FALSE), m_defaultExtension(defaultExtension ? defaultExtension : L""),
      m_filter(filter ? filter : L""), m_initialName(fileName ? fileName : L"")
{
    m_pParentWnd = parent;
    m_fileBuffer.assign(MAX_PATH, L'\0');
    // Copies at most MAX_PATH - 1 characters, so the zero fill above still ends the name.
    std::copy_n(m_initialName.GetString(), std::min<std::size_t>(m_initialName.GetLength(), MAX_PATH - 1), m_fileBuffer.begin());
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.lpstrDefExt = m_defaultExtension.IsEmpty() ? nullptr : m_defaultExtension.GetString();
    m_filterBuffer = m_filter.str();
    // Each "|" becomes a null, so a filter written with "||" at its end gets the double null that
    // closes the list.
    std::replace(m_filterBuffer.begin(), m_filterBuffer.end(), L'|', L'\0');
    m_ofn.lpstrFilter = m_filter.IsEmpty() ? nullptr : m_filterBuffer.c_str();
}

INT_PTR CFileDialog::DoModal()
{
    g_lastError = 0;
    const std::wstring what = m_open ? L"[file dialog] open" : L"[file dialog] save";
    DialogAction answer;
    if (!nvkDialogs::takeFileAnswer(answer)) {
        nvkDialogs::log(what + L": no queued answer: cancelled.");
        return IDCANCEL;
    }
    // A click on IDOK passes this test and goes on to the answer's value; if that names no file,
    // the next check cancels.
    if (answer.verb == L"click" && answer.control != IDOK) {
        nvkDialogs::log(what + L": cancelled.");
        return IDCANCEL;
    }
    std::vector<std::wstring> files = split(answer.value, L'|');
    if (files.empty()) {
        nvkDialogs::log(what + L": the answer names no file; cancelled.");
        return IDCANCEL;
    }
    if (files.size() > 1 && !(m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
        nvkDialogs::log(what + L": one file only; the first is taken.");
        files.resize(1);
    }
    for (std::wstring& file : files) {
        const std::size_t name = nameStart(file);
        // The search for a dot starts at the name, so dots in folders do not count: with "txt",
        // "/a.b/plan" becomes "/a.b/plan.txt", while "plan.v2" stays as it is.
        if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt && file.find(L'.', name) == std::wstring::npos)
            file += L"." + std::wstring(m_ofn.lpstrDefExt);
        // Runs after the extension is added, so the final name is tested. One missing file cancels
        // the whole answer, before the buffer is touched.
        if (m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists(file)) {
            nvkDialogs::log(what + L" \"" + file + L"\": the file does not exist; cancelled.");
            return IDCANCEL;
        }
    }
    // The buffer as the dialog fills it.
    std::wstring result;
    if (files.size() == 1) {
        result = files[0];
        // The null is appended as a character; the string literal L"\0" would count as empty and
        // add nothing.
        result += L'\0';
    } else {
        // The folder comes from the first file alone and the others give only their names:
        // "/d/a.txt|/d/b.txt" is stored as "/d", "a.txt", "b.txt".
        const std::wstring folder = files[0].substr(0, nameStart(files[0]) > 0 ? nameStart(files[0]) - 1 : 0);
        result = folder + L'\0';
        for (const std::wstring& file : files)
            result += file.substr(nameStart(file)) + L'\0';
    }
    result += L'\0';
    // The size includes both closing nulls: with nMaxFile at 260, a single path may have at most
    // 258 characters.
    if (!m_ofn.lpstrFile || result.size() > m_ofn.nMaxFile) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        nvkDialogs::log(what + L": the answer does not fit the caller's buffer; cancelled.");
        return IDCANCEL;
    }
    std::copy(result.begin(), result.end(), m_ofn.lpstrFile);
    const std::wstring first = files[0];
    m_ofn.nFileOffset = static_cast<WORD>(files.size() == 1 ? nameStart(first) : nameStart(first));
    const std::size_t dot = first.rfind(L'.');
    // Index just after the dot, 5 for "/d/a.txt"; 0 when the only dot is in a folder name or there
    // is none.
    m_ofn.nFileExtension = static_cast<WORD>(dot == std::wstring::npos || dot < nameStart(first) ? 0 : dot + 1);
    std::wstring shown;
    for (const std::wstring& file : files)
        shown += (shown.empty() ? L"\"" : L" \"") + file + L"\"";
    nvkDialogs::log(what + L" " + shown);
    return IDOK;
}

// Rebuilds full paths from the null-separated buffer. An empty string right after the first means
// the first is a complete path; otherwise it is the folder that is put before each following name.
std::vector<CString> CFileDialog::chosen() const
{
    std::vector<CString> out;
    if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0])
        return out;
    const wchar_t* at = m_ofn.lpstrFile;
    const std::wstring first = at;
    at += first.size() + 1;
    if (!*at) {
        out.emplace_back(first);
        return out;
    }
    // Joins with the kind of slash the folder already uses; a folder without a backslash gets "/".
    const wchar_t separator = first.find(L'\\') != std::wstring::npos ? L'\\' : L'/';
    while (*at) {
        const std::wstring name = at;
        out.emplace_back(first + separator + name);
        at += name.size() + 1;
    }
    return out;
}

CString CFileDialog::GetPathName() const
{
    const std::vector<CString> files = chosen();
    return files.empty() ? CString() : files.front();
}

CString CFileDialog::GetFileName() const
{
    const std::wstring path = GetPathName().str();
    return CString(path.substr(nameStart(path)));
}

// Only the last dot counts, here and in GetFileTitle: "a.tar.gz" has the extension "gz" and the
// title "a.tar".
CString CFileDialog::GetFileExt() const
{
    const std::wstring name = GetFileName().str();
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const
{
    const std::wstring name = GetFileName().str();
    const std::size_t dot = name.rfind(L'.');
    return CString(dot == std::wstring::npos ? name : name.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const
{
    const std::wstring path = GetPathName().str();
    const std::size_t at = nameStart(path);
    return CString(at > 0 ? path.substr(0, at - 1) : std::wstring());
}

// A position is the 1-based index of the next chosen file.
POSITION CFileDialog::GetStartPosition() const
{
    // Counting starts at 1 because a null position has to mean the end.
    return chosen().empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1));
}

// With two files the position runs 1, 2, null. A null position, or one beyond the current list, is
// an invalid argument.
CString CFileDialog::GetNextPathName(POSITION& position) const
{
    if (!position)
        mfc_detail::throwInvalidArg("CFileDialog::GetNextPathName");
    const std::vector<CString> files = chosen();
    const std::size_t index = reinterpret_cast<ULONG_PTR>(position) - 1;
    if (index >= files.size())
        mfc_detail::throwInvalidArg("CFileDialog::GetNextPathName");
    position = index + 1 < files.size() ? reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(index + 2)) : nullptr;
    return files[index];
}
