#include "nvkTrasseDrawParts.h"

#include <cfloat>

#include <cmath>
#include <numbers>
#include <vector>

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "GeometryConstants.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDrawBogenJigger.h"
#include "nvkJigChain.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPipeBaseJigger.h"
#include "nvkTrasseLines.h"
#include "nvkJigJoining.h"

namespace {

constexpr double kDeg = kPi / 180.0;

// The row of the bend's table for its nominal size whose angle is nearest (first wins ties).
AcDbObjectId nearestRow(const nvkDbBogen* bend, double angle)
{
    nvkPartsDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, bend->getPartRecId(), AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId tableId = row->ownerId();
    row->close();
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    std::vector<double> degrees;
    AcDbObjectIdArray rows;
    table->getL2DataArray(bend->dn(), degrees);
    table->getL2RecordIds(bend->dn(), rows);
    table->close();
    AcDbObjectId best;
    double bestDiff = 1e300;
    for (std::size_t i = 0; i < degrees.size() && static_cast<int>(i) < rows.length(); ++i) {
        const double diff = std::abs(degrees[i] * kDeg - angle);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = rows[static_cast<int>(i)];
        }
    }
    return best;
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

}  // namespace

int nvkDrawTrasseParts(nvkPipeBaseJigger* jig, double z)
{
    if (!jig || !jig->data()) return 0;
    nvk3dBaseConstructData* data = jig->data();
    const std::vector<nvkTrasseLineEntry> entries = nvkParseTrasseDef(nvkJigSettingText(L"TRASSE_DEF", L""));
    const bool route = !entries.empty();
    std::vector<double> thicknesses, pressures;
    AcDbObjectIdArray materials;
    if (route) getTrassePipeSettings(thicknesses, materials, pressures);
    auto valuesAt = [&](const nvkTrasseLineEntry& entry) {
        LineValues v;
        const int p = entry.position;
        v.layer = nvkTrasseLayerOf(entry);
        if (p < static_cast<int>(pressures.size())) v.pressure = pressures[p];
        if (p < materials.length() && p < static_cast<int>(thicknesses.size())) {
            v.material = materials[p];
            v.thickness = thicknesses[p];
        }
        return v;
    };

    AcGePoint3d s = data->connected ? data->connection.getPosition() : data->startPoint;
    AcGeVector3d d = data->connected ? data->connection.getNormal().normal()
                                     : (z > s.z ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis);
    const double zeinh = data->zeinh() > 0.0 ? data->zeinh() : 1.0;
    AcGeVector3d lateral(0, 0, 0);
    double u = 0.0;  // the length of a pipe the turning bend's preparation took away
    std::vector<AcDbObjectId> routeBends(entries.size());
    nvk3dBaseConstructData* next = nullptr;

    if (!d.isParallelTo(AcGeVector3d::kZAxis)) {
        // The turning bend.
        nvkDbBogen* turning = nullptr;
        if (auto* own = nvkDbBogen::cast(jig->entity())) {
            turning = static_cast<nvkDbBogen*>(own->clone());
        } else {
            turning = new nvkDbBogen();
            std::wstring keyword;
            nvk3dBaseConstructData* newData = nullptr;
            // No wanted angle: the row of the last used angle. The turn's own angle is set
            // below; a wanted 0 degrees asked for a bend no catalogue has.
            double angle = DBL_MAX;
            if (!nvkJigPrepareBogen(turning, data, keyword, newData, angle, 0, 0)) {
                delete turning;
                return 0;
            }
            if (newData && !route) {
                if (jig->construct()) jig->construct()->addDataInstance(newData);
                jig->setData(newData);
                data = newData;
            } else if (newData) {
                nvkDbRohr* pipe = nullptr;
                if (acdbOpenObject(pipe, newData->connectionOwner, AcDb::kForWrite) == Acad::eOk) {
                    u = pipe->startPoint().distanceTo(pipe->endPoint());
                    pipe->transformBy(AcGeMatrix3d::translation(turning->achsenZentrum() - turning->startPoint()));
                    if (const NvkAnschluss* port = pipe->getAnschluss(newData->connectionIndex)) s = port->getPosition();
                    pipe->erase();
                    pipe->close();
                }
                if (jig->construct()) jig->construct()->addDataInstance(newData);
                else delete newData;
            }
        }
        const AcGeVector3d vertical(0, 0, z - s.z);
        double theta = d.angleTo(vertical, d.crossProduct(vertical));
        if (theta > kPi) theta -= kPi;
        AcGeVector3d turn = vertical - d * vertical.dotProduct(d);
        turn = turn.length() > 1e-12 ? turn.normal() : AcGeVector3d::kZAxis;
        AcDbObjectId row = turning->getPartRecId();
        double angle = theta;
        if (turning->isAngleFix()) {
            row = nearestRow(turning, theta);
            if (row.isNull()) {
                delete turning;
                return 0;
            }
            nvkPartsDataDictRecord* record = nullptr;
            if (acdbOpenObject(record, row, AcDb::kForRead) == Acad::eOk) record->close();
            angle = theta;
        }
        placeBend(turning, row, s, d, turn, angle, data->axisPoint);
        if (turning->isAngleFix() && std::abs(turning->angle() - theta) > 1e-9) {
            // The row's own angle holds; the bend keeps the turn it gives.
        }

        // The bends of the route lines beside the turning bend.
        std::vector<nvkDbBogen*> lineBends(entries.size(), nullptr);
        std::vector<BendJoin> joins(entries.size());
        std::vector<std::vector<AcDbObjectId>> adapters(entries.size());
        if (route) {
            const AcGeVector3d side = d.crossProduct(AcGeVector3d::kZAxis).normal();
            double sigma = 0.0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                sigma += entries[i].distance;
                if (i == 0 && std::abs(sigma) < 1e-9) {
                    // The turning bend stands for it; the line's pipe ends at its inlet (placed by
                    // its corner, the bend starts short of the pipe's end).
                    NvkAnschluss outlet;
                    if (data->connected && data->previousParts.length() > 0 &&
                        bendOutlet(data->previousParts[0], outlet)) {
                        joins[0].previousBend = data->previousParts[0];
                        if (outlet.getPosition().distanceTo(turning->startPoint()) > kBridgedGap)
                            joins[0].pipe = bridgingPipe(jig, outlet, data->previousParts[0], turning->startPoint(),
                                                         data->pipeRecords.isEmpty() ? AcDbObjectId()
                                                                                     : data->pipeRecords[0],
                                                         valuesAt(entries[0]), zeinh);
                    } else if (data->connected && data->previousParts.length() > 0) {
                        adapters[0] = endPipeAtBend(data->previousParts[0], turning, u, data->constructItem, zeinh);
                    }
                    continue;
                }
                auto* bend = static_cast<nvkDbBogen*>(turning->clone());
                const AcDbObjectId record =
                    static_cast<int>(i) < data->bendRecords.length() ? data->bendRecords[static_cast<int>(i)] : row;
                bend->setDataWithAxisPoint(record.isNull() ? row : record, turning->achsenZentrum(),
                                           turning->eingangVec(), turning->spToBauteilCenVec(), kPi / 2);
                applyValues(bend, valuesAt(entries[i]));
                bend->transformBy(AcGeMatrix3d::translation(-side * sigma));
                NvkAnschluss outlet;
                const bool afterBend = data->connected && static_cast<int>(i) < data->previousParts.length() &&
                                       bendOutlet(data->previousParts[static_cast<int>(i)], outlet);
                if (afterBend) {
                    // The line lies on the other side of the reference line than the offset says.
                    if (crossesReferenceLine(outlet.getPosition(), bend->startPoint(), data->connection, side))
                        bend->transformBy(AcGeMatrix3d::translation(side * (2.0 * sigma)));
                    joins[i].previousBend = data->previousParts[static_cast<int>(i)];
                    if (outlet.getPosition().distanceTo(bend->startPoint()) > kBridgedGap) {
                        const AcDbObjectId record = static_cast<int>(i) < data->pipeRecords.length()
                                                        ? data->pipeRecords[static_cast<int>(i)]
                                                        : AcDbObjectId();
                        joins[i].pipe = bridgingPipe(jig, outlet, joins[i].previousBend, bend->startPoint(), record,
                                                     valuesAt(entries[i]), zeinh);
                    }
                }
                AcGePoint3d previousEnd;
                const bool afterPipe = !afterBend && data->connected &&
                                       static_cast<int>(i) < data->previousParts.length() &&
                                       pipeEnd(data->previousParts[static_cast<int>(i)], previousEnd);
                // The line lies on the other side than the offset says when its pipe ends there.
                if (afterPipe) {
                    const AcGeMatrix3d mirror = AcGeMatrix3d::translation(side * (2.0 * sigma));
                    if ((bend->startPoint() + side * (2.0 * sigma)).distanceTo(previousEnd) <
                        bend->startPoint().distanceTo(previousEnd) - 1e-9)
                        bend->transformBy(mirror);
                }
                if (lateral.length() < 1e-12) {
                    const AcGeVector3d apart = bend->achsenZentrum() - turning->achsenZentrum();
                    if (apart.length() > 1e-9) lateral = apart.normal();
                }
                if (afterPipe) {
                    // Lines of other sizes keep their bottoms (or tops) level with the first line.
                    const double lift = bend->rohrRadius() - turning->rohrRadius();
                    if (i > 0 && data->referenceEdge == 1)
                        bend->transformBy(AcGeMatrix3d::translation(AcGeVector3d::kZAxis * lift));
                    else if (i > 0 && data->referenceEdge == 2)
                        bend->transformBy(AcGeMatrix3d::translation(-AcGeVector3d::kZAxis * lift));
                    adapters[i] = endPipeAtBend(data->previousParts[static_cast<int>(i)], bend, i == 0 ? u : 0.0,
                                                data->constructItem, zeinh);
                }
                lineBends[i] = bend;
            }
        }
        // The route bends go in first, the turning bend after them.
        for (std::size_t i = 0; i < lineBends.size(); ++i) {
            if (!lineBends[i]) continue;
            routeBends[i] = nvkAppendToModelSpace(lineBends[i]);
            if (static_cast<int>(i) < data->previousParts.length())
                nvkJoinCoincidentPorts(routeBends[i], data->previousParts[static_cast<int>(i)]);
        }
        const AcDbObjectId turningId = nvkAppendToModelSpace(turning);
        if (turningId.isNull()) {
            for (BendJoin& join : joins) delete join.pipe;
            return 0;
        }
        if (route && !lineBends.empty() && !lineBends[0]) {
            routeBends[0] = turningId;
            if (data->previousParts.length() > 0) nvkJoinCoincidentPorts(turningId, data->previousParts[0]);
        }
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            if (routeBends[i].isNull()) continue;
            for (AcDbObjectId adapter : adapters[i]) nvkJoinCoincidentPorts(routeBends[i], adapter);
        }
        for (std::size_t i = 0; i < joins.size(); ++i) {
            if (joins[i].previousBend.isNull() || routeBends[i].isNull()) {
                delete joins[i].pipe;
                continue;
            }
            if (joins[i].pipe) {
                const AcDbObjectId pipeId = nvkAppendToModelSpace(joins[i].pipe);
                if (pipeId.isNull()) continue;
                nvkJoinCoincidentPorts(pipeId, joins[i].previousBend);
                nvkJoinCoincidentPorts(pipeId, routeBends[i]);
            } else if (nvkFreePortAt(joins[i].previousBend, portPosition(joins[i].previousBend, 1)) == 1 &&
                       nvkFreePortAt(routeBends[i], portPosition(routeBends[i], 0)) == 0) {
                // A gap this small is left as it is; the line still runs on through it.
                nvkJoinPorts(joins[i].previousBend, 1, routeBends[i], 0);
            }
        }
        next = new nvkPipeConstructData();
        next->unitFactor = zeinh;
        if (route) {
            if (data->connected) nvkJoinCoincidentPorts(turningId, data->connectionOwner);
        } else {
            // The step of a bend: a bend placed by its corner makes room at the previous part
            // as a redone bend step does, and is joined to it once that part reaches its inlet.
            next->connectionOwner = turningId;
            nvkDrawBogenJigger bendStep;
            bendStep.redoStep(jig->construct(), data, next);
            if (data->connected) nvkJoinCoincidentPorts(turningId, data->connectionOwner);
        }
        NvkAnschluss port1;
        {
            nvkDbBogen* placed = nullptr;
            if (acdbOpenObject(placed, turningId, AcDb::kForRead) != Acad::eOk) {
                delete next;
                return 0;
            }
            port1 = *placed->getAnschluss(1);
            placed->close();
        }
        if (route)
            next->setBasicData(kItemRoutePipes, port1, turningId, 1, false, data->pipeRecords, data->bendRecords, 0);
        else
            next->setBasicData(kItemPipe, port1, turningId, 1, false);
        s = port1.getPosition();
        d = port1.getNormal().normal();
        if (jig->construct()) jig->construct()->addDataInstance(next);
        jig->setData(next);
        data = next;
    }

    // The vertical pipe.
    nvkDbRohr* pipe = nullptr;
    if (auto* own = nvkDbRohr::cast(jig->entity())) {
        pipe = static_cast<nvkDbRohr*>(own->clone());
    } else {
        pipe = new nvkDbRohr();
        std::wstring keyword;
        nvk3dBaseConstructData* newData = nullptr;
        if (!nvkJigPrepareRohr(pipe, data, keyword, newData)) {
            delete pipe;
            if (newData && !route) {
                if (jig->construct()) jig->construct()->addDataInstance(newData);
                jig->setData(newData);
            } else {
                delete newData;
            }
            return 2;
        }
        if (newData) {
            if (jig->construct()) jig->construct()->addDataInstance(newData);
            else delete newData;
        }
    }
    const AcGePoint3d top(s.x, s.y, z);
    AcGeVector3d up = (top - s).crossProduct(AcGeVector3d::kYAxis);
    up = up.length() > 1e-12 ? up.normal() : AcGeVector3d::kXAxis;
    pipe->setGeometry(s, top, up);

    auto* result = new nvkPipeConstructData();
    result->unitFactor = zeinh;
    if (!route) {
        const AcDbObjectId id = nvkAppendToModelSpace(pipe);
        if (id.isNull()) {
            delete result;
            return 2;
        }
        if (data->connected) nvkJoinCoincidentPorts(id, data->connectionOwner);
        nvkDbRohr* appended = nullptr;
        if (acdbOpenObject(appended, id, AcDb::kForRead) == Acad::eOk) {
            result->setBasicData(kItemBend, *appended->getAnschluss(1), id, 1, true);
            appended->close();
        }
        if (jig->construct()) jig->construct()->addDataInstance(result);
        jig->setNextData(result);
        return 1;
    }

    double sigma = 0.0;
    AcDbObjectId first;
    const nvk3dBaseConstructData* original = jig->data();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sigma += entries[i].distance;
        auto* copy = static_cast<nvkDbRohr*>(pipe->clone());
        const AcDbObjectId record =
            static_cast<int>(i) < data->pipeRecords.length() ? data->pipeRecords[static_cast<int>(i)] : AcDbObjectId();
        if (!record.isNull() && record != copy->getPartRecId()) {
            const AcGePoint3d a = copy->startPoint(), b = copy->endPoint();
            const AcGeVector3d n = copy->normal();
            copy->setDimensions(record);
            copy->setGeometry(a, b, n);
        }
        applyValues(copy, valuesAt(entries[i]));
        copy->transformBy(AcGeMatrix3d::translation(lateral * sigma));
        AcGePoint3d start = copy->startPoint();
        if (i > 0 && !routeBends[i].isNull()) {
            nvkDbBogen* bend = nullptr;
            if (acdbOpenObject(bend, routeBends[i], AcDb::kForRead) == Acad::eOk) {
                start = bend->getAnschluss(1)->getPosition();
                bend->close();
            }
        } else if (i > 0 && lateral.length() < 1e-12 && static_cast<int>(i) < original->previousParts.length()) {
            // A step that already runs vertically: each line goes on from its own previous part.
            nvkDbConnectedObject* previous = nullptr;
            if (acdbOpenObject(previous, original->previousParts[static_cast<int>(i)], AcDb::kForRead) == Acad::eOk) {
                for (int k = 0; k < previous->anschlussAnzahl(false); ++k) {
                    const NvkAnschluss* p = previous->getAnschluss(k);
                    if (p && !p->isConnected() && p->getNormal().isCodirectionalTo(d)) start = p->getPosition();
                }
                previous->close();
            }
        }
        copy->setGeometry(start, AcGePoint3d(start.x, start.y, z), copy->normal());
        // Joined to its bend as a drawn part is: adapters go in at the bend's outlet, the riser
        // starts where they end.
        std::vector<AcDbObjectId> inserted;
        if (!routeBends[i].isNull()) {
            nvkPipeConstructData step;
            step.unitFactor = zeinh;
            bool atBend = false;
            nvkDbBogen* bend = nullptr;
            if (acdbOpenObject(bend, routeBends[i], AcDb::kForRead) == Acad::eOk) {
                step.setBasicData(kItemPipe, *bend->getAnschluss(1), routeBends[i], 1, false);
                bend->close();
                atBend = true;
            }
            int joining = 0;
            std::wstring message;
            AcGePoint3d free;
            if (atBend && nvkJigConnectToPreviousPart(copy, {0}, &step, inserted, joining, message) &&
                freePortOf(inserted, free))
                copy->setGeometry(free, AcGePoint3d(free.x, free.y, z), copy->normal());
        }
        const AcDbObjectId id = nvkAppendToModelSpace(copy);
        if (id.isNull()) continue;
        if (!inserted.empty()) nvkJoinCoincidentPorts(id, inserted.back());
        else if (!routeBends[i].isNull()) nvkJoinCoincidentPorts(id, routeBends[i]);
        if (first.isNull()) first = id;
        result->previousParts.append(id);
    }
    delete pipe;
    nvkDbRohr* firstPipe = nullptr;
    if (acdbOpenObject(firstPipe, first, AcDb::kForRead) == Acad::eOk) {
        result->setBasicData(kItemRouteBends, *firstPipe->getAnschluss(1), first, 1, true, data->pipeRecords,
                             data->bendRecords, 0);
        firstPipe->close();
    }
    result->constructItem = kItemRouteBends;
    if (jig->construct()) jig->construct()->addDataInstance(result);
    jig->setNextData(result);
    return 1;
}
