/*
 * Counts the panel's notices and lets an installed handler choose control colours before CDialog
 * does.
 */
#include "CModelessDialog.h"

BEGIN_MESSAGE_MAP(CModelessDialog, CDialog)
ON_MESSAGE(WM_USER + 1, OnPanelNotice)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LRESULT CModelessDialog::OnPanelNotice(WPARAM, LPARAM)
{
    ++m_panelNotices;
    return 0;
}

HBRUSH CModelessDialog::OnCtlColor(CDC* dc, CWnd* window, UINT kind)
{
    if (m_colorHandler) {
        // Adding kind gives the matching message, such as WM_CTLCOLOREDIT for CTLCOLOR_EDIT (1); a
        // null brush falls through to the default.
        if (HBRUSH brush = m_colorHandler(WM_CTLCOLORMSGBOX + kind, dc ? dc->GetSafeHdc() : nullptr,
                                          window ? window->GetSafeHwnd() : nullptr))
            return brush;
    }
    return CDialog::OnCtlColor(dc, window, kind);
}
