#include "nvkUebergangSearch.h"

#include <cfloat>
#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcGeTol.h"
#include "NvkAnschluss.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlansch.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeWegSuche.h"
#include "nvkTubeplanModule.h"

namespace {

nvkUebergangSearchStats& stats()
{
    static nvkUebergangSearchStats figures;
    return figures;
}

// The cache goes when a parts set is (re)loaded; the registration goes with the module (the
// cache itself is a static of its own and frees its lists when the module goes).
struct ReloadHook {
    ReloadHook() { nvkPartsSetsManager::instance()->addLoadedListener(&clearUebergangSearchCache); }
    ~ReloadHook() { nvkPartsSetsManager::instance()->removeLoadedListener(&clearUebergangSearchCache); }
};
ReloadHook g_reloadHook;

// One end of the search: its connection, the part it belongs to (may be null) and the part's
// socket depth there.
struct End {
    const NvkAnschluss* port = nullptr;
    const nvkDbConnectedObject* part = nullptr;
    int number = 0;
    double socket = 0.0;
};

End endOfPart(const nvkDbConnectedObject* part, int number)
{
    End end;
    end.part = part;
    end.number = number;
    if (!part) return end;
    end.port = part->getAnschluss(number);
    if (const nvkDbPipeBaseObject* pipePart = nvkDbPipeBaseObject::cast(part)) end.socket = pipePart->getMuffenTiefeAt(number);
    return end;
}

End endOfValue(const NvkAnschluss& port)
{
    End end;
    end.port = &port;
    return end;
}

bool codirectional(const AcGeVector3d& a, const AcGeVector3d& b)
{
    return !a.isZeroLength() && !b.isZeroLength() && a.isCodirectionalTo(b);
}

// The point of the line through origin along direction that lies closest to the point.
AcGePoint3d closestOnAxis(const AcGePoint3d& origin, const AcGeVector3d& direction, const AcGePoint3d& point)
{
    if (direction.isZeroLength()) return origin;
    const AcGeVector3d unit = direction.normal();
    return origin + unit * (point - origin).dotProduct(unit);
}

CString text(const wchar_t* key) { return CString(nvkTubeplanText(key)); }

CString internalError() { return CString(nvkTubeplanText(L"@Uebergang@Allgemeiner interner Fehler") + L"\n\n\n\n"); }

// The length and offset the chain has to make between the two ends, in catalogue units. False,
// with the message, when length mode 2 finds the ends not facing each other or offset mode 1
// finds them not parallel. The offset vector is the way an eccentric reducer turns (z without
// offset mode 1).
bool requiredGeometry(nvkPipeWegRequest& request, AcGeVector3d& offsetVector, CString& message, const End& source,
                      const End& target, double factor)
{
    const AcGePoint3d sourcePos = source.port->getPosition();
    const AcGePoint3d targetPos = target.port->getPosition();
    const AcGeVector3d sourceNormal = source.port->getNormal();
    const AcGeVector3d targetNormal = target.port->getNormal();
    const double distance = sourcePos.distanceTo(targetPos);
    if (request.lengthMode == 2) {
        if (!(sourcePos.isEqualTo(targetPos) || codirectional(sourceNormal, targetPos - sourcePos))) {
            message = text(L"@Uebergang@Anschlüsse liegen nicht gegenüber.");
            return false;
        }
        request.requiredLength = distance / factor;
    } else if (request.lengthMode == 1) {
        double length = distance;
        if (!sourcePos.isEqualTo(targetPos) && codirectional(sourceNormal, targetPos - sourcePos)) length = -length;
        request.requiredLength = length / factor;
    }
    offsetVector = AcGeVector3d::kZAxis;
    if (request.offsetMode == 1) {
        if (!sourceNormal.isParallelTo(targetNormal)) {
            message = text(L"@Uebergang@Anschlüsse sind nicht parallel.");
            return false;
        }
        offsetVector = targetPos - closestOnAxis(sourcePos, sourceNormal, targetPos);
        request.requiredOffset = offsetVector.length() / factor;
        if (std::fabs(source.port->getDn() - target.port->getDn()) <= 0.0)
            request.offsetAllowance = NvkAnschluss::getTol().equalVector() * request.requiredLength;
    }
    return true;
}

// The parts sets: the caller's, else the source part's, else the target part's, else the
// current one; the second is the caller's or the target part's, else the first. The caller's
// ids are filled in for the next search. False, with the message, when there is none.
bool chooseSets(AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, const End& source, const End& target,
                AcDbObjectId& set1, AcDbObjectId& set2, CString& message)
{
    if (partsSet1.isNull()) {
        if (source.part) partsSet1 = source.part->getPartsSetId();
        if (partsSet1.isNull() && target.part) partsSet1 = target.part->getPartsSetId();
    }
    if (partsSet2.isNull() && target.part) partsSet2 = target.part->getPartsSetId();
    set1 = partsSet1.isNull() ? currentPartsSetId() : partsSet1;
    if (set1.isNull()) {
        message = text(L"@Uebergang@Kein Material angegeben.");
        return false;
    }
    set2 = partsSet2.isNull() ? set1 : partsSet2;
    return true;
}

// Whether the two ends join without any part: their types and DNs fit and, where a length or an
// offset is asked for, the target lies on the source's plane or axis.
bool fitsDirectly(const End& source, const End& target, const nvkPipeWegRequest& request)
{
    const AcGePoint3d sourcePos = source.port->getPosition();
    const AcGePoint3d targetPos = target.port->getPosition();
    const AcGeVector3d sourceNormal = source.port->getNormal();
    const NvkAnschlussBauteilData& a = source.port->data();
    const NvkAnschlussBauteilData& b = target.port->data();
    bool fits = nvkChainTypesFit(a.getVerbindungsTyp(), b.getVerbindungsTyp()) &&
                NvkAnschlussBauteilData::fitsDn(a.getDn(), b.getDn());
    if (fits && request.lengthMode != 0 && !sourceNormal.isZeroLength())
        fits = std::fabs((targetPos - sourcePos).dotProduct(sourceNormal.normal())) <= request.tol;
    if (fits && request.offsetMode == 1)
        fits = targetPos.distanceTo(closestOnAxis(sourcePos, sourceNormal, targetPos)) <= request.tol;
    return fits;
}

// The search pressure (the higher system pressure, else the lower minimum PN, else the higher)
// and the two ends' data the search needs. False, with the message, when a part whose geometry
// depends on its PN would have to carry more than that PN.
bool settlePressure(nvkPipeWegRequest& request, double& pressure, const End& source, const End& target,
                    CString& message)
{
    const NvkAnschlussBauteilData& s = source.port->data();
    const NvkAnschlussBauteilData& t = target.port->data();
    pressure = std::max(s.getSystemDruck(), t.getSystemDruck());
    if (pressure <= 0.0) pressure = std::min(s.getMinPn(), t.getMinPn());
    if (pressure <= 0.0) pressure = std::max(s.getMinPn(), t.getMinPn());
    // Pressures below zero come only from damaged connection data: the chain's parts carry none.
    if (!(pressure >= 0.0)) pressure = 0.0;
    request.targetDn = t.getDn();
    request.targetType = t.getVerbindungsTyp();
    request.targetMinPn = t.getMinPn();
    request.targetPn = t.getPn();
    request.targetPnDependent = t.istGeometriePnAbhaengig() || nvkChainTypeIsPnDependent(t.getVerbindungsTyp());
    const bool sourcePnDependent = s.istGeometriePnAbhaengig() || nvkChainTypeIsPnDependent(s.getVerbindungsTyp());
    if ((request.targetPnDependent && pressure > t.getPn()) || (sourcePnDependent && pressure > s.getPn())) {
        message = text(L"@Uebergang@Der Systemdruck ist für die zu verbindenden Bauteile zu hoch.");
        return false;
    }
    request.sourceDn = s.getDn();
    request.sourceType = s.getVerbindungsTyp();
    request.sourceMinPn = s.getMinPn();
    request.sourcePn = s.getPn();
    return true;
}

// The shortest chain of catalogue items from the source to the target, the last pipe filled up
// to the asked length in length mode 1. False, with the message, when none reaches the target.
bool findPath(nvkPipeWeg& path, const nvkPipeWegRequest& request, AcDbObjectId set1, AcDbObjectId set2,
              double pressure, CString& message)
{
    const bool eccentricPreferred = request.offsetMode != 0 && request.requiredOffset > request.tol;
    nvkPipeSetItemsList* list = nvkPipeWegItemsFor(set1, set2, pressure, eccentricPreferred);
    nvkPipeSetItemsList empty;
    nvkPipeWegSuche suche(list ? *list : empty, request);
    const bool found = suche.run();
    stats().searched = true;
    stats().evaluations = suche.evaluations();
    stats().capHit = suche.evaluationCapHit();
    stats().items = list ? static_cast<int>(list->items.size()) : 0;
    if (!found) {
        message = text(L"@Uebergang@Keine passenden Übergangsbauteile gefunden.");
        return false;
    }
    path = *suche.result();
    if (request.lengthMode == 1 && path.hasPipe && path.totalLength < request.requiredLength &&
        !path.pipeLengths.empty())
        path.pipeLengths.back() += request.requiredLength - path.totalLength;
    return true;
}

// The chain's direction d (along the source normal; in length mode 2 between equal DNs straight
// at the target) and its up vector u.
void chainFrame(AcGeVector3d& d, AcGeVector3d& u, const End& source, const End& target, int lengthMode)
{
    const AcGePoint3d sourcePos = source.port->getPosition();
    const AcGePoint3d targetPos = target.port->getPosition();
    const AcGeVector3d sourceNormal = source.port->getNormal();
    d = sourceNormal.isZeroLength() ? AcGeVector3d::kXAxis : sourceNormal.normal();
    if (lengthMode == 2 && std::fabs(source.port->getDn() - target.port->getDn()) <= 0.0 &&
        !(targetPos - sourcePos).isZeroLength())
        d = (targetPos - sourcePos).normal();
    u = d.crossProduct(source.port->getXVec());
    u = u.isZeroLength() ? d.perpVector() : u.normal();
}

// Turns an eccentric reducer about its axis, its entry staying in place, so that its exit lies
// off its entry along the offset vector. The reducer's own direction form points the offset
// from its port 0 to its port 1 and mirrors the angle for port 1, so it leaves the exit on
// another side for a row that widens or an entry at port 1; the turn is therefore finished
// from the offset the part has after it.
void turnEccentric(nvkDbUebergang& reducer, int entryPort, const AcGeVector3d& offsetVector)
{
    reducer.changeRotationExzAt(entryPort, offsetVector);
    const NvkAnschluss* port0 = reducer.getAnschluss(0);
    const NvkAnschluss* entry = reducer.getAnschluss(entryPort);
    const NvkAnschluss* exit = reducer.getAnschluss(1 - entryPort);
    if (!port0 || !entry || !exit || port0->getNormal().isZeroLength()) return;
    // The reducer turns its offset about its flow direction (against port 0's normal).
    const AcGeVector3d flow = -port0->getNormal().normal();
    auto across = [&](const AcGeVector3d& v) { return v - flow * v.dotProduct(flow); };
    const AcGeVector3d has = across(exit->getPosition() - entry->getPosition());
    const AcGeVector3d wanted = across(offsetVector);
    if (has.isZeroLength() || wanted.isZeroLength() || has.isCodirectionalTo(wanted)) return;
    reducer.changeRotationExzAt(entryPort, reducer.getRotationExz() + has.angleTo(wanted, flow));
}

// The path's parts, laid end to end from the source along d, each carrying the search pressure
// and the source's reference edge. False when a row gives no part (the parts made so far stay
// in the list).
bool createChain(nvkChainParts& parts, const nvkPipeWeg& path, const End& source, double unitFactor, double pressure,
                 const AcGeVector3d& d, const AcGeVector3d& u, const AcGeVector3d& offsetVector)
{
    AcGePoint3d p = source.port->getPosition();
    std::size_t pipeIndex = 0;
    for (const nvkPipeWegItem* item : path.items) {
        AcDbEntity* entity = createPartForDictRecord(item->row, unitFactor, item->reversed, p, d, u);
        if (!entity) return false;
        parts.append(entity);
        if (auto* pipePart = nvkDbPipeBaseObject::cast(entity)) {
            if (pipePart->anschlussAnzahl(false) >= 2) {
                pipePart->setSystemDruckAt(0, pressure);
                pipePart->setSystemDruckAt(1, pressure);
            }
        }
        if (auto* flange = nvkDbFlansch::cast(entity)) {
            p = item->reversed ? flange->startPoint() : flange->endPoint();
            if (source.part) flange->applyBezugFromAt(source.part, source.number, item->reversed);
        } else if (auto* transition = nvkDbUebergang::cast(entity)) {
            if (item->eccentric) turnEccentric(*transition, item->reversed ? 1 : 0, offsetVector);
            p = item->reversed ? transition->startPoint() : transition->endPoint();
            if (source.part) transition->applyBezugFromAt(source.part, source.number, item->reversed);
        } else if (auto* pipe = nvkDbRohr::cast(entity)) {
            const double length = pipeIndex < path.pipeLengths.size() ? path.pipeLengths[pipeIndex] : item->length;
            ++pipeIndex;
            // From the chain's point: the ten-unit piece made from the row is refused by the
            // pipe when the unit factor makes ten units too short, and then lies elsewhere.
            const AcGePoint3d start = p;
            pipe->setGeometry(start, start + d * (unitFactor * length), u);
            p = pipe->endPoint();
            // Placed from its start whichever way its row is used: the edge is taken at port 0.
            if (source.part) pipe->applyBezugFromAt(source.part, source.number, false);
        }
    }
    return true;
}

// The free end: the last part's connection that faces on along the chain. False when the last
// part has no two connections.
bool chainFreeEnd(const nvkChainParts& parts, const AcGePoint3d& sourcePos, const AcGeVector3d& d,
                  NvkAnschluss* freeEnd, int& freeEndNumber)
{
    auto* last = nvkDbConnectedObject::cast(parts.last());
    const NvkAnschluss* c0 = last ? last->getAnschluss(0) : nullptr;
    const NvkAnschluss* c1 = last ? last->getAnschluss(1) : nullptr;
    if (!c0 || !c1) return false;
    const double d0 = c0->getPosition().distanceTo(sourcePos);
    const double d1 = c1->getPosition().distanceTo(sourcePos);
    int number = 1;
    if (codirectional(c0->getNormal(), d))
        number = 0;
    else if (!codirectional(c1->getNormal(), d) && d0 > d1)
        number = 0;
    if (freeEnd) *freeEnd = number == 0 ? *c0 : *c1;
    freeEndNumber = number;
    return true;
}

int search(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message, double unitFactor,
           const End& source, const End& target, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, int lengthMode,
           int offsetMode, int force)
{
    stats() = nvkUebergangSearchStats();
    message = internalError();
    if (!source.port || !target.port) return 0;
    const double factor = unitFactor > 0.0 ? unitFactor : 1.0;
    nvkPipeWegRequest request;
    request.lengthMode = lengthMode;
    request.offsetMode = offsetMode;
    request.tol = unitFactor;
    request.sourceSocket = source.socket;
    request.targetSocket = target.socket;
    AcGeVector3d offsetVector;
    if (!requiredGeometry(request, offsetVector, message, source, target, factor)) return 0;
    AcDbObjectId set1, set2;
    if (!chooseSets(partsSet1, partsSet2, source, target, set1, set2, message)) return 0;
    if (force == 0 && fitsDirectly(source, target, request)) {
        if (freeEnd) *freeEnd = *source.port;
        freeEndNumber = source.part ? source.number : 0;
        return 1;
    }
    double pressure = 0.0;
    if (!settlePressure(request, pressure, source, target, message)) return 0;
    nvkPipeWeg path;
    if (!findPath(path, request, set1, set2, pressure, message)) return 0;
    AcGeVector3d d, u;
    chainFrame(d, u, source, target, lengthMode);
    if (!createChain(parts, path, source, unitFactor, pressure, d, u, offsetVector)) {
        message = internalError();
        return 0;
    }
    return chainFreeEnd(parts, source.port->getPosition(), d, freeEnd, freeEndNumber) ? 1 : 0;
}

}  // namespace

const nvkUebergangSearchStats& nvkLastUebergangSearchStats() { return stats(); }

void clearUebergangSearchCache() { nvkPipeWegCache().clear(); }

int findUebergaengeBetweenParts(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                                double unitFactor, const nvkDbConnectedObject* source, int sourceNumber,
                                const nvkDbConnectedObject* target, int targetNumber, AcDbObjectId& partsSet1,
                                AcDbObjectId& partsSet2, int lengthMode, int offsetMode, int force)
{
    return search(parts, freeEnd, freeEndNumber, message, unitFactor, endOfPart(source, sourceNumber),
                  endOfPart(target, targetNumber), partsSet1, partsSet2, lengthMode, offsetMode, force);
}

int findUebergaengeFromAnschluss(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                                 double unitFactor, const NvkAnschluss& source, const nvkDbConnectedObject* target,
                                 int targetNumber, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, int lengthMode,
                                 int offsetMode, int force)
{
    return search(parts, freeEnd, freeEndNumber, message, unitFactor, endOfValue(source),
                  endOfPart(target, targetNumber), partsSet1, partsSet2, lengthMode, offsetMode, force);
}

int findUebergaengeToPart(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                          double unitFactor, const nvkDbConnectedObject* source, int sourceNumber,
                          const NvkAnschluss& target, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2,
                          int lengthMode, int offsetMode, int force)
{
    return search(parts, freeEnd, freeEndNumber, message, unitFactor, endOfPart(source, sourceNumber),
                  endOfValue(target), partsSet1, partsSet2, lengthMode, offsetMode, force);
}

int findUebergaengeFromPoint(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                             double unitFactor, const NvkAnschluss& source, const NvkAnschluss& target,
                             AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, int lengthMode, int offsetMode,
                             int force)
{
    return search(parts, freeEnd, freeEndNumber, message, unitFactor, endOfValue(source), endOfValue(target),
                  partsSet1, partsSet2, lengthMode, offsetMode, force);
}
