// Application base of a module: takes every host message of the module (through the
// module's acrxEntryPoint) and calls the module's overrides in a fixed order.
//
// Initialisation (kInitAppMsg): the module's recorded classes are registered, parents first
// (NvkRxClassDecorator), then registerClasses, registerViews, registerSettings,
// registerServices, registerCommands, init, initApp. Unload (kUnloadAppMsg): the reverse:
// exitApp, exitModule, unRegisterCommands, unRegisterServices, unRegisterSettings,
// unRegisterViews, unRegisterClasses, then the recorded classes are removed, children
// first. The settings and command hooks are filled by the UI application base (NvkAppArx). Drawing messages: kLoadDwgMsg -> initDwg, kSaveMsg -> saveDwg, kUnloadDwgMsg ->
// exitDwg. The overrides answer 0 for success; a non-zero answer during initialisation
// stops it there and the module answers kRetError. A second init message is ignored, as is
// an unload without init.
//
// Folders (Get), each ending in '/', below the installation's data root (setDataRoot; else
// basekit::norvakDataFolder(): $NORVAK_DATA_DIR, else the source tree's data/ folder):
//   4 user data "<root>user/"; 6 module blocks and pictures "<root><module>/blocks/";
//   7 module data (support files, block drawings) "<root><module>/"; 9 tables (insulation materials and thicknesses) "<root>insulation/";
//   8 the empty spreadsheet template "<root>templates/empty.xls" (a file). Other kinds: empty.
#pragma once

#include <string>

#include "AcRx.h"
#include "WinTypes.h"

class CTranslationModule;
class NORVAKVARS;

class NvkAppDbx {
public:
    NvkAppDbx(const wchar_t* moduleName, HINSTANCE moduleInstance, CTranslationModule*& translation);
    NvkAppDbx(const wchar_t* moduleName, HINSTANCE moduleInstance, CTranslationModule*& translation,
              NORVAKVARS*& settings);
    virtual ~NvkAppDbx();
    NvkAppDbx(const NvkAppDbx&) = delete;
    NvkAppDbx& operator=(const NvkAppDbx&) = delete;

    AcRx::AppRetCode entryPoint(AcRx::AppMsgCode message, void* packet);

    const std::wstring& moduleName() const { return m_moduleName; }
    HINSTANCE moduleInstance() const { return m_moduleInstance; }
    bool isInitialised() const { return m_initialised; }

    std::wstring Get(int kind) const;
    // The registry key below HKEY_CURRENT_USER under which the modules keep their own keys.
    static std::wstring registryBasePath() { return L"Software\\Norvak\\"; }
    static void setDataRoot(const std::wstring& root);
    static std::wstring dataRoot();

    // The application object of a module by name (the last one made), or null.
    static NvkAppDbx* findApp(const std::wstring& moduleName);

    virtual int init() { return 0; }
    virtual int exitModule() { return 0; }
    virtual int initApp() { return 0; }
    virtual int exitApp() { return 0; }
    virtual int initDwg() { return 0; }
    virtual int saveDwg() { return 0; }
    virtual int exitDwg() { return 0; }
    virtual int registerClasses() { return 0; }
    virtual int unRegisterClasses() { return 0; }
    virtual int registerViews() { return 0; }
    virtual int unRegisterViews() { return 0; }
    virtual int registerServices() { return 0; }
    virtual int unRegisterServices() { return 0; }
    virtual int registerSettings() { return 0; }
    virtual int unRegisterSettings() { return 0; }
    virtual int registerCommands() { return 0; }
    virtual int unRegisterCommands() { return 0; }

private:
    AcRx::AppRetCode initialise();
    AcRx::AppRetCode unload();

    std::wstring m_moduleName;
    HINSTANCE m_moduleInstance = nullptr;
    bool m_initialised = false;
};
