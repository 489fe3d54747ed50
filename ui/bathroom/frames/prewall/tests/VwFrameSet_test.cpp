// A generated set of pre-walls drawn through the wall classes, framed like the driver frames
// them (couplings detected, collected, constructed): every frame is closed, no two profiles
// overlap and every opening is framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cfloat>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>

#include "VorwandCoupling.h"
#include "vwkons_frame_checks.h"
#include "vwkons_test_support.h"
#include "PreWallDrawing.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint2d.h"
#include "AcGeVector2d.h"
#include "tNetGeometry.h"

namespace {

struct WallSpec {
    AcGePoint3d start, end;
    double depth, height;
    int form;
    int kind;  // 1: partition wall (free in the room), 0: against a room wall along its base line
    std::vector<tOpening> openings;
};

}  // namespace

class VwFrameSetTest : public VwKonsTest {
protected:
    AcDbObjectId draw(const WallSpec& spec)
    {
        CVorwand wall;
        shape(wall, spec.start, spec.end, spec.depth, spec.height, spec.form);
        if (spec.form == 1 || spec.form == 2) {
            wall.height[2] = spec.height + 300;
            wall.height[3] = spec.height + 300;
            wall.ridge1Position = wall.length / 3;
            wall.ridge2Position = 2 * wall.length / 3;
            if (spec.form == 1) wall.ridge1Position = wall.length / 2;
        }
        if (spec.form == 3) wall.inclination = 55.0 * 3.14159265358979323846 / 180.0;
        EXPECT_TRUE(wall.computeOutline(true));
        wall.openings = spec.openings;
        if (spec.kind == 0) line(spec.start, spec.end);
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    }
    // The frame of a drawn wall as the driver builds it in memory; the faults found.
    std::vector<std::string> frameFaults(AcDbObjectId id, int kind, std::string& summary)
    {
        std::unique_ptr<CInstwand> opened(openInstwand(id, 1));
        if (!opened || !asVorwand(opened)) return {"wall does not open"};
        CVorwand& wall = *asVorwand(opened);
        EXPECT_EQ(wall.wallKind, kind);
        detectVorwandCouplings(&wall, nullptr, 0);
        auto k = collected(wall);
        EXPECT_TRUE(k->construct());
        std::vector<std::string> faults;
        // Form 3 (a top inclined by 50 degrees or more) is built otherwise: under its closed top
        // the front verticals stop the cladding thickness below the top rail, and on a partition
        // wall the back verticals reach c x tan(inclination) into the back top rail. Only its
        // openings are checked.
        if (wall.formCode != 3) {
            faults = frameClosedFaults(*k);
            for (const std::string& f : frameOverlapFaults(*k)) faults.push_back(f);
        }
        for (const std::string& f : frameOpeningFaults(*k)) faults.push_back(f);
        if (getenv("VW_DUMP")) {
            for (VwProfileList* list : k->profileLists())
                for (CIwKonsProfil* p : *list)
                    if (p->active)
                        std::printf("P %.1f %.1f %.1f -> %.1f %.1f %.1f n %.2f %.2f %.2f\n", p->getStartPoint().x,
                                    p->getStartPoint().y, p->getStartPoint().z, p->getEndPoint().x, p->getEndPoint().y,
                                    p->getEndPoint().z, p->getNormal().x, p->getNormal().y, p->getNormal().z);
            for (CIwKonsProfil* p : k->singleProfiles())
                if (p && p->active)
                    std::printf("S %.1f %.1f %.1f -> %.1f %.1f %.1f\n", p->getStartPoint().x, p->getStartPoint().y,
                                p->getStartPoint().z, p->getEndPoint().x, p->getEndPoint().y, p->getEndPoint().z);
        }
        std::ostringstream s;
        s << "form " << wall.formCode << " L " << wall.length << " H " << wall.height[0] << " D " << wall.depth
          << " kind " << wall.wallKind << " openings " << wall.openings.size();
        summary = s.str();
        return faults;
    }
    void expectSound(const std::vector<std::pair<AcDbObjectId, int>>& walls)
    {
        for (const auto& [id, kind] : walls) {
            std::string summary;
            const std::vector<std::string> faults = frameFaults(id, kind, summary);
            std::ostringstream all;
            for (const std::string& f : faults) all << "\n  " << f;
            EXPECT_TRUE(faults.empty()) << summary << all.str();
        }
    }
};

TEST_F(VwFrameSetTest, SingleWallsOfEveryFormWithOpenings)
{
    const tOpening window{600, 900, 600, 700, 0, 0, 0};
    const tOpening door{1500, 0, 900, 1500, 0, 0, 0};
    const tOpening niche{400, 600, 500, 400, 80, 0, 0};
    std::vector<std::pair<AcDbObjectId, int>> walls;
    double y = 0;
    for (int kind : {0, 1}) {
        for (int form : {0, 1, 2, 3}) {
            for (double length : {1000.0, 2450.0, 4000.0}) {
                for (double height : {1200.0, 2000.0}) {
                    WallSpec spec{AcGePoint3d(0, y, 0), AcGePoint3d(length, y, 0), 200, height, form, kind, {}};
                    if (form == 0 && length > 2000) spec.openings = {window, door};
                    if (form == 0 && length == 1000) spec.openings = {niche};
                    walls.emplace_back(draw(spec), kind);
                    y += 2000;
                }
            }
        }
    }
    expectSound(walls);
}

TEST_F(VwFrameSetTest, RowCoupledEndToEnd)
{
    std::vector<std::pair<AcDbObjectId, int>> walls;
    for (int i = 0; i < 3; ++i) {
        WallSpec spec{AcGePoint3d(2000.0 * i, 0, 0), AcGePoint3d(2000.0 * (i + 1), 0, 0), 200, 2000, 0, 0, {}};
        if (i == 1) spec.openings = {tOpening{600, 800, 700, 600, 0, 0, 0}};
        walls.emplace_back(draw(spec), 0);
        WallSpec partition = spec;
        partition.start.y = partition.end.y = 4000;
        partition.kind = 1;
        walls.emplace_back(draw(partition), 1);
    }
    expectSound(walls);
}

TEST_F(VwFrameSetTest, InnerCornerAndPartitionWall)
{
    std::vector<std::pair<AcDbObjectId, int>> walls;
    // Along X, then from its end down -Y: the second wall's start stands against the first.
    walls.emplace_back(draw({AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), 200, 2000, 0, 0, {}}), 0);
    walls.emplace_back(draw({AcGePoint3d(3000, -200, 0), AcGePoint3d(3000, -2200, 0), 200, 2000, 0, 0, {}}), 0);
    walls.emplace_back(draw({AcGePoint3d(0, 5000, 0), AcGePoint3d(2500, 5000, 0), 250, 2000, 0, 1,
                             {tOpening{800, 900, 600, 600, 0, 0, 0}}}),
                       1);
    expectSound(walls);
}

// A wall standing with its end against the front face of a higher wall: over the lower wall's
// top a rail carries the higher wall's cladding, unless the higher wall's own top rail already
// lies there; the two never take the same place.
TEST_F(VwFrameSetTest, TheRailOverALowerCornerWallKeepsOutOfTheTopRail)
{
    const struct {
        double height;  // of the corner wall, the other being 2000 high under 12.5 of cladding
        int upperRails;
    } cases[] = {{1959, 0}, {1920, 0}, {1907.5, 1}, {1800, 1}, {1961, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner wall " << c.height << " high");
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        const AcDbObjectId high = draw({AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), 200, 2000, 0, 0, {}});
        draw({AcGePoint3d(3000, -200, 0), AcGePoint3d(3000, -2200, 0), 300, c.height, 0, 0, {}});
        std::string summary;
        for (const std::string& f : frameFaults(high, 0, summary)) ADD_FAILURE() << f;
        std::unique_ptr<CInstwand> opened(openInstwand(high, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        ASSERT_TRUE(k->frontEndCorner) << "the corner wall stands against the front face";
        int upper = 0;
        for (const CIwKonsProfil* p : k->extraProfiles)
            upper += p->active && std::fabs(p->direction.x) > 0.99 && std::fabs(p->getStartPoint().z - c.height - 20) < 1e-6;
        EXPECT_EQ(upper, c.upperRails);
    }
}

// Parts that do not depend on the level or that another pass has laid are made once: the short
// holders on the back of a thin wall (1100 to 1250, the same at every level of its back rails),
// and the profile through the depth at the head of a vertical beside an opening open to the top
// (laid by the opening pass). Laid again, two profiles would take the same room.
TEST_F(VwFrameSetTest, NothingLaidTwice)
{
    std::vector<std::pair<AcDbObjectId, int>> walls;
    walls.emplace_back(draw({AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), 120, 3500, 0, 0, {}}), 0);
    walls.emplace_back(draw({AcGePoint3d(0, 4000, 0), AcGePoint3d(3000, 4000, 0), 200, 2000, 0, 0,
                             {tOpening{1000, 900, 600, 1100, 0, 0, 0}}}),
                       0);
    expectSound(walls);
    std::unique_ptr<CInstwand> thin(openInstwand(walls[0].first, 1));
    ASSERT_TRUE(asVorwand(thin.get()) && asVorwand(thin.get())->thinAgainstWall);
    auto k = collected(*asVorwand(thin.get()));
    ASSERT_TRUE(k->construct());
    int holders = 0, rails = 0;
    for (const CIwKonsProfil* p : k->backHorizontals) {
        if (std::fabs(p->direction.z) > 0.99) ++holders;
        else ++rails;
    }
    // The overlap check above finds holders laid at every level; here the wall shows it has
    // several levels and holders at all.
    EXPECT_GT(rails, 1) << "back rails at more than one level";
    EXPECT_GT(holders, 0);
}

// On the back of a pre-assembled wall against a room wall the holding rail of a level and the
// rail over or under an opening take one line: where the level lies near the opening's top or
// bottom the holding rail gives way to the opening's rail instead of lying in it, and outside the
// opening's rail the level is still held.
TEST_F(VwFrameSetTest, BackHoldingRailGivesWayToTheRailsOfAnOpening)
{
    // A wall 2487 high has its holding rail level at 1270 (its rail takes 1250..1290).
    struct Case {
        const char* what;
        double sill, height;
    } const cases[] = {
        {"top 17.5 over the level", 501, 774},
        {"top 40 under the level", 501, 716.5},
        {"top 25 under the rail", 501, 711.5},
        {"bottom 10 under the level", 1272.5, 400},
        {"bottom 30 over the level", 1312.5, 400},
        {"top far over the level", 501, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        const AcGePoint3d a(4587, 0, 0), b(0, 0, 0);
        line(a, b);
        CVorwand wall;
        shape(wall, a, b, 150, 2487);
        for (int& flag : wall.roomHigh) flag = 0;
        wall.preAssembly = 1;
        wall.openings = {tOpening{1087, c.sill, 678, c.height, 0, 0, 0}};
        ASSERT_TRUE(wall.computeOutline(true));
        ASSERT_EQ(drawPreWall(wall), 1);
        std::unique_ptr<CInstwand> opened(openInstwand(wall.entityId, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        std::ostringstream list;
        for (const std::string& f : frameOverlapFaults(*k)) list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        // The level's line on the back, 1270: held from the first to the last rail end, with no
        // gap wider than the opening's rails leave.
        std::vector<std::pair<double, double>> pieces;
        for (const VwProfileList* l : {&k->backHorizontals, &k->backOpeningUpperRails, &k->backOpeningLowerRails})
            for (const CIwKonsProfil* p : *l)
                if (p->active && std::fabs(p->direction.x) > 0.99 && std::fabs(p->getStartPoint().z - 1270) < kProfileWidth)
                    pieces.emplace_back(std::min(p->getStartPoint().x, p->getEndPoint().x),
                                        std::max(p->getStartPoint().x, p->getEndPoint().x));
        std::sort(pieces.begin(), pieces.end());
        ASSERT_FALSE(pieces.empty()) << "a holding rail at the level";
        double reached = pieces.front().second;
        for (const auto& [from, to] : pieces) {
            const double opening = 678 + 2 * 12.5 + 2 * kProfileWidth + 0.5;  // the clad opening's cut
            EXPECT_LE(from - reached, opening) << "the level's line is left open from " << reached << " to " << from;
            reached = std::max(reached, to);
        }
    }
}

// On a single-sided wall the opening pass ties each edge vertical of an opening to the back by a
// profile through the depth 20 over its top and 20 under its bottom. A level of profiles through
// the depth passing within a profile's width of one of those leaves that vertical to it instead of
// laying a second profile partly in its place, and keeps its profiles at the other verticals.
TEST_F(VwFrameSetTest, LevelGivesWayToTheCrossProfilesOfAnOpening)
{
    struct Case {
        const char* what;
        int preAssembly;
        double crossOffLevel;  // the opening's cross profile (centre) less the level
        bool topCross;         // that cross profile lies over the opening, else under it
        bool levelAtEdges;     // the level keeps its profiles at the opening's verticals
    } const cases[] = {
        {"pre-assembled, top cross 27.5 under the level", 1, -27.5, true, false},
        {"pre-assembled, top cross 80 under the level", 1, -80, true, true},
        {"top cross 27.5 under the level", 0, -27.5, true, false},
        {"bottom cross 30 over the level", 0, 30, false, false},
        {"bottom cross 45 over the level", 0, 45, false, true},
    };
    const double length = 1885, depth = 250, height = 2135, cladding = 12.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drawWall = [&](const std::vector<tOpening>& openings) {
            freshDrawing();
            GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", cladding, 0);
            line(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 4000, 0));
            CVorwand wall;
            shape(wall, AcGePoint3d(0, 120, 0), AcGePoint3d(0, 120 + length, 0), depth, height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.preAssembly = c.preAssembly;
            wall.openings = openings;
            EXPECT_TRUE(wall.computeOutline(true));
            EXPECT_EQ(drawPreWall(wall), 1);
            return wall.entityId;
        };
        // The level lies 1200 over the frame's base.
        double level = 0.0;
        {
            std::unique_ptr<CInstwand> probe(openInstwand(drawWall({}), 1));
            ASSERT_TRUE(probe && asVorwand(probe));
            level = collected(*asVorwand(probe))->floorBuildUp + 1200;
        }
        // The cross profiles lie 20 over the clad top and 20 under the clad bottom.
        const double cross = level + c.crossOffLevel;
        const double sill = c.topCross ? 780 : cross + kHalfProfile + cladding;
        const double top = c.topCross ? cross - kHalfProfile - cladding : sill + 450;
        const tOpening window{1049, sill, 606, top - sill, 0, 0, 0};
        std::unique_ptr<CInstwand> opened(openInstwand(drawWall({window}), 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        ASSERT_EQ(k->openingBlocks.size(), 1u);
        std::ostringstream list;
        for (const std::string& f : frameOverlapFaults(*k)) list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        const CIwBlocker& o = k->openingBlocks[0];
        int atEdges = 0, elsewhere = 0;
        for (const CIwKonsProfil* p : k->crossProfiles) {
            if (!p->active || std::fabs(p->getStartPoint().z - level) > 1.0) continue;
            const double x = p->getStartPointOffset20().x;
            if (std::fabs(x - (o.x0 - kHalfProfile)) < kProfileWidth || std::fabs(x - (o.x1 + kHalfProfile)) < kProfileWidth)
                ++atEdges;
            else
                ++elsewhere;
        }
        EXPECT_EQ(atEdges, c.levelAtEdges ? 2 : 0);
        EXPECT_GT(elsewhere, 0) << "the level keeps its other profiles";
    }
}

// A wall whose end stands in a room's corner, another wall of the room standing with its start
// against the first one's front face there. An opening of the first wall reaching across that
// face keeps its framing: its edge vertical beyond the face stands on the floor rail, and the
// corner's border vertical, which would stand inside the opening beside the opening's posts, and
// the rail over a lower corner wall leave the place to it. An opening clear of the face leaves
// the corner as it was.
TEST_F(VwFrameSetTest, OpeningAcrossTheFaceOfACornerWallKeepsItsFraming)
{
    struct Case {
        const char* what;
        double height, cornerHeight;  // of the wall, and of the wall standing in the corner
        int preAssembly;
        tOpening opening;
        bool cornerVertical;  // a vertical stands at the corner wall's face
    } const cases[] = {
        {"a niche on the back reaching 50 behind a higher corner wall", 1332, 2367, 0,
         tOpening{2200, 386, 550, 528, 73, 1, 0}, false},
        {"a window ending 5 before a lower corner wall", 2020, 1450, 1, tOpening{2000, 551, 695, 414, 0, 0, 0}, false},
        {"a window ending 5 before a lower corner wall, not pre-assembled", 2020, 1450, 0,
         tOpening{2000, 551, 695, 414, 0, 0, 0}, false},
        {"a window clear of the corner wall", 2020, 1450, 1, tOpening{1500, 551, 695, 414, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        // The room's walls: along X behind the first wall, and across its end.
        line(AcGePoint3d(-1000, 0, 0), AcGePoint3d(3000, 0, 0));
        line(AcGePoint3d(3000, 0, 0), AcGePoint3d(3000, -4000, 0));
        auto drawWall = [&](const AcGePoint3d& from, const AcGePoint3d& to, double depth, double height, int preAssembly,
                            const std::vector<tOpening>& openings) {
            CVorwand wall;
            shape(wall, from, to, depth, height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.preAssembly = preAssembly;
            wall.openings = openings;
            EXPECT_TRUE(wall.computeOutline(true));
            EXPECT_EQ(joinPreWall(wall), 1);
            EXPECT_EQ(drawPreWall(wall), 1);
            return wall.entityId;
        };
        // The first wall's body lies towards -Y; the corner wall, 300 deep, covers its front face
        // from 2700 to 3000.
        const AcDbObjectId first = drawWall(AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), 250, c.height, c.preAssembly,
                                            {c.opening});
        drawWall(AcGePoint3d(3000, -250, 0), AcGePoint3d(3000, -2500, 0), 300, c.cornerHeight, 0, {});
        std::unique_ptr<CInstwand> opened(openInstwand(first, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        ASSERT_TRUE(k->frontEndCorner) << "the corner wall stands against the front face";
        ASSERT_NEAR(k->frontEndCorner->x0, 2700, 1e-6);
        ASSERT_EQ(k->openingBlocks.size(), 1u);
        std::ostringstream list;
        for (auto check : {frameOverlapFaults, frameOpeningFaults})
            for (const std::string& f : check(*k)) list << "\n  " << f;
        for (const std::string& f : frameClosedFaults(*k, [&](const AcGePoint3d& foot) {
                 return std::fabs(foot.z - c.cornerHeight) <= 1.0;  // the end vertical over the corner wall
             }))
            list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        bool atFace = false;
        for (const CIwKonsProfil* v : k->frontVerticals)
            atFace = atFace || (v->active && std::fabs(v->getStartPointOffset20().x - (2700 - kHalfProfile)) < 1e-6);
        EXPECT_EQ(atFace, c.cornerVertical);
    }
}

// A wall continuing a lower, shallower wall end to end is closed over the lower one's top by a
// profile through its depth; the row of depth profiles up its open end leaves that place to it
// instead of laying a second profile beside it, and keeps its other heights.
TEST_F(VwFrameSetTest, EndRowLeavesThePlaceOverALowerNeighbourToItsProfile)
{
    // The row of the high wall's end lies at 1141; the profile over the lower wall at its top + 20.
    struct Case {
        const char* what;
        double lowerHeight;
        bool rowKept;  // the row's own profile at 1141 is laid
    } const cases[] = {
        {"lower top 5 under the row", 1136, false},
        {"lower top 9 over the row", 1150, false},
        {"lower top far under the row", 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        line(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 4000, 0));
        auto draw = [&](double from, double to, double depth, double height, int preAssembly) {
            CVorwand wall;
            shape(wall, AcGePoint3d(0, from, 0), AcGePoint3d(0, to, 0), depth, height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.preAssembly = preAssembly;
            EXPECT_TRUE(wall.computeOutline(true));
            EXPECT_EQ(joinPreWall(wall), 1);
            EXPECT_EQ(drawPreWall(wall), 1);
            return wall.entityId;
        };
        draw(200, 1509, 150, c.lowerHeight, 0);
        const AcDbObjectId high = draw(1509, 3359, 200, 2212, 1);
        std::unique_ptr<CInstwand> opened(openInstwand(high, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        std::ostringstream list;
        for (const std::string& f : frameOverlapFaults(*k)) list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        int over = 0;
        for (const CIwKonsProfil* p : k->extraProfiles)
            if (p->active && std::fabs(p->direction.y) > 0.99 && p->getStartPoint().x < 100) ++over;
        EXPECT_EQ(over, 1) << "the profile over the lower wall";
        bool row = false;
        for (const CIwKonsProfil* p : k->startDepthProfiles) row = row || std::fabs(p->getStartPoint().z - 1141) < 1.0;
        EXPECT_EQ(row, c.rowKept);
    }
}

// A wall starting in a room's inner corner in a mitre with a lower wall is open above that wall:
// its front face starts a depth further along than its back face. The row of depth profiles up
// that end stands behind the cladding of the mitred face, in the wall's own half of the mitre,
// below the lower wall's top and above it. So does the row of a partition wall starting in a
// mitre with another partition wall.
TEST_F(VwFrameSetTest, EndRowAtAMitreOverALowerWallStaysInTheWall)
{
    struct Case {
        double depth, lowerHeight;
        int preAssembly;
        bool partition;
    } const cases[] = {{150, 1846, 1, false}, {250, 1846, 1, false}, {250, 1000, 0, false},
                       {250, 600, 0, false},  {250, 1200, 1, true},  {250, 1200, 0, true}};
    const double W = 4784, cladding = 12.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.partition ? "partition" : "wall") << " depth " << c.depth << " lower wall "
                                        << c.lowerHeight << " high, pre " << c.preAssembly);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", cladding, 0);
        auto draw = [&](const AcGePoint3d& from, const AcGePoint3d& to, double height, int preAssembly) {
            CVorwand wall;
            shape(wall, from, to, c.depth, height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.preAssembly = preAssembly;
            if (c.partition) wall.wallKind = 1;
            EXPECT_TRUE(wall.computeOutline(true));
            EXPECT_EQ(joinPreWall(wall), 1);
            EXPECT_EQ(drawPreWall(wall), 1);
            return wall.entityId;
        };
        AcDbObjectId checked;
        if (c.partition) {
            // The wall checked is the lower one, starting where the first one ends.
            draw(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0), 2400, 0);
            checked = draw(AcGePoint3d(2000, 0, 0), AcGePoint3d(2000, -2000, 0), c.lowerHeight, c.preAssembly);
        } else {
            line(AcGePoint3d(W, 0, 0), AcGePoint3d(0, 0, 0));
            line(AcGePoint3d(W, 2436, 0), AcGePoint3d(W, 0, 0));
            draw(AcGePoint3d(W, 2136, 0), AcGePoint3d(W, 0, 0), c.lowerHeight, 0);
            checked = draw(AcGePoint3d(W, 0, 0), AcGePoint3d(1651, 0, 0), 2560, c.preAssembly);
        }
        std::unique_ptr<CInstwand> opened(openInstwand(checked, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        ASSERT_TRUE(k->isStartOpen());
        if (!c.partition) ASSERT_TRUE(k->startNeighbour);
        ASSERT_LT(k->startSkew, -1.0) << "the front face starts further along than the back face";
        std::ostringstream list;
        for (const std::string& f : frameOverlapFaults(*k)) list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        // The mitred face, and the cladding on it, at a depth y.
        auto face = [&](double y) { return k->frontStartBase.x + k->startSkew * y / c.depth + cladding; };
        int row = 0;
        for (const CIwKonsProfil* p : k->startDepthProfiles) {
            if (!p->active) continue;
            ++row;
            for (double t : {0.0, p->length})
                for (double side : {-kHalfProfile, kHalfProfile})
                    for (double normal : {0.0, kProfileWidth}) {
                        const AcGePoint3d corner =
                            p->getStartPoint() + p->direction * t + p->side * side + p->getNormal() * normal;
                        EXPECT_GE(corner.x, face(corner.y) - 1e-6)
                            << "a row profile at " << p->getStartPoint().z << " reaches beyond the mitred face at depth "
                            << corner.y;
                    }
        }
        EXPECT_GT(row, 0) << "the open end has its row";
    }
}

// A wall continued end to end by a shallower wall is open at that end in front of the other
// wall. Below the other wall's top the row of depth profiles up the end runs from the front
// face's vertical to the vertical standing at the other wall's face, and ends on it; above that
// top the row crosses the whole depth. (Over a lower neighbour the profile over its top takes
// the row's place.)
TEST_F(VwFrameSetTest, EndRowBesideAShallowerNeighbourEndsOnTheVerticalAtItsFace)
{
    struct Case {
        double neighbourHeight;
        int preAssembly;
    } const cases[] = {{2600, 1}, {2600, 0}, {1800, 1}, {1800, 0}};
    const double cladding = 12.5, depth = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "neighbour " << c.neighbourHeight << " high, pre " << c.preAssembly);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", cladding, 0);
        line(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
        auto draw = [&](double from, double to, double wallDepth, double height, int preAssembly) {
            CVorwand wall;
            shape(wall, AcGePoint3d(from, 0, 0), AcGePoint3d(to, 0, 0), wallDepth, height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.preAssembly = preAssembly;
            EXPECT_TRUE(wall.computeOutline(true));
            EXPECT_EQ(joinPreWall(wall), 1);
            EXPECT_EQ(drawPreWall(wall), 1);
            return wall.entityId;
        };
        const AcDbObjectId id = draw(150, 2063, depth, 2400, c.preAssembly);
        draw(2063, 3809, 120, c.neighbourHeight, 0);
        std::unique_ptr<CInstwand> opened(openInstwand(id, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        ASSERT_TRUE(k->endNeighbour && k->isEndOpen());
        const CIwBlocker& n = *k->endNeighbour;
        ASSERT_NEAR(n.x1 - n.x0, 120, 1e-6);
        std::ostringstream list;
        for (const std::string& f : frameOverlapFaults(*k)) list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        std::vector<const CIwKonsProfil*> verticals;
        for (const CIwKonsProfil* p : k->singleProfiles())
            if (p && p->active && std::fabs(p->direction.z) > 0.99) verticals.push_back(p);
        for (VwProfileList* l : k->profileLists())
            for (const CIwKonsProfil* p : *l)
                if (p->active && std::fabs(p->direction.z) > 0.99) verticals.push_back(p);
        int beside = 0;
        for (const CIwKonsProfil* p : k->endDepthProfiles) {
            if (!p->active) continue;
            const AcGePoint3d a = p->getStartPoint(), b = p->getEndPoint();
            SCOPED_TRACE(testing::Message() << "row profile at " << a.z);
            EXPECT_NEAR(std::min(a.y, b.y), cladding + kProfileWidth, 1e-6) << "from the front face's vertical";
            if (n.zTop > a.z) {
                ++beside;
                EXPECT_NEAR(std::max(a.y, b.y), n.x0 - kProfileWidth, 1e-6) << "to the vertical at the neighbour's face";
                bool held = false;
                for (const CIwKonsProfil* v : verticals) {
                    const double low = std::min(v->getStartPoint().z, v->getEndPoint().z);
                    const double high = std::max(v->getStartPoint().z, v->getEndPoint().z);
                    held = held || (std::fabs(v->getStartPoint().x - a.x) < 1e-6 &&
                                    std::fabs(v->getStartPoint().y - (n.x0 - kHalfProfile)) < 1e-6 && low <= a.z && a.z <= high);
                }
                EXPECT_TRUE(held) << "a vertical at the neighbour's face holds the row profile's end";
            } else {
                EXPECT_GE(std::max(a.y, b.y), depth - kProfileWidth - 1e-6) << "across the whole depth";
            }
        }
        EXPECT_GT(beside, 0) << "row profiles below the neighbour's top";
    }
}

// A wall continuing a lower wall end to end gets a profile through its depth over the lower
// one's top only where that top leaves room under the wall's own top rail; a neighbour reaching
// into the top rail's band is closed by the top rail and the end profile there.
TEST_F(VwFrameSetTest, NoProfileOverALowerNeighbourReachingIntoTheTopRail)
{
    struct Case {
        const char* what;
        double lowerHeight;
        bool over;  // the profile over the lower wall is laid
    } const cases[] = {
        {"47 lower", 1774, false},
        {"53 lower", 1768, false},
        {"93 lower", 1728, true},
        {"300 lower", 1521, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        line(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 4000, 0));
        auto draw = [&](double from, double to, double height, int preAssembly) {
            CVorwand wall;
            shape(wall, AcGePoint3d(0, from, 0), AcGePoint3d(0, to, 0), 120, height);
            for (int& flag : wall.roomHigh) flag = 0;
            wall.preAssembly = preAssembly;
            EXPECT_TRUE(wall.computeOutline(true));
            EXPECT_EQ(joinPreWall(wall), 1);
            EXPECT_EQ(drawPreWall(wall), 1);
            return wall.entityId;
        };
        const AcDbObjectId high = draw(300, 2651, 1821, 1);
        draw(2651, 3829, c.lowerHeight, 0);
        std::unique_ptr<CInstwand> opened(openInstwand(high, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        detectVorwandCouplings(asVorwand(opened), nullptr, 0);
        auto k = collected(*asVorwand(opened));
        ASSERT_TRUE(k->construct());
        std::ostringstream list;
        for (const std::string& f : frameOverlapFaults(*k)) list << "\n  " << f;
        EXPECT_TRUE(list.str().empty()) << list.str();
        bool over = false;
        for (const CIwKonsProfil* p : k->extraProfiles)
            over = over || (p->active && std::fabs(p->direction.y) > 0.99 &&
                            std::fabs(p->getStartPoint().z - (c.lowerHeight + kHalfProfile)) < 1.0);
        EXPECT_EQ(over, c.over);
    }
}

// A niche whose top reaches the wall's top is cut back to it and left open at the top. Its
// profiles end under the top rail like the verticals beside it: every part has a finite length
// and the frame a finite weight, on either face and on walls against a room wall or free.
TEST_F(VwFrameSetTest, NicheReachingTheTopEndsUnderTheTopRail)
{
    for (int kind : {0, 1}) {
        for (int side : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " niche side " << side);
            const tOpening niche{1000, 300, 600, 600, 80, side, 0};
            const AcDbObjectId id =
                draw({AcGePoint3d(0, 4000.0 * (2 * kind + side), 0), AcGePoint3d(3000, 4000.0 * (2 * kind + side), 0),
                      200, 800, 0, kind, {niche}});
            std::unique_ptr<CInstwand> opened(openInstwand(id, 1));
            ASSERT_TRUE(opened && asVorwand(opened));
            CVorwand& wall = *asVorwand(opened);
            ASSERT_EQ(wall.openings.size(), 1u);
            ASSERT_TRUE(wall.openings[0].openFlags & 8) << "the niche is open at the top";
            detectVorwandCouplings(&wall, nullptr, 0);
            auto k = collected(wall);
            ASSERT_TRUE(k->construct());
            std::vector<CIwKonsProfil*> all = k->singleProfiles();
            for (VwProfileList* list : k->profileLists()) all.insert(all.end(), list->begin(), list->end());
            int nicheProfiles = 0;
            for (const CIwKonsProfil* p : all) {
                if (!p || !p->active) continue;
                EXPECT_TRUE(std::isfinite(p->length)) << p->getStartPoint().x << " " << p->getStartPoint().z;
                EXPECT_LE(std::max(p->getStartPoint().z, p->getEndPoint().z), 800.0);
                if (std::fabs(p->direction.z) > 0.99 && std::fabs(p->getStartPoint().z - (300 - 12.5)) < 1.0)
                    ++nicheProfiles;
            }
            EXPECT_GT(nicheProfiles, 0) << "the niche's own profiles are laid";
            EXPECT_TRUE(std::isfinite(k->getWeight()));
        }
    }
}

// Pre-walls of random lengths, depths, heights, directions and openings (niches up to the top
// among them), drawn, mirrored by the host and drawn again with a further opening: after each
// step the body lies on its own side of its base line, every profile of its frame is finite and
// inside the body, and the frame's weight is finite. Fixed seeds: a failure names its seed.
TEST_F(VwFrameSetTest, RandomWallsHoldAfterEachStep)
{
    struct Step {
        AcDbObjectId id;
        AcGePoint3d base;     // a point of the base line
        AcGeVector3d side;    // from the base line towards the body
        double depth;
    };
    auto check = [&](const Step& s, const char* step) {
        SCOPED_TRACE(step);
        std::unique_ptr<CInstwand> opened(openInstwand(s.id, 1));
        ASSERT_TRUE(opened && asVorwand(opened));
        CVorwand& wall = *asVorwand(opened);
        tNetGeometry net;
        ASSERT_TRUE(getPNet(s.id, net));
        AcGePoint3d low(DBL_MAX, DBL_MAX, DBL_MAX), high(-DBL_MAX, -DBL_MAX, -DBL_MAX);
        double far = -DBL_MAX;
        for (int v = 1; v <= net.vertexCount; ++v) {
            const AcGePoint3d world = net.vertices[static_cast<std::size_t>(v)];
            const double across = (world - s.base).dotProduct(s.side);
            EXPECT_GT(across, -0.5) << "a body corner on the other side of the base line";
            far = std::max(far, across);
            AcGePoint3d local = world;
            local.transformBy(wall.worldToLocal);
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], local[k]);
                high[k] = std::max(high[k], local[k]);
            }
        }
        EXPECT_NEAR(far, s.depth, 1.0) << "the body reaches its depth on its side";
        detectVorwandCouplings(&wall, nullptr, 0);
        auto k = collected(wall);
        ASSERT_TRUE(k->construct());
        std::vector<CIwKonsProfil*> all = k->singleProfiles();
        for (VwProfileList* list : k->profileLists()) all.insert(all.end(), list->begin(), list->end());
        int laid = 0;
        for (const CIwKonsProfil* p : all) {
            if (!p || !p->active) continue;
            ++laid;
            ASSERT_TRUE(std::isfinite(p->length)) << "a profile of endless length";
            for (AcGePoint3d end : {p->getStartPointOffset20(), p->getStartPointOffset20() + p->direction * p->length}) {
                end.transformBy(k->toDrawing);
                end.transformBy(wall.worldToLocal);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_GE(end[c], low[c] - 1.0) << "axis " << c << " of a profile outside the body";
                    EXPECT_LE(end[c], high[c] + 1.0) << "axis " << c << " of a profile outside the body";
                }
            }
        }
        EXPECT_GT(laid, 0);
        EXPECT_TRUE(std::isfinite(k->getWeight()));
    };

    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        std::mt19937 random(seed);
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
        auto whole = [&](double a, double b) { return std::floor(uniform(a, b)); };
        const double length = whole(1000, 5000), depth = whole(120, 400), height = whole(800, 2600);
        const double angle = 15.0 * std::floor(uniform(0, 24)) * 3.14159265358979323846 / 180.0;
        const AcGePoint3d start(whole(-2000, 2000), whole(-2000, 2000), 0);
        const AcGeVector3d run(std::cos(angle), std::sin(angle), 0);
        // A random opening of the wall: a window, or a niche on either face, now and then up to
        // the top.
        auto opening = [&](double at) {
            const double width = whole(300, 700), sill = whole(150, height / 2);
            const bool toTop = uniform(0, 1) < 0.4;
            const double high = toTop ? height - sill + 200 : whole(200, std::max(250.0, height - sill - 250));
            const bool niche = uniform(0, 1) < 0.6;
            return tOpening{at, sill, width, high, niche ? whole(40, depth - 40) : 0.0, uniform(0, 1) < 0.5 ? 1 : 0, 0};
        };
        CVorwand wall;
        shape(wall, start, start + run * length, depth, height);
        for (int& flag : wall.roomHigh) flag = 0;
        if (uniform(0, 1) < 0.5) wall.wallKind = 1;
        ASSERT_TRUE(wall.computeOutline(true));
        wall.openings = {opening(whole(250, length / 2 - 700))};
        ASSERT_EQ(drawPreWall(wall), 1);
        Step s{wall.entityId, start, run.crossProduct(AcGeVector3d::kZAxis).normal(), depth};
        check(s, "drawn");

        // Mirrored by the host about a line through a random point, across or along the wall.
        const AcGePoint3d pivot(whole(-3000, 3000), whole(-3000, 3000), 0);
        const double mirrorAngle = uniform(0, 3.14159265358979323846);
        const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(
            AcGePlane(pivot, AcGeVector3d(-std::sin(mirrorAngle), std::cos(mirrorAngle), 0)));
        {
            AcDbObjectPointer<AcDbEntity> body(s.id, AcDb::kForWrite);
            ASSERT_EQ(body.openStatus(), Acad::eOk);
            body->transformBy(mirror);
        }
        s.base.transformBy(mirror);
        s.side.transformBy(mirror);
        check(s, "mirrored");

        // Drawn again with a further opening, then once more as it is.
        {
            CVorwand again;
            again.entityId = s.id;
            ASSERT_EQ(again.load(1), 1);
            const tOpening more = opening(whole(length / 2 + 100, length - 900));
            again.addOpening(more.position, more.sill, more.width, more.height, more.recessDepth, more.recessSide);
            ASSERT_EQ(drawPreWall(again), 1);
            s.id = again.entityId;
        }
        check(s, "an opening added");
        {
            CVorwand again;
            again.entityId = s.id;
            ASSERT_EQ(again.load(1), 1);
            ASSERT_EQ(drawPreWall(again), 1);
            s.id = again.entityId;
        }
        check(s, "drawn again");
    }
}

namespace {

// The corners of a profile's 40 x 40 box: along its direction 0..length, its side -20..20, its
// normal 0..40 (construction system).
std::vector<AcGePoint3d> boxCorners(const CIwKonsProfil* p)
{
    std::vector<AcGePoint3d> corners;
    for (double t : {0.0, p->length})
        for (double s : {-20.0, 20.0})
            for (double n : {0.0, 40.0})
                corners.push_back(p->getStartPoint() + p->direction * t + p->side * s + p->getNormal() * n);
    return corners;
}

// The convex hull of points in plan, counter-clockwise.
std::vector<AcGePoint2d> planHull(std::vector<AcGePoint2d> points)
{
    std::sort(points.begin(), points.end(),
              [](const AcGePoint2d& a, const AcGePoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](const AcGePoint2d& o, const AcGePoint2d& a, const AcGePoint2d& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<AcGePoint2d> hull(2 * points.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (n >= 2 && turn(hull[n - 2], hull[n - 1], points[i]) <= 1e-9) --n;
        hull[n++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = n + 1; i-- > 0;) {
        while (n >= lower && turn(hull[n - 2], hull[n - 1], points[i]) <= 1e-9) --n;
        hull[n++] = points[i];
    }
    hull.resize(n > 1 ? n - 1 : n);
    return hull;
}

// Whether the point lies in the counter-clockwise convex hull, or at most the tolerance beyond
// any of its sides.
bool inPlanHull(const std::vector<AcGePoint2d>& hull, const AcGePoint2d& q, double tolerance)
{
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const AcGePoint2d& a = hull[i];
        const AcGePoint2d& b = hull[(i + 1) % hull.size()];
        const AcGeVector2d edge = b - a;
        if (edge.length() < 1e-9) continue;
        const double outward = (edge.x * (q.y - a.y) - edge.y * (q.x - a.x)) / edge.length();
        if (-outward > tolerance) return false;
    }
    return true;
}

// A printed coordinate a hair below zero reads "-0.00": the sign is the print's, not the frame's.
std::string withoutNegativeZeros(std::string text)
{
    for (std::size_t at = text.find("-0.00"); at != std::string::npos; at = text.find("-0.00", at)) {
        const bool whole = (at == 0 || text[at - 1] == ' ') && (at + 5 == text.size() || text[at + 5] == ' ');
        if (whole)
            text.erase(at, 1);
        else
            ++at;
    }
    return text;
}

struct FramedProfile {
    std::size_t wall;
    double lo[3], hi[3];  // its box in the room's own axes
    std::string text;
};

}  // namespace

// Rooms drawn as a planner draws them: the room's wall lines, pre-walls along one to three of
// its sides in a row (meeting in mitres at the room's corners, or a wall of another depth starting
// at the face of the one in the corner; a side now and then taken by two walls end to end), of
// random depths, heights and pre-assembly, with doors and windows (niches among them), now and
// then a partition wall standing free in the room; the room turned and placed anywhere. Every
// wall's frame, built as the driver builds it, is closed, its openings are framed and no profile
// runs through a door or window, its verticals stand at most 500 mm apart, no profile is shorter
// than a piece the frame keeps, every profile lies inside its wall's body (or reaches through an
// end's cladding into the wall meeting it), and no two profiles, of one wall or of two
// neighbours, take the same place. Each room is drawn again 1e9 mm out in site coordinates and
// every wall's frame, taken back into the room's axes, is the frame it has near the origin. Fixed
// seeds: a failure names its seed and the room's plan.
TEST_F(VwFrameSetTest, RandomRoomsOfJoinedWallsWithDoorsAndWindows)
{
    const double kPi = 3.14159265358979323846;
    int doors = 0, joined = 0, keptAtEnds = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Each room is drawn a second time 1e9 mm out along a slanted direction, as a georeferenced
        // drawing places it: its frames, taken back into the room's axes, are those at the origin.
        std::vector<std::vector<std::string>> nearTheOrigin;
        for (const bool far : {false, true}) {
            SCOPED_TRACE(far ? "in site coordinates" : "near the origin");
            std::vector<std::vector<std::string>> frames;
            freshDrawing();
            GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
            std::mt19937 random(seed);
            auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
            auto whole = [&](double a, double b) { return std::floor(uniform(a, b)); };
            const double W = whole(2400, 5000), D = whole(2000, 4000);
            const AcGeMatrix3d room =
                AcGeMatrix3d::translation(far ? AcGeVector3d(0.8e9, 0.6e9, 0) : AcGeVector3d()) *
                AcGeMatrix3d::translation(AcGeVector3d(whole(-5000, 5000), whole(-5000, 5000), 0)) *
                AcGeMatrix3d::rotation(15.0 * std::floor(uniform(0, 24)) * kPi / 180.0, AcGeVector3d::kZAxis);
            auto at = [&](AcGePoint3d p) { return p.transformBy(room); };
            // The room's sides in the order a planner goes round it with the body on the right: the
            // pre-walls stand inside the room.
            const AcGePoint3d inner[4] = {{W, 0, 0}, {0, 0, 0}, {0, D, 0}, {W, D, 0}};
            const AcGePoint3d outer[4] = {{W + 240, -240, 0}, {-240, -240, 0}, {-240, D + 240, 0}, {W + 240, D + 240, 0}};
            for (int c = 0; c < 4; ++c) {
                line(at(inner[c]), at(inner[(c + 1) % 4]));
                line(at(outer[c]), at(outer[(c + 1) % 4]));
            }
            std::ostringstream plan;
            const double depths[] = {120, 150, 200, 250, 300};
            auto anyDepth = [&] { return depths[static_cast<int>(uniform(0, 5))]; };
            auto draw = [&](const AcGePoint3d& from, const AcGePoint3d& to, double depth, bool free) {
                const double length = from.distanceTo(to), height = whole(1000, 2600);
                CVorwand wall;
                shape(wall, at(from), at(to), depth, height);
                for (int& flag : wall.roomHigh) flag = 0;
                wall.preAssembly = uniform(0, 1) < 0.4 ? 1 : 0;
                // Doors and windows in slots of their own, so that none overlaps another.
                const int count = static_cast<int>(uniform(0, 3));
                for (int i = 0; i < count; ++i) {
                    const double slot = length / count, width = whole(500, 900);
                    if (slot < width + 400) continue;
                    const double position = i * slot + whole(200, slot - width - 200);
                    if (uniform(0, 1) < 0.5) {
                        wall.openings.push_back(tOpening{position, 0, width, whole(1800, 2200), 0, 0, 0});
                        ++doors;
                    } else {
                        const double sill = whole(200, height / 2);
                        const double high = whole(300, std::max(350.0, height - sill - 200));
                        const bool niche = uniform(0, 1) < 0.3;
                        wall.openings.push_back(tOpening{position, sill, width, high, niche ? whole(40, depth - 40) : 0.0,
                                                         uniform(0, 1) < 0.5 ? 1 : 0, 0});
                    }
                }
                plan << "\n  " << (free ? "partition " : "wall ") << from.x << "," << from.y << " -> " << to.x << "," << to.y
                     << " D " << depth << " H " << height << " pre " << wall.preAssembly;
                for (const tOpening& o : wall.openings)
                    plan << " [" << o.position << " " << o.sill << " " << o.width << " " << o.height << " niche "
                         << o.recessDepth << "/" << o.recessSide << "]";
                ASSERT_TRUE(wall.computeOutline(true));
                ASSERT_EQ(joinPreWall(wall), 1) << plan.str();
                ASSERT_EQ(drawPreWall(wall), 1) << plan.str();
            };
            const int first = static_cast<int>(uniform(0, 4)), sides = 1 + static_cast<int>(uniform(0, 3));
            double last = 0.0;  // the depth of the wall that ends in the room's corner
            for (int i = 0; i < sides; ++i) {
                const int s = (first + i) % 4;
                const AcGePoint3d a = inner[s], b = inner[(s + 1) % 4];
                const AcGeVector3d run = (b - a).normal();
                // The row may start and end short of the room's corners. Inside it walls of one depth
                // meet in a mitre in the corner; a wall of another depth starts at the face of the
                // wall standing in the corner.
                const double length = a.distanceTo(b), depth = anyDepth();
                double from = i == 0 && uniform(0, 1) < 0.5 ? whole(200, 800) : 0.0;
                if (i > 0 && depth != last) from = last;
                const double to = length - (i == sides - 1 && uniform(0, 1) < 0.5 ? whole(200, 800) : 0.0);
                if (to - from >= 2400 && uniform(0, 1) < 0.5) {
                    // Two walls end to end along the side, of their own depths.
                    const double split = from + whole(1000, to - from - 1000);
                    draw(a + run * from, a + run * split, depth, false);
                    last = anyDepth();
                    draw(a + run * split, a + run * to, last, false);
                    ++joined;
                } else {
                    draw(a + run * from, a + run * to, depth, false);
                    last = depth;
                }
                joined += i > 0 ? 1 : 0;
            }
            if (uniform(0, 1) < 0.4) draw(AcGePoint3d(500, D / 2, 0), AcGePoint3d(W - 500, D / 2, 0), anyDepth(), true);
            if (HasFatalFailure()) return;

            const AcGeMatrix3d toRoom = room.inverse();
            std::vector<FramedProfile> framed;
            const std::vector<AcDbObjectId> bodies = selectAllWallBodies();
            {
                // Walls meeting as a planner draws them are no overlap the placement would refuse.
                std::vector<std::unique_ptr<CInstwand>> opened;
                std::vector<const CInstwand*> walls;
                for (const AcDbObjectId& id : bodies) {
                    opened.emplace_back(openInstwand(id, 0));
                    walls.push_back(opened.back().get());
                }
                EXPECT_TRUE(planOverlaps(walls).empty()) << plan.str();
                EXPECT_TRUE(inLineOverlaps(walls).empty()) << plan.str();
            }
            // Every body in plan (drawing axes) and its heights.
            struct Body {
                std::vector<AcGePoint2d> plan;
                double zLow = DBL_MAX, zHigh = -DBL_MAX;
                bool holds(const AcGePoint3d& p, double tolerance) const
                {
                    return p.z >= zLow - tolerance && p.z <= zHigh + tolerance &&
                           inPlanHull(plan, AcGePoint2d(p.x, p.y), tolerance);
                }
            };
            std::vector<Body> shapes(bodies.size());
            for (std::size_t w = 0; w < bodies.size(); ++w) {
                tNetGeometry net;
                ASSERT_TRUE(getPNet(bodies[w], net));
                for (int v = 1; v <= net.vertexCount; ++v) {
                    const AcGePoint3d p = net.vertices[static_cast<std::size_t>(v)];
                    shapes[w].plan.emplace_back(p.x, p.y);
                    shapes[w].zLow = std::min(shapes[w].zLow, p.z);
                    shapes[w].zHigh = std::max(shapes[w].zHigh, p.z);
                }
                shapes[w].plan = planHull(shapes[w].plan);
            }
            const double cladding = 12.5;
            for (std::size_t w = 0; w < bodies.size(); ++w) {
                std::unique_ptr<CInstwand> opened(openInstwand(bodies[w], 1));
                ASSERT_TRUE(opened && asVorwand(opened));
                CVorwand& wall = *asVorwand(opened);
                frames.emplace_back();
                SCOPED_TRACE(testing::Message() << "wall " << w << " kind " << wall.wallKind << " L " << wall.length
                                                << " D " << wall.depth << " H " << wall.height[0] << plan.str());
                detectVorwandCouplings(&wall, nullptr, 0);
                auto k = collected(wall);
                ASSERT_TRUE(k->construct());
                // An end vertical at a solid wall is cut at the height of a lower wall standing
                // against the face at that end and held by the solid wall from there up; elsewhere a
                // raised vertical stands on the top of the wall under it.
                auto onAnotherWall = [&](AcGePoint3d foot) {
                    const std::pair<const CIwBlocker*, CouplingKind> corners[] = {
                        {k->frontStartCorner, wall.startCouplingKind}, {k->frontEndCorner, wall.endCouplingKind},
                        {k->backStartCorner, wall.startCouplingKind}, {k->backEndCorner, wall.endCouplingKind}};
                    for (const auto& [corner, join] : corners)
                        if (corner && join == kMassiveWall && std::fabs(foot.z - (corner->zTop - corner->zBottom)) <= 1.0)
                            return true;
                    foot.transformBy(k->toDrawing);
                    for (std::size_t o = 0; o < shapes.size(); ++o)
                        if (o != w && shapes[o].holds(foot, 1.0) && foot.z >= shapes[o].zHigh - 1.0) return true;
                    return false;
                };
                std::vector<std::string> faults = frameClosedFaults(*k, onAnotherWall);
                for (auto check : {frameOverlapFaults, frameOpeningFaults, frameSpacingFaults})
                    for (const std::string& f : check(*k)) faults.push_back(f);
                std::vector<CIwKonsProfil*> all = k->singleProfiles();
                for (VwProfileList* list : k->profileLists()) all.insert(all.end(), list->begin(), list->end());
                for (const CIwKonsProfil* p : all) {
                    if (!p || !p->active) continue;
                    std::ostringstream text;
                    text << "(" << p->getStartPoint().x << " " << p->getStartPoint().y << " " << p->getStartPoint().z
                         << ")-(" << p->getEndPoint().x << " " << p->getEndPoint().y << " " << p->getEndPoint().z << ")";
                    // The shortest pieces: along the wall or upright a cut keeps nothing under 65 mm;
                    // through the depth a profile spans the frame between the two faces' profiles.
                    // The floor profile at an end meeting a shallower wall end to end stops at
                    // that wall's face: it keeps only the shortest piece.
                    const bool floorEndAtShallower =
                        (p == k->startFloorEndProfile && k->startNeighbour &&
                         wall.depth - (k->startNeighbour->x1 - k->startNeighbour->x0) > 1.0) ||
                        (p == k->endFloorEndProfile && k->endNeighbour &&
                         wall.depth - (k->endNeighbour->x1 - k->endNeighbour->x0) > 1.0);
                    // Below the top of such a wall the row of depth profiles up the end stops
                    // before the vertical standing at that wall's face: it spans the frame from
                    // the front face's profile to that vertical.
                    auto rowCutAt = [&](const VwProfileList& row, const CIwBlocker* n) {
                        return n && wall.depth - (n->x1 - n->x0) > 1.0 && n->zTop > p->getStartPoint().z &&
                               std::find(row.begin(), row.end(), p) != row.end();
                    };
                    const CIwBlocker* cutAt = rowCutAt(k->startDepthProfiles, k->startNeighbour) ? k->startNeighbour
                                              : rowCutAt(k->endDepthProfiles, k->endNeighbour)   ? k->endNeighbour
                                                                                                 : nullptr;
                    const double shortest = std::fabs(p->direction.y) < 0.99 || floorEndAtShallower ? 65.0
                                            : cutAt ? cutAt->x0 - kProfileWidth - (cladding + kProfileWidth)
                                                    : wall.depth - 2 * cladding - 2 * kProfileWidth;
                    if (p->length < shortest - 1e-6)
                        faults.push_back("profile shorter than " + std::to_string(shortest) + ": " + text.str());
                    FramedProfile box{w, {DBL_MAX, DBL_MAX, DBL_MAX}, {-DBL_MAX, -DBL_MAX, -DBL_MAX}, text.str()};
                    bool outside = false;
                    const double startX = std::min(k->frontStartBase.x, k->backStartBase.x);
                    const double endX = std::max(k->frontEndBase.x, k->backEndBase.x);
                    for (AcGePoint3d c : boxCorners(p)) {
                        // Two ways of the frame at an end that another wall meets are kept (the
                        // walls' joins and the end rules say nothing else): where this wall's end
                        // stands against another wall's face, the rails run through the end's
                        // cladding also above a lower wall; where a lower wall meets this one in a
                        // mitre, the corner profiles above it stand partly beyond the mitred face.
                        const bool atStart = c.x < startX + kProfileWidth + cladding;
                        const bool atEnd = c.x > endX - kProfileWidth - cladding;
                        const bool keptEnd = (atStart && (k->startBlocked || (k->startNeighbour && std::fabs(k->startSkew) > 1e-6))) ||
                                             (atEnd && (k->endBlocked || (k->endNeighbour && std::fabs(k->endSkew) > 1e-6)));
                        c.transformBy(k->toDrawing);
                        AcGePoint3d inRoom = c;
                        // Where another wall meets an end, the frame reaches through the cladding
                        // that end would have had, into the other wall's body.
                        bool out = !shapes[w].holds(c, 1.0);
                        for (std::size_t o = 0; o < shapes.size() && out; ++o)
                            out = !(o != w && shapes[o].holds(c, 1.0) && shapes[w].holds(c, cladding + 1.0));
                        if (out && keptEnd && shapes[w].holds(c, kProfileWidth + 1.0)) {
                            out = false;
                            ++keptAtEnds;
                        }
                        if (out && !outside) text << " at (" << c.x << " " << c.y << " " << c.z << ")";
                        outside = outside || out;
                        inRoom.transformBy(toRoom);
                        for (int a = 0; a < 3; ++a) {
                            box.lo[a] = std::min(box.lo[a], inRoom[a]);
                            box.hi[a] = std::max(box.hi[a], inRoom[a]);
                        }
                    }
                    if (outside) faults.push_back("profile outside the body: " + text.str());
                    framed.push_back(box);
                    char where[160];
                    std::snprintf(where, sizeof where, "%.2f %.2f %.2f - %.2f %.2f %.2f", box.lo[0], box.lo[1], box.lo[2],
                                  box.hi[0], box.hi[1], box.hi[2]);
                    frames.back().push_back(withoutNegativeZeros(where));
                }
                std::sort(frames.back().begin(), frames.back().end());
                std::ostringstream list;
                for (const std::string& f : faults) list << "\n  " << f;
                EXPECT_TRUE(faults.empty()) << list.str();
            }
            // Neighbours' frames keep out of each other.
            for (std::size_t i = 0; i < framed.size(); ++i)
                for (std::size_t j = i + 1; j < framed.size(); ++j) {
                    if (framed[i].wall == framed[j].wall) continue;
                    bool overlap = true;
                    for (int a = 0; a < 3 && overlap; ++a)
                        overlap = std::min(framed[i].hi[a], framed[j].hi[a]) - std::max(framed[i].lo[a], framed[j].lo[a]) > 0.5;
                    EXPECT_FALSE(overlap) << "walls " << framed[i].wall << " and " << framed[j].wall << ": " << framed[i].text
                                          << " / " << framed[j].text << plan.str();
                }
            if (!far) {
                nearTheOrigin = frames;
                continue;
            }
            ASSERT_EQ(frames.size(), nearTheOrigin.size()) << plan.str();
            for (std::size_t w = 0; w < frames.size(); ++w) {
                std::vector<std::string> onlyOrigin, onlyHere;
                std::set_difference(nearTheOrigin[w].begin(), nearTheOrigin[w].end(), frames[w].begin(), frames[w].end(),
                                    std::back_inserter(onlyOrigin));
                std::set_difference(frames[w].begin(), frames[w].end(), nearTheOrigin[w].begin(), nearTheOrigin[w].end(),
                                    std::back_inserter(onlyHere));
                std::ostringstream list;
                for (const std::string& f : onlyOrigin) list << "\n  near the origin only: " << f;
                for (const std::string& f : onlyHere) list << "\n  in site coordinates only: " << f;
                EXPECT_TRUE(onlyOrigin.empty() && onlyHere.empty()) << "wall " << w << list.str() << plan.str();
            }
        }
    }
    RecordProperty("profile corners kept beyond a joined end", keptAtEnds);
    EXPECT_GT(doors, 8) << "the rooms have doors";
    EXPECT_GT(joined, 8) << "the rooms have walls meeting in mitres and in line";
}
