// BP_CutWall: a pre-wall cut across its length or along its height, its fittings and openings
// going with their piece.
#include "coupling_test_support.h"

#include <algorithm>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTable.h"
#include "AcEditor.h"
#include "FrameworkHelpers.h"
#include "HostInput.h"
#include "PreWallDrawing.h"

namespace {

// The drawing refuses one write: the first append to model space after the wall's original
// body has gone, that is, the drawing of the second piece once the first piece is drawn.
AcDbObjectId g_originalBody;
bool g_refused = false;

bool refuseTheSecondPiece(const AcDbObject* object)
{
    if (g_refused || !g_originalBody.isErased() || !dynamic_cast<const AcDbBlockTableRecord*>(object)) return true;
    g_refused = true;
    return false;
}

std::wstring point(double x, double y, double z)
{
    return std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(z);
}

}  // namespace

class CutTest : public CouplingTest {
protected:
    void cut(AcDbObjectId wall, const std::vector<std::wstring>& points)
    {
        HostInput::instance().push(handleTextOf(wall));
        for (const auto& p : points) HostInput::instance().push(p);
        acedEditor->runCommand(L"BP_CutWall");
    }
    // The walls of the drawing, ordered by their start along X, then up.
    std::vector<std::unique_ptr<CVorwand>> walls()
    {
        std::vector<std::unique_ptr<CVorwand>> list;
        for (const AcDbObjectId& id : selectAllWallBodies())
            if (auto wall = open(id)) list.push_back(std::move(wall));
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a->startPoint.x != b->startPoint.x ? a->startPoint.x < b->startPoint.x
                                                       : a->startPoint.z < b->startPoint.z;
        });
        return list;
    }
    static AcDbObjectId linkedWall(AcDbObjectId fitting) { return idOfLinkHandle(linkHandleOf(fitting)); }
};

TEST_F(CutTest, APointAboveTheStartCutsAlongTheHeight)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {1000, 0, 0}, 200, 2400);
    cut(id, {point(0, 0, 1200)});
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0]->height[0], 1200.0, 1e-6);
    EXPECT_NEAR(pieces[0]->startPoint.z, 0.0, 1e-6);
    EXPECT_NEAR(pieces[1]->height[0], 1200.0, 1e-6);
    EXPECT_NEAR(pieces[1]->startPoint.z, 1200.0, 1e-6);
    EXPECT_NEAR(pieces[1]->length, 1000.0, 1e-6);
    EXPECT_NE(pieces[0]->wallNumber, pieces[1]->wallNumber);
    EXPECT_NE(HostLog::instance().text().find("Gesamtlänge/höhe der Installationswand: 1000/2400"), std::string::npos);
}

TEST_F(CutTest, APointAlongTheBaseCutsTheLengthAndTheSecondPieceKeepsTheEnd)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
    {
        auto wall = open(id);
        ASSERT_EQ(wall->addOpening(2000, 900, 500, 600), 1);
        ASSERT_EQ(drawPreWall(*wall), 1);
    }
    const AcDbObjectId body = selectAllWallBodies().front();
    const AcDbObjectId before = fitting(body, {500, -100, 1000});
    const AcDbObjectId beyond = fitting(body, {2500, -100, 1000});
    // Linked to the wall but standing before its start, farther off than the cut: it stays with
    // the first piece (its distance is not the mirror of one beyond the cut).
    const AcDbObjectId farBefore = fitting(body, {-1500, -100, 1000});
    cut(body, {point(1200, 0, 200)});
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0]->length, 1200.0, 1e-6);
    EXPECT_NEAR(pieces[1]->length, 1800.0, 1e-6);
    EXPECT_TRUE(pieces[1]->endPoint.isEqualTo(AcGePoint3d(3000, 0, 0), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(pieces[0]->openings.empty());
    ASSERT_EQ(pieces[1]->openings.size(), 1u);
    EXPECT_NEAR(pieces[1]->openings[0].position, 800.0, 1e-6) << "the window keeps its place in the room";
    EXPECT_EQ(linkedWall(before), pieces[0]->entityId);
    EXPECT_EQ(linkedWall(beyond), pieces[1]->entityId);
    EXPECT_EQ(linkedWall(farBefore), pieces[0]->entityId);
    EXPECT_EQ(layerOfEntity(beyond), pieces[1]->composeLayerName(L"S", L"BEFEST", true));
    EXPECT_NE(layerOfEntity(before), layerOfEntity(beyond));
}

TEST_F(CutTest, PiecesOfTenMillimetresAreRefusedElevenAccepted)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
    cut(id, {point(10, 0, 0), point(2990, 0, 0), point(1500, 0, 0)});
    int tooSmall = 0;
    for (const auto& r : nvkMessageBoxes::records())
        if (r.text == L"Die Teilung ist zu klein.") ++tooSmall;
    EXPECT_EQ(tooSmall, 2);
    EXPECT_EQ(walls().size(), 2u);

    // 11 mm passes the size check and goes on to the wall rules.
    m_drawing.reset();
    m_drawing = std::make_unique<TestDrawing>();
    GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
    nvkMessageBoxes::clearRecords();
    const AcDbObjectId other = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
    cut(other, {point(11, 0, 0)});
    for (const auto& r : nvkMessageBoxes::records()) EXPECT_NE(r.text, L"Die Teilung ist zu klein.");
}

// Points typed far off the wall, along it or above it, leave no piece on one side: each is
// refused as too small and asked again, and the wall is cut at the next sound point.
TEST_F(CutTest, AbsurdCutPointsAreRefusedAndAskedAgain)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
    cut(id, {point(1e300, 0, 0), point(-1e300, 0, 0), point(0, 0, 1e300), point(0, 0, -1e300), point(1e9, 0, 0),
             point(1500, 0, 0)});
    int tooSmall = 0, notOver = 0;
    for (const auto& r : nvkMessageBoxes::records()) {
        if (r.text == L"Die Teilung ist zu klein.") ++tooSmall;
        if (r.text == L"Der Trennpunkt liegt nicht über der Installationswand.") ++notOver;
    }
    EXPECT_EQ(tooSmall, 3);
    EXPECT_EQ(notOver, 2) << "before the start and below the base";
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0]->length, 1500.0, 1e-6);
    EXPECT_NEAR(pieces[1]->length, 1500.0, 1e-6);
}

TEST_F(CutTest, CornerUnitsAndRoofFormsCannotBeCut)
{
    const AcDbObjectId unit = corner({5000, 5000, 0});
    CVorwand flatTop;
    shape(flatTop, {0, 0, 0}, {3000, 0, 0}, 200, 2000, 4);
    ASSERT_EQ(drawPreWall(flatTop), 1);
    for (AcDbObjectId id : {unit, flatTop.entityId}) {
        nvkMessageBoxes::clearRecords();
        HostInput::instance().push(handleTextOf(id));  // refused, then the prompt is cancelled
        acedEditor->runCommand(L"BP_CutWall");
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Sie haben keine teilbare Installationswand gewählt.");
    }
    EXPECT_EQ(selectAllWallBodies().size(), 2u) << "nothing was cut";
}

TEST_F(CutTest, APieceThatFailsItsRulesLeavesTheWallAndItsFittingsAlone)
{
    // The upper piece of 100 mm is below the wall's minimum height.
    const AcDbObjectId id = preWall({0, 0, 0}, {1000, 0, 0}, 200, 2400);
    const AcDbObjectId part = fitting(id, {500, -100, 2350});
    cut(id, {point(0, 0, 2300)});
    EXPECT_TRUE(anyMessage());
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->entityId, id) << "the body was not redrawn";
    EXPECT_NEAR(pieces[0]->height[0], 2400.0, 1e-6);
    EXPECT_EQ(linkedWall(part), id);
}

TEST_F(CutTest, AHeightCutOfARidgeFormShowsTheRidgeMessageAndChangesNothing)
{
    CVorwand ridge;
    shape(ridge, {0, 0, 0}, {3000, 0, 0}, 200, 2000, 1);
    ridge.ridge1Position = 1500;
    ridge.height[2] = ridge.height[3] = 2400;
    ASSERT_TRUE(ridge.computeOutline(true));
    ASSERT_EQ(drawPreWall(ridge), 1);
    const AcDbObjectId part = fitting(ridge.entityId, {500, -100, 1800});
    cut(ridge.entityId, {point(0, 0, 1200)});
    EXPECT_TRUE(messageContains(L"Firstpunkt"));
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->entityId, ridge.entityId);
    EXPECT_EQ(pieces[0]->formCode, 1);
    EXPECT_EQ(linkedWall(part), ridge.entityId);
}

// Both pieces passed their rules, the first is drawn, and the drawing refuses the second: the
// cut is taken back. One wall of the old length stays, with its fittings, and the planner is told.
TEST_F(CutTest, ASecondPieceTheDrawingRefusesTakesTheCutBack)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
    const AcDbObjectId beyond = fitting(id, {2500, -100, 1000});
    g_originalBody = id;
    g_refused = false;
    arxSetWriteOpenObserver(&refuseTheSecondPiece);
    cut(id, {point(1200, 0, 200)});
    arxSetWriteOpenObserver(nullptr);
    ASSERT_TRUE(g_refused) << "the second piece's drawing was refused";
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0]->length, 3000.0, 1e-6);
    EXPECT_EQ(linkedWall(beyond), pieces[0]->entityId);
    EXPECT_NE(HostLog::instance().text().find("konnte nicht geteilt werden"), std::string::npos);
}

// The cut's layer exists only when a cut was made: an Escape at the point, or a refused cut
// followed by an Escape, leaves the drawing's layers as they were.
TEST_F(CutTest, TheCutsLayerIsMadeOnlyWhenTheWallIsCut)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> points;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"Escape at the point", {}, false},
        {"a cut too small, then Escape", {point(10, 0, 0)}, false},
        {"a cut", {point(1500, 0, 0)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_drawing.reset();
        m_drawing = std::make_unique<TestDrawing>();
        GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
        const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
        const std::wstring layer = FrameworkHelpers::GetLayerNameFor(L"BTZUB", L"$OHNE$");
        cut(id, c.points);
        EXPECT_EQ(walls().size(), c.cut ? 2u : 1u);
        AcDbObjectPointer<AcDbLayerTable> table(acdbHostApplicationServices()->workingDatabase()->layerTableId(),
                                                AcDb::kForRead);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        EXPECT_EQ(table->has(layer.c_str()), c.cut) << std::string(layer.begin(), layer.end());
    }
}

// A niche that fits neither piece goes with the opening check's warning box; the planner reading
// the command line is told the same, as a warning, not an error.
TEST_F(CutTest, ANicheTheCutDropsIsSaidOnTheCommandLineToo)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
    {
        auto wall = open(id);
        ASSERT_EQ(wall->addOpening(1300, 500, 400, 600, 100, 1), 1);
        ASSERT_EQ(drawPreWall(*wall), 1);
    }
    nvkMessageBoxes::clearRecords();
    HostLog::instance().clear();
    cut(selectAllWallBodies().front(), {point(1500, 0, 0)});
    const auto pieces = walls();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0]->openings.empty());
    EXPECT_TRUE(pieces[1]->openings.empty());
    std::vector<std::wstring> warnings;
    for (const auto& r : nvkMessageBoxes::records())
        if (r.icon == L"warning" && r.text.find(L"Öffnung") != std::wstring::npos) warnings.push_back(r.text);
    ASSERT_FALSE(warnings.empty()) << "the niche's removal is shown";
    const std::string log = HostLog::instance().text();
    // A line of its own, not the host's record of the box.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    for (const std::wstring& w : warnings)
        EXPECT_NE(std::find(lines.begin(), lines.end(), toUtf8(w)), lines.end()) << toUtf8(w) << "\n" << log;
    EXPECT_EQ(HostLog::instance().undeclaredErrors(), 0u) << log;
}

// A point before the wall's start or below its base is not over the wall: it is refused and asked
// again (its distance would cut the wall as far on the other side), and the next point cuts.
TEST_F(CutTest, APointBeforeTheStartOrBelowTheBaseIsRefusedAndAskedAgain)
{
    struct Case {
        const char* what;
        std::wstring refused;
        double length0, length1, height0, height1;
    };
    const Case cases[] = {
        {"before the start", point(-1000, 0, 200), 1000, 2000, 2400, 2400},
        {"below the base", point(0, 0, -800), 3000, 3000, 800, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_drawing.reset();
        m_drawing = std::make_unique<TestDrawing>();
        setUnits();
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2400);
        const std::wstring sound = c.length0 < 3000 ? point(1000, 0, 200) : point(0, 0, 800);
        cut(id, {c.refused, sound});
        int notOver = 0;
        for (const auto& r : nvkMessageBoxes::records())
            notOver += r.text == L"Der Trennpunkt liegt nicht über der Installationswand." ? 1 : 0;
        EXPECT_EQ(notOver, 1);
        const auto pieces = walls();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(pieces[0]->length, c.length0, 1e-6);
        EXPECT_NEAR(pieces[1]->length, c.length1, 1e-6);
        EXPECT_NEAR(pieces[1]->height[0], c.height1, 1e-6);
        EXPECT_NEAR(pieces[0]->height[0], c.height0, 1e-6);
    }
}

// A sloped wall cut in two: each piece keeps its share of the top. Across the length each piece's
// ends take the top's heights there; along the height the lower piece is level at the cut and
// the upper one keeps the slope, standing on the cut.
TEST_F(CutTest, EachPieceOfASlopedWallKeepsItsShareOfTheTop)
{
    struct Case {
        const char* what;
        std::wstring at;
        double base0, start0, end0, base1, start1, end1;
        int form = 0;  // 1: a gable rising from 1200 to 1800 at 1500 and falling to 1500
        int form0 = 0, form1 = 0;
    };
    const Case cases[] = {
        {"across the length at 1000", point(1000, 0, 100), 0, 1200, 1350, 0, 1350, 1500},
        {"along the height at 600", point(0, 0, 600), 0, 600, 600, 600, 600, 900},
        {"a gable cut before its ridge", point(1000, 0, 100), 0, 1200, 1600, 0, 1600, 1500, 1, 0, 1},
        {"a gable cut after its ridge", point(1700, 0, 100), 0, 1200, 1680, 0, 1680, 1500, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_drawing.reset();
        m_drawing = std::make_unique<TestDrawing>();
        setUnits();
        CVorwand sloped;
        shape(sloped, {0, 0, 0}, {2000, 0, 0}, 200, 1200, c.form);
        for (int& flag : sloped.roomHigh) flag = 0;
        sloped.height[1] = sloped.height[2] = sloped.height[3] = 1500;
        if (c.form == 1) {
            sloped.ridge1Position = 1500;
            sloped.height[2] = sloped.height[3] = 1800;
        }
        ASSERT_TRUE(sloped.computeOutline(true));
        ASSERT_EQ(drawPreWall(sloped), 1);
        cut(sloped.entityId, {c.at});
        const auto pieces = walls();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(pieces[0]->startPoint.z, c.base0, 1e-6);
        EXPECT_NEAR(pieces[0]->height[0], c.start0, 1e-6);
        EXPECT_NEAR(pieces[0]->height[1], c.end0, 1e-6);
        EXPECT_NEAR(pieces[1]->startPoint.z, c.base1, 1e-6);
        EXPECT_NEAR(pieces[1]->height[0], c.start1, 1e-6);
        EXPECT_NEAR(pieces[1]->height[1], c.end1, 1e-6);
        EXPECT_EQ(pieces[0]->formCode, c.form0);
        EXPECT_EQ(pieces[1]->formCode, c.form1);
    }
}

// The two pieces of a cut divide the wall's own space: a lower and an upper piece share a plan but
// only touch in height, two pieces side by side only meet end to end, so neither the placing's
// overlap refusal nor AUDIT has anything to name, also beside a neighbour the wall was joined to.
TEST_F(CutTest, ThePiecesOfACutShareNoSpaceWithEachOtherOrANeighbour)
{
    const struct {
        const char* name;
        std::wstring at;
        bool neighbour;
    } cases[] = {
        {"along the height", point(0, 0, 1200), false},
        {"across the length", point(1200, 0, 200), false},
        {"along the height beside a neighbour", point(0, 0, 1200), true},
        {"across the length beside a neighbour", point(2000, 0, 200), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const AcDbObjectId& id : selectAllWallBodies()) eraseInstwand(id);
        const AcDbObjectId id = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2400);
        if (c.neighbour) preWall({3000, 0, 0}, {5000, 0, 0}, 200, 2400);
        cut(id, {c.at});
        const auto pieces = walls();
        ASSERT_EQ(pieces.size(), c.neighbour ? 3u : 2u);
        std::vector<const CInstwand*> all;
        for (const auto& piece : pieces) all.push_back(piece.get());
        EXPECT_TRUE(inLineOverlaps(all).empty());
        EXPECT_TRUE(planOverlaps(all).empty());
        for (const auto& piece : pieces) {
            EXPECT_TRUE(findInLineOverlap(*piece).isNull());
            EXPECT_TRUE(findPlanOverlap(*piece).isNull());
        }
    }
}
