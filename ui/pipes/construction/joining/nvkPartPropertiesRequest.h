// What the preparation of a new part asks of the part-properties dialog and what the dialog
// answers, and the seam through which the preparation shows it.
//
// The part-properties dialog belongs to the dialogs of the module; the construction puts it
// into the seam when the module loads. Until then (and in tests without a double) the seam
// answers Cancel with the "not available yet" text, so no part is made without its properties.
// A Cancel's text is the part keyword the user chose under "Bauteilwechsel ..." (empty when
// the dialog was simply cancelled); the jigs take it as the next part kind.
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
    bool hasPredecessor = false;     // the part continues from a previous part's connection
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

// The dialog the preparation shows; starts as nvkPartPropertiesNotAvailable.
nvkPartPropertiesDialogFunc& nvkPartPropertiesDialogSeam();
int nvkPartPropertiesNotAvailable(nvkPartPropertiesRequest& request, std::wstring& text);
// The row of the request's group for its sizes and pressure (null when the catalogue lacks it).
AcDbObjectId nvkLookUpRequestRow(const nvkPartPropertiesRequest& request);
