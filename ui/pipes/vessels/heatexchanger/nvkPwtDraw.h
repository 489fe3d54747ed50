// The plate heat exchanger as drawing geometry: the plate-pack solid, and for every present
// connection a stub pipe, an optional flange and, where no flange ends it, a connection point;
// collected into a new anonymous block that a network component shows. The record rides on the
// component as "PWT_DATEN", its description as the short text.
//
// Frame: origin at the centre of the plate pack, X across the width (left to right as seen from
// the front), Y through the depth (front face at -T/2), Z up.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class AcDbEntity;
class nvkArmaturLookup;
class tPwtConfig;

// The heat exchanger's own parts-set lookups, apart from the fitting generator's.
nvkArmaturLookup& pwtLookup();

// Connection i's point on its face (F) and the end of its stub before a flange (E).
void pwtConnectionPoints(const tPwtConfig& config, int connection, AcGePoint3d& face, AcGePoint3d& end);

// Appends the plate-pack solid (a box with the four edges along Y cut round); false when the
// box cannot be made.
bool pwtBuildBody(const tPwtConfig& config, std::vector<AcDbEntity*>& entities);
// Appends flange, pipe and connection point of every present connection; always true.
bool pwtBuildConnections(const tPwtConfig& config, std::vector<AcDbEntity*>& entities);
// A new anonymous block of the current drawing holding body and connections; null for a record
// that is not valid (its message shown) or when the block cannot be made.
AcDbObjectId pwtBuildBlock(const tPwtConfig& config);
// Draws a new exchanger (existing null: the planner places it) or gives an existing one the new
// geometry, "PWT_DATEN" and short text. The exchanger's id; null when the record is not valid,
// the existing exchanger cannot be opened, or a new one was not placed.
AcDbObjectId pwtDraw(const tPwtConfig& config, AcDbObjectId existing);
// Lets the planner pick a drawn exchanger and loads its record into config (which keeps its
// drawn exchanger); the picked id, or current when nothing was loaded.
AcDbObjectId pwtPickFromDrawing(tPwtConfig& config, AcDbObjectId current);
