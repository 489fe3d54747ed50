#include "nvkPipeJigSeams.h"

#include "nvkJigChain.h"
#include "nvkJigDistances.h"
#include "nvkJigSettings.h"

const wchar_t* const kPipeJigServiceMissing = L"Diese Funktion ist noch nicht verfügbar.";

namespace {

int missingRohr(nvkDbRohr*, nvk3dBaseConstructData*, std::wstring& keyword, nvk3dBaseConstructData*& data)
{
    keyword.clear();
    data = nullptr;
    return 0;
}
int missingBogen(nvkDbBogen*, nvk3dBaseConstructData*, std::wstring& keyword, nvk3dBaseConstructData*& data, double&,
                 int, int)
{
    keyword.clear();
    data = nullptr;
    return 0;
}
int missingTee(nvkDbTStueck*& tee, int&, nvk3dBaseConstructData*, std::wstring& keyword, nvk3dBaseConstructData*& data)
{
    tee = nullptr;
    keyword.clear();
    data = nullptr;
    return 0;
}
int missingFlange(nvkDbFlansch*& part, int&, nvk3dBaseConstructData*, int, std::wstring& keyword,
                  nvk3dBaseConstructData*& data)
{
    part = nullptr;
    keyword.clear();
    data = nullptr;
    return 0;
}
int missingGasket(nvkDbUebergang*& part, int&, nvk3dBaseConstructData*, int, std::wstring& keyword)
{
    part = nullptr;
    keyword.clear();
    return 0;
}
int missingEnd(nvkDbEndbauteil*& part, nvk3dBaseConstructData*, int, std::wstring& keyword, nvk3dBaseConstructData*& data)
{
    part = nullptr;
    keyword.clear();
    data = nullptr;
    return 0;
}
int missingTransition(nvkDbUebergang*& part, int&, nvk3dBaseConstructData*, std::wstring& keyword,
                      nvk3dBaseConstructData*& data)
{
    part = nullptr;
    keyword.clear();
    data = nullptr;
    return 0;
}
int missingComponent(nvkDbConnectedObject*& part, int&, nvk3dBaseConstructData*, nvk3dBaseConstructData*& data)
{
    part = nullptr;
    data = nullptr;
    return 0;
}
int missingConnect(nvkDbConnectedObject*, const std::vector<int>&, nvk3dBaseConstructData*, std::vector<AcDbObjectId>&,
                   int&, std::wstring& message)
{
    message = kPipeJigServiceMissing;
    return 0;
}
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
int missingProperties(nvkDbConnectedObject*) { return 0; }

nvkPipeJigServices missingServices()
{
    return {&missingRohr,     &missingBogen,   &missingTee,          &missingFlange,   &missingGasket,
            &missingEnd,      &missingTransition, &missingComponent, &missingConnect,  &nvkJigChainSearch,
            &missingTrasse,   &missingConnectPorts, &missingWeld,    &missingTeeConnection, &missingMove,
            &nvkJigClearDistance, &missingProperties, &nvkJigDistanceTables, &nvkJigDistanceTableOf,
            &nvkJigAssignDistanceTable, &nvkLastPipeTableIsFlexible};
}

}  // namespace

nvkPipeJigServices& nvkPipeJigSeams()
{
    static nvkPipeJigServices services = missingServices();
    return services;
}

void nvkResetPipeJigSeams() { nvkPipeJigSeams() = missingServices(); }
