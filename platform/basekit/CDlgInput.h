// CDlgInput: asks for one value: a prompt line, an edit field holding the value (text) and a
// unit text behind it. The template is named "nvkDlgInput": label 1001 (prompt), edit 1002
// (value), label 1003 (unit), OK, Cancel. DoModal answers IDOK or IDCANCEL; on OK m_value
// holds the text as typed. getNumber reads it as a number ("." or "," as decimal mark);
// OK with a text that is not a finite number is refused with a message and the dialog
// stays open, so a numeric dialog never returns IDOK with garbage.
#pragma once

#include "CDialog.h"

class CDlgInput : public CDialog {
public:
    CDlgInput(const CString& prompt, const CString& value, const CString& unit, bool numeric = true,
              CWnd* parent = nullptr);

    CString m_prompt;
    CString m_value;
    CString m_unit;
    bool m_numeric;

    // The value as a number; false when it is none.
    bool getNumber(double& number) const;
    static bool parseNumber(const CString& text, double& number);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
};
