// Where a tee sits on a pipe to take a connection: the point on the pipe axis and the branch
// direction, found from the connection's ray (its position along its normal).
#pragma once

#include "AcGeLineSeg3d.h"
#include "AcGePoint3d.h"
#include "AcGeRay3d.h"
#include "AcGeVector3d.h"

class NvkAnschluss;

struct nvkTeePosition {
    bool found = false;       // a point on the axis was found
    bool directHit = false;   // the (possibly re-aimed) connection ray meets the axis
    bool reAimed = false;     // the ray missed by no more than the angle tolerance
    AcGePoint3d point;        // the tee's axis point on the pipe axis
    AcGeVector3d branch;      // unit branch direction (towards the connection)
    AcGeVector3d normal;      // the part of the branch perpendicular to the run
    AcGeRay3d portRay;        // the connection ray as used (re-aimed when it was)
    double angleTolerance = 0.0;  // degrees
};

// The connection ray is first compared with the axis: when it misses the axis by no more than
// the angle tolerance it is re-aimed through the closest axis point. A ray meeting the axis
// gives that point and the branch towards the connection; otherwise the planes through the
// connection spanned by its Y axis and normal, then by its X axis and normal, then its own
// plane are cut with the axis (nearest wins; the X plane on a tie), and the branch points at
// the connection's position projected into the plane through the point across the normal.
nvkTeePosition nvkFindTeePosition(const NvkAnschluss& port, const AcGeLineSeg3d& pipeAxis, const AcGeVector3d& run);
