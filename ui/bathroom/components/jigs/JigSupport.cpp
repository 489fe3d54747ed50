/*
 * Converts points and levels for the jigs, and undoes a block load by comparing two snapshots of
 * the block and layer tables. The mark's constructor takes the first, so it must run before the
 * load; eraseAdded() takes the second and erases the difference.
 */
#include "JigSupport.h"

#include <algorithm>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTable.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "nvkGeschossManager.h"

AcGePoint3d ucsToWorld(const ads_point point)
{
    // Code 1 is the current UCS, 0 the world; the 0 passed to acedTrans transforms a point, not a
    // displacement.
    resbuf from{}, to{};
    from.restype = RTSHORT;
    from.resval.rint = 1;
    to.restype = RTSHORT;
    to.resval.rint = 0;
    ads_point result = {point[0], point[1], point[2]};
    acedTrans(point, &from, &to, 0, result);
    return AcGePoint3d(result[0], result[1], result[2]);
}

double floorBuildUp()
{
    // Zeroed, so an array left unfilled gives 0; levels of 100 and 220 give 120.
    double levels[4] = {0, 0, 0, 0};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    return levels[1] - levels[0];
}

namespace {

// The records of a symbol table, erased ones included.
std::vector<AcDbObjectId> tableRecords(AcDbObjectId table)
{
    AcDbObjectPointer<AcDbSymbolTable> open(table, AcDb::kForRead);
    return open.openStatus() == Acad::eOk ? open->recordIds() : std::vector<AcDbObjectId>();
}

// Erases the records a table gained since `before`, the last first.
void eraseRecordsAddedSince(AcDbObjectId table, const std::vector<AcDbObjectId>& before)
{
    const std::vector<AcDbObjectId> now = tableRecords(table);
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        // Records already erased at the mark are in `before` too, so they don't count as new.
        if (std::find(before.begin(), before.end(), *it) != before.end()) continue;
        AcDbObjectPointer<AcDbObject> record(*it, AcDb::kForWrite);
        if (record.openStatus() == Acad::eOk) record->erase(true);
    }
}

}  // namespace

DrawingRecordsMark::DrawingRecordsMark(AcDbDatabase* db)
    : m_db(db)
{
    if (!m_db) return;
    m_blocks = tableRecords(m_db->blockTableId());
    m_layers = tableRecords(m_db->layerTableId());
}

void DrawingRecordsMark::eraseAdded() const
{
    // The mark holds a plain pointer, so the database must outlive it.
    if (!m_db) return;
    eraseRecordsAddedSince(m_db->blockTableId(), m_blocks);
    eraseRecordsAddedSince(m_db->layerTableId(), m_layers);
}
