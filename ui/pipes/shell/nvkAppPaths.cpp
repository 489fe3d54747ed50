/*
 * Asks the module's application object for a folder by kind, or joins data root, module name and
 * tail, relying on a root that ends in a separator.
 */
#include "nvkAppPaths.h"

#include "NvkAppDbx.h"
#include "nvkTubeplanUi.h"

namespace {

std::wstring appPath(int kind, const wchar_t* fallbackTail)
{
    if (const NvkAppDbx* app = NvkAppDbx::findApp(kTubeplanModuleName)) return app->Get(kind);
    return NvkAppDbx::dataRoot() + kTubeplanModuleName + fallbackTail;
}

}  // namespace

std::wstring getAppPathKind6()
{
    return appPath(6, L"/blocks/");
}

std::wstring getAppPathKind7()
{
    return appPath(7, L"/");
}
