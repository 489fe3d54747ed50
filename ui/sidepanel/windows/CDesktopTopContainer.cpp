/*
 * Hosts the tab control and the foot part, lays them out, and moves the keyboard focus between
 * panel and drawing. The focus goes round in a loop: OnSetCursor installs a mouse hook and takes
 * the focus, and the hook removes itself and gives the focus back once the mouse is over the
 * active frame. Hook handle, hook rectangle and host callbacks are file-wide state, so one hook at
 * a time serves the panel. The host callbacks must be registered before focus changes or key
 * forwarding can work.
 */
#include "CDesktopTopContainer.h"

#include "CDesktopPartWnd.h"
#include "CDesktopTabCtrl.h"
#include "DialogTemplate.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "WinInput.h"
#include "WinShellInput.h"

namespace {

constexpr UINT_PTR kSoundTimer = 0x401;
HHOOK g_hook = nullptr;
RECT g_hookRect{};
SidedeckHostFrames g_frames;

const RECT kCreationRect{0, 0, 100, 10};

CWnd* mainWindow()
{
    return g_frames.mainWindow ? g_frames.mainWindow() : nullptr;
}

// Without a foreground callback the main window stands in for it, so the tests against
// mainWindow() then pass.
CWnd* foreground()
{
    return g_frames.foregroundWindow ? g_frames.foregroundWindow() : mainWindow();
}

LRESULT CALLBACK_mouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Kept in a local because g_hook may be cleared below, while CallNextHookEx at the end still
    // gets the handle.
    const HHOOK self = g_hook;
    if (code >= 0 && lParam) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        CWnd* focus = CWnd::GetFocus();
        // Edit controls answer WM_GETDLGCODE with DLGC_HASSETSEL; while one has the focus, leaving
        // the panel must not interrupt typing.
        const bool editHasFocus = focus && (focus->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL);
        // Both the point and g_hookRect are in screen coordinates. The rectangle is the one taken
        // when the hook was installed, and a captured mouse, as during a drag, also keeps the
        // focus here.
        if (!::PtInRect(&g_hookRect, info->pt) && !CWnd::GetCapture() && !editHasFocus) {
            CWnd* main = mainWindow();
            CWnd* active = g_frames.activeFrame ? g_frames.activeFrame() : nullptr;
            if (main && active && foreground() == main) {
                RECT frame;
                active->GetWindowRect(&frame);
                if (::PtInRect(&frame, info->pt)) {
                    ::UnhookWindowsHookEx(g_hook);
                    g_hook = nullptr;
                    active->SetFocus();
                }
            }
        }
    }
    return ::CallNextHookEx(self, code, wParam, lParam);
}

}  // namespace

void sidedeckSetHostFrames(const SidedeckHostFrames& frames)
{
    g_frames = frames;
}

const SidedeckHostFrames& sidedeckHostFrames()
{
    return g_frames;
}

// The target is the second child of the active frame in z-order, not the frame itself. A result of
// 0 can mean that there was no target or that the target answered 0.
int SendMessageToActiveFrame(const MSG* message)
{
    if (!message)
        return 0;
    CWnd* main = mainWindow();
    if (!main || !g_frames.activeFrame)
        return 0;
    CWnd* frame = g_frames.activeFrame();
    if (!frame)
        return 0;
    CWnd* first = frame->GetTopWindow();
    if (!first)
        return 0;
    CWnd* next = first->GetWindow(GW_HWNDNEXT);
    if (!next)
        return 0;
    return static_cast<int>(next->SendMessage(message->message, message->wParam, message->lParam));
}

BEGIN_MESSAGE_MAP(CDesktopTopContainer, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_SETCURSOR()
ON_WM_TIMER()
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
END_MESSAGE_MAP()

CDesktopTopContainer::CDesktopTopContainer(CDesktopPages* pages)
    : CWndEx<CDesktopPages>(pages), m_ownPart(std::make_unique<CDesktopPart>(Sidedeck::ePartFoot, CDesktopPart::kTop))
{
}

CDesktopTopContainer::~CDesktopTopContainer()
{
    // The child windows and the model's pointers to them are released while the container's own
    // window still exists.
    destroyPanelWindows();
    if (GetSafeHwnd())
        DestroyWindow();
}

void CDesktopTopContainer::destroyPanelWindows()
{
    m_ownPart->ReleaseWnd();
    if (m_model) {
        // The page windows are children of the tab control: they go with their pages first.
        for (int i = 0; i < m_model->GetCount(); ++i)
            m_model->GetAt(i)->ReleaseWnd();
        // The model was given the tab control in CreateChildren and has to drop it before the
        // control is destroyed.
        m_model->ForgetWnd();
    }
    if (m_tabCtrl) {
        if (m_tabCtrl->GetSafeHwnd())
            m_tabCtrl->DestroyWindow();
        mfcDeleteLater(std::unique_ptr<CWnd>(m_tabCtrl));
        // With the pointer cleared, a second call, such as the one from the destructor, skips the
        // tab control.
        m_tabCtrl = nullptr;
    }
}

bool CDesktopTopContainer::mouseHookInstalled()
{
    return g_hook != nullptr;
}

int CDesktopTopContainer::OnCreate(LPCREATESTRUCT)
{
    if (designInt(Design::PlaySounds))
        SetTimer(kSoundTimer, 500);
    // Returning -1 from WM_CREATE makes the creation of the container window fail as well.
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

BOOL CDesktopTopContainer::CreateChildren()
{
    m_tabCtrl = new CDesktopTabCtrl(m_model);
    if (!m_tabCtrl->Create(nullptr, L"DesktopTabCtrl", WS_CHILD, kCreationRect, this, desktopNextControlId())) {
        delete m_tabCtrl;
        m_tabCtrl = nullptr;
        return FALSE;
    }
    if (m_model)
        m_model->SetWnd(m_tabCtrl, 0);
    auto* partWnd = new CDesktopPartWnd(m_ownPart.get());
    // If this fails, the tab control stays in m_tabCtrl and is removed later by
    // destroyPanelWindows.
    if (!partWnd->Create(nullptr, L"DesktopPartWnd", WS_CHILD, kCreationRect, this, desktopNextControlId())) {
        delete partWnd;
        return FALSE;
    }
    m_ownPart->SetWnd(partWnd, 1);
    return TRUE;
}

void CDesktopTopContainer::RecalcLayout()
{
    RECT c;
    GetClientRect(&c);
    // A container still at its creation size of 100 by 10 has not been given its real place yet,
    // so nothing is laid out.
    if (::IsRectEmpty(&c) || ::EqualRect(&c, &kCreationRect) || !m_tabCtrl)
        return;
    int tabBottom = c.bottom;
    CWnd* partWnd = m_ownPart->GetWnd();
    if (partWnd) {
        // The part reports its wanted height in the high word; zero or less hides it and leaves
        // the whole height to the tabs.
        const int h = HIWORD(partWnd->SendMessage(WM_DESKTOP_GETEXTENT));
        if (h <= 0) {
            partWnd->ShowWindow(SW_HIDE);
        } else {
            RECT r = c;
            ::InflateRect(&r, -3, -3);
            // In a client area of 200 by 300 with h = 40, r.bottom is 297 and top is 257. The part
            // then covers y 257 to 297 and x 3 to 197, and the tab control ends at 254.
            const int top = std::max<int>(0, r.bottom - h);
            partWnd->MoveWindow(r.left, top, r.right - r.left, r.bottom - top, TRUE);
            partWnd->ShowWindow(SW_SHOW);
            tabBottom = top - 3;
        }
    }
    m_tabCtrl->MoveWindow(c.left, c.top, c.right - c.left, tabBottom - c.top, TRUE);
}

void CDesktopTopContainer::ShowChildren(BOOL show)
{
    if (m_tabCtrl)
        m_tabCtrl->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (CWnd* part = m_ownPart->GetWnd())
        part->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDesktopTopContainer::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

void CDesktopTopContainer::OnShowWindow(BOOL show, UINT)
{
    Default();
    // Both children are created without WS_VISIBLE and appear through this call, after the layout
    // has placed them. Hiding needs no work, since children of a hidden window are not seen.
    if (show) {
        RecalcLayout();
        ShowChildren(TRUE);
    }
}

void CDesktopTopContainer::OnPaint()
{
    CPaintDC dc(this);
    RECT c;
    GetClientRect(&c);
    const COLORREF background = static_cast<COLORREF>(designInt(Design::ColorContainerBgr));
    // Only two bands are filled: at most the top 40 pixels, and everything from 3 pixels above the
    // tab control's bottom down to the client's bottom.
    dc.FillSolidRect(c.left, c.top, c.right - c.left, std::min<int>(40, c.bottom - c.top), background);
    if (m_tabCtrl) {
        RECT tab;
        m_tabCtrl->GetWindowRect(&tab);
        ScreenToClient(&tab);
        const int top = tab.bottom - 3;
        dc.FillSolidRect(c.left, top, c.right - c.left, c.bottom - top, background);
    }
}

LRESULT CDesktopTopContainer::OnDesktopRefresh(WPARAM sender, LPARAM)
{
    // A refresh that came from the tab control is not sent back to it, which would make the two
    // call each other.
    if (m_tabCtrl && reinterpret_cast<CWnd*>(sender) != m_tabCtrl)
        m_tabCtrl->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    Invalidate();
    RecalcLayout();
    return 0;
}

void CDesktopTopContainer::OnTimer(UINT_PTR id)
{
    if (id == kSoundTimer) {
        // Stopping the timer first makes it fire once, about half a second after creation.
        KillTimer(kSoundTimer);
        ::PlaySoundW(L"", nullptr, SND_FILENAME | SND_ASYNC);
    }
    Default();
}

LRESULT CDesktopTopContainer::OnThemeChanged(WPARAM, LPARAM)
{
    if (CDesktopDesignBase* design = CDesktopDesignManager::GetInstance()->GetDesign(-1))
        design->SetPropertyInt(Design::Themed, 1);
    return 0;
}

BOOL CDesktopTopContainer::OnSetCursor(CWnd*, UINT, UINT)
{
    CWnd* main = mainWindow();
    // An existing hook is left alone, so repeated cursor messages do not stack hooks. If
    // installing fails, g_hook stays null and the next cursor message tries again.
    if (!g_hook && main && foreground() == main) {
        GetWindowRect(&g_hookRect);
        // Limited to the current thread, so the hook sees only mouse messages of this thread's
        // windows.
        g_hook = ::SetWindowsHookExW(WH_MOUSE, &CALLBACK_mouseHook, AfxGetResourceHandle(), ::GetCurrentThreadId());
        SetFocus();
    }
    return static_cast<BOOL>(Default());
}

BOOL CDesktopTopContainer::PreTranslateMessage(MSG* message)
{
    // The frame gets the key in addition to the normal handling: its answer is dropped, and the
    // base class decides whether the message is consumed.
    if (message && message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST && message->wParam != 0x70)
        SendMessageToActiveFrame(message);
    return CWnd::PreTranslateMessage(message);
}
