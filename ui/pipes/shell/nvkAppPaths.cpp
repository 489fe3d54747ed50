#include "nvkAppPaths.h"

#include "NvkAppDbx.h"
#include "nvkTubeplanUi.h"

namespace {

std::wstring pathOfKind(const NvkAppDbx* app, int kind)
{
    if (!app) app = NvkAppDbx::findApp(kTubeplanModuleName);
    return app ? app->Get(kind) : std::wstring();
}

}  // namespace

std::wstring getAppPathKind7(const NvkAppDbx* app) { return pathOfKind(app, 7); }
std::wstring getAppPathKind8(const NvkAppDbx* app) { return pathOfKind(app, 8); }
std::wstring getAppPathKind9(const NvkAppDbx* app) { return pathOfKind(app, 9); }
