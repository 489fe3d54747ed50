/*
 * Finds catalogue rows in a parts set by size, angle or connection types and builds a new part
 * from such a row. The finders share one helper that settles the set, the candidate tables of a
 * group and pressure, and the last-used table. Bends, pipes and flanges are then searched table by
 * table until a row turns up, while findPartsDataRecord reads a single table.
 * createPartForDictRecord goes the other way, from the row to its owning table, whose group name
 * decides the class of the part. Sets and tables are opened for read, each closed by its pointer's
 * scope.
 */
#include "nvkCatalogueLookup.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "NORVAKVARS.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr int kSaveTypeRead = 2;

// The given set when it opens (and, with sameDatabase, lies in the working drawing), else the
// current set; the candidate tables of the group and pressure and the group's last-used
// table. False when there is no set or no table.
bool candidateTables(AcDbObjectId partsSetId, bool requireWorkingDatabase, const std::wstring& group,
                     double pressure, AcDbObjectIdArray& tables, AcDbObjectId& lastUsed)
{
    AcDbObjectId setId;
    if (!partsSetId.isNull()) {
        AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
        // A null id, or where required a set of another database, is replaced by the current set.
        if (!requireWorkingDatabase || partsSetId.database() == working) setId = partsSetId;
    }
    if (setId.isNull()) setId = currentPartsSetId();
    if (setId.isNull()) return false;
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return false;
    set->getDataDicts(group, pressure, tables);
    lastUsed = set->getLruDictFor(group);
    // The set is closed here, before any table is opened.
    return tables.length() > 0;
}

bool contains(const AcDbObjectIdArray& ids, AcDbObjectId id)
{
    for (int i = 0; i < ids.length(); ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}

// Two or more tables without the last-used one among them: the choice is not clear.
bool ambiguous(const AcDbObjectIdArray& tables, AcDbObjectId lastUsed)
{
    return tables.length() >= 2 && !contains(tables, lastUsed);
}

// The tables in search order: the last-used one first when it is among them.
std::vector<AcDbObjectId> searchOrder(const AcDbObjectIdArray& tables, AcDbObjectId lastUsed)
{
    // Tables A, B, C with B last used give B, A, C. If the last-used table is not a candidate, the
    // order stays as delivered.
    std::vector<AcDbObjectId> order;
    if (!lastUsed.isNull() && contains(tables, lastUsed)) order.push_back(lastUsed);
    for (int i = 0; i < tables.length(); ++i) {
        if (tables[i] != lastUsed || order.empty()) order.push_back(tables[i]);
    }
    return order;
}

bool typeFits(int tableType, int wanted)
{
    // -1 stands for any connection type; otherwise the table's type goes first into the
    // comparison.
    return wanted == -1 || NvkAnschlussBauteilData::fitsVerbindungstyp(tableType, wanted);
}

}  // namespace

// Null when the store, the name or the working database is missing; the name is looked up in the
// working database only.
AcDbObjectId currentPartsSetId()
{
    NORVAKVARS* vars = nvkTubeplanVars();
    if (!vars) return AcDbObjectId();
    std::wstring name = vars->getString(L"3DT_CURRENT_PARTS_SET", std::wstring(), kSaveTypeRead);
    if (name.empty()) return AcDbObjectId();
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (!working) return AcDbObjectId();
    return nvkPartsSetsManager::instance()->findPartsSet(name, working);
}

// Searches one table only: the last-used one if it is a candidate, else the first. A row missing
// there is not looked for in the other tables. Without takeFirst an unclear choice gives null.
AcDbObjectId findPartsDataRecord(AcDbObjectId partsSetId, const std::wstring& group, bool takeFirst,
                                 double pressure, double key1, double key2)
{
    AcDbObjectIdArray tables;
    AcDbObjectId lastUsed;
    if (!candidateTables(partsSetId, false, group, pressure, tables, lastUsed)) return AcDbObjectId();
    if (!takeFirst && ambiguous(tables, lastUsed)) return AcDbObjectId();
    // tables[0] exists, because candidateTables answers false for an empty list.
    AcDbObjectId tableId = contains(tables, lastUsed) ? lastUsed : tables[0];
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    // DBL_MAX as key2 means that no second key is given; a table with one level has no use for
    // one.
    if (table->getLeveldataCount() == 1 || key2 == DBL_MAX) return table->getAt(key1);
    AcDbObjectId row = table->getAt(key1, key2);
    // When the pair of keys has no row, the first key alone decides.
    return row.isNull() ? table->getAt(key1) : row;
}

// Each table is tried for the exact angle and then, unless noNearest is set, for its nearest one
// before the next table is opened. A near angle in an earlier table therefore comes before an
// exact one in a later table.
bool findBogenRecord(AcDbObjectId& rowId, AcDbObjectId partsSetId, bool takeFirst, double pressure, double dn,
                     double angle, bool noNearest)
{
    rowId = AcDbObjectId();
    AcDbObjectIdArray tables;
    AcDbObjectId lastUsed;
    if (!candidateTables(partsSetId, true, L"Boegen", pressure, tables, lastUsed)) return false;
    if (!takeFirst && ambiguous(tables, lastUsed)) return false;
    for (AcDbObjectId tableId : searchOrder(tables, lastUsed)) {
        AcDbObjectPointer<nvkDbBogenDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        AcDbObjectId row;
        if (table->getLeveldataCount() == 1) {
            row = table->getAt(dn);
        } else {
            row = table->getAt(dn, angle);
            if (row.isNull() && !noNearest) {
                std::vector<double> angles;
                table->getDataArray(2, angles, dn);
                double best = DBL_MAX;
                double picked = 0.0;
                for (double candidate : angles) {
                    const double difference = std::fabs(candidate - angle);
                    // The strict comparison keeps the first of two equally near angles.
                    if (difference < best) {
                        best = difference;
                        picked = candidate;
                    }
                }
                // For a wanted 60 with 45 and 90 listed, the differences are 15 and 30 and the 45
                // row is taken. For 130 the best difference is 40, so this table gives nothing. An
                // empty list leaves DBL_MAX and fails here too.
                if (best < 35.0) row = table->getAt(dn, picked);
            }
        }
        if (!row.isNull()) {
            rowId = row;
            return true;
        }
    }
    return false;
}

// There is no check for an unclear choice here: the connection types pick the table. The table's
// own direction is tried first, then the swapped one, and reversed tells the caller which of them
// fitted. With -1 for both ends the first test holds, so reversed stays 0.
bool findRohrRecordForConnections(AcDbObjectId& rowId, int& reversed, AcDbObjectId partsSetId, double pressure,
                                  double dn, int startType, int endType)
{
    rowId = AcDbObjectId();
    reversed = 0;
    AcDbObjectIdArray tables;
    AcDbObjectId lastUsed;
    if (!candidateTables(partsSetId, true, L"Rohre", pressure, tables, lastUsed)) return false;
    for (AcDbObjectId tableId : searchOrder(tables, lastUsed)) {
        AcDbObjectPointer<nvkDbRohrDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        const int t0 = table->getVerbindungstypAt(0);
        const int t1 = table->getVerbindungstypAt(1);
        AcDbObjectId row;
        if (typeFits(t0, startType) && typeFits(t1, endType)) {
            reversed = 0;
            row = table->getAt(dn);
        } else if (typeFits(t1, startType) && typeFits(t0, endType)) {
            reversed = 1;
            row = table->getAt(dn);
        }
        if (!row.isNull()) {
            rowId = row;
            return true;
        }
    }
    // A table may have fitted swapped without having a row for the size, so the flag is put back.
    reversed = 0;
    return false;
}

bool findFlanschRecordForConnection(AcDbObjectId& rowId, AcDbObjectId partsSetId, double pressure, double dn,
                                    int type)
{
    rowId = AcDbObjectId();
    AcDbObjectIdArray tables;
    AcDbObjectId lastUsed;
    if (!candidateTables(partsSetId, true, L"Flansche", pressure, tables, lastUsed)) return false;
    for (AcDbObjectId tableId : searchOrder(tables, lastUsed)) {
        AcDbObjectPointer<nvkDbFlanschDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        // Only the connection type at index 1 of a flange table is compared.
        if (!typeFits(table->getVerbindungstypAt(1), type)) continue;
        AcDbObjectId row = table->getAt(dn);
        if (!row.isNull()) {
            rowId = row;
            return true;
        }
    }
    return false;
}

// Returns a new entity that is not yet in a drawing, so the caller has to append or delete it.
// Null when the row or its table does not open, or when the group has no class here.
AcDbEntity* createPartForDictRecord(AcDbObjectId rowId, double unitFactor, int reversed, const AcGePoint3d& point,
                                    const AcGeVector3d& direction, const AcGeVector3d& up)
{
    std::wstring group;
    {
        // The nested scopes close the row before its table is opened, and the table before the
        // part reads the row.
        AcDbObjectId tableId;
        {
            AcDbObjectPointer<AcDbObject> row(rowId, AcDb::kForRead);
            if (row.openStatus() != Acad::eOk) return nullptr;
            tableId = row->ownerId();
        }
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) return nullptr;
        group = table->getGroupName();
    }
    if (group == L"Flansche") {
        auto* flange = new nvkDbFlansch();
        flange->setObjZeinh(unitFactor);
        // Reversed means that the point is the part's end, so the direction is negated as well.
        if (reversed)
            flange->setDataWithEndPoint(rowId, point, -direction, up);
        else
            flange->setDataWithStartPoint(rowId, point, direction, up);
        return flange;
    }
    if (group == L"Schraubuebergaenge" || group == L"Flanschdichtungen" || group == L"Reduzierungen") {
        auto* transition = new nvkDbUebergang();
        transition->setObjZeinh(unitFactor);
        // The normal is the up vector turned a quarter further about the direction than the
        // quarter-turn of the direction's perpendicular that lies closest to it.
        AcGeVector3d p = direction.perpVector();
        // Example with direction Z, up Y and p starting at X: the quarter turns give X, -Y, -X, Y
        // with products 0, -1, 0, 1, so k becomes 3 and up is turned by four quarters, back to Y.
        // Had p started at Y, k would stay 0 and up would be turned by one quarter.
        int k = 0;
        double best = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double dot = p.dotProduct(up);
            if (dot > best) {
                best = dot;
                k = i;
            }
            p.rotateBy(-M_PI / 2.0, direction);
        }
        AcGeVector3d normal = up;
        normal.rotateBy((k + 1) * M_PI / 2.0, direction);
        const double rotation = 0.0;
        if (reversed)
            transition->setDataWithEndPoint(rowId, point, -direction, normal, rotation);
        else
            transition->setDataWithStartPoint(rowId, point, direction, normal, rotation);
        return transition;
    }
    if (group == L"Rohre") {
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(unitFactor);
        pipe->setDimensions(rowId);
        // A pipe keeps its point and direction when reversed; only the use of the record's ends is
        // switched.
        pipe->setSwitchedRecordUsage(reversed);
        // Ten drawing units, whatever the unit factor: the caller moves the end afterwards.
        pipe->setGeometry(point, point + 10.0 * direction, up);
        return pipe;
    }
    // Any other group, such as "Boegen", builds nothing.
    return nullptr;
}

AcDbObjectId findOrLoadPartsSet(const std::wstring& name)
{
    if (name.empty()) return AcDbObjectId();
    nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
    const AcDbObjectId present = sets->findPartsSet(name);
    // A set that is already present is returned as it is, without loading it.
    if (!present.isNull()) return present;
    std::vector<partsSetInfo> infos;
    sets->getPartsSetsInfo(infos, L"Piping", {}, L"*");
    // Loading is tried only for a name that equals a listed display name exactly; an unknown name
    // gives null.
    for (const partsSetInfo& info : infos)
        if (info.displayName == name) return sets->loadPartsSet(name);
    return AcDbObjectId();
}
