// A block file a catalogue row could not load is not tried again while the module lives; once
// the module is unloaded and loaded again, a file put in place meanwhile is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "tubecore_test_support.h"

namespace {

void writeBlockDrawing(const std::filesystem::path& file)
{
    AcDbDatabase blockDrawing;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, blockDrawing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(76, 0, 0));
    ASSERT_EQ(space->appendAcDbEntity(line), Acad::eOk);
    line->close();
    space->close();
    ASSERT_EQ(blockDrawing.saveAs(file.wstring().c_str()), Acad::eOk);
}

// Whether a new row of the class in a new drawing, naming the file, gets its block.
template <class Row>
bool rowGetsItsBlock(const std::filesystem::path& file)
{
    WorkingDrawing drawing;
    auto* row = new Row();
    AcDbObjectId rowId;
    EXPECT_EQ(drawing.db()->addAcDbObject(rowId, row), Acad::eOk);
    row->blockDatei = file.wstring();
    AcDbBlockTableRecord* block = row->getBlockDef(AcDb::kForRead);
    const bool loaded = block != nullptr;
    if (block) block->close();
    row->close();
    return loaded;
}

template <class Row>
void failedFileIsReadInTheNextModuleLife(const char* name)
{
    SCOPED_TRACE(name);
    const std::filesystem::path file = tubecoreTempFolder("late_block") / (std::string(name) + ".dwg");
    std::filesystem::remove(file);
    tubecoreInit();
    EXPECT_FALSE(rowGetsItsBlock<Row>(file));
    writeBlockDrawing(file);
    // Tried once per module life.
    EXPECT_FALSE(rowGetsItsBlock<Row>(file));
    tubecoreUnload();
    tubecoreInit();
    EXPECT_TRUE(rowGetsItsBlock<Row>(file));
}

}  // namespace

TEST(FailedBlockFiles, AFileThatFailedIsReadAfterTheModuleIsLoadedAgain)
{
    failedFileIsReadInTheNextModuleLife<nvkDbBogenDataDictRecord>("bend");
    failedFileIsReadInTheNextModuleLife<nvkDbTStueckDataDictRecord>("tee");
    failedFileIsReadInTheNextModuleLife<nvkDbUebergangDataDictRecord>("reducer");
    failedFileIsReadInTheNextModuleLife<nvkDbFlanschDataDictRecord>("flange");
    failedFileIsReadInTheNextModuleLife<nvkDbEndbauteilDataDictRecord>("end part");
}

// A block path that names no drawing file (a folder, a FIFO, nothing) gives no block and no wait.
TEST(FailedBlockFiles, APathThatIsNoDrawingFileGivesNoBlock)
{
    tubecoreInit();
    const std::filesystem::path folder = tubecoreTempFolder("no_drawing_file");
    const std::filesystem::path fifo = folder / "fifo.dwg";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "folder.dwg");
    for (const std::filesystem::path& file : {fifo, folder / "folder.dwg", folder / "gone.dwg"}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_FALSE(rowGetsItsBlock<nvkDbFlanschDataDictRecord>(file));
    }
}
