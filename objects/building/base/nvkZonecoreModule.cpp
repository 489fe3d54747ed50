/*
 * Keeps the module's shared pointers behind accessors that return references, so callers can
 * assign them as well as read them.
 */
#include "nvkZonecoreModule.h"

#include "CTranslationManager.h"
#include "CTranslationModule.h"

namespace {

HINSTANCE g_instance = nullptr;
CTranslationModule* g_translation = nullptr;
NORVAKVARS* g_vars = nullptr;

}  // namespace

HINSTANCE& zonecoreInstance() { return g_instance; }

CTranslationModule*& zonecoreTranslationModule() { return g_translation; }

std::wstring zonecoreTranslate(const std::wstring& key)
{
    // The instance handle must be set before the first translation; a null result is tried again
    // on the next call.
    if (!g_translation) g_translation = CTranslationManager::GetInstance()->AddModule(g_instance);
    return g_translation ? g_translation->TranslateText(key) : CTranslationModule::StripContext(key);
}

NORVAKVARS*& zonecoreVars() { return g_vars; }
