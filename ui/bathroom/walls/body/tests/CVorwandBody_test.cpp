// The body mesh of a pre-wall: the outline alone, windows, doors, niches, form 3, many openings.
#include <gtest/gtest.h>

#include <set>

#include "CVorwandBody.h"

namespace {

// A straight wall along +Y from the origin, depth along +X: L, T, heights H1 = H2 = h.
tNetGeometry outline(int form, double length = 3000, double depth = 200, double height = 2600)
{
    tNetGeometry g;
    g.prepare(CVorwandBody::outlineVertexCount(form));
    const AcGePoint3d a(0, 0, 0), b(depth, 0, 0), c(0, length, 0), d(depth, length, 0);
    const AcGeVector3d up(0, 0, height);
    g.vertices[1] = a;
    g.vertices[2] = b;
    g.vertices[3] = c;
    g.vertices[4] = d;
    g.vertices[5] = a + up;
    g.vertices[6] = b + up;
    g.vertices[7] = c + up;
    g.vertices[8] = d + up;
    if (form == 1 || form == 2) {
        g.vertices[9] = AcGePoint3d(0, length / 3, height + 400);
        g.vertices[10] = AcGePoint3d(depth, length / 3, height + 400);
    }
    if (form == 2) {
        g.vertices[11] = AcGePoint3d(0, 2 * length / 3, height + 400);
        g.vertices[12] = AcGePoint3d(depth, 2 * length / 3, height + 400);
    }
    if (form == 3) {
        g.vertices[9] = AcGePoint3d(depth - 130, 0, height + 100);
        g.vertices[10] = AcGePoint3d(depth - 130, length, height + 100);
    }
    return g;
}

tOpening window(double position, double sill, double width, double height, int flags = 0)
{
    tOpening o;
    o.position = position;
    o.sill = sill;
    o.width = width;
    o.height = height;
    o.openFlags = flags;
    return o;
}

// Every face names vertices of the list; the undirected edges that are visible.
void expectFacesWithinVertices(const tNetGeometry& g)
{
    EXPECT_EQ(g.faceCount, static_cast<int>(g.faces.size()));
    EXPECT_EQ(g.vertexCount, static_cast<int>(g.vertices.size()) - 1);
    for (const auto& f : g.faces)
        for (int k : f) {
            EXPECT_GE(std::abs(k), 1);
            EXPECT_LE(std::abs(k), g.vertexCount);
        }
    EXPECT_EQ(g.fault(), nullptr);
}

// Reveal faces start at a depth-face corner of an opening (numbered right after the outline);
// the mantle starts on the reference face.
int revealFaces(const tNetGeometry& g, int outlineCount, int openings)
{
    int count = 0;
    for (const auto& f : g.faces)
        if (f[0] > outlineCount && f[0] <= outlineCount + 4 * openings && f[1] < 0) ++count;
    return count;
}

}  // namespace

TEST(CVorwandBody, WithoutOpeningsOneFanPerFaceAndOneQuadPerSegment)
{
    const struct {
        int form;
        int vertices;
        int faces;  // two fans of (ring - 2) / 2 rounded up, one quad per ring segment
    } cases[] = {{0, 8, 2 + 4}, {4, 8, 2 + 4}, {1, 10, 4 + 5}, {2, 12, 4 + 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        tNetGeometry g = outline(c.form);
        CVorwandBody body;
        body.formCode = c.form;
        body.depth = 200;
        ASSERT_EQ(body.build(g, {}), 1);
        EXPECT_EQ(g.vertexCount, c.vertices);
        EXPECT_EQ(g.faceCount, c.faces);
        expectFacesWithinVertices(g);
        // The across-depth edge is drawn only where the outline turns: every corner of a plain
        // ring is a turn, so every side quad shows its first edge.
        int hiddenAcross = 0;
        for (const auto& f : g.faces)
            if (f[0] > 0 && f[3] < 0) ++hiddenAcross;
        EXPECT_EQ(hiddenAcross, 0);
    }
}

TEST(CVorwandBody, AWindowAddsSixteenVerticesAndFourReveals)
{
    tNetGeometry g = outline(0);
    CVorwandBody body;
    body.depth = 200;
    ASSERT_EQ(body.build(g, {window(1000, 900, 800, 1000)}), 1);
    EXPECT_EQ(g.vertexCount, 8 + 16);
    expectFacesWithinVertices(g);
    EXPECT_EQ(revealFaces(g, 8, 1), 4);
    // Four pieces per large face: beside the window six points each (two records), above and
    // below it four (one); reveals 4; the mantle: 4 ring segments, top and bottom each cut in three.
    EXPECT_EQ(g.faceCount, 6 + 6 + 4 + 8);
    // The first corner of the opening on the depth face is vertex 9.
    EXPECT_EQ(body.firstCornerIndex, 4);
    EXPECT_EQ(CVorwandBody::vertexNumberOf(body.depthOpeningLines[0]->first), 9);
    EXPECT_TRUE(g.vertices[9].isEqualTo(AcGePoint3d(200, 1000, 900)));
}

TEST(CVorwandBody, ADoorHasNoBottomEdgeAndNoReveal)
{
    tNetGeometry g = outline(0);
    CVorwandBody body;
    body.depth = 200;
    ASSERT_EQ(body.build(g, {window(1000, 0, 900, 2000, 4)}), 1);
    // Per face four corners and two cut-line ends.
    EXPECT_EQ(g.vertexCount, 8 + 12);
    EXPECT_EQ(revealFaces(g, 8, 1), 0);
    expectFacesWithinVertices(g);
    EXPECT_FALSE(body.depthNet[4]->isLinked(body.depthNet[7])) << "no edge along the door's foot";
    // Three pieces per face (beside the door five points each: two records; above it one), the
    // mantle runs round the door: start, top in three, end, bottom in two, the door's three sides.
    EXPECT_EQ(g.faceCount, 5 + 5 + 1 + 3 + 1 + 2 + 3);
}

TEST(CVorwandBody, TwoOpeningsAboveOneAnother)
{
    tNetGeometry g = outline(0);
    CVorwandBody body;
    body.depth = 200;
    ASSERT_EQ(body.build(g, {window(1000, 300, 600, 400), window(1000, 1200, 600, 400)}), 1);
    expectFacesWithinVertices(g);
    EXPECT_EQ(revealFaces(g, 8, 2), 8);
}

TEST(CVorwandBody, NichesOnlyGetCapsAndBacksInAFreeStandingWall)
{
    tOpening niche = window(1000, 900, 600, 600);
    niche.recessDepth = 80;
    for (int freeStanding : {0, 1}) {
        SCOPED_TRACE(freeStanding);
        tNetGeometry g = outline(0);
        CVorwandBody body;
        body.depth = 200;
        body.freeStanding = freeStanding;
        ASSERT_EQ(body.build(g, {niche}), 1);
        expectFacesWithinVertices(g);
        EXPECT_EQ(body.nicheNet.size(), freeStanding ? 4u : 0u);
        EXPECT_EQ(g.vertexCount, 8 + 16 + (freeStanding ? 4 : 0));
        if (freeStanding) {
            // Opening on the depth face: the back lies 200 - 80 from the reference face.
            EXPECT_NEAR(g.vertices[g.vertexCount].x, 120.0, 1e-9);
        }
    }
}

TEST(CVorwandBody, FormThreeHasItsFixedSevenFaces)
{
    tNetGeometry g = outline(3);
    CVorwandBody body;
    body.formCode = 3;
    ASSERT_EQ(body.build(g, {window(1000, 900, 800, 1000)}), 1);
    EXPECT_EQ(g.faceCount, 7);
    EXPECT_EQ(g.vertexCount, 10);
    EXPECT_EQ(g.faces[0], (std::array<int, 4>{2, 6, 8, 4}));
    EXPECT_EQ(g.faces[6], (std::array<int, 4>{9, 10, 8, 6}));
}

TEST(CVorwandBody, ManyOpeningsGrowTheFaceListPast128)
{
    std::vector<tOpening> openings;
    for (int i = 0; i < 12; ++i) openings.push_back(window(300 + i * 400, 900, 200, 300));
    tNetGeometry g = outline(0, 5200);
    CVorwandBody body;
    body.depth = 200;
    ASSERT_EQ(body.build(g, openings), 1);
    EXPECT_GT(g.faceCount, 128);
    EXPECT_EQ(revealFaces(g, 8, 12), 48);
    expectFacesWithinVertices(g);
}

TEST(CVorwandBody, AWallWithARidgeAndAnOpeningUnderIt)
{
    tNetGeometry g = outline(1, 3000);
    CVorwandBody body;
    body.formCode = 1;
    body.depth = 200;
    // The opening's right edge lies under the ridge point: its upward cut line ends on it.
    ASSERT_EQ(body.build(g, {window(600, 900, 400, 800)}), 1);
    expectFacesWithinVertices(g);
    EXPECT_EQ(revealFaces(g, 10, 1), 4);
}
