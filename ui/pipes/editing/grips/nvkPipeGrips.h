// Multi-function grips of the pipe parts: the grips of straight pipes, bends, tees, reducers,
// flanges, end parts and flexible pipes with their tool tips, option menus (hot grips),
// dynamic dimensions, drags, typed values and end-of-edit follow-ups.
//
// Every grip is a CGripUtil record named "<class>::<grip>" (e.g. "nvkDbRohr::MoveAllGrip");
// callbacks tell grips apart by that name only. All grips are cyan (by colour, 0/255/255).
// The get- and move-grip functions are registered per part class by the module (see
// nvkPipeGripsAttach); an entity of another class is refused with eInvalidGripName (431).
//
// Choices of this package (the sound form where the plain reading goes wrong):
// - Option menus are answered by keyword; a DN or angle answer is looked up among the entries
//   the menu offered (keyword -> catalogue value) and never parsed back from its text. Angle
//   keywords and texts carry the catalogue angle unrounded ("ANG22.5", "Winkel 22.5°"), so
//   rows such as 22.5 or 87.5 degrees can be chosen.
// - A bend drag with catalogue-fixed angles takes the smallest catalogue angle above the
//   dragged one, whatever order the table lists them in.
// - A length typed into a stretch handle's dimension must be above 0: a negative length would
//   turn the pipe round; lengths the pipe refuses (below 10 mm) change nothing either.
#pragma once

#include "AcCmColor.h"
#include "AcDbEntity.h"
#include "AcDbGripData.h"
#include "AcDbObjectId.h"
#include "AcGeVector3d.h"
#include "CGripUtil.h"

class AcDbEntity;

// The action chosen in a bend's option menu for the drag that follows: 0 none, 1 angle drag,
// 2 axis-dimension edit. Reset to 0 whenever bend grips are produced.
extern int bogenGripMode;

// Cyan, by colour.
AcCmEntityColor nvkPipeGripColour();

// --- Get-grip functions (entity, grips to append to, view unit size, grip size, view direction, flags) ---
Acad::ErrorStatus getRohrGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                    int gripSize, const AcGeVector3d& viewDirection, int flags);
Acad::ErrorStatus getBogenGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                     int gripSize, const AcGeVector3d& viewDirection, int flags);
Acad::ErrorStatus getTStueckGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                       int gripSize, const AcGeVector3d& viewDirection, int flags);
Acad::ErrorStatus getUebergangGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                         int gripSize, const AcGeVector3d& viewDirection, int flags);
Acad::ErrorStatus getFlanschGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                       int gripSize, const AcGeVector3d& viewDirection, int flags);
Acad::ErrorStatus getEndbauteilGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                          int gripSize, const AcGeVector3d& viewDirection, int flags);
Acad::ErrorStatus getFlexRohrGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                        int gripSize, const AcGeVector3d& viewDirection, int flags);

// --- Move-grip functions (entity, application data: the first is the dragged grip's record, offset, flags) ---
Acad::ErrorStatus moveRohrGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                       int flags);
Acad::ErrorStatus moveBogenGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData,
                                        const AcGeVector3d& offset, int flags);
// Tees, reducers, flanges, end parts: nothing moves by a drag; 0.
Acad::ErrorStatus moveFittingGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData,
                                          const AcGeVector3d& offset, int flags);
Acad::ErrorStatus moveFlexRohrGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData,
                                           const AcGeVector3d& offset, int flags);

// --- Tool tips ---
const wchar_t* getRohrGripTooltip(AcDbGripData* grip);
const wchar_t* getBogenGripTooltip(AcDbGripData* grip);
const wchar_t* getTStueckGripTooltip(AcDbGripData* grip);
const wchar_t* getUebergangGripTooltip(AcDbGripData* grip);
const wchar_t* getFlanschGripTooltip(AcDbGripData* grip);
const wchar_t* getEndbauteilGripTooltip(AcDbGripData* grip);
const wchar_t* getFlexRohrGripTooltip(AcDbGripData* grip);

// --- Hot grips: 0 the host drags the grip, 3 grip back to warm, 4 fetch the grips again ---
AcDbGripOperations::ReturnValue onRohrHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);
AcDbGripOperations::ReturnValue onBogenHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);
AcDbGripOperations::ReturnValue onTStueckHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);
AcDbGripOperations::ReturnValue onUebergangHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);
AcDbGripOperations::ReturnValue onFlanschHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);
AcDbGripOperations::ReturnValue onEndbauteilHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);
AcDbGripOperations::ReturnValue onFlexRohrHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int flags);

// --- Dynamic dimensions (false when the entity is not of the kind) ---
bool getRohrGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active, AcArray<CNvkAlignedDim*>& aligned,
                           AcArray<CNvkAngleDim*>& angular);
bool getBogenGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active, AcArray<CNvkAlignedDim*>& aligned,
                            AcArray<CNvkAngleDim*>& angular);
bool getTStueckGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                              AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>& angular);
bool getUebergangGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                                AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>& angular);
bool getFlanschGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                              AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>& angular);
bool getEndbauteilGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                                 AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>& angular);
bool getFlexRohrGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                               AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>& angular);

// --- Typed values (index in the grip's aligned dimensions; millimetres, radians for angles) ---
void setRohrGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value);
void setBogenGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value);
void setTStueckGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value);
void setUebergangGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value);
void setFlanschGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value);
void setEndbauteilGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value);

// --- End of a grip edit (status 1): the neighbours follow ---
void onBogenGripStatus(CGripUtil* grip, const AcDbObjectId& entityId, int status);
void onFittingGripStatus(CGripUtil* grip, const AcDbObjectId& entityId, int status);

// --- Drag preparation before the host takes the grip ---
void setRohrGripUcs(CGripUtil* grip);
void setBogenGripUcs(CGripUtil* grip);
void setGripUcs(CGripUtil* grip);

// The module's grip registration: the get- and move-grip functions of every pipe part class
// whose object module is loaded, handed to the base library (attach) and taken away again
// (detach), so that no grip reaches an unloaded module.
void nvkPipeGripsAttach();
void nvkPipeGripsDetach();
