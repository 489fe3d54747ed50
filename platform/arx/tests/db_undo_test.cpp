// UNDO of a command gives back the drawing as it was before it: the blocks list what they
// listed, and the tables' counters are what they were.
#include <gtest/gtest.h>

#include <functional>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"

namespace {

// Opens erased blocks too. A block that does not open gives an empty list, which cannot pass for
// the two lines each case starts with.
std::vector<AcDbObjectId> listed(AcDbObjectId blockId)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead, true) != Acad::eOk) return {};
    std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    return ids;
}

void appendLines(AcDbObjectId blockId, int count)
{
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
    for (int i = 0; i < count; ++i) {
        auto* line = new AcDbLine(AcGePoint3d(0, i, 0), AcGePoint3d(10, i, 0));
        ASSERT_EQ(block->appendAcDbEntity(line), Acad::eOk);
        line->close();
    }
    block->close();
}

// Both the table and the block are closed on return, so a command can go straight on to append
// lines to the new block.
AcDbObjectId addBlock(AcDbDatabase& db, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, block), Acad::eOk);
    block->close();
    table->close();
    return id;
}

}  // namespace

// Each command runs in its own undo group on a database of its own, and model space must
// afterwards list the same ids in the same order.
TEST(DatabaseUndo, EntitiesMadeByAnUndoneCommandLeaveTheirBlock)
{
    const struct {
        const char* name;
        std::function<void(AcDbDatabase&)> command;
    } cases[] = {
        {"lines in model space", [](AcDbDatabase& db) { appendLines(db.modelSpaceId(), 3); }},
        {"lines appended in two opens", [](AcDbDatabase& db) {
             // Model space is opened and closed twice within one group, so the undo has to go back
             // past the first of the two changes.
             appendLines(db.modelSpaceId(), 2);
             appendLines(db.modelSpaceId(), 1);
         }},
        {"a line made and erased", [](AcDbDatabase& db) {
             appendLines(db.modelSpaceId(), 1);
             AcDbObject* line = nullptr;
             // The line just appended is the last one listed. It is already erased when the undo
             // runs, and its id must leave the list nevertheless.
             ASSERT_EQ(acdbOpenObject(line, listed(db.modelSpaceId()).back(), AcDb::kForWrite), Acad::eOk);
             line->erase();
             line->close();
         }},
        {"a block with its lines", [](AcDbDatabase& db) { appendLines(addBlock(db, L"TEIL"), 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbDatabase db;
        appendLines(db.modelSpaceId(), 2);  // there before the command, and kept
        // Taken before the group opens: two ids, the lines that the undo may not touch.
        const std::vector<AcDbObjectId> before = listed(db.modelSpaceId());
        db.beginUndoGroup();
        c.command(db);
        db.endUndoGroup();
        ASSERT_TRUE(db.undoLastGroup());
        EXPECT_EQ(listed(db.modelSpaceId()), before);
    }
}

// An anonymous block's number counted during an undone command is counted again afterwards.
TEST(DatabaseUndo, AnonymousBlockCounterComesBack)
{
    AcDbDatabase db;
    db.beginUndoGroup();
    // The name *U asks the table for a numbered anonymous name, and that uses up a number.
    addBlock(db, L"*U");
    db.endUndoGroup();
    ASSERT_TRUE(db.undoLastGroup());
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    // 1 is the first number of a new database. Had the undo brought back the blocks but not the
    // table's own state, the counter would already be past it.
    EXPECT_EQ(table->nextAnonymousNumber(), 1);
    table->close();
}
