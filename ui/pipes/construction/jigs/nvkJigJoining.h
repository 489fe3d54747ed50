// The joining in the form the jigs and the route steps call it: each kind's preparation for
// its step, with the dialog's text handed back as the keyword that chooses the next item (a
// plainly cancelled dialog has none, so the step ends), and the joining to the previous part
// with the ids of the inserted adapters instead of a new step data.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class nvk3dBaseConstructData;
class nvkDbBogen;
class nvkDbConnectedObject;
class nvkDbEndbauteil;
class nvkDbFlansch;
class nvkDbRohr;
class nvkDbTStueck;
class nvkDbUebergang;

// 1 prepared; 0 failed (keyword: the next item chosen in the dialog, or none).
// newData: a new step data the preparation made (or null); the jig registers it.
int nvkJigPrepareRohr(nvkDbRohr* pipe, nvk3dBaseConstructData* data, std::wstring& keyword,
                      nvk3dBaseConstructData*& newData);
int nvkJigPrepareBogen(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring& keyword,
                       nvk3dBaseConstructData*& newData, double& angle, int takeFirst, int noNearest);
int nvkJigPrepareTStueck(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data, std::wstring& keyword,
                         nvk3dBaseConstructData*& newData);
int nvkJigPrepareFlansch(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int mode,
                         std::wstring& keyword, nvk3dBaseConstructData*& newData);
int nvkJigPrepareFlDichtung(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int mode,
                            std::wstring& keyword);
int nvkJigPrepareEndbauteil(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int mode, std::wstring& keyword,
                            nvk3dBaseConstructData*& newData);
int nvkJigPrepareUebergang(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data,
                           std::wstring& keyword, nvk3dBaseConstructData*& newData);
// The caller owns the component when 1 is answered; on 0 it is null.
int nvkJigPrepareNetComponent(nvkDbConnectedObject*& component, int& joining, nvk3dBaseConstructData* data,
                              nvk3dBaseConstructData*& newData);
// Joins a new part (not yet appended) to the previous part of the data, inserting adapters
// where the connection types need them; inserted ids are appended to `inserted`, `port`
// receives the part's joining port. 1 joined, 0 not.
int nvkJigConnectToPreviousPart(nvkDbConnectedObject* part, const std::vector<int>& candidatePorts,
                                nvk3dBaseConstructData* data, std::vector<AcDbObjectId>& inserted, int& port,
                                std::wstring& message);
