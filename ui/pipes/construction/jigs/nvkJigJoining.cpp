/*
 * Adapts the joining functions to the form the jigs call. Each prepare call forwards the part and
 * step data and returns the joining function's result unchanged. Where a text comes back, it is
 * passed on as the keyword only if the step was not prepared. The part may be replaced through its
 * reference, and any new step data goes straight to the caller; only the connection to the
 * previous part consumes that data itself.
 */
#include "nvkJigJoining.h"

#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkPartGathering.h"
#include "nvkPipeJoining.h"

// The jigs read the dialog's text as a part keyword: the part kind chosen under
// "Bauteilwechsel ...".
int nvkJigPrepareRohr(nvkDbRohr* pipe, nvk3dBaseConstructData* data, std::wstring& keyword,
                      nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareRohrForStep(pipe, data, 0, message, newData);
    // Success clears the keyword, so neither a text returned alongside it nor one from an earlier
    // call can be taken as a choice of part kind.
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareBogen(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring& keyword,
                       nvk3dBaseConstructData*& newData, double& angle, int takeFirst, int noNearest)
{
    std::wstring message;
    // The angle is passed by reference, so the caller's value can change along with the bend; the
    // two int switches count as set for any nonzero value.
    const int done = prepareBogenForStep(bend, data, 0, message, newData, takeFirst != 0, angle, noNearest != 0);
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareTStueck(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data, std::wstring& keyword,
                         nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    // The tee pointer is a reference as well, so the caller must go on with the pointer it holds
    // after the call, not with an earlier copy.
    const int done = prepareTStueckForStep(tee, joining, data, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareFlansch(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int mode,
                         std::wstring& keyword, nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareFlanschForStep(flange, joining, data, mode, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareFlDichtung(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int mode,
                            std::wstring& keyword)
{
    std::wstring message;
    // No new step data is passed back for a gasket, unlike for the other parts with a keyword.
    const int done = prepareFlDichtungForStep(gasket, joining, data, mode, message);
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareEndbauteil(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int mode, std::wstring& keyword,
                            nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareEndbauteilForStep(endPart, data, mode, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareUebergang(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data,
                           std::wstring& keyword, nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareUebergangForStep(transition, joining, data, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int nvkJigPrepareNetComponent(nvkDbConnectedObject*& component, int& joining, nvk3dBaseConstructData* data,
                              nvk3dBaseConstructData*& newData)
{
    // The joining function needs a pointer of the derived type, so a local one receives the part
    // and is assigned to the base pointer afterwards.
    nvkDbNetComponent* made = nullptr;
    const int done = prepareNetComponentForStep(made, joining, data, newData);
    if (!done) {
        // A part made before the failure is deleted here, so the caller gets null together with
        // the 0 and has nothing to release.
        delete made;
        made = nullptr;
    }
    component = made;
    return done;
}

int nvkJigConnectToPreviousPart(nvkDbConnectedObject* part, const std::vector<int>& candidates,
                                nvk3dBaseConstructData* data, std::vector<AcDbObjectId>& inserted, int& port,
                                std::wstring&)
{
    nvk3dBaseConstructData* newData = nullptr;
    // The unit factor is derived from the step data, and the unnamed text parameter is never
    // written, so a failure gives the caller no reason.
    const int done = connectToPreviousPart(port, newData, nvkStepUnitFactor(data), data, candidates, part);
    if (newData) {
        // Ids are added behind those already in the vector, even when the result is 0; the caller
        // clears it if it wants only this call's parts.
        for (int i = 0; i < newData->idList3.length(); ++i) inserted.push_back(newData->idList3[i]);
        // The step data serves only to carry the ids and is not passed on, so it is released here.
        delete newData;
    }
    return done;
}
