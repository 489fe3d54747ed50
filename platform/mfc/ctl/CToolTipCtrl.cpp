/*
 * Keeps what a tooltip window would show as plain records, one per pair of window handle and tool
 * id, and counts live wait cursors. AddTool writes a record and the other tool methods look it up
 * by the same pair, so the id must match the one used when adding. The window has to be created
 * before tools are added, since AddTool refuses without a handle.
 */
#include "CToolTipCtrl.h"

namespace {
int g_waitCursors = 0;
}

// The popup is created with no parent and an empty rectangle; the given parent becomes its owner
// only once creation has succeeded.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    if (!CWnd::CreateEx(WS_EX_TOPMOST, L"tooltips_class32", nullptr, WS_POPUP | style, CRect(0, 0, 0, 0), nullptr, 0))
        return FALSE;
    SetOwner(parent);
    return TRUE;
}

CToolTipCtrl::Tool* CToolTipCtrl::find(CWnd* window, UINT_PTR toolId)
{
    const HWND handle = window ? window->m_hWnd : nullptr;
    for (Tool& tool : m_tools)
        if (tool.window == handle && tool.id == toolId)
            return &tool;
    return nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCTSTR text, LPCRECT toolRect, UINT_PTR toolId)
{
    if (!m_hWnd || !window)
        return FALSE;
    // Without a rectangle the client area of this moment is copied, so a later resize needs
    // SetToolRect.
    RECT rect{};
    if (toolRect)
        rect = *toolRect;
    else
        window->GetClientRect(&rect);
    // Adding the same window and id again replaces text and rectangle, so GetToolCount stays the
    // same.
    if (Tool* tool = find(window, toolId)) {
        tool->text = text ? text : L"";
        tool->rect = rect;
        return TRUE;
    }
    m_tools.push_back({window->m_hWnd, toolId, CString(text ? text : L""), rect});
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT, LPCRECT toolRect, UINT_PTR toolId)
{
    // The text id is not looked up: the tool starts with an empty text until UpdateTipText gives
    // it one.
    return AddTool(window, L"", toolRect, toolId);
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR toolId)
{
    const HWND handle = window ? window->m_hWnd : nullptr;
    std::erase_if(m_tools, [&](const Tool& t) { return t.window == handle && t.id == toolId; });
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* window, UINT_PTR toolId)
{
    if (Tool* tool = find(window, toolId))
        tool->text = text ? text : L"";
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR toolId, LPCRECT rect)
{
    if (Tool* tool = find(window, toolId); tool && rect)
        tool->rect = *rect;
}

void CToolTipCtrl::RelayEvent(LPMSG message)
{
    if (message)
        ++m_relayed;
}

void CToolTipCtrl::Activate(BOOL activate)
{
    m_active = activate != FALSE;
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    const int old = m_maxWidth;
    m_maxWidth = width;
    return old;
}

CString CToolTipCtrl::toolText(CWnd* window, UINT_PTR toolId) const
{
    const HWND handle = window ? window->m_hWnd : nullptr;
    for (const Tool& tool : m_tools)
        if (tool.window == handle && tool.id == toolId)
            return tool.text;
    return CString();
}

CWaitCursor::CWaitCursor()
{
    // Scopes may nest: two live objects give a count of 2, and each destructor takes back its own
    // one.
    ++g_waitCursors;
}

CWaitCursor::~CWaitCursor()
{
    --g_waitCursors;
}

int CWaitCursor::activeCount()
{
    return g_waitCursors;
}
