// The joins of a pre-wall: what stands at its start, at its end and along its base line, the
// mitres of its depth-side corners at inner corners, and the mitres a neighbour of the same depth
// takes from it. Each line met at an end is classified by the steps below, in their order; the
// first step that settles the line ends its classification.
#include <cmath>
#include <vector>

#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGeContext.h"
#include "Archkit.h"
#include "CVorwand.h"
#include "FrameworkHelpers.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "PlanGeometry.h"
#include "SiteNoise.h"
#include "WashplanSettings.h"
#include "istRechts.h"
#include "nvkLine3d.h"

namespace {

// The host's geometric tolerance for the time of the joins.
class ToleranceKeeper {
public:
    ToleranceKeeper(double point, double vector) : m_saved(AcGeContext::gTol)
    {
        AcGeContext::gTol = AcGeTol(point, vector);
    }
    ~ToleranceKeeper() { AcGeContext::gTol = m_saved; }

private:
    AcGeTol m_saved;
};

// The kind of a wall line met at an end, by the search that found it.
enum class LineKind { kMassive, kLight, kPreWall };

// A line coming from the search: flattened, with its kind.
struct JoinLine {
    nvkLine3d line;
    LineKind kind;
};

// A depth-side corner's mitre while the lines are walked.
struct EndMitre {
    double extension = 0.0;
    double angle = 0.0;
    double smallest = 1000.0;  // the smallest extension of an inner corner so far
    bool computed = false;
};

// What the steps of one join pass share: the wall's base line and far corners in plan, the
// tolerance, and the two mitres.
struct JoinPass {
    CVorwand& wall;
    bool wholePlane = false;  // every line of the planes read, not only those near the base line
    double pointTolerance = 0.0;
    AcGeVector3d direction, normal;
    // A mirrored wall (its depth on the other side of its run) is joined as its mirror image: the
    // lines found are mirrored across the base line's vertical plane, so the rules, which turn
    // towards the depth side, read them as for any wall; lookups of drawn walls mirror back.
    bool mirrored = false;
    AcGeMatrix3d mirror;
    double depth = 0.0;
    // The raw floor of the wall's storey: the plane its floor plan is read in.
    double floor = 0.0;
    AcGePoint3d start, end, farStart, farEnd;
    EndMitre startMitre, endMitre;
};

// The line as it lies in the drawing.
nvkLine3d inDrawing(const JoinPass& pass, const nvkLine3d& line)
{
    if (!pass.mirrored) return line;
    AcGePoint3d start = line.startPoint(), end = line.endPoint();
    return nvkLine3d(start.transformBy(pass.mirror), end.transformBy(pass.mirror));
}

// A plan line of the pass as it lies in the drawing, on the wall's floor: the edge search then
// finds the walls of that storey only.
nvkLine3d onWallsFloor(const JoinPass& pass, const nvkLine3d& line)
{
    const nvkLine3d drawn = inDrawing(pass, line);
    const AcGeVector3d up(0.0, 0.0, pass.floor);
    return nvkLine3d(flatPoint(drawn.startPoint()) + up, flatPoint(drawn.endPoint()) + up);
}

// One end of the wall as a line sees it.
struct JoinEnd {
    bool atStart = true;
    AcGePoint3d point, farPoint;
    bool reversed = false;
};

// Every line a join looks at passes within the point tolerance of the wall's start, its end or
// the middle between them: the search asks only for the lines near the base line, in the plane at
// the height given. The margin keeps a line of the plane (within the host's tolerance of it) and
// one touching the tolerance at its edge in the box.
void linesNearBaseLine(const JoinPass& pass, const AcGePlane& plane, double height,
                       const std::vector<ArchLineFilter>& filter, const std::vector<AcDbObjectId>& excluded,
                       std::vector<ArchLine>& lines)
{
    if (pass.wholePlane) {
        Archkit::getLineSetInPlane(plane, filter, excluded, lines);
        return;
    }
    AcDbExtents box;
    box.addPoint(AcGePoint3d(pass.start.x, pass.start.y, height));
    box.addPoint(AcGePoint3d(pass.end.x, pass.end.y, height));
    const double margin = 2.0 * pass.pointTolerance + Archkit::kOnLineTolerance;
    const AcGeVector3d by(margin, margin, margin);
    Archkit::getLineSetInPlane(plane, filter, excluded, lines, AcDbExtents(box.minPoint() - by, box.maxPoint() + by));
}

const std::vector<ArchLineFilter>& preWallFilter()
{
    static const std::vector<ArchLineFilter> filter = {
        {{L"POLYLINE"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"), L"INSTWAND"}}};
    return filter;
}

// The pre-wall behind, cut at the wall's top (standing on the floor) or at its base (raised); its
// body is left out of the line search.
void findWallBehind(JoinPass& pass, const AcGePoint3d& startPoint, std::vector<AcDbObjectId>& excluded)
{
    CVorwand& wall = pass.wall;
    const bool raised = startPoint.z > pass.floor + kTol;
    const AcGePoint3d cut = raised ? startPoint : startPoint + AcGeVector3d(0, 0, wall.height[0]);
    std::vector<ArchLine> behind;
    linesNearBaseLine(pass, AcGePlane(cut, AcGeVector3d::kZAxis), cut.z, preWallFilter(), excluded, behind);
    const AcGePoint3d middle = cut + pass.direction * (wall.length / 2);
    AcDbObjectId found;
    for (const ArchLine& line : behind)
        if (nvkLine3d(line.start, line.end).contains(middle, pass.pointTolerance) &&
            planParallel(line.end - line.start, pass.direction))
            found = line.entityId;
    if (found.isNull()) return;
    (raised ? wall.lowerWallId : wall.upperWallId) = found;
    excluded.push_back(found);
}

// The massive, light and pre-wall lines of the floor plan, flattened; a raised wall meets the
// pre-walls of its floor plan too.
std::vector<JoinLine> collectJoinLines(const JoinPass& pass, const AcGePoint3d& startPoint,
                                      const std::vector<AcDbObjectId>& excluded)
{
    const bool raised = startPoint.z > pass.floor + kTol;
    const AcGePlane floor(AcGePoint3d(0.0, 0.0, pass.floor), AcGeVector3d::kZAxis);
    std::vector<JoinLine> found;
    auto append = [&](const std::vector<ArchLine>& lines, LineKind kind) {
        for (const ArchLine& line : lines)
            found.push_back({inDrawing(pass, nvkLine3d(flatPoint(line.start), flatPoint(line.end))), kind});
    };
    std::vector<ArchLine> massive, light, preWalls;
    linesNearBaseLine(pass, floor, pass.floor,
                      {{{L"LINE", L"AEC_WALL"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), L"MSVWAND"}}}, excluded,
                      massive);
    linesNearBaseLine(pass, floor, pass.floor,
                      {{{L"LINE", L"AEC_WALL"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"), L"LBWAND"}}}, excluded,
                      light);
    std::vector<AcDbObjectId> preWallExcluded = excluded;
    linesNearBaseLine(pass, raised ? AcGePlane(startPoint, AcGeVector3d::kZAxis) : floor, raised ? startPoint.z : pass.floor,
                      preWallFilter(), preWallExcluded, preWalls);
    append(massive, LineKind::kMassive);
    append(light, LineKind::kLight);
    append(preWalls, LineKind::kPreWall);
    return found;
}

// A wall line along the base line: the wall stands against it.
void standAgainst(CVorwand& wall, int backKind)
{
    wall.wallKind = kKindPreWall;
    wall.backKind = backKind;
}

int backKindOf(LineKind kind)
{
    return kind == LineKind::kPreWall ? 0 : kind == LineKind::kMassive ? 3 : 2;
}

// A line along the end face: a pre-wall couples there, a wall carries the end.
void applyFaceRule(CVorwand& wall, const JoinEnd& end, LineKind kind)
{
    CouplingKind& coupling = end.atStart ? wall.startCouplingKind : wall.endCouplingKind;
    if (kind == LineKind::kPreWall) {
        coupling = kPreWallCoupling;
        return;
    }
    (end.atStart ? wall.startOnWall : wall.endOnWall) = 1;
    coupling = kind == LineKind::kMassive ? kMassiveWall : kLightWallOrCorner;
}

// Whether the line is the start or end edge of a pre-wall body.
bool isWallEdge(const nvkLine3d& line)
{
    CVorwand probe;
    probe.stateFlags = 0;
    if (findWallByEdge(probe, line, 0, 0)) return true;
    CVorwand other;
    return findWallByEdge(other, line, 1, 0) != 0;
}

// Step 1: the line turned to begin at the wall's end. A line running through the end is settled
// here when it runs along the base line or along the end face; any other is cut at the end,
// keeping its part on the depth side. True when the line is settled.
bool orientAtEnd(const JoinPass& pass, JoinEnd& end, JoinLine& found)
{
    nvkLine3d& line = found.line;
    if (samePlanPoint(end.point, line.endPoint(), pass.pointTolerance)) {
        line.reverse();
        end.reversed = true;
        return false;
    }
    if (samePlanPoint(end.point, line.startPoint(), pass.pointTolerance)) return false;
    if (planParallel(line.endPoint() - line.startPoint(), pass.end - pass.start)) {
        standAgainst(pass.wall, backKindOf(found.kind));
        return true;
    }
    if (planParallel(line.endPoint() - line.startPoint(), end.farPoint - end.point)) {
        applyFaceRule(pass.wall, end, found.kind);
        return true;
    }
    const bool towardsDepth = (line.endPoint() - line.startPoint()).dotProduct(pass.normal) > 0;
    line = nvkLine3d(end.point, towardsDepth ? line.endPoint() : line.startPoint());
    return false;
}

// Step 3: a line from the end along the base line. A wall line there is what the wall stands
// against (a light one counts as light at the start only); a pre-wall line is one unless it is
// the end edge of another pre-wall, where a mitre meets. True when the line is settled.
bool settleOnBaseLine(const JoinPass& pass, const JoinEnd& end, const JoinLine& found)
{
    const AcGeVector3d across = AcGeVector3d(-pass.direction.y, pass.direction.x, 0);
    const nvkLine3d& line = found.line;
    const bool onBaseLine = std::fabs((line.startPoint() - pass.start).dotProduct(across)) <= pass.pointTolerance &&
                            std::fabs((line.endPoint() - pass.start).dotProduct(across)) <= pass.pointTolerance;
    if (!onBaseLine) return false;
    if (found.kind != LineKind::kPreWall) {
        standAgainst(pass.wall, found.kind == LineKind::kMassive ? 3 : (end.atStart ? 2 : 3));
        return true;
    }
    if (isWallEdge(onWallsFloor(pass, line))) return false;
    standAgainst(pass.wall, 0);
    return true;
}

// Step 4: only a line turning towards the depth side within the angles a corner may have counts
// (at the start from 30 degrees, at the end from 20 degrees on). True when the line is left out.
bool outsideCornerAngles(const JoinPass& pass, const JoinEnd& end, const nvkLine3d& line)
{
    const AcGePlane floor;
    double a = 0.0;
    if (end.atStart) {
        // Far out in site coordinates a line's direction is known only to the noise of its ends
        // over its length: the end edge of a pre-wall lying on the base line turned by a hair, and
        // as a right turn it was left out, so the wall drawn into the corner never got its mitre.
        const double noise = line.length() > 0.0 ? siteNoiseMm(pass.start) / line.length() : 0.0;
        const bool right = istRechts(pass.end, pass.start, line.endPoint(), floor, &a);
        if (kPi - std::fabs(a) <= std::max(1e-12, noise))
            a = -kPi;
        else if (right)
            return true;
        return a > -kPi / 6 && std::fabs(a + kPi / 6) > 0.001;
    }
    // Straight back along the base line is the start edge of a pre-wall lying on it: the inner
    // corner of a mitre, as at the start, whichever wall was drawn first.
    const bool right = istRechts(pass.start, pass.end, line.endPoint(), floor, &a);
    const bool straightBack = std::fabs(a + kPi) <= 1e-9;
    if (!right && !straightBack) return true;
    if (straightBack) a = kPi;
    return a < kPi / 9 && std::fabs(a - kPi / 9) > 0.001;
}

// Gives the neighbour at the edge the extension; it is kept for redrawing when it changed.
void fitNeighbour(CVorwand& wall, const nvkLine3d& line, int edge, double extension)
{
    CVorwand neighbour;
    if (!findWallByEdge(neighbour, line, edge, 0)) return;
    const double own = edge == 1 ? neighbour.endExtension : neighbour.startExtension;
    if (std::fabs(own - extension) <= kTol) return;
    wall.mitredNeighbours.push_back({neighbour.entityId, edge, extension});
}

// Step 6: a pre-wall of the same depth meeting the end with its own end face: both take the
// half-angle mitre at once.
void mitreSameDepth(JoinPass& pass, const JoinEnd& end, const nvkLine3d& line, double turn)
{
    CVorwand& wall = pass.wall;
    EndMitre& mitre = end.atStart ? pass.startMitre : pass.endMitre;
    mitre.computed = true;
    mitre.extension = std::tan(end.atStart ? (turn + kPi) / 2 : (kPi - turn) / 2) * pass.depth;
    mitre.angle = std::atan2(mitre.extension, pass.depth);
    (end.atStart ? wall.startExtension : wall.endExtension) = mitre.extension;
    (end.atStart ? wall.startAngle : wall.endAngle) = mitre.angle;
    fitNeighbour(wall, onWallsFloor(pass, line), end.atStart ? 1 : 0, mitre.extension);
}

// Step 7: the mitre of an inner corner, the smallest extension of all lines winning. False when
// the start's corner angle is out of the range a join can take (the message is the caller's).
bool mitreInnerCorner(JoinPass& pass, const JoinEnd& end, double turn)
{
    CVorwand& wall = pass.wall;
    if ((end.atStart ? wall.startCouplingKind : wall.endCouplingKind) == kPreWallCoupling) return true;
    EndMitre& mitre = end.atStart ? pass.startMitre : pass.endMitre;
    mitre.computed = true;
    const double extension = std::tan(end.atStart ? turn : -turn) * pass.depth;
    if (extension > mitre.smallest) {
        mitre.extension = mitre.smallest;
        return true;
    }
    mitre.smallest = mitre.extension = extension;
    mitre.angle = std::atan2(extension, pass.depth);
    return !end.atStart || !(std::fabs(mitre.angle) > kPi / 3 + 0.001);
}

// Steps 1 to 7 for one line meeting the wall's start or end; false when a join was refused.
bool classifyLine(JoinPass& pass, JoinLine found)
{
    if (found.line.length() <= kTol) return true;
    JoinEnd end;
    end.atStart = found.line.contains(pass.start, pass.pointTolerance);
    if (!end.atStart && !found.line.contains(pass.end, pass.pointTolerance)) return true;
    end.point = end.atStart ? pass.start : pass.end;
    end.farPoint = end.atStart ? pass.farStart : pass.farEnd;
    if (orientAtEnd(pass, end, found)) return true;
    const nvkLine3d& line = found.line;
    const AcGeVector3d along = line.endPoint() - line.startPoint();
    // Step 2: a line continuing the wall beyond its end.
    if (planSameDirection(along, end.atStart ? pass.start - pass.end : pass.end - pass.start)) return true;
    if (settleOnBaseLine(pass, end, found)) return true;
    if (outsideCornerAngles(pass, end, line)) return true;
    // Step 5: a line along the end face.
    if (planSameDirection(along, end.farPoint - end.point)) {
        applyFaceRule(pass.wall, end, found.kind);
        return true;
    }
    const double turn = nvkLine3d::getAnschlussWinkel(end.point + pass.normal * pass.depth, end.point, line.endPoint());
    if (found.kind == LineKind::kPreWall && !end.reversed && std::fabs(line.length() - pass.depth) <= 1e-6) {
        mitreSameDepth(pass, end, line, turn);
        return true;
    }
    return mitreInnerCorner(pass, end, turn);
}

// Step 8: the mitres found become the wall's; a free end without one is square, an end coupled
// to a pre-wall that took a same-depth mitre keeps it.
void applyMitres(CVorwand& wall, const JoinPass& pass)
{
    auto apply = [](CouplingKind coupling, const EndMitre& mitre, double& extension, double& angle) {
        if (coupling == kFreeEnd && !mitre.computed) {
            extension = 0.0;
            angle = 0.0;
        } else if (!(coupling == kPreWallCoupling && mitre.computed)) {
            extension = mitre.extension;
            angle = mitre.angle;
        }
    };
    apply(wall.startCouplingKind, pass.startMitre, wall.startExtension, wall.startAngle);
    apply(wall.endCouplingKind, pass.endMitre, wall.endExtension, wall.endAngle);
}

// Step 9: a straight wall too thin for its frame's standard rails is flagged (never cleared here).
void flagThinWall(CVorwand& wall)
{
    if (wall.formCode != kFormPlain || wall.preAssembly) return;
    const double cladding = getIwVerkleidungsdicke();
    if (wall.wallKind == kKindPreWall && wall.depth - cladding < 145.0) wall.thinAgainstWall = 1;
    if (wall.wallKind == kKindPartition && wall.depth - 2 * cladding < 145.0) wall.thinFreeStanding = 1;
}

}  // namespace

int CVorwand::updateJoins()
{
    return joinWith(false);
}

int CVorwand::updateJoinsOverWholePlanes()
{
    return joinWith(true);
}

int CVorwand::joinWith(bool wholePlane)
{
    const double unit = GetNorvakVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", 1.0);
    ToleranceKeeper tolerance(1.1 * unit, 0.01 * unit);
    startCouplingKind = endCouplingKind = kFreeEnd;
    wallKind = kKindPartition;
    backKind = 3;
    startOnWall = endOnWall = 0;
    upperWallId = lowerWallId = AcDbObjectId::kNull;
    mitredNeighbours.clear();
    joinRefusal.clear();
    // An unplaced wall has nothing to meet.
    if (startUnset() || endUnset()) return 1;

    JoinPass pass{*this, wholePlane};
    pass.pointTolerance = 1.1 * unit;
    pass.direction = (endPoint - startPoint).normal();
    pass.normal = pass.direction.crossProduct(AcGeVector3d::kZAxis).normal();
    if (depthSide() < 0.0) {
        pass.mirrored = true;
        pass.mirror = AcGeMatrix3d::mirroring(AcGePlane(flatPoint(startPoint), pass.normal));
    }
    pass.depth = depth;
    pass.floor = rawFloorUnder(startPoint.z);
    pass.startMitre.extension = startExtension;
    pass.startMitre.angle = startAngle;
    pass.endMitre.extension = endExtension;
    pass.endMitre.angle = endAngle;
    const AcGePoint3d endAtLength = startPoint + pass.direction * length;
    pass.start = flatPoint(startPoint);
    pass.end = flatPoint(endAtLength);
    pass.farStart = flatPoint(startPoint + pass.normal * depth - pass.direction * startExtension);
    pass.farEnd = flatPoint(endAtLength + pass.normal * depth + pass.direction * endExtension);

    std::vector<AcDbObjectId> excluded = {entityId};
    findWallBehind(pass, startPoint, excluded);
    for (const JoinLine& line : collectJoinLines(pass, startPoint, excluded))
        if (!classifyLine(pass, line)) {
            // An inner corner outside the range a join can take refuses the wall; its
            // extensions stay as they were.
            joinRefusal = L"Inneneck-Verbindungen sind nur im Winkelbereich >=30° und <= 150° möglich!";
            return 0;
        }
    applyMitres(*this, pass);
    flagThinWall(*this);
    return 1;
}
