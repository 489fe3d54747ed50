#include "nvkLeitungsversprung.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "nvkDrawingUtil.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "WinMessageBox.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkCatalogueLookup.h"
#include "nvkLeitungsversprungDlg.h"
#include "nvkPartCreation.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanModule.h"
#include "nvkVersprungValues.h"
#include "sformat.h"

namespace {

constexpr double kMinLeg = 10.0;
constexpr double kGapTol = 1e-3;

const wchar_t* const kNoBendRow =
    L"Der ausgewählte Bogenwinkel ist für alle ausgewählten Rohre nicht zulässig, es kann kein Leitungsversprung "
    L"eingebaut werden! Bitte Winkel Einstellungen prüfen. ";
const wchar_t* const kPivotOff =
    L"Die Versprung konnte nicht konstruiert werden. Die Drehpunkte sind möglicherweise zu weit von einander "
    L"entfernt!";

double foldedAngle(const AcGeVector3d& d, const AcGeVector3d& reference)
{
    const double c = std::fabs(d.normal().dotProduct(reference.normal()));
    return std::acos(std::min(1.0, c)) * 180.0 / kPi;
}

// What a new part takes over from the pipe it replaces.
struct PipeInfo {
    AcGePoint3d start;
    AcGePoint3d end;
    double dn = 0.0;
    double diameter = 0.0;
    double insulation = 0.0;
    double pressure = 0.0;
    double unitFactor = 1.0;
    int bezug = 0;
    AcDbObjectId row;
    AcDbObjectId partsSet;
    AcCmColor colour;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    int lineWeight = -1;
    AcDbObjectId isoRecord;
    std::wstring isoType;
    AcGeVector3d direction() const { return (end - start).normal(); }
    AcGePoint3d mid() const { return start + (end - start) * 0.5; }
    double length() const { return start.distanceTo(end); }
};

bool readPipe(AcDbObjectId id, PipeInfo& info)
{
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) return false;
    info.start = pipe->startPoint();
    info.end = pipe->endPoint();
    const NvkAnschluss* port = pipe->getAnschluss(0);
    info.dn = port ? port->getDn() : 0.0;
    info.diameter = pipe->durchmesser();
    info.insulation = pipe->getIsostaerke();
    info.pressure = pipe->getSystemDruckAt(0);
    info.unitFactor = pipe->objZeinh();
    info.bezug = pipe->getBezugTypeAt(0);
    info.row = pipe->getPartRecId();
    info.partsSet = pipe->getPartsSetId();
    info.colour = pipe->color();
    info.layer = pipe->layerId();
    info.linetype = pipe->linetypeId();
    info.lineWeight = static_cast<int>(pipe->lineWeight());
    info.isoRecord = pipe->getIsoDictRecId();
    info.isoType = pipe->getIsoDescription();
    pipe->close();
    return !info.start.isEqualTo(info.end);
}

void eraseAll(const std::vector<AcDbObjectId>& ids)
{
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (id.isNull() || id.isErased() || acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        entity->erase();
        entity->close();
    }
}

void setVisible(const std::vector<AcDbObjectId>& ids, bool visible)
{
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (id.isNull() || id.isErased() || acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        entity->setVisibility(visible ? AcDb::kVisible : AcDb::kInvisible);
        entity->close();
    }
}

// While the variant menu is shown the new parts' ports are held, so that snapping and port
// look-ups of other parts do not take them; they are freed once a variant is kept or none.
void setPortsHeld(const std::vector<AcDbObjectId>& ids, bool held)
{
    for (const AcDbObjectId& id : ids) {
        nvkDbConnectedObject* part = nullptr;
        if (id.isNull() || id.isErased() || acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(false); ++i)
            if (NvkAnschluss* port = part->getAnschluss(i)) port->setTemporaryOccupied(held);
        part->close();
    }
}

// A bend of the row placed by its corner; null when the bend refuses.
nvkDbBogen* makeBend(const PipeInfo& info, AcDbObjectId row, const AcGePoint3d& corner, const AcGeVector3d& dir,
                     const AcGeVector3d& turn, double angleRad)
{
    auto* bend = new nvkDbBogen();
    if (initNewBogen(bend, info.unitFactor, info.colour, info.layer, info.linetype, info.lineWeight, info.pressure, 0,
                     row, info.bezug, info.isoType, info.insulation, info.isoRecord, 1, corner, dir.normal(),
                     turn.normal(), angleRad) != 1) {
        delete bend;
        return nullptr;
    }
    return bend;
}

nvkDbRohr* makePipe(const PipeInfo& info, const AcGePoint3d& from, const AcGePoint3d& to, const AcGeVector3d& up)
{
    auto* pipe = new nvkDbRohr();
    if (initNewRohr(pipe, info.unitFactor, info.colour, info.layer, info.linetype, info.lineWeight, info.pressure, 0,
                    info.row, info.bezug, info.isoType, info.insulation, info.isoRecord, from, to, up) != 1) {
        delete pipe;
        return nullptr;
    }
    return pipe;
}

AcGePoint3d portAt(const nvkDbConnectedObject* part, int index)
{
    const NvkAnschluss* port = part->getAnschluss(index);
    return port ? port->getPosition() : AcGePoint3d::kOrigin;
}

// Corner-to-port length and port-1 socket depth of a bend of the row at the angle.
bool measureBend(const PipeInfo& info, AcDbObjectId row, double angleRad, double& tangent, double& depth)
{
    nvkDbBogen* probe = makeBend(info, row, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, angleRad);
    if (!probe) return false;
    tangent = AcGePoint3d::kOrigin.distanceTo(portAt(probe, 0));
    depth = probe->getMuffenTiefeAt(1);
    delete probe;
    return true;
}

AcDbObjectId findBendRow(const PipeInfo& info, double angle)
{
    AcDbObjectId row;
    if (!findBogenRecord(row, info.partsSet, true, info.pressure, info.dn, angle, true)) return AcDbObjectId();
    return row;
}


// A fitting joined to the pipe at its end that the offset can turn instead of a new pivot bend
// and a stub: an elbow of 90 degrees within 3, or a tee joined by its branch, in both cases with
// the plane of the fitting (its joined leg and the other leg) across the jump direction.
struct TurnableElbow {
    AcDbObjectId id;
    int joinedPort = 0;
    bool tee = false;
};

bool findTurnableElbow(const AcDbObjectId& pipeId, int pipePort, const AcGeVector3d& u, TurnableElbow& elbow)
{
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) return false;
    const NvkAnschluss* port = pipe->getAnschluss(pipePort);
    const AcDbObjectId otherId = port ? port->getConBauteilId() : AcDbObjectId();
    const int otherPort = port ? port->getConAnsNr() : 0;
    pipe->close();
    AcDbEntity* entity = nullptr;
    if (otherId.isNull() || otherId.isErased() || acdbOpenObject(entity, otherId, AcDb::kForRead) != Acad::eOk)
        return false;
    bool usable = false;
    bool tee = false;
    if (const nvkDbBogen* bend = nvkDbBogen::cast(entity)) {
        const double degrees = bend->angle() * 180.0 / kPi;
        const NvkAnschluss* p0 = bend->getAnschluss(0);
        const NvkAnschluss* p1 = bend->getAnschluss(1);
        usable = p0 && p1 && std::fabs(degrees - 90.0) <= 3.0 + 1e-9 && (otherPort == 0 || otherPort == 1);
        if (usable) {
            const AcGeVector3d normal = p0->getNormal().crossProduct(p1->getNormal());
            usable = !normal.isZeroLength() && normal.isParallelTo(u);
        }
    } else if (const nvkDbTStueck* teePart = nvkDbTStueck::cast(entity)) {
        const NvkAnschluss* p0 = teePart->getAnschluss(0);
        const NvkAnschluss* p2 = teePart->getAnschluss(2);
        usable = p0 && p2 && otherPort == 2;
        if (usable) {
            const AcGeVector3d normal = p0->getNormal().crossProduct(p2->getNormal());
            usable = !normal.isZeroLength() && normal.isParallelTo(u);
        }
        tee = true;
    }
    entity->close();
    if (!usable) return false;
    elbow.id = otherId;
    elbow.joinedPort = otherPort;
    elbow.tee = tee;
    return true;
}

// The signed angle about axis that brings from onto the part of rise across the axis; false
// when rise runs along the axis or from does not stand across it.
bool turnAngle(const AcGeVector3d& axis, const AcGeVector3d& from, const AcGeVector3d& rise, double& angle)
{
    const AcGeVector3d target = (rise - axis * rise.dotProduct(axis));
    if (target.isZeroLength() || !axis.isPerpendicularTo(from)) return false;
    const AcGeVector3d to = target.normal();
    angle = std::atan2(axis.dotProduct(from.crossProduct(to)), from.dotProduct(to));
    return true;
}

// A free copy of the fitting turned so that its joined port points along rise (the way up to
// the offset): an elbow about the axis of its other port, a tee by its branch rotation about
// the run. Null when no turn gets there.
nvkDbConnectedObject* turnedElbowCopy(const TurnableElbow& elbow, const AcGeVector3d& rise)
{
    AcDbEntity* original = nullptr;
    if (acdbOpenObject(original, elbow.id, AcDb::kForRead) != Acad::eOk) return nullptr;
    auto* copy = nvkDbConnectedObject::cast(original->clone());
    original->close();
    if (!copy) return nullptr;
    for (int i = 0; i < copy->anschlussAnzahl(false); ++i)
        if (NvkAnschluss* port = copy->getAnschluss(i)) port->setConnection(AcDbObjectId(), 0);
    auto reaches = [&]() { return copy->getAnschluss(elbow.joinedPort)->getNormal().isEqualTo(rise.normal()); };
    double angle = 0.0;
    if (auto* tee = nvkDbTStueck::cast(copy)) {
        // The run stays where it is; the branch turns about it. Which way the stored rotation
        // turns is the tee's own matter: try both.
        const AcGeVector3d axis = tee->getAnschluss(0)->getNormal();
        if (turnAngle(axis, tee->getAnschluss(2)->getNormal(), rise, angle)) {
            const double rotation = tee->rotationT();
            for (double candidate : {rotation + angle, rotation - angle}) {
                tee->changeRotationT(candidate);
                if (reaches()) return copy;
            }
        }
        delete copy;
        return nullptr;
    }
    const NvkAnschluss* pivot = copy->getAnschluss(1 - elbow.joinedPort);
    if (!turnAngle(pivot->getNormal(), copy->getAnschluss(elbow.joinedPort)->getNormal(), rise, angle)) {
        delete copy;
        return nullptr;
    }
    copy->transformBy(AcGeMatrix3d::rotation(angle, pivot->getNormal(), pivot->getPosition()));
    if (!reaches()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

}  // namespace

VersprungGroups versprungGroupByDirection(const std::vector<AcGeVector3d>& directions)
{
    VersprungGroups groups;
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const AcGeVector3d& d = directions[i];
        if (d.isZeroLength()) continue;
        if (groups.a.empty()) {
            groups.a.push_back(i);
            groups.dA = d.normal();
            continue;
        }
        const double toA = foldedAngle(d, groups.dA);
        if (toA <= 15.0) {
            groups.a.push_back(i);
        } else if (groups.b.empty()) {
            if (toA > 45.0) {
                groups.b.push_back(i);
                groups.dB = d.normal();
            }
        } else if (foldedAngle(d, groups.dB) <= 15.0) {
            groups.b.push_back(i);
        }
    }
    return groups;
}

VersprungSettings versprungReadSettings(NORVAKVARS* vars)
{
    VersprungSettings settings;
    if (!vars) return settings;
    double angle = 0.0;
    settings.angleStored = vars->get(kVersprungAngleKey, angle, VST_DECLARED);
    if (settings.angleStored && angle > 0.0 && angle < 180.0) settings.angle = angle;
    settings.horizontal = versprungStoredDistance(*vars, kVersprungHorKey);
    settings.vertical = versprungStoredDistance(*vars, kVersprungVerKey);
    int fittings = 0;
    if (vars->get(kVersprungFittingsKey, fittings, VST_DECLARED)) settings.useFittings = fittings;
    return settings;
}

namespace {

// The offset on one pipe: its direction e, the side u it jumps to by h, the bend angle x with its
// tangent and socket depth, the corners K1 and K2 of the offset bends and O1 and O2 of the pivot
// bends on the pipe, at k1, k2, o1 and o2 along it.
struct OffsetGeometry {
    PipeInfo info;
    AcDbObjectId bendRow;
    AcGeVector3d e, u, d1, d2, side;
    double x = 0.0, tangent = 0.0, depth = 0.0, h = 0.0, legMin = 0.0;
    double k1 = 0.0, k2 = 0.0, o1 = 0.0, o2 = 0.0;
    AcGePoint3d K1, K2, O1, O2;
};

// The offset's geometry between the points s1 and s2 on the pipe; false (with a message where
// the planner can act) when the pipe, the bend row or the room on the pipe is missing.
bool measureOffset(AcDbObjectId pipeId, const AcGeVector3d& jump, const AcGePoint3d& s1Point,
                   const AcGePoint3d& s2Point, const VersprungSettings& settings, bool crossing, OffsetGeometry& g,
                   std::wstring& message)
{
    PipeInfo& info = g.info;
    if (!readPipe(pipeId, info)) return false;
    const AcGeVector3d e = info.direction();
    AcGeVector3d u = jump - e * jump.dotProduct(e);
    if (u.length() < 1e-9) return false;
    u = u.normal();
    g.bendRow = findBendRow(info, settings.angle);
    if (g.bendRow.isNull()) {
        message = nvkTubeplanText(kNoBendRow);
        return false;
    }
    const double x = settings.angle * kPi / 180.0;
    if (!measureBend(info, g.bendRow, x, g.tangent, g.depth)) return false;

    double s1 = (s1Point - info.start).dotProduct(e);
    double s2 = (s2Point - info.start).dotProduct(e);
    if (s1 > s2) std::swap(s1, s2);
    double h = (s1Point - info.start).dotProduct(u);
    if (settings.vertical > 0.0) h += settings.vertical;
    const double legMin = std::max(kMinLeg, 2.0 * g.depth);
    // The connecting leg runs corner to corner over h / sin x; both bends take their tangents.
    h = std::max(h, std::sin(x) * (legMin + 2.0 * g.tangent));
    const double w = h / std::tan(x);
    const double shift = std::max(0.0, settings.horizontal - (w - info.insulation));
    double k1 = s1 - shift, k2 = s2 + shift;
    // The offset pipe between its two bends keeps at least the leg minimum.
    const double shortBy = 2.0 * g.tangent + legMin - (k2 - k1);
    if (shortBy > 0.0) {
        k1 -= shortBy / 2;
        k2 += shortBy / 2;
    }
    const double o1 = k1 - w, o2 = k2 + w;
    // Both pivot bends lie on the pipe (a crossing is built without that check).
    if (!crossing && (o1 - g.tangent < -kGapTol || o2 + g.tangent > info.length() + kGapTol)) {
        message = nvkTubeplanText(kPivotOff);
        return false;
    }
    g.e = e;
    g.u = u;
    g.x = x;
    g.h = h;
    g.legMin = legMin;
    g.k1 = k1;
    g.k2 = k2;
    g.o1 = o1;
    g.o2 = o2;
    g.K1 = info.start + e * k1 + u * h;
    g.K2 = info.start + e * k2 + u * h;
    g.O1 = info.start + e * o1;
    g.O2 = info.start + e * o2;
    g.d1 = e * std::cos(x) + u * std::sin(x);
    g.d2 = e * std::cos(x) - u * std::sin(x);
    g.side = e.crossProduct(u);
    return true;
}

// Existing elbows at the pipe's ends turned into the offset, standing for the pivot bends, with
// the corners K1t and K2t of the offset bends their ports lead up to.
struct TurnedElbows {
    nvkDbConnectedObject* turned[2] = {nullptr, nullptr};
    AcDbObjectId ids[2];
    int joinedPorts[2] = {0, 0};
    AcGePoint3d K1t, K2t;

    void drop(int end)
    {
        delete turned[end];
        turned[end] = nullptr;
        ids[end] = AcDbObjectId();
    }
};

// Where a turned elbow's port, led straight up along `rise`, reaches the offset height; false when
// it rises too little for the offset bend and the leg minimum.
bool cornerFromElbow(const OffsetGeometry& g, nvkDbConnectedObject* elbow, int joinedPort, const AcGeVector3d& rise,
                     AcGePoint3d& corner)
{
    const NvkAnschluss* port = elbow->getAnschluss(joinedPort);
    const double climb = g.h - (port->getPosition() - g.info.start).dotProduct(g.u);
    const double along = rise.dotProduct(g.u);
    if (along <= 1e-9 || climb / along < g.tangent + g.legMin) return false;
    corner = port->getPosition() + rise.normal() * (climb / along);
    return true;
}

// Elbows at the pipe's ends are turned into the offset when the setting asks for it or when the
// new pivot bend would stand closer than the leg minimum to them; turned elbows far along the run
// would leave no room for the offset pipe, and the offset is then built without them.
TurnedElbows turnEndElbows(AcDbObjectId pipeId, const VersprungSettings& settings, const OffsetGeometry& g)
{
    TurnedElbows t;
    t.K1t = g.K1;
    t.K2t = g.K2;
    const double reach = std::max(kMinLeg, 2.0 * g.depth);
    const double stubs[2] = {g.o1 - g.tangent, g.info.length() - (g.o2 + g.tangent)};
    const AcGeVector3d rises[2] = {g.d1, -g.d2};
    for (int end = 0; end < 2; ++end) {
        TurnableElbow elbow;
        if (!findTurnableElbow(pipeId, end, g.u, elbow)) continue;
        if (!settings.useFittings && stubs[end] > reach) continue;
        t.turned[end] = turnedElbowCopy(elbow, rises[end]);
        if (t.turned[end]) t.ids[end] = elbow.id;
        t.joinedPorts[end] = elbow.joinedPort;
    }
    for (int end = 0; end < 2; ++end) {
        if (!t.turned[end]) continue;
        AcGePoint3d corner;
        if (!cornerFromElbow(g, t.turned[end], t.joinedPorts[end], rises[end], corner)) {
            t.drop(end);
            continue;
        }
        (end == 0 ? t.K1t : t.K2t) = corner;
    }
    if ((t.K2t - t.K1t).dotProduct(g.e) < 2.0 * g.tangent + g.legMin) {
        t.drop(0);
        t.drop(1);
        t.K1t = g.K1;
        t.K2t = g.K2;
    }
    return t;
}

// The offset's parts in their order: B1, B2, B3, B4 (the turned elbows standing for B2 and B4),
// the offset pipe, the connecting pipes, the stubs; false (nothing kept) when one cannot be made.
bool makeOffsetParts(const OffsetGeometry& g, TurnedElbows& t, std::vector<AcDbEntity*>& parts)
{
    const PipeInfo& info = g.info;
    const AcGeVector3d& e = g.e;
    const AcGeVector3d& u = g.u;
    const double x = g.x;
    auto failed = [&]() {
        for (AcDbEntity* part : parts) delete part;
        parts.clear();
        return false;
    };
    nvkDbConnectedObject* b2 = t.turned[0] ? t.turned[0] : makeBend(info, g.bendRow, g.O1, e, u, x);
    nvkDbBogen* b1 = makeBend(info, g.bendRow, t.K1t, g.d1, e * std::sin(x) - u * std::cos(x), x);
    nvkDbBogen* b3 = makeBend(info, g.bendRow, t.K2t, e, -u, x);
    nvkDbConnectedObject* b4 =
        t.turned[1] ? t.turned[1] : makeBend(info, g.bendRow, g.O2, g.d2, e * std::sin(x) + u * std::cos(x), x);
    const bool turnedStart = !t.ids[0].isNull();
    const bool turnedEnd = !t.ids[1].isNull();
    for (nvkDbConnectedObject* bend : {static_cast<nvkDbConnectedObject*>(b1), b2, static_cast<nvkDbConnectedObject*>(b3), b4})
        if (bend) parts.push_back(bend);
    nvkDbConnectedObject* elbows[2] = {t.turned[0], t.turned[1]};
    t.turned[0] = t.turned[1] = nullptr;  // owned by parts from here
    if (parts.size() != 4) {
        delete elbows[0];
        delete elbows[1];
        return failed();
    }
    // A turned elbow meets the connecting pipe at the port that was joined to the pipe.
    const AcGePoint3d startLeg = turnedStart ? portAt(b2, t.joinedPorts[0]) : portAt(b2, 1);
    const AcGePoint3d endLeg = turnedEnd ? portAt(b4, t.joinedPorts[1]) : portAt(b4, 0);
    struct Span {
        AcGePoint3d from, to;
        AcGeVector3d up;
        bool optional;
    };
    const Span spans[] = {{portAt(b1, 1), portAt(b3, 0), u, false},
                          {startLeg, portAt(b1, 0), g.side, false},
                          {portAt(b3, 1), endLeg, g.side, false},
                          {info.start, portAt(b2, 0), u, true},
                          {portAt(b4, 1), info.end, u, true}};
    for (int i = 0; i < 5; ++i) {
        const Span& span = spans[i];
        // No stub where a turned elbow stands for the pivot bend.
        if ((i == 3 && turnedStart) || (i == 4 && turnedEnd)) continue;
        if (span.optional && span.from.distanceTo(span.to) <= kGapTol) continue;
        nvkDbRohr* pipe = makePipe(info, span.from, span.to, span.up);
        if (!pipe) return failed();
        parts.push_back(pipe);
    }
    return true;
}

}  // namespace

bool buildVersprungForPipe(AcDbObjectId pipeId, const AcGeVector3d& jump, const AcGePoint3d& s1Point,
                           const AcGePoint3d& s2Point, const VersprungSettings& settings, bool crossing,
                           std::vector<AcDbObjectId>& newIds, std::wstring& message,
                           std::vector<AcDbObjectId>* replacedFittings)
{
    OffsetGeometry g;
    if (!measureOffset(pipeId, jump, s1Point, s2Point, settings, crossing, g, message)) return false;
    TurnedElbows turned = turnEndElbows(pipeId, settings, g);
    std::vector<AcDbEntity*> parts;
    if (!makeOffsetParts(g, turned, parts)) return false;
    for (AcDbEntity* part : parts) {
        const AcDbObjectId id = ObjektEinfuegen(part);
        if (!id.isNull()) newIds.push_back(id);
    }
    if (replacedFittings) {
        for (const AcDbObjectId& id : turned.ids)
            if (!id.isNull()) replacedFittings->push_back(id);
    }
    return true;
}

VersprungVariant buildReferenceVersprung(const std::vector<AcDbObjectId>& pipes, const AcGePoint3d& p1,
                                         const AcGePoint3d& p2, const AcGePoint3d& q,
                                         const VersprungSettings& settings, std::wstring& message)
{
    VersprungVariant variant;
    const AcGePoint3d c = p1 + (p2 - p1) * 0.5;
    if (q.isEqualTo(c)) return variant;
    const AcGeVector3d u = (q - c).normal();
    for (const AcDbObjectId& id : pipes) {
        PipeInfo info;
        if (!readPipe(id, info)) continue;
        const AcGeVector3d e = info.direction();
        const double t1 = (p1 - info.start).dotProduct(e);
        const double t2 = (p2 - info.start).dotProduct(e);
        const double length = info.length();
        if (t1 < 0.0 || t1 > length || t2 < 0.0 || t2 > length) {
            // An axis that misses a plane ends the command without changes.
            eraseAll(variant.parts);
            return VersprungVariant();
        }
        auto onTarget = [&](double t) {
            const AcGePoint3d x = info.start + e * t;
            return x + u * (q - x).dotProduct(u);
        };
        std::wstring why;
        std::vector<AcDbObjectId> fittings;
        if (buildVersprungForPipe(id, u, onTarget(t1), onTarget(t2), settings, false, variant.parts, why, &fittings)) {
            variant.replaced.push_back(id);
            variant.replaced.insert(variant.replaced.end(), fittings.begin(), fittings.end());
        } else if (why == nvkTubeplanText(kNoBendRow)) {
            // No bend for the angle: nothing is built at all.
            eraseAll(variant.parts);
            message = why;
            return VersprungVariant();
        } else if (!why.empty()) {
            message = why;
        }
    }
    return variant;
}

std::vector<VersprungVariant> buildCrossingVersprung(const std::vector<AcDbObjectId>& jumping,
                                                     const std::vector<AcDbObjectId>& crossed, const AcGeVector3d& n,
                                                     const VersprungSettings& settings, std::wstring& message)
{
    VersprungVariant sides[2];
    const AcGeVector3d jump = n.normal();
    for (const AcDbObjectId& pId : jumping) {
        PipeInfo p;
        if (!readPipe(pId, p)) continue;
        const AcGeVector3d e = p.direction();
        const AcGePoint3d mid = p.mid();
        double above = -1e300, below = 1e300;
        double nearT = 1e300, farT = -1e300, nearIso = 0.0, farIso = 0.0, crossedDn = 0.0;
        for (const AcDbObjectId& qId : crossed) {
            PipeInfo q;
            if (!readPipe(qId, q)) continue;
            const double clearance = q.insulation + q.diameter / 2 + p.insulation + p.diameter / 2;
            const double level = (q.mid() - mid).dotProduct(jump);
            above = std::max(above, level + clearance);
            below = std::min(below, level - clearance);
            // Where p's axis passes the plane of q spanned by q's direction and n.
            const AcGeVector3d normal = q.direction().crossProduct(jump);
            const double along = e.dotProduct(normal);
            if (std::fabs(along) < 1e-9) continue;
            const double t = (q.mid() - p.start).dotProduct(normal) / along;
            if (t < 0.0 || t > p.length()) continue;
            if (t < nearT) { nearT = t; nearIso = q.insulation; }
            if (t > farT) { farT = t; farIso = q.insulation; }
            if (crossedDn == 0.0) crossedDn = q.dn;
        }
        if (nearT > farT) continue;
        if (farT - nearT < 1e-6) {
            // A single crossing: no line between the two points to move them apart along by
            // the insulation; the spread alone opens the offset.
            const AcDbObjectId row = findBendRow(p, settings.angle);
            double tangent = 0.0, depth = 0.0;
            if (!row.isNull()) measureBend(p, row, settings.angle * kPi / 180.0, tangent, depth);
            const double spread = std::max({kMinLeg, 1.25 * crossedDn, 2.0 * depth});
            nearT -= spread / 2;
            farT += spread / 2;
        } else {
            nearT -= nearIso;
            farT += farIso;
        }
        const double levels[2] = {above, below};
        for (int s = 0; s < 2; ++s) {
            auto onSide = [&](double t) {
                const AcGePoint3d x = p.start + e * t;
                return x + jump * (levels[s] - (x - mid).dotProduct(jump));
            };
            std::wstring why;
            std::vector<AcDbObjectId> fittings;
            if (buildVersprungForPipe(pId, s == 0 ? jump : -jump, onSide(nearT), onSide(farT), settings, true,
                                      sides[s].parts, why, &fittings)) {
                sides[s].replaced.push_back(pId);
                sides[s].replaced.insert(sides[s].replaced.end(), fittings.begin(), fittings.end());
            } else if (why == nvkTubeplanText(kNoBendRow)) {
                eraseAll(sides[0].parts);
                eraseAll(sides[1].parts);
                message = why;
                return {};
            }
        }
    }
    std::vector<VersprungVariant> variants;
    for (VersprungVariant& side : sides)
        if (!side.parts.empty()) variants.push_back(std::move(side));
    return variants;
}

void versprungKeepVariant(std::vector<VersprungVariant>& variants, std::size_t kept)
{
    for (const VersprungVariant& v : variants) setPortsHeld(v.parts, false);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (i == kept) continue;
        eraseAll(variants[i].parts);
    }
    if (kept >= variants.size()) return;
    VersprungVariant& variant = variants[kept];
    // Every original is visible again; the replaced ones are freed from their neighbours and
    // erased, and the new parts join each other and those neighbours.
    for (const VersprungVariant& v : variants) setVisible(v.replaced, true);
    setVisible(variant.parts, true);
    AcDbObjectIdArray joinable;
    for (const AcDbObjectId& id : variant.parts) joinable.append(id);
    for (const AcDbObjectId& id : variant.replaced) {
        nvkDbConnectedObject* original = nullptr;
        if (acdbOpenObject(original, id, AcDb::kForRead) != Acad::eOk) continue;
        std::vector<std::pair<AcDbObjectId, int>> partners;
        for (int i = 0; i < original->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = original->getAnschluss(i);
            if (port && !port->getConBauteilId().isNull()) partners.push_back({port->getConBauteilId(), i});
        }
        original->close();
        for (const auto& partner : partners) {
            nvkDbConnectedObject::disconnectAnschluss(id, partner.second);
            joinable.append(partner.first);
        }
    }
    eraseAll(variant.replaced);
    for (const AcDbObjectId& id : variant.parts) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        part->establishConnectionsFor(joinable);
        part->close();
    }
}

void versprungDropVariants(std::vector<VersprungVariant>& variants)
{
    for (VersprungVariant& variant : variants) {
        setPortsHeld(variant.parts, false);
        eraseAll(variant.parts);
        setVisible(variant.replaced, true);
    }
}

namespace {

// The variant menu: NEXT / PREV wrap around, ENDE or Enter keep the variant shown, cancel
// keeps none. Answers the kept index, or variants.size() for none.
std::size_t chooseVariant(std::vector<VersprungVariant>& variants)
{
    std::size_t k = 0;
    const int count = static_cast<int>(variants.size());
    for (const VersprungVariant& variant : variants) setPortsHeld(variant.parts, true);
    for (;;) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            setVisible(variants[i].parts, i == k);
        }
        for (std::size_t i = 0; i < variants.size(); ++i) setVisible(variants[i].replaced, true);
        setVisible(variants[k].replaced, false);
        std::wstring text = sformat(nvkTubeplanText(L"Verbindungs-Variante %i von %i (Umschalten mit Pfeiltasten L/R):|CMD|<PREV|PREV|"
                                      L"Vorherige Variante (links)||%i><NEXT|NEXT|Nächste Variante (rechts)||%i><ENDE|Ende>")
                          .c_str(),
                      static_cast<int>(k) + 1, count, 37, 39);
        NvkKeyWordManager menu;
        menu.init(CString(text));
        acedInitGet(RSG_OTHER, static_cast<const wchar_t*>(menu.getKeyWordList()));
        wchar_t answer[256] = {};
        const int result = acedGetKword(static_cast<const wchar_t*>(menu.getPrompt()), answer, 256);
        if (result == RTCAN) return variants.size();
        if (result == RTNONE) return k;
        const std::wstring keyword = static_cast<const wchar_t*>(menu.getInternalKeyWordFor(CString(answer)));
        if (keyword == L"NEXT") {
            k = (k + 1) % variants.size();
        } else if (keyword == L"PREV") {
            k = (k + variants.size() - 1) % variants.size();
        } else if (keyword == L"ENDE" || answer[0] == 0) {
            return k;
        }
    }
}

bool getWorldPoint(const AcGePoint3d* base, const wchar_t* prompt, AcGePoint3d& point)
{
    ads_point basePoint = {0, 0, 0};
    if (base) {
        basePoint[0] = base->x;
        basePoint[1] = base->y;
        basePoint[2] = base->z;
    }
    ads_point picked;
    if (acedGetPoint(base ? basePoint : nullptr, nvkTubeplanText(prompt).c_str(), picked) != RTNORM) return false;
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    point = AcGePoint3d(picked[0], picked[1], picked[2]);
    point.transformBy(ucs);
    return true;
}

void warn(const std::wstring& message)
{
    MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

}  // namespace

void buildLeitungsversprung()
{
    const std::wstring prompts[2] = {nvkTubeplanText(L"Bitte wählen Sie Rohre für den Leitungsversprung aus: \n"),
                                     nvkTubeplanText(L"Rohrleitungen wählen: \n")};
    const wchar_t* promptTexts[2] = {prompts[0].c_str(), prompts[1].c_str()};
    ads_name set;
    if (acedSSGet(L":$", promptTexts, nullptr, nullptr, set) != RTNORM) return;
    std::vector<AcDbObjectId> selected;
    arxSelectionSetIds(set, selected);
    acedSSFree(set);
    nvkDropPlaceholders(selected);
    std::vector<AcDbObjectId> pipes;
    std::vector<AcGeVector3d> directions;
    for (const AcDbObjectId& id : selected) {
        PipeInfo info;
        if (!readPipe(id, info)) continue;
        pipes.push_back(id);
        directions.push_back(info.direction());
    }
    if (pipes.empty()) return;
    const VersprungGroups groups = versprungGroupByDirection(directions);
    auto idsOf = [&](const std::vector<std::size_t>& indices) {
        std::vector<AcDbObjectId> ids;
        for (std::size_t i : indices) ids.push_back(pipes[i]);
        return ids;
    };
    const VersprungSettings settings = versprungReadSettings(nvkTubeplanVars());
    std::vector<VersprungVariant> variants;
    std::wstring message;
    if (!groups.b.empty()) {
        // Without a stored angle a crossing is not built at all (and nothing is said).
        if (!settings.angleStored) return;
        const AcGeVector3d n = groups.dA.crossProduct(groups.dB).normal();
        variants = buildCrossingVersprung(idsOf(groups.a), idsOf(groups.b), n, settings, message);
        if (message.empty()) {
            std::vector<VersprungVariant> more = buildCrossingVersprung(idsOf(groups.b), idsOf(groups.a), n, settings, message);
            for (VersprungVariant& variant : more) variants.push_back(std::move(variant));
        }
        if (!message.empty()) warn(message);
    } else {
        AcGePoint3d p1, p2, q;
        if (!getWorldPoint(nullptr, L"Bitte wählen Sie den ersten Referenzpunkt \n", p1)) return;
        // The user coordinate system moves to the first point and keeps its axes.
        AcGeMatrix3d ucs;
        acedGetCurrentUCS(ucs);
        AcGePoint3d origin;
        AcGeVector3d ax, ay, az;
        ucs.getCoordSystem(origin, ax, ay, az);
        AcGeMatrix3d moved;
        moved.setCoordSystem(p1, ax, ay, az);
        acedSetCurrentUCS(moved);
        AcGePoint3d p1Ucs = AcGePoint3d::kOrigin;
        if (!getWorldPoint(&p1Ucs, L"Bitte wählen Sie den zweiten Referenzpunkt \n", p2)) return;
        AcGePoint3d mid = p1 + (p2 - p1) * 0.5;
        mid.transformBy(moved.inverse());
        if (!getWorldPoint(&mid, L"Übersprungsrichtung wählen \n", q)) return;
        VersprungVariant variant = buildReferenceVersprung(idsOf(groups.a), p1, p2, q, settings, message);
        if (!message.empty()) warn(message);
        if (!variant.parts.empty()) variants.push_back(std::move(variant));
    }
    if (variants.empty()) return;
    // A single variant, also of a crossing, replaces its originals like a kept one.
    const std::size_t kept = variants.size() == 1 ? 0 : chooseVariant(variants);
    if (kept >= variants.size()) {
        versprungDropVariants(variants);
        return;
    }
    versprungKeepVariant(variants, kept);
    acutPrintf(L"\n%d %ls\n", static_cast<int>(variants[kept].replaced.size()),
               nvkTubeplanText(L"Rohr(e) mit Leitungsversprung versehen.").c_str());
}

void onStartUebersprung()
{
    // Before the panel has been opened its values are no one's choice: the stored ones stay.
    const VersprungValues& current = versprungCurrent();
    if (current.initialised) {
        if (NORVAKVARS* vars = nvkTubeplanVars()) {
            vars->set(kVersprungAngleKey, current.angle, VST_DRAWING);
            vars->set(kVersprungVerKey, current.vertical, VST_DRAWING);
            vars->set(kVersprungHorKey, current.horizontal, VST_DRAWING);
            vars->set(kVersprungFittingsKey, current.useFittings, VST_DRAWING);
        }
    }
    buildLeitungsversprung();
}

