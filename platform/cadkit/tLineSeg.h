// tLineSeg: a straight segment between two points, with the queries the commands need.
#pragma once

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class tLineSeg {
public:
    tLineSeg() = default;
    tLineSeg(const AcGePoint3d& start, const AcGePoint3d& end) : start(start), end(end) {}

    // The edge nearer to the point: 0 the start, 1 the end (the start on a tie).
    int GetNearestEdge(const AcGePoint3d& point) const;
    AcGeVector3d direction() const { return end - start; }

    AcGePoint3d start;
    AcGePoint3d end;
};
