/*
 * Keeps one process-wide table of hooks, created on first use with stubs that do no work and
 * return 0.
 */
#include "nvkPipeJigHooks.h"

#include "nvkServiceMissing.h"

namespace {

int missingTrasse(nvkPipeBaseJigger*, double) { return 0; }
int missingConnectPorts(AcDbObjectId, int, AcDbObjectId, int, std::wstring& message)
{
    message = kPipeJigServiceMissing;
    return 0;
}
int missingWeld(nvk3dBaseConstructData*, nvk3dBaseConstructData*) { return 0; }
int missingTeeConnection(nvk3dBaseConstructData*) { return 0; }
int missingMove(AcDbObjectId, const AcGeVector3d&, std::wstring& message)
{
    message = kPipeJigServiceMissing;
    return 0;
}

nvkPipeJigUpwardHooks missingHooks()
{
    // Filled by position, so the order must follow the struct's members; the five signatures
    // differ, so a swap does not compile.
    return {&missingTrasse, &missingConnectPorts, &missingWeld, &missingTeeConnection, &missingMove};
}

}  // namespace

nvkPipeJigUpwardHooks& nvkPipeJigHooks()
{
    static nvkPipeJigUpwardHooks hooks = missingHooks();
    return hooks;
}

// Overwrites the table in place, so references already handed out see the stubs again.
void nvkResetPipeJigHooks() { nvkPipeJigHooks() = missingHooks(); }
