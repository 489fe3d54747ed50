// The open-file dialog of the batch commands: several drawings chosen at once, handed out one
// file name at a time. Each run gets a buffer of its own for 261,120 characters; a selection
// that does not fit ends the run with the dialog's error code.
#pragma once

#include <memory>

#include "CFileDialog.h"
#include "CStringCollections.h"

class CFileDialogMultisel : public CFileDialog {
public:
    static constexpr int kBufferSize = 261120;

    CFileDialogMultisel(LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent);

    // IDOK; IDCANCEL; or on cancel the common-dialog error code when there is one.
    INT_PTR DoModal() override;
    // The next chosen file name (without folder); false after the last one, when the next call
    // starts again with the first.
    bool getNextFileName(CString& name);

    const CString& folder() const { return m_folder; }
    int count() const { return m_count; }

private:
    CString m_folder;  // without trailing separator
    CStringList m_names{10};
    CStringList m_paths{10};
    POSITION m_position = nullptr;
    POSITION m_currentPath = nullptr;
    int m_count = 0;
    int m_bufferSize = kBufferSize;
    std::unique_ptr<wchar_t[]> m_buffer;
};
