// What the tee connection and its variant builders share: the connection variant list, the
// catalogue lookups of the builders, the disposal of entity arrays, the reference frame of a
// connection seen from a pipe, and the reducer alignment search.
//
// A connection variant is an array of new entities that are not yet in the drawing; its first
// entity is always the variant's own tee, then follow its pipes, bends and transitions in the
// order the producer appended them. Producers append whole variants at the end of the list;
// from then on the list owns the entities until they are appended to the drawing.
#pragma once

#include <functional>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGeLineSeg3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"

class AcDbEntity;
class nvk3dBaseConstructData;
class nvkDbConnectedObject;
class nvkDbTStueck;

using nvkEntityArray = AcArray<AcDbEntity*>;
using nvkVariantList = std::vector<nvkEntityArray>;

// Deletes every non-null entity of the array and empties it.
void deleteEntityArray(nvkEntityArray& entities);
// Deletes the entities of every variant and empties the list.
void deleteVariantList(nvkVariantList& list);

// Half the angle (degrees) whose tangent is the vector tolerance of the connections.
double nvkTeeAngleTolerance();

// Whether a table's data category counts as set (anything but empty or "0").
bool nvkDataCategorySet(AcDbObjectId tableId);

// The pipe row for the DN of the source connection among the "Rohre" tables of the template
// tee's parts set that serve the tee's branch pressure; null when none.
bool findRohrRecordForDn(const nvkDbTStueck* templateTee, const nvk3dBaseConstructData* data, AcDbObjectId& rowId);

// The bend row nearest (within the angle tolerance) to the wanted angle (degrees) among the
// "Boegen" tables of the template tee's parts set. One-level tables offer 90, 75, ... 15 degrees,
// two-level tables their listed angles from the end of the list. On success the row is written
// and the angle replaced by the catalogue angle; otherwise the row stays null. useBranchDn takes
// the DN of the tee's branch instead of the source connection's.
bool findBogenRecordForAngle(const nvkDbTStueck* templateTee, const nvk3dBaseConstructData* data, double& angle,
                             AcDbObjectId& rowId, bool useBranchDn);

// The connection seen from the pipe: J the connection, P0 the closest point of the pipe axis,
// P1 J's position on the horizontal plane through P0, d the horizontal distance P1..P0, u the
// horizontal unit vector towards the pipe, w the vertical unit vector towards the pipe's
// height (zero when J already lies at that height).
struct nvkTeeFrame {
    NvkAnschluss J;
    AcGePoint3d P0, P1;
    double d = 0.0;
    AcGeVector3d u, w;
    double angleTolerance = 0.0;
};
nvkTeeFrame nvkMakeTeeFrame(const AcGeLineSeg3d& pipeAxis, const NvkAnschluss& connection);
// P1, d, u and w of the frame from its P0 and J.
void nvkCompleteTeeFrame(nvkTeeFrame& f);

// The reducer alignment search: angleAt(n) answers the angle measured with the reducer moved n
// units along the run (n = 0 unmoved). The search tries n = 1, 2, ... and stops at the first n
// whose angle exceeds the angle before any move or the previous one; it also stops when the
// angle no longer changes (within 1e-10) and after maxUnits trials, so a segment parallel to
// the run cannot keep it going. Answers the offset the reducer keeps: n - 1.
int nvkReducerAlignmentOffset(const std::function<double(int)>& angleAt, int maxUnits);

// The angle (radians, 0..pi) between two vectors; 0 when either is zero.
double nvkAngleBetween(const AcGeVector3d& a, const AcGeVector3d& b);
// Translates an entity (any pipe part or other entity).
void nvkMoveEntity(AcDbEntity* entity, const AcGeVector3d& offset);
// A clone of a part not in the drawing (null when the entity cannot be cloned).
AcDbEntity* nvkCloneEntity(const AcDbEntity* entity);
