// Block references from block drawings and layers by name, as the vessel feet use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "BlockRefErstellen.h"
#include "nvkLayerUtil.h"

namespace {

// Each test runs with m_db as the working database and with a folder of its own holding
// Koerper.dwg. SetUp builds that drawing through a second database, so what the tests later find
// in m_db can have come there only through loading the file.
class BlockFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep the folders apart when several test
        // processes run at the same time.
        m_folder = std::filesystem::temp_directory_path() /
                   ("blockref_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        // A unit body: one line from the origin up to z = 1 on a layer of its own.
        AcDbDatabase source;
        AcCmColor green;
        green.setColorIndex(3);
        // The layer is made in the source database, not in the working one; the first test relies
        // on m_db getting it from the file.
        const AcDbObjectId layer = nvkLayerUtil::getLayerId(L"Koerper", green, &source);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 1));
        line->setLayer(layer);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, source.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        space->appendAcDbEntity(line);
        // Once appended, the line belongs to the database, so it is closed and not deleted. Line
        // and space are both closed before the database is saved.
        line->close();
        space->close();
        ASSERT_EQ(source.saveAs((m_folder / "Koerper.dwg").wstring().c_str()), Acad::eOk);
        // The working database is a setting of the whole process, so the earlier one is remembered
        // for TearDown.
        m_previous = acdbHostApplicationServices()->workingDatabase();
        acdbHostApplicationServices()->setWorkingDatabase(&m_db);
    }
    void TearDown() override
    {
        // This has to happen while m_db still exists: m_db dies with the fixture, and the host
        // services would otherwise keep pointing at it.
        acdbHostApplicationServices()->setWorkingDatabase(m_previous);
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    AcDbDatabase m_db;
    AcDbDatabase* m_previous = nullptr;
};

}  // namespace

TEST_F(BlockFiles, ReferenceIsPlacedScaledAndItsBlockLoadedOnce)
{
    const std::wstring file = (m_folder / "Koerper.dwg").wstring();
    const AcGePlane plane(AcGePoint3d(100, 50, 10), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    AcDbBlockReference* first = BlockRefErstellen(file, L"0", plane, AcGeScale3d(20, 30, 400), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->objectId().isNull()) << "the reference is the caller's to append";
    EXPECT_TRUE(first->position().isEqualTo(AcGePoint3d(100, 50, 10)));
    // The line in the file runs from z = 0 to z = 1, so a z factor of 400 makes it 400 long in the
    // drawing.
    EXPECT_NEAR(first->scaleFactors().sz, 400.0, 1e-9);
    // The scale belongs to the reference and not to the definition, so a second insertion with
    // other factors still shares the block.
    AcDbBlockReference* second = BlockRefErstellen(file, L"0", plane, AcGeScale3d(1, 1, 1), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->blockTableRecord(), second->blockTableRecord()) << "one definition per file";

    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, first->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(block->entityIds().size(), 1u);
    block->close();
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(m_db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(layers->has(L"Koerper")) << "the body's layer comes along";
    layers->close();
    // Neither reference was appended to a database, so both still belong to the test.
    delete first;
    delete second;
}

TEST_F(BlockFiles, MissingFilesAndBlocksGiveNoReference)
{
    const AcGePlane plane;
    // The last case names a file that does exist, so its refusal can come only from the
    // attributes; the other three pass an empty list and fail on the name alone.
    struct Case {
        const char* name;
        std::wstring file;
        BlockRefAttributes attributes;
    } cases[] = {
        {"missing file", (m_folder / "Fehlt.dwg").wstring(), {}},
        {"unknown block name", L"KeinBlock", {}},
        {"empty name", L"", {}},
        {"attributes outside a drawing", (m_folder / "Koerper.dwg").wstring(), {{L"TAG", L"x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlockRefErstellen(c.file, L"0", plane, AcGeScale3d(1, 1, 1), &c.attributes), nullptr);
    }
}

// A block file found is looked for once per command: a part inserted again in that command
// uses the block loaded from it; a file not found is looked for again, and after the command
// every insertion looks anew.
TEST_F(BlockFiles, ABlockFileIsLookedForOncePerCommand)
{
    const AcGePlane plane;
    const std::filesystem::path file = m_folder / "Koerper.dwg";
    const std::filesystem::path moved = m_folder / "Koerper.bak";
    // Tells only whether a reference came back; the unique_ptr frees it, as it is not appended to
    // a drawing.
    auto insert = [&] {
        std::unique_ptr<AcDbBlockReference> reference(
            BlockRefErstellen(file.wstring(), L"0", plane, AcGeScale3d(1, 1, 1), nullptr));
        return reference != nullptr;
    };
    std::vector<bool> inserted;
    ASSERT_EQ(acedRegCmds->addHostCommand(L"NVTEST_BLOCKS",
                                          [&] {
                                              // File away: nothing is found, and that failure is
                                              // not remembered. File back: the block is loaded.
                                              // File away again: the loaded block still serves,
                                              // which gives false, true, true.
                                              std::filesystem::rename(file, moved);
                                              inserted.push_back(insert());
                                              std::filesystem::rename(moved, file);
                                              inserted.push_back(insert());
                                              std::filesystem::rename(file, moved);
                                              inserted.push_back(insert());
                                          }),
              Acad::eOk);
    AcEditor::instance().runCommand(L"NVTEST_BLOCKS");
    // The command's function refers to local variables of this test, so it must be gone before
    // they are.
    acedRegCmds->removeCmd(L"ACAD_MAIN", L"NVTEST_BLOCKS");
    EXPECT_EQ(inserted, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(insert()) << "outside the command the missing file counts";
}

TEST_F(BlockFiles, LayerIsFoundOrMadeWithItsColour)
{
    AcCmColor red;
    red.setColorIndex(1);
    const AcDbObjectId made = nvkLayerUtil::getLayerId(L"preview", red);
    ASSERT_FALSE(made.isNull());
    AcCmColor blue;
    blue.setColorIndex(5);
    // Asked with colour 5, the layer made with colour 1 comes back under the same id, and its
    // colour stays 1 as read below.
    EXPECT_EQ(nvkLayerUtil::getLayerId(L"preview", blue), made) << "an existing layer is answered as it is";
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, made, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(layer->color().colorIndex(), 1);
    layer->close();
    EXPECT_TRUE(nvkLayerUtil::getLayerId(L"", red).isNull());
}
