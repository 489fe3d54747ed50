// The construction passes at the positions they must reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "CIwKonsKlammer.h"
#include "HostLog.h"
#include "vwkons_frame_checks.h"
#include "vwkons_test_support.h"

namespace {

std::vector<double> gapFill(CVwKonstruktion& k, double from, double to)
{
    VwProfileList list;
    k.fillVerticalGap(list, true, from, to);
    std::vector<double> xs;
    for (CIwKonsProfil* p : list) {
        xs.push_back(p->getStartPointOffset20().x);
        delete p;
    }
    return xs;
}

int countLines(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(VwKonsTest, GapsAreFilledEvery500)
{
    CVorwand wall;
    plain(wall, 5000);
    auto k = collected(wall);
    EXPECT_EQ(gapFill(*k, 0, 1200), (std::vector<double>{500, 850}));
    EXPECT_EQ(gapFill(*k, 0, 2100), (std::vector<double>{500, 1000, 1500, 1800}));
    EXPECT_EQ(gapFill(*k, 0, 600), (std::vector<double>{300}));
    EXPECT_TRUE(gapFill(*k, 0, 500).empty());
}

TEST_F(VwKonsTest, GapMiddleAvoidsAModule)
{
    CVorwand wall;
    plain(wall, 5000);
    auto k = collected(wall);
    CIwBlocker m;
    m.x0 = 200;
    m.x1 = 500;
    k->frontModules.push_back(m);
    EXPECT_EQ(gapFill(*k, 0, 800), (std::vector<double>{520}));
    k->frontModules[0].x0 = 50;
    k->frontModules[0].x1 = 750;
    EXPECT_TRUE(gapFill(*k, 0, 800).empty());
}

// After 500 mm steps the middle vertical keeps clear of the last step's vertical: the room before
// a module counts from that vertical, not from where the gap began.
TEST_F(VwKonsTest, GapMiddleAfterStepsKeepsClearOfTheLastStep)
{
    CVorwand wall;
    plain(wall, 5000);
    auto k = collected(wall);
    struct Case {
        const char* name;
        double x0, x1;
        std::vector<double> expected;
    } cases[] = {
        {"module 5 mm after the step: no middle", 1005, 1690, {500, 1000}},
        {"60 mm after the step: no middle", 1060, 1690, {500, 1000}},
        {"61 mm after the step: before the module", 1061, 1690, {500, 1000, 1041}},
        {"100 mm after the step: before the module", 1100, 1690, {500, 1000, 1080}},
        {"module over the step: no middle behind it", 400, 1690, {500, 1000}},
        {"room after the module: beyond it", 1005, 1500, {500, 1000, 1520}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIwBlocker m;
        m.x0 = c.x0;
        m.x1 = c.x1;
        k->frontModules = {m};
        EXPECT_EQ(gapFill(*k, 0, 1710), c.expected);
    }
}

TEST_F(VwKonsTest, SecondVerticalAtTheSamePlaceAddsNothingOneBesideIsReported)
{
    CVorwand wall;
    plain(wall);
    auto k = collected(wall);
    k->addVerticalProfile(k->frontVerticals, true, false, 1000, 0);
    HostLog::instance().clear();
    k->addVerticalProfile(k->frontVerticals, true, false, 1000, 0);
    EXPECT_EQ(k->frontVerticals.size(), 1u);
    EXPECT_EQ(countLines(HostLog::instance().text(), "Kollision zweier Vertikalstäbe."), 0);
    k->addVerticalProfile(k->frontVerticals, true, false, 1020, 0);
    EXPECT_EQ(k->frontVerticals.size(), 2u);
    EXPECT_EQ(countLines(HostLog::instance().text(), "Kollision zweier Vertikalstäbe."), 1);
}

TEST_F(VwKonsTest, VerticalInAnOpeningIsSplitAroundIt)
{
    CVorwand wall;
    plain(wall);
    wall.openings.push_back(tOpening{900, 800, 600, 600, 0, 0, 0});
    auto k = collected(wall);
    const CIwBlocker o = k->openingBlocks[0];
    k->addVerticalProfile(k->frontVerticals, true, false, 1200, 0);
    ASSERT_EQ(k->frontVerticals.size(), 2u);
    EXPECT_DOUBLE_EQ(k->frontVerticals[0]->getEndPoint().z, o.zBottom - 40);
    EXPECT_DOUBLE_EQ(k->frontVerticals[1]->getStartPoint().z, o.zTop + 40);
    EXPECT_DOUBLE_EQ(k->frontVerticals[0]->getStartPoint().z, 40);
    // At the opening's edge (profile line at x0) nothing is cut.
    k->addVerticalProfile(k->backVerticals, false, true, o.x0 + 20, 0);
    EXPECT_EQ(k->backVerticals.size(), 1u);
}

// Two openings one above the other: the vertical through both is cut at each, and every piece
// keeps 40 mm from every opening (none crosses the upper one).
TEST_F(VwKonsTest, VerticalThroughTwoOpeningsAboveEachOtherIsCutAtBoth)
{
    const struct {
        const char* name;
        std::vector<tOpening> openings;
        std::size_t pieces;
    } cases[] = {
        {"window above window", {{900, 300, 600, 500, 0, 0, 0}, {900, 1200, 600, 500, 0, 0, 0}}, 3},
        {"the upper one first", {{900, 1200, 600, 500, 0, 0, 0}, {900, 300, 600, 500, 0, 0, 0}}, 3},
        {"window above a door", {{900, 0, 600, 900, 0, 0, 4}, {900, 1300, 600, 400, 0, 0, 0}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        plain(wall);
        wall.openings = c.openings;
        auto k = collected(wall);
        ASSERT_EQ(k->openingBlocks.size(), 2u);
        k->addVerticalProfile(k->frontVerticals, true, false, 1200, 0);
        std::size_t active = 0;
        for (const CIwKonsProfil* p : k->frontVerticals) {
            if (!p->active) continue;
            ++active;
            const double from = p->getStartPoint().z, to = p->getEndPoint().z;
            for (const CIwBlocker& o : k->openingBlocks)
                EXPECT_TRUE(to <= o.zBottom - 40 + 1e-9 || from >= o.zTop + 40 - 1e-9)
                    << from << ".." << to << " against " << o.zBottom << ".." << o.zTop;
        }
        EXPECT_EQ(active, c.pieces);
    }
}

TEST_F(VwKonsTest, FloorRailIsCutAtADoorOnly)
{
    CVorwand wall;
    plain(wall);
    wall.openings.push_back(tOpening{1000, 0, 900, 1500, 0, 0, 4});
    wall.openings.push_back(tOpening{2300, 800, 400, 600, 0, 0, 0});
    auto k = collected(wall);
    k->buildFrontFloorRail();
    ASSERT_EQ(k->frontFloorRails.size(), 2u);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[0]->getStartPoint().x, 12.5);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[0]->getEndPoint().x, 987.5);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[1]->getStartPoint().x, 1912.5);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[1]->getEndPoint().x, 3000 - 12.5);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[0]->getStartPoint().y, 32.5);
    k->buildBackFloorRail();
    EXPECT_TRUE(k->backFloorRails.empty());
}

TEST_F(VwKonsTest, TopRailSetbacksOnASlopeAndAtABreak)
{
    CVorwand wall;
    plain(wall, 3000, 200, 2000, 1);
    wall.height[1] = 2000;
    wall.height[2] = 2000 + 1500;  // 45 degrees up to the ridge, 45 down to the end
    wall.ridge1Position = 1500;
    ASSERT_TRUE(wall.computeOutline(true));
    wall.roomHigh[1] = wall.roomHigh[2] = wall.roomHigh[3] = 1;
    auto k = collected(wall);
    k->buildTopRails();
    ASSERT_EQ(k->frontTopRails.size(), 2u);
    const CIwKonsProfil* up = k->frontTopRails[0];
    const CIwKonsProfil* down = k->frontTopRails[1];
    // A 90 degree break sets both rails back 40 mm along their own direction from the ridge.
    const AcGePoint3d ridge(1500, 32.5, 3500);
    const double o = 0.0;  // closed top, not pre-assembled
    EXPECT_NEAR(up->getEndPoint().distanceTo(ridge - 40 * up->direction + o * AcGeVector3d(0, 0, -1)), 0, 1e-6);
    EXPECT_NEAR(down->getStartPoint().distanceTo(ridge + 40 * down->direction), 0, 1e-6);
    // Rising at the start: E / cos(a) - o tan(a) along the top line from the start corner.
    const double E = k->railEndOffset(0);
    const AcGePoint3d start(0, 32.5, 2000);
    EXPECT_NEAR(up->getStartPoint().distanceTo(start + (E / std::cos(std::atan(1.0))) * up->direction), 0, 1e-6);
}

TEST_F(VwKonsTest, ThinWallBackVerticalsStart300Up)
{
    CVorwand wall;
    plain(wall, 3000, 120, 2000);
    wall.thinAgainstWall = 1;
    auto k = collected(wall);
    k->buildFrontFloorRail();
    k->buildEndVerticals();
    ASSERT_NE(k->backStartVertical, nullptr);
    ASSERT_NE(k->backEndVertical, nullptr);
    EXPECT_NEAR(std::min(k->backStartVertical->getStartPoint().z, k->backStartVertical->getEndPoint().z), 300, 1e-9);
    ASSERT_NE(k->frontStartVertical, nullptr);
    EXPECT_NEAR(k->frontStartVertical->getStartPoint().z, 40, 1e-9);
}

TEST_F(VwKonsTest, CrossProfilesBehindAnOpeningFromUsableDepthAbove144)
{
    // The wall's depth is whole millimetres: the cladding makes the usable depth 144 or 144.1.
    for (double cladding : {12.0, 11.9}) {
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", cladding, 0);
        CVorwand wall;
        plain(wall, 3000, 156, 2000);
        wall.openings.push_back(tOpening{1000, 800, 600, 600, 0, 0, 0});
        auto k = collected(wall);
        k->buildFrontFloorRail();
        k->buildEndVerticals();
        k->frameOpenings();
        EXPECT_EQ(k->extraProfiles.size(), cladding < 12.0 ? 4u : 0u) << k->usableDepth;
        EXPECT_EQ(k->backOpeningUpperRails.size(), 1u);
        EXPECT_EQ(k->backOpeningLowerRails.size(), 1u);
    }
}

TEST_F(VwKonsTest, PrefabBracketRuns)
{
    struct Case {
        double length;  // the wall; the run lies 2 x (12.5 + 200) inside
        int intermediate;
    };
    for (const Case& c : {Case{1000 + 425, 1}, Case{799 + 425, 0}, Case{1600 + 425, 2}}) {
        CVorwand wall;
        plain(wall, c.length);
        auto k = collected(wall);
        k->vormontage = true;
        k->buildFrontFloorRail();
        k->addPrefabBrackets();
        // Two outer brackets and the intermediate ones on the floor rail.
        EXPECT_EQ(static_cast<int>(k->brackets.size()), 2 + c.intermediate) << c.length;
        if (c.intermediate == 2) {
            const double step = k->brackets[3]->position.x - k->brackets[2]->position.x;
            EXPECT_NEAR(step, 1600.0 / 3.0, 1e-9);
        }
    }
}

TEST_F(VwKonsTest, PrefabBracketsKeepADoorFree)
{
    CVorwand wall;
    plain(wall, 6000);
    wall.preAssembly = 0;
    wall.openings.push_back(tOpening{1000, 0, 900, 1500, 0, 0, 4});
    auto k = collected(wall);
    k->vormontage = true;
    k->buildFrontFloorRail();
    k->addPrefabBrackets();
    ASSERT_FALSE(k->brackets.empty());
    for (const CIwKonsWinkel* b : k->brackets) EXPECT_FALSE(895 < b->position.x && b->position.x < 2005) << b->position.x;
}

TEST_F(VwKonsTest, BackHoldingRailsOverTheSpecialModule)
{
    CVorwand wall;
    plain(wall);
    auto k = collected(wall);
    CIwBlocker m;
    m.x0 = 500;
    m.x1 = 900;
    m.zBottom = 0;
    m.zTop = 1120;
    m.flags = 1;
    k->frontModules.push_back(m);
    k->addBackHoldingRails();
    ASSERT_EQ(k->backHorizontals.size(), 2u);
    EXPECT_DOUBLE_EQ(k->backHorizontals[0]->getStartPoint().z, 20);
    EXPECT_DOUBLE_EQ(k->backHorizontals[1]->getStartPoint().z, 1100);
    EXPECT_DOUBLE_EQ(k->backHorizontals[0]->getStartPoint().y, 200);
    wall.wallKind = 1;
    k->addBackHoldingRails();
    EXPECT_EQ(k->backHorizontals.size(), 2u);
}

TEST_F(VwKonsTest, CornerCutsOfTheFloorRails)
{
    CVorwand wall;
    plain(wall, 3100);
    wall.startCouplingKind = wall.endCouplingKind = kMassiveWall;
    auto k = collected(wall);
    k->buildFrontFloorRail();
    ASSERT_DOUBLE_EQ(k->frontFloorRails[0]->getStartPoint().x, 0);
    k->frontStartCorner = new CIwBlocker();
    k->frontStartCorner->x0 = 0;
    k->frontStartCorner->x1 = 100;
    k->frontStartCorner->zTop = 2000;
    k->frontEndCorner = new CIwBlocker();
    k->frontEndCorner->x0 = 3000;
    k->frontEndCorner->x1 = 3100;
    k->frontEndCorner->zTop = 2000;
    k->fitCoupledEnds();
    ASSERT_EQ(k->frontFloorRails.size(), 1u);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[0]->getStartPoint().x, 87.5);
    EXPECT_DOUBLE_EQ(k->frontFloorRails[0]->getEndPoint().x, 3012.5);
}

TEST_F(VwKonsTest, ConstructRunsTheClosingPassOnlyWithoutPreAssembly)
{
    CVorwand wall;
    plain(wall, 3100);
    wall.startCouplingKind = kMassiveWall;
    auto k = collected(wall);
    k->frontStartCorner = new CIwBlocker();
    k->frontStartCorner->x1 = 100;
    k->frontStartCorner->zTop = 2000;
    k->vormontage = true;
    EXPECT_TRUE(k->construct());
    EXPECT_LT(k->frontFloorRails[0]->getStartPoint().x, 87.5);
}

TEST_F(VwKonsTest, WeightIsPartsPlusModules)
{
    CVorwand wall;
    plain(wall);
    auto k = collected(wall);
    ASSERT_TRUE(k->construct());
    double parts = 0;
    for (VwProfileList* list : k->profileLists())
        for (CIwKonsProfil* p : *list) parts += p->getWeight();
    for (CIwKonsProfil* p : k->singleProfiles())
        if (p) parts += p->getWeight();
    for (CIwKonsConnector* c : k->connectors) parts += c->getWeight();
    for (CIwKonsDoubleConnector* c : k->doubleConnectors) parts += c->getWeight();
    for (CIwKonsWinkel* b : k->brackets) parts += b->getWeight();
    EXPECT_GT(parts, 10.0);
    EXPECT_NEAR(k->getWeight(), parts, 1e-9);
}

// Form 4 is a plain wall without openings: its frame is that of the same wall as form 0 without
// openings, less the top rails that form 4 does not get.
TEST_F(VwKonsTest, Form4FrameIsTheForm0FrameWithoutTopRails)
{
    auto frameOf = [](int form) {
        CVorwand wall;
        plain(wall, 2600, 200, 2000, form);
        auto k = collected(wall);
        EXPECT_TRUE(k->construct());
        std::vector<std::string> parts;
        for (VwProfileList* list : k->profileLists()) {
            if (list == &k->frontTopRails || list == &k->backTopRails) continue;
            for (const CIwKonsProfil* p : *list) {
                char text[160];
                std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f %.3f %.3f %d", p->getStartPoint().x,
                              p->getStartPoint().y, p->getStartPoint().z, p->getEndPoint().x, p->getEndPoint().y,
                              p->getEndPoint().z, p->active ? 1 : 0);
                parts.push_back(text);
            }
        }
        for (const CIwKonsProfil* p : k->singleProfiles())
            parts.push_back(p ? std::to_string(p->length) : "none");
        parts.push_back(std::to_string(k->connectors.size()) + " " + std::to_string(k->doubleConnectors.size()) + " " +
                        std::to_string(k->brackets.size()));
        const std::size_t topRails = k->frontTopRails.size() + k->backTopRails.size();
        return std::make_pair(parts, topRails);
    };
    const auto plainFrame = frameOf(0);
    const auto form4 = frameOf(4);
    EXPECT_EQ(form4.first, plainFrame.first);
    EXPECT_GT(plainFrame.second, 0u);
    EXPECT_EQ(form4.second, 0u);
}

// On a pre-assembled plain wall the posts over an opening run from its top profile to the rail
// piece under the wall top; an opening 60 mm under that line leaves no room for a post.
TEST_F(VwKonsTest, NoPostOverAnOpeningTooCloseToTheTop)
{
    for (double gap : {60.0, 300.0}) {
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        wall.preAssembly = 1;
        // Opening top (widened by the cladding) 'gap' under the wall top.
        const double top = 2000 - gap - 12.5;
        wall.openings.push_back(tOpening{1000, 900, 600, top - 900, 0, 0, 0});
        auto k = collected(wall);
        ASSERT_TRUE(k->vormontage);
        k->buildFrontFloorRail();
        k->buildEndVerticals();
        k->frameOpenings();
        int posts = 0;
        for (const CIwKonsProfil* p : k->extraProfiles)
            if (std::fabs(p->direction.z) > 0.99 && p->getStartPoint().z > 900) ++posts;
        EXPECT_EQ(posts, gap > 100 ? 2 : 0) << gap;
        EXPECT_EQ(k->frontOpeningTopRails.size(), 1u);
        for (const CIwKonsProfil* p : k->extraProfiles) EXPECT_GT(p->length, 0.0);
    }
}

// The parallel connectors of the posts over and under a window of a pre-assembled plain wall
// couple the post to the rail piece along the wall: their clamps sit side by side at the post,
// 20 either side of it along the wall, at one height.
TEST_F(VwKonsTest, OpeningPostConnectorsLieAlongTheWall)
{
    CVorwand wall;
    plain(wall, 3000, 200, 2000);
    wall.preAssembly = 1;
    wall.openings.push_back(tOpening{1000, 600, 600, 800, 0, 0, 0});
    auto k = collected(wall);
    k->frameOpenings();
    ASSERT_EQ(k->doubleConnectors.size(), 4u) << "two posts over the window, two under it";
    for (const CIwKonsDoubleConnector* c : k->doubleConnectors) {
        SCOPED_TRACE(c->position.z);
        EXPECT_NEAR(c->direction.y, 1.0, 1e-9) << "across the wall";
        const AcGePoint3d a = c->clamps[0]->position, b = c->clamps[1]->position;
        EXPECT_NEAR(a.z, b.z, 1e-9) << "one height";
        EXPECT_NEAR(std::fabs(a.x - b.x), 40.0, 1e-9) << "either side of the post along the wall";
    }
}

// On a pre-assembled plain wall a ceiling or floor distance larger than the opening's margin puts
// the rail pieces over and under a window into the window: no profile of the pass crosses the
// window's clear height (the piece and its posts are left out); within the margin they stay.
// Two windows one above the other in a pre-assembled plain wall: the posts over the lower one
// end under the upper one, those under the upper one start over the lower one, and only the
// upper one gets the rail piece under the wall top, only the lower one the piece on the floor.
TEST_F(VwKonsTest, PostsAndRailPiecesOfStackedWindowsStayOutOfEachOther)
{
    const struct {
        const char* what;
        int kind;  // 0 single-sided, 1 partition
        double shift;  // of the upper window along the wall
    } cases[] = {
        {"single-sided, one above the other", 0, 0},
        {"partition, one above the other", 1, 0},
        {"single-sided, the upper one shifted", 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetNorvakVarsPtr()->set(L"IW_DIST_MASSIV", 100.0, 0);
        GetNorvakVarsPtr()->set(L"IW_DIST_BODEN", 100.0, 0);
        CVorwand wall;
        plain(wall, 3000, 200, 2500);
        wall.wallKind = c.kind;
        wall.preAssembly = 1;
        wall.openings.push_back(tOpening{1000, 400, 800, 500, 0, 0, 0});
        wall.openings.push_back(tOpening{1000 + c.shift, 1300, 800, 500, 0, 0, 0});
        auto k = collected(wall);
        ASSERT_EQ(k->openingBlocks.size(), 2u);
        ASSERT_TRUE(k->frameOpenings());
        EXPECT_EQ(k->frontOpeningTopRails.size() + k->backTopRails.size(), static_cast<std::size_t>(c.kind + 1));
        EXPECT_EQ(k->frontOpeningFloorRails.size() + k->backOpeningFloorRails.size(), static_cast<std::size_t>(c.kind + 1));
        for (const tOpening& o : wall.openings) {
            const double x0 = o.position, x1 = o.position + o.width, low = o.sill, high = o.sill + o.height;
            for (const CIwKonsProfil* p : k->extraProfiles) {
                const AcGePoint3d a = p->getStartPoint(), b = p->getEndPoint();
                if (std::fabs(p->direction.z) < 0.5) continue;  // the posts only
                // The post's body: 40 mm from its line along its reference.
                const double side = p->getNormal().x;
                const double left = std::min(a.x, a.x + 40 * side) - k->backStartBase.x;
                const double right = std::max(a.x, a.x + 40 * side) - k->backStartBase.x;
                const bool overX = left < x1 - 1e-6 && right > x0 + 1e-6;
                const bool inClear = std::min(a.z, b.z) < high - 1e-6 && std::max(a.z, b.z) > low + 1e-6;
                EXPECT_FALSE(overX && inClear) << "a post at x " << left << ".." << right << ", z " << a.z << ".." << b.z
                                               << " crosses the window at " << low;
            }
        }
    }
}

TEST_F(VwKonsTest, NoOpeningRailPieceCrossesTheWindowsClearHeight)
{
    struct Case {
        const char* what;
        int kind;  // 0 single-sided, 1 partition
        double ceiling, floor;
        std::size_t topPieces, floorPieces;
    };
    const Case cases[] = {
        {"distances within the margin", 0, 100, 100, 1, 1},
        {"ceiling distance beyond the margin", 0, 300, 100, 0, 1},
        {"floor distance beyond the margin", 0, 100, 300, 1, 0},
        {"a partition, both beyond", 1, 300, 300, 0, 0},
    };
    const double sill = 250, height = 1500;  // clear from 250 to 1750 in a wall 2000 high
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetNorvakVarsPtr()->set(L"IW_DIST_MASSIV", c.ceiling, 0);
        GetNorvakVarsPtr()->set(L"IW_DIST_BODEN", c.floor, 0);
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        wall.wallKind = c.kind;
        wall.preAssembly = 1;
        // The ceiling distance holds where the top closes against the building.
        wall.roomHigh[1] = 1;
        wall.openings.push_back(tOpening{1000, sill, 800, height, 0, 0, 0});
        auto k = collected(wall);
        ASSERT_TRUE(k->frameOpenings());
        EXPECT_EQ(k->frontOpeningTopRails.size() + k->backTopRails.size(), c.topPieces * (c.kind + 1));
        EXPECT_EQ(k->frontOpeningFloorRails.size() + k->backOpeningFloorRails.size(), c.floorPieces * (c.kind + 1));
        const double x0 = k->openingBlocks[0].x0 + k->backStartBase.x, x1 = k->openingBlocks[0].x1 + k->backStartBase.x;
        for (const VwProfileList* list : {&k->extraProfiles, &k->frontOpeningTopRails, &k->backTopRails,
                                          &k->frontOpeningFloorRails, &k->backOpeningFloorRails, &k->frontHorizontals,
                                          &k->backOpeningTopProfiles, &k->backOpeningBottomProfiles}) {
            for (const CIwKonsProfil* p : *list) {
                const AcGePoint3d a = p->getStartPointOffset20(), b = p->getEndPointOffset20();
                const bool across = std::fabs(p->direction.z) < 0.5;
                const double low = across ? a.z - kHalfProfile : std::min(a.z, b.z);
                const double high = across ? a.z + kHalfProfile : std::max(a.z, b.z);
                const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
                const bool overX = left < x1 - 1e-6 && right > x0 + 1e-6;
                const bool inClear = low < sill + height - 1e-6 && high > sill + 1e-6;
                EXPECT_FALSE(across && overX && inClear) << "a profile at " << low << ".." << high << " crosses the window";
                EXPECT_FALSE(!across && left > x0 && right < x1 && inClear) << "a post at " << low << ".." << high;
            }
        }
    }
}

// On a pre-assembled plain wall the top rail is cut at every opening and the piece over the
// opening takes its place: it lies on the top rail's own line, under the cladding where the top
// is clad and at the distance to the building where the top closes against it, so that the
// verticals standing over the opening (cut by it, their heads at the frame's upper edge) carry
// it; on a partition wall on both faces.
TEST_F(VwKonsTest, ThePieceOverAnOpeningContinuesTheTopRail)
{
    GetNorvakVarsPtr()->set(L"IW_DIST_MASSIV", 30.0, 0);
    for (int kind : {0, 1}) {
        for (int closed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (closed ? ", top closed" : ", top clad"));
            CVorwand wall;
            plain(wall, 2400, 200, 1800);
            wall.wallKind = kind;
            wall.roomHigh[1] = closed;
            wall.preAssembly = 1;
            wall.openings.push_back(tOpening{1000, 800, 800, 500, 0, 0, 0});
            auto k = collected(wall);
            ASSERT_TRUE(k->construct());
            for (bool front : {true, false}) {
                if (!front && kind == 0) continue;
                double edge = 0.0, slope = 0.0;
                k->getUpperEdgeAt(1400, front, edge, slope);
                const VwProfileList& rails = front ? k->frontTopRails : k->backTopRails;
                const VwProfileList& pieces = front ? k->frontOpeningTopRails : k->backTopRails;
                ASSERT_FALSE(rails.empty());
                ASSERT_FALSE(pieces.empty());
                // Every rail and piece of that face on one line, its lower face at the upper edge.
                for (const VwProfileList* list : {&rails, &pieces})
                    for (const CIwKonsProfil* p : *list)
                        if (p->active) EXPECT_NEAR(p->getStartPointOffset20().z, edge + kHalfProfile, 1e-9);
            }
            std::vector<std::string> faults = frameClosedFaults(*k);
            for (const std::string& f : faults) ADD_FAILURE() << f;
        }
    }
}

// The profile at the bottom of a niche stands on the line of the face's profiles the niche
// opens towards: behind the front cladding for a niche opening on the front, on the back line for
// one opening on the back (20 mm from an unclad back face, behind the cladding of a partition's
// back), whatever the cladding is; it never leaves the wall.
TEST_F(VwKonsTest, TheNicheProfileStandsOnTheLineOfItsFace)
{
    for (int kind : {0, 1}) {
        for (double cladding : {12.5, 20.0, 25.0}) {
            for (int side : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " cladding " << cladding << " side " << side);
                GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", cladding, 0);
                CVorwand wall;
                plain(wall, 3000, 200, 2000);
                wall.wallKind = kind;
                wall.openings.push_back(tOpening{1000, 600, 600, 500, 80, side, 0});
                auto k = collected(wall);
                ASSERT_TRUE(k->construct());
                const double line = side != 0 ? cladding + kHalfProfile
                                              : 200.0 - (kind == 1 ? cladding : 0.0) - kHalfProfile;
                int niches = 0;
                for (const CIwKonsProfil* p : k->extraProfiles) {
                    if (!p->active || std::fabs(p->direction.z) < 0.99) continue;
                    ++niches;
                    EXPECT_NEAR(p->getStartPoint().y, line, 1e-9);
                }
                EXPECT_GT(niches, 0) << "the verticals over the niche stand on its profiles";
            }
        }
    }
}

// The rails of every top form, on walls at the edges of what the wall rules let through (a
// ridge 150 from an end, a ridge 18 m above the ends, doors that overlap or span the wall),
// stay within the wall's length and height, and no floor-rail piece runs through a door.
TEST_F(VwKonsTest, RailsOfEveryTopFormStayInsideTheWall)
{
    const struct {
        int form;
        double ridge1, ridge2, h3, h4;
        int preAssembly, closed;
    } cases[] = {
        {0, 0, 0, 2000, 2000, 1, 1},         {0, 0, 0, 2000, 2000, 0, 0},
        {1, 150, 0, 20000, 2000, 1, 1},      {1, 2850, 0, 20000, 2000, 0, 0},
        {2, 150, 300, 6000, 6000, 1, 0},     {2, 1000, 2850, 2500, 20000, 0, 1},
        {3, 0, 0, 2000, 2000, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << ", ridges " << c.ridge1 << "/" << c.ridge2
                                        << ", pre-assembled " << c.preAssembly << ", closed " << c.closed);
        CVorwand wall;
        plain(wall, 3000, 200, 2000, c.form);
        wall.height[2] = c.h3;
        wall.height[3] = c.h4;
        wall.ridge1Position = c.ridge1;
        wall.ridge2Position = c.ridge2;
        wall.preAssembly = c.preAssembly;
        for (int i = 1; i < 4; ++i) wall.roomHigh[i] = c.closed;
        ASSERT_TRUE(wall.computeOutline(true));
        if (c.form != 3) {
            wall.openings.push_back(tOpening{500, 0, 900, 1500, 0, 0, 4});
            wall.openings.push_back(tOpening{1200, 0, 600, 1500, 0, 0, 4});
        }
        auto k = collected(wall);
        k->vormontage = c.preAssembly != 0;
        k->buildFrontFloorRail();
        k->buildBackFloorRail();
        k->buildTopRails();
        EXPECT_FALSE(k->frontTopRails.empty());
        const double top = std::max({2000.0, c.h3, c.h4});
        for (const VwProfileList* list : {&k->frontFloorRails, &k->backFloorRails, &k->frontTopRails, &k->backTopRails})
            for (const CIwKonsProfil* p : *list) {
                if (!p->active) continue;
                for (const AcGePoint3d& at : {p->getStartPoint(), p->getEndPoint()}) {
                    EXPECT_TRUE(at.x >= -1e-6 && at.x <= 3000 + 1e-6) << at.x;
                    EXPECT_TRUE(at.z >= -1e-6 && at.z <= top + 1e-6) << at.z;
                }
            }
        for (const CIwKonsProfil* p : k->frontFloorRails) {
            if (!p->active) continue;
            const double from = std::min(p->getStartPoint().x, p->getEndPoint().x);
            const double to = std::max(p->getStartPoint().x, p->getEndPoint().x);
            for (const CIwBlocker& o : k->openingBlocks) EXPECT_TRUE(to <= o.x0 + 1e-6 || from >= o.x1 - 1e-6);
        }
    }
}
