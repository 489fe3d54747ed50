#include "LoopcalcApp.h"

#include "CTranslationManager.h"

namespace {

// The library's instance handle: an address inside the library names it to the module
// descriptor and keeps its translation module apart from every other module's.
HINSTANCE__ ownInstance;

}  // namespace

LoopcalcApp& LoopcalcApp::instance()
{
    static LoopcalcApp app;
    return app;
}

bool LoopcalcApp::InitInstance()
{
    try {
        m_instance = &ownInstance;
        m_translator = CTranslationManager::GetInstance()->AddModule(m_instance);
        m_dllModule.Init(m_instance);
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
