// CDialog and CDialogEx: dialogs built from a template (see DialogTemplate.h).
//
// DoModal creates the dialog and its controls, runs OnInitDialog (WM_INITDIALOG), then takes
// the queued automation actions meant for this dialog (see DialogAutomation.h) one by one,
// each firing what the real click, typing, selection or key would, until EndDialog. A dialog
// left open when its actions run out (or that has none) is cancelled as Escape would, and the
// log says so. DoModal answers the EndDialog result (IDOK, IDCANCEL ...), and 0 when the
// dialog could not be shown (no such template).
//
// Create makes a modeless dialog; queued actions for it run right after OnInitDialog and, while
// it stays open, as soon as they are queued. EndDialog on a modeless dialog hides it.
#pragma once

#include "CButton.h"
#include "CComboBox.h"
#include "CListCtrl.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "RangeControls.h"

#include <memory>
#include <vector>

class CDialog : public CWnd {
public:
    using CWnd::Create;
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    // Templates given in code without registering them.
    BOOL InitModalIndirect(const DlgTemplate& dialog, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DlgTemplate& dialog, CWnd* parent = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* message) override;
    // Enter, Escape and Tab as a dialog handles them; true when the key was taken.
    BOOL IsDialogMessage(LPMSG message);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;

    // The template the dialog was (or will be) made from; null when there is none.
    const DlgTemplate* dialogTemplate() const;
    bool isModal() const { return m_modal; }
    bool hasEnded() const { return m_ended; }
    int modalResult() const { return m_nModalResult; }
    // Whether automation actions addressed to key ("30047", a template name) are for this dialog.
    virtual bool answersTo(const std::wstring& key) const;
    // The control an action names; property sheets look in the active page first.
    virtual CWnd* automationControl(int id);

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void OnClose();
    // Makes the window and the template's controls; false without a template or a window.
    bool createFromTemplate(bool modal);
    DECLARE_MESSAGE_MAP()

    int m_nModalResult = -1;
    bool m_modal = false;
    bool m_ended = false;

private:
    UINT m_templateId = 0;
    CString m_templateName;
    std::unique_ptr<DlgTemplate> m_indirect;
    std::vector<std::unique_ptr<CWnd>> m_controls;  // the objects made for the template's controls
    DlgTemplate m_used;                             // the template the window was made from
    UINT m_defId = IDOK;
};

class CDialogEx : public CDialog {
public:
    CDialogEx() = default;
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
    explicit CDialogEx(LPCTSTR templateName, CWnd* parent = nullptr) : CDialog(templateName, parent) {}
    void SetBackgroundColor(COLORREF color, BOOL repaint = TRUE);
    COLORREF backgroundColor() const { return m_background; }

private:
    COLORREF m_background = 0xF0F0F0;
};

// A message box owned by the application: logged and answered from the message-box queue.
// The caption of a box is the application's name, as the host program sets it; unset, the
// message box's own default.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
void AfxSetAppName(const wchar_t* name);
const wchar_t* AfxGetAppName();
