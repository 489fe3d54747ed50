/*
 * Keeps the module's instance handle, translation book and settings pointer in file-wide
 * variables; the book and the settings are handed out by reference, so callers can replace them.
 */
#include "nvkPipesModule.h"

#include "CTranslationManager.h"
#include "CTranslationModule.h"

namespace {

HINSTANCE g_instance = nullptr;
CTranslationModule* g_translation = nullptr;
NORVAKVARS* g_vars = nullptr;

}  // namespace

HINSTANCE nvkPipesInstance() { return g_instance; }

void nvkSetPipesInstance(HINSTANCE instance) { g_instance = instance; }

CTranslationModule*& nvkPipesTranslationModule() { return g_translation; }

std::wstring nvkPipesTranslate(const std::wstring& key)
{
    // The book is requested for g_instance, so the handle has to be set before the first
    // translation.
    if (!g_translation) g_translation = CTranslationManager::GetInstance()->AddModule(g_instance);
    return g_translation ? g_translation->TranslateText(key) : CTranslationModule::StripContext(key);
}

std::wstring nvkPipesDnLevelFormat() { return nvkPipesTranslate(L"@Nennweite@DN") + L" %.20g"; }

NORVAKVARS*& nvkPipesVars() { return g_vars; }
