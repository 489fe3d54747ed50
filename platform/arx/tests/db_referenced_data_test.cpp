// Cross-drawing clones carry the data objects their entities refer to (a part's catalogue row
// below the named-object dictionary), or use the destination's own of the same place.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbIdMapping.h"
#include "AcDbSymbolTables.h"
#include "AcDbXrecord.h"
#include "db_test_support.h"
#include "resbuf.h"

namespace {

// NOD["CATALOGUE"] (a plain dictionary) -> "SETS" (dictionary) -> key -> a row holding its text.
AcDbObjectId addRow(AcDbDatabase& db, const wchar_t* key, const wchar_t* text)
{
    // Opened for write because CATALOGUE may have to be added to it below.
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId catalogueId, setsId, rowId;
    // The two dictionaries are made on the first call for a drawing. Later calls find them, so a
    // second key such as DN65 lands beside DN50 in the same SETS.
    if (named->getAt(L"CATALOGUE", catalogueId) != Acad::eOk) {
        auto* catalogue = new AcDbDictionary();
        named->setAt(L"CATALOGUE", catalogue, catalogueId);
        auto* sets = new AcDbDictionary();
        catalogue->setAt(L"SETS", sets, setsId);
        sets->close();
        catalogue->close();
    }
    named->close();
    AcDbDictionary* catalogue = nullptr;
    acdbOpenObject(catalogue, catalogueId, AcDb::kForRead);
    // Needed for the path where CATALOGUE already existed, since setsId has not been filled there.
    catalogue->getAt(L"SETS", setsId);
    catalogue->close();
    AcDbDictionary* sets = nullptr;
    acdbOpenObject(sets, setsId, AcDb::kForWrite);
    auto* row = new AcDbXrecord();
    resbuf* data = acutNewRb(1);
    acutRbSetString(data, text);
    row->setFromRbChain(data);
    // The row keeps its own copy of the chain, so the one built here is released here.
    acutRelRb(data);
    sets->setAt(key, row, rowId);
    row->close();
    sets->close();
    return rowId;
}

std::wstring rowText(AcDbObjectId rowId)
{
    AcDbXrecord* row = nullptr;
    // An id that cannot be opened gives "(none)", which stays distinct from a row whose text is
    // empty.
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return L"(none)";
    resbuf* data = nullptr;
    row->rbChain(&data);
    // The row can be closed before its text is read, because rbChain hands the caller a chain of
    // its own. The text is copied into the wstring before that chain is released.
    row->close();
    std::wstring text = data && data->resval.rstring ? data->resval.rstring : L"";
    acutRelRb(data);
    return text;
}

// A block "PART" holding one part whose partner is the row.
AcDbObjectId addPartBlock(AcDbDatabase& db, AcDbObjectId rowId)
{
    AcDbBlockTable* blocks = nullptr;
    db.getBlockTable(blocks, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord();
    // The name is set before add, because the table files the record under it.
    block->setName(L"PART");
    AcDbObjectId blockId;
    blocks->add(blockId, block);
    blocks->close();
    auto* part = new TestPart();
    part->partner = rowId;
    AcDbObjectId partId;
    block->appendAcDbEntity(partId, part);
    part->close();
    block->close();
    return blockId;
}

AcDbObjectId partnerOfFirstPart(AcDbDatabase& db)
{
    // Looks at the first model space entity alone, so callers use a drawing whose model space
    // holds just the part in question. An empty space or a failed open gives a null id.
    const std::vector<AcDbObjectId> parts = modelSpaceEntities(db);
    if (parts.empty()) return AcDbObjectId();
    TestPart* part = nullptr;
    if (acdbOpenObject(part, parts.front(), AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId partner = part->partner;
    part->close();
    return partner;
}

int entriesBelow(AcDbDatabase& db)
{
    AcDbDictionary* named = nullptr;
    db.getNamedObjectsDictionary(named, AcDb::kForRead);
    AcDbObjectId catalogueId, setsId;
    named->getAt(L"CATALOGUE", catalogueId);
    named->close();
    AcDbDictionary* catalogue = nullptr;
    // -1 means that one of the two dictionaries could not be opened, which keeps a missing path
    // apart from an empty SETS, counted as 0.
    if (acdbOpenObject(catalogue, catalogueId, AcDb::kForRead) != Acad::eOk) return -1;
    catalogue->getAt(L"SETS", setsId);
    catalogue->close();
    AcDbDictionary* sets = nullptr;
    if (acdbOpenObject(sets, setsId, AcDb::kForRead) != Acad::eOk) return -1;
    const int count = static_cast<int>(sets->numEntries());
    sets->close();
    return count;
}

TEST(ReferencedData, WblockCarriesTheRowAPartDrawsFromIntoThePartFile)
{
    // The inner scope below destroys the drawings, and the TestPart objects in them, before the
    // class is unregistered.
    registerTestPart();
    {
        AcDbDatabase source;
        const AcDbObjectId used = addRow(source, L"DN50", L"flange DN 50");
        // No part refers to this row. It is here to show that it stays behind: the count below is
        // 1, not 2.
        addRow(source, L"DN65", L"flange DN 65");
        const AcDbObjectId blockId = addPartBlock(source, used);

        AcDbDatabase* written = nullptr;
        // The contents of the block become the model space of the written drawing, which is where
        // partnerOfFirstPart looks.
        ASSERT_EQ(source.wblock(written, blockId), Acad::eOk);
        // wblock hands over a new drawing that the caller must delete.
        std::unique_ptr<AcDbDatabase> part(written);
        const AcDbObjectId row = partnerOfFirstPart(*part);
        ASSERT_FALSE(row.isNull());
        // The text alone would not prove the carrying, since an id still pointing into the source
        // drawing would read the same words.
        EXPECT_EQ(row.database(), part.get()) << "the row is the part file's own";
        EXPECT_EQ(rowText(row), L"flange DN 50");
        // Plain dictionaries on the way hold only what was carried.
        EXPECT_EQ(entriesBelow(*part), 1);

        // Saved and read again the part still finds its row.
        const std::filesystem::path folder = makeTempFolder("referenced_data_wblock");
        const std::wstring file = (folder / "part.dwg").wstring();
        ASSERT_EQ(part->saveAs(file.c_str()), Acad::eOk);
        // Made without default contents, because readDwgFile has to fill an empty drawing.
        AcDbDatabase reread(false, true);
        ASSERT_EQ(reread.readDwgFile(file.c_str()), Acad::eOk);
        EXPECT_EQ(rowText(partnerOfFirstPart(reread)), L"flange DN 50");
    }
    unregisterTestPart();
}

TEST(ReferencedData, ADestinationWithTheRowAlreadyKeepsItsOwn)
{
    registerTestPart();
    {
        AcDbDatabase source;
        const AcDbObjectId used = addRow(source, L"DN50", L"flange DN 50 (part file)");
        addPartBlock(source, used);
        AcDbBlockTableRecord* block = nullptr;
        AcDbBlockTable* blocks = nullptr;
        source.getBlockTable(blocks, AcDb::kForRead);
        AcDbObjectId blockId;
        blocks->getAt(L"PART", blockId);
        blocks->close();
        ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
        AcDbObjectIdArray ids;
        // The ids are gathered while the block is open. It is closed again before the clone.
        for (const AcDbObjectId& id : block->entityIds()) ids.append(id);
        block->close();

        AcDbDatabase destination;
        const AcDbObjectId own = addRow(destination, L"DN50", L"flange DN 50 (drawing)");
        addRow(destination, L"DN80", L"flange DN 80");
        AcDbIdMapping map;
        ASSERT_EQ(source.wblockCloneObjects(ids, destination.modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);
        // The match goes by place, CATALOGUE then SETS then DN50, and not by content: the two rows
        // hold different texts, yet the clone points at the drawing's own.
        EXPECT_EQ(partnerOfFirstPart(destination), own);
        // The two are DN50 and DN80; a carried duplicate would make three.
        EXPECT_EQ(entriesBelow(destination), 2) << "nothing added beside the drawing's rows";

        // A row the destination lacks joins its dictionary beside the others.
        const AcDbObjectId other = addRow(source, L"DN100", L"flange DN 100");
        TestPart* part = nullptr;
        // ids[0] is the part in the source block, not its clone, so the first destination is
        // untouched by this change.
        ASSERT_EQ(acdbOpenObject(part, ids[0], AcDb::kForWrite), Acad::eOk);
        part->partner = other;
        part->close();
        // A fresh drawing keeps the first clone out of the way, as partnerOfFirstPart would
        // otherwise find that one.
        AcDbDatabase second;
        addRow(second, L"DN80", L"flange DN 80");
        AcDbIdMapping again;
        ASSERT_EQ(source.wblockCloneObjects(ids, second.modelSpaceId(), again, AcDb::kDrcIgnore), Acad::eOk);
        EXPECT_EQ(rowText(partnerOfFirstPart(second)), L"flange DN 100");
        // DN80 was there and DN100 joined it. The source's DN50 stays behind, because the part no
        // longer refers to it.
        EXPECT_EQ(entriesBelow(second), 2);
    }
    unregisterTestPart();
}

TEST(ReferencedData, WithinOneDrawingNothingIsCarried)
{
    registerTestPart();
    {
        AcDbDatabase db;
        const AcDbObjectId row = addRow(db, L"DN50", L"flange DN 50");
        const AcDbObjectId blockId = addPartBlock(db, row);
        AcDbBlockTableRecord* block = nullptr;
        ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
        AcDbObjectIdArray ids;
        for (const AcDbObjectId& id : block->entityIds()) ids.append(id);
        block->close();
        AcDbIdMapping map;
        ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);
        // Model space was empty before, so its first part is the clone. It keeps the very same row
        // id as the original, and the count of 1 below shows that no second row was made.
        EXPECT_EQ(partnerOfFirstPart(db), row);
        EXPECT_EQ(entriesBelow(db), 1);
    }
    unregisterTestPart();
}

}  // namespace
