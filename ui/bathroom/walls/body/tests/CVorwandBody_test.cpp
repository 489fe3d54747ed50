// The body mesh of a pre-wall: the outline alone, windows, doors, niches, form 3, many openings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "CVorwandBody.h"
#include "GeometryConstants.h"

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
    // Far face, start face, end face, sloped top, flat top; the hidden edges run along the depth.
    const std::vector<std::array<int, 4>> all = {{2, 6, 8, 4},  {1, -5, 6, 2},  {9, -5, 6, 9}, {4, -8, 7, 3},
                                                 {10, -8, 7, 10}, {5, 7, 10, 9}, {9, 10, 8, 6}};
    EXPECT_EQ(g.faces, all);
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

namespace {

struct BodyRun {
    int built = 0;
    tNetGeometry geometry;
    std::size_t depthRays = 0, refRays = 0;
};

BodyRun buildBody(const tNetGeometry& start, const std::vector<tOpening>& openings, int form, int freeStanding,
                  bool scanEveryLine)
{
    BodyRun run;
    run.geometry = start;
    CVorwandBody body;
    body.formCode = form;
    body.depth = 200;
    body.freeStanding = freeStanding;
    body.scanEveryLine = scanEveryLine;
    run.built = body.build(run.geometry, openings);
    run.depthRays = body.depthRays.size();
    run.refRays = body.refRays.size();
    return run;
}

// The body built with the index equals the one built by testing every line: the same answer, the
// same vertices (bit for bit) in the same order, the same faces. Answers whether it was built.
int expectSameAsScan(const tNetGeometry& start, const std::vector<tOpening>& openings, int form = 0,
                      int freeStanding = 0)
{
    const BodyRun indexed = buildBody(start, openings, form, freeStanding, false);
    const BodyRun scanned = buildBody(start, openings, form, freeStanding, true);
    EXPECT_EQ(indexed.built, scanned.built);
    EXPECT_EQ(indexed.depthRays, scanned.depthRays);
    EXPECT_EQ(indexed.refRays, scanned.refRays);
    EXPECT_EQ(indexed.geometry.vertexCount, scanned.geometry.vertexCount);
    if (indexed.geometry.vertices.size() != scanned.geometry.vertices.size()) {
        ADD_FAILURE() << indexed.geometry.vertices.size() << " vertices against " << scanned.geometry.vertices.size();
        return scanned.built;
    }
    for (std::size_t i = 0; i < scanned.geometry.vertices.size(); ++i) {
        const AcGePoint3d& a = indexed.geometry.vertices[i];
        const AcGePoint3d& b = scanned.geometry.vertices[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "vertex " << i;
    }
    EXPECT_EQ(indexed.geometry.faceCount, scanned.geometry.faceCount);
    EXPECT_EQ(indexed.geometry.faces, scanned.geometry.faces);
    return scanned.built;
}

// The outline turned about the vertical through the origin: the wall no longer runs along an axis.
tNetGeometry turned(tNetGeometry g, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (std::size_t i = 1; i < g.vertices.size(); ++i) {
        const AcGePoint3d p = g.vertices[i];
        g.vertices[i] = AcGePoint3d(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
    }
    return g;
}

}  // namespace

TEST(CVorwandBody, TheIndexedCutLinesGiveTheScansBodyOnTheFixtures)
{
    tOpening niche = window(1000, 900, 600, 600);
    niche.recessDepth = 80;
    tOpening backNiche = niche;
    backNiche.recessSide = 1;
    std::vector<tOpening> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(window(300 + i * 400, 900, 200, 300));
    const struct {
        const char* name;
        int form;
        double length;
        std::vector<tOpening> openings;
        int freeStanding;
    } cases[] = {
        {"plain", 0, 3000, {}, 0},
        {"window", 0, 3000, {window(1000, 900, 800, 1000)}, 0},
        {"door", 0, 3000, {window(1000, 0, 900, 2000, 4)}, 0},
        {"stacked", 0, 3000, {window(1000, 300, 600, 400), window(1000, 1200, 600, 400)}, 0},
        {"niche", 0, 3000, {niche}, 1},
        {"niche on the reference face", 0, 3000, {backNiche}, 1},
        {"twelve", 0, 5200, twelve, 0},
        {"under the ridge", 1, 3000, {window(600, 900, 400, 800)}, 0},
        {"two ridges", 2, 3000, {window(600, 900, 400, 800), window(1500, 0, 400, 1000, 4)}, 0},
        {"open at the start and the top", 0, 3000, {window(0, 1600, 500, 1000, 1 | 8)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsScan(outline(c.form, c.length), c.openings, c.form, c.freeStanding);
    }
}

TEST(CVorwandBody, TheIndexedCutLinesGiveTheScansBodyOnRandomWalls)
{
    // Openings on a 100 mm grid share lines and corner positions: a cut line then meets several
    // lines at the same distance or at their ends, and the first of them in the list must win as
    // in the scan. Some corners are moved by less than the hit tolerances, some openings reach the
    // outline (doors), a few touch one another.
    std::mt19937 random(69);
    int built = 0;
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 150; ++round) {
        const int form = between(0, 2);
        const int columns = between(10, 80);
        const double length = 100.0 * columns;
        const int rows = 26;
        std::vector<std::vector<bool>> taken(static_cast<std::size_t>(columns), std::vector<bool>(rows, false));
        std::vector<tOpening> openings;
        const int wanted = between(1, 60);
        // One wall in eight has openings that touch, one in eight corners moved by a hair.
        const bool touching = round % 8 == 3, nudged = round % 8 == 5;
        for (int attempt = 0; attempt < 20 * wanted && static_cast<int>(openings.size()) < wanted; ++attempt) {
            // Openings stay a cell away from the top and the ends of the wall.
            const int top = rows - 1;
            const int width = between(1, 6), height = between(1, 8);
            const int column = between(1, columns - width - 1), row = between(0, top - height);
            // Mostly a cell's gap to the other openings (touching openings give no body).
            const int gap = touching && between(0, 3) == 0 ? 0 : 1;
            bool free = true;
            for (int i = std::max(0, column - gap); i < std::min(columns, column + width + gap) && free; ++i)
                for (int k = std::max(0, row - gap); k < std::min(rows, row + height + gap) && free; ++k)
                    if (taken[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]) free = false;
            if (!free) continue;
            for (int i = column; i < column + width; ++i)
                for (int k = row; k < row + height; ++k)
                    taken[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = true;
            tOpening o = window(100.0 * column, 100.0 * row, 100.0 * width, 100.0 * height);
            // An opening on the base is a door.
            if (row == 0) o.openFlags |= 4;
            if (nudged && between(0, 4) == 0) {
                const double nudges[] = {1e-7, 5e-4, 0.4, -0.4, -5e-4};
                o.position += nudges[between(0, 4)];
            }
            if (between(0, 7) == 0) {
                o.recessDepth = 80;
                o.recessSide = between(0, 1);
                o.openFlags = 0;
            }
            openings.push_back(o);
        }
        const double angle = between(0, 3) == 0 ? 0.0 : between(0, 359) * kPi / 180.0;
        SCOPED_TRACE("round " + std::to_string(round));
        built += expectSameAsScan(turned(outline(form, length, 200, 2600), angle), openings, form, between(0, 1));
        if (HasFailure()) return;
    }
    // Only walls with touching or moved openings give no body: the comparison covered whole bodies.
    EXPECT_GE(built, 110);
}

// The faces of each large face cover the wall less its openings, neither more nor less, with
// openings side by side, above one another and shifted against each other.
TEST(CVorwandBody, LargeFacesCoverTheWallLessItsOpenings)
{
    const struct {
        const char* name;
        std::vector<tOpening> openings;
    } cases[] = {
        {"none", {}},
        {"window", {window(1000, 900, 800, 1000)}},
        {"door", {window(1000, 0, 900, 2000, 4)}},
        {"door and window", {window(300, 0, 900, 2000, 4), window(1700, 900, 800, 1000)}},
        {"window over door", {window(1000, 0, 900, 1200, 4), window(1000, 1600, 900, 600)}},
        {"window over window", {window(1000, 300, 600, 400), window(1000, 1200, 600, 400)}},
        {"shifted window over window", {window(1000, 300, 600, 400), window(1200, 1200, 600, 400)}},
        {"door and shifted window over it", {window(1000, 0, 900, 1200, 4), window(1300, 1600, 900, 600)}},
        {"three shifted", {window(500, 300, 600, 400), window(800, 1000, 600, 400), window(1100, 1700, 600, 400)}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        tNetGeometry g = outline(0);
        CVorwandBody body;
        body.depth = 200;
        ASSERT_EQ(body.build(g, k.openings), 1);
        expectFacesWithinVertices(g);
        // The area of each large face: the wall's less its openings.
        double expected = 3000.0 * 2600.0;
        for (const tOpening& o : k.openings) expected -= o.width * o.height;
        for (double x : {0.0, 200.0}) {
            double area = 0.0;
            for (const auto& f : g.faces) {
                std::vector<AcGePoint3d> p;
                for (int n : f) p.push_back(g.vertices[static_cast<std::size_t>(std::abs(n))]);
                const bool onFace =
                    std::all_of(p.begin(), p.end(), [&](const AcGePoint3d& q) { return std::fabs(q.x - x) < 1e-6; });
                if (!onFace) continue;
                // Quad as two triangles (a triangle repeats its first point).
                auto tri = [](const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
                    return 0.5 * (b - a).crossProduct(c - a).length();
                };
                area += tri(p[0], p[1], p[2]) + tri(p[0], p[2], p[3]);
            }
            EXPECT_NEAR(area, expected, 1e-3) << "face at x = " << x;
        }
    }
}

TEST(CVorwandBody, AnOpeningOpenAtTheTopOfALevelWall)
{
    tNetGeometry g = outline(0);
    CVorwandBody body;
    body.depth = 200;
    ASSERT_EQ(body.build(g, {window(1000, 900, 800, 1700, 8)}), 1);
    // Per face four corners and the two downward cut-line ends; the upper corners lie in the top.
    EXPECT_EQ(g.vertexCount, 8 + 12);
    EXPECT_EQ(revealFaces(g, 8, 1), 0);
    expectFacesWithinVertices(g);
    EXPECT_FALSE(body.depthNet[5]->isLinked(body.depthNet[6])) << "no edge along the opening's top";
}

// A niche as deep as the wall (or deeper) in a free-standing wall: the body stays whole, its
// faces name only vertices it has.
TEST(CVorwandBody, ANicheAsDeepAsTheWallKeepsTheBodyWhole)
{
    for (int side : {0, 1})
        for (double n : {200.0, 250.0}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " depth " << n);
            tOpening niche = window(1000, 900, 600, 600);
            niche.recessDepth = n;
            niche.recessSide = side;
            tNetGeometry g = outline(0);
            CVorwandBody body;
            body.depth = 200;
            body.freeStanding = 1;
            ASSERT_EQ(body.build(g, {niche}), 1);
            expectFacesWithinVertices(g);
        }
}

// The wall placed anywhere in the drawing: turned, mirrored (the depth on the other side) and
// moved far from the origin. Each large face still covers the wall less its openings, and the
// mantle shows an across-depth edge at every corner of the outline and nowhere else.
TEST(CVorwandBody, TheBodyKeepsItsShapeTurnedMirroredAndFarFromTheOrigin)
{
    const std::vector<tOpening> openings = {window(300, 0, 900, 2000, 4), window(1700, 900, 800, 1000),
                                            window(1800, 2100, 600, 300)};
    double expected = 3000.0 * 2600.0;
    for (const tOpening& o : openings) expected -= o.width * o.height;
    const struct {
        double angle;
        bool mirrored;
        double x, y;
    } placements[] = {{0.0, false, 1e6, 2e6},       {0.5235987755982988, false, 1e6, -2e6},
                      {2.0, true, -3e6, 1e6},       {3.141592653589793, true, 0.0, 0.0},
                      {4.0, false, 1e7, 1e7},       {0.7853981633974483, true, -1e7, 5e6}};
    for (const auto& k : placements) {
        SCOPED_TRACE(testing::Message() << "angle " << k.angle << (k.mirrored ? " mirrored" : "") << " at " << k.x
                                        << ", " << k.y);
        tNetGeometry g = outline(0);
        if (k.mirrored)
            for (std::size_t i = 1; i < g.vertices.size(); ++i) g.vertices[i].x = -g.vertices[i].x;
        g = turned(g, k.angle);
        for (std::size_t i = 1; i < g.vertices.size(); ++i) g.vertices[i] += AcGeVector3d(k.x, k.y, 0);
        const AcGePoint3d base = g.vertices[1];
        const AcGeVector3d across = (g.vertices[2] - g.vertices[1]).normal();
        CVorwandBody body;
        body.depth = 200;
        ASSERT_EQ(body.build(g, openings), 1);
        expectFacesWithinVertices(g);
        for (double x : {0.0, 200.0}) {
            double area = 0.0;
            for (const auto& f : g.faces) {
                std::vector<AcGePoint3d> p;
                for (int n : f) p.push_back(g.vertices[static_cast<std::size_t>(std::abs(n))]);
                const bool onFace = std::all_of(p.begin(), p.end(), [&](const AcGePoint3d& q) {
                    return std::fabs((q - base).dotProduct(across) - x) < 1e-4;
                });
                if (!onFace) continue;
                auto tri = [](const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
                    return 0.5 * (b - a).crossProduct(c - a).length();
                };
                area += tri(p[0], p[1], p[2]) + tri(p[0], p[2], p[3]);
            }
            EXPECT_NEAR(area, expected, 1.0) << "face at depth " << x;
        }
        // The mantle: quads whose first edge runs across the depth; its fourth number is visible
        // exactly at the outline's corners (4 corners plus the door's two feet on the base line
        // where the outline turns up into the opening, and its two upper corners).
        int visible = 0, mantle = 0;
        for (const auto& f : g.faces) {
            const AcGePoint3d p = g.vertices[static_cast<std::size_t>(std::abs(f[0]))];
            const AcGePoint3d pBack = g.vertices[static_cast<std::size_t>(std::abs(f[3]))];
            if (f[0] <= 0 || std::fabs((pBack - p).length() - 200.0) > 1e-4) continue;
            if (std::fabs((pBack - p).dotProduct(across) - 200.0) > 1e-4) continue;
            ++mantle;
            if (f[3] > 0) ++visible;
        }
        EXPECT_GT(mantle, 0);
        EXPECT_EQ(visible, 8);
    }
}

// Damaged openings (the opening check refuses them before a drawing, a damaged drawing may still
// hold them): the body is either refused or names only vertices it has.
TEST(CVorwandBody, DamagedOpeningsNeverGiveABrokenMesh)
{
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::vector<tOpening> openings;
    } cases[] = {
        {"zero width", {window(1000, 900, 0, 1000)}},
        {"zero height", {window(1000, 900, 800, 0)}},
        {"negative width", {window(1000, 900, -800, 1000)}},
        {"negative height", {window(1000, 900, 800, -1000)}},
        {"nan position", {window(nan, 900, 800, 1000)}},
        {"nan sill", {window(1000, nan, 800, 1000)}},
        {"huge", {window(1e300, 900, 800, 1000)}},
        {"beyond the end", {window(2800, 900, 800, 1000)}},
        {"over the top", {window(1000, 2000, 800, 1000)}},
        {"under the floor", {window(1000, -500, 800, 1000)}},
        {"overlapping", {window(1000, 900, 800, 1000), window(1200, 1100, 800, 1000)}},
        {"same twice", {window(1000, 900, 800, 1000), window(1000, 900, 800, 1000)}},
        {"touching", {window(1000, 900, 800, 1000), window(1800, 900, 800, 1000)}},
        {"whole wall", {window(0, 0, 3000, 2600, 12)}},
        {"all flags", {window(1000, 900, 800, 1000, 15)}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        tNetGeometry g = outline(0);
        CVorwandBody body;
        body.depth = 200;
        if (body.build(g, k.openings) == 1) expectFacesWithinVertices(g);
    }
}
