/*
 * Moves text between a CNumString and a control; the three public functions share one routine, as
 * lists and edits are both handled through their window text.
 */
#include "DDX_CBNumiString.h"

#include <string>

#include "CDataExchange.h"
#include "CNumString.h"
#include "CDialog.h"
#include "CWnd.h"

namespace {

void exchangeNumString(CDataExchange* exchange, int id, CNumString& value)
{
    if (!exchange || !exchange->m_pDlgWnd) return;
    CWnd* control = exchange->m_pDlgWnd->GetDlgItem(id);
    if (!control) return;
    exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        control->SetWindowText(value.GetText().c_str());
        return;
    }
    CString text;
    control->GetWindowText(text);
    // SetText has to be tried on the field itself to learn whether the text evaluates, so the old
    // text is kept for the way back.
    const std::wstring previous = value.GetText();
    value.SetText(text.str());
    if (value.IsValid()) return;
    const std::wstring why = value.GetErrorText();
    // Restored before the box and Fail, so the field already holds its old text when the exchange
    // is given up; the error text must be fetched earlier.
    value.SetText(previous);
    AfxMessageBox((L"\"" + std::wstring(text.str()) + L"\": " + why).c_str(), MB_ICONEXCLAMATION);
    exchange->Fail();
}

}  // namespace

void DDX_CBNumiString(CDataExchange* exchange, int id, CNumString& value)
{
    exchangeNumString(exchange, id, value);
}

void DDX_CBNumfString(CDataExchange* exchange, int id, CNumString& value)
{
    exchangeNumString(exchange, id, value);
}

void DDX_NumiString(CDataExchange* exchange, int id, CNumString& value)
{
    exchangeNumString(exchange, id, value);
}
