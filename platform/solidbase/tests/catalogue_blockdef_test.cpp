/*
 * Tests how SolidbaseUiWrapper::BlockDefLoad brings a saved drawing into another database as a
 * block. A small drawing is written to a temporary folder and loaded under anonymous and fixed
 * names, then its entities are inspected through the returned id. A second test covers files that
 * cannot be read and the memory of failed paths, which outlives a single call and is therefore
 * reset before each test.
 */
#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "HostLog.h"
#include "SolidbaseUiWrapper.h"
#include "catalogue_test_support.h"

namespace {

// A drawing with a line on layer "MARKER" and a circle on "0", saved as a block drawing.
void writeBlockDrawing(const std::filesystem::path& path)
{
    AcDbDatabase db;
    AcDbLayerTable* layers = nullptr;
    // A failing ASSERT leaves only this helper; the calling test goes on and fails later at the
    // load.
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(L"MARKER");
    AcCmColor red;
    red.setColorIndex(1);
    layer->setColor(red);
    ASSERT_EQ(layers->add(layer), Acad::eOk);
    layer->close();
    layers->close();
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    line->setDatabaseDefaults(&db);
    space->appendAcDbEntity(line);
    // The layer is given by name, so the line is first appended to the database that holds
    // "MARKER".
    ASSERT_EQ(line->setLayer(L"MARKER"), Acad::eOk);
    line->close();
    auto* circle = new AcDbCircle(AcGePoint3d(50, 0, 0), AcGeVector3d(0, 0, 1), 30.15);
    circle->setDatabaseDefaults(&db);
    space->appendAcDbEntity(circle);
    circle->close();
    space->close();
    ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
}

std::wstring blockName(AcDbObjectId id)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) return L"";
    std::wstring name = block->name();
    block->close();
    return name;
}

int entityCount(AcDbObjectId id)
{
    AcDbBlockTableRecord* block = nullptr;
    // -1 keeps a block that does not open apart from an empty one, which gives 0.
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) return -1;
    int count = static_cast<int>(block->entityIds().size());
    block->close();
    return count;
}

class BlockDefLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = catalogueTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Failed paths are remembered beyond one test, so a path that failed earlier would
        // otherwise not be tried again.
        SolidbaseUiWrapper::forgetFailedFiles();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(BlockDefLoadTest, LoadsASavedDrawingAsAnonymousOrNamedBlock)
{
    std::filesystem::path file = folder / "bogen50.dwg";
    writeBlockDrawing(file);
    AcDbDatabase target;
    struct Case {
        const char* name;
        std::wstring blockName;
        std::wstring expectedName;
    };
    // The cases share one target and depend on their order: the second "*U" gets "*U2" because
    // "*U1" is already taken.
    const Case cases[] = {
        {"anonymous", L"*U", L"*U1"},
        {"second anonymous", L"*U", L"*U2"},
        {"named", L"BOGEN50", L"BOGEN50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id = SolidbaseUiWrapper::BlockDefLoad(file.wstring(), c.blockName, &target);
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(blockName(id), c.expectedName);
        EXPECT_EQ(entityCount(id), 2);
    }
    // A named block already there is answered without reading the file again.
    AcDbObjectId again = SolidbaseUiWrapper::BlockDefLoad(file.wstring(), L"bogen50", &target);
    // Asked for in lower case and found under its stored spelling, so the lookup of block names
    // ignores case.
    EXPECT_EQ(blockName(again), L"BOGEN50");

    // The line kept its layer, which the target did not have before.
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, again, AcDb::kForRead), Acad::eOk);
    AcDbEntity* line = nullptr;
    // The line was appended first in the source drawing, so entry 0 also shows that the load keeps
    // the order of entities.
    ASSERT_EQ(acdbOpenObject(line, block->entityIds()[0], AcDb::kForRead), Acad::eOk);
    wchar_t* layer = line->layer();
    EXPECT_EQ(std::wstring(layer), L"MARKER");
    // layer() hands out an allocated string that the caller must free.
    delete[] layer;
    EXPECT_EQ(line->database(), &target);
    line->close();
    block->close();
}

TEST_F(BlockDefLoadTest, ADrawingThatCannotBeReadAnswersNoneOnce)
{
    struct Case {
        const char* name;
        std::string content;  // empty: no file at all
    };
    const Case cases[] = {
        {"missing file", ""},
        {"not a drawing", "AC1032 this is not one of our drawings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so each case has a path that has not failed before.
        std::filesystem::path file = folder / (std::string(c.name) + ".dwg");
        if (!c.content.empty()) writeText(file, c.content);
        AcDbDatabase target;
        HostLog::instance().clear();
        EXPECT_TRUE(SolidbaseUiWrapper::BlockDefLoad(file.wstring(), L"*U", &target).isNull());
        std::string firstLog = HostLog::instance().text();
        EXPECT_NE(firstLog.find("cannot be read"), std::string::npos);
        EXPECT_TRUE(SolidbaseUiWrapper::isFailedFile(file.wstring()));
        EXPECT_TRUE(SolidbaseUiWrapper::BlockDefLoad(file.wstring(), L"*U", &target).isNull());
        // An unchanged log shows that the second attempt ended without reporting the failure
        // again.
        EXPECT_EQ(HostLog::instance().text(), firstLog);
    }
}

}  // namespace
