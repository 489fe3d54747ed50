// Which walls a pre-wall is coupled to and the rules coupled walls keep.
#include "coupling_test_support.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "AcEdUcs.h"
#include "AcEditor.h"
#include "HmVersionIs.h"

namespace {

bool same(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return a.isEqualTo(b, AcGeTol(1e-6, 1e-6));
}

}  // namespace

TEST_F(CouplingTest, InLineWallsOfEqualDepthPointAtEachOther)
{
    // In front of a room wall: in-line partitions would not be coupled.
    line({-1000, 0, 0}, {5000, 0, 0});
    const AcDbObjectId left = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId right = preWall({2000, 0, 0}, {4000, 0, 0});
    auto wall = open(left);
    ASSERT_TRUE(wall);
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    EXPECT_EQ(wall->endCouplingKind, kPreWallCoupling);
    EXPECT_EQ(wall->endCouplingType, kInLine);
    ASSERT_NE(wall->endNeighbour, nullptr);
    EXPECT_EQ(wall->endNeighbour->entityId, right);
    EXPECT_EQ(wall->endNeighbour->startNeighbour, wall.get());
    EXPECT_EQ(wall->startNeighbour, nullptr);
    EXPECT_EQ(wall->startCouplingKind, kFreeEnd);
    EXPECT_FALSE(anyMessage());

    // Seen from the other wall, and a second detection with the same wall object.
    auto other = open(right);
    ASSERT_TRUE(detectVorwandCouplings(other.get(), nullptr, 0));
    ASSERT_NE(other->startNeighbour, nullptr);
    EXPECT_EQ(other->startNeighbour->entityId, left);
    EXPECT_EQ(other->startCouplingType, kInLine);
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    ASSERT_NE(wall->endNeighbour, nullptr);
    EXPECT_EQ(wall->endNeighbour->entityId, right);
}

TEST_F(CouplingTest, AStartOnAnotherWallsFarFaceIsAnInnerCornerListedAlongThatFace)
{
    // The long wall runs along +X with its far face at y = -200; the others leave that face
    // towards -Y, so their start edges lie on it.
    const AcDbObjectId face = preWall({0, 0, 0}, {3000, 0, 0});
    const AcDbObjectId atStart = preWall({200, -200, 0}, {200, -1500, 0});
    const AcDbObjectId middleLate = preWall({2000, -200, 0}, {2000, -1500, 0});
    const AcDbObjectId middleEarly = preWall({1000, -200, 0}, {1000, -1500, 0});
    const AcDbObjectId atEnd = preWall({3000, -200, 0}, {3000, -1500, 0});

    auto wall = open(middleEarly);
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    EXPECT_EQ(wall->startCouplingKind, kPreWallCoupling);
    EXPECT_EQ(wall->startCouplingType, kInnerCorner);
    ASSERT_NE(wall->startNeighbour, nullptr);
    EXPECT_EQ(wall->startNeighbour->entityId, face);
    const auto& middle = wall->startNeighbour->farNeighbours;
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0], wall.get());

    // The face's own view: one at each end of the face, the middle ones sorted along it.
    auto faceWall = open(face);
    ASSERT_TRUE(detectVorwandCouplings(faceWall.get(), nullptr, 0));
    ASSERT_NE(faceWall->farStartNeighbour, nullptr);
    EXPECT_EQ(faceWall->farStartNeighbour->entityId, atStart);
    ASSERT_NE(faceWall->farEndNeighbour, nullptr);
    EXPECT_EQ(faceWall->farEndNeighbour->entityId, atEnd);
    ASSERT_EQ(faceWall->farNeighbours.size(), 2u);
    EXPECT_EQ(faceWall->farNeighbours[0]->entityId, middleEarly);
    EXPECT_EQ(faceWall->farNeighbours[1]->entityId, middleLate);
    EXPECT_EQ(faceWall->farNeighbours[0]->startNeighbour, faceWall.get());
    EXPECT_TRUE(faceWall->baseNeighbours.empty());
    EXPECT_FALSE(anyMessage());
}

TEST_F(CouplingTest, APreWallAgainstACornerUnitGetsKindThreeAndNoPointer)
{
    const AcDbObjectId unit = corner({0, 0, 0});
    CInstwand* opened = openInstwand(unit, 0);
    ASSERT_NE(opened, nullptr);
    const AcGePoint3d v2 = opened->netGeometry.vertices[2], v3 = opened->netGeometry.vertices[3];
    delete opened;
    // The wall's depth runs along the unit's front, from v3 towards v2.
    AcGeVector3d across = (v2 - v3).normal();
    const AcGeVector3d along = AcGeVector3d::kZAxis.crossProduct(across);
    const AcGePoint3d start = v3 + (v2 - v3) * 0.25;
    const AcDbObjectId id = preWall(start, start + along * 1500, 200);
    auto wall = open(id);
    ASSERT_TRUE(wall);
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    EXPECT_EQ(wall->startCouplingKind, kLightWallOrCorner);
    EXPECT_EQ(wall->startNeighbour, nullptr);
}

TEST_F(CouplingTest, AWallStandingOnAnotherIsNeverCoupled)
{
    const AcDbObjectId left = preWall({0, 0, 0}, {2000, 0, 0});
    preWall({2000, 0, 500}, {4000, 0, 500});
    preWall({2000, 0, 2.5}, {4000, 0, 2.5});
    auto wall = open(left);
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    EXPECT_EQ(wall->endNeighbour, nullptr);
    EXPECT_EQ(wall->endCouplingKind, kFreeEnd);
}

TEST_F(CouplingTest, CheckingModeRefusesACouplingWithASlopedTop)
{
    const AcDbObjectId sloped = slopedWall({0, 0, 0}, {2000, 0, 0}, 1200, 1500);
    preWall({2000, 0, 0}, {4000, 0, 0}, 200, 1500);
    auto wall = open(sloped);
    ASSERT_TRUE(wall);
    // Linking only: no message.
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    EXPECT_FALSE(anyMessage());
    wall = open(sloped);
    EXPECT_FALSE(detectVorwandCouplings(wall.get(), nullptr, 3));
    EXPECT_FALSE(anyMessage()) << "the detection only says why";
    EXPECT_TRUE(wall->couplingRefusal.error);
    showToPlanner(*wall);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"Dachschrägen"), std::wstring::npos);
    EXPECT_EQ(nvkMessageBoxes::records()[0].icon, L"error");
}

// A frame built for a list or the wall dimensions shows no box for a refused coupling: the
// refusal stays with the construction.
TEST_F(CouplingTest, ARefusedCouplingIsNoBoxWhenTheFrameIsBuiltForAList)
{
    AcDbObjectId sloped = slopedWall({0, 0, 0}, {2000, 0, 0}, 1200, 1500);
    preWall({2000, 0, 0}, {4000, 0, 0}, 200, 1500);
    nvkMessageBoxes::clearRecords();
    CIwKonstruktion* construction = createKonstruktionForId(sloped, nullptr);
    ASSERT_NE(construction, nullptr);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    ASSERT_EQ(construction->notices.size(), 1u);
    EXPECT_NE(construction->notices[0].text.find(L"Dachschrägen"), std::wstring::npos);
    EXPECT_EQ(construction->notices[0].icon, FrameMessage::Icon::kError);
    CInstwand* wall = construction->wall;
    delete construction;
    delete wall;
}

TEST_F(CouplingTest, PlanPointsOfOneWallInTheFrameOfAnother)
{
    CVorwand a, b;
    shape(a, {1000, 0, 0}, {1000, 3000, 0});
    shape(b, {0, 500, 0}, {4000, 500, 0});
    // a runs along +Y, so its depth points to +X: 100 deep and 700 along is (1100, 700).
    const AcGePoint3d inB = a.toPlanOf(AcGePoint3d(100, 700, 0), b);
    // b runs along +X with its depth to -Y: (1100, 700) is 200 behind its base line, 1100 along.
    EXPECT_NEAR(inB.x, -200.0, 1e-9);
    EXPECT_NEAR(inB.y, 1100.0, 1e-9);
}

TEST_F(CouplingTest, CouplingRulesOfDepthAndHeight)
{
    const struct {
        const char* name;
        int side;
        CouplingType type;
        double depth, neighbourDepth, height, neighbourHeight;
        bool passes;
        const wchar_t* message;
        int depthRel;
    } cases[] = {
        {"in line 150 after a deeper 190", 0, kInLine, 150, 190, 1200, 1200, false,
         L"Der Tiefenunterschied der parallel gekoppelten Vorwände muss mindestens 53mm betragen!", -2},
        {"in line 150 after 203", 0, kInLine, 150, 203, 1200, 1200, true, nullptr, 1},
        {"in line 203 after 150", 0, kInLine, 203, 150, 1200, 1200, true, nullptr, -1},
        {"in line 150 before 203", 1, kInLine, 150, 203, 1200, 1200, true, nullptr, 1},
        {"in line 190 after 150: the deeper below 198", 0, kInLine, 190, 130, 1200, 1200, false,
         L"Die tiefere der gekoppelten Vorwände muss mindestens 198mm tief sein!", -2},
        {"angled with unequal depths", 0, kAngledExtended, 150, 203, 1200, 1200, false,
         L"Kopplungen in diesem Winkelbereich sind nur bei gleicher Tiefe und Höhe der Vorwände möglich!", -2},
        {"inner corner, start neighbour 50 lower", 0, kInnerCorner, 200, 200, 1200, 1150, false,
         L"Bei Inneneck-Kopplungen muss die anschließende Wand gleich hoch oder höher sein!", 0},
        {"inner corner, neighbour 150 higher", 0, kInnerCorner, 200, 200, 1200, 1350, true, nullptr, 0},
        {"outer corner, neighbour higher", 0, kOuterCorner, 200, 200, 1200, 1350, false,
         L"Bei Außeneck-Kopplungen darf die anschließende Wand maximal gleich hoch sein!", 0},
        {"outer corner, own 50 higher", 1, kOuterCorner, 200, 200, 1250, 1200, false,
         L"Der Höhenunterschied der gekoppelten Vorwände muss mindestens 100mm betragen!", 0},
        {"a higher wall in front", 2, kNoCouplingType, 200, 200, 1200, 1300, false,
         L"Die Wand darf nicht niedriger als die vorne anschließenden Wände sein", -2},
        {"a higher wall behind", 3, kNoCouplingType, 200, 200, 1200, 1300, false,
         L"Die Wand darf nicht niedriger als die hinten anschließenden Wände sein", -2},
        {"a lower wall in front", 2, kNoCouplingType, 200, 200, 1300, 1200, true, nullptr, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        arxClearGrDrawRecord();
        CVorwand wall, neighbour;
        shape(wall, {0, 0, 0}, {2000, 0, 0}, c.depth, c.height);
        shape(neighbour, {2000, 0, 0}, {4000, 0, 0}, c.neighbourDepth, c.neighbourHeight);
        wall.startCouplingType = wall.endCouplingType = c.type;
        EXPECT_EQ(checkAndShow(wall, &neighbour, c.side, 3), c.passes);
        if (c.message) {
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_EQ(nvkMessageBoxes::records()[0].text, c.message);
        } else {
            EXPECT_FALSE(anyMessage());
        }
        // Sides 0 and 1 mark the corner they refuse; the faces never do.
        EXPECT_EQ(markerTips().size(), (!c.passes && c.side < 2) ? 1u : 0u);
        if (c.side < 2) EXPECT_EQ(c.side == 0 ? wall.startDepthRel : wall.endDepthRel, c.depthRel);
    }
}

TEST_F(CouplingTest, MarkersPointAtTheOffendingCorner)
{
    CVorwand wall, neighbour;
    shape(wall, {0, 0, 0}, {2000, 0, 0}, 150, 1200);
    shape(neighbour, {2000, 0, 0}, {4000, 0, 0}, 190, 1200);
    wall.startCouplingType = kInLine;
    arxClearRedrawRecord();
    EXPECT_FALSE(checkAndShow(wall, &neighbour, 0, 3));
    EXPECT_EQ(arxRedrawRecord().size(), 1u) << "the screen is redrawn after the message";
    ASSERT_EQ(markerTips().size(), 1u);
    EXPECT_TRUE(same(markerTips()[0], wall.netGeometry.vertices[2])) << "own B";
    EXPECT_EQ(markerColours()[0], 2);
    // Shallower neighbour at the end: its B.
    CVorwand deep, shallow;
    shape(deep, {0, 0, 0}, {2000, 0, 0}, 200, 1200);
    shape(shallow, {2000, 0, 0}, {4000, 0, 0}, 170, 1200);
    deep.endCouplingType = kInLine;
    EXPECT_FALSE(checkAndShow(deep, &shallow, 1, 3));
    ASSERT_EQ(markerTips().size(), 2u);
    EXPECT_TRUE(same(markerTips()[1], shallow.netGeometry.vertices[2])) << "the neighbour's B";
    // Own end higher than the inner-corner neighbour: own D'.
    CVorwand high, low;
    shape(high, {0, 0, 0}, {2000, 0, 0}, 200, 1300);
    shape(low, {2000, 0, 0}, {4000, 0, 0}, 200, 1200);
    high.endCouplingType = kInnerCorner;
    EXPECT_FALSE(checkAndShow(high, &low, 1, 3));
    ASSERT_EQ(markerTips().size(), 3u);
    EXPECT_TRUE(same(markerTips()[2], high.netGeometry.vertices[8])) << "own D'";
}

TEST_F(CouplingTest, AWallWithAWallAboveOrBelowNeverFailsTheFaceRules)
{
    const AcDbObjectId other = preWall({0, 5000, 0}, {1000, 5000, 0});
    for (int side : {2, 3}) {
        for (int which = 0; which < 2; ++which) {
            CVorwand wall, neighbour;
            shape(wall, {0, 0, 0}, {2000, 0, 0}, 200, 1000);
            shape(neighbour, {500, -200, 0}, {500, -1500, 0}, 200, 2000);
            (which == 0 ? wall.upperWallId : wall.lowerWallId) = other;
            EXPECT_TRUE(checkAndShow(wall, &neighbour, side, 3));
        }
    }
    EXPECT_FALSE(anyMessage());
}

TEST_F(CouplingTest, InCheckingModeAStraightEqualCouplingKeepsItsLinkFlags)
{
    for (int mode : {0, 3}) {
        CVorwand wall, neighbour;
        shape(wall, {0, 0, 0}, {2000, 0, 0});
        shape(neighbour, {2000, 0, 0}, {4000, 0, 0});
        wall.endCouplingType = kInLine;
        wall.endLinkFlag = neighbour.startLinkFlag = 1;
        EXPECT_TRUE(checkAndShow(wall, &neighbour, 1, mode));
        EXPECT_EQ(wall.endLinkFlag, mode == 3 ? 1 : 0);
        EXPECT_EQ(neighbour.startLinkFlag, mode == 3 ? 1 : 0);
        EXPECT_EQ(wall.endHeightRel, 0);
        EXPECT_EQ(wall.endLengthRel, -1) << "the neighbour is as long";
    }
}

TEST_F(CouplingTest, DepthRuleOfTheFrameUnderTheEditionSwitch)
{
    CVorwand wall;
    shape(wall, {0, 0, 0}, {2000, 0, 0}, 99);  // VK 20 + 79
    EXPECT_TRUE(wall.checkDepthRule(false, false)) << "without the edition";
    setHmVersion(5);
    resetHmVersion5Cache();
    EXPECT_FALSE(wall.checkDepthRule(false, false));
    wall.depth = 100;
    EXPECT_TRUE(wall.checkDepthRule(false, false));
    EXPECT_FALSE(wall.checkDepthRule(true, true)) << "a blocked end";
    EXPECT_TRUE(wall.checkDepthRule(true, false));
    wall.depth = 99;
    wall.wallKind = 1;
    EXPECT_TRUE(wall.checkDepthRule(true, true)) << "a partition";
}

// Only walls within the tolerance of the examined one are opened; a wall that meets it only at
// the tolerance's edge is still found, one farther away is not opened at all.
TEST_F(CouplingTest, OnlyTheWallsNearTheWallAreOpenedForTheDetection)
{
    line({-1000, 0, 0}, {11000, 0, 0});
    const AcDbObjectId middle = preWall({2000, 0, 0}, {4000, 0, 0});
    const AcDbObjectId left = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId gapped = preWall({4001.5, 0, 0}, {6000, 0, 0});
    preWall({0, 3000, 0}, {2000, 3000, 0});
    preWall({8000, 0, 0}, {10000, 0, 0});
    auto wall = open(middle);
    ASSERT_TRUE(wall);
    ASSERT_TRUE(detectVorwandCouplings(wall.get(), nullptr, 0));
    ASSERT_NE(wall->startNeighbour, nullptr);
    EXPECT_EQ(wall->startNeighbour->entityId, left);
    ASSERT_NE(wall->endNeighbour, nullptr) << "1.5 apart is within the tolerance of 2";
    EXPECT_EQ(wall->endNeighbour->entityId, gapped);
    std::vector<AcDbObjectId> listed;
    for (const auto& opened : wall->couplingWalls) listed.push_back(opened->entityId);
    std::sort(listed.begin(), listed.end());
    std::vector<AcDbObjectId> expected = {left, gapped};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

// Linking alone opens the walls around without their joins; whether one stands free (a partition)
// is what its joins would give all the same.
TEST_F(CouplingTest, PartitionsAreKnownWithoutCheckingMode)
{
    // A partition in line at the end of a pre-wall standing against a room wall: a free end.
    line({0, 5000, 0}, {2000, 5000, 0});
    const AcDbObjectId preWallId = preWall({0, 5000, 0}, {2000, 5000, 0});
    preWall({2000, 5000, 0}, {4000, 5000, 0});
    // The wall opened with its joins, of the kind expected, its couplings detected without checks.
    auto detected = [](AcDbObjectId id, int kind) {
        std::unique_ptr<CInstwand> opened(openInstwand(id, 1));
        CVorwand* wall = asVorwand(opened);
        EXPECT_TRUE(wall && wall->wallKind == kind);
        EXPECT_TRUE(wall && detectVorwandCouplings(wall, nullptr, 0));
        return opened;
    };
    {
        std::unique_ptr<CInstwand> opened = detected(preWallId, 0);
        CVorwand* wall = asVorwand(opened);
        ASSERT_TRUE(wall);
        EXPECT_EQ(wall->endNeighbour, nullptr);
        EXPECT_EQ(wall->endCouplingKind, kFreeEnd);
        EXPECT_TRUE(coupledWallIdsOf(*wall).empty()) << "the partition's frame is not built again";
    }

    // A partition between a pre-wall in line at its start and another partition whose base line
    // its end meets (that one drawn first, so it is met first).
    const AcDbObjectId crossing = preWall({4000, -1000, 0}, {4000, 1000, 0});
    line({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId inLine = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId partition = preWall({2000, 0, 0}, {4000, 0, 0});
    std::unique_ptr<CInstwand> opened = detected(partition, 1);
    CVorwand* wall = asVorwand(opened);
    ASSERT_TRUE(wall);
    ASSERT_NE(wall->endNeighbour, nullptr);
    EXPECT_EQ(wall->endNeighbour->entityId, crossing);
    EXPECT_EQ(wall->endCouplingType, kInnerCorner);
    EXPECT_EQ(wall->endNeighbour->baseStartNeighbour, nullptr);
    EXPECT_EQ(wall->endNeighbour->baseNeighbours, std::vector<CVorwand*>{wall});
    ASSERT_NE(wall->startNeighbour, nullptr) << "the walls after it are linked too";
    EXPECT_EQ(wall->startNeighbour->entityId, inLine);
    std::vector<AcDbObjectId> coupled = coupledWallIdsOf(*wall);
    std::sort(coupled.begin(), coupled.end());
    std::vector<AcDbObjectId> expected = {inLine, crossing};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(coupled, expected);
    EXPECT_FALSE(anyMessage());
}

namespace {

// A wall named by where it starts in plan.
std::string planName(const CVorwand* wall)
{
    if (!wall) return "-";
    std::ostringstream out;
    out << std::lround(wall->startPoint.x) << "," << std::lround(wall->startPoint.y);
    return out.str();
}

// What a drawn wall's joins and couplings give, its neighbours named in plan.
std::string joinsAndCouplingsOf(AcDbObjectId body)
{
    std::ostringstream out;
    out.precision(12);
    {
        CVorwand wall;
        wall.entityId = body;
        if (!wall.load(0)) return "not loaded";
        out << "joins " << wall.updateJoins() << " kind " << wall.wallKind << " back " << wall.backKind << " ends "
            << wall.startCouplingKind << "/" << wall.endCouplingKind << " on wall " << wall.startOnWall << "/"
            << wall.endOnWall << " extensions " << wall.startExtension << "/" << wall.endExtension << " mitres "
            << wall.mitredNeighbours.size() << " wall above " << !wall.upperWallId.isNull() << " below "
            << !wall.lowerWallId.isNull();
    }
    std::unique_ptr<CInstwand> opened(openInstwand(body, 1));
    CVorwand* wall = asVorwand(opened);
    if (!wall) return out.str() + " not opened";
    out << " | coupled " << detectVorwandCouplings(wall, nullptr, 0) << " start " << planName(wall->startNeighbour)
        << " " << wall->startCouplingKind << "/" << wall->startCouplingType << " end " << planName(wall->endNeighbour)
        << " " << wall->endCouplingKind << "/" << wall->endCouplingType << " far " << planName(wall->farStartNeighbour)
        << " " << planName(wall->farEndNeighbour);
    for (const CVorwand* n : wall->farNeighbours) out << " " << planName(n);
    out << " base " << planName(wall->baseStartNeighbour) << " " << planName(wall->baseEndNeighbour);
    for (const CVorwand* n : wall->baseNeighbours) out << " " << planName(n);
    return out.str();
}

}  // namespace

// Walls are coupled and joined on the raw floor of their own storey: the same bathroom drawn on
// the ground floor, on the floor above, and on both in one drawing gives the same joins and
// couplings on each storey.
TEST_F(CouplingTest, AFloorPlanCouplesAndJoinsAlikeOnEveryStorey)
{
    auto storeys = [] {
        nvkGeschossManager* manager = nvkGeschossManager::instance();
        manager->clear();
        for (double floor : {0.0, 3000.0}) {
            nvkGeschossRecord storey;
            storey.name = floor == 0.0 ? L"EG" : L"OG";
            storey.levels[0] = floor;
            storey.levels[1] = floor + 70;
            storey.levels[2] = floor + 2750;
            storey.levels[3] = floor + 3000;
            manager->addGeschoss(storey);
        }
        manager->setCurGeschoss(0);
    };
    // A room corner; two walls of equal depth mitred in it, a lower one standing on the first;
    // one in line with the first; one whose start stands on that one's far face; each placed as
    // the planner's drawing joins it.
    auto drawPlan = [&](double z) {
        line({0, 0, z}, {4000, 0, z});
        line({-240, -240, z}, {4000, -240, z});
        line({0, 0, z}, {0, 3000, z});
        line({-240, -240, z}, {-240, 3000, z});
        const AcGePoint3d runs[][2] = {{{2000, 0, z}, {0, 0, z}},
                                       {{0, 0, z}, {0, 2000, z}},
                                       {{3500, 0, z}, {2000, 0, z}},
                                       {{3000, 200, z}, {3000, 1500, z}},
                                       {{2000, 0, z + 1200}, {0, 0, z + 1200}}};
        for (const auto& run : runs) {
            CVorwand wall;
            shape(wall, run[0], run[1], 200, run[0].z > z ? 800 : 1200);
            ASSERT_EQ(joinPreWall(wall), 1);
            ASSERT_EQ(drawPreWall(wall), 1);
        }
    };
    // Every wall standing at the height, by its plan name.
    auto seenAt = [](double z) {
        std::map<std::string, std::string> seen;
        for (const AcDbObjectId& id : selectAllWallBodies()) {
            CVorwand wall;
            wall.entityId = id;
            const double above = wall.load(0) ? wall.startPoint.z - z : -1.0;
            if (above < -1.0 || above > 1201.0) continue;
            seen[planName(&wall) + (above > 1.0 ? " raised" : "")] = joinsAndCouplingsOf(id);
        }
        return seen;
    };
    freshDrawing();
    storeys();
    drawPlan(0.0);
    const std::map<std::string, std::string> ground = seenAt(0.0);
    ASSERT_EQ(ground.size(), 5u);
    EXPECT_NE(ground.at("2000,0").find("wall above 1 below 0"), std::string::npos) << ground.at("2000,0");
    EXPECT_NE(ground.at("2000,0 raised").find("wall above 0 below 1"), std::string::npos) << ground.at("2000,0 raised");
    EXPECT_NE(ground.at("0,0").find("extensions -200/"), std::string::npos) << ground.at("0,0");
    EXPECT_NE(ground.at("3500,0").find("end 2000,0 2/3"), std::string::npos) << ground.at("3500,0");
    EXPECT_NE(ground.at("3000,200").find("start 3500,0 2/2"), std::string::npos) << ground.at("3000,200");

    const struct {
        const char* name;
        std::vector<double> drawn;
    } cases[] = {{"upper storey alone", {3000.0}}, {"both storeys", {0.0, 3000.0}}, {"upper storey first", {3000.0, 0.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        storeys();
        for (double z : c.drawn) drawPlan(z);
        for (double z : c.drawn) {
            SCOPED_TRACE(z);
            EXPECT_EQ(seenAt(z), ground);
        }
    }
}

// Pre-walls against the same face that share a stretch of one line are found; walls meeting end
// to end, standing on top of each other, on the other side of the line or in front of the wall
// are not, and a changed wall is never its own overlap.
TEST_F(CouplingTest, APreWallSharingAStretchOfItsLineWithAnotherIsFound)
{
    const AcDbObjectId standing = preWall({0, 0, 0}, {2000, 0, 0});  // depth towards -y
    const struct {
        const char* name;
        AcGePoint3d start, end;
        bool overlaps;
    } cases[] = {
        {"inside", {500, 0, 0}, {1500, 0, 0}, true},
        {"beyond its end", {1500, 0, 0}, {3000, 0, 0}, true},
        {"exactly over it", {0, 0, 0}, {2000, 0, 0}, true},
        {"enclosing it", {-500, 0, 0}, {2500, 0, 0}, true},
        {"10 mm over its end", {1990, 0, 0}, {3000, 0, 0}, true},
        {"1 mm off the line", {500, -1, 0}, {1500, -1, 0}, true},
        {"its base within its height", {0, 0, 1000}, {2000, 0, 1000}, true},
        {"end to end", {2000, 0, 0}, {3000, 0, 0}, false},
        {"1 mm over its end (within the tolerance)", {1999, 0, 0}, {3000, 0, 0}, false},
        {"before its start", {-1000, 0, 0}, {0, 0, 0}, false},
        {"standing on it", {0, 0, 1200}, {2000, 0, 1200}, false},
        {"on the other side of the line", {1500, 0, 0}, {500, 0, 0}, false},
        {"in front of it", {500, -200, 0}, {1500, -200, 0}, false},
        {"across its end", {2100, 0, 0}, {2100, -1000, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, c.start, c.end);
        auto other = open(standing);
        ASSERT_TRUE(other);
        EXPECT_EQ(overlapsInLine(wall, *other, 2.0), c.overlaps);
        EXPECT_EQ(overlapsInLine(*other, wall, 2.0), c.overlaps) << "either way round";
        EXPECT_EQ(findInLineOverlap(wall), c.overlaps ? standing : AcDbObjectId());
        // The same wall being changed: its own body and the body it replaces are left out.
        wall.entityId = standing;
        EXPECT_TRUE(findInLineOverlap(wall).isNull());
        wall.entityId = AcDbObjectId();
        wall.previousEntityId = standing;
        EXPECT_TRUE(findInLineOverlap(wall).isNull());
    }
}

// Pre-walls whose plain plans share an area are found: walls of another depth than the wall
// already standing in a room corner drawn to that corner, a wall across another's end. A wall
// starting at the corner wall's face, one of the same depth meeting it in the corner (a mitre),
// walls only touching, standing on it or in its line are not.
TEST_F(CouplingTest, APreWallWhosePlanSharesAnAreaWithAnotherIsFound)
{
    // The room corner at the origin, the room towards +x and -y: the standing wall along the
    // face y = 0, 150 deep towards -y.
    const AcDbObjectId standing = preWall({0, 0, 0}, {2000, 0, 0}, 150);
    const struct {
        const char* name;
        AcGePoint3d start, end;
        double depth;
        bool overlaps;
    } cases[] = {
        {"deeper, to the corner", {0, -2000, 0}, {0, 0, 0}, 250, true},
        {"shallower, to the corner", {0, -2000, 0}, {0, 0, 0}, 100, true},
        {"deeper, from the corner", {0, 0, 0}, {0, -2000, 0}, 250, false},  // its depth outside the room
        {"deeper, 5 mm short of the face", {0, -2000, 0}, {0, -145, 0}, 250, true},
        {"deeper, from the face", {0, -2000, 0}, {0, -150, 0}, 250, false},
        {"deeper, 1 mm into the face (within the tolerance)", {0, -2000, 0}, {0, -149, 0}, 250, false},
        {"same depth, to the corner (mitred)", {0, -2000, 0}, {0, 0, 0}, 150, false},
        {"across its end", {2100, 0, 0}, {2100, -1000, 0}, 200, true},
        {"in front of it", {500, -150, 0}, {1500, -150, 0}, 200, false},
        {"in its line (the in-line overlap)", {500, 0, 0}, {1500, 0, 0}, 200, false},
        {"behind the corner", {0, 0, 0}, {0, 2000, 0}, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, c.start, c.end, c.depth);
        auto other = open(standing);
        ASSERT_TRUE(other);
        EXPECT_EQ(overlapsInPlan(wall, *other, 2.0), c.overlaps);
        EXPECT_EQ(overlapsInPlan(*other, wall, 2.0), c.overlaps) << "either way round";
        EXPECT_EQ(findPlanOverlap(wall), c.overlaps ? standing : AcDbObjectId());
        wall.previousEntityId = standing;
        EXPECT_TRUE(findPlanOverlap(wall).isNull()) << "the body it replaces is left out";
    }

    SCOPED_TRACE("standing on it");
    CVorwand above;
    shape(above, {0, -2000, 1200}, {0, 0, 1200}, 250);
    EXPECT_TRUE(findPlanOverlap(above).isNull());
}
