// The start of a route pass from existing route pipes: a continued route ("WEITER") and the tee
// connection of a route ("TSTUECK") with plain tees or the bypass.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "HostInput.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkGewerkeManager.h"
#include "nvkPartsSet.h"
#include "nvkUebergangSearch.h"
#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkJigSettings.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeRouteStart.h"
#include "nvkRouteSelection.h"
#include "nvkTrasseDrawParts.h"
#include "nvkTrasseLines.h"
#include "route_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A jig that drags nothing: the height change prepares its own parts.
class HeightJig : public nvkPipeBaseJigger {};

class RouteStartTest : public RouteFixture {
protected:
    // Answers the route prompt with the keyword, selects the pipes and ends the selection.
    void select(const wchar_t* keyword, std::initializer_list<AcDbObjectId> pipes)
    {
        HostInput::instance().clear();
        HostInput::instance().push(keyword);
        for (AcDbObjectId id : pipes) HostInput::instance().push(id.handle().text());
        HostInput::instance().pushEnter();
    }
    std::unique_ptr<nvk3dBaseConstructData> start() { return std::unique_ptr<nvk3dBaseConstructData>(nvkPipeRouteStartData(nullptr)); }

    // Two lines 200 apart along X: pipes a0, a1 from 0 to 1000, the selected pipes p0, p1 from
    // 1000 to 2000 joined to them; with `beyond`, p1 is joined at its end to c1 as well.
    void twoLines(bool beyond, double spacing = 200.0)
    {
        for (int k = 0; k < 2; ++k) {
            a[k] = pipeAlongX(pipe50, spacing * k, 0, 0, 1000);
            p[k] = pipeAlongX(pipe50, spacing * k, 0, 1000, 2000);
            nvkJoinPorts(a[k], 1, p[k], 0);
        }
        c1 = beyond ? pipeAlongX(pipe50, 200, 0, 2000, 3000) : AcDbObjectId();
        if (beyond) nvkJoinPorts(p[1], 1, c1, 0);
    }

    static bool portJoined(AcDbObjectId part, int port)
    {
        nvkDbConnectedObject* object = nullptr;
        if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) return false;
        const NvkAnschluss* c = object->getAnschluss(port);
        const bool joined = c && c->isConnected();
        object->close();
        return joined;
    }
    // Every port of every live part of the drawing is joined, apart from the listed ones.
    void expectAllJoinedBut(const std::vector<std::pair<AcDbObjectId, int>>& free)
    {
        for (AcDbObjectId id : live<nvkDbConnectedObject>()) {
            nvkDbConnectedObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
            for (int i = 0; i < object->anschlussAnzahl(false); ++i) {
                bool expectFree = false;
                for (const auto& f : free) expectFree = expectFree || (f.first == id && f.second == i);
                const NvkAnschluss* c = object->getAnschluss(i);
                EXPECT_EQ(c->isConnected(), !expectFree) << id.handle().text() << " port " << i;
                if (c->isConnected()) {
                    // The partner points back and lies on the port.
                    nvkDbConnectedObject* partner = nullptr;
                    ASSERT_EQ(acdbOpenObject(partner, c->getConBauteilId(), AcDb::kForRead), Acad::eOk);
                    const NvkAnschluss* back = partner->getAnschluss(c->getConAnsNr());
                    EXPECT_EQ(back->getConBauteilId(), id);
                    EXPECT_NEAR(back->getPosition().distanceTo(c->getPosition()), 0.0, 1e-6);
                    partner->close();
                }
            }
            object->close();
        }
    }

    AcDbObjectId a[2], p[2], c1;
};

}  // namespace

TEST_F(RouteStartTest, EnterAtTheStartEndsTheCommandAndAStartFarOutIsRefused)
{
    // Enter ends the command with nothing drawn (it used to ask again for ever); the next
    // answer is left unread.
    HostInput::instance().clear();
    HostInput::instance().pushEnter();
    HostInput::instance().push(L"0,0,0");
    std::unique_ptr<nvk3dBaseConstructData> data = start();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getConstructItem(), kItemEnd);
    EXPECT_EQ(HostInput::instance().queued(), 1u);
    // A start beyond the drawing's range is refused with a message and asked again.
    HostInput::instance().clear();
    HostLog::instance().clear();
    HostInput::instance().push(L"1e300,1e300");
    HostInput::instance().push(L"*CANCEL*");
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(HostLog::instance().errors().size(), 1u);
    HostLog::instance().clear();
    // A point of no number is no start either: asked again, nothing used.
    HostInput::instance().clear();
    HostInput::instance().push(L"nan,nan");
    HostInput::instance().push(L"*CANCEL*");
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    HostLog::instance().clear();
}

TEST_F(RouteStartTest, SpacingsAreMeasuredAcrossTheRouteAndWrittenAsWholeUnits)
{
    // Beside each other (in the reference's plane of direction and normal: above each other).
    struct Case {
        AcGeVector3d across;
    } cases[] = {{AcGeVector3d::kYAxis}, {AcGeVector3d::kZAxis}};
    for (const Case& c : cases) {
        eraseAllParts();
        auto at = [&](double d) {
            const AcGeVector3d o = c.across * d;
            return pipeAlongX(pipe50, o.y, o.z);
        };
        const AcDbObjectId reference = at(0), far = at(150), near = at(120.4);
        select(L"WEITER", {reference, far, near});
        std::unique_ptr<nvk3dBaseConstructData> data = start();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), kItemRoutePipes);
        EXPECT_EQ(nvkJigSettingText(L"TRASSE_DEF", L""), L"0::;120::;30::;");
        // No neighbours: the route goes on from the reference pipe's start.
        EXPECT_FALSE(data->connected);
        EXPECT_TRUE(data->startPoint.isEqualTo(AcGePoint3d(0, 0, 0)));
        EXPECT_EQ(data->pipeRecords.length(), 3);
        EXPECT_EQ(data->bendRecords.length(), 3);
    }
}

TEST_F(RouteStartTest, APipeWhoseLayerDoesNotOpenIsLeftOutOfEveryList)
{
    // Layers of the layer scheme (storey, plant, trade, plan type, component, medium): the
    // route takes the trade's and medium's record codes from the name, not the storey.
    nvkGewerkeManager::instance()->setRecords({nvkGewerkRecord(L"HZ", L"S", L"Heizung", {L"VL", L"RL"})});
    nvkMedienManager::instance()->setRecords(
        {nvkGewerkRecord(L"VL", L"HZV", L"Vorlauf", {}), nvkGewerkRecord(L"RL", L"HZR", L"Rücklauf", {})});
    AcDbObjectId layers[2];
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(drawing.db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        const wchar_t* names[2] = {L"EG_A1_S_01_ROHRE_HZV", L"EG_A1_S_01_ROHRE_HZR"};
        for (int i = 0; i < 2; ++i) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(names[i]);
            ASSERT_EQ(table->add(layers[i], record), Acad::eOk);
            record->close();
        }
        table->close();
    }
    const AcDbObjectId pipes[3] = {pipeAlongX(pipe50, 0), pipeAlongX(pipe50, 200), pipeAlongX(pipe50, 500)};
    const double pressures[3] = {6, 10, 16};
    const AcDbObjectId layerOf[3] = {layers[0], layers[1], layers[0]};
    for (int i = 0; i < 3; ++i) {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, pipes[i], AcDb::kForWrite), Acad::eOk);
        pipe->setSystemDruckAt(0, pressures[i]);
        ASSERT_EQ(pipe->setLayer(layerOf[i]), Acad::eOk);
        pipe->close();
    }
    // The middle pipe's layer goes away.
    AcDbObject* gone = nullptr;
    ASSERT_EQ(acdbOpenObject(gone, layers[1], AcDb::kForWrite), Acad::eOk);
    gone->erase();
    gone->close();
    select(L"WEITER", {pipes[0], pipes[1], pipes[2]});
    std::unique_ptr<nvk3dBaseConstructData> data = start();
    ASSERT_NE(data, nullptr);
    // With a trade the route's working lists carry its code.
    EXPECT_EQ(nvkJigSettingText(L"TRASSE_CURRENT_PARTS_SYSDRUCK_TEMPHZ", L""), L"6;16;");
    EXPECT_EQ(nvkJigSettingText(L"TRASSE_DEF", L""), L"0:HZ:VL;500:HZ:VL;");
    EXPECT_EQ(data->pipeRecords.length(), 2);
    EXPECT_EQ(data->bendRecords.length(), 2);
    EXPECT_FALSE(pipes[1].isErased()) << "a pipe left out of the route stays";
}

TEST_F(RouteStartTest, ReferenceEdgeFromTheLevelsOfTheBundle)
{
    double r50 = 0, r100 = 0;
    {
        const AcDbObjectId a50 = pipeAlongX(pipe50, 0), a100 = pipeAlongX(pipe100, 300);
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, a50, AcDb::kForRead), Acad::eOk);
        r50 = pipe->radius();
        pipe->close();
        ASSERT_EQ(acdbOpenObject(pipe, a100, AcDb::kForRead), Acad::eOk);
        r100 = pipe->radius();
        pipe->close();
        ASSERT_GT(r100, r50);
    }
    struct Case {
        const char* name;
        double z100;  // height of the DN 100 axis, the DN 50 axis at 0
        int edge;
    } cases[] = {{"axes level", 0.0, 0}, {"bottoms level", r100 - r50, 1}, {"tops level", r50 - r100, 2},
                 {"nothing level", 500.0, 0}};
    for (const Case& c : cases) {
        eraseAllParts();
        const AcDbObjectId small = pipeAlongX(pipe50, 0), large = pipeAlongX(pipe100, 300, c.z100);
        select(L"WEITER", {small, large});
        std::unique_ptr<nvk3dBaseConstructData> data = start();
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->referenceEdge, c.edge) << c.name;
    }
}

TEST_F(RouteStartTest, ContinuedRouteGoesOnFromTheNeighboursJoinedToThem)
{
    // The new segment ends in a turn of the route bend step, or in a height change at its end.
    for (const bool heightChange : {false, true}) {
        eraseAllParts();
        twoLines(false);
        select(L"WEITER", {p[0], p[1]});
        std::unique_ptr<nvk3dBaseConstructData> data = start();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), kItemRoutePipes);
        ASSERT_TRUE(data->connected);
        EXPECT_EQ(data->connectionOwner, a[0]);
        EXPECT_EQ(data->connectionIndex, 1);
        EXPECT_FALSE(data->axisPoint);
        ASSERT_EQ(data->previousParts.length(), 1);
        EXPECT_EQ(data->previousParts[0], a[1]);
        // The selected pipes are gone and their neighbours free again.
        EXPECT_TRUE(p[0].isErased() && p[1].isErased());
        EXPECT_FALSE(portJoined(a[0], 1));
        EXPECT_FALSE(portJoined(a[1], 1));

        // The route pass draws the segment again from the neighbours.
        nvkDrawTrasseRohrJigger pipes;
        pipes.setData(data.get());
        ASSERT_TRUE(pipes.createStepPart());
        pipes.updateMenuStates();
        pipes.applySample(AcGePoint3d(2500, 0, 0));
        pipes.updateGeometry();
        ASSERT_EQ(pipes.handleDragResult(0), 1);
        pipes.endStep();
        std::unique_ptr<nvk3dBaseConstructData> turn(pipes.nextData());
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(turn->getConstructItem(), kItemRouteBends);
        std::unique_ptr<nvk3dBaseConstructData> next;
        if (heightChange) {
            HeightJig jig;
            jig.setData(turn.get());
            ASSERT_EQ(nvkDrawTrasseParts(&jig, 2000.0), 1);
            next.reset(jig.nextData());
        } else {
            nvkDrawTrasseBogenJigger bends;
            bends.setData(turn.get());
            ASSERT_TRUE(bends.createStepPart());
            bends.updateMenuStates();
            bool turned = false;
            for (int k = 0; k < 4 && !turned; ++k) {
                bends.applyAngleSample(k * kPi / 2);
                bends.update();
                turned = bends.referenceBend()->ausgangVec().normal().dotProduct(AcGeVector3d::kYAxis) > 1 - 1e-9;
            }
            ASSERT_TRUE(turned);
            ASSERT_EQ(bends.handleDragResult(0), 1);
            bends.endStep();
            next.reset(bends.nextData());
        }
        ASSERT_NE(next, nullptr);
        // New pipes from the old neighbours to the new bends (and risers after them): every port
        // is joined but the old pipes' starts and the open ends of the run.
        const std::vector<AcDbObjectId> newBends = live<nvkDbBogen>();
        ASSERT_EQ(newBends.size(), 2u);
        std::vector<std::pair<AcDbObjectId, int>> free = {{a[0], 0}, {a[1], 0}};
        if (heightChange) {
            ASSERT_EQ(live<nvkDbRohr>().size(), 6u);
            for (int i = 0; i < next->previousParts.length(); ++i) free.push_back({next->previousParts[i], 1});
        } else {
            ASSERT_EQ(live<nvkDbRohr>().size(), 4u);
            for (AcDbObjectId bend : newBends) free.push_back({bend, 1});
        }
        expectAllJoinedBut(free);
    }
}

TEST_F(RouteStartTest, TeeConnectionSetsPlainTeesAndTheRouteGoesOnFromTheirBranches)
{
    // "TSTUECK", or "WEITER" over a pipe joined at both ends, which switches to the tee connection.
    struct Case {
        const wchar_t* keyword;
        bool beyond;
    } cases[] = {{L"TSTUECK", false}, {L"WEITER", true}};
    for (const Case& c : cases) {
        eraseAllParts();
        twoLines(c.beyond);
        select(c.keyword, {p[0], p[1]});
        // The station 500 along the first pipe (UCS: X across the route, Y along it; a point
        // off its axis is asked again), a branch straight up out of the route's plane.
        HostInput::instance().push(L"30,500");
        HostInput::instance().push(L"0,500");
        HostInput::instance().push(L"@0,0,1000");
        std::unique_ptr<nvk3dBaseConstructData> data = start();
        ASSERT_NE(data, nullptr) << c.keyword;
        EXPECT_TRUE(p[0].isErased() && p[1].isErased());
        const std::vector<AcDbObjectId> tees = live<nvkDbTStueck>();
        ASSERT_EQ(tees.size(), 2u);
        EXPECT_EQ(live<nvkDbRohr>().size(), c.beyond ? 7u : 6u);
        ASSERT_TRUE(data->connected);
        EXPECT_EQ(data->getConstructItem(), kItemRoutePipes);
        EXPECT_EQ(data->connectionIndex, 2);
        EXPECT_TRUE(data->connection.getNormal().isCodirectionalTo(AcGeVector3d::kZAxis));
        ASSERT_EQ(data->previousParts.length(), 1);
        for (AcDbObjectId tee : tees) {
            nvkDbTStueck* t = nullptr;
            ASSERT_EQ(acdbOpenObject(t, tee, AcDb::kForRead), Acad::eOk);
            EXPECT_NEAR(t->axisPoint().x, 1500, 1e-6);
            EXPECT_TRUE(t->branchDirection().isCodirectionalTo(AcGeVector3d::kZAxis));
            t->close();
        }
        std::vector<std::pair<AcDbObjectId, int>> free = {{a[0], 0}, {a[1], 0}, {tees[0], 2}, {tees[1], 2}};
        if (c.beyond) free.push_back({c1, 1});
        // The copies after the tees end where the pipes ended: free there, but for the second
        // line when c1 goes on from it.
        for (AcDbObjectId id : live<nvkDbRohr>()) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForRead), Acad::eOk);
            const AcGePoint3d end = pipe->endPoint();
            if (end.x > 1999 && end.x < 2001 && (end.y < 100 || !c.beyond)) free.push_back({id, 1});
            pipe->close();
        }
        expectAllJoinedBut(free);

        // The route goes on from the branches.
        nvkDrawTrasseRohrJigger pipes;
        pipes.setData(data.get());
        ASSERT_TRUE(pipes.createStepPart());
        pipes.updateMenuStates();
        pipes.applySample(AcGePoint3d(1500, 0, 1500));
        pipes.updateGeometry();
        ASSERT_EQ(pipes.handleDragResult(0), 1);
        pipes.endStep();
        std::unique_ptr<nvk3dBaseConstructData> turn(pipes.nextData());
        ASSERT_NE(turn, nullptr);
        EXPECT_TRUE(portJoined(tees[0], 2));
        EXPECT_TRUE(portJoined(tees[1], 2));
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE((pipes.linePipe(i)->endPoint() - pipes.linePipe(i)->startPoint()).isCodirectionalTo(AcGeVector3d::kZAxis));
    }
}

TEST_F(RouteStartTest, NoStationOrNoDirectionEndsThePassWithTheRouteUntouched)
{
    const std::vector<std::vector<const wchar_t*>> answers = {{L"*CANCEL*"}, {L""}, {L"0,500", L"*CANCEL*"}};
    for (const auto& given : answers) {
        eraseAllParts();
        twoLines(false);
        select(L"TSTUECK", {p[0], p[1]});
        for (const wchar_t* answer : given) HostInput::instance().push(answer);
        EXPECT_EQ(start(), nullptr);
        EXPECT_TRUE(live<nvkDbTStueck>().empty());
        EXPECT_FALSE(p[0].isErased() || p[1].isErased());
        EXPECT_TRUE(portJoined(a[0], 1) && portJoined(a[1], 1));
    }
}

TEST_F(RouteStartTest, BypassLeadsTheInnerLineOverTheOuterOneWithThreeBends)
{
    twoLines(false);
    select(L"TSTUECK", {p[0], p[1]});
    // The branch towards the second line (+Y, the UCS's -X): it stays in the route's plane.
    HostInput::instance().push(L"0,500");
    HostInput::instance().push(L"@-1000,0,0");
    HostInput::instance().push(L"Oben");
    std::unique_ptr<nvk3dBaseConstructData> data = start();
    ASSERT_NE(data, nullptr);
    const std::vector<AcDbObjectId> tees = live<nvkDbTStueck>();
    const std::vector<AcDbObjectId> bends = live<nvkDbBogen>();
    ASSERT_EQ(tees.size(), 2u);
    ASSERT_EQ(bends.size(), 3u);
    // The outer line's tee branches along +Y, the inner one's at 45 degrees upwards; the tees
    // stand apart along the route by the lines' spacing.
    double teeX[2] = {0, 0};
    for (AcDbObjectId id : tees) {
        nvkDbTStueck* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForRead), Acad::eOk);
        const bool outer = t->axisPoint().y > 100;
        teeX[outer ? 1 : 0] = t->axisPoint().x;
        if (outer) EXPECT_TRUE(t->branchDirection().isCodirectionalTo(AcGeVector3d::kYAxis));
        else EXPECT_TRUE(t->branchDirection().isCodirectionalTo(AcGeVector3d(0, 1, 1).normal()));
        t->close();
    }
    EXPECT_NEAR(teeX[0], 1500, 1e-6);
    EXPECT_NEAR(teeX[1], 1700, 1e-6);
    // The inner line passes above the outer line and comes back into the route's plane beyond
    // it, going on along +Y from its third bend.
    ASSERT_TRUE(data->connected);
    EXPECT_EQ(data->connectionIndex, 1);
    EXPECT_TRUE(data->connection.getNormal().isCodirectionalTo(AcGeVector3d::kYAxis));
    EXPECT_NEAR(data->connection.getPosition().z, 0.0, 1e-6);
    EXPECT_GT(data->connection.getPosition().y, 200.0);
    double highest = -1e300;
    for (AcDbObjectId id : bends) {
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(bend->angle(), kPi / 4, 1e-9);
        highest = std::max(highest, bend->getAnschluss(1)->getPosition().z);
        bend->close();
    }
    EXPECT_GT(highest, 60.3);  // over the outer pipe (60.3 across)
    ASSERT_EQ(data->previousParts.length(), 1);
    std::vector<std::pair<AcDbObjectId, int>> free = {{a[0], 0}, {a[1], 0}, {data->connectionOwner, 1},
                                                       {data->previousParts[0], 2}};
    for (AcDbObjectId id : live<nvkDbRohr>()) {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForRead), Acad::eOk);
        if (pipe->endPoint().x > 1999) free.push_back({id, 1});
        pipe->close();
    }
    expectAllJoinedBut(free);

    // The route goes on along +Y from the third bend and the outer tee's branch.
    const AcDbObjectId outerTee = data->previousParts[0], lastBend = data->connectionOwner;
    nvkDrawTrasseRohrJigger pipes;
    pipes.setData(data.get());
    ASSERT_TRUE(pipes.createStepPart());
    pipes.updateMenuStates();
    pipes.applySample(AcGePoint3d(1500, 1500, 0));
    pipes.updateGeometry();
    ASSERT_EQ(pipes.handleDragResult(0), 1);
    pipes.endStep();
    std::unique_ptr<nvk3dBaseConstructData> turn(pipes.nextData());
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(portJoined(lastBend, 1));
    EXPECT_TRUE(portJoined(outerTee, 2));
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE((pipes.linePipe(i)->endPoint() - pipes.linePipe(i)->startPoint()).isCodirectionalTo(AcGeVector3d::kYAxis));

    // Lines too close for the bypass (its first bend ends beyond the outer line): refused, and
    // the drawing stays as it was.
    eraseAllParts();
    twoLines(false, 70.0);
    select(L"TSTUECK", {p[0], p[1]});
    HostInput::instance().push(L"0,500");
    HostInput::instance().push(L"@-1000,0,0");
    HostInput::instance().push(L"Oben");
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(live<nvkDbTStueck>().empty());
    EXPECT_TRUE(live<nvkDbBogen>().empty());
    EXPECT_FALSE(p[0].isErased() || p[1].isErased());
    EXPECT_TRUE(portJoined(a[0], 1) && portJoined(a[1], 1));
}

TEST_F(RouteStartTest, BypassOfScrewedFittingsGetsTheTransitionsTheChainSearchFinds)
{
    // The sample set's tees and 45-degree bends get threaded ends (type 2), its pipes stay
    // welded (1); a screwed transition (3 to 1) joins them.
    AcDbObjectId setId;
    {
        AcDbObject* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, pipe50, AcDb::kForRead), Acad::eOk);
        const AcDbObjectId tableId = row->ownerId();
        row->close();
        AcDbObject* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
        setId = table->ownerId();
        table->close();
    }
    for (const wchar_t* table : {L"RWB_TSTUECK", L"RWB_BOGEN45_3D"}) {
        nvkDbPipeBaseDataDict* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, drawing.table(setId, table), AcDb::kForWrite), Acad::eOk);
        for (int port = 0; port < 3; ++port) t->setVerbindungstypAt(port, 2);
        t->close();
    }
    auto* joints = new nvkDbUebergangDataDict();
    joints->uebergangArt = nvkDbUebergangDataDict::kUebergang;
    joints->setStrId(L"SCHRAUB");
    joints->setPressureRange(1, 40);
    joints->setLeveldataCount(2);
    joints->setVerbindungstypAt(0, 3);
    joints->setVerbindungstypAt(1, 1);
    AcDbObjectId jointsId;
    {
        nvkPartsSet* set = nullptr;
        ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(set->addDataDict(joints, jointsId), Acad::eOk);
        joints->close();
        set->close();
    }
    auto* joint = new nvkDbUebergangDataDictRecord();
    joint->durchmesser1 = joint->durchmesser2 = 60.3;
    joint->laenge = 30;
    ASSERT_FALSE(BuiltPartsSet::addRow(jointsId, joint, 50, 50).isNull());
    clearUebergangSearchCache();

    // Wide apart and thickly insulated: the transitions lengthen the way round.
    twoLines(false, 400.0);
    for (AcDbObjectId id : p) {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForWrite), Acad::eOk);
        pipe->setIsostaerke(60);
        pipe->close();
    }
    select(L"TSTUECK", {p[0], p[1]});
    HostInput::instance().push(L"0,300");
    HostInput::instance().push(L"@-1000,0,0");
    HostInput::instance().push(L"Unten");
    std::unique_ptr<nvk3dBaseConstructData> data = start();
    clearUebergangSearchCache();
    ASSERT_NE(data, nullptr);
    // Two at each tee's run, one on the inner tee's branch, two at each of the first two bends,
    // one before the third.
    EXPECT_EQ(live<nvkDbUebergang>().size(), 4u + 6u);
    EXPECT_EQ(live<nvkDbBogen>().size(), 3u);
    // Under the outer line this time.
    for (AcDbObjectId id : live<nvkDbBogen>()) {
        nvkDbBogen* bend = nullptr;
        ASSERT_EQ(acdbOpenObject(bend, id, AcDb::kForRead), Acad::eOk);
        EXPECT_LE(bend->getAnschluss(0)->getPosition().z, 1e-6);
        bend->close();
    }
    std::vector<std::pair<AcDbObjectId, int>> free = {{a[0], 0}, {a[1], 0}, {data->connectionOwner, 1},
                                                       {data->previousParts[0], 2}};
    for (AcDbObjectId id : live<nvkDbRohr>()) {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForRead), Acad::eOk);
        if (pipe->endPoint().x > 1999) free.push_back({id, 1});
        pipe->close();
    }
    expectAllJoinedBut(free);
}

TEST_F(RouteStartTest, BendRowsOfALineAFreeAngleRowServesBothAngles)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> tables;  // the angles of the DN 50 rows, table by table
        int bend90;                               // index of the row taken (table * 10 + row), -1 none
        int bend45;
    } cases[] = {
        {"fixed rows", {{45, 90}}, 1, 0},
        {"a free-angle row first", {{0, 90, 45}}, 0, 0},
        {"90 in one table, 45 in the next", {{90}, {30, 45}}, 0, 11},
        {"no 45-degree row", {{90, 30}}, 0, -1},
    };
    int setNumber = 0;
    for (const Case& c : cases) {
        BuiltPartsSet set(drawing.db(), L"ROUTE_BENDS_" + std::to_wstring(++setNumber));
        std::vector<std::vector<AcDbObjectId>> rows;
        for (std::size_t t = 0; t < c.tables.size(); ++t) {
            const AcDbObjectId table =
                set.addTable(new nvkDbBogenDataDict(), L"B" + std::to_wstring(t), 1, 1, 1, 40, 2);
            rows.emplace_back();
            for (double angle : c.tables[t]) {
                auto* row = new nvkDbBogenDataDictRecord();
                row->durchmesser = 60.3;
                row->bogenRadius = 76;
                rows.back().push_back(BuiltPartsSet::addRow(table, row, 50, angle));
            }
        }
        auto rowAt = [&](int index) { return index < 0 ? AcDbObjectId() : rows[index / 10][index % 10]; };
        AcDbObjectId tee, bend90, bend45;
        nvkRouteFittingRows(set.id(), 50, 0, tee, bend90, bend45);
        EXPECT_TRUE(tee.isNull()) << c.name;
        EXPECT_EQ(bend90, rowAt(c.bend90)) << c.name;
        EXPECT_EQ(bend45, rowAt(c.bend45)) << c.name;
    }
}

TEST_F(RouteStartTest, MissingRecordsRefuseWithTheirMessageAndKeepThePipes)
{
    BuiltPartsSet set(drawing.db(), L"ROUTE_GAPS");
    // 90-degree bends only, and an equal tee.
    const AcDbObjectId bends = set.addTable(new nvkDbBogenDataDict(), L"B90", 1, 1, 1, 40, 2);
    auto* bendRow = new nvkDbBogenDataDictRecord();
    bendRow->durchmesser = 60.3;
    bendRow->bogenRadius = 76;
    bendRow->wandstaerke = 2.9;
    BuiltPartsSet::addRow(bends, bendRow, 50, 90);
    BuiltPartsSet teeSet(drawing.db(), L"ROUTE_GAPS_TEES");
    const AcDbObjectId b2 = teeSet.addTable(new nvkDbBogenDataDict(), L"B90", 1, 1, 1, 40, 2);
    auto* bendRow2 = new nvkDbBogenDataDictRecord();
    bendRow2->durchmesser = 60.3;
    bendRow2->bogenRadius = 76;
    bendRow2->wandstaerke = 2.9;
    BuiltPartsSet::addRow(b2, bendRow2, 50, 90);
    const AcDbObjectId teeTable = teeSet.addTable(new nvkDbTStueckDataDict(), L"T", 1, 1, 1, 40, 3);
    auto* teeRow = new nvkDbTStueckDataDictRecord();
    teeRow->setDimValue(3, 50);
    ASSERT_FALSE(BuiltPartsSet::addRow(teeTable, teeRow, 50, 50).isNull());

    struct Case {
        const char* name;
        double pressure;     // 100: the sample set has no table at that pressure
        AcDbObjectId parts;  // null: the sample set
        const wchar_t* keyword;
        std::vector<const wchar_t*> answers;
        const wchar_t* message;
    } cases[] = {
        {"no 90-degree bend", 100, AcDbObjectId(), L"WEITER", {},
         L"Verbindung konnte nicht hergestellt werden. Kein passende Bogen gefunden!"},
        {"no equal tee", 16, set.id(), L"TSTUECK", {},
         L"Verbindung konnte nicht hergestellt werden. Keine passendes T-Stück gefunden!"},
        {"no 45-degree bend for the bypass", 16, teeSet.id(), L"TSTUECK", {L"0,500", L"@-1000,0,0"},
         L"Verbindung konnte nicht hergestellt werden. Keine passendes T-Stück wurde gefunden!"},
    };
    for (const Case& c : cases) {
        eraseAllParts();
        twoLines(false);
        for (AcDbObjectId id : p) {
            nvkDbRohr* pipe = nullptr;
            ASSERT_EQ(acdbOpenObject(pipe, id, AcDb::kForWrite), Acad::eOk);
            pipe->setSystemDruckAt(0, c.pressure);
            if (!c.parts.isNull()) pipe->setPartsSetId(c.parts);
            pipe->close();
        }
        nvkMessageBoxes::clearRecords();
        select(c.keyword, {p[0], p[1]});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        EXPECT_EQ(start(), nullptr) << c.name;
        const std::vector<nvkMessageBoxes::Record> boxes = nvkMessageBoxes::records();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes.front().text, c.message) << c.name;
        EXPECT_FALSE(p[0].isErased() || p[1].isErased()) << c.name;
        EXPECT_TRUE(live<nvkDbTStueck>().empty()) << c.name;
        EXPECT_TRUE(portJoined(a[0], 1) && portJoined(a[1], 1)) << c.name;
    }
}

TEST_F(RouteStartTest, AStationOrDirectionTheLinesCannotTakeEndsThePassWithTheRouteUntouched)
{
    // The station prompt measures from the first line's start (its UCS: X across the route,
    // Y along it); the pipes run 1000 from there.
    const std::vector<std::vector<const wchar_t*>> answers = {
        {L"0,0", L"@0,0,1000"},                    // at the start: no pipe left before the tee
        {L"0,1000", L"@0,0,1000"},                 // at the end: none after it
        {L"0,-5", L"*CANCEL*"},                    // before the start: asked again
        {L"0,1e300", L"*CANCEL*"},                 // far beyond the end
        {L"1e300,500", L"*CANCEL*"},               // far off the axis
        {L"nan,nan", L"*CANCEL*"},                 // no number
        {L"0,500", L"@0,0,0"},                     // no direction
        {L"0,500", L"@nan,0,0"},                   // a direction of no number
        {L"0,500", L"@-1000,0,0", L"*CANCEL*"},    // the bypass menu dismissed
        {L"0,500", L"@-1000,0,0", L"Zurück"},      // an answer the bypass menu does not know
        {L"0,950", L"@-1000,0,0", L"Oben"},        // the second line's station beyond its end
    };
    for (const auto& given : answers) {
        SCOPED_TRACE(::testing::Message() << given.front() << " " << (given.size() > 1 ? given[1] : L""));
        eraseAllParts();
        twoLines(false);
        select(L"TSTUECK", {p[0], p[1]});
        for (const wchar_t* answer : given) HostInput::instance().push(answer);
        EXPECT_EQ(start(), nullptr);
        EXPECT_TRUE(live<nvkDbTStueck>().empty());
        EXPECT_TRUE(live<nvkDbBogen>().empty());
        EXPECT_FALSE(p[0].isErased() || p[1].isErased());
        EXPECT_TRUE(portJoined(a[0], 1) && portJoined(a[1], 1));
        EXPECT_EQ(live<nvkDbRohr>().size(), 4u);
        EXPECT_EQ(HostInput::instance().queued(), 0u);
    }
}

TEST_F(RouteStartTest, ThreeLinesGetATeeEachAndTheBypassLeadsBothInnerLinesOver)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        std::size_t bends;
        std::vector<double> teeX;  // by line, nearest the reference first
    } cases[] = {
        {"plain tees", {L"0,300", L"@0,0,1000"}, 0, {1300, 1300, 1300}},
        // In the route's plane: each line's tee stands further along by its distance.
        {"bypass", {L"0,300", L"@-1000,0,0", L"Oben"}, 6, {1300, 1500, 1700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eraseAllParts();
        AcDbObjectId lines[3];
        for (int k = 0; k < 3; ++k) {
            const AcDbObjectId before = pipeAlongX(pipe50, 200.0 * k, 0, 0, 1000);
            lines[k] = pipeAlongX(pipe50, 200.0 * k, 0, 1000, 2000);
            nvkJoinPorts(before, 1, lines[k], 0);
        }
        // Selected out of order: the order is by distance from the first.
        select(L"TSTUECK", {lines[0], lines[2], lines[1]});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        std::unique_ptr<nvk3dBaseConstructData> data = start();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(nvkJigSettingText(L"TRASSE_DEF", L""), L"0::;200::;200::;");
        const std::vector<AcDbObjectId> tees = live<nvkDbTStueck>();
        ASSERT_EQ(tees.size(), 3u);
        EXPECT_EQ(live<nvkDbBogen>().size(), c.bends);
        EXPECT_EQ(data->previousParts.length(), 2);
        for (AcDbObjectId tee : tees) {
            nvkDbTStueck* t = nullptr;
            ASSERT_EQ(acdbOpenObject(t, tee, AcDb::kForRead), Acad::eOk);
            const int line = static_cast<int>(std::lround(t->axisPoint().y / 200.0));
            ASSERT_TRUE(line >= 0 && line < 3);
            EXPECT_NEAR(t->axisPoint().x, c.teeX[line], 1e-6) << line;
            t->close();
        }
        for (AcDbObjectId id : lines) EXPECT_TRUE(id.isErased());
    }
}

TEST_F(RouteStartTest, TeeConnectionOnTwoRisers)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        std::size_t bends;
    } cases[] = {
        // UCS: X across the risers (world -X), Y up the first riser; its Z is world +Y.
        {"plain tees", {L"0,500", L"@0,0,1000"}, 0},
        {"bypass Oben", {L"0,300", L"@-1000,0,0", L"Oben"}, 3},
        {"bypass Unten", {L"0,300", L"@-1000,0,0", L"Unten"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eraseAllParts();
        AcDbObjectId risers[2], below[2];
        for (int k = 0; k < 2; ++k) {
            for (int part = 0; part < 2; ++part) {
                auto* pipe = new nvkDbRohr();
                pipe->setObjZeinh(1.0);
                pipe->setSystemDruckAt(0, 16.0);
                pipe->setSystemDruckAt(1, 16.0);
                pipe->setDimensions(pipe50);
                pipe->setGeometry(AcGePoint3d(200.0 * k, 0, 1000.0 * part), AcGePoint3d(200.0 * k, 0, 1000.0 * (part + 1)),
                                  AcGeVector3d::kYAxis);
                (part ? risers : below)[k] = nvkAppendToModelSpace(pipe);
            }
            nvkJoinPorts(below[k], 1, risers[k], 0);
        }
        select(L"TSTUECK", {risers[0], risers[1]});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        std::unique_ptr<nvk3dBaseConstructData> data = start();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), kItemRoutePipes);
        EXPECT_EQ(live<nvkDbTStueck>().size(), 2u);
        EXPECT_EQ(live<nvkDbBogen>().size(), c.bends);
        EXPECT_TRUE(risers[0].isErased() && risers[1].isErased());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
    }
}
