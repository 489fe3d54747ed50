// Zonecore's application object: registers the two area views, keeps the building-record
// numbering up to date for each drawing and starts and ends the solid modeler. The class
// records are registered by the application base.
#pragma once

#include "NvkAppDbx.h"

class AcRxClass;

class CApp : public NvkAppDbx {
public:
    CApp();
    ~CApp() override;

    // The class registered under "CApp" (the module registers none: null), looked up once.
    AcRxClass* isA() const;

    int init() override { return 0; }
    int exitModule() override { return 0; }
    int initDwg() override;
    int saveDwg() override { return 0; }
    int registerViews() override;
    int unRegisterViews() override;
    int registerServices() override { return 0; }
    int unRegisterServices() override { return 0; }
    int unRegisterClasses() override;
    int initApp() override;
    int exitApp() override;
};
