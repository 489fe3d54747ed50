// LoopcalcApp: the library's application object. On load it keeps the module instance and
// registers the module with the translation service, whose module translates every fixed
// text the library returns; on unload it lets go of both.
#pragma once

#include "WinTypes.h"

class CTranslationModule;

class LoopcalcApp {
public:
    static LoopcalcApp& instance();

    bool InitInstance();
    int ExitInstance();

    HINSTANCE moduleInstance() const { return m_instance; }
    // The translator of this library; registered on first use if the load did not do it.
    CTranslationModule* translator();

private:
    LoopcalcApp() = default;
    HINSTANCE m_instance = nullptr;
    CTranslationModule* m_translator = nullptr;
};
