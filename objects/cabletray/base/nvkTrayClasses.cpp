/*
 * Gives the module's runtime classes one shared nvkModuleClasses object, built with the proxy
 * notice on first use, and forwards each free function to it. Being a function-local static, it is
 * ready however early a class asks, and initialising, looking up and forgetting classes work on
 * the same caches.
 */
#include "nvkTrayClasses.h"

#include "nvkModuleClasses.h"

namespace {

nvkModuleClasses& trayClasses()
{
    static nvkModuleClasses classes(
        L"Norvak cable trays\n"
        L"Cable-tray parts and catalogue data made by Norvak.\n"
        L"Load the Norvak cable-tray module (Traycore) to display and edit these objects.");
    return classes;
}

}  // namespace

const std::wstring& nvkTrayProxyNotice() { return trayClasses().proxyNotice(); }

AcRxClass* nvkTrayClassDesc(const wchar_t* name, AcRxClass*& cache) { return trayClasses().classDesc(name, cache); }

AcRxClass* nvkInitTrayClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName, AcRxClass*& cache,
                            AcRxPseudoConstructor constructor)
{
    return trayClasses().initClass(name, parent, dxfName, cache, constructor);
}

void nvkForgetTrayClassCaches() { trayClasses().forgetClassCaches(); }
