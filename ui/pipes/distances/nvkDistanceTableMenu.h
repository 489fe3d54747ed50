// The distance-table menu of the side panel: the tables to edit, a new one, and a submenu to
// delete one. Choosing a table or a new one opens the editor; OK saves the store, any other
// end reloads it from the file.
#pragma once

#include "CString.h"

class nvkAbstandsTabelle;

// The click of the side-panel button "pipingAbstaende" (the control name is not used).
void onAbstaendeButton(const CString& controlName);

// Runs the editor on one table of the store: OK saves the store, anything else reloads it.
// A failed save is reported on the command line naming the file: silent, the edits would look
// stored and be gone at the next load. Answers the dialog's result.
int nvkEditAbstandsTabelle(nvkAbstandsTabelle* table);
