// CDlgInputCheck: the small modal input of one number with a unit and a check box (for example
// a distance and whether it is a clear distance). OK keeps the typed value and the box state in
// m_value and m_checked; Cancel leaves both as they were given.
//
// Its template is given in code under the name "DlgInputCheck" (scripts answer it with
// "@dialog DlgInputCheck ..."): the prompt (static 1001), the value (edit 1002), the unit
// (static 1003), the third text (static 1004, shown after the unit, for example the default),
// the check box (1005), OK and Cancel. All texts are shown as given; the caller translates.
#pragma once

#include "CDialogExt.h"

class CDlgInputCheck : public CDialogExt {
public:
    static constexpr int kPromptId = 1001;
    static constexpr int kValueId = 1002;
    static constexpr int kUnitId = 1003;
    static constexpr int kThirdTextId = 1004;
    static constexpr int kCheckId = 1005;

    CDlgInputCheck(const CString& title, const CString& unit, const CString& thirdText, const CString& prompt,
                   const CString& checkText, double value, BOOL checked, CWnd* parent = nullptr);

    double m_value = 0.0;
    BOOL m_checked = FALSE;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
