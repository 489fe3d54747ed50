/*
 * Links pipe parts whose catalogue row was erased to the equal row of the set now in the drawing,
 * and writes a report text for each part where that fails. The entry function gathers the entity
 * ids of the blocks and passes them one by one to the part check. That check reads set name, table
 * id and keys from the erased objects, looks the same three up among the live ones and changes the
 * part's row. Rows are matched by these values because the object ids differ after a set was read
 * again.
 */
#include "nvkAssortmentCheck.h"

#include <cwchar>

#include "AcDbSymbolTables.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "TubeplanDialogSupport.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "sformat.h"

namespace {

// What a part's row was: its table's id, its set's name and its keys.
struct FormerRow {
    std::wstring setName;
    std::wstring tableId;
    double keys[4] = {};
};

// Climbs from the row to its table and its set by owner id. All three may be erased, hence the
// true that opens erased objects too. On false the record may be half filled and must not be used.
bool formerRow(AcDbObjectId rowId, FormerRow& former)
{
    AcDbObjectPointer<nvkPartsDataDictRecord> row(rowId, AcDb::kForRead, true);
    if (row.openStatus() != Acad::eOk) return false;
    // The row counts its values from 1, the array from 0.
    for (int i = 0; i < 4; ++i) former.keys[i] = row->getDimValue(i + 1);
    AcDbObjectPointer<nvkPartsDataDict> table(row->ownerId(), AcDb::kForRead, true);
    if (table.openStatus() != Acad::eOk) return false;
    former.tableId = table->getStrId();
    AcDbObjectPointer<nvkPartsSet> set(table->ownerId(), AcDb::kForRead, true);
    if (set.openStatus() != Acad::eOk) return false;
    former.setName = set->getName();
    return true;
}

AcDbObjectId offeredRow(AcDbDatabase* database, const FormerRow& former)
{
    // Opened without the erased flag, so only a live set and table can answer.
    AcDbObjectPointer<nvkPartsSet> set(nvkPartsSetsManager::instance()->findPartsSet(former.setName, database),
                                       AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return AcDbObjectId();
    AcDbObjectPointer<nvkPartsDataDict> table(set->getDataDictId(former.tableId), AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    const double* k = former.keys;
    // The present table decides how many keys count: with two levels, keys 80, 16, 0, 0 ask for
    // getAt(80, 16).
    switch (table->getLeveldataCount()) {
    case 1: return table->getAt(k[0]);
    case 2: return table->getAt(k[0], k[1]);
    case 3: return table->getAt(k[0], k[1], k[2]);
    case 4: return table->getAt(k[0], k[1], k[2], k[3]);
    default: return AcDbObjectId();
    }
}

// Checks one part; true when it is reported.
bool checkPart(AcDbDatabase* database, AcDbObjectId partId, std::vector<std::wstring>& reports)
{
    AcDbObjectId rowId;
    {
        // Entities that are no pipe parts fail to open here and drop out. The block closes the
        // part again, as it could not be opened for writing below while still open for reading.
        AcDbObjectPointer<nvkDbPipeBaseObject> part(partId, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) return false;
        rowId = part->getPartRecId();
    }
    if (rowId.isNull()) return false;
    {
        // A row that opens without the erased flag is still live, so its part needs nothing.
        AcDbObjectPointer<nvkPartsDataDictRecord> row(rowId, AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) return false;
    }
    FormerRow former;
    const bool known = formerRow(rowId, former);
    const AcDbObjectId offered = known ? offeredRow(database, former) : AcDbObjectId();
    AcDbObjectPointer<nvkDbPipeBaseObject> part(partId, AcDb::kForWrite);
    if (part.openStatus() != Acad::eOk) return false;
    // A part that refuses the new row falls through and is reported like one without an offer.
    if (!offered.isNull() && part->changePartRecord(offered, true) == Acad::eOk) return false;
    const AcGePoint3d at = part->midPoint();
    std::wstring where = sformat(L"%.0f, %.0f, %.0f", at.x, at.y, at.z);
    std::wstring text = tubeplanDialogs::fillIn(
        tubeplanDialogs::text(L"Das Materialset bietet das Bauteil bei %s nicht mehr an"), where);
    if (known) text += L" (" + former.setName + L" / " + former.tableId + L")";
    reports.push_back(text + L".");
    return true;
}

}  // namespace

int nvkTubeplanAssortmentCheck(AcDbDatabase* database, std::vector<std::wstring>& reports)
{
    if (!database) return 0;
    // Ids are collected first, so that the block table and the blocks are closed before parts are
    // opened for writing.
    std::vector<AcDbObjectId> parts;
    {
        AcDbBlockTable* blocks = nullptr;
        if (database->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk) return 0;
        for (const AcDbObjectId& blockId : blocks->recordIds()) {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
            if (block.openStatus() != Acad::eOk) continue;
            for (const AcDbObjectId& id : block->entityIds()) parts.push_back(id);
        }
        // A plain pointer, unlike the smart pointers elsewhere, so it must be closed by hand.
        blocks->close();
    }
    int reported = 0;
    for (const AcDbObjectId& id : parts) reported += checkPart(database, id, reports) ? 1 : 0;
    return reported;
}
