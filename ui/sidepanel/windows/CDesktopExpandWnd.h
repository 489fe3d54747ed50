// CDesktopExpandWnd: an expanding panel inside a part: a header button, an arrow button, and a
// client window (made by the control's creator on first opening) shown below the header while
// open. The open state is kept per user in the registry when the design names a key.
#pragma once

#include "CDesktopPart.h"
#include "CDesktopWndBase.h"
#include "CDesktopButton.h"
#include "CToolTipCtrl.h"

#include <memory>

class CDesktopExpandWnd : public CWndEx<CDesktopControl> {
public:
    explicit CDesktopExpandWnd(CDesktopControl* control);
    ~CDesktopExpandWnd() override;

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    void ShowChildren(BOOL show) override;
    CWnd* clientWindow() const override { return m_client; }
    void forgetClient() override { m_client = nullptr; }
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* message) override;

    int isOpen() const { return m_open; }
    CDesktopButton& headerButton() { return m_header; }
    CDesktopButton& arrowButton() { return m_arrow; }

    // The registry key of the panel's state ("" when the design names none).
    static CString StateKey(const CDesktopControl* control, const CDesktopPart* part);
    CString stateKey() const;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM);
    LRESULT OnCreateClient(WPARAM, LPARAM);
    LRESULT OnExpand(WPARAM how, LPARAM notify);

private:
    void applyState(int open);
    int headerHeight() const;
    void setArrowPicture();

    CDesktopButton m_header;
    CDesktopButton m_arrow;
    CWnd* m_client = nullptr;  // owned
    std::unique_ptr<CToolTipCtrl> m_toolTip;
    int m_open = 0;
};
