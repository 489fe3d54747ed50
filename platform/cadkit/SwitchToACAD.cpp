/*
 * Moves focus between dialog and drawing while g_balance counts the calls, including those with a
 * null dialog.
 */
#include "SwitchToACAD.h"

#include "CWnd.h"
#include "NorvakPasteToCommandLine.h"

namespace {
int g_balance = 0;
}  // namespace

bool SwitchToACAD(CWnd* dialog, bool hide)
{
    ++g_balance;
    if (dialog && hide && dialog->GetSafeHwnd()) dialog->ShowWindow(SW_HIDE);
    SetFocusToAcad();
    return dialog != nullptr;
}

bool SwitchFromACAD(CWnd* dialog, bool keepHidden)
{
    --g_balance;
    // A dialog without a window is neither shown nor focused, yet still answers true.
    if (!dialog || !dialog->GetSafeHwnd()) return dialog != nullptr;
    if (!keepHidden) dialog->ShowWindow(SW_SHOW);
    dialog->SetFocus();
    return true;
}

int nvkAcadSwitchBalance()
{
    return g_balance;
}
