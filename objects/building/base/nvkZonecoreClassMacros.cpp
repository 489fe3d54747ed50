/*
 * Forwards the functions behind ZONECORE_DEFINE_MEMBERS to one shared nvkModuleClasses object,
 * while each class keeps its own descriptor cache and passes it in by reference.
 */
#include "nvkZonecoreClassMacros.h"

#include "nvkModuleClasses.h"

namespace {

nvkModuleClasses& zonecoreClasses()
{
    // Built on first use, so it exists even when the first call comes from a static initialiser in
    // another source file.
    static nvkModuleClasses classes(
        L"Norvak building structure\n"
        L"Building records, room contours and marker areas made by Norvak.\n"
        L"Load the Norvak building-structure module (Zonecore) to display and edit these objects.");
    return classes;
}

}  // namespace

const std::wstring& zonecoreProxyNotice() { return zonecoreClasses().proxyNotice(); }

AcRxClass* zonecoreClassDesc(const wchar_t* name, AcRxClass*& cache) { return zonecoreClasses().classDesc(name, cache); }

AcRxClass* zonecoreInitClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName, AcRxClass*& cache,
                             AcRxPseudoConstructor constructor)
{
    return zonecoreClasses().initClass(name, parent, dxfName, cache, constructor);
}

void zonecoreForgetClassCaches() { zonecoreClasses().forgetClassCaches(); }
