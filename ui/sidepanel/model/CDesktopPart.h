// CDesktopPart: one part of a page, sub-page or the top container: its id and its controls.
#pragma once

#include "CDesktopControl.h"

class CDesktopPart : public CWndObject {
public:
    // Where the part lives: in the top container, in a page (own part) or in a sub-page.
    enum Place { kTop = 0, kPage = 1, kSubPage = 2 };

    explicit CDesktopPart(int id = Sidedeck::ePartBody, Place place = kTop, const CString& page = CString(),
                          const CString& subPage = CString());
    ~CDesktopPart() override;

    int m_id;
    CDesktopControls m_controls;
    Place m_place;
    CString m_pageName;
    CString m_subPageName;

    // When the part has a window: WM_DESKTOP_REFRESH with the part.
    void Refresh();
    // When the part has a window: UpdateData(FALSE) on every visible static window and on the
    // client of every visible, open expanding panel.
    void UpdateData();
    // Shows or hides the controls of a group (see CDesktopManager::ShowControls).
    void ShowControlsOfGroup(int show, UINT group);
};
