#include "nvkPipeJigSeams.h"

#include <cfloat>

#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkPartGathering.h"

#include "nvkJigChain.h"
#include "nvkJigDistances.h"
#include "nvkJigSettings.h"
#include "nvkPipeJoining.h"

namespace {

// The joining in the form the jigs call it.
// The jigs read the out text as a part keyword: the part kind chosen in the dialog under
// "Bauteilwechsel ..."; a plainly cancelled dialog's text is none, so the step ends.
int jigRohr(nvkDbRohr* pipe, nvk3dBaseConstructData* data, std::wstring& keyword, nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareRohrForStep(pipe, data, 0, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigBogen(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring& keyword, nvk3dBaseConstructData*& newData,
             double& angle, int takeFirst, int noNearest)
{
    std::wstring message;
    const int done = prepareBogenForStep(bend, data, 0, message, newData, takeFirst != 0, angle, noNearest != 0);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigTee(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data, std::wstring& keyword,
           nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareTStueckForStep(tee, joining, data, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigFlange(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int mode, std::wstring& keyword,
              nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareFlanschForStep(flange, joining, data, mode, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigGasket(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int mode, std::wstring& keyword)
{
    std::wstring message;
    const int done = prepareFlDichtungForStep(gasket, joining, data, mode, message);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigEnd(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int mode, std::wstring& keyword,
           nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareEndbauteilForStep(endPart, data, mode, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigTransition(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data, std::wstring& keyword,
                  nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareUebergangForStep(transition, joining, data, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigComponent(nvkDbConnectedObject*& component, int& joining, nvk3dBaseConstructData* data,
                 nvk3dBaseConstructData*& newData)
{
    nvkDbNetComponent* made = nullptr;
    const int done = prepareNetComponentForStep(made, joining, data, newData);
    if (!done) {
        delete made;
        made = nullptr;
    }
    component = made;
    return done;
}

// The seam's form of the joining: the adapter ids instead of a new step data.
int jigConnect(nvkDbConnectedObject* part, const std::vector<int>& candidates, nvk3dBaseConstructData* data,
               std::vector<AcDbObjectId>& inserted, int& port, std::wstring&)
{
    nvk3dBaseConstructData* newData = nullptr;
    const int done = connectToPreviousPart(port, newData, nvkStepUnitFactor(data), data, candidates, part);
    if (newData) {
        for (int i = 0; i < newData->idList3.length(); ++i) inserted.push_back(newData->idList3[i]);
        delete newData;
    }
    return done;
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

nvkPipeJigServices defaultServices()
{
    return {&jigRohr,         &jigBogen,       &jigTee,              &jigFlange,       &jigGasket,
            &jigEnd,          &jigTransition,  &jigComponent,        &jigConnect,      &nvkJigChainSearch,
            &missingTrasse,   &missingConnectPorts, &missingWeld,    &missingTeeConnection, &missingMove,
            &nvkJigClearDistance, &missingProperties, &nvkJigDistanceTables, &nvkJigDistanceTableOf,
            &nvkJigAssignDistanceTable, &nvkLastPipeTableIsFlexible};
}

}  // namespace

nvkPipeJigServices& nvkPipeJigSeams()
{
    static nvkPipeJigServices services = defaultServices();
    return services;
}

void nvkResetPipeJigSeams() { nvkPipeJigSeams() = defaultServices(); }
