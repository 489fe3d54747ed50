#include "MarkerArrow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbGroup.h"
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
        AcDbEntity* opened = nullptr;
        if (acdbOpenObject(opened, entity, AcDb::kForRead) != Acad::eOk) return;
        AcDbDictionary* groups = nullptr;
        AcDbDatabase* db = opened->database();
        if (!db || db->getGroupDictionary(groups, AcDb::kForRead) != Acad::eOk) {
            opened->close();
            return;
        }
        AcDbDictionaryIterator* it = groups->newIterator();
        for (; it && !it->done(); it->next()) {
            AcDbGroup* group = nullptr;
            if (acdbOpenObject(group, it->objectId(), AcDb::kForRead) != Acad::eOk) break;
            if (group->has(entity))
                for (const AcDbObjectId& member : group->entityIds())
                    if (std::find(toMove.begin(), toMove.end(), member) == toMove.end()) toMove.push_back(member);
            group->close();
        }
        delete it;
        groups->close();
        opened->close();
    }
    const AcGeMatrix3d move = AcGeMatrix3d::translation(offset);
    for (const AcDbObjectId& id : toMove) {
        AcDbEntity* target = nullptr;
        if (acdbOpenObject(target, id, AcDb::kForWrite) != Acad::eOk) continue;
        target->transformBy(move);
        target->close();
    }
}
