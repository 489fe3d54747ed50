// The drawing's lookups through indexes answer what a walk of every record or entity would:
// symbol-table records by name after adds, renames, erases and undo; a space's entities by
// class in definition order after appends, owner changes and undo.
#include <gtest/gtest.h>

#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbSymbolTables.h"
#include "EntitiesOfKinds.h"
#include "db_test_support.h"

namespace {

class LookupIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        db = std::make_unique<AcDbDatabase>();
    }
    void TearDown() override
    {
        db.reset();
        unregisterTestPart();
    }
    AcDbObjectId addLayer(const wchar_t* name)
    {
        AcDbLayerTable* layers = nullptr;
        EXPECT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(layers->add(id, record), Acad::eOk);
        record->close();
        layers->close();
        return id;
    }
    // The layer's id by name; null when the table does not know it.
    AcDbObjectId layerNamed(const wchar_t* name, bool erasedToo = false)
    {
        AcDbLayerTable* layers = nullptr;
        EXPECT_EQ(db->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        layers->getAt(name, id, erasedToo);
        layers->close();
        return id;
    }
    void rename(AcDbObjectId id, const wchar_t* name)
    {
        AcDbLayerTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(record->setName(name), Acad::eOk);
        record->close();
    }
    void erase(AcDbObjectId id, bool erasing = true)
    {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
        object->erase(erasing);
        object->close();
    }
    AcDbObjectId append(AcDbEntity* entity)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    AcDbObjectId line(double y) { return append(new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0))); }
    AcDbObjectId part() { return append(new TestPart()); }
    AcDbObjectId mesh()
    {
        auto* body = new AcDbPolyFaceMesh();
        return append(body);
    }
    std::vector<AcDbObjectId> linesAndMeshes()
    {
        return arxEntitiesOfKindsInDrawingOrder(db.get(), {AcDbLine::desc(), AcDbPolyFaceMesh::desc()});
    }

    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(LookupIndexTest, LayersByNameFollowAddsRenamesErasesAndUndo)
{
    const AcDbObjectId walls = addLayer(L"EG_BAD_A_00_WÄNDE");
    EXPECT_EQ(layerNamed(L"eg_bad_a_00_WÄNDE"), walls) << "without regard to case";
    EXPECT_TRUE(layerNamed(L"FRAME").isNull()) << "the index is built now";
    const AcDbObjectId frame = addLayer(L"FRAME");
    EXPECT_EQ(layerNamed(L"frame"), frame) << "an add after the index was built";

    rename(frame, L"KONS_1");
    EXPECT_TRUE(layerNamed(L"FRAME").isNull());
    EXPECT_EQ(layerNamed(L"Kons_1"), frame);

    // A rename taken back by undo: the old name finds the record again.
    db->beginUndoGroup();
    rename(frame, L"KONS_2");
    db->endUndoGroup();
    EXPECT_EQ(layerNamed(L"KONS_2"), frame);
    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_TRUE(layerNamed(L"KONS_2").isNull());
    EXPECT_EQ(layerNamed(L"KONS_1"), frame);

    // An erased record is found only when asked for; a new one of its name is found first.
    erase(frame);
    EXPECT_TRUE(layerNamed(L"KONS_1").isNull());
    EXPECT_EQ(layerNamed(L"KONS_1", true), frame);
    const AcDbObjectId again = addLayer(L"KONS_1");
    EXPECT_EQ(layerNamed(L"KONS_1"), again);
    erase(again);
    erase(frame, false);
    EXPECT_EQ(layerNamed(L"KONS_1"), frame) << "unerased";

    // An added record taken back by undo is gone from the name lookup.
    db->beginUndoGroup();
    addLayer(L"TEMP");
    db->endUndoGroup();
    EXPECT_FALSE(layerNamed(L"TEMP").isNull());
    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_TRUE(layerNamed(L"TEMP").isNull());
    EXPECT_EQ(layerNamed(L"eg_bad_a_00_WÄNDE"), walls);
}

TEST_F(LookupIndexTest, EntitiesByKindKeepTheDrawingOrder)
{
    const AcDbObjectId first = line(0);
    part();
    const AcDbObjectId body = mesh();
    part();
    const AcDbObjectId second = line(10);
    EXPECT_EQ(linesAndMeshes(), (std::vector<AcDbObjectId>{first, body, second})) << "built on the first question";

    const AcDbObjectId third = line(20);
    const AcDbObjectId body2 = mesh();
    EXPECT_EQ(linesAndMeshes(), (std::vector<AcDbObjectId>{first, body, second, third, body2})) << "appends";
    EXPECT_EQ(arxEntitiesOfKindsInDrawingOrder(db.get(), {AcDbLine::desc()}),
              (std::vector<AcDbObjectId>{first, second, third}));

    erase(second);
    EXPECT_EQ(linesAndMeshes(), (std::vector<AcDbObjectId>{first, body, third, body2})) << "erased ones are left out";
    erase(second, false);

    // An entity taken out of the space (moving to another owner) leaves the answer.
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(space->removeEntityId(first));
    space->close();
    EXPECT_EQ(linesAndMeshes(), (std::vector<AcDbObjectId>{body, second, third, body2}));

    // An append taken back by undo is erased and left out.
    db->beginUndoGroup();
    const AcDbObjectId undone = line(30);
    db->endUndoGroup();
    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_TRUE(undone.isErased());
    EXPECT_EQ(linesAndMeshes(), (std::vector<AcDbObjectId>{body, second, third, body2}));
}

}  // namespace
