// CNetLine: a segment of a planar point net together with the net points at its two ends.
//
// divide(at, rest): divides the line at a net point lying on it: the line keeps its start and
// ends at the point, rest receives the part from the point to the old end, and the links are
// changed from start-end to start-point and point-end (an unlinked line stays unlinked).
#pragma once

#include "CNetPoint.h"
#include "nvkLine3d.h"

class CNetLine {
public:
    CNetLine() = default;
    CNetLine(CNetPoint* first, CNetPoint* second)
        : line(first->position, second->position), first(first), second(second)
    {
    }

    void divide(CNetPoint* at, CNetLine& rest);

    nvkLine3d line;
    CNetPoint* first = nullptr;
    CNetPoint* second = nullptr;
};
