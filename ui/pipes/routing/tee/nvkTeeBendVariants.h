// Bend variants of a tee connection: when a port cannot reach the pipe's tee directly, one bend
// turns the port's axis towards the tee's branch and the rest is closed by adapter chains
// (bend on the port's axis) or by the automatic connection (bend at the port). Every bend
// table of the tee's parts set and every angle of each table is tried, so the list may get
// many variants. Called by the tee connection after its variant builders.
#pragma once

#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGeLineSeg3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"

class AcDbEntity;
class nvkDbTStueck;

// A variant: new entities not yet in the drawing, its tee first. The list owns them.
using nvkTeeVariant = AcArray<AcDbEntity*>;
using nvkTeeVariantList = std::vector<nvkTeeVariant>;

// What the tee connection hands in; everything stays the caller's.
struct nvkTeeBendVariantJob {
    nvkDbTStueck* templateTee = nullptr;  // axis point on the pipe axis, run and branch set
    NvkAnschluss sourcePort;               // the port to connect (its normal: out of its part)
    AcDbObjectId sourcePart;
    int sourcePortIndex = 0;
    AcGePoint3d teePosition;               // where the tee sits on the pipe axis
    double angleTolerance = 1.0;           // degrees
    bool slopeActive = false;
    AcDbObjectId pipeId;
    AcGeLineSeg3d pipeAxis;
    double unitFactor = 1.0;
};

enum class nvkBendVariantsOutcome {
    NoBendTable,  // the parts set has no bend table at all: the tee connection ends with 0
    Done,         // zero or more variants appended
    Abort,        // an appended part could not be opened again: the tee connection ends with 0
};

nvkBendVariantsOutcome nvkAddBendVariants(const nvkTeeBendVariantJob& job, nvkTeeVariantList& variants);

// --- Steps, exposed for the tee connection's other builders and for tests ---

// Candidate angles (degrees) of a bend table for a DN with their rows: a one-level table offers
// 0, 15, 30, 45, 60 and 75 with its DN row; a two-level table the angles it lists for the DN,
// each once; other tables none.
struct nvkBendCandidate {
    double degrees;
    AcDbObjectId row;
};
std::vector<nvkBendCandidate> nvkBendCandidates(AcDbObjectId tableId, double dn);

// The turn of the tee's branch about its run axis that brings the branch to `angle` (radians)
// from the reversed port direction, searched in at most 100 steps from π/8 with the step
// reversed and shortened to a third when the deviation grows. branch: the branch direction at
// the start; runAxis: the run's direction; rayPoint/axisPoint: the closest points of the port
// ray and of the pipe axis. False when the angle cannot be met within the tolerance (degrees).
bool nvkFindBranchRotation(double& rotation, const AcGeVector3d& branch, const AcGeVector3d& runAxis,
                           const AcGeVector3d& portDirection, const AcGePoint3d& rayPoint,
                           const AcGePoint3d& axisPoint, double angle, double toleranceDegrees, bool slopeActive);

// The reducer alignment search: the outer port of the last transition is tried at 1, 2, 3 ...
// units along the run; the search stops at the first offset whose angle (between the segment
// from the target to the outer port and the target's normal, which points out of the bend
// towards the reducer) grows beyond the previous one or
// the one before any move, or no longer changes (within 1e-10), and after at most maxSteps
// offsets. Answers how many units the tee and the transitions move (the offset reached less one).
int nvkReducerAlignmentOffset(const AcGePoint3d& outerPort, const AcGePoint3d& target,
                              const AcGeVector3d& targetNormal, const AcGeVector3d& runDirection, double unit,
                              int maxSteps);
