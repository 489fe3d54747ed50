// What every preparation of a new part gathers before it asks the user or the catalogue:
// display properties, parts set, pressure, size, place and axes, reference edge and
// insulation, from the connection the step continues from or from the starting values.
// Private to the joining package.
#pragma once

#include <string>

#include "AcCmColor.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class nvk3dBaseConstructData;
class nvkDbConnectedObject;
class nvkDbPipeBaseObject;
struct nvkPartPropertiesRequest;

enum class nvkPartKind { Pipe, Bend, Tee, Transition, Flange, Gasket, EndPart };

struct nvkGathered {
    AcCmColor colour;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    int lineweight = -1;
    AcDbObjectId partsSetId;
    double pressure = 6.0;
    double dn = 100.0;
    AcGePoint3d position;
    AcGeVector3d direction{0.0, 1.0, 0.0};
    AcGeVector3d xAxis{1.0, 0.0, 0.0};
    AcGeVector3d yAxis{0.0, 0.0, 1.0};
    int bezug = 4;                 // the owner's type at the connection (mirrored where the kind asks)
    bool insulationFound = false;
    double isoThickness = 0.0;
    AcDbObjectId isoRecord;
    std::wstring isoType;
    // The owner, when the step continues from a connection.
    bool connected = false;
    bool ownerInWorkingDb = false;
    int ownerKind = -1;            // a part kind (int of nvkPartKind) or -1
    AcDbObjectId ownerRow;
    int ownerRowCondition = 1;     // the owner's catalogue-row condition
    double ownerBendAngle = 0.0;   // radians
    bool ownerBendFixed = false;
};

// The starting values of every preparation (pipes: pressure -1 and direction x).
void nvkStartValues(nvkGathered& g, nvkPartKind kind);
// Display properties of "ROHRE": relative to the owner when the step has a connection (its
// storey, plant, trade, plan type and medium), else the installation's for the working drawing.
void nvkGatherDisplayProps(nvkGathered& g, const nvk3dBaseConstructData* data);
// How every preparation of a step begins: the starting values of the kind and the display
// properties for the step (nvkStartValues, then nvkGatherDisplayProps).
nvkGathered nvkBeginGathering(nvkPartKind kind, const nvk3dBaseConstructData* data);
// Everything else from the connection (no-op without one); false when the owner does not open.
bool nvkGatherFromConnection(nvkGathered& g, const nvk3dBaseConstructData& data, nvkPartKind kind);
// A request for the part-properties dialog preset from the gathered values.
void nvkPresetRequest(nvkPartPropertiesRequest& request, const nvkGathered& g, const std::wstring& group);
// Whether the step runs again because the user asked for the part's properties ("PROPERTIES"
// counts the step data's repeats): the first such request already shows the dialog.
bool askedAgain(const nvk3dBaseConstructData& data);
// The thickest insulation a part takes from a setting or a previous part (mm, the range of
// the insulation setting).
constexpr double nvkMaxInsulationThickness = 1000.0;
// Whether a stored system pressure is damaged (not a number, negative but the unknown -1,
// beyond 1000 bar): it counts as unknown (-1). An unset 0 is no damage.
bool nvkDamagedPressure(double pressure);
// Whether the Ctrl key is down (asks for the dialog).
bool nvkCtrlDown();
// The system pressure on every own connection of the part: a part carries one pressure, and
// the next step reads it back from the connection it continues from.
void nvkCarryPressure(nvkDbConnectedObject* part, double pressure);
// The drawing's unit factor of the step (1 when unset).
double nvkStepUnitFactor(const nvk3dBaseConstructData* data);
