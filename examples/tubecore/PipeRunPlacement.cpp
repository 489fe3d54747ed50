#include "PipeRunPlacement.h"

#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "HostLog.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcRxClass.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkStraightPipeRecipe.h"

namespace {

constexpr double kPressure = 6.0;  // bar, the system pressure at the first port

// The parts set of that name in the working drawing.
AcDbObjectId findPartsSet(const std::wstring& name)
{
    for (const AcDbObjectId& setId : nvkPartsSetsManager::instance()->partsSetIds()) {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) continue;
        const bool found = set->getName() == name || set->getId() == name;
        set->close();
        if (found) return setId;
    }
    return AcDbObjectId();
}

// The row of these keys (DN, then the further sizes the table is keyed by) in the set's
// table, or a null id.
AcDbObjectId findRow(AcDbObjectId setId, const wchar_t* tableId, double key1, double key2 = 0.0, double key3 = 0.0)
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId table = set->getDataDictId(tableId);
    set->close();
    nvkPartsDataDict* dict = nullptr;
    if (acdbOpenObject(dict, table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId row;
    switch (dict->getLeveldataCount()) {
    case 2: row = dict->getAt(key1, key2); break;
    case 3: row = dict->getAt(key1, key2, key3); break;
    default: row = dict->getAt(key1); break;
    }
    dict->close();
    return row;
}

// Unit factor, colour and pressure, as the pipe UI module sets them before the placement.
void prepare(nvkDbPipeBaseObject* part, int colour)
{
    part->setObjZeinh(1.0);
    part->setColorIndex(static_cast<Adesk::UInt16>(colour));
    part->setSystemDruckAt(0, kPressure);
    part->setSwitchedRecordUsage(0);
}

// Appends the entity to model space and closes it; a null id (and the entity deleted) when
// that fails.
AcDbObjectId appendToModelSpace(AcDbEntity* entity)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    const bool added = space->appendAcDbEntity(id, entity) == Acad::eOk;
    space->close();
    if (!added) {
        delete entity;
        return AcDbObjectId();
    }
    entity->close();
    return id;
}

// Where a placed part's port lies and which way it opens (out of the part).
struct PortEnd {
    AcGePoint3d position;
    AcGeVector3d normal;
};

// A part in model space with its own ports; a null id when it could not be placed.
struct Placed {
    AcDbObjectId id;
    std::vector<PortEnd> ports;
    bool ok() const { return !id.isNull(); }
};

Placed addPart(nvkDbPipeBaseObject* part)
{
    Placed placed;
    for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        placed.ports.push_back(port ? PortEnd{port->getPosition(), port->getNormal()} : PortEnd{});
    }
    placed.id = appendToModelSpace(part);
    return placed;
}

// Everything but the placement first, the placement last: setGeometry recomputes the pipe
// from its row, pressure and reference edge.
Placed placeStraightPipe(AcDbObjectId row, const AcGePoint3d& start, const AcGePoint3d& end, int colour)
{
    if (row.isNull()) return {};
    nvkStraightPipeValues spec;
    spec.colorIndex = colour;
    spec.pressure = kPressure;
    spec.row = row;
    spec.start = start;
    spec.end = end;
    // Up is +Z, for risers +Y (the pipe refuses an up vector along its axis).
    spec.up = (end - start).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis;
    auto* pipe = new nvkDbRohr();
    if (nvkApplyStraightPipeValues(*pipe, spec) != 1) {
        delete pipe;
        return {};
    }
    return addPart(pipe);
}

// The picked points, the directions out of the hose at both ends, then the row.
Placed placeHose(AcDbObjectId row, const AcGePoint3dArray& points, int colour)
{
    if (row.isNull() || points.length() < 2) return {};
    auto* hose = new nvkDbFlexRohr();
    hose->setObjZeinh(1.0);
    hose->setColorIndex(static_cast<Adesk::UInt16>(colour));
    const AcGeVector3d startDirection = (points[0] - points[1]).normal();
    const AcGeVector3d endDirection = (points[points.length() - 1] - points[points.length() - 2]).normal();
    hose->setGeometry(points, startDirection, endDirection);
    hose->setDimensions(row);
    hose->setSystemDruckAt(0, kPressure);
    return addPart(hose);
}

// A fitting made like the others, placed by the given call.
template <class Part, class Place>
Placed placeFitting(AcDbObjectId row, int colour, Place place)
{
    if (row.isNull()) return {};
    auto* part = new Part();
    prepare(part, colour);
    part->setBezugTypeAt(0, kBezugAchse);
    place(*part);
    return addPart(part);
}

// A straight pipe leaving a placed part's port.
Placed pipeFrom(AcDbObjectId row, const Placed& from, int port, double length, int colour)
{
    const PortEnd& end = from.ports[static_cast<std::size_t>(port)];
    return placeStraightPipe(row, end.position, end.position + end.normal * length, colour);
}

// The point a length out of a placed part's port and the direction there.
PortEnd ahead(const Placed& from, int port, double length)
{
    const PortEnd& end = from.ports[static_cast<std::size_t>(port)];
    return {end.position + end.normal * length, end.normal};
}

}  // namespace

void placeSampleRun()
{
    wchar_t name[256] = {};
    if (acedGetString(0, L"Parts set of the run: ", name, 256) != RTNORM || name[0] == 0) return;
    const AcDbObjectId setId = findPartsSet(name);
    if (setId.isNull()) {
        acutPrintf(L"\nParts set \"%ls\" is not in the drawing.", name);
        return;
    }
    const AcGeVector3d up = AcGeVector3d::kZAxis;
    const AcDbObjectId pipe80 = findRow(setId, L"RWB_ROHR", 80);
    const AcDbObjectId pipe50 = findRow(setId, L"RWB_ROHR", 50);
    const AcDbObjectId pipe32 = findRow(setId, L"RWB_ROHR", 32);
    int placed = 0;
    int failed = 0;
    int joints = 0;
    // Counts the part; joins its port to the previous part's port, as the UI does once both
    // stand where they meet.
    auto take = [&](const Placed& part, const Placed* previous = nullptr, int previousPort = 1, int ownPort = 0) {
        if (!part.ok()) {
            ++failed;
            return false;
        }
        ++placed;
        if (previous && previous->ok() &&
            nvkDbConnectedObject::connectAnschluesse(previous->id, previousPort, part.id, ownPort) == Acad::eOk)
            ++joints;
        return true;
    };

    // DN 80 main along +X from (0, 4000): pipe, tee with a DN 50 branch to +Y, pipe, 90 degree
    // bend to +Y, pipe, flange pair, pipe, dished end.
    const Placed inlet = placeStraightPipe(pipe80, AcGePoint3d(0, 4000, 0), AcGePoint3d(1500, 4000, 0), 1);
    take(inlet);
    const AcDbObjectId teeRow = findRow(setId, L"RWB_TSTUECK", 80, 80, 50);
    const Placed tee = placeFitting<nvkDbTStueck>(teeRow, 1, [&](nvkDbTStueck& t) {
        t.setDataWithStartPoint(teeRow, AcGePoint3d(1500, 4000, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    });
    if (take(tee, &inlet)) {
        const Placed run = pipeFrom(pipe80, tee, 1, 1500, 1);
        take(run, &tee, 1);
        const PortEnd bendAt = ahead(tee, 1, 1500);
        const AcDbObjectId bendRow = findRow(setId, L"RWB_BOGEN90_3D", 80, 90);
        const Placed bend = placeFitting<nvkDbBogen>(bendRow, 1, [&](nvkDbBogen& b) {
            b.setDataWithStartPoint(bendRow, bendAt.position, bendAt.normal, AcGeVector3d::kYAxis,
                                    3.14159265358979323846 / 2);
        });
        if (take(bend, &run)) {
            const Placed rise = pipeFrom(pipe80, bend, 1, 1000, 1);
            take(rise, &bend);
            // Port 0 of a flange is its face, port 1 its weld end: the first flange sits with its
            // weld end on the pipe, the second face to face with it.
            const PortEnd weldAt = ahead(bend, 1, 1000);
            const AcDbObjectId flangeRow = findRow(setId, L"RWB_FLANSCH_PN16", 80);
            const Placed first = placeFitting<nvkDbFlansch>(flangeRow, 2, [&](nvkDbFlansch& f) {
                f.setDataWithEndPoint(flangeRow, weldAt.position, -weldAt.normal, up);
            });
            if (take(first, &rise, 1, 1)) {
                const Placed second = placeFitting<nvkDbFlansch>(flangeRow, 2, [&](nvkDbFlansch& f) {
                    f.setDataWithStartPoint(flangeRow, first.ports[0].position, weldAt.normal, up);
                });
                if (take(second, &first, 0, 0)) {
                    const Placed tail = pipeFrom(pipe80, second, 1, 800, 1);
                    take(tail, &second);
                    const PortEnd capAt = ahead(second, 1, 800);
                    const AcDbObjectId capRow = findRow(setId, L"RWB_BODEN_28011", 80);
                    take(placeFitting<nvkDbEndbauteil>(capRow, 6, [&](nvkDbEndbauteil& e) {
                             e.setDataWithStartPoint(capRow, capAt.position, capAt.normal, up);
                         }),
                         &tail);
                }
            }
        }

        // DN 50 branch from the tee: pipe, reducer to DN 32, pipe.
        const Placed branch = pipeFrom(pipe50, tee, 2, 1000, 5);
        take(branch, &tee, 2);
        const PortEnd reducerAt = ahead(tee, 2, 1000);
        const AcDbObjectId reducerRow = findRow(setId, L"RWB_RED_KONZ", 50, 32);
        const Placed reducer = placeFitting<nvkDbUebergang>(reducerRow, 5, [&](nvkDbUebergang& r) {
            r.setDataWithStartPoint(reducerRow, reducerAt.position, reducerAt.normal, up, 0.0);
        });
        if (take(reducer, &branch)) take(pipeFrom(pipe32, reducer, 1, 800, 3), &reducer);
    }

    acutPrintf(L"\nPlaced %d part(s) of the run with %d joint(s).", placed, joints);
    if (failed > 0) acutPrintf(L"\n%d part(s) could not be placed.", failed);
}

void placeSamplePipes()
{
    wchar_t name[256] = {};
    if (acedGetString(0, L"Parts set of the pipes: ", name, 256) != RTNORM || name[0] == 0) return;
    const AcDbObjectId setId = findPartsSet(name);
    if (setId.isNull()) {
        acutPrintf(L"\nParts set \"%ls\" is not in the drawing.", name);
        return;
    }
    int pipes = 0;
    int hoses = 0;
    // A DN 80 main along X, a DN 50 parallel to it and a DN 25 riser.
    pipes += placeStraightPipe(findRow(setId, L"RWB_ROHR", 80), AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), 1).ok();
    pipes +=
        placeStraightPipe(findRow(setId, L"RWB_ROHR", 50), AcGePoint3d(0, 600, 0), AcGePoint3d(3000, 600, 0), 5).ok();
    pipes += placeStraightPipe(findRow(setId, L"RWB_ROHR", 25), AcGePoint3d(3000, 1200, 0),
                               AcGePoint3d(3000, 1200, 1500), 3)
                 .ok();
    // A DN 25 hose from the riser's foot round a corner to a connection 1.2 m away.
    AcGePoint3dArray path;
    path.append(AcGePoint3d(3000, 1200, 0));
    path.append(AcGePoint3d(3000, 1800, 0));
    path.append(AcGePoint3d(2400, 2200, 0));
    path.append(AcGePoint3d(1800, 2200, 0));
    hoses += placeHose(findRow(setId, L"RWB_SCHLAUCH", 25), path, 4).ok();
    acutPrintf(L"\nPlaced %d straight pipe(s) and %d hose(s).", pipes, hoses);
}
