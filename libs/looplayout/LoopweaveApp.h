// LoopweaveApp: the library's application object. On load it keeps the module instance,
// registers the module with the translation service (the library translates no text of its
// own) and describes the module; on unload it lets go of them.
#pragma once

#include "CDllModule.h"
#include "WinTypes.h"

class CTranslationModule;

class LoopweaveApp {
public:
    static LoopweaveApp& instance();

    bool InitInstance();
    int ExitInstance();

    HINSTANCE moduleInstance() const { return m_instance; }
    CTranslationModule* translationModule() const { return m_translationModule; }
    const CDllModule& dllModule() const { return m_dllModule; }

private:
    LoopweaveApp() = default;
    HINSTANCE m_instance = nullptr;
    CTranslationModule* m_translationModule = nullptr;
    CDllModule m_dllModule;
};
