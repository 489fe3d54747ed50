// What every view of a pipe part shares: the traits that set colour, linetype, lineweight,
// material and selection marker for each kind of view, and the small drawing helpers of the
// single-line symbols and of clipped viewports.
//
// Choices where behaviour is left open:
// - The installation type of an entity comes from its layer name (the plan-type part of the
//   layer scheme) matched against the installation types the framework manager holds.
// - The continuous linetype is the drawing's own "CONTINUOUS" record, always present.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePlane.h"
#include "AcGeVector3d.h"

class AcDbBlockTableRecord;
class AcDbEntity;
class AcGeMatrix3d;
class AcGiCommonDraw;
class AcGiWorldDraw;
class nvkDbConnectedObject;
class nvkGeoCache;
class AcRxClass;
class AcDbObject;
class AcGiViewportDraw;
class NvkStreamAcad;
class nvkPlanartRecord;

// The installation type whose colour parts on that entity's layer take, or null when the
// layer is not one of the scheme's or its type is unknown.
const nvkPlanartRecord* findPlanartOfLayer(const AcDbEntity* entity);

// Traits of a body: continuous line and the entity's lineweight; in entity-colour mode the
// installation type's colour (when asked for and explicit) or the entity's, with the global
// material; in material-colour mode the part's alternative colour and material, else its
// catalogue table's.
void setBodyTraits(AcDbEntity* entity, NvkStreamAcad& stream);
// Traits of a single-line symbol: the entity's own linetype for straight pipes and bends,
// continuous for other kinds; the entity's lineweight; colour as the body's, no material.
void setSingleLineTraits(AcDbEntity* entity, NvkStreamAcad& stream);

// Traits of an insulation view: linetype, lineweight and colour of the part's insulation
// record (nothing when it cannot be opened); in solid output the selection marker is the
// colour's raw value; in material-colour mode the record's material or the global one.
void setInsulationTraits(AcDbEntity* part, NvkStreamAcad& stream);

// Traits of the axis view: selection marker 10000 for solid output, colour and lineweight of
// the installation type when asked for and explicit, else of the axis view settings.
void setAxisTraits(NvkStreamAcad& stream);
// Traits of the reference-edge view: its view settings.
void setBezugTraits(NvkStreamAcad& stream);

// The side a single-line symbol opens to, turned towards the viewer.
void singleLineSideVector(AcGeVector3d& side, const AcGeVector3d& axis, const AcGeVector3d& viewDirection);

// The front and back clip planes of the draw's viewport; false (flags untouched) when the
// viewport clips neither.
bool viewportClipPlanes(AcGiViewportDraw* draw, bool& frontClip, AcGePlane& frontPlane, bool& backClip,
                        AcGePlane& backPlane);

// The geometry cache a view keeps its meshes in. Edits of the part's own fields empty its
// caches; the key names everything else a view's meshes depend on: the view class, the display
// mode, the segment count, the view direction, the regeneration kind and, for the first
// `portStates` ports, whether each is free (views draw the open end of a free port's wall, and
// joining or freeing a port empties no cache). None for the hide command, whose cylinders are
// shells that a cache cannot keep: such a draw is drawn afresh every time.
nvkGeoCache* viewGeoCache(const nvkDbConnectedObject& part, const AcRxClass* view, int displayMode, int segments,
                          const AcGeVector3d& viewDirection, int regenType, int portStates = 0);

// The module's data folder (support files and the shadow-pipe drawings), ending in '/'.
std::wstring getModuleDataFolder();

// The block definition of the shadow pipe ("sldshadowPipeHidden" for the hidden flag, else
// "sldshadowPipe") in the object's drawing (the working drawing when it has none): a
// definition of exactly that name wins, else the first whose name contains it (the plain
// name never takes a hidden one); when there is none it is loaded from the data folder.
AcDbObjectId findShadowPipeBlock(const AcDbObject* object, bool hidden);

// The same search without the load: the body view draws only a shadow block the drawing
// already holds (null when there is none), since a load in the middle of a regeneration adds
// records and shifts the handles of everything made later.
AcDbObjectId findLoadedShadowPipeBlock(const AcDbObject* object, bool hidden);

// Loads both shadow-pipe blocks into the drawing when it lacks them: a straight pipe does so
// when it is placed or takes a new row, so that its views find them while drawing.
void loadShadowPipeBlocks(AcDbDatabase* db);

// The block a catalogue row already holds in the drawing, opened for read, or null. Views on
// screen (viewport draws) draw only such a block and never load one from the row's file: the
// parts load theirs when they are placed, since a load adds records to the drawing, and in
// the middle of a regeneration that shifts the handles of everything made later. World draws
// (explode, solid output) may still load it through the row.
AcDbBlockTableRecord* openLoadedBlock(AcDbObjectId blockId);

// Draws a catalogue block definition at the part. With the solid flag each entity is drawn on
// its own, moved to the part and marked with its colour (the definition keeps its stored
// geometry); otherwise the definition is drawn as one under the transform, entity by entity
// (with their own colours) only for the hide or shade command during plot generation. A
// world draw or a viewport draw: on screen the views draw in the viewport pass.
void drawBlockDef(AcDbEntity* entity, AcDbBlockTableRecord* block, const AcGeMatrix3d& transform,
                  AcGiCommonDraw* draw, bool solid);
