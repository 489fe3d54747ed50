/*
 * Keeps one registry alive while layouts use it and deletes what they registered when the last one
 * leaves. acquireRegistry and releaseRegistry move a use count under a mutex, and the register
 * functions add pointers to the sets of the current registry. A registered pointer must come from
 * new, must not be deleted elsewhere and is dead after the last release.
 */
#include "ObjectRegistry.h"

#include "CPolygon.h"
#include "Wormholes.h"

#include <mutex>

namespace {
std::mutex g_registryLock;
CObjectRegistry* g_registry = nullptr;
int g_useCount = 0;

template <class T>
void deleteAll(CMap<T*, T*, bool, bool>& set)
{
    for (POSITION pos = set.GetStartPosition(); pos;) {
        T* object = nullptr;
        // The objects are the keys of the map; the bool value carries nothing.
        bool unused = false;
        set.GetNextAssoc(pos, object, unused);
        delete object;
    }
    set.RemoveAll();
}
} // namespace

CObjectRegistry::~CObjectRegistry()
{
    deleteAll(polygons);
    deleteAll(points);
    deleteAll(wormholes);
    deleteAll(locations);
    deleteAll(traversions);
}

void acquireRegistry()
{
    std::lock_guard<std::mutex> guard(g_registryLock);
    ++g_useCount;
    if (!g_registry)
        g_registry = new CObjectRegistry;
}

void releaseRegistry()
{
    std::lock_guard<std::mutex> guard(g_registryLock);
    const int before = g_useCount--;
    // A release at count 1 or 0 deletes the registry and resets the count, so a surplus release
    // cannot leave it negative.
    if (before <= 1) {
        delete g_registry;
        g_registry = nullptr;
        g_useCount = 0;
    }
}

CObjectRegistry* getRegistry()
{
    if (!g_registry)
        g_registry = new CObjectRegistry;
    return g_registry;
}

int registryUseCount()
{
    std::lock_guard<std::mutex> guard(g_registryLock);
    return g_useCount;
}

void registerPolygon(CPolygon* polygon)
{
    getRegistry()->polygons.SetAt(polygon, false);
}

void registerPoint(nvkBasePoint2d* point)
{
    getRegistry()->points.SetAt(point, false);
}

void registerWormhole(CWormhole* wormhole)
{
    getRegistry()->wormholes.SetAt(wormhole, false);
}

void registerWormholeLocation(CWormholeLocation* location)
{
    getRegistry()->locations.SetAt(location, false);
}

void registerTraversion(CPolyTraversion* traversion)
{
    getRegistry()->traversions.SetAt(traversion, false);
}
