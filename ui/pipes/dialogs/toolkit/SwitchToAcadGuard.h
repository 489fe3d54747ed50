// Hides a dialog while the planner picks or draws in the drawing and shows it again on every
// way out of the scope (return or exception), so a failed pick never leaves the dialog hidden.
#pragma once

class CWnd;

class SwitchToAcadGuard {
public:
    explicit SwitchToAcadGuard(CWnd* dialog);
    ~SwitchToAcadGuard();
    SwitchToAcadGuard(const SwitchToAcadGuard&) = delete;
    SwitchToAcadGuard& operator=(const SwitchToAcadGuard&) = delete;

private:
    CWnd* m_dialog;
};
