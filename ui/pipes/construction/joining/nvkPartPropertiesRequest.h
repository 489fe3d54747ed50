// What the preparation of a new part asks of the part-properties dialog and what the dialog
// answers (nvkRunPartPropertiesDialog in nvkPartPropertiesDialog.h shows it).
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
