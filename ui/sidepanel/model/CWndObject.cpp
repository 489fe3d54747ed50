#include "CWndObject.h"

#include "CWnd.h"

#include <memory>

CWndObject::~CWndObject()
{
    ReleaseWnd();
}

void CWndObject::SetWnd(CWnd* window, int owns)
{
    m_window = window;
    m_ownsWindow = owns;
}

void CWndObject::ReleaseWnd()
{
    CWnd* window = m_window;
    m_window = nullptr;
    if (!window || !m_ownsWindow)
        return;
    if (window->GetSafeHwnd())
        window->DestroyWindow();
    // The window may be inside one of its own handlers (a click that removes its control).
    mfcDeleteLater(std::unique_ptr<CWnd>(window));
}
