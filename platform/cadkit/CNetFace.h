// CNetFace: the points around one face of a planar point net, in order. Two faces are the same
// area when they run through the same points in the same cycle, from any start and in either
// direction.
#pragma once

#include <vector>

class CNetPoint;

class CNetFace {
public:
    std::vector<CNetPoint*> points;

    bool sameArea(const CNetFace& other) const;
};
