/*
 * Holds the main-window pointer and a frame that passes idle updates and closing on to a running
 * print preview. While a preview is open, WM_CLOSE ends only the preview; the frame's window is
 * destroyed by a WM_CLOSE that finds none open.
 */
#include "CFrameWnd.h"

#include "CPreviewView.h"
#include "DialogAutomation.h"

namespace {

CWnd* g_mainWindow = nullptr;

}  // namespace

CWnd* AfxGetMainWnd()
{
    return g_mainWindow;
}

void mfcSetMainWnd(CWnd* window)
{
    g_mainWindow = window;
}

const CRuntimeClass CFrameWnd::runtimeClass_CFrameWnd = {"CFrameWnd", nullptr, nullptr};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent)
{
    m_menuResource = resourceId;
    // WS_VISIBLE is masked out, so the window stays hidden until ActivateFrame shows it.
    return CreateEx(0, L"FrameWnd", L"", style & ~static_cast<DWORD>(WS_VISIBLE), CRect(0, 0, 1280, 960), parent, 0);
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    m_messageText = text ? text : L"";
    nvkDialogs::log(L"Meldungszeile: " + m_messageText.str());
}

void CFrameWnd::ActivateFrame(int showCommand)
{
    m_maximized = showCommand == SW_SHOWMAXIMIZED;
    ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_pPreviewView)
        m_pPreviewView->updateToolBar();
    return 0;
}

void CFrameWnd::OnClose()
{
    if (m_pPreviewView && !m_pPreviewView->closed()) {
        m_pPreviewView->OnPreviewClose();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // Ownership passes to the unique_ptr, so a frame must be created with new.
    mfcDeleteLater(std::unique_ptr<CWnd>(this));
}
