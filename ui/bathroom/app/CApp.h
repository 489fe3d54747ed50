// The application object of the bathroom module: the one object the host's messages reach. At
// each stage the base class calls (settings, services, commands, user interface) it walks that
// stage of the registration list (WashplanRegistrations.cpp), and back at unload; it follows
// copy commands.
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
    int registerSettings() override;
    int unRegisterSettings() override;
    int registerServices() override;
    int unRegisterServices() override;
    int registerCommands() override;
    int unRegisterCommands() override;
    void setupUi() override;
    void teardownUi() override;
    void commandWillStart(const wchar_t* globalName) override;
    void commandEnded(const wchar_t* globalName) override;

    // The settings page, built on the first call and kept for the process.
    static CPropertyPage* createSettingsPage();
    static void appendLayerComponents();

    std::wstring m_registryPath;
};
