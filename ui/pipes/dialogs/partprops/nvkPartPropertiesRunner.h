// The one runner of the part-properties dialog (nvkPipePropExpDlg): set up for a part group,
// filled from the current settings (a part about to be made) or from a placed part, the panes
// opened as asked, run modally with the module's resources current. The new part's
// preparation, the transition edit, the tee connection, PipeProp and the dialog command all
// show the dialog through it and read what the planner chose from the dialog's record.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "nvkPipePropRecord.h"

struct nvkPartPropertiesDialogRequest {
    // "Rohre", "Boegen", "TStuecke", "Reduzierungen", "Schraubuebergaenge", "Flansche",
    // "Flanschdichtungen", "Boeden" or "Blindflansche".
    std::wstring group;
    double isoThickness[3] = {0.0, 0.0, 0.0};  // at the part's ports (tees: A, E, T)
    double branchDn = 0.0;                      // tees: the branch's DN (0: the table's)
    double pn = 0.0;                            // flanges and gaskets: the rating they open at

    // A placed part (its row) or a part made from the current settings.
    bool fromPart = false;
    AcDbObjectId rowId;            // the placed part's row
    double dn = 0.0;               // settings: the size asked for
    double pressure = 0.0;         // the system pressure (settings: -1 unknown)
    AcDbObjectId tableId;          // settings: the table the dialog starts with
    AcDbObjectId partsSetId;       // settings: the parts set
    bool hasPredecessor = false;   // settings: the part continues from a connection
    AcDbObjectId isoRecord;        // the insulation, null for none
    std::wstring isoType;          // the insulation's thickness rule
    int bezug = 0;                 // the reference edge

    // The tee connection sets its tee up after the settings, so that the branch takes the
    // connection's DN and not the last tee's.
    bool setUpAfterFilling = false;
    // Which panes open (the module-wide pane states stay as they are when not set).
    bool setPanes = false;
    bool paneOpen[4] = {false, false, false, false};
};

// True when the planner closed the dialog with OK; false for Cancel, and without showing
// anything for a group the dialog has no set-up for. `chosen` receives the dialog's record
// either way (after a Cancel it names the part kind chosen under "Bauteilwechsel ...", if any).
bool nvkShowPartPropertiesDialog(const nvkPartPropertiesDialogRequest& request, nvkPipePropRecord& chosen);
