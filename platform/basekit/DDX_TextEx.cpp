/*
 * Exchanges a double with an edit, reading through readTextExNumber so that other callers can
 * apply the same rules to a text.
 */
#include "DDX_TextEx.h"

#include <cmath>

#include "CDialog.h"
#include "DataExchange.h"
#include "WinMessageBox.h"
#include "sformat.h"

bool readTextExNumber(const CString& text, double& value)
{
    std::wstring s = text.str();
    // "12,5" is read as "12.5".
    for (wchar_t& c : s)
        if (c == L',') c = L'.';
    double read = 0.0;
    if (!ddxReadDouble(CString(s.c_str()), read) || !std::isfinite(read)) return false;
    value = read;
    return true;
}

void DDX_TextEx(CDataExchange* exchange, int id, double& value)
{
    if (!exchange || !exchange->m_pDlgWnd) return;
    CWnd* edit = CWnd::FromHandle(exchange->PrepareEditCtrl(id));
    if (!edit) return;
    if (!exchange->m_bSaveAndValidate) {
        // Ten significant digits at most: 12.50 is shown as "12.5".
        const CString text(sformat(L"%.10g", value).c_str());
        CString shown;
        edit->GetWindowText(shown);
        // Writing an unchanged text would still send the edit's change notification and reset the
        // caret.
        if (shown != text) edit->SetWindowText(text);
        return;
    }
    CString text;
    edit->GetWindowText(text);
    double read = 0.0;
    if (!readTextExNumber(text, read)) {
        AfxMessageBox(L"Bitte geben Sie eine Zahl ein.", MB_ICONEXCLAMATION);
        exchange->Fail();
    }
    value = read;
}
