/*
 * Finds, creates and caches the runtime class descriptors of the module. A class's rxInit comes to
 * nvkInitPipeClass, which builds the class from its table record, and its desc() to
 * nvkPipeClassDesc, which fills the same cache from the host's registry. Both enter the cache's
 * address in one shared list, through which nvkForgetPipeClassCaches sets them to null.
 */
#include "nvkPipeClassRegistry.h"

#include <algorithm>
#include <cwchar>

#include "AcRx.h"
#include "AcRxDictionary.h"
#include "nvkPipeRegistration.h"

namespace {

// Built on the first call, so the list exists whichever caller comes first.
std::vector<AcRxClass**>& trackedCaches()
{
    static std::vector<AcRxClass**> caches;
    return caches;
}

}  // namespace

const nvkPipeClassRecord* nvkFindPipeClassRecord(const wchar_t* name)
{
    for (const auto& record : nvkPipeClassTable()) {
        if (std::wcscmp(record.name, name) == 0) return &record;
    }
    return nullptr;
}

const std::wstring& nvkPipeProxyNotice()
{
    static const std::wstring notice =
        L"Norvak pipe systems\n"
        L"Pipe parts and catalogue data made by Norvak.\n"
        L"Load the Norvak pipe systems module (Tubecore) to display and edit these objects.";
    return notice;
}

void nvkTrackPipeClassCache(AcRxClass** cache)
{
    auto& caches = trackedCaches();
    if (std::find(caches.begin(), caches.end(), cache) == caches.end()) caches.push_back(cache);
}

AcRxClass* nvkPipeClassDesc(const wchar_t* name, AcRxClass*& cache)
{
    if (cache) return cache;
    // A failed lookup leaves the cache null, so the next call asks again.
    cache = acrxFindClass(name);
    if (cache) nvkTrackPipeClassCache(&cache);
    return cache;
}

AcRxClass* nvkInitPipeClass(const wchar_t* name, AcRxClass*& cache, AcRxPseudoConstructor constructor)
{
    nvkTrackPipeClassCache(&cache);
    // A cached class whose name is no longer registered falls through and is created anew.
    if (cache) {
        if (AcRxClass* registered = acrxFindClass(name)) {
            if (registered == cache) return registered;
            acrx_abort(L"Class mismatch");
        }
    }
    const nvkPipeClassRecord* record = nvkFindPipeClassRecord(name);
    if (!record) return nullptr;
    if (record->abstractShortForm) {
        cache = newAcRxClass(record->name, record->parent, 0);
    } else {
        const wchar_t* appName = record->noticeAsAppName ? nvkPipeProxyNotice().c_str() : nvkPipeAppName();
        cache = newAcRxClass(record->name, record->parent, 25, 0, 1, constructor, record->dxfName, appName);
    }
    return cache;
}

void nvkForgetPipeClassCaches()
{
    for (AcRxClass** cache : trackedCaches()) *cache = nullptr;
}
