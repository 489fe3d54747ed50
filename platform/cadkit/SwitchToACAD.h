// Handing the focus from a dialog to the drawing and back while the planner picks or draws:
// the dialog is hidden meanwhile, so a picture of the drawing shows no dialog over it.
// Headless the picks themselves come from the script queue as at any other time.
#pragma once

class CWnd;

// Hides the dialog (null: nothing to hide). The flag asks the drawing window for the focus,
// which has no meaning headless.
void SwitchToACAD(CWnd* dialog, bool focusDrawing);
// Shows the dialog again. The flag asks it to take the focus back (no meaning headless).
void SwitchFromACAD(CWnd* dialog, bool takeFocus);
