/*
 * Builds a drawing with two model lines and a layout, writes the layout to SVG and counts the
 * paths in it. The lines go into model space and the viewport into the layout's block through the
 * same helper, which closes what it opens so that the renderer finds the objects free.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayoutManager.h"
#include "AcDbLine.h"
#include "AcDbViewport.h"
#include "LayoutRenderer.h"
#include "db_test_support.h"

namespace {

void append(AcDbObjectId blockId, AcDbEntity* entity)
{
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(block->appendAcDbEntity(entity), Acad::eOk);
    entity->close();
    block->close();
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(LayoutRender, TheSheetShowsItsViewportsWithTheModelInsideThem)
{
    const std::filesystem::path folder = makeTempFolder("layout-render");
    AcDbDatabase db;
    append(db.modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    // Far away from what the viewport shows: left out of the sheet.
    append(db.modelSpaceId(), new AcDbLine(AcGePoint3d(50000, 0, 0), AcGePoint3d(51000, 0, 0)));
    AcDbObjectId layoutId, blockId;
    ASSERT_EQ(acdbLayoutManager()->createLayout(L"Plan", layoutId, blockId, &db), Acad::eOk);
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(AcGePoint3d(100, 100, 0));
    viewport->setWidth(150);
    viewport->setHeight(100);
    viewport->setViewTarget(AcGePoint3d(500, 0, 0));
    // At 0.1 the 150 x 100 frame shows 1500 x 1000 model units around the target, x from -250 to
    // 1250. The near line therefore lands on the sheet from x = 50 (100 - 500 * 0.1) to 150,
    // inside the frame.
    viewport->setCustomScale(0.1);
    append(blockId, viewport);

    const std::filesystem::path svg = folder / "plan.svg";
    std::wstring error;
    // The layout was created as "Plan", so this also needs a name lookup that ignores case.
    ASSERT_TRUE(renderLayout(&db, L"plan", OutputFormat::Svg, RenderOptions(), svg, error)) << std::string(error.begin(), error.end());
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    // The viewport's frame and the near line; the far line stays out.
    EXPECT_EQ(countOf(text.str(), "<path"), 2);

    EXPECT_FALSE(renderLayout(&db, L"Nicht da", OutputFormat::Svg, RenderOptions(), folder / "x.svg", error));
    EXPECT_NE(error.find(L"Nicht da"), std::wstring::npos);
}

}  // namespace
