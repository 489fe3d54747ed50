/*
 * Takes paper-space layouts through the layout manager: a save and re-open, names that are
 * refused, the projection from model to sheet, and viewport records cut short. createLayout hands
 * back two ids, the layout's and that of its block; viewports are appended to the block, and the
 * layout lists them through getViewportArray. The helper gives its viewports one target, view
 * centre and scale, and the numbers expected further down are worked out from those. Objects are
 * closed before the next step opens or saves them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbViewport.h"
#include "DwgMemoryFiler.h"
#include "db_test_support.h"

namespace {

// Gives back a null id when the block cannot be opened for write, so the caller must not hold the
// block open itself.
AcDbObjectId addViewport(AcDbObjectId blockId, const AcGePoint3d& center, double width, double height,
                         const AcGeVector3d& direction)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(center);
    viewport->setWidth(width);
    viewport->setHeight(height);
    viewport->setViewDirection(direction);
    // Target plus view centre is the model point shown in the middle: seen from above, (1000 + 10,
    // 500 + 20) = (1010, 520). At scale 0.02, 50 model units make one unit on the sheet.
    viewport->setViewTarget(AcGePoint3d(1000, 500, 0));
    viewport->setViewCenter(AcGePoint2d(10, 20));
    viewport->setCustomScale(0.02);
    AcDbObjectId id;
    // From here the drawing owns the viewport, so it is closed and not deleted.
    block->appendAcDbEntity(id, viewport);
    viewport->close();
    block->close();
    return id;
}

TEST(Layout, LayoutsAndViewportsSurviveSaveAndOpen)
{
    const std::filesystem::path path = makeTempFolder("layout-save") / "plan.dwg";
    {
        // The scope destroys this database before the file is read, so the checks below see only
        // what the file holds.
        AcDbDatabase db;
        EXPECT_EQ(acdbLayoutManager()->countLayouts(&db), 0);
        AcDbObjectId layoutId, blockId;
        ASSERT_EQ(acdbLayoutManager()->createLayout(L"Montageplan 1", layoutId, blockId, &db), Acad::eOk);
        AcDbObjectId secondLayout, secondBlock;
        ASSERT_EQ(acdbLayoutManager()->createLayout(L"Bad 2", secondLayout, secondBlock, &db), Acad::eOk);
        EXPECT_NE(blockId, secondBlock);
        AcDbLayout* layout = nullptr;
        ASSERT_EQ(acdbOpenObject(layout, layoutId, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(layout->setPlotPaperSize(594, 420), Acad::eOk);
        layout->close();
        // The direction is not of unit length; it is read back below as (1, -1, 1) divided by the
        // square root of 3.
        addViewport(blockId, {150, 150, 0}, 240, 250, {1, -1, 1});
        addViewport(blockId, {400, 300, 0}, 150, 100, {0, 0, 1});
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // Made without the default contents, since readDwgFile fills it.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(acdbLayoutManager()->countLayouts(&db), 2);
    // Asked for in lower case: the lookup ignores case, while the stored name keeps its own
    // spelling.
    const AcDbObjectId layoutId = acdbLayoutManager()->findLayoutNamed(L"montageplan 1", &db);
    ASSERT_FALSE(layoutId.isNull());
    AcDbLayout* layout = nullptr;
    ASSERT_EQ(acdbOpenObject(layout, layoutId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(layout->layoutName(), L"Montageplan 1");
    EXPECT_EQ(layout->getTabOrder(), 1);
    double width = 0, height = 0;
    layout->getPlotPaperSize(width, height);
    EXPECT_DOUBLE_EQ(width, 594);
    EXPECT_DOUBLE_EQ(height, 420);
    // The ids are taken into locals while the layout is open and used after it is closed.
    const AcDbObjectIdArray viewports = layout->getViewportArray();
    const AcDbObjectId blockId = layout->getBlockTableRecordId();
    layout->close();
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
    // The link holds in both directions: the layout names its block and the block names its
    // layout.
    EXPECT_EQ(block->getLayoutId(), layoutId);
    block->close();
    // Must stop the test on a mismatch, because entries 0 and 1 are indexed next.
    ASSERT_EQ(viewports.length(), 2);
    AcDbViewport* viewport = nullptr;
    ASSERT_EQ(acdbOpenObject(viewport, viewports[0], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(viewport->viewDirection().isEqualTo(AcGeVector3d(1, -1, 1).normal()));
    EXPECT_TRUE(viewport->centerPoint().isEqualTo({150, 150, 0}));
    EXPECT_DOUBLE_EQ(viewport->width(), 240);
    EXPECT_DOUBLE_EQ(viewport->height(), 250);
    EXPECT_TRUE(viewport->viewTarget().isEqualTo({1000, 500, 0}));
    EXPECT_DOUBLE_EQ(viewport->viewCenter().x, 10);
    EXPECT_DOUBLE_EQ(viewport->customScale(), 0.02);
    // Numbers follow the order in which the viewports were appended, starting at 1.
    EXPECT_EQ(viewport->number(), 1);
    viewport->close();
    ASSERT_EQ(acdbOpenObject(viewport, viewports[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(viewport->number(), 2);
    viewport->close();
}

TEST(Layout, NamesTheManagerRefuses)
{
    AcDbDatabase db;
    AcDbObjectId layoutId, blockId;
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &db), Acad::eOk);
    // "PLAN" clashes with the existing "Plan" because names are compared without case; the other
    // names are refused as input.
    struct Case {
        const wchar_t* name;
        Acad::ErrorStatus expected;
    } cases[] = {{L"", Acad::eInvalidInput},       {nullptr, Acad::eInvalidInput}, {L"A|B", Acad::eInvalidInput},
                 {L"a<b>", Acad::eInvalidInput},  {L"PLAN", Acad::eDuplicateKey}, {L"x:y", Acad::eInvalidInput}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : L"(null)");
        AcDbObjectId id, block;
        EXPECT_EQ(acdbLayoutManager()->createLayout(c.name, id, block, &db), c.expected);
        EXPECT_TRUE(id.isNull());
    }
    // The refused calls left no half-made layout behind.
    EXPECT_EQ(acdbLayoutManager()->countLayouts(&db), 1);
    EXPECT_EQ(acdbLayoutManager()->renameLayout(L"Plan", L"Plan 2", &db), Acad::eOk);
    EXPECT_TRUE(acdbLayoutManager()->findLayoutNamed(L"Plan", &db).isNull());
    // A rename keeps the layout's id; only the name leading to it changes.
    EXPECT_EQ(acdbLayoutManager()->findLayoutNamed(L"Plan 2", &db), layoutId);
    const AcDbObjectId viewportId = addViewport(blockId, {100, 100, 0}, 50, 50, {0, 0, 1});
    EXPECT_EQ(acdbLayoutManager()->deleteLayout(L"Plan 2", &db), Acad::eOk);
    EXPECT_EQ(acdbLayoutManager()->countLayouts(&db), 0);
    AcDbObject* gone = nullptr;
    // Deleting the layout erased its viewport too. The last argument admits erased objects;
    // without it the open would be refused.
    ASSERT_EQ(acdbOpenObject(gone, viewportId, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(gone->isErased());
    gone->close();
}

TEST(Layout, AViewportProjectsTheModelOntoTheSheet)
{
    AcDbDatabase db;
    AcDbObjectId layoutId, blockId;
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &db), Acad::eOk);
    const AcDbObjectId id = addViewport(blockId, {200, 100, 0}, 100, 80, {0, 0, 1});
    AcDbViewport* viewport = nullptr;
    ASSERT_EQ(acdbOpenObject(viewport, id, AcDb::kForWrite), Acad::eOk);
    // Plan: world X to the right, Y up; the target plus the view centre lands on the centre.
    EXPECT_TRUE(viewport->modelToPaper({1010, 520, 0}).isEqualTo({200, 100, 0}));
    // 50 units right of the centre point, times 0.02, is 1 on the sheet: 200 becomes 201.
    EXPECT_TRUE(viewport->modelToPaper({1060, 520, 0}).isEqualTo({201, 100, 0}));
    // Zoomed to a box 2000 wide: the width decides, the box's centre lands on the centre.
    ASSERT_EQ(viewport->zoomToExtents({0, 0, 0}, {2000, 1000, 0}), Acad::eOk);
    // The width asks for 100 / 2000 = 0.05 and the height for 80 / 1000 = 0.08; the smaller one
    // holds, so the whole box fits.
    EXPECT_DOUBLE_EQ(viewport->customScale(), 100.0 / 2000.0);
    EXPECT_TRUE(viewport->modelToPaper({1000, 500, 0}).isEqualTo({200, 100, 0}));
    // The box's right edge lies 1000 from its centre, and 1000 * 0.05 = 50 puts it on the
    // viewport's right edge, 200 + 100 / 2.
    EXPECT_TRUE(viewport->modelToPaper({2000, 500, 0}).isEqualTo({250, 100, 0}));
    // Values out of range are refused and change nothing.
    EXPECT_EQ(viewport->setWidth(0), Acad::eInvalidInput);
    EXPECT_EQ(viewport->setCustomScale(-1), Acad::eInvalidInput);
    EXPECT_EQ(viewport->setViewDirection({0, 0, 0}), Acad::eInvalidInput);
    EXPECT_DOUBLE_EQ(viewport->width(), 100);
    viewport->close();
}

TEST(Layout, ATruncatedViewportRecordIsRefused)
{
    AcDbDatabase db;
    AcDbViewport viewport;
    DwgMemoryFiler out(AcDb::kFileFiler, &db);
    ASSERT_EQ(viewport.dwgOutFields(&out), Acad::eOk);
    const std::vector<std::uint8_t> bytes = out.bytes();
    // One byte short, half the record, and only the first four bytes: the end is met late, midway
    // and near the start.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t(4)}) {
        SCOPED_TRACE(cut);
        DwgMemoryFiler in(AcDb::kFileFiler, &db);
        in.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        AcDbViewport read;
        EXPECT_NE(read.dwgInFields(&in), Acad::eOk);
    }
}

}  // namespace
