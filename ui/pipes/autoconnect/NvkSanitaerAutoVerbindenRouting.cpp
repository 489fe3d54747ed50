// What both generator commands do after their tee passes: each network pipe that received tees
// is rebuilt piece by piece between them (a tee at a free end becomes a 90 degree bend), each
// tee's leg runs to its target (a run at the tee's height, an elbow under or over the target and
// a riser; rigid or flexible; past a crossing pipe at the bypass height), the new parts are
// joined port to port, the replaced pipes are erased and the failures reported.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "CDialog.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "CModuleResourceSwitch.h"
#include "DlgFlexrohrAuswahl.h"
#include "FrameworkHelpers.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "nvkDbBogen.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkFrameworkManager.h"
#include "nvkDrawingUtil.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkPartCreation.h"
#include "SolidbaseDbData.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"

namespace {

// The least gap between two fittings of a bypass.
constexpr double kMinGap = 20.0;
// A bypass bend too near its tee for the joint parts moves on by steps, at most this often.
constexpr int kChainTries = 20;
constexpr double kChainStep = 10.0;
// Where a leg rises in front of a port facing sideways.
constexpr double kInFrontOfPort = 100.0;
// A flexible leg past a crossing pipe: how far out along the turned branch its guide bend lies,
// and how far the hose leads along the branch before it heads for the bypass.
constexpr double kGuideReach = 500.0;
constexpr double kHoseLead = 50.0;
// The shortest straight pipe there is.
constexpr double kLeastPipe = 10.0;

AcGeVector3d upFor(const AcGeVector3d& direction)
{
    return direction.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis;
}

// Takes over the display properties of the reference part.
void takeLook(AcDbEntity* part, const AcDbEntity* reference)
{
    part->setDatabaseDefaults(reference->database());
    part->setLayer(reference->layerId());
    part->setColor(reference->color());
    part->setLinetype(reference->linetypeId());
    part->setLineWeight(reference->lineWeight());
}

nvkDbRohr* newStraight(AcDbObjectId record, const AcDbEntity* look, const AcGePoint3d& start, const AcGePoint3d& end)
{
    auto* pipe = new nvkDbRohr();
    takeLook(pipe, look);
    pipe->setDimensions(record);
    pipe->setGeometry(start, end, upFor(end - start));
    return pipe;
}

nvkDbFlexRohr* newFlexible(AcDbObjectId record, const AcDbEntity* look, const AcGePoint3dArray& path,
                           const AcGeVector3d& startNormal, const AcGeVector3d& endNormal)
{
    auto* pipe = new nvkDbFlexRohr();
    takeLook(pipe, look);
    pipe->setDimensions(record);
    pipe->setGeometry(path, startNormal, endNormal);
    return pipe;
}

AcGePoint3dArray twoPoints(const AcGePoint3d& a, const AcGePoint3d& b)
{
    AcGePoint3dArray path;
    path.append(a);
    path.append(b);
    return path;
}

// A piece takes over the network pipe's insulation (record, thickness, description): the
// network keeps its insulation where it is cut into pieces.
void takeInsulation(nvkDbPipeBaseObject* piece, const nvkDbConnectedObject* pipe)
{
    const auto* from = nvkDbPipeBaseObject::cast(pipe);
    if (!from) return;
    AcDbObjectId record;
    double thickness = 0.0;
    std::wstring description;
    if (!from->getIsoData(0, record, thickness, description)) return;
    piece->setIsoDictRecId(record);
    piece->setIsoDescription(description);
    piece->setIsostaerke(thickness);
}

// A piece of the network pipe from a to b: a copy of it, straight or flexible like it.
AcDbEntity* networkCopy(const nvkDbConnectedObject* pipe, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d run = (b - a).normal();
    nvkDbPipeBaseObject* piece = nullptr;
    if (pipe->isKindOf(nvkDbFlexRohr::desc()))
        piece = newFlexible(pipe->getPartRecId(), pipe, twoPoints(a, b), -run, run);
    else
        piece = newStraight(pipe->getPartRecId(), pipe, a, b);
    takeInsulation(piece, pipe);
    return piece;
}

// A part opened for write by id; closed when it goes.
template <class T>
class Open {
public:
    Open(AcDbObjectId id, AcDb::OpenMode mode)
    {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, mode) != Acad::eOk) return;
        m_part = T::cast(entity);
        if (!m_part) entity->close();
    }
    ~Open()
    {
        if (m_part) m_part->close();
    }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
    T* get() const { return m_part; }
    T* operator->() const { return m_part; }
    explicit operator bool() const { return m_part != nullptr; }

private:
    T* m_part = nullptr;
};

struct PortRecord {
    AcGePoint3d position;
    AcGeVector3d normal;
};

PortRecord portOf(AcDbObjectId id, int port)
{
    Open<nvkDbConnectedObject> part(id, AcDb::kForRead);
    const NvkAnschluss* p = part ? part->getAnschluss(port) : nullptr;
    return p ? PortRecord{p->getPosition(), p->getNormal()} : PortRecord{};
}

// Cell of a point for the join pass (0.1 drawing units).
struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CellHash {
    std::size_t operator()(const Cell& c) const
    {
        return static_cast<std::size_t>(c.x * 73856093 ^ c.y * 19349663 ^ c.z * 83492791);
    }
};
Cell cellOf(const AcGePoint3d& p)
{
    return {std::llround(p.x * 10.0), std::llround(p.y * 10.0), std::llround(p.z * 10.0)};
}

// The joint parts between a port of the start and the target's port, in the parts set, laid
// straight between them; non-zero when found (the parts are the caller's either way).
int chainBetween(nvkChainParts& chain, const nvkDbConnectedObject* start, int startPort,
                 const nvkDbConnectedObject* target, int targetPort, AcDbObjectId partsSet, double unitFactor)
{
    CString message;
    int freeNumber = 0;
    AcDbObjectId set1 = partsSet, set2 = partsSet;
    return findUebergaengeBetweenParts(chain, nullptr, freeNumber, message, unitFactor, start, startPort, target,
                                       targetPort, set1, set2, 2, 1, 0);
}

void deleteAll(nvkChainParts& chain)
{
    for (AcDbEntity* part : chain) delete part;
    chain.setLogicalLength(0);
}

}  // namespace

void NvkSanitaerAutoVerbinden::failConnection(const wchar_t* reason)
{
    ++failureCount;
    acutPrintf(L"\n%ls %.0f,%.0f,%.0f: %ls", nvkTubeplanText(L"Anschluss bei").c_str(), connPoint.x, connPoint.y,
               connPoint.z, nvkTubeplanText(reason).c_str());
}

AcGePoint3d NvkSanitaerAutoVerbinden::teeConnectionPoint(AcDbObjectId teeId)
{
    NvkAnschluss port;
    const auto origin = teeOrigins.find(teeId);
    if (readReferencedPort(teePorts[teeId], port)) return port.getPosition();
    return origin != teeOrigins.end() ? origin->second : teeTargets[teeId];
}

void NvkSanitaerAutoVerbinden::failTeeConnection(AcDbObjectId teeId, const wchar_t* reason)
{
    // A loop-through disc's two legs are one connection: counted and named once, whichever leg
    // fails first (the other may fail after it, its disc already taken back).
    const auto port = teePorts.find(teeId);
    if (teeRoles.count(teeId) && teeRoles[teeId] != kRoleTee && port != teePorts.end() && !port->second.isNull() &&
        !countedLoopDiscs.insert(port->second.componentId).second)
        return;
    connPoint = teeConnectionPoint(teeId);
    failConnection(reason);
}

AcDbObjectId NvkSanitaerAutoVerbinden::appendMade(AcDbEntity* entity)
{
    const AcDbObjectId id = ObjektEinfuegen(entity);
    if (!id.isNull()) madeIds.append(id);
    return id;
}

bool NvkSanitaerAutoVerbinden::overlapsATeeOn(AcDbObjectId pipeId, const nvkDbConnectedObject* tee) const
{
    return overlapsAStretchOn(pipeId, tee->getAnschluss(0)->getPosition(), tee->getAnschluss(1)->getPosition(),
                              IdList());
}

bool NvkSanitaerAutoVerbinden::overlapsAStretchOn(AcDbObjectId pipeId, const AcGePoint3d& a0, const AcGePoint3d& a1,
                                                  const IdList& besides) const
{
    if (a0.isEqualTo(a1)) return false;
    const AcGeVector3d axis = (a1 - a0).normal();
    const double lowA = std::min(0.0, (a1 - a0).dotProduct(axis)), highA = std::max(0.0, (a1 - a0).dotProduct(axis));
    // Touching end to end is a direct joint; a common length is one stretch of the pipe claimed
    // twice, and a gap shorter than the shortest pipe cannot be closed.
    const auto crowded = [&](double gap) {
        return gap < -tol.equalPoint() || (gap > tol.equalPoint() && gap < kLeastPipe - tol.equalPoint());
    };
    for (const auto& [otherId, otherPipe] : teePipes) {
        if (otherPipe != pipeId || besides.contains(otherId)) continue;
        Open<nvkDbConnectedObject> other(otherId, AcDb::kForRead);
        if (!other || !other->getAnschluss(0) || !other->getAnschluss(1)) continue;
        const double b0 = (other->getAnschluss(0)->getPosition() - a0).dotProduct(axis);
        const double b1 = (other->getAnschluss(1)->getPosition() - a0).dotProduct(axis);
        if (crowded(std::max(std::min(b0, b1) - highA, lowA - std::max(b0, b1)))) return true;
    }
    // A joined end of the pipe holds its neighbour: the tee stays inside it (a free end is
    // prolonged or closed by an end bend later).
    Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
    if (!pipe || !pipe->getAnschluss(0) || !pipe->getAnschluss(1)) return false;
    const double s = (pipe->startPoint() - a0).dotProduct(axis), e = (pipe->endPoint() - a0).dotProduct(axis);
    for (int end = 0; end < 2; ++end) {
        if (pipe->getAnschluss(end)->isFree()) continue;
        const double at = end == 0 ? s : e, other = end == 0 ? e : s;
        if (crowded(other > at ? lowA - at : at - highA)) return true;
    }
    return false;
}

AcDbObjectId NvkSanitaerAutoVerbinden::makeTeeFor(AcDbObjectId pipeId, const AcGePoint3d& foot,
                                                 const AcGeVector3d& horizontal, AcGeVector3d branchDirection,
                                                 const AcGePoint3d& target, AcDbObjectId loopDiscId, bool apart)
{
    AcDbObjectId partsSet;
    double runDn = 0.0, radius = 0.0;
    {
        Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
        if (!pipe || !pipe->getAnschluss(0)) return AcDbObjectId();
        partsSet = pipe->getPartsSetId();
        runDn = pipe->getAnschluss(0)->getDn();
        radius = pipe->getAnschluss(0)->getDurchmesser() / 2.0;
        // Branch, corner and leg are laid out level from the tee's axis point, which meets a tee
        // on a level or upright pipe only; on a sloped one no leg joins it within the joint
        // tolerance. The connection is named rather than counted without a word.
        const AcGeVector3d axis = pipe->endPoint() - pipe->startPoint();
        if (!axis.isZeroLength() && !axis.isPerpendicularTo(AcGeVector3d::kZAxis, NvkAnschluss::getTol()) &&
            !axis.isParallelTo(AcGeVector3d::kZAxis, NvkAnschluss::getTol())) {
            failConnection(kSlopedPipe);
            return AcDbObjectId();
        }
    }
    const AcDbObjectId teeRecord = getPartsDataForDn(partsSet, runDn);
    AcGePoint3d bypass;
    double distance = 0.0;
    const AcGePoint3d level(target.x, target.y, foot.z);
    const bool crossing = findCrossing(horizontal, pipeId, radius, level, foot, bypass, distance);
    if (uprightObstacle) {
        // No way over or under a riser: the connection is not made.
        failConnection(L"ein senkrechtes Rohr kreuzt die Anbindung.");
        return AcDbObjectId();
    }
    if (crossing) {
        bypassPoint = bypass;
        Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
        turnBranchDirection(branchDirection, pipe.get());
    }
    if (!loopDiscId.isNull()) {
        discPipes[loopDiscId] = pipeId;
        crossingFlags[loopDiscId] = crossing;
        crossingDistances[loopDiscId] = distance;
        loopDiscIds.append(loopDiscId);
        return AcDbObjectId();
    }
    if (teeRecord.isNull()) {
        failConnection(kNoTee);
        return AcDbObjectId();
    }
    if (branchDirection.isZeroLength()) {
        failConnection(kStraightOverPipe);
        return AcDbObjectId();
    }

    auto* tee = new nvkDbTStueck();
    {
        Open<nvkDbPipeBaseObject> pipe(pipeId, AcDb::kForRead);
        if (!pipe) {
            delete tee;
            return AcDbObjectId();
        }
        AcDbObjectId isoRecord;
        double isoThickness = 0.0;
        std::wstring isoType;
        pipe->getIsoData(0, isoRecord, isoThickness, isoType);
        const AcGeVector3d run = pipe->isKindOf(nvkDbRohr::desc()) ? pipe->eingangVec()
                                                                    : pipe->getAnschluss(1)->getNormal();
        // The tee looks like the pipes of its network: the pipe layer of the network pipe's
        // installation and medium (the pipe's own layer when the drawing has no such layer).
        const nvkEntPropsContainer look = nvkFrameworkManager::instance()->getEntityPropsFor(pipe.get(), L"ROHRE");
        AcDbObjectId layer = pipe->layerId(), linetype = pipe->linetypeId();
        if (AcDbLayerTable* layers = nullptr; pipe->database()->getLayerTable(layers, AcDb::kForRead) == Acad::eOk) {
            AcDbObjectId named;
            if (layers->getAt(look.layer.c_str(), named) == Acad::eOk) layer = named;
            layers->close();
        }
        if (AcDbLinetypeTable* linetypes = nullptr;
            pipe->database()->getLinetypeTable(linetypes, AcDb::kForRead) == Acad::eOk) {
            AcDbObjectId named;
            if (linetypes->getAt(look.linetype.c_str(), named) == Acad::eOk) linetype = named;
            linetypes->close();
        }
        // Each of the tee's three ends (run in, run out, branch) is insulated as thick as its pipe.
        initNewTStueck(tee, SolidbaseDbData::instance(pipe->database())->zeinh(), look.color, layer, linetype,
                       look.lineWeight, pipe->getAnschluss(0)->getSystemDruck(), teeRecord, 4, isoType, isoThickness,
                       isoThickness, isoThickness, isoRecord, 0, foot, run, branchDirection, 0.0);
    }
    if (apart && tee->getAnschluss(0) && tee->getAnschluss(1) && overlapsATeeOn(pipeId, tee)) {
        // Two connections on one spot of the pipe (fixtures opposite each other, a copied
        // fixture on its original), or one at a joined end: the tee would sit inside another
        // tee or reach past the end into the neighbour.
        delete tee;
        failConnection(L"an dieser Stelle des Rohrs ist kein Platz für ein T-Stück.");
        return AcDbObjectId();
    }
    const AcDbObjectId teeId = appendMade(tee);
    if (teeId.isNull()) return teeId;
    teePipes[teeId] = pipeId;
    teeTargets[teeId] = target;
    crossingFlags[teeId] = crossing;
    bypassPoints[teeId] = bypassPoint;
    crossingDistances[teeId] = distance;
    crossingDirs[teeId] = crossingDir;
    teePorts[teeId] = currentPort;
    newTeeIds.append(teeId);
    return teeId;
}

bool NvkSanitaerAutoVerbinden::footPointOn(const nvkDbConnectedObject* pipe, const AcGePoint3d& point,
                                           AcGePoint3d& foot) const
{
    AcGePoint3d start = pipe->startPoint(), end = pipe->endPoint();
    const NvkAnschluss* first = pipe->getAnschluss(0);
    const NvkAnschluss* second = pipe->getAnschluss(1);
    if (!first || !second || start.isEqualTo(end)) return false;
    const AcGeTol& global = AcGeContext::gTol;
    // A foot at a free end may lie beyond it: the axis is prolonged (doubling) until the foot
    // leaves the end; a connected end stops the connection.
    for (int round = 0; round < 64; ++round) {
        foot = AcGeLineSeg3d(start, end).closestPointTo(point, tol);
        if (foot.isEqualTo(start, global)) {
            if (!first->isFree()) return false;
            start += first->getNormal() * start.distanceTo(end);
            continue;
        }
        if (foot.isEqualTo(end, global)) {
            if (!second->isFree()) return false;
            end += second->getNormal() * start.distanceTo(end);
            continue;
        }
        return true;
    }
    return false;
}

bool NvkSanitaerAutoVerbinden::showHoseSetChoice()
{
    INT_PTR result = IDCANCEL;
    {
        CModuleResourceSwitch resources;
        DlgFlexrohrAuswahl dialog(nullptr);
        result = dialog.DoModal();
        flexPartsSetId = result == IDOK ? dialog.chosenPartsSetId : AcDbObjectId();
    }
    return result != 0 && result != -1;
}

bool NvkSanitaerAutoVerbinden::chooseHoseSet()
{
    if (!chosenFlexRecord.isNull()) return true;
    if (!showHoseSetChoice()) return false;
    if (!flexPartsSetId.isNull()) getFlexRecordForDn(static_cast<double>(prefDn));
    return true;
}

bool NvkSanitaerAutoVerbinden::radiatorHoseFor(double connectionDn)
{
    // The set is chosen once a run; after a cancel none is, and the next radiator asks again.
    if (flexPartsSetId.isNull() && !showHoseSetChoice()) {
        stopped = true;
        return false;
    }
    chosenFlexRecord = AcDbObjectId();
    if (!flexPartsSetId.isNull()) getFlexRecordForDn(connectionDn);
    return !chosenFlexRecord.isNull();
}

void NvkSanitaerAutoVerbinden::routeTeeGroups()
{
    // The tees per network pipe, the pipes in the order their first tee was made.
    std::vector<AcDbObjectId> pipes;
    std::unordered_map<AcDbObjectId, IdList> groups;
    for (const AcDbObjectId& tee : newTeeIds) {
        const AcDbObjectId pipeId = teePipes[tee];
        auto [group, added] = groups.try_emplace(pipeId);
        if (added) pipes.push_back(pipeId);
        group->second.append(tee);
    }
    endLegs.clear();
    walkedTees.clear();
    if (stopped) return;
    for (std::size_t k = 0; k < pipes.size(); ++k) {
        routeGroup(pipes[k], groups[pipes[k]]);
        if (stopped) {
            // The run ends here: every connection it did not make is reported, the stopped
            // group's tees from the one it stopped at, the later groups' tees and the legs still
            // waiting at end bends. Those groups' pipes are not replaced, so no tee of theirs may
            // stay standing on them: each goes with what the tee pass made for it.
            // The two legs of a loop-through disc are one connection; one the walk settled before
            // the stop (made and waiting at an end bend, or counted) is not counted here.
            std::map<AcDbObjectId, AcDbObjectId> unmade;
            std::set<AcDbObjectId> settled;
            for (std::size_t rest = k; rest < pipes.size(); ++rest) {
                for (const AcDbObjectId& tee : groups[pipes[rest]]) {
                    const auto port = teePorts.find(tee);
                    const bool loopLeg = teeRoles.count(tee) && teeRoles[tee] != kRoleTee && port != teePorts.end() &&
                                         !port->second.isNull();
                    const AcDbObjectId connection = loopLeg ? port->second.componentId : tee;
                    unmade.try_emplace(connection, tee);
                    if (walkedTees.count(tee)) settled.insert(connection);
                    takeBackLeg(tee, madeIds.length());
                }
            }
            for (const auto& [connection, tee] : unmade)
                if (!settled.count(connection)) failTeeConnection(tee, kRunStopped);
            // The pipes routed before stand replaced by their pieces: they go as at the end of a
            // whole run, and an end bend whose leg never comes gives the network back up to the
            // pipe's free end (a loop-through disc's two legs, one connection, go together).
            takeBackWaitingEndLegs();
            eraseReplacedPipes();
            return;
        }
    }
    routeEndLegs();
}

bool NvkSanitaerAutoVerbinden::endLegCrosses(const EndLeg& leg, AcGePoint3d& bypass, double& distance) const
{
    // Test lengths: ahead of a bend's outlet, and along another end bend's stub.
    constexpr double kAhead = 1000.0, kBehind = 20.0, kStubBehind = 30.0, kBranchTest = 3000.0;
    struct Ends {
        AcGePoint3d axis, inlet, outlet;
        AcGeVector3d in, out;
        double radius = 0.0;
    };
    auto endsOf = [](AcDbObjectId id, int inPort, int outPort, Ends& e) {
        Open<nvkDbConnectedObject> part(id, AcDb::kForRead);
        const NvkAnschluss* a = part ? part->getAnschluss(inPort) : nullptr;
        const NvkAnschluss* b = part ? part->getAnschluss(outPort) : nullptr;
        if (!a || !b) return false;
        e = {part->axisPoint(), a->getPosition(), b->getPosition(), a->getNormal(), b->getNormal(),
             b->getDurchmesser() / 2.0};
        return true;
    };
    Ends self;
    if (!endsOf(leg.bend, 0, 1, self)) return false;
    // A bend turning off a riser never bypasses.
    if (!self.in.isPerpendicularTo(AcGeVector3d::kZAxis, tol)) return false;
    const AcGeLineSeg3d ahead(self.axis - self.out * kBehind,
                              self.outlet + self.out * (heating ? kAhead : kBranchTest));
    auto meets = [&](const AcGeLineSeg3d& other, double otherRadius) {
        AcGeTol touch = tol;
        touch.setEqualPoint(self.radius + otherRadius);
        AcGePoint3d at;
        if (!ahead.intersectWith(other, at, touch)) return false;
        const AcGePoint3d onOther = other.closestPointTo(at);
        bypass = bypassBelow ? AcGePoint3d(at.x, at.y, onOther.z - otherRadius - bypassDepth)
                             : AcGePoint3d(at.x, at.y, onOther.z + otherRadius + bypassDepth);
        distance = AcGeVector3d(at.x - self.axis.x, at.y - self.axis.y, 0.0).length();
        return true;
    };
    for (const EndLeg& other : endLegs) {
        if (other.bend == leg.bend) continue;
        Ends e;
        if (!endsOf(other.bend, 0, 1, e)) continue;
        // Radiators: the other end bend's network stub; fixtures: the other branch's way.
        const AcGeLineSeg3d test = heating ? AcGeLineSeg3d(e.axis - e.in * kStubBehind, e.inlet + e.in * kAhead)
                                           : AcGeLineSeg3d(e.outlet, e.outlet + e.out * kBranchTest);
        if (meets(test, e.radius)) return true;
    }
    if (!heating) {
        for (const AcDbObjectId& tee : newTeeIds) {
            Ends e;
            if (!endsOf(tee, 0, 2, e)) continue;
            if (meets(AcGeLineSeg3d(e.outlet, e.outlet + e.out * kBranchTest), e.radius)) return true;
        }
    }
    return false;
}

void NvkSanitaerAutoVerbinden::takeBackLoopDisc(const EndLeg& leg, int mark, LoopLegs& loop)
{
    // The disc's other leg: the end leg whose port names the same disc.
    const AcDbObjectId disc = teePorts[leg.tee].componentId;
    const EndLeg* partner = nullptr;
    for (const EndLeg& other : endLegs)
        if (other.tee != leg.tee && !disc.isNull() && teePorts[other.tee].componentId == disc) partner = &other;
    takeBackLeg(leg.tee, mark);
    auto eraseId = [](AcDbObjectId id) {
        Open<AcDbEntity> part(id, AcDb::kForWrite);
        if (part && !part->isErased()) part->erase();
    };
    eraseId(leg.bend);
    if (partner) {
        if (const auto made = loop.made.find(partner->tee); made != loop.made.end()) {
            for (int k = made->second.first; k < made->second.second && k < madeIds.length(); ++k)
                eraseId(madeIds[k]);
        }
        eraseId(partner->bend);
        loop.dropped.insert(partner->tee);
    }
    // The last disc of the pipe: the pipe stays as it was.
    if (keepPipeWhenNoLegStands(leg.pipe, partner ? 2 : 1) || !partner) return;
    // The network runs on through the disc's place: a piece from where it arrived at the inlet's
    // bend to where it left from the outlet's.
    const auto a = loop.inlets.find(leg.tee), b = loop.inlets.find(partner->tee);
    if (a == loop.inlets.end() || b == loop.inlets.end() || a->second.isEqualTo(b->second)) return;
    const bool arriving = teeRoles.count(leg.tee) && teeRoles[leg.tee] == kRoleEndBend;
    Open<nvkDbConnectedObject> pipe(leg.pipe, AcDb::kForRead);
    if (pipe)
        pipePieces[leg.pipe].append(appendMade(arriving ? networkCopy(pipe.get(), a->second, b->second)
                                                        : networkCopy(pipe.get(), b->second, a->second)));
}

AcDbObjectId NvkSanitaerAutoVerbinden::chosenHoseFor(const EndLeg& leg)
{
    if (flexPartsSetId.isNull()) return AcDbObjectId();
    NvkAnschluss port;
    const double dn = readReferencedPort(teePorts[leg.tee], port) ? port.getDn() : static_cast<double>(prefDn);
    const AcDbObjectId forRun = chosenFlexRecord;
    chosenFlexRecord = AcDbObjectId();
    getFlexRecordForDn(dn);
    const AcDbObjectId found = chosenFlexRecord;
    chosenFlexRecord = forRun;
    return found;
}

void NvkSanitaerAutoVerbinden::routeEndLegs()
{
    // A loop-through disc stands on both its legs: when one fails, both go with the disc.
    LoopLegs loop;
    for (const EndLeg& leg : endLegs) {
        if (!teeRoles.count(leg.tee) || teeRoles[leg.tee] == kRoleTee) continue;
        Open<nvkDbBogen> bend(leg.bend, AcDb::kForRead);
        if (bend && bend->getAnschluss(0)) loop.inlets[leg.tee] = bend->getAnschluss(0)->getPosition();
    }
    // A radiator's hose has the size of its own connection, whatever size the dialog offered the
    // hose set at (a hose of another size would be joined to the radiator and listed so).
    const AcDbObjectId chosenForRun = chosenFlexRecord;
    for (const EndLeg& leg : endLegs) {
        chosenFlexRecord = chosenForRun;
        if (stopped) return;
        if (loop.dropped.count(leg.tee)) continue;
        const bool loopLeg = loop.inlets.count(leg.tee) > 0;
        useRecords(leg.records);
        if (heating && leg.mode == kLegContinuous) chosenFlexRecord = chosenHoseFor(leg);
        AcDbObjectId start = leg.bend;
        AcGePoint3d bypass;
        double distance = 0.0;
        const bool own = crossingFlags[leg.tee];
        const bool other = !own && endLegCrosses(leg, bypass, distance);
        if (other) {
            crossingFlags[leg.tee] = true;
            bypassPoints[leg.tee] = bypass;
            crossingDistances[leg.tee] = distance;
        }
        const int mark = madeIds.length();
        if (heating && leg.mode == kLegContinuous) {
            legFailureNamed = false;
            if (!routeContinuousEndLeg(leg, own || other)) {
                if (legFailureNamed)
                    ++failureCount;
                else
                    failTeeConnection(leg.tee, kNoEndLeg);
                takeBackEndLeg(leg, mark);
            }
            continue;
        }
        if ((own || other) && leg.mode != kLegContinuous) {
            // The end bend is replaced by one turned 45 degrees up (down with bypass below)
            // towards its target: a rigid leg passes the crossing at the bypass height, hoses
            // between rigid bends lead off along it.
            // The end bend it replaces goes only once the leg is made: a failed leg takes the
            // turned one back and gives the network back up to the end bend's place.
            std::unique_ptr<nvkDbBogen> turned = turnedEndBend(leg.bend, leg.pipe);
            if (turned) {
                const AcDbObjectId turnedId = appendMade(turned.release());
                if (!turnedId.isNull()) start = turnedId;
            }
        }
        legFailureNamed = false;
        if (!routeLeg(start, 1, leg.tee, leg.pipe, leg.mode, leg.bend90, leg.bend45, leg.bend45Run)) {
            if (legFailureNamed)
                ++failureCount;
            else
                failTeeConnection(leg.tee, kNoEndLeg);
            if (loopLeg)
                takeBackLoopDisc(leg, mark, loop);
            else
                takeBackEndLeg(leg, mark);
            continue;
        }
        if (loopLeg) loop.made[leg.tee] = {mark, madeIds.length()};
        if (start != leg.bend) {
            Open<nvkDbBogen> bend(leg.bend, AcDb::kForWrite);
            if (bend) bend->erase();
        }
    }
    chosenFlexRecord = chosenForRun;
}

void NvkSanitaerAutoVerbinden::takeBackLeg(AcDbObjectId teeId, int mark)
{
    IdList parts;
    for (int k = mark; k < madeIds.length(); ++k) parts.append(madeIds[k]);
    parts.append(teeId);
    // What the tee pass made for the connection: a height bend with the pieces before it, a wall
    // disc the leg was to end at.
    for (const IdMap<AcDbObjectId>* made : {&teeBends, &heightBendPieces, &lateralPieces, &lateralBends})
        if (const auto found = made->find(teeId); found != made->end()) parts.append(found->second);
    const auto port = teePorts.find(teeId);
    if (port != teePorts.end() && !port->second.isNull() && madeIds.contains(port->second.componentId))
        parts.append(port->second.componentId);
    for (const AcDbObjectId& id : parts) {
        if (id.isNull()) continue;
        Open<AcDbEntity> part(id, AcDb::kForWrite);
        if (part && !part->isErased()) part->erase();
    }
}

void NvkSanitaerAutoVerbinden::takeBackEndLeg(const EndLeg& leg, int mark)
{
    takeBackLeg(leg.tee, mark);
    // A loop-through disc's legs go in pairs with the disc (takeBackLoopDisc).
    if (teeRoles.count(leg.tee) && teeRoles[leg.tee] != kRoleTee) return;
    // The end bend goes with the network piece up to it; the network runs again up to the pipe's
    // own end, free as it was.
    AcGePoint3d inlet;
    AcGeVector3d inletNormal;
    {
        Open<nvkDbBogen> bend(leg.bend, AcDb::kForWrite);
        if (!bend || !bend->getAnschluss(0)) return;
        inlet = bend->getAnschluss(0)->getPosition();
        inletNormal = bend->getAnschluss(0)->getNormal();
        if (!bend->isErased()) bend->erase();
    }
    AcGePoint3d from = inlet;
    if (const auto piece = endBendPieces.find(leg.bend); piece != endBendPieces.end()) {
        Open<nvkDbConnectedObject> p(piece->second, AcDb::kForWrite);
        if (p && !p->isErased() && p->getAnschluss(0) && p->getAnschluss(1)) {
            const AcGePoint3d a = p->getAnschluss(0)->getPosition(), b = p->getAnschluss(1)->getPosition();
            from = a.distanceTo(inlet) > b.distanceTo(inlet) ? a : b;
            p->erase();
        }
    }
    // No connection of the pipe stands any more (a bend starting it and one ending it, one piece
    // between them, both legs failed): the pipe stays as it was instead of coming back as copies.
    if (keepPipeWhenNoLegStands(leg.pipe, 1)) return;
    Open<nvkDbConnectedObject> pipe(leg.pipe, AcDb::kForRead);
    if (!pipe) return;
    // The free end the bend took the place of: its start when the bend's inlet faces along the
    // pipe (a bend that starts the network), else its end; not the end nearer the bend, which for
    // a bend inside the pipe may be the other one.
    const NvkAnschluss* first = pipe->getAnschluss(0);
    const bool startBend = first && inletNormal.dotProduct(first->getNormal()) < 0.0;
    const AcGePoint3d pipeEnd = startBend ? pipe->startPoint() : pipe->endPoint();
    const AcGePoint3d otherEnd = startBend ? pipe->endPoint() : pipe->startPoint();
    // The network given back ends where the piece began: at the pipe's cut, or beyond its end at
    // a tee that prolongs it (a copy up to the pipe's end would lie over that tee and the piece
    // before it).
    if (from.isEqualTo(pipeEnd) || pipeEnd.isEqualTo(otherEnd)) return;
    if ((from - pipeEnd).dotProduct((pipeEnd - otherEnd).normal()) > -tol.equalPoint()) return;
    pipePieces[leg.pipe].append(appendMade(networkCopy(pipe.get(), from, pipeEnd)));
}

bool NvkSanitaerAutoVerbinden::keepPipeWhenNoLegStands(AcDbObjectId pipeId, int legs)
{
    const auto standing = standingLegs.find(pipeId);
    if (standing == standingLegs.end()) return false;
    standing->second -= legs;
    if (standing->second > 0) return false;
    for (const AcDbObjectId& id : pipePieces[pipeId]) {
        Open<AcDbEntity> piece(id, AcDb::kForWrite);
        if (piece && !piece->isErased()) piece->erase();
    }
    pipePieces.erase(pipeId);
    standingLegs.erase(pipeId);
    replacedPipes[pipeId] = false;
    return true;
}

void NvkSanitaerAutoVerbinden::takeBackWaitingEndLegs()
{
    LoopLegs loop;
    for (const EndLeg& leg : endLegs) {
        if (!teeRoles.count(leg.tee) || teeRoles[leg.tee] == kRoleTee) continue;
        Open<nvkDbBogen> bend(leg.bend, AcDb::kForRead);
        if (bend && bend->getAnschluss(0)) loop.inlets[leg.tee] = bend->getAnschluss(0)->getPosition();
    }
    for (const EndLeg& leg : endLegs) {
        if (loop.dropped.count(leg.tee)) continue;
        failTeeConnection(leg.tee, kRunStopped);
        if (loop.inlets.count(leg.tee))
            takeBackLoopDisc(leg, madeIds.length(), loop);
        else
            takeBackEndLeg(leg, madeIds.length());
    }
    endLegs.clear();
}

std::unique_ptr<nvkDbBogen> NvkSanitaerAutoVerbinden::turnedEndBend(AcDbObjectId bendId, AcDbObjectId pipeId) const
{
    Open<nvkDbBogen> bend(bendId, AcDb::kForRead);
    Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
    if (!bend || !pipe) return nullptr;
    AcGeVector3d out = bend->getAnschluss(1)->getNormal();
    const AcGeVector3d in = -bend->getAnschluss(0)->getNormal();
    turnBranchDirection(out, pipe.get());
    if (out.isPerpendicularTo(AcGeVector3d::kZAxis, tol)) return nullptr;
    auto turned = std::make_unique<nvkDbBogen>();
    takeLook(turned.get(), bend.get());
    turned->setDataWithAxisPoint(bend->getPartRecId(), bend->axisPoint(), in, out, bend->angle());
    return turned;
}

bool NvkSanitaerAutoVerbinden::routeContinuousEndLeg(const EndLeg& leg, bool crossing)
{
    AcGePoint3d axis, inlet, outlet;
    AcGeVector3d inNormal, outNormal;
    {
        Open<nvkDbBogen> bend(leg.bend, AcDb::kForRead);
        if (!bend || !bend->getAnschluss(0) || !bend->getAnschluss(1)) return false;
        axis = bend->axisPoint();
        inlet = bend->getAnschluss(0)->getPosition();
        inNormal = bend->getAnschluss(0)->getNormal();
        outlet = bend->getAnschluss(1)->getPosition();
        outNormal = bend->getAnschluss(1)->getNormal();
    }
    Open<nvkDbConnectedObject> look(leg.pipe, AcDb::kForRead);
    if (!look) return false;
    const bool flexibleNetwork = look->isKindOf(nvkDbFlexRohr::desc());
    const AcDbObjectId hoseRecord = flexibleNetwork && !leg.records.flexPref.isNull() ? leg.records.flexPref
                                                                                      : chosenFlexRecord;
    if (hoseRecord.isNull() || leg.bend90.isNull()) return false;

    // Where the network piece up to the end bend starts: the hose begins there.
    AcGePoint3d running = inlet;
    AcDbObjectId pieceId;
    if (const auto piece = endBendPieces.find(leg.bend); piece != endBendPieces.end()) {
        Open<nvkDbConnectedObject> p(piece->second, AcDb::kForRead);
        if (p && !p->isErased() && p->getAnschluss(0) && p->getAnschluss(1)) {
            const AcGePoint3d a = p->getAnschluss(0)->getPosition(), b = p->getAnschluss(1)->getPosition();
            running = a.distanceTo(inlet) > b.distanceTo(inlet) ? a : b;
            pieceId = piece->second;
        }
    }
    const AcGePoint3d target = teeTargets[leg.tee];

    // The sizes differ: the reducers between the network's size and the connection's go first,
    // end to end from the running point (found between a bend of the network's size there and
    // one of the connection's at the end bend's inlet, facing each other). An end bend of another
    // size than its connection that touches the part before it leaves no stub for them: the hose
    // cannot be made rather than start on a port of the network's size.
    AcGePoint3d x = running;
    AcArray<AcDbEntity*> reducers;
    const bool sameHose = !leg.records.flexRun.isNull() && leg.records.flexRun == leg.records.flexPref;
    if (!sameHose && (!running.isEqualTo(inlet) || leg.bend90 != leg.bend90Run)) {
        if (leg.bend90Run.isNull()) return false;
        AcGeVector3d second = target - AcGePoint3d(target.x, target.y, axis.z);
        if (second.isZeroLength() || second.isParallelTo(inNormal)) second = inNormal.perpVector();
        second.normalize();
        nvkDbBogen atRunning, atInlet;
        takeLook(&atRunning, look.get());
        takeLook(&atInlet, look.get());
        atRunning.setDataWithStartPoint(leg.bend90Run, running, inNormal, second, kPi / 2.0);
        atInlet.setDataWithStartPoint(leg.bend90, inlet, -inNormal, second, kPi / 2.0);
        nvkChainParts chain;
        if (!chainBetween(chain, &atRunning, 0, &atInlet, 0, look->getPartsSetId(), unitFactor)) {
            deleteAll(chain);
            return false;
        }
        placeTransitionChain(chain, look.get(), reducers, x, running);
        for (AcDbEntity* reducer : reducers) madeIds.append(reducer->objectId());
        for (AcDbEntity* part : chain)
            if (reducers.find(part) < 0) delete part;
    }

    // The hose runs along the stub to the end bend's corner; past a crossing it follows the end
    // bend as it would be turned 45 degrees towards the bypass side (that bend is not made) and
    // leads out along it over (under) the crossing.
    LeadIn lead;
    lead.path.append(x);
    lead.startNormal = inNormal;
    lead.fromPosition = outlet;
    lead.fromNormal = outNormal;
    std::unique_ptr<nvkDbBogen> turned = crossing ? turnedEndBend(leg.bend, leg.pipe) : nullptr;
    auto add = [&](const AcGePoint3d& p) {
        if (!p.isEqualTo(lead.path.last(), tol)) lead.path.append(p);
    };
    if (turned) {
        const NvkAnschluss* out = turned->getAnschluss(1);
        add(turned->getAnschluss(0)->getPosition());
        add(out->getPosition() + out->getNormal() * kHoseLead);
        const AcGePoint3d over = bypassPoints[leg.tee];
        if (!over.isEqualTo(lead.path.last(), tol)) add(over);
        lead.fromPosition = out->getPosition();
        lead.fromNormal = out->getNormal();
    } else {
        add(axis);
    }
    if (!routeLeg(leg.bend, 1, leg.tee, leg.pipe, kLegContinuous, leg.bend90, leg.bend45, leg.bend45Run, &lead)) {
        for (AcDbEntity* reducer : reducers) {
            Open<AcDbEntity> made(reducer->objectId(), AcDb::kForWrite);
            if (made) made->erase();
        }
        return false;
    }
    for (const AcDbObjectId& id : {leg.bend, pieceId}) {
        if (id.isNull()) continue;
        Open<AcDbEntity> replaced(id, AcDb::kForWrite);
        if (replaced) replaced->erase();
    }
    return true;
}

// The network pipe of a group as it stood before it is rebuilt.
struct NvkSanitaerAutoVerbinden::GroupPipe {
    AcDbObjectId id;
    bool flexible = false, startFree = false, endFree = false;
    AcGePoint3d start, end;
    AcGeVector3d startNormal;
    double runDn = 0.0;
    AcDbObjectId partsSet;
    std::wstring layer;
    // Legs of hoses (continuous) rather than rigid parts.
    bool flexibleLegs = false;
};

// How far the rebuilding of a group's pipe has come.
struct NvkSanitaerAutoVerbinden::GroupRun {
    // Where the next network piece begins.
    AcGePoint3d running;
    // Between a loop-through disc's inlet and outlet: no network piece there.
    bool cut = false;
    // A bend that starts the pipe again waits for the network piece that leaves its inlet.
    AcDbObjectId startBend;
    AcGePoint3d startBendInlet;
    // Tees made so far, and the group's size.
    int made = 0;
    int count = 0;
};

// The 90 and 45 degree bend records of a tee's leg: at the branch's size and at the run's.
struct NvkSanitaerAutoVerbinden::TeeBends {
    AcDbObjectId branch90, run90, branch45, run45;
};

// A tee as it sits on the network pipe.
struct NvkSanitaerAutoVerbinden::TeeFrame {
    AcGePoint3d axis, inlet, outlet;
    AcGeVector3d run, branch;
};

bool NvkSanitaerAutoVerbinden::readGroupPipe(AcDbObjectId pipeId, GroupPipe& group) const
{
    Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
    if (!pipe) return false;
    group.id = pipeId;
    group.flexible = pipe->isKindOf(nvkDbFlexRohr::desc());
    const NvkAnschluss* a = pipe->getAnschluss(0);
    const NvkAnschluss* e = pipe->getAnschluss(1);
    if (!a || !e) return false;
    group.startFree = a->isFree();
    group.endFree = e->isFree();
    group.start = a->getPosition();
    group.end = e->getPosition();
    group.startNormal = a->getNormal();
    group.runDn = a->getDn();
    group.partsSet = pipe->getPartsSetId();
    wchar_t* name = pipe->layer();
    group.layer = name ? name : L"";
    delete[] name;
    return true;
}

bool NvkSanitaerAutoVerbinden::chooseLegKind(GroupPipe& group)
{
    // Flexible legs: fixtures on a flexible network pipe always take its own hoses; radiators
    // there as wanted (else hoses between rigid bends); on a rigid one only with a hose set
    // chosen (asked once a run, again after a cancel).
    flexInEffect = group.flexible && flexWanted;
    group.flexibleLegs = flexInEffect || (group.flexible && !heating);
    if (!group.flexible && flexWanted && heating) {
        // Radiators: each connection takes the chosen set's hose of its own size (walkTee).
        group.flexibleLegs = true;
        return true;
    }
    if (!group.flexible && flexWanted) {
        if (!chooseHoseSet()) {
            stopped = true;
            return false;
        }
        group.flexibleLegs = !chosenFlexRecord.isNull();
    }
    return true;
}

std::vector<NvkSanitaerAutoVerbinden::GroupWalk> NvkSanitaerAutoVerbinden::orderAlongPipe(const GroupPipe& group,
                                                                                           const IdList& tees) const
{
    // From the pipe's start to its end.
    const AcGePoint3d far = group.start + group.startNormal * 1000000.0;
    std::vector<GroupWalk> order;
    for (const AcDbObjectId& tee : tees) {
        Open<nvkDbTStueck> t(tee, AcDb::kForRead);
        if (!t) continue;
        order.push_back({tee, t->axisPoint().distanceTo(far)});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const GroupWalk& a, const GroupWalk& b) { return a.distance < b.distance; });
    return order;
}

bool NvkSanitaerAutoVerbinden::teeRecords(AcDbObjectId teeId, const GroupPipe& group, TeeBends& bends)
{
    const nvkPortRef port = teePorts[teeId];
    double branchDn = static_cast<double>(prefDn);
    if (!port.isNull()) {
        NvkAnschluss fixturePort;
        // A fixture component erased meanwhile: its connection fails.
        if (!readReferencedPort(port, fixturePort)) return false;
        branchDn = fixturePort.getDn();
    }
    if (currentType == PipeConnTypes::kColdWater) prefDnCold = branchDn;
    if (currentType == PipeConnTypes::kHotWater) prefDnHot = branchDn;
    if (currentType == PipeConnTypes::kFlow) prefDnFlow = branchDn;
    if (currentType == PipeConnTypes::kReturn) prefDnReturn = branchDn;
    getPartsDataForDn(group.partsSet, group.runDn);
    switch (currentType) {
    case PipeConnTypes::kColdWater:
        bends = {coldBend90Pref, coldBend90, coldBend45Pref, coldBend45};
        break;
    case PipeConnTypes::kHotWater:
        bends = {hotBend90Pref, hotBend90, hotBend45Pref, hotBend45};
        break;
    case PipeConnTypes::kFlow:
        bends = {flowBend90Pref, flowBend90, flowBend45Pref, flowBend45};
        break;
    case PipeConnTypes::kReturn:
        bends = {returnBend90Pref, returnBend90, returnBend45Pref, returnBend45};
        break;
    default:
        bends = {};
        break;
    }
    // A flexible network pipe needs its hose record at the connection DN.
    // The tee cannot be connected without its records: it goes, and the network stays
    // whole through it.
    // A radiator leg on a flexible network pipe is made of its hoses in either flexible mode.
    return !((group.flexible && (group.flexibleLegs || heating) && flexRecordPref.isNull()) ||
             bends.branch90.isNull() || bends.run90.isNull());
}

void NvkSanitaerAutoVerbinden::endRoles(const GroupPipe& group, const GroupRun& run, int role, int index,
                                        const AcGePoint3d& axis, bool& deadStart, bool& deadEnd) const
{
    // Where the tee sits along the pipe: a foot beyond a free end lies on its prolonged axis.
    const AcGeVector3d along = group.end - group.start;
    const double length = along.length();
    const double at = length > 0.0 ? (axis - group.start).dotProduct(along) / length : 0.0;
    const bool beforeStart = at < -tol.equalPoint();
    const bool beyondEnd = at > length + tol.equalPoint();
    // The first tee at a free start becomes a bend whatever the count; a single tee on a pipe
    // free at both ends becomes the bend at its end. A bend never turns its back on the pipe: a
    // tee beyond the free end does not start the network, nor one before the free start end it
    // (the network runs from it through the whole pipe, a single one then starts it).
    deadStart = role == kRoleStartBend ||
                (role == kRoleTee && run.made == 0 && group.startFree && !beyondEnd &&
                 (beforeStart ||
                  (!(group.endFree && run.count <= 2 && (flexWanted || flexInEffect)) &&
                   (run.count > 1 || !group.endFree))));
    deadEnd = role == kRoleEndBend ||
              (role == kRoleTee && index == run.count - 1 && group.endFree && !deadStart && !beforeStart);
}

bool NvkSanitaerAutoVerbinden::readTeeFrame(AcDbObjectId teeId, TeeFrame& frame) const
{
    Open<nvkDbTStueck> t(teeId, AcDb::kForRead);
    if (!t) return false;
    frame.axis = t->axisPoint();
    frame.inlet = t->getAnschluss(0)->getPosition();
    frame.outlet = t->getAnschluss(1)->getPosition();
    frame.run = (frame.outlet - frame.inlet).normal();
    frame.branch = t->getAnschluss(2)->getNormal();
    return true;
}

AcDbObjectId NvkSanitaerAutoVerbinden::networkPiece(GroupRun& run, const nvkDbConnectedObject* look,
                                                    const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcDbObjectId id = appendMade(networkCopy(look, a, b));
    pipePieces[look->objectId()].append(id);
    if (!run.startBend.isNull() && a.isEqualTo(run.startBendInlet)) endBendPieces[run.startBend] = id;
    run.startBend = AcDbObjectId();
    return id;
}

AcDbObjectId NvkSanitaerAutoVerbinden::replaceByEndBend(const GroupPipe& group, GroupRun& run, AcDbObjectId teeId,
                                                        int role, bool deadEnd, const TeeFrame& frame,
                                                        const TeeBends& bends, const nvkDbConnectedObject* look)
{
    // The tee at a free end becomes a 90 degree bend whose first port faces the rest of the
    // network; nothing is made on the free side.
    // Towards the target, level (the leg starts level).
    AcGeVector3d turn = teeTargets[teeId] - frame.axis;
    turn.z = 0.0;
    turn -= frame.run * turn.dotProduct(frame.run);
    if (turn.isZeroLength()) turn = frame.branch - frame.run * frame.branch.dotProduct(frame.run);
    auto* bend = new nvkDbBogen();
    takeLook(bend, look);
    // At the run's size, so that the network pieces fit it; the leg reduces.
    bend->setDataWithAxisPoint(bends.run90, frame.axis, deadEnd ? frame.run : -frame.run, turn.normal(), kPi / 2.0);
    const AcGePoint3d bendInlet = bend->getAnschluss(0)->getPosition();
    if (deadEnd && role == kRoleTee && !run.cut) {
        // The tee had room beside the part before it; the bend reaches farther back along the pipe
        // than the tee did. Touching is a direct joint; a common length or a gap shorter than the
        // shortest pipe is no network.
        const double gap = (bendInlet - run.running).dotProduct(frame.run);
        if (!bendInlet.isEqualTo(run.running) && gap < kLeastPipe - tol.equalPoint()) {
            delete bend;
            failTeeConnection(teeId, kNoRoomForEndBend);
            takeBackLeg(teeId, madeIds.length());
            return AcDbObjectId();
        }
    }
    const AcDbObjectId bendId = appendMade(bend);
    {
        Open<nvkDbTStueck> t(teeId, AcDb::kForWrite);
        if (t) t->erase();
    }
    if (bendId.isNull()) {
        // Counted and named like any connection not made; what the tee pass made for it goes.
        failTeeConnection(teeId, kEndBendNotAdded);
        takeBackLeg(teeId, madeIds.length());
        return bendId;
    }
    teeTargets[bendId] = teeTargets[teeId];
    crossingFlags[bendId] = false;
    if (deadEnd) {
        if (!run.cut && !run.running.isEqualTo(bendInlet))
            endBendPieces[bendId] = networkPiece(run, look, run.running, bendInlet);
        // Nothing beyond a free end; after a loop-through inlet the pipe starts again at
        // the outlet's bend.
        run.running = role == kRoleEndBend ? AcGePoint3d() : group.end;
        run.cut = role == kRoleEndBend;
    } else {
        run.running = bendInlet;
        run.cut = false;
        run.startBend = bendId;
        run.startBendInlet = bendInlet;
    }
    return bendId;
}

void NvkSanitaerAutoVerbinden::dropCrowdedStartBend(const GroupPipe& group, GroupRun& run, const AcGePoint3d& next)
{
    if (run.startBend.isNull() || run.cut || next.isEqualTo(run.running) || group.start.isEqualTo(group.end)) return;
    const double gap = (next - run.running).dotProduct((group.end - group.start).normal());
    if (gap >= kLeastPipe - tol.equalPoint()) return;
    const auto leg =
        std::find_if(endLegs.begin(), endLegs.end(), [&](const EndLeg& l) { return l.bend == run.startBend; });
    // A loop-through disc's outlet leg goes only with its disc.
    if (leg == endLegs.end() || (teeRoles.count(leg->tee) && teeRoles[leg->tee] != kRoleTee)) return;
    const AcDbObjectId tee = leg->tee;
    endLegs.erase(leg);
    {
        Open<AcDbEntity> bend(run.startBend, AcDb::kForWrite);
        if (bend) bend->erase();
    }
    failTeeConnection(tee, kNoRoomForEndBend);
    takeBackLeg(tee, madeIds.length());
    run.startBend = AcDbObjectId();
    run.running = group.start;
    --run.made;
}

void NvkSanitaerAutoVerbinden::legOfTee(const GroupPipe& group, GroupRun& run, AcDbObjectId teeId,
                                        AcDbObjectId legStart, int legPort, bool atEnd, const TeeFrame& frame,
                                        const TeeBends& bends, const nvkDbConnectedObject* look)
{
    if (!atEnd) dropCrowdedStartBend(group, run, frame.inlet);
    // A middle tee whose leg fails goes with the piece before it: the next piece then spans
    // its place from where this one began.
    AcDbObjectId pieceBefore;
    const AcGePoint3d runningBefore = run.running;
    const AcDbObjectId bendBefore = run.startBend;
    if (!atEnd) {
        if (!run.cut && !run.running.isEqualTo(frame.inlet))
            pieceBefore = networkPiece(run, look, run.running, frame.inlet);
        run.running = frame.outlet;
    }
    ++run.made;
    replacedPipes[group.id] = true;
    // Leg from the tee (or bend) to the target; a bend's leg once every pipe is rebuilt.
    const AcDbObjectId flexRec = group.flexible ? flexRecordPref : chosenFlexRecord;
    // Radiators on a flexible network pipe without flexible legs wanted: hoses of the
    // network's own set between rigid bends.
    int legMode = group.flexibleLegs && !flexRec.isNull() ? kLegContinuous : kLegRigid;
    if (legMode == kLegRigid && heating && group.flexible) legMode = kLegPieces;
    if (legStart != teeId) {
        endLegs.push_back({legStart, teeId, group.id, legMode, bends.branch90, bends.branch45, bends.run45,
                           bends.run90, currentRecords()});
        return;
    }
    const int mark = madeIds.length();
    legFailureNamed = false;
    if (routeLeg(legStart, legPort, teeId, group.id, legMode, bends.branch90, bends.branch45, bends.run45)) return;
    if (legFailureNamed)
        ++failureCount;
    else
        failTeeConnection(teeId, kNoLeg);
    takeBackLeg(teeId, mark);
    if (!pieceBefore.isNull()) {
        Open<AcDbEntity> piece(pieceBefore, AcDb::kForWrite);
        if (piece) piece->erase();
    }
    run.running = runningBefore;
    run.startBend = bendBefore;
    if (!bendBefore.isNull()) endBendPieces.erase(bendBefore);
    --run.made;
}

bool NvkSanitaerAutoVerbinden::walkTee(const GroupPipe& group, GroupRun& run, AcDbObjectId teeId, int index)
{
    TeeBends bends;
    const bool records = teeRecords(teeId, group, bends);
    // A radiator's hose on a rigid network pipe: the chosen set's at the connection's size.
    const bool hose =
        !records || !heating || group.flexible || !flexWanted || radiatorHoseFor(preferredDnOfCurrentType());
    if (stopped) return false;
    if (!records) {
        // A failed connection: counted with a line naming it, its tee and what the tee pass made
        // for it taken back.
        NvkAnschluss port;
        const bool gone = !teePorts[teeId].isNull() && !readReferencedPort(teePorts[teeId], port);
        failTeeConnection(teeId, gone ? kComponentGone : kNoPartsOfSize);
        takeBackLeg(teeId, madeIds.length());
        return true;
    }
    if (!hose) {
        // The hose choice was cancelled or the set has no hose of the connection's size: counted
        // with a line naming it, its tee and what the tee pass made for it taken back.
        failTeeConnection(teeId, kNoHose);
        takeBackLeg(teeId, madeIds.length());
        return true;
    }
    const int role = teeRoles.count(teeId) ? teeRoles[teeId] : kRoleTee;
    TeeFrame frame;
    if (!readTeeFrame(teeId, frame)) return true;
    bool deadStart = false, deadEnd = false;
    endRoles(group, run, role, index, frame.axis, deadStart, deadEnd);

    Open<nvkDbConnectedObject> look(group.id, AcDb::kForRead);
    if (!look) return false;
    AcDbObjectId legStart = teeId;
    int legPort = 2;
    if (deadStart || deadEnd) {
        legStart = replaceByEndBend(group, run, teeId, role, deadEnd, frame, bends, look.get());
        if (legStart.isNull()) return true;
        legPort = 1;
    }
    legOfTee(group, run, teeId, legStart, legPort, deadStart || deadEnd, frame, bends, look.get());
    return true;
}

void NvkSanitaerAutoVerbinden::closeGroup(const GroupPipe& group, GroupRun& run)
{
    // The stretch after the last tee keeps the network whole up to the pipe's end; a pipe none
    // of whose tees was made stays as it is.
    if (run.made > 0) dropCrowdedStartBend(group, run, group.end);
    if (run.made > 0 && !run.cut && !run.running.isEqualTo(group.end)) {
        Open<nvkDbConnectedObject> look(group.id, AcDb::kForRead);
        if (look) networkPiece(run, look.get(), run.running, group.end);
    }
    if (run.made == 0) replacedPipes.erase(group.id);
    if (run.made > 0) standingLegs[group.id] = run.made;
}

int NvkSanitaerAutoVerbinden::routeGroup(AcDbObjectId pipeId, IdList tees)
{
    // The network pipe as it stands; it is erased at the end when pieces replaced it.
    GroupPipe group;
    if (!readGroupPipe(pipeId, group)) return 0;
    const auto medium =
        mediumCodes.find(FrameworkHelpers::DecomposeLayerPartDKey(group.layer, FrameworkHelpers::kMedium));
    currentType = medium == mediumCodes.end() ? 0 : medium->second;
    if (!chooseLegKind(group)) return 0;
    const std::vector<GroupWalk> order = orderAlongPipe(group, tees);
    GroupRun run;
    run.running = group.start;
    run.count = static_cast<int>(order.size());
    for (int i = 0; i < run.count; ++i) {
        if (!walkTee(group, run, order[i].tee, i)) return i;
        walkedTees[order[i].tee] = true;
    }
    closeGroup(group, run);
    return run.count;
}

AcDbObjectId NvkSanitaerAutoVerbinden::returnToLevel(const AcGePoint3d& fromPosition, const AcGeVector3d& along,
                                                    const AcGePoint3d& axis, double run,
                                                    const AcGePoint3d& target, const AcDbEntity* look,
                                                    AcDbObjectId bend45, AcDbObjectId pipeRecordId,
                                                    AcDbObjectId bend90)
{
    const double levelZ = axis.z;
    const double drop = levelZ - fromPosition.z;
    if (std::fabs(drop) <= tol.equalPoint() || bend45.isNull()) return AcDbObjectId();
    // The first bend turns back after the level run past the crossing pipe.
    const double pass = run;
    auto down = std::make_unique<nvkDbBogen>();
    takeLook(down.get(), look);
    down->setDataWithStartPoint(bend45, fromPosition + along * pass, along,
                                drop > 0.0 ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis, kPi / 4.0);
    const AcGePoint3d downIn = down->getAnschluss(0)->getPosition();
    const AcGePoint3d downOut = down->getAnschluss(1)->getPosition();
    const AcGeVector3d slope = down->getAnschluss(1)->getNormal();
    auto level = std::make_unique<nvkDbBogen>();
    takeLook(level.get(), look);
    const AcGeVector3d back = along - slope * along.dotProduct(slope);
    level->setDataWithStartPoint(bend45, downOut, slope, back.normal(), kPi / 4.0);
    const double rest = levelZ - level->getAnschluss(1)->getPosition().z;
    const double gap = slope.z != 0.0 ? rest / slope.z : -1.0;
    if (gap < kMinGap - tol.equalPoint()) return AcDbObjectId();
    level->transformBy(AcGeMatrix3d::translation(slope * gap));
    const AcGePoint3d levelIn = level->getAnschluss(0)->getPosition();
    const AcGePoint3d levelOut = level->getAnschluss(1)->getPosition();
    // The corner under or over the target must lie ahead of the level bend, with room for the
    // corner bend's own length.
    const AcGePoint3d corner(target.x, target.y, levelOut.z);
    double reach = 0.0;
    if (std::fabs(target.z - levelOut.z) > tol.equalPoint() && !bend90.isNull()) {
        auto trial = std::make_unique<nvkDbBogen>();
        takeLook(trial.get(), look);
        trial->setDataWithAxisPoint(bend90, corner, along,
                                    target.z > levelOut.z ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis, kPi / 2.0);
        reach = trial->getAnschluss(0)->getPosition().distanceTo(corner);
        // The joint parts (a reducer among them) must fit between the two as well.
        const auto* network = nvkDbConnectedObject::cast(look);
        nvkChainParts chain;
        const int found = chainBetween(chain, level.get(), 1, trial.get(), 0,
                                       network ? network->getPartsSetId() : AcDbObjectId(), unitFactor);
        deleteAll(chain);
        if (!found) return AcDbObjectId();
    }
    if ((corner - levelOut).dotProduct(along) < reach + kMinGap) return AcDbObjectId();
    nvkDbRohr* levelRun = newStraight(pipeRecordId, look, fromPosition, downIn);
    // A radiator leg's level run past the crossing pipe is a copy of the network pipe's
    // properties: it is insulated as the network is. The sloped pipe back to the leg's height
    // takes only the record.
    if (heating) takeInsulation(levelRun, nvkDbConnectedObject::cast(look));
    appendMade(levelRun);
    appendMade(down.release());
    appendMade(newStraight(pipeRecordId, look, downOut, levelIn));
    return appendMade(level.release());
}

// One leg as it is laid out: where it starts (moved on past a bypass), where it ends and what it
// is made of.
struct NvkSanitaerAutoVerbinden::Leg {
    AcDbObjectId startId;
    int startPort = 0;
    AcDbObjectId teeId, pipeId;
    int mode = kLegRigid;
    AcDbObjectId bend90, bend45, bend45Run;
    const LeadIn* lead = nullptr;
    AcGePoint3d target;
    PortRecord from;
    // The port the leg ends at (a height bend's outlet, a fixture's or radiator's connection).
    NvkAnschluss endPort;
    bool endPortKnown = false;
    AcDbObjectId heightBend;
    double inFront = kInFrontOfPort;
    bool sideways = false;
    const nvkDbConnectedObject* look = nullptr;
    AcDbObjectId partsSet;
    AcGeVector3d horizontal;
    bool crossing = false;
    // The height the leg runs at away from a bypass: the tee's (or end bend's) axis.
    AcGePoint3d axis;
    bool bypassed = false;
    AcDbObjectId bypassBend45, bypassPipe;
    double bypassRun = 0.0;
    std::unique_ptr<nvkDbBogen> guideBend;
    // The network's own pipe stands in for a chain that was not found: the leg is made, but
    // its connection is counted and named once it stands.
    bool chainMissing = false;
};

// The run at the start's height, an elbow under or over the target and a riser, laid out before
// anything goes in.
struct NvkSanitaerAutoVerbinden::LegCorner {
    AcGePoint3d corner;
    double rise = 0.0;
    std::unique_ptr<nvkDbBogen> elbow, turnIn;
    std::unique_ptr<nvkDbRohr> guide;
    nvkDbConnectedObject* runEnd = nullptr;
    AcGePoint3d riserStart, riserEnd;
    AcDbObjectId runPipeRecord;
};

void NvkSanitaerAutoVerbinden::legEnd(Leg& leg)
{
    leg.target = teeTargets[leg.teeId];
    leg.from = leg.lead ? PortRecord{leg.lead->fromPosition, leg.lead->fromNormal} : portOf(leg.startId, leg.startPort);
    // The leg ends at a port facing sideways (a wall disc, a radiator): it rises in front of the
    // port and turns into it.
    const auto heightBend = teeBends.find(leg.teeId);
    if (heightBend != teeBends.end() && !heightBend->second.isNull()) {
        leg.heightBend = heightBend->second;
        // Under plaster the height bend turns level into the wall: the leg runs the depth
        // behind it, rises there and turns back into it.
        Open<nvkDbConnectedObject> bend(leg.heightBend, AcDb::kForRead);
        if (bend && bend->getAnschluss(1)) {
            leg.endPort = *bend->getAnschluss(1);
            leg.endPortKnown = true;
            leg.inFront = underPlasterDepth;
            if (!leg.bend90.isNull()) {
                auto trial = std::make_unique<nvkDbBogen>();
                takeLook(trial.get(), bend.get());
                trial->setDataWithAxisPoint(leg.bend90, leg.endPort.getPosition(), AcGeVector3d::kZAxis,
                                            -leg.endPort.getNormal(), kPi / 2.0);
                leg.inFront =
                    std::max(leg.inFront, trial->getAnschluss(1)->getPosition().distanceTo(leg.endPort.getPosition()));
            }
        }
    } else {
        leg.endPortKnown = readReferencedPort(teePorts[leg.teeId], leg.endPort);
    }
    leg.sideways = leg.endPortKnown && leg.endPort.getNormal().isPerpendicularTo(AcGeVector3d::kZAxis, tol) &&
                   std::fabs(leg.endPort.getPosition().z - leg.from.position.z) > tol.equalPoint();
    if (leg.sideways && leg.target.isEqualTo(leg.endPort.getPosition(), tol))
        leg.target = leg.endPort.getPosition() + leg.endPort.getNormal() * leg.inFront;
}

bool NvkSanitaerAutoVerbinden::cornerMeetsPort(const Leg& leg) const
{
    // A radiator's connection facing the way the leg would rise (or drop) to it: a rigid corner
    // under (over) it would meet it from behind, so the corner turns away and the leg cannot
    // reach it. One hose bends round into it.
    if (heating && leg.mode != kLegContinuous && leg.heightBend.isNull() && leg.endPortKnown) {
        const double rise = leg.target.z - leg.from.position.z;
        const double facing = (rise > 0.0 ? 1.0 : -1.0) * leg.endPort.getNormal().z;
        if (std::fabs(rise) > tol.equalPoint() && facing > std::sin(tol.equalVector())) return false;
    }
    return true;
}

bool NvkSanitaerAutoVerbinden::legFrame(Leg& leg)
{
    leg.partsSet = leg.look->getPartsSetId();
    AcGeVector3d horizontal(leg.target.x - leg.from.position.x, leg.target.y - leg.from.position.y, 0.0);
    if (horizontal.length() < tol.equalPoint()) horizontal = AcGeVector3d(leg.from.normal.x, leg.from.normal.y, 0.0);
    if (horizontal.isZeroLength()) return false;
    leg.horizontal = horizontal.normal();
    leg.crossing = crossingFlags[leg.teeId];
    leg.axis = leg.from.position;
    Open<nvkDbConnectedObject> start(leg.startId, AcDb::kForRead);
    if (start) leg.axis = start->axisPoint();
    return true;
}

bool NvkSanitaerAutoVerbinden::routeFixtureHose(Leg& leg)
{
    // One hose from the tee through the corner under or over the target to the target. The
    // reducers of the chain a rigid leg would take sit on the branch first, end to end,
    // so that the hose starts at its own size.
    const AcGePoint3d& target = leg.target;
    const PortRecord& from = leg.from;
    AcGePoint3d hoseStart = from.position;
    const AcGePoint3d elbowAt(target.x, target.y, from.position.z);
    if (!leg.bend90.isNull() && std::fabs(target.z - from.position.z) > tol.equalPoint()) {
        auto elbow = std::make_unique<nvkDbBogen>();
        takeLook(elbow.get(), leg.look);
        elbow->setDataWithAxisPoint(leg.bend90, elbowAt, leg.horizontal,
                                    target.z > from.position.z ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis,
                                    kPi / 2.0);
        nvkChainParts chain;
        int found = 0;
        {
            Open<nvkDbConnectedObject> start(leg.startId, AcDb::kForRead);
            if (start)
                found = chainBetween(chain, start.get(), leg.startPort, elbow.get(), 0, leg.partsSet, unitFactor);
        }
        if (found) {
            AcArray<AcDbEntity*> reducers;
            placeTransitionChain(chain, leg.look, reducers, hoseStart, from.position);
            for (AcDbEntity* reducer : reducers) madeIds.append(reducer->objectId());
            for (AcDbEntity* part : chain)
                if (reducers.find(part) < 0) delete part;
        } else {
            deleteAll(chain);
        }
    }
    AcGePoint3dArray path;
    path.append(hoseStart);
    if (leg.crossing) {
        const AcGePoint3d bypass = bypassPoints[leg.teeId];
        path.append(AcGePoint3d(bypass.x, bypass.y, bypass.z));
    }
    const AcGePoint3d corner(target.x, target.y, from.position.z);
    if (!corner.isEqualTo(target, tol) && !corner.isEqualTo(from.position, tol)) path.append(corner);
    path.append(target);
    if (leg.sideways) path.append(leg.endPort.getPosition());
    const AcGeVector3d endDirection = (path.last() - path[path.length() - 2]).normal();
    const AcDbObjectId record =
        !flexRecordPref.isNull() && leg.look->isKindOf(nvkDbFlexRohr::desc()) ? flexRecordPref : chosenFlexRecord;
    return !appendMade(newFlexible(record, leg.look, path, -from.normal, endDirection)).isNull();
}

bool NvkSanitaerAutoVerbinden::guideBendFor(Leg& leg) const
{
    // A flexible radiator leg past a crossing pipe: a guide bend 500 out along the turned branch
    // gives the adapter chain its target (only the chain's reducers are placed); it is never
    // inserted.
    if (leg.mode == kLegRigid || !leg.crossing || leg.lead) return true;
    if (leg.bend90.isNull()) return false;
    leg.guideBend = std::make_unique<nvkDbBogen>();
    takeLook(leg.guideBend.get(), leg.look);
    AcGeVector3d side;
    {
        Open<nvkDbConnectedObject> start(leg.startId, AcDb::kForRead);
        if (start) side = start->normal();
    }
    if (side.isZeroLength() || side.isParallelTo(leg.from.normal)) side = leg.from.normal.perpVector();
    leg.guideBend->setDataWithStartPoint(leg.bend90, leg.from.position, leg.from.normal, side.normal(), kPi / 2.0);
    leg.guideBend->transformBy(AcGeMatrix3d::translation(leg.from.normal * kGuideReach));
    return true;
}

AcGePoint3d NvkSanitaerAutoVerbinden::placeReducers(Leg& leg, const nvkDbConnectedObject* towards)
{
    // The reducers of the chain a rigid leg would take towards the part, laid end to end from the
    // start so that the hose begins at its own size; where the last one ends (the start without).
    AcGePoint3d end = leg.from.position;
    nvkChainParts chain;
    int found = 0;
    {
        Open<nvkDbConnectedObject> start(leg.startId, AcDb::kForRead);
        if (start && towards)
            found = chainBetween(chain, start.get(), leg.startPort, towards, 0, leg.partsSet, unitFactor);
    }
    if (!found) {
        deleteAll(chain);
        return end;
    }
    AcArray<AcDbEntity*> reducers;
    placeTransitionChain(chain, leg.look, reducers, end, leg.from.position);
    for (AcDbEntity* reducer : reducers) madeIds.append(reducer->objectId());
    for (AcDbEntity* part : chain)
        if (reducers.find(part) < 0) delete part;
    return end;
}

AcGePoint3dArray NvkSanitaerAutoVerbinden::hoseStartPath(const Leg& leg, const AcGePoint3d& x)
{
    // A hose's first points: the end of the reducers and, past a crossing pipe, a lead along the
    // turned branch and the point over (under) the crossing pipe at the bypass height.
    AcGePoint3dArray path;
    path.append(x);
    if (leg.crossing && leg.guideBend) {
        path.append(x + leg.from.normal * kHoseLead);
        if (!bypassPoints[leg.teeId].isEqualTo(path.last(), tol)) path.append(bypassPoints[leg.teeId]);
    }
    return path;
}

bool NvkSanitaerAutoVerbinden::routeRadiatorHose(Leg& leg)
{
    // One hose from the reducers on the tee through the corner under (over) the connection up
    // to the radiator: the corner bend only shows the way and is not inserted.
    const AcDbObjectId hoseRecord =
        !flexRecordPref.isNull() && leg.look->isKindOf(nvkDbFlexRohr::desc()) ? flexRecordPref : chosenFlexRecord;
    if (hoseRecord.isNull()) return false;
    const AcGePoint3d& target = leg.target;
    const AcGePoint3d corner(target.x, target.y, leg.from.position.z);
    const double rise = target.z - leg.from.position.z;
    const bool level = std::fabs(rise) <= tol.equalPoint();
    std::unique_ptr<nvkDbConnectedObject> way;
    if (!level) {
        if (leg.bend90.isNull()) return false;
        auto cornerBend = std::make_unique<nvkDbBogen>();
        takeLook(cornerBend.get(), leg.look);
        cornerBend->setDataWithAxisPoint(leg.bend90, corner, leg.horizontal,
                                         rise > 0 ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis, kPi / 2.0);
        way = std::move(cornerBend);
    } else {
        way.reset(newStraight(pipeRecordPref, leg.look, target, target + leg.horizontal * 100.0));
    }
    NvkAnschluss radiator;
    const bool havePort = readReferencedPort(teePorts[leg.teeId], radiator);
    AcGePoint3dArray path =
        leg.lead ? leg.lead->path
                 : hoseStartPath(leg, placeReducers(leg, leg.guideBend ? static_cast<const nvkDbConnectedObject*>(
                                                                             leg.guideBend.get())
                                                                       : way.get()));
    auto add = [&](const AcGePoint3d& p) {
        if (!p.isEqualTo(path.last(), tol)) path.append(p);
    };
    if (!level) add(corner);
    AcGeVector3d endNormal;
    const bool hasHeightBend = !leg.heightBend.isNull();
    if (hasHeightBend && havePort) {
        // The hose takes the height bend's place: it swings out beyond the connection and
        // comes back into the radiator's connection; the bend (and the piece before it) go.
        Open<nvkDbBogen> bend(leg.heightBend, AcDb::kForWrite);
        if (bend) {
            const AcGePoint3d bendStart = bend->getAnschluss(0)->getPosition();
            const AcGeVector3d bendBack = bend->getAnschluss(0)->getNormal();
            add(underPlasterDepth > 0.0 ? target : target + radiator.getNormal() * (2.5 * bend->dn()));
            if (sideDistance) add(bend->getAnschluss(1)->getPosition());
            add(bendStart + bendBack * (bendStart.distanceTo(radiator.getPosition()) / 3.0));
            bend->erase();
        }
        const auto piece = heightBendPieces.find(leg.teeId);
        if (piece != heightBendPieces.end()) {
            Open<AcDbEntity> before(piece->second, AcDb::kForWrite);
            if (before) before->erase();
        }
        add(radiator.getPosition());
        endNormal = -radiator.getNormal();
    } else if (hasHeightBend) {
        // Under plaster the target lies the depth behind the bend: the hose comes forward from
        // there into the bend's outlet.
        add(target);
        add(leg.endPort.getPosition());
        endNormal = -leg.endPort.getNormal();
    } else if (havePort) {
        if (!level) add(corner + (radiator.getPosition() - corner) / 2.0);
        add(radiator.getPosition());
        endNormal = -radiator.getNormal();
    } else {
        add(target);
        endNormal = path.length() > 1 ? (path.last() - path[path.length() - 2]).normal() : leg.horizontal;
    }
    if (path.length() < 2) return true;
    return !appendMade(newFlexible(hoseRecord, leg.look, path, leg.lead ? leg.lead->startNormal : -leg.from.normal,
                                   endNormal))
                .isNull();
}

bool NvkSanitaerAutoVerbinden::swanNeckStart(Leg& leg)
{
    // Past a crossing pipe: the tee's branch leaves at 45 degrees; a 45 degree bend at the
    // bypass height turns the leg back to horizontal.
    if (leg.mode != kLegRigid || !leg.crossing || leg.from.normal.isPerpendicularTo(AcGeVector3d::kZAxis, tol))
        return true;
    const PortRecord from = leg.from;
    // The bypass keeps the size of the branch it starts from: a branch of the run's size
    // takes the run's 45 degree bends and pipe (the leg reduces after the bypass).
    double startDn = 0.0;
    {
        Open<nvkDbConnectedObject> start(leg.startId, AcDb::kForRead);
        const NvkAnschluss* port = start ? start->getAnschluss(leg.startPort) : nullptr;
        if (port) startDn = port->getDn();
    }
    const bool runSize = !leg.bend45Run.isNull() && std::fabs(startDn - leg.look->getAnschluss(0)->getDn()) < 1e-6;
    leg.bypassBend45 = runSize ? leg.bend45Run : leg.bend45;
    leg.bypassPipe = runSize ? pipeRecord : pipeRecordPref;
    if (leg.bypassBend45.isNull()) return false;
    auto* bend = new nvkDbBogen();
    takeLook(bend, leg.look);
    AcGeVector3d turn = leg.horizontal - from.normal * leg.horizontal.dotProduct(from.normal);
    if (turn.isZeroLength()) turn = upFor(from.normal);
    bend->setDataWithStartPoint(leg.bypassBend45, from.position, from.normal, turn.normal(), kPi / 4.0);
    // er: how far the bypass height lies beyond the bend's outlet as first placed; ev: the way
    // along the branch from that outlet to the bypass height (where the level line through the
    // bypass point meets the branch line).
    const AcGePoint3d outlet = bend->getAnschluss(1)->getPosition();
    const AcGePoint3d bypass = bypassPoints[leg.teeId];
    const double er = bypass.z - outlet.z;
    double ev = from.normal.z != 0.0 ? std::fabs(er / from.normal.z) : 0.0;
    {
        AcGeVector3d level = crossingDirs[leg.teeId];
        const NvkAnschluss* run = leg.look->getAnschluss(1);
        if (run && !level.isZeroLength()) {
            level.rotateBy(-kPi / 2.0, run->getNormal());
            AcGePoint3d meet;
            if (AcGeLine3d(bypass, level).intersectWith(AcGeLine3d(outlet, from.normal), meet, tol))
                ev = outlet.distanceTo(meet);
        }
    }
    // Only towards the bypass side: a branch that already passes the bypass height stays.
    if ((er < 0.0 && bypassBelow) || (er > 0.0 && !bypassBelow))
        bend->transformBy(AcGeMatrix3d::translation(from.normal * ev));
    // m: room for the bend's and the branch's sockets.
    double sockets = 0.0;
    {
        Open<nvkDbConnectedObject> start(leg.startId, AcDb::kForRead);
        if (const auto* fitting = start ? nvkDbPipeBaseObject::cast(start.get()) : nullptr)
            sockets = fitting->getMuffenTiefeAt(leg.startPort);
    }
    const double m = std::max(kMinGap, bend->getMuffenTiefeAt(0) + sockets);
    if (bend->getAnschluss(0)->getPosition().distanceTo(from.position) < m)
        bend->transformBy(AcGeMatrix3d::translation(from.normal * m));
    // The level run past the crossing pipe before the leg turns back to its own height.
    leg.bypassRun = std::max(m, crossingDistances[leg.teeId] - std::max(m, std::fabs(er)));
    // The piece between the tee and the bend: where the gap is too short for the joint
    // parts the bend moves on (the bypass height is then passed a little higher or lower).
    nvkChainParts chain;
    int found = 0;
    {
        Open<nvkDbConnectedObject> a(leg.startId, AcDb::kForRead);
        if (!a) {
            delete bend;
            return false;
        }
        for (int tries = 0; tries < kChainTries && !found; ++tries) {
            deleteAll(chain);
            found = chainBetween(chain, a.get(), leg.startPort, bend, 0, leg.partsSet, unitFactor);
            if (!found) bend->transformBy(AcGeMatrix3d::translation(from.normal * kChainStep));
        }
    }
    if (!found) {
        deleteAll(chain);
        delete bend;
        return false;
    }
    const PortRecord next{bend->getAnschluss(1)->getPosition(), bend->getAnschluss(1)->getNormal()};
    for (AcDbEntity* part : chain) {
        part->setLayer(leg.look->layerId());
        appendMade(part);
    }
    const AcDbObjectId bendId = appendMade(bend);
    if (bendId.isNull()) return false;
    leg.from = next;
    leg.startId = bendId;
    leg.startPort = 1;
    leg.bypassed = true;
    return true;
}

void NvkSanitaerAutoVerbinden::swanNeckEnd(Leg& leg)
{
    // Past the crossing pipe the leg goes back to its own height: a 45 degree bend towards it
    // and one that levels out again. Where the corner under or over the target comes too
    // soon for them, the leg stays at the bypass height.
    if (!leg.bypassed) return;
    const AcDbObjectId levelId =
        returnToLevel(leg.from.position, leg.from.normal, leg.axis, leg.bypassRun, leg.target,
                      leg.look, leg.bypassBend45, leg.bypassPipe, leg.bend90);
    if (levelId.isNull()) return;
    leg.startId = levelId;
    leg.startPort = 1;
    leg.from = portOf(levelId, 1);
}

bool NvkSanitaerAutoVerbinden::layOutCorner(Leg& leg, LegCorner& c) const
{
    // The run at the start's height, an elbow under or over the target and a riser. The way is
    // laid out first; nothing goes in when the target lies too near for the elbow.
    const AcGePoint3d& target = leg.target;
    c.runPipeRecord = pipeRecordPref;
    c.corner = AcGePoint3d(target.x, target.y, leg.from.position.z);
    c.rise = target.z - leg.from.position.z;
    c.riserEnd = target;
    if (std::fabs(c.rise) > tol.equalPoint()) {
        const AcGeVector3d vertical = c.rise > 0 ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis;
        c.elbow = std::make_unique<nvkDbBogen>();
        takeLook(c.elbow.get(), leg.look);
        c.elbow->setDataWithAxisPoint(leg.bend90, c.corner, leg.horizontal, vertical, kPi / 2.0);
        c.runEnd = c.elbow.get();
        c.riserStart = c.elbow->getAnschluss(1)->getPosition();
        if (leg.sideways) {
            c.turnIn = std::make_unique<nvkDbBogen>();
            takeLook(c.turnIn.get(), leg.look);
            c.turnIn->setDataWithAxisPoint(leg.bend90, target, vertical, -leg.endPort.getNormal(), kPi / 2.0);
            c.riserEnd = c.turnIn->getAnschluss(0)->getPosition();
        }
        if (!c.riserStart.isEqualTo(c.riserEnd, tol) &&
            (c.riserEnd - c.riserStart).dotProduct(AcGeVector3d::kZAxis) * c.rise <= 0.0)
            return false;
        // A riser shorter than the shortest pipe cannot be built: the target is out of reach
        // (an elbow whose outlet lies on it needs none).
        if (!c.riserStart.isEqualTo(c.riserEnd, tol) &&
            c.riserStart.distanceTo(c.riserEnd) < kLeastPipe - tol.equalPoint())
            return false;
    } else {
        // Level with the target: the run ends on it (a guide pipe beyond it gives the port).
        c.guide.reset(newStraight(c.runPipeRecord, leg.look, target, target + leg.horizontal * 100.0));
        c.runEnd = c.guide.get();
    }
    return true;
}

AcDbEntity* NvkSanitaerAutoVerbinden::legPiece(const Leg& leg, const AcGePoint3d& a, const AcGePoint3d& b) const
{
    // Between rigid bends: straight pipes, or hoses of the network's own set when the network
    // pipe is flexible.
    if (leg.mode == kLegPieces)
        return newFlexible(flexRecordPref, leg.look, twoPoints(a, b), (a - b).normal(), (b - a).normal());
    nvkDbRohr* piece = newStraight(pipeRecordPref, leg.look, a, b);
    // A radiator leg's straight piece is a copy of the network pipe's properties: it is insulated
    // as the network is.
    if (heating) takeInsulation(piece, leg.look);
    return piece;
}

bool NvkSanitaerAutoVerbinden::joinToCorner(Leg& leg, LegCorner& c)
{
    if (leg.mode == kLegPieces) {
        const AcGePoint3d x =
            placeReducers(leg, leg.guideBend ? static_cast<const nvkDbConnectedObject*>(leg.guideBend.get()) : c.runEnd);
        AcGePoint3dArray path = hoseStartPath(leg, x);
        const AcGePoint3d reach = c.runEnd->getAnschluss(0)->getPosition();
        if (!reach.isEqualTo(path.last(), tol)) path.append(reach);
        if (path.length() > 1) {
            const AcGeVector3d endNormal = c.elbow ? leg.horizontal : (reach - path[path.length() - 2]).normal();
            appendMade(newFlexible(flexRecordPref, leg.look, path, -leg.from.normal, endNormal));
        }
        return true;
    }
    nvkChainParts chain;
    int found = 0;
    {
        Open<nvkDbConnectedObject> a(leg.startId, AcDb::kForRead);
        if (a) found = chainBetween(chain, a.get(), leg.startPort, c.runEnd, 0, leg.partsSet, unitFactor);
    }
    if (!found) {
        deleteAll(chain);
        // A radiator's end bend without a swan neck: the network's own pipe runs on from its
        // outlet to where the chain should have ended, straight along the leg (a pipe
        // towards the connection itself would leave the bend at a slant, joined to
        // nothing); counted, so that the planner checks the size there. It is a copy of
        // the network pipe, its insulation included.
        const AcGePoint3d reach = c.runEnd->getAnschluss(0)->getPosition();
        const AcGeVector3d way = reach - leg.from.position;
        const bool endBend = leg.startId != leg.teeId && !leg.bypassed && !leg.crossing;
        // It must meet the corner's inlet face to face: a corner that turns back towards the
        // end bend (its connection lies behind the bend's outlet) is not reached this way.
        if (!heating || !endBend || way.length() < kLeastPipe ||
            !way.normal().isCodirectionalTo(leg.from.normal, NvkAnschluss::getTol()) ||
            !c.runEnd->getAnschluss(0)->getNormal().isCodirectionalTo(-leg.from.normal, NvkAnschluss::getTol()))
            return false;
        nvkDbRohr* copy = newStraight(leg.look->getPartRecId(), leg.look, leg.from.position, reach);
        takeInsulation(copy, leg.look);
        if (appendMade(copy).isNull()) return false;
        leg.chainMissing = true;
    }
    for (AcDbEntity* part : chain) {
        if (auto* pipe = nvkDbRohr::cast(part)) c.runPipeRecord = pipe->getPartRecId();
        part->setLayer(leg.look->layerId());
        appendMade(part);
    }
    return true;
}

void NvkSanitaerAutoVerbinden::insertCornerAndRiser(const Leg& leg, LegCorner& c)
{
    if (!c.elbow) return;
    appendMade(c.elbow.release());
    if (!c.riserStart.isEqualTo(c.riserEnd, tol)) appendMade(legPiece(leg, c.riserStart, c.riserEnd));
    if (c.turnIn) {
        const AcGePoint3d last = c.turnIn->getAnschluss(1)->getPosition();
        appendMade(c.turnIn.release());
        if (!last.isEqualTo(leg.endPort.getPosition(), tol))
            appendMade(legPiece(leg, last, leg.endPort.getPosition()));
    }
}

bool NvkSanitaerAutoVerbinden::routeLeg(AcDbObjectId startId, int startPort, AcDbObjectId teeId, AcDbObjectId pipeId,
                                        int legMode, AcDbObjectId bend90, AcDbObjectId bend45,
                                        AcDbObjectId bend45Run, const LeadIn* lead)
{
    Leg leg;
    leg.startId = startId;
    leg.startPort = startPort;
    leg.teeId = teeId;
    leg.pipeId = pipeId;
    leg.mode = legMode;
    leg.bend90 = bend90;
    leg.bend45 = bend45;
    leg.bend45Run = bend45Run;
    leg.lead = lead;
    legEnd(leg);
    if (!cornerMeetsPort(leg)) return false;
    const int mark = madeIds.length();
    Open<nvkDbConnectedObject> look(pipeId, AcDb::kForRead);
    if (!look) return false;
    leg.look = look.get();
    if (!legFrame(leg)) return false;
    // A leg whose pipe or hose would run through a pipe of the drawing clashes with it as a
    // corner standing inside one does: the leg is not made.
    if (legMode == kLegContinuous && !heating) return routeFixtureHose(leg) && !runsThroughAPipe(mark, pipeId);
    if (!guideBendFor(leg)) return false;
    if (legMode == kLegContinuous)
        return routeRadiatorHose(leg) && radiatorPortFits(leg, mark) && !runsThroughAPipe(mark, pipeId);
    if (!swanNeckStart(leg)) return false;
    swanNeckEnd(leg);
    LegCorner corner;
    if (!layOutCorner(leg, corner)) return false;
    // A corner under (over) the target that would stand inside another pipe, one crossing the
    // leg's way at its end, clashes with it: the leg is not made.
    if (corner.elbow && insideAPipe(corner.corner, pipeId)) return false;
    if (!joinToCorner(leg, corner)) return false;
    insertCornerAndRiser(leg, corner);
    // A riser that reaches its port from behind (a leg lifted over a crossing above a port that
    // faces down, or dropped under one that faces up) cannot be joined to it: the leg is not
    // made rather than left beside the port with both ends open.
    if (leg.endPortKnown) {
        IdList parts;
        for (int k = mark; k < madeIds.length(); ++k) parts.append(madeIds[k]);
        int port = 0;
        if (madePartFacing(parts, leg.endPort, port).isNull()) return false;
    }
    if (!radiatorPortFits(leg, mark)) return false;
    if (runsThroughAPipe(mark, pipeId)) return false;
    // Named once, and only when the leg stands: a leg taken back afterwards is named as not made.
    if (leg.chainMissing) failTeeConnection(teeId, kNoChainToConnection);
    return true;
}

AcDbObjectId NvkSanitaerAutoVerbinden::madePartFacing(const IdList& parts, const NvkAnschluss& at, int& port) const
{
    for (const AcDbObjectId& id : parts) {
        Open<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (!part || part->isErased()) continue;
        for (int p = 0; p < part->anschlussAnzahl(false); ++p) {
            const NvkAnschluss* own = part->getAnschluss(p);
            if (own && own->isFree() && own->getPosition().isEqualTo(at.getPosition(), NvkAnschluss::getTol()) &&
                own->getNormal().dotProduct(at.getNormal()) < 0.0) {
                port = p;
                return id;
            }
        }
    }
    return AcDbObjectId();
}

bool NvkSanitaerAutoVerbinden::makeRoomBefore(AcDbObjectId endId, int portNumber, const NvkAnschluss& radiator,
                                              const AcGePoint3d& room) const
{
    // The joint parts lie along the connection's normal; the pipe (or the hose's last stretch)
    // runs that way too and keeps at least the shortest pipe beyond them.
    const AcGePoint3d at = radiator.getPosition();
    const AcGeVector3d out = radiator.getNormal().normal();
    if (!(room - at).isCodirectionalTo(out, NvkAnschluss::getTol())) return false;
    auto leaves = [&](const AcGePoint3d& other) {
        return (other - at).isCodirectionalTo(out, NvkAnschluss::getTol()) &&
               (other - room).dotProduct(out) >= kLeastPipe - tol.equalPoint();
    };
    if (Open<nvkDbRohr> pipe(endId, AcDb::kForWrite); pipe) {
        const AcGePoint3d other = portNumber == 0 ? pipe->endPoint() : pipe->startPoint();
        if (!leaves(other)) return false;
        return (portNumber == 0 ? pipe->setGeometry(room, other, upFor(other - room))
                                : pipe->setGeometry(other, room, upFor(room - other))) != 0;
    }
    Open<nvkDbFlexRohr> hose(endId, AcDb::kForWrite);
    if (!hose) return false;
    AcGePoint3dArray points = hose->getControlPoints();
    if (points.length() < 2) return false;
    const int last = portNumber == 0 ? 0 : points.length() - 1;
    const int next = portNumber == 0 ? 1 : points.length() - 2;
    if (!points[last].isEqualTo(at, NvkAnschluss::getTol()) || !leaves(points[next])) return false;
    points[last] = room;
    return hose->setGeometry(points, hose->richtVecFirstAns(), hose->richtVecSecondAns()) != 0;
}

bool NvkSanitaerAutoVerbinden::radiatorPortFits(const Leg& leg, int mark)
{
    // The part of the leg (or the height bend, or the piece before it) that ends on the
    // radiator's connection must join it: the joint parts the search finds between the two go in
    // front of the connection and the pipe or hose there gives way to them. Without joint parts,
    // or without a pipe or hose that leaves room for them, the connection is not made.
    NvkAnschluss radiator;
    if (!heating || !readReferencedPort(teePorts[leg.teeId], radiator)) return true;
    IdList parts;
    for (int k = mark; k < madeIds.length(); ++k) parts.append(madeIds[k]);
    for (const IdMap<AcDbObjectId>* made : {&teeBends, &heightBendPieces})
        if (const auto found = made->find(leg.teeId); found != made->end()) parts.append(found->second);
    int portNumber = 0;
    const AcDbObjectId endId = madePartFacing(parts, radiator, portNumber);
    if (endId.isNull()) return true;
    nvkChainParts chain;
    NvkAnschluss freeEnd;
    int freeNumber = 0;
    CString message;
    int found = 0;
    AcDbObjectId set1, set2;
    {
        Open<nvkDbConnectedObject> end(endId, AcDb::kForRead);
        if (!end) return false;
        set1 = set2 = end->getPartsSetId();
        found = findUebergaengeFromPoint(chain, &freeEnd, freeNumber, message, unitFactor, radiator,
                                         *end->getAnschluss(portNumber), set1, set2, 0, 0, 0);
    }
    if (found && chain.isEmpty()) return true;
    const AcGePoint3d at = radiator.getPosition();
    const AcGePoint3d room = freeEnd.getPosition();
    bool made = false;
    if (found) made = makeRoomBefore(endId, portNumber, radiator, room);
    if (!made) {
        deleteAll(chain);
        acutPrintf(L"\n%ls %.0f,%.0f,%.0f: %ls", nvkTubeplanText(L"Anschluss bei").c_str(), at.x, at.y, at.z,
                   nvkTubeplanText(kNoRadiatorJoint).c_str());
        legFailureNamed = true;
        return false;
    }
    Open<nvkDbConnectedObject> look(leg.pipeId, AcDb::kForRead);
    for (AcDbEntity* part : chain) {
        if (look) part->setLayer(look->layerId());
        appendMade(part);
    }
    return true;
}

void NvkSanitaerAutoVerbinden::joinMadeParts()
{
    struct Free {
        AcDbObjectId id;
        int port;
        AcGePoint3d position;
        AcGeVector3d normal;
        bool taken = false;
    };
    std::vector<Free> ports;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells;
    auto collect = [&](const AcDbObjectId& id) {
        Open<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (!part || part->isErased()) return;
        for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
            const NvkAnschluss* p = part->getAnschluss(k);
            if (!p || !p->isFree()) continue;
            cells[cellOf(p->getPosition())].push_back(ports.size());
            ports.push_back({id, k, p->getPosition(), p->getNormal()});
        }
    };
    for (const AcDbObjectId& id : madeIds) collect(id);
    // The parts the replaced pipes were joined to, and the fixtures' components.
    for (const AcDbObjectId& id : freedNeighbourIds) collect(id);
    for (const AcDbObjectId& id : componentIds) collect(id);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].taken) continue;
        const Cell c = cellOf(ports[i].position);
        for (std::int64_t dx = -1; dx <= 1 && !ports[i].taken; ++dx)
            for (std::int64_t dy = -1; dy <= 1 && !ports[i].taken; ++dy)
                for (std::int64_t dz = -1; dz <= 1 && !ports[i].taken; ++dz) {
                    const auto it = cells.find({c.x + dx, c.y + dy, c.z + dz});
                    if (it == cells.end()) continue;
                    for (std::size_t j : it->second) {
                        Free& other = ports[j];
                        if (j == i || other.taken || other.id == ports[i].id) continue;
                        if (!other.position.isEqualTo(ports[i].position, NvkAnschluss::getTol()) ||
                            !other.normal.isParallelTo(ports[i].normal, NvkAnschluss::getTol()) ||
                            other.normal.dotProduct(ports[i].normal) > 0.0)
                            continue;
                        if (nvkDbConnectedObject::connectAnschluesse(ports[i].id, ports[i].port, other.id,
                                                                     other.port) == Acad::eOk) {
                            ports[i].taken = other.taken = true;
                            break;
                        }
                    }
                }
    }
}

void NvkSanitaerAutoVerbinden::eraseReplacedPipes()
{
    for (const AcDbObjectId& pipeId : pipeIds) {
        const auto replaced = replacedPipes.find(pipeId);
        if (replaced == replacedPipes.end() || !replaced->second) continue;
        int ports = 0;
        {
            Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
            if (!pipe) continue;
            ports = pipe->anschlussAnzahl(false);
            pipe->getConnectedEntities(freedNeighbourIds);
        }
        // The neighbours' ports are set free for the pieces that take the pipe's place.
        for (int k = 0; k < ports; ++k) nvkDbConnectedObject::disconnectAnschluss(pipeId, k);
        Open<nvkDbConnectedObject> pipe(pipeId, AcDb::kForWrite);
        if (pipe) pipe->erase();
    }
}

void NvkSanitaerAutoVerbinden::beginRun(bool heatingRun)
{
    initCodeTables();
    heating = heatingRun;
    failureCount = 0;
    countedLoopDiscs.clear();
    stopped = false;
    for (IdList* list : {&fixtureIds, &pipeIds, &componentIds, &allPipeIds, &selectedIds}) list->setLogicalLength(0);
    blockTypes.clear();
    bypassPoints.clear();
}

void NvkSanitaerAutoVerbinden::finishRun()
{
    if (!stopped) {
        if (flexInEffect || (flexWanted && !chosenFlexRecord.isNull())) {
            for (const AcDbObjectId& id : auxBendIds) {
                Open<AcDbEntity> bend(id, AcDb::kForWrite);
                if (bend) bend->erase();
            }
        }
        eraseReplacedPipes();
    }
    joinMadeParts();
    reportFailures();
}

void NvkSanitaerAutoVerbinden::reportFailures() const
{
    if (failureCount == 0) return;
    const std::wstring format = nvkTubeplanText(
        L"Verbindung konnte in %i Fällen nicht hergestellt werden. Bitte prüfen Sie das Rohrsystem und die "
        L"Anschlußnennweite");
    std::wstring text;
    const std::size_t at = format.find(L"%i");
    text = at == std::wstring::npos ? format
                                    : format.substr(0, at) + std::to_wstring(failureCount) + format.substr(at + 2);
    AfxMessageBox(text.c_str(), MB_ICONWARNING);
}
