/*
 * Shows a control as a header and an arrow button, with a client window that folds out below. The
 * client is made on the first expand through the control's creator, then shown or hidden, and made
 * again only if it was destroyed from outside. OnExpand decides on the new state; applyState
 * carries it out, sets this window's height from the client's and keeps the state in the model.
 * The parent is then notified with WM_DESKTOP_REFRESH. The state is read from the registry when
 * the window is shown without a client and written back when it is destroyed.
 */
#include "CDesktopExpandWnd.h"

#include "AfxResourceImages.h"
#include "CDesktopPartWnd.h"
#include "CDirPath.h"
#include "CModelessDialog.h"
#include "SidedeckImages.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"
#include "WinError.h"
#include "WinRegistry.h"

namespace {

// The prefix is cut off, so "Assistent_X" and "X" get the same help id; a name that is just the
// prefix hashes to 0.
UINT helpIdOf(const CString& name)
{
    const CString prefix = L"Assistent_";
    if (name.GetLength() >= prefix.GetLength() && name.Left(prefix.GetLength()) == prefix)
        return desktopNameHash(name.Mid(prefix.GetLength()));
    return desktopNameHash(name);
}

// The library's arrow pictures are registered under its instance by name; the buttons take
// them by number, so each name gets a fixed number of its own.
UINT arrowResourceId(bool up)
{
    static bool registered = false;
    constexpr UINT kDown = 0x5D01;
    constexpr UINT kUp = 0x5D02;
    if (!registered) {
        registered = true;
        mfcRegisterBitmapResource(sidedeckInstance(), kDown, sidedeckBitmap(L"IDB_EXPAND_ARROWDOWN"));
        mfcRegisterBitmapResource(sidedeckInstance(), kUp, sidedeckBitmap(L"IDB_EXPAND_ARROWUP"));
    }
    return up ? kUp : kDown;
}

CString designBitmapFile(const wchar_t* name)
{
    const CString folder = designStr(Design::BitmapFolder);
    return (CDirPath(folder.str()) ^ name).str();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDesktopExpandWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
ON_MESSAGE(WM_DESKTOP_CREATECLIENT, OnCreateClient)
ON_MESSAGE(WM_DESKTOP_EXPAND, OnExpand)
END_MESSAGE_MAP()

CDesktopExpandWnd::CDesktopExpandWnd(CDesktopControl* control)
    : CWndEx<CDesktopControl>(control), m_toolTip(std::make_unique<CToolTipCtrl>())
{
}

CDesktopExpandWnd::~CDesktopExpandWnd()
{
    // Destroyed first, while m_client is still set: OnDestroy saves the state only if there is a
    // client.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_client) {
        CWnd* client = m_client;
        m_client = nullptr;
        if (client->GetSafeHwnd())
            client->DestroyWindow();
        mfcDeleteLater(std::unique_ptr<CWnd>(client));
    }
}

// With root R, part 2 of sub-page S on page P gives R\P\S\2, a page part gives R\P, and other
// parts or none give R itself. The control's name becomes the value name under that key. An empty
// root means that no state is kept.
CString CDesktopExpandWnd::StateKey(const CDesktopControl*, const CDesktopPart* part)
{
    const CString root = designStr(Design::StateRegistryKey);
    if (root.IsEmpty())
        return CString();
    CString key;
    if (part && part->m_place == CDesktopPart::kSubPage)
        key.Format(L"%ls\\%ls\\%ls\\%d", root.GetString(), part->m_pageName.GetString(), part->m_subPageName.GetString(),
                   part->m_id);
    else if (part && part->m_place == CDesktopPart::kPage)
        key.Format(L"%ls\\%ls", root.GetString(), part->m_pageName.GetString());
    else
        key = root;
    return key;
}

CString CDesktopExpandWnd::stateKey() const
{
    auto* partWnd = dynamic_cast<CDesktopPartWnd*>(GetParent());
    return StateKey(m_model, partWnd ? partWnd->GetModel() : nullptr);
}

int CDesktopExpandWnd::OnCreate(LPCREATESTRUCT)
{
    // The tooltip comes before the children, because CreateChildren adds the header to it only if
    // its window exists.
    if (m_toolTip->Create(this)) {
        m_toolTip->Activate(TRUE);
        m_toolTip->SetMaxTipWidth(250);
    }
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

// A height of 0 in the model means the design's height.
int CDesktopExpandWnd::headerHeight() const
{
    return m_model->m_height ? m_model->m_height : designInt(Design::ControlHeight);
}

void CDesktopExpandWnd::setArrowPicture()
{
    if (isComplexDesign())
        m_arrow.SetBitmapFile(designBitmapFile(m_open ? L"ExpandArrowUp.bmp" : L"ExpandArrowDown.bmp"), 0x0F00);
    else
        m_arrow.SetBitmapId(arrowResourceId(m_open != 0), sidedeckInstance(), 0x0F00);
}

// The buttons are made hidden and with empty rectangles: RecalcLayout places them and ShowChildren
// shows them, both called from OnShowWindow. A FALSE makes OnCreate return -1, which cancels the
// window.
BOOL CDesktopExpandWnd::CreateChildren()
{
    CFont* font = panelFont(PanelFontSlot::Expand, this);
    if (!m_header.Create(m_model->m_caption, WS_CHILD | BS_LEFT, RECT{}, this, desktopNextControlId()))
        return FALSE;
    m_header.SetFont(font);
    m_header.SetSidesStyle(1, 0);
    if (!m_model->m_click)
        m_header.SetHasNoFunction(1);
    m_header.SetNoDefaultButton(1);
    m_header.SetWindowContextHelpId(helpIdOf(m_model->m_name));
    if (m_toolTip->GetSafeHwnd() && !m_model->m_text.IsEmpty())
        m_toolTip->AddTool(&m_header, desktopEscapeAllAmpersands(m_model->m_text));
    Sidedeck::tImage image;
    if (Sidedeck::controlBitmap(m_model->m_name, image)) {
        if (image.resourceId)
            m_header.SetBitmapId(image.resourceId, image.module, image.flags);
        else if (!image.file.IsEmpty())
            m_header.SetBitmapFile(image.file, image.flags);
    }
    if (!m_arrow.Create(L"", WS_CHILD | BS_LEFT, RECT{}, this, desktopNextControlId()))
        return FALSE;
    m_arrow.SetSidesStyle(0, 1);
    m_arrow.SetNoDefaultButton(1);
    if (isComplexDesign()) {
        m_header.SetUseXPLook(2);
        m_arrow.SetUseXPLook(2);
        if (isDarkComplexDesign()) {
            m_arrow.SetColor(0, static_cast<COLORREF>(designInt(Design::ColorWindowBgr)));
            m_arrow.SetColor(3, static_cast<COLORREF>(designInt(Design::ColorFrame)));
        }
    }
    setArrowPicture();
    return TRUE;
}

// With a client width of 200, a height of 30 and scheme 0 of the complex design, the arrow starts
// at 200 - 30 - 3 = 167 and the header runs from 3 to 165, which leaves the gap of 2.
void CDesktopExpandWnd::RecalcLayout()
{
    if (!m_header.GetSafeHwnd())
        return;
    RECT client;
    GetClientRect(&client);
    const int h = headerHeight();
    const bool complex = isComplexDesign();
    const int w = complex ? h : 15;
    m_arrow.MoveWindow(client.right - w - 3, 0, w, h, TRUE);
    int gap = 0;
    if (complex)
        gap = designInt(Design::ColorScheme) == 0 ? 2 : designInt(Design::ColorScheme) == 1 ? 1 : 0;
    const int headerRight = client.right - w - 3 - gap;
    m_header.MoveWindow(3, 0, std::max(0, headerRight - 3), h, TRUE);
    if (client.right > 100 && m_model->m_caption.GetLength() > 24 && designInt(Design::PostSizeAfterMove) == 0) {
        RECT text{designInt(Design::TextBorderDist), 0, headerRight - 3, h};
        fitCaption(&m_header, text);
    }
    // applyState resizes this window, which comes back here through OnSize. That ends because the
    // second pass asks for the same size, and Windows sends no WM_SIZE for that.
    if (m_open)
        applyState(1);
}

void CDesktopExpandWnd::applyState(int open)
{
    // Set before any MoveWindow: the resize calls OnSize and RecalcLayout at once, and an old
    // m_open of 1 would open the window again in the middle of closing.
    m_open = open;
    const RECT header = desktopRectInParent(&m_header);
    const RECT arrow = desktopRectInParent(&m_arrow);
    RECT own = desktopRectInParent(this);
    if (open) {
        if (m_client && m_client->GetSafeHwnd()) {
            RECT c;
            m_client->GetWindowRect(&c);
            // The client keeps its own height and takes its width from the header's left to the
            // arrow's right. With a header of 30 in the dark design and a client of 100, top is 32
            // and this window becomes 133 high.
            const int height = c.bottom - c.top;
            const int top = headerHeight() + 1 + (isDarkComplexDesign() ? 1 : 0);
            const int left = header.left + 1;
            const int right = arrow.right - 1;
            MoveWindow(own.left, own.top, own.right - own.left, top + height + 1, TRUE);
            m_client->MoveWindow(left, top, std::max(0, right - left), height, TRUE);
            m_client->ShowWindow(SW_SHOW);
        }
    } else {
        if (m_client && m_client->GetSafeHwnd())
            m_client->ShowWindow(SW_HIDE);
        MoveWindow(own.left, own.top, own.right - own.left, headerHeight(), TRUE);
        // Takes the focus out of the client that was just hidden.
        SetFocus();
    }
    if (designInt(Design::RoundCorners)) {
        m_header.SetSidesStyle(open ? 3 : 1, 0);
        m_arrow.SetSidesStyle(0, open ? 3 : 1);
    }
    // Lets a window made later for the same control start in this state when the registry holds
    // none.
    m_model->m_state = m_open;
}

void CDesktopExpandWnd::ShowChildren(BOOL show)
{
    m_header.ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_arrow.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDesktopExpandWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

// Returns 1 only if a new client was made; an existing client or no creator gives 0. m_open
// decides on visibility, so on a first expand the client starts hidden and applyState shows it.
LRESULT CDesktopExpandWnd::OnCreateClient(WPARAM, LPARAM)
{
    if (m_client || !m_model->m_creator)
        return 0;
    CWnd* window = nullptr;
    if (!m_model->m_creator(window, this) || !window || !window->GetSafeHwnd()) {
        if (window && !window->GetSafeHwnd())
            delete window;
        return 0;
    }
    m_client = window;
    if (window->GetParent() != this)
        window->SetParent(this);
    if (auto* dialog = dynamic_cast<CModelessDialog*>(window)) {
        dialog->SendMessage(WM_USER + 1, 0, 0);
        dialog->SetPanelWnd(GetParent());
        if (CDesktopDesignBase* design = CDesktopDesignManager::GetInstance()->GetDesign(1))
            design->SubclassControls(dialog);
    }
    window->ShowWindow(m_open ? SW_SHOW : SW_HIDE);
    return 1;
}

// A how of 0 toggles, 1 opens, anything else closes; a notify of -1 leaves the parent uninformed.
// If there is no client and none can be made, nothing opens or closes and the result is 0.
LRESULT CDesktopExpandWnd::OnExpand(WPARAM how, LPARAM notify)
{
    const bool hadClient = m_client != nullptr;
    if (m_client) {
        if (!m_client->GetSafeHwnd()) {
            // Destroyed from outside: made again below.
            mfcDeleteLater(std::unique_ptr<CWnd>(m_client));
            m_client = nullptr;
        } else if (!m_client->IsWindowVisible() && (how == 1 || (how == 0 && !m_open))) {
            m_client->ShowWindow(SW_SHOW);
        }
    }
    if (!m_client && !OnCreateClient(0, 0))
        return 0;
    const int open = how != 0 ? (how == 1 ? 1 : 0) : !m_open;
    applyState(open);
    if (hadClient && m_client && open)
        m_client->UpdateData(FALSE);
    setArrowPicture();
    if (notify != -1)
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    if (open && m_client)
        m_client->SetFocus();
    return 1;
}

// Measures the client again, for instance after its height changed. The parent is told by a posted
// message, so it acts after the current one has returned.
LRESULT CDesktopExpandWnd::OnDesktopRefresh(WPARAM, LPARAM)
{
    if (m_open) {
        applyState(1);
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(this), 0);
    }
    return 1;
}

void CDesktopExpandWnd::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (!show)
        return;
    RecalcLayout();
    ShowChildren(TRUE);
    // A client means that a state was applied earlier; restoring the saved one again could
    // override a later fold or unfold.
    if (m_client)
        return;
    int state = m_model->m_state;
    const CString key = stateKey();
    if (!key.IsEmpty()) {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) == ERROR_SUCCESS) {
            DWORD value = 0;
            DWORD size = sizeof(value);
            DWORD type = 0;
            if (RegQueryValueExW(handle, m_model->m_name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                type == REG_DWORD)
                state = static_cast<int>(value);
            RegCloseKey(handle);
        }
    }
    // A state of 0 needs no work and so makes no client; -1 spares the parent the refresh.
    if (state)
        SendMessage(WM_DESKTOP_EXPAND, 1, static_cast<LPARAM>(-1));
}

void CDesktopExpandWnd::OnDestroy()
{
    const CString key = stateKey();
    // Without a client the control was not opened, so the value saved earlier is left as it is.
    if (m_client && !key.IsEmpty()) {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) == ERROR_SUCCESS) {
            const DWORD value = static_cast<DWORD>(m_open);
            RegSetValueExW(handle, m_model->m_name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
            RegCloseKey(handle);
        }
    }
    Default();
}

BOOL CDesktopExpandWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (code == 0) {
        if (designInt(Design::PlaySounds))
            PlayNavigationSound();
        if (id == static_cast<UINT>(m_header.GetDlgCtrlID()) && m_header.GetSafeHwnd()) {
            if (m_model->m_click) {
                // The callback may remove this control; the copies keep the function and the name
                // alive while it runs, and no member is touched afterwards.
                const auto click = m_model->m_click;
                const CString name = m_model->m_name;
                click(name);
            }
            return TRUE;
        }
        if (id == static_cast<UINT>(m_arrow.GetDlgCtrlID()) && m_arrow.GetSafeHwnd()) {
            SendMessage(WM_DESKTOP_EXPAND, 0, 0);
            return TRUE;
        }
    }
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CDesktopExpandWnd::PreTranslateMessage(MSG* message)
{
    if (!message)
        return FALSE;
    if (m_toolTip->GetSafeHwnd())
        m_toolTip->RelayEvent(message);
    // Mouse moves over this window's own bare area go on to the parent; moves over the buttons
    // carry another hwnd and stay with them.
    if (message->message == WM_MOUSEMOVE && !CWnd::GetCapture() && message->hwnd == m_hWnd) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(message->message, message->wParam, message->lParam);
        return TRUE;
    }
    // A header without a click function opens and closes on a double click instead.
    if (message->message == WM_LBUTTONDBLCLK && message->hwnd == m_header.m_hWnd && !m_model->m_click)
        SendMessage(WM_DESKTOP_EXPAND, 0, 0);
    return CWnd::PreTranslateMessage(message);
}

void CDesktopExpandWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, panelBackground());
    const RECT header = desktopRectInParent(&m_header);
    const RECT arrow = desktopRectInParent(&m_arrow);
    const RECT clientRect = m_client && m_client->GetSafeHwnd() ? desktopRectInParent(m_client) : RECT{};
    auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    if (isComplexDesign()) {
        const int scheme = designInt(Design::ColorScheme);
        const COLORREF colour = scheme == 0 ? static_cast<COLORREF>(designInt(Design::ColorFrame)) : scheme == 1 ? 0x743C00 : 0;
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc.SelectObject(&pen);
        if (m_open && scheme <= 1) {
            line(arrow.left - 1, header.top, arrow.left - 1, header.bottom + (scheme == 0 ? 1 : 0));
            if (scheme == 0)
                dc.LineTo(header.left, header.bottom);
            const int top = scheme == 0 ? header.bottom + 1 : header.bottom;
            // Runs down the left side, along the bottom and up to the arrow. applyState insets the
            // client by one pixel left and right, which leaves room for the two side lines.
            dc.MoveTo(header.left, top);
            dc.LineTo(header.left, clientRect.bottom - 1);
            dc.LineTo(arrow.right - 1, clientRect.bottom - 1);
            dc.LineTo(arrow.right - 1, arrow.bottom);
        } else if (!m_open) {
            line(arrow.left - 1, header.top, arrow.left - 1, header.bottom);
        }
        dc.SelectObject(old);
    } else if (m_open) {
        CPen pen(PS_SOLID, 1, 0xB7B7B7);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(header.left, header.bottom);
        dc.LineTo(header.left, clientRect.bottom - 1);
        dc.LineTo(arrow.right - 1, clientRect.bottom - 1);
        dc.LineTo(arrow.right - 1, arrow.bottom);
        dc.SelectObject(old);
    }
    m_header.Invalidate();
    m_arrow.Invalidate();
}
