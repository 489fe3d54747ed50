/*
 * Keeps the module's instance handle, translation book and settings pointer, the last two handed
 * out by reference so that callers can set them. The instance must be set before the first
 * translation, which registers the module with it.
 */
#include "nvkTrayModule.h"

#include <cwchar>

#include "CTranslationManager.h"
#include "CTranslationModule.h"

namespace {

HINSTANCE g_instance = nullptr;
CTranslationModule* g_translation = nullptr;
NORVAKVARS* g_vars = nullptr;

}  // namespace

HINSTANCE nvkTrayInstance() { return g_instance; }

void nvkSetTrayInstance(HINSTANCE instance) { g_instance = instance; }

CTranslationModule*& nvkTrayTranslationModule() { return g_translation; }

std::wstring nvkTrayTranslate(const std::wstring& key)
{
    if (!g_translation) g_translation = CTranslationManager::GetInstance()->AddModule(g_instance);
    return g_translation ? g_translation->TranslateText(key) : CTranslationModule::StripContext(key);
}

NORVAKVARS*& nvkTrayVars() { return g_vars; }

