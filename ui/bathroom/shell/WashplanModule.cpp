/*
 * Holds the module's shared state in function-local statics handed out by reference. Each is
 * created on first use, so LibraryEntry can set the instance handle while static objects are still
 * being built. Callers read and write through the same accessor.
 */
#include "WashplanModule.h"

#include "CTranslationModule.h"
#include "NvkAppDbx.h"

const wchar_t* const kWashplanModuleName = L"Washplan18";

HINSTANCE& washplanInstance()
{
    static HINSTANCE instance = nullptr;
    return instance;
}

CTranslationModule*& washplanTranslation()
{
    static CTranslationModule* translation = nullptr;
    return translation;
}

NORVAKVARS*& washplanVars()
{
    static NORVAKVARS* vars = nullptr;
    return vars;
}

std::wstring washplanText(const std::wstring& key)
{
    if (CTranslationModule* translation = washplanTranslation()) return translation->TranslateText(key);
    return CTranslationModule::StripContext(key);
}

std::wstring getAppDataFolder()
{
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    return app ? app->Get(6) : std::wstring();
}

std::wstring& washplanRegistryPath()
{
    static std::wstring path;
    return path;
}
