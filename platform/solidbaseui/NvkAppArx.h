// Application base of a module with commands and settings: on top of NvkAppDbx it hands the
// module's three settings declarations to the settings store and calls registerCommands and
// unRegisterCommands at load and unload.
//
// The declarations reach the store as its configuration, drawing and dialog-memory callbacks
// when the module loads (before registerServices). The store keeps callbacks for the whole
// session, so after unload the ones of this load answer nothing: a drawing opened later never
// calls into an unloaded module, and a second load adds its own set without doubling the work.
#pragma once

#include <memory>

#include "NvkAppDbx.h"

class NvkAppArx : public NvkAppDbx {
public:
    NvkAppArx(const wchar_t* moduleName, HINSTANCE moduleInstance, NORVAKVARS*& settings,
              CTranslationModule*& translation);
    ~NvkAppArx() override;

    virtual void initConfigVars(NORVAKVARS*) {}
    virtual void initDrawingVars(NORVAKVARS*) {}
    virtual void initDialogVars(NORVAKVARS*) {}

    int registerSettings() override;
    int unRegisterSettings() override;

private:
    // Shared with the callbacks of one load; cleared at unload.
    std::shared_ptr<NvkAppArx*> m_settingsTarget;
};
