/*
 * Builds and tears down the tree of pages, sub-pages and parts, and passes refreshes and group
 * removals down it. A refresh goes from a window to the objects below it and stops where an object
 * has no window. A group removal works from the bottom up: controls first, then the sub-page, then
 * the page.
 */
#include "CDesktopPages.h"

#include "SidedeckMessages.h"

CDesktopSubPage::CDesktopSubPage()
{
    for (int i = 0; i < 3; ++i)
        m_parts[i] = std::make_unique<CDesktopPart>(i, CDesktopPart::kSubPage);
}

CDesktopSubPage::~CDesktopSubPage()
{
    // Reset by hand, since as members the parts would otherwise outlive the sub-page's window
    // released below.
    for (auto& part : m_parts)
        part.reset();
    ReleaseWnd();
}

bool CDesktopSubPage::AllPartsEmpty() const
{
    for (const auto& part : m_parts)
        if (part->m_controls.GetCount() > 0)
            return false;
    return true;
}

void CDesktopSubPage::SetPlace(const CString& page)
{
    for (auto& part : m_parts) {
        part->m_pageName = page;
        // Copies the sub-page's name, so this has to run after the name is set; the constructor
        // leaves both place names empty.
        part->m_subPageName = m_name;
    }
}

void CDesktopSubPage::Refresh()
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    m_window->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    for (auto& part : m_parts)
        part->Refresh();
}

void CDesktopSubPage::UpdateData()
{
    for (auto& part : m_parts)
        part->UpdateData();
}

int CDesktopSubPages::Add(const wchar_t* name, UINT group, const _PlacementInfo& placement,
                          const DesktopItemFactory& factory, CDesktopCollectionItem*& item)
{
    const int before = GetCount();
    const int result = CDesktopCollectionBase::Add(name, group, placement, factory, item);
    // A larger count tells a new item from one merely found. With the current index at 1, an
    // insert at 0 or 1 pushes the current sub-page to 2.
    if (GetCount() > before && item && m_current >= 0 && IndexOf(item) <= m_current)
        ++m_current;
    return result;
}

int CDesktopSubPages::RemoveGroup(int index, UINT group)
{
    CDesktopSubPage* sub = GetAt(index);
    if (!sub)
        return 0;
    for (auto& part : sub->m_parts)
        part->m_controls.RemoveGroupFromAll(group);
    // Controls held by other groups keep the sub-page, and its own record of this group, in place.
    if (!sub->AllPartsEmpty())
        return 0;
    const int removed = CDesktopCollectionBase::RemoveGroup(index, group);
    // The current index follows its sub-page: one removed before it moves it down, and when
    // the current one goes there is none (else the next one would be taken for it).
    if (removed && index < m_current)
        --m_current;
    else if (removed && index == m_current)
        m_current = -1;
    return removed;
}

CDesktopPage::CDesktopPage() : m_part(std::make_unique<CDesktopPart>(0, CDesktopPart::kPage))
{
}

CDesktopPage::~CDesktopPage()
{
    // The sub-pages and then the page's own part go before the page's window.
    m_subPages.RemoveGroupFromAll(0);
    m_part.reset();
    ReleaseWnd();
}

void CDesktopPage::Refresh()
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    m_window->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    for (int i = 0; i < m_subPages.GetCount(); ++i)
        m_subPages.GetAt(i)->Refresh();
    m_part->Refresh();
}

int CDesktopPages::AddPage(const wchar_t* name, const CString& rootName, UINT group, const _PlacementInfo& placement,
                           CDesktopPage*& page)
{
    page = nullptr;
    // The root name is refused before any lookup, and the page pointer is already null by then.
    if (name && rootName == name)
        return 0;
    CDesktopCollectionItem* item = nullptr;
    const int result = Add(name, group, placement, nullptr, item);
    page = static_cast<CDesktopPage*>(item);
    if (page)
        page->m_part->m_pageName = page->m_name;
    return result;
}

int CDesktopPages::RemoveGroup(int index, UINT group)
{
    CDesktopPage* page = GetAt(index);
    if (!page)
        return 0;
    // Last to first, so that a removed sub-page does not shift those still to be visited.
    for (int i = page->m_subPages.GetCount() - 1; i >= 0; --i)
        page->m_subPages.RemoveGroup(i, group);
    page->m_part->m_controls.RemoveGroupFromAll(group);
    if (page->m_subPages.GetCount() > 0)
        return 0;
    return CDesktopCollectionBase::RemoveGroup(index, group);
}
