// CDesktopPartWnd: the controls of one part as a vertical stack of child windows: it builds a
// window per control, places them, reports the height it needs, scrolls when the content is
// taller than the window (wheel, hand drag, the sub-page's scroll bar) and calls the click
// callbacks of its buttons.
#pragma once

#include "CDesktopPart.h"
#include "CDesktopWndBase.h"
#include "CToolTipCtrl.h"

#include <functional>
#include <map>
#include <memory>

class CDesktopPartWnd : public CWndEx<CDesktopPart> {
public:
    explicit CDesktopPartWnd(CDesktopPart* part);
    ~CDesktopPartWnd() override;

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    void ShowChildren(BOOL show) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Scrolls the named control into view (opening a closed expanding panel first); 0 when
    // the control is not here or has no window.
    int EnsureVisible(const wchar_t* name);
    // UpdateData(save) on the visible static windows and the clients of open panels; 1.
    int UpdateData(int save);

    int scrollMode() const { return m_scrollMode; }
    int scrollOffset() const { return m_scrollOffset; }
    int exposedBand() const { return m_exposedBand; }
    // One scroll step by d pixels (positive moves the content down), clamped; answers the
    // step applied.
    int scrollBy(int d, bool alwaysApply = false);
    CToolTipCtrl* toolTip() const { return m_toolTip.get(); }

    // The click map: control id -> the control's name and callback (also used by rows).
    struct Click {
        CString name;
        std::function<void(const CString&)> callback;
    };
    static BOOL runClick(const std::map<int, Click>& clicks, UINT id, int code);

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM);
    LRESULT OnDesktopGetExtent(WPARAM, LPARAM);

private:
    CWnd* createControlWindow(CDesktopControl* control, int lineHeight);
    void layoutOnce();
    void reportOffset();
    int contentHeight();
    void paintBackground(CDC& dc, const RECT& area);

    std::map<int, Click> m_clicks;
    int m_scrollMode = 0;
    int m_dragging = 0;
    int m_scrollOffset = 0;
    int m_exposedBand = 0;
    int m_controlSpacing = 2;
    int m_lastBottom = 0;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};

// CDesktopRowWnd: the buttons of a row side by side, widths in proportion to their weights.
class CDesktopRowWnd : public CWndEx<CDesktopRow> {
public:
    explicit CDesktopRowWnd(CDesktopRow* row);
    ~CDesktopRowWnd() override;

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM);

private:
    std::map<int, CDesktopPartWnd::Click> m_clicks;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
