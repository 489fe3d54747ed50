// Portsmith's library entry and module entry. The library entry prepares the libraries the
// module needs and refuses the load when one is missing; the module entry registers the six
// commands, the drawing's extended-data application and the static connection data.
#include "AcEdCommandStack.h"
#include "AcRx.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "AnschlussDlgTemplate.h"
#include "CDllModule.h"
#include "CTranslationManager.h"
#include "DialogTemplate.h"
#include "LoadNorvakLib.h"
#include "NvkAnschlussBauteilData.h"
#include "WinLibraryEntry.h"
#include "acdbRegApp.h"
#include "nvkAnedCommand.h"
#include "nvkBatchCommands.h"
#include "nvkModuleLoader.h"
#include "nvkPortsmithCommands.h"
#include "nvkPortsmithModule.h"

namespace {

bool g_extensionInitialised = false;

struct CommandEntry {
    const wchar_t* name;
    AcRxFunctionPtr handler;
};

// In the order they are registered; global and local names are the same, so the commands are
// available under these names in any language of the host.
const CommandEntry kCommands[] = {
    {L"cdm", &portsmithCorrectComponentConnections},
    {L"neuesPN", &portsmithReplacePn},
    {L"neuesDN", &portsmithReplaceDn},
    {L"ans", &portsmithInsertConnection},
    {L"aned", &portsmithEditConnection},
    {L"tvis", &portsmithToggleVisibility},
};

AcEdCommandStack* commandStack()
{
    return AcEdCommandStack::cast(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        portsmithInstance() = instance;
        portsmithResourceInstance() = instance;
        setLoaderModuleInstance(instance);
        // The base library: its loader shows why it could not be loaded.
        if (!loadModuleFromFolder(L"Basekit_100x64.dll", instance, L"../Tools/", 0)) return FALSE;
        portsmithTranslation() = CTranslationManager::GetInstance()->AddModule(instance);
        const std::wstring enabler = getModuleFolder(instance) + L"../Enabler/";
        if (!LoadNorvakLib((enabler + L"Cadkit_2k3x64.dbx").c_str(), instance)) return FALSE;
        if (!LoadNorvakLib((enabler + L"Solidbase_2k3x64.dbx").c_str(), instance)) return FALSE;
        if (!g_extensionInitialised) {
            registerAnschlussDlgTemplate(instance);
            g_extensionInitialised = true;
        }
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH && g_extensionInitialised) {
        mfcUnregisterDialogTemplates(instance);
        g_extensionInitialised = false;
    }
    return TRUE;
}

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* appId)
{
    switch (message) {
    case AcRx::kInitAppMsg: {
        acrxDynamicLinker->unlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
        CDllModule module;
        module.Init(portsmithInstance());
        NvkAnschlussBauteilData::initStaticData(module.Get(CDllModule::kModuleFolder));
        if (AcEdCommandStack* stack = commandStack()) {
            for (const CommandEntry& command : kCommands)
                stack->addCommand(kPortsmithCommandGroup, command.name, command.name, ACRX_CMD::MODAL, command.handler,
                                  nullptr, -1, nullptr);
        }
        break;
    }
    case AcRx::kLoadDwgMsg:
        acdbRegApp(kSpecialConnectionApp);
        break;
    case AcRx::kUnloadAppMsg:
        if (AcEdCommandStack* stack = commandStack()) stack->removeGroup(kPortsmithCommandGroup);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
