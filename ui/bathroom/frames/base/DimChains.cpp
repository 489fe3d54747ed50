/*
 * Turns a builder's raw points into a finished dimension chain: project and fix, drop duplicates,
 * sort, then transform and append. Tolerances and the sort axis apply in the construction's own
 * coordinates, so the transformation comes last.
 */
#include "DimChains.h"

#include <cmath>
#include <utility>

namespace {

double coordinate(const AcGePoint3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

void finishDimChain(DimChain points, const DimChainRule& rule, const AcGeMatrix3d& toWorld, DimChainList& chains)
{
    if (points.empty()) return;
    const AcGePlane plane(points.front(), rule.planeNormal);
    for (AcGePoint3d& p : points) {
        p = plane.closestPointTo(p);
        if (rule.fix) rule.fix(p);
    }
    DimChain overall;
    // Taken before thinning and sorting, so the ends are the first and last points as the caller
    // supplied them.
    if (rule.overall && points.size() > 2) overall = {points.front(), points.back()};

    DimChain unique;
    if (rule.stationTolerance > 0.0 && rule.sortAxis >= 0) {
        // Of two close stations the one standing earlier goes.
        for (std::size_t i = 0; i < points.size(); ++i) {
            bool later = false;
            // Dropped stations still count as later ones: with tolerance 5, stations 0, 4 and 8
            // leave only 8.
            for (std::size_t j = i + 1; j < points.size() && !later; ++j)
                later = std::abs(coordinate(points[i], rule.sortAxis) - coordinate(points[j], rule.sortAxis)) <=
                        rule.stationTolerance;
            if (!later) unique.push_back(points[i]);
        }
    } else {
        for (const AcGePoint3d& p : points) {
            bool seen = false;
            for (const AcGePoint3d& q : unique) seen = seen || p.isEqualTo(q);
            if (!seen) unique.push_back(p);
        }
    }
    if (rule.sortAxis >= 0) {
        for (std::size_t i = 0; i < unique.size(); ++i) {
            for (std::size_t j = i + 1; j < unique.size(); ++j) {
                // Ignoring differences up to 1 mm is no strict weak ordering, so std::sort must
                // not be given this comparison.
                if (coordinate(unique[i], rule.sortAxis) - coordinate(unique[j], rule.sortAxis) > 1.0)
                    std::swap(unique[i], unique[j]);
            }
        }
    }
    // Leaving here also discards the overall chain.
    if (unique.size() < 2) return;
    for (AcGePoint3d& p : unique) p = toWorld * p;
    chains.push_back(std::move(unique));
    if (overall.size() == 2) {
        for (AcGePoint3d& p : overall) p = toWorld * p;
        chains.push_back(std::move(overall));
    }
}
