// The frame construction, reached through a table of functions by the packages below it (the
// walls and the components). A null
// entry answers "not available yet" (commands) or quietly nothing (services: null, false, 0).
// The work that lands fills its entries at load; tests fill them with doubles.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CString.h"

class CInstwand;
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

WashplanConstructionSeams& washplanConstructionSeams();
void washplanResetSeams();
