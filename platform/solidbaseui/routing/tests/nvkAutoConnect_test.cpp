/*
 * Checks the routing engine against an empty in-memory database holding two parts whose ports the
 * test places. The engine is driven through start with recording callbacks, or through findRoutes
 * when only the axis polylines matter. What the callbacks were asked is collected in rtCalls(),
 * shared state that SetUp clears, so settings on it have to be made after SetUp. Expected values
 * follow from the port positions and normals, not from stored results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "nvkAutoConnect.h"
#include "nvkConnectWeg.h"
#include "nvkPartSpatialIndex.h"
#include "routing_test_support.h"

namespace {

using Polyline = AcArray<AcGePoint3d>;

// Holds the database and the two open parts of one test. Tests that loop over cases call SetUp and
// TearDown themselves, and the framework calls both once more around the whole test, so TearDown
// must cope with parts that are already gone.
class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        rtCalls().reset();
    }
    void TearDown() override
    {
        // The parts are closed while their database still exists; clearing the pointers keeps a
        // second TearDown from closing them again.
        if (first) first->close();
        if (second) second->close();
        first = nullptr;
        second = nullptr;
        // The index is dropped while the database pointer it is looked up by is still valid, hence
        // before the reset below.
        nvkPartSpatialIndex::forget(db.get());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    // The two given parts, each ending at its port 1 (position, normal out of the part); both
    // stay open for write as the engine's caller holds them.
    void givenPorts(const AcGePoint3d& p1, const AcGeVector3d& n1, const AcGePoint3d& p2, const AcGeVector3d& n2)
    {
        // Port 0 lies 200 units behind port 1 and looks the other way: with p1 at the origin and
        // n1 along X it sits at (-200, 0, 0), so the part's body is behind the port and not in the
        // route's way.
        first = makeRtPart(p1 - n1.normal() * 200.0, -n1, p1, n1, 2);
        appendOpen(*db, first);
        second = makeRtPart(p2 - n2.normal() * 200.0, -n2, p2, n2, 2);
        appendOpen(*db, second);
    }
    // Routes from port 1 to port 1 with neither part passed as a pipe and with keeping clear
    // switched on; only slope, route list, surfaces and callback data vary between tests.
    AcDbObjectId run(AcDbObjectIdArray& created, double slope = 0.0, AcArray<nvkConnectWeg*>* routes = nullptr,
                     const AcArray<AcGePlane>& surfaces = AcArray<AcGePlane>(), void* data = nullptr)
    {
        return nvkAutoConnect::start(created, first, 1, false, second, 1, false, true, slope, rtBend, rtOffset, rtJoin,
                                     data, surfaces, routes);
    }
    // Asks for the same ports as run, but no callbacks are passed, so nothing is laid out and the
    // polylines can be checked by themselves.
    int routesFor(AcArray<Polyline>& routes, double slope = 0.0,
                  const AcArray<AcGePlane>& surfaces = AcArray<AcGePlane>())
    {
        return nvkAutoConnect::findRoutes(routes, *first->getAnschluss(1), *second->getAnschluss(1), first->objectId(),
                                          second->objectId(), true, slope, surfaces, db.get());
    }
    std::unique_ptr<AcDbDatabase> db;
    RtTestPart* first = nullptr;
    RtTestPart* second = nullptr;
};

// Tests 201 evenly spaced points of the leg, both ends included. The comparisons are strict, so a
// leg running along a face of the box does not count as meeting it. On a leg of 1000 the points
// are 5 apart, fine enough for a box 100 wide.
bool legMeetsBox(const AcGePoint3d& a, const AcGePoint3d& b, const AcDbExtents& box)
{
    for (int i = 0; i <= 200; ++i) {
        const AcGePoint3d p = a + (b - a) * (i / 200.0);
        if (p.x > box.minPoint().x && p.x < box.maxPoint().x && p.y > box.minPoint().y && p.y < box.maxPoint().y &&
            p.z > box.minPoint().z && p.z < box.maxPoint().z)
            return true;
    }
    return false;
}

TEST_F(RoutingTest, LaysEachRouteAsBendsAtTurningPointsAndJoinsBetweenThem)
{
    // With n bends a route has n + 1 gaps to join, so it creates 2n + 1 parts: one turn gives 1
    // bend and 2 joins, 3 parts; three turns give 3 + 4 = 7. Touching ports are the exception, as
    // their join delivers no part.
    struct Case {
        const char* name;
        AcGePoint3d p1;
        AcGeVector3d n1;
        AcGePoint3d p2;
        AcGeVector3d n2;
        int bends;
        int created;
        int parameter;  // of every join
    } cases[] = {
        {"facing on one axis", {0, 0, 0}, {1, 0, 0}, {1000, 0, 0}, {-1, 0, 0}, 0, 1, 0},
        {"one turn", {0, 0, 0}, {1, 0, 0}, {1000, 1000, 0}, {0, -1, 0}, 1, 3, 0},
        {"rise and turn back", {0, 0, 0}, {1, 0, 0}, {0, 800, 600}, {1, 0, 0}, 3, 7, 0},
        {"ports touch", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh database and an empty call record; otherwise the bend counts
        // would add up over the cases.
        SetUp();
        givenPorts(c.p1, c.n1, c.p2, c.n2);
        AcDbObjectIdArray created;
        const AcDbObjectId answer = run(created);
        ASSERT_FALSE(answer.isNull());
        EXPECT_EQ(static_cast<int>(rtCalls().bends.size()), c.bends);
        EXPECT_EQ(created.length(), c.created);
        // When the join delivered no part there is no first created id, and the answer falls back
        // to the first part's.
        EXPECT_EQ(answer, created.isEmpty() ? first->objectId() : created[0]);
        for (int parameter : rtCalls().joinParameters) EXPECT_EQ(parameter, c.parameter);
        // Each bend is asked with the open port the route has reached: its normal is the leg
        // arriving at the turning point, and the direction the leg leaving it.
        for (const RtCalls::Bend& bend : rtCalls().bends) {
            EXPECT_TRUE(bend.portNormal.isPerpendicularTo(bend.direction));
        }
        // Creation order follows the route from the first port; every port is joined.
        for (int i = 0; i < created.length(); ++i) {
            nvkDbConnectedObject* part = nullptr;
            ASSERT_EQ(acdbOpenObject(part, created[i], AcDb::kForRead), Acad::eOk);
            if (i == 0) EXPECT_TRUE(part->getAnschluss(0)->getPosition().isEqualTo(c.p1));
            EXPECT_TRUE(part->getAnschluss(0)->isConnected());
            EXPECT_TRUE(part->getAnschluss(1)->isConnected());
            part->close();
        }
        if (c.created > 0) {
            EXPECT_TRUE(first->getAnschluss(1)->isConnected());
            EXPECT_TRUE(second->getAnschluss(1)->isConnected());
        }
        TearDown();
    }
}

TEST_F(RoutingTest, KeepsClearOfPartsInTheWay)
{
    givenPorts({0, 0, 0}, {1, 0, 0}, {1000, 1000, 0}, {0, -1, 0});
    // A post standing where the single turn would be.
    addLine(*db, {950, -50, -100}, {1050, 50, 100});
    AcDbExtents post({950, -50, -100}, {1050, 50, 100});
    AcArray<Polyline> routes;
    ASSERT_GT(routesFor(routes), 0);
    for (const Polyline& route : routes) {
        for (int i = 1; i < route.length(); ++i) EXPECT_FALSE(legMeetsBox(route[i - 1], route[i], post));
    }
    AcDbObjectIdArray created;
    EXPECT_FALSE(run(created).isNull());
    EXPECT_GE(rtCalls().bends.size(), 2u);
}

TEST_F(RoutingTest, RouteListGetsEveryRouteFewestTurnsFirstAndNothingIsDrawn)
{
    givenPorts({0, 0, 0}, {1, 0, 0}, {1000, 1000, 0}, {0, -1, 0});
    AcArray<nvkConnectWeg*> routes;
    AcDbObjectIdArray created;
    const AcDbObjectId answer = run(created, 0.0, &routes);
    EXPECT_EQ(answer, first->objectId());
    EXPECT_TRUE(created.isEmpty());
    // Has to stop the test when it fails, since the next lines index into the list.
    ASSERT_GE(routes.length(), 2);
    EXPECT_EQ(routes[0]->richtungsaenderungen(), 1);
    EXPECT_EQ(routes[0]->bauteile().length(), 3);
    for (int i = 1; i < routes.length(); ++i) {
        EXPECT_LE(routes[i - 1]->richtungsaenderungen(), routes[i]->richtungsaenderungen());
        for (nvkDbConnectedObject* part : routes[i]->bauteile()) EXPECT_TRUE(part->objectId().isNull());
    }
    // Laying routes out for the list must not connect the given parts.
    EXPECT_TRUE(first->getAnschluss(1)->isFree());
    // The list's routes belong to the caller; deleting them also deletes their undrawn parts.
    nvkConnectWeg::deleteAll(routes);
}

TEST_F(RoutingTest, AnsweresNullAndDrawsNothingWhenEveryRouteIsRefused)
{
    givenPorts({0, 0, 0}, {1, 0, 0}, {1000, 1000, 0}, {0, -1, 0});
    // Refusing one bend alone would only drop that route and let the engine go on to the next, so
    // the long bend leg below is needed to make the others fail too.
    rtCalls().refuseBendAt = 0;
    rtCalls().bendLeg = 5000.0;  // later bends overshoot: no join can reach them
    AcDbObjectIdArray created;
    EXPECT_TRUE(run(created).isNull());
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(first->getAnschluss(1)->isFree());
}

TEST_F(RoutingTest, PassesTheCallbackDataUnchangedAsTheLastArgument)
{
    for (void* data : {static_cast<void*>(nullptr), reinterpret_cast<void*>(0x1234)}) {
        SetUp();
        givenPorts({0, 0, 0}, {1, 0, 0}, {1000, 1000, 0}, {0, -1, 0});
        AcDbObjectIdArray created;
        ASSERT_FALSE(run(created, 0.0, nullptr, AcArray<AcGePlane>(), data).isNull());
        // Without this check the loop below would pass on an empty record.
        ASSERT_FALSE(rtCalls().data.empty());
        for (void* seen : rtCalls().data) EXPECT_EQ(seen, data);
        TearDown();
    }
}

TEST_F(RoutingTest, SlopeTiltsHorizontalLegsBetweenTurnsAndTheVerticalLegTakesUpTheHeight)
{
    givenPorts({0, 0, 0}, {1, 0, 0}, {1000, 2000, -1500}, {0, 0, 1});
    const double slope = 0.02;
    AcArray<Polyline> routes;
    ASSERT_GT(routesFor(routes, slope), 0);
    for (const Polyline& route : routes) {
        EXPECT_TRUE(route.first().isEqualTo(AcGePoint3d(0, 0, 0)));
        EXPECT_TRUE(route.last().isEqualTo(AcGePoint3d(1000, 2000, -1500)));
        // Starts at the first turning point and stops before the last leg, because the legs at the
        // ports keep the ports' directions. A polyline of 4 points has just one leg to check, from
        // point 1 to point 2.
        for (int i = 1; i + 2 < route.length(); ++i) {
            const AcGeVector3d leg = route[i + 1] - route[i];
            const double flat = std::hypot(leg.x, leg.y);
            // Vertical legs have no flat length and are skipped. The fall is measured on the
            // horizontal length: 1000 flat at slope 0.02 gives a drop of about 20.
            if (flat > 1e-6) EXPECT_NEAR(leg.z, -flat * std::tan(slope), 1e-6);
        }
    }
}

TEST_F(RoutingTest, EveryRouteHasALegInEachSurfaceHandedIn)
{
    givenPorts({0, 0, 0}, {1, 0, 0}, {2000, 2000, 0}, {-1, 0, 0});
    AcArray<AcGePlane> surfaces;
    // Both ports lie at height 0, so a route reaches height 700 only because the plane asks for
    // it.
    surfaces.append(AcGePlane(AcGePoint3d(0, 0, 700), AcGeVector3d(0, 0, 1)));
    AcArray<Polyline> routes;
    ASSERT_GT(routesFor(routes, 0.0, surfaces), 0);
    for (const Polyline& route : routes) {
        bool inPlane = false;
        for (int i = 1; i < route.length(); ++i) {
            // Both ends must be at 700: a leg that merely crosses or touches the plane does not
            // lie in it.
            inPlane = inPlane || (std::abs(route[i - 1].z - 700) < 1e-6 && std::abs(route[i].z - 700) < 1e-6);
        }
        EXPECT_TRUE(inPlane);
    }
}

TEST_F(RoutingTest, ParallelPortsWithAnOffsetAskTheOffsetCallbackFirst)
{
    // The ports face each other along X but are 100 apart in Y, so no straight run can join them.
    givenPorts({0, 0, 0}, {1, 0, 0}, {2000, 100, 0}, {-1, 0, 0});
    AcDbObjectIdArray created;
    ASSERT_FALSE(run(created).isNull());
    ASSERT_EQ(rtCalls().offsetLines.size(), 1u);
    const AcGeLine3d& line = rtCalls().offsetLines[0];
    EXPECT_TRUE(line.isOn(AcGePoint3d(2000, 100, 0)));
    // Parallel holds for either sense of the line, so the test does not fix which way it points.
    EXPECT_TRUE(line.direction().isParallelTo(AcGeVector3d(1, 0, 0)));
    // The offset callback delivers its own two bends, so the bend callback is not asked at all.
    EXPECT_TRUE(rtCalls().bends.empty());
}

}  // namespace
