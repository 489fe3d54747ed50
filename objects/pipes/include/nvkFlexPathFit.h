// The run of a hose: straight pieces and circular arcs fitted to its path points, leaving the
// start port along the start direction and entering the end port along the end direction, with
// the bend radius of its catalogue row. Used by the hose's length and by its body and axis views.
//
// Choices:
// - Every failed attempt restores the given first and last points and removes both lead
//   corners from the working list (also when the start lead grows beyond its cap), so a retry
//   always starts from the user's points.
// - The normal of an arc is the one that turns its first point onto its last point about the
//   arc's centre, so a sweep from the first point by the arc's angle follows the arc.
// - A retry that gets back exactly the list it was given would fail the same way again; the
//   retry loop stops there with the result the remaining attempts would give.
#pragma once

#include <cstdint>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

// The path settings of the calculator (the row's three hose values and its radius).
struct nvkFlexPathSettings {
    double minimumBendRadius = 30.0;  // exclusive lower bound of every arc radius
    double upperBendLimit = 600.0;    // exclusive upper bound of the radius, longest end lead
    double bendRadius = 100.0;        // every corner starts from it
    double pipeRadius = 30.0;         // side test of the arcs
    double lastArcAngle = 0.0;        // central angle of the arc fitted last
    bool firstCornerStraight = false;
    bool lastCornerStraight = false;

    bool sameInputs(const nvkFlexPathSettings& other) const
    {
        return minimumBendRadius == other.minimumBendRadius && upperBendLimit == other.upperBendLimit &&
               bendRadius == other.bendRadius && pipeRadius == other.pipeRadius;
    }
};

// Modes of the fit: the axis view wants plain fillet triples, the length and body oriented arcs.
enum nvkFlexFitMode : int { kFlexFitAxis = 0, kFlexFitLength = 1, kFlexFitBody = 2 };

// What a fit gives: straight pieces as point pairs, arcs as triples (first, middle, last
// point), (radius, signed angle) per arc and the arc plane normals (modes 1 and 2 only).
struct nvkFlexPathOutput {
    std::vector<AcGePoint3d> straights;
    std::vector<AcGePoint3d> arcs;
    std::vector<double> radiiAngles;
    std::vector<AcGeVector3d> normals;
    // Index (in triples) of the end lead arc, -1 when the end needs none.
    int endLeadArc = -1;

    void clear()
    {
        straights.clear();
        arcs.clear();
        radiiAngles.clear();
        normals.clear();
        endLeadArc = -1;
    }
};

// Fillets the corner B between A and C with radius r: appends the first tangent point, the
// arc middle and the second tangent point. A tangent longer than half the shorter leg shrinks r
// in steps of 10 while it stays between the minimum and the upper limit (unless keepRadius),
// and r stays shrunk for the caller. False for a corner without turn or one that does not fit.
bool filletCorner(nvkFlexPathSettings& settings, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                  double& r, std::vector<AcGePoint3d>& out, bool keepRadius = false);

// One fit attempt on the working list (changed in place): true when the whole path was fitted
// (the list is then emptied). A failure leaves a shorter or corrected list for the next try.
// startDir and endDir point out of the hose at its two ports.
bool fitFlexPath(nvkFlexPathSettings& settings, std::vector<AcGePoint3d>& work, const AcGeVector3d& startDir,
                 const AcGeVector3d& endDir, int mode, nvkFlexPathOutput& out);

// The outcome of fitting a hose with retries: the outputs of the successful attempt, or, when
// the attempts ran out (or the list fell below three points), fitted false and the working list
// as the last attempt left it. Nothing is fitted when the bend radius does not exceed the
// minimum (attempted false).
struct nvkFlexRun {
    bool attempted = false;
    bool fitted = false;
    bool firstStraight = false;
    bool lastStraight = false;
    nvkFlexPathOutput output;
    std::vector<AcGePoint3d> workingList;
};

// Runs fitFlexPath on a copy of the points until it succeeds, the list holds fewer than three
// points or maxFailures attempts have failed.
nvkFlexRun runFlexFit(const nvkFlexPathSettings& settings, const std::vector<AcGePoint3d>& points,
                      const AcGeVector3d& startDir, const AcGeVector3d& endDir, int mode, int maxFailures);

// The developed length of a run: its straight pieces plus radius x |angle| of each arc; 0 for
// a run that was not fitted.
double flexRunLength(const nvkFlexRun& run);

// How many runs were computed in this process (for the regeneration benchmark and the tests
// that make sure a cached run is not fitted again).
std::uint64_t flexFitRunCount();

// Attempt limits: the length query tries harder than a draw.
constexpr int kFlexLengthAttempts = 10001;
constexpr int kFlexDrawAttempts = 51;
