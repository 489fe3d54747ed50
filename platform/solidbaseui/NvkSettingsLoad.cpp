/*
 * Wraps each module function in a callback that first tests a flag shared by the whole load, so
 * one write switches them all off.
 */
#include "NvkSettingsLoad.h"

#include "NORVAKVARS.h"

NvkSettingsLoad::~NvkSettingsLoad()
{
    end();
}

const std::shared_ptr<bool>& NvkSettingsLoad::live()
{
    if (!m_live) m_live = std::make_shared<bool>(true);
    return m_live;
}

void NvkSettingsLoad::addConfig(Declare declare)
{
    GetNorvakVarsPtr()->AddCfgInitFunc([live = live(), declare](NORVAKVARS* vars) {
        if (*live) declare(vars);
    });
}

void NvkSettingsLoad::addDrawing(Declare declare)
{
    GetNorvakVarsPtr()->AddDwgInitFunc([live = live(), declare](NORVAKVARS* vars) {
        if (*live) declare(vars);
    });
}

void NvkSettingsLoad::addDialog(Declare declare)
{
    NORVAKVARS* store = GetNorvakVarsPtr();
    store->AddMemInitFunc([live = live(), declare](NORVAKVARS* vars) {
        if (*live) declare(vars);
    });
    declare(store);
}

void NvkSettingsLoad::end()
{
    // Cleared before it is let go, since the callbacks hold their own references; the next add
    // then makes a fresh flag.
    if (m_live) *m_live = false;
    m_live.reset();
}
