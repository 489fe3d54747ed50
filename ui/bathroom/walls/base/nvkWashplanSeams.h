// Work of the bathroom module that is not built yet, reached through tables of functions: the
// frame construction, the components and assembly drawings. A null
// entry answers "not available yet" (commands) or quietly nothing (services: null, false, 0).
// The work that lands fills its entries at load; tests fill them with doubles.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CString.h"

class CInstwand;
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

// Components, assembly layouts and lists.
struct WashplanComponentSeams {
    // The saw lists' themes (2 sorted, 3 optimised); entries 0 and 1 are not read: the parts
    // and cladding lists are called directly.
    AcDbObjectId (*getMontageLayout)(const CString& name, bool create) = nullptr;
    bool (*setCurrentLayout)(AcDbObjectId layout) = nullptr;
    bool (*createWallViewport)(AcDbObjectId layout, const AcGeVector3d& direction, AcDbObjectId wallBody,
                               int wallNumber) = nullptr;
};

WashplanConstructionSeams& washplanConstructionSeams();
WashplanComponentSeams& washplanComponentSeams();
void washplanResetSeams();
