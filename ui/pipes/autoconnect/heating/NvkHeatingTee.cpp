// One radiator connection: the nearest flow or return pipe, an optional shift sideways along
// the radiator's connection line, an optional 90 degree height bend that turns a sideways
// connection towards the pipe's height, and a tee at the foot point. The leg is routed later.
#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "GeometryConstants.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDrawingUtil.h"
#include "nvkHeatingCommands.h"

namespace {

// Height differences below this need no height bend; up to the upper one only on the side away
// from the bypass.
constexpr double kLeastStep = 10.0;
constexpr double kFreeStep = 200.0;
// A branch is laid out against the radiator's connection line only when the pipe lies farther
// from that line than this.
constexpr double kLineClearance = 50.0;

bool bothHorizontal(const AcGeVector3d& a, const AcGeVector3d& b)
{
    auto horizontal = [](const AcGeVector3d& v) {
        const double angle = v.angleTo(AcGeVector3d::kZAxis) * 180.0 / kPi;
        return angle > 45.0 && angle < 135.0;
    };
    return horizontal(a) && horizontal(b);
}

}  // namespace

// Whether a height step of dZ gets a bend.
bool heightBendWanted(double dZ, bool bypassBelow)
{
    if (std::fabs(dZ) < kLeastStep) return false;
    if (dZ > kFreeStep || dZ < -kFreeStep) return true;
    if (dZ > 0.0 && dZ < kFreeStep) return bypassBelow;
    if (dZ < 0.0 && dZ > -kFreeStep) return !bypassBelow;
    return false;
}

AcGeVector3d NvkSanitaerAutoVerbinden::branchTowards(const AcGePoint3d& foot, const AcGePoint3d& target, bool haveLine,
                                                    const AcGePoint3d& lineStart, const AcGePoint3d& lineEnd,
                                                    bool heightBend) const
{
    // The branch point under (over) the leg's end at the height of the pipe.
    AcGePoint3d branchPoint(target.x, target.y, foot.z);
    if (haveLine && !lineStart.isEqualTo(lineEnd)) {
        // The branch is laid out against the radiator's connection line: in the line's plane
        // when the line is level and no height bend turned the connection. Only the direction
        // is taken from there; the tee stays on the axis of its pipe.
        AcGePoint3d from = foot, to = branchPoint;
        if (!heightBend && std::fabs(lineStart.z - lineEnd.z) <= AcGeContext::gTol.equalPoint())
            from.z = to.z = lineStart.z;
        const AcGeLine3d reference(lineStart, lineEnd - lineStart);
        AcGePoint3d meeting;
        if (!from.isEqualTo(to) && AcGeLine3d(from, to - from).intersectWith(reference, meeting, tol) &&
            from.distanceTo(reference.closestPointTo(from)) > kLineClearance)
            to = meeting;
        branchPoint = AcGePoint3d(to.x, to.y, foot.z);
    }
    AcGeVector3d branch = branchPoint - foot;
    branch.z = 0.0;
    return branch.length() < tol.equalPoint() ? AcGeVector3d() : branch.normal();
}

void NvkSanitaerAutoVerbinden::placeHeatingTee(bool horizontal)
{
    if (currentType != PipeConnTypes::kFlow && currentType != PipeConnTypes::kReturn) return;
    IdList candidates;
    const AcDbObjectId pipeId = findNearestPipeOfMedium(candidates);
    if (pipeId.isNull()) return;
    AcDbObjectId partsSet;
    double runDn = 0.0;
    AcGeVector3d pipeDirection;
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || !pipe->getAnschluss(0)) return;
        partsSet = pipe->getPartsSetId();
        runDn = pipe->getAnschluss(0)->getDn();
        pipeDirection = pipe->getAnschluss(0)->getNormal();
    }
    // A pipe without a tee of its size cannot be branched off: the connection fails.
    if (getPartsDataForDn(partsSet, runDn).isNull()) {
        failConnection(kNoTee);
        return;
    }
    const AcDbObjectId bend90 = currentType == PipeConnTypes::kFlow ? flowBend90Pref : returnBend90Pref;
    const AcDbObjectId straightRecord = pipeRecordPref;

    const AcGePoint3d origin = connPoint;
    AcGePoint3d c = connPoint;
    // The radiator's connection line touching the point, else the port's direction.
    bool haveLine = false;
    AcGeVector3d lineDirection;
    AcGePoint3d lineStart, lineEnd;
    for (const AcGeLineSeg3d& line : blockLines) {
        if (line.startPoint().isEqualTo(c) || line.endPoint().isEqualTo(c)) {
            haveLine = true;
            lineStart = line.startPoint();
            lineEnd = line.endPoint();
            lineDirection = lineStart - lineEnd;
            break;
        }
    }
    NvkAnschluss port;
    const bool havePort = readReferencedPort(currentPort, port);
    bool shifted = false;
    if (sideDistance) {
        // A block connection touching no line has no direction: it is connected where it is.
        const AcGeVector3d along = haveLine ? lineDirection : (havePort ? port.getNormal() : AcGeVector3d());
        if (!along.isZeroLength() && bothHorizontal(along, pipeDirection)) {
            c += along.normal() * sideDistanceValue;
            shifted = !havePort;
        }
    }
    if (horizontal && havePort && !haveLine) {
        haveLine = true;
        lineDirection = port.getNormal();
        lineStart = port.getPosition();
        lineEnd = lineStart + lineDirection * 10.0;
    }

    AcGePoint3d foot;
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || !footPointOn(pipe.object(), c, foot)) return;
    }
    const double dZ = c.z - foot.z;
    nvkDbBogen* heightBend = nullptr;
    if (std::fabs(dZ) >= kLeastStep && horizontal) {
        if (bend90.isNull()) {
            ++failureCount;
            return;
        }
        if (heightBendWanted(dZ, bypassBelow) && haveLine) {
            heightBend = new nvkDbBogen();
            AcGeVector3d turn = dZ > 0 ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
            if (underPlaster && underPlasterDepth > 0.0) {
                // Under plaster the bend turns level into the wall, away from the pipe; when the
                // connection line itself runs that way there is no such turn and the bend turns
                // towards the pipe's height as without the option.
                const AcGeVector3d level(c.x - foot.x, c.y - foot.y, 0.0);
                if (!level.isZeroLength() && !level.isParallelTo(lineDirection, tol)) turn = level;
            }
            heightBend->setDataWithStartPoint(bend90, c, lineDirection.normal(), turn.normal(), kPi / 2.0);
        }
    }
    AcGePoint3d target = heightBend ? heightBend->getAnschluss(1)->getPosition() : c;
    // The branch leaves at the foot of where the leg ends: past a height bend that is the
    // bend's outlet, which lies its radius along the connection line from the connection.
    if (heightBend) {
        AcGePoint3d moved;
        AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
        if (pipe.openStatus() == Acad::eOk && footPointOn(pipe.object(), target, moved)) foot = moved;
    }
    AcGeVector3d horizontalWay(target.x - foot.x, target.y - foot.y, 0.0);
    const AcGeVector3d branch = branchTowards(foot, target, haveLine, lineStart, lineEnd, heightBend != nullptr);
    if (horizontalWay.length() < tol.equalPoint() || branch.isZeroLength()) {
        // Straight above or below the pipe: no direction to branch off in.
        delete heightBend;
        ++failureCount;
        return;
    }
    horizontalWay.normalize();

    // Only now that the tee is certain do the lateral piece and the height bend go in.
    const AcDbObjectId teeId = makeTeeFor(pipeId, foot, horizontalWay, branch, target, AcDbObjectId());
    if (teeId.isNull()) {
        delete heightBend;
        return;
    }
    AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
    if (heightBend) {
        if (pipe.openStatus() == Acad::eOk) heightBend->setLayer(pipe->layerId());
        teeBends[teeId] = appendMade(heightBend);
        // A component's connection in front of which the height bend sits: a piece joins them.
        if (havePort && !port.getPosition().isEqualTo(c) && pipe.openStatus() == Acad::eOk) {
            auto* piece = new nvkDbRohr();
            piece->setDatabaseDefaults(pipe->database());
            piece->setLayer(pipe->layerId());
            piece->setDimensions(straightRecord);
            piece->setGeometry(port.getPosition(), c, AcGeVector3d::kZAxis);
            heightBendPieces[teeId] = appendMade(piece);
        }
    }
    if (shifted && pipe.openStatus() == Acad::eOk && !origin.isEqualTo(c)) {
        // The piece is a stretch of the network's own kind: it looks like the network pipe.
        auto lookOfPipe = [&](AcDbEntity* piece) {
            piece->setDatabaseDefaults(pipe->database());
            piece->setLayer(pipe->layerId());
            piece->setColor(pipe->color());
            piece->setLinetype(pipe->linetypeId());
            piece->setLineWeight(pipe->lineWeight());
        };
        AcDbEntity* piece = nullptr;
        if (pipe->isKindOf(nvkDbFlexRohr::desc())) {
            auto* flexible = new nvkDbFlexRohr();
            lookOfPipe(flexible);
            flexible->setDimensions(flexRecordPref);
            AcGePoint3dArray path;
            path.append(origin);
            path.append(c);
            flexible->setGeometry(path, (origin - c).normal(), (c - origin).normal());
            piece = flexible;
        } else {
            auto* straight = new nvkDbRohr();
            lookOfPipe(straight);
            straight->setDimensions(straightRecord);
            straight->setGeometry(origin, c, (c - origin).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis
                                                                                              : AcGeVector3d::kZAxis);
            piece = straight;
        }
        lateralPieces[teeId] = appendMade(piece);
    }
    teeOrigins[teeId] = origin;
}
