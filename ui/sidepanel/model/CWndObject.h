// CWndObject: a model object that may own the window built for it.
#pragma once

#include "WinTypes.h"

class CWnd;

class CWndObject {
public:
    CWndObject() = default;
    CWndObject(const CWndObject&) = delete;
    CWndObject& operator=(const CWndObject&) = delete;
    virtual ~CWndObject();

    // owns = 1: destroying the object destroys and deletes the window; 0: it only forgets it.
    void SetWnd(CWnd* window, int owns);
    CWnd* GetWnd() const { return m_window; }
    int OwnsWnd() const { return m_ownsWindow; }
    // Destroys an owned window (forgets one that is not owned).
    void ReleaseWnd();
    // Forgets the window without touching it.
    void ForgetWnd() { m_window = nullptr; }

    int IsChanged() const { return m_changed; }
    void SetChanged(int changed) { m_changed = changed; }

protected:
    CWnd* m_window = nullptr;
    int m_ownsWindow = 1;
    int m_changed = 0;
};
