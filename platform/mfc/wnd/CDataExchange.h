// CDataExchange: one run of a window's DoDataExchange (towards the members when
// m_bSaveAndValidate is set, towards the controls otherwise), and the exceptions of the
// framework: CException, CUserException (an exchange step failed; the user was told).
#pragma once

#include "WinUser.h"

class CWnd;

class CException {
public:
    CException() = default;
    virtual ~CException() = default;
    // Exceptions are thrown as pointers and freed by the catcher.
    void Delete() { delete this; }
    virtual BOOL GetErrorMessage(LPTSTR text, UINT maxChars, UINT* helpContext = nullptr) const;
    virtual int ReportError(UINT type = 0, UINT messageId = 0);
};

class CUserException : public CException {
};

[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control's window (null when the dialog has no such control); remembered so that a
    // failing check can put the focus back on it.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // After a check has told the user: focus (and select) the last control, then throw.
    [[noreturn]] void Fail();
};
