#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "HostLog.h"
#include "TestDrawing.h"
#include "route_fixture.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkDbConnectedObject.h"
#include "NvkAnschluss.h"
#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkFrameworkManager.h"
#include "nvkGewerkeManager.h"
#include "nvkIsoManager.h"
#include "nvkBezug.h"
#include "nvkJigSettings.h"

#include "nvkTrasseLines.h"
#include "nvkTrasseGeometry.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

class RouteTest : public RouteFixture {
protected:
    // Three lines: DN 50 reference, DN 100 at 200, DN 50 at 250 beyond it.
    void threeLines(nvk3dBaseConstructData& data)
    {
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;250:HZ:VL;"));
        data.setBasicData(26, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        for (AcDbObjectId id : {pipe50, pipe100, pipe50}) data.pipeRecords.append(id);
        for (AcDbObjectId id : {bend50, bend100, bend50}) data.bendRecords.append(id);
    }

    // The route pipe step from its data to the accepted end point; the data of the next step.
    nvk3dBaseConstructData* drawSegment(nvkDrawTrasseRohrJigger& jig, nvk3dBaseConstructData* data,
                                        const AcGePoint3d& cursor)
    {
        jig.setData(data);
        EXPECT_TRUE(jig.createStepPart());
        jig.updateMenuStates();
        jig.applySample(cursor);
        jig.updateGeometry();
        EXPECT_EQ(jig.handleDragResult(0), 1);
        jig.endStep();
        return jig.nextData();
    }

    // Turns the route bend step until the reference outlet points along `outlet`.
    bool turnTo(nvkDrawTrasseBogenJigger& jig, const AcGeVector3d& outlet)
    {
        for (int k = 0; k < 4; ++k) {
            jig.applyAngleSample(k * kPi / 2);
            jig.update();
            if (jig.referenceBend()->ausgangVec().normal().dotProduct(outlet) > 1 - 1e-9) return true;
        }
        return false;
    }

    int keywordNumber(nvkPipeBaseJigger& jig, const std::wstring& keyword)
    {
        for (int k = 1; k < 60; ++k)
            if (jig.keywordOf(k) == keyword) return k;
        return -1;
    }

};

}  // namespace

TEST(TrasseDefinition, EntriesOffsetsAndSkippedTokens)
{
    const std::vector<nvkTrasseLineEntry> entries = nvkParseTrasseDef(L" 0:HZ:VL ; 180:HZ:RL;120:HZ;-30.5:TW:KW;");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].trade, L"HZ");
    EXPECT_EQ(entries[1].medium, L"RL");
    // The entry with two fields is skipped, but positions still count it.
    EXPECT_EQ(entries[2].position, 3);
    EXPECT_DOUBLE_EQ(entries[2].distance, -30.5);
    const std::vector<double> offsets = nvkTrasseOffsets(entries);
    EXPECT_DOUBLE_EQ(offsets[0], 0.0);
    EXPECT_DOUBLE_EQ(offsets[1], 180.0);
    EXPECT_DOUBLE_EQ(offsets[2], 149.5);
    EXPECT_TRUE(nvkParseTrasseDef(L"").empty());
}

TEST(TrasseDefinition, MirrorNegatesWholeDistancesAndTwiceRestoresThem)
{
    struct Case {
        const wchar_t* definition;
        const wchar_t* once;
        const wchar_t* twice;
    } cases[] = {
        {L"0:HZ:VL;180:HZ:RL;200:HZ:VL;", L"0:HZ:VL;-180:HZ:RL;-200:HZ:VL;", L"0:HZ:VL;180:HZ:RL;200:HZ:VL;"},
        // A continued route's decimals are lost.
        {L"0:HZ:VL;120.750000:HZ:RL;", L"0:HZ:VL;-120:HZ:RL;", L"0:HZ:VL;120:HZ:RL;"},
        {L"0:HZ:VL;", L"0:HZ:VL;", L"0:HZ:VL;"},
    };
    for (const Case& c : cases) {
        const std::wstring once = nvkMirrorTrasseDef(c.definition);
        EXPECT_EQ(once, c.once);
        EXPECT_EQ(nvkMirrorTrasseDef(once), c.twice);
    }
}

TEST(TrasseGeometry, MinimumLengthAtAConnection)
{
    struct Case {
        double axisToConnection, socket;
        bool newPipeWithoutSocket;
        double expected;
    } cases[] = {{25, 40, false, 65}, {25, 40, true, 105}, {0, 0, false, 10}, {2, 3, true, 10}, {0, 6, false, 10}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(nvkTrasseGeometry::minimumLength(c.axisToConnection, c.socket, c.newPipeWithoutSocket), c.expected);
}

TEST(TrasseGeometry, FixedAngleIntersectionAndChoice)
{
    // The reference line has 15, 30, 45 and 90, another line only 45 and 90.
    const std::vector<double> reference = {15, 30, 45, 90};
    const std::vector<double> other = {45, 90};
    EXPECT_EQ(nvkTrasseGeometry::offeredAngles(reference, {other}), (std::vector<double>{45, 90}));
    EXPECT_EQ(nvkTrasseGeometry::offeredAngles(reference, {}), reference);
    const std::vector<double> allowed = nvkTrasseGeometry::intersectAngles({reference, other, {90, 45, 60}});
    EXPECT_EQ(allowed, (std::vector<double>{45, 90}));
    struct Case {
        double wanted, chosen;
    } cases[] = {{40, 45}, {70, 90}, {67.5, 90}, {10, 45}, {120, 90}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(nvkTrasseGeometry::nearestAllowedAngle(allowed, c.wanted), c.chosen);
    EXPECT_DOUBLE_EQ(nvkTrasseGeometry::nearestAllowedAngle({}, 30), 90.0);
    EXPECT_TRUE(nvkTrasseGeometry::intersectAngles({}).empty());
    // Nothing in common with the third table: the fourth is taken whole.
    EXPECT_EQ(nvkTrasseGeometry::intersectAngles({reference, other, {30}, {60, 90}}), (std::vector<double>{60, 90}));
}

// Tables that list 0 degrees or a half turn: such a bend would not turn or would run back into
// its own pipe, so it is neither offered in the menu nor taken for a dragged turn near it.
TEST(TrasseGeometry, AngleTablesListingNoTurnGiveNoBendOfThatAngle)
{
    const std::vector<double> withZero = {0, 45, 90, 180};
    EXPECT_EQ(nvkTrasseGeometry::offeredAngles(withZero, {}), (std::vector<double>{45, 90}));
    EXPECT_EQ(nvkTrasseGeometry::offeredAngles(withZero, {{0, 90, 180}}), (std::vector<double>{90}));
    struct Case {
        const char* name;
        std::vector<double> allowed;
        double wanted, chosen;
    } cases[] = {
        {"near 0 with 0 listed", withZero, 3, 45},
        {"exactly 0 wanted", withZero, 0, 45},
        {"near a half turn", withZero, 178, 90},
        {"only 0 in common", {0}, 2, 90},
        {"a listed angle that is no number", {std::nan(""), 30}, 20, 30},
        {"a small real turn stays", {0, 5, 90}, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(nvkTrasseGeometry::nearestAllowedAngle(c.allowed, c.wanted), c.chosen);
    }
}

TEST(TrasseGeometry, ReferenceEdgeLiftKeepsTheChosenEdgeLevel)
{
    // DN 100 (r 57.15) with 30 insulation beside a DN 50 reference (r 30.15, 20 insulation).
    const double e = (57.15 + 30) - (30.15 + 20);
    EXPECT_DOUBLE_EQ(nvkTrasseGeometry::referenceEdgeLift(1, 57.15, 30, 30.15, 20), e);
    EXPECT_DOUBLE_EQ(nvkTrasseGeometry::referenceEdgeLift(2, 57.15, 30, 30.15, 20), -e);
    EXPECT_DOUBLE_EQ(nvkTrasseGeometry::referenceEdgeLift(0, 57.15, 30, 30.15, 20), 0.0);
}

// A definition read from a damaged drawing: a distance that is no number, not finite or beyond
// any clear distance gives no line (it would lay the line at infinity or onto the previous
// one), and the mirror keeps such an entry as it stands.
TEST(TrasseDefinition, ADistanceThatIsNoSaneNumberGivesNoLine)
{
    const wchar_t* damaged[] = {L"nan", L"inf", L"-inf", L"1e300", L"-1e300", L"100001", L"abc", L"",
                                L"99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                L"99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                L"99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                L"99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                L"99999999999999999999999999999999999999999999999999999999999999999999999999999999"};
    for (const wchar_t* distance : damaged) {
        SCOPED_TRACE(testing::Message() << "distance \"" << std::string(distance, distance + std::wcslen(distance)).substr(0, 20) << "\"");
        const std::wstring definition = std::wstring(L"0:HZ:VL;") + distance + L":HZ:RL;-100000:HZ:VL;";
        const std::vector<nvkTrasseLineEntry> entries = nvkParseTrasseDef(definition);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1].position, 2);
        EXPECT_DOUBLE_EQ(entries[1].distance, -100000.0);
        const std::wstring mirrored = nvkMirrorTrasseDef(definition);
        EXPECT_EQ(mirrored, std::wstring(L"0:HZ:VL;") + distance + L":HZ:RL;100000:HZ:VL;");
    }
}

// Per-line values read from a damaged drawing: a thickness or pressure beyond its range is not
// taken (no insulation, no pressure), as a missing value is.
TEST_F(RouteTest, PerLineValuesBeyondTheirRangeAreNotTaken)
{
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_SYSDRUCK", std::wstring(L"99999999999999999999;1001;6;-3;0;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOST", std::wstring(L"99999999999999999999;1001;30;-5;1000;"));
    std::vector<double> thicknesses, pressures;
    AcDbObjectIdArray materials;
    getTrassePipeSettings(thicknesses, materials, pressures);
    EXPECT_EQ(pressures, (std::vector<double>{-1, -1, 6, -1, 0}));
    EXPECT_EQ(thicknesses, (std::vector<double>{0, 0, 30, 0, 1000}));
}

TEST_F(RouteTest, PerLineValuesComeFromTheContinuedRouteFirst)
{
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_SYSDRUCK", std::wstring(L"6;10;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOST", std::wstring(L"20;30;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOST_TEMP", std::wstring(L"25.900000;0.000000;40.000000;"));
    std::vector<double> thicknesses, pressures;
    AcDbObjectIdArray materials;
    getTrassePipeSettings(thicknesses, materials, pressures);
    EXPECT_EQ(pressures, (std::vector<double>{6, 10}));
    EXPECT_EQ(thicknesses, (std::vector<double>{25, 0, 40}));
    EXPECT_TRUE(materials.isEmpty());
}

TEST_F(RouteTest, FirstSegmentAsksTheReferenceEdgeAndKeepsItLevel)
{
    struct Case {
        const wchar_t* answer;
        int edge;
    } cases[] = {{L"Unten", 1}, {L"Oben", 2}, {L"Achse", 0}};
    for (const Case& c : cases) {
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(c.answer);
        nvkDrawTrasseRohrJigger jig;
        jig.setData(&data);
        ASSERT_TRUE(jig.createStepPart()) << c.answer;
        EXPECT_EQ(jig.referenceEdge(), c.edge);
        jig.updateMenuStates();
        // A new route offers the mirror.
        EXPECT_GT(keywordNumber(jig, L"SPIEGELN"), 0);
        jig.applySample(AcGePoint3d(2000, 0, 0));
        jig.updateGeometry();
        const double ys[] = {0, 200, 450};
        for (std::size_t i = 0; i < 3; ++i) {
            nvkDbRohr* pipe = jig.linePipe(i);
            ASSERT_NE(pipe, nullptr);
            EXPECT_NEAR(pipe->startPoint().y, ys[i], 1e-9) << c.answer << " line " << i;
            EXPECT_NEAR(pipe->endPoint().x, 2000, 1e-9);
            const double r = pipe->radius(), r0 = jig.linePipe(0)->radius();
            if (c.edge == 1) {
                EXPECT_NEAR(pipe->startPoint().z - r, jig.linePipe(0)->startPoint().z - r0, 1e-9);
            }
            if (c.edge == 2) {
                EXPECT_NEAR(pipe->startPoint().z + r, jig.linePipe(0)->startPoint().z + r0, 1e-9);
            }
            if (c.edge == 0) {
                EXPECT_NEAR(pipe->startPoint().z, jig.linePipe(0)->startPoint().z, 1e-9);
            }
        }
    }
    // Nothing chosen: the step fails.
    nvkPipeConstructData data;
    threeLines(data);
    HostInput::instance().clear();
    HostInput::instance().push(L"*CANCEL*");
    nvkDrawTrasseRohrJigger jig;
    jig.setData(&data);
    EXPECT_FALSE(jig.createStepPart());
}

TEST_F(RouteTest, MirrorMovesTheLinesToTheOtherSide)
{
    nvkPipeConstructData data;
    threeLines(data);
    HostInput::instance().push(L"Achse");
    nvkDrawTrasseRohrJigger jig;
    jig.setData(&data);
    ASSERT_TRUE(jig.createStepPart());
    jig.updateMenuStates();
    jig.applySample(AcGePoint3d(1000, 0, 0));
    jig.updateGeometry();
    EXPECT_EQ(jig.handleDragResult(keywordNumber(jig, L"SPIEGELN")), 0);
    EXPECT_NEAR(jig.linePipe(2)->startPoint().y, -450, 1e-9);
    EXPECT_EQ(nvkJigSettingText(L"TRASSE_DEF", L""), L"0:HZ:VL;-200:HZ:RL;-250:HZ:VL;");
}

TEST_F(RouteTest, TurnOfThreeLinesKeepsOffsetsAndReferenceEdgeLevel)
{
    struct Case {
        const wchar_t* answer;
        int edge;
        AcGeVector3d outlet;
    } cases[] = {{L"Unten", 1, AcGeVector3d::kYAxis}, {L"Oben", 2, AcGeVector3d::kYAxis},
                 {L"Unten", 1, -AcGeVector3d::kYAxis}};
    for (const Case& c : cases) {
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(c.answer);
        nvkDrawTrasseRohrJigger pipes;
        nvk3dBaseConstructData* bendData = drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0));
        ASSERT_NE(bendData, nullptr);
        EXPECT_EQ(bendData->getConstructItem(), 27);
        ASSERT_EQ(bendData->previousParts.length(), 3);

        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData);
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        if (c.outlet.z == 0.0) {
            ASSERT_TRUE(turnTo(bends, c.outlet));
        } else {
            // Straight to a vertical outlet: a horizontal one first would realign the lines.
            bool vertical = false;
            for (int k = 1; k < 4 && !vertical; ++k) {
                bends.applyAngleSample(k * kPi / 2);
                bends.update();
                vertical = bends.referenceBend()->ausgangVec().isParallelTo(AcGeVector3d::kZAxis);
            }
            ASSERT_TRUE(vertical);
        }
        const nvkDbBogen* reference = bends.referenceBend();
        // The offset side: positive offsets lie left of the new direction (Z x outlet).
        const AcGeVector3d left = AcGeVector3d::kZAxis.crossProduct(c.outlet);
        const double offsets[] = {0, 200, 450};
        for (std::size_t i = 0; i < 3; ++i) {
            const nvkDbBogen* bend = bends.lineBend(i);
            ASSERT_NE(bend, nullptr);
            EXPECT_TRUE(bend->ausgangVec().isCodirectionalTo(c.outlet)) << c.answer << " line " << i;
            const AcGeVector3d apart = bend->endPoint() - reference->endPoint();
            EXPECT_NEAR(apart.dotProduct(left), offsets[i], 1e-6) << c.answer << " line " << i;
            const double r = bend->rohrRadius(), r0 = reference->rohrRadius();
            if (c.edge == 1) {
                EXPECT_NEAR(bend->endPoint().z - r, reference->endPoint().z - r0, 1e-6);
            }
            if (c.edge == 2) {
                EXPECT_NEAR(bend->endPoint().z + r, reference->endPoint().z + r0, 1e-6);
            }
        }
        EXPECT_EQ(bends.handleDragResult(0), 1);
        bends.endStep();
        nvk3dBaseConstructData* next = bends.nextData();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getConstructItem(), 26);
        EXPECT_EQ(next->previousParts.length(), 2);
        EXPECT_EQ(live<nvkDbBogen>().size(), 3u);

        // The next segment runs on from the bends, parallel, at the same offsets and edge.
        nvkDrawTrasseRohrJigger more;
        nvk3dBaseConstructData* after = drawSegment(more, next, reference->endPoint() + c.outlet * 1500);
        ASSERT_NE(after, nullptr);
        for (std::size_t i = 0; i < 3; ++i) {
            const nvkDbRohr* pipe = more.linePipe(i);
            ASSERT_NE(pipe, nullptr);
            EXPECT_TRUE((pipe->endPoint() - pipe->startPoint()).isCodirectionalTo(c.outlet));
            EXPECT_NEAR((pipe->startPoint() - more.linePipe(0)->startPoint()).dotProduct(left), offsets[i], 1e-6);
        }
        // Every port of the appended bends is joined to its pipe.
        for (AcDbObjectId id : live<nvkDbBogen>()) {
            nvkDbBogen* bend = nullptr;
            ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
            EXPECT_TRUE(bend->getAnschluss(0)->isConnected());
            EXPECT_TRUE(bend->getAnschluss(1)->isConnected());
            bend->close();
        }
        delete after;
        delete next;
        delete bendData;
        eraseAllParts();
    }
}

TEST_F(RouteTest, SlopeAlignmentOfTheTurnWithin25Steps)
{
    for (int direction : {1, -1}) {
        nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", 1);
        nvkJigSetSetting(L"3DT_GEFAELLE_WINKEL", 1.0 * kDeg);
        nvkJigSetSetting(L"3DT_GEFAELLE_RICHTUNG", direction);
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
        const int rounds = bends.alignSlope();
        EXPECT_GE(rounds, 1);
        EXPECT_LE(rounds, 25);
        const AcGeVector3d out = bends.referenceBend()->ausgangVec().normal();
        EXPECT_NEAR(std::asin(out.z) / kDeg, direction * 1.0, 0.005);
        // The other lines follow the aligned reference bend.
        for (std::size_t i = 1; i < 3; ++i)
            EXPECT_TRUE(bends.lineBend(i)->ausgangVec().isCodirectionalTo(out)) << direction << " line " << i;
        bends.endStep();
    }
}

TEST_F(RouteTest, CancelKeepsTheAcceptedSegmentAndBackErasesIt)
{
    for (const bool back : {false, true}) {
        eraseAllParts();
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        ASSERT_EQ(live<nvkDbRohr>().size(), 3u);
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        const int status = back ? keywordNumber(bends, L"Zurück") : -4;
        ASSERT_NE(status, -1);
        EXPECT_EQ(bends.handleDragResult(status), 2);
        std::unique_ptr<nvk3dBaseConstructData> end(bends.nextData());
        bends.endStep();
        EXPECT_EQ(end->getConstructItem(), back ? 2 : 1);
        EXPECT_EQ(live<nvkDbRohr>().size(), back ? 0u : 3u) << (back ? "Zurück" : "cancel");
        EXPECT_TRUE(live<nvkDbBogen>().empty());
    }
}

TEST_F(RouteTest, TheTurnGoesToTheSideOfTheOrientationPoint)
{
    // The orientation point is shown on the side the route turns to: in plan beside a level
    // run, and all round the top of a riser.
    struct Case {
        AcGePoint3d end;        // the segment's end (from the origin)
        AcGeVector3d towards;   // where the orientation point lies from the turn
        const wchar_t* edge;    // the answer to the reference edge of a riser (or none)
    } cases[] = {
        {{3000, 0, 0}, AcGeVector3d::kYAxis, nullptr},   {{3000, 0, 0}, -AcGeVector3d::kYAxis, nullptr},
        {{0, 3000, 0}, -AcGeVector3d::kXAxis, nullptr},  {{0, 3000, 0}, AcGeVector3d::kXAxis, nullptr},
        {{0, 0, 3000}, AcGeVector3d::kXAxis, L"Achse"},  {{0, 0, 3000}, -AcGeVector3d::kXAxis, L"Achse"},
        {{0, 0, 3000}, AcGeVector3d::kYAxis, L"Achse"},  {{0, 0, 3000}, -AcGeVector3d::kYAxis, L"Achse"},
    };
    for (const Case& c : cases) {
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, c.end));
        ASSERT_NE(bendData, nullptr);
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        if (c.edge) HostInput::instance().push(c.edge);
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        const AcGePoint3d corner = bends.referenceBend()->achsenZentrum();
        const AcGePoint3d shown = corner + c.towards * 1000.0;
        std::wstring point = sformat(L"%.6f,%.6f,%.6f", shown.x, shown.y, shown.z);
        HostInput::instance().push(point);
        EXPECT_EQ(bends.sampler(), AcEdJig::kNormal);
        bends.update();
        const AcGeVector3d out = bends.referenceBend()->ausgangVec().normal();
        EXPECT_GT(out.dotProduct(c.towards), 1.0 - 1e-9)
            << "end " << c.end.x << "," << c.end.y << "," << c.end.z << " towards " << c.towards.x << ","
            << c.towards.y << "," << c.towards.z << " got " << out.x << "," << out.y << "," << out.z;
        bends.endStep();
        eraseAllParts();
    }
}

TEST_F(RouteTest, EndingAtTheTurnLeavesTheRouteWhereItWasAccepted)
{
    // "Ende" (or a cancel) at the turn: no bend is made and the lines end where the segment
    // was accepted, with free ends a later connection can snap to.
    for (const bool cancel : {false, true}) {
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        ASSERT_NE(bendData, nullptr);
        bendData->axisPoint = true;
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
        const int status = cancel ? -4 : keywordNumber(bends, L"Ende");
        EXPECT_EQ(bends.handleDragResult(status), 2);
        std::unique_ptr<nvk3dBaseConstructData> end(bends.nextData());
        bends.endStep();
        EXPECT_TRUE(live<nvkDbBogen>().empty());
        ASSERT_EQ(bendData->previousParts.length(), 3);
        for (int i = 0; i < 3; ++i) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, bendData->previousParts[i], AcDb::kForRead), Acad::eOk);
            EXPECT_NEAR(pipe->endPoint().x, 3000.0, 1e-9) << (cancel ? "cancel" : "Ende") << " line " << i;
            EXPECT_TRUE(pipe->getAnschluss(1)->isFree());
            EXPECT_FALSE(pipe->getAnschluss(1)->isTemporaryOccupied());
            pipe->close();
        }
        eraseAllParts();
    }
}

TEST_F(RouteTest, EveryLineLiesOnTheLayerOfItsTradeAndMedium)
{
    // Pipes and bends of every line, the reference line's as well as the others', take the
    // scheme's pipe layer of the line; a line without trade and medium the reference line's.
    nvkFrameworkManager* scheme = nvkFrameworkManager::instance();
    const std::wstring plain = scheme->getEntityPropsFor(L"ROHRE", L"").layer;
    const std::wstring vl = scheme->getEntityPropsFor(L"ROHRE", L"VL").layer;
    const std::wstring rl = scheme->getEntityPropsFor(L"ROHRE", L"RL").layer;
    std::wstring storey, plant, trade, planType, component, medium;
    ASSERT_TRUE(scheme->deComposeLayername(vl, storey, plant, trade, planType, component, medium));
    const std::wstring heatingFlow = scheme->getLayername(storey, plant, L"H", planType, component, L"HZV");
    const std::wstring heatingReturn = scheme->getLayername(storey, plant, L"H", planType, component, L"RL");
    struct Case {
        const wchar_t* definition;
        bool records;
        std::vector<std::wstring> layers;
    } cases[] = {
        {L"0::;200::;250::;", false, {plain, plain, plain}},
        {L"0:HZ:VL;200:HZ:RL;250:HZ:VL;", false, {vl, rl, vl}},
        {L"0:HZ:VL;200:HZ:RL;250:HZ:VL;", true, {heatingFlow, heatingReturn, heatingFlow}},
    };
    for (const Case& c : cases) {
        if (c.records) {
            nvkGewerkeManager::instance()->setRecords({nvkGewerkRecord(L"HZ", L"H", L"Heizung", {L"VL", L"RL"})});
            nvkMedienManager::instance()->setRecords({nvkGewerkRecord(L"VL", L"HZV", L"Vorlauf", {})});
        }
        nvkPipeConstructData data;
        threeLines(data);
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring(c.definition));
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        ASSERT_NE(bendData, nullptr);
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
        EXPECT_EQ(bends.handleDragResult(0), 1);
        bends.endStep();
        std::unique_ptr<nvk3dBaseConstructData> next(bends.nextData());
        const std::vector<AcDbObjectId>& bendIds = bends.appendedIds();
        ASSERT_EQ(bendData->previousParts.length(), 3);
        ASSERT_GE(bendIds.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            for (AcDbObjectId id : {bendData->previousParts[i], bendIds[static_cast<std::size_t>(i)]}) {
                AcDbEntity* part = nullptr;
                ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
                wchar_t* layer = part->layer();
                EXPECT_EQ(std::wstring(layer), c.layers[static_cast<std::size_t>(i)]) << c.definition << " line " << i;
                delete[] layer;
                part->close();
            }
        }
        nvkGewerkeManager::instance()->setRecords({});
        nvkMedienManager::instance()->setRecords({});
        eraseAllParts();
    }
}

TEST_F(RouteTest, TurnAtAWallKeepsEveryLineOnTheSideOfTheTurningPoint)
{
    // The turning point before a wall (or behind a pipe) was found for the reference line; the
    // other lines must not turn beyond it (before) or short of it (behind), whichever side
    // the route turns to. The shift is the route width over the sine of the angle.
    struct Case {
        int mode;
        AcGeVector3d outlet;
        bool shifted;
    } cases[] = {
        {0, AcGeVector3d::kYAxis, false}, {0, -AcGeVector3d::kYAxis, true},
        {1, AcGeVector3d::kYAxis, true},  {1, -AcGeVector3d::kYAxis, false},
    };
    for (const Case& c : cases) {
        nvkJigSetSetting(L"BOW_TRASSE", c.mode);
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        ASSERT_NE(bendData, nullptr);
        bendData->axisPoint = true;
        bendData->startVec = -AcGeVector3d::kXAxis;  // the wall faces the route
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        // Turn to the other side first, so the shift has to follow the orientation.
        ASSERT_TRUE(turnTo(bends, -c.outlet));
        ASSERT_TRUE(turnTo(bends, c.outlet));
        const double width = bends.routeWidth();
        EXPECT_NEAR(std::abs(bends.turnShift()), c.shifted ? width : 0.0, 1e-6) << c.mode;
        double first = DBL_MAX, last = -DBL_MAX;
        for (std::size_t i = 0; i < 3; ++i) {
            const nvkDbBogen* bend = bends.lineBend(i);
            ASSERT_NE(bend, nullptr);
            EXPECT_TRUE(bend->ausgangVec().isCodirectionalTo(c.outlet)) << c.mode << " line " << i;
            first = std::min(first, bend->achsenZentrum().x);
            last = std::max(last, bend->achsenZentrum().x);
        }
        if (c.mode == 0) {
            EXPECT_LE(last, 3000.0 + 1e-6) << "before the wall, turning " << c.outlet.y;
        }
        else EXPECT_GE(first, 3000.0 - 1e-6) << "behind it, turning " << c.outlet.y;
        // The incoming pipes end at their bends.
        for (int i = 0; i < 3; ++i) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, bendData->previousParts[i], AcDb::kForRead), Acad::eOk);
            EXPECT_TRUE(pipe->endPoint().isEqualTo(bends.lineBend(static_cast<std::size_t>(i))->startPoint(),
                                                   AcGeTol(1e-6, 1e-6)))
                << c.mode << " line " << i;
            pipe->close();
        }
        // Turned up, no line can cross the turning point: a shift made before is undone.
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kZAxis));
        EXPECT_NEAR(bends.turnShift(), 0.0, 1e-9) << c.mode;
        EXPECT_NEAR(bends.referenceBend()->achsenZentrum().x, 3000.0, 1e-6) << c.mode;
        bends.endStep();
        eraseAllParts();
    }
}

TEST_F(RouteTest, TurningTheBendKeepsItsReferenceEdgeOnTheSamePointOfTheSection)
{
    // The inlet's axes turn with the bend; its reference edge still names the point of the
    // cross-section it named before the turn.
    for (int type : {5, 3, 1, 0, 4}) {
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        bends.referenceBend()->setBezugAt(0, type);
        const AcGeVector3d before = bends.referenceBend()->bezugOffsetAt(0);
        for (const AcGeVector3d& outlet : {AcGeVector3d::kYAxis, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis}) {
            ASSERT_TRUE(turnTo(bends, outlet));
            EXPECT_TRUE(bends.referenceBend()->bezugOffsetAt(0).isEqualTo(before, AcGeTol(1e-6, 1e-6)))
                << "type " << type << " outlet " << outlet.x << "," << outlet.y << "," << outlet.z;
        }
        bends.endStep();
        eraseAllParts();
    }
}

TEST_F(RouteTest, ALineWhosePipeIsNotParallelStillTurnsParallel)
{
    // A continued or edited route may bring a line whose pipe runs slightly askew: its bend
    // takes the reference inlet so that the outlets stay parallel, and the pipe ends at it.
    nvkPipeConstructData data;
    threeLines(data);
    HostInput::instance().push(L"Achse");
    nvkDrawTrasseRohrJigger pipes;
    std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
    ASSERT_NE(bendData, nullptr);
    {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, bendData->previousParts[2], AcDb::kForWrite), Acad::eOk);
        pipe->setGeometry(pipe->startPoint() + AcGeVector3d(0, 20, 0), pipe->endPoint(), pipe->normal());
        pipe->close();
    }
    nvkDrawTrasseBogenJigger bends;
    bends.setData(bendData.get());
    ASSERT_TRUE(bends.createStepPart());
    bends.updateMenuStates();
    for (const AcGeVector3d& outlet : {AcGeVector3d::kYAxis, -AcGeVector3d::kYAxis}) {
        ASSERT_TRUE(turnTo(bends, outlet));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_LT(bends.lineBend(i)->ausgangVec().angleTo(outlet), 1e-9) << "line " << i << " " << outlet.y;
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, bendData->previousParts[2], AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(pipe->endPoint().isEqualTo(bends.lineBend(2)->startPoint(), AcGeTol(1e-6, 1e-6)));
        pipe->close();
    }
    bends.endStep();
}

TEST_F(RouteTest, CancelAtTheNextSegmentKeepsTheTurnAndBackErasesIt)
{
    for (const bool back : {false, true}) {
        eraseAllParts();
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
        ASSERT_EQ(bends.handleDragResult(0), 1);
        bends.endStep();
        std::unique_ptr<nvk3dBaseConstructData> next(bends.nextData());
        ASSERT_EQ(live<nvkDbBogen>().size(), 3u);
        nvkDrawTrasseRohrJigger more;
        more.setData(next.get());
        ASSERT_TRUE(more.createStepPart());
        more.updateMenuStates();
        const int status = back ? keywordNumber(more, L"Zurück") : -4;
        ASSERT_NE(status, -1);
        EXPECT_EQ(more.handleDragResult(status), 2);
        std::unique_ptr<nvk3dBaseConstructData> end(more.nextData());
        more.endStep();
        EXPECT_EQ(live<nvkDbRohr>().size(), 3u) << (back ? "Zurück" : "cancel");
        // A cancel keeps the turn; going back takes the bends of its further lines away (the
        // construction's step back takes the reference bend with the turn's own step).
        EXPECT_EQ(live<nvkDbBogen>().size(), back ? 1u : 3u) << (back ? "Zurück" : "cancel");
    }
}

TEST_F(RouteTest, MisalignedLinesAreRealignedOntoTheReferencePipesStartPlane)
{
    // The second line's pipe is tilted off the reference direction before the turn.
    struct Case {
        const char* name;
        AcGeVector3d outlet;
    } cases[] = {{"horizontal outlet", AcGeVector3d::kYAxis}, {"vertical outlet", AcGeVector3d::kZAxis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        ASSERT_NE(bendData, nullptr);
        ASSERT_GE(bendData->previousParts.length(), 3);
        AcGePoint3d starts[3];
        for (int j = 0; j < 3; ++j) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, bendData->previousParts[j], AcDb::kForWrite), Acad::eOk);
            starts[j] = pipe->startPoint();
            if (j == 1) pipe->setGeometry(pipe->startPoint(), pipe->endPoint() + AcGeVector3d(0, 100, 0), pipe->normal());
            pipe->close();
        }
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        if (c.outlet.z == 0.0) {
            ASSERT_TRUE(turnTo(bends, c.outlet));
        } else {
            // Straight to a vertical outlet: a horizontal one first would realign the lines.
            bool vertical = false;
            for (int k = 1; k < 4 && !vertical; ++k) {
                bends.applyAngleSample(k * kPi / 2);
                bends.update();
                vertical = bends.referenceBend()->ausgangVec().isParallelTo(AcGeVector3d::kZAxis);
            }
            ASSERT_TRUE(vertical);
        }
        const nvkDbBogen* reference = bends.referenceBend();
        const AcGeVector3d inlet = reference->eingangVec().normal();
        if (c.outlet.z == 0.0) {
            // Every bend lies 2.5 route widths less its offset ahead of the start plane.
            for (int j = 0; j < 3; ++j) {
                const double ahead = (bends.lineBend(j)->achsenZentrum() - starts[0]).dotProduct(inlet);
                const double expected = 2.5 * bends.routeWidth() - bends.lineOffsets()[j];
                EXPECT_NEAR(ahead, expected, 1e-6) << "line " << j;
            }
        } else {
            // The first misaligned line's bend starts 10 ahead of its pipe's start.
            const AcGePoint3d got = bends.lineBend(1)->startPoint(), want = starts[1] + inlet * 10.0;
            EXPECT_TRUE(got.isEqualTo(want, AcGeTol(1e-6, 1e-6)))
                << got.x << "," << got.y << "," << got.z << " / " << want.x << "," << want.y << "," << want.z;
        }
        // Each pipe ends at its bend.
        for (int j = 0; j < 3; ++j) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, bendData->previousParts[j], AcDb::kForRead), Acad::eOk);
            EXPECT_TRUE(pipe->endPoint().isEqualTo(bends.lineBend(j)->startPoint(), AcGeTol(1e-6, 1e-6))) << j;
            pipe->close();
        }
        bends.endStep();
        eraseAllParts();
    }
}

TEST_F(RouteTest, ADefaultAngleOutOfRangeIsRefusedAndTheStoredOneStays)
{
    // The typed default angle is stored for every later turn: nothing, a negative angle or
    // more than a half turn is refused and neither the setting nor the bend changes.
    for (const wchar_t* typed : {L"0", L"-30", L"400", L"60"}) {
        eraseAllParts();
        nvkPipeConstructData data;
        threeLines(data);
        // Bends of a free angle (only they offer the typed default angle), placed at a point.
        BuiltPartsSet set(drawing.db(), std::wstring(L"FREE_BENDS_") + typed);
        const AcDbObjectId table = set.addTable(new nvkDbBogenDataDict(), L"BOGENV", 1, 1, 1, 40, 1);
        AcDbObjectId rows[2];
        for (int k = 0; k < 2; ++k) {
            auto* row = new nvkDbBogenDataDictRecord();
            row->durchmesser = k == 0 ? 60.3 : 114.3;
            row->bogenRadius = k == 0 ? 76 : 152;
            row->wandstaerke = 2.9;
            row->winkelVariabel = 1;
            rows[k] = BuiltPartsSet::addRow(table, row, k == 0 ? 50 : 100);
        }
        for (int line = 0; line < 3; ++line) data.bendRecords[line] = rows[line == 1 ? 1 : 0];
        data.setBasicData(27, AcGePoint3d(3000, 0, 0), AcGeVector3d(1, 0, 0));
        nvkJigSetSetting(L"3DT_DEFAULT_ANGLE", 45.0 * kDeg);
        nvkDrawTrasseBogenJigger bends;
        bends.setData(&data);
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_FALSE(bends.referenceBend()->isAngleFix());
        const int keyword = keywordNumber(bends, L"SET-DEFAULTANGLE");
        ASSERT_GT(keyword, 0);
        const double before = bends.referenceBend()->angle();
        ASSERT_TRUE(nvkDialogs::queueAction(std::wstring(L"nvkDlgInput set 1002 ") + typed));
        ASSERT_TRUE(nvkDialogs::queueAction(L"nvkDlgInput click IDOK"));
        EXPECT_EQ(bends.handleDragResult(keyword), 0) << typed;
        const bool taken = std::wstring(typed) == L"60";
        EXPECT_NEAR(nvkJigSettingDouble(L"3DT_DEFAULT_ANGLE", 0.0), (taken ? 60.0 : 45.0) * kDeg, 1e-12) << typed;
        EXPECT_NEAR(bends.referenceBend()->angle(), taken ? 60.0 * kDeg : before, 1e-9) << typed;
        bends.endStep();
    }
    eraseAllParts();
}

namespace {

// The port `port` of `part` is joined to `partnerPort` of `partner`, both ways, at one place.
void expectJoined(AcDbObjectId part, int port, AcDbObjectId partner, int partnerPort, const std::string& what)
{
    nvkDbConnectedObject* a = nullptr;
    nvkDbConnectedObject* b = nullptr;
    ASSERT_EQ(acdbOpenObject(a, part, AcDb::kForRead), Acad::eOk) << what;
    ASSERT_EQ(acdbOpenObject(b, partner, AcDb::kForRead), Acad::eOk) << what;
    const NvkAnschluss* p = a->getAnschluss(port);
    const NvkAnschluss* q = b->getAnschluss(partnerPort);
    EXPECT_EQ(p->getConBauteilId(), partner) << what;
    EXPECT_EQ(p->getConAnsNr(), partnerPort) << what;
    EXPECT_EQ(q->getConBauteilId(), part) << what;
    EXPECT_EQ(q->getConAnsNr(), port) << what;
    EXPECT_LT(p->getPosition().distanceTo(q->getPosition()), 1e-6) << what;
    a->close();
    b->close();
}

}  // namespace

TEST_F(RouteTest, ATransitionBeforeTheReferenceBendStaysOnItAndIsJoinedBothWays)
{
    // The reference line's bend is of another size than its pipe: a transition joins them. Moved
    // across the route ("FUHR"), switched between corner and inlet ("CHANGE-WEICHHEIT") or
    // turned as it is, the transition stays between the pipe's end and the bend, and after the
    // turn the pipe, the transition and the bend are joined to each other both ways.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> keywords;
    } cases[] = {
        {"turned as it is", {}},
        {"guide side changed", {L"FUHR"}},
        {"guide side changed twice", {L"FUHR", L"FUHR"}},
        {"held at the other end", {L"CHANGE-WEICHHEIT"}},
        {"held at the other end, guide side changed", {L"CHANGE-WEICHHEIT", L"FUHR"}},
    };
    // The set has no DN 50 bend: the reference line's DN 50 pipe gets the nearest size's bend.
    {
        AcDbObject* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, bend50, AcDb::kForWrite), Acad::eOk);
        row->erase();
        row->close();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eraseAllParts();
        nvkPipeConstructData data;
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;"));
        data.setBasicData(26, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        data.pipeRecords.append(pipe50);
        data.bendRecords.append(bend100);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        ASSERT_NE(bendData, nullptr);
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        // The bend's size is chosen in the part-properties dialog.
        nvkDialogs::clearActions();
        for (const wchar_t* action : {L"27267 select 3028 \"DN 65\"", L"27267 select 3029 \"DN 90\"", L"27260 click IDOK"})
            ASSERT_TRUE(nvkDialogs::queueAction(action));
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
        for (const wchar_t* keyword : c.keywords) {
            EXPECT_EQ(bends.handleDragResult(keywordNumber(bends, keyword)), 0) << std::wstring(keyword).size();
            bends.updateMenuStates();
        }
        ASSERT_EQ(bends.handleDragResult(0), 1);
        bends.endStep();
        std::unique_ptr<nvk3dBaseConstructData> next(bends.nextData());
        const std::vector<AcDbObjectId> transitions = live<nvkDbUebergang>();
        ASSERT_EQ(transitions.size(), 1u) << "one transition, the one before the reference bend";
        const AcDbObjectId pipe = bendData->previousParts[0];
        const AcDbObjectId bend = bends.appendedIds().front();
        expectJoined(pipe, 1, transitions[0], 0, "pipe to transition");
        expectJoined(transitions[0], 1, bend, 0, "transition to bend");
        // Stepping back over the turn takes the transition with the bend, and the pipe ends
        // free where the segment was accepted.
        nvkDrawTrasseBogenJigger back;
        ASSERT_TRUE(back.undoStep(nullptr, bendData.get(), next.get()));
        EXPECT_TRUE(live<nvkDbUebergang>().empty());
        EXPECT_TRUE(live<nvkDbBogen>().empty());
        nvkDbRohr* line = nullptr;
        ASSERT_EQ(acdbOpenObject(line, pipe, AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(line->endPoint().x, 3000.0, 1e-9);
        EXPECT_TRUE(line->getAnschluss(1)->isFree());
        line->close();
    }
}

TEST_F(RouteTest, AOneLineRouteIsAsWideAsItsPipeAndTheGuideSideMovesItByThat)
{
    // One DN 50 line without insulation: the width is the pipe's radius; changing the guide side
    // moves the bend across by it, and changing it back puts the bend where it was.
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;"));
    nvkPipeConstructData data;
    data.setBasicData(26, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
    data.pipeRecords.append(pipe50);
    data.bendRecords.append(bend50);
    HostInput::instance().clear();
    HostInput::instance().push(L"Achse");
    nvkDrawTrasseRohrJigger pipes;
    std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
    ASSERT_NE(bendData, nullptr);
    nvkDrawTrasseBogenJigger bends;
    bends.setData(bendData.get());
    ASSERT_TRUE(bends.createStepPart());
    bends.updateMenuStates();
    ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
    EXPECT_NEAR(bends.routeWidth(), 30.15, 1e-9);
    const AcGePoint3d start = bends.referenceBend()->startPoint();
    const std::vector<double> moved = {30.15, 0.0};
    for (double expected : moved) {
        EXPECT_EQ(bends.handleDragResult(keywordNumber(bends, L"FUHR")), 0);
        EXPECT_NEAR(bends.referenceBend()->startPoint().distanceTo(start), expected, 1e-9);
        bends.updateMenuStates();
    }
    bends.endStep();
}

// Every line's bend of a turn lies on its axis as the lines' pipes do, its reference edge laid
// for its own insulation: a further line's bend kept the first corner of its section, drew an
// edge beside the route and handed that edge to the parts joined to it.
TEST_F(RouteTest, EveryBendOfATurnLiesOnItsAxisWithItsOwnInsulation)
{
    nvkIsoManager::createNewIsoDictRec(L"MW");
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOST", std::wstring(L"30;40;20;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOMAT", std::wstring(L"MW;MW;MW;"));
    nvkPipeConstructData data;
    threeLines(data);
    HostInput::instance().clear();
    HostInput::instance().push(L"Unten");
    nvkDrawTrasseRohrJigger pipes;
    nvk3dBaseConstructData* bendData = drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0));
    ASSERT_NE(bendData, nullptr);
    nvkDrawTrasseBogenJigger bends;
    bends.setData(bendData);
    ASSERT_TRUE(bends.createStepPart());
    bends.updateMenuStates();
    ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
    EXPECT_EQ(bends.handleDragResult(0), 1);
    bends.endStep();
    const std::vector<AcDbObjectId> turned = live<nvkDbBogen>();
    ASSERT_EQ(turned.size(), 3u);
    std::vector<double> thicknesses;
    for (AcDbObjectId id : turned) {
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(bend->getBezugTypeAt(0), kBezugAchse);
        EXPECT_NEAR(bend->bezugOffsetAt(0).length(), 0.0, 1e-9);
        EXPECT_NEAR(bend->bezugOffsetAt(1).length(), 0.0, 1e-9);
        thicknesses.push_back(bend->isostaerke());
        bend->close();
    }
    std::sort(thicknesses.begin(), thicknesses.end());
    EXPECT_EQ(thicknesses, (std::vector<double>{20.0, 30.0, 40.0}));
    delete bends.nextData();
    delete bendData;
}

TEST_F(RouteTest, ATurningPointShortOfAFurtherLinesStartIsRefused)
{
    // After a left turn the further lines start farther along the new run (y 352.5 and 526
    // against 76): a turning point must leave each of them a pipe running forwards.
    struct Case {
        double y;
        bool accepted;
    } cases[] = {{400.0, false}, {530.0, false}, {800.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        eraseAllParts();
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        nvkDrawTrasseBogenJigger bends;
        bends.setData(bendData.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        ASSERT_TRUE(turnTo(bends, AcGeVector3d::kYAxis));
        ASSERT_EQ(bends.handleDragResult(0), 1);
        bends.endStep();
        std::unique_ptr<nvk3dBaseConstructData> next(bends.nextData());
        nvkDrawTrasseRohrJigger more;
        more.setData(next.get());
        ASSERT_TRUE(more.createStepPart());
        more.updateMenuStates();
        more.applySample(AcGePoint3d(3000, 3000, 0));
        more.updateGeometry();
        ASSERT_GT(more.linePipe(2)->startPoint().y, 520.0);
        HostLog::instance().clear();
        HostInput::instance().push(sformat(L"3000,%g,0", c.y));
        EXPECT_EQ(more.handleDragResult(keywordNumber(more, L"BOW-ON")), c.accepted ? 1 : 0);
        std::unique_ptr<nvk3dBaseConstructData> after(more.nextData());
        EXPECT_EQ(live<nvkDbRohr>().size(), c.accepted ? 6u : 3u);
        EXPECT_EQ(HostLog::instance().text().find("Abbiegepunkt") != std::string::npos, !c.accepted);
        // Every pipe in the drawing runs forwards along its line: +X, then +Y to the point.
        for (AcDbObjectId id : live<nvkDbRohr>()) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForRead), Acad::eOk);
            const AcGeVector3d run = pipe->endPoint() - pipe->startPoint();
            EXPECT_GE(std::max(run.x, run.y), 10.0);
            if (run.y > 0) EXPECT_NEAR(pipe->endPoint().y, c.y, 1e-6);
            pipe->close();
        }
        more.endStep();
    }
}

// Up and over: each line's offset from the reference line turns with the bend, so the chosen
// edge is level again once the route runs level after its risers (a shift along Z would do
// nothing on the risers and lower a wider line after them).
TEST_F(RouteTest, AnUpAndOverKeepsTheChosenEdgeLevel)
{
    struct Case {
        const wchar_t* answer;
        double side;  // -1: bottoms level, +1: tops level
    } cases[] = {{L"Unten", -1.0}, {L"Oben", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer, c.answer + std::wcslen(c.answer)));
        eraseAllParts();
        nvkPipeConstructData data;
        threeLines(data);
        HostInput::instance().clear();
        HostInput::instance().push(c.answer);
        nvkDrawTrasseRohrJigger pipes;
        std::unique_ptr<nvk3dBaseConstructData> bendData(drawSegment(pipes, &data, AcGePoint3d(3000, 0, 0)));
        nvkDrawTrasseBogenJigger up;
        up.setData(bendData.get());
        ASSERT_TRUE(up.createStepPart());
        up.updateMenuStates();
        // Straight up: a level outlet on the way would realign the lines.
        bool vertical = false;
        for (int k = 1; k < 4 && !vertical; ++k) {
            up.applyAngleSample(k * kPi / 2);
            up.update();
            vertical = up.referenceBend()->ausgangVec().isCodirectionalTo(AcGeVector3d::kZAxis);
        }
        ASSERT_TRUE(vertical);
        ASSERT_EQ(up.handleDragResult(0), 1);
        up.endStep();
        std::unique_ptr<nvk3dBaseConstructData> next(up.nextData());
        nvkDrawTrasseRohrJigger risers;
        std::unique_ptr<nvk3dBaseConstructData> top(
            drawSegment(risers, next.get(), up.referenceBend()->endPoint() + AcGeVector3d(0, 0, 1500)));
        nvkDrawTrasseBogenJigger over;
        HostInput::instance().push(c.answer);  // asked again above a riser
        over.setData(top.get());
        ASSERT_TRUE(over.createStepPart());
        over.updateMenuStates();
        ASSERT_TRUE(turnTo(over, AcGeVector3d::kXAxis));
        const nvkDbBogen* reference = over.referenceBend();
        for (std::size_t i = 1; i < 3; ++i) {
            const nvkDbBogen* bend = over.lineBend(i);
            ASSERT_NE(bend, nullptr);
            EXPECT_TRUE(bend->ausgangVec().isCodirectionalTo(AcGeVector3d::kXAxis)) << "line " << i;
            EXPECT_NEAR(bend->endPoint().z + c.side * bend->rohrRadius(),
                        reference->endPoint().z + c.side * reference->rohrRadius(), 1e-6)
                << "line " << i;
        }
        over.endStep();
    }
}
