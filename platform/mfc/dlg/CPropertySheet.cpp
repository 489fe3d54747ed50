/*
 * Runs a set of dialog pages inside one modal dialog that it lays out itself, with a tab control
 * and OK, Cancel and Apply buttons. The sheet does not own its pages; it links each one back to
 * itself and clears that link on removal or destruction. A page window is created when its page is
 * first shown, so apply and cancel reach just the pages that have a window. Leaving a page, by
 * tab, OK or Apply, first asks its OnKillActive, which by default stores the fields and can
 * refuse.
 */
#include "CPropertySheet.h"

#include "DialogAutomation.h"

#include <algorithm>

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId)
{
}

CPropertyPage::CPropertyPage(LPCTSTR templateName, UINT) : CDialog(templateName)
{
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // Applying runs the page's OnOK hook, so a page may store its settings in either method. An
    // OnApply override that skips this base call must clear m_modified itself.
    OnOK();
    m_modified = false;
    return TRUE;
}

void CPropertyPage::OnReset()
{
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

// Deliberately empty: CDialog::OnOK would call EndDialog, which hides a modeless window, and the
// page would vanish from its sheet on Apply.
void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
    // Does not call the base version, for it would end the page; the sheet decides when to close.
    OnReset();
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_modified = changed != FALSE;
    // A page may be used before it joins a sheet or before the sheet has a window; then just the
    // flag is stored.
    if (m_sheet && m_sheet->m_hWnd)
        if (CWnd* apply = m_sheet->GetDlgItem(ID_APPLY_NOW))
            apply->EnableWindow(m_modified ? TRUE : FALSE);
}

CString CPropertyPage::title() const
{
    const DlgTemplate* t = dialogTemplate();
    return t ? t->caption : CString();
}

bool CPropertyPage::createPage(CWnd* parent)
{
    const DlgTemplate* found = dialogTemplate();
    if (!found)
        return false;
    DlgTemplate child = *found;
    // A page template is usually written as a popup with a caption. Those styles are removed and
    // WS_CHILD is added, so the page sits inside the sheet and createFromTemplate insists on a
    // parent.
    child.style = (child.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD;
    // Replaces the page's indirect template, which found may point into, so found must not be used
    // after this line.
    InitModalIndirect(child, parent);
    if (!createFromTemplate(false))
        return false;
    SendMessage(WM_INITDIALOG, 0, 0);
    return m_hWnd != nullptr;
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : m_caption(caption ? caption : L""), m_startPage(selectPage)
{
    m_pParentWnd = parent;
}

CPropertySheet::~CPropertySheet()
{
    // The pages are the caller's and may outlive the sheet: they must not keep pointing at it.
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd)
            page->DestroyWindow();
        page->m_sheet = nullptr;
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A page can be in the sheet once; a second AddPage with the same pointer changes nothing.
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (m_tabs)
        m_tabs->InsertItem(GetPageCount() - 1, page->title());
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    // A page that is not in the sheet gives index -1, which the other overload ignores.
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_tabs)
        m_tabs->DeleteItem(index);
    // Keeps m_active on the same page after the shift: with page 2 active, removing page 0 makes
    // it 1. Removing the active page leaves -1, and a live sheet then shows page 0.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    if (m_hWnd && m_active < 0 && !m_pages.empty())
        showPage(0);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before a page has been shown this is the page the sheet would open with.
    return GetPage(m_active >= 0 ? m_active : static_cast<int>(m_startPage));
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return m_tabs.get();
}

void CPropertySheet::SetTitle(LPCTSTR title)
{
    m_caption = title ? title : L"";
    if (m_hWnd)
        SetWindowText(m_caption);
}

bool CPropertySheet::showPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (CPropertyPage* old = GetPage(m_active); old && old != page && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    // First visit: the window is made here and then kept, so the fields keep their contents while
    // other tabs are shown.
    if (!page->m_hWnd && !page->createPage(this))
        return false;
    RECT area;
    // The tab window's rectangle is in screen coordinates, but MoveWindow needs the sheet's client
    // coordinates. AdjustRect with FALSE then cuts the tabs and borders off, leaving the area for
    // the page.
    m_tabs->GetWindowRect(&area);
    ScreenToClient(&area);
    m_tabs->AdjustRect(FALSE, &area);
    page->MoveWindow(&area);
    m_active = index;
    m_tabs->SetCurSel(index);
    page->ShowWindow(SW_SHOW);
    page->OnSetActive();
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    // Without a window this just chooses the page DoModal will open first.
    if (!m_hWnd) {
        if (index < 0 || index >= GetPageCount())
            return FALSE;
        m_startPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    // The page being left is asked first, and a refusal keeps it active.
    if (CPropertyPage* old = GetPage(m_active); old && old->m_hWnd && !old->OnKillActive())
        return FALSE;
    return showPage(index) ? TRUE : FALSE;
}

INT_PTR CPropertySheet::DoModal()
{
    // The sheet is as large as its largest page, plus the tabs and the button row.
    int width = 0, height = 0;
    for (CPropertyPage* page : m_pages)
        if (const DlgTemplate* t = page->dialogTemplate()) {
            width = std::max(width, t->cx);
            height = std::max(height, t->cy);
        }
    DlgTemplate sheet;
    sheet.caption = m_caption;
    // The margins hold the tabs and the buttons. Pages of 200 by 100 units give a sheet of 214 by
    // 150, with OK, Cancel and Apply at x 48, 103 and 158 and y 129.
    sheet.cx = width + 14;
    sheet.cy = height + 50;
    sheet.items = {
        {IDOK, DlgItemKind::DefPushButton, sheet.cx - 166, sheet.cy - 21, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, sheet.cx - 111, sheet.cy - 21, 50, 14, L"Cancel"},
        {ID_APPLY_NOW, DlgItemKind::PushButton, sheet.cx - 56, sheet.cy - 21, 50, 14, L"&Apply", 0, false, true},
    };
    InitModalIndirect(sheet, m_pParentWnd);
    if (!createFromTemplate(true)) {
        nvkDialogs::log(L"Property sheet \"" + m_caption.str() + L"\" could not be shown.");
        return 0;
    }
    // Made here and not as a template item, so the sheet owns it apart from m_controls and must
    // reset it at the end.
    m_tabs = std::make_unique<CTabCtrl>();
    const RECT tabArea = dlgUnitsToPixels(sheet, 7, 7, width, height + 14);
    m_tabs->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, tabArea, this, AFX_IDC_TAB_CONTROL);
    m_tabs->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    for (int i = 0; i < GetPageCount(); ++i)
        m_tabs->InsertItem(i, GetPage(i)->title());
    // A start page beyond the end falls back to the first page.
    const int start = m_startPage < m_pages.size() ? static_cast<int>(m_startPage) : 0;
    if (!m_pages.empty() && !showPage(start)) {
        nvkDialogs::log(L"Property sheet \"" + m_caption.str() + L"\": a page could not be shown.");
        DestroyWindow();
        return 0;
    }
    ShowWindow(SW_SHOW);
    mfcProcessPostedMessages();
    const int ran = nvkDialogs::runQueuedActions(*this);
    if (m_hWnd && !m_ended) {
        if (ran == 0)
            nvkDialogs::log(L"[property sheet " + m_caption.str() + L"] " + L"no queued actions: cancelled.");
        else
            nvkDialogs::logError(L"[property sheet " + m_caption.str() + L"] " + L"still open after its queued actions: cancelled.");
        // The active page may refuse in OnQueryCancel and leave the sheet open; EndDialog then
        // closes it anyway, so DoModal returns.
        OnCancel();
        if (!m_ended)
            EndDialog(IDCANCEL);
    }
    const int result = m_nModalResult;
    // Page windows go before the sheet's own, while the page objects stay with the caller.
    // Together with the reset of m_tabs and m_active this lets DoModal run again.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->DestroyWindow();
    m_tabs.reset();
    nvkDialogs::unregisterOpen(this);
    if (m_hWnd)
        DestroyWindow();
    m_active = -1;
    return result;
}

void CPropertySheet::applyAll()
{
    // Pages that were never opened have no window and no edited fields, so they are skipped.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnApply();
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(FALSE);
}

void CPropertySheet::OnOK()
{
    CPropertyPage* active = GetPage(m_active);
    // Asking the active page is enough: the others were asked when the user or SetActivePage moved
    // off them.
    if (active && !active->OnKillActive())
        return;
    applyAll();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    CPropertyPage* active = GetPage(m_active);
    if (active && !active->OnQueryCancel())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Apply is handled here because it must leave the sheet open. OK and Cancel go on to the base
    // class, whose message map leads to the overrides above.
    if (LOWORD(wParam) == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
        CPropertyPage* active = GetPage(m_active);
        if (!active || active->OnKillActive())
            applyAll();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == AFX_IDC_TAB_CONTROL) {
        if (header->code == TCN_SELCHANGING) {
            CPropertyPage* active = GetPage(m_active);
            // A page that does not let go keeps the current tab.
            if (result)
                *result = active && !active->OnKillActive() ? TRUE : FALSE;
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            // The tab control has already switched and the old page has agreed, so showPage is
            // called directly and OnKillActive does not run twice.
            showPage(m_tabs->GetCurSel());
            if (result)
                *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

bool CPropertySheet::answersTo(const std::wstring& key) const
{
    // The sheet takes actions addressed to its caption, ignoring case, or to one of its pages,
    // since a page has no action run of its own. An empty caption is not compared.
    if (!m_caption.IsEmpty() && m_caption.CompareNoCase(key.c_str()) == 0)
        return true;
    for (CPropertyPage* page : m_pages)
        if (page->answersTo(key))
            return true;
    return false;
}

CWnd* CPropertySheet::automationControl(int id)
{
    // The active page is searched first, so if it uses the same id as a control of the sheet, the
    // page's control is found. The sheet's own buttons are reached by the fallback.
    if (CPropertyPage* active = GetPage(m_active); active && active->m_hWnd)
        if (CWnd* control = active->GetDlgItem(id))
            return control;
    return GetDlgItem(id);
}
