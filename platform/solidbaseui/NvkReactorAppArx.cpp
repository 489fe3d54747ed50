#include "NvkReactorAppArx.h"

NvkReactorAppArx::NvkReactorAppArx(const wchar_t* moduleName, HINSTANCE moduleInstance, NORVAKVARS*& settings,
                                   CTranslationModule*& translation)
    : NvkAppArx(moduleName, moduleInstance, settings, translation)
{
}
