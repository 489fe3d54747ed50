#include "CPolygon.h"

#include "LoopTestSupport.h"
#include "Wormholes.h"

TEST_F(RegistryTest, AddPointSkipsARepeatOfTheLastVertexOnly)
{
    CPolygon polygon;
    POSITION first = polygon.addPoint(P(0, 0));
    POSITION second = polygon.addPoint(P(10, 0));
    EXPECT_EQ(polygon.addPoint(P(10, 1e-5)), second);
    EXPECT_EQ(polygon.GetCount(), 2);
    EXPECT_EQ(polygon.maxY, 0.0); // the box did not grow
    EXPECT_NE(polygon.addPoint(P(0, 0)), first); // equal to the first only: appended
    EXPECT_EQ(polygon.GetCount(), 3);
}

TEST_F(RegistryTest, OrientationAndInwardNormals)
{
    struct Case {
        const char* name;
        std::vector<Pt> points;
        bool clockwise;
    };
    const Case cases[] = {
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"counterclockwise square", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, false},
        {"two points", {{0, 0}, {5, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* polygon = makePolygon(c.points);
        EXPECT_EQ(polygon->isClockwise(), c.clockwise);
        if (c.points.size() < 3) {
            EXPECT_EQ(polygon->edgeNormals.GetCount(), 0);
            continue;
        }
        // Every normal is a unit vector pointing from the edge's middle into the ring.
        for (POSITION pos = polygon->GetHeadPosition(); pos;) {
            POSITION edge = pos;
            nvkBasePoint2d s, e;
            polygon->getNextEdge(pos, s, e);
            const nvkBasePoint2d normal = polygon->getEdgeNormal(edge, 1.0);
            EXPECT_NEAR(normal.length(), 1.0, 1e-9);
            EXPECT_TRUE(isWithinPolygon((s + e) * 0.5 + normal * 0.1, *polygon));
        }
    }
}

TEST_F(RegistryTest, NormalsAreWorkedOutAgainWhenAVertexMovedOrTheMapWasCleared)
{
    // A ring asked again unchanged keeps its normals; a vertex moved in place, or normals
    // dropped from the map, make it work them out anew.
    CPolygon* ring = makePolygon({{0, 0}, {60, 0}, {60, 30}, {30, 30}, {30, 60}, {0, 60}});
    ASSERT_TRUE(ring->calculateNormals());
    ASSERT_TRUE(ring->calculateNormals());
    POSITION third = ring->GetHeadPosition();
    ring->stepForward(third);
    ring->stepForward(third);
    ring->points.GetAt(third) = P(60, 90);  // the L becomes a step of another shape
    ASSERT_TRUE(ring->calculateNormals());
    CPolygon* fresh = makePolygon({{0, 0}, {60, 0}, {60, 90}, {30, 30}, {30, 60}, {0, 60}});
    for (POSITION pos = ring->GetHeadPosition(), other = fresh->GetHeadPosition(); pos;) {
        const nvkBasePoint2d mine = ring->getEdgeNormal(pos, 1.0);
        const nvkBasePoint2d theirs = fresh->getEdgeNormal(other, 1.0);
        EXPECT_NEAR(mine.x, theirs.x, 1e-12);
        EXPECT_NEAR(mine.y, theirs.y, 1e-12);
        ring->stepForward(pos);
        fresh->stepForward(other);
        if (pos == ring->GetHeadPosition()) break;
    }
    ring->edgeNormals.RemoveAll();
    ASSERT_TRUE(ring->calculateNormals());
    EXPECT_EQ(ring->edgeNormals.GetCount(), ring->GetCount());
}

TEST_F(RegistryTest, NormalsOfAConcaveRingAllPointInside)
{
    CPolygon* l = makePolygon({{0, 0}, {60, 0}, {60, 30}, {30, 30}, {30, 60}, {0, 60}});
    ASSERT_TRUE(l->calculateNormals());
    for (POSITION pos = l->GetHeadPosition(); pos;) {
        POSITION edge = pos;
        nvkBasePoint2d s, e;
        l->getNextEdge(pos, s, e);
        EXPECT_TRUE(isWithinPolygon((s + e) * 0.5 + l->getEdgeNormal(edge, 1.0), *l));
    }
}

// The inward side of an edge is found by a ray from a random point of the edge; a ray passing
// within the crossing tolerance of a corner met both edges there and counted two crossings, so
// about one edge in ten thousand of a room whose inner corner lies in line with it was given
// the outward side, and the whole ring's normals with it. Asked many times, with the random
// points the rays start from, every answer points inside.
TEST_F(RegistryTest, TheInwardSideOfAnEdgeIsFoundWhereverItsRayStarts)
{
    struct Case {
        const char* name;
        std::vector<Pt> points;
        Pt inside; // a point just inside the first edge's middle, on the inward side
    };
    const Case cases[] = {
        {"L, inner corner in line with the edge", {{0, 0}, {6000, 0}, {6000, 2500}, {2000, 2500}, {2000, 5000}, {0, 5000}}, {3000, 1}},
        {"T, two inner corners in line with the edge",
         {{0, 0}, {7000, 0}, {7000, 2000}, {4500, 2000}, {4500, 5000}, {2500, 5000}, {2500, 2000}, {0, 2000}}, {3500, 1}},
        {"the L clockwise", {{0, 5000}, {2000, 5000}, {2000, 2500}, {6000, 2500}, {6000, 0}, {0, 0}}, {1000, 4999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* ring = makePolygon(c.points);
        const nvkBasePoint2d s = P(c.points[0].first, c.points[0].second);
        const nvkBasePoint2d e = P(c.points[1].first, c.points[1].second);
        const nvkBasePoint2d towardsInside = P(c.inside.first, c.inside.second) - (s + e) * 0.5;
        int outwards = 0;
        for (int k = 0; k < 40000; ++k) {
            nvkBasePoint2d side;
            ASSERT_TRUE(ring->getOrthogonalVectorPointingInside(s, e, side));
            if (side.x * towardsInside.x + side.y * towardsInside.y <= 0.0)
                ++outwards;
        }
        EXPECT_EQ(outwards, 0);
    }
}

TEST_F(RegistryTest, EdgeWalksAndSteps)
{
    CPolygon* triangle = makePolygon({{0, 0}, {4, 0}, {0, 3}});
    std::vector<std::pair<Pt, Pt>> edges;
    POSITION pos = triangle->GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        triangle->getNextEdge(pos, s, e);
        edges.push_back({{s.x, s.y}, {e.x, e.y}});
    }
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_TRUE(samePoint(edges[2].first, {0, 3}));
    EXPECT_TRUE(samePoint(edges[2].second, {0, 0}));
    EXPECT_EQ(pos, nullptr);
    triangle->getNextEdge(pos, s, e);
    EXPECT_EQ(s.x, -1.0);
    EXPECT_EQ(e.y, -1.0);

    POSITION head = triangle->GetHeadPosition();
    POSITION p = head;
    triangle->stepBackward(p);
    EXPECT_EQ(p, triangle->GetTailPosition());
    triangle->stepForward(p);
    EXPECT_EQ(p, head);
    EXPECT_NEAR(triangle->getPerimeter(), 12.0, 1e-12);
}

TEST_F(RegistryTest, CopyFromTakesShapeButNotTreeLinks)
{
    CPolygon* parent = makePolygon({{-10, -10}, {20, -10}, {20, 20}, {-10, 20}});
    CPolygon* source = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 3.0);
    source->setParent(parent);
    source->entryPoint = P(5, 0);
    CPolygon* target = createPolygon();
    target->disableAutoUpdate();
    target->copyFrom(*source);
    EXPECT_EQ(vertices(*target), vertices(*source));
    EXPECT_EQ(target->spacing, 3.0);
    EXPECT_EQ(target->level, source->level);
    EXPECT_EQ(target->entryPoint.x, 5.0);
    EXPECT_EQ(target->pParent, nullptr);
    EXPECT_FALSE(target->autoUpdate);
    EXPECT_EQ(parent->children.GetSize(), 1);
    source->detachFromParent();
    EXPECT_EQ(parent->children.GetSize(), 0);
    EXPECT_EQ(source->pParent, nullptr);
}

TEST(ObjectRegistry, LastLayoutOutDeletesEverything)
{
    acquireRegistry();
    acquireRegistry(); // a second layout started before the first ended
    CPolygon* polygon = createPolygon();
    auto* location = new CWormholeLocation;
    registerWormholeLocation(location);
    registerPolygon(polygon); // registering twice keeps one entry
    EXPECT_EQ(getRegistry()->polygons.GetCount(), 1);
    releaseRegistry();
    EXPECT_EQ(getRegistry()->polygons.GetCount(), 1);
    EXPECT_EQ(registryUseCount(), 1);
    releaseRegistry();
    EXPECT_EQ(registryUseCount(), 0);
    // A fresh registry is empty.
    EXPECT_EQ(getRegistry()->polygons.GetCount(), 0);
    acquireRegistry();
    releaseRegistry();
}
