/*
 * Holds the module's handles and translation module in function-local statics handed out by
 * reference, which read null until the load entry assigns them through those references.
 */
#include "nvkPortsmithModule.h"

#include "CTranslationModule.h"

HINSTANCE& portsmithInstance()
{
    static HINSTANCE instance = nullptr;
    return instance;
}

HINSTANCE& portsmithResourceInstance()
{
    static HINSTANCE instance = nullptr;
    return instance;
}

CTranslationModule*& portsmithTranslation()
{
    static CTranslationModule* module = nullptr;
    return module;
}

std::wstring portsmithText(const std::wstring& german)
{
    CTranslationModule* module = portsmithTranslation();
    return module ? module->TranslateText(german) : CTranslationModule::StripContext(german);
}
