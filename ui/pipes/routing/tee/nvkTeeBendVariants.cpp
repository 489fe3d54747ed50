#include "nvkTeeBendVariants.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeRay3d.h"
#include "GeometryConstants.h"
#include "nvkConnectWeg.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPipeAutoConnect.h"
#include "nvkTeeVariants.h"
#include "nvkUebergangSearch.h"

namespace {

AcDbObjectId appendToDrawing(AcDbEntity* entity)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId id;
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    if (space->appendAcDbEntity(id, entity) != Acad::eOk) id = AcDbObjectId();
    space->close();
    if (!id.isNull()) entity->close();
    return id;
}

void eraseId(AcDbObjectId id)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) return;
    entity->erase();
    entity->close();
}

template <class T>
T* cloneOf(const AcDbEntity* entity)
{
    return entity ? T::cast(entity->clone()) : nullptr;
}

void deleteAll(nvkChainParts& parts)
{
    for (AcDbEntity* entity : parts) {
        if (entity && entity->objectId().isNull()) delete entity;
    }
    parts.removeAll();
}

void moveEntity(AcDbEntity* entity, const AcGeVector3d& by)
{
    if (entity && by.length() > 1e-12) entity->transformBy(AcGeMatrix3d::translation(by));
}

// The tee moved so that its axis point lies at `point`.
void moveTeeTo(nvkDbTStueck* tee, const AcGePoint3d& point) { moveEntity(tee, point - tee->axisPoint()); }

bool hasDataCategory(const nvkPartsDataDict* table)
{
    const std::wstring category = table->getDataCategory();
    return !category.empty() && category != L"0";
}

// Closest points of the port ray and the pipe axis line.
void closestPoints(const AcGePoint3d& rayStart, const AcGeVector3d& rayDir, const AcGeLineSeg3d& axis,
                   AcGePoint3d& onRay, AcGePoint3d& onAxis)
{
    const AcGeVector3d u = rayDir.normal();
    const AcGeVector3d v = axis.direction();
    const AcGeVector3d w = rayStart - axis.startPoint();
    const double b = u.dotProduct(v);
    const double d = u.dotProduct(w);
    const double e = v.dotProduct(w);
    const double denominator = 1.0 - b * b;
    double s = 0.0;
    double t = e;
    if (denominator > 1e-12) {
        s = (b * e - d) / denominator;
        t = (e - b * d) / denominator;
    }
    if (s < 0.0) {
        s = 0.0;
        t = e;
    }
    onRay = rayStart + u * s;
    onAxis = axis.startPoint() + v * t;
}

struct Candidate {
    double degrees;
    AcDbObjectId row;
    bool categorised;
};

// What the chain searches of one candidate share: the sets they settle on, carried from one search
// to the next, and their answers.
struct ChainSearch {
    AcDbObjectId set1, set2;
    CString message;
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    int option = 0;
    double unit = 1.0;
};

class BendVariants {
public:
    BendVariants(const nvkTeeBendVariantJob& job, nvkTeeVariantList& variants) : m_job(job), m_variants(variants) {}
    nvkBendVariantsOutcome run();

private:
    // Case A; true when a variant was appended.
    bool bendOnPortAxis(const Candidate& candidate, const AcGePoint3d& meeting);
    nvkDbBogen* placeBendOnPortAxis(const Candidate& candidate, const AcGePoint3d& meeting);
    bool teeFitsBend(const nvkDbBogen* bend, ChainSearch& search);
    bool chainsToBend(nvkDbBogen* bend, ChainSearch& search, nvkChainParts& chain1, nvkChainParts& chain2);
    void alignReducer(nvkDbTStueck* teeClone, const nvkDbBogen* bend, nvkChainParts& chain1);
    // Case B; false when the whole operation must end (an appended clone did not open).
    bool bendAtPort(const Candidate& candidate);
    void routeVariants(AcDbObjectId teeId, AcDbObjectId bendId, const nvkDbTStueck* teeTemplate,
                       const nvkDbBogen* bendTemplate, bool& abort);

    const nvkTeeBendVariantJob& m_job;
    nvkTeeVariantList& m_variants;
};

nvkBendVariantsOutcome BendVariants::run()
{
    nvkDbTStueck* tee = m_job.templateTee;
    if (!tee) return nvkBendVariantsOutcome::Done;
    AcDbObjectIdArray tables;
    {
        AcDbObjectPointer<nvkPartsSet> set(tee->getPartsSetId(), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return nvkBendVariantsOutcome::Done;
        const NvkAnschluss* branch = tee->getAnschluss(2);
        set->getDataDicts(L"Boegen", branch ? branch->getSystemDruck() : 0.0, tables);
        const int at = tables.find(set->getLruDictFor(L"Boegen"));
        if (at > 0) {
            const AcDbObjectId lastUsed = tables[at];
            tables.removeAt(at);
            tables.insertAt(0, lastUsed);
        }
    }
    if (tables.isEmpty()) return nvkBendVariantsOutcome::NoBendTable;

    const AcGePoint3d origin = tee->axisPoint();
    const NvkAnschluss* firstBranch = tee->getAnschluss(2);
    if (!firstBranch) return nvkBendVariantsOutcome::Done;
    // Every candidate seeks its turn from the branch as it stood before the first: the search
    // finds the solution nearest its start, so a turn left by a candidate that failed would
    // steer a later one to the other solution, one the chains cannot close.
    const AcGeVector3d startBranch = firstBranch->getNormal().normal();
    const AcGeVector3d d = m_job.sourcePort.getNormal().normal();
    const AcGePoint3d portPosition = m_job.sourcePort.getPosition();
    for (AcDbObjectId tableId : tables) {
        bool categorised = false;
        {
            AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            categorised = hasDataCategory(table.object());
        }
        for (const nvkBendCandidate& c : nvkBendCandidates(tableId, m_job.sourcePort.getDn())) {
            const Candidate candidate{c.degrees, c.row, categorised};
            moveTeeTo(tee, origin);
            // Turn the branch about the run until it meets the angle.
            const NvkAnschluss* inlet = tee->getAnschluss(0);
            const NvkAnschluss* branch = tee->getAnschluss(2);
            if (!inlet || !branch) return nvkBendVariantsOutcome::Done;
            const AcGeVector3d runAxis = inlet->getNormal().normal();
            // Measured square to the run: an angled tee's branch leans along it.
            const AcGeVector3d now = branch->getNormal().normal();
            const double back = (now - runAxis * now.dotProduct(runAxis))
                                    .angleTo(startBranch - runAxis * startBranch.dotProduct(runAxis), runAxis);
            if (std::abs(back) > 1e-12 && std::abs(back - 2.0 * kPi) > 1e-12) {
                tee->transformBy(AcGeMatrix3d::rotation(back, runAxis, inlet->getPosition()));
                inlet = tee->getAnschluss(0);
                branch = tee->getAnschluss(2);
                if (!inlet || !branch) return nvkBendVariantsOutcome::Done;
            }
            AcGePoint3d onRay, onAxis;
            closestPoints(portPosition, d, m_job.pipeAxis, onRay, onAxis);
            double rotation = 0.0;
            if (!nvkFindBranchRotation(rotation, branch->getNormal().normal(), inlet->getNormal().normal(), d, onRay,
                                       onAxis, candidate.degrees * kPi / 180.0, m_job.angleTolerance,
                                       m_job.slopeActive))
                continue;
            if (std::abs(rotation) > 1e-12)
                tee->transformBy(AcGeMatrix3d::rotation(rotation, inlet->getNormal().normal(), inlet->getPosition()));
            // The tee plane decides between a bend on the port's axis and a bend at the port.
            const NvkAnschluss* outlet = tee->getAnschluss(1);
            const AcGePlane teePlane(tee->getAnschluss(0)->getPosition(), outlet->getNormal(), tee->branchDirection());
            AcGePoint3d meeting;
            const AcGeRay3d ray(portPosition, d);
            if (ray.intersectWith(teePlane, meeting)) {
                if (bendOnPortAxis(candidate, meeting) && candidate.categorised) break;
            } else if (!candidate.categorised) {
                if (!bendAtPort(candidate)) return nvkBendVariantsOutcome::Abort;
            }
        }
    }
    moveTeeTo(tee, origin);
    return nvkBendVariantsOutcome::Done;
}

// The bend with its corner where the port's axis meets the tee's plane, turned towards the tee's
// branch and started in front of the port; the tee moves onto the pipe where the bend's outlet
// meets it. Null when the branch lies along the port's axis.
nvkDbBogen* BendVariants::placeBendOnPortAxis(const Candidate& candidate, const AcGePoint3d& meeting)
{
    nvkDbTStueck* tee = m_job.templateTee;
    const AcGeVector3d d = m_job.sourcePort.getNormal().normal();
    const AcGePoint3d portPosition = m_job.sourcePort.getPosition();
    const AcGeVector3d teeBranch = tee->getAnschluss(2)->getNormal().normal();
    const AcGeVector3d turn = d.crossProduct(teeBranch.crossProduct(-d));
    if (turn.length() < 1e-12) return nullptr;
    auto* bend = new nvkDbBogen();
    bend->setLayer(tee->layerId());
    bend->setDataWithAxisPoint(candidate.row, meeting, d, turn.normal(), candidate.degrees * kPi / 180.0);
    const AcGeTol& tol = NvkAnschluss::getTol();
    AcGePoint3d hit;
    // The bend must start in front of the port.
    if (!AcGeRay3d(portPosition, d).intersectWith(bend->getAnschluss(0)->getPlane(), hit, tol)) {
        const AcGeVector3d shift = portPosition - bend->getAnschluss(0)->getPosition();
        moveEntity(bend, shift);
        moveEntity(tee, shift);
    }
    const NvkAnschluss* bendOut = bend->getAnschluss(1);
    const AcGeRay3d outRay(bendOut->getPosition(), bendOut->getNormal());
    AcGePoint3d onAxis;
    // Only a meeting on the pipe itself moves the tee there.
    if (!outRay.intersectWith(tee->getAnschluss(2)->getPlane(), hit, tol) &&
        outRay.intersectWith(m_job.pipeAxis, onAxis, tol)) {
        moveTeeTo(tee, onAxis);
    }
    return bend;
}

// Whether a chain joins the tee's branch to the bend (tried without placing), after which the
// tee's axis point goes where the bend's corner projects onto the run's plane; a tee beyond the
// pipe's ends needs the nearer end free (the pipe is lengthened to it).
bool BendVariants::teeFitsBend(const nvkDbBogen* bend, ChainSearch& search)
{
    nvkDbTStueck* tee = m_job.templateTee;
    const AcGeTol& tol = NvkAnschluss::getTol();
    {
        nvkChainParts test;
        const int found =
            findUebergaengeBetweenParts(test, &search.freeEnd, search.freeNumber, search.message, search.unit, tee, 2,
                                        bend, 1, search.set1, search.set2, 0, search.option, 0);
        deleteAll(test);
        if (!found) return false;
    }
    const AcGeVector3d outletDir = tee->getAnschluss(1)->getNormal().normal();
    const AcGeVector3d storedBranch = tee->branchDirection().normal();
    const AcGeVector3d across = outletDir.crossProduct(storedBranch);
    if (across.length() > 1e-12) {
        const AcGePlane runPlane(tee->getAnschluss(0)->getPosition(), outletDir, across.normal());
        AcGePoint3d projected;
        if (AcGeLine3d(bend->axisPoint(), storedBranch).intersectWith(runPlane, projected)) moveTeeTo(tee, projected);
    }
    if (m_job.pipeAxis.isOn(tee->axisPoint(), tol)) return true;
    nvkDbConnectedObject* pipe = nullptr;
    if (acdbOpenObject(pipe, m_job.pipeId, AcDb::kForWrite) != Acad::eOk) return true;
    const AcGePoint3d axis = tee->axisPoint();
    const int end = axis.distanceTo(pipe->startPoint()) < axis.distanceTo(pipe->endPoint()) ? 0 : 1;
    const bool free = pipe->getAnschluss(end) && pipe->getAnschluss(end)->isFree();
    pipe->close();
    return free;
}

// The chain from the tee's branch to the bend's outlet and the chain from the source port to the
// bend's inlet (the bend first pulled back to the port when it starts too close to it); false,
// with the chains deleted, when either is not found.
bool BendVariants::chainsToBend(nvkDbBogen* bend, ChainSearch& search, nvkChainParts& chain1, nvkChainParts& chain2)
{
    nvkDbTStueck* tee = m_job.templateTee;
    const AcGePoint3d portPosition = m_job.sourcePort.getPosition();
    if (bend->getAnschluss(0)->getPosition().distanceTo(portPosition) < bend->getMuffenTiefeAt(0) + 10.0) {
        moveEntity(bend, portPosition - bend->getAnschluss(0)->getPosition());
    }
    if (!findUebergaengeBetweenParts(chain1, &search.freeEnd, search.freeNumber, search.message, search.unit, tee, 2,
                                     bend, 1, search.set1, search.set2, 2, search.option, 0)) {
        deleteAll(chain1);
        return false;
    }
    nvkDbConnectedObject* source = nullptr;
    if (acdbOpenObject(source, m_job.sourcePart, AcDb::kForWrite) != Acad::eOk) {
        deleteAll(chain1);
        return false;
    }
    const NvkAnschluss sourceCopy = m_job.sourcePort;
    const int found = findUebergaengeFromAnschluss(chain2, &search.freeEnd, search.freeNumber, search.message,
                                                   search.unit, sourceCopy, bend, 0, search.set1, search.set2, 2, 1, 0);
    source->close();
    if (!found) {
        deleteAll(chain1);
        deleteAll(chain2);
        return false;
    }
    return true;
}

// Reducer alignment: the last transition of chain 1 and the tee slide along the run while the
// transition's outer port lines up better with the bend's outlet; the last pipe of the chain
// then runs between the two.
void BendVariants::alignReducer(nvkDbTStueck* teeClone, const nvkDbBogen* bend, nvkChainParts& chain1)
{
    nvkDbUebergang* lastTransition = nullptr;
    nvkDbRohr* lastPipe = nullptr;
    for (AcDbEntity* e : chain1) {
        if (auto* t = nvkDbUebergang::cast(e)) lastTransition = t;
        if (auto* p = nvkDbRohr::cast(e)) lastPipe = p;
    }
    if (!lastTransition || !teeClone) return;
    const double unit = m_job.unitFactor;
    const AcGePoint3d branchPort = teeClone->getAnschluss(2)->getPosition();
    const NvkAnschluss* p0 = lastTransition->getAnschluss(0);
    const NvkAnschluss* p1 = lastTransition->getAnschluss(1);
    const int outer = p0->getPosition().distanceTo(branchPort) > p1->getPosition().distanceTo(branchPort) ? 0 : 1;
    const AcGeVector3d run = teeClone->runDirection().normal();
    double pipeLength = 0.0;
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(m_job.pipeId, AcDb::kForRead);
        if (pipe.openStatus() == Acad::eOk) pipeLength = pipe->length();
    }
    const int maxSteps = static_cast<int>(pipeLength / (unit > 0.0 ? unit : 1.0));
    const int move = nvkReducerAlignmentOffset(lastTransition->getAnschluss(outer)->getPosition(),
                                               bend->getAnschluss(1)->getPosition(),
                                               bend->getAnschluss(1)->getNormal(), run, unit, maxSteps);
    if (move <= 0) return;
    const AcGeVector3d shift = run * (move * unit);
    moveEntity(teeClone, shift);
    for (AcDbEntity* e : chain1) {
        if (nvkDbUebergang::cast(e)) moveEntity(e, shift);
    }
    if (lastPipe) {
        lastPipe->moveStartPoint(lastTransition->getAnschluss(outer)->getPosition());
        lastPipe->moveEndPoint(bend->getAnschluss(1)->getPosition());
    }
}

bool BendVariants::bendOnPortAxis(const Candidate& candidate, const AcGePoint3d& meeting)
{
    nvkDbBogen* bend = placeBendOnPortAxis(candidate, meeting);
    if (!bend) return false;
    ChainSearch search;
    search.option = m_job.slopeActive ? 2 : 0;
    search.unit = m_job.unitFactor;
    nvkChainParts chain1, chain2;
    if (!teeFitsBend(bend, search) || !chainsToBend(bend, search, chain1, chain2)) {
        delete bend;
        return false;
    }
    auto* teeClone = cloneOf<nvkDbTStueck>(m_job.templateTee);
    nvkTeeVariant variant;
    variant.append(teeClone);
    variant.append(bend);
    for (AcDbEntity* e : chain1) variant.append(e);
    for (AcDbEntity* e : chain2) variant.append(e);
    alignReducer(teeClone, bend, chain1);
    m_variants.push_back(variant);
    return true;
}

bool BendVariants::bendAtPort(const Candidate& candidate)
{
    nvkDbTStueck* tee = m_job.templateTee;
    const NvkAnschluss& port = m_job.sourcePort;
    const AcGeVector3d n = port.getNormal().normal();
    const AcGeVector3d d = n;
    const AcGePoint3d position = port.getPosition();
    const AcGeTol& tol = NvkAnschluss::getTol();
    const AcGePlane portPlane(position, n, port.getXVec());
    const AcGePoint3d projected = portPlane.closestPointTo(m_job.teePosition);
    bool single = false;
    AcGeVector3d v = projected - position;
    v = v.length() > tol.equalPoint() ? v.normal() : (m_job.teePosition - position).normal();
    if (!v.isPerpendicularTo(n, tol)) {
        const AcGeVector3d teeBranch = tee->getAnschluss(2)->getNormal().normal();
        v = d.crossProduct(teeBranch.crossProduct(-d));
        if (v.length() < 1e-12) return true;
        v = v.normal();
        single = true;
    }
    auto* bend = new nvkDbBogen();
    bend->setLayer(tee->layerId());
    bend->setDataWithStartPoint(candidate.row, position, n, v, candidate.degrees * kPi / 180.0);
    const AcGeVector3d back = -bend->getAnschluss(1)->getNormal().normal();
    if (!tee->getAnschluss(2)->getNormal().isCodirectionalTo(back, tol) &&
        tee->runDirection().isPerpendicularTo(back, tol)) {
        tee->setDataWithAxisPoint(tee->getPartRecId(), tee->axisPoint(), tee->runDirection(), back, 0.0);
    }
    // The outlet plane of the bend against the pipe.
    AcGeVector3d pipeNormal = AcGeVector3d::kZAxis;
    double teeLength = tee->laengeA() + tee->laengeE();
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(m_job.pipeId, AcDb::kForRead);
        if (pipe.openStatus() == Acad::eOk) pipeNormal = pipe->normal();
    }
    const AcGeVector3d outDir = bend->getAnschluss(1)->getNormal().normal();
    AcGeVector3d second = pipeNormal;
    if (!outDir.isPerpendicularTo(second, tol)) second = outDir.perpVector();
    const AcGePlane outletPlane(bend->getAnschluss(1)->getPosition(), outDir, second);
    AcGePoint3d meeting;
    if (m_job.pipeAxis.intersectWith(outletPlane, meeting, tol)) {
        moveTeeTo(tee, meeting);
    } else if (AcGeLine3d(m_job.pipeAxis.startPoint(), m_job.pipeAxis.endPoint()).intersectWith(outletPlane, meeting, tol)) {
        nvkDbConnectedObject* pipe = nullptr;
        if (acdbOpenObject(pipe, m_job.pipeId, AcDb::kForWrite) != Acad::eOk) {
            delete bend;
            return true;
        }
        // A tee beyond a free end lengthens the pipe; this change stays whatever is chosen later.
        for (int end = 0; end < 2; ++end) {
            NvkAnschluss* pipeEnd = pipe->getAnschluss(end);
            if (!pipeEnd || !pipeEnd->isFree()) continue;
            const AcGeRay3d endRay(pipeEnd->getPosition(), pipeEnd->getNormal());
            if (!endRay.isOn(meeting, tol)) continue;
            const AcGePoint3d target = meeting + pipeEnd->getNormal().normal() * (teeLength + 10.0);
            if (end == 0) pipe->moveStartPoint(target);
            else pipe->moveEndPoint(target);
            break;
        }
        moveTeeTo(tee, meeting);
        pipe->close();
    }
    // Route from clones in the drawing.
    auto* teeClone = cloneOf<nvkDbTStueck>(tee);
    auto* bendClone = cloneOf<nvkDbBogen>(bend);
    const AcDbObjectId teeId = teeClone ? appendToDrawing(teeClone) : AcDbObjectId();
    const AcDbObjectId bendId = bendClone ? appendToDrawing(bendClone) : AcDbObjectId();
    if (teeId.isNull() || bendId.isNull()) {
        if (teeId.isNull()) delete teeClone;
        if (bendId.isNull()) delete bendClone;
        eraseId(teeId);
        eraseId(bendId);
        delete bend;
        return true;
    }
    bool abort = false;
    routeVariants(teeId, bendId, tee, bend, abort);
    AcDbObjectId lastTee = teeId;
    if (!abort && !single) {
        AcGePoint3d axis;
        AcDbObjectId row;
        AcGeVector3d runDir;
        {
            AcDbObjectPointer<nvkDbTStueck> appended(teeId, AcDb::kForRead);
            if (appended.openStatus() != Acad::eOk) {
                abort = true;
            } else {
                axis = appended->axisPoint();
                row = appended->getPartRecId();
                runDir = appended->runDirection();
            }
        }
        if (!abort && !portPlane.isOn(axis, tol)) {
            const AcGePoint3d onPlane = portPlane.closestPointTo(axis);
            const AcGeVector3d branchDir = onPlane - axis;
            if (branchDir.length() > 1e-9 && branchDir.isPerpendicularTo(runDir, tol)) {
                auto* newTee = cloneOf<nvkDbTStueck>(tee);
                if (newTee) {
                    newTee->setDataWithAxisPoint(row, axis, runDir, branchDir.normal(), 0.0);
                    eraseId(teeId);
                    auto* newClone = cloneOf<nvkDbTStueck>(newTee);
                    const AcDbObjectId newId = newClone ? appendToDrawing(newClone) : AcDbObjectId();
                    if (newId.isNull()) delete newClone;
                    else {
                        routeVariants(newId, bendId, newTee, bend, abort);
                        lastTee = newId;
                    }
                    delete newTee;
                }
            }
        }
    }
    eraseId(bendId);
    eraseId(lastTee);
    delete bend;
    return !abort;
}

void BendVariants::routeVariants(AcDbObjectId teeId, AcDbObjectId bendId, const nvkDbTStueck* teeTemplate,
                                 const nvkDbBogen* bendTemplate, bool& abort)
{
    {
        AcDbObjectPointer<nvkDbTStueck> teeCheck(teeId, AcDb::kForRead);
        AcDbObjectPointer<nvkDbBogen> bendCheck(bendId, AcDb::kForRead);
        if (teeCheck.openStatus() != Acad::eOk || bendCheck.openStatus() != Acad::eOk) {
            abort = true;
            return;
        }
    }
    nvkPipeAutoConnect* jig = nvkPipeAutoConnect::create();
    AcArray<nvkConnectWeg*> routes;
    AcDbObjectId from = teeId;
    AcDbObjectId to = bendId;
    nvkPipeAutoConnect::connectAnschluesse(jig, from, 2, to, 1, 0, &routes);
    delete jig;
    for (nvkConnectWeg* route : routes) {
        nvkTeeVariant variant;
        variant.append(cloneOf<nvkDbTStueck>(teeTemplate));
        variant.append(cloneOf<nvkDbBogen>(bendTemplate));
        for (nvkDbConnectedObject* part : route->bauteile()) {
            if (AcDbEntity* copy = cloneOf<AcDbEntity>(part)) variant.append(copy);
        }
        m_variants.push_back(variant);
    }
    nvkConnectWeg::deleteAll(routes);
}

}  // namespace

std::vector<nvkBendCandidate> nvkBendCandidates(AcDbObjectId tableId, double dn)
{
    std::vector<nvkBendCandidate> candidates;
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return candidates;
    const int levels = table->getLeveldataCount();
    if (levels == 1) {
        const AcDbObjectId row = table->getAt(dn);
        for (int degrees = 0; degrees < 90; degrees += 15) candidates.push_back({static_cast<double>(degrees), row});
    } else if (levels == 2) {
        std::vector<double> angles;
        table->getL2DataArray(dn, angles);
        for (double angle : angles) {
            bool known = false;
            for (const nvkBendCandidate& c : candidates) known = known || c.degrees == angle;
            if (!known) candidates.push_back({angle, table->getAt(dn, angle)});
        }
    }
    return candidates;
}

bool nvkFindBranchRotation(double& rotation, const AcGeVector3d& branch, const AcGeVector3d& runAxis,
                           const AcGeVector3d& portDirection, const AcGePoint3d& rayPoint,
                           const AcGePoint3d& axisPoint, double angle, double toleranceDegrees, bool slopeActive)
{
    constexpr double kNear = 1e-4;
    const AcGeVector3d d = portDirection.normal();
    const AcGeVector3d toPort = rayPoint - axisPoint;
    // Whether the branch turned by `turn` may be used, and how far its angle to the reversed port
    // direction is off the one wanted (signed).
    auto state = [&](double turn, double& off) {
        AcGeVector3d b = branch;
        b.rotateBy(turn, runAxis);
        const double along = b.dotProduct(d);
        const double side = toPort.dotProduct(b);
        off = b.angleTo(-d) - angle;
        const bool facing = -along > 0.0 || std::abs(along) <= kNear;
        const bool portSide = side > 0.0 || std::abs(side) <= kNear;
        const bool notDown = !slopeActive || b.z > 0.0 || std::abs(b.z) <= kNear;
        return facing && portSide && notDown;
    };
    // The search's steps only ever meet turns of an eighth of a half turn and their thirds, and
    // it gives up once a step changes the angle by less than 1e-4 radians: a turn off those steps
    // (a tee on a sloped pipe) ends short of the tolerance. From where the search gave up, a few
    // secant steps close the rest, staying near that place.
    auto polish = [&](double from) {
        double turn = from;
        for (int k = 0; k < 30; ++k) {
            double off = 0.0;
            if (!state(turn, off)) return false;
            if (std::abs(off) * 180.0 / kPi < toleranceDegrees) {
                rotation = turn;
                return true;
            }
            constexpr double kH = 1e-7;
            double offAhead = 0.0;
            state(turn + kH, offAhead);
            const double rate = (offAhead - off) / kH;
            if (std::abs(rate) < 1e-9) return false;
            const double next = turn - off / rate;
            if (std::abs(next - from) > 0.1) return false;
            turn = next;
        }
        return false;
    };
    rotation = 0.0;
    double step = kPi / 8.0;
    double previous = DBL_MAX;
    double lastUsable = 0.0;
    bool anyUsable = false;
    for (int i = 0; i < 100; ++i) {
        double off = 0.0;
        if (state(rotation, off)) {
            const double deviation = std::abs(off);
            if (deviation * 180.0 / kPi < toleranceDegrees) return true;
            if (previous != DBL_MAX && std::abs(deviation - previous) <= kNear) return polish(rotation);
            if (previous != DBL_MAX && deviation > previous) step *= -0.33333333;
            previous = deviation;
            lastUsable = rotation;
            anyUsable = true;
        } else {
            previous = DBL_MAX;
        }
        rotation += step;
    }
    return anyUsable && polish(lastUsable);
}

int nvkReducerAlignmentOffset(const AcGePoint3d& outerPort, const AcGePoint3d& target,
                              const AcGeVector3d& targetNormal, const AcGeVector3d& runDirection, double unit,
                              int maxSteps)
{
    const AcGeVector3d run = runDirection.normal();
    // The target's normal points out of the bend towards the reducer: lined up, the way from the
    // target to the outer port runs along it (angle 0). Measured the other way round the best
    // place would be the largest angle, and the search would walk away from it to its bound.
    // The same stop as the tee's own variants: the angle grows or no longer changes.
    return nvkReducerAlignmentOffset(
        [&](int offset) { return ((outerPort + run * (offset * unit)) - target).angleTo(targetNormal); },
        maxSteps);
}

nvkBendVariantsOutcome nvkAddBendVariants(const nvkTeeBendVariantJob& job, nvkTeeVariantList& variants)
{
    BendVariants builder(job, variants);
    return builder.run();
}
