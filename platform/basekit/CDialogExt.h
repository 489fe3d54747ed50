// CDialogExt and DialogEx::OnInitDialog: the dialog base of the maker's dialogs. The common
// initialisation translates the caption and every control text through the module's
// translation book and keeps the context number as the help id; EnableWindows and ShowWindows
// switch groups of controls given as ids ending with 0.
//
// Window-position memory: SetRegistryPath names a key below HKEY_CURRENT_USER and a value;
// RestorePosition moves the window to the position stored there ("left,top"; nothing happens
// when none is stored or it does not read), SavePosition stores the current one.
// OnModified marks the dialog's values as changed by the user (IsModified).
//
// Header only: it sits on the MFC stand-in, which only the dialog code of a module links (and
// the position memory on the Win32 stand-in's registry).
#pragma once

#include "CDialog.h"
#include "CTranslationModule.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "WinError.h"
#include "WinRegistry.h"

namespace DialogEx {

inline BOOL OnInitDialog(CDialog* dialog, UINT context, CTranslationModule* module)
{
    if (!dialog)
        return FALSE;
    dialog->SetWindowContextHelpId(context);
    if (!module)
        return TRUE;
    auto translate = [module](CWnd* window) {
        CString text;
        window->GetWindowText(text);
        if (!text.IsEmpty())
            window->SetWindowText(module->TranslateText(text.str()).c_str());
    };
    translate(dialog);
    for (CWnd* child : dialog->children()) {
        const CString& kind = child->windowClassName();
        // Lists and edits hold data, not texts of the template.
        if (kind.CompareNoCase(L"ComboBox") == 0 || kind.CompareNoCase(L"ListBox") == 0 ||
            kind.CompareNoCase(L"Edit") == 0)
            continue;
        translate(child);
    }
    return TRUE;
}

}  // namespace DialogEx

class CDialogExt : public CDialog {
public:
    using CDialog::CDialog;

    // Enables (or disables) the controls named by the ids that follow, up to a 0.
    void EnableWindows(BOOL enable, int firstId, ...)
    {
        va_list ids;
        va_start(ids, firstId);
        for (int id = firstId; id != 0; id = va_arg(ids, int))
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(enable);
        va_end(ids);
    }
    void ShowWindows(BOOL show, int firstId, ...)
    {
        va_list ids;
        va_start(ids, firstId);
        for (int id = firstId; id != 0; id = va_arg(ids, int))
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(show ? SW_SHOW : SW_HIDE);
        va_end(ids);
    }

    void SetRegistryPath(const wchar_t* keyPath, const wchar_t* valueName)
    {
        m_registryKey = keyPath ? keyPath : L"";
        m_registryValue = valueName ? valueName : L"";
    }
    BOOL RestorePosition(int, int, int)
    {
        if (m_registryKey.empty() || m_registryValue.empty() || !GetSafeHwnd()) return FALSE;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, m_registryKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
        wchar_t buffer[64] = {};
        DWORD type = 0, size = sizeof(buffer) - sizeof(wchar_t);
        const LONG read = RegQueryValueEx(key, m_registryValue.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
        RegCloseKey(key);
        int left = 0, top = 0;
        if (read != ERROR_SUCCESS || type != REG_SZ || std::swscanf(buffer, L"%d,%d", &left, &top) != 2) return FALSE;
        if (left < -10000 || left > 100000 || top < -10000 || top > 100000) return FALSE;
        CRect rect;
        GetWindowRect(&rect);
        MoveWindow(left, top, rect.Width(), rect.Height(), FALSE);
        return TRUE;
    }
    BOOL SavePosition()
    {
        if (m_registryKey.empty() || m_registryValue.empty() || !GetSafeHwnd()) return FALSE;
        HKEY key = nullptr;
        if (RegCreateKey(HKEY_CURRENT_USER, m_registryKey.c_str(), &key) != ERROR_SUCCESS) return FALSE;
        CRect rect;
        GetWindowRect(&rect);
        const std::wstring text = std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top);
        const LONG written = RegSetValueEx(key, m_registryValue.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return written == ERROR_SUCCESS;
    }
    void OnModified() { m_modified = true; }
    bool IsModified() const { return m_modified; }

private:
    std::wstring m_registryKey;
    std::wstring m_registryValue;
    bool m_modified = false;
};
