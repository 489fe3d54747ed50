#include "NvkAppArx.h"

#include "NORVAKVARS.h"

NvkAppArx::NvkAppArx(const wchar_t* moduleName, HINSTANCE moduleInstance, NORVAKVARS*& settings,
                     CTranslationModule*& translation)
    : NvkAppDbx(moduleName, moduleInstance, translation, settings)
{
}

NvkAppArx::~NvkAppArx()
{
    unRegisterSettings();
}

int NvkAppArx::registerSettings()
{
    unRegisterSettings();
    m_settingsTarget = std::make_shared<NvkAppArx*>(this);
    std::shared_ptr<NvkAppArx*> target = m_settingsTarget;
    NORVAKVARS* store = GetNorvakVarsPtr();
    store->AddCfgInitFunc([target](NORVAKVARS* vars) {
        if (*target) (*target)->initConfigVars(vars);
    });
    store->AddDwgInitFunc([target](NORVAKVARS* vars) {
        if (*target) (*target)->initDrawingVars(vars);
    });
    store->AddMemInitFunc([target](NORVAKVARS* vars) {
        if (*target) (*target)->initDialogVars(vars);
    });
    // The store runs memory callbacks only when it is asked to reset them; the keys must
    // answer their defaults from the load on.
    initDialogVars(store);
    return 0;
}

int NvkAppArx::unRegisterSettings()
{
    if (m_settingsTarget) *m_settingsTarget = nullptr;
    m_settingsTarget.reset();
    return 0;
}
