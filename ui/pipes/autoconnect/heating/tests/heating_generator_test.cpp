// "GenPipesHz": height bends by the height step, and a radiator block connected to flow and
// return end to end.
#include "generator_test_support.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "AcDbAttribute.h"
#include "AcGeLineSeg3d.h"
#include "AcDbObjectPointer.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkIsoManager.h"
#include "nvkPartsDataDict.h"
#include "WinMessageBox.h"
#include "DialogAutomation.h"
#include "nvkHeatingCommands.h"

namespace {

TEST(HeatingTee, HeightBendByTheStepAndTheBypassSide)
{
    struct Case {
        double dZ;
        bool bypassBelow;
        bool expected;
    } cases[] = {
        {9, true, false},    {-9, false, false},  {10, true, true},     {10, false, false},  {-10, false, true},
        {-10, true, false},  {150, true, true},   {150, false, false},  {-150, false, true}, {-150, true, false},
        {250, true, true},   {250, false, true},  {-250, true, true},   {-250, false, true}, {200, true, false},
        {200, false, false}, {-200, true, false}, {-200, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dZ " << c.dZ << (c.bypassBelow ? " bypass below" : " bypass above"));
        EXPECT_EQ(heightBendWanted(c.dZ, c.bypassBelow), c.expected);
    }
}

class HeatingGeneratorTest : public GeneratorTest {
protected:
    // The joint type the sample sets' hoses (female thread) screw onto: a radiator's threaded
    // connection.
    static constexpr int kThreadForHoses = 3;
    // No made piece has no length, none but the tee (of half length 37, on the network's axis
    // y = z = 0 at x = teeX) lies along the axis over the tee, and a hose starting on the tee's
    // DN 20 outlet is of that size.
    void expectNothingInTheTeeAt(double teeX) const
    {
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased() || !part->getAnschluss(1)) continue;
            const AcGePoint3d a = part->getAnschluss(0)->getPosition(), b = part->getAnschluss(1)->getPosition();
            EXPECT_FALSE(a.isEqualTo(b)) << "no piece without length";
            if (nvkDbFlexRohr::cast(part.object()) && a.isEqualTo(AcGePoint3d(teeX + 37, 0, 0)) &&
                part->getAnschluss(0)->getDn() != 20)
                ADD_FAILURE() << "a hose of DN " << part->getAnschluss(0)->getDn() << " on the tee's DN 20 outlet";
            if (std::fabs(a.y) > 1e-6 || std::fabs(b.y) > 1e-6 || std::fabs(a.z) > 1e-6 || std::fabs(b.z) > 1e-6)
                continue;
            EXPECT_FALSE(std::min(a.x, b.x) < teeX + 37 - 1e-6 && std::max(a.x, b.x) > teeX - 37 + 1e-6 &&
                         !nvkDbTStueck::cast(part.object()))
                << "along the axis over the tee: " << std::min(a.x, b.x) << " to " << std::max(a.x, b.x);
        }
    }
    // The live hoses of the run that are no pieces of the network (off the network's axis y = 0).
    std::vector<AcDbObjectId> legHoses() const
    {
        std::vector<AcDbObjectId> hoses;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
            if (hose.openStatus() != Acad::eOk || hose->isErased()) continue;
            if (std::fabs(hose->startPoint().y) > 1e-6 || std::fabs(hose->endPoint().y) > 1e-6) hoses.push_back(id);
        }
        return hoses;
    }
};

TEST_F(HeatingGeneratorTest, RadiatorBlockToFlowAndReturn)
{
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 100, 200}, {4000, 100, 200}, L"EG_A1_H_01_ROHRE_RL");
    const AcDbObjectId radiator = addFixture({1990, 700, 400}, {{L"VL", L""}, {L"RL", L""}});
    select({flow, ret, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_FALSE(isLive(flow));
    EXPECT_FALSE(isLive(ret));
    EXPECT_TRUE(reaches({2000, 700, 400}));
    EXPECT_TRUE(reaches({2010, 700, 400}));
    expectEverythingJoined({{2000, 700, 400}, {2010, 700, 400}, {0, 0, 0}, {0, 100, 200}});
}

TEST_F(HeatingGeneratorTest, ComponentConnectionsSidewaysAreMetInFront)
{
    struct Case {
        const char* name;
        AcGeVector3d normal;
        double flowOffset, returnOffset;  // of the tee's target from the connection, along its normal
    } cases[] = {
        {"sideways: flow 150, return 100 in front", -AcGeVector3d::kYAxis, 150, 100},
        {"pointing down: at the connection", -AcGeVector3d::kZAxis, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
        const AcGePoint3d flowAt(1500, 900, 300), returnAt(2100, 900, 300);
        const AcDbObjectId radiator = addComponent({{flowAt, c.normal, 15, L"", L"Heizung_VL"},
                                                    {returnAt, c.normal, 15, L"", L"Heizung_RL"}});
        select({flow, ret, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        // Where the leg meets the connection: the tee's target, or the start of its height bend
        // (the flow, 300 above its pipe, gets one when sideways).
        std::vector<AcGePoint3d> targets;
        for (const AcDbObjectId& tee : engine.newTeeIds) {
            AcGePoint3d met = engine.teeTargets[tee];
            if (!engine.teeBends[tee].isNull()) {
                AcDbObjectPointer<nvkDbConnectedObject> bend(engine.teeBends[tee], AcDb::kForRead);
                met = bend->getAnschluss(0)->getPosition();
            }
            targets.push_back(met);
        }
        EXPECT_TRUE(targets[0].isEqualTo(flowAt + c.normal * c.flowOffset)) << targets[0].y;
        EXPECT_TRUE(targets[1].isEqualTo(returnAt + c.normal * c.returnOffset)) << targets[1].y;
        EXPECT_TRUE(portJoined(radiator, 0));
        EXPECT_TRUE(portJoined(radiator, 1));
        expectEverythingJoined({{0, 0, 0}, {0, 200, 150}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, RadiatorBlockLinesGiveTheHeightBend)
{
    // Connections 300 above the flow pipe, 150 above the return, their lines level.
    const AcGePoint3d flowAt(1500, 900, 300), returnAt(2100, 900, 300);
    const std::pair<AcGePoint3d, AcGePoint3d> flowLine{flowAt, flowAt + AcGeVector3d(0, 100, 0)};
    const std::pair<AcGePoint3d, AcGePoint3d> returnLine{returnAt, returnAt + AcGeVector3d(0, 100, 0)};
    struct Case {
        const char* name;
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
        int blockLines;
        bool flowBend;  // the flow connection (300 above) gets a height bend
    } cases[] = {
        {"two level lines: a height bend at the flow only", {flowLine, returnLine}, 2, true},
        {"one line: what exists, no horizontal flag", {flowLine}, 1, false},
        {"no line", {}, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
        const AcDbObjectId radiator = addLinedFixture(L"HK" + std::to_wstring(n++), c.lines,
                                                      {{L"VL", flowAt}, {L"RL", returnAt}});
        select({flow, ret, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_EQ(engine.blockLines.length(), c.blockLines);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        int bends = 0;
        for (const auto& [tee, bend] : engine.teeBends) bends += bend.isNull() ? 0 : 1;
        EXPECT_EQ(bends, c.flowBend ? 1 : 0);
        EXPECT_TRUE(reaches(flowAt) || portJoined(engine.teeBends[engine.newTeeIds.first()], 0));
        expectEverythingJoined({flowAt, returnAt, {0, 0, 0}, {0, 200, 150}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, TeePassLeavesNothingWhenNoTeeComes)
{
    // The foot of the connection falls beyond the pipe's connected end: no tee, and no lateral
    // piece or height bend either; the connection is counted with a line naming it.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {1000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 1, addCopperPipe(20, {1000, 0, 0}, {1000, -1000, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
    engine.initCodeTables();
    engine.tol.setEqualPoint(0.7);
    engine.prefDn = 15;
    engine.prefDnFlow = 15;
    engine.sideDistance = true;
    engine.sideDistanceValue = 50;
    engine.selectedIds.append(flow);
    engine.analyseSelection();
    engine.currentType = PipeConnTypes::kFlow;
    AcGeLineSeg3d line(AcGePoint3d(1500, 600, 400), AcGePoint3d(1600, 600, 400));
    engine.blockLines.append(line);
    engine.connPoint = AcGePoint3d(1500, 600, 400);
    HostLog::instance().clear();
    engine.placeHeatingTee(true);
    EXPECT_TRUE(engine.madeIds.isEmpty());
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_NE(HostLog::instance().text().find("jenseits eines verbundenen Rohrendes"), std::string::npos)
        << HostLog::instance().text();
}

TEST_F(HeatingGeneratorTest, ALateralPieceLooksLikeItsNetworkPipe)
{
    // A block connection shifted sideways along its connection line: the piece from where it was
    // to where it is now takes the network pipe's colour and line weight, not only its layer.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    {
        AcDbObjectPointer<AcDbEntity> pipe(flow, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        AcCmColor green;
        green.setColorIndex(3);
        pipe->setColor(green);
        pipe->setLineWeight(AcDb::kLnWt050);
    }
    engine.initCodeTables();
    engine.tol.setEqualPoint(0.7);
    engine.prefDn = 15;
    engine.prefDnFlow = 15;
    engine.sideDistance = true;
    // Far enough for a piece beside the bend that turns the riser into it.
    engine.sideDistanceValue = 300;
    engine.selectedIds.append(flow);
    engine.analyseSelection();
    engine.currentType = PipeConnTypes::kFlow;
    engine.blockLines.append(AcGeLineSeg3d(AcGePoint3d(1500, 600, 400), AcGePoint3d(1600, 600, 400)));
    engine.connPoint = AcGePoint3d(1500, 600, 400);
    engine.placeHeatingTee(false);
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    ASSERT_EQ(engine.lateralPieces.count(engine.newTeeIds.first()), 1u);
    AcDbObjectPointer<AcDbEntity> piece(engine.lateralPieces[engine.newTeeIds.first()], AcDb::kForRead);
    ASSERT_EQ(piece.openStatus(), Acad::eOk);
    EXPECT_EQ(piece->color().colorIndex(), 3);
    EXPECT_EQ(piece->lineWeight(), AcDb::kLnWt050);
}

TEST_F(HeatingGeneratorTest, ALateralPieceIsInsulatedAsItsNetworkPipe)
{
    // The piece from where a block connection was to where it is shifted copies the network
    // pipe: an insulated network gets an insulated piece.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    {
        AcDbObjectPointer<nvkDbRohr> pipe(flow, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        ASSERT_EQ(pipe->setIsostaerke(9.0), Acad::eOk);
    }
    engine.initCodeTables();
    engine.tol.setEqualPoint(0.7);
    engine.prefDn = 15;
    engine.prefDnFlow = 15;
    engine.sideDistance = true;
    engine.sideDistanceValue = 300;
    engine.selectedIds.append(flow);
    engine.analyseSelection();
    engine.currentType = PipeConnTypes::kFlow;
    engine.blockLines.append(AcGeLineSeg3d(AcGePoint3d(1500, 600, 400), AcGePoint3d(1600, 600, 400)));
    engine.connPoint = AcGePoint3d(1500, 600, 400);
    engine.placeHeatingTee(false);
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    ASSERT_EQ(engine.lateralPieces.count(engine.newTeeIds.first()), 1u);
    AcDbObjectPointer<nvkDbRohr> piece(engine.lateralPieces[engine.newTeeIds.first()], AcDb::kForRead);
    ASSERT_EQ(piece.openStatus(), Acad::eOk);
    EXPECT_EQ(piece->isostaerke(), 9.0);
}

TEST_F(HeatingGeneratorTest, BlockConnectionTouchingNoLineIsNotShifted)
{
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    engine.initCodeTables();
    engine.tol.setEqualPoint(0.7);
    engine.prefDn = 15;
    engine.prefDnFlow = 15;
    engine.sideDistance = true;
    engine.sideDistanceValue = 50;
    engine.selectedIds.append(flow);
    engine.analyseSelection();
    engine.currentType = PipeConnTypes::kFlow;
    engine.connPoint = AcGePoint3d(1500, 600, 400);
    engine.placeHeatingTee(false);
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    const AcGePoint3d target = engine.teeTargets[engine.newTeeIds.first()];
    EXPECT_TRUE(target.isEqualTo(AcGePoint3d(1500, 600, 400)));
    EXPECT_FALSE(std::isnan(target.x));
    EXPECT_EQ(engine.madeIds.length(), 1) << "the tee only";
}

TEST_F(HeatingGeneratorTest, ALegCrossingAPipeGetsASwanNeckOfThree45DegreeBends)
{
    struct Case {
        const char* name;
        bool bypassBelow;
        double secondBendTurns;  // the z sign of the second bend's outlet
    } cases[] = {{"bypass below: the second bend turns up", true, 1.0},
                 {"bypass above: the second bend turns down", false, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        // The flow leg to the radiator crosses the return pipe, which lies level with the flow.
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 0}, {4000, 200, 0}, L"EG_A1_H_01_ROHRE_RL");
        // Both go on beyond the radiator (the tees sit between two joined ends).
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        join(ret, 1, addCopperPipe(20, {4000, 200, 0}, {5000, 200, 0}, L"EG_A1_H_01_ROHRE_RL"), 0);
        const AcDbObjectId radiator = addComponent({{{1500, 900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                                                    {{2100, 900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_RL"}});
        select({flow, ret, radiator});
        if (c.bypassBelow) queueDialog(L"30048 check 24046 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        EXPECT_TRUE(engine.crossingFlags[engine.newTeeIds.first()]) << "the flow leg crosses the return";
        const std::vector<AcDbObjectId> bends45 = madeBends(M_PI / 4);
        int second = 0;
        for (const AcDbObjectId& id : bends45) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            const AcGeVector3d in = bend->getAnschluss(0)->getNormal(), out = bend->getAnschluss(1)->getNormal();
            if (std::fabs(in.z) < 1e-9 && std::fabs(out.z) > 0.5) {
                ++second;
                EXPECT_GT(out.z * c.secondBendTurns, 0.0);
            }
        }
        EXPECT_EQ(bends45.size(), 3u);
        EXPECT_EQ(second, 1);
        EXPECT_TRUE(portJoined(radiator, 0));
        EXPECT_TRUE(portJoined(radiator, 1));
        expectEverythingJoined({{0, 0, 0}, {0, 200, 0}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, EndBendsWhoseLegCrossesTheOtherStubGetASwanNeck)
{
    for (bool below : {false, true}) {
        SCOPED_TRACE(below ? "bypass below" : "bypass above");
        resetRun();
        // Both pipes end free before the radiator: each connection gets an end bend beyond the
        // free end. The flow leg (x = 2500) runs across the return's stub up to x = 2600; the
        // return leg crosses nothing.
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 300, 0}, {2000, 300, 0}, L"EG_A1_H_01_ROHRE_RL");
        const AcDbObjectId radiator = addComponent({{{2500, 1400, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                                                    {{2600, 1400, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_RL"}});
        select({flow, ret, radiator});
        if (below) queueDialog(L"30048 check 24046 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        EXPECT_TRUE(engine.crossingFlags[engine.newTeeIds[0]]) << "the flow leg bypasses";
        EXPECT_FALSE(engine.crossingFlags[engine.newTeeIds[1]]) << "the return leg does not";
        int tilted = 0;
        for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            // The end bend turned 45 degrees towards the bypass side.
            const AcGeVector3d out = bend->getAnschluss(1)->getNormal();
            if (std::fabs(std::fabs(out.z) - M_SQRT1_2) < 1e-6) {
                ++tilted;
                EXPECT_LT(out.z * (below ? 1 : -1), 0.0);
            }
        }
        EXPECT_EQ(tilted, 1);
        EXPECT_EQ(madeBends(M_PI / 4).size(), 3u);
        EXPECT_TRUE(portJoined(radiator, 0));
        EXPECT_TRUE(portJoined(radiator, 1));
        expectEverythingJoined({{0, 0, 0}, {0, 300, 0}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, UnderPlasterLegsRunTheDepthBehindTheHeightBend)
{
    // Connections 300 above (or below) the flow pipe on level lines: the flow gets a height bend.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> actions;
        bool intoTheWall;  // the height bend turns level, away from the pipe
        double depth;
        double height = 300.0;
    } cases[] = {
        {"under-plaster depth 80", {L"30048 check 24052 1"}, true, 80.0},
        {"the least depth",
         {L"30048 check 24052 1", L"30048 set 24051 60", L"30048 key 24051 TAB"},
         true,
         60.0},
        {"a deep wall",
         {L"30048 check 24052 1", L"30048 set 24051 250", L"30048 key 24051 TAB"},
         true,
         250.0},
        {"option off: the height bend turns down to the pipe", {}, false, 0.0},
        {"connections below the pipes", {L"30048 check 24052 1"}, true, 80.0, -300.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePoint3d flowAt(1500, 900, c.height), returnAt(2100, 900, c.height);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        join(ret, 1, addCopperPipe(20, {4000, 200, 150}, {5000, 200, 150}, L"EG_A1_H_01_ROHRE_RL"), 0);
        const AcDbObjectId radiator = addLinedFixture(
            L"UP" + std::to_wstring(n++),
            {{flowAt, flowAt + AcGeVector3d(100, 0, 0)}, {returnAt, returnAt + AcGeVector3d(100, 0, 0)}},
            {{L"VL", flowAt}, {L"RL", returnAt}});
        select({flow, ret, radiator});
        for (const wchar_t* action : c.actions) queueDialog(action);
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        const AcDbObjectId heightBend = engine.teeBends[engine.newTeeIds.first()];
        ASSERT_FALSE(heightBend.isNull());
        AcGeVector3d out;
        AcGePoint3d outlet;
        {
            AcDbObjectPointer<nvkDbBogen> bend(heightBend, AcDb::kForRead);
            out = bend->getAnschluss(1)->getNormal();
            outlet = bend->getAnschluss(1)->getPosition();
        }
        EXPECT_EQ(out.isPerpendicularTo(AcGeVector3d::kZAxis), c.intoTheWall);
        if (c.intoTheWall) {
            // The riser stands the depth behind the outlet.
            const AcGePoint3d behind = outlet + out * c.depth;
            bool riser = false;
            for (const AcDbObjectId& id : engine.madeIds) {
                AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
                if (pipe.openStatus() != Acad::eOk || pipe->isErased()) continue;
                const AcGePoint3d a = pipe->startPoint(), b = pipe->endPoint();
                riser |= (b - a).isParallelTo(AcGeVector3d::kZAxis) && std::fabs(a.x - behind.x) < 1e-6 &&
                         std::fabs(a.y - behind.y) < 1e-6;
            }
            EXPECT_TRUE(riser);
        }
        EXPECT_TRUE(portJoined(heightBend, 1)) << "the leg reaches the height bend";
        expectEverythingJoined({flowAt, returnAt, {0, 0, 0}, {0, 200, 150}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, FlexibleNetworkLegsAreHosesBetweenBendsOrOneHoseUpToTheRadiator)
{
    // A corrugated steel hose carries the flow; a radiator's flow connection points down 400 above
    // it and 600 to the side.
    const AcGePoint3d port(2000, 600, 400);
    struct Case {
        const char* name;
        bool flexibleWanted;
        int cornerBends;  // rigid 90 degree bends of the leg
        int legHoses;
    } cases[] = {
        {"flexible not wanted: the network's hoses between a rigid corner bend", false, 1, 2},
        {"flexible wanted: one hose from the tee up to the radiator", true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addSteel(true, 20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addSteel(false, 20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        const AcDbObjectId radiator = addComponent({{port, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", kThreadForHoses}});
        select({flow, radiator});
        if (c.flexibleWanted) queueDialog(L"30048 check 3155 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        EXPECT_FALSE(isLive(flow));
        EXPECT_EQ(countMade<nvkDbRohr>(), 0) << "no rigid pipe in a leg or the network";
        const std::vector<AcDbObjectId> corners = madeBends(M_PI / 2);
        ASSERT_EQ(static_cast<int>(corners.size()), c.cornerBends);
        const std::vector<AcDbObjectId> hoses = legHoses();
        ASSERT_EQ(static_cast<int>(hoses.size()), c.legHoses);
        AcGePoint3d branch;
        {
            AcDbObjectPointer<nvkDbConnectedObject> tee(engine.newTeeIds.first(), AcDb::kForRead);
            branch = tee->getAnschluss(2)->getPosition();
        }
        // The first leg hose starts on the tee's branch; the last one ends on the radiator.
        AcDbObjectPointer<nvkDbFlexRohr> first(hoses.front(), AcDb::kForRead);
        EXPECT_TRUE(first->startPoint().isEqualTo(branch));
        AcDbObjectPointer<nvkDbFlexRohr> last(hoses.back(), AcDb::kForRead);
        EXPECT_TRUE(last->endPoint().isEqualTo(port));
        if (c.cornerBends == 1) {
            // The corner under the connection turns from the run towards it; the hoses end on
            // its two ports.
            AcDbObjectPointer<nvkDbBogen> corner(corners.front(), AcDb::kForRead);
            EXPECT_TRUE(corner->axisPoint().isEqualTo(AcGePoint3d(2000, 600, 0)));
            EXPECT_TRUE(corner->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kZAxis));
            EXPECT_TRUE(first->endPoint().isEqualTo(corner->getAnschluss(0)->getPosition()));
            EXPECT_TRUE(last->startPoint().isEqualTo(corner->getAnschluss(1)->getPosition()));
            EXPECT_TRUE(portJoined(corners.front(), 0));
            EXPECT_TRUE(portJoined(corners.front(), 1));
        } else {
            // One hose: along the run to the corner under the connection, then up into it.
            const AcGePoint3dArray path = first->getControlPoints();
            bool viaCorner = false;
            for (const AcGePoint3d& p : path) viaCorner |= p.isEqualTo(AcGePoint3d(2000, 600, 0));
            EXPECT_TRUE(viaCorner);
            EXPECT_TRUE(first->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kZAxis));
        }
        EXPECT_TRUE(portJoined(radiator, 0));
        expectEverythingJoined({});
        // Closed before the drawing is emptied: a hose still open is not erased and would stand
        // in the next case's way.
        first.close();
        last.close();
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, FlexibleLegPastACrossingPipeLeadsAlongTheTurnedBranchOverThePipe)
{
    // The flow hose's leg to the radiator crosses the return pipe (not selected, level with the
    // flow); neither flexible mode builds the rigid swan neck: the hose leaves along the tee's
    // turned branch and passes over the return pipe.
    const AcGePoint3d port(1500, 900, 400);
    for (bool flexibleWanted : {false, true}) {
        SCOPED_TRACE(flexibleWanted ? "one hose up to the radiator" : "hoses between rigid bends");
        resetRun();
        const AcDbObjectId flow = addSteel(true, 20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addSteel(false, 20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        addSteel(false, 20, {0, 200, 0}, {4000, 200, 0}, L"EG_A1_H_01_ROHRE_RL");
        const AcDbObjectId radiator = addComponent({{port, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", kThreadForHoses}});
        select({flow, radiator});
        if (flexibleWanted) queueDialog(L"30048 check 3155 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId tee = engine.newTeeIds.first();
        ASSERT_TRUE(engine.crossingFlags[tee]);
        EXPECT_TRUE(madeBends(M_PI / 4).empty()) << "no rigid swan neck";
        EXPECT_EQ(madeBends(M_PI / 2).size(), flexibleWanted ? 0u : 1u) << "the guide bend is never inserted";
        AcGePoint3d branch;
        AcGeVector3d along;
        {
            AcDbObjectPointer<nvkDbConnectedObject> t(tee, AcDb::kForRead);
            branch = t->getAnschluss(2)->getPosition();
            along = t->getAnschluss(2)->getNormal();
        }
        EXPECT_NEAR(along.z, M_SQRT1_2, 1e-6) << "the branch turned 45 degrees up";
        const std::vector<AcDbObjectId> hoses = legHoses();
        ASSERT_FALSE(hoses.empty());
        AcDbObjectPointer<nvkDbFlexRohr> first(hoses.front(), AcDb::kForRead);
        const AcGePoint3dArray path = first->getControlPoints();
        ASSERT_GE(path.length(), 3);
        EXPECT_TRUE(path[0].isEqualTo(branch));
        EXPECT_TRUE(path[1].isEqualTo(branch + along * 50.0));
        // Over the return pipe (radius 13.45) by the bypass distance, where the leg crosses it (the
        // return pipe's middle lies at x = 2000).
        EXPECT_NEAR(path[2].x, 1500.0, 1e-6);
        EXPECT_NEAR(path[2].y, 200.0, 20.0);
        EXPECT_GT(path[2].z, 13.45);
        EXPECT_TRUE(portJoined(radiator, 0));
        expectEverythingJoined({});
        // Closed before the drawing is emptied: a hose still open is not erased and would stand
        // in the next case's way.
        first.close();
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, ATeeStaysOnItsPipeWhenTheConnectionLineLiesAboveIt)
{
    // Connections above the flow pipe that get no height bend: the branch is laid out against the
    // radiator's level connection line, the tee sits on the pipe's axis and branches level.
    struct Case {
        const char* name;
        double height;   // of the connection above the pipe
        bool component;  // a component's sideways connection (its port line), else a block's lines
    } cases[] = {
        {"block lines 150 above, bypass above: no height bend", 150, false},
        {"a component's sideways connection 150 above", 150, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        const AcGePoint3d flowAt(1500, 900, c.height), returnAt(2100, 900, c.height);
        AcDbObjectId radiator;
        if (c.component) {
            radiator = addComponent({{flowAt, -AcGeVector3d::kYAxis, 15, L"", L"Heizung_VL"}});
        } else {
            radiator = addLinedFixture(L"LV" + std::to_wstring(n++),
                                       {{flowAt, flowAt + AcGeVector3d(0, 100, 0)},
                                        {returnAt, returnAt + AcGeVector3d(0, 100, 0)}},
                                       {{L"VL", flowAt}, {L"RL", returnAt}});
        }
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId tee = engine.newTeeIds.first();
        EXPECT_TRUE(engine.teeBends[tee].isNull());
        {
            AcDbObjectPointer<nvkDbConnectedObject> t(tee, AcDb::kForRead);
            EXPECT_TRUE(t->axisPoint().isEqualTo(AcGePoint3d(1500, 0, 0))) << t->axisPoint().z;
            EXPECT_TRUE(t->getAnschluss(2)->getNormal().isEqualTo(AcGeVector3d::kYAxis));
        }
        EXPECT_TRUE(portJoined(tee, 0));
        EXPECT_TRUE(portJoined(tee, 1));
        EXPECT_TRUE(portJoined(tee, 2));
        if (c.component)
            EXPECT_TRUE(portJoined(radiator, 0));
        else
            EXPECT_TRUE(reaches(flowAt));
        expectEverythingJoined({flowAt});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AnEndLegsChainEndsOnItsConnectionOrTheNetworksPipeRunsOnToItCounted)
{
    // Beyond the free end of a DN 20 flow pipe a block connection level with the pipe: an end bend
    // DN 20, a pipe and a reducer to DN 15 lead to it. The chain bridges the whole way or is not
    // found: a connection too near for the chain's fittings and a pipe between them (20 or 30 beyond
    // what the fittings take) is counted as failed, and no chain part stops short of it: a pipe of
    // the network's size runs on from the end bend's outlet straight to the connection.
    struct Run {
        double outletY = 0.0;  // of the end bend
        double legPipes = 0.0;  // length of the leg's pipes
        double legPipeDn = 0.0;
        int legParts = 0;
        bool reached = false;
        Adesk::UInt32 failures = 0;
    };
    auto run = [&](double y, std::vector<AcGePoint3d> open) {
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcGePoint3d at(2500, y, 0);
        const AcDbObjectId radiator = addFixture({2490, y, 0}, {{L"VL", L""}});
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        Run r;
        r.failures = engine.failureCount;
        const std::vector<AcDbObjectId> bends = madeBends(M_PI / 2);
        EXPECT_EQ(bends.size(), 1u) << "the end bend only: the connection lies level with it";
        if (bends.size() == 1) {
            AcDbObjectPointer<nvkDbBogen> bend(bends.front(), AcDb::kForRead);
            r.outletY = bend->getAnschluss(1)->getPosition().y;
            open.push_back(bend->getAnschluss(1)->getPosition());
        }
        // The leg runs along +Y beyond the end bend; the network's pieces lie on y = 0.
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased()) continue;
            const AcGePoint3d a = part->getAnschluss(0)->getPosition(), b = part->getAnschluss(1)->getPosition();
            if (a.y <= r.outletY - 1e-6 || b.y <= r.outletY - 1e-6) continue;
            ++r.legParts;
            if (nvkDbRohr::cast(part.object())) {
                r.legPipes += a.distanceTo(b);
                r.legPipeDn = part->getAnschluss(0)->getDn();
                EXPECT_NEAR(a.x, 2500.0, 1e-6) << "along the leg";
                EXPECT_NEAR(b.x, 2500.0, 1e-6);
            }
        }
        r.reached = reaches(at);
        open.push_back(at);
        open.push_back({0, 0, 0});
        expectEverythingJoined(open);
        eraseAll();
        return r;
    };
    // The fittings' share of the way, from a connection far off.
    const Run far = run(1000, {});
    ASSERT_TRUE(far.reached);
    EXPECT_EQ(far.failures, 0u);
    ASSERT_GT(far.legPipes, 0.0);
    const double fittings = 1000 - far.outletY - far.legPipes;
    for (double gap : {20.0, 30.0}) {
        SCOPED_TRACE(testing::Message() << "a gap of " << gap << " beyond the fittings");
        const Run r = run(far.outletY + fittings + gap, {});
        EXPECT_EQ(r.failures, 1u);
        EXPECT_TRUE(r.reached);
        EXPECT_EQ(r.legParts, 1) << "one pipe, no chain part short of the connection";
        EXPECT_NEAR(r.legPipes, fittings + gap, 1e-6);
        EXPECT_EQ(r.legPipeDn, 20.0) << "the network's own pipe";
    }
    // The chain search bridges the distance exactly or finds nothing: at no distance does a chain
    // stop short of the connection (which would leave a gap to stretch a pipe across or to bridge
    // with another). Every run reaches the connection with every other port joined.
    for (double gap = 0.0; gap <= 120.0; gap += 5.0) {
        SCOPED_TRACE(testing::Message() << gap << " beyond the fittings");
        const Run r = run(far.outletY + fittings + gap, {});
        EXPECT_TRUE(r.reached);
        if (r.failures == 0) {
            EXPECT_GT(r.legParts, 1) << "the chain";
        } else {
            EXPECT_EQ(r.failures, 1u);
            EXPECT_EQ(r.legParts, 1) << "the network's pipe only";
            EXPECT_NEAR(r.legPipes, fittings + gap, 1e-6);
        }
    }
}

TEST_F(HeatingGeneratorTest, AnEndLegWithoutJointPartsRunsOnInACopyOfTheNetworkPipe)
{
    // Beyond the free end of a DN 20 flow pipe a DN 15 connection too near for the reducer and the
    // pipes around it: the network's own pipe runs on from the end bend along the leg, counted.
    // It is a copy of the network pipe: its row, insulation record, thickness and description,
    // joined both ways to the end bend and to the corner under the connection (or open on a
    // connection level with the network).
    struct Case {
        const char* name;
        bool insulated;
        bool component;
        AcGePoint3d at;
    } cases[] = {
        {"insulated, a radiator 300 above", true, true, {2500, 150, 300}},
        {"insulated, a block connection 300 above", true, false, {2500, 150, 300}},
        {"insulated, a block connection level with the network", true, false, {2500, 100, 0}},
        {"bare, a radiator 300 above", false, true, {2500, 150, 300}},
        {"insulated, a radiator 300 below on the other side", true, true, {2500, -180, -300}},
    };
    const AcDbObjectId wool = nvkIsoManager::createNewIsoDictRec(L"MW");
    ASSERT_FALSE(wool.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        AcDbObjectId record;
        {
            AcDbObjectPointer<nvkDbRohr> pipe(flow, AcDb::kForWrite);
            ASSERT_EQ(pipe.openStatus(), Acad::eOk);
            record = pipe->getPartRecId();
            if (c.insulated) {
                pipe->setIsoDictRecId(wool);
                pipe->setIsoDescription(L"MW 13");
                ASSERT_EQ(pipe->setIsostaerke(13.0), Acad::eOk);
            }
        }
        const AcGeVector3d down = c.at.z > 0 ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
        const AcDbObjectId radiator = c.component ? addComponent({{c.at, down, 15, L"", L"Heizung_VL"}})
                                                  : addFixture(c.at - AcGeVector3d(10, 0, 0), {{L"VL", L""}});
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 1u) << "counted, so that the planner checks the size";
        EXPECT_TRUE(c.component ? portJoined(radiator, 0) : reaches(c.at));
        std::vector<AcDbObjectId> copies;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe.openStatus() != Acad::eOk || pipe->isErased() || pipe->dn() != 20.0) continue;
            if (std::fabs(pipe->startPoint().y) > 1e-6 || std::fabs(pipe->endPoint().y) > 1e-6) copies.push_back(id);
        }
        ASSERT_EQ(copies.size(), 1u) << "one pipe of the network's size off the network";
        AcDbObjectPointer<nvkDbRohr> copy(copies.front(), AcDb::kForRead);
        EXPECT_EQ(copy->getPartRecId(), record);
        EXPECT_EQ(copy->isostaerke(), c.insulated ? 13.0 : 0.0);
        EXPECT_EQ(copy->getIsoDictRecId(), c.insulated ? wool : AcDbObjectId());
        EXPECT_EQ(copy->getIsoDescription(), c.insulated ? L"MW 13" : L"");
        EXPECT_NEAR(copy->startPoint().x, 2500.0, 1e-6) << "along the leg";
        EXPECT_NEAR(copy->endPoint().x, 2500.0, 1e-6);
        EXPECT_NEAR(copy->endPoint().z, 0.0, 1e-6);
        // Joined both ways to parts whose ports lie on its own and face them; only a level
        // connection's end stays open, on the connection.
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "from the end bend" : "to the corner");
            const NvkAnschluss* own = copy->getAnschluss(k);
            if (k == 1 && c.at.z == 0.0) {
                EXPECT_TRUE(own->getConBauteilId().isNull());
                EXPECT_TRUE(own->getPosition().isEqualTo(c.at, NvkAnschluss::getTol()));
                continue;
            }
            ASSERT_FALSE(own->getConBauteilId().isNull());
            AcDbObjectPointer<nvkDbBogen> bend(own->getConBauteilId(), AcDb::kForRead);
            ASSERT_EQ(bend.openStatus(), Acad::eOk) << "a bend at either end";
            const NvkAnschluss* back = bend->getAnschluss(own->getConAnsNr());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getConBauteilId(), copies.front());
            EXPECT_EQ(back->getConAnsNr(), k);
            EXPECT_TRUE(back->getPosition().isEqualTo(own->getPosition(), NvkAnschluss::getTol()));
            EXPECT_LT(back->getNormal().dotProduct(own->getNormal()), -1 + 1e-9);
        }
        copy.close();
        expectEverythingJoined({{0, 0, 0}, c.at});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AnEndLegWhoseCornerTurnsBackIsNotRunOnInTheNetworksPipe)
{
    // Beyond the free end of a DN 15 flow pipe a radiator connection facing the pipe, 900 up: the
    // leg rises in front of it to its height bend, whose outlet lies behind the end bend's outlet,
    // so the corner under it turns back towards the end bend. No joint parts and no pipe of the
    // network's own can meet that corner face to face: the connection is counted and nothing of
    // the leg stays (no pipe running past the corner, no port left open).
    const AcDbObjectId flow = addCopperPipe(15, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId radiator =
        addComponent({{{3800, 230, 900}, -AcGeVector3d::kYAxis, 15, L"", L"Heizung_VL"}});
    select({flow, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_FALSE(portJoined(radiator, 0));
    expectEverythingJoined({{0, 0, 0}, {3000, 0, 0}});
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || pipe->isErased()) continue;
        EXPECT_FALSE(std::fabs(pipe->startPoint().x - 3800) < 1e-6 && std::fabs(pipe->endPoint().z) < 1e-6 &&
                     std::fabs(pipe->startPoint().z) < 1e-6)
            << "a pipe along the leg at the network's height";
    }
}

TEST_F(HeatingGeneratorTest, OneHoseAtAFreeEndRunsFromTheNetworkThroughTheEndBendsCorner)
{
    // A steel hose network ends free before the radiator; flexible wanted: one hose runs from where
    // the network stub begins (the rigid pipe before the hose network) through the end bend's
    // corner up to the radiator; the end bend and the stub go. A smaller connection gets the
    // reducer at the stub's start, the hose beginning after it.
    const AcGePoint3d port(2500, 600, 400);
    struct Case {
        const char* name;
        double connectionDn;
        bool reducer;
    } cases[] = {{"the network's size: no reducer", 20, false}, {"DN 15: a reducer where the stub begins", 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addSteel(true, 20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        const AcDbObjectId radiator =
            addComponent({{port, -AcGeVector3d::kZAxis, c.connectionDn, L"", L"Heizung_VL", kThreadForHoses}});
        select({flow, radiator});
        queueDialog(L"30048 check 3155 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        EXPECT_FALSE(isLive(flow));
        EXPECT_TRUE(madeBends(M_PI / 2).empty()) << "the end bend gave its place to the hose";
        EXPECT_EQ(countMade<nvkDbRohr>(), 0);
        ASSERT_EQ(countMade<nvkDbFlexRohr>(), 1) << "the stub is no separate hose";
        AcGePoint3d hoseStart;
        AcGePoint3dArray path;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
            if (hose.openStatus() != Acad::eOk || hose->isErased()) continue;
            path = hose->getControlPoints();
            hoseStart = hose->startPoint();
            EXPECT_TRUE(hose->getAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
            EXPECT_EQ(hose->dn(), c.connectionDn);
        }
        const int reducers = countMade<nvkDbUebergang>();
        EXPECT_EQ(reducers, c.reducer ? 1 : 0);
        if (c.reducer) {
            EXPECT_GT(hoseStart.x, 0.0) << "after the reducer";
            EXPECT_NEAR(hoseStart.y, 0.0, 1e-9);
        } else {
            EXPECT_TRUE(hoseStart.isEqualTo(AcGePoint3d(0, 0, 0)));
        }
        bool viaEndCorner = false, viaCorner = false;
        for (const AcGePoint3d& p : path) {
            viaEndCorner |= p.isEqualTo(AcGePoint3d(2500, 0, 0));
            viaCorner |= p.isEqualTo(AcGePoint3d(2500, 600, 0));
        }
        EXPECT_TRUE(viaEndCorner) << "through the end bend's corner";
        EXPECT_TRUE(viaCorner) << "and the corner under the connection";
        EXPECT_TRUE(path.last().isEqualTo(port));
        EXPECT_TRUE(portJoined(radiator, 0));
        expectEverythingJoined({});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AHoseFromAFreeEndTakesTheSizeOfItsRadiatorsConnection)
{
    // A copper network DN 20 ends free before the radiator; hoses wanted from the sample hose set
    // (DN 12 to 50). The hose up to the radiator has the size of the radiator's connection, whatever
    // size the dialog offered: a reducer to it where the network stub begins. A connection whose
    // size the hose set lacks is counted, and the network stays as it was.
    struct Case {
        const char* name;
        const wchar_t* dialogDn;  // empty: the dialog's own
        double connectionDn;
        bool made;
    } cases[] = {
        {"the dialog's size", L"", 15, true},
        {"the dialog at the network's size", L"DN 20", 15, true},
        {"the dialog larger than both", L"DN 25", 15, true},
        {"the dialog larger, a connection of the network's size", L"DN 25", 20, true},
        {"a connection the hose set has no hose for", L"DN 15", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcGePoint3d port(2500, 600, 400);
        const AcDbObjectId radiator =
            addComponent({{port, -AcGeVector3d::kZAxis, c.connectionDn, L"", L"Heizung_VL", kThreadForHoses}});
        select({flow, radiator});
        queueDialog(L"30048 check 3155 1");
        if (c.dialogDn[0]) queueDialog(std::wstring(L"30048 select 24053 \"") + c.dialogDn + L"\"");
        queueDialog(L"30048 click IDOK");
        queueDialog(L"30049 select 3162 \"Flexwerk Muster\"");
        queueDialog(L"30049 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, c.made ? 0u : 1u);
        EXPECT_EQ(portJoined(radiator, 0), c.made);
        const std::vector<AcDbObjectId> hoses = legHoses();
        ASSERT_EQ(hoses.size(), c.made ? 1u : 0u);
        if (!c.made) {
            EXPECT_EQ(countMade<nvkDbUebergang>(), 0);
            EXPECT_EQ(countMade<nvkDbBogen>(), 0);
            eraseAll();
            continue;
        }
        AcDbObjectPointer<nvkDbFlexRohr> hose(hoses.front(), AcDb::kForRead);
        EXPECT_EQ(hose->dn(), c.connectionDn);
        EXPECT_TRUE(hose->endPoint().isEqualTo(port));
        EXPECT_EQ(countMade<nvkDbUebergang>(), c.connectionDn == 20 ? 0 : 1);
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbUebergang> reducer(id, AcDb::kForRead);
            if (reducer.openStatus() != Acad::eOk || reducer->isErased()) continue;
            EXPECT_EQ(reducer->getAnschluss(1)->getDn(), c.connectionDn) << "the hose fits the reducer";
        }
        expectEverythingJoined({{0, 0, 0}});
        // Closed before the drawing is emptied: a hose still open is not erased and would stand
        // in the next case's way.
        hose.close();
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AConnectionSizeTheNetworksSetHasNoBendsForIsCountedWithALine)
{
    // Copper DN 20 beyond whose free end a radiator connection lies, of a size the copper set has
    // no bends for (DN 12 to 50), or of no size at all: counted, a line names the connection and
    // why, and the network stays as it was. A block with level connection lines 300 above the pipe
    // needs a height bend of the dialog's size first.
    const AcGePoint3d at(2500, 600, 400);
    struct Case {
        const char* name;
        double portDn;  // 0: a block connection of the dialog's size
        bool lined;
    } cases[] = {
        {"a port of DN 10", 10, false},     {"a port of DN 0", 0.001, false},
        {"a port of DN -15", -15, false},   {"a port of DN 15.5", 15.5, false},
        {"a port of DN 400", 400, false},   {"a port of DN NaN", std::nan(""), false},
        {"a port of DN 1e300", 1e300, false}, {"a block at the dialog's DN 10", 0, false},
        {"a block whose level lines want a height bend, at the dialog's DN 10", 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        AcDbObjectId radiator;
        if (c.portDn != 0) {
            radiator = addComponent({{at, -AcGeVector3d::kZAxis, c.portDn, L"", L"Heizung_VL"}});
        } else {
            std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
            if (c.lined) lines = {{at, at + AcGeVector3d(0, 100, 0)}, {at + AcGeVector3d(100, 0, 0), at + AcGeVector3d(100, 100, 0)}};
            radiator = addLinedFixture(L"HKDN" + std::to_wstring(n++), lines, {{L"VL", at}});
            queueDialog(L"30048 select 24053 \"DN 10\"");
        }
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        HostLog::instance().clear();
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 1u);
        const std::string log = HostLog::instance().text();
        const std::size_t line = log.find("Anschluss bei 2500,600,400: ");
        EXPECT_NE(line, std::string::npos) << log;
        if (line != std::string::npos) EXPECT_NE(log.find("der Anschlussnennweite.", line), std::string::npos) << log;
        EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_TRUE(isLive(flow)) << "the network stays as it was";
        int live = 0;
        for (const AcDbObjectId& id : engine.madeIds) live += isLive(id) ? 1 : 0;
        EXPECT_EQ(live, 0);
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AnEndLegThatCannotReachItsConnectionIsCountedWithALine)
{
    // Beyond the free end of a copper pipe: a radiator port level with the pipe facing along it
    // (the leg ends in front of it and cannot turn in), and one above the pipe facing up (a rigid
    // corner would meet it from behind). Each is counted with a line naming the port; the end bend
    // goes and the network runs again up to its own end.
    struct Case {
        const char* name;
        AcGePoint3d at;
        AcGeVector3d normal;
        const char* line;
    } cases[] = {
        {"level, facing along the pipe", {2500, 600, 0}, -AcGeVector3d::kXAxis, "Anschluss bei 2500,600,0: "},
        {"above, facing up", {2500, 600, 400}, AcGeVector3d::kZAxis, "Anschluss bei 2500,600,400: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId radiator = addComponent({{c.at, c.normal, 15, L"", L"Heizung_VL"}});
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        HostLog::instance().clear();
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 1u);
        const std::string log = HostLog::instance().text();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_FALSE(portJoined(radiator, 0));
        EXPECT_TRUE(madeBends(M_PI / 2).empty()) << "the end bend went";
        EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {2000, 0, 0}), 0) << "no copy of the pipe";
        EXPECT_TRUE(isLive(flow)) << "the network up to its own end: the pipe itself, as it was";
        expectEverythingJoined({{0, 0, 0}, {2000, 0, 0}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AnEndBendWithoutRoomBesideThePreviousTeeIsCounted)
{
    // Two radiators on a copper pipe whose end beyond them is free: the first gets a tee (74 long),
    // the second an end bend in place of its tee, and the bend reaches 52.4 back from its corner
    // where its tee reached 37. Where the tees had room but the bend meets the first tee, or leaves
    // a gap to it shorter than the shortest pipe (10, less the engine's tolerance of 0.7, as the
    // tees are placed), the second connection is counted with a line and the network runs on from
    // the first tee to the pipe's end; nothing lies in the tee, no port is left open between them.
    // One hose wanted: the hose takes the bend's and the stub's place and needs room on the stub
    // for the reducer from the network's size to its own; a bend touching the tee leaves none (a
    // connection of the network's size needs none).
    struct Case {
        double apart;  // of the two connections along the pipe
        bool made, madeWithHose;
        double dn = 15;  // of the second connection
    } cases[] = {{85, false, false},      {89.4, true, false}, {89.4, true, true, 20}, {90, false, false},
                 {95, false, false},      {97, false, false},  {99.4, true, false},    {100, true, false},
                 {140, true, false},      {600, true, true}};
    for (bool hose : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.apart << " apart, DN " << c.dn << (hose ? ", one hose wanted" : ""));
            const bool made = hose ? c.madeWithHose : c.made;
            resetRun();
            const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
            join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
            const AcDbObjectId first = addComponent({{{2000, 600, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", hose ? kThreadForHoses : kCopperSocket}});
            const AcGePoint3d secondAt(2000 + c.apart, -600, 400);
            const AcDbObjectId second = addComponent({{secondAt, -AcGeVector3d::kZAxis, c.dn, L"", L"Heizung_VL", hose ? kThreadForHoses : kCopperSocket}});
            select({flow, first, second});
            if (hose) queueDialog(L"30048 check 3155 1");
            queueDialog(L"30048 click IDOK");
            if (hose) {
                queueDialog(L"30049 select 3162 \"Flexwerk Muster\"");
                queueDialog(L"30049 click IDOK");
            }
            HostLog::instance().clear();
            engine.genPipesHz();
            EXPECT_EQ(engine.failureCount, made ? 0u : 1u);
            EXPECT_TRUE(portJoined(first, 0));
            EXPECT_EQ(portJoined(second, 0), made);
            if (!made) {
                char line[64];
                std::snprintf(line, sizeof line, "Anschluss bei %.0f,-600,400: ", secondAt.x);
                EXPECT_NE(HostLog::instance().text().find(line), std::string::npos) << HostLog::instance().text();
                EXPECT_EQ(countPipesOnAxis({2037, 0, 0}, {3000, 0, 0}), 1) << "the network on to its own end";
            }
            // Nothing of the network lies inside the tee or doubles a piece of it; a hose starts on a
            // port of its own size.
            expectNothingInTheTeeAt(2000);
            expectEverythingJoined({{3000, 0, 0}});
            eraseAll();
        }
    }
}

TEST_F(HeatingGeneratorTest, AStartBendWithoutRoomBeforeTheNextTeeIsCounted)
{
    // The same at a free start: the first radiator's tee becomes a bend that starts the network,
    // reaching 52.4 on from its corner where its tee reached 37, and the next radiator's tee follows
    // close after. Where the bend meets that tee, or leaves a gap to it shorter than the shortest
    // pipe, the first connection is counted with a line and the network runs from the pipe's start
    // to the tee; nothing lies in the tee, no port is left open between them.
    struct Case {
        double apart;
        bool made;
    } cases[] = {{85, false}, {90, false}, {95, false}, {97, false}, {100, true}, {140, true}};
    for (bool hose : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.apart << " apart" << (hose ? ", one hose wanted" : ""));
            if (hose && c.made) continue;  // the hose's reducer needs more room than that
            resetRun();
            const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
            join(flow, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
            const AcDbObjectId first = addComponent({{{1000, 600, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", hose ? kThreadForHoses : kCopperSocket}});
            const double nextX = 1000 + c.apart;
            const AcDbObjectId next = addComponent({{{nextX, -600, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", hose ? kThreadForHoses : kCopperSocket}});
            select({flow, first, next});
            if (hose) queueDialog(L"30048 check 3155 1");
            queueDialog(L"30048 click IDOK");
            if (hose) {
                queueDialog(L"30049 select 3162 \"Flexwerk Muster\"");
                queueDialog(L"30049 click IDOK");
            }
            HostLog::instance().clear();
            engine.genPipesHz();
            EXPECT_EQ(engine.failureCount, c.made ? 0u : 1u);
            EXPECT_EQ(portJoined(first, 0), c.made);
            EXPECT_TRUE(portJoined(next, 0));
            if (!c.made) {
                EXPECT_NE(HostLog::instance().text().find("Anschluss bei 1000,600,400: "), std::string::npos)
                    << HostLog::instance().text();
                EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {nextX - 37, 0, 0}), 1) << "the network from the pipe's start";
            }
            expectNothingInTheTeeAt(nextX);
            expectEverythingJoined({{0, 0, 0}});
            eraseAll();
        }
    }
}

TEST_F(HeatingGeneratorTest, HosesPastAnotherEndBendsStubLeadOffAlongTheTurnedEndBend)
{
    // Steel hose networks for flow and return end free before the radiator; the flow leg crosses
    // the return's stub. Hoses between rigid bends: the flow's end bend is replaced by one turned
    // 45 degrees towards the bypass side and the hose leads off along it. One hose up to the
    // radiator: that bend is not made, the hose follows it.
    struct Case {
        const char* name;
        bool flexibleWanted;
        bool below;
        int turnedBends;
    } cases[] = {
        {"hoses between rigid bends, bypass above", false, false, 1},
        {"hoses between rigid bends, bypass below", false, true, 1},
        {"one hose up to the radiator", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addSteel(true, 20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        const AcDbObjectId ret = addSteel(true, 20, {0, 300, 0}, {2000, 300, 0}, L"EG_A1_H_01_ROHRE_RL");
        join(ret, 0, addSteel(false, 20, {-1000, 300, 0}, {0, 300, 0}, L"EG_A1_H_01_ROHRE_RL"), 1);
        const AcDbObjectId radiator = addComponent({{{2500, 1400, 400}, -AcGeVector3d::kZAxis, 20, L"", L"Heizung_VL", kThreadForHoses},
                                                    {{2600, 1400, 400}, -AcGeVector3d::kZAxis, 20, L"", L"Heizung_RL", kThreadForHoses}});
        select({flow, ret, radiator});
        if (c.flexibleWanted) queueDialog(L"30048 check 3155 1");
        if (c.below) queueDialog(L"30048 check 24046 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        EXPECT_TRUE(engine.crossingFlags[engine.newTeeIds[0]]) << "the flow leg bypasses";
        EXPECT_FALSE(engine.crossingFlags[engine.newTeeIds[1]]);
        int turned = 0;
        for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            const double z = bend->getAnschluss(1)->getNormal().z;
            if (std::fabs(std::fabs(z) - M_SQRT1_2) < 1e-6) {
                ++turned;
                EXPECT_LT(z * (c.below ? 1 : -1), 0.0);
            }
        }
        EXPECT_EQ(turned, c.turnedBends);
        EXPECT_TRUE(madeBends(M_PI / 4).empty()) << "no rigid swan neck";
        // The flow's hose leads 50 along the turned bend's outlet; one hose leaves the network's axis
        // where that bend would begin, towards its outlet.
        int leads = 0;
        for (const AcDbObjectId& id : legHoses()) {
            AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
            const AcGePoint3dArray path = hose->getControlPoints();
            for (int k = 0; k + 1 < path.length(); ++k) {
                const AcGeVector3d step = path[k + 1] - path[k];
                const bool lead = c.flexibleWanted ? std::fabs(path[k].y) < 1e-6 && std::fabs(path[k].z) < 1e-6 &&
                                                         path[k + 1].y > 0.0 && std::fabs(path[k + 1].z) > 1.0
                                                   : std::fabs(step.length() - 50.0) < 1e-6 &&
                                                         std::fabs(std::fabs(step.normal().z) - M_SQRT1_2) < 1e-6;
                if (lead) {
                    ++leads;
                    EXPECT_LT(step.z * (c.below ? 1 : -1), 0.0);
                }
            }
        }
        EXPECT_EQ(leads, 1);
        EXPECT_TRUE(portJoined(radiator, 0));
        EXPECT_TRUE(portJoined(radiator, 1));
        expectEverythingJoined({});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AConnectionFacingTheWayTheLegRisesCannotBeReachedByARigidCorner)
{
    // A radiator connection 400 above the flow pipe: facing down, the corner under it turns up into
    // it; facing up, that corner would meet it from behind, so the leg fails, counted, and nothing
    // is left of it: the tee goes and the network runs on through its place.
    const AcGePoint3d port(1500, 900, 400);
    struct Case {
        const char* name;
        AcGeVector3d facing;
        bool connected;
    } cases[] = {{"facing down: connected", -AcGeVector3d::kZAxis, true},
                 {"facing up: counted, no leg", AcGeVector3d::kZAxis, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        const AcDbObjectId radiator = addComponent({{port, c.facing, 15, L"", L"Heizung_VL"}});
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, c.connected ? 0u : 1u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId tee = engine.newTeeIds.first();
        EXPECT_EQ(isLive(tee), c.connected);
        EXPECT_EQ(portJoined(radiator, 0), c.connected);
        EXPECT_EQ(madeBends(M_PI / 2).size(), c.connected ? 1u : 0u);
        if (c.connected) EXPECT_TRUE(portJoined(tee, 2));
        if (!c.connected) {
            EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_TRUE(isLive(flow)) << "a pipe none of whose tees was made stays as it was";
            EXPECT_TRUE(portJoined(flow, 0));
            EXPECT_TRUE(portJoined(flow, 1));
        }
        expectEverythingJoined({});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AConnectionBeyondTheFreeStartOfAPipeGetsAStartBend)
{
    // One tee beyond the free start of a flow pipe whose end is joined becomes an end bend there;
    // the pipe is drawn back to it and nothing runs back over it.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId right = addCopperPipe(20, {2000, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 1, right, 0);
    const AcGePoint3d at(-500, 1000, 0);
    const AcDbObjectId radiator = addFixture({-510, 1000, 0}, {{L"VL", L""}});
    select({flow, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_FALSE(isLive(flow));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 0) << "no tee at a free start";
    int startBends = 0;
    for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        if (!bend->axisPoint().isEqualTo(AcGePoint3d(-500, 0, 0))) continue;
        ++startBends;
        EXPECT_TRUE(portJoined(id, 0));
    }
    EXPECT_EQ(startBends, 1);
    EXPECT_EQ(countPipesOnAxis({-1000, 0, 0}, {-501, 0, 0}), 0) << "nothing beyond the free start";
    EXPECT_TRUE(reaches(at));
    EXPECT_TRUE(portJoined(right, 0));
    expectEverythingJoined({at});
}

// Under plaster at a free pipe end: the end bend's leg runs the depth behind the height bend,
// rises there and reaches it.
TEST_F(HeatingGeneratorTest, AnUnderPlasterConnectionBeyondAFreeEndReachesItsHeightBend)
{
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId right = addCopperPipe(20, {2000, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 1, right, 0);
    const AcGePoint3d at(-500, 1000, 300);
    // Two level lines give the block its horizontal flag.
    const AcGePoint3d below(-500, 1000, 100);
    const AcDbObjectId radiator = addLinedFixture(
        L"UPEND", {{at, at + AcGeVector3d(-100, 0, 0)}, {below, below + AcGeVector3d(-100, 0, 0)}}, {{L"VL", at}});
    select({flow, radiator});
    queueDialog(L"30048 check 24052 1");
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    AcDbObjectId heightBend;
    for (const auto& entry : engine.teeBends)
        if (!entry.second.isNull() && isLive(entry.second)) heightBend = entry.second;
    ASSERT_FALSE(heightBend.isNull());
    {
        AcDbObjectPointer<nvkDbBogen> bend(heightBend, AcDb::kForRead);
        EXPECT_TRUE(bend->getAnschluss(1)->getNormal().isPerpendicularTo(AcGeVector3d::kZAxis));
    }
    EXPECT_TRUE(portJoined(heightBend, 1)) << "the leg reaches the height bend";
    EXPECT_TRUE(portJoined(right, 0));
    expectEverythingJoined({at});
}

TEST_F(HeatingGeneratorTest, ANetworkPipeWithoutTeesFailsItsConnection)
{
    const AcDbObjectId flow = addFlexPipe({{0, 0, 0}, {3000, 0, 0}}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId radiator = addFixture({990, 700, 400}, {{L"VL", L""}});
    select({flow, radiator});
    queueDialog(L"30048 click IDOK");
    HostLog::instance().clear();
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_NE(HostLog::instance().text().find("Anschluss bei 1000,700,400: der Teilesatz des Rohrs hat kein T-St"),
              std::string::npos)
        << HostLog::instance().text();
    EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_TRUE(engine.madeIds.isEmpty());
    EXPECT_TRUE(isLive(flow));
}

TEST_F(HeatingGeneratorTest, ARadiatorWhoseFirstAttributeDoesNotOpenIsLeftAlone)
{
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 100, 200}, {4000, 100, 200}, L"EG_A1_H_01_ROHRE_RL");
    std::vector<AcDbObjectId> attributes;
    const AcDbObjectId radiator = addFixture({1990, 700, 400}, {{L"VL", L""}, {L"RL", L""}}, &attributes);
    ASSERT_EQ(attributes.size(), 2u);
    select({flow, ret, radiator});
    queueDialog(L"30048 click IDOK");
    {
        // Held open elsewhere while the command runs.
        AcDbObjectPointer<AcDbAttribute> first(attributes[0], AcDb::kForWrite);
        ASSERT_EQ(first.openStatus(), Acad::eOk);
        engine.genPipesHz();
    }
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_TRUE(engine.newTeeIds.isEmpty()) << "not even the return, whose attribute opens";
    EXPECT_TRUE(isLive(flow));
    EXPECT_TRUE(isLive(ret));
}

TEST_F(HeatingGeneratorTest, AFailedLegIsTakenBackAndTheNetworkRunsOnThroughItsPlace)
{
    // Three radiator connections 400 above a flow pipe whose start is fed and whose end is free: the
    // one at 1500 faces down and is connected; the one at 2500 and the one beyond the free end at
    // 4500 face up, which a rigid corner cannot reach. Nothing is left of those two legs: no tee,
    // no end bend, no part with a port that is neither joined nor on its connection; the network
    // runs from the first tee through the second's place up to the pipe's own free end.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 0, feed, 1);
    const AcGePoint3d down(1500, 900, 400), up(2500, 900, 400), beyond(4500, 900, 400);
    const AcDbObjectId connected = addComponent({{down, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
    const AcDbObjectId failed = addComponent({{up, AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
    const AcDbObjectId atTheEnd = addComponent({{beyond, AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
    select({flow, connected, failed, atTheEnd});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 2u);
    EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_TRUE(portJoined(connected, 0));
    EXPECT_FALSE(portJoined(failed, 0));
    EXPECT_FALSE(portJoined(atTheEnd, 0));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 1) << "the connected one's tee only";
    EXPECT_EQ(madeBends(M_PI / 2).size(), 1u) << "the connected leg's corner; no end bend";
    EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {4000, 0, 0}), 2) << "start to the tee, the tee to the pipe's end";
    EXPECT_EQ(countPipesOnAxis({4000.5, 0, 0}, {5000, 0, 0}), 0) << "nothing beyond the free end";
    EXPECT_TRUE(portJoined(feed, 1));
    expectEverythingJoined({{4000, 0, 0}});
}

TEST_F(HeatingGeneratorTest, UnderPlasterWithConnectionLinesTowardsThePipeTurnsTheHeightBendToIt)
{
    // The connection lines run towards the pipe, the way an under-plaster bend would turn into the
    // wall: the height bend turns down to the pipe instead, and both legs are made.
    const AcGePoint3d flowAt(1500, 800, 300), returnAt(2100, 800, 300);
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 150, 150}, {4000, 150, 150}, L"EG_A1_H_01_ROHRE_RL");
    join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
    join(ret, 1, addCopperPipe(20, {4000, 150, 150}, {5000, 150, 150}, L"EG_A1_H_01_ROHRE_RL"), 0);
    const AcDbObjectId radiator = addLinedFixture(
        L"UPY", {{flowAt, flowAt + AcGeVector3d(0, 100, 0)}, {returnAt, returnAt + AcGeVector3d(0, 100, 0)}},
        {{L"VL", flowAt}, {L"RL", returnAt}});
    select({flow, ret, radiator});
    queueDialog(L"30048 check 24052 1");
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    ASSERT_EQ(engine.newTeeIds.length(), 2);
    const AcDbObjectId heightBend = engine.teeBends[engine.newTeeIds.first()];
    ASSERT_FALSE(heightBend.isNull());
    {
        AcDbObjectPointer<nvkDbBogen> bend(heightBend, AcDb::kForRead);
        EXPECT_TRUE(bend->getAnschluss(1)->getNormal().isEqualTo(-AcGeVector3d::kZAxis)) << "down to the pipe";
    }
    EXPECT_TRUE(portJoined(heightBend, 1)) << "the leg reaches the height bend";
    expectEverythingJoined({flowAt, returnAt, {0, 0, 0}, {0, 150, 150}});
}

TEST_F(HeatingGeneratorTest, ThreeTeesGiveFourPieces)
{
    // Three radiators over one flow pipe joined at both ends.
    const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId right = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(left, 1, flow, 0);
    join(flow, 1, right, 0);
    AcDbObjectIdArray selection;
    selection.append(flow);
    for (double x : {1000.0, 2000.0, 3000.0})
        selection.append(addComponent({{{x, 900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}}));
    select(selection);
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_FALSE(isLive(flow));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 3);
    // Start to tee 1, tee 1 to tee 2, tee 2 to tee 3, tee 3 to end.
    EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {4000, 0, 0}), 4);
    for (int k = 1; k < selection.length(); ++k) EXPECT_TRUE(portJoined(selection[k], 0));
    EXPECT_TRUE(portJoined(left, 1));
    EXPECT_TRUE(portJoined(right, 0));
    expectEverythingJoined({});
}

TEST_F(HeatingGeneratorTest, ARadiatorConnectionOfAnotherJointTypeGetsItsJointPartsOrIsCounted)
{
    // A leg up to a radiator connection. A copper press socket takes the pipe before it as it is;
    // a flange on a copper network has no joint parts in the copper set and is counted and named;
    // a flange on a welded steel network gets a welding-neck flange in front of it, and the pipe
    // before the connection (the riser, or the piece before a height bend) ends where the flange
    // begins; on a steel hose network the hose gives way to the flange and its screwed
    // transition. One hose of the sample hose set (female threads, no joint parts) reaches a
    // thread but not a flange.
    const int socket = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"CU_PRESS_V");
    struct Case {
        const char* name;
        bool steelNetwork;
        int type;
        AcGePoint3d at;
        AcGeVector3d normal;
        bool made;
        int jointParts;
        bool endJoined = false;  // else the network's far end is free and the leg starts at an end bend
        bool hoseNetwork = false;  // steel hoses: the leg's pieces are hoses between rigid bends
        bool flexibleWanted = false;  // one hose of the sample hose set up to the connection
    } cases[] = {
        {"press socket on copper, facing down", false, socket, {1500, 900, 400}, -AcGeVector3d::kZAxis, true, 0},
        {"flange on copper, facing down", false, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis, false,
         0},
        {"flange on copper, sideways", false, kVerbindungFlansch, {1500, 900, 300}, -AcGeVector3d::kYAxis, false, 0},
        {"flange on welded steel, facing down", true, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis,
         true, 1},
        {"flange on welded steel, sideways", true, kVerbindungFlansch, {1500, 900, 300}, -AcGeVector3d::kYAxis, true,
         1},
        {"flange on copper, from a tee", false, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis, false, 0,
         true},
        {"flange on welded steel, from a tee", true, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis, true,
         1, true},
        {"flange on a steel hose network", true, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis, true, 1,
         true, true},
        {"thread on a steel hose network", true, kThreadForHoses, {1500, 900, 400}, -AcGeVector3d::kZAxis, true, 0,
         true, true},
        {"flange at one hose of the hose set", false, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis,
         false, 0, true, false, true},
        {"thread at one hose of the hose set", false, kThreadForHoses, {1500, 900, 400}, -AcGeVector3d::kZAxis, true,
         0, true, false, true},
        {"flange at one hose from an end bend", false, kVerbindungFlansch, {1500, 900, 400}, -AcGeVector3d::kZAxis,
         false, 0, false, false, true},
        {"flange on a steel hose network, from an end bend", true, kVerbindungFlansch, {1500, 900, 400},
         -AcGeVector3d::kZAxis, true, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        HostLog::instance().clear();
        auto pipe = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
            return c.steelNetwork ? addSteel(false, 20, a, b, L"EG_A1_H_01_ROHRE_VL")
                                  : addCopperPipe(20, a, b, L"EG_A1_H_01_ROHRE_VL");
        };
        const AcDbObjectId feed = pipe({-1000, 0, 0}, {0, 0, 0});
        const AcDbObjectId flow =
            c.hoseNetwork ? addSteel(true, 20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL") : pipe({0, 0, 0}, {4000, 0, 0});
        join(feed, 1, flow, 0);
        if (c.endJoined) join(flow, 1, pipe({4000, 0, 0}, {5000, 0, 0}), 0);
        const AcGePoint3d farEnd(c.endJoined ? 5000 : 4000, 0, 0);
        const AcDbObjectId radiator = addComponent({{c.at, c.normal, 20, L"", L"Heizung_VL", c.type}});
        {
            // The flanges of the steel set are rated PN 16 only: the radiator works at that pressure.
            AcDbObjectPointer<nvkDbConnectedObject> part(radiator, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            part->getAnschluss(0)->setSystemDruck(16.0);
        }
        select({flow, radiator});
        if (c.flexibleWanted) {
            for (const wchar_t* action : {L"30048 check 3155 1", L"30048 click IDOK",
                                          L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
                queueDialog(action);
        } else {
            queueDialog(L"30048 click IDOK");
        }
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, c.made ? 0u : 1u);
        EXPECT_EQ(portJoined(radiator, 0), c.made);
        char named[64];
        std::snprintf(named, sizeof named, "Anschluss bei %.0f,%.0f,%.0f: kein ", c.at.x, c.at.y, c.at.z);
        EXPECT_EQ(HostLog::instance().text().find(named) != std::string::npos, !c.made) << HostLog::instance().text();
        int joints = 0;
        for (const AcDbObjectId& id : engine.madeIds) {
            if (!isLive(id)) continue;
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (std::wstring(part->isA()->name()).find(L"Flansch") != std::wstring::npos) ++joints;
        }
        EXPECT_EQ(joints, c.jointParts);
        if (c.made) {
            // The connection holds the flange, whose other end holds the shortened pipe; or the pipe.
            AcDbObjectId partner;
            {
                AcDbObjectPointer<nvkDbConnectedObject> part(radiator, AcDb::kForRead);
                partner = part->getAnschluss(0)->getConBauteilId();
            }
            if (c.jointParts > 0) {
                AcDbObjectPointer<nvkDbConnectedObject> flange(partner, AcDb::kForRead);
                ASSERT_EQ(flange.openStatus(), Acad::eOk);
                EXPECT_NE(std::wstring(flange->isA()->name()).find(L"Flansch"), std::wstring::npos);
                int other = flange->getAnschluss(0)->getConBauteilId() == radiator ? 1 : 0;
                partner = flange->getAnschluss(other)->getConBauteilId();
            }
            const bool hoseLeg = c.hoseNetwork || c.flexibleWanted;
            if (!hoseLeg || c.jointParts == 0)
                EXPECT_TRUE(isKind(partner, hoseLeg ? nvkDbFlexRohr::desc() : nvkDbRohr::desc()));
            expectEverythingJoined({{-1000, 0, 0}, farEnd});
        } else {
            // The leg and its tee are taken back and the network runs on through their place.
            for (const FreePort& port : freePortsOfMadeParts())
                EXPECT_FALSE(port.position.isEqualTo(c.at)) << "a part left at the connection";
            expectEverythingJoined({{-1000, 0, 0}, farEnd});
        }
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AHoseNetworkWithoutAHoseOfTheConnectionsSizeLosesItsTee)
{
    // A DN 50 hose network and a DN 65 connection: the set has bends of DN 65 but no hose.
    const AcDbObjectId flow = addSteel(true, 50, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 0, addSteel(false, 50, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
    join(flow, 1, addSteel(false, 50, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
    const AcDbObjectId radiator = addComponent({{{2000, 900, 400}, -AcGeVector3d::kZAxis, 65, L"", L"Heizung_VL"}});
    select({flow, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 1u);
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    EXPECT_FALSE(isLive(engine.newTeeIds.first())) << "its tee goes";
    EXPECT_TRUE(isLive(flow)) << "the network stays whole";
    EXPECT_FALSE(portJoined(radiator, 0));
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_NE(nvkMessageBoxes::records().front().text.find(L"in 1 F"), std::wstring::npos);
}

TEST_F(HeatingGeneratorTest, AnEndLegTakesTheSizesOfItsOwnConnection)
{
    // The flow pipe ends free before a DN 15 flow connection; the return, joined at both ends, gets
    // a DN 20 connection whose pipe is rebuilt after the flow's. The flow's end leg, routed last,
    // rises in DN 15 all the same.
    const AcGePoint3d flowAt(2500, 900, 400), returnAt(2700, 900, 400);
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
    const AcDbObjectId ret = addCopperPipe(20, {0, -300, 0}, {4000, -300, 0}, L"EG_A1_H_01_ROHRE_RL");
    join(ret, 0, addCopperPipe(20, {-1000, -300, 0}, {0, -300, 0}, L"EG_A1_H_01_ROHRE_RL"), 1);
    join(ret, 1, addCopperPipe(20, {4000, -300, 0}, {5000, -300, 0}, L"EG_A1_H_01_ROHRE_RL"), 0);
    const AcDbObjectId radiator = addComponent({{flowAt, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                                                {returnAt, -AcGeVector3d::kZAxis, 20, L"", L"Heizung_RL"}});
    select({flow, ret, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    int risers = 0;
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || pipe->isErased()) continue;
        for (const AcGePoint3d& at : {flowAt, returnAt}) {
            if (!pipe->startPoint().isEqualTo(at) && !pipe->endPoint().isEqualTo(at)) continue;
            ++risers;
            EXPECT_EQ(pipe->dn(), at == flowAt ? 15.0 : 20.0);
        }
    }
    EXPECT_EQ(risers, 2);
    EXPECT_TRUE(portJoined(radiator, 0));
    EXPECT_TRUE(portJoined(radiator, 1));
    expectEverythingJoined({});
}

TEST_F(HeatingGeneratorTest, AConnectionLevelWithTheRunIsReachedOneTooNearForACornerIsCounted)
{
    // A block connection beside the flow pipe: level with it, the leg's chain runs straight up to it;
    // 15 above it there is no room for the corner under it and a riser, and a pipe slanting up to
    // it could not be joined to the run: counted, and the tee goes again.
    struct Case {
        const char* name;
        double height;
        bool connected;
    } cases[] = {{"level: the chain ends on it", 0, true}, {"15 above: counted", 15, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcGePoint3d at(1500, 900, c.height);
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        const AcDbObjectId radiator =
            addLinedFixture(L"NR" + std::to_wstring(n++), {{at, at + AcGeVector3d(0, 100, 0)}}, {{L"VL", at}});
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, c.connected ? 0u : 1u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId tee = engine.newTeeIds.first();
        EXPECT_EQ(reaches(at), c.connected);
        EXPECT_TRUE(madeBends(M_PI / 2).empty());
        // Off the network's axis: the leg's parts only.
        int legParts = 0;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased() || id == tee) continue;
            if (part->getAnschluss(1)->getPosition().y > 1.0) ++legParts;
        }
        if (c.connected)
            EXPECT_GT(legParts, 0);
        else
            EXPECT_EQ(legParts, 0);
        EXPECT_EQ(isLive(tee), c.connected);
        expectEverythingJoined({at});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, ARiserShorterThanTheShortestPipeIsCounted)
{
    // A block connection straight above the leg's corner: the riser from the corner's outlet up to
    // it is the rest of the height. A riser shorter than the shortest pipe (10) cannot be built:
    // counted, and the tee goes again; a corner whose outlet lies on the connection needs none.
    int n = 0;
    expectRisersOfTheShortestPipeOrNone(
        [&](double height) {
            const AcGePoint3d at(1500, 900, height);
            const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
            join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
            join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
            const AcDbObjectId radiator =
                addLinedFixture(L"RR" + std::to_wstring(n++), {{at, at + AcGeVector3d(0, 100, 0)}}, {{L"VL", at}});
            select({flow, radiator});
            queueDialog(L"30048 click IDOK");
            engine.genPipesHz();
            return at;
        },
        {{-1000, 0, 0}, {5000, 0, 0}});
}

TEST_F(HeatingGeneratorTest, ASwanNeckBringsTheLegBackToItsTeesHeight)
{
    // The flow leg crosses the return pipe on its way to a block connection level with the network:
    // past the crossing the leg comes back to the tee's height (the rise of the bends included), so
    // that it runs straight on into the connection, no corner and no riser.
    const AcGePoint3d at(1500, 900, 0);
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 200, 0}, {4000, 200, 0}, L"EG_A1_H_01_ROHRE_RL");
    join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
    join(ret, 1, addCopperPipe(20, {4000, 200, 0}, {5000, 200, 0}, L"EG_A1_H_01_ROHRE_RL"), 0);
    join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
    const AcDbObjectId radiator =
        addLinedFixture(L"LEVEL", {{at, at + AcGeVector3d(0, 100, 0)}}, {{L"VL", at}});
    select({flow, ret, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    EXPECT_TRUE(engine.crossingFlags[engine.newTeeIds.first()]);
    EXPECT_EQ(madeBends(M_PI / 4).size(), 3u);
    EXPECT_TRUE(madeBends(M_PI / 2).empty()) << "no corner";
    // The last 45 degree bend levels out at the tee's height.
    double lowest = 1e9;
    for (const AcDbObjectId& id : madeBends(M_PI / 4)) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        lowest = std::min(lowest, bend->getAnschluss(1)->getPosition().z);
    }
    EXPECT_NEAR(lowest, 0.0, 1e-6);
    EXPECT_TRUE(reaches(at));
    expectEverythingJoined({at, {0, 200, 0}});
}

TEST_F(HeatingGeneratorTest, ASwanNeckClearsThePipeItCrosses)
{
    // The flow leg passes over (or under) a return pipe by the dialog's bypass distance (5): on
    // its way back to the tee's height no part of the leg may cut into the return pipe. Points of
    // every straight piece and of each bend's inlet, corner and outlet polyline are checked
    // against the return pipe's axis (y = 200, z = 0).
    struct Case {
        const char* name;
        double returnDn;
        bool bypassBelow;
    } cases[] = {{"DN 20 return, above", 20, false},
                 {"DN 20 return, below", 20, true},
                 {"DN 50 return, above", 50, false},
                 {"DN 50 return, below", 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(c.returnDn, {0, 200, 0}, {4000, 200, 0}, L"EG_A1_H_01_ROHRE_RL");
        join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        double returnRadius = 0.0;
        {
            AcDbObjectPointer<nvkDbConnectedObject> pipe(ret, AcDb::kForRead);
            returnRadius = pipe->getAnschluss(0)->getDurchmesser() / 2.0;
        }
        const AcGePoint3d at(1500, 900, c.bypassBelow ? -400 : 400);
        const AcDbObjectId radiator =
            addComponent({{at, c.bypassBelow ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
        select({flow, ret, radiator});
        if (c.bypassBelow) queueDialog(L"30048 check 24046 1");
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        ASSERT_TRUE(engine.crossingFlags[engine.newTeeIds.first()]);
        EXPECT_EQ(madeBends(M_PI / 4).size(), 3u);
        double closest = 1e9;
        const auto check = [&](const AcGePoint3d& a, const AcGePoint3d& b, double radius) {
            for (int i = 0; i <= 100; ++i) {
                const AcGePoint3d p = a + (b - a) * (i / 100.0);
                if (p.y < 0.0) continue;
                closest = std::min(closest, std::hypot(p.y - 200.0, p.z) - returnRadius - radius);
            }
        };
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased() || nvkDbTStueck::cast(part.object())) continue;
            const NvkAnschluss* in = part->getAnschluss(0);
            const NvkAnschluss* out = part->getAnschluss(1);
            if (!in || !out) continue;
            const double radius = in->getDurchmesser() / 2.0;
            if (nvkDbBogen::cast(part.object())) {
                check(in->getPosition(), part->axisPoint(), radius);
                check(part->axisPoint(), out->getPosition(), radius);
                check(in->getPosition(), out->getPosition(), radius);
            } else {
                check(in->getPosition(), out->getPosition(), radius);
            }
        }
        EXPECT_GT(closest, 0.0) << "the leg cuts into the return pipe";
        EXPECT_TRUE(portJoined(radiator, 0));
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, ASwanNeckRisesToTheBypassAndTurnsBackAfterTheCrossingDistance)
{
    // The first 45 degree bend goes on along the branch until its outlet reaches the bypass height
    // (only when the branch has not passed it already), with room for both sockets before it (m).
    // The level run past the crossing pipe is the crossing distance less the height the bend
    // still had to gain (er), at least m; then the leg turns back to the tee's height.
    struct Case {
        const char* name;
        const wchar_t* bypass;
        bool reachesBypassHeight;
    } cases[] = {{"5 over the pipe: the branch is above it already", L"5", false},
                 {"150 over the pipe: the bend rises to it", L"150", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 0}, {4000, 200, 0}, L"EG_A1_H_01_ROHRE_RL");
        join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        const AcGePoint3d at(1500, 900, 400);
        const AcDbObjectId radiator = addComponent({{at, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
        select({flow, ret, radiator});
        queueDialog(std::wstring(L"30048 set 24050 ") + c.bypass);
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId teeId = engine.newTeeIds.first();
        ASSERT_TRUE(engine.crossingFlags[teeId]);
        AcDbObjectPointer<nvkDbTStueck> tee(teeId, AcDb::kForRead);
        ASSERT_EQ(tee.openStatus(), Acad::eOk);
        const NvkAnschluss branch = *tee->getAnschluss(2);
        AcDbObjectId first, second;
        for (const AcDbObjectId& id : madeBends(M_PI / 4)) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            const AcGeVector3d in = bend->getAnschluss(0)->getNormal(), out = bend->getAnschluss(1)->getNormal();
            if (in.isParallelTo(branch.getNormal(), AcGeTol())) first = id;
            if (std::fabs(in.z) < 1e-9 && std::fabs(out.z) > 0.5) second = id;
        }
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        AcDbObjectPointer<nvkDbBogen> bend1(first, AcDb::kForRead);
        AcDbObjectPointer<nvkDbBogen> bend2(second, AcDb::kForRead);
        const AcGePoint3d in1 = bend1->getAnschluss(0)->getPosition(), out1 = bend1->getAnschluss(1)->getPosition();
        // The bend as it would sit right on the branch connection.
        const AcGePoint3d firstOutlet = branch.getPosition() + (out1 - in1);
        const double bypassZ = engine.bypassPoints[teeId].z;
        const double er = bypassZ - firstOutlet.z;
        const double m = std::max(20.0, bend1->getMuffenTiefeAt(0) + tee->getMuffenTiefeAt(2));
        EXPECT_EQ(er > 0.0, c.reachesBypassHeight);
        if (c.reachesBypassHeight) {
            EXPECT_NEAR(out1.z, bypassZ, 1e-6);
        } else {
            EXPECT_NEAR(in1.distanceTo(branch.getPosition()), m, 1e-6);
        }
        const double run = std::max(m, engine.crossingDistances[teeId] - std::max(m, std::fabs(er)));
        EXPECT_NEAR(bend2->getAnschluss(0)->getPosition().distanceTo(out1), run, 1e-6);
        EXPECT_TRUE(portJoined(radiator, 0));
        expectEverythingJoined({at, {0, 200, 0}, {4000, 200, 0}});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, TwoRadiatorsOppositeEachOtherGetOneTeeOnTheSpot)
{
    // Radiators on both sides of the flow pipe whose connections share one foot point: the
    // second tee would sit inside the first, so it is counted and the network stays whole.
    const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId right = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(left, 1, flow, 0);
    join(flow, 1, right, 0);
    const AcDbObjectId front = addFixture({1990, 700, 400}, {{L"VL", L""}});
    const AcDbObjectId back = addFixture({1990, -700, 400}, {{L"VL", L""}});
    select({flow, front, back});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_EQ(countMade<nvkDbTStueck>(), 1);
    EXPECT_TRUE(reaches({2000, 700, 400}));
    EXPECT_FALSE(reaches({2000, -700, 400}));
    expectEverythingJoined({{2000, 700, 400}});
    EXPECT_TRUE(portJoined(left, 1));
    EXPECT_TRUE(portJoined(right, 0));
}

TEST_F(HeatingGeneratorTest, ARadiatorTeeThatWouldReachPastAJoinedEndIsCounted)
{
    // The flow connection's foot 5 from the joined start of its pipe: the tee would reach into
    // the neighbour, so the connection is counted and the network stays as it was.
    const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId right = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(left, 1, flow, 0);
    join(flow, 1, right, 0);
    const AcDbObjectId radiator = addFixture({-5, 700, 400}, {{L"VL", L""}});
    select({flow, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_EQ(countMade<nvkDbTStueck>(), 0);
    EXPECT_TRUE(isLive(flow));
    expectEverythingJoined({});
    EXPECT_TRUE(portJoined(left, 1));
    EXPECT_TRUE(portJoined(right, 0));
}

TEST_F(HeatingGeneratorTest, RadiatorsOnPipesTurnedOffTheAxesAreConnectedAsOnThem)
{
    // The same radiator and pipes turned about z, plain and under plaster: no failure, every new
    // port joined or on a connection.
    struct Option {
        const char* name;
        std::vector<std::wstring> actions;
    } options[] = {{"plain", {}}, {"under plaster", {L"30048 check 24052 1"}}};
    int n = 0;
    for (double deg : {0.0, 30.0, 135.0, -60.0}) {
        for (const Option& option : options) {
            SCOPED_TRACE(std::to_string(deg) + " degrees, " + option.name);
            resetRun();
            const double a = deg * 3.14159265358979323846 / 180.0;
            const AcGeVector3d u(std::cos(a), std::sin(a), 0), v(-std::sin(a), std::cos(a), 0);
            const AcGePoint3d o(300, -200, 0);
            const AcGePoint3d returnStart = o + v * 200 + AcGeVector3d(0, 0, 150);
            const AcDbObjectId flow = addCopperPipe(20, o, o + u * 4000, L"EG_A1_H_01_ROHRE_VL");
            const AcDbObjectId ret = addCopperPipe(20, returnStart, returnStart + u * 4000, L"EG_A1_H_01_ROHRE_RL");
            const AcGePoint3d flowAt = o + u * 1500 + v * 900 + AcGeVector3d(0, 0, 300);
            const AcGePoint3d returnAt = o + u * 2100 + v * 900 + AcGeVector3d(0, 0, 300);
            const AcDbObjectId radiator = addLinedFixture(
                L"HKT" + std::to_wstring(n++), {{flowAt, flowAt + v * 100}, {returnAt, returnAt + v * 100}},
                {{L"VL", flowAt}, {L"RL", returnAt}});
            select({flow, ret, radiator});
            for (const std::wstring& action : option.actions) queueDialog(action);
            queueDialog(L"30048 click IDOK");
            engine.genPipesHz();
            EXPECT_EQ(engine.failureCount, 0u);
            expectEverythingJoined({flowAt, returnAt, o, returnStart});
            eraseAll();
        }
    }
}

}  // namespace

TEST_F(HeatingGeneratorTest, AShiftedConnectionWithoutAHeightBendGetsABendWhereItsRiserMeetsTheShiftedPiece)
{
    // A radiator block with level connection lines, shifted sideways along its line, on the side
    // of its pipe where no height bend turns it: the leg's riser ends under (over) the shifted
    // point, where the piece from the connection arrives level. A bend joins the two, at every
    // turn of the drawing; a shift shorter than that bend and a piece puts the bend on the
    // connection itself. Where the bend does not fit between the pipe's height and the
    // connection, the connection fails with a line and the network stays as it was.
    struct Case {
        double degrees;
        double height;  // of the connection above the pipe
        bool bypassBelow;
        const wchar_t* shift;
        bool piece;  // a piece from the connection to the bend
        bool made;
        double position = 1500;  // along the pipe; beyond 4000 past its free end
        double lineWay = 1.0;    // -1: a mirrored block, its lines (and the shift) the other way
    } cases[] = {
        {0, 150, false, L"50", false, true},  {30, 150, false, L"300", true, true},
        {135, -150, true, L"50", false, true}, {-60, 150, false, L"300", true, true},
        {-60, -120, true, L"300", true, true}, {0, 30, false, L"300", false, false},
        {0, 150, false, L"300", true, true, 4500},   {30, 150, false, L"50", false, true, 4500},
        {30, 150, false, L"300", true, true, 1500, -1.0}, {135, -150, true, L"50", false, true, 4500, -1.0},
        {0, 46.9, false, L"300", true, false, 4300}, {0, -46.9, true, L"300", true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turned " << c.degrees << " degrees, " << c.height << " above, shifted "
                                        << std::string(c.shift, c.shift + std::wcslen(c.shift)));
        resetRun();
        const double a = c.degrees * M_PI / 180.0;
        const AcGeVector3d along(std::cos(a), std::sin(a), 0.0), across(-std::sin(a), std::cos(a), 0.0);
        const AcGePoint3d start = AcGePoint3d::kOrigin, end = start + along * 4000.0;
        const AcDbObjectId feed = addCopperPipe(20, start - along * 1000.0, start, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId flow = addCopperPipe(20, start, end, L"EG_A1_H_01_ROHRE_VL");
        join(feed, 1, flow, 0);
        const bool beyondEnd = c.position > 4000.0;
        AcDbObjectId onward;
        if (!beyondEnd) {
            onward = addCopperPipe(20, end, end + along * 1000.0, L"EG_A1_H_01_ROHRE_VL");
            join(flow, 1, onward, 0);
        }
        const AcGePoint3d at = start + along * c.position + across * 700.0 + AcGeVector3d(0, 0, c.height);
        const AcGePoint3d below = at - AcGeVector3d(0, 0, 100);
        const AcDbObjectId radiator = addLinedFixture(L"SHIFT" + std::to_wstring(n++),
                                                      {{at, at + along * (100.0 * c.lineWay)}, {below, below + along * (100.0 * c.lineWay)}},
                                                      {{L"VL", at}});
        select({flow, radiator});
        queueDialog(L"30048 check 3154 1");
        queueDialog(std::wstring(L"30048 set 3158 ") + c.shift);
        if (c.bypassBelow) queueDialog(L"30048 check 24046 1");
        queueDialog(L"30048 click IDOK");
        HostLog::instance().clear();
        engine.genPipesHz();
        if (!c.made) {
            EXPECT_EQ(engine.failureCount, 1u);
            EXPECT_NE(HostLog::instance().text().find("seitlich versetzten Anschluss"), std::string::npos)
                << HostLog::instance().text();
            EXPECT_TRUE(engine.madeIds.isEmpty());
            EXPECT_TRUE(isLive(flow));
            eraseAll();
            continue;
        }
        EXPECT_EQ(engine.failureCount, 0u) << HostLog::instance().text();
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId tee = engine.newTeeIds.first();
        EXPECT_TRUE(engine.teeBends[tee].isNull()) << "no height bend on this side of the pipe";
        ASSERT_EQ(engine.lateralBends.count(tee), 1u);
        EXPECT_EQ(engine.lateralPieces.count(tee), c.piece ? 1u : 0u);
        EXPECT_TRUE(portJoined(engine.lateralBends[tee], 0)) << "the riser reaches the bend";
        EXPECT_TRUE(portJoined(feed, 1));
        if (!beyondEnd) EXPECT_TRUE(portJoined(onward, 0));
        EXPECT_TRUE(reaches(at));
        expectEverythingJoined({at});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, ALevelShiftedConnectionGetsABendWhereTheLegMeetsTheShiftedPiece)
{
    // A radiator block with level connection lines, shifted sideways along its line, with its
    // connection level with the pipe: the leg runs
    // level to the shifted point and meets the piece from the connection at a right angle. A
    // bend joins the two, at every turn of the drawing and for a mirrored block; a shift shorter
    // than that bend and a piece puts the bend on the connection itself. A line running towards
    // the pipe shifts the connection along the leg: no bend, the piece goes on in line.
    struct Case {
        double degrees;
        double height;  // of the connection above the pipe
        const wchar_t* shift;
        bool bend;
        bool piece;            // a piece from the connection to the bend
        double lineWay = 1.0;  // -1: a mirrored block, its lines (and the shift) the other way
        bool acrossLine = false;  // the lines run towards the pipe
    } cases[] = {
        {0, 0, L"300", true, true},          {30, 0, L"300", true, true},  {-60, 0, L"300", true, true},
        {135, 0, L"300", true, true},       {0, 0, L"50", true, false},   {0, 0, L"300", true, true, -1.0},
        {30, 0, L"300", false, true, 1.0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turned " << c.degrees << " degrees, " << c.height << " above, shifted "
                                        << std::string(c.shift, c.shift + std::wcslen(c.shift))
                                        << (c.lineWay < 0 ? ", mirrored" : "") << (c.acrossLine ? ", towards" : ""));
        resetRun();
        const double a = c.degrees * M_PI / 180.0;
        const AcGeVector3d along(std::cos(a), std::sin(a), 0.0), across(-std::sin(a), std::cos(a), 0.0);
        const AcGePoint3d start = AcGePoint3d::kOrigin, end = start + along * 4000.0;
        const AcDbObjectId feed = addCopperPipe(20, start - along * 1000.0, start, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId flow = addCopperPipe(20, start, end, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId onward = addCopperPipe(20, end, end + along * 1000.0, L"EG_A1_H_01_ROHRE_VL");
        join(feed, 1, flow, 0);
        join(flow, 1, onward, 0);
        const AcGePoint3d at = start + along * 1500.0 + across * 1000.0 + AcGeVector3d(0, 0, c.height);
        const AcGeVector3d lineWay = (c.acrossLine ? across : along) * (100.0 * c.lineWay);
        const AcGePoint3d below = at - AcGeVector3d(0, 0, 100);
        const AcDbObjectId radiator = addLinedFixture(L"LEVEL" + std::to_wstring(n++),
                                                      {{at, at + lineWay}, {below, below + lineWay}}, {{L"VL", at}});
        select({flow, radiator});
        queueDialog(L"30048 check 3154 1");
        queueDialog(std::wstring(L"30048 set 3158 ") + c.shift);
        queueDialog(L"30048 click IDOK");
        HostLog::instance().clear();
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u) << HostLog::instance().text();
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        const AcDbObjectId tee = engine.newTeeIds.first();
        EXPECT_TRUE(engine.teeBends[tee].isNull()) << "no height bend";
        EXPECT_EQ(engine.lateralBends.count(tee), c.bend ? 1u : 0u);
        EXPECT_EQ(engine.lateralPieces.count(tee), c.piece ? 1u : 0u);
        if (c.bend) EXPECT_TRUE(portJoined(engine.lateralBends[tee], 0)) << "the leg reaches the bend";
        EXPECT_TRUE(portJoined(feed, 1));
        EXPECT_TRUE(portJoined(onward, 0));
        EXPECT_TRUE(reaches(at));
        expectEverythingJoined({at});
        eraseAll();
    }
}

TEST_F(HeatingGeneratorTest, AConnectionShiftedPastItsPipesJoinedEndIsCounted)
{
    // The radiator lies beside its pipe 50 from the end joined to the next pipe; the sideways
    // shift of 300 along its connection line carries the connection beyond that end. It gets no
    // tee: counted with a line, nothing made, both pipes as they were.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId onward = addCopperPipe(20, {2000, 0, 0}, {3000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 1, onward, 0);
    const AcGePoint3d at(1950, 900, 300), below(1950, 900, 200);
    const AcDbObjectId radiator = addLinedFixture(L"PASTEND", {{at, at - AcGeVector3d(100, 0, 0)},
                                                               {below, below - AcGeVector3d(100, 0, 0)}},
                                                  {{L"VL", at}});
    select({flow, radiator});
    queueDialog(L"30048 check 3154 1");
    queueDialog(L"30048 set 3158 300");
    queueDialog(L"30048 click IDOK");
    HostLog::instance().clear();
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_NE(HostLog::instance().text().find("jenseits eines verbundenen Rohrendes"), std::string::npos)
        << HostLog::instance().text();
    EXPECT_TRUE(engine.newTeeIds.isEmpty());
    EXPECT_EQ(countMade<nvkDbRohr>(), 0);
    EXPECT_TRUE(isLive(flow));
    EXPECT_TRUE(portJoined(flow, 1));
    EXPECT_TRUE(portJoined(onward, 0));
}

// Flexible wanted on a rigid network: each radiator gets one hose of the chosen set at the size
// of its own connection, not at the dialog's size.
TEST_F(HeatingGeneratorTest, EachRadiatorsHoseOfTheChosenSetHasTheSizeOfItsConnection)
{
    // On a pipe joined at both ends every connection has a middle tee; with the pipe's start free
    // the first one becomes the bend at that end, its hose routed last.
    for (bool startFree : {false, true}) {
        SCOPED_TRACE(startFree ? "the pipe's start free" : "the pipe joined at both ends");
        resetRun();
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        if (!startFree) join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        struct Radiator {
            AcGePoint3d port;
            double dn;
            AcDbObjectId id;
        } radiators[] = {{{1000, 600, 400}, 12, {}}, {{2000, 600, 400}, 20, {}}, {{3000, 600, 400}, 15, {}}};
        AcDbObjectIdArray picked;
        picked.append(flow);
        for (Radiator& r : radiators) {
            r.id = addComponent({{r.port, -AcGeVector3d::kZAxis, r.dn, L"", L"Heizung_VL", kThreadForHoses}});
            picked.append(r.id);
        }
        select(picked);
        // The dialog's size stays 15.
        for (const wchar_t* action : {L"30048 check 3155 1", L"30048 click IDOK",
                                      L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
            queueDialog(action);
        engine.genPipesHz();
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(legHoses().size(), 3u);
        for (const Radiator& r : radiators) {
            SCOPED_TRACE(testing::Message() << "connection DN " << r.dn);
            int ending = 0;
            for (const AcDbObjectId& id : legHoses()) {
                AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
                if (!hose->endPoint().isEqualTo(r.port)) continue;
                ++ending;
                EXPECT_EQ(hose->dn(), r.dn);
            }
            EXPECT_EQ(ending, 1);
            EXPECT_TRUE(portJoined(r.id, 0));
        }
        expectEverythingJoined(startFree ? std::vector<AcGePoint3d>{{0, 0, 0}} : std::vector<AcGePoint3d>{});
        eraseAll();
    }
}

// "Abbrechen" in the hose-set choice: the radiator that needed it is counted and taken back, the
// network runs on through its place, and the choice comes again for the next radiator.
TEST_F(HeatingGeneratorTest, AfterTheHoseSetIsCancelledTheRadiatorIsCountedAndTheNextOneAsksAgain)
{
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId before = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId after = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 0, before, 1);
    join(flow, 1, after, 0);
    const AcGePoint3d first(1000, 600, 400), second(3000, 600, 400);
    const AcDbObjectId a = addComponent({{first, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", kThreadForHoses}});
    const AcDbObjectId b = addComponent({{second, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL", kThreadForHoses}});
    select({flow, a, b});
    for (const wchar_t* action : {L"30048 check 3155 1", L"30048 click IDOK", L"30049 click IDCANCEL",
                                  L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
        queueDialog(action);
    engine.genPipesHz();
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "asked for the first radiator and again for the second";
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_FALSE(portJoined(a, 0));
    EXPECT_FALSE(reaches(first));
    EXPECT_TRUE(portJoined(b, 0));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 1);
    const std::vector<AcDbObjectId> hoses = legHoses();
    ASSERT_EQ(hoses.size(), 1u);
    AcDbObjectPointer<nvkDbFlexRohr> hose(hoses.front(), AcDb::kForRead);
    EXPECT_TRUE(hose->endPoint().isEqualTo(second));
    EXPECT_TRUE(portJoined(before, 1));
    EXPECT_TRUE(portJoined(after, 0));
    expectEverythingJoined({});
}

// One hose up to a block connection whose height bend turns into the wall under plaster: the hose
// runs the depth behind the bend, rises there and comes forward into the bend's outlet.
TEST_F(HeatingGeneratorTest, AHoseUpToAnUnderPlasterHeightBendEndsOnTheBend)
{
    struct Case {
        const char* name;
        bool underPlaster;
        bool startFree;
    } cases[] = {
        {"under plaster, pipes joined at both ends", true, false},
        {"under plaster, beyond the pipes' free start", true, true},
        {"option off, pipes joined at both ends", false, false},
        {"option off, beyond the pipes' free start", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcGePoint3d flowAt(1500, 900, 300), returnAt(2100, 900, 300);
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        join(ret, 1, addCopperPipe(20, {4000, 200, 150}, {5000, 200, 150}, L"EG_A1_H_01_ROHRE_RL"), 0);
        std::vector<AcGePoint3d> open = {flowAt, returnAt};
        if (c.startFree) {
            open.push_back({0, 0, 0});
            open.push_back({0, 200, 150});
        } else {
            join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
            join(ret, 0, addCopperPipe(20, {-1000, 200, 150}, {0, 200, 150}, L"EG_A1_H_01_ROHRE_RL"), 1);
        }
        const AcDbObjectId radiator = addLinedFixture(
            L"UPH" + std::to_wstring(n++),
            {{flowAt, flowAt + AcGeVector3d(100, 0, 0)}, {returnAt, returnAt + AcGeVector3d(100, 0, 0)}},
            {{L"VL", flowAt}, {L"RL", returnAt}});
        select({flow, ret, radiator});
        if (c.underPlaster) queueDialog(L"30048 check 24052 1");
        for (const wchar_t* action : {L"30048 check 3155 1", L"30048 click IDOK",
                                      L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
            queueDialog(action);
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 2);
        const AcDbObjectId heightBend = engine.teeBends[engine.newTeeIds.first()];
        ASSERT_FALSE(heightBend.isNull());
        AcGePoint3d outlet;
        AcGeVector3d out;
        {
            AcDbObjectPointer<nvkDbBogen> bend(heightBend, AcDb::kForRead);
            outlet = bend->getAnschluss(1)->getPosition();
            out = bend->getAnschluss(1)->getNormal();
        }
        int ending = 0;
        for (const AcDbObjectId& id : legHoses()) {
            AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
            if (!hose->endPoint().isEqualTo(outlet)) continue;
            ++ending;
            EXPECT_TRUE(hose->getAnschluss(1)->getNormal().isEqualTo(-out));
        }
        EXPECT_EQ(ending, 1) << "one hose ends on the height bend's outlet";
        EXPECT_TRUE(portJoined(heightBend, 1));
        expectEverythingJoined(open);
        eraseAll();
    }
}

// A block connection level with its pipe whose connection line runs slantwise: the leg runs
// straight from the tee to the connection. The corner is not moved to the point of the line
// nearest the tee: that point lies off the leg's run, where no corner could join it.
TEST_F(HeatingGeneratorTest, ALevelConnectionOnASlantingLineIsReachedStraightFromItsTee)
{
    const AcGeVector3d lines[] = {{100, 100, 0}, {100, -60, 0}, {-100, 100, 0}};
    int n = 0;
    for (const AcGeVector3d& line : lines) {
        SCOPED_TRACE(testing::Message() << "line " << line.x << "," << line.y);
        resetRun();
        const AcGePoint3d at(1500, 900, 0);
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        join(flow, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 1);
        join(flow, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL"), 0);
        const AcDbObjectId radiator =
            addLinedFixture(L"SLANT" + std::to_wstring(n++), {{at, at + line}}, {{L"VL", at}});
        select({flow, radiator});
        queueDialog(L"30048 click IDOK");
        engine.genPipesHz();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        EXPECT_TRUE(madeBends(M_PI / 2).empty()) << "no corner";
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased()) continue;
            for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                const AcGePoint3d p = part->getAnschluss(k)->getPosition();
                if (p.y > 1.0) EXPECT_NEAR(p.x, 1500.0, 1e-6) << "the leg stays on the line from the tee";
            }
        }
        EXPECT_TRUE(reaches(at));
        expectEverythingJoined({at});
        eraseAll();
    }
}
