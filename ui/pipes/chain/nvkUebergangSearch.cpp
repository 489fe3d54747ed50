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

int search(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message, double unitFactor,
           const End& source, const End& target, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, int lengthMode,
           int offsetMode, int force)
{
    stats() = nvkUebergangSearchStats();
    message = CString(nvkTubeplanText(L"@Uebergang@Allgemeiner interner Fehler") + L"\n\n\n\n");
    if (!source.port || !target.port) return 0;
    const double tol = unitFactor;
    const AcGePoint3d sourcePos = source.port->getPosition();
    const AcGePoint3d targetPos = target.port->getPosition();
    const AcGeVector3d sourceNormal = source.port->getNormal();
    const AcGeVector3d targetNormal = target.port->getNormal();
    const double factor = unitFactor > 0.0 ? unitFactor : 1.0;

    nvkPipeWegRequest request;
    request.lengthMode = lengthMode;
    request.offsetMode = offsetMode;
    request.tol = tol;
    request.sourceSocket = source.socket;
    request.targetSocket = target.socket;
    const double distance = sourcePos.distanceTo(targetPos);
    if (lengthMode == 2) {
        if (!(sourcePos.isEqualTo(targetPos) || codirectional(sourceNormal, targetPos - sourcePos))) {
            message = CString(nvkTubeplanText(L"@Uebergang@Anschlüsse liegen nicht gegenüber."));
            return 0;
        }
        request.requiredLength = distance / factor;
    } else if (lengthMode == 1) {
        double length = distance;
        if (!sourcePos.isEqualTo(targetPos) && codirectional(sourceNormal, targetPos - sourcePos)) length = -length;
        request.requiredLength = length / factor;
    }
    AcGeVector3d offsetVector = AcGeVector3d::kZAxis;
    if (offsetMode == 1) {
        if (!sourceNormal.isParallelTo(targetNormal)) {
            message = CString(nvkTubeplanText(L"@Uebergang@Anschlüsse sind nicht parallel."));
            return 0;
        }
        offsetVector = targetPos - closestOnAxis(sourcePos, sourceNormal, targetPos);
        request.requiredOffset = offsetVector.length() / factor;
        if (std::fabs(source.port->getDn() - target.port->getDn()) <= 0.0)
            request.offsetAllowance = NvkAnschluss::getTol().equalVector() * request.requiredLength;
    }

    // Parts sets.
    if (partsSet1.isNull()) {
        if (source.part) partsSet1 = source.part->getPartsSetId();
        if (partsSet1.isNull() && target.part) partsSet1 = target.part->getPartsSetId();
    }
    if (partsSet2.isNull() && target.part) partsSet2 = target.part->getPartsSetId();
    AcDbObjectId set1 = partsSet1.isNull() ? currentPartsSetId() : partsSet1;
    if (set1.isNull()) {
        message = CString(nvkTubeplanText(L"@Uebergang@Kein Material angegeben."));
        return 0;
    }
    const AcDbObjectId set2 = partsSet2.isNull() ? set1 : partsSet2;

    // Direct fit.
    if (force == 0) {
        const NvkAnschlussBauteilData& a = source.port->data();
        const NvkAnschlussBauteilData& b = target.port->data();
        bool fits = nvkChainTypesFit(a.getVerbindungsTyp(), b.getVerbindungsTyp()) &&
                    NvkAnschlussBauteilData::fitsDn(a.getDn(), b.getDn());
        if (fits && lengthMode != 0 && !sourceNormal.isZeroLength())
            fits = std::fabs((targetPos - sourcePos).dotProduct(sourceNormal.normal())) <= tol;
        if (fits && offsetMode == 1)
            fits = targetPos.distanceTo(closestOnAxis(sourcePos, sourceNormal, targetPos)) <= tol;
        if (fits) {
            if (freeEnd) *freeEnd = *source.port;
            freeEndNumber = source.part ? source.number : 0;
            return 1;
        }
    }

    // Pressure.
    const NvkAnschlussBauteilData& s = source.port->data();
    const NvkAnschlussBauteilData& t = target.port->data();
    double pressure = std::max(s.getSystemDruck(), t.getSystemDruck());
    if (pressure <= 0.0) pressure = std::min(s.getMinPn(), t.getMinPn());
    if (pressure <= 0.0) pressure = std::max(s.getMinPn(), t.getMinPn());
    request.targetDn = t.getDn();
    request.targetType = t.getVerbindungsTyp();
    request.targetMinPn = t.getMinPn();
    request.targetPn = t.getPn();
    request.targetPnDependent = t.istGeometriePnAbhaengig() || nvkChainTypeIsPnDependent(t.getVerbindungsTyp());
    const bool sourcePnDependent = s.istGeometriePnAbhaengig() || nvkChainTypeIsPnDependent(s.getVerbindungsTyp());
    if ((request.targetPnDependent && pressure > t.getPn()) || (sourcePnDependent && pressure > s.getPn())) {
        message = CString(nvkTubeplanText(L"@Uebergang@Der Systemdruck ist für die zu verbindenden Bauteile zu hoch."));
        return 0;
    }
    request.sourceDn = s.getDn();
    request.sourceType = s.getVerbindungsTyp();
    request.sourceMinPn = s.getMinPn();
    request.sourcePn = s.getPn();

    const bool eccentricPreferred = offsetMode != 0 && request.requiredOffset > tol;
    nvkPipeSetItemsList* list = nvkPipeWegItemsFor(set1, set2, pressure, eccentricPreferred);
    nvkPipeSetItemsList empty;
    nvkPipeWegSuche suche(list ? *list : empty, request);
    const bool found = suche.run();
    stats().searched = true;
    stats().evaluations = suche.evaluations();
    stats().capHit = suche.evaluationCapHit();
    stats().items = list ? static_cast<int>(list->items.size()) : 0;
    if (!found) {
        message = CString(nvkTubeplanText(L"@Uebergang@Keine passenden Übergangsbauteile gefunden."));
        return 0;
    }
    nvkPipeWeg path = *suche.result();
    if (lengthMode == 1 && path.hasPipe && path.totalLength < request.requiredLength && !path.pipeLengths.empty())
        path.pipeLengths.back() += request.requiredLength - path.totalLength;

    // Direction and up vector of the chain.
    AcGeVector3d d = sourceNormal.isZeroLength() ? AcGeVector3d::kXAxis : sourceNormal.normal();
    if (lengthMode == 2 && std::fabs(s.getDn() - t.getDn()) <= 0.0 && !(targetPos - sourcePos).isZeroLength())
        d = (targetPos - sourcePos).normal();
    AcGeVector3d u = d.crossProduct(source.port->getXVec());
    u = u.isZeroLength() ? d.perpVector() : u.normal();

    AcGePoint3d p = sourcePos;
    std::size_t pipeIndex = 0;
    for (const nvkPipeWegItem* item : path.items) {
        AcDbEntity* entity = createPartForDictRecord(item->row, unitFactor, item->reversed, p, d, u);
        if (!entity) {
            message = CString(nvkTubeplanText(L"@Uebergang@Allgemeiner interner Fehler") + L"\n\n\n\n");
            return 0;
        }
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
            if (item->eccentric) transition->changeRotationExzAt(item->reversed ? 1 : 0, offsetVector);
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
            if (source.part) pipe->applyBezugFromAt(source.part, source.number, item->reversed);
        }
    }

    // The free end: the last part's connection that faces on along the chain.
    auto* last = nvkDbConnectedObject::cast(parts.last());
    const NvkAnschluss* c0 = last ? last->getAnschluss(0) : nullptr;
    const NvkAnschluss* c1 = last ? last->getAnschluss(1) : nullptr;
    if (!c0 || !c1) return 0;
    const double d0 = c0->getPosition().distanceTo(sourcePos);
    const double d1 = c1->getPosition().distanceTo(sourcePos);
    int number = 1;
    if (codirectional(c0->getNormal(), d))
        number = 0;
    else if (!codirectional(c1->getNormal(), d) && d0 > d1)
        number = 0;
    if (freeEnd) *freeEnd = number == 0 ? *c0 : *c1;
    freeEndNumber = number;
    return 1;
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
