#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkDrawBogenJigger.h"
#include "nvkDrawFlexRohrJigger.h"
#include "nvkDrawRohrJigger.h"
#include "nvkConstructInput.h"
#include "nvkJigChain.h"
#include "nvkJigSettings.h"
#include "nvkPartsSet.h"
#include "sformat.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeConstructItems.h"
#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"
#include "joining_fixture.h"
#include "nvkPipeStepServices.h"
#include "step_services_stub.h"

namespace {

// The adapter row of the test's own table between a hose and a welded pipe.
constexpr double kAdapterRowLength = 50.0;

AcDbObjectId g_connectedFrom;
int g_connectedPort = -1;
int connectRecorded(AcDbObjectId from, int fromPort, AcDbObjectId, int, std::wstring&)
{
    g_connectedFrom = from;
    g_connectedPort = fromPort;
    return 1;
}

// Doubles of the services the keywords of a pipe step call, with what they were asked.
struct RunServices {
    bool branchMade = true;     // the weld-on branch: made, or cancelled with its data untouched
    int connectResult = 1;      // automatic connection
    int teeResult = 1;          // tee connection
    AcDbObjectId branchPart;    // where the branch is welded on
    int branchPort = -1;        // the connection number of its cut-out
    int welds = 0;
    bool weldDataWasFresh = true;  // no connection flag on entry
    const nvk3dBaseConstructData* weldPrevious = nullptr;
    int connects = 0;
    AcDbObjectId from, to;
    int fromPort = -1, toPort = -1;
    const nvk3dBaseConstructData* teeData = nullptr;
} g_run;

int weldBranchDouble(nvk3dBaseConstructData* local, nvk3dBaseConstructData* current)
{
    ++g_run.welds;
    g_run.weldDataWasFresh = !local->connected;
    g_run.weldPrevious = current;
    if (!g_run.branchMade) return 0;
    // A real cut-out on the branched pipe, as the routine leaves it.
    AcDbObjectPointer<nvkDbPipeBaseObject> part(g_run.branchPart, AcDb::kForWrite);
    if (part.openStatus() != Acad::eOk) return 0;
    auto* nozzle = new NvkAnschluss(5, 16.0, 25.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    nozzle->setPosition(part->startPoint() + (part->endPoint() - part->startPoint()) * 0.5);
    if (!part->appendAusschnitt(nozzle, g_run.branchPort)) {
        delete nozzle;
        return 0;
    }
    local->setBasicData(kItemPipe, *nozzle, g_run.branchPart, g_run.branchPort, false);
    return 1;
}

int connectDouble(AcDbObjectId from, int fromPort, AcDbObjectId to, int toPort, std::wstring&)
{
    ++g_run.connects;
    g_run.from = from;
    g_run.fromPort = fromPort;
    g_run.to = to;
    g_run.toPort = toPort;
    // A made connection joins the branch: its cut-out is no longer free.
    if (g_run.connectResult && !to.isNull()) {
        AcDbObjectPointer<nvkDbPipeBaseObject> part(from, AcDb::kForWrite);
        if (part.openStatus() == Acad::eOk)
            if (NvkAnschluss* port = part->getAnschluss(fromPort)) port->setConnection(to, toPort);
    }
    return g_run.connectResult;
}

int teeDouble(nvk3dBaseConstructData* current)
{
    g_run.teeData = current;
    return g_run.teeResult;
}

double g_heightDrawnTo = 0.0;
int g_heightDraws = 0;
int drawHeightRecorded(nvkPipeBaseJigger*, double z)
{
    ++g_heightDraws;
    g_heightDrawnTo = z;
    return 1;
}

// Two distance tables in the module's store for the time of a test; which of them a parts set
// is assigned to (-1 none: an unassigned set falls back to the store's first table).
class TwoDistanceTables {
public:
    TwoDistanceTables()
    {
        nvkAbstandsTabellenManager* manager = nvkAbstandsTabellenManager::instance();
        m_before = manager->tabelleCount();
        for (const wchar_t* name : {L"Standard", L"Eng"}) {
            nvkAbstandsTabelle* table = manager->newTabelle();
            table->setName(name);
            m_tables.push_back(table);
        }
    }
    ~TwoDistanceTables()
    {
        for (nvkAbstandsTabelle* table : m_tables) nvkAbstandsTabellenManager::instance()->removeTabelle(table);
    }
    // The index among the store's tables, as the menu counts them.
    int indexOf(int own) const { return m_before + own; }
    int assignedTo(const std::wstring& set) const
    {
        const auto& mapping = nvkAbstandsTabellenManager::instance()->mapping();
        const auto found = mapping.find(set);
        nvkAbstandsTabelle* assigned = found == mapping.end() ? nullptr : found->second;
        for (std::size_t i = 0; i < m_tables.size(); ++i) {
            if (m_tables[i] == assigned) return static_cast<int>(i);
        }
        return -1;
    }
    void unassign(const std::wstring& set) { nvkAbstandsTabellenManager::instance()->setTabelleForPartsSet(set, nullptr); }

private:
    int m_before = 0;
    std::vector<nvkAbstandsTabelle*> m_tables;
};

// The drag status of a keyword of the step's menu; 0 when the menu lacks it.
int statusOf(nvkPipeBaseJigger& jig, const std::wstring& keyword)
{
    for (int k = 1;; ++k) {
        const CString at = jig.keywords().getInternalKeyWordAt(k);
        if (at.IsEmpty()) return 0;
        if (std::wstring(at.GetString()) == keyword) return k;
    }
}

class FlexRohrJigTest : public testing::Test {
protected:
    void SetUp() override
    {
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(setId.isNull());
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        const AcDbObjectId hoses = drawing.table(setId, L"RWB_SCHLAUCH");
        ASSERT_FALSE(hoses.isNull());
        {
            AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
            set->setLruDictFor(L"Rohre", hoses);
        }
        // DN 25 pipes with screwed unions: they join each other, and the set's hoses (female
        // thread) screw onto them directly. A welded pipe takes a hose through the set's welding
        // nipple, and one of these pipes through the adapter of the test's table.
        const int union_ = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"TEST_VERSCHRAUBUNG");
        NvkAnschlussBauteilData::addGueltigeVerbindung(union_, union_);
        NvkAnschlussBauteilData::addGueltigeVerbindung(union_, 2);
        BuiltPartsSet set(setId);
        pipeRow = set.addPipeRow(L"TEST_GEWINDEROHR", 25, 33.7, union_);
        ASSERT_FALSE(pipeRow.isNull());
        weldedRow = TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), 25);
        ASSERT_FALSE(weldedRow.isNull());
        adapterRow = set.addAdapterRow(L"TEST_SCHLAUCHADAPTER", 25, 33.7, 1, 2, kAdapterRowLength);
        ASSERT_FALSE(adapterRow.isNull());
        nvkJigSetSetting(L"3DT_CURRENT_L1_DATA", 25.0);
        nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", 0);
    }
    void TearDown() override
    {
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
    }

    // A straight pipe DN 25 (threaded, or welded) from a to b; its port 1 at b faces away from a.
    AcDbObjectId pipe(const AcGePoint3d& a, const AcGePoint3d& b, bool welded = false)
    {
        auto* p = new nvkDbRohr();
        p->setDatabaseDefaults(drawing.db());
        p->setDimensions(welded ? weldedRow : pipeRow);
        const AcGeVector3d d = b - a;
        p->setGeometry(a, b, d.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), p);
    }
    NvkAnschluss portOf(AcDbObjectId part, int index)
    {
        AcDbObjectPointer<nvkDbConnectedObject> object(part, AcDb::kForRead);
        return *object->getAnschluss(index);
    }
    // Runs the step with the answers queued; its drag status (as the framework would get it).
    int pick(nvkDrawFlexRohrJigger& jig, std::initializer_list<const wchar_t*> answers)
    {
        for (const wchar_t* answer : answers) {
            if (*answer) HostInput::instance().push(answer);
            else HostInput::instance().pushEnter();
        }
        jig.setStepServices(&services);
        jig.setData(&data);
        EXPECT_TRUE(jig.createStepPart());
        return jig.sampler();
    }
    std::vector<AcGePoint3d> pathOf(AcDbObjectId hoseId)
    {
        AcDbObjectPointer<nvkDbFlexRohr> hose(hoseId, AcDb::kForRead);
        const AcGePoint3dArray points = hose->getControlPoints();
        return std::vector<AcGePoint3d>(points.begin(), points.end());
    }

    // The real preparation and joining of the straight-pipe steps (the steel set at 16 bar, DN
    // 25), the hoses staying the last used pipe table.
    std::unique_ptr<RealJoiningScope> realJoining()
    {
        auto scope = std::make_unique<RealJoiningScope>(setId, 16.0, 25.0);
        const AcDbObjectId hoses = drawing.table(setId, L"RWB_SCHLAUCH");
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
        set->setLruDictFor(L"Rohre", hoses);
        return scope;
    }

    enum class Step { Hose, StraightPipe, Bend };
    // A step of the kind continuing from a pipe of its own ending at (x, 0) and facing +Y, so
    // that no step meets the end of another: a hose picked to (x, 800), a straight pipe
    // prepared by the joining, a bend with only a height keyword.
    // Null when the step could not be made.
    std::unique_ptr<nvkPipeBaseJigger> stepFrom(Step step, double x)
    {
        const AcDbObjectId previous = pipe({x, -1000, 0}, {x, 0, 0});
        data = nvkPipeConstructData();
        data.setBasicData(step == Step::Hose ? kItemFlexPipe : kItemPipe, portOf(previous, 1), previous, 1, false);
        if (step == Step::Hose) {
            auto hose = std::make_unique<nvkDrawFlexRohrJigger>();
            hose->setStepServices(&services);
            const std::wstring point = std::to_wstring(x) + L",800,0";
            if (pick(*hose, {point.c_str(), L""}) != 0 || hose->pipeId().isNull()) return nullptr;
            return hose;
        }
        if (step == Step::StraightPipe) {
            auto straight = std::make_unique<nvkDrawRohrJigger>();
            straight->setStepServices(&services);
            straight->setData(&data);
            if (!straight->createStepPart()) return nullptr;
            return straight;
        }
        auto bend = std::make_unique<nvkDrawBogenJigger>();
        bend->setStepServices(&services);
        bend->setData(&data);
        bend->setMenu(L"Test:|CMD|<Ende,E|Ende,E|Ende><HEIGHT-MANU|HEIGHT-MANU|manuell>");
        return bend;
    }

    ConstructionDrawing drawing;
    AcDbObjectId setId;
    // What the steps hand on above the construction: nothing but what a test gives them.
    nvkPipeStepServices services = nvkTestStepServices();
    // How far in front of a welded connection the chain search ends a hose's female thread, or
    // the end of one of the test's threaded pipes: the adapter the search makes, as long as the
    // search places it.
    double adapterLength(bool hoseEnd)
    {
        const AcDbObjectId welded = pipe({-9000, -9000, 0}, {-8000, -9000, 0}, true);
        const AcDbObjectId threaded = pipe({-5000, -9000, 0}, {-4000, -9000, 0});
        if (hoseEnd) {
            AcDbObjectPointer<nvkDbConnectedObject> end(threaded, AcDb::kForWrite);
            end->getAnschluss(1)->setVerbindungsTyp(2);
        }
        std::vector<nvkDbConnectedObject*> chain;
        AcGePoint3d end;
        std::wstring reason;
        double length = 0.0;
        {
            AcDbObjectPointer<nvkDbConnectedObject> from(threaded, AcDb::kForRead);
            if (nvkJigChainSearch(from.object(), 1, welded, 1, chain, end, reason))
                length = end.distanceTo(AcGePoint3d(-8000, -9000, 0));
        }
        for (nvkDbConnectedObject* part : chain) delete part;
        for (AcDbObjectId id : {welded, threaded}) {
            AcDbObjectPointer<AcDbEntity> probe(id, AcDb::kForWrite);
            probe->erase();
        }
        return length;
    }

    AcDbObjectId pipeRow, weldedRow, adapterRow;
    nvkPipeConstructData data;
};

void expectPath(const std::vector<AcGePoint3d>& path, const std::vector<AcGePoint3d>& expected)
{
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path[i].distanceTo(expected[i]), 0.0, 1e-6);
    }
}

}  // namespace

TEST_F(FlexRohrJigTest, APathPickedInFreeSpaceBecomesAHoseFollowedByItsNextPart)
{
    data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
    nvkDrawFlexRohrJigger jig;
    EXPECT_EQ(pick(jig, {L"0,0,0", L"1000,0,0", L"1000,800,0", L""}), 0);
    ASSERT_FALSE(jig.pipeId().isNull());
    expectPath(pathOf(jig.pipeId()), {{0, 0, 0}, {1000, 0, 0}, {1000, 800, 0}});
    {
        AcDbObjectPointer<nvkDbFlexRohr> hose(jig.pipeId(), AcDb::kForRead);
        EXPECT_DOUBLE_EQ(hose->dn(), 25.0);
        EXPECT_DOUBLE_EQ(hose->getAnschluss(1)->getPn(), 10.0);
        // Free ends leave along the first and last legs.
        EXPECT_TRUE(hose->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d(-1, 0, 0)));
        EXPECT_TRUE(hose->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d(0, 1, 0)));
    }
    // The step goes on from the hose's end; the data it was handed stays where the hose began.
    ASSERT_NE(jig.data(), nullptr);
    EXPECT_EQ(jig.data()->connectionOwner, jig.pipeId());
    EXPECT_EQ(jig.data()->connectionIndex, 1);
    EXPECT_DOUBLE_EQ(jig.data()->connection.getSystemDruck(), 10.0);
    EXPECT_TRUE(data.connectionOwner.isNull());
    EXPECT_EQ(jig.handleDragResult(0), 1);
    ASSERT_NE(jig.nextData(), nullptr);
    // The sample set's bend table follows an open end; without one, another hose.
    {
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        const int expected = set->getLruDictFor(L"Boegen").isNull() ? kItemFlexPipe : kItemBend;
        EXPECT_EQ(jig.nextData()->constructItem, expected);
    }

    // Fewer than two points: no hose, the step ends.
    nvkDrawFlexRohrJigger single;
    EXPECT_EQ(pick(single, {L"0,0,0", L""}), -1);
    EXPECT_TRUE(single.pipeId().isNull());
    EXPECT_EQ(single.handleDragResult(-1), 2);
}

TEST_F(FlexRohrJigTest, AFreePointBeforeAConnectionIsDroppedAndTheHoseStartsThere)
{
    const AcDbObjectId a = pipe({0, -1000, 0}, {0, 0, 0});
    data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
    nvkDrawFlexRohrJigger jig;
    EXPECT_EQ(pick(jig, {L"300,300,0", L"0,0,0", L"0,900,0", L""}), 0);
    expectPath(pathOf(jig.pipeId()), {{0, 0, 0}, {0, 900, 0}});
    const NvkAnschluss start = portOf(a, 1);
    EXPECT_EQ(start.getConBauteilId(), jig.pipeId());
}

TEST_F(FlexRohrJigTest, ConnectionsSideBySideFacingTheSameWayAreJoinedByAUShape)
{
    const AcDbObjectId a = pipe({0, -1000, 0}, {0, 0, 0});
    const AcDbObjectId b = pipe({500, -1000, 0}, {500, 0, 0});
    data.setBasicData(kItemFlexPipe, portOf(a, 1), a, 1, false);
    nvkDrawFlexRohrJigger jig;
    EXPECT_EQ(pick(jig, {L"500,0,0", L"250,800,0"}), 0);
    ASSERT_FALSE(jig.pipeId().isNull());
    EXPECT_TRUE(jig.endConnected());
    // Out of the one connection to the plane of the reference point, across, and back in.
    expectPath(pathOf(jig.pipeId()), {{0, 0, 0}, {0, 800, 0}, {500, 800, 0}, {500, 0, 0}});
    EXPECT_EQ(jig.handleDragResult(0), 1);
    EXPECT_EQ(jig.nextData()->constructItem, kItemNone);
    EXPECT_EQ(portOf(a, 1).getConBauteilId(), jig.pipeId());
    EXPECT_EQ(portOf(b, 1).getConBauteilId(), jig.pipeId());
}

TEST_F(FlexRohrJigTest, ConnectionsOnOneAxisLineFacingTheSameWayGetNoHose)
{
    const AcDbObjectId a = pipe({0, -1000, 0}, {0, 0, 0});
    pipe({0, 300, 0}, {0, 500, 0});
    data.setBasicData(kItemFlexPipe, portOf(a, 1), a, 1, false);
    nvkDrawFlexRohrJigger jig;
    EXPECT_EQ(pick(jig, {L"0,500,0"}), -1);
    EXPECT_TRUE(jig.pipeId().isNull());
    EXPECT_EQ(jig.handleDragResult(-1), 2);
}

TEST_F(FlexRohrJigTest, AHoseSnappedOntoAConnectionNeedingAnAdapterEndsAtTheAdaptersFreePort)
{
    // The target's welded connection at (1000, 0, 0) faces -X, towards the hose.
    const AcDbObjectId target = pipe({2000, 0, 0}, {1000, 0, 0}, true);
    const AcDbObjectId start = pipe({-1000, 0, 0}, {0, 0, 0});
    data.setBasicData(kItemFlexPipe, portOf(start, 1), start, 1, false);
    nvkDrawFlexRohrJigger jig;
    EXPECT_EQ(pick(jig, {L"500,300,0", L"1000,0,0"}), 0);
    EXPECT_EQ(jig.handleDragResult(0), 1);
    EXPECT_EQ(jig.nextData()->constructItem, kItemNone);
    const std::vector<AcGePoint3d> path = pathOf(jig.pipeId());
    const double length = adapterLength(true);
    ASSERT_GT(length, 10.0);
    expectPath(path, {{0, 0, 0}, {500, 300, 0}, {1000 - length, 0, 0}});
    AcDbObjectId adapter;
    {
        AcDbObjectPointer<nvkDbFlexRohr> hose(jig.pipeId(), AcDb::kForRead);
        const NvkAnschluss* end = hose->getAnschluss(1);
        EXPECT_TRUE(end->getPosition().isEqualTo(AcGePoint3d(1000 - length, 0, 0)));
        // The end keeps the direction it had towards the connection.
        EXPECT_TRUE(end->getNormal().isEqualTo(AcGeVector3d(1, 0, 0)));
        adapter = end->getConBauteilId();
    }
    ASSERT_FALSE(adapter.isNull());
    // The adapter starts at the target's connection and ends where the hose does.
    {
        AcDbObjectPointer<nvkDbUebergang> made(adapter, AcDb::kForRead);
        ASSERT_EQ(made.openStatus(), Acad::eOk);
    }
    EXPECT_TRUE(portOf(adapter, 0).getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_EQ(portOf(adapter, 0).getConBauteilId(), target);
    EXPECT_EQ(portOf(adapter, 1).getConBauteilId(), jig.pipeId());
    EXPECT_EQ(portOf(target, 1).getConBauteilId(), adapter);
}

TEST_F(FlexRohrJigTest, TheSlopeMovesTheEndOfAHoseDrawnInFreeSpace)
{
    struct Case {
        const char* name;
        bool fromConnection;
        int direction;
        double endZ;
    };
    const double rise = 1000.0 * std::tan(0.01);
    const Case cases[] = {
        {"falling", false, 0, -rise},
        {"rising", false, 1, rise},
        {"from a connection never", true, 0, 0.0},
    };
    nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", 1);
    nvkJigSetSetting(L"3DT_GEFAELLE_WINKEL", 0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkJigSetSetting(L"3DT_GEFAELLE_RICHTUNG", c.direction);
        if (c.fromConnection) {
            const AcDbObjectId a = pipe({-1000, 5000, 0}, {0, 5000, 0});
            data = nvkPipeConstructData();
            data.setBasicData(kItemFlexPipe, portOf(a, 1), a, 1, false);
        } else {
            data = nvkPipeConstructData();
            data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        }
        nvkDrawFlexRohrJigger jig;
        const AcGePoint3d from = c.fromConnection ? AcGePoint3d(0, 5000, 0) : AcGePoint3d(0, 0, 0);
        const std::wstring first = std::to_wstring(from.x) + L"," + std::to_wstring(from.y) + L",0";
        const std::wstring second = std::to_wstring(from.x + 1000) + L"," + std::to_wstring(from.y) + L",0";
        if (c.fromConnection) EXPECT_EQ(pick(jig, {second.c_str(), L""}), 0);
        else EXPECT_EQ(pick(jig, {first.c_str(), second.c_str(), L""}), 0);
        EXPECT_EQ(jig.handleDragResult(0), 1);
        AcDbObjectPointer<nvkDbFlexRohr> hose(jig.pipeId(), AcDb::kForRead);
        EXPECT_NEAR(hose->endPoint().z, c.endZ, 1e-9);
        EXPECT_NEAR(hose->endPoint().x, from.x + 1000, 1e-9);
        EXPECT_NEAR(std::abs(c.endZ), c.fromConnection ? 0.0 : 10.0003, 1e-4);
    }
}

TEST_F(FlexRohrJigTest, WithoutTheRealtimeCheckTheWayAheadIsFree)
{
    nvkJigSetSetting(L"USE_REALTIME_CHECK", 0);
    data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
    nvkDrawFlexRohrJigger jig;
    pick(jig, {L"0,0,0", L"1000,0,0", L""});
    jig.setupRealtimeCheck();
    EXPECT_EQ(jig.freeDistance(), DBL_MAX);
}

TEST_F(FlexRohrJigTest, AKeywordEndsThePickingAndIsAnsweredForTheNewHose)
{
    services.connectAnschluesse = &connectRecorded;
    data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
    nvkDrawFlexRohrJigger jig;
    jig.setStepServices(&services);
    const int status = pick(jig, {L"0,0,0", L"1000,0,0", L"NO-DEFDISTS"});
    ASSERT_GT(status, 0);
    ASSERT_FALSE(jig.pipeId().isNull());
    nvkJigSetSetting(L"3DT_USE_DEFAULT_DISTANCES", 1);
    EXPECT_EQ(jig.handleDragResult(status), 0);
    EXPECT_EQ(nvkJigSettingInt(L"3DT_USE_DEFAULT_DISTANCES", -1), 0);
    // The step stays: the next drag takes the automatic connection from the hose's end.
    HostInput::instance().push(L"AUTO-CONNECT");
    const int next = jig.sampler();
    ASSERT_GT(next, 0);
    EXPECT_EQ(jig.handleDragResult(next), 1);
    EXPECT_EQ(g_connectedFrom, jig.pipeId());
    EXPECT_EQ(g_connectedPort, 1);
    EXPECT_EQ(jig.nextData()->constructItem, kItemNone);
}

TEST_F(FlexRohrJigTest, TheHoseAndTheStraightPipeStepsAnswerTheConnectionKeywordsAlike)
{
    services.weldBranchOntoPipe = &weldBranchDouble;
    services.connectAnschluesse = &connectDouble;
    services.insertTStueckConnection = &teeDouble;
    const std::unique_ptr<RealJoiningScope> joining = realJoining();
    const AcDbObjectId branched = pipe({-3000, -1000, 0}, {-3000, 1000, 0});
    double x = 0.0;

    enum class Connect { None, BranchToStep, StepToAny };
    struct Case {
        const char* name;
        const wchar_t* keyword;
        bool branchMade;
        int connectResult;
        int teeResult;
        int result;
        int nextItem;  // -1: no next step data; -2: the step itself again, repeated
        Connect connect;
    };
    const Case cases[] = {
        {"weld-on branch joined to the run", L"ANSCHWEISS", true, 1, 1, 1, kItemNone, Connect::BranchToStep},
        {"weld-on branch not joined", L"ANSCHWEISS", true, 0, 1, 0, -1, Connect::BranchToStep},
        // A step that began at a connection must not take the cancelled branch for one.
        {"weld-on branch cancelled", L"ANSCHWEISS", false, 1, 1, 0, -1, Connect::None},
        {"tee connection made", L"T-ANBIND", true, 1, 1, 1, kItemNone, Connect::None},
        {"tee connection failed ends the step too", L"T-ANBIND", true, 1, 0, 1, -1, Connect::None},
        {"automatic connection made", L"AUTO-CONNECT", true, 1, 1, 1, kItemNone, Connect::StepToAny},
        {"automatic connection failed", L"AUTO-CONNECT", true, 0, 1, 0, -1, Connect::StepToAny},
        {"properties repeat the step", L"PROPERTIES", true, 1, 1, 2, -2, Connect::None},
    };
    for (const bool hoseStep : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(hoseStep ? "hose: " : "straight pipe: ") + c.name);
            g_run = RunServices();
            g_run.branchMade = c.branchMade;
            g_run.connectResult = c.connectResult;
            g_run.teeResult = c.teeResult;
            g_run.branchPart = branched;
            x += 1000.0;
            const std::unique_ptr<nvkPipeBaseJigger> jig = stepFrom(hoseStep ? Step::Hose : Step::StraightPipe, x);
            ASSERT_NE(jig, nullptr);
            // The step's own connection: the hose's end, or the previous part's port.
            const AcDbObjectId stepPart = jig->data()->connectionOwner;
            const int stepPort = jig->data()->connectionIndex;
            const int status = statusOf(*jig, c.keyword);
            ASSERT_GT(status, 0);
            int cutOutsBefore = 0;
            {
                AcDbObjectPointer<nvkDbPipeBaseObject> part(branched, AcDb::kForRead);
                cutOutsBefore = part->ausschnittAnzahl();
            }
            EXPECT_EQ(jig->handleDragResult(status), c.result);

            if (c.nextItem == -1) {
                EXPECT_EQ(jig->nextData(), nullptr);
            } else if (c.nextItem == -2) {
                // The step's current data: the hose's step goes on from the hose's end.
                EXPECT_EQ(jig->nextData(), jig->data());
                EXPECT_EQ(jig->data()->constructItem, kItemPipe);
                EXPECT_EQ(jig->data()->repeatCounter, 1);
            } else {
                ASSERT_NE(jig->nextData(), nullptr);
                EXPECT_EQ(jig->nextData()->constructItem, c.nextItem);
                delete jig->nextData();
            }
            if (std::wstring(c.keyword) == L"ANSCHWEISS") {
                // A branch the run could not be joined to is not left on the pipe.
                AcDbObjectPointer<nvkDbPipeBaseObject> part(branched, AcDb::kForRead);
                EXPECT_EQ(part->ausschnittAnzahl(), cutOutsBefore + (c.branchMade && c.connectResult ? 1 : 0));
                EXPECT_EQ(g_run.welds, 1);
                EXPECT_TRUE(g_run.weldDataWasFresh);
                EXPECT_EQ(g_run.weldPrevious, jig->data());
            }
            if (std::wstring(c.keyword) == L"T-ANBIND") {
                EXPECT_EQ(g_run.teeData, jig->data());
            }
            switch (c.connect) {
            case Connect::None:
                EXPECT_EQ(g_run.connects, 0);
                break;
            case Connect::BranchToStep:
                EXPECT_EQ(g_run.connects, 1);
                EXPECT_EQ(g_run.from, branched);
                EXPECT_EQ(g_run.fromPort, g_run.branchPort);
                EXPECT_EQ(g_run.to, stepPart);
                EXPECT_EQ(g_run.toPort, stepPort);
                break;
            case Connect::StepToAny:
                EXPECT_EQ(g_run.connects, 1);
                EXPECT_EQ(g_run.from, stepPart);
                EXPECT_EQ(g_run.fromPort, stepPort);
                EXPECT_TRUE(g_run.to.isNull());
                break;
            }
        }
    }
}

TEST_F(FlexRohrJigTest, AHoseEndIsJoinedOnlyToASnappedConnectionAtItsPlaceFacingIt)
{
    struct Case {
        const char* name;
        AcGeVector3d offset;  // of the snapped connection from the hose's end
        bool facingTheHose;
        bool joined;
    };
    const Case cases[] = {
        {"at the end, facing it", {0, 0, 0}, true, true},
        {"at the end, facing away", {0, 0, 0}, false, false},
        {"beside the end, facing it", {0, 5, 0}, true, false},
    };
    // With a bend table, a hose whose end sits on a connection it is not joined to ends the run.
    {
        const AcDbObjectId bends = drawing.table(setId, L"RWB_BOGEN90_3D");
        ASSERT_FALSE(bends.isNull());
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
        set->setLruDictFor(L"Boegen", bends);
    }
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 5000.0;
        // The target's connection at (1000, y) faces -X, towards the hose.
        const AcDbObjectId target = pipe({2000, y, 0}, {1000, y, 0});
        const AcDbObjectId start = pipe({-1000, y, 0}, {0, y, 0});
        data = nvkPipeConstructData();
        data.setBasicData(kItemFlexPipe, portOf(start, 1), start, 1, false);
        nvkDrawFlexRohrJigger jig;
        const std::wstring middle = L"500," + std::to_wstring(y + 300) + L",0";
        const std::wstring end = L"1000," + std::to_wstring(y) + L",0";
        ASSERT_EQ(pick(jig, {middle.c_str(), end.c_str()}), 0);
        ASSERT_TRUE(jig.endConnected());
        // What the snap reports for the end: the target's connection, moved or turned.
        NvkAnschluss snapped = portOf(target, 1);
        snapped.setPosition(snapped.getPosition() + c.offset);
        if (!c.facingTheHose) {
            const AcGeVector3d x = snapped.getXVec();
            snapped.setCoords(x, -snapped.getYVec());
        }
        SolidbaseDbData::instance()->setAnschlussSnappingData(true, &snapped, target, 1);

        EXPECT_EQ(jig.handleDragResult(0), 1);
        SolidbaseDbData::instance()->setAnschlussSnappingData(false, nullptr, AcDbObjectId(), -1);
        EXPECT_EQ(portOf(target, 1).getConBauteilId(), c.joined ? jig.pipeId() : AcDbObjectId());
        EXPECT_EQ(portOf(jig.pipeId(), 1).getConBauteilId(), c.joined ? target : AcDbObjectId());
        ASSERT_NE(jig.nextData(), nullptr);
        EXPECT_EQ(jig.nextData()->constructItem, c.joined ? kItemNone : kItemEnd);
    }
}

TEST_F(FlexRohrJigTest, AHoseOrPipeTooShortForTheAdaptersStaysUnjoinedAndSaysSo)
{
    const std::unique_ptr<RealJoiningScope> joining = realJoining();
    const auto adapters = [&] {
        int n = 0;
        for (const AcDbObjectId& id : drawing.db()->allObjectIds()) {
            AcDbObjectPointer<nvkDbUebergang> part(id, AcDb::kForRead);
            if (part.openStatus() == Acad::eOk && !id.isErased()) ++n;
        }
        return n;
    };
    double y = 0.0;
    for (const bool hoseStep : {true, false}) {
        SCOPED_TRACE(hoseStep ? "hose" : "straight pipe");
        nvkMessageBoxes::clearRecords();
        y += 5000.0;
        // The target's welded connection faces the start 5 further than the adapter is long:
        // the adapter would leave 5.
        const double gap = adapterLength(hoseStep) + 5.0;
        const AcDbObjectId target = pipe({2000, y, 0}, {gap, y, 0}, true);
        const AcDbObjectId start = pipe({-1000, y, 0}, {0, y, 0});
        data = nvkPipeConstructData();
        data.setBasicData(hoseStep ? kItemFlexPipe : kItemPipe, portOf(start, 1), start, 1, false);
        const std::wstring end = std::to_wstring(gap) + L"," + std::to_wstring(y) + L",0";
        if (hoseStep) {
            nvkDrawFlexRohrJigger jig;
            ASSERT_EQ(pick(jig, {end.c_str()}), 0);
            EXPECT_EQ(jig.handleDragResult(0), 1);
            EXPECT_NE(jig.nextData()->constructItem, kItemNone);
        } else {
            nvkDrawRohrJigger jig;
            jig.setData(&data);
            ASSERT_TRUE(jig.createStepPart());
            AcGePoint3d picked(gap, y, 0);
            ASSERT_TRUE(nvkSnapToAnschluss(picked, start));
            jig.applySample(picked);
            jig.m_sampleChanged = true;
            jig.updateGeometry();
            EXPECT_FALSE(jig.connectToSnappedAnschluss());
        }
            EXPECT_EQ(adapters(), 0);
        EXPECT_TRUE(portOf(target, 1).getConBauteilId().isNull());
        const auto boxes = nvkMessageBoxes::records();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(L"für die benötigten Übergänge zu kurz"), std::wstring::npos);
    }
}

TEST_F(FlexRohrJigTest, TheHoseAndTheStraightPipeStepsAnswerTheOptionKeywordsAlike)
{
    const std::unique_ptr<RealJoiningScope> joining = realJoining();
    TwoDistanceTables tables;
    // The current parts set by its name, as the start data and the weld-on branch set it.
    const std::wstring setName = nvkPartsSetsManager::instance()->partsSetName(setId);
    ASSERT_FALSE(setName.empty());
    drawing.setCurrentPartsSet(setName);
    struct Case {
        const char* name;
        const wchar_t* keyword;
        int defaultDistances;  // the setting afterwards
        int table;             // assigned to the step's parts set; -1 none
        int realtimeCheck;     // the setting afterwards
    };
    const Case cases[] = {
        {"no clear distances", L"NO-DEFDISTS", 0, -1, 1},
        {"clear distances of table 1", L"USE-DEFDISTS-1", 1, 1, 1},
        {"realtime check switched off", L"REALTIMECHECK", 0, -1, 0},
    };
    double x = 0.0;
    for (const bool hoseStep : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(hoseStep ? "hose: " : "straight pipe: ") + c.name);
            nvkJigSetSetting(L"3DT_USE_DEFAULT_DISTANCES", 0);
            nvkJigSetSetting(L"USE_REALTIME_CHECK", 1);
            tables.unassign(setName);
            x += 1000.0;
            const std::unique_ptr<nvkPipeBaseJigger> jig = stepFrom(hoseStep ? Step::Hose : Step::StraightPipe, x);
            ASSERT_NE(jig, nullptr);
            // The table's keyword counts the store's tables.
            const std::wstring keyword =
                c.table >= 0 ? L"USE-DEFDISTS-" + std::to_wstring(tables.indexOf(c.table)) : std::wstring(c.keyword);
            const int status = statusOf(*jig, keyword);
            ASSERT_GT(status, 0);
            EXPECT_EQ(jig->handleDragResult(status), 0);  // the step goes on
            EXPECT_EQ(jig->nextData(), nullptr);
            EXPECT_EQ(nvkJigSettingInt(L"3DT_USE_DEFAULT_DISTANCES", -1), c.defaultDistances);
            // The table goes to the parts set of the step's row, for a new pipe too.
            EXPECT_EQ(tables.assignedTo(setName), c.table);
            EXPECT_EQ(nvkJigSettingInt(L"USE_REALTIME_CHECK", -1), c.realtimeCheck);
        }
    }
}

TEST_F(FlexRohrJigTest, AHeightKeywordDrawsTheVerticalRunToThePickedHeightInEveryRunStep)
{
    const std::unique_ptr<RealJoiningScope> joining = realJoining();
    services.drawTrasseParts = &drawHeightRecorded;
    struct Case {
        const char* name;
        const wchar_t* typed;  // the axis height; empty: the picker is left without a height
        int result;
    };
    const Case cases[] = {
        {"height typed", L"2500", 1},
        {"height left open", L"", 0},
    };
    double x = 0.0;
    for (const Step step : {Step::Hose, Step::StraightPipe, Step::Bend}) {
        for (const Case& c : cases) {
            const char* kind = step == Step::Hose ? "hose: " : step == Step::Bend ? "bend: " : "pipe: ";
            SCOPED_TRACE(std::string(kind) + c.name);
            g_heightDraws = 0;
            g_heightDrawnTo = 0.0;
            x += 1000.0;
            const std::unique_ptr<nvkPipeBaseJigger> jig = stepFrom(step, x);
            ASSERT_NE(jig, nullptr);
            const int status = statusOf(*jig, L"HEIGHT-MANU");
            ASSERT_GT(status, 0);
            if (*c.typed) HostInput::instance().push(c.typed);
            else HostInput::instance().pushEnter();
            EXPECT_EQ(jig->handleDragResult(status), c.result);
            EXPECT_EQ(g_heightDraws, c.result);
            if (c.result) {
                EXPECT_DOUBLE_EQ(g_heightDrawnTo, 2500.0);
            }
            HostInput::instance().clear();
        }
    }
}

// A bend after a hose begins where the hose ends: held at its axis point on the hose's end, the
// bend's inlet lies a bend radius back, and the hose's last path point moves back to it; a bend
// that is not placed gives the hose its end back.
TEST_F(FlexRohrJigTest, ABendAfterAHoseStartsWhereTheHoseNowEnds)
{
    // Threaded DN 25 bends of radius 38 screw onto the hoses directly.
    BuiltPartsSet set(setId);
    const AcDbObjectId bends = set.addTable(new nvkDbBogenDataDict(), L"TEST_GEWINDEBOGEN", 3, 3, 1, 40, 2);
    auto* row = new nvkDbBogenDataDictRecord();
    row->durchmesser = 33.7;
    row->bogenRadius = 38;
    row->wandstaerke = 2.6;
    row->winkelVariabel = 0;
    BuiltPartsSet::addRow(bends, row, 25, 90);
    const auto joining = realJoining();
    set.setLastUsed(L"Boegen", bends);
    nvkJigSetSetting(L"3DT_USE_DEFAULT_ANGLE", 1);
    nvkJigSetSetting(L"3DT_DEFAULT_ANGLE", M_PI / 2.0);
    struct Case {
        bool placed;
        AcGePoint3d hoseEnd;
    } cases[] = {{true, {1000, 762, 0}}, {false, {1000, 800, 0}}};
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        y += 5000.0;
        const std::wstring a = L"0," + std::to_wstring(y) + L",0", b = L"1000," + std::to_wstring(y) + L",0",
                           d = L"1000," + std::to_wstring(y + 800) + L",0";
        data = nvkPipeConstructData();
        data.setBasicData(kItemFlexPipe, AcGePoint3d(0, y, 0), AcGeVector3d(0, 0, 0));
        nvkDrawFlexRohrJigger hose;
        ASSERT_EQ(pick(hose, {a.c_str(), b.c_str(), d.c_str(), L""}), 0);
        ASSERT_EQ(hose.handleDragResult(0), 1);
        std::unique_ptr<nvk3dBaseConstructData> next(hose.nextData());
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->constructItem, kItemBend);
        ASSERT_TRUE(next->axisPoint);
        nvkDrawBogenJigger bend;
        bend.setStepServices(&services);
        bend.setData(next.get());
        ASSERT_TRUE(bend.createStepPart());
        const AcGePoint3d expected = c.hoseEnd + AcGeVector3d(0, y, 0);
        if (c.placed) {
            ASSERT_EQ(bend.handleDragResult(0), 1);
            delete bend.nextData();
        }
        bend.endStep();
        const std::vector<AcGePoint3d> path = pathOf(hose.pipeId());
        ASSERT_EQ(path.size(), 3u);
        EXPECT_NEAR(path.back().distanceTo(expected), 0.0, 1e-6);
        const NvkAnschluss end = portOf(hose.pipeId(), 1);
        EXPECT_NEAR(end.getPosition().distanceTo(expected), 0.0, 1e-6);
        if (c.placed) {
            ASSERT_FALSE(bend.appendedId().isNull());
            EXPECT_NEAR(portOf(bend.appendedId(), 0).getPosition().distanceTo(expected), 0.0, 1e-6);
            EXPECT_EQ(end.getConBauteilId(), bend.appendedId());
        } else {
            EXPECT_FALSE(end.isConnected());
        }
    }
}

// A turn point on a hose whose path turns: the end moves along the hose's last leg, on the line
// through the end, never onto the line through the hose's start.
TEST_F(FlexRohrJigTest, ATurnPointMovesTheHoseEndAlongItsLastLeg)
{
    struct Case {
        const char* name;
        bool turned;  // the path 0,0 - 1000,0 - 1000,800; else 0,0 - 0,800
        const wchar_t* wall;  // a point on the wall, the turn on it (BOW-ON)
        AcGePoint3d end;
    };
    const Case cases[] = {
        {"turned path, lengthened", true, L"500,2000,0", {1000, 2000, 0}},
        {"turned path, shortened", true, L"300,500,0", {1000, 500, 0}},
        {"straight hose", false, L"200,2000,0", {0, 2000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data = nvkPipeConstructData();
        data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        nvkDrawFlexRohrJigger jig;
        if (c.turned)
            ASSERT_EQ(pick(jig, {L"0,0,0", L"1000,0,0", L"1000,800,0", L""}), 0);
        else
            ASSERT_EQ(pick(jig, {L"0,0,0", L"0,800,0", L""}), 0);
        const int status = statusOf(jig, L"BOW-ON");
        ASSERT_GT(status, 0);
        HostInput::instance().push(c.wall);
        EXPECT_EQ(jig.handleDragResult(status), 1);
        EXPECT_NEAR(portOf(jig.pipeId(), 1).getPosition().distanceTo(c.end), 0.0, 1e-6);
        EXPECT_NEAR(pathOf(jig.pipeId()).back().distanceTo(c.end), 0.0, 1e-6);
        delete jig.nextData();
        HostInput::instance().clear();
    }
}

// The U leaves both connections forwards: a reference point on their plane, behind them or
// beyond any drawing is refused with a message and asked again; no answer then draws nothing.
TEST_F(FlexRohrJigTest, AUShapesReferencePointMustLieAheadOfBothConnections)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> references;  // answers to "Bezugspunkt wählen:", x relative
        bool drawn;
        double legEnd;  // y of the U's far legs when drawn
    };
    const Case cases[] = {
        {"on the connections' plane, then ahead", {L"250,0,0", L"250,800,0"}, true, 800},
        {"behind them, then ahead", {L"250,-500,0", L"250,600,0"}, true, 600},
        {"beyond any drawing, then nothing", {L"250,1e300,0"}, false, 0},
    };
    double x = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId a = pipe({x, -1000, 0}, {x, 0, 0});
        pipe({x + 500, -1000, 0}, {x + 500, 0, 0});
        data.setBasicData(kItemFlexPipe, portOf(a, 1), a, 1, false);
        std::vector<std::wstring> answers{sformat(L"%g,0,0", x + 500)};
        for (const wchar_t* r : c.references) {
            std::wstring answer = r;
            answer.replace(0, 3, sformat(L"%g", x + 250));
            answers.push_back(answer);
        }
        HostInput::instance().clear();
        for (const std::wstring& answer : answers) HostInput::instance().push(answer);
        HostLog::instance().clear();
        nvkDrawFlexRohrJigger jig;
        pick(jig, {});
        EXPECT_NE(HostLog::instance().text().find("Der Bezugspunkt muss vor beiden"), std::string::npos) << HostLog::instance().text();
        EXPECT_EQ(!jig.pipeId().isNull(), c.drawn) << HostLog::instance().text();
        if (c.drawn)
            expectPath(pathOf(jig.pipeId()), {{x, 0, 0}, {x, c.legEnd, 0}, {x + 500, c.legEnd, 0}, {x + 500, 0, 0}});
        x += 3000.0;
    }
}

// A point picked twice (a double click) adds no leg: one point picked twice draws no hose of
// no length, and the hose runs along the legs picked, its ends leaving along its first and
// last legs.
TEST_F(FlexRohrJigTest, APointPickedTwiceAddsNoLeg)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> picks;
        std::vector<AcGePoint3d> path;  // empty: no hose
    };
    // Each case 1 m above the one before, clear of the hoses drawn before it.
    const Case cases[] = {
        {"the same point twice only", {L"0,0,0", L"0,0,0", L""}, {}},
        {"the first point twice", {L"0,0,1000", L"0,0,1000", L"1000,0,1000", L""}, {{0, 0, 1000}, {1000, 0, 1000}}},
        {"the last point twice", {L"0,0,2000", L"1000,0,2000", L"1000,0,2000", L""}, {{0, 0, 2000}, {1000, 0, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.setBasicData(kItemFlexPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        HostInput::instance().clear();
        for (const wchar_t* p : c.picks) {
            if (*p) HostInput::instance().push(p);
            else HostInput::instance().pushEnter();
        }
        nvkDrawFlexRohrJigger jig;
        pick(jig, {});
        ASSERT_EQ(jig.pipeId().isNull(), c.path.empty());
        if (c.path.empty()) continue;
        expectPath(pathOf(jig.pipeId()), c.path);
        AcDbObjectPointer<nvkDbFlexRohr> hose(jig.pipeId(), AcDb::kForRead);
        EXPECT_TRUE(hose->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d(-1, 0, 0)));
        EXPECT_TRUE(hose->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d(1, 0, 0)));
    }
}

namespace {

bool g_heightFromConnection = false;
AcGePoint3d g_heightFrom;
int drawHeightFromStep(nvkPipeBaseJigger* jig, double)
{
    g_heightFromConnection = jig->data()->connected;
    g_heightFrom = jig->data()->connected ? jig->data()->connection.getPosition() : jig->data()->startPoint;
    return 1;
}

}  // namespace

// A height change drawn from a hose's step starts at the hose's end, wherever the hose began:
// at a connection or at a free point (a free start used to send the riser up from the hose's
// first point).
TEST_F(FlexRohrJigTest, AHeightChangeFromAHoseStartsAtTheHosesEnd)
{
    services.drawTrasseParts = &drawHeightFromStep;
    for (const bool freeStart : {true, false}) {
        SCOPED_TRACE(freeStart ? "hose from a free point" : "hose from a pipe's end");
        const double y = freeStart ? 20000.0 : 0.0;
        std::unique_ptr<nvkPipeBaseJigger> jig;
        if (freeStart) {
            data = nvkPipeConstructData();
            data.setBasicData(kItemFlexPipe, AcGePoint3d(0, y, 0), AcGeVector3d(0, 0, 0));
            auto hose = std::make_unique<nvkDrawFlexRohrJigger>();
            const std::wstring a = L"0," + std::to_wstring(y) + L",0", b = L"1000," + std::to_wstring(y) + L",0";
            ASSERT_EQ(pick(*hose, {a.c_str(), b.c_str(), L""}), 0);
            jig = std::move(hose);
        } else {
            jig = stepFrom(Step::Hose, 7000.0);
        }
        ASSERT_NE(jig, nullptr);
        const AcDbObjectId hoseId = static_cast<nvkDrawFlexRohrJigger*>(jig.get())->pipeId();
        ASSERT_FALSE(hoseId.isNull());
        const int status = statusOf(*jig, L"HEIGHT-MANU");
        ASSERT_GT(status, 0);
        HostInput::instance().push(L"2500");
        g_heightFromConnection = false;
        EXPECT_EQ(jig->handleDragResult(status), 1);
        EXPECT_TRUE(g_heightFromConnection);
        EXPECT_TRUE(g_heightFrom.isEqualTo(portOf(hoseId, 1).getPosition()))
            << g_heightFrom.x << "," << g_heightFrom.y << "," << g_heightFrom.z;
        HostInput::instance().clear();
    }
}
