#include "nvkZonecoreClassMacros.h"

#include <algorithm>
#include <vector>

#include "AcRx.h"
#include "AcRxDictionary.h"

namespace {

std::vector<AcRxClass**>& trackedCaches()
{
    static std::vector<AcRxClass**> caches;
    return caches;
}

void track(AcRxClass** cache)
{
    auto& caches = trackedCaches();
    if (std::find(caches.begin(), caches.end(), cache) == caches.end()) caches.push_back(cache);
}

}  // namespace

const std::wstring& zonecoreProxyNotice()
{
    static const std::wstring notice =
        L"Norvak building structure\n"
        L"Building records, room contours and marker areas made by Norvak.\n"
        L"Load the Norvak building-structure module (Zonecore) to display and edit these objects.";
    return notice;
}

AcRxClass* zonecoreClassDesc(const wchar_t* name, AcRxClass*& cache)
{
    if (cache) return cache;
    cache = acrxFindClass(name);
    if (cache) track(&cache);
    return cache;
}

AcRxClass* zonecoreInitClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName, AcRxClass*& cache,
                             AcRxPseudoConstructor constructor)
{
    track(&cache);
    if (cache) {
        if (AcRxClass* registered = acrxFindClass(name)) {
            if (registered == cache) return registered;
            acrx_abort(L"Class mismatch");
        }
    }
    cache = newAcRxClass(name, parent, 25, 0, 1, constructor, dxfName, zonecoreProxyNotice().c_str());
    return cache;
}

void zonecoreForgetClassCaches()
{
    for (AcRxClass** cache : trackedCaches()) *cache = nullptr;
}
