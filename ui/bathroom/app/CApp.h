// The application object of the bathroom module: the one object the host's messages reach. It
// declares the module's settings, adds its commands, side-panel entries, application info and
// print themes, registers the catalogue's product class, follows copy commands, and removes
// everything again at unload.
#pragma once

#include <string>

#include "NvkReactorAppArx.h"

class CPropertyPage;

class CApp : public NvkReactorAppArx {
public:
    CApp();
    ~CApp() override;

    int init() override;
    int exitModule() override;
    int initDwg() override;
    int registerServices() override;
    int unRegisterServices() override;
    int registerCommands() override;
    int unRegisterCommands() override;
    void setupUi() override;
    void teardownUi() override;
    void initConfigVars(NORVAKVARS* vars) override;
    void initDrawingVars(NORVAKVARS* vars) override;
    void initDialogVars(NORVAKVARS* vars) override;
    void commandWillStart(const wchar_t* globalName) override;
    void commandEnded(const wchar_t* globalName) override;

    // The settings page, built on the first call and kept for the process.
    static CPropertyPage* createSettingsPage();
    static void appendLayerComponents();

    std::wstring m_registryPath;
};
