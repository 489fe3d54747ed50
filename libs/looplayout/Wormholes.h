// Wormholes: short straight crossings between a point on one ring and a point on the next
// ring, the locations they join, and the traversion that walks a ring from its entry point
// to the next unused wormhole. Together they turn nested rings into one spiral path.
#pragma once

#include "CList.h"
#include "nvkBasePoint2d.h"

#include <cfloat>

class CPolygon;

class CWormholeLocation {
public:
    // edge = the first edge (from the head) that holds point other than at its start.
    bool locateEdge();

    CPolygon* pPolygon = nullptr;
    POSITION edge = nullptr;
    nvkBasePoint2d point{DBL_MAX, DBL_MAX};
};

class CWormhole {
public:
    CWormholeLocation* getLocationOn(const CPolygon* polygon) const;
    CWormholeLocation* getOtherLocation(const CPolygon* polygon) const;

    bool used = false;
    CWormholeLocation* pFirst = nullptr;
    CWormholeLocation* pSecond = nullptr;
};

class CPolyTraversion {
public:
    void addPointIfNew(const nvkBasePoint2d& p);

    CList<nvkBasePoint2d, const nvkBasePoint2d&> points{10};
};

bool addWormholes(CPolygon* outer, bool forward, CPolygon* inner);
bool traverseToNextWormhole(CPolyTraversion* path, CPolygon* ring, const nvkBasePoint2d& start, bool forward,
                            CWormholeLocation*& next);
void drawTraversion(const CPolyTraversion& traversion, unsigned int firstColour, unsigned int lastColour,
                    unsigned int lineColour);
