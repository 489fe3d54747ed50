// What the preparation of a new part asks of the part-properties dialog and what the dialog
// answers, and the seam through which the preparation shows it.
//
// The full part-properties dialog of the module is built elsewhere; until it fills the seam
// the preparation shows a small stand-in ("nvkPipePropStandIn"): nominal size, second size
// (a tee's branch, a reducer's outlet), system pressure, joining connection, part class (the
// group's tables serving the pressure) and the reversed flag, preset with what the preparation
// gathered. Its OK makes the chosen class the group's last used one and looks the catalogue
// row up in it; a size the catalogue lacks answers Cancel with the reason as text (nothing is
// drawn).
#pragma once

#include <cfloat>
#include <string>

#include "AcDbObjectId.h"

struct nvkPartPropertiesRequest {
    std::wstring group;              // "Rohre", "Boegen", "TStuecke", "Reduzierungen", ...
    AcDbObjectId partsSetId;
    AcDbObjectId tableId;            // a table offered (a tee after a tee), may be null
    AcDbObjectId rowId;              // preset row (null: none yet); the chosen one on OK
    double dn = 100.0;
    double secondDn = DBL_MAX;       // tees: branch; reducers: outlet; DBL_MAX none
    double angle = DBL_MAX;          // bends: degrees, for the row lookup
    double pressure = -1.0;
    bool insulationFound = false;
    AcDbObjectId isoRecord;
    std::wstring isoType;
    double isoThickness[3] = {0.0, 0.0, 0.0};
    int bezug = 4;
    bool paneOpen[4] = {false, false, false, false};
    int joiningPort = 0;             // tee, transition, flange: the connection joined to the run
    int reversed = 0;                // pipe, bend: the row used from its end
};

// 1 OK (the request holds the answers), 0 Cancel (text: the dialog's text).
using nvkPartPropertiesDialogFunc = int (*)(nvkPartPropertiesRequest& request, std::wstring& text);

// The dialog the preparation shows; starts as the stand-in (nvkPartPropertiesStandIn).
nvkPartPropertiesDialogFunc& nvkPartPropertiesDialogSeam();
int nvkPartPropertiesStandIn(nvkPartPropertiesRequest& request, std::wstring& text);
// The row of the request's group for its sizes and pressure (null when the catalogue lacks it).
AcDbObjectId nvkLookUpRequestRow(const nvkPartPropertiesRequest& request);
