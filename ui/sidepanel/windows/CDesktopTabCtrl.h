// CDesktopTabCtrl: the strip of page tabs at the top of the panel; selecting a tab shows the
// page's window below the strip and calls the selection callbacks.
#pragma once

#include "CDesktopPages.h"
#include "CDesktopWndBase.h"
#include "CToolTipCtrl.h"

#include <memory>
#include <vector>

// Declares the tab window that CDesktopTopContainer creates over its page collection and sizes to
// the space above its foot part. The selection, the tab rectangles, the tab bitmaps and the page
// area are kept as window state, which the public getters only read. The container passes
// refreshes down to it as messages, naming itself as the sender.
class CDesktopTabCtrl : public CWndEx<CDesktopPages> {
public:
    explicit CDesktopTabCtrl(CDesktopPages* pages);
    ~CDesktopTabCtrl() override;

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Starts at -1, so check it before using it as an index.
    int selectedIndex() const { return m_selected; }
    const std::vector<RECT>& tabRects() const { return m_tabRects; }
    const RECT& pageRect() const { return m_pageRect; }
    int tabHeight() const { return m_tabHeight; }
    CToolTipCtrl* toolTip() const { return m_toolTip.get(); }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    void OnLButtonDown(UINT flags, CPoint point);
    LRESULT OnThemeChanged(WPARAM, LPARAM);
    LRESULT OnDesktopSelect(WPARAM index, LPARAM);
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM);

private:
    void rebuildStrip();
    int visiblePages() const;
    void paintFlat(CDC& dc);
    void paint3d(CDC& dc);

    int m_selected = -1;
    UINT m_selectedHash = 0;
    std::vector<RECT> m_tabRects;
    std::vector<std::unique_ptr<CBitmap>> m_tabBitmaps;
    RECT m_pageRect{};
    // Owned here; toolTip() lends out the bare pointer, which is null until one is made.
    std::unique_ptr<CToolTipCtrl> m_toolTip;
    int m_border = 2;
    int m_tabWidth = 25;
    int m_tabHeight = 25;
    int m_tabPitch = 26;
};
