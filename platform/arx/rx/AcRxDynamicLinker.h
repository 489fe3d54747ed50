// The host's dynamic linker as modules reach it through the system registry ("DynamicLinker"):
// a module may unlock itself (so the host may unload it) and declare that it works with several
// open drawings. Modules are loaded and unloaded by the host program; the linker only records
// what modules asked of it, so tests and logs can see it.
#pragma once

#include <string>
#include <vector>

#include "AcRxObject.h"

class AcRxDynamicLinker : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);

public:
    // Both always succeed; the application id is the module's handle as the host gave it.
    bool unlockApplication(void* appId);
    bool registerAppMDIAware(void* appId);

    bool isUnlocked(void* appId) const;
    bool isMDIAware(void* appId) const;

private:
    std::vector<void*> m_unlocked;
    std::vector<void*> m_mdiAware;
};

// The linker, made and entered into the system registry on first use.
AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker (acrxDynamicLinkerPtr())
