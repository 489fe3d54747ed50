/*
 * Reaches the windows of panel controls that callers know by name: reads and sets their text,
 * passes messages on, expands, resizes and brings them into view. The lookups go through the
 * shared manager on each call, and no window pointer is kept between calls. Where a name has no
 * window, the call does nothing or answers 0.
 */
#include "SidedeckImages.h"

#include "CButton.h"
#include "CDesktopButton.h"
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "SidedeckMessages.h"
#include "WinShellInput.h"

namespace {

CDesktopManager* manager()
{
    return CDesktopManager::GetDesktopManager();
}

}  // namespace

// A null name counts as empty. "Start" becomes "Assistent_Start", the name under which UpdateData
// and PostMessageW look for a second window.
CString DesktopUtils::GetNameInAssistent(const wchar_t* name)
{
    CString result;
    result.Format(L"Assistent_%ls", name ? name : L"");
    return result;
}

int DesktopUtils::UpdateData(const wchar_t* name, int save)
{
    int result = 0;
    if (CWnd* client = manager()->GetControlClient(name))
        result = client->UpdateData(save);
    // When both windows exist, the result of this second one replaces the first; 0 is also the
    // answer when neither exists.
    if (CWnd* copy = manager()->GetControlClient(GetNameInAssistent(name)))
        result = copy->UpdateData(save);
    return result;
}

int DesktopUtils::PostMessageW(const wchar_t* name, UINT message, WPARAM wParam, LPARAM lParam)
{
    int result = 0;
    if (CWnd* client = manager()->GetControlClient(name))
        result = client->PostMessage(message, wParam, lParam);
    if (CWnd* copy = manager()->GetControlClient(GetNameInAssistent(name)))
        result = copy->PostMessage(message, wParam, lParam);
    return result;
}

// Sent, not posted, so the panel has handled the message before the result is returned; wParam is
// 1 to open and 2 to close.
int DesktopUtils::ShowExpandingWindow(int open, const wchar_t* name, const wchar_t* path, Sidedeck::EPart part)
{
    CWnd* w = manager()->GetControlWindow(name, path, part, nullptr);
    return w ? static_cast<int>(w->SendMessage(WM_DESKTOP_EXPAND, open ? 1 : 2, 0)) : 0;
}

int DesktopUtils::SetWindowTextW(const wchar_t* text, const wchar_t* name, const wchar_t* path, Sidedeck::EPart part)
{
    CWnd* w = manager()->GetControlWindow(name, path, part, nullptr);
    return w ? static_cast<int>(w->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""))) : 0;
}

int DesktopUtils::GetExpandWndText(const wchar_t* name, CString& text)
{
    // The header is the control window's topmost child; without one, text is left as it was.
    CWnd* w = manager()->GetControlWindow(name);
    CWnd* header = w ? w->GetTopWindow() : nullptr;
    if (!header)
        return 0;
    header->GetWindowText(text);
    return 1;
}

int DesktopUtils::SetExpandWndText(const wchar_t* name, const wchar_t* text)
{
    CWnd* w = manager()->GetControlWindow(name);
    CWnd* header = w ? w->GetTopWindow() : nullptr;
    if (!header)
        return 0;
    header->SetWindowText(text);
    header->Invalidate();
    return 1;
}

int DesktopUtils::EnsureVisible(const wchar_t* name, const wchar_t* path, Sidedeck::EPart part)
{
    if (!manager()->EnsureVisible(name, path, part))
        return 0;
    CWnd* w = manager()->GetControlWindow(name, path, part, nullptr);
    if (!w)
        return 0;
    RECT r;
    w->GetWindowRect(&r);
    ::SetCursorPos(r.left + 20, (r.top + r.bottom) / 2);
    return 1;
}

void DesktopUtils::CreateExpandingWindow(const wchar_t* name)
{
    CWnd* w = manager()->GetControlWindow(name);
    // A panel that already has a client is left alone, so repeated calls do not ask for a second
    // one.
    if (w && !manager()->GetControlClient(name))
        w->SendMessage(WM_DESKTOP_CREATECLIENT, 0, 0);
}

void DesktopUtils::ResizeExpandingWindow(CDialog* dialog, int height, int minimum, int maximum)
{
    if (!dialog)
        return;
    int h = height;
    // The maximum is applied last and wins over a larger minimum: height 50 with minimum 80 and
    // maximum 60 gives 60. Limits of 0 or less are ignored.
    if (minimum > 0 && h < minimum)
        h = minimum;
    if (maximum > 0 && maximum < h)
        h = maximum;
    if (h < 0 || h > kDesktopMaxControlHeight)
        return;
    RECT client;
    reinterpret_cast<CWnd*>(dialog)->GetClientRect(&client);
    // An unchanged height ends here, so the parent gets no needless refresh message.
    if (client.bottom - client.top == h)
        return;
    reinterpret_cast<CWnd*>(dialog)->SetWindowPos(nullptr, 0, 0, client.right - client.left, h, SWP_NOMOVE | SWP_NOZORDER);
    if (CWnd* parent = reinterpret_cast<CWnd*>(dialog)->GetParent())
        parent->PostMessage(WM_DESKTOP_REFRESH, 0, 0);
}

void DesktopUtils::WaitForModalDialog(const CString& name)
{
    CWnd* w = manager()->GetControlWindow(name);
    if (!w)
        return;
    // The button may be the control's window itself or its topmost child.
    auto* button = dynamic_cast<CDesktopButton*>(w);
    if (!button)
        button = dynamic_cast<CDesktopButton*>(w->GetTopWindow());
    if (button)
        button->WaitForModalDialog(1, 400);
}
