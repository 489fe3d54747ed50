// Dimension chains of the assembly plans: ordered point lists through the positions of a frame's
// profiles, each giving one dimension between consecutive points. The frame constructions fill
// chain lists with their builders; finishDimChain is the step they share.
#pragma once

#include <functional>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"

using DimChain = std::vector<AcGePoint3d>;
using DimChainList = std::vector<DimChain>;

struct DimChainRule {
    // Points are replaced by their closest points of this plane (set per chain through its first point).
    AcGeVector3d planeNormal;
    // Fixes coordinates after the projection (z := 0 ...); may be empty.
    std::function<void(AcGePoint3d&)> fix;
    // 0, 1, 2: ordered along x, y or z, differences of 1 mm or less keeping their order; -1: not ordered.
    int sortAxis = -1;
    // > 0: stations whose sort-axis coordinates differ by this or less are one (the earlier one is
    // dropped); 0: points equal within the geometric tolerance are one (the later one is dropped).
    double stationTolerance = 0.0;
    // A chain of more than two points also gives its overall chain (first to last point).
    bool overall = false;
};

// Finishes the chain by the rule, carries it by toWorld and appends it (and its overall chain)
// to the list when it has at least two points.
void finishDimChain(DimChain points, const DimChainRule& rule, const AcGeMatrix3d& toWorld, DimChainList& chains);
