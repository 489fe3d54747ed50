// The module's small commands: the start of the material editor, the test flexible pipe and
// the flexible pipe made from a picked polyline.
#pragma once

#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDatabase;
class AcDbEntity;

// Starts the material editor through the shell (the result is not examined).
void startMatforge();

// rohrTest: one flexible pipe through three fixed points in model space.
void cmdRohrTest();

// poly2flex: the picked entity becomes a flexible pipe along its straight pieces.
void cmdPoly2flex();

struct nvkFlexPath {
    std::vector<AcGePoint3d> points;
    AcGeVector3d startDirection;
    AcGeVector3d endDirection;
};

// The path of a flexible pipe along line pieces given as start/end point pairs (two points per
// line): the first point, the corner of each pair of consecutive lines, the last point. Lines
// without length are left out. Lines that are parallel or skew, whose crossing lies behind the
// end of the first or before the start of the second, or farther from either than ten times
// the gap between them (almost parallel legs), meet at the end point of the first. False (path
// empty) without a line.
bool nvkFlexPathFromLines(const std::vector<AcGePoint3d>& lineEnds, nvkFlexPath& path);

// Makes a flexible pipe (reference 3) along the path in the drawing's model space; its id out.
bool nvkAppendFlexPipe(AcDbDatabase* db, const nvkFlexPath& path);

// poly2flex on that entity, opened by the caller for write: explodes it, builds the pipe and
// erases the entity only once the pipe is in the drawing. False when nothing was built (the
// entity then stays): no line, or a point of the path beyond the drawing's coordinate range
// (refused with the range's message).
bool nvkPoly2flex(AcDbEntity* entity, AcDbDatabase* db);

