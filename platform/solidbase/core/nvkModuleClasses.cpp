/*
 * Registers, looks up and forgets runtime classes through descriptor pointers that belong to the
 * callers. The object keeps the addresses of those pointers, so each one must still exist when
 * forgetClassCaches() writes null through it.
 */
#include "nvkModuleClasses.h"

#include <algorithm>
#include <utility>

#include "AcRx.h"
#include "AcRxDictionary.h"

nvkModuleClasses::nvkModuleClasses(std::wstring proxyNotice) : m_proxyNotice(std::move(proxyNotice)) {}

void nvkModuleClasses::track(AcRxClass** cache)
{
    if (std::find(m_caches.begin(), m_caches.end(), cache) == m_caches.end()) m_caches.push_back(cache);
}

AcRxClass* nvkModuleClasses::classDesc(const wchar_t* name, AcRxClass*& cache)
{
    if (cache) return cache;
    // A failed lookup leaves the cache null, so the next call searches again.
    cache = acrxFindClass(name);
    if (cache) track(&cache);
    return cache;
}

AcRxClass* nvkModuleClasses::initClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName,
                                       AcRxClass*& cache, AcRxPseudoConstructor constructor)
{
    track(&cache);
    // A filled cache whose name is no longer registered falls through and receives a new class.
    if (cache) {
        if (AcRxClass* registered = acrxFindClass(name)) {
            if (registered == cache) return registered;
            acrx_abort(L"Class mismatch");
        }
    }
    cache = newAcRxClass(name, parent, 25, 0, 1, constructor, dxfName, m_proxyNotice.c_str());
    return cache;
}

void nvkModuleClasses::forgetClassCaches()
{
    for (AcRxClass** cache : m_caches) *cache = nullptr;
}
