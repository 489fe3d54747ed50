/*
 * Turns the host's messages into calls of a module's hooks, and the hooks' integer answers into
 * host return codes. Start-up and unload run only in pairs, guarded by one flag in the object.
 * Objects enter themselves by module name in a process-wide map when made, and findApp reads that
 * map. The folder paths are built on one data root that the modules share.
 */
#include "NvkAppDbx.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "CTranslationManager.h"
#include "DataFolder.h"
#include "NORVAKVARS.h"
#include "NvkRxClassDecorator.h"
#include "SolidbaseServiceClasses.h"

namespace {

std::wstring& configuredRoot()
{
    static std::wstring root;
    return root;
}

std::map<std::wstring, NvkAppDbx*>& apps()
{
    // A function-local static exists from its first use, so an application object made during
    // static initialisation can already enter itself.
    static std::map<std::wstring, NvkAppDbx*> byName;
    return byName;
}

std::wstring withSlash(std::wstring folder)
{
    // An empty folder stays empty, because a slash alone would point at the root of the file
    // system.
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    return folder;
}

}  // namespace

NvkAppDbx::NvkAppDbx(const wchar_t* moduleName, HINSTANCE moduleInstance, CTranslationModule*& translation)
    : m_moduleName(moduleName ? moduleName : L""), m_moduleInstance(moduleInstance)
{
    translation = CTranslationManager::GetInstance()->AddModule(moduleInstance);
    // A later object with the same module name replaces the earlier one here.
    apps()[m_moduleName] = this;
}

NvkAppDbx::NvkAppDbx(const wchar_t* moduleName, HINSTANCE moduleInstance, CTranslationModule*& translation,
                     NORVAKVARS*& settings)
    : NvkAppDbx(moduleName, moduleInstance, translation)
{
    settings = GetNorvakVarsPtr();
}

NvkAppDbx::~NvkAppDbx()
{
    auto it = apps().find(m_moduleName);
    // Removes the entry only if it is still this object's: if A and then B were made under one
    // name, destroying A must leave B findable.
    if (it != apps().end() && it->second == this) apps().erase(it);
}

NvkAppDbx* NvkAppDbx::findApp(const std::wstring& moduleName)
{
    auto it = apps().find(moduleName);
    return it == apps().end() ? nullptr : it->second;
}

AcRx::AppRetCode NvkAppDbx::entryPoint(AcRx::AppMsgCode message, void*)
{
    switch (message) {
    case AcRx::kInitAppMsg:
        return initialise();
    case AcRx::kUnloadAppMsg:
        return unload();
    case AcRx::kLoadDwgMsg:
        return initDwg() == 0 ? AcRx::kRetOK : AcRx::kRetError;
    case AcRx::kSaveMsg:
        return saveDwg() == 0 ? AcRx::kRetOK : AcRx::kRetError;
    case AcRx::kUnloadDwgMsg:
        return exitDwg() == 0 ? AcRx::kRetOK : AcRx::kRetError;
    default:
        return AcRx::kRetOK;
    }
}

AcRx::AppRetCode NvkAppDbx::initialise()
{
    if (m_initialised) return AcRx::kRetOK;
    // The library's own classes are the parents of the module's.
    solidbaseRegisterServiceClasses();
    NvkRxClassDecorator::registerClassesOf(m_moduleInstance);
    // Set before the hooks run, so that an unload after a failed hook still goes through the whole
    // teardown.
    m_initialised = true;
    if (registerClasses() != 0) return AcRx::kRetError;
    if (registerViews() != 0) return AcRx::kRetError;
    if (registerSettings() != 0) return AcRx::kRetError;
    if (registerServices() != 0) return AcRx::kRetError;
    if (registerCommands() != 0) return AcRx::kRetError;
    if (init() != 0) return AcRx::kRetError;
    if (initApp() != 0) return AcRx::kRetError;
    return AcRx::kRetOK;
}

AcRx::AppRetCode NvkAppDbx::unload()
{
    if (!m_initialised) return AcRx::kRetOK;
    // Cleared first, so a second unload does nothing and a later init message starts again. The
    // answers of the hooks below are ignored, so a failing one does not keep the rest from
    // running.
    m_initialised = false;
    exitApp();
    exitModule();
    unRegisterCommands();
    unRegisterServices();
    unRegisterSettings();
    unRegisterViews();
    unRegisterClasses();
    NvkRxClassDecorator::unregisterClassesOf(m_moduleInstance);
    return AcRx::kRetOK;
}

void NvkAppDbx::setDataRoot(const std::wstring& root)
{
    configuredRoot() = root;
}

std::wstring NvkAppDbx::dataRoot()
{
    if (!configuredRoot().empty()) return withSlash(configuredRoot());
    return withSlash(basekit::norvakDataFolder());
}

std::wstring NvkAppDbx::Get(int kind) const
{
    // Read afresh on each call, so a changed root takes effect at once. With root "/data" and
    // module "Pipes", kind 6 gives "/data/Pipes/blocks/".
    std::wstring root = dataRoot();
    switch (kind) {
    case 4:
        return root + L"user/";
    case 6:
        return root + m_moduleName + L"/blocks/";
    case 7:
        return root + m_moduleName + L"/";
    case 8:
        return root + L"templates/";
    case 9:
        return root + L"insulation/";
    default:
        return std::wstring();
    }
}
