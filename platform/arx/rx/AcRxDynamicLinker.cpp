/*
 * Records which application ids asked to be unlocked or declared themselves MDI aware, each id
 * once per list, and creates the one linker on first request.
 */
#include "AcRxDynamicLinker.h"

#include <algorithm>

#include "AcRx.h"
#include "AcRxDictionary.h"
#include "AcRxMembers.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)

namespace {

void remember(std::vector<void*>& list, void* appId)
{
    if (std::find(list.begin(), list.end(), appId) == list.end()) list.push_back(appId);
}

}  // namespace

bool AcRxDynamicLinker::unlockApplication(void* appId)
{
    remember(m_unlocked, appId);
    return true;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId)
{
    remember(m_mdiAware, appId);
    return true;
}

bool AcRxDynamicLinker::isUnlocked(void* appId) const
{
    return std::find(m_unlocked.begin(), m_unlocked.end(), appId) != m_unlocked.end();
}

bool AcRxDynamicLinker::isMDIAware(void* appId) const
{
    return std::find(m_mdiAware.begin(), m_mdiAware.end(), appId) != m_mdiAware.end();
}

AcRxDynamicLinker* acrxDynamicLinkerPtr()
{
    // The static initializer runs once, on the first call. The class is registered before the
    // object is made, unless the dictionary already has it, and the registry entry is the same
    // object that this function returns.
    static AcRxDynamicLinker* linker = [] {
        if (!acrxFindClass(L"AcRxDynamicLinker")) AcRxDynamicLinker::rxInit();
        auto* created = new AcRxDynamicLinker();
        acrxSysRegistry()->atPut(L"DynamicLinker", created);
        return created;
    }();
    return linker;
}
