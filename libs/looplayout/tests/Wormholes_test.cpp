/*
 * Checks how a ring is linked to the ring nested in it by wormholes, and how a walk along a ring
 * uses them. The fixture supplies two concentric squares. Tests either let addWormholes place the
 * links or build locations and wormholes by hand, then query the ring or walk it with
 * traverseToNextWormhole. Hand-made objects are registered with the registry straight after
 * creation, and no test deletes them itself.
 */
#include "Wormholes.h"

#include "LoopTestSupport.h"

class Wormholes : public RegistryTest {
protected:
    // The inner square lies exactly one spacing (10) inside the outer one, so the shortest link
    // between facing sides is 10 long. The entry point sits on the bottom side, 30 from the
    // corner, and addWormholes starts from it.
    void SetUp() override
    {
        RegistryTest::SetUp();
        outer = makePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0);
        inner = makePolygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, 10.0);
        inner->setParent(outer);
        outer->entryPoint = P(30, 0);
    }
    CPolygon* outer = nullptr;
    CPolygon* inner = nullptr;
};

TEST_F(Wormholes, ConcentricSquaresGetTwoStraightWormholes)
{
    ASSERT_TRUE(addWormholes(outer, true, inner));
    ASSERT_EQ(outer->wormholes.GetSize(), 2);
    ASSERT_EQ(inner->wormholes.GetSize(), 2);
    const CWormhole* first = outer->wormholes[0];
    const CWormhole* second = outer->wormholes[1];
    const nvkBasePoint2d a = first->pFirst->point;
    const nvkBasePoint2d b = second->pFirst->point;
    // The two crossings must keep at least 0.9 spacings, here 9, between them on the outer ring;
    // 1e-9 only absorbs rounding.
    EXPECT_GE(distanceBetweenTwoPoints(a, b), 0.9 * 10.0 - 1e-9);
    EXPECT_EQ(first->pFirst->edge, second->pFirst->edge); // on one outer segment
    for (const CWormhole* w : {first, second}) {
        EXPECT_EQ(w->pSecond->pPolygon, inner);
        EXPECT_TRUE(isOnBoundary(w->pSecond->point, *inner));
        // A length of 10 proves the link runs square to the sides, since a slanted one between the
        // same two lines would be longer.
        EXPECT_NEAR(distanceBetweenTwoPoints(w->pFirst->point, w->pSecond->point), 10.0, 1e-6);
    }
    // The inner ring must come out with an entry point of its own, the same thing the outer ring
    // needed before the call.
    EXPECT_FALSE(isUnset(inner->entryPoint));
}

TEST_F(Wormholes, CrossingBetweenStartAndEndIsRejected)
{
    // Start and end sit on the two corners of the bottom side. (50, 0) lies between them, the
    // start point itself does not count as between, and (100, 50) is on the ring but past the end.
    auto* start = new CWormholeLocation;
    registerWormholeLocation(start);
    start->pPolygon = outer;
    start->point = P(0, 0);
    auto* end = new CWormholeLocation;
    registerWormholeLocation(end);
    end->pPolygon = outer;
    end->point = P(100, 0);
    outer->pStartLocation = start;
    outer->pEndLocation = end;
    EXPECT_TRUE(outer->isBetweenWormholes(P(50, 0)));
    EXPECT_FALSE(outer->isBetweenWormholes(P(0, 0)));
    EXPECT_FALSE(outer->isBetweenWormholes(P(100, 50)));
}

TEST_F(Wormholes, TraversalWalksToTheNextUnusedWormholeAndEndsAtTheExit)
{
    // The exit is a wormhole with only pFirst set, so there is no other ring to go on to. Polygon
    // and point are filled in before locateEdge, which takes no arguments and has only the
    // location's own fields to work from.
    auto* exitLocation = new CWormholeLocation;
    registerWormholeLocation(exitLocation);
    exitLocation->pPolygon = outer;
    exitLocation->point = P(100, 50);
    exitLocation->locateEdge();
    auto* exit = new CWormhole;
    registerWormhole(exit);
    exit->pFirst = exitLocation;
    outer->wormholes.Add(exit);

    auto* path = new CPolyTraversion;
    registerTraversion(path);
    // A deliberately non-null start value, never dereferenced: the nullptr check below then proves
    // that the call wrote the result.
    CWormholeLocation* next = reinterpret_cast<CWormholeLocation*>(1);
    ASSERT_TRUE(traverseToNextWormhole(path, outer, P(30, 0), true, next));
    EXPECT_EQ(next, nullptr); // the exit has no other end
    EXPECT_TRUE(exit->used);
    std::vector<Pt> walked;
    for (POSITION pos = path->points.GetHeadPosition(); pos;) {
        const nvkBasePoint2d& p = path->points.GetNext(pos);
        walked.emplace_back(p.x, p.y);
    }
    // Walking forward from (30, 0), the path holds the start, the corner (100, 0) passed on the
    // way and the exit's own point, compared exactly.
    EXPECT_EQ(walked, (std::vector<Pt>{{30, 0}, {100, 0}, {100, 50}}));

    // The used exit is never taken again: the walk finds nothing and empties its path.
    auto* again = new CPolyTraversion;
    registerTraversion(again);
    EXPECT_FALSE(traverseToNextWormhole(again, outer, P(100, 50), true, next));
    EXPECT_TRUE(again->points.IsEmpty());
}

TEST_F(Wormholes, ParallelEdgesAtRingDistance)
{
    CArray<CPolygon*, CPolygon*> rings;
    CArray<POSITION, POSITION> positions;
    // Each inner side has one outer side 10 away and the opposite one 90 away, so only one
    // parallel edge is at ring distance.
    inner->getParallelEdges(inner->GetHeadPosition(), rings, positions);
    ASSERT_EQ(rings.GetSize(), 1);
    EXPECT_EQ(rings[0], outer);
}

// A spacing too small for any leg (longer than 1, at most 1.5 spacings) gives no wormholes,
// and the search across the ring gap, stepping an eighth of a spacing, still ends.
TEST_F(Wormholes, ASpacingTooSmallForALegGivesNone)
{
    // With 2/3 the longest leg allowed is 1.5 * 2/3 = 1, which is still not longer than 1. The
    // rings themselves stay 10 apart, so at 1e-12 steps of an eighth of a spacing would need 8e13
    // of them to cross the gap.
    for (double s : {1e-12, 1e-6, 0.5, 2.0 / 3.0}) {
        SCOPED_TRACE(s);
        outer->spacing = s;
        inner->spacing = s;
        EXPECT_FALSE(addWormholes(outer, true, inner));
        EXPECT_EQ(outer->wormholes.GetSize(), 0);
    }
}

// An entry point within the tolerance of a corner, but a little off the next side's line: the
// side it ends is passed over as ending at the entry, so the next side must take it.
TEST_F(Wormholes, AnEntryAtACornerWithinTheToleranceIsMet)
{
    struct Case {
        Pt entry;
        bool forward;
    };
    // The first two entries lie 0.00001 before the corner in the walking direction, so they are
    // that far off the line of the side that follows. The last two sit exactly on the corner, once
    // for each direction.
    const Case cases[] = {{{99.99999, 0.0}, true}, {{100.0, 0.00001}, false}, {{100.0, 0.0}, true}, {{100.0, 0.0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry.first << ", " << c.entry.second << (c.forward ? " forward" : " backward"));
        // Each case gets a fresh registry and its own two rings; the fixture's outer and inner
        // belong to the registry released here and are not used again.
        releaseRegistry();
        acquireRegistry();
        CPolygon* ring = makePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0);
        CPolygon* child = makePolygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, 10.0);
        child->setParent(ring);
        ring->entryPoint = P(c.entry.first, c.entry.second);
        ASSERT_TRUE(addWormholes(ring, c.forward, child));
        ASSERT_EQ(ring->wormholes.GetSize(), 2);
        for (std::intptr_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(isOnBoundary(ring->wormholes[i]->pFirst->point, *ring));
            EXPECT_NEAR(distanceBetweenTwoPoints(ring->wormholes[i]->pFirst->point, ring->wormholes[i]->pSecond->point), 10.0, 1e-6);
        }
    }
}
