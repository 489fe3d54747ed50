// Labels on sample steel pipes: automatic labels made once per object and viewport, a label name
// that is no plain file name labels nothing, the text component of a label class, and a pipe
// seen end-on still gets a usable frame.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "AcDbAttributeDefinition.h"
#include "HostLog.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "catalogue_fixture.h"
#include "nvkDbLabel.h"
#include "nvkDbRohr.h"
#include "nvkKomponentenManager.h"
#include "nvkLabelManager.h"
#include "nvkPipeLabels.h"

namespace fs = std::filesystem;

namespace {

// A label block drawing: a frame 120 x 30 with the variable "DN" as attribute.
void writeLabelDrawing(const fs::path& path)
{
    // The target folder is made first, because SetUp has just removed the whole tree it lies in.
    fs::create_directories(path.parent_path());
    AcDbDatabase db;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    // Each line starts where the one before it ended, (0,0) to (120,0) to (120,30) to (0,30) and
    // back, so the frame closes.
    for (auto [x0, y0, x1, y1] : {std::array<double, 4>{0, 0, 120, 0}, {120, 0, 120, 30}, {120, 30, 0, 30},
                                  {0, 30, 0, 0}}) {
        auto* line = new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
        line->setDatabaseDefaults(&db);
        space->appendAcDbEntity(line);
        // Once appended, the line belongs to the drawing; close only ends the open and must not be
        // replaced by a delete.
        line->close();
    }
    auto* tag = new AcDbAttributeDefinition(AcGePoint3d(5, 10, 0), L"", L"DN", L"DN", AcDbObjectId());
    tag->setDatabaseDefaults(&db);
    space->appendAcDbEntity(tag);
    tag->close();
    space->close();
    ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
}

// Each test gets a data root of its own holding the label POS, a drawing with the sample parts set
// as the current one, and settings that switch on automatic labels for pipes. The tests then build
// pipes with pipe() and count the result with labelsOf().
class PipeLabelsDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name in the folder name keep tests that run side by side from
        // deleting or overwriting each other's label block.
        root = fs::temp_directory_path() /
               ("pipe_labels_" + std::to_string(::getpid()) + "_" +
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
    }
    void TearDown() override
    {
        // The data root is set through a static call and so outlives the fixture; it is reset
        // before the folder it points to disappears.
        NvkAppDbx::setDataRoot(std::wstring());
        fs::remove_all(root);
    }
    AcDbObjectId pipe(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto* part = new nvkDbRohr();
        // The distance check in the first test takes 60.3 / 2 = 30.15 as the radius of this size,
        // so another row here needs another number there.
        part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50));
        // The last vector must not run along the pipe's axis. A vertical pipe such as (0,0,0) to
        // (0,0,2000) therefore takes Y, and every other pipe takes Z.
        part->setGeometry(start, end, (end - start).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis
                                                                                        : AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), part);
    }
    static int labelsOf(AcDbObjectId id, const std::wstring& name = L"POS")
    {
        AcDbObjectIdArray labels;
        return nvkLabelManager::getLabelsFor(id, L"nvkDbPipeLabels_" + name, AcDbObjectId(), labels);
    }

    ConstructionDrawing drawing;
    AcDbObjectId set;
    fs::path root;
};

}  // namespace

// The first call makes the one label and the second finds it and makes none, so the count stays at
// 1.
TEST_F(PipeLabelsDrawingTest, AutomaticLabelsOncePerObjectWithTheObjectsTexts)
{
    const AcDbObjectId a = pipe({0, 0, 0}, {2000, 0, 0});
    // Block and setting are checked beforehand, so that a failure here points to the fixture and
    // not to the labelling.
    ASSERT_FALSE(loadLabelBlock(L"POS").isNull());
    ASSERT_EQ(NORVAKVARS().getInt(L"3DT_CHECK_AUTOLABEL_ROHR"), 1);
    // An empty name and mode -1 take the drawing's settings, as the assembly-plan layout calls it.
    EXPECT_EQ(autoLabelObject(L"", -1, a, AcDbObjectId()), 1);
    // Name and mode are given outright this time; the answer 0 shows that the existing label
    // counts, however the name was supplied.
    EXPECT_EQ(autoLabelObject(L"POS", 0, a, AcDbObjectId()), 0);
    ASSERT_EQ(labelsOf(a), 1);

    AcDbObjectIdArray labels;
    nvkLabelManager::getLabelsFor(a, L"nvkDbPipeLabels_POS", AcDbObjectId(), labels);
    {
        AcDbObjectPointer<nvkDbLabel> label(labels[0], AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        EXPECT_FALSE(label->variables().empty());
        EXPECT_EQ(label->labelledObjectId(), a);
        // The label sits beside the pipe, not on its axis.
        EXPECT_GT(label->position().distanceTo(label->anchor()), 60.3 / 2);
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// The bad name comes in through the drawing's setting, the way an empty name argument takes it,
// and not as an argument.
TEST_F(PipeLabelsDrawingTest, LabelNameOutsideTheLabelFolderLabelsNothing)
{
    const AcDbObjectId a = pipe({0, 0, 0}, {2000, 0, 0});
    NORVAKVARS().set(L"PIPING_LABEL_NAME", std::wstring(L"..\\..\\x"), VST_DRAWING);
    HostLog::instance().clear();
    EXPECT_EQ(autoLabelObject(L"", -1, a, AcDbObjectId()), 0);
    // Refused through the host's error channel, naming the label.
    ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
    EXPECT_NE(HostLog::instance().errors()[0].text.find("..\\..\\x"), std::string::npos);
    EXPECT_EQ(labelsOf(a, L"..\\..\\x"), 0);
    // Also rules out that a refused name falls back to the POS label that lies in the folder.
    EXPECT_EQ(labelsOf(a), 0);
    // No label name at all (none chosen): no labels, and nothing is refused.
    NORVAKVARS().set(L"PIPING_LABEL_NAME", std::wstring(), VST_DRAWING);
    // Without this the refusal logged above would still be counted.
    HostLog::instance().clear();
    EXPECT_EQ(autoLabelObject(L"", -1, a, AcDbObjectId()), 0);
    EXPECT_TRUE(HostLog::instance().errors().empty()) << HostLog::instance().text();
}

// Projected onto the view plane this pipe's axis shrinks to a point, so it yields no direction to
// normalise. The label must still get two unit vectors that are not parallel; which ones is left
// open.
TEST_F(PipeLabelsDrawingTest, PipeSeenEndOnGetsAFrame)
{
    // The current view looks straight down; the pipe runs along Z, towards the viewer.
    const AcDbObjectId a = pipe({0, 0, 0}, {0, 0, 2000});
    ASSERT_EQ(autoLabelObject(L"POS", 0, a, AcDbObjectId()), 1);
    AcDbObjectIdArray labels;
    nvkLabelManager::getLabelsFor(a, L"nvkDbPipeLabels_POS", AcDbObjectId(), labels);
    AcDbObjectPointer<nvkDbLabel> label(labels[0], AcDb::kForRead);
    ASSERT_EQ(label.openStatus(), Acad::eOk);
    const AcGeVector3d d = label->direction();
    const AcGeVector3d e = label->secondDirection();
    EXPECT_NEAR(d.length(), 1.0, 1e-9);
    EXPECT_NEAR(e.length(), 1.0, 1e-9);
    EXPECT_FALSE(d.isParallelTo(e));
}

// The pipe to the west runs from x = 2000 to x = 0, yet its text must run along +X, so the label
// cannot simply copy the pipe's direction.
TEST_F(PipeLabelsDrawingTest, AutomaticLabelsLieInThePlanFacingTheViewerAndReadFromLeftOrBelow)
{
    // The current view looks straight down; the orientation gives the labels a normal along it.
    struct Case {
        const char* name;
        AcGePoint3d start, end;
        AcGeVector3d text;  // the direction the label's text runs
    } cases[] = {
        {"pipe to the east", {0, 0, 0}, {2000, 0, 0}, AcGeVector3d::kXAxis},
        {"pipe to the west", {2000, 3000, 0}, {0, 3000, 0}, AcGeVector3d::kXAxis},
        {"pipe to the north", {5000, 0, 0}, {5000, 2000, 0}, AcGeVector3d::kYAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pipes of earlier cases stay in the drawing, which is why the cases lie apart and
        // each asks only for the labels of its own part.
        const AcDbObjectId part = pipe(c.start, c.end);
        ASSERT_EQ(autoLabelObject(L"POS", 0, part, AcDbObjectId()), 1);
        AcDbObjectIdArray labels;
        nvkLabelManager::getLabelsFor(part, L"nvkDbPipeLabels_POS", AcDbObjectId(), labels);
        AcDbObjectPointer<nvkDbLabel> label(labels[0], AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        // The cross product below fixes the second direction as well: for a right-angled frame,
        // text along X needs Y, and text along Y needs -X, since both products give +Z.
        EXPECT_TRUE(label->direction().isEqualTo(c.text)) << label->direction().x << "," << label->direction().y;
        // In the plan and facing up, towards the viewer.
        EXPECT_TRUE(label->direction().crossProduct(label->secondDirection()).isEqualTo(AcGeVector3d::kZAxis));
    }
}

// The run of K in the mask sets the length of the code: TXT, then letters of the label's name up
// to the underscore, then X as filler. Six K with "ab" give TXT + AB + X, four K with "ab_1" give
// TXT + A, and three K leave no room for a letter, so TEXTE is used.
TEST_F(PipeLabelsDrawingTest, LabelComponentFromTheLayerMask)
{
    NORVAKVARS vars;
    struct Case {
        const char* name;
        int typeDependent;
        std::wstring mask;
        std::wstring label;
        std::wstring code;
    } cases[] = {
        {"switched off", 0, L"<GG>_<KKKK>", L"ab_1", L"TEXTE"},
        {"four K: one letter of the name", 1, L"<GG>_<KKKK>", L"ab_1", L"TXTA"},
        {"six K: X beyond the name", 1, L"<KKKKKK>", L"ab", L"TXTABX"},
        {"K> too close", 1, L"<KKK>", L"ab_1", L"TEXTE"},
        {"no component part", 1, L"<GG>_<AA>", L"ab_1", L"TEXTE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars.set(L"LABEL_KOMP_TYPE_DEPENDENT", c.typeDependent, VST_DRAWING);
        vars.set(L"SLDB_LAYERMASKE", c.mask, VST_CONFIG);
        EXPECT_EQ(labelComponentName(c.label), c.code);
    }
    // Relies on the loop above: asking for the name in the four-K case created this component. Its
    // description keeps the whole "ab" although the code holds only the A.
    const nvkGewerkRecord* made = nvkKomponentenManager::instance()->findKomponente(L"TXTA");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->bezeichnung(), L"Beschriftung ab");
    EXPECT_EQ(nvkKomponentenManager::instance()->colorOf(L"TXTA"), 256);
}
