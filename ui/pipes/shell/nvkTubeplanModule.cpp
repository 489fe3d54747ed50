/*
 * Holds the module-wide pointers as function-local statics that start null; the accessors return
 * references, so setting one means assigning through its accessor.
 */
#include "nvkTubeplanModule.h"

#include "CTranslationModule.h"

HINSTANCE& nvkTubeplanInstance()
{
    static HINSTANCE instance = nullptr;
    return instance;
}

CTranslationModule*& nvkTubeplanTranslation()
{
    static CTranslationModule* translation = nullptr;
    return translation;
}

NORVAKVARS*& nvkTubeplanVars()
{
    static NORVAKVARS* vars = nullptr;
    return vars;
}

std::wstring nvkTubeplanText(const std::wstring& key)
{
    // Asked anew on each call.
    if (CTranslationModule* translation = nvkTubeplanTranslation()) return translation->TranslateText(key);
    return CTranslationModule::StripContext(key);
}
