// LoopcalcApp: the library's application object. On load it keeps the module instance,
// registers the module with the translation service (whose module translates every fixed
// text the library returns) and sets up the module descriptor; on unload it lets go.
#pragma once

#include "CDllModule.h"
#include "WinTypes.h"

class CTranslationModule;

class LoopcalcApp {
public:
    static LoopcalcApp& instance();

    bool InitInstance();
    int ExitInstance();

    HINSTANCE moduleInstance() const { return m_instance; }
    const CDllModule& dllModule() const { return m_dllModule; }
    // The translator of this library; registered on first use if the load did not do it.
    CTranslationModule* translator();

private:
    LoopcalcApp() = default;
    HINSTANCE m_instance = nullptr;
    CTranslationModule* m_translator = nullptr;
    CDllModule m_dllModule;
};
