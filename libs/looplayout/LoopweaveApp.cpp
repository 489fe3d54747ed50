#include "LoopweaveApp.h"

#include "CTranslationManager.h"

#ifdef LOOPWEAVE_WITH_LOADER
#include "nvkModuleLoader.h"
#endif

namespace {

// Stands in for the instance handle when the module loader is not part of the build: an
// address inside this library.
HINSTANCE__ ownInstance;

HINSTANCE findInstance()
{
#ifdef LOOPWEAVE_WITH_LOADER
    if (HINSTANCE instance = loaderModuleInstance())
        return instance;
#endif
    return &ownInstance;
}

} // namespace

LoopweaveApp& LoopweaveApp::instance()
{
    static LoopweaveApp app;
    return app;
}

bool LoopweaveApp::InitInstance()
{
    try {
        m_instance = findInstance();
        m_translationModule = CTranslationManager::GetInstance()->AddModule(m_instance);
        return m_dllModule.Init(m_instance) && m_translationModule != nullptr;
    } catch (...) {
        return false;
    }
}

int LoopweaveApp::ExitInstance()
{
    m_translationModule = nullptr;
    return 0;
}

namespace {

// The library entry: load and unload of the shared library.
__attribute__((constructor)) void loopweaveLoaded()
{
    LoopweaveApp::instance().InitInstance();
}

__attribute__((destructor)) void loopweaveUnloaded()
{
    LoopweaveApp::instance().ExitInstance();
}

} // namespace
