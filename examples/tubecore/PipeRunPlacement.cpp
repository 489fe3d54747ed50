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
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

constexpr double kPressure = 6.0;  // bar, the system pressure at the first port
constexpr int kBezugAxis = 4;      // reference edge on the axis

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

bool appendToModelSpace(AcDbEntity* entity)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return false;
    }
    AcDbObjectId id;
    const bool added = space->appendAcDbEntity(id, entity) == Acad::eOk;
    space->close();
    if (!added) {
        delete entity;
        return false;
    }
    entity->close();
    return true;
}

// Everything but the placement first, the placement last: setGeometry recomputes the pipe
// from its row, pressure and reference edge.
bool placeStraightPipe(AcDbObjectId row, const AcGePoint3d& start, const AcGePoint3d& end, int colour)
{
    if (row.isNull()) return false;
    auto* pipe = new nvkDbRohr();
    prepare(pipe, colour);
    pipe->setDimensions(row);
    pipe->setBezugAt(0, kBezugAxis);
    pipe->setIsostaerke(0.0);
    // Up is +Z, for risers +Y (the pipe refuses an up vector along its axis).
    const AcGeVector3d up = (end - start).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis;
    if (pipe->setGeometry(start, end, up) != 1) {
        delete pipe;
        return false;
    }
    return appendToModelSpace(pipe);
}

// The picked points, the directions out of the hose at both ends, then the row.
bool placeHose(AcDbObjectId row, const AcGePoint3dArray& points, int colour)
{
    if (row.isNull() || points.length() < 2) return false;
    auto* hose = new nvkDbFlexRohr();
    hose->setObjZeinh(1.0);
    hose->setColorIndex(static_cast<Adesk::UInt16>(colour));
    const AcGeVector3d startDirection = (points[0] - points[1]).normal();
    const AcGeVector3d endDirection = (points[points.length() - 1] - points[points.length() - 2]).normal();
    hose->setGeometry(points, startDirection, endDirection);
    hose->setDimensions(row);
    hose->setSystemDruckAt(0, kPressure);
    return appendToModelSpace(hose);
}

// Where a placed part's port lies and which way it opens (out of the part).
struct PortEnd {
    AcGePoint3d position;
    AcGeVector3d normal;
};

PortEnd portOf(nvkDbPipeBaseObject* part, int index)
{
    const NvkAnschluss* port = part->getAnschluss(index);
    return port ? PortEnd{port->getPosition(), port->getNormal()} : PortEnd{};
}

// Appends a placed fitting and answers its ports; an empty list when the row is missing or the
// part cannot be added.
template <class Part, class Place>
std::vector<PortEnd> placeFitting(AcDbObjectId row, int colour, Place place)
{
    if (row.isNull()) return {};
    auto* part = new Part();
    prepare(part, colour);
    part->setBezugTypeAt(0, kBezugAxis);
    place(*part);
    std::vector<PortEnd> ports;
    for (int i = 0; i < part->anschlussAnzahl(false); ++i) ports.push_back(portOf(part, i));
    if (!appendToModelSpace(part)) return {};
    return ports;
}

// Straight pipe from a port outwards.
bool pipeFrom(AcDbObjectId row, const PortEnd& port, double length, int colour)
{
    return placeStraightPipe(row, port.position, port.position + port.normal * length, colour);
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
    int missing = 0;
    auto count = [&](bool ok) { ok ? ++placed : ++missing; };

    // DN 80 main along +X from (0, 4000): pipe, tee with a DN 50 branch to +Y, pipe, 90 degree
    // bend to +Y, pipe, flange pair, pipe, dished end.
    const PortEnd origin{AcGePoint3d(0, 4000, 0), AcGeVector3d::kXAxis};
    count(pipeFrom(pipe80, origin, 1500, 1));
    const PortEnd teeInlet{origin.position + origin.normal * 1500, AcGeVector3d::kXAxis};
    const AcDbObjectId teeRow = findRow(setId, L"RWB_TSTUECK", 80, 80, 50);
    const auto tee = placeFitting<nvkDbTStueck>(teeRow, 1, [&](nvkDbTStueck& t) {
        t.setDataWithStartPoint(teeRow, teeInlet.position, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    });
    count(tee.size() == 3);
    if (tee.size() != 3) {
        acutPrintf(L"\nPlaced %d part(s) of the run; %d could not be placed.", placed, missing + 1);
        return;
    }
    count(pipeFrom(pipe80, tee[1], 1500, 1));
    const PortEnd bendInlet{tee[1].position + tee[1].normal * 1500, tee[1].normal};
    const AcDbObjectId bendRow = findRow(setId, L"RWB_BOGEN90_3D", 80, 90);
    const auto bend = placeFitting<nvkDbBogen>(bendRow, 1, [&](nvkDbBogen& b) {
        b.setDataWithStartPoint(bendRow, bendInlet.position, bendInlet.normal, AcGeVector3d::kYAxis,
                                3.14159265358979323846 / 2);
    });
    count(bend.size() == 2);
    if (bend.size() == 2) {
        count(pipeFrom(pipe80, bend[1], 1000, 1));
        // Weld end on the pipe, face towards the second flange; the second flange face to face.
        const PortEnd flangeWeld{bend[1].position + bend[1].normal * 1000, bend[1].normal};
        const AcDbObjectId flangeRow = findRow(setId, L"RWB_FLANSCH_PN16", 80);
        const auto first = placeFitting<nvkDbFlansch>(flangeRow, 2, [&](nvkDbFlansch& f) {
            f.setDataWithEndPoint(flangeRow, flangeWeld.position, -flangeWeld.normal, up);
        });
        count(first.size() == 2);
        if (first.size() == 2) {
            const auto second = placeFitting<nvkDbFlansch>(flangeRow, 2, [&](nvkDbFlansch& f) {
                f.setDataWithStartPoint(flangeRow, first[0].position, flangeWeld.normal, up);
            });
            count(second.size() == 2);
            if (second.size() == 2) {
                count(pipeFrom(pipe80, second[1], 800, 1));
                const PortEnd capAt{second[1].position + second[1].normal * 800, second[1].normal};
                const AcDbObjectId capRow = findRow(setId, L"RWB_BODEN_28011", 80);
                count(!placeFitting<nvkDbEndbauteil>(capRow, 6, [&](nvkDbEndbauteil& e) {
                           e.setDataWithStartPoint(capRow, capAt.position, capAt.normal, up);
                       }).empty());
            }
        }
    }

    // DN 50 branch from the tee: pipe, reducer to DN 32, pipe.
    count(pipeFrom(pipe50, tee[2], 1000, 5));
    const PortEnd reducerInlet{tee[2].position + tee[2].normal * 1000, tee[2].normal};
    const AcDbObjectId reducerRow = findRow(setId, L"RWB_RED_KONZ", 50, 32);
    const auto reducer = placeFitting<nvkDbUebergang>(reducerRow, 5, [&](nvkDbUebergang& r) {
        r.setDataWithStartPoint(reducerRow, reducerInlet.position, reducerInlet.normal, up, 0.0);
    });
    count(reducer.size() == 2);
    if (reducer.size() == 2) count(pipeFrom(pipe32, reducer[1], 800, 3));

    acutPrintf(L"\nPlaced %d part(s) of the run.", placed);
    if (missing > 0) acutPrintf(L"\n%d part(s) could not be placed.", missing);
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
    pipes += placeStraightPipe(findRow(setId, L"RWB_ROHR", 80), AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), 1);
    pipes += placeStraightPipe(findRow(setId, L"RWB_ROHR", 50), AcGePoint3d(0, 600, 0), AcGePoint3d(3000, 600, 0), 5);
    pipes += placeStraightPipe(findRow(setId, L"RWB_ROHR", 25), AcGePoint3d(3000, 1200, 0),
                               AcGePoint3d(3000, 1200, 1500), 3);
    // A DN 25 hose from the riser's foot round a corner to a connection 1.2 m away.
    AcGePoint3dArray path;
    path.append(AcGePoint3d(3000, 1200, 0));
    path.append(AcGePoint3d(3000, 1800, 0));
    path.append(AcGePoint3d(2400, 2200, 0));
    path.append(AcGePoint3d(1800, 2200, 0));
    hoses += placeHose(findRow(setId, L"RWB_SCHLAUCH", 25), path, 4);
    acutPrintf(L"\nPlaced %d straight pipe(s) and %d hose(s).", pipes, hoses);
}
