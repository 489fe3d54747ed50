// Handing the keyboard and mouse from a modeless dialog to the drawing for picks, and back.
//
// SwitchToACAD(dialog, hide): the drawing gets the focus (SetFocusToAcad); with hide the dialog
// is hidden while the user works in the drawing. SwitchFromACAD(dialog, keepHidden): a dialog
// hidden by SwitchToACAD is shown again unless keepHidden, and takes the focus. A null dialog
// only moves the focus. Both answer whether a dialog was given. The switches are counted
// (tests look at the balance).
#pragma once

class CWnd;

bool SwitchToACAD(CWnd* dialog, bool hide);
bool SwitchFromACAD(CWnd* dialog, bool keepHidden);
// Switches to the drawing minus switches back since the process started.
int nvkAcadSwitchBalance();
