// The automatic connection: the bend it asks the catalogue for, the offset and join callbacks,
// the check behind "NO_OPT" and a routing between two pipes of the sample steel set.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "HostInput.h"
#include "WinMessageBox.h"
#include "NvkAnschluss.h"
#include "catalogue_fixture.h"
#include "nvkDbBogen.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"
#include "nvkAutoConnect.h"
#include "nvkBezug.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbRohr.h"
#include "nvkJigSettings.h"
#include "nvkPartsSet.h"
#include "nvkPipeAutoConnect.h"
#include "nvkUebergangSearch.h"

namespace {

// Feeds the three engine callbacks hand-built ports and parts, checks the route check and the
// surface preview on their own, then runs whole routings between pipes of a temporary drawing. The
// callbacks get a null data pointer here, so a jig must be current before they run, and creating
// another jig takes that place over. Parts outside a drawing belong to the test, either through a
// smart pointer or through the output array it empties. Pipes in the drawing are reached by id and
// must be closed before they are opened again for write.
constexpr double kPi = std::numbers::pi;
// Radians per degree, for calls that take radians: 90 * kDeg is pi / 2.
constexpr double kDeg = kPi / 180.0;

// Builds a port facing along normal. The two axes passed on lie across that direction, in the
// order whose cross product gives the direction back: for n = (1,0,0) and x = (0,1,0), n cross x
// is (0,0,1), and x cross that is (1,0,0) again. Swapping the operands would turn the port round.
NvkAnschluss portAt(const AcGePoint3d& position, const AcGeVector3d& normal, double dn)
{
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d x = n.perpVector();
    NvkAnschluss port(1, 16.0, dn, x, n.crossProduct(x));
    port.setPosition(position);
    return port;
}

// Gives each test a fresh drawing with the sample steel set and a current jig that draws both
// sides' parts from that set. The jig is a plain pointer that TearDown deletes; a test that makes
// a second jig deletes that one itself.
class AutoConnectTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A settings home of this test's own: what other sessions left in the user's settings
        // folder must not steer the routing.
        std::string pattern = (std::filesystem::temp_directory_path() / "tpautoconnectXXXXXX").string();
        // mkdtemp replaces the trailing X's in the buffer it is given, so the pattern must be a
        // writable string. The folder is new for each test, and the variable points to it before
        // the jig is created.
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        // Search results and queued input are held outside the test object, so what an earlier
        // test in the same process left is dropped before the new drawing is loaded.
        clearUebergangSearchCache();
        HostInput::instance().clear();
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        // A failure here ends SetUp and skips the test body, but TearDown still runs. The jig is
        // then still null, which delete accepts.
        ASSERT_FALSE(setId.isNull());
        jig = nvkPipeAutoConnect::create();
        jig->firstPartsSet = setId;
        jig->secondPartsSet = setId;
        // The pressure and the insulation text are read back from new bends and pipes in the tests
        // below, so changing either value means changing those expectations too.
        jig->pressure = 6.0;
        jig->isoText = L"50%";
    }
    void TearDown() override
    {
        // The drawing is a member and is destroyed after TearDown, so the jig goes while the
        // objects its ids refer to still exist.
        delete jig;
        HostInput::instance().clear();
        std::filesystem::remove_all(home);
    }
    std::string home;
    // A pipe of the sample set, appended and closed.
    AcDbObjectId addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto* p = new nvkDbRohr();
        p->setObjZeinh(1.0);
        p->setDimensions(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn));
        // The third argument is a direction that should not run along the pipe. A pipe from
        // (0,0,0) to (0,0,500) would run along Z, so it gets X; a level pipe gets Z. The 1e-9
        // keeps rounding in z from counting as a slope.
        p->setGeometry(start, end, std::abs(end.z - start.z) > 1e-9 ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
        p->setSystemDruckAt(0, 6.0);
        p->setSystemDruckAt(1, 6.0);
        return addToModelSpace(drawing.db(), p);
    }
    // A pipe that belongs to no drawing, so a callback can change it without any opening or
    // closing. Z is passed whatever the ends are, so callers keep these runs level.
    std::unique_ptr<nvkDbRohr> freePipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto p = std::make_unique<nvkDbRohr>();
        p->setObjZeinh(1.0);
        p->setDimensions(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn));
        p->setGeometry(start, end, AcGeVector3d::kZAxis);
        p->setSystemDruckAt(0, 6.0);
        p->setSystemDruckAt(1, 6.0);
        return p;
    }
    // Frees the parts a callback delivered. Emptying the array matters as much as the deletes: the
    // callbacks delete what the array holds on entry, and leftover pointers would be freed a
    // second time.
    static void clear(nvkAutoConnectPartArray& parts)
    {
        for (nvkDbConnectedObject* part : parts) delete part;
        parts.removeAll();
    }

    ConstructionDrawing drawing;
    AcDbObjectId setId;
    nvkPipeAutoConnect* jig = nullptr;
};

TEST(AutoConnectBendChoice, TurnsFromFiveToOneEightyDegreesTakeTheNearestRowWithin34Degrees)
{
    initTubecoreForTests();
    ConstructionDrawing drawing;
    BuiltPartsSet set(drawing.db(), L"AUTO_BENDS");
    const AcDbObjectId table = set.addTable(new nvkDbBogenDataDict(), L"BOGEN", 1, 1, 1, 16, 2);
    std::vector<AcDbObjectId> rows;
    for (double angle : {15.0, 45.0, 180.0}) rows.push_back(BuiltPartsSet::addRow(table, new nvkDbBogenDataDictRecord(), 80, angle));
    // At 4 degrees the row of 15 is just 11 away, well within 34, so it is the lower limit of the
    // turn that refuses and not the distance. At 80 the rows are 65, 35 and 100 away, so none is
    // near enough.
    struct Case {
        double degrees;
        int row;  // index into rows, -1: no bend
    } cases[] = {
        {4, -1},    // below the smallest turn a bend makes
        {5, 0},     // nearest row 15, ten degrees away
        {180, 2},   // the exact row
        {45, 1},
        {79, 1},    // 34 degrees from 45
        {80, -1},   // 35 degrees from 45, farther from the others
    };
    for (const Case& c : cases) {
        // This test does not use the fixture, so each case makes its own current jig with just the
        // parts set and the pressure. It is deleted at the end of the case so that nothing carries
        // over.
        nvkPipeAutoConnect* jig = nvkPipeAutoConnect::create();
        jig->firstPartsSet = set.id();
        jig->pressure = 6.0;
        const NvkAnschluss port = portAt({0, 0, 0}, {1, 0, 0}, 80);
        // The port faces +X and this direction is turned from it by the case's angle in the XY
        // plane. At 180 degrees it points straight back and Y holds nothing but rounding, about
        // 1e-16, so the two directions barely define a plane; a bend is still expected.
        const AcGeVector3d direction(std::cos(c.degrees * kDeg), std::sin(c.degrees * kDeg), 0.0);
        nvkAutoConnectPartArray parts;
        int first = -1, second = -1;
        const int result = autoConnectBendCallback(port, direction, {500, 0, 0}, parts, first, second, nullptr);
        EXPECT_EQ(result, c.row >= 0 ? 1 : 0) << c.degrees;
        if (c.row >= 0 && result) {
            ASSERT_EQ(parts.length(), 1);
            EXPECT_EQ(parts[0]->getPartRecId(), rows[static_cast<std::size_t>(c.row)]) << c.degrees;
            // The array holds one part, so a second index of 1 cannot be a place in it. The two
            // indices number the bend's ports: 0 on the side of the asking port, 1 on the far
            // side.
            EXPECT_EQ(first, 0);
            EXPECT_EQ(second, 1);
        }
        for (nvkDbConnectedObject* part : parts) delete part;
        delete jig;
    }
}

TEST_F(AutoConnectTest, CreatedBendRefusesSkewFramesAndAnglesOutsideFiveTo180Degrees)
{
    // The direction is +X in each case. (0,1,0) is perpendicular to it, while (1,1,0) has a dot
    // product of 1 with it and is refused. The two bad angles lie one degree outside the limits,
    // so a limit that moves by more than that shows up here.
    struct Case {
        const char* name;
        double angle;
        AcGeVector3d normal;
        bool made;
    } cases[] = {
        {"ninety", 90 * kDeg, {0, 1, 0}, true},
        {"normal not perpendicular", 90 * kDeg, {1, 1, 0}, false},
        {"below five degrees", 4 * kDeg, {0, 1, 0}, false},
        {"beyond 180 degrees", 181 * kDeg, {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        // The function hands over a new object that no drawing owns, so the smart pointer frees
        // it, and a null result is simply held.
        std::unique_ptr<nvkDbBogen> bend(
            createAutoConnectBend(jig, 80, c.angle, {0, 0, 0}, {1, 0, 0}, c.normal, 1, 0));
        EXPECT_EQ(bend != nullptr, c.made) << c.name;
        if (bend) {
            // No pressure is passed to the call, so this value can have come from the jig alone.
            EXPECT_DOUBLE_EQ(bend->getSystemDruckAt(0), 6.0);
        }
    }
    nvkAutoConnectPartArray parts;
    // The appending form reports success as 1 and leaves the new bend in the array, which the test
    // must then free.
    EXPECT_EQ(appendAutoConnectBend(jig, parts, 80, 90 * kDeg, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0), 1);
    EXPECT_EQ(parts.length(), 1);
    clear(parts);
}

TEST_F(AutoConnectTest, JoinOfTwoRunsOfOneRowLengthensTheFirstAndHidesTheSecond)
{
    auto a = freePipe(50, {0, 0, 0}, {1000, 0, 0});
    auto b = freePipe(50, {1000, 0, 0}, {1800, 0, 0});
    nvkAutoConnectPartArray parts;
    parts.append(nullptr);  // whatever the array held is dropped first
    parts.removeAll();
    // The indices start at 0 so that the -1 results below prove the callback wrote them.
    int i1 = 0, i2 = 0, i3 = 0;
    ASSERT_EQ(autoConnectJoinCallback(a.get(), 1, b.get(), 0, 0, parts, i1, i2, i3, nullptr), 1);
    EXPECT_TRUE(parts.isEmpty());
    // The first run takes over the second one's length: 1000 plus 800 gives an end at 1800. The
    // second run stays in existence and is merely hidden, which is what lets a void routing show
    // it again.
    EXPECT_TRUE(a->endPoint().isEqualTo(AcGePoint3d(1800, 0, 0)));
    EXPECT_EQ(b->visibility(), AcDb::kInvisible);
    EXPECT_EQ(i1, -1);
    EXPECT_EQ(i2, 1);
    EXPECT_EQ(i3, -1);
}

TEST_F(AutoConnectTest, JoinFillsTheGapBetweenFittingsAndAnswersOnlyKnownParameters)
{
    // Two bends facing each other along X with a gap between them.
    std::unique_ptr<nvkDbBogen> left(createAutoConnectBend(jig, 50, 90 * kDeg, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1, 0));
    // The last direction is the side the bend turns towards, not the axis it turns about. The left
    // bend enters along Y and leaves along X, the right one enters along X and leaves along Y, so
    // outlet 1 of the left faces inlet 0 of the right.
    std::unique_ptr<nvkDbBogen> right(
        createAutoConnectBend(jig, 50, 90 * kDeg, {2000, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0));
    ASSERT_TRUE(left && right);
    // Checked before the join so that a mistake in the two bends shows up here and not as a
    // refusal by the callback.
    ASSERT_TRUE(left->getAnschluss(1)->isFluchtendTo(*right->getAnschluss(0), true));
    nvkAutoConnectPartArray parts;
    int i1 = 0, i2 = 0, i3 = 0;
    ASSERT_EQ(autoConnectJoinCallback(left.get(), 1, right.get(), 0, 0, parts, i1, i2, i3, nullptr), 1);
    ASSERT_GE(parts.length(), 1);
    auto* pipe = nvkDbRohr::cast(parts[0]);
    ASSERT_NE(pipe, nullptr);
    // The pipe must start exactly at the left bend's outlet. That point is read from the bend,
    // because its distance from the corner depends on the catalogue row.
    EXPECT_TRUE(pipe->getAnschluss(0)->getPosition().isEqualTo(left->getAnschluss(1)->getPosition(), AcGeTol(1e-6, 1e-6)));
    EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(1), 6.0);
    EXPECT_EQ(pipe->getIsoDescription(), L"50%");
    EXPECT_EQ(i1, -1);
    EXPECT_EQ(i3, -1);
    // A parameter without meaning joins nothing, and the array is emptied first.
    EXPECT_EQ(autoConnectJoinCallback(left.get(), 1, right.get(), 0, 3, parts, i1, i2, i3, nullptr), 0);
    // This second call freed the pipe of the first one, so the pipe pointer above must not be used
    // from here on, and no clearing is needed at the end.
    EXPECT_TRUE(parts.isEmpty());
}

TEST_F(AutoConnectTest, JoinFromARunMovesItsEndOntoTheOtherPort)
{
    auto run = freePipe(50, {-1000, 0, 0}, {0, 0, 0});
    std::unique_ptr<nvkDbBogen> bend(createAutoConnectBend(jig, 50, 90 * kDeg, {800, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0));
    ASSERT_TRUE(bend);
    // The bend is placed by its corner at x = 800, so its inlet lies one leg length before that.
    // The leg comes from the catalogue row, hence the position is asked for and not written as a
    // number.
    const AcGePoint3d inlet = bend->getAnschluss(0)->getPosition();
    nvkAutoConnectPartArray parts;
    int i1 = 0, i2 = 0, i3 = 0;
    ASSERT_EQ(autoConnectJoinCallback(run.get(), 1, bend.get(), 0, 0, parts, i1, i2, i3, nullptr), 1);
    EXPECT_TRUE(run->endPoint().isEqualTo(inlet, AcGeTol(1e-6, 1e-6)));
    // The run itself closed the gap by growing, so no new pipe is delivered.
    EXPECT_TRUE(parts.isEmpty());
    // The other way round: the run is part B and its start moves onto the bend's outlet.
    auto next = freePipe(50, {1500, 500, 0}, {2500, 500, 0});
    std::unique_ptr<nvkDbBogen> turn(createAutoConnectBend(jig, 50, 90 * kDeg, {0, 500, 0}, {0, 1, 0}, {1, 0, 0}, 1, 0));
    ASSERT_TRUE(turn);
    const AcGePoint3d outlet = turn->getAnschluss(1)->getPosition();
    ASSERT_EQ(autoConnectJoinCallback(turn.get(), 1, next.get(), 0, 0, parts, i1, i2, i3, nullptr), 1);
    EXPECT_TRUE(next->startPoint().isEqualTo(outlet, AcGeTol(1e-6, 1e-6)));
    // Just the start moves, from x = 1500 to the outlet. A shift of the whole run would move this
    // end as well and break whatever is joined there.
    EXPECT_TRUE(next->endPoint().isEqualTo(AcGePoint3d(2500, 500, 0)));
}

TEST_F(AutoConnectTest, OffsetCallbackNeedsAPortParallelOrPerpendicularToTheLine)
{
    const NvkAnschluss port = portAt({0, 0, 0}, {1, 0, 0}, 50);
    nvkAutoConnectPartArray parts;
    int first = 0, second = 0;
    // The port faces +X and the line runs at 45 degrees to it, so it is neither parallel nor
    // perpendicular and the callback refuses with an empty array.
    EXPECT_EQ(autoConnectOffsetCallback(port, AcGeLine3d({2000, 300, 0}, AcGeVector3d(1, 1, 0)), parts, first, second,
                                        nullptr),
              0);
    EXPECT_TRUE(parts.isEmpty());
    // Parallel with an offset: two bends with what lies between them, the first bend's corner at the port.
    const int made = autoConnectOffsetCallback(port, AcGeLine3d({3000, 400, 0}, AcGeVector3d(-1, 0, 0)), parts, first,
                                               second, nullptr);
    // The line lies 400 to the side of the port's axis and runs the opposite way, which still
    // counts as parallel. Whether the sample set can bridge that offset is left open; the shape of
    // the answer is checked when there is one.
    if (made) {
        ASSERT_GE(parts.length(), 2);
        EXPECT_NE(nvkDbBogen::cast(parts.first()), nullptr);
        EXPECT_NE(nvkDbBogen::cast(parts.last()), nullptr);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);
    }
    clear(parts);
}

// Plain parts for the closed-route check: ports at a and b facing out of the part.
std::unique_ptr<nvkDbConnectedObject> piece(double a, double b)
{
    auto part = std::make_unique<nvkDbConnectedObject>();
    AcArray<NvkAnschluss*> ports;
    // Makes both ports face away from the piece whichever end is larger. For piece(0, 100) the
    // port at 0 faces -X and the one at 100 faces +X, so it can meet a joined port at 0 that faces
    // +X.
    const double sign = b > a ? 1.0 : -1.0;
    ports.append(new NvkAnschluss(portAt({a, 0, 0}, {-sign, 0, 0}, 50)));
    ports.append(new NvkAnschluss(portAt({b, 0, 0}, {sign, 0, 0}, 50)));
    part->appendNewAnschluesse(ports);
    return part;
}

TEST(AutoConnectSurfacePreview, CircleInTheSurfaceAroundWhereTheSearchMeetsItAndTheLineBackToThePort)
{
    initTubecoreForTests();
    // The meeting point lies on the line of the search, not at the surface's own origin. In the
    // first case the plane is given through (2000,5,7), but a search from the origin along X meets
    // it at (2000,0,0). In the second, z runs from 300 to 2500 with x still 100.
    struct Case {
        AcGePoint3d port;
        AcGeVector3d direction;
        AcGePlane surface;
        AcGePoint3d meeting;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, AcGePlane({2000, 5, 7}, {-1, 0, 0}), {2000, 0, 0}},
        {{100, 0, 300}, {0, 0, 1}, AcGePlane({0, 0, 2500}, {0, 0, -1}), {100, 0, 2500}},
        {{0, 0, 0}, {0, -1, 0}, AcGePlane({0, -800, 0}, {0, 1, 0}), {0, -800, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<nvkAutoConnectSurfacePreview> preview(
            nvkPipeAutoConnect::makeSurfacePreview(c.surface, c.direction, c.port));
        ASSERT_NE(preview, nullptr);
        AcGiDrawRecorder recorder;
        // The entity is drawn into a recorder, so the checks see the primitives it really emits
        // and not the values it stores.
        recorder.drawEntity(preview.get());
        const DrawRecord& record = recorder.record();
        int circles = 0, lines = 0;
        for (const DrawPrimitive& p : record.primitives) {
            if (p.kind == PrimitiveKind::Circle) {
                ++circles;
                EXPECT_TRUE(p.centre.isEqualTo(c.meeting));
                EXPECT_DOUBLE_EQ(p.radius, 1000.0);
                // Parallel also accepts the opposite direction, since a circle looks the same from
                // either side of the surface.
                EXPECT_TRUE(p.normal.isParallelTo(c.surface.normal()));
            }
            if (p.kind == PrimitiveKind::Polyline) {
                ++lines;
                ASSERT_EQ(p.points.size(), 2u);
                EXPECT_TRUE(p.points[0].isEqualTo(c.meeting));
                EXPECT_TRUE(p.points[1].isEqualTo(c.port));
            }
        }
        EXPECT_EQ(circles, 1);
        EXPECT_EQ(lines, 1);
    }
}

TEST(AutoConnectClosedRoute, EveryPartMustSitOnTheRouteOnlyTheLastMayEndOpen)
{
    initTubecoreForTests();
    const NvkAnschluss joinedA = portAt({0, 0, 0}, {1, 0, 0}, 50);
    const NvkAnschluss joinedB = portAt({300, 0, 0}, {-1, 0, 0}, 50);
    // With the gap, the ends at 100 and 120 find no partner, and neither piece is the last, so the
    // route is open. In the fifth case the last piece meets the first at 100 and stops at 250,
    // short of 300, which is allowed. In the sixth the last piece touches nothing at 400 or 500,
    // which is not.
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> pieces;  // in creation order
        bool closed;
    } cases[] = {
        {"one piece between the ports", {{0, 300}}, true},
        {"three pieces in route order", {{0, 100}, {100, 200}, {200, 300}}, true},
        {"three pieces in any order", {{100, 200}, {200, 300}, {0, 100}}, true},
        {"a gap leaves a middle piece open", {{0, 100}, {120, 200}, {200, 300}}, false},
        {"only the last piece ends open", {{0, 100}, {100, 250}}, true},
        {"last piece open at both ends", {{0, 300}, {400, 500}}, false},
    };
    for (const Case& c : cases) {
        // The check takes plain pointers, so this second list keeps the pieces alive while it
        // runs.
        std::vector<std::unique_ptr<nvkDbConnectedObject>> owned;
        std::vector<nvkDbConnectedObject*> parts;
        for (const auto& [a, b] : c.pieces) {
            owned.push_back(piece(a, b));
            parts.push_back(owned.back().get());
        }
        EXPECT_EQ(nvkAutoConnectRouteIsClosed(parts, &joinedA, &joinedB), c.closed) << c.name;
    }
}

// New parts take the display scheme's pipe properties: the line type by layer, whatever line
// type the first part was given.
TEST_F(AutoConnectTest, NewPartsTakeThePipeLineTypeByLayer)
{
    const AcDbObjectId first = addPipe(50, {-1000, 0, 0}, {0, 0, 0});
    const AcDbObjectId second = addPipe(50, {2000, 3000, 0}, {2000, 2000, 0});
    {
        // The inner block closes the pipe before the preparation reads it. Continuous is set on
        // purpose, so that a line type copied from the first part would differ from the expected
        // one.
        AcDbObjectPointer<nvkDbRohr> run(first, AcDb::kForWrite);
        ASSERT_EQ(run->setLinetype(drawing.db()->continuousLinetype()), Acad::eOk);
    }
    nvkPipeAutoConnect* routing = nvkPipeAutoConnect::create();
    routing->firstPart = first;
    routing->firstPort = 1;
    routing->secondPart = second;
    routing->secondPort = 1;
    // The preparation is called directly, without the picking and routing around it, so the parts
    // and ports have to be set in the jig by hand first.
    nvkPipeAutoConnect::prepareRouting(routing);
    EXPECT_EQ(routing->linetype, drawing.db()->byLayerLinetype());
    delete routing;
}

// The second port may be another free port of the first part (a tee's branch led round to
// its own run end); the same port twice connects nothing.
TEST_F(AutoConnectTest, TheSecondPortMayBelongToTheFirstPart)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    struct Case {
        const char* name;
        const wchar_t* second;
        int secondPort;
    };
    // The pipe runs from x = 0 to x = 1000, so a pick at its start means port 0 and one at its end
    // means port 1.
    const Case cases[] = {{"the other end", L"0,0,0", 0}, {"the same end (nothing routed)", L"1000,0,0", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkPipeAutoConnect* routing = nvkPipeAutoConnect::create();
        HostInput::instance().clear();
        HostInput::instance().push(L"1000,0,0");
        HostInput::instance().push(c.second);
        // The start data are asked for the new parts: cancelled, nothing is routed.
        AcDbObjectId a, b;
        // Both ids are null, so the picks decide and the port numbers 0 passed here are
        // overridden, as the expected first port 1 shows. The picked parts and ports stay in the
        // jig even though the call returns 0.
        EXPECT_EQ(nvkPipeAutoConnect::connectAnschluesse(routing, a, 0, b, 0, 0, nullptr), 0);
        EXPECT_EQ(routing->firstPart, pipe);
        EXPECT_EQ(routing->firstPort, 1);
        EXPECT_EQ(routing->secondPart, pipe);
        EXPECT_EQ(routing->secondPort, c.secondPort);
        delete routing;
    }
}

TEST_F(AutoConnectTest, RoutesTwoRunsWithOneBendAndLengthensBothRuns)
{
    AcDbObjectId first = addPipe(50, {-1000, 0, 0}, {0, 0, 0});
    // The second run ends at (2000,2000,0) facing -Y and the first ends at the origin facing +X.
    // Their axes cross at (2000,0,0), which leaves room for one bend of 90 degrees and straight
    // runs on both sides.
    AcDbObjectId second = addPipe(50, {2000, 3000, 0}, {2000, 2000, 0});
    nvkJigSetSetting(L"NO_OPT", 1);  // the closed route passes the check
    // This jig is given no parts set and no pressure, so the routing has to fill in what it needs
    // for the bend itself.
    nvkPipeAutoConnect* routing = nvkPipeAutoConnect::create();
    AcDbObjectId a = first;
    AcDbObjectId b = second;
    ASSERT_EQ(nvkPipeAutoConnect::connectAnschluesse(routing, a, 1, b, 1, 0, nullptr), 1);
    EXPECT_EQ(nvkJigSettingText(L"AUTOROUTING_MODE", L"x"), L"");
    ASSERT_EQ(routing->created.length(), 1);  // the bend; the runs were lengthened to it
    AcDbObjectPointer<nvkDbBogen> bend(routing->created[0], AcDb::kForRead);
    ASSERT_EQ(bend.openStatus(), Acad::eOk);
    EXPECT_NEAR(bend->angle(), kPi / 2.0, 1e-9);
    {
        AcDbObjectPointer<nvkDbRohr> run(first, AcDb::kForRead);
        EXPECT_TRUE(run->endPoint().isEqualTo(bend->getAnschluss(0)->getPosition(), AcGeTol(1e-6, 1e-6)));
        // Touching is not enough: the run's port must also record the bend's id, or the two would
        // not count as joined.
        EXPECT_EQ(run->getAnschluss(1)->getConBauteilId(), routing->created[0]);
    }
    {
        AcDbObjectPointer<nvkDbRohr> run(second, AcDb::kForRead);
        EXPECT_TRUE(run->endPoint().isEqualTo(bend->getAnschluss(1)->getPosition(), AcGeTol(1e-6, 1e-6)));
    }
    delete routing;
    nvkJigSetSetting(L"NO_OPT", 0);
}

TEST_F(AutoConnectTest, AVoidRoutingPutsBackTheRunsItLengthenedOrHid)
{
    // The engine lengthens the runs to its bend, or lengthens the first run over a second run
    // of the same row and hides that one; voiding the routing leaves the drawing as it was.
    struct Case {
        const char* name;
        AcGePoint3d firstStart, firstEnd, secondStart, secondEnd;
        int secondPort;
    } cases[] = {
        {"one bend between two runs", {-1000, 0, 0}, {0, 0, 0}, {2000, 3000, 0}, {2000, 2000, 0}, 1},
        {"a run of the same row straight on", {-1000, 0, 0}, {0, 0, 0}, {500, 0, 0}, {1500, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const AcDbObjectId firstId = addPipe(50, c.firstStart, c.firstEnd);
        const AcDbObjectId secondId = addPipe(50, c.secondStart, c.secondEnd);
        nvkDbConnectedObject* first = nullptr;
        nvkDbConnectedObject* second = nullptr;
        // Both pipes stay open for write through the routing and the undoing, since both steps
        // change them. They are closed before the loop at the end opens them again to erase them.
        ASSERT_EQ(acdbOpenObject(first, firstId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(acdbOpenObject(second, secondId, AcDb::kForWrite), Acad::eOk);
        nvkAutoConnectPartsState before;
        // The state has to be taken before the engine starts, because afterwards the old ends
        // exist nowhere else.
        before.take(first, second);
        AcDbObjectIdArray created;
        const AcArray<AcGePlane> surfaces;
        const AcDbObjectId answer =
            nvkAutoConnect::start(created, first, 1, true, second, c.secondPort, true, true, 0.0, &autoConnectBendCallback,
                                  &autoConnectOffsetCallback, &autoConnectJoinCallback, nullptr, surfaces, nullptr);
        ASSERT_FALSE(answer.isNull()) << c.name;
        // Guards the checks that follow: if the routing had changed nothing, they would pass
        // without testing the undo.
        EXPECT_FALSE(first->endPoint().isEqualTo(c.firstEnd)) << c.name << ": the routing lengthened the first run";
        nvkAutoConnectUndoRouting(created, first, 1, second, c.secondPort, before);
        EXPECT_TRUE(first->startPoint().isEqualTo(c.firstStart)) << c.name;
        EXPECT_TRUE(first->endPoint().isEqualTo(c.firstEnd)) << c.name;
        EXPECT_TRUE(second->startPoint().isEqualTo(c.secondStart)) << c.name;
        EXPECT_TRUE(second->endPoint().isEqualTo(c.secondEnd)) << c.name;
        EXPECT_EQ(second->visibility(), AcDb::kVisible) << c.name;
        EXPECT_TRUE(first->getAnschluss(1)->isFree()) << c.name;
        EXPECT_TRUE(second->getAnschluss(c.secondPort)->isFree()) << c.name;
        first->close();
        second->close();
        for (AcDbObjectId id : created) EXPECT_TRUE(id.isErased()) << c.name;
        // Both cases place their first run at the same coordinates, so the pipes of one case are
        // erased before the next begins.
        for (AcDbObjectId id : {firstId, secondId}) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForWrite) == Acad::eOk) {
                e->erase();
                e->close();
            }
        }
    }
}

TEST_F(AutoConnectTest, BendOptionWithNothingAroundSaysSoAndReturnsToTheMenu)
{
    AcDbObjectId first = addPipe(50, {-1000, 0, 0}, {0, 0, 0});
    AcDbObjectId second = addPipe(50, {2000, 3000, 0}, {2000, 2000, 0});
    nvkMessageBoxes::clearRecords();
    // The input is queued ahead because the call runs the menu to its end before it returns: the
    // keyword picks the bend option, the Enter after it leaves the menu.
    HostInput::instance().push(L"BOW-BEFORE");
    HostInput::instance().pushEnter();  // back in the menu: dismissed
    AcDbObjectId a = first;
    AcDbObjectId b = second;
    EXPECT_EQ(nvkPipeAutoConnect::connectAnschluesse(jig, a, 1, b, 1, 1, nullptr), 0);
    bool told = false;
    // Searches the recorded boxes for the text, so other messages shown during the call do not
    // matter.
    for (const nvkMessageBoxes::Record& record : nvkMessageBoxes::records())
        told = told || record.text == L"Es konnte keine gültige Rohrleitung/Wand ermittelt werden.";
    EXPECT_TRUE(told);
    EXPECT_TRUE(jig->surfaces.isEmpty());
    // The fallback given here is 0, so reading 1 shows that the setting was really stored.
    EXPECT_EQ(nvkJigSettingInt(L"USE_STD_DIST", 0), 1);
    AcDbObjectPointer<nvkDbRohr> run(first, AcDb::kForRead);
    EXPECT_TRUE(run->getAnschluss(1)->isFree());  // nothing was routed
}

}  // namespace

namespace {

// Whether every port's reference offset of the part is the one a copy made from its stored data
// has (the copy lays it afresh from its thickness); the first port that differs, else -1.
int staleReferencePort(const nvkDbPipeBaseObject& part)
{
    // The clone is a new object owned here, so each return path frees it.
    std::unique_ptr<nvkDbPipeBaseObject> fresh(nvkDbPipeBaseObject::cast(part.clone()));
    // 99 is neither a port of these parts nor the -1 for success, so a failed copy makes the
    // caller's check fail and can be told from a stale port.
    if (!fresh) return 99;
    for (int i = 0; i < part.anschlussAnzahl(false); ++i)
        if (!part.bezugOffsetAt(i).isEqualTo(fresh->bezugOffsetAt(i))) return i;
    return -1;
}

}  // namespace

// A pipe of the join takes the job's insulation after the chain search placed it: its reference
// edge lies on that insulation.
TEST_F(AutoConnectTest, JoinedPipesLayTheirReferenceEdgeOnTheJobsInsulation)
{
    std::unique_ptr<nvkDbBogen> left(createAutoConnectBend(jig, 50, 90 * kDeg, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1, 0));
    std::unique_ptr<nvkDbBogen> right(
        createAutoConnectBend(jig, 50, 90 * kDeg, {2000, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0));
    ASSERT_TRUE(left && right);
    // The two facing ports get a reference at an edge instead of the axis. On the axis the offset
    // would not depend on the insulation, and a stale one would go unnoticed.
    left->setBezugTypeAt(1, kBezugObenLinks);
    right->setBezugTypeAt(0, kBezugObenLinks);
    // Set after both bends are made, so they were built while the jig's thickness was 0 and the
    // joining pipe is the first part to meet 60.
    jig->isoThickness = 60.0;
    nvkAutoConnectPartArray parts;
    int i1 = 0, i2 = 0, i3 = 0;
    ASSERT_EQ(autoConnectJoinCallback(left.get(), 1, right.get(), 0, 0, parts, i1, i2, i3, nullptr), 1);
    ASSERT_GE(parts.length(), 1);
    auto* pipe = nvkDbRohr::cast(parts[0]);
    ASSERT_NE(pipe, nullptr);
    EXPECT_DOUBLE_EQ(pipe->isostaerke(), 60.0);
    EXPECT_NE(pipe->getBezugTypeAt(0), kBezugAchse) << "the edge lies off the axis, so the thickness matters";
    // A pipe placed with the old thickness and given 60 later would keep its old offset, while its
    // copy would compute a new one; -1 means that the two agree at each port.
    EXPECT_EQ(staleReferencePort(*pipe), -1);
    clear(parts);
}
