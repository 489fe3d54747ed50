/*
 * Looks a key up in the library's translator or, when there is none, returns what StripContext
 * leaves of it.
 */
#include "Translator.h"

#include "CTranslationManager.h"
#include "LoopcalcApp.h"

namespace loopcalc {

CString translate(const wchar_t* key)
{
    if (!key)
        return CString();
    CTranslationModule* translator = LoopcalcApp::instance().translator();
    if (!translator)
        return CString(CTranslationModule::StripContext(key));
    return CString(translator->TranslateText(key));
}

}  // namespace loopcalc
