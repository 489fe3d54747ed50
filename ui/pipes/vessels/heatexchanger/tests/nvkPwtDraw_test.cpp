// The plate heat exchanger as geometry: connection places, the rounded plate pack, flanges,
// stub pipes and connection points, the drawn component with its record, and picking it back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkArmaturLookup.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPwtConfig.h"
#include "nvkPwtDraw.h"
#include "nvkTubeplanModule.h"

namespace {

// A working drawing with the sample set of steel pipes and PN 6, 10, 16 flanges as the heat
// exchanger's parts set.
class PwtDrawing : public ConstructionDrawing {
public:
    // With withSet false no sample set is loaded, which gives the tests a drawing where neither a
    // flange nor a pipe row is found. Messages raised while setting up are dropped, so a test sees
    // only its own.
    explicit PwtDrawing(bool withSet = true)
    {
        if (withSet) loadSampleSet(L"NVK_STAHL_HEIZUNG");
        pwtLookup().setArmaturZiel(L"", withSet ? L"Piping_STEEL_HEATING" : L"");
        nvkMessageBoxes::clearRecords();
    }
    // pwtLookup() hands out an object that outlives this drawing, so its target is reset here.
    // This body runs before the base class takes the drawing down.
    ~PwtDrawing() { pwtLookup().setArmaturZiel(L"", L""); }
};

// One present connection on a 400 x 600 x 200 pack, whose faces lie at Y = -100 and +100. With the
// offsets 100 and 50 an upper left connection sits at X = -200 + 100 = -100 and Z = 300 - 50 =
// 250, the point that most tests here expect.
tPwtConfig pack(int connection, int flanged, int length)
{
    tPwtConfig config;
    config.width = 400;
    config.height = 600;
    config.depth = 200;
    config.pressureStage = std::wstring(L"16");
    tPwtConnection& c = config.connections[connection];
    c.present = 1;
    c.flanged = flanged;
    c.dn = std::wstring(L"25");
    c.length = length;
    c.offsetX = 100;
    c.offsetY = 50;
    return config;
}

void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The list all owns the entities, which belong to no database, and deletes them at the end. The
// three typed lists only point into it. Pass this by reference: a copy would delete the same
// entities a second time.
struct Built {
    std::vector<nvkDbFlansch*> flanges;
    std::vector<nvkDbRohr*> pipes;
    std::vector<AcDbAnschluss*> points;
    std::vector<AcDbEntity*> all;
    ~Built()
    {
        for (AcDbEntity* entity : all) delete entity;
    }
};

// Returns void because ASSERT_TRUE needs that, so a failed build ends only this helper and the
// caller runs on with empty lists. The order in all stays as built, which lets a test check that
// the flange comes before the pipe.
void connectionsOf(const tPwtConfig& config, Built& built)
{
    ASSERT_TRUE(pwtBuildConnections(config, built.all));
    for (AcDbEntity* entity : built.all) {
        if (auto* flange = nvkDbFlansch::cast(entity)) built.flanges.push_back(flange);
        else if (auto* pipe = nvkDbRohr::cast(entity)) built.pipes.push_back(pipe);
        else if (auto* point = AcDbAnschluss::cast(entity)) built.points.push_back(point);
    }
}

}  // namespace

TEST(PwtGeometry, ConnectionsSitAtTheirCornersAndLeaveTheirFace)
{
    tPwtConfig config = pack(0, 0, 150);
    config.connections[7] = config.connections[0];
    AcGePoint3d face, end;
    pwtConnectionPoints(config, 0, face, end);
    // Connection 0 is upper left on the front, so the outward direction is -Y: the stub of 150
    // ends at -100 - 150 = -250.
    expectPoint(face, AcGePoint3d(-100, -100, 250));
    expectPoint(end, AcGePoint3d(-100, -250, 250));
    pwtConnectionPoints(config, 7, face, end);
    // Connection 7 is lower right on the back. X counts inward from the right edge, 200 - 100 =
    // 100, and Z upward from the lower edge, -300 + 50 = -250. Outward is +Y here, so the end lies
    // at 100 + 150 = 250.
    expectPoint(face, AcGePoint3d(100, 100, -250));
    expectPoint(end, AcGePoint3d(100, 250, -250));
    config.connections[1] = config.connections[0];
    pwtConnectionPoints(config, 1, face, end);
    expectPoint(face, AcGePoint3d(100, -100, 250));  // right connections measure from the right edge
}

TEST(PwtGeometry, BodyIsThePackFaceInsideTheCircleThroughTheCorners)
{
    tPwtConfig config = pack(0, 0, 0);
    std::vector<AcDbEntity*> entities;
    ASSERT_TRUE(pwtBuildBody(config, entities));
    ASSERT_EQ(entities.size(), 1u);
    auto* solid = AcDb3dSolid::cast(entities[0]);
    ASSERT_NE(solid, nullptr);
    double volume = 0;
    ASSERT_EQ(solid->getVolume(volume), Acad::eOk);
    // The 400 x 600 face inside the circle of radius r: the circle less its four segments beyond
    // the edges (the corners lie outside the circle, so the segments do not overlap).
    const double r = std::hypot(196.0, 294.0);
    // Area of the circle beyond a straight edge at the given distance from the centre: the sector
    // r² * acos(d / r) less its triangle. It needs distance < r, which holds for 200 and 300
    // against r of about 353.3.
    auto segment = [r](double distance) {
        return r * r * std::acos(distance / r) - distance * std::sqrt(r * r - distance * distance);
    };
    // The left and right edges lie 200 from the centre, the upper and lower ones 300, hence two
    // segments of each. The corners are about 360.6 away, outside the circle. The radius comes
    // from 196 and 294, which are 98 % of the half sides.
    const double area = M_PI * r * r - 2 * segment(200) - 2 * segment(300);
    EXPECT_NEAR(volume, 200.0 * area, 200.0 * area * 1e-3);
    // The cuts take only about 228 of the 240000 of the face, 0.095 %, which is within the
    // tolerance of the check above. This comparison is what tells the rounded pack from a plain
    // box.
    EXPECT_LT(volume, 400.0 * 600.0 * 200.0) << "the four edges along Y are cut";
    // The solid was put into no block, so it still belongs to the caller.
    for (AcDbEntity* entity : entities) delete entity;
}

TEST(PwtGeometry, StubsAreLongerThanTenAndUnflangedEndsGetAThreadedPoint)
{
    PwtDrawing drawing;
    // The limit is strict: a length of 10 draws no pipe, 11 does. The connection point is expected
    // in each case.
    struct Case {
        int length;
        bool pipe;
    } cases[] = {{0, false}, {10, false}, {11, true}, {150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Built built;
        connectionsOf(pack(0, 0, c.length), built);
        ASSERT_EQ(built.points.size(), 1u);
        EXPECT_TRUE(built.flanges.empty());
        ASSERT_EQ(built.pipes.size(), c.pipe ? 1u : 0u);
        // The point sits at the full length even when no pipe is drawn: for length 10 it is at Y =
        // -110, although nothing fills the gap from the face at -100.
        const AcGePoint3d E(-100, -100 - c.length, 250);
        expectPoint(built.points[0]->position(), E);
        const NvkAnschlussBauteilData& data = built.points[0]->bauteilData();
        EXPECT_EQ(data.getVerbindungsTyp(), 3);
        EXPECT_EQ(data.getDn(), 25);
        EXPECT_EQ(data.getPn(), 16);
        if (c.pipe) {
            EXPECT_NEAR(built.pipes[0]->startPoint().distanceTo(built.pipes[0]->endPoint()), c.length, 1e-9);
            expectPoint(built.pipes[0]->endPoint(), E);
            // Both ends of the stub are taken for good, so nothing can be joined to the pipe
            // itself; the connection point at its end is the place to connect.
            EXPECT_TRUE(built.pipes[0]->getAnschluss(0)->isPermanentlyOccupied());
            EXPECT_TRUE(built.pipes[0]->getAnschluss(1)->isPermanentlyOccupied());
        }
    }
}

TEST(PwtGeometry, AFlangeFacesTheBodyAndLeavesItsOuterPortFree)
{
    PwtDrawing drawing;
    Built built;
    connectionsOf(pack(4, 1, 150), built);
    ASSERT_EQ(built.flanges.size(), 1u);
    ASSERT_EQ(built.pipes.size(), 1u);
    EXPECT_TRUE(built.points.empty());
    nvkDbFlansch* flange = built.flanges[0];
    // Port 0 is the outer side. The length of 150 includes the flange, so this port lies at 100 +
    // 150 = 250 and the pipe is shorter than 150 by the flange's own length.
    expectPoint(flange->getAnschluss(0)->getPosition(), AcGePoint3d(-100, 250, 250));
    EXPECT_FALSE(flange->getAnschluss(0)->isPermanentlyOccupied());
    EXPECT_TRUE(flange->getAnschluss(1)->isPermanentlyOccupied());
    expectPoint(built.pipes[0]->startPoint(), AcGePoint3d(-100, 100, 250));
    // Port 1 faces the pack. The pipe runs from the face exactly to it, so no gap or overlap is
    // left between them.
    expectPoint(built.pipes[0]->endPoint(), flange->getAnschluss(1)->getPosition());
    EXPECT_EQ(built.all[0], flange) << "flange before pipe";
}

TEST(PwtGeometry, AFlangeLongerThanItsConnectionStaysOutsideThePack)
{
    // The dialog's default length 0, and lengths up to the flange's own: the flange's far port
    // lies on the face, the flange outside the pack, and no stub is drawn.
    PwtDrawing drawing;
    // The flange is measured from one drawn at a length that leaves room for it, so the test does
    // not depend on a size from the parts set. The inner block deletes that trial drawing before
    // the cases start.
    double flangeLength = 0.0;
    {
        Built built;
        connectionsOf(pack(0, 1, 150), built);
        ASSERT_EQ(built.flanges.size(), 1u);
        flangeLength = built.flanges[0]->getAnschluss(0)->getPosition().distanceTo(
            built.flanges[0]->getAnschluss(1)->getPosition());
        // Ends the test if the measured length is too small to mean anything; it also keeps half
        // the flange apart from the length 0 of the other cases.
        ASSERT_GT(flangeLength, 10.0);
    }
    struct Case {
        const char* name;
        int connection;
        int length;
        double faceY;  // the face the connection leaves; outward is away from 0
    } cases[] = {
        {"front, length 0", 0, 0, -100},
        {"back, length 0", 4, 0, 100},
        {"front, half the flange", 2, static_cast<int>(flangeLength / 2), -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built built;
        connectionsOf(pack(c.connection, 1, c.length), built);
        ASSERT_EQ(built.flanges.size(), 1u);
        EXPECT_TRUE(built.pipes.empty()) << "no pipe inside the pack";
        const AcGePoint3d inner = built.flanges[0]->getAnschluss(1)->getPosition();
        const AcGePoint3d outer = built.flanges[0]->getAnschluss(0)->getPosition();
        // The flange is moved outward until its inner port meets the face. If it were 40 long, a
        // front connection of length 0 would have its ports at Y = -100 and -140 instead of -60
        // and -100.
        EXPECT_NEAR(inner.y, c.faceY, 1e-9) << "the far port on the face";
        // Absolute values let one formula serve both faces, since outward means away from Y = 0 on
        // either side.
        EXPECT_NEAR(std::fabs(outer.y), std::fabs(c.faceY) + flangeLength, 1e-9) << "the flange outside";
    }
}

TEST(PwtGeometry, WithoutAFlangeRowTheConnectionEndsThreaded)
{
    PwtDrawing drawing(false);
    Built built;
    connectionsOf(pack(0, 1, 150), built);
    EXPECT_TRUE(built.flanges.empty());
    EXPECT_TRUE(built.pipes.empty()) << "no pipe row either";
    // A flange is asked for but cannot be found, so the connection gets the point of an unflanged
    // one, at its nominal end -100 - 150 = -250. The connection is not lost.
    ASSERT_EQ(built.points.size(), 1u);
    expectPoint(built.points[0]->position(), AcGePoint3d(-100, -250, 250));
}

TEST(PwtDraw, DrawnExchangerCarriesItsRecordAndIsPickedBack)
{
    PwtDrawing drawing;
    tPwtConfig config = pack(0, 1, 150);
    config.connections[6] = config.connections[0];
    config.connections[6].flanged = 0;
    HostInput::instance().clear();
    // The insertion point has to be queued before pwtDraw, which asks for it while it runs. The
    // clear before it drops answers left by an earlier test.
    HostInput::instance().push(L"1000,2000,0");
    const AcDbObjectId id = pwtDraw(config, AcDbObjectId());
    ASSERT_FALSE(id.isNull());
    {
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        ASSERT_EQ(component.openStatus(), Acad::eOk);
        EXPECT_EQ(component->getBauteilKlasse(), 100);
        EXPECT_EQ(component->getBauteilGruppenTyp(), 3);
        EXPECT_EQ(component->getKurztext().rfind(L"Plattenwärmetauscher\n", 0), 0u);
    }
    std::wstring stored;
    ASSERT_TRUE(nvkTubeplanVars()->get(L"PWT_DATEN", stored, VST_OBJECT, id));
    // After the pack come the six fields of connection 0: present, flanged, DN 25, length 150, X
    // 100, Y 50. Only the start is compared, as connection 6 stands further back.
    EXPECT_EQ(stored.rfind(L"1|400|600|200|16||1|1|25|150|100|50|", 0), 0u);

    // Picked back into a record that keeps its drawn exchanger field.
    tPwtConfig picked;
    HostInput::instance().clear();
    // Answers the request to pick an object; the check below shows that it yields the exchanger
    // just drawn.
    HostInput::instance().push(L"L");
    EXPECT_EQ(pwtPickFromDrawing(picked, AcDbObjectId()), id);
    EXPECT_EQ(picked.width, 400);
    EXPECT_EQ(picked.connections[6].present, 1);

    // Changed: same component, new text; an erased one is not changed and not called changed.
    config.connections[0].dn = std::wstring(L"32");
    // With an existing id there is no placement: no point is queued, and the same id comes back.
    // References to the component therefore stay valid after a change.
    EXPECT_EQ(pwtDraw(config, id), id);
    nvkTubeplanVars()->get(L"PWT_DATEN", stored, VST_OBJECT, id);
    // This run of present, flanged, DN and length can only be connection 0, because connection 6
    // is not flanged and still has DN 25.
    EXPECT_NE(stored.find(L"|1|1|32|150|"), std::wstring::npos);
    {
        // The block closes the component again before pwtDraw tries to open it; an object still
        // open for writing would spoil the check of the erased case.
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForWrite);
        component->erase();
    }
    EXPECT_TRUE(pwtDraw(config, id).isNull());
    HostInput::instance().clear();
    // The queue is empty, which counts as the planner cancelling. The null below has another
    // cause: with a width of 0 the record is refused before anything is placed.
    EXPECT_TRUE(pwtDraw(config, AcDbObjectId()).isNull()) << "placement cancelled";
    config.width = 0;
    EXPECT_TRUE(pwtDraw(config, AcDbObjectId()).isNull());
    // Covers the failing calls too: the erased exchanger, the cancelled placement and the invalid
    // record must each close what they opened.
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// Placing a new exchanger switches the drawing's medium-layer setting off for the insertion
// only: afterwards the drawing holds what it held before, and no value where it had none.
TEST(PwtDraw, PlacingLeavesTheMediumLayerSettingAsItWas)
{
    PwtDrawing drawing;
    const tPwtConfig config = pack(0, 1, 150);
    NORVAKVARS* vars = nvkTubeplanVars();
    // Four combinations, because both the way out (placed or cancelled) and the earlier state (no
    // value or 3) decide what has to be put back.
    const struct {
        const char* name;
        bool had;
        bool placed;
    } cases[] = {{"none before, placed", false, true},
                 {"none before, cancelled", false, false},
                 {"3 before, placed", true, true},
                 {"3 before, cancelled", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is removed first, since the cases share one drawing and a 3 from an earlier
        // round would otherwise carry over.
        vars->removeDrawingValue(L"SLDB_CATPRODUCT_MEDIUM_LAYER");
        if (c.had) ASSERT_EQ(vars->make_set(L"SLDB_CATPRODUCT_MEDIUM_LAYER", 3), kVarOk);
        HostInput::instance().clear();
        if (c.placed) HostInput::instance().push(L"1000,2000,0");
        EXPECT_EQ(pwtDraw(config, AcDbObjectId()).isNull(), !c.placed);
        int value = -1;
        // get reports whether the drawing holds the value at all. A setting that was absent must
        // be absent again, not present with some default.
        EXPECT_EQ(vars->get(L"SLDB_CATPRODUCT_MEDIUM_LAYER", value), c.had);
        if (c.had) EXPECT_EQ(value, 3);
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

TEST(PwtDraw, EveryConnectionFlangedOrThreadedIsAPortOfTheExchanger)
{
    PwtDrawing drawing;
    // Front connection 0 flanged; back connection 7 threaded on a stub, back connection 4
    // threaded on the face.
    tPwtConfig config = pack(0, 1, 150);
    config.connections[7] = config.connections[0];
    config.connections[7].flanged = 0;
    config.connections[4] = config.connections[0];
    config.connections[4].flanged = 0;
    config.connections[4].length = 0;
    config.connections[4].dn = std::wstring(L"32");
    HostInput::instance().clear();
    HostInput::instance().push(L"1000,2000,0");
    const AcDbObjectId id = pwtDraw(config, AcDbObjectId());
    ASSERT_FALSE(id.isNull());
    AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
    ASSERT_EQ(component.openStatus(), Acad::eOk);
    // The expected places are given in the pack's own frame and moved by the insertion point:
    // (100, 250, -250) becomes (1100, 2250, -250) in the drawing.
    const AcGeVector3d at(1000, 2000, 0);
    const struct {
        const char* what;
        AcGePoint3d position;
        AcGeVector3d outward;
        double dn;
        int type;  // 0: the flange's own
    } expected[] = {
        {"flanged front", AcGePoint3d(-100, -250, 250) + at, -AcGeVector3d::kYAxis, 25, 0},
        {"threaded back on a stub", AcGePoint3d(100, 250, -250) + at, AcGeVector3d::kYAxis, 25, 3},
        {"threaded back on the face", AcGePoint3d(-100, 100, 250) + at, AcGeVector3d::kYAxis, 32, 3},
    };
    // Three connections give three ports. The stub's ends and the flange's inner port are
    // permanently occupied and do not appear among them. As an ASSERT it also guards the indexes 0
    // to 2 used below.
    ASSERT_EQ(component->anschlussAnzahl(true), 3);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.what);
        // Ports are found by their place, so the test does not depend on the order in which the
        // component lists them.
        const NvkAnschluss* found = nullptr;
        for (int i = 0; i < 3; ++i)
            if (component->getAnschluss(i)->getPosition().distanceTo(e.position) < 1e-6) found = component->getAnschluss(i);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->isFree());
        // The direction must lead away from the pack, -Y at the front and +Y at the back, as it
        // tells on which side a pipe continues.
        EXPECT_TRUE(found->getNormal().isEqualTo(e.outward, AcGeTol(1e-9, 1e-9)));
        EXPECT_EQ(found->data().getDn(), e.dn);
        EXPECT_EQ(found->data().getPn(), 16);
        // Only the threaded points take type and diameter from the connection, the diameter being
        // the DN itself. A flanged port has the flange's own values, so they are not compared.
        if (e.type != 0) {
            EXPECT_EQ(found->getVerbindungsTyp(), e.type);
            EXPECT_EQ(found->data().getDurchmesser(), e.dn);
        }
    }
}

TEST(PwtDraw, PickingSomethingWithoutExchangerDataChangesNothing)
{
    PwtDrawing drawing;
    tPwtConfig config = pack(0, 0, 0);
    HostInput::instance().clear();
    HostInput::instance().push(L"0,0,0");
    const AcDbObjectId id = pwtDraw(config, AcDbObjectId());
    ASSERT_FALSE(id.isNull());
    // Replaces the stored record by one marked as version 2, so the pick itself succeeds and the
    // refusal comes from reading the record.
    nvkTubeplanVars()->set(L"PWT_DATEN", std::wstring(L"2|1|1|1|"), VST_OBJECT, id);
    tPwtConfig record;
    // A value that no record here contains; if it is still 77 afterwards, nothing was loaded.
    record.width = 77;
    // A made-up id that is only compared. It differs from the picked exchanger, so getting it back
    // shows that the picked id was dropped.
    const AcDbObjectId current(reinterpret_cast<AcDbObjectSlot*>(0x40));
    HostInput::instance().clear();
    HostInput::instance().push(L"L");
    EXPECT_EQ(pwtPickFromDrawing(record, current), current) << "a newer record is refused";
    EXPECT_EQ(record.width, 77);
    HostInput::instance().clear();
    EXPECT_EQ(pwtPickFromDrawing(record, current), current) << "pick cancelled";
    EXPECT_EQ(record.width, 77);
}
