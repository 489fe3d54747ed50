// CFileDialog: the open and save dialogs, answered from the dialog automation queue (the
// pseudo-template "FILE": "select PATH[|PATH...]" picks files, "click IDCANCEL" cancels).
// With no answer queued the dialog is cancelled and the log says so. The chosen names land in
// m_ofn.lpstrFile as the real dialog writes them: one full path, or with OFN_ALLOWMULTISELECT
// and several files the folder, then each name, each ended by a null, the list by two. A buffer
// too small for the answer cancels with CommDlgExtendedError() == FNERR_BUFFERTOOSMALL.
#pragma once

#include "CDialog.h"
#include "MfcPosition.h"

#include <vector>

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAMEW {
    DWORD lStructSize = sizeof(OPENFILENAMEW);
    HWND hwndOwner = nullptr;
    LPCWSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;
    LPWSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPWSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCWSTR lpstrDefExt = nullptr;
};
using OPENFILENAME = OPENFILENAMEW;

// The last common-dialog error (0 when the last file dialog had none).
DWORD CommDlgExtendedError();

class CFileDialog : public CDialog {
public:
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);

    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;
    bool isOpenDialog() const { return m_open; }

    OPENFILENAME m_ofn;

private:
    std::vector<CString> chosen() const;

    bool m_open;
    CString m_defaultExtension;
    CString m_filter;  // "|" separated, as callers give it; m_ofn holds it null separated
    std::wstring m_filterBuffer;
    std::vector<wchar_t> m_fileBuffer;
    CString m_initialName;
};
