// Work of the bathroom module that is not built yet, reached through tables of functions: the
// frame construction, the components and assembly drawings with their print themes. A null
// entry answers "not available yet" (commands) or quietly nothing (services: null, false, 0).
// The work that lands fills its entries at load; tests fill them with doubles.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CString.h"

class CDC;
class CInstwand;
class CPrintInfo;
class CPropertyPage;
class CIwKonstruktion;

// The frame construction: building it for a wall, its weight and its deletion.
struct WashplanConstructionSeams {
    CIwKonstruktion* (*createKonstruktion)(CInstwand* wall, int interactive) = nullptr;
    CIwKonstruktion* (*createKonstruktionForId)(AcDbObjectId wallBody, int interactive) = nullptr;
    void (*updateKonstruktionForId)(AcDbObjectId wallBody, int insert) = nullptr;
    double (*weight)(const CIwKonstruktion* construction) = nullptr;  // kg
    void (*deleteKonstruktion)(CIwKonstruktion* construction) = nullptr;
    int (*drawMarkerArrow)(const AcGePoint3d& point, int count, int colour, double scale) = nullptr;
};

// One print theme's four callbacks.
struct WashplanPrintSeam {
    void (*prepare)(CDC*, CPrintInfo*, const AcDbObjectIdArray&, int&) = nullptr;
    void (*render)(CDC*, CPrintInfo*, int, int) = nullptr;
    void (*cleanup)(CDC*, CPrintInfo*) = nullptr;
    void (*exportList)(const CString&, const CString&, const AcDbObjectIdArray&, int&) = nullptr;
};

// The settings page and the lists.
struct WashplanComponentSeams {
    CPropertyPage* (*createSettingsPage)() = nullptr;  // CCfgTabFrambox
    WashplanPrintSeam print[4];
};

WashplanConstructionSeams& washplanConstructionSeams();
WashplanComponentSeams& washplanComponentSeams();
void washplanResetSeams();
