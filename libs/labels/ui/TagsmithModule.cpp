#include "TagsmithModule.h"

#include "CDialog.h"
#include "CTranslationManager.h"
#include "TagsmithResources.h"

namespace {

// An address inside the library names it as a module.
HINSTANCE__ ownInstance;
CTranslationModule* g_translator = nullptr;

void attach()
{
    g_translator = CTranslationManager::GetInstance()->AddModule(&ownInstance);
    registerTagsmithResources(&ownInstance);
}

// The library entry: resources and translation book from the moment the library is loaded.
// They stay registered until the process ends: the registries live in the MFC stand-in,
// whose statics are gone by the time a library destructor would run at exit.
__attribute__((constructor)) void tagsmithLoaded()
{
    attach();
}

}  // namespace

namespace tagsmith {

CLabelView* currentLabelView = nullptr;
CLabelFrame* currentLabelFrame = nullptr;
COwnPreviewView* currentPreviewView = nullptr;

HINSTANCE moduleInstance()
{
    return &ownInstance;
}

CTranslationModule* translator()
{
    if (!g_translator)
        attach();
    return g_translator;
}

CString translate(const wchar_t* sourceText)
{
    return CString(translator()->TranslateText(sourceText));
}

int message(const wchar_t* sourceText, UINT type)
{
    return AfxMessageBox(translate(sourceText), type);
}

int messageText(const CString& text, UINT type)
{
    return AfxMessageBox(text, type);
}

}  // namespace tagsmith
