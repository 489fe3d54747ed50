// CObjectRegistry: the process-wide owner of every polygon, point, wormhole, location and
// traversion the library allocates during a layout. A layout enters it with
// acquireRegistry and leaves with releaseRegistry; the last one out deletes everything.
#pragma once

#include "CMap.h"
#include "nvkBasePoint2d.h"

class CPolygon;
class CWormhole;
class CWormholeLocation;
class CPolyTraversion;

class CObjectRegistry {
public:
    CObjectRegistry() = default;
    CObjectRegistry(const CObjectRegistry&) = delete;
    CObjectRegistry& operator=(const CObjectRegistry&) = delete;
    ~CObjectRegistry();

    CMap<CPolygon*, CPolygon*, bool, bool> polygons{10};
    CMap<nvkBasePoint2d*, nvkBasePoint2d*, bool, bool> points{10};
    CMap<CWormhole*, CWormhole*, bool, bool> wormholes{10};
    CMap<CWormholeLocation*, CWormholeLocation*, bool, bool> locations{10};
    CMap<CPolyTraversion*, CPolyTraversion*, bool, bool> traversions{10};
};

void acquireRegistry();
void releaseRegistry();
CObjectRegistry* getRegistry();
// The number of layouts currently inside the registry (for tests and diagnostics).
int registryUseCount();

void registerPolygon(CPolygon* polygon);
void registerPoint(nvkBasePoint2d* point);
void registerWormhole(CWormhole* wormhole);
void registerWormholeLocation(CWormholeLocation* location);
void registerTraversion(CPolyTraversion* traversion);
