// The engine's look at the drawing: the selection and every pipe, the nearest network pipe of a
// pipe system, free connection points and pipes crossing a planned branch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeCone.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "FrameworkHelpers.h"
#include "GeometryConstants.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "acedSSGet.h"
#include "nvkDbBogen.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"

namespace {

// Cylinders of the crossing test: cones of half angle -0.00001 degrees.
constexpr double kConeCos = 0.9999999999999848;
constexpr double kConeSin = -1.745329251994321e-07;
// Pipe ends nearer than this (drawing units, not scaled) make a point taken.
constexpr double kFreeDistance = 50.0;

bool isPipe(const AcDbEntity* entity)
{
    return entity->isKindOf(nvkDbRohr::desc()) || entity->isKindOf(nvkDbFlexRohr::desc());
}

// The pipe the id names, opened for read (straight or flexible); closed when it goes.
class OpenPipe {
public:
    explicit OpenPipe(AcDbObjectId id)
    {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return;
        if (!isPipe(entity)) {
            entity->close();
            return;
        }
        m_pipe = static_cast<nvkDbConnectedObject*>(entity);
    }
    ~OpenPipe()
    {
        if (m_pipe) m_pipe->close();
    }
    OpenPipe(const OpenPipe&) = delete;
    OpenPipe& operator=(const OpenPipe&) = delete;
    nvkDbConnectedObject* get() const { return m_pipe; }
    nvkDbConnectedObject* operator->() const { return m_pipe; }
    explicit operator bool() const { return m_pipe != nullptr; }

private:
    nvkDbConnectedObject* m_pipe = nullptr;
};

std::wstring layerNameOf(const AcDbEntity* entity)
{
    wchar_t* layer = entity->layer();
    std::wstring name = layer ? layer : L"";
    delete[] layer;
    return name;
}

// The box of the points within `reach` of the point along each axis, grown by a margin so that
// a part whose extents only touch it is not lost to rounding.
AcDbExtents boxAround(const AcGePoint3d& point, double reach)
{
    const double grown = reach + 1.0;
    const AcGeVector3d half(grown, grown, grown);
    return AcDbExtents(point - half, point + half);
}

// The positions of the list's entries near the box, or of all of them.
std::vector<int> nearEntries(nvkIndexedIdList& lookup, const AcDbObjectIdArray& list, const AcDbExtents& box,
                             bool wholeList)
{
    std::vector<int> positions;
    if (wholeList) {
        for (int i = 0; i < list.length(); ++i) positions.push_back(i);
    } else {
        lookup.near(list, box, positions);
    }
    return positions;
}

// Every entity of the drawing.
AcDbObjectIdArray wholeDrawing()
{
    AcDbObjectIdArray ids;
    acedSSGet(L"_X", nullptr, nullptr, nullptr, ids);
    return ids;
}

}  // namespace

void NvkSanitaerAutoVerbinden::analyseSelection()
{
    for (const AcDbObjectId& id : wholeDrawing()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() == Acad::eOk && isPipe(entity.object())) allPipeIds.append(id);
    }
    for (const AcDbObjectId& id : selectedIds) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (const AcDbBlockReference* reference = AcDbBlockReference::cast(entity)) {
            fixtureIds.append(id);
            std::unique_ptr<AcDbObjectIterator> attributes(reference->attributeIterator());
            if (attributes) {
                Adesk::Int32 combined = 0;
                for (attributes->start(); !attributes->done(); attributes->step()) {
                    AcDbObjectPointer<AcDbAttribute> attribute(attributes->objectId(), AcDb::kForRead);
                    if (attribute.openStatus() != Acad::eOk) continue;
                    const Adesk::Int32 code = pipeTypeOfAttribute(attribute.object());
                    attrTypes[attributes->objectId()] = code;
                    combined |= code;
                }
                blockTypes[id] = combined;
            }
        } else if (entity->isKindOf(nvkDbRohr::desc())) {
            pipeIds.append(id);
        } else if (entity->isKindOf(nvkDbNetComponent::desc())) {
            componentIds.append(id);
        } else if (const nvkDbFlexRohr* flexible = nvkDbFlexRohr::cast(entity)) {
            // Only a straight flexible pipe serves as a network pipe.
            if (flexible->getControlPoints().length() < 3) pipeIds.append(id);
        }
        entity->close();
    }
}

AcDbObjectId NvkSanitaerAutoVerbinden::findNearestPipeOfMedium(IdList& candidates)
{
    // Only a pipe within the search distance can be chosen: the others are not opened.
    const double maxDistance = 2000.0 * unitFactor;
    for (const int at :
         nearEntries(nearPipeIds, pipeIds, boxAround(connPoint, maxDistance + tol.equalPoint()), scanWholeLists)) {
        const AcDbObjectId id = pipeIds[at];
        std::wstring layer;
        {
            OpenPipe pipe(id);
            if (!pipe) continue;
            layer = layerNameOf(pipe.get());
        }
        const std::wstring key = FrameworkHelpers::DecomposeLayerPartDKey(layer, FrameworkHelpers::kMedium);
        if (key.empty()) continue;
        const auto code = mediumCodes.find(key);
        if (code == mediumCodes.end()) continue;
        layerMedium = code->second;
        if (layerMedium == currentType) candidates.append(id);
    }
    const int index = findNearestPipe(candidates, connPoint, maxDistance, tol);
    return index < 0 ? AcDbObjectId() : candidates[index];
}

int NvkSanitaerAutoVerbinden::findNearestPipe(const IdList& candidates, const AcGePoint3d& point, double maxDistance,
                                             const AcGeTol& tolerance) const
{
    // Group A: the foot of the point lies on the pipe's axis; group B: the nearest point is an
    // end. Each keeps its first best; an equal distance does not replace it.
    int bestOnAxis = -1, bestAtEnd = -1;
    double onAxisDistance = 0.0, atEndDistance = 0.0;
    for (int i = 0; i < candidates.length(); ++i) {
        AcGePoint3d start, end;
        {
            OpenPipe pipe(candidates[i]);
            if (!pipe) continue;
            start = pipe->startPoint();
            end = pipe->endPoint();
        }
        const AcGeLineSeg3d segment(start, end);
        const double segmentDistance = segment.distanceTo(point);
        if (segmentDistance > maxDistance) continue;
        const AcGeLine3d axis(start, (end - start).normal());
        const AcGePoint3d foot = axis.closestPointTo(point, tolerance);
        if (segment.isOn(foot, tolerance)) {
            const double distance = foot.distanceTo(point);
            if (bestOnAxis < 0 || distance < onAxisDistance - tolerance.equalPoint()) {
                bestOnAxis = i;
                onAxisDistance = distance;
            }
        } else if (bestAtEnd < 0 || segmentDistance < atEndDistance - tolerance.equalPoint()) {
            bestAtEnd = i;
            atEndDistance = segmentDistance;
        }
    }
    if (bestOnAxis < 0) return bestAtEnd;
    if (bestAtEnd >= 0 && onAxisDistance > 2.0 * atEndDistance) return bestAtEnd;
    return bestOnAxis;
}

void NvkSanitaerAutoVerbinden::collectLineParts()
{
    linePartIds.setLogicalLength(0);
    for (const AcDbObjectId& id : wholeDrawing()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) continue;
        if (isPipe(entity.object()) || entity->isKindOf(nvkDbBogen::desc())) linePartIds.append(id);
    }
}

bool NvkSanitaerAutoVerbinden::isPointFree(const AcGePoint3d& point) const
{
    const AcDbExtents box = boxAround(point, std::max(kFreeDistance, NvkAnschluss::getTol().equalPoint()));
    for (const int at : nearEntries(nearLinePartIds, linePartIds, box, scanWholeLists)) {
        AcDbObjectPointer<AcDbEntity> entity(linePartIds[at], AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) continue;
        if (const nvkDbRohr* pipe = nvkDbRohr::cast(entity.object())) {
            if (point.distanceTo(pipe->startPoint()) <= kFreeDistance ||
                point.distanceTo(pipe->endPoint()) <= kFreeDistance)
                return false;
        } else if (const nvkDbFlexRohr* flexible = nvkDbFlexRohr::cast(entity.object())) {
            const AcGePoint3dArray path = flexible->getControlPoints();
            if (path.length() > 0 && (point.distanceTo(path.first()) <= kFreeDistance ||
                                      point.distanceTo(path.last()) <= kFreeDistance))
                return false;
        } else if (const nvkDbBogen* bend = nvkDbBogen::cast(entity.object())) {
            if (bend->startPoint().isEqualTo(point, NvkAnschluss::getTol()) ||
                bend->endPoint().isEqualTo(point, NvkAnschluss::getTol()))
                return false;
        }
    }
    return true;
}

bool NvkSanitaerAutoVerbinden::insideAPipe(const AcGePoint3d& point, AcDbObjectId own) const
{
    // The widest pipe there is reaches no farther than this from its axis.
    constexpr double kWidest = 1000.0;
    const AcDbExtents box = boxAround(point, kWidest * unitFactor);
    for (const int at : nearEntries(nearAllPipeIds, allPipeIds, box, scanWholeLists)) {
        const AcDbObjectId id = allPipeIds[at];
        if (id == own) continue;
        OpenPipe pipe(id);
        if (!pipe || pipe->isErased() || !pipe->getAnschluss(0)) continue;
        const double radius = pipe->getAnschluss(0)->getDurchmesser() / 2.0;
        AcGePoint3dArray path;
        if (const nvkDbFlexRohr* flexible = nvkDbFlexRohr::cast(pipe.get())) {
            path = flexible->getControlPoints();
        } else {
            path.append(pipe->startPoint());
            path.append(pipe->endPoint());
        }
        for (int k = 0; k + 1 < path.length(); ++k) {
            if (path[k].isEqualTo(path[k + 1])) continue;
            const AcGeLineSeg3d axis(path[k], path[k + 1]);
            if (point.distanceTo(axis.closestPointTo(point)) < radius - tol.equalPoint()) return true;
        }
    }
    return false;
}

bool NvkSanitaerAutoVerbinden::runsThroughAPipe(int mark, AcDbObjectId own) const
{
    struct Body {
        AcDbObjectId id;
        double radius = 0.0;
        bool hose = false;
        std::vector<AcGeLineSeg3d> axis;
    };
    // A straight pipe's axis, a hose's path from point to point.
    auto bodyOf = [&](AcDbObjectId id, Body& body) {
        OpenPipe pipe(id);
        if (!pipe || pipe->isErased() || !pipe->getAnschluss(0)) return false;
        body.id = id;
        body.radius = pipe->getAnschluss(0)->getDurchmesser() / 2.0;
        AcGePoint3dArray path;
        if (const nvkDbFlexRohr* flexible = nvkDbFlexRohr::cast(pipe.get())) {
            path = flexible->getControlPoints();
            body.hose = true;
        } else {
            path.append(pipe->startPoint());
            path.append(pipe->endPoint());
        }
        for (int k = 0; k + 1 < path.length(); ++k)
            if (!path[k].isEqualTo(path[k + 1])) body.axis.emplace_back(path[k], path[k + 1]);
        return !body.axis.empty();
    };
    std::vector<Body> made;
    AcDbExtents box;
    bool boxed = false;
    for (int k = mark; k < madeIds.length(); ++k) {
        Body body;
        if (!bodyOf(madeIds[k], body)) continue;
        for (const AcGeLineSeg3d& segment : body.axis) {
            for (const AcGePoint3d& p : {segment.startPoint(), segment.endPoint()}) {
                if (!boxed) box = AcDbExtents(p, p);
                else box.addPoint(p);
                boxed = true;
            }
        }
        made.push_back(std::move(body));
    }
    if (made.empty()) return false;
    // The widest pipe there is reaches no farther than this from its axis.
    constexpr double kWidest = 1000.0;
    box.expandBy(AcGeVector3d(kWidest, kWidest, kWidest) * unitFactor);
    box.expandBy(-AcGeVector3d(kWidest, kWidest, kWidest) * unitFactor);
    for (const int at : nearEntries(nearAllPipeIds, allPipeIds, box, scanWholeLists)) {
        const AcDbObjectId id = allPipeIds[at];
        if (id == own) continue;
        Body other;
        if (!bodyOf(id, other)) continue;
        for (const Body& piece : made) {
            if (piece.id == id) continue;
            // A hose bends round between its path points and lies where it is led (over a crossing
            // pipe by the bypass depth from that pipe's surface to its axis): it runs through a
            // pipe when its axis does. A straight pipe runs through one when their bodies meet.
            const double reach = piece.hose ? other.radius : piece.radius + other.radius;
            for (std::size_t s = 0; s < piece.axis.size(); ++s) {
                AcGePoint3d a = piece.axis[s].startPoint(), b = piece.axis[s].endPoint();
                const AcGeVector3d along = (b - a).normal();
                // Where the piece meets the part it joins, the neighbours of that part come near.
                if (s == 0) a += along * reach;
                if (s + 1 == piece.axis.size()) b -= along * reach;
                if ((b - a).dotProduct(along) <= tol.equalPoint()) continue;
                const AcGeLineSeg3d inner(a, b);
                for (const AcGeLineSeg3d& segment : other.axis) {
                    AcGePoint3d onOther;
                    const AcGePoint3d on = inner.closestPointTo(segment, onOther);
                    if (on.distanceTo(onOther) < reach - tol.equalPoint()) return true;
                }
            }
        }
    }
    return false;
}

bool NvkSanitaerAutoVerbinden::findCrossing(const AcGeVector3d& direction, AcDbObjectId networkPipeId,
                                            double branchRadius, const AcGePoint3d& branchEnd,
                                            const AcGePoint3d& branchStart, AcGePoint3d& bypass, double& distance)
{
    AcGeVector3d turnAxis;
    {
        OpenPipe network(networkPipeId);
        if (!network) return false;
        const NvkAnschluss* outlet = network->getAnschluss(1);
        if (!outlet) return false;
        turnAxis = outlet->getNormal();
    }
    uprightObstacle = false;
    const double length = branchEnd.distanceTo(branchStart);
    const AcGeCone branch(kConeCos, kConeSin, branchStart, branchRadius * unitFactor, direction * length);
    bool found = false;
    bool bypassTaken = false;
    // A crossing's points lie within the branch's length of both its ends: only a pipe whose
    // axis passes there can cross.
    AcDbExtents reach = boxAround(branchStart, length + tol.equalPoint());
    const AcDbExtents fromEnd = boxAround(branchEnd, length + tol.equalPoint());
    reach.set(AcGePoint3d(std::max(reach.minPoint().x, fromEnd.minPoint().x),
                          std::max(reach.minPoint().y, fromEnd.minPoint().y),
                          std::max(reach.minPoint().z, fromEnd.minPoint().z)),
              AcGePoint3d(std::min(reach.maxPoint().x, fromEnd.maxPoint().x),
                          std::min(reach.maxPoint().y, fromEnd.maxPoint().y),
                          std::min(reach.maxPoint().z, fromEnd.maxPoint().z)));
    for (const int at : nearEntries(nearAllPipeIds, allPipeIds, reach, scanWholeLists)) {
        const AcDbObjectId id = allPipeIds[at];
        if (id == networkPipeId) continue;
        AcGePoint3d start, end, axisStart, axisEnd;
        double radius = 0.0, obstacleLength = 0.0;
        {
            OpenPipe obstacle(id);
            if (!obstacle) continue;
            const NvkAnschluss* first = obstacle->getAnschluss(0);
            const NvkAnschluss* second = obstacle->getAnschluss(1);
            if (!first || !second) continue;
            radius = first->getDurchmesser() / 2.0;
            start = obstacle->startPoint();
            end = obstacle->endPoint();
            axisStart = first->getPosition();
            axisEnd = second->getPosition();
            obstacleLength = obstacle->length();
        }
        const AcGeLineSeg3d axis(start, end);
        int hits = 0;
        AcGePoint3d p1, p2;
        branch.intersectWith(axis, hits, p1, p2);
        // A pipe that ends inside the branch stands in its way as one passing through it does: its
        // end counts as the second meeting point.
        if (hits == 1) {
            const AcGeLineSeg3d branchAxis(branchStart, branchEnd);
            for (const AcGePoint3d& e : {start, end}) {
                const AcGePoint3d onBranch = branchAxis.closestPointTo(e);
                if (e.distanceTo(onBranch) < branchRadius * unitFactor && onBranch.distanceTo(branchStart) > 0.0 &&
                    onBranch.distanceTo(branchEnd) > 0.0) {
                    p2 = e;
                    hits = 2;
                    break;
                }
            }
        }
        // Both points between the branch's ends: a pipe that only touches an end is no crossing.
        if (hits < 2 || length < p1.distanceTo(branchStart) || length < p2.distanceTo(branchStart) ||
            length < p1.distanceTo(branchEnd) || length < p2.distanceTo(branchEnd))
            continue;
        // A riser cannot be passed above or below: the branch is not made (the caller counts it).
        const AcGeVector3d along = end - start;
        if (std::fabs(along.z) > std::hypot(along.x, along.y)) {
            uprightObstacle = true;
            continue;
        }
        found = true;
        const AcGePoint3d nearest = axis.closestPointTo(branchStart);
        crossingDir = (nearest - branchStart).normal();
        crossingDir.rotateBy(kPi / 2.0, turnAxis);
        distance = std::max(distance, nearest.distanceTo(branchStart));
        const AcGeCone body(kConeCos, kConeSin, start, radius * unitFactor,
                            (axisEnd - axisStart).normal() * obstacleLength);
        int sides = 0;
        AcGePoint3d q1, q2;
        body.intersectWith(AcGeLine3d(axis.midPoint(), crossingDir), sides, q1, q2);
        if (sides == 0) continue;  // the turned direction runs along the obstacle: no surface to pass
        if (sides == 1) q2 = q1;
        // The bypass height is taken from the obstacle's surface; the point itself lies over (under)
        // the crossing on the branch, where a hose passes the obstacle (not at the obstacle's middle,
        // which may lie far to the side).
        const AcGePoint3d across =
            branchStart + direction * ((p1 - branchStart) + (p2 - branchStart)).dotProduct(direction) / 2.0;
        if (!bypassBelow) {
            bypassPoint = AcGePoint3d(across.x, across.y, std::max(q1.z, q2.z) + bypassDepth);
            if (!bypassTaken || bypassPoint.z > bypass.z) bypass = bypassPoint;
        } else {
            bypassPoint = AcGePoint3d(across.x, across.y, std::min(q1.z, q2.z) - bypassDepth);
            if (!bypassTaken || bypassPoint.z < bypass.z) bypass = bypassPoint;
        }
        bypassTaken = true;
    }
    return found;
}

void NvkSanitaerAutoVerbinden::turnBranchDirection(AcGeVector3d& direction, const nvkDbConnectedObject* part) const
{
    const NvkAnschluss* outlet = part ? part->getAnschluss(1) : nullptr;
    if (!outlet) return;
    const AcGeVector3d axis = outlet->getNormal();
    direction.rotateBy(kPi / 4.0, axis);
    if ((direction.z < 0.0 && !bypassBelow) || (direction.z > 0.0 && bypassBelow)) direction.rotateBy(-kPi / 2.0, axis);
}
