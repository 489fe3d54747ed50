// CToolTipCtrl: tips are recorded per tool (window and id) with their text and rectangle;
// nothing is shown headless. RelayEvent counts the mouse messages handed to it.
// CWaitCursor: the hourglass for a scope; headless it only counts how many are active.
#pragma once

#include "CWnd.h"

#include <vector>

class CToolTipCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* window, LPCTSTR text, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* window, UINT textId, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* window, UINT_PTR toolId = 0);
    void UpdateTipText(LPCTSTR text, CWnd* window, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* window, UINT_PTR toolId, LPCRECT rect);
    void RelayEvent(LPMSG message);
    void Activate(BOOL activate);
    int SetMaxTipWidth(int width);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }

    // For tests: the text of a tool ("" when there is none), whether tips show, relayed messages.
    CString toolText(CWnd* window, UINT_PTR toolId = 0) const;
    bool isActive() const { return m_active; }
    int relayedMessages() const { return m_relayed; }
    int maxTipWidth() const { return m_maxWidth; }

private:
    struct Tool {
        HWND window;
        UINT_PTR id;
        CString text;
        RECT rect;
    };
    Tool* find(CWnd* window, UINT_PTR toolId);
    std::vector<Tool> m_tools;
    bool m_active = true;
    int m_relayed = 0;
    int m_maxWidth = -1;
};

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {}
    static int activeCount();
};
