/*
 * Runs the window of one page: the page's part on top, switch buttons under it, and the sub-page
 * windows, of which the selected one is shown. A button click goes through OnCmdMsg, which turns
 * the control id into an index and sends WM_DESKTOP_SELECT; that handler swaps the windows and
 * tells the sub-pages' callbacks. Sub-page windows are made on first selection. While the sub-page
 * list is marked changed, layout, clicks and selection do nothing; OnDesktopRefresh rebuilds the
 * buttons, clears the mark and then selects and lays out again.
 */
#include "CDesktopPageWnd.h"

#include "CDesktopButton.h"
#include "CDesktopPartWnd.h"
#include "CDesktopSubPageWnd.h"
#include "SidedeckImages.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"

namespace {
// Only a starting size: RecalcLayout gives the real place. A part window this narrow skips its own
// layout, which needs a width of at least 120.
const RECT kCreationRect{0, 0, 100, 10};
}

BEGIN_MESSAGE_MAP(CDesktopPageWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_MESSAGE(WM_DESKTOP_SELECT, OnDesktopSelect)
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
END_MESSAGE_MAP()

CDesktopPageWnd::CDesktopPageWnd(CDesktopPage* page) : CWndEx<CDesktopPage>(page), m_toolTip(std::make_unique<CToolTipCtrl>())
{
}

CDesktopPageWnd::~CDesktopPageWnd()
{
    // The buttons go first, while their parent window still exists.
    m_buttons.clear();
    if (GetSafeHwnd())
        DestroyWindow();
}

int CDesktopPageWnd::OnCreate(LPCREATESTRUCT)
{
    if (isComplexDesign()) {
        m_buttonWidth = m_buttonHeight = designInt(Design::RowHeight);
        m_spacing = 4;
    }
    // The tooltip has to exist before CreateChildren, because buildButtons registers its tools
    // only when the tooltip has a window.
    if (m_toolTip->Create(this)) {
        m_toolTip->Activate(TRUE);
        m_toolTip->SetMaxTipWidth(250);
    }
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

BOOL CDesktopPageWnd::CreateChildren()
{
    CDesktopPart* part = m_model->m_part.get();
    if (!part->GetWnd()) {
        auto* w = new CDesktopPartWnd(part);
        if (!w->Create(nullptr, L"DesktopPartWnd", WS_CHILD | WS_VISIBLE, kCreationRect, this, desktopNextControlId())) {
            delete w;
            return FALSE;
        }
        part->SetWnd(w, 1);
    }
    // A single sub-page needs no buttons to switch with, so none are built.
    if (m_model->m_subPages.GetCount() > 1 && !buildButtons())
        return FALSE;
    m_model->m_subPages.SetChanged(0);
    return TRUE;
}

BOOL CDesktopPageWnd::buildButtons()
{
    // Both are emptied together: new buttons get new control ids, and an old id left in the map
    // would still lead to an index.
    m_buttons.clear();
    m_commands.clear();
    CDesktopSubPages& subs = m_model->m_subPages;
    // The first sub-page's file serves as the shared strip of 16 x 16 pictures. A sub-page without
    // an image list of its own takes the picture at its own position, so the third one shows
    // picture 2.
    if (!m_imageList && subs.GetCount() > 0 && !subs.GetAt(0)->m_image.file.IsEmpty())
        m_imageList = Sidedeck::LoadImageList(CFilePath(subs.GetAt(0)->m_image.file.str()), 16, 16);
    for (int i = 0; i < subs.GetCount(); ++i) {
        CDesktopSubPage* sub = subs.GetAt(i);
        auto button = std::make_unique<CDesktopButton>();
        const UINT id = desktopNextControlId();
        // Created hidden and without a size; ShowChildren and RecalcLayout supply both.
        if (!button->Create(L"", WS_CHILD, RECT{}, this, id))
            return FALSE;
        m_commands[static_cast<int>(id)] = i;
        CImageList* list = sub->m_image.imageList ? sub->m_image.imageList : m_imageList;
        button->SetBitmapImageList(list, 0x0F00);
        button->SetBitmapImageIndex(sub->m_image.imageList ? sub->m_image.imageIndex : i);
        button->SetActAsSwitch(1, 1);
        if (m_toolTip->GetSafeHwnd() && !sub->m_text.IsEmpty())
            m_toolTip->AddTool(button.get(), desktopEscapeAllAmpersands(sub->m_text));
        m_buttons.push_back(std::move(button));
    }
    return TRUE;
}

// Stacks part, buttons and sub-page from the top. With the default margins and a part 40 high, the
// part covers 1 to 41, the buttons start at 41 + 2 = 43 and end at 68, and the sub-page begins at
// 70.
void CDesktopPageWnd::RecalcLayout()
{
    if (m_model->m_subPages.IsChanged())
        return;
    RECT c;
    GetClientRect(&c);
    ::InflateRect(&c, -m_outerMargin, -m_outerMargin);
    int headBottom = 0;
    int partLeft = m_sideMargin;
    if (CWnd* part = m_model->m_part->GetWnd()) {
        // The part reports its height in the high word; a height of 0 hides it and the rest moves
        // up.
        const int h = HIWORD(part->SendMessage(WM_DESKTOP_GETEXTENT));
        if (h > 0) {
            part->MoveWindow(c.left + m_sideMargin, c.top, c.right - c.left - 2 * m_sideMargin, h, TRUE);
            part->ShowWindow(SW_SHOW);
            headBottom = c.top + h;
            partLeft = c.left + m_sideMargin;
        } else {
            part->ShowWindow(SW_HIDE);
        }
    }
    int top = headBottom;
    int gap = m_sideMargin;
    if (!m_buttons.empty()) {
        int x = 3 + (partLeft == m_sideMargin ? 0 : partLeft);
        const int buttonTop = headBottom + m_spacing;
        for (auto& b : m_buttons) {
            b->MoveWindow(x, buttonTop, m_buttonWidth, m_buttonHeight, TRUE);
            x += m_buttonWidth + m_spacing;
        }
        top = buttonTop + m_buttonHeight;
        gap = m_spacing;
    }
    for (int i = 0; i < m_model->m_subPages.GetCount(); ++i) {
        CWnd* w = m_model->m_subPages.GetAt(i)->GetWnd();
        if (!w)
            continue;
        // Hidden sub-pages get the same rectangle as the shown one. The lower bound of 0 covers a
        // page shorter than its head.
        w->MoveWindow(c.left, top + gap, c.right - c.left, std::max<int>(0, c.bottom - top - gap), TRUE);
        if (designInt(Design::PostSizeAfterMove))
            w->PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    }
}

void CDesktopPageWnd::ShowChildren(BOOL show)
{
    for (auto& b : m_buttons)
        b->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDesktopPageWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

void CDesktopPageWnd::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (show) {
        // The first showing selects sub-page 0; later ones repeat the current index, which
        // OnDesktopSelect answers without doing anything.
        SendMessage(WM_DESKTOP_SELECT, m_selected < 0 ? 0 : m_selected, 0);
        ShowChildren(TRUE);
    }
}

void CDesktopPageWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT c;
    GetClientRect(&c);
    dc.FillSolidRect(&c, static_cast<COLORREF>(designInt(Design::ColorWindowBgr)));
}

BOOL CDesktopPageWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The indices in m_commands may no longer fit a changed list.
    if (m_model->m_subPages.IsChanged())
        return FALSE;
    if (code == 0) {
        if (designInt(Design::PlaySounds))
            PlayNavigationSound();
        auto it = m_commands.find(static_cast<int>(id));
        if (it != m_commands.end()) {
            SendMessage(WM_DESKTOP_SELECT, it->second, 0);
            return TRUE;
        }
    }
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// Returns 1 when the sub-page is selected or already was, and 0 for a changed list, an index out
// of range or a window that could not be created.
LRESULT CDesktopPageWnd::OnDesktopSelect(WPARAM wParam, LPARAM)
{
    CDesktopSubPages& subs = m_model->m_subPages;
    const int index = static_cast<int>(wParam);
    if (subs.IsChanged() || index < 0 || index >= subs.GetCount())
        return 0;
    // With nothing selected the index is -1, and this relies on GetAt giving null for it.
    if (CDesktopSubPage* old = subs.GetAt(m_selected)) {
        // The index alone is not enough: after a change the same slot can hold another sub-page,
        // which the name hash reveals.
        if (index == m_selected && old->m_nameHash == m_selectedHash)
            return 1;
        if (CWnd* w = old->GetWnd())
            w->ShowWindow(SW_HIDE);
        if (m_selected < static_cast<int>(m_buttons.size()))
            m_buttons[m_selected]->SetSwitchStatus(0);
        if (old->m_selected)
            old->m_selected(m_model->m_name, old->m_name, 0);
    }
    CDesktopSubPage* sub = subs.GetAt(index);
    m_selected = index;
    m_selectedHash = sub->m_nameHash;
    subs.m_current = index;
    if (sub->GetWnd()) {
        if (sub->m_selected) {
            sub->m_selected(m_model->m_name, sub->m_name, 1);
            // The callback may have altered the body's controls, so the body is marked changed and
            // refreshed before it is shown again.
            CDesktopPart* body = sub->GetPart(Sidedeck::ePartBody);
            body->m_controls.SetChanged(1);
            body->Refresh();
        }
    } else {
        auto* w = new CDesktopSubPageWnd(sub);
        if (!w->Create(nullptr, L"DesktopSubPageWnd", WS_CHILD, kCreationRect, this, desktopNextControlId())) {
            delete w;
            return 0;
        }
        sub->SetWnd(w, 1);
        RecalcLayout();
        // Sub-page 0 gets no callback when its window is first made, only on later returns to it.
        if (index != 0 && sub->m_selected)
            sub->m_selected(m_model->m_name, sub->m_name, 1);
    }
    sub->GetWnd()->ShowWindow(SW_SHOW);
    if (index < static_cast<int>(m_buttons.size()))
        m_buttons[index]->SetSwitchStatus(1);
    sub->UpdateData();
    return 1;
}

LRESULT CDesktopPageWnd::OnDesktopRefresh(WPARAM, LPARAM)
{
    CDesktopSubPages& subs = m_model->m_subPages;
    if (subs.IsChanged()) {
        m_buttons.clear();
        m_commands.clear();
    }
    // A selected sub-page always has its window: one of the same name added in the slot of a
    // removed one has none yet and is selected anew.
    CDesktopSubPage* selected = subs.GetAt(m_selected);
    if (!selected || selected->m_nameHash != m_selectedHash || !selected->GetWnd()) {
        m_selected = -1;
        m_selectedHash = 0;
        subs.m_current = -1;
        // The sub-page that was shown may have moved to another slot: only the one selected
        // now is shown.
        for (int i = 0; i < subs.GetCount(); ++i)
            if (CWnd* w = subs.GetAt(i)->GetWnd())
                w->ShowWindow(SW_HIDE);
    }
    if (m_buttons.empty() && subs.GetCount() > 1) {
        buildButtons();
        ShowChildren(IsWindowVisible());
        // Rebuilt buttons start switched off, so a selection that survived has to be marked again.
        if (m_selected >= 0 && m_selected < static_cast<int>(m_buttons.size()))
            m_buttons[m_selected]->SetSwitchStatus(1);
    }
    // Cleared before the selection and the layout below, since both give up while the mark is set.
    subs.SetChanged(0);
    if (m_selected < 0 && subs.GetCount() > 0)
        SendMessage(WM_DESKTOP_SELECT, 0, 0);
    Invalidate();
    RecalcLayout();
    return 0;
}

BOOL CDesktopPageWnd::PreTranslateMessage(MSG* message)
{
    if (m_toolTip->GetSafeHwnd())
        m_toolTip->RelayEvent(message);
    return CWnd::PreTranslateMessage(message);
}
