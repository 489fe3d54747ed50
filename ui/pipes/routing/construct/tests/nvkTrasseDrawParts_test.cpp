#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "HostLog.h"
#include "AcGeMatrix3d.h"
#include "CDlg3DRohrTrasseMain.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "TestDrawing.h"
#include "TubeplanDialogs.h"
#include "route_fixture.h"
#include "step_services_stub.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkIsoManager.h"
#include "nvkBezug.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkDrawTrasseBogenJigger.h"
#include "nvkGewerkeManager.h"
#include "nvkPipeBaseJigger.h"
#include "nvkTrasseDrawParts.h"
#include "nvkPipeRouteStart.h"
#include "nvkPipeStartStep.h"
#include "WinMessageBox.h"
#include "nvkJigSettings.h"
#include "nvkPipeStepServices.h"
#include "nvkPipeJoining.h"
#include "nvkTrasseLines.h"
#include "nvkTubeplanModule.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "NvkAnschluss.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

class DrawPartsTest : public RouteFixture {
protected:
    void atEndOf(nvk3dBaseConstructData& data, AcDbObjectId pipeId, int item)
    {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, pipeId, AcDb::kForRead), Acad::eOk);
        data.setBasicData(item, *pipe->getAnschluss(1), pipeId, 1, false);
        pipe->close();
    }
    // A turning step at the pipe's end in the DN 50 rows.
    void turnAtEndOf(nvkPipeConstructData& data, AcDbObjectId pipe)
    {
        atEndOf(data, pipe, 6);
        data.bendRecords.append(bend50);
        data.pipeRecords.append(pipe50);
    }
};

// The route dialog answered with one line of the sample steel set (DN 50 at 16 bar, chosen in
// the start-data dialog on the line's material cell) and OK, or cancelled.
void answerRouteDialog(bool ok)
{
    registerTubeplanDialogResources(nullptr);
    CDlg3DRohrTrasseMain::registerTemplate(nullptr);
    nvkDialogs::clearActions();
    if (!ok) {
        ASSERT_TRUE(nvkDialogs::queueAction(L"3035 click IDCANCEL"));
        return;
    }
    for (const wchar_t* action :
         {L"3035 key 3164 45", L"3035 key 3164 RIGHT", L"3035 key 3164 RIGHT", L"3035 key 3164 RIGHT",
          L"3035 key 3164 RETURN", L"27257 select 3002 \"Rohrwerk Beispielstadt\"", L"27257 select 3001 \"16.0 bar\"",
          L"27257 select 3020 \"Rohr EN\"", L"27257 select 3004 \"Bogen 90\"", L"27257 select 3021 \"DN 50\"",
          L"27259 click IDOK", L"3035 click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
}

// A jig that drags nothing: the height change prepares its own parts. It stands for a step of a
// pass, whose services do nothing unless a test gives its own.
class StepJig : public nvkPipeBaseJigger {
public:
    StepJig() { setStepServices(&m_services); }

private:
    nvkPipeStepServices m_services = nvkTestStepServices();
};

}  // namespace

TEST_F(DrawPartsTest, HeightChangeOfAPipeRunTurnsUpAndGoesOnWithABend)
{
    struct Case {
        double z;
        double bendZ;  // the outlet's direction
    } cases[] = {{2500, 1}, {-1500, -1}};
    for (const Case& c : cases) {
        const AcDbObjectId pipe = pipeAlongX(pipe50, 0);
        nvkPipeConstructData data;
        turnAtEndOf(data, pipe);
        StepJig jig;
        jig.setData(&data);
        ASSERT_EQ(nvkDrawTrasseParts(&jig, c.z), 1);
        std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getConstructItem(), 7);
        EXPECT_TRUE(next->axisPoint);
        const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
        ASSERT_EQ(bends.size(), 1u);
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, bends.front(), AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(bend->angle(), kPi / 2, 1e-9);
        EXPECT_TRUE(bend->ausgangVec().isCodirectionalTo(AcGeVector3d(0, 0, c.bendZ)));
        // The bend turns towards the height: its outlet lies straight above (below) its corner.
        EXPECT_TRUE((bend->getAnschluss(1)->getPosition() - bend->achsenZentrum())
                        .isCodirectionalTo(AcGeVector3d(0, 0, c.bendZ)));
        EXPECT_TRUE(bend->getAnschluss(0)->isConnected());
        EXPECT_TRUE(bend->getAnschluss(1)->isConnected());
        bend->close();
        nvkDbRohr* vertical = nullptr;
        ASSERT_EQ(acdbOpenObject(vertical, next->connectionOwner, AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(vertical->endPoint().z, c.z, 1e-9);
        EXPECT_TRUE(vertical->endPoint().isEqualTo(AcGePoint3d(vertical->startPoint().x, vertical->startPoint().y, c.z)));
        vertical->close();
        eraseAllParts();
    }
}

TEST_F(DrawPartsTest, ATurningBendAtTheCornerMakesRoomAtThePreviousPipeAndIsJoinedToIt)
{
    // The step's connection is the corner of the turn: the pipe before it is shortened to the
    // bend's inlet and joined there instead of running on through the bend's leg.
    const AcDbObjectId pipe = pipeAlongX(pipe50, 0);
    nvkPipeConstructData data;
    turnAtEndOf(data, pipe);
    data.axisPoint = true;
    StepJig jig;
    jig.setData(&data);
    ASSERT_EQ(nvkDrawTrasseParts(&jig, 2500), 1);
    std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
    const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
    ASSERT_EQ(bends.size(), 1u);
    nvkDbBogen* bend = nullptr;
    ASSERT_EQ(acdbOpenObject(bend, bends.front(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(bend->achsenZentrum().isEqualTo(AcGePoint3d(1000, 0, 0)));
    const AcGePoint3d inlet = bend->getAnschluss(0)->getPosition();
    EXPECT_LT(inlet.x, 1000.0 - 1.0);
    EXPECT_EQ(bend->getAnschluss(0)->getConBauteilId(), pipe);
    bend->close();
    nvkDbRohr* previous = nullptr;
    ASSERT_EQ(acdbOpenObject(previous, pipe, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(previous->endPoint().isEqualTo(inlet));
    EXPECT_EQ(previous->getAnschluss(1)->getConBauteilId(), bends.front());
    previous->close();
}

namespace {
// What the neighbour move of a step was asked for.
struct NeighbourMoves {
    static inline std::vector<std::pair<AcDbObjectId, AcGeVector3d>> calls;
    static int record(AcDbObjectId part, const AcGeVector3d& displacement, std::wstring&)
    {
        calls.emplace_back(part, displacement);
        return 1;
    }
};
}  // namespace

TEST_F(DrawPartsTest, ATurningBendThatPushesThePreviousPartAsAWholeLetsItsNeighboursFollow)
{
    // The previous pipe is shorter than the bend's leg: it cannot be shortened to the inlet, so it
    // moves back as a whole and the step's own neighbour move carries the parts behind it along.
    const AcDbObjectId pipe = pipeAlongX(pipe50, 0, 0, 990, 1000);
    nvkPipeConstructData data;
    turnAtEndOf(data, pipe);
    data.axisPoint = true;
    nvkPipeStepServices services = nvkTestStepServices();
    services.moveNeighbours = &NeighbourMoves::record;
    NeighbourMoves::calls.clear();
    nvkMessageBoxes::clearRecords();
    StepJig jig;
    jig.setStepServices(&services);
    jig.setData(&data);
    ASSERT_EQ(nvkDrawTrasseParts(&jig, 2500), 1);
    std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
    EXPECT_TRUE(nvkMessageBoxes::records().empty()) << nvkMessageBoxes::records().front().text;
    const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
    ASSERT_EQ(bends.size(), 1u);
    nvkDbBogen* bend = nullptr;
    ASSERT_EQ(acdbOpenObject(bend, bends.front(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(bend->achsenZentrum().isEqualTo(AcGePoint3d(1000, 0, 0)));
    const AcGePoint3d inlet = bend->getAnschluss(0)->getPosition();
    bend->close();
    ASSERT_LT(inlet.x, 990.0);
    ASSERT_EQ(NeighbourMoves::calls.size(), 1u);
    EXPECT_EQ(NeighbourMoves::calls[0].first, pipe);
    EXPECT_TRUE(NeighbourMoves::calls[0].second.isEqualTo(inlet - AcGePoint3d(1000, 0, 0)));
    nvkDbRohr* previous = nullptr;
    ASSERT_EQ(acdbOpenObject(previous, pipe, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(previous->endPoint().isEqualTo(inlet)) << "moved as a whole, still 10 long";
    EXPECT_NEAR(previous->startPoint().distanceTo(previous->endPoint()), 10.0, 1e-9);
    EXPECT_EQ(previous->getAnschluss(1)->getConBauteilId(), bends.front());
    previous->close();
}

TEST_F(DrawPartsTest, AStepThatAlreadyRunsVerticallyGetsOnlyItsPipe)
{
    nvkPipeConstructData data;
    data.setBasicData(6, AcGePoint3d(100, 100, 0), AcGeVector3d(0, 0, 0));
    data.pipeRecords.append(pipe50);
    StepJig jig;
    jig.setData(&data);
    ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1);
    std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
    EXPECT_TRUE(live<nvkDbBogen>().empty());
    ASSERT_EQ(live<nvkDbRohr>().size(), 1u);
    // Without a bend table the turn cannot be made: nothing is drawn.
    BuiltPartsSet noBends(drawing.db(), L"ONLY_PIPES");
    const AcDbObjectId plainPipe = noBends.addPipeRow(L"ONLY_PIPES_ROHR", 50, 60.3, 1);
    ASSERT_FALSE(plainPipe.isNull());
    const AcDbObjectId pipe = pipeAlongX(plainPipe, 500);
    nvkPipeConstructData turn;
    atEndOf(turn, pipe, 6);
    StepJig failing;
    failing.setData(&turn);
    EXPECT_EQ(nvkDrawTrasseParts(&failing, 3000), 0);
    EXPECT_TRUE(live<nvkDbBogen>().empty());
}

TEST_F(DrawPartsTest, HeightChangeOfATwoLineRouteLeavesOneBendPerLine)
{
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_SYSDRUCK", std::wstring(L"6;10;"));
    const AcDbObjectId reference = pipeAlongX(pipe50, 0);
    const AcDbObjectId beside = pipeAlongX(pipe100, 200);
    nvkPipeConstructData data;
    atEndOf(data, reference, 27);
    for (AcDbObjectId id : {pipe50, pipe100}) data.pipeRecords.append(id);
    for (AcDbObjectId id : {bend50, bend100}) data.bendRecords.append(id);
    data.previousParts.append(reference);
    data.previousParts.append(beside);
    StepJig jig;
    jig.setData(&data);
    ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1);
    std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getConstructItem(), 27);
    EXPECT_EQ(next->previousParts.length(), 2);
    const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
    ASSERT_EQ(bends.size(), 2u) << "one bend per route line at the turn";
    {
        // The turning bend (the reference line's) goes into the drawing after the line bends.
        nvkDbBogen* last = nullptr;
        ASSERT_EQ(acdbOpenObject(last, bends.back(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(last->getAnschluss(0)->getConBauteilId(), reference);
        last->close();
    }
    // Both vertical pipes reach the height, 200 apart, each joined to its bend.
    std::vector<AcGePoint3d> tops;
    for (int i = 0; i < next->previousParts.length(); ++i) {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, next->previousParts[i], AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(pipe->endPoint().z, 3000, 1e-9);
        EXPECT_TRUE(pipe->getAnschluss(0)->isConnected()) << i;
        EXPECT_NEAR(pipe->getSystemDruckAt(0), i == 0 ? 6.0 : 10.0, 1e-9);
        tops.push_back(pipe->endPoint());
        pipe->close();
    }
    EXPECT_NEAR(tops[0].distanceTo(tops[1]), 200, 1e-6);
    for (AcDbObjectId id : bends) {
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(bend->getAnschluss(0)->isConnected());
        EXPECT_TRUE(bend->ausgangVec().isCodirectionalTo(AcGeVector3d::kZAxis));
        bend->close();
    }
}

TEST_F(DrawPartsTest, AfterAHeightJumpTheLinesGoOnSideBySideOrNestInTheirOwnPlane)
{
    // The route runs along X with its second line 200 to the left (+Y) and jumps up: the risers
    // stand side by side along Y. Going on along X the top bends lie at one height, the lines
    // side by side as before; a turn along the risers' row (towards Y) turns the bundle in its
    // own vertical plane, so its lines nest one above the other, still parallel and apart.
    struct Case {
        AcGeVector3d outlet;
        bool sideBySide;
    } cases[] = {{AcGeVector3d::kXAxis, true}, {-AcGeVector3d::kYAxis, false}, {AcGeVector3d::kYAxis, false}};
    for (const Case& c : cases) {
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;"));
        const AcDbObjectId reference = pipeAlongX(pipe50, 0);
        const AcDbObjectId beside = pipeAlongX(pipe50, 200);
        nvkPipeConstructData data;
        atEndOf(data, reference, 27);
        for (AcDbObjectId id : {pipe50, pipe50}) data.pipeRecords.append(id);
        for (AcDbObjectId id : {bend50, bend50}) data.bendRecords.append(id);
        data.previousParts.append(reference);
        data.previousParts.append(beside);
        StepJig jig;
        jig.setData(&data);
        ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1);
        std::unique_ptr<nvk3dBaseConstructData> top(jig.nextData());
        ASSERT_NE(top, nullptr);
        HostInput::instance().clear();
        HostInput::instance().push(L"Achse");
        nvkDrawTrasseBogenJigger bends;
        bends.setData(top.get());
        ASSERT_TRUE(bends.createStepPart());
        bends.updateMenuStates();
        bool turned = false;
        for (int k = 0; k < 4 && !turned; ++k) {
            bends.applyAngleSample(k * kPi / 2);
            bends.update();
            turned = bends.referenceBend()->ausgangVec().normal().dotProduct(c.outlet) > 1 - 1e-9;
        }
        ASSERT_TRUE(turned);
        const nvkDbBogen* first = bends.lineBend(0);
        const nvkDbBogen* second = bends.lineBend(1);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->ausgangVec().isCodirectionalTo(c.outlet));
        const AcGeVector3d apart = second->endPoint() - first->endPoint();
        const AcGeVector3d across = apart - c.outlet * apart.dotProduct(c.outlet);
        EXPECT_NEAR(across.length(), 200.0, 1e-6) << c.outlet.x << "," << c.outlet.y;
        if (c.sideBySide) EXPECT_NEAR(across.z, 0.0, 1e-6);
        else EXPECT_NEAR(std::abs(across.z), 200.0, 1e-6);
        bends.endStep();
        eraseAllParts();
    }
}

TEST_F(DrawPartsTest, NewRouteFromAPointThroughTheRouteDialog)
{
    // The route dialog chooses materials in the current document's drawing.
    struct CurrentDocument {
        explicit CurrentDocument(AcDbDatabase* db) { acDocManager->setCurrentDatabase(db); }
        ~CurrentDocument() { acDocManager->reset(); }
    } document(drawing.db());
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOST_TEMP", std::wstring(L"20;"));
    struct Case {
        const wchar_t* input;
        bool dialogOk;
        int item;  // -1: no data
    } cases[] = {{L"500,200", true, 26}, {L"500,200", false, 1}, {L"*CANCEL*", true, -1}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        HostInput::instance().push(c.input);
        answerRouteDialog(c.dialogOk);
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeRouteStartData(nullptr));
        if (c.item < 0) {
            EXPECT_EQ(data, nullptr);
            nvkDialogs::clearActions();
            continue;
        }
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "the route dialog answered";
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), c.item);
        if (c.item == 26) {
            EXPECT_TRUE(data->startPoint.isEqualTo(AcGePoint3d(500, 200, 0)));
            EXPECT_EQ(data->pipeRecords.length(), 1);
        }
        // A route started at a point forgets the lists of a continued route.
        EXPECT_EQ(nvkJigSettingText(L"TRASSE_CURRENT_PARTS_ISOST_TEMP", L"x"), L"");
    }
}

TEST_F(DrawPartsTest, ANewRoutePickedAtAFreePipeEndStartsOnItsConnection)
{
    struct CurrentDocument {
        explicit CurrentDocument(AcDbDatabase* db) { acDocManager->setCurrentDatabase(db); }
        ~CurrentDocument() { acDocManager->reset(); }
    } document(drawing.db());
    struct RouteMode {
        RouteMode() { nvkJigSetSetting(L"TRASSE_GEN", 1); }
        ~RouteMode() { nvkJigSetSetting(L"TRASSE_GEN", 0); }
    } routeMode;
    pipeAlongX(pipe50, 0);
    nvkPipeStepServices services = nvkTestStepServices();
    services.routeStartData = &nvkPipeRouteStartData;
    // Picked a little beside the pipe's free end: the connection snap puts the start on it, as
    // it does for a single run; a point clear of any connection stays where it was picked.
    struct Case {
        const wchar_t* input;
        AcGePoint3d start;
    } cases[] = {{L"1000.4,0.3", AcGePoint3d(1000, 0, 0)}, {L"500,200", AcGePoint3d(500, 200, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.input);
        HostInput::instance().clear();
        HostInput::instance().push(c.input);
        answerRouteDialog(true);
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, services));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->getConstructItem(), 26);
        EXPECT_TRUE(data->startPoint.isEqualTo(c.start)) << data->startPoint.x << "," << data->startPoint.y;
    }
}

TEST_F(DrawPartsTest, ContinuedRouteMeasuresTheSpacingsAndErasesOnlyWhenItGoesOn)
{
    // Three pipes side by side, 120 and 150 from the reference: spacings 0, 120 and 30.
    const AcDbObjectId a = pipeAlongX(pipe50, 0);
    const AcDbObjectId b = pipeAlongX(pipe50, 150);
    const AcDbObjectId c = pipeAlongX(pipe50, 120);
    for (const bool bendsFound : {false, true}) {
        for (AcDbObjectId id : {a, b, c}) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForWrite), Acad::eOk);
            // At 100 bar the parts set holds no bend table: no 90-degree bend for any pipe.
            pipe->setSystemDruckAt(0, bendsFound ? 16.0 : 100.0);
            pipe->close();
        }
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
        HostInput::instance().push(L"WEITER");
        for (AcDbObjectId id : {a, b, c}) HostInput::instance().push(id.handle().text());
        HostInput::instance().pushEnter();
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeRouteStartData(nullptr));
        if (!bendsFound) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(live<nvkDbRohr>().size(), 3u) << "a refused continuation keeps the pipes";
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), 26);
        EXPECT_EQ(data->bendRecords.length(), 3);
        EXPECT_EQ(data->referenceEdge, 0);
        const std::vector<nvkTrasseLineEntry> entries = nvkParseTrasseDef(nvkJigSettingText(L"TRASSE_DEF", L""));
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_NEAR(entries[1].distance, 120, 1e-6);
        EXPECT_NEAR(entries[2].distance, 30, 1e-6);
        EXPECT_EQ(nvkJigSettingText(L"TRASSE_CURRENT_PARTS_SYSDRUCK_TEMP", L""), L"16;16;16;");
        EXPECT_TRUE(live<nvkDbRohr>().empty());
    }
}

namespace {

// A 90-degree bend of the row, coming along +Y and turning to +X, with its outlet at `outlet`.
AcDbObjectId bendOutletAt(AcDbObjectId row, const AcGePoint3d& outlet)
{
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(1.0);
    bend->setDataWithStartPoint(row, AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis, kPi / 2);
    bend->transformBy(AcGeMatrix3d::translation(outlet - bend->endPoint()));
    return nvkAppendToModelSpace(bend);
}

// The distance from a 90-degree bend's inlet to its corner.
double legOf(AcDbObjectId row)
{
    nvkDbBogen bend;
    bend.setObjZeinh(1.0);
    bend.setDataWithStartPoint(row, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kPi / 2);
    return bend.startPoint().distanceTo(bend.achsenZentrum());
}

// Every port of the part is joined to a port of another part that is joined back to it and
// lies on it.
void expectJoinedToPartner(AcDbObjectId id, int ports, const std::string& what)
{
    nvkDbConnectedObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
    for (int k = 0; k < ports; ++k) {
        const NvkAnschluss* port = part->getAnschluss(k);
        ASSERT_NE(port, nullptr);
        ASSERT_TRUE(port->isConnected()) << what << " port " << k;
        nvkDbConnectedObject* partner = nullptr;
        ASSERT_EQ(acdbOpenObject(partner, port->getConBauteilId(), AcDb::kForRead), Acad::eOk);
        const NvkAnschluss* back = partner->getAnschluss(port->getConAnsNr());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getConBauteilId(), id) << what << " port " << k;
        EXPECT_EQ(back->getConAnsNr(), k) << what << " port " << k;
        const double apart = back->getPosition().distanceTo(port->getPosition());
        partner->close();
        EXPECT_LE(apart, 10.0) << what << " port " << k;
    }
    part->close();
}

}  // namespace

TEST_F(DrawPartsTest, HeightChangeAfterRouteBendsBridgesTheGapsOnTheLinesOwnSide)
{
    // The route has just turned to +X: every line ends in a bend. The reference line's bend ends
    // where the turn up starts; the second line (DN 100, 200 to the left by the route definition)
    // ends short of its larger bend up (corners across from each other) by `gap`, on the side `y`
    // where it really lies.
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_SYSDRUCK", std::wstring(L"6;10;"));
    nvkIsoManager::createNewIsoDictRec(L"MW");
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOST", std::wstring(L"30;40;"));
    nvkJigSetSetting(L"TRASSE_CURRENT_PARTS_ISOMAT", std::wstring(L"MW;MW;"));
    struct Case {
        double gap;
        double y;
        bool bridged;
    } cases[] = {{10.0, 200, false}, {10.001, 200, true}, {150, -200, true}, {0, -200, false}, {10, -200, false}};
    for (const Case& c : cases) {
        const std::string what = "gap " + std::to_string(c.gap) + " y " + std::to_string(c.y);
        const AcGePoint3d turn(1000, 0, 0);
        const AcDbObjectId reference = bendOutletAt(bend50, turn);
        const double inletX = turn.x + legOf(bend50) - legOf(bend100);
        const AcDbObjectId beside = bendOutletAt(bend100, AcGePoint3d(inletX - c.gap, c.y, 0));
        nvkPipeConstructData data;
        {
            nvkDbBogen* bend = nullptr;
            ASSERT_EQ(acdbOpenObject(bend, reference, AcDb::kForRead), Acad::eOk);
            data.setBasicData(26, *bend->getAnschluss(1), reference, 1, false);
            bend->close();
        }
        for (AcDbObjectId id : {pipe50, pipe100}) data.pipeRecords.append(id);
        for (AcDbObjectId id : {bend50, bend100}) data.bendRecords.append(id);
        data.previousParts.append(reference);
        data.previousParts.append(beside);
        StepJig jig;
        jig.setData(&data);
        ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1) << what;
        std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->previousParts.length(), 2);

        // The second line's bend at the turn lies on the side of its previous bend.
        const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
        ASSERT_EQ(bends.size(), 4u) << what;
        AcDbObjectId routeBend;
        for (AcDbObjectId id : bends) {
            nvkDbBogen* bend = nullptr;
            ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
            if (id != reference && id != beside && std::abs(bend->startPoint().y) > 1.0) routeBend = id;
            bend->close();
        }
        ASSERT_FALSE(routeBend.isNull()) << what;
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, routeBend, AcDb::kForRead), Acad::eOk);
        const AcGePoint3d inlet = bend->startPoint();
        const AcGePoint3d outlet = bend->endPoint();
        EXPECT_EQ(bend->getBezugTypeAt(0), kBezugAchse) << what;
        EXPECT_NEAR(bend->bezugOffsetAt(0).length(), 0.0, 1e-9) << what;
        EXPECT_NEAR(bend->isostaerke(), 40.0, 1e-9) << what;
        bend->close();
        EXPECT_TRUE(inlet.isEqualTo(AcGePoint3d(inletX, c.y, 0), AcGeTol(1e-6, 1e-9))) << what;

        // A gap above 10 gets a DN 100 pipe of the line, from the previous bend to the route bend.
        std::vector<AcDbObjectId> bridges;
        for (AcDbObjectId id : live<nvkDbRohr>()) {
            if (!next->previousParts.contains(id)) bridges.push_back(id);
        }
        ASSERT_EQ(bridges.size(), c.bridged ? 1u : 0u) << what;
        if (c.bridged) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, bridges.front(), AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(pipe->getPartRecId(), pipe100) << what;
            EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(inletX - c.gap, c.y, 0), AcGeTol(1e-6, 1e-9))) << what;
            EXPECT_TRUE(pipe->endPoint().isEqualTo(inlet, AcGeTol(1e-6, 1e-9))) << what;
            EXPECT_NEAR(pipe->getSystemDruckAt(0), 10.0, 1e-9) << what;
            // On its axis like the line's other parts (its previous bend names a corner of its
            // section, and the edge would keep the offset of the thickness it was made with).
            EXPECT_EQ(pipe->getBezugTypeAt(0), kBezugAchse) << what;
            EXPECT_NEAR(pipe->bezugOffsetAt(0).length(), 0.0, 1e-9) << what;
            EXPECT_NEAR(pipe->isostaerke(), 40.0, 1e-9) << what;
            pipe->close();
            expectJoinedToPartner(bridges.front(), 2, what + " bridge");
        }

        // The second line's riser goes up from its own bend.
        nvkDbRohr* riser = nullptr;
        ASSERT_EQ(acdbOpenObject(riser, next->previousParts[1], AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(riser->startPoint().isEqualTo(outlet, AcGeTol(1e-6, 1e-9))) << what;
        EXPECT_NEAR(riser->endPoint().z, 3000, 1e-9);
        riser->close();

        // Every port of the made parts is joined to its partner (the risers' tops stay open).
        for (AcDbObjectId id : bends) {
            if (id != reference && id != beside) expectJoinedToPartner(id, 2, what + " bend");
        }
        for (int i = 0; i < next->previousParts.length(); ++i)
            expectJoinedToPartner(next->previousParts[i], 1, what + " riser");
        eraseAllParts();
    }
}

namespace {

double pipeRadiusOf(AcDbObjectId row)
{
    nvkDbBogen bend;
    bend.setObjZeinh(1.0);
    bend.setDataWithStartPoint(row, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kPi / 2);
    return bend.rohrRadius();
}

// The bend at the turn (on the reference line's axis) and the second line's bend beside it.
void splitBends(const std::vector<AcDbObjectId>& bends, AcDbObjectId& turning, AcDbObjectId& routeBend)
{
    for (AcDbObjectId id : bends) {
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
        (std::abs(bend->startPoint().y) > 1.0 ? routeBend : turning) = id;
        bend->close();
    }
}

// The parts that are neither bend nor pipe: what the joining put between them.
void adaptersAmong(const std::vector<AcDbObjectId>& parts, std::vector<AcDbObjectId>& adapters)
{
    for (AcDbObjectId id : parts) {
        nvkDbConnectedObject* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
        if (!nvkDbBogen::cast(part) && !nvkDbRohr::cast(part)) adapters.push_back(id);
        part->close();
    }
}

// Each adapter joined on both ends; with adapters wanted, one of them on the bend's inlet and the
// pipe ending away from it. pipeEnd becomes the point of the adapter the pipe is joined to.
void expectAdaptersOnTheInlet(const std::vector<AcDbObjectId>& adapters, const AcGePoint3d& inlet,
                              AcDbObjectId routeBend, AcDbObjectId pipeId, bool wanted, AcGePoint3d& pipeEnd)
{
    int onBend = 0;
    for (AcDbObjectId id : adapters) {
        nvkDbConnectedObject* adapter = nullptr;
        ASSERT_EQ(acdbOpenObject(adapter, id, AcDb::kForRead), Acad::eOk);
        for (int k = 0; k < 2; ++k) {
            const NvkAnschluss* port = adapter->getAnschluss(k);
            if (port->getPosition().isEqualTo(inlet, AcGeTol(1e-6, 1e-9)) && port->getConBauteilId() == routeBend)
                ++onBend;
            if (port->getConBauteilId() == pipeId) pipeEnd = port->getPosition();
        }
        adapter->close();
        expectJoinedToPartner(id, 2, "adapter");
    }
    if (wanted) {
        EXPECT_EQ(onBend, 1) << "the adapters sit on the bend's inlet";
        EXPECT_GT(pipeEnd.distanceTo(inlet), 1.0);
    }
}

// The second line's riser goes up from its own bend: a DN 50 riser on the DN 100 bend starts
// behind the adapters the joining puts on the bend's outlet.
void expectRiserFromItsBend(AcDbObjectId riserId, const AcGePoint3d& outlet, AcDbObjectId routeBend,
                            bool behindAdapters)
{
    nvkDbRohr* riser = nullptr;
    ASSERT_EQ(acdbOpenObject(riser, riserId, AcDb::kForRead), Acad::eOk);
    if (behindAdapters) {
        EXPECT_NEAR(riser->startPoint().x, outlet.x, 1e-6);
        EXPECT_NEAR(riser->startPoint().y, outlet.y, 1e-6);
        EXPECT_GT(riser->startPoint().z, outlet.z + 1.0);
        EXPECT_NE(riser->getAnschluss(0)->getConBauteilId(), routeBend);
    } else {
        EXPECT_TRUE(riser->startPoint().isEqualTo(outlet, AcGeTol(1e-6, 1e-9)));
    }
    EXPECT_NEAR(riser->endPoint().z, 3000, 1e-9);
    riser->close();
}

}  // namespace

TEST_F(DrawPartsTest, HeightChangeAfterRoutePipesJoinsEachPipeToItsBendOnItsOwnSide)
{
    // Two lines run along X and end in straight pipes; the reference line (DN 50) ends at the
    // turn. The second line lies 200 to the left by the route definition, but its pipe may lie
    // on the right; with its bottoms or tops kept level it lies higher or lower by the
    // difference of the pipe radii. The real joining puts an adapter between a DN 50 pipe and a
    // DN 100 bend.
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;"));
    const double lift = pipeRadiusOf(bend100) - pipeRadiusOf(bend50);
    ASSERT_GT(lift, 1.0);
    struct Case {
        const char* name;
        double y;  // where the second line's pipe lies
        int edge;
        double z;  // its height
        bool adapter;
    } cases[] = {
        {"beside, axes level", 200, 0, 0, false},
        {"other side, axes level", -200, 0, 0, false},
        {"bottoms level", 200, 1, lift, false},
        {"tops level", -200, 2, -lift, false},
        {"adapter between pipe and bend", 200, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId reference = pipeAlongX(pipe50, 0);
        const AcDbObjectId second = pipeAlongX(c.adapter ? pipe50 : pipe100, c.y, c.z);
        nvkPipeConstructData data;
        atEndOf(data, reference, 27);
        for (AcDbObjectId id : {pipe50, c.adapter ? pipe50 : pipe100}) data.pipeRecords.append(id);
        for (AcDbObjectId id : {bend50, bend100}) data.bendRecords.append(id);
        data.previousParts.append(reference);
        data.previousParts.append(second);
        data.referenceEdge = c.edge;
        StepJig jig;
        jig.setData(&data);
        ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1);
        std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->previousParts.length(), 2);

        // The second line's bend lies where its pipe is, its inlet at the pipe's height.
        AcDbObjectId turning, routeBend;
        ASSERT_NO_FATAL_FAILURE(splitBends(live<nvkDbBogen>(), turning, routeBend));
        ASSERT_FALSE(routeBend.isNull() || turning.isNull());
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, routeBend, AcDb::kForRead), Acad::eOk);
        const AcGePoint3d inlet = bend->startPoint();
        const AcGePoint3d outlet = bend->endPoint();
        bend->close();
        const double inletX = 1000 + legOf(bend50) - legOf(bend100);
        EXPECT_TRUE(inlet.isEqualTo(AcGePoint3d(inletX, c.y, c.z), AcGeTol(1e-6, 1e-9)))
            << inlet.x << "," << inlet.y << "," << inlet.z;

        // The pipe ends at the bend, or at the adapter that sits on the bend.
        std::vector<AcDbObjectId> adapters;
        ASSERT_NO_FATAL_FAILURE(adaptersAmong(live<nvkDbConnectedObject>(), adapters));
        // (The sample set steps DN 50 up to DN 100 through more than one reducer.)
        EXPECT_EQ(adapters.empty(), !c.adapter);
        AcGePoint3d pipeEnd = inlet;
        ASSERT_NO_FATAL_FAILURE(expectAdaptersOnTheInlet(adapters, inlet, routeBend, second, c.adapter, pipeEnd));
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, second, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(pipe->endPoint().isEqualTo(pipeEnd, AcGeTol(1e-6, 1e-9)))
            << pipe->endPoint().x << "," << pipe->endPoint().y << "," << pipe->endPoint().z;
        EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(0, c.y, c.z)));
        pipe->close();
        ASSERT_EQ(acdbOpenObject(pipe, reference, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(pipe->endPoint().isEqualTo(AcGePoint3d(1000, 0, 0), AcGeTol(1e-6, 1e-9)));
        pipe->close();

        ASSERT_NO_FATAL_FAILURE(expectRiserFromItsBend(next->previousParts[1], outlet, routeBend, c.adapter));

        // Every port of the made parts is joined to its partner (the risers' tops stay open).
        expectJoinedToPartner(turning, 2, "turning bend");
        expectJoinedToPartner(routeBend, 2, "route bend");
        for (AcDbObjectId id : {reference, second}) {
            nvkDbRohr* joined = nullptr;
            ASSERT_EQ(acdbOpenObject(joined, id, AcDb::kForRead), Acad::eOk);
            EXPECT_TRUE(joined->getAnschluss(1)->isConnected());
            joined->close();
        }
        for (int i = 0; i < next->previousParts.length(); ++i)
            expectJoinedToPartner(next->previousParts[i], 1, "riser");
        eraseAllParts();
    }
}

TEST_F(DrawPartsTest, AHeightChangeSmallerThanTheTurningBendIsRefusedAndDrawsNothing)
{
    // The DN 50 bend rises 76 to its outlet: a target below that, or less than the shortest pipe
    // beyond it, would stand the riser back down inside the bend.
    const struct {
        double z;
        bool drawn;
    } cases[] = {{10, false}, {76, false}, {85.9, false}, {86, true}, {-10, false}, {-86, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId pipe = pipeAlongX(pipe50, 0);
        nvkPipeConstructData data;
        turnAtEndOf(data, pipe);
        StepJig jig;
        jig.setData(&data);
        EXPECT_EQ(nvkDrawTrasseParts(&jig, c.z), c.drawn ? 1 : 0);
        std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
        EXPECT_EQ(live<nvkDbBogen>().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(live<nvkDbRohr>().size(), c.drawn ? 2u : 1u);
        EXPECT_EQ(nvkMessageBoxes::records().size(), c.drawn ? 0u : 1u);
        if (c.drawn) {
            nvkDbRohr* riser = nullptr;
            ASSERT_EQ(acdbOpenObject(riser, next->connectionOwner, AcDb::kForRead), Acad::eOk);
            EXPECT_NEAR(std::fabs(riser->endPoint().z - riser->startPoint().z), 10.0, 1e-6);
            riser->close();
        }
        nvkDbRohr* previous = nullptr;
        ASSERT_EQ(acdbOpenObject(previous, pipe, AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(previous->endPoint().x, 1000.0, 1e-6) << "the previous pipe as it was";
        previous->close();
        eraseAllParts();
    }
}

TEST_F(DrawPartsTest, EveryRiserStandsStraightOnItsOwnLinesBendWhicheverSideTheLineLies)
{
    // Three lines turned up at the end of the reference line: the second 200 to the left (+Y) as
    // the route says, the third one's pipe on the other side (450 to the right), so its bend
    // lies there too. Each line's riser stands straight up from its own bend's outlet to the
    // height; none leans across to the side another line lies on.
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;250:HZ:VL;"));
    const AcDbObjectId reference = pipeAlongX(pipe50, 0);
    const AcDbObjectId left = pipeAlongX(pipe50, 200);
    const AcDbObjectId right = pipeAlongX(pipe50, -450);
    nvkPipeConstructData data;
    atEndOf(data, reference, 27);
    for (int i = 0; i < 3; ++i) {
        data.pipeRecords.append(pipe50);
        data.bendRecords.append(bend50);
    }
    for (AcDbObjectId id : {reference, left, right}) data.previousParts.append(id);
    StepJig jig;
    jig.setData(&data);
    ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1);
    std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->previousParts.length(), 3);
    const double sides[] = {0.0, 200.0, -450.0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        nvkDbRohr* riser = nullptr;
        ASSERT_EQ(acdbOpenObject(riser, next->previousParts[i], AcDb::kForRead), Acad::eOk);
        const AcGePoint3d start = riser->startPoint(), end = riser->endPoint();
        const AcDbObjectId bendId = riser->getAnschluss(0)->getConBauteilId();
        riser->close();
        EXPECT_NEAR(end.z, 3000.0, 1e-9);
        EXPECT_NEAR(end.x, start.x, 1e-9);
        EXPECT_NEAR(end.y, start.y, 1e-9);
        EXPECT_NEAR(start.y, sides[i], 1e-6);
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, bendId, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(bend->getAnschluss(1)->getPosition().isEqualTo(start));
        bend->close();
    }
}

TEST_F(DrawPartsTest, AHeightChangeBehindAPipeThatNeedsAnAdapterJoinsEveryPartThroughIt)
{
    // The previous pipe's ends are threaded (the sample set's hose row stands for such a pipe),
    // the bends welded: the joining puts an adapter between them. Turned up to 3000, the run
    // goes pipe, adapter, bend (and the riser, through an adapter where it needs one), every
    // part joined to the next at one place; only the pipe's start and the riser's top are
    // free. The turning bend used to lie over the adapter at the pipe's end, the route's
    // first line kept a second one hanging from the pipe.
    const std::wstring setName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
    ASSERT_NE(set, nullptr);
    const AcDbObjectId setId = set->objectId();
    set->close();
    const AcDbObjectId threaded = TestDrawing::row(drawing.table(setId, L"RWB_SCHLAUCH"), 50);
    ASSERT_FALSE(threaded.isNull());
    struct Case {
        const char* name;
        const wchar_t* route;
        bool atCorner;
        int lines;
    };
    const Case cases[] = {{"a plain run", L"", false, 1},
                          {"a plain run, the bend at the corner", L"", true, 1},
                          {"a one-line route", L"0:HZ:VL;", false, 1},
                          {"a two-line route", L"0:HZ:VL;200:HZ:RL;", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring(c.route));
        const bool route = *c.route != 0;
        const AcDbObjectId previous = pipeAlongX(threaded, 0);
        nvkPipeConstructData data;
        atEndOf(data, previous, route ? 27 : 6);
        for (int line = 0; line < c.lines; ++line) {
            data.pipeRecords.append(threaded);
            data.bendRecords.append(bend50);
            if (route) data.previousParts.append(line == 0 ? previous : pipeAlongX(threaded, 200.0 * line));
        }
        data.axisPoint = c.atCorner;
        StepJig jig;
        jig.setData(&data);
        ASSERT_EQ(nvkDrawTrasseParts(&jig, 3000), 1);
        std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
        ASSERT_NE(next, nullptr);
        std::vector<AcGePoint3d> free;
        int broken = 0;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            nvkDbConnectedObject* part = nullptr;
            if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
            for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* port = part->getAnschluss(k);
                if (!port->isConnected()) {
                    free.push_back(port->getPosition());
                    continue;
                }
                nvkDbConnectedObject* partner = nullptr;
                if (acdbOpenObject(partner, port->getConBauteilId(), AcDb::kForRead) != Acad::eOk) {
                    ++broken;
                    continue;
                }
                const NvkAnschluss* back = partner->getAnschluss(port->getConAnsNr());
                if (!back || back->getConBauteilId() != id || back->getConAnsNr() != k ||
                    back->getPosition().distanceTo(port->getPosition()) > 1e-6)
                    ++broken;
                partner->close();
            }
            part->close();
        }
        EXPECT_EQ(broken, 0);
        // Each line's pipe start and riser top.
        ASSERT_EQ(free.size(), 2u * c.lines);
        int tops = 0;
        for (const AcGePoint3d& at : free) tops += std::abs(at.z - 3000.0) < 1e-9 ? 1 : 0;
        EXPECT_EQ(tops, c.lines);
        EXPECT_GE(live<nvkDbUebergang>().size(), 1u);
        eraseAllParts();
    }
}

namespace {

// A parts set of welded DN 50 pipes whose bends come in the given tables, each holding fixed
// rows of the given angles for DN 50; the first bend table is the last used one.
std::string turnSetText(int number, const std::vector<std::vector<double>>& tables)
{
    std::string text = "#PRD 1\n[Hoehenwechsel " + std::to_string(number) + "]\n  ID=TST_HW" + std::to_string(number) +
                       "\n  NAME=Hoehenwechsel " + std::to_string(number) +
                       "\n  GEWERK=Piping\n  HERSTELLER=Test\n  HERSTELLER_KZ=TST\n  KDX=TST\n  PN_MIN=1\n  PN_MAX=40\n"
                       "  [DEFAULT]\n    VERBINDUNG_A=1\n    VERBINDUNG_E=1\n    VERBINDUNG_T=1\n  [/DEFAULT]\n"
                       "  [VERBINDUNGSTYPEN]\n    1=1\n    2=3\n    3=2\n  [/VERBINDUNGSTYPEN]\n"
                       "  [TST_ROHR]\n    TABELLENART=Rohre rawData V2\n    GRUPPE=Rohre\n    PN_MIN=1\n    PN_MAX=40\n"
                       "    [DATEN]\n      L1=R-50:50:60.3:0:2.9:4.105:0:6000:0:0:0:0:0:0:0:0:SE:SE\n    [/DATEN]\n"
                       "  [/TST_ROHR]\n";
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const std::string id = "TST_BOGEN" + std::to_string(t);
        text += "  [" + id + "]\n    TABELLENART=feste Boegen\n    GRUPPE=Boegen\n    PN_MIN=1\n    PN_MAX=40\n" +
                "    [DATEN]\n      [L1]\n        L1=50:60.3:2.9\n";
        for (double angle : tables[t]) {
            char row[96];
            std::snprintf(row, sizeof row, "        L2=B%g-50:%g:0.4:76:0:0:0:0:0:0:60.3:60.3:0\n", angle, angle);
            text += row;
        }
        text += "      [/L1]\n    [/DATEN]\n  [/" + id + "]\n";
    }
    return text + "[/Hoehenwechsel " + std::to_string(number) + "]\n";
}

// A step jig whose part is the given bend (the bend prompt), or none (the pipe prompt).
class BendStepJig : public nvkPipeBaseJigger {
public:
    explicit BendStepJig(nvkDbBogen* bend) : m_bend(bend) { setStepServices(&m_services); }
    AcDbEntity* entity() const override { return m_bend; }

private:
    nvkDbBogen* m_bend;
    nvkPipeStepServices m_services = nvkTestStepServices();
};

}  // namespace

TEST_F(DrawPartsTest, AHeightChangeTurnsWithABendOfTheRightAngleOrIsRefused)
{
    // Whatever angle was used last, the turn up to the height is a right angle: its bend comes
    // from the row nearest 90 degrees in any bend table of the set (87.5 still stands the riser
    // up), and a set with nothing near it refuses the step with a message and draws nothing. A
    // 45 degree bend used to stand the riser on its slanted outlet.
    struct Case {
        const char* name;
        double lastUsed;
        std::vector<std::vector<double>> tables;
        double angle;  // degrees; 0: refused
    };
    // No tables: the sample steel set, its 45 degree table the last used one.
    const Case cases[] = {
        {"the sample set, last 45", 45, {}, 90},
        {"45 only, last 45", 45, {{45}}, 0},
        {"45 only, last 90", 90, {{45}}, 0},
        {"45 and 90 in two tables, last 45", 45, {{45}, {90}}, 90},
        {"45 and 90 in two tables, last 90", 90, {{45}, {90}}, 90},
        {"45 and 90 in one table, last 45", 45, {{45, 90}}, 90},
        {"87.5 only, last 87.5", 87.5, {{87.5}}, 87.5},
        {"87.5 only, last 90", 90, {{87.5}}, 87.5},
    };
    enum class Mode { PipePrompt, BendPrompt, Route };
    AcDbObjectId sampleSet;
    {
        nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(
            nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L""), nullptr, AcDb::kForRead);
        ASSERT_NE(set, nullptr);
        sampleSet = set->objectId();
        set->close();
    }
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        const bool sample = c.tables.empty();
        AcDbObjectId setId = sampleSet;
        if (!sample) {
            const std::filesystem::path file =
                std::filesystem::path(home) / ("turn_set_" + std::to_string(number) + ".prd");
            std::ofstream(file) << turnSetText(number, c.tables);
            std::vector<std::wstring> problems;
            setId = nvkPartsSetsManager::instance()->loadPartsSetFromFile(file.wstring(), drawing.db(), &problems);
        }
        ASSERT_FALSE(setId.isNull()) << c.name;
        const AcDbObjectId pipeTable = drawing.table(setId, sample ? L"RWB_ROHR" : L"TST_ROHR");
        const AcDbObjectId pipeRow = TestDrawing::row(pipeTable, 50);
        const AcDbObjectId bendTable = drawing.table(setId, sample ? L"RWB_BOGEN45_3D" : L"TST_BOGEN0");
        ASSERT_FALSE(pipeRow.isNull() || bendTable.isNull()) << c.name;
        {
            AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
            ASSERT_EQ(set.openStatus(), Acad::eOk);
            set->setLruDictFor(L"Rohre", pipeTable);
            set->setLruDictFor(L"Boegen", bendTable);
        }
        nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", nvkPartsSetsManager::instance()->partsSetName(setId));
        nvkJigSetSetting(L"3DT_CURRENT_L2_DATA_Boegen", c.lastUsed);
        // The row the last used angle led to in the first table.
        const double firstAngle = sample ? 45.0 : c.tables.front().front();
        const AcDbObjectId lastRow =
            sample ? TestDrawing::row(bendTable, 50) : TestDrawing::row(bendTable, {50, firstAngle});
        ASSERT_FALSE(lastRow.isNull()) << c.name;
        for (Mode mode : {Mode::PipePrompt, Mode::BendPrompt, Mode::Route}) {
            SCOPED_TRACE(std::string(c.name) + (mode == Mode::PipePrompt   ? ", pipe prompt"
                                                : mode == Mode::BendPrompt ? ", bend prompt"
                                                                           : ", two-line route"));
            nvkDialogs::clearActions();
            for (int i = 0; i < 4; ++i) nvkDialogs::queueAction(L"27260 click IDOK");
            HostLog::instance().clear();
            nvkJigSetSetting(L"TRASSE_DEF", std::wstring(mode == Mode::Route ? L"0:HZ:VL;200:HZ:RL;" : L""));
            const AcDbObjectId previous = pipeAlongX(pipeRow, 0);
            nvkPipeConstructData data;
            atEndOf(data, previous, mode == Mode::Route ? 27 : 6);
            const int lines = mode == Mode::Route ? 2 : 1;
            for (int line = 0; line < lines; ++line) {
                data.pipeRecords.append(pipeRow);
                data.bendRecords.append(lastRow);
                if (mode == Mode::Route) data.previousParts.append(line == 0 ? previous : pipeAlongX(pipeRow, 200));
            }
            std::unique_ptr<nvkDbBogen> own;
            if (mode == Mode::BendPrompt) {
                own = std::make_unique<nvkDbBogen>();
                own->setObjZeinh(1.0);
                own->setSystemDruckAt(0, 16.0);
                own->setDataWithStartPoint(lastRow, AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis,
                                           AcGeVector3d::kZAxis, firstAngle * kDeg);
            }
            BendStepJig jig(own.get());
            jig.setData(&data);
            const int drawn = nvkDrawTrasseParts(&jig, 2500);
            std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
            const bool refused = c.angle == 0;
            EXPECT_EQ(drawn, refused ? 0 : 1);
            const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
            const std::vector<AcDbObjectId> pipes = live<nvkDbRohr>();
            const std::string refusal = "Im Teilesatz gibt es keinen Bogen für den Höhenwechsel (90°).";
            const bool message = HostLog::instance().text().find(refusal) != std::string::npos;
            EXPECT_EQ(message, refused);
            if (refused) {
                EXPECT_TRUE(bends.empty());
                EXPECT_EQ(pipes.size(), static_cast<std::size_t>(lines)) << "only the previous pipes";
                nvkDbRohr* pipe = nullptr;
                ASSERT_EQ(acdbOpenObject(pipe, previous, AcDb::kForRead), Acad::eOk);
                EXPECT_TRUE(pipe->endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
                EXPECT_FALSE(pipe->getAnschluss(1)->isConnected());
                pipe->close();
            } else {
                EXPECT_EQ(bends.size(), static_cast<std::size_t>(lines));
                EXPECT_EQ(pipes.size(), static_cast<std::size_t>(2 * lines));
                for (AcDbObjectId id : bends) {
                    nvkDbBogen* bend = nullptr;
                    ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
                    EXPECT_NEAR(bend->angle(), c.angle * kDeg, 1e-9);
                    const NvkAnschluss* outlet = bend->getAnschluss(1);
                    EXPECT_TRUE(outlet->isConnected());
                    const AcDbObjectId riserId = outlet->getConBauteilId();
                    const AcGePoint3d top = outlet->getPosition();
                    bend->close();
                    nvkDbRohr* riser = nullptr;
                    ASSERT_EQ(acdbOpenObject(riser, riserId, AcDb::kForRead), Acad::eOk);
                    EXPECT_TRUE(riser->startPoint().isEqualTo(top));
                    EXPECT_NEAR(riser->endPoint().z, 2500.0, 1e-9);
                    riser->close();
                }
            }
            eraseAllParts();
        }
    }
}

TEST_F(DrawPartsTest, ARefusedHeightChangeBehindAThreadedPipeLeavesNoAdapterOfIt)
{
    // The bend's preparation puts an adapter between the threaded pipe and the welded bend;
    // with only 45 degree bends the step is refused, and the adapter goes with it.
    const std::filesystem::path file = std::filesystem::path(home) / "turn_set_threaded.prd";
    std::ofstream(file) << turnSetText(99, {{45}});
    std::vector<std::wstring> problems;
    const AcDbObjectId setId =
        nvkPartsSetsManager::instance()->loadPartsSetFromFile(file.wstring(), drawing.db(), &problems);
    ASSERT_FALSE(setId.isNull());
    BuiltPartsSet set(setId);
    const AcDbObjectId threaded = set.addPipeRow(L"TST_GEWINDEROHR", 50, 60.3, 2);
    ASSERT_FALSE(set.addAdapterRow(L"TST_ADAPTER", 50, 60.3, 3, 1, 50).isNull());
    set.setLastUsed(L"Boegen", drawing.table(setId, L"TST_BOGEN0"));
    nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", nvkPartsSetsManager::instance()->partsSetName(setId));
    nvkJigSetSetting(L"3DT_CURRENT_L2_DATA_Boegen", 45.0);
    nvkDialogs::clearActions();
    for (int i = 0; i < 4; ++i) nvkDialogs::queueAction(L"27260 click IDOK");
    const AcDbObjectId previous = pipeAlongX(threaded, 0);
    nvkPipeConstructData data;
    atEndOf(data, previous, 6);
    StepJig jig;
    jig.setData(&data);
    EXPECT_EQ(nvkDrawTrasseParts(&jig, 2500), 0);
    std::unique_ptr<nvk3dBaseConstructData> next(jig.nextData());
    EXPECT_TRUE(live<nvkDbBogen>().empty());
    EXPECT_TRUE(live<nvkDbUebergang>().empty());
    EXPECT_EQ(live<nvkDbRohr>().size(), 1u);
    nvkDbRohr* pipe = nullptr;
    ASSERT_EQ(acdbOpenObject(pipe, previous, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(pipe->getAnschluss(1)->isConnected());
    pipe->close();
}
