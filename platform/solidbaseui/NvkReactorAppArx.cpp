/*
 * Passes the host editor's command notifications on to the module object through a small reactor
 * that is attached while the module's services are registered.
 */
#include "NvkReactorAppArx.h"

#include "AcEditor.h"

namespace {
bool g_aecAvailable = false;
}  // namespace

class NvkReactorAppArx::EditorForwarder : public AcEditorReactor {
public:
    explicit EditorForwarder(NvkReactorAppArx* app) : m_app(app) {}
    void commandWillStart(const wchar_t* name) override { m_app->commandWillStart(name); }
    void commandEnded(const wchar_t* name) override { m_app->commandEnded(name); }

private:
    // Not owned: the application owns the forwarder, so this pointer stays valid as long as the
    // forwarder exists.
    NvkReactorAppArx* m_app;
};

NvkReactorAppArx::NvkReactorAppArx(const wchar_t* moduleName, HINSTANCE moduleInstance, NORVAKVARS*& settings,
                                   CTranslationModule*& translation)
    : NvkAppArx(moduleName, moduleInstance, settings, translation)
{
}

NvkReactorAppArx::~NvkReactorAppArx()
{
    // Needed when unRegisterServices did not run: the editor would otherwise keep a pointer to the
    // forwarder freed with this object.
    if (m_forwarder) acedEditor->removeReactor(m_forwarder.get());
}

int NvkReactorAppArx::registerServices()
{
    // A repeated call keeps the reactor already added, so a command is not reported twice.
    if (!m_forwarder) {
        m_forwarder = std::make_unique<EditorForwarder>(this);
        acedEditor->addReactor(m_forwarder.get());
    }
    return NvkAppArx::registerServices();
}

int NvkReactorAppArx::unRegisterServices()
{
    if (m_forwarder) {
        acedEditor->removeReactor(m_forwarder.get());
        m_forwarder.reset();
    }
    return NvkAppArx::unRegisterServices();
}

bool NvkReactorAppArx::isAecAvailable()
{
    return g_aecAvailable;
}

void NvkReactorAppArx::setAecAvailable(bool available)
{
    g_aecAvailable = available;
}
