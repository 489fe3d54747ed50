// PipeProp: the part-properties edit of a picked pipe part (also called by the grip menus),
// or the catalogue product of a picked network component.
// The changes reach the connected parts only when the part itself took them.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class nvkDbPipeBaseObject;

// How the dialog is set up for a part class.
enum class nvkPipePropSetup { kNone, kRohr, kBogen, kTStueck, kReduzierung, kUebergang, kDichtung, kFlansch, kKappeBoden };

struct nvkPipePropRequest {
    nvkPipePropSetup setup = nvkPipePropSetup::kNone;
    double values[3] = {};  // what the set-up takes: insulation thicknesses, or PN and insulation
    AcDbObjectId recordId;
    double systemPressure = 0.0;
    double unitFactor = 1.0;
    std::wstring material;
    int bezugType = 0;
    AcDbObjectId insulationRecordId;        // the part's insulation, null for none
    std::wstring insulationThicknessType;   // thickness rule; empty keeps the part's thicknesses
};

struct nvkPipePropAnswer {
    AcDbObjectId recordId;
    double systemPressure = 0.0;
    double unitFactor = 1.0;
    std::wstring material;
    int bezugType = 0;
    double insulation[4] = {};
    AcDbObjectId insulationRecordId;  // written to the part: null takes its insulation away
    std::wstring insulationThicknessType;  // the thickness rule the part keeps
    int modifyFlags[13] = {};
};

// The set-up of the part's class and the values it passes.
nvkPipePropSetup nvkPipePropSetupFor(const nvkDbPipeBaseObject* part, double values[3]);

void editPipePartProperties(AcDbObjectId partId);
void cmdPipeProp();
