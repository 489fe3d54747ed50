#include "MarkerArrow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbGroup.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcEdUcs.h"
#include "NvkUcs.h"
#include "SetDCS.h"
#include "SystemVariables.h"
#include "WinTime.h"
#include "acutPolar.h"
#include "nvkSetUcs.h"

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;
}

int drawMarkerArrow(const AcGePoint3d& point, int count, int colour, int scale)
{
    NvkUcs saved;
    saved.save();
    SetDCS();
    double viewSize = 0.0;
    resbuf value;
    if (acedGetVar(L"VIEWSIZE", &value) == RTNORM && value.restype == RTREAL) viewSize = value.resval.rreal;
    const double unit = scale * viewSize / 1024.0;

    // Each corner from the one before: angle in degrees, length in units.
    const double steps[6][2] = {{23, 27}, {153, 7.9}, {45, 27}, {135, 5}, {225, 27}, {117, 7.9}};
    ads_point corners[7];
    KoordtransWCS_UCS(point, corners[0]);
    for (int i = 0; i < 6; ++i) acutPolar(corners[i], steps[i][0] * kDegree, steps[i][1] * unit, corners[i + 1]);

    for (int round = 0; round < count; ++round) {
        for (int i = 0; i < 7; ++i) acedGrDraw(corners[i], corners[(i + 1) % 7], colour, 0);
        if (count > 1) Sleep(500);
    }
    acedCommand(RTSTR, L"brisok", RTNONE);
    saved.restore();
    return RTNORM;
}

void moveEntityWithGroups(AcDbObjectId entity, const AcGeVector3d& offset, bool withGroups)
{
    std::vector<AcDbObjectId> toMove{entity};
    if (withGroups) {
        // Everything read here is closed again before the moves below open it for write.
        AcDbObjectPointer<AcDbEntity> opened(entity, AcDb::kForRead);
        if (opened.openStatus() != Acad::eOk) return;
        AcDbDatabase* db = opened->database();
        if (!db) return;
        AcDbObjectPointer<AcDbDictionary> groups(db->groupDictionaryId(), AcDb::kForRead);
        if (groups.openStatus() != Acad::eOk) return;
        std::unique_ptr<AcDbDictionaryIterator> it(groups->newIterator());
        for (; it && !it->done(); it->next()) {
            // An entry that does not open as a group (foreign or damaged data, or held open
            // elsewhere) says nothing about the groups after it: the walk goes on, else the
            // entity would be moved away from the members of a later group.
            AcDbObjectPointer<AcDbGroup> group(it->objectId(), AcDb::kForRead);
            if (group.openStatus() != Acad::eOk) continue;
            if (group->has(entity))
                for (const AcDbObjectId& member : group->entityIds())
                    if (std::find(toMove.begin(), toMove.end(), member) == toMove.end()) toMove.push_back(member);
        }
    }
    const AcGeMatrix3d move = AcGeMatrix3d::translation(offset);
    for (const AcDbObjectId& id : toMove) {
        AcDbObjectPointer<AcDbEntity> target(id, AcDb::kForWrite);
        if (target.openStatus() == Acad::eOk) target->transformBy(move);
    }
}
