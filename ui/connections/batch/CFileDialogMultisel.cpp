#include "CFileDialogMultisel.h"

#include <algorithm>
#include <cwchar>

namespace {

// Paths may come with either separator.
std::size_t lastSeparator(const std::wstring& path) { return path.find_last_of(L"/\\"); }

}  // namespace

CFileDialogMultisel::CFileDialogMultisel(LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                                         CWnd* parent)
    : CFileDialog(TRUE, defaultExtension, fileName, flags | OFN_EXPLORER | OFN_ALLOWMULTISELECT, filter, parent)
{
}

INT_PTR CFileDialogMultisel::DoModal()
{
    m_buffer = std::make_unique<wchar_t[]>(static_cast<std::size_t>(m_bufferSize));
    m_buffer[0] = L'\0';
    m_ofn.lpstrFile = m_buffer.get();
    m_ofn.nMaxFile = static_cast<DWORD>(m_bufferSize);
    m_folder.Empty();
    m_names.RemoveAll();
    m_paths.RemoveAll();
    m_position = m_currentPath = nullptr;
    m_count = 0;

    if (CFileDialog::DoModal() != IDOK) {
        const DWORD error = CommDlgExtendedError();
        return error ? static_cast<INT_PTR>(error) : IDCANCEL;
    }
    for (POSITION at = GetStartPosition(); at;) {
        const CString path = GetNextPathName(at);
        const std::size_t slash = lastSeparator(path.str());
        m_paths.AddTail(path);
        m_names.AddTail(CString(slash == std::wstring::npos ? path.str() : path.str().substr(slash + 1)));
        ++m_count;
    }
    if (m_count == 0) {
        // Several names typed without a folder come as an empty folder followed by the names,
        // which the path walk above reads as no selection at all. They name files of the
        // current folder: the folder stays empty and every path is the name itself.
        const wchar_t* at = m_buffer.get();
        if (*at == L'\0') {
            for (++at; *at; at += std::wcslen(at) + 1) {
                m_paths.AddTail(CString(at));
                m_names.AddTail(CString(at));
                ++m_count;
            }
        }
    }
    m_position = m_names.GetHeadPosition();
    m_currentPath = m_paths.GetHeadPosition();
    if (m_currentPath) {
        const std::wstring first = m_paths.GetHead().str();
        const std::size_t slash = lastSeparator(first);
        // A file of the root folder keeps the root as its folder: an empty folder means the
        // current one.
        m_folder = CString(slash == std::wstring::npos ? std::wstring() : first.substr(0, std::max<std::size_t>(slash, 1)));
    }
    return IDOK;
}

bool CFileDialogMultisel::getNextFileName(CString& name)
{
    if (!m_position) {
        m_position = m_names.GetHeadPosition();
        return false;
    }
    name = m_names.GetNext(m_position);
    return true;
}
