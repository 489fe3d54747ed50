#include "CDesktopControl.h"

#include "CDesktopWndBase.h"
#include "WinError.h"
#include "WinFiles.h"
#include "WinModules.h"
#include "sformat.h"

#include <cstdio>

namespace {
bool moduleUnloaded(HINSTANCE module)
{
    if (!module)
        return false;
    SetLastError(0);
    if (GetProcAddress(module, "acrxEntryPoint"))
        return false;
    return GetLastError() == ERROR_MOD_NOT_FOUND;
}
}  // namespace

CDesktopControl::~CDesktopControl()
{
    if (m_destroyed)
        m_destroyed(this);
    auto* panel = m_kind == kExpand ? dynamic_cast<CDesktopWndBase*>(m_window) : nullptr;
    const bool windowFromModule = (m_kind == kStatic && m_window) || (panel && panel->clientWindow());
    if (windowFromModule && moduleUnloaded(m_module)) {
        // The window's code went with its module: running it now (even its destructor) would
        // run code that is no longer there. The window is left behind, taken out of the panel's
        // tree so that destroying the panel never reaches it; the panel's own window still goes.
        if (panel) {
            if (CWnd* client = panel->clientWindow())
                client->SetParent(nullptr);
            panel->forgetClient();
        } else {
            if (m_window->GetSafeHwnd())
                m_window->SetParent(nullptr);
            m_window = nullptr;
        }
        std::wstring text = sformat(L"*** Sidedeck::Control '%ls' was not properly destroyed, because the module 0x%x is already unloaded.\n",
                      m_name.GetString(), static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_module)));
        OutputDebugStringW(text.c_str());
    }
    m_click = nullptr;
    m_creator = nullptr;
    ReleaseWnd();
}
