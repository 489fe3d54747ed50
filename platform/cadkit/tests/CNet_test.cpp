/*
 * Checks how a net of points is rewired when two points are merged, when a line is divided at a
 * point, and how faces are compared by their points. Points are created with new and handed to the
 * net, which gives the pointer back for linking. A link is known to both of its points, so the
 * tests look at both ends after a change.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CNet.h"
#include "CNetLine.h"

TEST(CNet, MeltKeepsTheFirstPointWithTheLinksOfBoth)
{
    CNet net;
    CNetPoint* a = net.add(new CNetPoint({0, 0, 0}, 1));
    CNetPoint* b = net.add(new CNetPoint({1, 0, 0}));
    CNetPoint* c = net.add(new CNetPoint({2, 0, 0}));
    CNetPoint* d = net.add(new CNetPoint({0, 1, 0}));
    a->link(d);
    b->link(c);
    b->link(a);
    // Here b is linked to c and a. Its link to c passes to a, its link to a vanishes instead of
    // becoming a link of a to itself, and four points become three.
    net.melt(a, b);
    ASSERT_EQ(net.size(), 3u);
    EXPECT_EQ(net.indexOf(a), 0);
    EXPECT_TRUE(a->isLinked(c) && c->isLinked(a));
    EXPECT_TRUE(a->isLinked(d));
    EXPECT_FALSE(a->isLinked(a));
    EXPECT_EQ(c->neighbours.size(), 1u);
}

TEST(CNet, DivideMovesTheLinksToThePoint)
{
    CNet net;
    CNetPoint* s = net.add(new CNetPoint({0, 0, 0}));
    CNetPoint* e = net.add(new CNetPoint({10, 0, 0}));
    CNetPoint* m = net.add(new CNetPoint({4, 0, 0}));
    s->link(e);
    CNetLine line(s, e), rest;
    line.divide(m, rest);
    EXPECT_TRUE(line.line.endPoint().isEqualTo({4, 0, 0}));
    EXPECT_EQ(line.second, m);
    EXPECT_EQ(rest.first, m);
    EXPECT_EQ(rest.second, e);
    EXPECT_TRUE(rest.line.startPoint().isEqualTo({4, 0, 0}) && rest.line.endPoint().isEqualTo({10, 0, 0}));
    EXPECT_FALSE(s->isLinked(e));
    EXPECT_TRUE(s->isLinked(m) && m->isLinked(e));

    // An open side stays open in both pieces.
    CNetPoint* p = net.add(new CNetPoint({0, 5, 0}));
    CNetPoint* q = net.add(new CNetPoint({10, 5, 0}));
    CNetPoint* r = net.add(new CNetPoint({5, 5, 0}));
    CNetLine open(p, q), openRest;
    // The points p and q were not linked beforehand, so dividing must not invent a link to r.
    open.divide(r, openRest);
    EXPECT_TRUE(r->neighbours.empty());
}

TEST(CNet, FacesAreTheSameAreaFromAnyStartAndDirection)
{
    CNet net;
    CNetPoint* p[4];
    for (int i = 0; i < 4; ++i) p[i] = net.add(new CNetPoint({double(i), 0, 0}));
    auto face = std::make_shared<CNetFace>();
    face->points = {p[0], p[1], p[2], p[3]};
    for (CNetPoint* point : face->points) point->addFace(face);
    // The order counts as a ring: 2, 3, 0, 1 is the same face, but 0, 2, 1, 3 has other
    // neighbours, and three of the four points are not enough.
    const struct {
        std::vector<int> order;
        bool same;
    } cases[] = {{{0, 1, 2, 3}, true}, {{2, 3, 0, 1}, true}, {{3, 2, 1, 0}, true}, {{0, 2, 1, 3}, false}, {{0, 1, 2}, false}};
    for (const auto& c : cases) {
        CNetFace other;
        for (int i : c.order) other.points.push_back(p[i]);
        EXPECT_EQ(p[1]->hasArea(other), c.same);
    }
    // Deleting a point unlinks it from its neighbours.
    p[0]->link(p[1]);
    net.clear();
    EXPECT_EQ(net.size(), 0u);
}
