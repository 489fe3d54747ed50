// CRollDlg: the base of every roll-up pane. A pane is a child dialog created hidden inside its
// header button (CRollDlgButton); it adds the pane protocol the hosting dialog asks on OK.
#pragma once

#include "CDialog.h"

class CRollDlgButton;

// Private messages between the header buttons and the expanding dialog (values are fixed).
#define WM_ROLLDLG_OPEN 0x0531
#define WM_ROLLDLG_CLOSE 0x0532
#define WM_EXPDLG_PANE_OPENED 0x0533
#define WM_EXPDLG_PANE_CLOSED 0x0534

class CRollDlg : public CDialog {
public:
    CRollDlg();
    CRollDlg(LPCTSTR templateName, CWnd* parent, HINSTANCE resourceModule = nullptr);
    CRollDlg(UINT templateId, CWnd* parent, HINSTANCE resourceModule = nullptr);
    ~CRollDlg() override = default;

    // Non-zero when the pane's input is complete.
    virtual int isValid();
    // The message shown when the pane is not valid.
    virtual CString getErrorText();
    // Writes the pane's values into the settings store.
    virtual void storeSettings();

    // Creates the pane window (hidden) as a child of the owner, from the module's resources
    // (or the pane's own resource module); answers the creation result.
    int createPane(CWnd* owner);
    // The common first step of every pane's OnInitDialog: texts translated, focus on IDOK.
    int initPaneDialog(DWORD context);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnCancel() override;

    CRollDlgButton* header() const { return m_header; }
    CWnd* owner() const { return m_owner; }
    UINT templateId() const { return m_templateId; }

protected:
    friend class CRollDlgButton;
    CString m_templateName;
    UINT m_templateId = 0;
    CWnd* m_owner = nullptr;
    HINSTANCE m_resourceModule = nullptr;
    CRollDlgButton* m_header = nullptr;
};
