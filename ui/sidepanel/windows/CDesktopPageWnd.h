// CDesktopPageWnd: one page: its own part at the top, a row of sub-page buttons when the page
// has more than one sub-page, and the selected sub-page's window below.
#pragma once

#include "CDesktopPages.h"
#include "CDesktopWndBase.h"
#include "CToolTipCtrl.h"

#include <map>
#include <memory>
#include <vector>

class CDesktopButton;
class CImageList;

class CDesktopPageWnd : public CWndEx<CDesktopPage> {
public:
    explicit CDesktopPageWnd(CDesktopPage* page);
    ~CDesktopPageWnd() override;

    BOOL CreateChildren() override;
    void RecalcLayout() override;
    void ShowChildren(BOOL show) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* message) override;

    int selectedIndex() const { return m_selected; }
    const std::vector<std::unique_ptr<CDesktopButton>>& subPageButtons() const { return m_buttons; }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    LRESULT OnDesktopSelect(WPARAM index, LPARAM);
    LRESULT OnDesktopRefresh(WPARAM sender, LPARAM);

private:
    BOOL buildButtons();

    int m_selected = -1;
    UINT m_selectedHash = 0;
    std::vector<std::unique_ptr<CDesktopButton>> m_buttons;
    CImageList* m_imageList = nullptr;  // from the image-list cache
    std::map<int, int> m_commands;      // control id -> sub-page index
    std::unique_ptr<CToolTipCtrl> m_toolTip;
    int m_outerMargin = 1;
    int m_buttonWidth = 25;
    int m_buttonHeight = 25;
    int m_spacing = 2;
    int m_sideMargin = 3;
};
