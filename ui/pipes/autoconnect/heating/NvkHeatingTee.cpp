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
// The shortest straight pipe there is.
constexpr double kLeastPipe = 10.0;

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

// What the steps of one radiator connection hand on to each other.
struct NvkSanitaerAutoVerbinden::HeatingTeeSite {
    AcDbObjectId pipeId;
    AcGeVector3d pipeDirection;
    // The straight record as the pipe's own tee lookup left it (the tee made later looks again).
    AcDbObjectId straightRecord;
    AcGePoint3d origin;  // the connection as given
    AcGePoint3d c;       // the connection, shifted sideways when asked for
    bool shifted = false;
    // The radiator's connection line touching the point, or the port's direction.
    bool haveLine = false;
    AcGeVector3d lineDirection;
    AcGePoint3d lineStart, lineEnd;
    NvkAnschluss port;
    bool havePort = false;
    AcGePoint3d foot;
    nvkDbBogen* heightBend = nullptr;   // owned until appended
    nvkDbBogen* lateralBend = nullptr;  // owned until appended
    ~HeatingTeeSite()
    {
        delete heightBend;
        delete lateralBend;
    }
};

bool NvkSanitaerAutoVerbinden::heatingTarget(HeatingTeeSite& site)
{
    IdList candidates;
    site.pipeId = findNearestPipeOfMedium(candidates);
    if (site.pipeId.isNull()) return false;
    AcDbObjectId partsSet;
    double runDn = 0.0;
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(site.pipeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || !pipe->getAnschluss(0)) return false;
        partsSet = pipe->getPartsSetId();
        runDn = pipe->getAnschluss(0)->getDn();
        site.pipeDirection = pipe->getAnschluss(0)->getNormal();
    }
    // A pipe without a tee of its size cannot be branched off: the connection fails.
    if (getPartsDataForDn(partsSet, runDn).isNull()) {
        failConnection(kNoTee);
        return false;
    }
    site.straightRecord = pipeRecordPref;
    return true;
}

void NvkSanitaerAutoVerbinden::heatingReferenceLine(HeatingTeeSite& site, bool horizontal)
{
    site.origin = connPoint;
    site.c = connPoint;
    for (const AcGeLineSeg3d& line : blockLines) {
        if (line.startPoint().isEqualTo(site.c) || line.endPoint().isEqualTo(site.c)) {
            site.haveLine = true;
            site.lineStart = line.startPoint();
            site.lineEnd = line.endPoint();
            site.lineDirection = site.lineStart - site.lineEnd;
            break;
        }
    }
    site.havePort = readReferencedPort(currentPort, site.port);
    if (sideDistance) {
        // A block connection touching no line has no direction: it is connected where it is.
        const AcGeVector3d along =
            site.haveLine ? site.lineDirection : (site.havePort ? site.port.getNormal() : AcGeVector3d());
        if (!along.isZeroLength() && bothHorizontal(along, site.pipeDirection)) {
            site.c += along.normal() * sideDistanceValue;
            site.shifted = !site.havePort;
        }
    }
    if (horizontal && site.havePort && !site.haveLine) {
        site.haveLine = true;
        site.lineDirection = site.port.getNormal();
        site.lineStart = site.port.getPosition();
        site.lineEnd = site.lineStart + site.lineDirection * 10.0;
    }
}

bool NvkSanitaerAutoVerbinden::heatingHeightBend(HeatingTeeSite& site, bool horizontal)
{
    const double dZ = site.c.z - site.foot.z;
    if (std::fabs(dZ) < kLeastStep || !horizontal) return true;
    const AcDbObjectId bend90 = currentType == PipeConnTypes::kFlow ? flowBend90Pref : returnBend90Pref;
    if (bend90.isNull()) {
        failConnection(kNoBendOfSize);
        return false;
    }
    if (!heightBendWanted(dZ, bypassBelow) || !site.haveLine) return true;
    site.heightBend = new nvkDbBogen();
    AcGeVector3d turn = dZ > 0 ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
    if (underPlaster && underPlasterDepth > 0.0) {
        // Under plaster the bend turns level into the wall, away from the pipe; when the
        // connection line itself runs that way there is no such turn and the bend turns
        // towards the pipe's height as without the option.
        const AcGeVector3d level(site.c.x - site.foot.x, site.c.y - site.foot.y, 0.0);
        if (!level.isZeroLength() && !level.isParallelTo(site.lineDirection, tol)) turn = level;
    }
    site.heightBend->setDataWithStartPoint(bend90, site.c, site.lineDirection.normal(), turn.normal(), kPi / 2.0);
    return true;
}

bool NvkSanitaerAutoVerbinden::heatingLateralBend(HeatingTeeSite& site)
{
    // Without a height bend the leg rises (or falls) straight to the shifted point, where the
    // piece from the connection arrives level: a corner bend of the leg's own kind joins the two.
    // A connection level with the pipe is reached by a level leg, which meets the piece at the
    // shifted point just as well: there the bend turns from the leg's way into the piece's, and
    // only a piece in line with the leg needs none.
    const double dZ = site.c.z - site.foot.z;
    if (!site.shifted || site.heightBend || site.origin.isEqualTo(site.c)) return true;
    const AcGeVector3d level = site.origin - site.c;
    AcGeVector3d rise = dZ > 0.0 ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis;
    if (std::fabs(dZ) < kLeastStep) {
        rise = AcGeVector3d(site.c.x - site.foot.x, site.c.y - site.foot.y, 0.0);
        // Straight above or below the pipe: counted when the tee finds no way to branch off.
        if (rise.length() < tol.equalPoint()) return true;
        rise.normalize();
        if (level.isParallelTo(rise, tol)) return true;
    }
    const AcDbObjectId bend90 = currentType == PipeConnTypes::kFlow ? flowBend90Pref : returnBend90Pref;
    if (bend90.isNull() || !level.isPerpendicularTo(rise, tol)) {
        failConnection(kNoShiftBend);
        return false;
    }
    auto* bend = new nvkDbBogen();
    bend->setDataWithAxisPoint(bend90, site.c, rise, level.normal(), kPi / 2.0);
    const NvkAnschluss* outlet = bend->getAnschluss(1);
    // A bend longer than the shift less the shortest pipe leaves no room for a piece: it sits on
    // the connection itself, and the riser stands its length beside the connection.
    if (outlet) {
        const double reach = outlet->getPosition().distanceTo(site.c);
        if (std::isfinite(reach) && level.length() - reach < kLeastPipe - tol.equalPoint()) {
            site.c = site.origin - level.normal() * reach;
            bend->setDataWithAxisPoint(bend90, site.c, rise, level.normal(), kPi / 2.0);
        }
    }
    const NvkAnschluss* inlet = bend->getAnschluss(0);
    outlet = bend->getAnschluss(1);
    // The bend must stay on the connection's side of the pipe's height (for a level leg: on the
    // connection's side of the pipe), else riser and piece do not meet through it; an inlet less
    // than the least height step above (below) the pipe would be met by a level leg whose end
    // faces the bend's side.
    const bool fits =
        inlet && outlet && std::isfinite(inlet->getPosition().z) &&
        (std::fabs(dZ) < kLeastStep ? (inlet->getPosition() - site.foot).dotProduct(rise) > 0.0
                                    : (inlet->getPosition().z - site.foot.z) * (dZ > 0.0 ? 1.0 : -1.0) >= kLeastStep);
    if (!fits) {
        delete bend;
        failConnection(kNoShiftBend);
        return false;
    }
    site.lateralBend = bend;
    return true;
}

void NvkSanitaerAutoVerbinden::heatingLateralPiece(const HeatingTeeSite& site, const nvkDbConnectedObject* pipe,
                                                   AcDbObjectId teeId)
{
    // The piece is a stretch of the network's own kind: it looks like the network pipe.
    auto lookOfPipe = [&](AcDbEntity* piece) {
        piece->setDatabaseDefaults(pipe->database());
        piece->setLayer(pipe->layerId());
        piece->setColor(pipe->color());
        piece->setLinetype(pipe->linetypeId());
        piece->setLineWeight(pipe->lineWeight());
    };
    const AcGePoint3d& origin = site.origin;
    const AcGePoint3d c = site.lateralBend ? site.lateralBend->getAnschluss(1)->getPosition() : site.c;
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
        straight->setDimensions(site.straightRecord);
        straight->setGeometry(origin, c, (c - origin).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis
                                                                                          : AcGeVector3d::kZAxis);
        piece = straight;
    }
    // The piece copies the network pipe: it is insulated as the network is.
    AcDbObjectId insulationRecord;
    double insulationThickness = 0.0;
    std::wstring insulationDescription;
    const auto* network = nvkDbPipeBaseObject::cast(pipe);
    auto* copy = nvkDbPipeBaseObject::cast(piece);
    if (network && copy && network->getIsoData(0, insulationRecord, insulationThickness, insulationDescription)) {
        copy->setIsoDictRecId(insulationRecord);
        copy->setIsoDescription(insulationDescription);
        copy->setIsostaerke(insulationThickness);
    }
    lateralPieces[teeId] = appendMade(piece);
}

void NvkSanitaerAutoVerbinden::heatingTeeParts(HeatingTeeSite& site, AcDbObjectId teeId)
{
    AcDbObjectPointer<nvkDbConnectedObject> pipe(site.pipeId, AcDb::kForRead);
    if (site.heightBend) {
        if (pipe.openStatus() == Acad::eOk) site.heightBend->setLayer(pipe->layerId());
        teeBends[teeId] = appendMade(site.heightBend);
        site.heightBend = nullptr;
        // A component's connection in front of which the height bend sits: a piece joins them.
        if (site.havePort && !site.port.getPosition().isEqualTo(site.c) && pipe.openStatus() == Acad::eOk) {
            auto* piece = new nvkDbRohr();
            piece->setDatabaseDefaults(pipe->database());
            piece->setLayer(pipe->layerId());
            piece->setDimensions(site.straightRecord);
            piece->setGeometry(site.port.getPosition(), site.c, AcGeVector3d::kZAxis);
            heightBendPieces[teeId] = appendMade(piece);
        }
    }
    const bool bendOnConnection =
        site.lateralBend && site.lateralBend->getAnschluss(1)->getPosition().isEqualTo(site.origin);
    if (site.shifted && pipe.openStatus() == Acad::eOk && !site.origin.isEqualTo(site.c) && !bendOnConnection)
        heatingLateralPiece(site, pipe.object(), teeId);
    if (site.lateralBend && pipe.openStatus() == Acad::eOk) {
        site.lateralBend->setLayer(pipe->layerId());
        lateralBends[teeId] = appendMade(site.lateralBend);
        site.lateralBend = nullptr;
    }
    teeOrigins[teeId] = site.origin;
}

void NvkSanitaerAutoVerbinden::placeHeatingTee(bool horizontal)
{
    if (currentType != PipeConnTypes::kFlow && currentType != PipeConnTypes::kReturn) return;
    HeatingTeeSite site;
    if (!heatingTarget(site)) return;
    heatingReferenceLine(site, horizontal);
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(site.pipeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk) return;
        if (!footPointOn(pipe.object(), site.c, site.foot)) {
            // Also where the sideways shift carried the connection past the pipe's joined end:
            // counted, so that the run does not report an unconnected radiator as made.
            failConnection(kBeyondJoinedEnd);
            return;
        }
    }
    if (!heatingHeightBend(site, horizontal) || !heatingLateralBend(site)) return;
    const AcGePoint3d target = site.heightBend    ? site.heightBend->getAnschluss(1)->getPosition()
                               : site.lateralBend ? site.lateralBend->getAnschluss(0)->getPosition()
                                                  : site.c;
    // The branch leaves at the foot of where the leg ends: past a height bend that is the
    // bend's outlet, which lies its radius along the connection line from the connection; below
    // a bend on a shifted connection, its inlet.
    if (site.heightBend || site.lateralBend) {
        AcGePoint3d moved;
        AcDbObjectPointer<nvkDbConnectedObject> pipe(site.pipeId, AcDb::kForRead);
        if (pipe.openStatus() == Acad::eOk && footPointOn(pipe.object(), target, moved)) site.foot = moved;
    }
    AcGeVector3d horizontalWay(target.x - site.foot.x, target.y - site.foot.y, 0.0);
    const AcGeVector3d branch = branchTowards(site.foot, target, site.haveLine, site.lineStart, site.lineEnd,
                                              site.heightBend != nullptr);
    if (horizontalWay.length() < tol.equalPoint() || branch.isZeroLength()) {
        // Straight above or below the pipe: no direction to branch off in.
        failConnection(kStraightOverPipe);
        return;
    }
    horizontalWay.normalize();

    // Only now that the tee is certain do the lateral piece and the height bend go in.
    const AcDbObjectId teeId = makeTeeFor(site.pipeId, site.foot, horizontalWay, branch, target, AcDbObjectId());
    if (teeId.isNull()) return;
    heatingTeeParts(site, teeId);
}
