// Joining the parts of a route line to each other after they were appended.
#pragma once

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"

class nvkDbConnectedObject;

// The port of a part that a route line continuing along `direction` starts at: the first port
// whose normal points along the direction, else one parallel to it; for a tee the given port
// when it fits, else its branch. -1 when none fits.
int nvkTrassePortAlong(const nvkDbConnectedObject* part, const AcGeVector3d& direction, int preferredPort);
// The pipe joined at the other port of a part (the one that is not `port`) gets its end
// there moved onto that port when the port's normal is vertical.
void nvkTrasseStretchVerticalNeighbour(AcDbObjectId part, int port);
