// CPropertyPage and CPropertySheet. A page is a child dialog from its own template; the sheet
// shows a tab per page (the tab control AFX_IDC_TAB_CONTROL), OK, Cancel and Apply below, and
// makes a page's window when the page is first shown. Automation actions addressed to the
// sheet's caption or to any page's template reach the sheet; a control id is looked up in the
// active page first. "select 12320 INDEX" switches pages (TCN_SELCHANGING asks the active page
// to let go: OnKillActive; TCN_SELCHANGE shows the new one: OnSetActive).
// OK: the active page's OnKillActive, then OnOK of every page made, the sheet ends with IDOK.
// Cancel: OnQueryCancel of the active page (FALSE keeps the sheet open), OnCancel of every page.
#pragma once

#include "CDialog.h"

#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW 0x3021
#define PSM_CHANGED (WM_USER + 104)

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(LPCTSTR templateName, UINT captionId = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void OnOK() override;
    void OnCancel() override;
    void SetModified(BOOL changed = TRUE);
    bool isModified() const { return m_modified; }
    CPropertySheet* sheet() const { return m_sheet; }
    // The page's tab text: the template's caption.
    CString title() const;
    // Makes the page's window as a child of parent (false without a template).
    bool createPage(CWnd* parent);

private:
    friend class CPropertySheet;
    bool m_modified = false;
    CPropertySheet* m_sheet = nullptr;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(LPCTSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    int GetPageIndex(CPropertyPage* page) const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR title);

    INT_PTR DoModal() override;
    void OnOK() override;
    void OnCancel() override;
    bool answersTo(const std::wstring& key) const override;
    CWnd* automationControl(int id) override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool showPage(int index);
    void applyAll();

    CString m_caption;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    UINT m_startPage = 0;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::vector<std::unique_ptr<CButton>> m_buttons;
};
