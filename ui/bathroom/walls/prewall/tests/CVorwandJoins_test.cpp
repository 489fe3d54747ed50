// How a pre-wall meets the walls around it.
#include "prewall_test_support.h"
#include "PreWallDrawing.h"
#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"

#include <cmath>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace {

const wchar_t* const kLightLayer = L"EG_BAD_A_00_LWÄNDE_$OHNE$";

}  // namespace

TEST_F(PreWallTest, WhatRunsAlongTheBaseLine)
{
    line({0, 5000, 0}, {3000, 5000, 0});
    line({0, 8000, 0}, {3000, 8000, 0}, kLightLayer);
    // A lower pre-wall behind: the cut at this wall's top misses it, so it runs along the base.
    const AcDbObjectId behind = preWall({3000, 11000, 0}, {0, 11000, 0}, 200, 1000);
    ASSERT_FALSE(behind.isNull());
    const AcDbObjectId behindHigh = preWall({3000, 17000, 0}, {0, 17000, 0}, 200, 1200);
    const struct {
        const char* name;
        AcGePoint3d start, end;
        int wallKind, backKind;
    } cases[] = {
        {"a massive wall", {2500, 5000, 0}, {500, 5000, 0}, 0, 3},
        {"a light wall", {2500, 8000, 0}, {500, 8000, 0}, 0, 2},
        {"in front of a pre-wall", {2500, 11200, 0}, {500, 11200, 0}, 0, 0},
        {"free in the room", {2500, 14000, 0}, {500, 14000, 0}, 1, 3},
        // One as high as this wall is the wall behind at the top and is left out of the search.
        {"in front of an equally high pre-wall", {2500, 17200, 0}, {500, 17200, 0}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, c.start, c.end, 200, 1200);
        ASSERT_EQ(wall.updateJoins(), 1);
        EXPECT_EQ(wall.wallKind, c.wallKind);
        EXPECT_EQ(wall.backKind, c.backKind);
        EXPECT_DOUBLE_EQ(wall.startExtension, 0.0);
        EXPECT_EQ(wall.upperWallId, c.start.y == 17200 ? behindHigh : AcDbObjectId::kNull);
    }
}

TEST_F(PreWallTest, ALightWallAlongTheBaseLineAtEitherEnd)
{
    // The wall runs from x 2500 to x 500; each light line touches one of its ends only.
    const struct {
        const char* name;
        AcGePoint3d from, to;
        int backKind;
    } cases[] = {
        {"through the start", {2000, 0, 0}, {4000, 0, 0}, 2},
        {"through the end", {-1000, 0, 0}, {1000, 0, 0}, 2},
        // A light line from the end back under the wall counts as a massive one.
        {"from the end under the wall", {500, 0, 0}, {2000, 0, 0}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        line(c.from, c.to, kLightLayer);
        CVorwand wall;
        shape(wall, {2500, 0, 0}, {500, 0, 0}, 200, 1200);
        ASSERT_EQ(wall.updateJoins(), 1);
        EXPECT_EQ(wall.wallKind, 0);
        EXPECT_EQ(wall.backKind, c.backKind);
    }
}

TEST_F(PreWallTest, AnEqualDepthInnerCornerMitresBothWalls)
{
    roomCorner();
    // Along the south wall towards the corner, then up the west wall from the corner.
    const AcDbObjectId first = preWall({2000, 0, 0}, {0, 0, 0}, 200, 1200);
    CVorwand second;
    shape(second, {0, 0, 0}, {0, 2000, 0}, 200, 1200);
    ASSERT_EQ(joinPreWall(second), 1);
    EXPECT_NEAR(second.startExtension, -200.0, 1e-6);
    EXPECT_EQ(second.startCouplingKind, kPreWallCoupling);
    ASSERT_EQ(drawPreWall(second), 1);
    EXPECT_TRUE(first.isErased()) << "the neighbour was redrawn with its mitre";
    CVorwand probe;
    ASSERT_EQ(selectVorwandAt(probe, AcGePoint3d(1000, 100, 0), 0), 1);
    EXPECT_NEAR(probe.endExtension, -200.0, 1e-6);
    // Both far corners meet in the mitre.
    EXPECT_TRUE(probe.netGeometry.vertices[4].isEqualTo(AcGePoint3d(200, 200, 0), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(second.netGeometry.vertices[2].isEqualTo(AcGePoint3d(200, 200, 0), AcGeTol(1e-6, 1e-6)));

    // Loading either wall with its joins keeps the mitres and redraws nothing.
    const AcDbObjectId firstNow = probe.entityId, secondNow = second.entityId;
    CVorwand again;
    ASSERT_EQ(selectVorwandAt(again, AcGePoint3d(1000, 100, 0), 1), 1);
    EXPECT_NEAR(again.endExtension, -200.0, 1e-6);
    CVorwand other;
    ASSERT_EQ(selectVorwandAt(other, AcGePoint3d(100, 1000, 0), 1), 1);
    EXPECT_NEAR(other.startExtension, -200.0, 1e-6);
    EXPECT_FALSE(firstNow.isErased());
    EXPECT_FALSE(secondNow.isErased());
}

TEST_F(PreWallTest, AnEqualDepthInnerCornerMitresWhicheverWallIsDrawnFirst)
{
    roomCorner();
    // Up the west wall from the corner first, then along the south wall towards the corner.
    const AcDbObjectId first = preWall({0, 0, 0}, {0, 2000, 0}, 200, 1200);
    CVorwand second;
    shape(second, {2000, 0, 0}, {0, 0, 0}, 200, 1200);
    ASSERT_EQ(joinPreWall(second), 1);
    EXPECT_NEAR(second.endExtension, -200.0, 1e-6);
    EXPECT_EQ(second.endCouplingKind, kPreWallCoupling);
    ASSERT_EQ(drawPreWall(second), 1);
    EXPECT_TRUE(first.isErased()) << "the neighbour was redrawn with its mitre";
    CVorwand probe;
    ASSERT_EQ(selectVorwandAt(probe, AcGePoint3d(100, 1000, 0), 0), 1);
    EXPECT_NEAR(probe.startExtension, -200.0, 1e-6);
    EXPECT_TRUE(probe.netGeometry.vertices[2].isEqualTo(AcGePoint3d(200, 200, 0), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(second.netGeometry.vertices[4].isEqualTo(AcGePoint3d(200, 200, 0), AcGeTol(1e-6, 1e-6)));
}

namespace {

// The body a test command erases, as a planner's ERASE does.
AcDbObjectId g_toErase;
void eraseOneBody()
{
    AcDbObjectPointer<AcDbEntity> body(g_toErase, AcDb::kForWrite);
    if (body.openStatus() == Acad::eOk) body->erase();
}

}  // namespace

// An erased neighbour that mitred a wall leaves it square at that end when the command ends,
// body and joins alike; UNDO brings back both walls as they were.
TEST_F(PreWallTest, AWallWhoseMitredNeighbourIsErasedIsDrawnSquareAgain)
{
    acedRegCmds->addCommand(L"MITRETEST", L"TESTERASEBODY", L"TESTERASEBODY", 0, &eraseOneBody);
    struct Case {
        const char* name;
        bool eraseFirst;        // else the wall drawn second is erased
        AcGePoint3d remaining;  // a point on the wall that stays
        bool atEnd;             // the remaining wall's mitred end is its end (else its start)
    };
    const Case cases[] = {
        {"the wall drawn first erased", true, {100, 1000, 0}, false},
        {"the wall drawn second erased", false, {1000, 100, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        roomCorner();
        preWall({2000, 0, 0}, {0, 0, 0}, 200, 1200);
        CVorwand second;
        shape(second, {0, 0, 0}, {0, 2000, 0}, 200, 1200);
        ASSERT_EQ(joinPreWall(second), 1);
        ASSERT_EQ(drawPreWall(second), 1);
        CVorwand first;
        ASSERT_EQ(selectVorwandAt(first, AcGePoint3d(1000, 100, 0), 0), 1);
        g_toErase = c.eraseFirst ? first.entityId : second.entityId;
        CVorwand before;
        ASSERT_EQ(selectVorwandAt(before, c.remaining, 0), 1);
        ASSERT_NEAR(c.atEnd ? before.endExtension : before.startExtension, -200.0, 1e-6);

        ASSERT_TRUE(acedEditor->runCommand(L"TESTERASEBODY"));
        CVorwand stored, joined;
        ASSERT_EQ(selectVorwandAt(stored, c.remaining, 0), 1);
        ASSERT_EQ(selectVorwandAt(joined, c.remaining, 1), 1);
        EXPECT_NEAR(stored.startExtension, 0.0, 1e-6);
        EXPECT_NEAR(stored.endExtension, 0.0, 1e-6);
        EXPECT_NEAR(joined.startExtension, stored.startExtension, 1e-6);
        EXPECT_NEAR(joined.endExtension, stored.endExtension, 1e-6);
        EXPECT_TRUE(before.entityId.isErased()) << "the wall was drawn again";

        ASSERT_TRUE(db()->undoLastGroup());
        CVorwand undone;
        ASSERT_EQ(selectVorwandAt(undone, c.remaining, 0), 1);
        EXPECT_EQ(undone.entityId, before.entityId);
        EXPECT_NEAR(c.atEnd ? undone.endExtension : undone.startExtension, -200.0, 1e-6);
        EXPECT_FALSE(g_toErase.isErased());
    }
    acedRegCmds->removeGroup(L"MITRETEST");
}

TEST_F(PreWallTest, LinesAtTheEndsWithinTheirAngles)
{
    // A massive line leaving the start towards the depth side at 45 degrees gives a mitre; at
    // 20 degrees it is ignored. At the end the limit is 20 degrees.
    const double kPi = 3.14159265358979323846;
    const struct {
        const char* name;
        bool atStart;
        double degrees;
        bool mitred;
    } cases[] = {
        {"start at 45", true, 45, true}, {"start at 20", true, 20, false},
        {"end at 45", false, 45, true},  {"end at 15", false, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        // The wall runs along +X from the origin; its depth points to -Y.
        const double a = c.degrees * kPi / 180;
        if (c.atStart)
            line({0, 0, 0}, {-std::cos(a) * 1000, -std::sin(a) * 1000, 0});
        else
            line({3000, 0, 0}, {3000 + std::cos(a) * 1000, -std::sin(a) * 1000, 0});
        CVorwand wall;
        shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 1200);
        ASSERT_EQ(wall.updateJoins(), 1);
        const double extension = c.atStart ? wall.startExtension : wall.endExtension;
        if (c.mitred)
            EXPECT_NEAR(std::fabs(extension), 200.0 / std::tan(a), 1e-6);
        else
            EXPECT_DOUBLE_EQ(extension, 0.0);
    }
}

TEST_F(PreWallTest, AnInnerCornerBelowThirtyDegreesIsRefused)
{
    // A line 25 degrees off the wall's depth direction at its start: the mitre would exceed 60.
    const double kPi = 3.14159265358979323846;
    const double a = 25 * kPi / 180;
    line({0, 0, 0}, {std::sin(a) * 1000, -std::cos(a) * 1000, 0});
    CVorwand wall;
    shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 1200);
    const int result = wall.updateJoins();
    const double degrees = std::fabs(std::atan2(wall.startExtension, 200.0)) * 180 / kPi;
    if (result == 0) {
        // The refusal is said back for the command to show.
        EXPECT_NE(wall.joinRefusal.find(L"Winkelbereich >=30°"), std::wstring::npos);
    } else {
        EXPECT_LE(degrees, 60.001);
    }
}

TEST_F(PreWallTest, ThinOnlyWhenFreeStanding)
{
    line({0, 0, 0}, {4000, 0, 0});
    CVorwand against;
    shape(against, {3000, 0, 0}, {1000, 0, 0}, 170, 1200);
    ASSERT_EQ(against.updateJoins(), 1);
    EXPECT_EQ(against.wallKind, 0);
    EXPECT_EQ(against.thinAgainstWall, 0) << "170 - 20 = 150 is not below 145";
    CVorwand free;
    shape(free, {3000, 3000, 0}, {1000, 3000, 0}, 170, 1200);
    ASSERT_EQ(free.updateJoins(), 1);
    EXPECT_EQ(free.wallKind, 1);
    EXPECT_EQ(free.thinFreeStanding, 1) << "170 - 40 = 130 is below 145";
}

TEST_F(PreWallTest, AWindowByCommand)
{
    roomCorner();
    const AcDbObjectId body = preWall({3000, 0, 0}, {500, 0, 0}, 200, 2200);
    // The end picked left of the start still measures from the wall's start.
    answer({L"1500,100", L"2300,100", L"900", L"800", L"1000"});
    acedEditor->runCommand(L"BP_DrawOpening");
    EXPECT_TRUE(body.isErased());
    CVorwand wall;
    ASSERT_EQ(selectVorwandAt(wall, AcGePoint3d(2000, 100, 0), 0), 1);
    ASSERT_EQ(wall.openings.size(), 1u);
    EXPECT_NEAR(wall.openings[0].position, 700, 1e-6);
    EXPECT_NEAR(wall.openings[0].sill, 900, 1e-6);
    EXPECT_NEAR(wall.openings[0].width, 800, 1e-6);
    EXPECT_NEAR(wall.openings[0].height, 1000, 1e-6);
    // A cancel leaves the wall as it is.
    const AcDbObjectId now = wall.entityId;
    answer({L"1500,100"});
    acedEditor->runCommand(L"BP_DrawOpening");
    EXPECT_FALSE(now.isErased());
}

// A wall redrawn for a neighbour's mitre is loaded without its own joins; it keeps the kind they
// give, so a niche in a free-standing wall keeps its back and cap.
TEST_F(PreWallTest, ANeighbourRedrawnForAMitreKeepsItsKindAndItsNiche)
{
    const struct {
        const char* name;
        double x;
        bool againstWall;
        int wallKind;
    } cases[] = {{"free-standing", 0, false, 1}, {"against a massive wall", 10000, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d at(c.x, 0, 0);
        // The massive wall runs along the first wall's base line beyond the mitre.
        if (c.againstWall) line(AcGePoint3d(1000, 2000, 0) + at, AcGePoint3d(1000, 4000, 0) + at);
        CVorwand first;
        shape(first, AcGePoint3d(1000, 1000, 0) + at, AcGePoint3d(1000, 2800, 0) + at, 200, 1200);
        ASSERT_EQ(first.updateJoins(), 1);
        ASSERT_EQ(first.wallKind, c.wallKind);
        ASSERT_EQ(drawPreWall(first), 1);
        ASSERT_EQ(first.addOpening(600, 300, 600, 600, 198, 0), 1);
        ASSERT_EQ(drawPreWall(first), 1);
        tNetGeometry alone;
        ASSERT_TRUE(getPNet(first.entityId, alone));

        CVorwand second;
        shape(second, AcGePoint3d(2500, 1000, 0) + at, AcGePoint3d(1000, 1000, 0) + at, 200, 1200);
        ASSERT_EQ(joinPreWall(second), 1);
        ASSERT_EQ(drawPreWall(second), 1);
        ASSERT_TRUE(first.entityId.isErased()) << "the first wall was redrawn with the mitre";

        CVorwand redrawn;
        ASSERT_EQ(selectVorwandAt(redrawn, AcGePoint3d(1100, 2000, 0) + at, 0), 1);
        EXPECT_NEAR(redrawn.startExtension, -200.0, 1e-6);
        ASSERT_EQ(redrawn.openings.size(), 1u);
        tNetGeometry mitred;
        ASSERT_TRUE(getPNet(redrawn.entityId, mitred));
        EXPECT_EQ(mitred.vertexCount, alone.vertexCount);
        EXPECT_EQ(mitred.faceCount, alone.faceCount);
        // Its joins worked out again from its body still give the kind it was drawn with.
        CVorwand again;
        again.entityId = redrawn.entityId;
        ASSERT_EQ(again.load(0), 1);
        again.updateJoins();
        EXPECT_EQ(again.wallKind, c.wallKind);
    }
}

TEST_F(PreWallTest, AnOpeningAMitreTakesFromANeighbourIsSaidBackWithTheWall)
{
    // A window close to the first wall's start: the second wall mitres that end, the redrawn
    // first wall cannot keep the window, and the joining wall carries the message for its command.
    CVorwand first;
    shape(first, AcGePoint3d(1000, 1000, 0), AcGePoint3d(1000, 2800, 0), 200, 1200);
    ASSERT_EQ(first.updateJoins(), 1);
    ASSERT_EQ(drawPreWall(first), 1);
    ASSERT_EQ(first.addOpening(300, 300, 400, 600, 0, 0), 1);
    ASSERT_EQ(drawPreWall(first), 1);
    ASSERT_EQ(first.openings.size(), 1u);
    nvkMessageBoxes::clearRecords();

    CVorwand second;
    shape(second, AcGePoint3d(2500, 1000, 0), AcGePoint3d(1000, 1000, 0), 200, 1200);
    ASSERT_EQ(joinPreWall(second), 1);
    CVorwand redrawn;
    ASSERT_EQ(selectVorwandAt(redrawn, AcGePoint3d(1100, 2000, 0), 0), 1);
    EXPECT_TRUE(redrawn.openings.empty());
    EXPECT_FALSE(second.ruleMessages.empty()) << "the removed window is said back";
    EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "the drawing shows nothing itself";
}

namespace {

// What a wall's joins give, with the ids it names turned by a mapping.
std::string joinsOf(AcDbObjectId body, bool wholePlanes)
{
    CVorwand wall;
    wall.entityId = body;
    if (!wall.load(0)) return "not loaded";
    const int joined = wholePlanes ? wall.updateJoinsOverWholePlanes() : wall.updateJoins();
    auto id = [](AcDbObjectId of) { return of.asOldId(); };
    std::ostringstream out;
    out.precision(17);
    out << joined << " kind " << wall.wallKind << " back " << wall.backKind << " couplings " << wall.startCouplingKind
        << "/" << wall.endCouplingKind << " on wall " << wall.startOnWall << "/" << wall.endOnWall << " extensions "
        << wall.startExtension << "/" << wall.endExtension << " angles " << wall.startAngle << "/" << wall.endAngle
        << " behind " << id(wall.upperWallId) << "/" << id(wall.lowerWallId) << " thin " << wall.thinAgainstWall << "/"
        << wall.thinFreeStanding << " refused " << !wall.joinRefusal.empty();
    for (const CVorwand::NeighbourMitre& mitre : wall.mitredNeighbours)
        out << " mitre " << id(mitre.body) << " " << mitre.edge << " " << mitre.extension;
    return out.str();
}

}  // namespace

// The joins ask only for the lines near the wall; they give what the whole planes give. Random
// rooms of wall lines and pre-walls on a coarse grid (so that ends, corners and walls behind meet
// often), some raised, some lines erased and moved after the drawing's spatial index was made.
TEST_F(PreWallTest, TheJoinsGiveWhatTheWholePlanesGive)
{
    std::mt19937 random(65);
    std::uniform_int_distribution<int> grid(-6, 6), pick(0, 7), steps(1, 4);
    const AcGeVector3d directions[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    int met = 0;
    for (int drawing = 0; drawing < 12; ++drawing) {
        SCOPED_TRACE(drawing);
        freshDrawing();
        std::vector<AcDbObjectId> walls, lines;
        auto compare = [&] {
            for (std::size_t w = 0; w < walls.size(); ++w) {
                SCOPED_TRACE(w);
                const std::string near = joinsOf(walls[w], false);
                EXPECT_EQ(near, joinsOf(walls[w], true));
                if (near.find("couplings 0/0") == std::string::npos || near.find("kind 0") != std::string::npos) ++met;
            }
        };
        for (int k = 0; k < 24; ++k) {
            const AcGePoint3d from(500.0 * grid(random), 500.0 * grid(random), 0.0);
            const AcGeVector3d along = directions[pick(random) % 6].normal() * (500.0 * steps(random));
            if (k % 3 == 0) {
                lines.push_back(line(from, from + along, k % 2 ? kRoomWallLayer : kLightLayer));
                continue;
            }
            const double base = pick(random) == 0 ? 600.0 : 0.0;
            CVorwand wall;
            shape(wall, from + AcGeVector3d(0, 0, base), from + along + AcGeVector3d(0, 0, base), pick(random) < 4 ? 200 : 100,
                  pick(random) < 4 ? 1200 : 600);
            if (drawPreWall(wall)) walls.push_back(wall.entityId);
        }
        compare();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            AcDbObjectPointer<AcDbEntity> entity(lines[k], AcDb::kForWrite);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            if (k % 2)
                entity->erase();
            else
                entity->transformBy(AcGeMatrix3d::translation(AcGeVector3d(500.0 * grid(random), 500.0 * grid(random), 0)));
        }
        compare();
    }
    EXPECT_GT(met, 50) << "the random rooms meet walls at the ends and along the base lines";
}

// A mirrored wall (its depth on the other side of its run, as a mirror leaves it) meets the
// mirrored room as the wall meets the room: the same corners, ends and walls behind.
TEST_F(PreWallTest, AMirroredWallMeetsTheMirroredRoomAsTheWallMeetsTheRoom)
{
    const double kPi = 3.14159265358979323846;
    const struct {
        const char* name;
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
    } rooms[] = {
        {"between two room walls", {{{0, 0, 0}, {0, -1000, 0}}, {{3000, 0, 0}, {3000, -1000, 0}}}},
        {"a corner at 45 at the start", {{{0, 0, 0}, {-std::cos(kPi / 4) * 1000, -std::sin(kPi / 4) * 1000, 0}}}},
        {"a corner at 45 at the end", {{{3000, 0, 0}, {3000 + std::cos(kPi / 4) * 1000, -std::sin(kPi / 4) * 1000, 0}}}},
        {"against a room wall, a wall at the end", {{{-500, 0, 0}, {3500, 0, 0}}, {{3000, 0, 0}, {3000, -1000, 0}}}},
    };
    auto joins = [](const CVorwand& wall) {
        std::ostringstream out;
        out.precision(12);
        out << "kind " << wall.wallKind << " back " << wall.backKind << " couplings " << wall.startCouplingKind << "/"
            << wall.endCouplingKind << " on wall " << wall.startOnWall << "/" << wall.endOnWall << " extensions "
            << wall.startExtension << "/" << wall.endExtension << " angles " << std::fabs(wall.startAngle) << "/"
            << std::fabs(wall.endAngle);
        return out.str();
    };
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.name);
        std::string seen[2];
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            freshDrawing();
            const double sy = mirrored ? -1.0 : 1.0;
            for (const auto& l : room.lines)
                line({l.first.x, sy * l.first.y, 0}, {l.second.x, sy * l.second.y, 0});
            CVorwand wall;
            if (mirrored) {
                // The axes a mirror across the run leaves: the depth side turned over.
                wall.axisY = AcGeVector3d::kXAxis;
                wall.axisX = AcGeVector3d::kYAxis;
                ASSERT_LT(wall.depthSide(), 0.0);
            }
            shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 1200);
            ASSERT_EQ(wall.updateJoins(), 1);
            seen[mirrored] = joins(wall);
        }
        EXPECT_EQ(seen[1], seen[0]);
    }
}
