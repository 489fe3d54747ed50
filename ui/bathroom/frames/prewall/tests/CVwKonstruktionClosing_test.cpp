// The closing passes and the end verticals of pre-walls met by other pre-walls: at a corner, coupled
// end to end, pre-assembled or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "HmVersionIs.h"
#include "VorwandCoupling.h"
#include "VwKonsHelpers.h"
#include "vwkons_frame_checks.h"
#include "vwkons_test_support.h"
#include "PreWallDrawing.h"
#include "tNetGeometry.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"

// Named: the test files are compiled together.
namespace vwclosing {

struct Spec {
    AcGePoint3d start, end;
    double depth = 200, height = 2000;
};

// An axis-aligned box in the drawing.
struct PartBox {
    AcGePoint3d lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    void add(const AcGePoint3d& p)
    {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    // The box reaches out of this one by more than t.
    bool outside(const PartBox& b, double t) const
    {
        for (int k = 0; k < 3; ++k)
            if (b.lo[k] < lo[k] - t || b.hi[k] > hi[k] + t) return true;
        return false;
    }
    // The box reaches into this one by more than t.
    bool into(const PartBox& b, double t) const
    {
        for (int k = 0; k < 3; ++k)
            if (b.hi[k] <= lo[k] + t || b.lo[k] >= hi[k] - t) return false;
        return true;
    }
};

PartBox bodyBox(AcDbObjectId id)
{
    tNetGeometry net;
    PartBox b;
    if (!getPNet(id, net)) return b;
    for (int v = 1; v <= net.vertexCount; ++v) b.add(net.vertices[static_cast<std::size_t>(v)]);
    return b;
}

std::string boxText(const PartBox& b)
{
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "(%.1f %.1f %.1f)-(%.1f %.1f %.1f)", b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y,
                  b.hi.z);
    return buffer;
}

// The parts of the frame, in the drawing: each profile's 40 x 40 box, each other part's point.
std::vector<std::pair<std::string, PartBox>> partBoxes(CVwKonstruktion& k)
{
    std::vector<std::pair<std::string, PartBox>> parts;
    auto point = [&](const char* what, const CIwKonsGeo& g) {
        if (!g.active) return;
        PartBox b;
        AcGePoint3d p = g.position;
        b.add(p.transformBy(k.toDrawing));
        parts.emplace_back(what, b);
    };
    auto profile = [&](const CIwKonsProfil* p) {
        if (!p || !p->active) return;
        PartBox b;
        const AcGeVector3d n = p->getNormal();
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int m = 0; m < 2; ++m) {
                    AcGePoint3d q = p->getStartPoint() + p->direction * (i ? p->length : 0.0) +
                                    p->side * (j ? 20.0 : -20.0) + n * (m ? 40.0 : 0.0);
                    b.add(q.transformBy(k.toDrawing));
                }
        parts.emplace_back("profile", b);
        for (const CIwKonsConnector* c : p->connectors)
            if (c) point("connector", *c);
    };
    for (VwProfileList* list : k.profileLists())
        for (CIwKonsProfil* p : *list) profile(p);
    for (CIwKonsProfil* p : k.singleProfiles()) profile(p);
    for (CIwKonsConnector* c : k.connectors) point("connector", *c);
    for (CIwKonsDoubleConnector* c : k.doubleConnectors) point("parallel connector", *c);
    for (CIwKonsWinkel* c : k.brackets) point("bracket", *c);
    return parts;
}

// The point lies in the 40 x 40 box of an active profile of the frame (within 1 mm).
bool onSomeProfile(CVwKonstruktion& k, const AcGePoint3d& at)
{
    std::vector<const CIwKonsProfil*> profiles;
    for (VwProfileList* list : k.profileLists())
        for (const CIwKonsProfil* p : *list) profiles.push_back(p);
    for (const CIwKonsProfil* p : k.singleProfiles()) profiles.push_back(p);
    for (const CIwKonsProfil* p : profiles) {
        if (!p || !p->active) continue;
        const AcGeVector3d d = at - p->getStartPoint();
        const double t = d.dotProduct(p->direction), s = d.dotProduct(p->side), n = d.dotProduct(p->getNormal());
        if (t >= -1 && t <= p->length + 1 && std::fabs(s) <= 21 && n >= -1 && n <= 41) return true;
    }
    return false;
}

}  // namespace vwclosing

using namespace vwclosing;

class VwClosingTest : public VwKonsTest {
protected:
    AcDbObjectId draw(const Spec& s)
    {
        CVorwand wall;
        shape(wall, s.start, s.end, s.depth, s.height);
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    }
    // The wall opened with its couplings, and its construction built as the driver builds it.
    struct Built {
        std::unique_ptr<CInstwand> opened;
        std::unique_ptr<CVwKonstruktion> k;
    };
    Built build(AcDbObjectId id, bool preAssembled = false)
    {
        Built b;
        b.opened.reset(openInstwand(id, 1));
        CVorwand& wall = *asVorwand(b.opened);
        detectVorwandCouplings(&wall, nullptr, 0);
        b.k = collected(wall);
        b.k->vormontage = preAssembled;
        EXPECT_TRUE(b.k->construct());
        return b;
    }
    // Every part of the frame lies in its own wall's body and out of the other walls' bodies.
    static std::vector<std::string> placementFaults(CVwKonstruktion& k, AcDbObjectId own,
                                                    const std::vector<AcDbObjectId>& others)
    {
        std::vector<std::string> faults;
        const PartBox body = bodyBox(own);
        for (const auto& [what, box] : partBoxes(k)) {
            if (body.outside(box, 0.5)) faults.push_back(what + " " + boxText(box) + " beyond the wall " + boxText(body));
            for (AcDbObjectId other : others)
                if (bodyBox(other).into(box, 0.5)) faults.push_back(what + " " + boxText(box) + " in the wall " + boxText(bodyBox(other)));
        }
        return faults;
    }
};

// A thin wall ties its front end verticals to the back at its free ends, every 500 mm at most
// above the floor height + 300: on a sloped top each end's ties stay on that end's vertical.
TEST_F(VwClosingTest, ThinWallTiesStayOnTheirEndVertical)
{
    struct Case {
        double startHeight, endHeight;
        int atStart, atEnd;  // ties expected at each end
    };
    // The floor height is 70: a 1500 mm end spreads 1130 mm in three gaps, an 800 mm end 430 in one.
    for (const Case& c : {Case{1500, 1500, 2, 2}, Case{1500, 800, 2, 0}, Case{800, 1500, 0, 2}, Case{1500, 1000, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.startHeight << " to " << c.endHeight);
        CVorwand wall;
        plain(wall, 3000, 150, c.startHeight);
        wall.height[1] = c.endHeight;
        ASSERT_TRUE(wall.computeOutline(true));
        for (int& flag : wall.roomHigh) flag = 0;
        wall.thinAgainstWall = 1;
        auto k = collected(wall);
        ASSERT_DOUBLE_EQ(k->floorBuildUp, 70);
        k->buildFrontFloorRail();
        k->buildEndVerticals();
        ASSERT_TRUE(k->frontStartVertical && k->frontEndVertical);
        int atStart = 0, atEnd = 0;
        for (const CIwKonsDoubleConnector* t : k->doubleConnectors) {
            const bool end = t->position.x > 1500;
            const CIwKonsProfil* v = end ? k->frontEndVertical : k->frontStartVertical;
            ++(end ? atEnd : atStart);
            EXPECT_GT(t->position.z, v->getStartPoint().z) << t->position.x;
            EXPECT_LT(t->position.z, v->getEndPoint().z) << t->position.x;
            EXPECT_NEAR(t->position.y, 12.5 + k->usableDepth / 2, 1e-9);
        }
        EXPECT_EQ(atStart, c.atStart);
        EXPECT_EQ(atEnd, c.atEnd);
    }
}

// Walls met by other pre-walls at a corner of a face or end to end, framed as the driver frames
// them, pre-assembled or not, drawn as placed and mirrored: no part of the frame reaches out of
// its wall or into a neighbour.
TEST_F(VwClosingTest, PartsStayInTheirWallAtCornersAndCoupledEnds)
{
    struct Scene {
        const char* name;
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> roomWalls;
        Spec other;  // the wall "a" (0,0)-(3000,0), 200 deep and 2000 high, meets
        int corner = 0;  // the other stands against a's front face at a's start (1), end (2), or its back (3, 4)
    };
    const std::pair<AcGePoint3d, AcGePoint3d> back{{-3000, 0, 0}, {6000, 0, 0}}, atStart{{0, 0, 0}, {0, -4000, 0}},
        atEnd{{3000, 0, 0}, {3000, -4000, 0}};
    const std::vector<Scene> scenes = {
        {"corner at the start, by its end", {back, atStart}, {{0, -3000, 0}, {0, -200, 0}}, 1},
        {"corner at the start, by its start", {back, atStart}, {{200, -200, 0}, {200, -3000, 0}}, 1},
        {"lower corner at the start", {back, atStart}, {{0, -3000, 0}, {0, -200, 0}, 200, 1200}, 1},
        {"corner at the end, by its end", {back, atEnd}, {{2800, -3000, 0}, {2800, -200, 0}}, 2},
        {"corner at the end, by its start", {back, atEnd}, {{3000, -200, 0}, {3000, -3000, 0}, 200, 1500}, 2},
        {"lower at the end", {back}, {{3000, 0, 0}, {5000, 0, 0}, 200, 1200}},
        {"narrower at the end", {back}, {{3000, 0, 0}, {5000, 0, 0}, 150, 2000}},
        {"lower at the start", {back}, {{-2000, 0, 0}, {0, 0, 0}, 200, 1200}},
        {"narrower and lower at the start", {back}, {{-2000, 0, 0}, {0, 0, 0}, 150, 1200}},
        {"partition, corner on its back at the start", {atStart}, {{200, 3000, 0}, {200, 0, 0}}, 3},
        {"partition, lower corner on its back at the end", {atEnd}, {{2800, 0, 0}, {2800, 3000, 0}, 200, 1200}, 4},
    };
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-5000, 0, 0), AcGeVector3d(1, 0, 0)));
    for (bool mirrored : {false, true})
        for (bool preAssembled : {false, true})
            for (const Scene& scene : scenes) {
                SCOPED_TRACE(testing::Message() << scene.name << (preAssembled ? ", pre-assembled" : "")
                                                << (mirrored ? ", mirrored" : ""));
                freshDrawing();
                GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
                std::vector<AcDbObjectId> all;
                for (const auto& [p, q] : scene.roomWalls) all.push_back(line(p, q));
                const AcDbObjectId a = draw({{0, 0, 0}, {3000, 0, 0}});
                const AcDbObjectId other = draw(scene.other);
                all.push_back(a);
                all.push_back(other);
                if (mirrored)
                    for (AcDbObjectId id : all) {
                        AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
                        ASSERT_EQ(e.openStatus(), Acad::eOk);
                        e->transformBy(mirror);
                    }
                Built b = build(a, preAssembled);
                ASSERT_TRUE(b.k);
                EXPECT_TRUE(b.k->frontStartCorner || b.k->frontEndCorner || b.k->backStartCorner || b.k->backEndCorner ||
                            b.k->startNeighbour || b.k->endNeighbour)
                    << "the walls meet";
                // At a corner the front floor rail leaves the other wall's face and its cladding
                // free (the other wall is 200 deep, the cladding 12.5), and the front end vertical
                // starts over the other wall; a mirrored wall as the wall placed.
                // Coupled end to end with a lower or narrower neighbour (flush with the back face):
                // the back vertical stands on the neighbour, the profiles through the depth leave
                // its range free.
                const CIwBlocker* n = b.k->startNeighbour ? b.k->startNeighbour : b.k->endNeighbour;
                if (n && !preAssembled) {
                    const bool start = n == b.k->startNeighbour;
                    const CIwKonsProfil* v = start ? b.k->backStartVertical : b.k->backEndVertical;
                    if (scene.other.height < 2000) {
                        ASSERT_TRUE(v && v->active);
                        EXPECT_NEAR(std::min(v->getStartPoint().z, v->getEndPoint().z), scene.other.height, 1e-6);
                    }
                    if (scene.other.depth < 200) {
                        const double free = 200 - scene.other.depth;
                        EXPECT_NEAR(n->x0, free, 1e-6);
                        std::vector<const CIwKonsProfil*> depthProfiles(
                            {start ? b.k->startFloorEndProfile : b.k->endFloorEndProfile});
                        for (const CIwKonsProfil* p : start ? b.k->startDepthProfiles : b.k->endDepthProfiles)
                            if (p->getStartPoint().z < scene.other.height) depthProfiles.push_back(p);
                        for (const CIwKonsProfil* p : depthProfiles)
                            if (p && p->active) EXPECT_LE(std::max(p->getStartPoint().y, p->getEndPoint().y), free + 1e-6);
                    }
                }
                if (scene.corner >= 3 && !preAssembled) {
                    // On the back face the rails leave the other wall's whole face free.
                    for (const CIwKonsProfil* p : b.k->backFloorRails) {
                        if (!p->active) continue;
                        if (scene.corner == 3) EXPECT_GE(std::min(p->getStartPoint().x, p->getEndPoint().x), 200 - 1e-6);
                        else EXPECT_LE(std::max(p->getStartPoint().x, p->getEndPoint().x), 2800 + 1e-6);
                    }
                }
                if (scene.corner && scene.corner < 3 && !preAssembled) {
                    const bool start = scene.corner == 1;
                    for (const CIwKonsProfil* p : b.k->frontFloorRails) {
                        if (!p->active) continue;
                        if (start) EXPECT_GE(std::min(p->getStartPoint().x, p->getEndPoint().x), 187.5 - 1e-6);
                        else EXPECT_LE(std::max(p->getStartPoint().x, p->getEndPoint().x), 2812.5 + 1e-6);
                    }
                    const CIwKonsProfil* v = start ? b.k->frontStartVertical : b.k->frontEndVertical;
                    ASSERT_TRUE(v);
                    if (scene.other.height >= 2000) EXPECT_FALSE(v->active);
                    else EXPECT_NEAR(v->getStartPoint().z, scene.other.height, 1e-6);
                    if (v->active) EXPECT_EQ(v->connectors[0], nullptr) << "no foot connector over the other wall";
                }
                std::ostringstream faults;
                for (const std::string& f : placementFaults(*b.k, a, {other})) faults << "\n  " << f;
                // Nor into the other wall's frame.
                Built o = build(other, preAssembled);
                const auto theirs = partBoxes(*o.k);
                for (const auto& [what, box] : partBoxes(*b.k))
                    for (const auto& [whatOther, boxOther] : theirs)
                        if (what == "profile" && whatOther == "profile" && boxOther.into(box, 0.5))
                            faults << "\n  profile " << boxText(box) << " in its profile " << boxText(boxOther);
                EXPECT_TRUE(faults.str().empty()) << faults.str();
            }
}

// The back floor rail of a pre-assembled partition wall: its spacing length leaves out the
// openings, and its brackets step over them, at most 800 mm of rail apart on either side. An
// opening lying beyond the outer brackets leaves out only its share of the run between them.
TEST_F(VwClosingTest, BackFloorBracketsStepOverTheOpenings)
{
    struct Case {
        const char* what;
        std::vector<tOpening> openings;
        std::vector<double> xs;  // the brackets on the back floor rail, along the wall
        double solidWalls = 0;   // both ends stand against solid walls this far off, else they are open
    };
    const tOpening window{1000, 900, 900, 1000, 0, 0, 0}, early{500, 0, 600, 2000, 0, 0, 0};
    const std::vector<Case> cases = {
        // The run lies from 212.5 to 3787.5 (3575 mm).
        {"no opening", {}, {212.5, 927.5, 1642.5, 2357.5, 3072.5, 3787.5}},
        // 2675 mm of rail: three steps of 668.75, the second and third over the window.
        {"a window", {window}, {212.5, 881.25, 2450, 3118.75, 3787.5}},
        // 2975 mm: three steps of 743.75, the first over the opening near the start.
        {"a door near the start", {early}, {212.5, 1556.25, 2300, 3043.75, 3787.5}},
        // The rail runs from 150 to 3850, cut at the doors (open to the floor: 4); the piece beyond a
        // door 205 from the end is too short to keep, so the run ends 200 before the door (350 to 2682.5): 2332.5 mm, none of it the
        // door's, two steps of 777.5.
        {"a door beyond the run's end", {tOpening{2895, 0, 900, 2000, 0, 0, 4}}, {350, 1127.5, 1905, 2682.5}, 150},
        // A door from 230 takes 480 mm of the run from 350 to 3650: 2820 mm, three steps of 705
        // past the door; no bracket at 350, in the door.
        {"a door across the run's start", {tOpening{230, 0, 600, 2000, 0, 0, 4}}, {1535, 2240, 2945, 3650}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetNorvakVarsPtr()->set(L"IW_DIST_MASSIV", c.solidWalls, 0);
        CVorwand wall;
        plain(wall, 4000, 250);
        wall.wallKind = kKindPartition;
        if (c.solidWalls > 0) wall.startCouplingKind = wall.endCouplingKind = kMassiveWall;
        wall.openings = c.openings;
        auto k = collected(wall);
        k->vormontage = true;
        k->buildFrontFloorRail();
        k->buildBackFloorRail();
        ASSERT_FALSE(k->backFloorRails.empty());
        k->addPrefabBrackets();
        std::vector<double> xs;
        for (const CIwKonsWinkel* b : k->brackets)
            if (b->direction.isEqualTo(AcGeVector3d::kYAxis)) xs.push_back(b->position.x);
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), c.xs.size()) << testing::PrintToString(xs);
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 0.01) << i;
    }
}

// A thin wall's back verticals start 300 mm up; on a wall too low for the shortest piece the
// frame keeps (65 mm) above that they are not laid, so that no profile stands upside down over
// the wall's top. Their head lies 52.5 mm under the top.
TEST_F(VwClosingTest, ThinWallTooLowForItsBackVerticals)
{
    for (double height : {300.0, 400.0, 417.5, 500.0, 1500.0}) {
        SCOPED_TRACE(height);
        CVorwand wall;
        plain(wall, 3000, 150, height);
        wall.thinAgainstWall = 1;
        auto k = collected(wall);
        k->buildFrontFloorRail();
        k->buildEndVerticals();
        for (const CIwKonsProfil* v : {k->backStartVertical, k->backEndVertical}) {
            if (height < 417.5) {
                EXPECT_EQ(v, nullptr);
                continue;
            }
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR(v->getStartPoint().z, 300, 1e-9);
            EXPECT_GT(v->getEndPoint().z, v->getStartPoint().z);
            EXPECT_LE(v->getEndPoint().z, height);
        }
    }
}

// Short pre-assembled walls between massive walls, their rails shortened by the distance to the
// massive walls: a bracket 200 mm in from a rail end that would miss the rail is left out, so no
// bracket lies off its rail or beyond the wall; longer rails keep both.
TEST_F(VwClosingTest, NoBracketOffAShortRail)
{
    struct Case {
        double length, distance;
        int kind;           // 1: a partition
        int floorBrackets;  // on the front floor rail
    };
    for (const Case& c : {Case{210, 20, 0, 0}, Case{210, 20, 1, 0}, Case{215, 0, 0, 2}, Case{300, 20, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.length << " long, " << c.distance << " from the walls, kind " << c.kind);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        GetNorvakVarsPtr()->set(L"IW_DIST_MASSIV", c.distance, 0);
        if (c.kind == 0) line({-1000, 0, 0}, {1000, 0, 0});
        line({0, 1000, 0}, {0, -1000, 0});
        line({c.length, 1000, 0}, {c.length, -1000, 0});
        const AcDbObjectId a = draw({{0, 0, 0}, {c.length, 0, 0}});
        Built b = build(a, true);
        ASSERT_EQ(b.k->vorwand->startCouplingKind, kMassiveWall);
        ASSERT_EQ(b.k->vorwand->wallKind, c.kind);
        std::ostringstream faults;
        for (const std::string& f : placementFaults(*b.k, a, {})) faults << "\n  " << f;
        int floor = 0;
        for (const CIwKonsWinkel* w : b.k->brackets) {
            if (!onSomeProfile(*b.k, w->position))
                faults << "\n  bracket off its profile at " << w->position.x << " " << w->position.y << " " << w->position.z;
            if (w->position.z < 50 && w->direction.isEqualTo(-AcGeVector3d::kYAxis)) ++floor;
        }
        EXPECT_TRUE(faults.str().empty()) << faults.str();
        EXPECT_EQ(floor, c.floorBrackets);
    }
}

// A wall coupled end to end with a narrower neighbour (flush with the back face) gets a vertical
// beside the neighbour's face. Where that face lies within a profile's width of the front end
// vertical, the two would share a place in the frame: the front end vertical serves where it
// reaches the face, else the vertical beside the face moves back to touch it. Pre-assembled or
// not, at either end.
TEST_F(VwClosingTest, OneVerticalBesideANarrowerNeighboursFace)
{
    struct Case {
        double depth;  // the neighbour's; the front end vertical spans 12.5..52.5 across the wall
        bool own;      // a vertical of its own beside the neighbour's face
    };
    for (const Case& c : {Case{150, false}, Case{140, true}, Case{120, true}, Case{108, true}, Case{107, true}, Case{60, true}})
        for (bool atEnd : {false, true})
            for (bool preAssembled : {false, true}) {
                SCOPED_TRACE(testing::Message() << "depth " << c.depth << (atEnd ? " at the end" : " at the start")
                                                << (preAssembled ? ", pre-assembled" : ""));
                freshDrawing();
                GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
                line({-3000, 0, 0}, {6000, 0, 0});
                const AcDbObjectId a = draw({{0, 0, 0}, {3000, 0, 0}});
                if (atEnd) draw({{3000, 0, 0}, {5000, 0, 0}, c.depth, 2000});
                else draw({{-2000, 0, 0}, {0, 0, 0}, c.depth, 2000});
                Built b = build(a, preAssembled);
                ASSERT_TRUE(b.k);
                const CIwBlocker* n = atEnd ? b.k->endNeighbour : b.k->startNeighbour;
                ASSERT_TRUE(n);
                ASSERT_NEAR(n->x0, 200 - c.depth, 1e-6);
                const CIwKonsProfil* front = atEnd ? b.k->frontEndVertical : b.k->frontStartVertical;
                ASSERT_TRUE(front && front->active);
                const AcGePoint3d f = front->getStartPointOffset20();
                std::vector<AcGePoint3d> verticals{f};
                int own = 0;
                for (const CIwKonsProfil* p : b.k->extraProfiles) {
                    const AcGePoint3d q = p->getStartPointOffset20();
                    if (!p->active || !p->direction.isParallelTo(AcGeVector3d::kZAxis) || std::fabs(q.x - f.x) >= 40) continue;
                    ++own;
                    EXPECT_GE(std::fabs(q.y - f.y), 40 - 1e-6) << "beside the front end vertical, not in it";
                    verticals.push_back(q);
                }
                EXPECT_EQ(own, c.own ? 1 : 0);
                bool backed = false;
                for (const AcGePoint3d& q : verticals) backed = backed || std::fabs(q.y - n->x0) <= 20 + 1e-6;
                EXPECT_TRUE(backed) << "a vertical spans the neighbour's face";
            }
}

// A door (an opening standing on the floor) of a wall against a room wall: no part of the frame
// reaches below the wall's base, whatever its width, pre-assembled or not.
TEST_F(VwClosingTest, NothingBelowTheBaseAtADoor)
{
    for (double width : {150.0, 300.0, 450.0, 600.0, 900.0})
        for (bool preAssembled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "door " << width << (preAssembled ? ", pre-assembled" : ""));
            CVorwand wall;
            plain(wall);
            wall.openings.push_back(tOpening{1000, 0, width, 1500, 0, 0, 4});
            auto k = collected(wall);
            k->vormontage = preAssembled;
            ASSERT_TRUE(k->construct());
            ASSERT_EQ(k->openingBlocks.size(), 1u);
            std::ostringstream faults;
            for (const auto& [what, box] : partBoxes(*k))
                if (box.lo.z < -0.5) faults << "\n  " << what << " " << boxText(box);
            EXPECT_TRUE(faults.str().empty()) << faults.str();
        }
}

// The floor end profile of a wall coupled with a narrower neighbour runs from behind the front
// floor rail (52.5 across the wall) at most to the neighbour's face, and is left out where that is
// shorter than the shortest piece the frame keeps (65), pre-assembled as without pre-assembly.
TEST_F(VwClosingTest, FloorEndProfileUpToANarrowerNeighboursFace)
{
    struct Case {
        double depth;   // the neighbour's; its face lies at 200 - depth
        bool room;      // for the shortest piece between the floor rail and the face
    };
    for (const Case& c : {Case{150, false}, Case{140, false}, Case{100, false}, Case{80, true}, Case{60, true}})
        for (bool atEnd : {false, true})
            for (bool preAssembled : {false, true}) {
                SCOPED_TRACE(testing::Message() << "depth " << c.depth << (atEnd ? " at the end" : " at the start")
                                                << (preAssembled ? ", pre-assembled" : ""));
                freshDrawing();
                GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
                line({-3000, 0, 0}, {6000, 0, 0});
                const AcDbObjectId a = draw({{0, 0, 0}, {3000, 0, 0}});
                if (atEnd) draw({{3000, 0, 0}, {5000, 0, 0}, c.depth, 2000});
                else draw({{-2000, 0, 0}, {0, 0, 0}, c.depth, 2000});
                Built b = build(a, preAssembled);
                ASSERT_TRUE(b.k);
                const CIwKonsProfil* p = atEnd ? b.k->endFloorEndProfile : b.k->startFloorEndProfile;
                if (!c.room) {
                    EXPECT_FALSE(p && p->active) << "from " << p->getStartPoint().y << " to " << p->getEndPoint().y;
                } else if (p && p->active) {
                    EXPECT_NEAR(p->getStartPoint().y, 52.5, 1e-6);
                    EXPECT_LE(p->getEndPoint().y, 200 - c.depth + 1e-6);
                    EXPECT_GE(p->length, 65 - 1e-6);
                }
                if (preAssembled && c.room) EXPECT_TRUE(p && p->active) << "the floor end profile belongs there";
            }
}

namespace vwclosing {

// A wall coupled end to end with a narrower neighbour, pre-assembled or not, at either end: no
// profile of its frame crosses another (the depth profiles at the coupled end stop at the
// vertical beside the neighbour's face).
TEST_F(VwClosingTest, NoProfileCrossesAnotherBesideANarrowerNeighbour)
{
    for (double depth : {150.0, 120.0, 100.0})
        for (bool atEnd : {false, true})
            for (bool preAssembled : {false, true}) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << (atEnd ? " at the end" : " at the start")
                                                << (preAssembled ? ", pre-assembled" : ""));
                freshDrawing();
                GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
                line({-3000, 0, 0}, {6000, 0, 0});
                const AcDbObjectId a = draw({{0, 0, 0}, {3000, 0, 0}});
                if (atEnd) draw({{3000, 0, 0}, {5000, 0, 0}, depth, 2000});
                else draw({{-2000, 0, 0}, {0, 0, 0}, depth, 2000});
                Built b = build(a, preAssembled);
                ASSERT_TRUE(b.k);
                std::ostringstream faults;
                for (const std::string& f : frameOverlapFaults(*b.k)) faults << "\n  " << f;
                EXPECT_TRUE(faults.str().empty()) << faults.str();
            }
}

}  // namespace vwclosing

// Pre-assembled walls whose rails are cut at a door or window: a door near an end leaves a rail
// piece shorter than the bracket inset there, and the back top rail of a wall against a wall is
// cut at every opening. The brackets of a run stand on its pieces, never in the gap of an opening.
TEST_F(VwClosingTest, NoBracketInTheGapOfACutRail)
{
    struct Case {
        int kind;           // 1: a partition
        double position;    // of the opening along the wall
        double sill;        // 0: a door
    };
    const std::vector<Case> cases = {
        {0, 100, 0}, {0, 200, 0}, {0, 1000, 0}, {0, 2900, 0}, {1, 100, 0}, {1, 2900, 0},
        {0, 200, 900}, {0, 1000, 900}, {0, 2900, 900}, {1, 1000, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", opening at " << c.position << ", sill " << c.sill);
        CVorwand wall;
        plain(wall, 4000, 250, 2500);
        wall.wallKind = c.kind;
        wall.preAssembly = 1;
        wall.openings = {tOpening{c.position, c.sill, 900, c.sill > 0 ? 1200.0 : 2000.0, 0, 0, 0}};
        auto k = collected(wall);
        k->vormontage = true;
        ASSERT_TRUE(k->construct());
        ASSERT_EQ(wall.openings.size(), 1u);
        std::ostringstream faults;
        int onFloor = 0;
        for (const CIwKonsWinkel* b : k->brackets) {
            if (!onSomeProfile(*k, b->position))
                faults << "\n  bracket on no profile at " << b->position.x << " " << b->position.y << " " << b->position.z;
            if (b->position.z < 50) ++onFloor;
        }
        EXPECT_TRUE(faults.str().empty()) << faults.str();
        EXPECT_GE(onFloor, 4);
    }
}

// In the edition that couples a pre-assembled wall to a pre-wall below it, parallel connectors
// take the place of the floor brackets, half the installation-wall distance along the wall from
// their point on the rail: each one belongs to a piece of the floor rail, none to the gap of a
// door near an end.
TEST_F(VwClosingTest, ParallelConnectorsUnderTheFloorRailPiecesOnly)
{
    setHmVersion(5);
    resetHmVersion5Cache();
    const double g = vwkons::halfDistInstwand();
    for (double position : {100.0, 1000.0, 2900.0}) {
        SCOPED_TRACE(position);
        CVorwand wall;
        plain(wall, 4000, 250, 2500);
        wall.wallKind = kKindPartition;
        wall.preAssembly = 1;
        wall.lowerWallId = line({0, 50000, 0}, {10, 50000, 0}, L"0");
        wall.openings = {tOpening{position, 0, 900, 2000, 0, 0, 0}};
        auto k = collected(wall);
        k->vormontage = true;
        ASSERT_TRUE(k->construct());
        std::ostringstream faults;
        int under = 0;
        for (const CIwKonsDoubleConnector* c : k->doubleConnectors) {
            if (c->position.z > 0) continue;
            ++under;
            bool onPiece = false;
            for (const VwProfileList* rails : {&k->frontFloorRails, &k->backFloorRails})
                for (const CIwKonsProfil* p : *rails)
                    if (p->active && p->getStartPointOffset20().x - 0.1 <= c->position.x - g &&
                        c->position.x - g <= p->getEndPointOffset20().x + 0.1)
                        onPiece = true;
            if (!onPiece) faults << "\n  parallel connector under no rail piece at " << c->position.x;
        }
        EXPECT_TRUE(faults.str().empty()) << faults.str();
        EXPECT_GE(under, 6);
    }
    setHmVersion(0);
    resetHmVersion5Cache();
}

// A partition's back horizontals are bracketed as one run from the first to the last; holders of
// modules at different heights leave that run's line in the air between them, where no bracket
// can hold anything.
TEST_F(VwClosingTest, BackHorizontalBracketsStandOnTheHorizontals)
{
    CVorwand wall;
    plain(wall, 4000, 250, 2500);
    wall.wallKind = kKindPartition;
    wall.preAssembly = 1;
    auto k = collected(wall);
    k->vormontage = true;
    for (const auto& [x0, x1, top] : {std::tuple{600.0, 1400.0, 1000.0}, std::tuple{2200.0, 3000.0, 1500.0}}) {
        CIwBlocker m;
        m.x0 = x0;
        m.x1 = x1;
        m.zBottom = 300;
        m.zTop = top;
        m.flags = CIwBlocker::kHolderAbove;
        k->backModules.push_back(m);
    }
    k->frameModules();
    ASSERT_EQ(k->backHorizontals.size(), 2u);
    k->addPrefabBrackets();
    int held = 0;
    for (const CIwKonsWinkel* b : k->brackets) {
        if (!b->direction.isEqualTo(-AcGeVector3d::kZAxis)) continue;
        EXPECT_TRUE(onSomeProfile(*k, b->position)) << b->position.x << " " << b->position.z;
        ++held;
    }
    EXPECT_EQ(held, 2);
}

// The end verticals of a pre-assembled wall between massive walls are bracketed from the floor
// up; a frame set higher above the floor (its floor distance) starts its verticals higher, and
// their brackets follow them instead of hanging under their feet.
TEST_F(VwClosingTest, EndVerticalBracketsStandOnTheVerticalAtAnyFloorDistance)
{
    for (int kind : {0, 1})
        for (double distance : {0.0, 100.0, 250.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", floor distance " << distance);
            GetNorvakVarsPtr()->set(L"IW_DIST_BODEN", distance, 0);
            CVorwand wall;
            plain(wall, 3000, 250, 2500);
            wall.wallKind = kind;
            wall.preAssembly = 1;
            wall.startCouplingKind = wall.endCouplingKind = kMassiveWall;
            auto k = collected(wall);
            k->vormontage = true;
            ASSERT_TRUE(k->construct());
            ASSERT_NE(k->frontStartVertical, nullptr);
            const double foot = k->frontStartVertical->getStartPoint().z, head = k->frontStartVertical->getEndPoint().z;
            std::vector<double> zs;
            for (const CIwKonsWinkel* b : k->brackets)
                if (b->position.x < 100 && b->direction.isEqualTo(-AcGeVector3d::kYAxis) &&
                    b->getNormal().isEqualTo(AcGeVector3d::kXAxis))
                    zs.push_back(b->position.z);
            std::sort(zs.begin(), zs.end());
            ASSERT_GE(zs.size(), 2u) << foot << ".." << head;
            for (double z : zs) EXPECT_TRUE(foot <= z && z <= head) << z << " beside " << foot << ".." << head;
            for (std::size_t i = 1; i < zs.size(); ++i) EXPECT_LE(zs[i] - zs[i - 1], 800.0 + 1e-9);
        }
}

// A thin wall's ties at the bounds of their count: the span over the floor height + 300 that is
// one step long gets none, two steps get one halfway up, a little more gets two; the same for a
// wall turned and placed far from the origin, where the top's height carries rounding.
TEST_F(VwClosingTest, ThinWallTiesAtTheBoundsOfTheirCount)
{
    struct Case {
        double height;
        int ties;  // per free end
    };
    const Case cases[] = {{860, 0}, {870, 0}, {1370, 1}, {1371, 2}, {1870, 2}, {1871, 3}};
    const struct {
        double angle;
        AcGePoint3d start;
    } placements[] = {{0.0, {0, 0, 0}}, {0.5235987755982988, {1234567.891, -2345678.912, 0}},
                      {2.5, {-9876543.21, 8765432.1, 0}}};
    for (const auto& place : placements)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "height " << c.height << " angle " << place.angle << " at "
                                            << place.start.x);
            CVorwand wall;
            const AcGePoint3d end = place.start + 3000.0 * AcGeVector3d(std::cos(place.angle), std::sin(place.angle), 0);
            shape(wall, place.start, end, 150, c.height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.thinAgainstWall = 1;
            auto k = collected(wall);
            ASSERT_DOUBLE_EQ(k->floorBuildUp, 70);
            k->buildFrontFloorRail();
            k->buildEndVerticals();
            ASSERT_EQ(k->doubleConnectors.size(), 2u * static_cast<std::size_t>(c.ties));
            if (c.ties == 1)
                for (const CIwKonsDoubleConnector* t : k->doubleConnectors) EXPECT_NEAR(t->position.z, 870, 1e-6);
        }
}
