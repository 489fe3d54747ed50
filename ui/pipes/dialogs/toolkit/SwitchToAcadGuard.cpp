/*
 * Pairs SwitchToACAD on construction with SwitchFromACAD on destruction, for one dialog.
 */
#include "SwitchToAcadGuard.h"

#include "SwitchToACAD.h"

SwitchToAcadGuard::SwitchToAcadGuard(CWnd* dialog) : m_dialog(dialog)
{
    SwitchToACAD(m_dialog, true);
}

SwitchToAcadGuard::~SwitchToAcadGuard()
{
    SwitchFromACAD(m_dialog, false);
}
