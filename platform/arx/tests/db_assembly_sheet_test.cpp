// What the assembly plans ask of layouts: the current layout and its paper space, a layout
// copied at a tab, plot settings copied, viewport layer freezing on the sheet and in the file,
// linear dimensions, clones into another drawing that bring their layers and blocks along, and
// a sheet printed to PDF with its texts as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "AcDbAlignedDimension.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbIdMapping.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcDbText.h"
#include "AcDbViewport.h"
#include "LayoutRenderer.h"
#include "db_test_support.h"

namespace {

// Adds the entity to the block, closes both and returns the new id. The entity belongs to the
// drawing afterwards, so tests must reopen it by id instead of using the old pointer. EXPECT is
// used because gtest's ASSERT macros can't return from a function with a result.
AcDbObjectId append(AcDbObjectId blockId, AcDbEntity* entity)
{
    AcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(block->appendAcDbEntity(id, entity), Acad::eOk);
    entity->close();
    block->close();
    return id;
}

// Finds the layer by name or creates it, so the same call serves for setup and for lookup. A
// comparison with a stored layer id still means something: if the layer were missing, a fresh one
// would be made here and its id wouldn't match.
AcDbObjectId layer(AcDbDatabase& db, const wchar_t* name)
{
    AcDbLayerTable* table = nullptr;
    db.getLayerTable(table, AcDb::kForWrite);
    AcDbObjectId id;
    if (table->getAt(name, id) != Acad::eOk || id.isNull()) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        table->add(id, record);
        record->close();
    }
    table->close();
    return id;
}

// Collects what the command writes to its standard output. The exit status isn't looked at: a tool
// that can't run yields an empty string, which then fails the checks that expect some text to be
// found.
std::string runText(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

}  // namespace

TEST(AssemblySheet, TheCurrentLayoutIsThePaperSpace)
{
    AcDbDatabase db;
    const AcDbObjectId firstPaper = db.paperSpaceId();
    AcDbObjectId layoutId, blockId;
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &db), Acad::eOk);
    // Creating a layout must not switch to it; paper space changes only with setCurrentLayoutId
    // below.
    EXPECT_EQ(db.paperSpaceId(), firstPaper);
    ASSERT_EQ(acdbLayoutManager()->setCurrentLayoutId(layoutId), Acad::eOk);
    EXPECT_EQ(acdbLayoutManager()->getCurrentLayoutId(&db), layoutId);
    EXPECT_EQ(db.paperSpaceId(), blockId);
    // The id of a block is not the id of a layout, so it has to be refused.
    EXPECT_EQ(acdbLayoutManager()->setCurrentLayoutId(db.modelSpaceId()), Acad::eInvalidInput);
    acdbLayoutManager()->deleteLayout(L"Plan", &db);
    EXPECT_EQ(db.paperSpaceId(), firstPaper);  // a deleted current layout is none
}

TEST(AssemblySheet, ANewDrawingAtAGoneDrawingsAddressHasNoCurrentLayout)
{
    // The same storage for both drawings: the second one gets the first one's address.
    std::optional<AcDbDatabase> db;
    db.emplace();
    AcDbObjectId layoutId, blockId;
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &*db), Acad::eOk);
    ASSERT_EQ(acdbLayoutManager()->setCurrentLayoutId(layoutId), Acad::eOk);
    db.reset();
    db.emplace();
    const AcDbObjectId firstPaper = db->paperSpaceId();
    // The new drawing gets a layout of the same name, but nobody makes it current. A manager that
    // remembered the current layout by the drawing's address alone would still answer with the old
    // one here.
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &*db), Acad::eOk);
    EXPECT_TRUE(acdbLayoutManager()->getCurrentLayoutId(&*db).isNull());
    EXPECT_EQ(db->paperSpaceId(), firstPaper);
}

TEST(AssemblySheet, ALayoutIsCopiedAtATabWithItsSheet)
{
    AcDbDatabase db;
    AcDbObjectId a, aBlock, b, bBlock;
    // The switch belongs to the shared layout manager and not to one drawing. Only Layout1 is to
    // get a viewport of its own, and turning it off again keeps the setting from reaching the
    // layouts of later tests.
    acdbLayoutManager()->setCreateViewports(true);
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Layout1", a, aBlock, &db), Acad::eOk);
    acdbLayoutManager()->setCreateViewports(false);
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Zwei", b, bBlock, &db), Acad::eOk);
    AcDbLayout* layout = nullptr;
    ASSERT_EQ(acdbOpenObject(layout, a, AcDb::kForWrite), Acad::eOk);
    layout->setPlotPaperSize(594, 420);
    layout->close();
    AcDbObjectId copy;
    // Asks for tab 1. The copy must get exactly that place, and the source layout has to make room
    // by moving to tab 2, which the end of the test checks.
    ASSERT_EQ(acdbLayoutManager()->cloneLayout(a, L"LayoutTmp", 1, &copy, &db), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(layout, copy, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(layout->getTabOrder(), 1);
    double width = 0, height = 0;
    layout->getPlotPaperSize(width, height);
    const AcDbObjectIdArray viewports = layout->getViewportArray();
    layout->close();
    EXPECT_EQ(width, 594);
    ASSERT_EQ(viewports.length(), 1);  // the sheet's own viewport came along, once
    AcDbViewport* sheet = nullptr;
    ASSERT_EQ(acdbOpenObject(sheet, viewports[0], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(sheet->isPaperSpaceViewport());
    sheet->close();
    ASSERT_EQ(acdbOpenObject(layout, a, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(layout->getTabOrder(), 2);
    layout->close();
}

TEST(AssemblySheet, PlotSettingsAreCopiedAndChecked)
{
    // Both layouts live on the stack and belong to no drawing, so copying the settings has to work
    // without a database.
    AcDbLayout source, target;
    ASSERT_EQ(source.setPlotPaperSize(297, 210), Acad::eOk);
    ASSERT_EQ(target.copyFrom(&source), Acad::eOk);
    double width = 0, height = 0;
    target.getPlotPaperSize(width, height);
    EXPECT_EQ(width, 297);
    EXPECT_EQ(height, 210);
    // A line carries no plot settings, so copying from it must report the wrong type.
    AcDbLine line;
    EXPECT_EQ(target.copyFrom(&line), Acad::eWrongObjectType);
    EXPECT_EQ(acdbPlotSettingsValidator()->refreshLists(&target), Acad::eOk);
    EXPECT_EQ(acdbPlotSettingsValidator()->refreshLists(nullptr), Acad::eInvalidInput);
}

TEST(AssemblySheet, FrozenLayersStayWithTheViewportInTheFile)
{
    const std::filesystem::path path = makeTempFolder("sheet-frozen") / "plan.dwg";
    {
        AcDbDatabase db;
        const AcDbObjectId walls = layer(db, L"WAENDE");
        AcDbObjectId layoutId, blockId;
        ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &db), Acad::eOk);
        auto* viewport = new AcDbViewport();
        AcDbObjectIdArray frozen;
        // The layer is passed twice on purpose; the list read back must hold it once.
        frozen.append(walls);
        frozen.append(walls);
        // The layers are frozen before the viewport belongs to any drawing, so the list has to
        // survive being appended as well as being saved.
        viewport->freezeLayersInViewport(frozen);
        append(blockId, viewport);
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // The drawing starts without default contents, as reading a file into it requires.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    AcDbLayout* layout = nullptr;
    ASSERT_EQ(acdbOpenObject(layout, acdbLayoutManager()->findLayoutNamed(L"Plan", &db), AcDb::kForRead), Acad::eOk);
    const AcDbObjectIdArray viewports = layout->getViewportArray();
    layout->close();
    ASSERT_EQ(viewports.length(), 1);
    AcDbViewport* viewport = nullptr;
    ASSERT_EQ(acdbOpenObject(viewport, viewports[0], AcDb::kForWrite), Acad::eOk);
    AcDbObjectIdArray frozen;
    viewport->getFrozenLayerList(frozen);
    ASSERT_EQ(frozen.length(), 1);
    // Ids of the first drawing mean nothing in this one, so the layer is looked up again by its
    // name.
    EXPECT_TRUE(viewport->isLayerFrozenInViewport(layer(db, L"WAENDE")));
    viewport->thawLayersInViewport(frozen);
    EXPECT_FALSE(viewport->isLayerFrozenInViewport(layer(db, L"WAENDE")));
    viewport->close();
}

TEST(AssemblySheet, ADimensionShowsItsTextOrTheDistance)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        // An empty text asks for the measured value: from (0,0,0) to (1200,0,0) that is 1200. A
        // text of its own replaces it, so 580 is shown although the distance is the same.
        std::wstring shown;
    } cases[] = {{"its own text", L"580", L"580"}, {"the distance", L"", L"1200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbAlignedDimension dimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1200, 0, 0), AcGePoint3d(0, -8, 0), c.text);
        EXPECT_EQ(dimension.shownText(), c.shown);
        EXPECT_EQ(dimension.setTextHeight(-1), Acad::eInvalidInput);
    }
}

TEST(AssemblySheet, AClonedReferenceBringsItsLayerAndBlockIntoTheOtherDrawing)
{
    // Held by pointer so that the source drawing can be destroyed in the middle of the test.
    auto source = std::make_unique<AcDbDatabase>();
    AcDbBlockTable* blocks = nullptr;
    source->getBlockTable(blocks, AcDb::kForWrite);
    auto* frame = new AcDbBlockTableRecord();
    frame->setName(L"RAHMEN");
    AcDbObjectId frameId;
    blocks->add(frameId, frame);
    auto* border = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(420, 0, 0));
    frame->appendAcDbEntity(border);
    border->close();
    frame->close();
    blocks->close();
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, frameId);
    reference->setLayer(layer(*source, L"FORMAT"));
    AcDbObjectIdArray ids;
    // Only the reference is listed for cloning. Its layer and its block, with the line inside,
    // must follow because the reference depends on them.
    ids.append(append(source->modelSpaceId(), reference));

    AcDbDatabase target;
    AcDbIdMapping map;
    ASSERT_EQ(source->wblockCloneObjects(ids, target.modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);
    source.reset();  // nothing of the clone may point into the source any more
    const std::vector<AcDbObjectId> clones = modelSpaceEntities(target);
    // The border line belongs inside the cloned block; a second entity here would mean it had
    // landed in model space too.
    ASSERT_EQ(clones.size(), 1u);
    AcDbBlockReference* clone = nullptr;
    ASSERT_EQ(acdbOpenObject(clone, clones[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(clone->layerId(), layer(target, L"FORMAT"));
    AcDbBlockTableRecord* block = nullptr;
    // The block is reached through the clone's own id, which proves that the reference was
    // redirected to a block in the target drawing.
    ASSERT_EQ(acdbOpenObject(block, clone->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(block->name(), L"RAHMEN");
    EXPECT_EQ(block->entityIds().size(), 1u);
    block->close();
    clone->close();
}

TEST(AssemblySheet, APrintedSheetKeepsItsTextsAndLeavesFrozenLayersOut)
{
    const std::filesystem::path folder = makeTempFolder("sheet-pdf");
    AcDbDatabase db;
    const AcDbObjectId hidden = layer(db, L"VERBORGEN");
    auto* shown = new AcDbText(AcGePoint3d(0, 0, 0), L"Sichtbar", AcDbObjectId::kNull, 100);
    append(db.modelSpaceId(), shown);
    auto* other = new AcDbText(AcGePoint3d(0, 300, 0), L"Eingefroren", AcDbObjectId::kNull, 100);
    other->setLayer(hidden);
    append(db.modelSpaceId(), other);
    AcDbObjectId layoutId, blockId;
    acdbLayoutManager()->setCreateViewports(true);
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Blatt", layoutId, blockId, &db), Acad::eOk);
    acdbLayoutManager()->setCreateViewports(false);
    // This text sits on the sheet itself. The viewport below spans x 25 to 275 and y 50 to 250, so
    // a text starting at (300, 20) lies outside it and must be printed from paper space.
    append(blockId, new AcDbText(AcGePoint3d(300, 20, 0), L"Installationswand", AcDbObjectId::kNull, 5));
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(AcGePoint3d(150, 150, 0));
    viewport->setWidth(250);
    viewport->setHeight(200);
    // The view takes in the insertion points of both model texts, (0, 0) and (0, 300). The second
    // one can therefore be missing from the print only because its layer is frozen, not because it
    // is out of view.
    viewport->zoomToExtents(AcGePoint3d(-200, -200, 0), AcGePoint3d(1200, 600, 0));
    AcDbObjectIdArray frozen;
    frozen.append(hidden);
    viewport->freezeLayersInViewport(frozen);
    append(blockId, viewport);
    const std::filesystem::path pdf = folder / "blatt.pdf";
    std::wstring error;
    ASSERT_TRUE(renderLayout(&db, L"Blatt", OutputFormat::Pdf, RenderOptions(), pdf, error));
    // The dash sends the extracted text to standard output, where runText reads it. Letters drawn
    // as mere outlines would not be found this way, so the search also proves that texts stay
    // texts.
    const std::string text = runText("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Installationswand"), std::string::npos);
    EXPECT_NE(text.find("Sichtbar"), std::string::npos);
    // An empty extraction would pass this check as well; the two searches before it show that
    // there was text to search.
    EXPECT_EQ(text.find("Eingefroren"), std::string::npos);
    const std::string info = runText("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    // A point is 1/72 inch: 420 / 25.4 * 72 is 1190.6 and 297 / 25.4 * 72 is 841.9, rounded to
    // 1191 x 842. The test sets no paper size, so this is what a new layout prints on by itself.
    EXPECT_NE(info.find("1191 x 842 pts"), std::string::npos) << info;  // A3 landscape
}
