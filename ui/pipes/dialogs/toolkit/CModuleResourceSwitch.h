// Makes the pipe UI module's own resources current for a scope (dialog templates, bitmaps and
// strings then resolve in this module, not in the host) and restores the previous handle.
#pragma once

#include "DialogTemplate.h"

class CModuleResourceSwitch {
public:
    CModuleResourceSwitch();
    ~CModuleResourceSwitch();
    CModuleResourceSwitch(const CModuleResourceSwitch&) = delete;
    CModuleResourceSwitch& operator=(const CModuleResourceSwitch&) = delete;

private:
    HINSTANCE m_saved = nullptr;
};
