// The cable-tray views checked on the host's draw record: body shells with their edge data,
// ladders, section joints, single lines, snap points, shadows, edge colours and reference edges.
#include "nvkDbCableTrayDispReps.h"

#include <gtest/gtest.h>

#include "nvkBaseLayerPartManager.h"

#include "AcDbLayerTableRecord.h"

#include <cmath>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayBodyUtils.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkTrayBodyTraits.h"
#include "nvkVpDispCfg.h"
#include "traycore_mesh_checks.h"
#include "traycore_test_support.h"

namespace {

using Values = std::vector<std::pair<int, double>>;

// Builds a part of the given kind, sets its numbered parameters and then places it at the origin
// along +X. The expected coordinates in the tests rest on this placement, and the caller owns the
// part.
std::unique_ptr<nvkDbCableTray> placed(int kind, int ports, const Values& values)
{
    std::unique_ptr<nvkDbCableTray> part(makePart(kind, ports));
    for (const auto& [index, value] : values) part->setParameterDouble(index, value);
    part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    return part;
}

std::unique_ptr<nvkDbCableTray> straightTray(double length = 1000.0, double width = 200.0)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(length, width, 60.0));
    // Parameter 16 is the section length; 0 means no section joints, so their polylines do not
    // disturb the counts of other tests.
    part->setParameterDouble(16, 0.0);
    return part;
}

// A part with three ports, the counterpart to the two-port straight tray wherever a result grows
// with the number of ports.
std::unique_ptr<nvkDbCableTray> teePart()
{
    return placed(kEtTStueck, 3,
                  {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 150}, {11, 50}, {12, 50}});
}

// Double parameter 15 holds the 90 degree angle. The integer parameter 1 is a separate list and
// holds the stored segment count: 0 lets the module's circle count decide, 2 makes the bend an
// angle, and the default of -1 leaves the part's own value untouched.
std::unique_ptr<nvkDbCableTray> bendPart(int storedSegments = -1)
{
    auto part = placed(kEtBogen, 2, {{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, 90}});
    if (storedSegments >= 0) part->setParameterInt(1, storedSegments);
    return part;
}

// Primitives of the kind drawn by the view itself (not inside a drawn block).
std::size_t countOf(const DrawRecord& record, PrimitiveKind kind)
{
    std::size_t count = 0;
    for (const DrawPrimitive& primitive : record.primitives) {
        // The conditional binds more loosely than the comparisons, so 1 is added only when both
        // the kind and the depth match.
        count += primitive.kind == kind && primitive.nestingDepth == 0 ? 1 : 0;
    }
    return count;
}

// Unlike countOf this also finds primitives inside drawn blocks. The pointer leads into the
// record, so it has to be fetched again after another draw.
const DrawPrimitive* firstOf(const DrawRecord& record, PrimitiveKind kind)
{
    for (const DrawPrimitive& primitive : record.primitives) {
        if (primitive.kind == kind) return &primitive;
    }
    return nullptr;
}

// Faces and face edges of a recorded shell (holes count their edges too).
std::pair<int, std::size_t> shellFacesAndEdges(const DrawPrimitive& shell)
{
    int faces = 0;
    std::size_t edges = 0;
    // The list holds a count followed by that many point indices, and a negative count marks a
    // hole. For 4,a,b,c,d,-3,e,f,g the index goes 0, 5, 9 and the result is 1 face with 7 edges.
    for (std::size_t i = 0; i < shell.faceList.size();) {
        const int n = std::abs(shell.faceList[i]);
        if (shell.faceList[i] > 0) ++faces;
        edges += static_cast<std::size_t>(n);
        i += static_cast<std::size_t>(n) + 1;
    }
    return {faces, edges};
}

// Adds a block holding one diagonal line across a 1 by 1 square centred on the origin. The unit
// size lets a test read the drawn size straight from the insertion's scale. The result is a null
// id when the block table cannot be opened.
AcDbObjectId addBlock(AcDbDatabase* db, const wchar_t* name)
{
    AcDbBlockTable* blocks = nullptr;
    AcDbObjectId id;
    if (db->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return id;
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    // From here the table owns the block, as the block later owns its line; both are therefore
    // closed and not deleted.
    blocks->add(id, block);
    auto* line = new AcDbLine(AcGePoint3d(-0.5, -0.5, 0), AcGePoint3d(0.5, 0.5, 0));
    AcDbObjectId lineId;
    block->appendAcDbEntity(lineId, line);
    line->close();
    block->close();
    blocks->close();
    return id;
}

// A catalogue row that refers to a block drawing standing for the part.
class RowWithBlock : public nvkPartsDataDictRecord {
public:
    // Writes the inherited field directly, so a test can build a row without reading a catalogue.
    void setBlock(AcDbObjectId block) { blockDefId = block; }
};

// Holds an empty drawing, a recorder, one viewport configuration and the three views. The test
// framework builds a new fixture for each test, so configuration changes do not carry over. The
// shadow switch and the module's circle count live outside the fixture and do carry over, so tests
// that depend on them set them explicitly.
class CableTrayViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder.setDatabase(drawing.db());
        look(AcGeVector3d(0, 0, 1));
        // Shadow symbols would add drawn blocks to the records, so they are off unless a test
        // turns them on.
        nvkDbCableTrayAnschluss::setShadows(0);
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so the shared switch returns to 1 whatever the test did.
        nvkDbCableTrayAnschluss::setShadows(1);
    }
    // The vector points from the target at the origin to the camera, so (-1, 0, 0) puts the viewer
    // on the negative X side, looking along +X.
    void look(const AcGeVector3d& towardsViewer)
    {
        // The up direction must not be parallel to the line of sight; a plan view along Z
        // therefore takes Y.
        const AcGeVector3d up = towardsViewer.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis
                                                                                  : AcGeVector3d::kZAxis;
        recorder.setView(AcGePoint3d::kOrigin + towardsViewer.normal() * 10000.0, AcGePoint3d::kOrigin, up);
    }
    // Draws the part through a view into a fresh record.
    template <class View>
    const DrawRecord& drawWith(View& view, nvkDbCableTray& part)
    {
        // There is one record for all draws. Clearing it here means that a reference returned by
        // an earlier call shows the new content, so its checks must come before the next draw.
        recorder.clear();
        recorder.resetTraits();
        NvkStreamAcad stream(&part, recorder.viewportDraw(), &config);
        NvkDispRepTData data;
        lastAnswer = view.draw(&stream, &data);
        return recorder.record();
    }
    const DrawRecord& drawBody(nvkDbCableTray& part) { return drawWith(body, part); }

    TrayDrawing drawing;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
    nvkDbCableTrayBodyDispRep body;
    nvkDbCableTrayLineDispRep single;
    nvkDbCableTrayBezugDispRep bezug;
    // Starts at -1, which differs from the 1 of a drawn part and the 0 of an entity the view
    // refuses.
    int lastAnswer = -1;
};

}  // namespace

// The open side has no face, which leaves 3 of the 4 long sides; a cover closes it and brings the
// fourth.
TEST_F(CableTrayViews, StraightTrayShellFollowsOpenSideAndCover)
{
    struct Case {
        const char* name;
        bool cover;
        int faces;
    } cases[] = {{"open top", false, 3}, {"with cover", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = straightTray();
        part->setHasDeckel(c.cover);
        const DrawRecord& record = drawBody(*part);
        EXPECT_EQ(lastAnswer, 1);
        ASSERT_EQ(countOf(record, PrimitiveKind::Shell), 1u);
        const DrawPrimitive& shell = *firstOf(record, PrimitiveKind::Shell);
        const auto [faces, edges] = shellFacesAndEdges(shell);
        EXPECT_EQ(faces, c.faces);
        // The shell carries one visibility flag per face edge, so an edge shared by two faces has
        // two flags.
        EXPECT_EQ(shell.edgeVisibility.size(), edges);
        // The cover reuses the corner points: four at each end, with or without it.
        EXPECT_EQ(shell.points.size(), 8u);
    }
}

// The 5 rungs fit the numbers set below: a width of 50 and a space of 150 repeat every 200, five
// times in a length of 1000. In the simplified mode the same part must give the 3 faces of an open
// tray.
TEST_F(CableTrayViews, LadderInBothDisplayModesHasEdgeDataForEveryFaceEdge)
{
    struct Case {
        const char* name;
        int mode;
        int faces;
    } cases[] = {{"detailed: sides, rails and 5 rungs", 1, 2 + 2 + 5}, {"simplified: drawn like a tray", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = straightTray();
        part->setBauteilStyle(kEsKabelleiter);
        part->setLadderWidth(50.0);
        part->setLadderSpace(150.0);
        config.setBauteilDisplayMode(c.mode);
        const DrawRecord& record = drawBody(*part);
        const DrawPrimitive* shell = firstOf(record, PrimitiveKind::Shell);
        ASSERT_NE(shell, nullptr);
        const auto [faces, edges] = shellFacesAndEdges(*shell);
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(shell->edgeVisibility.size(), edges);
        // Rails and rungs show all their edges.
        if (c.mode == 1) {
            // The two sides come first in the list, so the last 28 flags belong to 2 rails and 5
            // rungs with 4 edges each.
            for (std::size_t i = shell->edgeVisibility.size() - 4 * 7; i < shell->edgeVisibility.size(); ++i) {
                EXPECT_EQ(shell->edgeVisibility[i], 1);
            }
        }
    }
}

// A length of 7000 has joints at 3000 and 6000. A length of 6000 has one, since the second would
// fall on the tray's end. The tiny section length checks that drawing ends: dividing 50 by 1e-12
// would ask for 5e13 joints, and 51 are expected.
TEST_F(CableTrayViews, SectionJointsAtEveryFullSectionLength)
{
    struct Case {
        const char* name;
        double length, section;
        bool endPlate;
        std::size_t joints;
    } cases[] = {{"7000 by 3000", 7000, 3000, false, 2},
                 {"6000 by 3000", 6000, 3000, false, 1},
                 {"end plate is kept", 7000, 3000, true, 2},
                 {"no section length", 7000, 0, false, 0},
                 {"tiny section length ends", 50, 1e-12, false, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = straightTray(c.length);
        part->setParameterDouble(16, c.section);
        part->getKanalAnschluss(0)->setHasDeckel(c.endPlate);
        const DrawRecord& record = drawBody(*part);
        std::size_t joints = 0;
        for (const DrawPrimitive& primitive : record.primitives) {
            // Joints are recognised by their four points; the edge lines of the body have two.
            if (primitive.kind == PrimitiveKind::Polyline && primitive.points.size() == 4) ++joints;
        }
        EXPECT_EQ(joints, c.joints);
        // Drawing must leave the port's end plate flag as it was set.
        EXPECT_EQ(part->getKanalAnschluss(0)->hasDeckel(), c.endPlate);
        // The end plate is a face 20 mm inside the port plane.
        EXPECT_EQ(countOf(record, PrimitiveKind::Shell), c.endPlate ? 2u : 1u);
    }
}

TEST_F(CableTrayViews, SectionJointsOfADamagedOpenSideStayOnTheOutline)
{
    // An open side outside 0..3 (a damaged record, a careless caller) counts modulo 4, like
    // the corner numbers of the joint: -3 draws the joints of open side 1.
    const auto jointsOf = [this](int openSide) {
        auto part = straightTray(7000);
        part->setParameterDouble(16, 3000);
        // Where plain char is unsigned, -3 arrives as 253. Both are 1 modulo 4, so the expectation
        // holds on either kind of platform.
        part->setIndexOpenSide(static_cast<char>(openSide));
        std::vector<std::vector<AcGePoint3d>> joints;
        for (const DrawPrimitive& primitive : drawBody(*part).primitives) {
            if (primitive.kind == PrimitiveKind::Polyline && primitive.points.size() == 4) {
                // The points are copied because the next call draws into the same record.
                joints.push_back(primitive.points);
            }
        }
        return joints;
    };
    const auto expected = jointsOf(1);
    const auto damaged = jointsOf(-3);
    ASSERT_EQ(expected.size(), 2u);
    // The sizes are checked with ASSERT because the loop below indexes both lists together.
    ASSERT_EQ(damaged.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
        for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(damaged[j][i].isEqualTo(expected[j][i])) << j << " " << i;
    }
}

// Mode 2 draws single lines at any width. Otherwise a part must be strictly narrower than the
// limit, and the switch for small parts must be on: 60 is below 100, but 100 is not. A width of
// 100.5 is less than 100.7 as a plain number, yet the body is expected. An enormous limit gives
// single lines, and one that is no number gives the body.
TEST_F(CableTrayViews, SingleLinesForDisplayModeTwoAndSmallParts)
{
    struct Case {
        const char* name;
        int mode;
        bool small;
        double width;
        bool shell;
        double limit = 100;
    } cases[] = {{"mode 2", 2, false, 200, false},
                 {"60 wide below a limit of 100", 1, true, 60, false},
                 {"100 wide at a limit of 100", 1, true, 100, true},
                 // The limit counts in whole millimetres, for the body and its reference edge alike.
                 {"100.5 wide at a limit of 100.7", 1, true, 100.5, true, 100.7},
                 {"a damaged limit of 1e300", 1, true, 200, false, 1e300},
                 {"a damaged limit that is no number", 1, true, 200, true, std::nan("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.setBauteilDisplayMode(c.mode);
        config.set1StrichFuerKleineDimensionen(c.small);
        config.setMaxMMFuerEinStrich(c.limit);
        auto part = straightTray(1000, c.width);
        const DrawRecord& record = drawBody(*part);
        // These counts have to come before the reference edge is drawn, since that draw replaces
        // the record.
        EXPECT_EQ(countOf(record, PrimitiveKind::Shell), c.shell ? 1u : 0u);
        if (!c.shell) EXPECT_EQ(countOf(record, PrimitiveKind::Polyline), 3u);
        // The reference edge is left out where single lines are drawn.
        const DrawRecord& edge = drawWith(bezug, *part);
        EXPECT_EQ(edge.primitives.empty(), !c.shell);
    }
}

TEST_F(CableTrayViews, SingleLineBendBeforeAndAfterABodyDraw)
{
    // The stored count of 0 hands the choice to the module's circle count, which this test changes
    // between draws.
    auto part = bendPart(0);
    // Before any body drawing the module's circle count is 0: no turned points, no NaN.
    nvkTrayMesh().circleSegments = 0;
    const DrawRecord& before = drawWith(single, *part);
    const DrawPrimitive* run = firstOf(before, PrimitiveKind::Polyline);
    ASSERT_NE(run, nullptr);
    // These four are the points the run has without any arc steps in between.
    EXPECT_EQ(run->points.size(), 4u);
    for (const AcGePoint3d& point : run->points) {
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    }
    // 16 segments a circle: 4 arc steps, 3 turned points between S and the end.
    nvkTrayMesh().circleSegments = 16;
    const DrawRecord& after = drawWith(single, *part);
    run = firstOf(after, PrimitiveKind::Polyline);
    ASSERT_NE(run, nullptr);
    // A quarter of 16 segments is 4 steps with 3 points between them, added to the 4 fixed points.
    EXPECT_EQ(run->points.size(), 7u);
    // The turned points keep their distance from the (shifted) centre.
    const AcGePoint3d centre = part->arcCenter(1);
    // Point 1 is where the arc starts and point 2 is the first turned one, so equal distances show
    // a true rotation about the centre.
    EXPECT_NEAR(run->points[2].distanceTo(centre), run->points[1].distanceTo(centre), 1e-6);
    // An angle (stored count 2) is drawn through its corner point.
    part->setParameterInt(1, 2);
    const DrawRecord& corner = drawWith(single, *part);
    ASSERT_NE(firstOf(corner, PrimitiveKind::Polyline), nullptr);
    // An angle has no arc, so the run is its start, the corner and its end.
    EXPECT_EQ(firstOf(corner, PrimitiveKind::Polyline)->points.size(), 3u);
}

TEST_F(CableTrayViews, SingleLineBendWithADamagedStoredCountStaysBounded)
{
    // A stored segment count from a damaged record must not build billions of arc points.
    auto part = bendPart(2000000000);
    const DrawRecord& record = drawWith(single, *part);
    const DrawPrimitive* run = firstOf(record, PrimitiveKind::Polyline);
    ASSERT_NE(run, nullptr);
    // A number of steps n adds n - 1 turned points to the 4 fixed ones, hence n + 3, here with n
    // at the upper bound.
    EXPECT_EQ(run->points.size(), static_cast<std::size_t>(nvkDbCableTrayBodyUtils::kMaxBendSegments) + 3u);
}

TEST_F(CableTrayViews, SingleLineBendWithADamagedAngleStaysBounded)
{
    // An angle as large as a record may hold, with a fine circle count: the arc's step count
    // is bounded before it becomes a whole number.
    auto part = bendPart(0);
    // The part accepts this angle, so the limit has to come from the drawing code. 1000 segments a
    // circle times 1e10 / 360 is about 2.8e10 steps, more than a 32-bit integer holds.
    ASSERT_EQ(part->setParameterDouble(15, 1e10), Acad::eOk);
    nvkTrayMesh().circleSegments = 1000;
    const DrawRecord& record = drawWith(single, *part);
    // The count is module-wide, so it is set to 16 before the first ASSERT can leave the test.
    nvkTrayMesh().circleSegments = 16;
    const DrawPrimitive* run = firstOf(record, PrimitiveKind::Polyline);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->points.size(), static_cast<std::size_t>(nvkDbCableTrayBodyUtils::kMaxBendSegments) + 3u);
}

TEST_F(CableTrayViews, SingleLineTeeIsMainRunAndBranch)
{
    auto part = teePart();
    const DrawRecord& record = drawWith(single, *part);
    // ASSERT guards the index below: the second polyline is the branch, and it starts at the
    // part's base point.
    ASSERT_EQ(countOf(record, PrimitiveKind::Polyline), 2u);
    EXPECT_TRUE(record.primitives[1].points[0].isEqualTo(part->basePoint()));
}

// End and middle snaps give 4 points per port, 8 for two ports and 12 for three, and centre snaps
// give one per port. The nearest point is offered for the straight part only, and the insertion
// point for the tee only.
TEST_F(CableTrayViews, SnapPointsByModeForStraightAndTee)
{
    struct Case {
        AcDb::OsnapMode mode;
        int straight;
        int tee;
    } cases[] = {{AcDb::kOsModeEnd, 8, 12},  {AcDb::kOsModeMid, 8, 12}, {AcDb::kOsModeCen, 2, 3},
                 {AcDb::kOsModeQuad, 0, 0},  {AcDb::kOsModeIns, 0, 1},  {AcDb::kOsModeNear, 1, 0}};
    auto straight = straightTray();
    auto tee = teePart();
    AcGeMatrix3d view;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AcGePoint3dArray points;
        AcDbIntArray ids;
        body.getLogicalOsnapPoints(&config, straight.get(), c.mode, 0, AcGePoint3d(400, 30, 500), AcGePoint3d(), view,
                                   points, ids);
        EXPECT_EQ(points.length(), c.straight);
        // The pick point (400, 30, 500) drops perpendicularly onto the tray's axis, which runs
        // along X from the origin.
        if (c.mode == AcDb::kOsModeNear) EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(400, 0, 0)));
        // Emptied so that the tee's count does not include the straight part's points.
        points.removeAll();
        body.getLogicalOsnapPoints(&config, tee.get(), c.mode, 0, AcGePoint3d(400, 30, 500), AcGePoint3d(), view,
                                   points, ids);
        EXPECT_EQ(points.length(), c.tee);
        if (c.mode == AcDb::kOsModeIns) EXPECT_TRUE(points[0].isEqualTo(tee->basePoint()));
    }
    // The single-line view: the middle of a straight part, nothing for insertion.
    AcGePoint3dArray points;
    AcDbIntArray ids;
    single.getLogicalOsnapPoints(&config, straight.get(), AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), view,
                                 points, ids);
    ASSERT_EQ(points.length(), 1);
    // Halfway along the 1000 long axis.
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(500, 0, 0)));
    points.removeAll();
    single.getLogicalOsnapPoints(&config, straight.get(), AcDb::kOsModeIns, 0, AcGePoint3d(), AcGePoint3d(), view,
                                 points, ids);
    EXPECT_EQ(points.length(), 0);
}

// Each open port that lies nearly square to the view gets a symbol: the visible one if it faces
// the viewer, the hidden one if it faces away. The view (1, 0, 0.1) is about 6 degrees off the
// axis and still counts, while 0.5236 radians, or 30 degrees, gives none. An end plate closes its
// port and removes that port's symbol only.
TEST_F(CableTrayViews, ShadowsOfOpenPorts)
{
    nvkDbCableTrayAnschluss::setShadows(1);
    // A straight tray along +X: port 0 faces -X, port 1 faces +X; both are open.
    struct Case {
        const char* name;
        AcGeVector3d view;
        bool endPlate;
        std::size_t symbols;
        int visiblePort;  // the port that shows the visible symbol, -1 none
        int hiddenPort;   // the port that shows the hidden one, -1 none
    } cases[] = {{"port 0 faces the viewer", AcGeVector3d(-1, 0, 0), false, 2, 0, 1},
                 {"port 1 faces the viewer", AcGeVector3d(1, 0, 0.1), false, 2, 1, 0},
                 {"ports at 30 degrees", AcGeVector3d(-std::cos(0.5236), std::sin(0.5236), 0), false, 0, -1, -1},
                 {"end plate at port 0", AcGeVector3d(-1, 0, 0), true, 1, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look(c.view);
        auto part = straightTray();
        part->getKanalAnschluss(0)->setHasDeckel(c.endPlate);
        // No block in the drawing and no file: nothing is drawn and nothing is cached.
        const DrawRecord& missing = drawBody(*part);
        EXPECT_EQ(countOf(missing, PrimitiveKind::Drawable), 0u);
        // A failed lookup leaves the port's id null.
        EXPECT_TRUE(part->getKanalAnschluss(0)->shadowBlockId(true).isNull());
    }
    // Once the blocks exist the next draw finds them.
    const AcDbObjectId visible = addBlock(drawing.db(), L"sldshadowRect");
    const AcDbObjectId hidden = addBlock(drawing.db(), L"sldshadowRectI");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look(c.view);
        auto part = straightTray();
        part->getKanalAnschluss(0)->setHasDeckel(c.endPlate);
        const DrawRecord& record = drawBody(*part);
        EXPECT_EQ(countOf(record, PrimitiveKind::Drawable), c.symbols);
        for (const DrawPrimitive& primitive : record.primitives) {
            // The symbol itself is recorded at depth 0 and its content deeper; the content carries
            // the matrix to be checked.
            if (primitive.nestingDepth == 0 || primitive.kind == PrimitiveKind::Drawable) continue;
            // The symbol's content is scaled to the port: 200 wide, 60 high.
            AcGePoint3d origin;
            AcGeVector3d x, y, z;
            primitive.modelToWorld.getCoordSystem(origin, x, y, z);
            // The block is 1 by 1, so the lengths of the matrix axes are the drawn width and
            // height.
            EXPECT_NEAR(x.length(), 200.0, 1e-9);
            EXPECT_NEAR(y.length(), 60.0, 1e-9);
        }
        // After drawing, the port remembers the block it used, separately for the visible and the
        // hidden symbol.
        if (c.visiblePort >= 0) EXPECT_EQ(part->getKanalAnschluss(c.visiblePort)->shadowBlockId(true), visible);
        if (c.hiddenPort >= 0) EXPECT_EQ(part->getKanalAnschluss(c.hiddenPort)->shadowBlockId(false), hidden);
    }
}

TEST_F(CableTrayViews, ShadowAtTheCutOfAClippedView)
{
    nvkDbCableTrayAnschluss::setShadows(1);
    addBlock(drawing.db(), L"sldshadowRect");
    addBlock(drawing.db(), L"sldshadowRectI");
    // Looking along +X at a tray from x 0 to 1000; the clipped slab runs from x 500 to 1500,
    // so the tray crosses only the front plane: the visible symbol one unit behind it.
    look(AcGeVector3d(-1, 0, 0));
    // Clip distances count from the target towards the viewer, here along -X. So -500 is the plane
    // x = 500 in front and -1500 is x = 1500 behind.
    recorder.setClipping(true, true, -500.0, -1500.0);
    auto part = straightTray();
    const DrawRecord& record = drawBody(*part);
    std::size_t symbols = 0;
    for (const DrawPrimitive& primitive : record.primitives) {
        if (primitive.nestingDepth == 0 || primitive.kind == PrimitiveKind::Drawable) continue;
        ++symbols;
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        primitive.modelToWorld.getCoordSystem(origin, x, y, z);
        // One unit behind the front plane at x = 500, away from the viewer.
        EXPECT_NEAR(origin.x, 501.0, 1e-9);
    }
    // Each block holds a single line, so two content primitives mean two symbols.
    EXPECT_EQ(symbols, 2u);
    EXPECT_FALSE(part->getKanalAnschluss(0)->shadowBlockId(true).isNull());
    // At the cut both ports use the visible symbol, also port 1, which faces away from the viewer.
    EXPECT_FALSE(part->getKanalAnschluss(1)->shadowBlockId(true).isNull());
}

TEST_F(CableTrayViews, EdgeColoursBySurfaceMode)
{
    // With edges shown, the edge traits come from nvkTrayResolvedEdgeColour. The by-layer colour
    // set below makes it look further: index 7 in surface mode 0, else the part's colour, and for
    // a by-layer part the colour of its layer's medium.
    config.setShowEdgesMode(1);
    AcCmColor byLayer;
    byLayer.setColorIndex(256);
    config.setEdgeColor(byLayer);
    // The part lies on a layer whose medium part names the medium "KS" (cyan); a layer of
    // another medium, or of none, leaves a by-layer part's edges by layer.
    const std::vector<nvkGewerkRecord> installed = nvkMedienManager::instance()->getDict();
    nvkGewerkRecord cyan(L"KS", L"KS", L"Kühlschmierstoff", {});
    cyan.setColorIndex(4);
    // XX gets no record, so looking up its layer's medium finds nothing and the colour stays by
    // layer.
    nvkMedienManager::instance()->setRecords({cyan});
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(drawing.db()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    for (const wchar_t* name : {L"00_A_E_01_KT_KS", L"00_A_E_01_KT_XX"}) {
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        layers->add(layer);
        layer->close();
    }
    layers->close();
    struct Case {
        const char* name;
        int surfaceMode;
        Adesk::Int16 partColour;
        const wchar_t* layer;
        Adesk::UInt16 edgeColour;
    } cases[] = {{"surface mode 0: index 7", 0, 256, L"00_A_E_01_KT_KS", 7},
                 {"surface mode 1, part by layer: the medium's colour", 1, 256, L"00_A_E_01_KT_KS", 4},
                 {"surface mode 1, part by layer, unknown medium: by layer", 1, 256, L"00_A_E_01_KT_XX", 256},
                 {"surface mode 1, part in red: red", 1, 1, L"00_A_E_01_KT_KS", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.setOberflaecheDisplayMode(c.surfaceMode);
        auto part = straightTray();
        // The defaults overwrite an entity's layer and colour, so this comes before both are set
        // for the case.
        part->setDatabaseDefaults(drawing.db());
        ASSERT_EQ(part->setLayer(c.layer), Acad::eOk);
        AcCmColor colour;
        colour.setColorIndex(c.partColour);
        part->setColor(colour);
        const DrawRecord& record = drawBody(*part);
        // The four lengthwise edges come last.
        std::size_t edges = 0;
        for (const DrawPrimitive& primitive : record.primitives) {
            // Edges are the polylines with two points; the tray has no section length, so no
            // joints are drawn.
            if (primitive.kind != PrimitiveKind::Polyline || primitive.points.size() != 2) continue;
            ++edges;
            EXPECT_EQ(primitive.traits.colorIndex, c.edgeColour);
        }
        // Port edges (3 per open port, 2 ports) and the 4 body edges.
        EXPECT_EQ(edges, 2u * 3u + 4u);
    }
    // The medium manager is shared by the whole test program, so the records found at the start go
    // back in.
    nvkMedienManager::instance()->setRecords(installed);
}

// Surface mode 0 must ignore the alternative colour even when the part has one. In mode 1 without
// it, the part names no catalogue table either, so the colour stays at 256, the by-layer value the
// traits are reset to before each draw.
TEST_F(CableTrayViews, FaceColoursBySurfaceMode)
{
    AcCmColor red, blue;
    red.setColorIndex(1);
    blue.setColorIndex(5);
    struct Case {
        const char* name;
        int surfaceMode;
        bool alternative;
        Adesk::UInt16 shellColour;
    } cases[] = {{"surface mode 0: the part's colour", 0, true, 1},
                 {"surface mode 1: the alternative colour", 1, true, 5},
                 // No catalogue table to ask: the traits the host set for the entity stay.
                 {"surface mode 1 without alternative or table: left as it was", 1, false, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.setOberflaecheDisplayMode(c.surfaceMode);
        auto part = straightTray();
        part->setColor(red);
        if (c.alternative) part->setAltMatColor(blue);
        const DrawRecord& record = drawBody(*part);
        const DrawPrimitive* shell = firstOf(record, PrimitiveKind::Shell);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->traits.colorIndex, c.shellColour);
    }
}

// The part refers to a catalogue row by id and the row to a block. In detailed display that block
// replaces the whole body shell; in simplified display the row's block is ignored.
TEST_F(CableTrayViews, CatalogueBlockStandsForThePartInDetailedDisplay)
{
    const AcDbObjectId block = addBlock(drawing.db(), L"TRAY_ROW_BLOCK");
    AcDbObjectId rowId;
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(drawing.db()->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    auto* row = new RowWithBlock();
    row->setBlock(block);
    // The dictionary owns the row once it is added, so the row is closed below and not deleted.
    ASSERT_EQ(named->setAt(L"TRAY_ROW", row, rowId), Acad::eOk);
    row->close();
    named->close();
    struct Case {
        const char* name;
        int mode;
        std::size_t shells, blocks;
    } cases[] = {{"detailed: the block", 1, 0, 1}, {"simplified: the body", 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.setBauteilDisplayMode(c.mode);
        auto part = straightTray();
        part->setPartRecId(rowId);
        const DrawRecord& record = drawBody(*part);
        EXPECT_EQ(countOf(record, PrimitiveKind::Shell), c.shells);
        // The line inside the block sits at a deeper level, so the block counts as one primitive
        // here.
        EXPECT_EQ(countOf(record, PrimitiveKind::Drawable), c.blocks);
    }
}

// Both types give 7 polylines, the reference edge and 6 marks. For the centre type the marks have
// no length but are still drawn, so the count alone does not tell the types apart.
TEST_F(CableTrayViews, ReferenceEdgeWithMarkingBand)
{
    struct Case {
        const char* name;
        int type;
        std::size_t lines;
    } cases[] = {{"centre: the edge and zero-length marks", 4, 7}, {"top left", 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = straightTray();
        part->setBezugType(c.type);
        // The changed reference type is worked into the part before it is drawn.
        part->recompute();
        const DrawRecord& record = drawWith(bezug, *part);
        EXPECT_EQ(countOf(record, PrimitiveKind::Polyline), c.lines);
        EXPECT_EQ(bezug.getColor(), config.bezugViewSettings().color.entityColor());
        if (c.type == 0) {
            // The band runs 100 mm along X (world -Y) and -Y (down) from the edge.
            const DrawPrimitive& mark = record.primitives[1];
            EXPECT_NEAR(mark.points[0].distanceTo(mark.points[1]), 100.0, 1e-9);
        }
    }
    // A bend: two lines through the corner point, no band.
    auto part = bendPart();
    const DrawRecord& record = drawWith(bezug, *part);
    EXPECT_EQ(countOf(record, PrimitiveKind::Polyline), 2u);
}

// The views are called directly because drawWith accepts only trays. A plain line must be answered
// with 0 by each of the three.
TEST_F(CableTrayViews, OtherEntitiesAreNotDrawn)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    NvkStreamAcad stream(&line, recorder.viewportDraw(), &config);
    NvkDispRepTData data;
    EXPECT_EQ(body.draw(&stream, &data), 0);
    EXPECT_EQ(single.draw(&stream, &data), 0);
    EXPECT_EQ(bezug.draw(&stream, &data), 0);
}

// Uses no fixture and therefore starts the module itself. Version 1 is the only number accepted; 0
// gets the same newer-version status as 2, although it is lower.
TEST(CableTrayViewFiling, VersionOneRoundTripsAndOthersAreRefused)
{
    traycoreInit();
    struct Case {
        const char* name;
        Adesk::Int32 version;
        Acad::ErrorStatus status;
    } cases[] = {{"version 1", 1, Acad::eOk}, {"version 2", 2, Acad::eNewerVersion}, {"version 0", 0, Acad::eNewerVersion}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbCableTrayBodyDispRep written;
        DwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
        // The qualified call writes the base class's fields only. The version number that the view
        // would add is then written by hand, so that each case can choose it.
        ASSERT_EQ(written.NvkDbDispRep::dwgOutFields(&out), Acad::eOk);
        out.writeInt32(c.version);
        DwgMemoryFiler in(AcDb::kCopyFiler, nullptr);
        // A second filer receives the bytes, so reading begins at the start of the data.
        in.setBytes(out.bytes());
        nvkDbCableTrayBodyDispRep read;
        EXPECT_EQ(read.dwgInFields(&in), c.status);
    }
    // What a view writes it reads back.
    nvkDbCableTrayLineDispRep written;
    DwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
    // Here the view writes its own version number, which ties the writing side to the number the
    // reading side accepts.
    ASSERT_EQ(written.dwgOutFields(&out), Acad::eOk);
    DwgMemoryFiler in(AcDb::kCopyFiler, nullptr);
    in.setBytes(out.bytes());
    nvkDbCableTrayLineDispRep read;
    EXPECT_EQ(read.dwgInFields(&in), Acad::eOk);
}
