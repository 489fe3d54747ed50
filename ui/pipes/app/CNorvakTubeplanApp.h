// The application object of the pipe UI module: the one object the host's messages reach. It
// declares the module's settings, and walks the services and user-interface stages of the
// module's registration list (TubeplanRegistrations.h) at load and back at unload.
#pragma once

#include "NvkReactorAppArx.h"

class CNorvakTubeplanApp : public NvkReactorAppArx {
public:
    CNorvakTubeplanApp();
    ~CNorvakTubeplanApp() override;

    int init() override;
    int exitModule() override;
    int registerServices() override;
    int unRegisterServices() override;
    void setupUi() override;
    void teardownUi() override;
    void initConfigVars(NORVAKVARS* vars) override;
    void initDrawingVars(NORVAKVARS* vars) override;
    void initDialogVars(NORVAKVARS* vars) override;
};
