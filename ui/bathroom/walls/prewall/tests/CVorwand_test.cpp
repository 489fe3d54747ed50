// The pre-wall element: its outline in both directions, the rules of a single wall, the check
// of its openings and its stored data.
#include "prewall_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "RESBUFCLASS.h"
#include "PreWallDrawing.h"
#include "WashplanAudit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The last message the wall's rules said back for the command to show.
std::wstring lastRuleMessage(const CVorwand& wall)
{
    return wall.ruleMessages.empty() ? std::wstring() : wall.ruleMessages.back();
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// A ground floor at 0 and an upper storey at 3000 (raw floor, floor, ceiling, next floor), the
// ground floor current.
nvkGeschossManager* addGroundAndUpperStorey()
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    storeys->clear();
    for (double floor : {0.0, 3000.0}) {
        nvkGeschossRecord storey;
        storey.name = floor == 0.0 ? L"EG" : L"OG";
        storey.levels[0] = floor;
        storey.levels[1] = floor + 70;
        storey.levels[2] = floor + 2750;
        storey.levels[3] = floor + 3000;
        storeys->addGeschoss(storey);
    }
    storeys->setCurGeschoss(0);
    return storeys;
}

}  // namespace

TEST_F(PreWallTest, TheOutlineGoesBothWays)
{
    const struct {
        const char* name;
        int form;
        double L, T, H1, H2, H3, H4, L13, L14, es, ee, incline;
        int vertices;
    } cases[] = {
        {"form 0 level", 0, 3000, 200, 1200, 1200, 1200, 1200, 0, 0, 0, 0, 0, 8},
        {"form 0 falling, oblique ends", 0, 2500, 250, 1400, 1100, 1100, 1100, 0, 0, 120, -80, 0, 8},
        {"form 0 inclined 30", 0, 2000, 300, 1100, 1100, 1100, 1100, 0, 0, 0, 0, 30, 8},
        {"form 4", 4, 1800, 180, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0, 8},
        {"form 1", 1, 3000, 200, 1200, 1000, 2000, 2000, 1200, 0, 0, 0, 0, 10},
        {"form 2", 2, 4000, 220, 1200, 1100, 2000, 1900, 1000, 3000, 40, 60, 0, 12},
        {"form 3", 3, 2000, 400, 1100, 1100, 1100, 1100, 0, 0, 0, 0, 60, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        wall.formCode = c.form;
        wall.startPoint = AcGePoint3d(1000, 500, 0);
        wall.endPoint = wall.startPoint + AcGeVector3d(std::cos(0.3), std::sin(0.3), 0) * c.L;
        wall.length = c.L;
        wall.depth = c.T;
        wall.height[0] = c.H1;
        wall.height[1] = c.H2;
        wall.height[2] = c.H3;
        wall.height[3] = c.H4;
        wall.ridge1Position = c.L13;
        wall.ridge2Position = c.L14;
        wall.startExtension = c.es;
        wall.endExtension = c.ee;
        wall.inclination = c.incline * kPi / 180;
        ASSERT_TRUE(wall.computeOutline(true));
        EXPECT_EQ(wall.netGeometry.vertexCount, c.vertices);
        CVorwand back;
        back.formCode = c.form;
        back.netGeometry = wall.netGeometry;
        ASSERT_TRUE(back.computeOutline(false));
        EXPECT_DOUBLE_EQ(back.length, c.L);
        EXPECT_DOUBLE_EQ(back.depth, c.T);
        EXPECT_NEAR(back.height[0], c.H1, 1e-9);
        if (c.form != 3 && c.form != 0 && c.form != 4) {
            EXPECT_NEAR(back.height[1], c.H2, 1e-9);
            EXPECT_NEAR(back.height[2], c.H3, 1e-9);
            EXPECT_NEAR(back.ridge1Position, c.L13, 1e-9);
        } else {
            EXPECT_NEAR(back.height[1], c.H2, 1e-9);
        }
        if (c.form == 2) {
            EXPECT_NEAR(back.height[3], c.H4, 1e-9);
            EXPECT_NEAR(back.ridge2Position, c.L14, 1e-9);
        }
        EXPECT_NEAR(back.startExtension, c.es, 1e-9);
        EXPECT_NEAR(back.endExtension, c.ee, 1e-9);
        EXPECT_TRUE(back.startPoint.isEqualTo(wall.startPoint));
        if (c.form == 3) {
            EXPECT_NEAR(back.flatWidth, 130.0, 1e-9);
            EXPECT_EQ(back.roomHigh[1], 1);
            EXPECT_EQ(back.roomHigh[2], 0);
            EXPECT_EQ(back.roomHigh[3], 1);
        }
        if (c.form == 0 && c.incline > 0) EXPECT_NEAR(back.inclination, c.incline * kPi / 180, 1e-9);
    }
}

TEST_F(PreWallTest, RoomHighFollowsTheRoomHeightWithinOneMillimetre)
{
    // The storey of the fixture: raw floor 0, ceiling 2750.
    for (const auto& c : {std::pair<double, int>{2748.0, 0}, {2749.5, 1}, {2750.0, 1}}) {
        CVorwand wall;
        shape(wall, {0, 0, 0}, {2000, 0, 0}, 200, c.first);
        EXPECT_EQ(wall.roomHigh[1], c.second) << c.first;
        EXPECT_EQ(wall.roomHigh[3], c.second) << c.first;
    }
}

// A top reaches the ceiling by the wall's height over the raw floor of its own storey: the same
// walls on the floor above are as room-high as on the ground floor.
TEST_F(PreWallTest, RoomHighIsMeasuredFromTheWallsOwnStorey)
{
    addGroundAndUpperStorey();
    const struct {
        const char* name;
        int form;
        double base, height;
        int high;
    } cases[] = {
        {"plain to the ceiling", 0, 0, 3000, 1},
        {"plain below the ceiling", 0, 0, 2000, 0},
        {"raised to the ceiling", 0, 1200, 1800, 1},
        {"raised below the ceiling", 0, 1200, 1000, 0},
        {"ridge form to the ceiling", 1, 0, 3000, 1},
        {"ridge form below the ceiling", 1, 0, 2000, 0},
        {"two ridges to the ceiling", 2, 0, 3000, 1},
    };
    for (double floor : {0.0, 3000.0})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " on the floor at " << floor);
            CVorwand wall;
            wall.formCode = c.form;
            wall.ridge1Position = 1000;
            wall.ridge2Position = 2000;
            const double z = floor + c.base;
            shape(wall, {0, 0, z}, {3000, 0, z}, 200, c.height, c.form);
            for (int k = 1; k <= 3; ++k) EXPECT_EQ(wall.roomHigh[k], c.high) << k;
        }
}

TEST_F(PreWallTest, TheHeightUnderARidgeIsTheLowerRoof)
{
    CVorwand wall;
    wall.formCode = 1;
    wall.ridge1Position = 1000;
    wall.height[2] = 2000;
    shape(wall, {0, 0, 0}, {0, 3000, 0}, 200, 1000, 1);
    wall.height[2] = 2000;
    wall.ridge1Position = 1000;
    ASSERT_TRUE(wall.computeOutline(true));
    // Under the ridge itself the top is its height; halfway up the first slope, the middle.
    EXPECT_NEAR(wall.getHeight(wall.startPoint + AcGeVector3d(100, 1000, 0), 0.0), 2000, 1e-6);
    EXPECT_NEAR(wall.getHeight(wall.startPoint + AcGeVector3d(100, 500, 0), 0.0), 1500, 1e-6);
    // Sampled with a square of 200 across the ridge, the lower corners win.
    EXPECT_NEAR(wall.getHeight(wall.startPoint + AcGeVector3d(100, 1000, 0), 200.0), 1900, 1e-6);
}

TEST_F(PreWallTest, HeightChangesOnlyOnAPlainLevelWall)
{
    CVorwand roof;
    roof.formCode = 1;
    roof.ridge1Position = 1000;
    shape(roof, {0, 0, 0}, {0, 3000, 0}, 200, 1000, 1);
    EXPECT_FALSE(roof.canChangeHeight());
    EXPECT_EQ(roof.setHeight(1500), 0);
    CVorwand plain;
    shape(plain, {0, 0, 0}, {3000, 0, 0}, 200, 1000);
    plain.startCouplingKind = plain.endCouplingKind = kMassiveWall;
    EXPECT_TRUE(plain.canChangeHeight());
    EXPECT_EQ(plain.setHeight(1500), 1);
    EXPECT_DOUBLE_EQ(plain.height[1], 1500);
    // A height the rules refuse leaves the wall as it was.
    EXPECT_EQ(plain.setHeight(100), 0);
    EXPECT_DOUBLE_EQ(plain.height[0], 1500);
}

TEST_F(PreWallTest, LengthLimitsCountTheFreeEnds)
{
    const struct {
        const char* name;
        int kind;  // wallKind
        double L, T;
        int coupled;  // both ends coupled
        int high;
        bool passes;
        const wchar_t* message;
    } cases[] = {
        {"free 5040", 0, 5040, 200, 0, 1, true, nullptr},
        {"free 5041", 0, 5041, 200, 0, 1, false, L"5040 mm ist überschritten"},
        {"free 250", 0, 250, 200, 0, 1, true, nullptr},
        {"free 249", 0, 249, 200, 0, 1, false, L"250 mm ist unterschritten"},
        {"coupled 5000", 0, 5000, 200, 1, 1, true, nullptr},
        {"coupled 5001", 0, 5001, 200, 1, 1, false, L"5000 mm ist überschritten"},
        {"coupled 210", 0, 210, 200, 1, 1, true, nullptr},
        {"half-height thin partition 1001", 1, 1001, 180, 0, 0, false, L"1000 mm ist überschritten"},
        {"room-high thin partition 4000", 1, 4000, 180, 0, 1, true, nullptr},
        {"room-high thin partition 4001", 1, 4001, 180, 0, 1, false, L"4000 mm ist überschritten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        CVorwand wall;
        shape(wall, {0, 0, 0}, {c.L, 0, 0}, c.T, 1200);
        wall.wallKind = c.kind;
        wall.roomHigh[1] = c.high;
        wall.startCouplingKind = wall.endCouplingKind = c.coupled ? kPreWallCoupling : kFreeEnd;
        EXPECT_EQ(wall.checkLengthRules(), c.passes);
        if (c.message) {
            EXPECT_NE(lastRuleMessage(wall).find(c.message), std::wstring::npos) << narrow(lastRuleMessage(wall));
        }
    }
}

// Damaged stored data: a ridge place, an end's slant or a rise that is no number passes no comparison,
// so the wall would pass every rule; it is refused as a whole.
TEST_F(PreWallTest, ARidgeOrSlantThatIsNoNumberIsNoWall)
{
    const struct {
        const char* name;
        double CVorwand::*field;
    } cases[] = {
        {"first ridge", &CVorwand::ridge1Position},
        {"start slant", &CVorwand::startExtension},
        {"end slant", &CVorwand::endExtension},
        {"exact length", &CVorwand::lengthExact},
        {"rise of the top", &CVorwand::rise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 1200);
        wall.formCode = 1;
        wall.height[2] = 1500;
        wall.ridge1Position = 1500;
        ASSERT_EQ(wall.validate(), 1) << "the sound wall passes";
        wall.*c.field = std::nan("");
        EXPECT_EQ(wall.validate(), 0);
        EXPECT_NE(lastRuleMessage(wall).find(L"keine gültige Vorwand"), std::wstring::npos)
            << narrow(lastRuleMessage(wall));
    }
}

// The room height (2750 here) only warns, and a warning lets the later limits only warn too;
// the hard maximum and a height below the floor still refuse after it.
TEST_F(PreWallTest, HeightLimitsAfterTheRoomHeightWarning)
{
    const struct {
        const char* name;
        int kind;  // wallKind
        double H1, H2;
        bool passes;
        const wchar_t* message;
    } cases[] = {
        {"within the room", 0, 2000, 2000, true, nullptr},
        {"above the room, below the maximum", 0, 3000, 3000, true, L"Raumhöhe (2750 mm)"},
        {"at the maximum", 0, 5080, 5080, true, L"Raumhöhe (2750 mm)"},
        {"past the maximum", 0, 5081, 5081, false, L"maximale Wandhöhe (inkl. Beplankung von OKFFB) von 5010 mm"},
        {"99,999,999 mm", 0, 99999999, 99999999, false, L"von 5010 mm ist überschritten"},
        {"second height 1e300 after the warning", 0, 3000, 1e300, false, L"von 5010 mm ist überschritten"},
        {"second height below the floor after the warning", 0, 3000, -1e300, false, L"minimale Wandhöhe"},
        {"partition 1e300", 1, 1e300, 1e300, false, L"von 4000 mm ist überschritten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, {0, 0, 0}, {2000, 0, 0}, 200, 1200);
        wall.wallKind = c.kind;
        wall.roomHigh[1] = wall.roomHigh[2] = wall.roomHigh[3] = 1;
        wall.height[0] = c.H1;
        wall.height[1] = c.H2;
        EXPECT_EQ(wall.checkHeightRules(), c.passes);
        if (c.message)
            EXPECT_NE(lastRuleMessage(wall).find(c.message), std::wstring::npos) << narrow(lastRuleMessage(wall));
        else
            EXPECT_TRUE(wall.ruleMessages.empty()) << narrow(lastRuleMessage(wall));
    }
}

TEST_F(PreWallTest, DepthLimitsByKindAndPreAssembly)
{
    const struct {
        const char* name;
        int kind, preAssembly, edition;
        double T;
        bool passes;
    } cases[] = {
        {"VK + 79", 0, 0, 0, 99, false},   {"VK + 80", 0, 0, 0, 100, true},
        {"pre-assembled VK + 209", 0, 1, 0, 229, false}, {"pre-assembled VK + 210", 0, 1, 0, 230, true},
        {"edition 5: VK + 144", 0, 1, 5, 164, false},   {"edition 5: VK + 145", 0, 1, 5, 165, true},
        {"partition 2VK + 79", 1, 0, 0, 119, false},    {"partition 2VK + 80", 1, 0, 0, 120, true},
        {"deeper than VK + 500", 0, 0, 0, 521, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setHmVersion(c.edition);
        resetHmVersion5Cache();
        CVorwand wall;
        shape(wall, {0, 0, 0}, {2000, 0, 0}, c.T, 1200);
        wall.wallKind = c.kind;
        wall.preAssembly = c.preAssembly;
        EXPECT_EQ(wall.checkDepthRules(), c.passes);
    }
    nvkMessageBoxes::clearRecords();
    CVorwand thin;
    shape(thin, {0, 0, 0}, {2000, 0, 0}, 99, 1200);
    thin.validate();
    EXPECT_NE(lastRuleMessage(thin).find(L"Installationswände (inkl. Beplankung) von 100 mm"), std::wstring::npos)
        << narrow(lastRuleMessage(thin));
}

TEST_F(PreWallTest, EveryDepthStepRunsAndTheLastMessageIsShown)
{
    // VK = 20. A steep top is fitted even to a wall whose depth is refused, and the message of a
    // later step replaces the one before.
    const double kPi = 3.14159265358979323846;
    const struct {
        const char* name;
        int preAssembly;
        double T, degrees;
        const wchar_t* message;
        double flatWidth;
    } cases[] = {
        {"pre-assembled and below the least depth", 1, 99, 0, L"Installationswände (inkl. Beplankung) von 100 mm", 0},
        // 99 - 100 / tan 60 = 41.3: even the least rise leaves less than 130 mm flat.
        {"too thin and steep", 0, 99, 60, L"bei 60° Neigung mindestens 188 mm", 41},
        {"pre-assembled, too thin and steep", 1, 99, 60, L"bei 60° Neigung mindestens 188 mm", 41},
        {"deep enough and steep", 0, 300, 60, nullptr, 242},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setHmVersion(0);
        resetHmVersion5Cache();
        CVorwand wall;
        shape(wall, {0, 0, 0}, {2000, 0, 0}, c.T, 1200);
        wall.wallKind = 0;
        wall.preAssembly = c.preAssembly;
        wall.inclination = c.degrees * kPi / 180;
        EXPECT_EQ(wall.checkDepthRules(), c.message == nullptr);
        if (c.message) {
            EXPECT_NE(lastRuleMessage(wall).find(c.message), std::wstring::npos) << narrow(lastRuleMessage(wall));
        }
        EXPECT_DOUBLE_EQ(wall.flatWidth, c.flatWidth);
    }
}

TEST_F(PreWallTest, OpeningsThatDoNotFitAreRemoved)
{
    CVorwand wall;
    shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 2000);
    const struct {
        const char* name;
        tOpening opening;
        bool kept;
        const wchar_t* message;
        int flags;
    } cases[] = {
        {"a window", {1000, 500, 600, 800}, true, nullptr, 0},
        {"a door", {1000, 0, 800, 1200}, true, nullptr, 4},
        {"open at the top", {1000, 800, 600, 1200}, true, nullptr, 8},
        {"clipped to the top", {1000, 800, 600, 1500}, true, nullptr, 8},
        {"sill 0 up to the top", {1000, 0, 800, 2000}, false, L"unterbricht die Vorwand vollständig", 0},
        {"too near the start", {100, 500, 600, 800}, false, L"linken Rand", 0},
        {"too near the end", {2700, 500, 200, 800}, false, L"rechten Rand", 0},
        {"too near the floor", {1000, 100, 600, 800}, false, L"unteren Rand (mindestens 220 mm", 0},
        {"too small", {1000, 500, 150, 800}, false, L"zu klein", 0},
        {"beyond the end", {1000, 500, 2500, 800}, false, L"Öffnung 2500 x 800 mm passt nicht in die Wand", 0},
        // Damaged stored data: a size or place that is no number goes, as one that does not fit.
        {"position no number", {std::nan(""), 500, 600, 800}, false, L"passt nicht in die Wand", 0},
        {"width no number", {1000, 500, std::nan(""), 800}, false, L"passt nicht in die Wand", 0},
        {"height no number", {1000, 500, 600, std::nan("")}, false, L"passt nicht in die Wand", 0},
        {"sill no number", {1000, std::nan(""), 600, 800}, false, L"passt nicht in die Wand", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        wall.ruleMessages.clear();
        wall.openings = {c.opening};
        EXPECT_EQ(wall.validateOpenings(), c.kept);
        ASSERT_EQ(wall.openings.size(), c.kept ? 1u : 0u);
        if (c.kept) EXPECT_EQ(wall.openings[0].openFlags, c.flags);
        if (c.message) {
            ASSERT_EQ(wall.ruleMessages.size(), 1u);
            EXPECT_NE(lastRuleMessage(wall).find(c.message), std::wstring::npos) << narrow(lastRuleMessage(wall));
        } else {
            EXPECT_TRUE(wall.ruleMessages.empty());
        }
        EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "the check shows nothing itself";
    }
    // Two openings 100 apart (c = 220): the later one goes without a message; the rest is sorted.
    nvkMessageBoxes::clearRecords();
    wall.ruleMessages.clear();
    wall.openings = {{1000, 500, 600, 800}, {1700, 500, 400, 800}};
    EXPECT_FALSE(wall.validateOpenings());
    ASSERT_EQ(wall.openings.size(), 1u);
    EXPECT_DOUBLE_EQ(wall.openings[0].position, 1000.0);
    EXPECT_TRUE(wall.ruleMessages.empty());
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    wall.openings = {{2200, 500, 400, 800}, {1000, 500, 600, 800}};
    EXPECT_TRUE(wall.validateOpenings());
    ASSERT_EQ(wall.openings.size(), 2u);
    EXPECT_DOUBLE_EQ(wall.openings[0].position, 1000.0) << "sorted by position";
    // A form-4 wall carries none.
    wall.formCode = 4;
    wall.openings = {{1000, 500, 600, 800}};
    EXPECT_TRUE(wall.validateOpenings());
    EXPECT_TRUE(wall.openings.empty());
}

TEST_F(PreWallTest, AnOpeningLargerThanTheWallIsRefusedWithAMessageNamingIt)
{
    CVorwand wall;
    shape(wall, {0, 0, 0}, {1800, 0, 0}, 200, 2000);
    nvkMessageBoxes::clearRecords();
    EXPECT_EQ(wall.addOpening(0, 0, 5000, 9000), 0);
    EXPECT_TRUE(wall.openings.empty());
    ASSERT_EQ(wall.ruleMessages.size(), 1u) << "said back for the command to show";
    EXPECT_NE(lastRuleMessage(wall).find(L"Öffnung 5000 x 9000 mm passt nicht in die Wand"), std::wstring::npos)
        << narrow(lastRuleMessage(wall));
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

namespace {

// The opening check as it was once worked: the first opening failing steps 1 to 4 goes (each
// opening checked alone gives its verdict and message), then the first later opening with a
// corner within the margin around an earlier one, each removal starting again from the first.
struct PairwiseVerdict {
    std::vector<tOpening> openings;
    std::vector<std::wstring> messages;
};

PairwiseVerdict pairwiseCheck(const CVorwand& shapeOf, const std::vector<tOpening>& openings, double margin)
{
    PairwiseVerdict verdict;
    for (const tOpening& opening : openings) {
        CVorwand alone;
        alone.formCode = shapeOf.formCode;
        alone.length = shapeOf.length;
        alone.lengthExact = shapeOf.lengthExact;
        std::copy(std::begin(shapeOf.height), std::end(shapeOf.height), std::begin(alone.height));
        alone.openings = {opening};
        alone.validateOpenings();
        verdict.messages.insert(verdict.messages.end(), alone.ruleMessages.begin(), alone.ruleMessages.end());
        if (!alone.openings.empty()) verdict.openings.push_back(alone.openings[0]);
    }
    auto inside = [&](const tOpening& a, double x, double y) {
        return x > a.position - margin && x < a.position + a.width + margin && y > a.sill - margin &&
               y < a.sill + a.height + margin;
    };
    for (bool removed = true; removed;) {
        removed = false;
        for (std::size_t i = 0; i < verdict.openings.size() && !removed; ++i)
            for (std::size_t j = i + 1; j < verdict.openings.size() && !removed; ++j) {
                const tOpening& a = verdict.openings[i];
                const tOpening& b = verdict.openings[j];
                if (inside(a, b.position, b.sill) || inside(a, b.position, b.sill + b.height) ||
                    inside(a, b.position + b.width, b.sill + b.height) || inside(a, b.position + b.width, b.sill)) {
                    verdict.openings.erase(verdict.openings.begin() + static_cast<std::ptrdiff_t>(j));
                    removed = true;
                }
            }
    }
    std::stable_sort(verdict.openings.begin(), verdict.openings.end(),
                     [](const tOpening& a, const tOpening& b) { return a.position < b.position; });
    return verdict;
}

}  // namespace

TEST_F(PreWallTest, TheSpacingCheckKeepsWhatThePairwiseCheckKept)
{
    // Random openings on a coarse grid (so that corners fall exactly on a margin's edge), some
    // failing the single checks, many overlapping or stacked; the margin is 2 x 20 + 180 = 220.
    CVorwand wall;
    shape(wall, {0, 0, 0}, {5000, 0, 0}, 200, 3000);
    std::mt19937 random(65);
    std::uniform_int_distribution<int> position(0, 245), sill(0, 145), size(8, 75), count(0, 40);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<tOpening> openings(static_cast<std::size_t>(count(random)));
        for (tOpening& o : openings) {
            o.position = 20.0 * position(random);
            o.sill = 20.0 * sill(random);
            o.width = 20.0 * size(random);
            o.height = 20.0 * size(random);
        }
        const PairwiseVerdict expected = pairwiseCheck(wall, openings, 220.0);
        wall.openings = openings;
        wall.ruleMessages.clear();
        const bool passed = wall.validateOpenings();
        EXPECT_EQ(passed, expected.openings.size() == openings.size());
        EXPECT_EQ(wall.ruleMessages, expected.messages) << "the same messages in the same order";
        ASSERT_EQ(wall.openings.size(), expected.openings.size());
        for (std::size_t k = 0; k < expected.openings.size(); ++k) {
            EXPECT_EQ(wall.openings[k], expected.openings[k]) << k;
            EXPECT_EQ(wall.openings[k].openFlags, expected.openings[k].openFlags) << k;
        }
    }
}

TEST_F(PreWallTest, LoadingSaysWhatItFoundAndShowsNothing)
{
    // An opening stored by an earlier drawing that the check now refuses (the cladding grew, so the
    // margin to the start did too) goes at the load, its message said back.
    AcDbObjectId drawn;
    {
        CVorwand wall;
        wall.entityId = preWall({0, 0, 0}, {3000, 0, 0}, 200, 2000);
        ASSERT_EQ(wall.load(0), 1);
        ASSERT_EQ(wall.addOpening(250, 500, 600, 800), 1);
        ASSERT_EQ(drawPreWall(wall), 1);
        drawn = wall.entityId;
    }
    nvkMessageBoxes::clearRecords();
    CVorwand fits;
    fits.entityId = drawn;
    ASSERT_EQ(fits.load(0), 1);
    EXPECT_EQ(fits.openings.size(), 1u);
    EXPECT_TRUE(fits.ruleMessages.empty());
    GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 40.0, 0);
    CVorwand refused;
    refused.entityId = drawn;
    refused.ruleMessages = {L"left from before"};
    ASSERT_EQ(refused.load(0), 1);
    EXPECT_TRUE(refused.openings.empty());
    ASSERT_EQ(refused.ruleMessages.size(), 1u) << "a load starts the messages anew";
    EXPECT_NE(refused.ruleMessages[0].find(L"linken Rand"), std::wstring::npos) << narrow(refused.ruleMessages[0]);

    // A body without wall data: the load fails and says so.
    auto* mesh = new AcDbPolyFaceMesh();
    mesh->appendVertex({0, 0, 0});
    mesh->appendVertex({1, 0, 0});
    mesh->appendVertex({0, 1, 0});
    mesh->appendFace(1, 2, 3);
    CVorwand bare;
    bare.entityId = ObjektEinfuegen(mesh);
    EXPECT_EQ(bare.load(0), 0);
    EXPECT_EQ(bare.ruleMessages, std::vector<std::wstring>{L"Das ist keine gültige Installationswand."});
    EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "the wall shows nothing itself";
}

TEST_F(PreWallTest, StoredDataWithoutOpeningsIsThreeGroupsAfterTheName)
{
    const AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    RESBUFCLASS data;
    ASSERT_TRUE(data.readFrom(body, L"NORVAK_Iwand"));
    EXPECT_EQ(data.count(), 4);
    EXPECT_EQ(data.FindString(1000), L"KORLA_FRAMBOX");
    IwandXData stored;
    stored.formCode = stored.reserved = stored.wallNumber = -1;
    ASSERT_EQ(readIwandXData(body, stored), 1);
    EXPECT_EQ(stored.formCode, 0);
    EXPECT_EQ(stored.reserved, 0);
    EXPECT_TRUE(stored.vertexNumbers.empty());
    EXPECT_EQ(stored.wallNumber, 1);
}

TEST_F(PreWallTest, OpeningsAndRecessesComeBackFromTheBody)
{
    CVorwand wall;
    shape(wall, {500, 500, 0}, {500, 4000, 0}, 150, 2000);
    wall.wallKind = 1;
    ASSERT_EQ(wall.addOpening(800, 600, 500, 700), 1);
    // A recess as deep as the wall keeps 2 mm of it.
    ASSERT_EQ(wall.addOpening(2000, 600, 500, 700, 150, 1), 1);
    ASSERT_EQ(drawPreWall(wall), 1);
    CInstwand* loaded = openInstwand(wall.entityId, 0);
    ASSERT_NE(loaded, nullptr);
    CVorwand* back = asVorwand(loaded);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->openings.size(), 2u);
    const double expected[2][5] = {{800, 600, 500, 700, 0}, {2000, 600, 500, 700, 148}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(back->openings[i].position, expected[i][0], 1e-6);
        EXPECT_NEAR(back->openings[i].sill, expected[i][1], 1e-6);
        EXPECT_NEAR(back->openings[i].width, expected[i][2], 1e-6);
        EXPECT_NEAR(back->openings[i].height, expected[i][3], 1e-6);
        EXPECT_DOUBLE_EQ(back->openings[i].recessDepth, expected[i][4]);
    }
    EXPECT_EQ(back->openings[1].recessSide, 1);
    delete loaded;
}

// A niche stays within its wall when the wall is made shallower, and one stored deeper than its
// wall comes back clamped.
TEST_F(PreWallTest, ANicheIsNeverDeeperThanItsWall)
{
    CVorwand wall;
    shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 2000);
    wall.wallKind = 1;
    ASSERT_EQ(wall.addOpening(1000, 300, 600, 600, 198, 0), 1);
    ASSERT_EQ(drawPreWall(wall), 1);
    wall.depth = 150;
    ASSERT_TRUE(wall.computeOutline(true));
    ASSERT_EQ(drawPreWall(wall), 1);
    auto reloaded = [&] {
        std::unique_ptr<CInstwand> loaded(openInstwand(wall.entityId, 0));
        CVorwand* back = asVorwand(loaded);
        EXPECT_TRUE(back && back->openings.size() == 1u);
        return back && back->openings.size() == 1u ? back->openings[0].recessDepth : -1.0;
    };
    EXPECT_DOUBLE_EQ(wall.openings[0].recessDepth, 148.0);
    EXPECT_DOUBLE_EQ(reloaded(), 148.0) << "the stored recess was rewritten";
    tNetGeometry body;
    ASSERT_TRUE(getPNet(wall.entityId, body));
    for (int k = 1; k <= body.vertexCount; ++k) {
        AcGePoint3d local = body.vertices[static_cast<std::size_t>(k)];
        local.transformBy(wall.worldToLocal);
        EXPECT_GE(local.x, -1e-6) << "vertex " << k << " stands outside the body";
        EXPECT_LE(local.x, 150.0 + 1e-6) << "vertex " << k;
    }

    // Data written by an older drawing: a recess deeper than the wall is clamped when loaded.
    wall.openings[0].recessDepth = 300;
    ASSERT_EQ(wall.writeXData(), 1);
    EXPECT_DOUBLE_EQ(reloaded(), 148.0);
}

TEST_F(PreWallTest, VertexNumbersOutsideTheBodyGiveNoOpening)
{
    for (int bad : {0, 9999}) {
        SCOPED_TRACE(bad);
        CVorwand wall;
        shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 2000);
        wall.addOpening(1000, 600, 500, 700);
        ASSERT_EQ(drawPreWall(wall), 1);
        RESBUFCLASS data;
        data.AddString(1001, L"NORVAK_Iwand");
        data.AddString(1000, L"KORLA_FRAMBOX");
        data.AddInt(1071, 0);
        data.AddInt(1071, 0);
        for (int k : {9, 10, bad, 12}) data.AddInt(1071, k);
        data.AddInt(1071, 0);
        data.AddReal(1040, 0.0);
        ASSERT_EQ(data.attachTo(wall.entityId), Acad::eOk);
        CInstwand* loaded = openInstwand(wall.entityId, 0);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(asVorwand(loaded)->openings.empty());
        delete loaded;
    }
}

// Damaged or foreign stored data: each item of a wall with one niche replaced by one of the
// wrong type or out of range. The wall is refused or reads with a safe value, never more.
TEST_F(PreWallTest, DamagedStoredDataReadsAsNoWallOrASafeValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    enum Outcome { kNoWall, kNoOpening, kNiche };
    enum Type { kText, kWhole, kReal };
    const struct {
        const char* name;
        int item;  // 0 the application, 1 the mark, 2 the form, 3 reserved, 4-7 vertices, 8 side, 9 depth
        Type type;
        double value;
        Outcome outcome;
        int side;
        double depth;
    } cases[] = {
        {"as written", -1, kWhole, 0, kNiche, 1, 100},
        {"form as text", 2, kText, 0, kNoWall, 0, 0},
        {"form 99", 2, kWhole, 99, kNoWall, 0, 0},
        {"form as real 1e300", 2, kReal, 1e300, kNoWall, 0, 0},
        {"form as real that is no number", 2, kReal, nan, kNoWall, 0, 0},
        {"reserved as text", 3, kText, 0, kNiche, 1, 100},
        {"vertex as text", 4, kText, 0, kNoOpening, 0, 0},
        {"vertex as real 1e300", 5, kReal, 1e300, kNoOpening, 0, 0},
        {"vertex -32768", 6, kWhole, -32768, kNoOpening, 0, 0},
        {"side as text", 8, kText, 0, kNiche, 0, 100},
        {"side 12345", 8, kWhole, 12345, kNiche, 12345, 100},
        {"side as real 1e300", 8, kReal, 1e300, kNiche, -1, 100},
        {"depth as text", 9, kText, 0, kNiche, 1, 0},
        {"depth that is no number", 9, kReal, nan, kNiche, 1, 0},
        {"depth -1e300", 9, kReal, -1e300, kNiche, 1, 0},
        {"depth 1e300", 9, kReal, 1e300, kNiche, 1, 198},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 2000);
        ASSERT_EQ(wall.addOpening(1000, 600, 500, 700, 100, 1), 1);
        ASSERT_EQ(drawPreWall(wall), 1);
        RESBUFCLASS written, damaged;
        ASSERT_TRUE(written.readFrom(wall.entityId, L"NORVAK_Iwand"));
        ASSERT_EQ(written.count(), 10);
        int at = 0;
        for (const resbuf* item = written.chain(); item; item = item->rbnext, ++at) {
            if (at != c.item) {
                if (item->restype == 1071)
                    damaged.AddInt(1071, item->resval.rlong);
                else if (item->restype == 1040)
                    damaged.AddReal(1040, item->resval.rreal);
                else
                    damaged.AddString(item->restype, item->resval.rstring);
            } else if (c.type == kText) {
                damaged.AddString(1000, L"7");
            } else if (c.type == kWhole) {
                damaged.AddInt(1071, static_cast<int>(c.value));
            } else {
                damaged.AddReal(1040, c.value);
            }
        }
        ASSERT_EQ(damaged.attachTo(wall.entityId), Acad::eOk);
        std::unique_ptr<CInstwand> loaded(openInstwand(wall.entityId, 0));
        if (c.outcome == kNoWall) {
            EXPECT_EQ(loaded, nullptr);
            continue;
        }
        ASSERT_NE(loaded, nullptr);
        CVorwand* back = asVorwand(loaded.get());
        ASSERT_NE(back, nullptr);
        if (c.outcome == kNoOpening) {
            EXPECT_TRUE(back->openings.empty());
            continue;
        }
        ASSERT_EQ(back->openings.size(), 1u);
        EXPECT_EQ(back->openings[0].recessSide, c.side);
        EXPECT_DOUBLE_EQ(back->openings[0].recessDepth, c.depth);
    }
    // The pre-assembly setting kept per wall is a switch: any value but 0 reads as on.
    for (int stored : {0, 1, 7, -1}) {
        SCOPED_TRACE(stored);
        const AcDbObjectId id = preWall({0, 10000, 0}, {2000, 10000, 0});
        GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", stored, 4, id);
        std::unique_ptr<CInstwand> loaded(openInstwand(id, 0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->preAssembly, stored != 0 ? 1 : 0);
    }
}

TEST_F(PreWallTest, DataOfAnotherSystemIsNoWall)
{
    const AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    RESBUFCLASS data;
    data.AddString(1001, L"NORVAK_Iwand");
    data.AddString(1000, L"OTHER");
    data.AddInt(1071, 0);
    ASSERT_EQ(data.attachTo(body), Acad::eOk);
    IwandXData stored;
    EXPECT_EQ(readIwandXData(body, stored), 0);
    EXPECT_EQ(openInstwand(body, 0), nullptr);
}

TEST_F(PreWallTest, RedrawingKeepsFittingsLinked)
{
    const AcDbObjectId body = preWall({0, 0, 0}, {3000, 0, 0});
    const AcDbObjectId part = fitting(body, {1500, 100, 500});
    // Linked, but on a layer of no wall part (a room's furniture): left as it is.
    const AcDbObjectId elsewhere = fitting(body, {1800, 100, 500}, L"A", L"MOEBEL");
    CInstwand* wall = openInstwand(body, 0);
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(drawPreWall(*asVorwand(wall)), 1);
    EXPECT_EQ(linkHandleOf(elsewhere), handleTextOf(body));
    EXPECT_NE(wall->entityId, body);
    EXPECT_TRUE(body.isErased());
    RESBUFCLASS link;
    ASSERT_TRUE(link.readFrom(part, L"NORVAK_IwEinricht"));
    EXPECT_EQ(link.FindString(1005), handleTextOf(wall->entityId));
    EXPECT_EQ(getInstwandIdOfPart(part), wall->entityId);
    delete wall;
}

TEST_F(PreWallTest, FittingsFollowTheDepthByTheirHalf)
{
    // The wall runs along -X, so its depth points to +Y; depth now 300 after a change of +100.
    CVorwand wall;
    shape(wall, {3000, 0, 0}, {0, 0, 0}, 300, 1200);
    ASSERT_EQ(drawPreWall(wall), 1);
    const AcDbObjectId front = fitting(wall.entityId, {1500, 150, 500});
    const AcDbObjectId middle = fitting(wall.entityId, {1000, 100, 500});
    EXPECT_EQ(wall.moveFittingsByDepth(100, true), 1);
    AcDbObjectPointer<AcDbBlockReference> reference(front, AcDb::kForRead);
    ASSERT_EQ(reference.openStatus(), Acad::eOk);
    EXPECT_TRUE(reference->position().isEqualTo(AcGePoint3d(1500, 250, 500)));
    reference.close();
    EXPECT_EQ(wall.moveFittingsByDepth(100, false), 1) << "exactly at half the old depth moves back";
    ASSERT_EQ(reference.open(middle, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(reference->position().isEqualTo(AcGePoint3d(1000, 0, 500)));
}

TEST_F(PreWallTest, TheFasteningLayerGuardPutsBackWhatItChanged)
{
    nvkLayerUtil::getLayerId(L"EG_BAD_S_01_BEFEST_$OHNE$");
    const wchar_t* mask = L"*_*_S_*_BEFEST_*";
    {
        CBefestLayerGuard guard;
        EXPECT_TRUE(nvkLayerUtil::isLayerVisible(mask));
    }
    EXPECT_TRUE(nvkLayerUtil::isLayerVisible(mask)) << "a visible layer stays visible";
    nvkLayerUtil::ensureLayerVisibility(mask, false);
    {
        CBefestLayerGuard guard;
        EXPECT_TRUE(nvkLayerUtil::isLayerVisible(mask));
    }
    EXPECT_FALSE(nvkLayerUtil::isLayerVisible(mask)) << "switched off again";
}

namespace {

// A window body of 16 vertices in four rings of four across the wall depth; ring point 3 of
// each corner lies in the wall face at y = face (corners: 0 bottom left, 1 bottom right, 2 top
// left, 3 top right).
tNetGeometry windowBody(double x, double face, double sill, double width, double height)
{
    tNetGeometry g;
    g.prepare(16);
    const double xs[4] = {x, x + width, x, x + width};
    const double zs[4] = {sill, sill, sill + height, sill + height};
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k < 4; ++k) g.vertices[static_cast<std::size_t>(4 * corner + k + 1)] = AcGePoint3d(xs[corner], face - 240 + 80 * k, zs[corner]);
    g.addFace(4, 8, 16, 12);
    g.addFace(1, 5, 13, 9);
    return g;
}

// A door body of 32 vertices: V(11) and V(15) are its foot in the wall face, V(27) above V(11).
tNetGeometry doorBody(double x, double face, double width, double height)
{
    tNetGeometry g;
    g.prepare(32);
    for (int i = 0; i < 32; ++i) g.vertices[static_cast<std::size_t>(i + 1)] = AcGePoint3d(x + width / 2, face - 100, 10 + i);
    g.vertices[12] = AcGePoint3d(x, face, 0);
    g.vertices[16] = AcGePoint3d(x + width, face, 0);
    g.vertices[28] = AcGePoint3d(x, face, height);
    g.addFace(12, 16, 28, 12);
    return g;
}

}  // namespace

TEST_F(PreWallTest, OpeningsFromTheDoorsAndWindowsBehind)
{
    // The wall runs along -X on the face y = 0, its depth into +Y.
    nvkLayerUtil::getLayerId(L"FRAHMEN");
    nvkLayerUtil::getLayerId(L"TZARGE");
    makePNet(windowBody(1000, 0, 900, 800, 1000), L"FRAHMEN");
    CVorwand wall;
    shape(wall, {3000, 0, 0}, {0, 0, 0}, 200, 2200);
    for (int drawing = 0; drawing < 3; ++drawing) ASSERT_EQ(drawPreWall(wall), 1);
    ASSERT_EQ(wall.openings.size(), 1u) << "a derived opening equal to one held is not appended again";
    EXPECT_NEAR(wall.openings[0].position, 1200, 1e-6);
    EXPECT_NEAR(wall.openings[0].sill, 900, 1e-6);
    EXPECT_NEAR(wall.openings[0].width, 800, 1e-6);
    EXPECT_NEAR(wall.openings[0].height, 1000, 1e-6);

    // A door whose edge lies within 10 mm of the wall's start touches the wall but adds nothing.
    makePNet(doorBody(2000, 0, 995, 2000), L"TZARGE");
    CVorwand other;
    shape(other, {3000, 0, 0}, {0, 0, 0}, 200, 2200);
    EXPECT_EQ(other.addOpeningsFromDoorsAndWindows(), 1);
    EXPECT_EQ(other.openings.size(), 1u) << "only the window";
    // A free-standing wall takes none.
    other.wallKind = 1;
    other.openings.clear();
    EXPECT_EQ(other.addOpeningsFromDoorsAndWindows(), 0);
    EXPECT_TRUE(other.openings.empty());
}

// The same wall face on two storeys: each pre-wall takes the windows and doors of its own storey
// only, and nothing of the other storey is said to the planner.
TEST_F(PreWallTest, EachStoreysWallTakesTheOpeningsOfItsOwnStorey)
{
    addGroundAndUpperStorey();
    nvkLayerUtil::getLayerId(L"FRAHMEN");
    nvkLayerUtil::getLayerId(L"TZARGE");
    makePNet(windowBody(1000, 0, 900, 800, 1000), L"FRAHMEN");
    makePNet(windowBody(1000, 0, 4100, 800, 600), L"FRAHMEN");
    tNetGeometry upperDoor = doorBody(300, 0, 400, 1900);
    for (std::size_t k = 1; k < upperDoor.vertices.size(); ++k) upperDoor.vertices[k].z += 3000;
    makePNet(upperDoor, L"TZARGE");
    const struct {
        const char* name;
        double floor;
        std::vector<std::pair<double, double>> openings;  // position and sill
    } cases[] = {
        {"ground floor", 0, {{1200, 900}}},
        {"upper floor", 3000, {{1200, 1100}, {2300, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVorwand wall;
        shape(wall, {3000, 0, c.floor}, {0, 0, c.floor}, 200, 2200);
        ASSERT_EQ(drawPreWall(wall), 1);
        EXPECT_TRUE(wall.ruleMessages.empty()) << narrow(lastRuleMessage(wall));
        ASSERT_EQ(wall.openings.size(), c.openings.size());
        std::vector<std::pair<double, double>> found;
        for (const tOpening& o : wall.openings) found.emplace_back(std::round(o.position), std::round(o.sill));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.openings);
    }
}

// Two storeys drawn over one plan: a point picked on the plan takes the wall of the storey that
// holds the picked height, else the current storey's wall, and never silently the other storey's.
TEST_F(PreWallTest, APickedPointTakesTheWallOfThePickedStorey)
{
    const struct {
        const char* name;
        std::vector<double> walls;  // the raw floors the same wall is drawn on
        double pickedHeight;
        int current;
        double expected;  // the floor of the wall taken; NaN: none
    } cases[] = {
        {"ground floor picked", {0, 3000}, 0, 0, 0},
        {"upper floor picked on the ground floor", {0, 3000}, 3000, 0, 3000},
        {"upper floor picked inside its height", {0, 3000}, 4000, 0, 3000},
        {"ground floor picked on the upper floor", {0, 3000}, 1000, 1, 0},
        {"height of no storey: the current upper one", {0, 3000}, -500, 1, 3000},
        {"height of no storey: the current ground one", {0, 3000}, -500, 0, 0},
        {"upper wall drawn first, ground picked", {3000, 0}, 0, 0, 0},
        {"only the other storey's wall", {3000}, 0, 0, std::nan("")},
        {"picked storey without a wall: the current one's", {0}, 3500, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        nvkGeschossManager* storeys = addGroundAndUpperStorey();
        for (double floor : c.walls) preWall({3000, 0, floor}, {0, 0, floor}, 200, 1200);
        storeys->setCurGeschoss(c.current);
        CVorwand wall;
        const int found = selectVorwandAt(wall, AcGePoint3d(1500, 100, c.pickedHeight), 0);
        if (std::isnan(c.expected)) {
            EXPECT_EQ(found, 0);
            ASSERT_EQ(wall.ruleMessages.size(), 1u);
            EXPECT_EQ(narrow(wall.ruleMessages.front()), "Die Vorwand an diesem Punkt liegt in einem anderen Geschoss.");
            continue;
        }
        ASSERT_EQ(found, 1);
        EXPECT_DOUBLE_EQ(wall.startPoint.z, c.expected);
    }
    nvkGeschossManager::instance()->clear();
}

namespace {

bool allFinite(const CVorwand& wall)
{
    for (double value : {wall.length, wall.lengthExact, wall.depth, wall.height[0], wall.height[1], wall.height[2],
                         wall.height[3], wall.inclination, wall.rise, wall.startExtension, wall.endExtension})
        if (!std::isfinite(value)) return false;
    for (const tOpening& o : wall.openings)
        for (double value : {o.position, o.sill, o.width, o.height, o.recessDepth})
            if (!std::isfinite(value)) return false;
    return true;
}

}  // namespace

// Every corner of a stored wall body (and a window's niche depth) set to the extremes a damaged
// drawing can hold: the wall is read whole with finite numbers, or it is not read, the planner is
// told and the audit names it; a wall that is read draws only finite points.
TEST_F(PreWallTest, ExtremeStoredValuesAreReadWholeOrRefusedAndNamed)
{
    const double largest = std::numeric_limits<double>::max();
    const double values[] = {0.0, -1e300, 1e300, largest, -largest, 1e12};
    struct Damage {
        int vertex;  // 0: the window's niche depth
        int axis;
        double value;
    };
    std::vector<Damage> damages;
    for (int vertex = 1; vertex <= 8; ++vertex)
        for (int axis = 0; axis < 3; ++axis)
            for (double v : values) damages.push_back({vertex, axis, v});
    for (double v : {-5.0, 1e300, largest, std::nan(""), std::numeric_limits<double>::infinity()})
        damages.push_back({0, 0, v});
    for (const Damage& d : damages) {
        SCOPED_TRACE(testing::Message() << "vertex " << d.vertex << " axis " << d.axis << " value " << d.value);
        freshDrawing();
        CVorwand drawn;
        shape(drawn, {3000, 0, 0}, {0, 0, 0}, 200, 2000);
        drawn.wallKind = 1;
        ASSERT_EQ(drawn.addOpening(800, 600, 500, 700, 50), 1);
        ASSERT_EQ(drawPreWall(drawn), 1);
        ASSERT_EQ(drawn.openings.size(), 1u);
        if (d.vertex > 0) {
            AcDbObjectPointer<AcDbPolyFaceMesh> mesh(drawn.entityId, AcDb::kForWrite);
            ASSERT_EQ(mesh.openStatus(), Acad::eOk);
            AcGePoint3d p;
            ASSERT_EQ(mesh->getVertexAt(d.vertex, p), Acad::eOk);
            (d.axis == 0 ? p.x : d.axis == 1 ? p.y : p.z) = d.value;
            ASSERT_EQ(mesh->setVertexAt(d.vertex, p), Acad::eOk);
        } else {
            drawn.openings.front().recessDepth = d.value;
            ASSERT_EQ(drawn.writeXData(), 1);
        }
        CVorwand wall;
        wall.entityId = drawn.entityId;
        const int loaded = wall.load(0);
        const auto findings = washplanDrawingFindings(acdbHostApplicationServices()->workingDatabase());
        if (!loaded) {
            ASSERT_EQ(wall.ruleMessages.size(), 1u);
            EXPECT_EQ(narrow(wall.ruleMessages.front()), narrow(L"Das ist keine gültige Installationswand."));
            ASSERT_EQ(findings.size(), 1u);
            EXPECT_NE(findings.front().find(L"keine gültige Installationswand"), std::wstring::npos);
            continue;
        }
        EXPECT_TRUE(allFinite(wall));
        // A body that reads whole may still break the wall rules (a corner moved far off): the
        // audit names that, and nothing else.
        for (const std::wstring& finding : findings)
            EXPECT_NE(finding.find(L"verletzen die Wandregeln"), std::wstring::npos) << narrow(finding);
        if (drawPreWall(wall) != 1) continue;
        tNetGeometry body;
        ASSERT_TRUE(getPNet(wall.entityId, body));
        for (std::size_t k = 1; k < body.vertices.size(); ++k)
            EXPECT_TRUE(std::isfinite(body.vertices[k].x) && std::isfinite(body.vertices[k].y) &&
                        std::isfinite(body.vertices[k].z));
    }
}
