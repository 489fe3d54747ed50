/*
 * Carries a failed check in a data exchange back to CWnd::UpdateData. The Prepare calls remember
 * the control being checked, Fail puts the focus on it and throws, and UpdateData catches the
 * exception, deletes it and returns FALSE.
 */
#include "CDataExchange.h"

#include "CWnd.h"

#include <cwchar>

BOOL CException::GetErrorMessage(LPTSTR text, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (text && maxChars > 0)
        text[0] = 0;
    return FALSE;
}

int CException::ReportError(UINT type, UINT)
{
    wchar_t text[512];
    // The base GetErrorMessage returns FALSE, so an exception without its own text shows the fixed
    // sentence.
    if (!GetErrorMessage(text, 512))
        std::wcscpy(text, L"An unsupported operation was attempted.");
    return ::MessageBoxW(nullptr, text, nullptr, type ? type : MB_OK | MB_ICONEXCLAMATION);
}

void AfxThrowUserException()
{
    // Thrown as a heap pointer; UpdateData frees it with Delete.
    throw new CUserException;
}

HWND CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    return control ? control->m_hWnd : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        AfxThrowUserException();  // towards the controls nothing is checked; only a broken step lands here
    if (CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr) {
        control->SetFocus();
        // Selecting from 0 to -1 marks the whole text, so the user's next key replaces the
        // rejected entry.
        if (m_bEditLastControl)
            control->SendMessage(EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}
