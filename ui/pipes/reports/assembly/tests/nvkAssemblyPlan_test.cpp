// The assembly plan "cml" on sample steel pipes: a layout with its viewports and one label per
// placed part in the plan's main view; a refused name is asked again; Escape makes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "AcDbAttributeDefinition.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbText.h"
#include "AcDbViewport.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "catalogue_fixture.h"
#include "nvkAssemblyPlan.h"
#include "nvkDbRohr.h"
#include "nvkLabelManager.h"
#include "nvkMontageLayoutGenerator.h"

namespace fs = std::filesystem;

namespace {

void writeLabelDrawing(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    AcDbDatabase db;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    for (auto [x0, y0, x1, y1] : {std::array<double, 4>{0, 0, 120, 0}, {120, 0, 120, 30}, {120, 30, 0, 30},
                                  {0, 30, 0, 0}}) {
        auto* line = new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
        line->setDatabaseDefaults(&db);
        space->appendAcDbEntity(line);
        line->close();
    }
    auto* tag = new AcDbAttributeDefinition(AcGePoint3d(5, 10, 0), L"", L"DN", L"DN", AcDbObjectId());
    tag->setDatabaseDefaults(&db);
    space->appendAcDbEntity(tag);
    tag->close();
    space->close();
    ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
}

class AssemblyPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("assembly_plan_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        writeLabelDrawing(root / "Tubeplan18" / "Labels" / "POS.dwg");
        NvkAppDbx::setDataRoot(root.wstring());
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        NORVAKVARS vars;
        vars.make_set(L"3DT_CHECK_AUTOLABEL_ROHR", 1, VST_CONFIG);
        vars.make_set(L"PIPING_LABEL_NAME", std::wstring(L"POS"), VST_DRAWING);
        HostInput::instance().clear();
        a = pipe({0, 0, 0}, {2000, 0, 0});
        b = pipe({2000, 0, 0}, {2000, 1500, 0});
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        NvkAppDbx::setDataRoot(std::wstring());
        fs::remove_all(root);
    }
    AcDbObjectId pipe(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto* part = new nvkDbRohr();
        part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50));
        part->setGeometry(start, end, AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), part);
    }
    std::wstring handleOf(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        return object->getDbHandle().text();
    }
    AcDbObjectIdArray viewportsOf(const wchar_t* name)
    {
        AcDbObjectPointer<AcDbLayout> layout(acdbLayoutManager()->findLayoutNamed(name, drawing.db()), AcDb::kForRead);
        return layout.openStatus() == Acad::eOk ? layout->getViewportArray() : AcDbObjectIdArray();
    }

    ConstructionDrawing drawing;
    AcDbObjectId set, a, b;
    fs::path root;
};

TEST_F(AssemblyPlanTest, ThePlanGetsItsViewsAndEveryPartOneLabelInTheMainView)
{
    for (const std::wstring& token : {handleOf(a), handleOf(b), std::wstring(), std::wstring()})
        HostInput::instance().push(token);
    cmdCml();
    const AcDbObjectIdArray viewports = viewportsOf(L"Montageplan 1");
    ASSERT_EQ(viewports.length(), 3);
    for (const AcDbObjectId& part : {a, b}) {
        AcDbObjectIdArray labels;
        EXPECT_EQ(nvkLabelManager::getLabelsFor(part, L"nvkDbPipeLabels_POS", viewports[0], labels), 1);
    }
    // The main view shows both pipes inside its rectangle at a standard scale.
    AcDbObjectPointer<AcDbViewport> main(viewports[0], AcDb::kForRead);
    ASSERT_EQ(main.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(main->customScale(), nvkMontageLayoutGenerator::standardScaleBelow(main->customScale()));
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 1500, 0)}) {
        const AcGePoint3d q = main->modelToPaper(p);
        EXPECT_LT(std::fabs(q.x - main->centerPoint().x), main->width() / 2.0);
        EXPECT_LT(std::fabs(q.y - main->centerPoint().y), main->height() / 2.0);
    }
}

TEST_F(AssemblyPlanTest, ANameTheLayoutsRefuseIsAskedAgain)
{
    for (const std::wstring& token : {handleOf(a), std::wstring(), std::wstring(L"A|B"), std::wstring(L"Bad 1")})
        HostInput::instance().push(token);
    HostLog::instance().clear();
    cmdCml();
    EXPECT_NE(HostLog::instance().text().find("nicht erlaubt"), std::string::npos);
    EXPECT_EQ(viewportsOf(L"Bad 1").length(), 3);
    EXPECT_EQ(acdbLayoutManager()->countLayouts(drawing.db()), 1);
}

TEST_F(AssemblyPlanTest, EscapeAtEitherPromptMakesNothing)
{
    cmdCml();  // nothing queued: the selection is cancelled
    HostInput::instance().push(handleOf(a));
    HostInput::instance().push(L"");
    cmdCml();  // the name prompt is cancelled
    EXPECT_EQ(acdbLayoutManager()->countLayouts(drawing.db()), 0);
    AcDbObjectIdArray labels;
    EXPECT_EQ(nvkLabelManager::getLabelsFor(a, L"nvkDbPipeLabels_POS", AcDbObjectId(), labels), 0);
}

TEST(AssemblyPlanScale, StandardScales)
{
    struct Case {
        double scale, expected;
    } cases[] = {{1.0, 1.0}, {0.9, 0.5}, {0.05, 0.05}, {0.049, 0.04}, {0.0011, 0.001}, {0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_NEAR(nvkMontageLayoutGenerator::standardScaleBelow(c.scale), c.expected, 1e-12);
    }
}

}  // namespace

// The layout generator's callback for objects a plan can hold but a label cannot: a null id, an
// erased pipe, a text. Each answers true (the layout goes on) and leaves no label behind.
TEST_F(AssemblyPlanTest, TheCallbackLabelsNothingItCannotLabelAndLetsTheLayoutGoOn)
{
    const AcDbObjectId erased = pipe({0, 3000, 0}, {1000, 3000, 0});
    {
        AcDbObjectPointer<AcDbEntity> gone(erased, AcDb::kForWrite);
        ASSERT_EQ(gone.openStatus(), Acad::eOk);
        gone->erase();
    }
    const AcDbObjectId text = addToModelSpace(drawing.db(), new AcDbText(AcGePoint3d(0, 4000, 0), L"Notiz"));
    struct Case {
        const char* name;
        AcDbObjectId id;
    } cases[] = {{"null id", AcDbObjectId()}, {"erased pipe", erased}, {"text", text}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(labelLayoutObject(k.id, AcDbObjectId(), AcGePoint3d(1e300, -1e300, 0)));
        if (k.id.isNull()) continue;
        AcDbObjectIdArray labels;
        EXPECT_EQ(nvkLabelManager::getLabelsFor(k.id, L"nvkDbPipeLabels_POS", AcDbObjectId(), labels), 0);
    }
    // A live pipe with a null viewport is labelled in the active one.
    EXPECT_TRUE(labelLayoutObject(a, AcDbObjectId(), AcGePoint3d()));
    AcDbObjectIdArray labels;
    EXPECT_EQ(nvkLabelManager::getLabelsFor(a, L"nvkDbPipeLabels_POS", AcDbObjectId(), labels), 1);
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// Selections at the edges of what a sheet can show: a single point-sized object is shown at
// 1:1; two objects 2e300 apart, or one beyond the largest double, fit no standard scale and make
// no layout (no view with an infinite target, no labels); a repeated pick is one object.
TEST_F(AssemblyPlanTest, ASelectionNoScaleCanShowMakesNoLayout)
{
    auto line = [&](const AcGePoint3d& p, const AcGePoint3d& q) {
        return addToModelSpace(drawing.db(), new AcDbLine(p, q));
    };
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> objects;
        bool made;
        int placed;
    } cases[] = {
        {"a point-sized line", {line({5, 5, 5}, {5, 5, 5})}, true, 1},
        {"the two pipes", {a, b}, true, 2},
        {"a line from -1e300 to 1e300", {line({-1e300, 0, 0}, {1e300, 0, 0})}, false, 0},
        {"two points 1e300 off either way",
         {line({-1e300, -1e300, 0}, {-1e300, -1e300, 0}), line({1e300, 1e300, 0}, {1e300, 1e300, 0})}, false, 0},
        {"a line past the largest double", {line({-1.7e308, 0, 0}, {1.7e308, 0, 0})}, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = L"Plan " + std::to_wstring(++n);
        nvkMontageLayoutResult result;
        EXPECT_EQ(nvkMontageLayoutGenerator::layoutObjects(c.objects, name, &labelLayoutObject, result), c.made);
        EXPECT_EQ(result.placed, c.placed);
        EXPECT_EQ(acdbLayoutManager()->layoutExists(name.c_str(), drawing.db()), c.made);
        for (const AcDbObjectId& id : viewportsOf(name.c_str())) {
            AcDbObjectPointer<AcDbViewport> view(id, AcDb::kForRead);
            ASSERT_EQ(view.openStatus(), Acad::eOk);
            const AcGePoint3d target = view->viewTarget();
            EXPECT_TRUE(std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z));
            EXPECT_GT(view->customScale(), 0.0);
        }
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// The label block comes from the module's label folder, not from the folder the command names:
// a plan whose labels are drawn does not tell the planner that their block is missing.
TEST_F(AssemblyPlanTest, ALabelBlockThatLabelsIsNotReportedMissing)
{
    for (const std::wstring& token : {handleOf(a), handleOf(a), std::wstring(), std::wstring()})
        HostInput::instance().push(token);
    HostLog::instance().clear();
    cmdCml();
    const AcDbObjectIdArray viewports = viewportsOf(L"Montageplan 1");
    ASSERT_EQ(viewports.length(), 3);
    AcDbObjectIdArray labels;
    EXPECT_EQ(nvkLabelManager::getLabelsFor(a, L"nvkDbPipeLabels_POS", viewports[0], labels), 1);
    const std::string log = HostLog::instance().text();
    EXPECT_EQ(log.find("fehlt"), std::string::npos) << log;
    EXPECT_NE(log.find("1 Objekte in 3 Ansichten"), std::string::npos) << log;
}
