/*
 * Shows one page at a time under a strip of tabs, which is drawn only when at least two pages are
 * visible. Clicks, the first showing and refreshes all select through OnDesktopSelect, which also
 * creates a page's window the first time it is needed. The model's changed flag is the gate: while
 * it is set, layout, clicks and selection do nothing, until OnDesktopRefresh rebuilds the strip
 * and clears it. Tab rectangles, bitmaps and the selected index all count pages by their position
 * in the model.
 */
#include "CDesktopTabCtrl.h"

#include "AfxResourceImages.h"
#include "CDesktopPageWnd.h"
#include "CDesktopTopContainer.h"
#include "CListCtrl.h"
#include "DialogTemplate.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"

namespace {
const RECT kCreationRect{0, 0, 100, 10};
}

BEGIN_MESSAGE_MAP(CDesktopTabCtrl, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
ON_MESSAGE(WM_DESKTOP_SELECT, OnDesktopSelect)
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
END_MESSAGE_MAP()

CDesktopTabCtrl::CDesktopTabCtrl(CDesktopPages* pages) : CWndEx<CDesktopPages>(pages), m_toolTip(std::make_unique<CToolTipCtrl>())
{
}

// Destroying the window here, while the members still exist, lets the last messages reach this
// class's handlers and tooltip.
CDesktopTabCtrl::~CDesktopTabCtrl()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CDesktopTabCtrl::OnCreate(LPCREATESTRUCT)
{
    if (isComplexDesign())
        m_tabHeight = 32;
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

// Makes only the strip; page windows wait for their first selection. Clearing the changed flag
// then lets layout and selection work.
BOOL CDesktopTabCtrl::CreateChildren()
{
    rebuildStrip();
    if (m_model)
        m_model->SetChanged(0);
    return TRUE;
}

// Starts afresh, tooltip included, so no tool of a former page remains. Each page gets an entry,
// visible or not, to keep the indexes equal to the model's. With a border of 2 and a pitch of 30,
// tabs start at 4, 35 and 66.
void CDesktopTabCtrl::rebuildStrip()
{
    m_tabRects.clear();
    m_tabBitmaps.clear();
    if (m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
    if (m_toolTip->Create(this)) {
        m_toolTip->Activate(TRUE);
        m_toolTip->SetMaxTipWidth(250);
    }
    if (!m_model)
        return;
    for (int i = 0; i < m_model->GetCount(); ++i) {
        CDesktopPage* page = m_model->GetAt(i);
        CMfcResourceScope resources(page->m_module);
        RECT r;
        r.left = 2 * m_border + i * (m_tabPitch + 1);
        r.top = m_border;
        r.right = r.left + m_tabWidth;
        r.bottom = m_tabHeight + m_border + 2;
        m_tabRects.push_back(r);
        auto bitmap = std::make_unique<CBitmap>();
        if (page->m_image.resourceId) {
            // Pixels of 0xC0C0C0 take the current button face colour, so the bitmaps must be
            // rebuilt when the theme changes.
            COLORMAP map{0xC0C0C0, ::GetSysColor(COLOR_BTNFACE)};
            if (HBITMAP mapped = CreateMappedBitmap(page->m_module, page->m_image.resourceId, 0, &map, 1))
                bitmap->Attach(mapped);
        }
        // An empty bitmap is stored too: it keeps the index in step, and paint3d then draws from
        // the page's image list, if it has one.
        m_tabBitmaps.push_back(std::move(bitmap));
        if (m_toolTip->GetSafeHwnd())
            m_toolTip->AddTool(this, desktopEscapeAllAmpersands(page->m_text), &r, static_cast<UINT_PTR>(i + 1));
    }
}

int CDesktopTabCtrl::visiblePages() const
{
    int count = 0;
    for (int i = 0; m_model && i < m_model->GetCount(); ++i)
        count += m_model->GetAt(i)->m_visible ? 1 : 0;
    return count;
}

// Reads the client area itself and ignores its arguments, so OnDesktopRefresh can call it with
// zeros. With tab height 32, border 2 and two visible pages, the page starts at 36; the complex
// design leaves the other sides at the client edge, the other one insets them by 4.
void CDesktopTabCtrl::OnSize(UINT, int, int)
{
    Default();
    GetClientRect(&m_pageRect);
    m_pageRect.top = visiblePages() >= 2 ? m_tabHeight : 0;
    if (isComplexDesign())
        m_pageRect.top += m_border + 2;
    else
        ::InflateRect(&m_pageRect, -(m_border + 2), -(m_border + 2));
    RecalcLayout();
}

void CDesktopTabCtrl::RecalcLayout()
{
    if (!m_model || m_model->IsChanged())
        return;
    for (int i = 0; i < m_model->GetCount(); ++i)
        if (CWnd* w = m_model->GetAt(i)->GetWnd())
            w->MoveWindow(&m_pageRect, TRUE);
}

void CDesktopTabCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (!m_model || m_model->IsChanged() || m_tabRects.empty())
        return;
    for (std::size_t i = 0; i < m_tabRects.size(); ++i) {
        if (!::PtInRect(&m_tabRects[i], point))
            continue;
        if (static_cast<int>(i) == m_selected)
            return;
        CDesktopPage* page = m_model->GetAt(static_cast<int>(i));
        if (page && page->m_visible) {
            if (designInt(Design::PlaySounds))
                PlayNavigationSound();
            SendMessage(WM_DESKTOP_SELECT, i, 0);
        }
        return;
    }
}

// Answers 1 when the page is selected or already was, 0 when refused. The old page is hidden and
// told 0 before the new one is recorded, shown and told 1; the page's callback comes before its
// sub-page's both times.
LRESULT CDesktopTabCtrl::OnDesktopSelect(WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(wParam);
    if (!m_model || m_model->IsChanged() || index < 0 || index >= m_model->GetCount())
        return 0;
    if (CDesktopPage* old = m_model->GetAt(m_selected)) {
        // The same index with another hash means that a different page now sits in the slot, so
        // the switch goes ahead.
        if (index == m_selected && old->m_nameHash == m_selectedHash)
            return 1;
        CWnd* main = sidedeckHostFrames().mainWindow ? sidedeckHostFrames().mainWindow() : nullptr;
        if (main && main->IsWindowEnabled()) {
            // Taking the focus makes the control that had it handle the loss first. If the focus
            // does not stay here, the switch is refused while the old page is still untouched.
            SetFocus();
            if (CWnd::GetFocus() != this)
                return 0;
        }
        if (CWnd* w = old->GetWnd())
            w->ShowWindow(SW_HIDE);
        if (old->m_selected)
            old->m_selected(old->m_name, 0);
        if (CDesktopSubPage* sub = old->CurrentSubPage())
            if (sub->m_selected)
                sub->m_selected(old->m_name, sub->m_name, 0);
    }
    CDesktopPage* page = m_model->GetAt(index);
    m_selected = index;
    m_selectedHash = page->m_nameHash;
    if (!page->GetWnd()) {
        auto* w = new CDesktopPageWnd(page);
        if (!w->Create(nullptr, L"DesktopPageWnd", WS_CHILD, kCreationRect, this, desktopNextControlId())) {
            delete w;
            return 0;
        }
        // RecalcLayout finds the window only through the page, so it must be registered first. The
        // window is still hidden, so its creation size is not seen.
        page->SetWnd(w, 1);
        RecalcLayout();
    }
    page->GetWnd()->ShowWindow(SW_SHOW);
    page->GetWnd()->SetFocus();
    RECT strip;
    GetClientRect(&strip);
    if (!m_tabRects.empty())
        strip.bottom = m_tabRects.back().bottom;
    InvalidateRect(&strip);
    if (page->m_selected)
        page->m_selected(page->m_name, 1);
    if (CDesktopSubPage* sub = page->CurrentSubPage()) {
        if (sub->m_selected)
            sub->m_selected(page->m_name, sub->m_name, 1);
        CDesktopPart* body = sub->GetPart(Sidedeck::ePartBody);
        body->m_controls.SetChanged(1);
        body->Refresh();
        sub->UpdateData();
    }
    page->m_part->Refresh();
    page->m_part->UpdateData();
    return 1;
}

LRESULT CDesktopTabCtrl::OnDesktopRefresh(WPARAM, LPARAM)
{
    if (!m_model)
        return 0;
    if (m_model->IsChanged()) {
        m_tabBitmaps.clear();
        m_tabRects.clear();
    }
    // A selected page always has its window: a page of the same name added in the slot of a
    // removed one has none yet and is selected anew.
    CDesktopPage* selected = m_model->GetAt(m_selected);
    if (!selected || selected->m_nameHash != m_selectedHash || !selected->GetWnd()) {
        m_selected = -1;
        m_selectedHash = 0;
        // The page that was shown may have moved to another slot: only the page selected now
        // is shown.
        for (int i = 0; i < m_model->GetCount(); ++i)
            if (CWnd* w = m_model->GetAt(i)->GetWnd())
                w->ShowWindow(SW_HIDE);
    }
    if (m_tabRects.empty())
        rebuildStrip();
    // Must be cleared before the selection below, which OnDesktopSelect would refuse while the
    // flag is set.
    m_model->SetChanged(0);
    if (m_selected < 0 && m_model->GetCount() > 0)
        SendMessage(WM_DESKTOP_SELECT, 0, 0);
    // The page rectangle follows the number of visible pages.
    OnSize(SIZE_RESTORED, 0, 0);
    Invalidate();
    RecalcLayout();
    return 0;
}

// The first showing selects page 0; later ones repeat the current index, which OnDesktopSelect
// answers at once if the page is the same.
void CDesktopTabCtrl::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (show)
        SendMessage(WM_DESKTOP_SELECT, m_selected < 0 ? 0 : m_selected, 0);
}

// Setting the flag makes the refresh drop and rebuild the strip, with bitmaps mapped to the new
// colours.
LRESULT CDesktopTabCtrl::OnThemeChanged(WPARAM, LPARAM)
{
    if (m_model)
        m_model->SetChanged(1);
    SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    return 0;
}

BOOL CDesktopTabCtrl::PreTranslateMessage(MSG* message)
{
    if (m_toolTip->GetSafeHwnd())
        m_toolTip->RelayEvent(message);
    return CWnd::PreTranslateMessage(message);
}

void CDesktopTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (isComplexDesign())
        paintFlat(dc);
    else
        paint3d(dc);
}

// Tabs share the strip's width equally. With width 200, border 2 and three pages, all visible,
// cells are 64 wide and start at 4, 68 and 132.
void CDesktopTabCtrl::paintFlat(CDC& dc)
{
    RECT c;
    GetClientRect(&c);
    const COLORREF windowBgr = static_cast<COLORREF>(designInt(Design::ColorWindowBgr));
    dc.FillSolidRect(c.left, c.top, c.right - c.left, 8, windowBgr);
    const int visible = visiblePages();
    if (visible < 2 || !m_model)
        return;
    RECT strip{c.left, c.top, c.right, c.top + m_tabHeight};
    dc.FillSolidRect(&strip, static_cast<COLORREF>(designInt(Design::ColorFrame)));
    const int start = strip.left + m_border + 2;
    const int w = (strip.right - m_border - start) / visible;
    COLORREF outline = 0, inner = 0, outer = 0;
    switch (designInt(Design::ColorScheme)) {
    case 0: outline = 0; inner = 0x919191; outer = 0x5F5F5F; break;
    case 1: outline = 0xA0A0A0; inner = windowBgr; outer = 0xFFFFFF; break;
    default: break;
    }
    CPen outlinePen(PS_SOLID, 1, outline), innerPen(PS_SOLID, 1, inner), outerPen(PS_SOLID, 1, outer);
    CPen* old = dc.SelectObject(&outlinePen);
    auto line = [&](CPen& pen, int x1, int y1, int x2, int y2) {
        dc.SelectObject(&pen);
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    for (int i = 0; i < m_model->GetCount(); ++i) {
        RECT cell{start + i * w, strip.top, start + (i + 1) * w, strip.bottom};
        if (i == m_selected) {
            dc.FillSolidRect(&cell, windowBgr);
            line(outlinePen, cell.left, strip.top, cell.left, strip.bottom);
            line(outlinePen, cell.right, strip.top, cell.right, strip.bottom);
            line(outlinePen, strip.left, strip.top, strip.right, strip.top);
            // The base line stops at both sides of the selected cell, so the tab opens onto the
            // page.
            line(outlinePen, strip.left, strip.bottom - 1, cell.left, strip.bottom - 1);
            line(outlinePen, cell.right, strip.bottom - 1, strip.right, strip.bottom - 1);
            line(innerPen, cell.left + 1, strip.top + 1, cell.right, strip.top + 1);
            line(outerPen, strip.left, strip.top + 1, cell.left, strip.top + 1);
            line(outerPen, cell.right + 1, strip.top + 1, strip.right, strip.top + 1);
        } else {
            // Separators go on the side away from the selected tab, whose own outline marks the
            // near side. With index 1 of four tabs selected, they stand left of tab 0 and right of
            // tabs 2 and 3.
            const int x = (m_selected >= 0 && i < m_selected) ? cell.left : cell.right;
            line(outlinePen, x, strip.top + 5, x, strip.bottom - 4);
            line(outerPen, x - 1, strip.top + 5, x - 1, strip.bottom - 4);
        }
        const Sidedeck::tImage& image = m_model->GetAt(i)->m_image;
        if (image.imageList) {
            POINT at{cell.left, strip.top + 2};
            // Centres a picture 28 wide: a cell of 64 shifts it by 18, one of 65 by 19, the odd
            // pixel going left.
            if (w > 28)
                at.x += (w - 28) / 2 + (w - 28) % 2;
            image.imageList->Draw(&dc, image.imageIndex, at, ILD_TRANSPARENT);
        }
        // Clicks and tips must follow the cells as painted, because their width changes with the
        // window.
        if (static_cast<std::size_t>(i) < m_tabRects.size())
            m_tabRects[i] = cell;
        if (m_toolTip->GetSafeHwnd())
            m_toolTip->SetToolRect(this, static_cast<UINT_PTR>(i + 1), &cell);
    }
    // The pens are destroyed at the end of this function, so none may stay selected in the device
    // context.
    dc.SelectObject(old);
}

void CDesktopTabCtrl::paint3d(CDC& dc)
{
    if (m_tabBitmaps.empty() || !m_model)
        return;
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF background = static_cast<COLORREF>(designInt(Design::ColorContainerBgr));
    RECT c;
    GetClientRect(&c);
    dc.FillSolidRect(c.left + m_border, c.top, c.right - c.left - 2 * m_border, m_border, background);
    RECT frame = c;
    ::InflateRect(&frame, -m_border, -m_border);
    const bool tabs = visiblePages() >= 2;
    RECT selectedCell{};
    if (tabs) {
        dc.FillSolidRect(frame.left, frame.top, frame.right - frame.left, m_tabHeight + 2, background);
        const int rowTop = frame.top;
        frame.top += m_tabHeight;
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        for (int i = 0; i < m_model->GetCount(); ++i) {
            // Uses the same left and top as rebuildStrip, whose rectangles OnLButtonDown tests.
            RECT cell{frame.left + m_border + i * (m_tabPitch + 1), rowTop, 0, rowTop + m_tabHeight};
            cell.right = cell.left + m_tabPitch;
            if (i == m_selected) {
                ::OffsetRect(&cell, 0, -1);
                // The tab was raised by one and its bottom is put back: a cell from 2 to 22
                // becomes 1 to 22.
                cell.bottom += 1;
                selectedCell = cell;
            }
            if (face != background)
                dc.FillSolidRect(&cell, face);
            if (static_cast<std::size_t>(i) < m_tabBitmaps.size() && m_tabBitmaps[i]->m_hObject) {
                CBitmap* old = memory.SelectObject(m_tabBitmaps[i].get());
                dc.BitBlt(cell.left + 1, cell.top + 1, m_tabPitch - 4, m_tabHeight - 4, &memory, 0, 0, SRCCOPY);
                memory.SelectObject(old);
            } else {
                const Sidedeck::tImage& image = m_model->GetAt(i)->m_image;
                if (image.imageList)
                    image.imageList->Draw(&dc, image.imageIndex, POINT{cell.left + 4, cell.top + 4}, ILD_TRANSPARENT);
            }
            RECT edge = cell;
            dc.Draw3dRect(&edge, highlight, dark);
            ::InflateRect(&edge, -1, -1);
            dc.Draw3dRect(&edge, face, shadow);
        }
    }
    dc.Draw3dRect(&frame, highlight, dark);
    ::InflateRect(&frame, -1, -1);
    dc.Draw3dRect(&frame, face, shadow);
    // Paints over the tab's bottom edge and the frame's top line to join tab and page: for a frame
    // that began at 22, rows 21 and 22.
    if (tabs && m_selected >= 0)
        dc.FillSolidRect(selectedCell.left + 1, frame.top - 2, m_tabPitch - 2, 2, face);
}
