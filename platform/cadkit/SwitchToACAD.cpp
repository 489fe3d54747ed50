#include "SwitchToACAD.h"

#include "CWnd.h"

void SwitchToACAD(CWnd* dialog, bool focusDrawing)
{
    (void)focusDrawing;
    if (dialog && dialog->m_hWnd) dialog->ShowWindow(SW_HIDE);
}

void SwitchFromACAD(CWnd* dialog, bool takeFocus)
{
    (void)takeFocus;
    if (dialog && dialog->m_hWnd) dialog->ShowWindow(SW_SHOW);
}
