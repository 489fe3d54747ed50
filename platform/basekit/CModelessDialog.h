// CModelessDialog: a modeless dialog that may live in a side-panel window. The panel gives it
// its panel window and WM_USER+1 before it is shown; the panel's design may install a colour
// handler that answers its WM_CTLCOLOR* messages.
#pragma once

#include "CDialogExt.h"

class CModelessDialog : public CDialogExt {
public:
    using ColorHandler = HBRUSH (*)(UINT message, HDC dc, HWND control);

    using CDialogExt::CDialogExt;

    void SetPanelWnd(CWnd* panel) { m_panel = panel; }
    CWnd* GetPanelWnd() const { return m_panel; }
    void SetColorHandler(ColorHandler handler) { m_colorHandler = handler; }
    ColorHandler GetColorHandler() const { return m_colorHandler; }
    // How often the panel announced itself (WM_USER+1).
    int panelNotices() const { return m_panelNotices; }

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnPanelNotice(WPARAM wParam, LPARAM lParam);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

private:
    CWnd* m_panel = nullptr;
    ColorHandler m_colorHandler = nullptr;
    int m_panelNotices = 0;
};
