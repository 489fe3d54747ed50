// The passes that frame the modules and the coupled walls of a pre-wall and fill the gaps
// between its verticals, on the records the collect leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GeometryConstants.h"
#include "HostLog.h"
#include "PreWallDrawing.h"
#include "VorwandCoupling.h"
#include "vwkons_test_support.h"

namespace {

CIwBlocker moduleRecord(double x0, double x1, double zBottom, double zTop, int flags)
{
    CIwBlocker m;
    m.x0 = x0;
    m.x1 = x1;
    m.zBottom = zBottom;
    m.zTop = zTop;
    m.flags = flags;
    return m;
}

CIwBlocker* rangeRecord(double x0, double x1, double zTop, double angle = 0.0)
{
    auto* r = new CIwBlocker();
    r->x0 = x0;
    r->x1 = x1;
    r->zTop = zTop;
    r->angle = angle;
    return r;
}

int collisions()
{
    const std::string text = HostLog::instance().text(), part = "Kollision zweier Vertikalstäbe.";
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<int> kinds(const VwProfileList& list)
{
    std::vector<int> out;
    for (const CIwKonsProfil* p : list) out.push_back(p->kind);
    return out;
}

double position(const CIwKonsProfil* p)
{
    return p->getStartPointOffset20().x;
}

}  // namespace

class VwFramingTest : public VwKonsTest {};

// What a module asks for by its flags, on a single-sided and on a partition wall.
TEST_F(VwFramingTest, ModuleFramesFollowTheFlags)
{
    struct Case {
        int flags;
        bool partition, back;
        std::vector<double> front, rear;  // vertical positions on the front and back face
        std::size_t frontHorizontals, backHorizontals;
    };
    const int sides = CIwBlocker::kHolderStart | CIwBlocker::kHolderEnd;
    const int all = sides | CIwBlocker::kHolderAbove | CIwBlocker::kHolderBelow;
    const Case cases[] = {
        {all | CIwBlocker::kSpecialModule, false, false, {}, {}, 0, 0},
        {all | CIwBlocker::kSpecialModule, true, true, {}, {}, 0, 0},
        {sides, false, false, {980, 1520}, {}, 0, 0},
        {sides, true, false, {980, 1520}, {980, 1520}, 0, 0},
        {sides, true, true, {980, 1520}, {980, 1520}, 0, 0},
        {sides, false, true, {}, {980, 1520}, 0, 0},
        {CIwBlocker::kHolderEnd, false, false, {1520}, {}, 0, 0},
        {CIwBlocker::kHolderAbove | CIwBlocker::kHolderBelow, true, false, {}, {}, 2, 0},
        {CIwBlocker::kHolderAbove, false, true, {}, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " partition " << c.partition << " back " << c.back);
        CVorwand wall;
        plain(wall);
        wall.wallKind = c.partition ? kKindPartition : 0;
        auto k = collected(wall);
        (c.back ? k->backModules : k->frontModules).push_back(moduleRecord(1000, 1500, 300, 1120, c.flags));
        EXPECT_TRUE(k->frameModules());
        EXPECT_EQ(startXs(k->frontVerticals), c.front);
        EXPECT_EQ(startXs(k->backVerticals), c.rear);
        EXPECT_EQ(k->frontHorizontals.size(), c.frontHorizontals);
        EXPECT_EQ(k->backHorizontals.size(), c.backHorizontals);
        if (c.front.size() == 2) EXPECT_EQ(kinds(k->frontVerticals), (std::vector<int>{1, 2}));
    }
}

// The holders over and under a module are as long as it is wide, 40 mm beyond its top and
// bottom, with their connectors at their very ends; on the back face they lie behind the
// cladding of the back.
TEST_F(VwFramingTest, HoldersOverAndUnderAModule)
{
    CVorwand wall;
    plain(wall, 3000, 200);
    wall.wallKind = kKindPartition;
    auto k = collected(wall);
    const int flags = CIwBlocker::kHolderAbove | CIwBlocker::kHolderBelow;
    k->frontModules.push_back(moduleRecord(1000, 1500, 300, 1120, flags));
    k->backModules.push_back(moduleRecord(2000, 2400, 200, 900, flags));
    k->frameModules();
    ASSERT_EQ(k->frontHorizontals.size(), 2u);
    ASSERT_EQ(k->backHorizontals.size(), 2u);
    struct Expect {
        const CIwKonsProfil* p;
        AcGePoint3d from, to;
        double up;  // the side the connectors' reference points to
    };
    const Expect expected[] = {
        {k->frontHorizontals[0], {1000, 32.5, 1160}, {1500, 32.5, 1160}, 1},
        {k->frontHorizontals[1], {1000, 32.5, 260}, {1500, 32.5, 260}, -1},
        {k->backHorizontals[0], {2000, 167.5, 940}, {2400, 167.5, 940}, 1},
        {k->backHorizontals[1], {2000, 167.5, 160}, {2400, 167.5, 160}, -1},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.from.z);
        EXPECT_TRUE(e.p->getStartPoint().isEqualTo(e.from));
        EXPECT_TRUE(e.p->getEndPoint().isEqualTo(e.to));
        ASSERT_NE(e.p->connectors[0], nullptr);
        ASSERT_NE(e.p->connectors[1], nullptr);
        EXPECT_TRUE(e.p->connectors[0]->position.isEqualTo(e.from));
        EXPECT_TRUE(e.p->connectors[1]->position.isEqualTo(e.to));
        EXPECT_NEAR(e.p->connectors[0]->direction.x, 1.0, 1e-12);
        EXPECT_NEAR(e.p->connectors[1]->direction.x, -1.0, 1e-12);
    }
}

// Modules side by side: holders that fall on one place (or within 1 mm) are one vertical; one
// that comes closer than a profile's width is laid and reported.
TEST_F(VwFramingTest, ModulesSideBySideShareTheirHolders)
{
    struct Case {
        double secondStart;
        std::size_t verticals;
        int reported;
    };
    const int sides = CIwBlocker::kHolderStart | CIwBlocker::kHolderEnd;
    for (const Case& c : {Case{1540, 3, 0}, Case{1540.8, 3, 0}, Case{1560, 4, 1}, Case{1580, 4, 0}}) {
        SCOPED_TRACE(c.secondStart);
        CVorwand wall;
        plain(wall);
        auto k = collected(wall);
        k->frontModules.push_back(moduleRecord(1000, 1500, 0, 1120, sides));
        k->frontModules.push_back(moduleRecord(c.secondStart, c.secondStart + 500, 0, 1120, sides));
        HostLog::instance().clear();
        k->frameModules();
        EXPECT_EQ(k->frontVerticals.size(), c.verticals);
        EXPECT_EQ(collisions(), c.reported);
    }
}

// Two partition walls mitred at a corner: each one's front face starts the depth later than its
// back face. A module's holders on the back near the mitre are copied to the front only where
// the front exists; one that would stand before the front's start is left out, not laid in the
// neighbour's body.
TEST_F(VwFramingTest, AHolderCopiedOntoAMitredPartitionStaysOnTheOtherFace)
{
    preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1800, 0), 200, 2000);
    CVorwand second;
    shape(second, {1500, 0, 0}, {0, 0, 0}, 200, 2000);
    ASSERT_EQ(joinPreWall(second), 1);
    ASSERT_EQ(drawPreWall(second), 1);
    CVorwand wall;
    ASSERT_EQ(selectVorwandAt(wall, AcGePoint3d(100, 900, 0), 1), 1);
    detectVorwandCouplings(&wall, nullptr, 0);
    auto k = collected(wall);
    ASSERT_EQ(wall.wallKind, kKindPartition);
    ASSERT_NEAR(k->frontStartBase.x - k->backStartBase.x, 200, 1e-6);
    k->buildFrontFloorRail();
    k->buildBackFloorRail();
    k->buildEndVerticals();
    // Its start holder at 140 on the back, 60 before the front's start; its end holder at 680.
    const int sides = CIwBlocker::kHolderStart | CIwBlocker::kHolderEnd;
    k->backModules.push_back(moduleRecord(160, 660, 300, 1120, sides));
    ASSERT_TRUE(k->check());
    ASSERT_EQ(k->backModules.size(), 1u) << "the check keeps it";
    k->frameModules();
    EXPECT_EQ(startXs(k->backVerticals), (std::vector<double>{140, 680}));
    EXPECT_EQ(startXs(k->frontVerticals), (std::vector<double>{680}));
}

// A wall meeting the front at the start corner: its border vertical always, the rails at its
// top only when it is more than 40 mm lower, the top rail only at a free start and with one
// connector when 130 mm or shorter, the upper rail only when 160 mm or longer.
TEST_F(VwFramingTest, CornerWallRails)
{
    struct Case {
        double x1, zTop;
        int startKind;
        int topRailConnectors;  // -1: no top rail
        bool upperRail;
    };
    const Case cases[] = {
        {200, 1960, kFreeEnd, -1, false},        // exactly 40 lower
        {200, 1959.9, kFreeEnd, 2, false},       // top rail 147.5, upper rail too short
        {182.5, 1500, kFreeEnd, 1, false},       // top rail 130
        {212.5, 1500, kFreeEnd, 2, true},        // upper rail exactly 160
        {212.4, 1500, kFreeEnd, 2, false},       // upper rail 159.9
        {400, 1500, kMassiveWall, -1, true},     // the start stands against a wall
        {400, 2100, kFreeEnd, -1, false},        // higher than this wall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.zTop << " " << c.startKind);
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        wall.startCouplingKind = static_cast<CouplingKind>(c.startKind);
        auto k = collected(wall);
        k->frontStartCorner = rangeRecord(0, c.x1, c.zTop);
        EXPECT_TRUE(k->frameCouplings());
        ASSERT_EQ(k->frontVerticals.size(), 1u);
        EXPECT_NEAR(position(k->frontVerticals[0]), c.x1 + 20, 1e-9);
        const CIwKonsProfil* top = nullptr;
        const CIwKonsProfil* upper = nullptr;
        for (const CIwKonsProfil* p : k->extraProfiles) (p->getStartPoint().z < c.zTop ? top : upper) = p;
        EXPECT_EQ(k->extraProfiles.size(), (c.topRailConnectors > 0 ? 1u : 0u) + (c.upperRail ? 1u : 0u));
        if (c.topRailConnectors > 0) {
            ASSERT_NE(top, nullptr);
            EXPECT_NEAR(top->getStartPoint().x, 12.5 + 40, 1e-9);
            EXPECT_NEAR(top->getEndPoint().x, c.x1, 1e-9);
            EXPECT_NEAR(top->getStartPoint().z, c.zTop - 12.5 - 20, 1e-9);
            EXPECT_NEAR(top->getStartPoint().y, 12.5, 1e-9);
            EXPECT_EQ(top->connectors[1] != nullptr ? 2 : 1, c.topRailConnectors);
        }
        if (c.upperRail) {
            ASSERT_NE(upper, nullptr);
            EXPECT_NEAR(upper->getStartPoint().z, c.zTop + 20, 1e-9);
            EXPECT_NEAR(upper->getEndPoint().x, c.x1, 1e-9);
        }
    }
}

// The back corner records count only on a partition wall, and there every corner vertical
// stands on both faces.
TEST_F(VwFramingTest, BackCornersOnlyOnAPartitionWall)
{
    for (int kind : {0, static_cast<int>(kKindPartition)}) {
        SCOPED_TRACE(kind);
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        wall.wallKind = kind;
        auto k = collected(wall);
        k->backStartCorner = rangeRecord(0, 200, 2000);
        k->backEndCorner = rangeRecord(2800, 3000, 2000);
        k->frontEndCorner = rangeRecord(2800, 3000, 2000);
        k->frameCouplings();
        if (kind == 0) {
            EXPECT_EQ(startXs(k->frontVerticals), (std::vector<double>{2780}));
            EXPECT_TRUE(k->backVerticals.empty());
        } else {
            EXPECT_EQ(startXs(k->frontVerticals), (std::vector<double>{2780, 220}));
            EXPECT_EQ(startXs(k->backVerticals), (std::vector<double>{2780, 220}));
        }
        EXPECT_TRUE(k->extraProfiles.empty());
    }
}

// A wall standing against the front: verticals at both borders; rails at its top only when it
// meets the face square and stays under the frame's upper edge.
TEST_F(VwFramingTest, AbutmentRails)
{
    struct Case {
        double zTop, angle;
        std::size_t rails;
    };
    // The upper frame edge of this wall lies at 2000 - 40 - 12.5. The rail over the other wall's
    // top is 40 high: closer under the edge it would lie in this wall's top rail, which carries
    // the cladding there, and only the rail under the other wall's cladding is laid.
    for (const Case& c : {Case{1200, 0, 2}, Case{1200, 0.3, 0}, Case{1947.5, 0, 0}, Case{1947.4, 0, 1},
                          Case{1907.5, 0, 2}, Case{1907.6, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.zTop << " " << c.angle);
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        auto k = collected(wall);
        std::unique_ptr<CIwBlocker> r(rangeRecord(1000, 1200, c.zTop, c.angle));
        k->frontAbutments.push_back(*r);
        k->frameCouplings();
        EXPECT_EQ(startXs(k->frontVerticals), (std::vector<double>{980, 1220}));
        EXPECT_EQ(k->extraProfiles.size(), c.rails);
    }
}

// An end-to-end neighbour within 1 mm of this wall's depth gets no vertical beside its face; a
// thinner one does, from the floor band up to the lower of its top and the frame's edge.
TEST_F(VwFramingTest, JointVerticalBesideAThinnerNeighbour)
{
    for (double width : {199.5, 150.0}) {
        SCOPED_TRACE(width);
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        auto k = collected(wall);
        k->startNeighbour = rangeRecord(200 - width, 200, 1500);
        k->endNeighbour = rangeRecord(200 - width, 200, 2500);
        k->frameCouplings();
        if (width > 199) {
            EXPECT_TRUE(k->extraProfiles.empty());
            continue;
        }
        ASSERT_EQ(k->extraProfiles.size(), 2u);
        const CIwKonsProfil* atStart = k->extraProfiles[0];
        const CIwKonsProfil* atEnd = k->extraProfiles[1];
        EXPECT_NEAR(atStart->getStartPoint().y, 200 - width - 20, 1e-9);
        EXPECT_NEAR(atStart->getStartPoint().z, 40, 1e-9);
        EXPECT_NEAR(atStart->getEndPoint().z, 1500, 1e-9);
        EXPECT_NEAR(atEnd->getEndPoint().z, 2000 - 40 - 12.5, 1e-9);
        EXPECT_NEAR(atStart->getStartPoint().x, k->railEndOffset(2), 1e-9);
        EXPECT_NEAR(atEnd->getStartPoint().x, 3000 - k->railEndOffset(3), 1e-9);
    }
}

// The verticals of a face are put in order along the wall and every gap between the face's end
// verticals closed to at most 500 mm; a single-sided wall's back is sorted only.
TEST_F(VwFramingTest, VerticalsSortedAndGapsClosed)
{
    for (int kind : {0, static_cast<int>(kKindPartition)}) {
        SCOPED_TRACE(kind);
        CVorwand wall;
        plain(wall, 3000, 200, 2000);
        wall.wallKind = kind;
        auto k = collected(wall);
        k->buildFrontFloorRail();
        k->buildBackFloorRail();
        k->buildEndVerticals();
        for (double x : {2200.0, 700.0, 1500.0}) {
            k->addVerticalProfile(k->frontVerticals, true, false, x, 0);
            k->addVerticalProfile(k->backVerticals, false, false, x, 0);
        }
        EXPECT_TRUE(k->sortAndFillVerticals());
        // The end verticals stand at 12.5 + 20 from either end.
        EXPECT_EQ(startXs(k->frontVerticals), (std::vector<double>{366.25, 700, 1100, 1500, 1850, 2200, 2583.75}));
        if (kind == 0)
            EXPECT_EQ(startXs(k->backVerticals), (std::vector<double>{700, 1500, 2200}));
        else
            EXPECT_EQ(startXs(k->backVerticals), startXs(k->frontVerticals));
    }
}

// A face without verticals of its own is filled across the whole span between its ends.
TEST_F(VwFramingTest, AnEmptyFaceIsFilledAcross)
{
    CVorwand wall;
    plain(wall, 3000, 200, 2000);
    auto k = collected(wall);
    k->buildFrontFloorRail();
    k->buildEndVerticals();
    k->sortAndFillVerticals();
    EXPECT_EQ(startXs(k->frontVerticals), (std::vector<double>{532.5, 1032.5, 1532.5, 2032.5, 2500}));
}

// Positions come out of the drawing through the wall's transform and carry its rounding: a gap
// of a whole number of 500 mm steps that lies a rounding step long gets no extra vertical.
TEST_F(VwFramingTest, AGapOfWholeStepsWithRoundingGetsNoExtraVertical)
{
    CVorwand wall;
    plain(wall);
    auto k = collected(wall);
    struct Case {
        double from, to;
        std::vector<double> expected;
    };
    const double from = 32.5;
    const Case cases[] = {
        {from, from + 500 + 5e-11, {}},
        {from, std::nextafter(from + 1000, 1e9), {532.5}},
        {from, from + 1500 + 4e-11, {532.5, 1032.5}},
        {from, from + 500.001, {from + 250.0005}},  // a real gap over 500 still gets its middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to - c.from - 500);
        VwProfileList list;
        k->fillVerticalGap(list, true, c.from, c.to);
        std::vector<double> xs;
        for (CIwKonsProfil* p : list) {
            xs.push_back(position(p));
            delete p;
        }
        ASSERT_EQ(xs.size(), c.expected.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.expected[i], 1e-6);
    }
}

// The same on walls drawn at many angles: a holder placed in the drawing 1000 mm along the wall
// from the start vertical has one vertical between them, whatever rounding the transform left.
TEST_F(VwFramingTest, AHolderWholeStepsFromTheStartOfATurnedWall)
{
    for (int degrees = 5; degrees < 360; degrees += 7) {
        SCOPED_TRACE(degrees);
        const double a = degrees * kPi / 180.0;
        const AcGePoint3d start(1234.5, 678.9, 0);
        const AcGeVector3d along(std::cos(a), std::sin(a), 0);
        CVorwand wall;
        shape(wall, start, start + 3000.0 * along, 200, 2000);
        for (int& flag : wall.roomHigh) flag = 0;
        auto k = collected(wall);
        k->buildFrontFloorRail();
        k->buildEndVerticals();
        const double first = position(k->frontStartVertical);
        AcGePoint3d holder = start + (first + 1000.0) * along;
        holder.transformBy(k->toLocal);
        k->addVerticalProfile(k->frontVerticals, true, false, holder.x, 1);
        k->sortAndFillVerticals();
        int between = 0;
        for (const CIwKonsProfil* v : k->frontVerticals) between += position(v) < holder.x - 1.0 ? 1 : 0;
        EXPECT_EQ(between, 1) << holder.x - first - 1000.0;
    }
}

// In a room corner two pre-walls meet in a mitre: the front face of each ends the wall's depth
// short of its back face. The front's gaps are closed up to the front's own end verticals; a
// vertical laid between the front's end and the back's would stand on or beyond the front's end
// vertical, outside the face.
TEST_F(VwFramingTest, AMitredEndFillsTheFrontUpToItsOwnEnd)
{
    for (double depth : {200.0, 300.0}) {
        freshDrawing();
        roomCorner();
        preWall({2000, 0, 0}, {0, 0, 0}, depth, 2000);
        CVorwand second;
        shape(second, {0, 0, 0}, {0, 2000, 0}, depth, 2000);
        ASSERT_EQ(joinPreWall(second), 1);
        ASSERT_EQ(drawPreWall(second), 1);
        // The first wall ends in the mitre, the second starts in it.
        for (bool atEnd : {true, false}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << (atEnd ? " end" : " start"));
            CVorwand wall;
            ASSERT_EQ(selectVorwandAt(wall, atEnd ? AcGePoint3d(1000, depth / 2, 0) : AcGePoint3d(depth / 2, 1000, 0), 1), 1);
            detectVorwandCouplings(&wall, nullptr, 0);
            auto k = collected(wall);
            ASSERT_NEAR(std::fabs(atEnd ? k->endSkew : k->startSkew), depth, 1e-6);
            k->buildFrontFloorRail();
            k->buildBackFloorRail();
            k->buildEndVerticals();
            const double first = position(k->frontStartVertical), last = position(k->frontEndVertical);
            // A holder standing 240 mm inside the mitred end.
            k->addVerticalProfile(k->frontVerticals, true, false, atEnd ? last - 240 : first + 240, 0);
            HostLog::instance().clear();
            k->sortAndFillVerticals();
            EXPECT_EQ(collisions(), 0);
            double previous = first;
            for (const CIwKonsProfil* v : k->frontVerticals) {
                EXPECT_GE(position(v), first + 40) << position(v);
                EXPECT_LE(position(v), last - 40) << position(v);
                EXPECT_LE(position(v) - previous, 500 + 1e-9) << position(v);
                previous = position(v);
            }
            EXPECT_LE(last - previous, 500 + 1e-9);
        }
    }
}

// Two pre-walls of one depth meet in a mitre in a room corner, one lower than the other. Over the
// lower one the higher one's mitred end lies open; no profile through the depth is laid there
// square to the wall, for it would run across the mitre outside the wall. Every profile through
// the depth of the higher wall stays inside its mitred body, whether the higher wall ends or
// starts in the mitre.
TEST_F(VwFramingTest, NoDepthProfileCrossesTheMitreOverALowerNeighbour)
{
    const double depth = 250;
    for (bool higherFirst : {true, false}) {
        SCOPED_TRACE(higherFirst ? "the higher wall ends in the mitre" : "the higher wall starts in the mitre");
        freshDrawing();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
        roomCorner();
        preWall({2000, 0, 0}, {0, 0, 0}, depth, higherFirst ? 2400 : 1500);
        CVorwand second;
        shape(second, {0, 0, 0}, {0, 2000, 0}, depth, higherFirst ? 1500 : 2400);
        ASSERT_EQ(joinPreWall(second), 1);
        ASSERT_EQ(drawPreWall(second), 1);
        CVorwand wall;
        ASSERT_EQ(selectVorwandAt(wall, higherFirst ? AcGePoint3d(1000, depth / 2, 0) : AcGePoint3d(depth / 2, 1000, 0), 1), 1);
        detectVorwandCouplings(&wall, nullptr, 0);
        auto k = collected(wall);
        ASSERT_NEAR(std::fabs(higherFirst ? k->endSkew : k->startSkew), depth, 1e-6);
        ASSERT_TRUE(k->construct());
        // At depth y (from the front) the mitred body runs from startSkew - y to the end's
        // endSkew + y, measured from the front face's ends.
        auto inside = [&](const AcGePoint3d& p) {
            const double from = k->frontStartBase.x - (k->startSkew > 0 ? std::min(p.y, depth) : 0.0);
            const double to = k->frontEndBase.x + (k->endSkew > 0 ? std::min(p.y, depth) : 0.0);
            return p.x >= from - 1.0 && p.x <= to + 1.0;
        };
        int across = 0;
        for (const VwProfileList* list : k->profileLists())
            for (const CIwKonsProfil* p : *list) {
                if (!p || !p->active || std::fabs(p->direction.y) < 0.99) continue;
                ++across;
                EXPECT_TRUE(inside(p->getStartPoint()) && inside(p->getEndPoint()))
                    << "(" << p->getStartPoint().x << " " << p->getStartPoint().y << " " << p->getStartPoint().z << ")-("
                    << p->getEndPoint().x << " " << p->getEndPoint().y << ")";
            }
        EXPECT_GT(across, 0) << "the wall has profiles through its depth";
    }
}

// A wall with a sloped top (falling or rising) starts in a room corner's mitre over a lower
// neighbour: its front and back start verticals stand apart along the wall, each head follows the
// top of its own face where it stands, inside the body and close under its top.
TEST_F(VwFramingTest, TheStartVerticalsOfAMitredSlopedWallEndUnderTheirTops)
{
    const double depth = 250;
    for (double endHeight : {1700.0, 3000.0}) {
        SCOPED_TRACE(testing::Message() << "top from 2400 to " << endHeight);
        freshDrawing();
        roomCorner();
        preWall({2000, 0, 0}, {0, 0, 0}, depth, 1500);
        CVorwand second;
        second.formCode = 0;
        second.startPoint = {0, 0, 0};
        second.endPoint = {0, 2000, 0};
        second.length = second.lengthExact = 2000;
        second.depth = depth;
        second.height[0] = 2400;
        second.height[1] = second.height[2] = second.height[3] = endHeight;
        second.assignNextNumber();
        ASSERT_TRUE(second.computeOutline(true));
        ASSERT_EQ(joinPreWall(second), 1);
        ASSERT_EQ(drawPreWall(second), 1);
        CVorwand wall;
        ASSERT_EQ(selectVorwandAt(wall, AcGePoint3d(depth / 2, 1000, 0), 1), 1);
        detectVorwandCouplings(&wall, nullptr, 0);
        auto k = collected(wall);
        ASSERT_NEAR(std::fabs(k->startSkew), depth, 1e-6);
        k->buildFrontFloorRail();
        k->buildBackFloorRail();
        k->buildEndVerticals();
        ASSERT_NE(k->frontStartVertical, nullptr);
        ASSERT_NE(k->backStartVertical, nullptr);
        // Each face's top runs straight from its start corner to its end corner.
        auto expectUnderTop = [](const CIwKonsProfil* v, const AcGePoint3d& from, const AcGePoint3d& to) {
            const AcGePoint3d head = v->getEndPoint();
            const double top = from.z + (head.x - from.x) / (to.x - from.x) * (to.z - from.z);
            EXPECT_LE(head.z, top) << "head at x " << head.x;
            EXPECT_GE(head.z, top - 60.0) << "head at x " << head.x;
        };
        expectUnderTop(k->frontStartVertical, k->frontStartTop, k->frontEndTop);
        expectUnderTop(k->backStartVertical, k->backStartTop, k->backEndTop);
        EXPECT_GT(k->frontStartVertical->getEndPoint().x - k->backStartVertical->getEndPoint().x, 200.0);
    }
}
