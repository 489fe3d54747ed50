#include "nvkTrasseDrawParts.h"

#include <cfloat>

#include <cmath>
#include <numbers>
#include <vector>

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDrawBogenJigger.h"
#include "nvkJigChain.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipePorts.h"
#include "nvkTrasseJiggerBase.h"
#include "nvkTrasseLines.h"
#include "nvkJigJoining.h"

namespace {

// The shortest riser behind a turning bend, in millimetres: a pipe is never shorter.
constexpr double kShortestRiser = 10.0;

constexpr double kDeg = kPi / 180.0;

// A height change turns by a right angle (on a sloped run a little more or less). A row that
// comes within this of the turn stands the riser up (waste water's 87.5 degrees); a 45 degree
// row would stand it on a slanted outlet, kinked against the bend.
constexpr double kTurnTolerance = 5.0 * kDeg;

struct TurnRow {
    AcDbObjectId row;
    double angle = 1e300;  // radians
};

// Takes the row of the table for the size whose angle is nearer the turn than the best so far
// (the first of equals stays).
void nearestInTable(AcDbObjectId tableId, double dn, double turn, TurnRow& best)
{
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
    std::vector<double> degrees;
    AcDbObjectIdArray rows;
    table->getL2DataArray(dn, degrees);
    table->getL2RecordIds(dn, rows);
    table->close();
    for (std::size_t i = 0; i < degrees.size() && static_cast<int>(i) < rows.length(); ++i) {
        const double angle = degrees[i] * kDeg;
        if (std::abs(angle - turn) < std::abs(best.angle - turn)) best = {rows[static_cast<int>(i)], angle};
    }
}

// The fixed-angle row a bend of the row's table and size turns the height change with: the one
// nearest the turn in its own table, else in the parts set's other bend tables for the pressure
// (the last used angle may have led to a table of 45 degree bends). Null when none comes near.
AcDbObjectId turnRowFor(AcDbObjectId row, double dn, double pressure, double turn)
{
    AcDbObjectId tableId;
    {
        nvkPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, row, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        tableId = record->ownerId();
        record->close();
    }
    TurnRow best;
    nearestInTable(tableId, dn, turn, best);
    if (std::abs(best.angle - turn) > kTurnTolerance) {
        AcDbObjectId setId;
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk) {
            setId = table->ownerId();
            table->close();
        }
        AcDbObjectIdArray tables;
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, setId, AcDb::kForRead) == Acad::eOk) {
            set->getDataDicts(L"Boegen", pressure, tables);
            set->close();
        }
        for (int i = 0; i < tables.length(); ++i)
            if (tables[i] != tableId) nearestInTable(tables[i], dn, turn, best);
    }
    return std::abs(best.angle - turn) <= kTurnTolerance ? best.row : AcDbObjectId();
}

// The row the bend turns the height change with: its own when its angle is free, else the
// fixed-angle row for the turn. Null (the planner told why) when the parts set has none.
AcDbObjectId turnRowOf(const nvkDbBogen* bend, double turn)
{
    if (!bend->isAngleFix()) return bend->getPartRecId();
    const AcDbObjectId row = turnRowFor(bend->getPartRecId(), bend->dn(), bend->getSystemDruckAt(0), turn);
    if (row.isNull())
        acutPrintf(L"\nIm Teilesatz gibt es keinen Bogen für den Höhenwechsel (%.4g°).\n", turn / kDeg);
    return row;
}

void placeBend(nvkDbBogen* bend, AcDbObjectId row, const AcGePoint3d& at, const AcGeVector3d& dir,
               const AcGeVector3d& turn, double angle, bool byAxis)
{
    if (byAxis) bend->setDataWithAxisPoint(row, at, dir, turn, angle);
    else bend->setDataWithStartPoint(row, at, dir, turn, angle);
}

struct LineValues {
    AcDbObjectId layer;
    double pressure = 0.0;
    AcDbObjectId material;
    double thickness = 0.0;
};

void applyValues(nvkDbMediumObject* part, const LineValues& v)
{
    part->setSystemDruckAt(0, v.pressure);
    part->setSystemDruckAt(1, v.pressure);
    if (!v.material.isNull()) {
        part->setIsoDictRecId(v.material);
        part->setIsostaerke(v.thickness);
    }
    if (!v.layer.isNull()) part->setLayer(v.layer);
}

// The outlet (connection 1) of a previous part of a route line when that part is a bend.
bool bendOutlet(AcDbObjectId part, NvkAnschluss& outlet)
{
    nvkDbConnectedObject* previous = nullptr;
    if (acdbOpenObject(previous, part, AcDb::kForRead) != Acad::eOk) return false;
    const bool bend = nvkDbBogen::cast(previous) != nullptr && previous->getAnschluss(1) != nullptr;
    if (bend) outlet = *previous->getAnschluss(1);
    previous->close();
    return bend;
}

// Whether the way from a line's previous bend to its route bend crosses the reference line
// (through the step's connection along its normal). Seen from above: route bends of different
// sizes may sit a little higher or lower (bottoms or tops level), which must not hide the
// crossing.
bool crossesReferenceLine(const AcGePoint3d& from, const AcGePoint3d& to, const NvkAnschluss& reference,
                          const AcGeVector3d& side)
{
    const double a = (from - reference.getPosition()).dotProduct(side);
    const double b = (to - reference.getPosition()).dotProduct(side);
    constexpr double tol = 1e-9;
    return (a < -tol && b > tol) || (a > tol && b < -tol);
}

AcGePoint3d portPosition(AcDbObjectId part, int index)
{
    AcGePoint3d at;
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) return at;
    if (const NvkAnschluss* port = object->getAnschluss(index)) at = port->getPosition();
    object->close();
    return at;
}

// Larger gaps between a line's previous bend and its route bend get a pipe of their own.
constexpr double kBridgedGap = 10.0;

// A straight pipe of the line's pipe row from the previous bend's outlet to the route bend's
// inlet; null when the preparation refuses it.
nvkDbRohr* bridgingPipe(nvkPipeBaseJigger* jig, const NvkAnschluss& outlet, AcDbObjectId previousBend,
                        const AcGePoint3d& inlet, AcDbObjectId pipeRecord, const LineValues& values, double zeinh)
{
    nvkPipeConstructData step;
    step.unitFactor = zeinh;
    step.setBasicData(kItemPipe, outlet, previousBend, 1, false);
    if (!pipeRecord.isNull()) step.pipeRecords.append(pipeRecord);
    auto* pipe = new nvkDbRohr();
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    const int prepared = nvkJigPrepareRohr(pipe, &step, keyword, newData);
    if (newData) {
        if (prepared && jig->construct()) jig->construct()->addDataInstance(newData);
        else delete newData;
    }
    if (!prepared) {
        delete pipe;
        return nullptr;
    }
    if (!pipeRecord.isNull() && pipeRecord != pipe->getPartRecId()) pipe->setDimensions(pipeRecord);
    const AcGeVector3d along = inlet - outlet.getPosition();
    AcGeVector3d up = along.crossProduct(AcGeVector3d::kZAxis).crossProduct(along);
    up = up.length() > 1e-12 ? up.normal() : along.perpVector().normal();
    pipe->setGeometry(outlet.getPosition(), inlet, up);
    applyValues(pipe, values);
    // A route line's parts lie on their axes; the edge taken from the previous bend would also
    // keep the offset of the thickness it was prepared with.
    pipe->setBezugAt(0, kBezugAchse);
    return pipe;
}

// Appends the bridging pipes and joins every line's route bend to its previous bend, through
// its pipe or, for a gap small enough to be left, directly.
struct BendJoin {
    AcDbObjectId previousBend;
    nvkDbRohr* pipe = nullptr;
};

// The end of a line's previous part when that is a straight pipe; false when it is none.
bool pipeEnd(AcDbObjectId part, AcGePoint3d& end)
{
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, part, AcDb::kForRead) != Acad::eOk) return false;
    end = pipe->endPoint();
    pipe->close();
    return true;
}

// The free port of one of the parts, the one the route bend shall take; false when none is.
bool freePortOf(const std::vector<AcDbObjectId>& parts, AcGePoint3d& at)
{
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, *it, AcDb::kForRead) != Acad::eOk) continue;
        bool found = false;
        for (int k = 0; k < part->anschlussAnzahl(true) && !found; ++k) {
            const NvkAnschluss* port = part->getAnschluss(k);
            if (port && !port->isConnected()) {
                at = port->getPosition();
                found = true;
            }
        }
        part->close();
        if (found) return true;
    }
    return false;
}

// Ends a line's previous straight pipe at its bend's inlet (short of it by `shortBy` along the
// inlet's direction) and joins the two the way a drawn part is joined. Adapters the joining
// inserts are moved onto the bend's inlet, the pipe then ends at their far side; they are
// handed back so that the bend can be joined to them once it is in the drawing.
std::vector<AcDbObjectId> endPipeAtBend(AcDbObjectId pipeId, nvkDbBogen* bend, double shortBy, int item, double zeinh)
{
    std::vector<AcDbObjectId> inserted;
    const NvkAnschluss* inletPort = bend->getAnschluss(0);
    if (!inletPort) return inserted;
    const AcGePoint3d inlet = inletPort->getPosition();
    AcGePoint3d end = inlet;
    if (shortBy > 0.0 && inletPort->getNormal().length() > 1e-12) end += inletPort->getNormal().normal() * shortBy;
    nvkPipeConstructData step;
    step.unitFactor = zeinh;
    {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) != Acad::eOk) return inserted;
        pipe->setGeometry(pipe->startPoint(), end, pipe->normal());
        step.setBasicData(item, *pipe->getAnschluss(1), pipeId, 1, false);
        pipe->close();
    }
    int joining = 0;
    std::wstring message;
    if (!nvkJigConnectToPreviousPart(bend, {0}, &step, inserted, joining, message) || inserted.empty())
        return inserted;
    AcGePoint3d free;
    if (!freePortOf(inserted, free)) return inserted;
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(inlet - free);
    AcGePoint3d pipeSide = end + (inlet - free);
    for (AcDbObjectId id : inserted) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
        part->transformBy(shift);
        for (int k = 0; k < part->anschlussAnzahl(true); ++k) {
            const NvkAnschluss* port = part->getAnschluss(k);
            if (port && port->isConnected() && port->getConBauteilId() == pipeId) pipeSide = port->getPosition();
        }
        part->close();
    }
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) == Acad::eOk) {
        pipe->setGeometry(pipe->startPoint(), pipeSide, pipe->normal());
        pipe->close();
    }
    nvkJoinCoincidentPorts(pipeId, inserted.front());
    return inserted;
}

// What the steps of one height change share: the step's data, the route's lines with their
// settings, and where the step has got to.
struct HeightChange {
    nvkPipeBaseJigger* jig = nullptr;
    nvk3dBaseConstructData* data = nullptr;
    std::vector<nvkTrasseLineEntry> entries;
    bool route = false;
    std::vector<double> thicknesses;
    std::vector<double> pressures;
    AcDbObjectIdArray materials;
    double targetZ = 0.0;
    double zeinh = 1.0;
    AcGePoint3d start;
    AcGeVector3d direction;
    // Taken once from the first line bend that lies apart from the turning bend; zero when the
    // step already runs vertically.
    AcGeVector3d lateral{0.0, 0.0, 0.0};
    double takenPipeLength = 0.0;  // the length of a pipe the turning bend's preparation took away
    AcDbObjectId turnRow;  // the row the turning bend turns with
    std::vector<AcDbObjectId> lineRows;  // each route line's bend row for the turn (null: the turning bend's)
    std::vector<AcDbObjectId> routeBends;
    // A plain step: the turning bend and the adapters the preparations of the bend and the
    // riser put in (a step back takes them with the riser), and the part the riser joins (the
    // last adapter before it; null: the step's own part).
    AcDbObjectIdArray adapters;
    AcDbObjectId riserJoins;

    LineValues valuesAt(const nvkTrasseLineEntry& entry) const
    {
        LineValues v;
        const int p = entry.position;
        v.layer = nvkTrasseLayerOf(entry);
        if (p < static_cast<int>(pressures.size())) v.pressure = pressures[p];
        if (p < materials.length() && p < static_cast<int>(thicknesses.size())) {
            v.material = materials[p];
            v.thickness = thicknesses[p];
        }
        return v;
    }
};

// Erases the adapters, freeing the ports of other parts that name them.
void dropAdapters(const AcDbObjectIdArray& adapters)
{
    for (const AcDbObjectId& id : adapters) {
        nvkDbConnectedObject* adapter = nullptr;
        if (acdbOpenObject(adapter, id, AcDb::kForWrite) != Acad::eOk) continue;
        for (int k = 0; k < adapter->anschlussAnzahl(false); ++k) {
            const NvkAnschluss* port = adapter->getAnschluss(k);
            if (!port || !port->isConnected() || adapters.contains(port->getConBauteilId())) continue;
            nvkDbConnectedObject* partner = nullptr;
            if (acdbOpenObject(partner, port->getConBauteilId(), AcDb::kForWrite) != Acad::eOk) continue;
            NvkAnschluss* back = partner->getAnschluss(port->getConAnsNr());
            if (back && back->getConBauteilId() == id && back->getConAnsNr() == k) back->clearConnection();
            partner->close();
        }
        adapter->erase();
        adapter->close();
    }
}

// The angle the turn from the step's direction up or down to the target height needs.
double turnAngle(const HeightChange& h)
{
    const AcGeVector3d vertical(0, 0, h.targetZ - h.start.z);
    double theta = h.direction.angleTo(vertical, h.direction.crossProduct(vertical));
    if (theta > kPi) theta -= kPi;
    return theta;
}

// The turning bend: the jig's own, or a new one prepared at the step. In a route the pipe the
// preparation shortened gives way: the route lines' bends take its place. Null when refused.
nvkDbBogen* prepareTurningBend(HeightChange& h)
{
    if (auto* own = nvkDbBogen::cast(h.jig->entity())) {
        // A bend step held at its corner turns at the corner the planner picked. Adapters its
        // joining put in before the bend start the step further on; they give way to the
        // bend's inlet when the step makes room.
        AcGePoint3d picked;
        if (!h.route && h.data->connected && h.data->axisPoint && h.jig->heldPoint(picked)) h.start = picked;
        h.turnRow = turnRowOf(own, turnAngle(h));
        return h.turnRow.isNull() ? nullptr : static_cast<nvkDbBogen*>(own->clone());
    }
    auto* turning = new nvkDbBogen();
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    // No wanted angle: the row of the last used angle. The turn's own angle is set by its
    // placing; a wanted 0 degrees asked for a bend no catalogue has.
    double angle = DBL_MAX;
    if (!nvkJigPrepareBogen(turning, h.data, keyword, newData, angle, 0, 0)) {
        delete turning;
        return nullptr;
    }
    // Refused before anything of the step is kept: the adapters the preparation put in go.
    h.turnRow = turnRowOf(turning, turnAngle(h));
    if (h.turnRow.isNull()) {
        delete turning;
        if (newData) dropAdapters(newData->idList3);
        delete newData;
        return nullptr;
    }
    if (newData && !h.route) {
        if (h.jig->construct()) h.jig->construct()->addDataInstance(newData);
        h.jig->setData(newData);
        h.data = newData;
        // The bend turns where the adapters its joining put in end: placed at the step's start
        // it would lie over them, apart from the last one.
        if (newData->connected) {
            h.start = newData->connection.getPosition();
            h.direction = newData->connection.getNormal().normal();
        }
        h.adapters.append(newData->idList3);
    } else if (newData) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, newData->connectionOwner, AcDb::kForWrite) == Acad::eOk) {
            h.takenPipeLength = pipe->startPoint().distanceTo(pipe->endPoint());
            pipe->transformBy(AcGeMatrix3d::translation(turning->achsenZentrum() - turning->startPoint()));
            if (const NvkAnschluss* port = pipe->getAnschluss(newData->connectionIndex)) h.start = port->getPosition();
            pipe->erase();
            pipe->close();
        } else {
            // Adapters the joining put in at the step's start are the first line's: that line's
            // pipe is joined to its bend, with adapters of its own, once the bend is placed.
            dropAdapters(newData->idList3);
        }
        if (h.jig->construct()) h.jig->construct()->addDataInstance(newData);
        else delete newData;
    }
    return turning;
}

// Turns the bend from the step's direction up or down to the target height with the row chosen
// for the turn.
AcDbObjectId placeTurningBend(const HeightChange& h, nvkDbBogen* turning)
{
    const AcGeVector3d vertical(0, 0, h.targetZ - h.start.z);
    const double theta = turnAngle(h);
    AcGeVector3d turn = vertical - h.direction * vertical.dotProduct(h.direction);
    turn = turn.length() > 1e-12 ? turn.normal() : AcGeVector3d::kZAxis;
    const AcDbObjectId row = h.turnRow;
    // A row of fixed angle keeps the turn it gives.
    placeBend(turning, row, h.start, h.direction, turn, theta, h.data->axisPoint);
    return row;
}

// The bends of the route lines beside the turning bend, each with its way back to its line's
// previous part.
struct LineBends {
    std::vector<nvkDbBogen*> bends;
    std::vector<BendJoin> joins;
    std::vector<std::vector<AcDbObjectId>> adapters;

    explicit LineBends(std::size_t lines) : bends(lines, nullptr), joins(lines), adapters(lines) {}
};

// The first line at offset 0: the turning bend stands for its bend, and the line's previous part
// is joined to the turning bend (placed by its corner, the bend starts short of the pipe's end).
void joinFirstLineToTurningBend(HeightChange& h, nvkDbBogen* turning, LineBends& lines)
{
    nvk3dBaseConstructData* data = h.data;
    if (!data->connected || data->previousParts.length() == 0) return;
    NvkAnschluss outlet;
    if (!bendOutlet(data->previousParts[0], outlet)) {
        lines.adapters[0] = endPipeAtBend(data->previousParts[0], turning, h.takenPipeLength, data->constructItem,
                                          h.zeinh);
        return;
    }
    lines.joins[0].previousBend = data->previousParts[0];
    if (outlet.getPosition().distanceTo(turning->startPoint()) > kBridgedGap)
        lines.joins[0].pipe =
            bridgingPipe(h.jig, outlet, data->previousParts[0], turning->startPoint(),
                         data->pipeRecords.isEmpty() ? AcDbObjectId() : data->pipeRecords[0],
                         h.valuesAt(h.entries[0]), h.zeinh);
}

// Line i's bend at the turn, `offset` beside the turning bend, put on the side where its line
// comes from and joined back to that line's previous part.
nvkDbBogen* lineBendAtTurn(HeightChange& h, std::size_t i, double offset, const nvkDbBogen* turning,
                           AcDbObjectId row, const AcGeVector3d& side, LineBends& lines)
{
    nvk3dBaseConstructData* data = h.data;
    const int line = static_cast<int>(i);
    auto* bend = static_cast<nvkDbBogen*>(turning->clone());
    const AcDbObjectId record = i < h.lineRows.size() ? h.lineRows[i] : AcDbObjectId();
    bend->setDataWithAxisPoint(record.isNull() ? row : record, turning->achsenZentrum(), turning->eingangVec(),
                               turning->spToBauteilCenVec(), kPi / 2);
    applyValues(bend, h.valuesAt(h.entries[i]));
    // On its axis like the line's other parts, its edge laid again for its own thickness.
    bend->setBezugAt(0, kBezugAchse);
    bend->transformBy(AcGeMatrix3d::translation(-side * offset));
    NvkAnschluss outlet;
    const bool afterBend =
        data->connected && line < data->previousParts.length() && bendOutlet(data->previousParts[line], outlet);
    if (afterBend) {
        // The line lies on the other side of the reference line than the offset says.
        if (crossesReferenceLine(outlet.getPosition(), bend->startPoint(), data->connection, side))
            bend->transformBy(AcGeMatrix3d::translation(side * (2.0 * offset)));
        lines.joins[i].previousBend = data->previousParts[line];
        if (outlet.getPosition().distanceTo(bend->startPoint()) > kBridgedGap) {
            const AcDbObjectId pipeRecord = line < data->pipeRecords.length() ? data->pipeRecords[line] : AcDbObjectId();
            lines.joins[i].pipe = bridgingPipe(h.jig, outlet, lines.joins[i].previousBend, bend->startPoint(),
                                               pipeRecord, h.valuesAt(h.entries[i]), h.zeinh);
        }
    }
    AcGePoint3d previousEnd;
    const bool afterPipe = !afterBend && data->connected && line < data->previousParts.length() &&
                           pipeEnd(data->previousParts[line], previousEnd);
    // The line lies on the other side than the offset says when its pipe ends there.
    if (afterPipe) {
        const AcGeMatrix3d mirror = AcGeMatrix3d::translation(side * (2.0 * offset));
        if ((bend->startPoint() + side * (2.0 * offset)).distanceTo(previousEnd) <
            bend->startPoint().distanceTo(previousEnd) - 1e-9)
            bend->transformBy(mirror);
    }
    if (h.lateral.length() < 1e-12) {
        const AcGeVector3d apart = bend->achsenZentrum() - turning->achsenZentrum();
        if (apart.length() > 1e-9) h.lateral = apart.normal();
    }
    if (afterPipe) {
        // Lines of other sizes keep their bottoms (or tops) level with the first line.
        const double lift = bend->rohrRadius() - turning->rohrRadius();
        if (i > 0 && data->referenceEdge == 1)
            bend->transformBy(AcGeMatrix3d::translation(AcGeVector3d::kZAxis * lift));
        else if (i > 0 && data->referenceEdge == 2)
            bend->transformBy(AcGeMatrix3d::translation(-AcGeVector3d::kZAxis * lift));
        lines.adapters[i] = endPipeAtBend(data->previousParts[line], bend, i == 0 ? h.takenPipeLength : 0.0,
                                          data->constructItem, h.zeinh);
    }
    return bend;
}

void layOutLineBends(HeightChange& h, nvkDbBogen* turning, AcDbObjectId row, LineBends& lines)
{
    const AcGeVector3d side = h.direction.crossProduct(AcGeVector3d::kZAxis).normal();
    double offset = 0.0;
    for (std::size_t i = 0; i < h.entries.size(); ++i) {
        offset += h.entries[i].distance;
        if (i == 0 && std::abs(offset) < 1e-9) {
            joinFirstLineToTurningBend(h, turning, lines);
            continue;
        }
        lines.bends[i] = lineBendAtTurn(h, i, offset, turning, row, side, lines);
    }
}

// Appends the route bends first, the turning bend after them; the null id when the turning bend
// could not be appended.
AcDbObjectId appendTurnBends(HeightChange& h, nvkDbBogen* turning, LineBends& lines)
{
    const nvk3dBaseConstructData* data = h.data;
    for (std::size_t i = 0; i < lines.bends.size(); ++i) {
        if (!lines.bends[i]) continue;
        h.routeBends[i] = nvkAppendToModelSpace(lines.bends[i]);
        if (static_cast<int>(i) < data->previousParts.length())
            nvkJoinCoincidentPorts(h.routeBends[i], data->previousParts[static_cast<int>(i)]);
    }
    const AcDbObjectId turningId = nvkAppendToModelSpace(turning);
    if (turningId.isNull()) {
        for (BendJoin& join : lines.joins) delete join.pipe;
        return turningId;
    }
    if (h.route && !lines.bends.empty() && !lines.bends[0]) {
        h.routeBends[0] = turningId;
        if (data->previousParts.length() > 0) nvkJoinCoincidentPorts(turningId, data->previousParts[0]);
    }
    return turningId;
}

// Joins each route bend to the adapters before it and to its line's previous bend, through the
// bridging pipe or across a gap small enough to be left.
void joinRouteBendsBack(const HeightChange& h, LineBends& lines)
{
    for (std::size_t i = 0; i < lines.adapters.size(); ++i) {
        if (h.routeBends[i].isNull()) continue;
        for (AcDbObjectId adapter : lines.adapters[i]) nvkJoinCoincidentPorts(h.routeBends[i], adapter);
    }
    for (std::size_t i = 0; i < lines.joins.size(); ++i) {
        BendJoin& join = lines.joins[i];
        if (join.previousBend.isNull() || h.routeBends[i].isNull()) {
            delete join.pipe;
            continue;
        }
        if (join.pipe) {
            const AcDbObjectId pipeId = nvkAppendToModelSpace(join.pipe);
            if (pipeId.isNull()) continue;
            nvkJoinCoincidentPorts(pipeId, join.previousBend);
            nvkJoinCoincidentPorts(pipeId, h.routeBends[i]);
        } else if (nvkFreePortAt(join.previousBend, portPosition(join.previousBend, 1)) == 1 &&
                   nvkFreePortAt(h.routeBends[i], portPosition(h.routeBends[i], 0)) == 0) {
            // A gap this small is left as it is; the line still runs on through it.
            nvkJoinPorts(join.previousBend, 1, h.routeBends[i], 0);
        }
    }
}

// The step after the turning bend starts at its outlet; false when the placed bend cannot be read.
bool continueAfterTurn(HeightChange& h, AcDbObjectId turningId)
{
    nvk3dBaseConstructData* data = h.data;
    auto* next = new nvkPipeConstructData();
    next->unitFactor = h.zeinh;
    if (h.route) {
        if (data->connected) nvkJoinCoincidentPorts(turningId, data->connectionOwner);
    } else {
        // The step of a bend: a bend placed by its corner makes room at the previous part
        // as a redone bend step does, and is joined to it once that part reaches its inlet.
        // A previous part moved as a whole takes its neighbours along through the pass's own
        // services: this step is made outside the pass.
        next->connectionOwner = turningId;
        nvkDrawBogenJigger bendStep;
        bendStep.setStepServices(&h.jig->stepServices());
        bendStep.redoStep(h.jig->construct(), data, next);
        if (data->connected) nvkJoinCoincidentPorts(turningId, data->connectionOwner);
    }
    NvkAnschluss port1;
    {
        nvkDbBogen* placed = nullptr;
        if (acdbOpenObject(placed, turningId, AcDb::kForRead) != Acad::eOk) {
            delete next;
            return false;
        }
        port1 = *placed->getAnschluss(1);
        placed->close();
    }
    if (h.route)
        next->setBasicData(kItemRoutePipes, port1, turningId, 1, false, data->pipeRecords, data->bendRecords, 0);
    else
        next->setBasicData(kItemPipe, port1, turningId, 1, false);
    h.start = port1.getPosition();
    h.direction = port1.getNormal().normal();
    if (!h.route) h.adapters.append(turningId);
    if (h.jig->construct()) h.jig->construct()->addDataInstance(next);
    h.jig->setData(next);
    h.data = next;
    return true;
}

// Each route line's bend row for the turn, chosen before anything of the step is done; false
// (the planner told why) when a line's parts set has none.
bool chooseLineRows(HeightChange& h)
{
    const double turn = turnAngle(h);
    h.lineRows.assign(h.entries.size(), AcDbObjectId());
    for (std::size_t i = 0; i < h.entries.size(); ++i) {
        const int line = static_cast<int>(i);
        if (line >= h.data->bendRecords.length() || h.data->bendRecords[line].isNull()) continue;
        const AcDbObjectId record = h.data->bendRecords[line];
        bool variable = false;
        double dn = 0.0;
        {
            nvkDbBogenDataDictRecord* row = nullptr;
            if (acdbOpenObject(row, record, AcDb::kForRead) != Acad::eOk) continue;
            variable = row->isAngleVariable() != 0;
            dn = row->dn;
            row->close();
        }
        h.lineRows[i] = variable ? record : turnRowFor(record, dn, h.valuesAt(h.entries[i]).pressure, turn);
        if (h.lineRows[i].isNull()) {
            acutPrintf(L"\nIm Teilesatz gibt es keinen Bogen für den Höhenwechsel (%.4g°).\n", turn / kDeg);
            return false;
        }
    }
    return true;
}

// The turn from a horizontal step towards the target height, for every route line; false when
// the turning bend fails.
bool drawTurn(HeightChange& h)
{
    if (h.route && !chooseLineRows(h)) return false;
    nvkDbBogen* turning = prepareTurningBend(h);
    if (!turning) return false;
    const AcDbObjectId row = placeTurningBend(h, turning);
    if (row.isNull()) {
        delete turning;
        return false;
    }
    // The riser starts where the bend ends. A target the bend itself rises to or past would
    // stand the riser back inside the bend: the height change must leave room for the shortest
    // pipe behind it.
    const NvkAnschluss* outlet = turning->getAnschluss(1);
    const double beyond = outlet ? (h.targetZ - outlet->getPosition().z) * (h.targetZ > h.start.z ? 1.0 : -1.0) : 0.0;
    if (beyond < kShortestRiser * h.zeinh - 1e-9) {
        delete turning;
        nvkJigMessage(L"Es ist nicht genügend Platz für die gewünschte Konstruktion vorhanden.");
        return false;
    }
    LineBends lines(h.entries.size());
    if (h.route) layOutLineBends(h, turning, row, lines);
    const AcDbObjectId turningId = appendTurnBends(h, turning, lines);
    if (turningId.isNull()) return false;
    joinRouteBendsBack(h, lines);
    return continueAfterTurn(h, turningId);
}

// The vertical pipe, the jig's own or a new one prepared at the step, standing from the step's
// start up or down to the target height; null when the preparation refuses it.
nvkDbRohr* prepareRiser(HeightChange& h)
{
    nvkDbRohr* pipe = nullptr;
    if (auto* own = nvkDbRohr::cast(h.jig->entity())) {
        pipe = static_cast<nvkDbRohr*>(own->clone());
    } else {
        pipe = new nvkDbRohr();
        std::wstring keyword;
        nvk3dBaseConstructData* newData = nullptr;
        if (!nvkJigPrepareRohr(pipe, h.data, keyword, newData)) {
            delete pipe;
            if (newData && !h.route) {
                if (h.jig->construct()) h.jig->construct()->addDataInstance(newData);
                h.jig->setData(newData);
            } else {
                delete newData;
            }
            return nullptr;
        }
        const bool beyondAdapters = newData && !h.route && newData->connected;
        if (beyondAdapters) {
            // The riser stands on the adapters its joining put in at the bend, not over them.
            h.start = newData->connection.getPosition();
            h.riserJoins = newData->connectionOwner;
            h.adapters.append(newData->idList3);
        }
        if (newData) {
            if (h.jig->construct()) h.jig->construct()->addDataInstance(newData);
            // The step goes on from the last adapter: the jig joins its part there at its end.
            if (beyondAdapters) h.jig->setData(newData);
            else if (!h.jig->construct()) delete newData;
        }
    }
    const AcGePoint3d top(h.start.x, h.start.y, h.targetZ);
    AcGeVector3d up = (top - h.start).crossProduct(AcGeVector3d::kYAxis);
    up = up.length() > 1e-12 ? up.normal() : AcGeVector3d::kXAxis;
    pipe->setGeometry(h.start, top, up);
    return pipe;
}

// A plain step: the riser itself goes in, and the next step starts at its top as a bend.
int appendRiser(HeightChange& h, nvkDbRohr* pipe)
{
    auto* result = new nvkPipeConstructData();
    result->unitFactor = h.zeinh;
    const AcDbObjectId id = nvkAppendToModelSpace(pipe);
    if (id.isNull()) {
        delete result;
        return 2;
    }
    if (!h.riserJoins.isNull()) nvkJoinCoincidentPorts(id, h.riserJoins);
    else if (h.data->connected) nvkJoinCoincidentPorts(id, h.data->connectionOwner);
    nvkDbRohr* appended = nullptr;
    if (acdbOpenObject(appended, id, AcDb::kForRead) == Acad::eOk) {
        result->setBasicData(kItemBend, *appended->getAnschluss(1), id, 1, true);
        appended->close();
    }
    // The adapters belong to the height change: a step back over it takes them with it.
    result->idList3 = h.adapters;
    if (h.jig->construct()) h.jig->construct()->addDataInstance(result);
    h.jig->setNextData(result);
    return 1;
}

// Line i's copy of the riser: its own pipe row and values, `offset` along the lateral direction.
nvkDbRohr* lineRiser(const HeightChange& h, const nvkDbRohr* pipe, std::size_t i, double offset)
{
    auto* copy = static_cast<nvkDbRohr*>(pipe->clone());
    const int line = static_cast<int>(i);
    const AcDbObjectId record = line < h.data->pipeRecords.length() ? h.data->pipeRecords[line] : AcDbObjectId();
    if (!record.isNull() && record != copy->getPartRecId()) {
        const AcGePoint3d a = copy->startPoint(), b = copy->endPoint();
        const AcGeVector3d n = copy->normal();
        copy->setDimensions(record);
        copy->setGeometry(a, b, n);
    }
    applyValues(copy, h.valuesAt(h.entries[i]));
    copy->transformBy(AcGeMatrix3d::translation(h.lateral * offset));
    return copy;
}

// Where line i's riser starts: its bend's outlet, or in a step that already runs vertically the
// free port of its own previous part that runs along the step.
AcGePoint3d lineRiserStart(const HeightChange& h, const nvkDbRohr* copy, std::size_t i,
                           const nvk3dBaseConstructData* original)
{
    AcGePoint3d start = copy->startPoint();
    const int line = static_cast<int>(i);
    if (i > 0 && !h.routeBends[i].isNull()) {
        nvkDbBogen* bend = nullptr;
        if (acdbOpenObject(bend, h.routeBends[i], AcDb::kForRead) == Acad::eOk) {
            start = bend->getAnschluss(1)->getPosition();
            bend->close();
        }
    } else if (i > 0 && h.lateral.length() < 1e-12 && line < original->previousParts.length()) {
        nvkDbConnectedObject* previous = nullptr;
        if (acdbOpenObject(previous, original->previousParts[line], AcDb::kForRead) == Acad::eOk) {
            for (int k = 0; k < previous->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* p = previous->getAnschluss(k);
                if (p && !p->isConnected() && p->getNormal().isCodirectionalTo(h.direction)) start = p->getPosition();
            }
            previous->close();
        }
    }
    return start;
}

// Joins line i's riser to its bend as a drawn part is: adapters go in at the bend's outlet, the
// riser starts where they end. Gives back the adapters.
std::vector<AcDbObjectId> joinRiserToBend(const HeightChange& h, nvkDbRohr* copy, std::size_t i)
{
    std::vector<AcDbObjectId> inserted;
    if (h.routeBends[i].isNull()) return inserted;
    nvkPipeConstructData step;
    step.unitFactor = h.zeinh;
    bool atBend = false;
    nvkDbBogen* bend = nullptr;
    if (acdbOpenObject(bend, h.routeBends[i], AcDb::kForRead) == Acad::eOk) {
        step.setBasicData(kItemPipe, *bend->getAnschluss(1), h.routeBends[i], 1, false);
        bend->close();
        atBend = true;
    }
    int joining = 0;
    std::wstring message;
    AcGePoint3d free;
    if (atBend && nvkJigConnectToPreviousPart(copy, {0}, &step, inserted, joining, message) &&
        freePortOf(inserted, free))
        copy->setGeometry(free, AcGePoint3d(free.x, free.y, h.targetZ), copy->normal());
    return inserted;
}

// A route: one riser per line, each standing on its own bend; the next step starts at the first
// line's top with the route's bends.
int appendRouteRisers(HeightChange& h, nvkDbRohr* pipe)
{
    auto* result = new nvkTrasseTurnData();
    result->unitFactor = h.zeinh;
    double offset = 0.0;
    AcDbObjectId first;
    const nvk3dBaseConstructData* original = h.jig->data();
    for (std::size_t i = 0; i < h.entries.size(); ++i) {
        offset += h.entries[i].distance;
        nvkDbRohr* copy = lineRiser(h, pipe, i, offset);
        const AcGePoint3d start = lineRiserStart(h, copy, i, original);
        copy->setGeometry(start, AcGePoint3d(start.x, start.y, h.targetZ), copy->normal());
        const std::vector<AcDbObjectId> inserted = joinRiserToBend(h, copy, i);
        const AcDbObjectId id = nvkAppendToModelSpace(copy);
        if (id.isNull()) continue;
        if (!inserted.empty()) nvkJoinCoincidentPorts(id, inserted.back());
        else if (!h.routeBends[i].isNull()) nvkJoinCoincidentPorts(id, h.routeBends[i]);
        if (first.isNull()) first = id;
        result->previousParts.append(id);
    }
    delete pipe;
    nvkDbRohr* firstPipe = nullptr;
    if (acdbOpenObject(firstPipe, first, AcDb::kForRead) == Acad::eOk) {
        result->setBasicData(kItemRouteBends, *firstPipe->getAnschluss(1), first, 1, true, h.data->pipeRecords,
                             h.data->bendRecords, 0);
        firstPipe->close();
    }
    result->constructItem = kItemRouteBends;
    if (h.jig->construct()) h.jig->construct()->addDataInstance(result);
    h.jig->setNextData(result);
    return 1;
}

}  // namespace

int nvkDrawTrasseParts(nvkPipeBaseJigger* jig, double z)
{
    if (!jig || !jig->data()) return 0;
    HeightChange h;
    h.jig = jig;
    h.data = jig->data();
    h.targetZ = z;
    h.entries = nvkParseTrasseDef(nvkJigSettingText(L"TRASSE_DEF", L""));
    h.route = !h.entries.empty();
    if (h.route) getTrassePipeSettings(h.thicknesses, h.materials, h.pressures);
    h.start = h.data->connected ? h.data->connection.getPosition() : h.data->startPoint;
    h.direction = h.data->connected ? h.data->connection.getNormal().normal()
                                    : (z > h.start.z ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis);
    h.zeinh = h.data->zeinh() > 0.0 ? h.data->zeinh() : 1.0;
    h.routeBends.resize(h.entries.size());

    if (!h.direction.isParallelTo(AcGeVector3d::kZAxis) && !drawTurn(h)) return 0;
    nvkDbRohr* pipe = prepareRiser(h);
    if (!pipe) return 2;
    if (!h.route) return appendRiser(h, pipe);
    return appendRouteRisers(h, pipe);
}
