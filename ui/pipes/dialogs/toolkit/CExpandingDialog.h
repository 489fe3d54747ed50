// CExpandingDialog: a dialog holding a column of roll-up headers. It grows and shrinks with
// its panes, stays inside the screen's work area (the desktop less the taskbar), can open at
// the mouse cursor or where the last expanding dialog was closed, and keeps the pin option
// (others stay open) and the center option (re-centre on every change) in the settings.
#pragma once

#include "CDialogExt.h"
#include "COnOffButton.h"

class CRollDlgButton;

// The screen as the work area sees it. Headless there is no desktop window nor taskbar, so
// the layout is a module-wide value (a full-HD desktop with a 40-pixel taskbar at the bottom
// unless set); tests and the host change it.
struct ExpandingScreenLayout {
    RECT desktop{0, 0, 1920, 1080};
    bool hasTaskbar = true;
    RECT taskbar{0, 1040, 1920, 1080};
};
ExpandingScreenLayout& expandingScreenLayout();
// The desktop rectangle less a taskbar on any edge.
RECT expandingWorkArea(const RECT& desktop, const RECT* taskbar);

class CExpandingDialog : public CDialogExt {
public:
    // Placement: 0 = where the last expanding dialog was closed; bit 0 = at the mouse cursor.
    CExpandingDialog(UINT templateId, CWnd* parent, int placement);
    ~CExpandingDialog() override;

    BOOL OnInitDialog() override;
    // Sends WM_ROLLDLG_CLOSE to every button child except the header being opened.
    void collapseOtherPanes();
    void onPinClicked();
    void onCenterClicked();
    void setLastOpenedHeader(CRollDlgButton* header) { m_lastOpened = header; }

    LRESULT OnPaneOpened(WPARAM dw, LPARAM dh);
    LRESULT OnPaneClosed(WPARAM dw, LPARAM dh);
    void OnDestroy();

    int pinned() const { return m_pinned; }
    int centered() const { return m_centered; }
    const RECT& workArea() const { return m_workArea; }
    // The rectangle of the last expanding dialog destroyed since the module was loaded.
    static RECT& lastRect();
    static void forgetLastRect();

protected:
    // The context number handed to the dialog's text translation.
    virtual UINT contextNumber() const { return 0; }
    DECLARE_MESSAGE_MAP()

    UINT m_templateId = 0;
    int m_placement = 0;
    RECT m_workArea{};
    COnOffButton m_pinToggle;
    COnOffButton m_centerToggle;
    int m_pinned = 1;
    int m_centered = 0;
    CRollDlgButton* m_lastOpened = nullptr;

private:
    void centre(CRect& r, bool horizontal, bool vertical) const;
};
