// CDesktopWndBase and CWndEx<T>: the family of panel windows. Each shows one model object and
// builds, places and shows its child windows from it.
#pragma once

#include "CWnd.h"

class CDesktopWndBase : public CWnd {
public:
    // Creates the child windows for the model's items; FALSE fails the window's creation.
    virtual BOOL CreateChildren() { return TRUE; }
    // Places the child windows inside the client area.
    virtual void RecalcLayout() {}
    // Shows or hides the child windows.
    virtual void ShowChildren(BOOL show) {}
    // The client window of an expanding panel; null for every other panel window.
    virtual CWnd* clientWindow() const { return nullptr; }
    // Lets go of the client window without touching it (its module is gone).
    virtual void forgetClient() {}
};

template <class T>
class CWndEx : public CDesktopWndBase {
public:
    explicit CWndEx(T* model = nullptr) : m_model(model) {}
    T* GetModel() const { return m_model; }
    void SetModel(T* model) { m_model = model; }

protected:
    T* m_model;  // not owned
};

// Every panel child window takes its control id from here: 1000, 1001, ...; never reused.
UINT desktopNextControlId();
