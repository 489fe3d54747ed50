#include "nvkPipeStepServices.h"

#include "HostLog.h"
#include "nvkServiceMissing.h"
#include "nvkTubeplanModule.h"

int nvkMissingTrasseParts(nvkPipeBaseJigger*, double) { return 0; }

int nvkMissingConnectPorts(AcDbObjectId, int, AcDbObjectId, int, std::wstring& message)
{
    message = kPipeJigServiceMissing;
    return 0;
}

int nvkMissingTeeConnection(nvk3dBaseConstructData*) { return 0; }

int nvkMissingNeighbourMove(AcDbObjectId, const AcGeVector3d&, std::wstring& message)
{
    message = kPipeJigServiceMissing;
    return 0;
}

nvk3dBaseConstructData* nvkMissingRouteStart(nvk3dBaseConstructData*)
{
    HostLog::instance().write(L"\n" + nvkTubeplanText(L"Trasse: not available yet (route start)") + L"\n");
    return nullptr;
}
