#include "LoopcalcApp.h"

#include "CTranslationManager.h"

#ifdef LOOPCALC_WITH_LOADER
#include "nvkModuleLoader.h"
#endif

namespace {

// Stands in for the instance handle when the module loader is not part of the build.
HINSTANCE__ ownInstance;

HINSTANCE findInstance()
{
#ifdef LOOPCALC_WITH_LOADER
    if (HINSTANCE instance = loaderModuleInstance())
        return instance;
#endif
    return &ownInstance;
}

}  // namespace

LoopcalcApp& LoopcalcApp::instance()
{
    static LoopcalcApp app;
    return app;
}

bool LoopcalcApp::InitInstance()
{
    try {
        m_instance = findInstance();
        m_translator = CTranslationManager::GetInstance()->AddModule(m_instance);
        return m_translator != nullptr;
    } catch (...) {
        return false;
    }
}

int LoopcalcApp::ExitInstance()
{
    m_translator = nullptr;
    return 0;
}

CTranslationModule* LoopcalcApp::translator()
{
    if (!m_translator)
        InitInstance();
    return m_translator;
}

namespace {

// The library entry: load and unload of the shared library.
__attribute__((constructor)) void loopcalcLoaded()
{
    LoopcalcApp::instance().InitInstance();
}

__attribute__((destructor)) void loopcalcUnloaded()
{
    LoopcalcApp::instance().ExitInstance();
}

}  // namespace
