// Application base of a UI module that reacts to the editor: adds the UI set-up and tear-down
// slots (the module runs them from its init and exitModule) and the editor notifications,
// which answer nothing unless the module overrides them. The notifications reach the module
// from registerServices to unRegisterServices (a module that overrides those calls the base).
//
// isAecAvailable: whether the host offers architecture objects; false here until a caller
// sets it (tests).
#pragma once

#include <memory>

#include "NvkAppArx.h"

class NvkReactorAppArx : public NvkAppArx {
public:
    NvkReactorAppArx(const wchar_t* moduleName, HINSTANCE moduleInstance, NORVAKVARS*& settings,
                     CTranslationModule*& translation);
    ~NvkReactorAppArx() override;

    virtual void setupUi() {}
    virtual void teardownUi() {}

    virtual void commandWillStart(const wchar_t*) {}
    virtual void commandEnded(const wchar_t*) {}

    int registerServices() override;
    int unRegisterServices() override;

    static bool isAecAvailable();
    static void setAecAvailable(bool available);

private:
    class EditorForwarder;
    std::unique_ptr<EditorForwarder> m_forwarder;
};
