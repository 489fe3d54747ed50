// The building's walls as the bathroom module sees them: a room corner of two massive walls
// (each drawn as its two faces), an installation-wall body cut by a plane, wall faces with the
// side away from the wall, and a body mesh replaced in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbSymbolTables.h"
#include "Archkit.h"
#include "EntitiesOfKinds.h"
#include "FindWallLines.h"
#include "modifyPNet.h"
#include "nvkDrawingUtil.h"
#include "nvkLayerUtil.h"
#include "tNetGeometry.h"

namespace {

// This name fits the mask *_*_A_*_WÄNDE_* used below, and the tests also expect the default wall
// layers to take it.
const wchar_t* const kWall = L"EG_BAD_A_00_WÄNDE_$OHNE$";

// Gives each test its own drawing with two walls meeting at the origin, the room lying towards
// positive x and y. A further line on layer 0 is there to be passed over by searches on wall
// layers.
class ArchkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        // Must come before the first line is drawn: neither ObjektEinfuegen nor the Archkit calls
        // are handed a database, so they rely on the working one.
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        // Inner faces along the X axis and up the Y axis; the outer faces 240 behind them.
        south = line({0, 0, 0}, {4000, 0, 0}, kWall);
        line({-240, -240, 0}, {4000, -240, 0}, kWall);
        west = line({0, 0, 0}, {0, 3000, 0}, kWall);
        line({-240, -240, 0}, {-240, 3000, 0}, kWall);
        other = line({5000, 5000, 0}, {6000, 5000, 0}, L"0");
    }
    void TearDown() override
    {
        // The services let go of the drawing before it is deleted; the other way round they would
        // hold a dangling pointer for a moment.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    AcDbObjectId line(AcGePoint3d a, AcGePoint3d b, const wchar_t* layer)
    {
        // Called for its effect on the layer, since its answer is dropped, and ahead of setLayer,
        // which refers to the layer by name.
        nvkLayerUtil::getLayerId(layer);
        auto* l = new AcDbLine(a, b);
        l->setLayer(layer);
        return ObjektEinfuegen(l);
    }
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId south, west, other;
};

// An upright square body standing on height 0. Vertices 1 to 4 run counterclockwise round the base
// and 5 to 8 lie above them in the same order. It has four sides and a top but no bottom face; a
// test that needs one adds it.
tNetGeometry box(double x, double y, double size, double height)
{
    tNetGeometry g;
    g.prepare(8);
    const AcGePoint3d base[4] = {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
    for (int k = 0; k < 4; ++k) {
        g.vertices[k + 1] = base[k];
        g.vertices[k + 5] = base[k] + AcGeVector3d(0, 0, height);
    }
    // The modulus closes the ring: k = 0 gives the side 1, 2, 6, 5 and k = 3 gives 4, 1, 5, 8.
    for (int k = 0; k < 4; ++k) g.addFace(k + 1, (k + 1) % 4 + 1, (k + 1) % 4 + 5, k + 5);
    g.addFace(5, 6, 7, 8);
    return g;
}

}  // namespace

// The answer is the whole line with its ends in drawn order, however far along it the point lies.
// The misses cover a point off all lines and a point on a line whose layer is not searched.
TEST_F(ArchkitTest, TheWallLineThroughAPoint)
{
    const struct {
        const char* name;
        AcGePoint3d point;
        bool found;
        AcGePoint3d start, end;
    } cases[] = {
        {"on the south face", {1500, 0, 0}, true, {0, 0, 0}, {4000, 0, 0}},
        {"on the west face", {0, 2000, 0}, true, {0, 0, 0}, {0, 3000, 0}},
        {"inside the room", {1000, 1000, 0}, false, {}, {}},
        {"on a line of another layer", {5500, 5000, 0}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d start, end;
        EXPECT_EQ(Archkit::getConnPoints(c.point, Archkit::defaultWallLayers(), false, start, end), c.found);
        // Rows that expect no line carry default points, which say nothing about start and end.
        if (!c.found) continue;
        EXPECT_TRUE(start.isEqualTo(c.start));
        EXPECT_TRUE(end.isEqualTo(c.end));
    }
}

TEST_F(ArchkitTest, LinesInAPlaneWithTheirGroupAndMeshSections)
{
    nvkLayerUtil::getLayerId(L"INSTWAND");
    const AcDbObjectId body = makePNet(box(1000, 1000, 500, 1200), L"INSTWAND");
    ASSERT_FALSE(body.isNull());
    // The position of a group is the category expected below: wall lines get 0, sections of the
    // body get 1.
    const std::vector<ArchLineFilter> filter = {{{L"LINE"}, {L"*_*_A_*_WÄNDE_*"}}, {{L"POLYLINE"}, {L"INSTWAND"}}};
    std::vector<ArchLine> lines;
    EXPECT_EQ(Archkit::getLineSetInPlane(AcGePlane(AcGePoint3d(0, 0, 600), AcGeVector3d::kZAxis), filter, {}, lines), 4)
        << "the walls lie at height 0; the body is cut in its four sides";
    for (const ArchLine& l : lines) {
        EXPECT_EQ(l.category, 1);
        EXPECT_EQ(l.entityId, body);
        EXPECT_NEAR(l.start.z, 600, 1e-9);
    }
    lines.clear();
    // The four wall lines less west make three. The body is excluded by id because its sides reach
    // down to this plane and would otherwise add their bottom edges.
    EXPECT_EQ(Archkit::getLineSetInPlane(AcGePlane(), filter, {body, west}, lines), 3)
        << "three wall lines in the floor plane (the west face excluded), the body's bottom edges not cut";
    for (const ArchLine& l : lines) EXPECT_EQ(l.category, 0);
    // The south face was drawn first and so comes first. The second point is 1 away from it,
    // beyond the default tolerance of 0.1 in contains.
    EXPECT_TRUE(lines[0].contains(AcGePoint3d(2000, 0, 0)));
    EXPECT_FALSE(lines[0].contains(AcGePoint3d(2000, 1, 0)));
}

TEST_F(ArchkitTest, AWallFacePointsAwayFromItsWall)
{
    ArchWallFace face;
    // With a null id the wall is found from the point alone. South runs along y = 0 and its other
    // face along y = -240, which gives thickness 240 and a normal towards positive y.
    ASSERT_TRUE(Archkit::getWallFaceWithConnectingWalls(AcDbObjectId::kNull, AcGePoint3d(1000, 0, 0), AcGeMatrix3d(),
                                                        false, face));
    EXPECT_EQ(face.wallId, south);
    EXPECT_NEAR(face.thickness, 240, 1e-9);
    EXPECT_TRUE(face.plane.normal().isEqualTo(AcGeVector3d(0, 1, 0))) << "into the room";
    ASSERT_TRUE(Archkit::getWallFaceWithConnectingWalls(AcDbObjectId::kNull, AcGePoint3d(0, 500, 0), AcGeMatrix3d(),
                                                        false, face));
    EXPECT_TRUE(face.plane.normal().isEqualTo(AcGeVector3d(1, 0, 0)));
    // This point lies on no wall line, and the drawing holds no body that could answer instead.
    EXPECT_FALSE(Archkit::getWallFaceWithConnectingWalls(AcDbObjectId::kNull, AcGePoint3d(800, 800, 0), AcGeMatrix3d(),
                                                         false, face));

    // A start value unlike any expected result, so that the check on y shows the call has written
    // the point.
    AcGePoint3d reference(9, 9, 9);
    // The ends are passed in reverse to show that direction does not matter. The partner runs from
    // (-240,-240) to (4000,-240), so the reference point is its middle, (1880,-240).
    EXPECT_EQ(FindWallLines({4000, 0, 0}, {0, 0, 0}, {10, 0, 0}, Archkit::defaultWallLayers(), reference), south);
    EXPECT_NEAR(reference.y, -240, 1e-9) << "a point on the wall's other face";
    EXPECT_TRUE(FindWallLines({0, 0, 0}, {1, 1, 0}, {0, 0, 0}, Archkit::defaultWallLayers(), reference).isNull());
}

TEST_F(ArchkitTest, ABodyIsReshapedInPlace)
{
    const AcDbObjectId body = makePNet(box(0, 0, 500, 1000), L"INSTWAND");
    EXPECT_TRUE(modifyPNet(body, box(0, 0, 600, 900)));
    tNetGeometry read;
    ASSERT_TRUE(getPNet(body, read));
    // Vertex 7 is the top corner diagonally opposite the origin, so it shows the new size and the
    // new height at once.
    EXPECT_TRUE(read.vertices[7].isEqualTo(AcGePoint3d(600, 600, 900)));
    tNetGeometry broken = box(0, 0, 1, 1);
    // The body has 8 vertices, so corner number 99 refers to nothing and the geometry has to be
    // refused.
    broken.faces[0][0] = 99;
    EXPECT_FALSE(modifyPNet(body, broken));
    ASSERT_TRUE(getPNet(body, read));
    EXPECT_TRUE(read.vertices[7].isEqualTo(AcGePoint3d(600, 600, 900))) << "a refused geometry keeps the body";
    EXPECT_FALSE(modifyPNet(south, box(0, 0, 1, 1))) << "a line is no body";
}

TEST_F(ArchkitTest, ABodyCutAtItsBaseGivesItsFourEdges)
{
    // A box with a bottom face: cut in the plane of its base, each side face gives its bottom
    // edge; the bottom lying in the plane gives no diagonal.
    tNetGeometry g = box(1000, 1000, 200, 1000);
    // Wound opposite to the base ring, so that the face looks downwards, away from the body.
    g.addFace(1, 4, 3, 2);
    const AcDbObjectId body = makePNet(g, L"INSTWAND");
    std::vector<ArchLine> lines;
    EXPECT_EQ(Archkit::getLineSetInPlane(AcGePlane(), {{{L"POLYLINE"}, {L"INSTWAND"}}}, {}, lines), 4);
    for (const ArchLine& line : lines) {
        EXPECT_EQ(line.entityId, body);
        // The length tells an edge from a diagonal, which would measure about 283 in a square of
        // side 200.
        EXPECT_NEAR(line.start.distanceTo(line.end), 200.0, 1e-9);
    }
}

TEST_F(ArchkitTest, TheNextWallConnectionOnTheWay)
{
    // The body covers x 2000 to 2200 and y -100 to 100. A way going west at y = 50 therefore meets
    // its east side at x = 2200 first, while one at y = 1500 passes it by and reaches the wall at
    // x = 0.
    makePNet(box(2000, -100, 200, 1000), L"INSTWAND");
    const std::vector<std::wstring> layers = {kWall, L"INSTWAND"};
    const struct {
        const char* name;
        AcGePoint3d from, towards, expected;
    } cases[] = {
        {"west to the wall face", {3000, 1500, 0}, {-99999, 1500, 0}, {0, 1500, 0}},
        {"a wall line at the start is not met", {0, 1500, 0}, {99999, 1500, 0}, {99999, 1500, 0}},
        {"a pre-wall body on the way", {3000, 50, 0}, {-99999, 50, 0}, {2200, 50, 0}},
        {"nothing met", {3000, 1500, 0}, {3000, 99999, 0}, {3000, 99999, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(Archkit::getNextConn(c.from, c.towards, layers, {}).distanceTo(c.expected), 1e-6);
    }
}

// The lines near a box are those of the whole plane whose extents meet it, in the same order, and
// the entities of some kinds near a box those of the whole drawing whose extents meet it (in plan
// or in space): on random drawings of lines and bodies in and out of the plane, with entities
// erased, moved and appended after the drawing's spatial index was made, and lines in paper space
// (which the index does not hold).
TEST_F(ArchkitTest, TheLinesNearABoxAreThoseOfTheWholePlaneThatMeetIt)
{
    // The constant seed repeats the same drawings from run to run, so a failing drawing number can
    // be looked at again.
    std::mt19937 random(69);
    std::uniform_int_distribution<int> grid(-20, 20), pick(0, 9);
    // Points fall on a 250 grid from -5000 to 5000 in x and y. The coarse steps make lines and
    // boxes share coordinates often, which exercises extents that merely touch.
    auto at = [&](double z) { return AcGePoint3d(250.0 * grid(random), 250.0 * grid(random), z); };
    const std::vector<ArchLineFilter> filter = {{{L"LINE"}, {kWall}}, {{L"POLYLINE", L"LINE"}, {L"INSTWAND"}}};
    std::vector<AcDbObjectId> inPaper;
    // A failed ASSERT returns from this lambda only, not from the test. The block table is closed
    // before the second ASSERT, so that a missing paper space does not leave it open.
    auto paperLine = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* paper = nullptr;
        const bool found = table->getAt(L"*Paper_Space", paper, AcDb::kForWrite) == Acad::eOk;
        table->close();
        ASSERT_TRUE(found);
        auto* l = new AcDbLine(a, b);
        l->setLayer(kWall);
        AcDbObjectId id;
        paper->appendAcDbEntity(id, l);
        inPaper.push_back(id);
        l->close();
        paper->close();
    };
    for (int drawing = 0; drawing < 20; ++drawing) {
        SCOPED_TRACE(drawing);
        // Each pass needs an empty drawing with a new spatial index, so the fixture's own steps
        // are run again by hand.
        TearDown();
        SetUp();
        std::vector<AcDbObjectId> drawn;
        auto add = [&] {
            // Kinds 0 to 5 are lines, 6 to 8 bodies and 9 a paper-space line. Lines of kind 0 and
            // 1 lie at a random height, 2 to 4 on the floor, and 5 climbs from 0 to 500, so it
            // lies in neither horizontal plane. Odd kinds go on the wall layer.
            const int kind = pick(random);
            const double z = kind < 2 ? 250.0 * pick(random) : 0.0;
            if (kind < 6) {
                drawn.push_back(line(at(z), at(kind == 5 ? 500.0 : z), kind % 2 ? kWall : L"INSTWAND"));
            } else if (kind < 9) {
                const AcGePoint3d corner = at(-250.0 * pick(random));
                // Sides measure 50 to 500. Each body reaches from 0 to 1000, so the floor plane
                // touches its base and the plane at 500 cuts it halfway.
                drawn.push_back(makePNet(box(corner.x, corner.y, 50.0 * (1 + pick(random)), 1000), L"INSTWAND"));
            } else {
                paperLine(at(0), at(0));
            }
        };
        for (int k = 0; k < 60; ++k) add();
        // The floor, a level halfway up the bodies, and an upright plane running diagonally
        // through the origin.
        const std::vector<AcGePlane> planes = {AcGePlane(), AcGePlane(AcGePoint3d(0, 0, 500), AcGeVector3d::kZAxis),
                                               AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 1, 0))};
        auto compare = [&](int round) {
            // Each plane's whole answer once per round; a box's expected lines are those of it that
            // meet the box, less the excluded entity's (the exclusion only skips that entity).
            std::vector<std::vector<ArchLine>> whole(planes.size());
            for (std::size_t p = 0; p < planes.size(); ++p) Archkit::getLineSetInPlane(planes[p], filter, {}, whole[p]);
            for (std::size_t p = 0; p < planes.size(); ++p)
                for (int b = 0; b < 15; ++b) {
                    SCOPED_TRACE(testing::Message() << "round " << round << " plane " << p << " box " << b);
                    AcDbExtents box;
                    // Heights run from -500 to 500 in steps of 25. The two points are arbitrary
                    // opposite corners; the extents sort them into minimum and maximum.
                    box.addPoint(at(250.0 * grid(random) / 10));
                    box.addPoint(at(250.0 * grid(random) / 10));
                    const std::vector<AcDbObjectId> excluded = {drawn[static_cast<std::size_t>(b) % drawn.size()]};
                    std::vector<ArchLine> near;
                    const int count = Archkit::getLineSetInPlane(planes[p], filter, excluded, near, box);
                    std::vector<ArchLine> expected;
                    for (const ArchLine& line : whole[p]) {
                        if (line.entityId == excluded.front()) continue;
                        AcDbExtents extents;
                        extents.addPoint(line.start);
                        extents.addPoint(line.end);
                        const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
                        // Two ranges meet when each starts no later than the other ends. Touching
                        // counts: a line over x 250 to 500 meets a box over 500 to 750, because
                        // 500 <= 500.
                        if (lo.x <= box.maxPoint().x && box.minPoint().x <= hi.x && lo.y <= box.maxPoint().y &&
                            box.minPoint().y <= hi.y && lo.z <= box.maxPoint().z && box.minPoint().z <= hi.z)
                            expected.push_back(line);
                    }
                    ASSERT_EQ(count, static_cast<int>(expected.size()));
                    // These are ASSERTs because the loop below indexes both lists with the same i
                    // and would run past the shorter one.
                    ASSERT_EQ(near.size(), expected.size());
                    for (std::size_t i = 0; i < near.size(); ++i) {
                        EXPECT_EQ(near[i].entityId, expected[i].entityId);
                        EXPECT_EQ(near[i].category, expected[i].category);
                        EXPECT_TRUE(near[i].start.isEqualTo(expected[i].start) && near[i].end.isEqualTo(expected[i].end));
                    }
                }
            const std::vector<std::vector<const AcRxClass*>> kindLists = {{AcDbPolyFaceMesh::desc()},
                                                                          {AcDbLine::desc(), AcDbPolyFaceMesh::desc()}};
            for (int b = 0; b < 20; ++b)
                for (const std::vector<const AcRxClass*>& kinds : kindLists) {
                    // Even boxes ignore height and odd ones compare it too, so both modes are
                    // tried on each round.
                    const bool inPlan = b % 2 == 0;
                    SCOPED_TRACE(testing::Message() << "round " << round << " kinds box " << b);
                    AcDbExtents box;
                    box.addPoint(at(250.0 * grid(random) / 10));
                    box.addPoint(at(250.0 * grid(random) / 10));
                    std::vector<AcDbObjectId> expected;
                    for (const AcDbObjectId& id : arxEntitiesOfKindsInDrawingOrder(db.get(), kinds)) {
                        AcDbEntity* entity = nullptr;
                        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
                        AcDbExtents extents;
                        const bool measured = entity->getGeomExtents(extents) == Acad::eOk;
                        entity->close();
                        const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
                        const bool meets = lo.x <= box.maxPoint().x && box.minPoint().x <= hi.x &&
                                           lo.y <= box.maxPoint().y && box.minPoint().y <= hi.y &&
                                           (inPlan || (lo.z <= box.maxPoint().z && box.minPoint().z <= hi.z));
                        // Entities without extents or in paper space are expected wherever the box
                        // lies, since the index cannot place them. Testing measured first keeps
                        // the default extents of a failed call from deciding.
                        if (!measured || meets || std::find(inPaper.begin(), inPaper.end(), id) != inPaper.end())
                            expected.push_back(id);
                    }
                    // Comparing the vectors checks the drawing order along with the set of ids.
                    EXPECT_EQ(Archkit::entitiesOfKindsNear(kinds, box, inPlan), expected);
                }
        };
        compare(0);
        // The index made by the first round follows what changes after it.
        for (int k = 0; k < 10; ++k) {
            // Takes one of ten evenly spread entries: with 54 drawn, pick 9 gives 486 / 10 = 48,
            // which stays inside the list.
            const AcDbObjectId id = drawn[static_cast<std::size_t>(pick(random)) * drawn.size() / 10];
            AcDbEntity* entity = nullptr;
            // The same entry can be picked again after it was erased, and then it no longer opens.
            if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
            // k = 0, 3, 6 and 9 erase and the others move. The shift has no z part, so a moved
            // entity keeps its height.
            if (k % 3 == 0)
                entity->erase();
            else
                entity->transformBy(AcGeMatrix3d::translation(at(0) - AcGePoint3d::kOrigin));
            entity->close();
        }
        for (int k = 0; k < 20; ++k) add();
        compare(1);
        // Only appended and moved: the lists made for the rounds before are kept and grown.
        for (int k = 0; k < 10; ++k) {
            add();
            AcDbEntity* entity = nullptr;
            const AcDbObjectId id = drawn[static_cast<std::size_t>(pick(random)) * drawn.size() / 10];
            // An entity erased in the earlier loop ends this pass before its comparison; what the
            // pass added is still covered by the next comparison that runs.
            if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
            entity->transformBy(AcGeMatrix3d::translation(at(0) - AcGePoint3d::kOrigin));
            entity->close();
            compare(2 + k);
        }
    }
}
