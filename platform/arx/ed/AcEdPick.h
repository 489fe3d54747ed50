// Picking an entity by a point, as a planner clicks on it in the current view: the entity
// whose drawn geometry, seen along the view direction, passes within the pick aperture of the
// point (one hundredth of the view height, as the connection snap) or covers it with a face.
// The nearest one wins; at equal distance the one drawn later (on top). Entities that are
// invisible or lie on a layer that is off or frozen cannot be picked. acedEntSel takes a typed
// point ("x,y" / "x,y,z" / "@dx,dy") this way besides a handle or "L".
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class AcDbDatabase;

// The entity of the current space hit at `point` (world coordinates); null when none.
AcDbObjectId arxEntityAtPick(AcDbDatabase* db, const AcGePoint3d& point);
// How far (in the view plane, drawing units) the entity's drawn geometry passes from the
// point: 0 when a face covers it; a negative value when it draws nothing.
double arxPickDistance(AcDbDatabase* db, AcDbObjectId entity, const AcGePoint3d& point);
