// CDesktopTopContainer: the panel's top window: the tab control over the pages and, below it,
// the container's own foot part; it takes the keyboard focus while the mouse is over it and
// forwards keys to the drawing.
#pragma once

#include "CDesktopPages.h"
#include "CDesktopWndBase.h"

#include <memory>

class CDesktopTabCtrl;
class CDesktopPartWnd;

class CDesktopTopContainer : public CWndEx<CDesktopPages> {
public:
    explicit CDesktopTopContainer(CDesktopPages* pages);
    ~CDesktopTopContainer() override;

    CDesktopPart* ownPart() const { return m_ownPart.get(); }
    CDesktopTabCtrl* tabCtrl() const { return m_tabCtrl; }

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    void ShowChildren(BOOL show) override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Destroys the windows below the container (tab control with the pages' windows, own part).
    void destroyPanelWindows();

    // The installed focus hook, for tests (null when none).
    static bool mouseHookInstalled();

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnTimer(UINT_PTR id);
    LRESULT OnThemeChanged(WPARAM, LPARAM);
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM);

private:
    std::unique_ptr<CDesktopPart> m_ownPart;
    CDesktopTabCtrl* m_tabCtrl = nullptr;  // owned
};

// The host's main window and its active document frame, as the panel sees them. The host
// stand-in registers them; tests put their own.
struct SidedeckHostFrames {
    CWnd* (*mainWindow)() = nullptr;
    CWnd* (*activeFrame)() = nullptr;
    CWnd* (*foregroundWindow)() = nullptr;
};
void sidedeckSetHostFrames(const SidedeckHostFrames& frames);
const SidedeckHostFrames& sidedeckHostFrames();
