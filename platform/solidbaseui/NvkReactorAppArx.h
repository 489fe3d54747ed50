// Application base of a UI module that reacts to the editor: adds the UI set-up and tear-down
// slots (the module runs them from its init and exitModule) and the editor notifications,
// which answer nothing unless the module overrides them.
#pragma once

#include "NvkAppArx.h"

class NvkReactorAppArx : public NvkAppArx {
public:
    NvkReactorAppArx(const wchar_t* moduleName, HINSTANCE moduleInstance, NORVAKVARS*& settings,
                     CTranslationModule*& translation);

    virtual void setupUi() {}
    virtual void teardownUi() {}

    virtual void commandWillStart(const wchar_t*) {}
    virtual void commandEnded(const wchar_t*) {}
};
