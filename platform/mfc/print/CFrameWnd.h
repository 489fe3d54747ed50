// CFrameWnd: the frame window of a document's views. Headless it keeps the active view, the
// message-line text (also written to the automation log) and, while a print preview runs in
// it, the preview that closing the frame ends. A frame deletes its object once its window is
// destroyed, as frames do.
#pragma once

#include "CRuntimeClass.h"
#include "CWnd.h"

class CView;
class CPreviewView;

#define AFX_IDW_PANE_FIRST 0xE900
#define WM_IDLEUPDATECMDUI 0x0363

class CFrameWnd : public CWnd {
public:
    static const CRuntimeClass runtimeClass_CFrameWnd;
    CFrameWnd() = default;

    // Makes the (hidden) frame window; the menu resource id is kept for reference.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view) { m_pViewActive = view; }
    virtual void SetMessageText(LPCTSTR text);
    const CString& messageText() const { return m_messageText; }
    UINT menuResource() const { return m_menuResource; }
    bool isShownMaximized() const { return m_maximized; }
    void ActivateFrame(int showCommand = -1);

    // The preview running in the frame (null when none): closing the frame ends it.
    CPreviewView* m_pPreviewView = nullptr;

    void PostNcDestroy() override;

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnClose();
    DECLARE_MESSAGE_MAP()

    CView* m_pViewActive = nullptr;
    CString m_messageText;
    UINT m_menuResource = 0;
    bool m_maximized = false;
};

// The main window of the application (null until the host names one).
CWnd* AfxGetMainWnd();
void mfcSetMainWnd(CWnd* window);
