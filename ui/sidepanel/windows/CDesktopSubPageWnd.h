// CDesktopSubPageWnd: one sub-page: head, scrolling body with its scroll bar, and foot.
#pragma once

#include "CDesktopPages.h"
#include "CDesktopWndBase.h"
#include "CXScrollBar.h"

// The model is reached through m_model from the base; this class adds just the scroll bar and its
// width.
class CDesktopSubPageWnd : public CWndEx<CDesktopSubPage> {
public:
    explicit CDesktopSubPageWnd(CDesktopSubPage* subPage);

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    void ShowChildren(BOOL show) override;

    CXScrollBar& scrollBar() { return m_scrollBar; }
    int scrollBarWidth() const { return m_scrollBarWidth; }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    // Receives messages from both m_scrollBar and the body; bar tells them apart.
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM partId);

private:
    CXScrollBar m_scrollBar;
    // Stays 0 until the bar has been created.
    int m_scrollBarWidth = 0;
};
