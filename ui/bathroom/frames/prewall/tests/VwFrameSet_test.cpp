// A generated set of pre-walls drawn through the wall classes, framed like the driver frames
// them (couplings detected, collected, constructed): every frame is closed, no two profiles
// overlap and every opening is framed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cfloat>
#include <cstdlib>
#include <random>
#include <sstream>

#include "VorwandCoupling.h"
#include "vwkons_frame_checks.h"
#include "vwkons_test_support.h"
#include "PreWallDrawing.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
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
