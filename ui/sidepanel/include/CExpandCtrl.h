// CExpandCtrl: a collapsible frame for ordinary dialogs. It takes the place of a placeholder
// control, shows a header button with an arrow, and on collapse hides the windows inside its
// frame, moves the windows below it up and makes the dialog smaller.
#pragma once

#include "CDesktopButton.h"
#include "CWnd.h"

#include <map>

class CDataExchange;
class CDialog;

class CExpandCtrl : public CWnd {
public:
    CExpandCtrl();
    // Creates the dialog as a child of the frame's parent and places it inside the frame.
    void SetDialog(CDialog* dialog, UINT templateId);
    // 0 toggles, 1 opens, anything else closes.
    void Expand(int how);

    int isOpen() const { return m_open; }
    int openHeight() const { return m_openHeight; }
    CDesktopButton& headerButton() { return m_header; }
    bool isInnerWindow(HWND window) const { return m_inner.count(window) != 0; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    LRESULT OnExpand(WPARAM how, LPARAM);

private:
    // Moves the parent's windows below the frame (not inner ones) and grows the parent.
    void shiftBelow(int delta);
    int headerBottom() const;

    CDesktopButton m_header;
    int m_width = 0;
    int m_openHeight = 0;
    int m_open = 1;
    CDialog* m_dialog = nullptr;
    std::map<HWND, POINT> m_inner;
};

// Creates the frame over the placeholder control of the dialog being exchanged.
void DDX_Control(CDataExchange* exchange, int placeholderId, CExpandCtrl& frame);
