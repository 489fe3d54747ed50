/*
 * Ties a part's controls to its window: it sends refreshes, pushes data into the control windows
 * and works out which controls are visible. Visibility is recorded on the controls even while the
 * part has no window; the window is told only when something changed.
 */
#include "CDesktopPart.h"

#include "CDesktopWndBase.h"
#include "SidedeckMessages.h"

CDesktopPart::CDesktopPart(int id, Place place, const CString& page, const CString& subPage)
    : m_id(id), m_place(place), m_pageName(page), m_subPageName(subPage)
{
}

CDesktopPart::~CDesktopPart()
{
    // The controls' windows are children of the part window: they go first.
    m_controls.RemoveGroupFromAll(0);
    ReleaseWnd();
}

void CDesktopPart::Refresh()
{
    if (m_window && m_window->GetSafeHwnd())
        m_window->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
}

void CDesktopPart::UpdateData()
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    for (int i = 0; i < m_controls.GetCount(); ++i) {
        CDesktopControl* c = m_controls.GetAt(i);
        if (!c->m_visible || !c->GetWnd())
            continue;
        if (c->m_kind == CDesktopControl::kStatic) {
            // FALSE copies the window's variables to its dialog controls, not the other way round.
            c->GetWnd()->UpdateData(FALSE);
        } else if (c->m_kind == CDesktopControl::kExpand && c->m_state == 1) {
            auto* panel = dynamic_cast<CDesktopWndBase*>(c->GetWnd());
            if (CWnd* client = panel ? panel->clientWindow() : nullptr)
                client->UpdateData(FALSE);
        }
    }
}

void CDesktopPart::ShowControlsOfGroup(int show, UINT group)
{
    bool flagChanged = false;
    bool needsWindow = false;
    for (int i = 0; i < m_controls.GetCount(); ++i) {
        CDesktopControl* c = m_controls.GetAt(i);
        if (!c->HasGroup(group))
            continue;
        if (show)
            c->m_hiddenGroups.erase(group);
        else
            c->m_hiddenGroups[group] = 0;
        // One group that does not hide the control is enough to show it: with two groups, hiding
        // one gives 1 < 2 and it stays visible, hiding both gives 2 < 2 and it goes.
        const int visible = c->m_hiddenGroups.size() < c->m_groups.size() ? 1 : 0;
        if (visible != c->m_visible) {
            flagChanged = true;
            if (visible && !c->GetWnd())
                needsWindow = true;
        }
        c->m_visible = visible;
    }
    if (!m_window)
        return;
    // Set before the refresh, because SendMessage runs the handler before it returns.
    if (needsWindow)
        m_controls.SetChanged(1);
    if (needsWindow || flagChanged)
        Refresh();
}
