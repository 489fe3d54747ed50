#include "PipeRunPlacement.h"

#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "HostLog.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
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

// The row of that DN in the set's table, or a null id.
AcDbObjectId findRow(AcDbObjectId setId, const wchar_t* tableId, double dn)
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId table = set->getDataDictId(tableId);
    set->close();
    nvkPartsDataDict* dict = nullptr;
    if (acdbOpenObject(dict, table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId row = dict->getAt(dn);
    dict->close();
    return row;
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
    pipe->setObjZeinh(1.0);
    pipe->setColorIndex(static_cast<Adesk::UInt16>(colour));
    pipe->setSystemDruckAt(0, kPressure);
    pipe->setSwitchedRecordUsage(0);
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

}  // namespace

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
