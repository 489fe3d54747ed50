#include "nvkAppPaths.h"

#include "NvkAppDbx.h"

namespace {
constexpr wchar_t kModuleName[] = L"Tubeplan18";
}

std::wstring getAppPathKind6(const NvkAppDbx* application)
{
    if (!application) application = NvkAppDbx::findApp(kModuleName);
    if (application) return application->Get(6);
    return NvkAppDbx::dataRoot() + kModuleName + L"/blocks/";
}
