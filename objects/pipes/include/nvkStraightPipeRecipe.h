// The one way a straight pipe is made, as the pipe UI module makes it: everything but the
// placement is set first, in a fixed order, and the placement last, since placing the pipe
// computes its ports and reference offset from what is already set. Tests, benchmarks and the
// example session make their pipes through it.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkBezug.h"

class nvkDbRohr;

struct nvkStraightPipeValues {
    double unitFactor = 1.0;         // drawing units per millimetre
    int colorIndex = 256;            // by layer
    double pressure = 6.0;           // system pressure in bar
    int switched = 0;                // the row's A and E ends used the other way round
    AcDbObjectId row;                // catalogue row of the pipe
    int bezug = kBezugAchse;         // reference edge seen from the start
    std::wstring isoDescription;
    AcDbObjectId isoRecId;           // insulation record, null for none
    double isostaerke = 0.0;         // insulation thickness in millimetres
    AcGePoint3d start{0, 0, 0};
    AcGePoint3d end{2000, 0, 0};
    AcGeVector3d up{0, 0, 1};        // must not lie along the axis
};

// Gives a pipe that is not in a drawing yet these values, placement last. Answers what the
// placement answered (1 placed; anything else: the start and end fall together or up lies
// along the axis, and the pipe keeps its old placement).
int nvkApplyStraightPipeValues(nvkDbRohr& pipe, const nvkStraightPipeValues& spec);
