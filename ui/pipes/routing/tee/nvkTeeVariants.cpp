/*
 * Supplies the steps the variant builders share: disposing of entities, looking up pipe and bend
 * rows, setting up the frame between connection and pipe, and sliding a reducer. Both row lookups
 * collect table ids from the parts set, then open one table at a time and stop at the first row
 * that fits. The bend lookup and the frame take their angle tolerance from the same function. No
 * state is kept between calls.
 */
#include "nvkTeeVariants.h"

#include <cmath>
#include <numbers>

#include "AcDbEntity.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbTStueck.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// The tables of a group of the tee's parts set that serve the tee's branch pressure.
AcDbObjectIdArray groupTables(const nvkDbTStueck* tee, const std::wstring& group)
{
    AcDbObjectIdArray ids;
    if (!tee) return ids;
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, tee->getPartsSetId(), AcDb::kForRead) != Acad::eOk || !set) return ids;
    const NvkAnschluss* branch = tee->getAnschluss(nvkDbTStueck::kPortT);
    // Without a branch port the tables are requested for pressure 0.
    set->getDataDicts(group, branch ? branch->getSystemDruck() : 0.0, ids);
    set->close();
    return ids;
}

}  // namespace

// Only for entities not in the drawing: the database owns resident objects, and they must not be
// deleted directly.
void deleteEntityArray(nvkEntityArray& entities)
{
    for (int i = 0; i < entities.length(); ++i) {
        delete entities[i];
        entities[i] = nullptr;
    }
    entities.removeAll();
}

void deleteVariantList(nvkVariantList& list)
{
    for (nvkEntityArray& variant : list) deleteEntityArray(variant);
    list.clear();
}

double nvkTeeAngleTolerance()
{
    // A vector tolerance of 0.01, for example, gives atan 0.573 degrees, halved to 0.286.
    return std::atan(NvkAnschluss::getTol().equalVector()) * kRadToDeg * 0.5;
}

bool nvkDataCategorySet(AcDbObjectId tableId)
{
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk || !table) return false;
    const std::wstring category = table->getDataCategory();
    table->close();
    if (category.empty()) return false;
    wchar_t* end = nullptr;
    const double value = std::wcstod(category.c_str(), &end);
    // Text that is a number throughout counts by its value, so "0.0" is unset like "0"; text such
    // as "A1" stops the conversion early and counts as set.
    if (end && *end == 0) return value != 0.0;
    return true;
}

bool findRohrRecordForDn(const nvkDbTStueck* templateTee, const nvk3dBaseConstructData* data, AcDbObjectId& rowId)
{
    rowId = AcDbObjectId();
    if (!data) return false;
    const AcDbObjectIdArray tables = groupTables(templateTee, L"Rohre");
    for (int i = 0; i < tables.length(); ++i) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tables[i], AcDb::kForRead) != Acad::eOk || !table) continue;
        const AcDbObjectId row = table->getAt(data->connection.getDn());
        table->close();
        if (!row.isNull()) {
            rowId = row;
            return true;
        }
    }
    return false;
}

bool findBogenRecordForAngle(const nvkDbTStueck* templateTee, const nvk3dBaseConstructData* data, double& angle,
                             AcDbObjectId& rowId, bool useBranchDn)
{
    rowId = AcDbObjectId();
    if (!data || !templateTee) return false;
    double dn = data->connection.getDn();
    if (useBranchDn) {
        const NvkAnschluss* branch = templateTee->getAnschluss(nvkDbTStueck::kPortT);
        if (!branch) return false;
        dn = branch->getDn();
    }
    const double tolerance = nvkTeeAngleTolerance();
    const AcDbObjectIdArray tables = groupTables(templateTee, L"Boegen");
    for (int i = 0; i < tables.length(); ++i) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tables[i], AcDb::kForRead) != Acad::eOk || !table) continue;
        const int levels = table->getLeveldataCount();
        std::vector<std::pair<double, AcDbObjectId>> candidates;
        if (levels == 1) {
            const AcDbObjectId row = table->getAt(dn);
            // One row serves all six angles, 90 down to 15, so the match decides only which angle
            // is reported back.
            if (!row.isNull())
                for (int k = 0; k <= 5; ++k) candidates.emplace_back(90.0 - 15.0 * k, row);
        } else if (levels == 2) {
            std::vector<double> angles;
            table->getL2DataArray(dn, angles);
            for (auto it = angles.rbegin(); it != angles.rend(); ++it) candidates.emplace_back(*it, table->getAt(dn, *it));
        }
        table->close();
        for (const auto& [candidate, row] : candidates) {
            // The first candidate within the tolerance ends the search, so table order and
            // candidate order decide between several matches. A wanted 44.9 with a tolerance of
            // 0.2 returns as 45.
            if (row.isNull() || std::abs(candidate - angle) > tolerance) continue;
            rowId = row;
            angle = candidate;
            return true;
        }
    }
    return false;
}

nvkTeeFrame nvkMakeTeeFrame(const AcGeLineSeg3d& pipeAxis, const NvkAnschluss& connection)
{
    nvkTeeFrame f;
    f.J = connection;
    f.angleTolerance = nvkTeeAngleTolerance();
    const AcGePoint3d j = connection.getPosition();
    // Closest point of the infinite axis: the builders work with the axis line.
    const AcGePoint3d start = pipeAxis.startPoint();
    const AcGeVector3d axis = pipeAxis.vector();
    const double len2 = axis.dotProduct(axis);
    // Not limited to 0..1, so P0 may lie beyond the pipe's ends: start (0,0,0), axis (10,0,0) and
    // J (15,3,2) give t = 1.5 and P0 (15,0,0). A zero-length axis falls back to its start point.
    const double t = len2 > 0.0 ? (j - start).dotProduct(axis) / len2 : 0.0;
    f.P0 = start + axis * t;
    nvkCompleteTeeFrame(f);
    return f;
}

// Needs J and P0 set, and must run again whenever P0 is changed. With J (15,3,2) and P0 (15,0,0),
// P1 is (15,3,0), d is 3, u is (0,-1,0) and w is (0,0,-1). If J lies straight above or below P0, u
// is zero, which callers must check.
void nvkCompleteTeeFrame(nvkTeeFrame& f)
{
    const AcGePoint3d j = f.J.getPosition();
    f.P1 = AcGePoint3d(j.x, j.y, f.P0.z);
    f.d = f.P1.distanceTo(f.P0);
    f.u = f.d > 0.0 ? (f.P0 - f.P1) / f.d : AcGeVector3d();
    const AcGeVector3d vertical = f.P1 - j;
    f.w = vertical.length() > 0.0 ? vertical.normal() : AcGeVector3d();
}

int nvkReducerAlignmentOffset(const std::function<double(int)>& angleAt, int maxUnits)
{
    const double start = angleAt(0);
    double previous = start;
    int n = 1;
    for (; n <= maxUnits; ++n) {
        const double angle = angleAt(n);
        if (angle > start || angle > previous) break;
        if (std::abs(angle - previous) <= 1e-10) break;
        previous = angle;
    }
    // The trial that stopped the loop is discarded: angles 0.30, 0.20, 0.25 stop at n = 2 and
    // answer 1. A loop that runs out leaves n at maxUnits + 1 and so answers maxUnits.
    return n - 1;
}

double nvkAngleBetween(const AcGeVector3d& a, const AcGeVector3d& b)
{
    // A zero vector has no direction; in the reducer search the 0 makes a port lying on the outlet
    // count as aligned.
    if (a.length() == 0.0 || b.length() == 0.0) return 0.0;
    return a.angleTo(b);
}

void nvkMoveEntity(AcDbEntity* entity, const AcGeVector3d& offset)
{
    if (!entity || offset.length() == 0.0) return;
    entity->transformBy(AcGeMatrix3d::translation(offset));
}

AcDbEntity* nvkCloneEntity(const AcDbEntity* entity)
{
    if (!entity) return nullptr;
    // The caller owns the clone and must append it to the drawing or delete it.
    return AcDbEntity::cast(entity->clone());
}
