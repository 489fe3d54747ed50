/*
 * Drives the pipe, bend and tee jigs the way a drawing session would and checks the geometry,
 * joints, menus and messages that come out. A step runs in a fixed order: fill the step data, hand
 * it to the jig, create the step's part, feed a sample by cursor or typed input, update the
 * geometry, then pass a drag status to handleDragResult() and look at nextData(). Answers to
 * message boxes, typed input and dialog actions go into process-wide queues, so they must be
 * pushed before the call that consumes them. The main fixture rebuilds the drawing, settings and
 * joining for each test. Pure geometry and keyword functions are checked without it.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include "AcDbDatabase.h"
#include "AcEdUcs.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "WinMessageBox.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkConstructInput.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "DialogAutomation.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "AcDbObjectPointer.h"
#include "nvkDrawBogenJigger.h"
#include "nvkDrawFittingJiggers.h"
#include "nvkDrawRohrJigger.h"
#include "nvkJigGeometry.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeStepServices.h"
#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"
#include "AcRx.h"
#include "TestDrawing.h"
#include "catalogue_fixture.h"
#include "joining_fixture.h"
#include "nvkTubeplanModule.h"
#include "CTranslationManager.h"
#include "CTranslationModule.h"
#include "TextCodec.h"
#include "step_services_stub.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Factor from degrees to radians: 45 * kDeg is about 0.785. The jig angles are in radians, while
// catalogue rows and typed input are in degrees.
constexpr double kDeg = kPi / 180.0;

// The DN 50 pipe row of the sample set. SetUp() assigns it anew for each fixture test, because the
// id belongs to that test's drawing; the plain TEST cases must not use it.
AcDbObjectId g_pipeRow;

// Tubecore's own entry point: both modules export one, so it is looked up in Tubecore.
void initTubecore()
{
    // Set only after the entry point has run, so a failed lookup is tried again by the next
    // fixture instead of being taken as done.
    static bool done = false;
    if (done) return;
    // RTLD_NOLOAD gives a handle only if the library is already in the process and loads nothing
    // itself. A null result therefore means that the test binary was started without Tubecore.
    void* module = dlopen("Tubecore.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*)>(dlsym(module, "acrxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    entry(AcRx::kInitAppMsg, nullptr);
    done = true;
}

// Turns the initialisation into a member, so that it takes part in the fixture's construction
// order. SetUp() would be too late, since the drawing member is built before SetUp() runs.
struct TubecoreFirst {
    TubecoreFirst() { initTubecore(); }
};

// Fixture with a sample drawing, a steel parts set, private settings and real joining. The global
// pointers and queues it fills are put back in TearDown(), so tests can run in any order.
class JigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A settings home of this test's own: the preparation reads and writes settings.
        std::string pattern = (std::filesystem::temp_directory_path() / "tpjigsXXXXXX").string();
        // mkdtemp() replaces the six X in place and returns the same buffer, which is why the
        // pattern is a writable string. The name is copied into the member because pattern ends
        // with this function.
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        // Comes after the settings directory is switched and before the NORVAKVARS object is
        // created, so that nothing of an earlier test's session is carried into the new home.
        NORVAKVARS::resetSession();
        // Both queues outlive a test. An answer or input left over by a test that stopped early
        // would otherwise be consumed here by the wrong question.
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        g_pipeRow = TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), 50);
        // A fatal failure in SetUp() keeps the test body from running, but TearDown() still runs.
        // The unique pointers are then empty, and resetting them does nothing.
        ASSERT_FALSE(g_pipeRow.isNull());
        vars = std::make_unique<NORVAKVARS>();
        // The function returns a reference to a global raw pointer. The fixture stays the owner,
        // so the pointer is valid only until TearDown() clears it.
        nvkTubeplanVars() = vars.get();
        // The real preparation and joining: the steel set at 6 bar, DN 50.
        joining = std::make_unique<RealJoiningScope>(setId, 6.0, 50.0);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp(): the joining goes while the variables still
        // exist, and the global pointer is cleared before the object behind it is destroyed.
        joining.reset();
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(home);
    }
    // Writes the fixed piece length into the shared pipe row, so it acts on pipes drawn from that
    // row afterwards. With 2000, a drawn pipe longer than that is split into 2000 mm pieces.
    void setFixedLength(double length)
    {
        nvkDbRohrDataDictRecord* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, g_pipeRow, AcDb::kForWrite), Acad::eOk);
        row->zusatzwert2 = length;
        // Closed at once, because an object left open for writing could not be opened again by the
        // jig.
        row->close();
    }
    // A pipe drawn by the jig from the origin along X to the length.
    std::unique_ptr<nvkDrawRohrJigger> drawPipe(double length)
    {
        auto jig = std::make_unique<nvkDrawRohrJigger>();
        // Item 6 is the pipe step, the number that the keyword ROHR maps to. The direction along X
        // is the axis onto which the sample is projected.
        data.setBasicData(6, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
        jig->setData(&data);
        EXPECT_TRUE(jig->createStepPart());
        // The sample lies 30 mm beside the axis on purpose. For a length of 5500, the point (5500,
        // 30, 0) has to give a pipe end at (5500, 0, 0).
        jig->applySample(AcGePoint3d(length, 30, 0));
        // The sample was applied directly and not through sampler(), so the changed flag is raised
        // by hand before the geometry update.
        jig->m_sampleChanged = true;
        jig->updateGeometry();
        // Status 0 accepts the drag. The pipe jig answers 1 for it, while the base class alone
        // answers 4. After this, nextData() holds a new record that the calling test has to
        // delete.
        EXPECT_EQ(jig->handleDragResult(0), 1);
        jig->endStep();
        return jig;
    }
    // A pipe of the row in the drawing from `from` to `to` (up vector Z, 6 bar).
    AcDbObjectId addPipe(AcDbObjectId row, const AcGePoint3d& from, const AcGePoint3d& to)
    {
        // The order of the two points decides the ports: port 0 lies at the first and port 1 at
        // the second. A pipe from (2000, 0, 0) to (1000, 0, 0) therefore has its port 1 at x =
        // 1000, facing a pipe that comes from the origin.
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSwitchedRecordUsage(0);
        pipe->setDimensions(row);
        pipe->setGeometry(from, to, {0, 0, 1});
        return nvkAppendToModelSpace(pipe);
    }
    // The data of a bend step at the pipe's end (its port 1).
    void bendStepAtEndOf(AcDbObjectId pipe)
    {
        nvkDbRohr* opened = nullptr;
        ASSERT_EQ(acdbOpenObject(opened, pipe, AcDb::kForRead), Acad::eOk);
        // Starts from an empty record, so that a repeat counter, owner or flag of the previous
        // step cannot reach this one.
        data = nvkPipeConstructData();
        // Reads the connection through a pointer into the pipe, so it has to happen before the
        // pipe is closed.
        data.setBasicData(7, *opened->getAnschluss(1), pipe, 1, false);
        opened->close();
    }
    // A pipe step started at the origin along X, its end dragged onto the connection snapped
    // near the point; answers the snapped point.
    AcGePoint3d dragOntoConnection(nvkDrawRohrJigger& jig, AcGePoint3d picked)
    {
        data.setBasicData(6, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
        jig.setData(&data);
        EXPECT_TRUE(jig.createStepPart());
        // The snap overwrites the picked point in place: (1003, 2, 0) becomes (1000, 0, 0). The
        // sample below must therefore use the point after the snap, and the caller gets it back as
        // the result.
        EXPECT_TRUE(nvkSnapToAnschluss(picked));
        jig.applySample(picked);
        jig.m_sampleChanged = true;
        jig.updateGeometry();
        return picked;
    }
    // Collects the pipes that are in the drawing now, in the order of the object list. The
    // pointers are returned after close(), so tests use them for reading and open a pipe again by
    // its id before changing it.
    std::vector<nvkDbRohr*> pipes()
    {
        std::vector<nvkDbRohr*> result;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            // Erased objects keep their id in the list. Without this check, pipes removed by an
            // earlier round of a loop would be looked at again.
            if (id.isErased()) continue;
            nvkDbRohr* pipe = nullptr;
            // Opening with a pipe pointer fails for objects of another class, and that is what
            // filters the list.
            if (acdbOpenObject(pipe, id, AcDb::kForRead) == Acad::eOk) {
                result.push_back(pipe);
                pipe->close();
            }
        }
        return result;
    }

    // Must stay the first member. Members are built in the order of declaration, and Tubecore has
    // to be initialised before the drawing creates its database.
    TubecoreFirst tubecore;
    TestDrawing drawing;
    AcDbObjectId setId;
    // The record of the current step. Jigs keep a pointer to it, and nextData() may return that
    // same pointer, in which case it must not be deleted.
    nvkPipeConstructData data;
    std::string home;
    std::unique_ptr<NORVAKVARS> vars;
    std::unique_ptr<RealJoiningScope> joining;
};

TEST(JigGeometry, ContinuedPipeEndIsProjectedOntoItsAxis)
{
    // Each pick is projected from the start (0, 0, 0) along dir. For the perpendicular pick (0,
    // 500, 0) the projection on X would be 0 and the pipe would vanish, so the distance 500 is
    // laid along the axis instead. The pick at x = -400 projects to a negative length and is held
    // at the start.
    struct Case {
        const char* name;
        AcGeVector3d dir;
        AcGePoint3d point;
        AcGePoint3d end;
    } cases[] = {
        {"perpendicular pick keeps the distance", {1, 0, 0}, {0, 500, 0}, {500, 0, 0}},
        {"flat axis: nearest axis point", {1, 0, 0}, {800, 300, 50}, {800, 0, 0}},
        {"steep axis: nearest axis point", {0, 0, 1}, {100, 20, 900}, {0, 0, 900}},
        {"pick behind the start stays at the start", {1, 0, 0}, {-400, 10, 0}, {0, 0, 0}},
        // 45 degrees up along X: the vertical through (1000, 200, 0) meets the axis plane at z 1000.
        {"sloped axis through the vertical", {1, 0, 1}, {1000, 200, 0}, {1000, 0, 1000}},
    };
    for (const Case& c : cases) {
        const AcGePoint3d end = nvkJigGeometry::projectContinuedEnd({0, 0, 0}, c.dir, c.point);
        // The computed point is printed with the case name, because a bare isEqualTo() failure
        // would show neither.
        EXPECT_TRUE(end.isEqualTo(c.end)) << c.name << ": " << end.x << "," << end.y << "," << end.z;
    }
    // A free end without a direction is the picked point itself. With a direction it is the plain
    // projection: (30, 40, 0) on the Y axis gives (0, 40, 0).
    EXPECT_TRUE(nvkJigGeometry::projectFreeEnd({0, 0, 0}, {0, 0, 0}, {3, 4, 5}).isEqualTo({3, 4, 5}));
    EXPECT_TRUE(nvkJigGeometry::projectFreeEnd({0, 0, 0}, {0, 1, 0}, {30, 40, 0}).isEqualTo({0, 40, 0}));
    // A vertical pipe cannot take Z as its up vector, since that would be parallel to its axis, so
    // it gets X. A horizontal one gets Z.
    EXPECT_TRUE(nvkJigGeometry::freeUpVector({0, 0, 0}, {0, 0, 3000}).isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(nvkJigGeometry::freeUpVector({0, 0, 0}, {1000, 0, 0}).isEqualTo(AcGeVector3d::kZAxis));
}

TEST(JigGeometry, LengthIsHeldBetweenMinimumAndMaximum)
{
    // Only the distance from the start changes, and the direction is kept: 4 is raised to 10, 900
    // is cut to 600, and 300 lies between the limits and stays. The value 1e300 acts as no
    // maximum.
    EXPECT_TRUE(nvkJigGeometry::limitLength({0, 0, 0}, {4, 0, 0}, 10, 1e300).isEqualTo({10, 0, 0}));
    EXPECT_TRUE(nvkJigGeometry::limitLength({0, 0, 0}, {0, 900, 0}, 10, 600).isEqualTo({0, 600, 0}));
    EXPECT_TRUE(nvkJigGeometry::limitLength({0, 0, 0}, {0, 300, 0}, 10, 600).isEqualTo({0, 300, 0}));
}

TEST(JigGeometry, RasterAnglesAndRasterZeroCountsAsUnset)
{
    // The ends of the range are left out: 0 and 180 degrees do not appear, which leaves the eleven
    // angles from 15 to 165. Zero and negative rasters have to give the same list as 15 degrees.
    std::vector<double> expected;
    for (int d = 15; d <= 165; d += 15) expected.push_back(d * kDeg);
    for (double raster : {15 * kDeg, 0.0, -5.0}) {
        const std::vector<double> angles = nvkJigGeometry::rasterAngles(90 * kDeg, raster);
        ASSERT_EQ(angles.size(), expected.size()) << raster;
        for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], expected[i], 1e-9);
    }
    // The raster is laid from the base angle in both directions and not from zero. From 45 in
    // steps of 10 it reaches down to 5 and up to 175, so the angles are 5, 15, 25 and so on, not
    // multiples of 10.
    const std::vector<double> tens = nvkJigGeometry::rasterAngles(45 * kDeg, 10 * kDeg);
    EXPECT_NEAR(tens.front(), 5 * kDeg, 1e-9);
    EXPECT_NEAR(tens.back(), 175 * kDeg, 1e-9);
}

TEST(JigGeometry, CatalogueAndRasterSnapping)
{
    // The catalogue is in degrees but the raster is in radians, as snapAngle() expects them. The
    // first flag tells a dragged angle from a typed one, the second a catalogue bend from a free
    // one.
    const std::vector<double> catalogue = {30, 45, 90};
    const std::vector<double> raster = nvkJigGeometry::rasterAngles(90 * kDeg, 15 * kDeg);
    double out = 0;
    int index = -1;
    // 50 degrees is 5 away from 45 and 40 away from 90, so the catalogue entry at index 1 wins.
    ASSERT_EQ(nvkJigGeometry::snapAngle(out, index, 50 * kDeg, true, true, catalogue, raster), 1);
    EXPECT_NEAR(out, 45 * kDeg, 1e-12);
    EXPECT_EQ(index, 1);
    // Typed: exact within 1e-4 degree only.
    EXPECT_EQ(nvkJigGeometry::snapAngle(out, index, (90 + 0.00005) * kDeg, false, true, catalogue, raster), 1);
    EXPECT_EQ(index, 2);
    // A typed angle is not pulled to the next entry: 89 is a degree away from 90 and is refused,
    // although a dragged 89 may snap.
    EXPECT_EQ(nvkJigGeometry::snapAngle(out, index, 89 * kDeg, false, true, catalogue, raster), 0);
    // A catalogue bend without catalogue angles gets no angle, even though a raster was passed.
    // The raster is no substitute for missing rows.
    EXPECT_EQ(nvkJigGeometry::snapAngle(out, index, 50 * kDeg, true, true, {}, raster), 0);
    // Free bends snap to the raster, typed angles stay as typed.
    ASSERT_EQ(nvkJigGeometry::snapAngle(out, index, 52 * kDeg, true, false, {}, raster), 1);
    // 52 is 7 degrees from 45 and 8 degrees from 60, so the lower raster step is nearer.
    EXPECT_NEAR(out, 45 * kDeg, 1e-12);
    ASSERT_EQ(nvkJigGeometry::snapAngle(out, index, 52 * kDeg, false, false, {}, raster), 1);
    EXPECT_NEAR(out, 52 * kDeg, 1e-12);
    // A bend needs an angle strictly between 0 and 180 degrees. The limits themselves, a full turn
    // and a negative angle are refused before any snapping, though 180 degrees, for example, lies
    // only one raster step from 165.
    for (double refused : {0.0, kPi, 2 * kPi, -0.5})
        EXPECT_EQ(nvkJigGeometry::snapAngle(out, index, refused, true, false, {}, raster), 0) << refused;
}

TEST(JigGeometry, SlopeSolverConverges)
{
    // Both signs are tried, because a falling outlet has to be found as well as a rising one. The
    // values are slopes of the outlet against the horizontal, in degrees.
    for (double slopeDeg : {1.0, -1.0, 2.5, -0.3}) {
        int rounds = 0;
        bool converged = false;
        const AcGeVector3d outlet =
            nvkJigGeometry::solveOutletSlope({1, 0, 0}, {0, 1, 0}, slopeDeg * kDeg, rounds, converged);
        EXPECT_TRUE(converged) << slopeDeg;
        EXPECT_LE(rounds, 25);
        // For a unit vector, z is the sine of the slope: 1 degree needs z of about 0.01745. The
        // result may be off by 0.005 degree, which is the accuracy expected of the iteration.
        EXPECT_NEAR(std::asin(outlet.normal().z) / kDeg, slopeDeg, 0.005) << slopeDeg;
        EXPECT_NEAR(outlet.dotProduct({1, 0, 0}), 0.0, 1e-9);  // still turned about the inlet
    }
}

TEST(ConstructItems, PartKeywordsAreCaseSensitive)
{
    // The numbers are the item codes that the step data carries, so they have to agree with those
    // used when steps are set up: 6 for the pipe, 7 for the bend. Unknown words give -1, and so
    // does Ende, which is a command and not a part.
    struct Case {
        const wchar_t* keyword;
        int item;
    } cases[] = {{L"ROHR", 6},      {L"BOGEN", 7},  {L"FLANSCH", 14},      {L"TSTUECK", 9},  {L"REDU", 23},
                 {L"UEBERGANG", 12}, {L"KAPPE", 21}, {L"BLINDFLANSCH", 22}, {L"SONDER", 17}, {L"Rohr", -1},
                 {L"Ende", -1}};
    for (const Case& c : cases) EXPECT_EQ(keywordToConstructItem(c.keyword), c.item) << c.keyword;
}

TEST_F(JigTest, BaseHandlingOfDragStatusesAndKeywords)
{
    // A positive drag status is the 1-based position of the chosen entry in this text: 1 is Ende,
    // 2 is Zurück, 3 is BOGEN and 4 is EBENE. Changing the order of the entries shifts the
    // statuses in the table below.
    const wchar_t* menu = L"Test:|CMD|<Ende,E|Ende,E|Ende><Zurück,Z|Zurück,Z|Zurück><BOGEN|BOGEN|Bogen><EBENE|EBENE|Ebene>";
    // Status -4 ends the run just like Ende, with next item 1, and Zurück gives next item 2. The
    // base class leaves 0, -1, -3 and the unknown keyword EBENE unhandled: it answers 4 and sets
    // no next data.
    struct Case {
        int status;
        int result;
        int nextItem;  // -1: no next data
    } cases[] = {{0, 4, -1}, {-1, 4, -1}, {-3, 4, -1}, {-4, 2, 1}, {1, 2, 1}, {2, 2, 2}, {4, 4, -1}};
    for (const Case& c : cases) {
        nvkDrawRohrJigger jig;
        jig.setData(&data);
        jig.setMenu(menu);
        // The qualified name calls the base version directly. An ordinary call would reach the
        // pipe jig's own handling, which answers 1 for status 0.
        EXPECT_EQ(jig.nvkPipeBaseJigger::handleDragResult(c.status), c.result) << c.status;
        if (c.nextItem < 0) {
            EXPECT_EQ(jig.nextData(), nullptr) << c.status;
        } else {
            ASSERT_NE(jig.nextData(), nullptr) << c.status;
            EXPECT_EQ(jig.nextData()->constructItem, c.nextItem) << c.status;
            // For the end and back commands the next data is a new record that belongs to the
            // caller. The part keyword below returns the fixture's own record, which must not be
            // deleted.
            delete jig.nextData();
        }
    }
    nvkDrawRohrJigger jig;
    jig.setData(&data);
    jig.setMenu(menu);
    EXPECT_EQ(jig.nvkPipeBaseJigger::handleDragResult(3), 2);
    EXPECT_EQ(jig.nextData(), &data);  // a part keyword re-aims the current data
    EXPECT_EQ(data.constructItem, 7);
}

TEST_F(JigTest, PipeIsHeldAtTheMinimumAndTypedLengthsBelowItAreAsked)
{
    nvkDrawRohrJigger jig;
    data.setBasicData(6, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
    jig.setData(&data);
    ASSERT_TRUE(jig.createStepPart());
    // The cursor alone cannot make the pipe shorter than 10 mm: a sample at 4 is moved out to 10
    // without a question. A shorter length is possible only by typing it and confirming.
    jig.applySample({4, 0, 0});
    EXPECT_TRUE(jig.endPoint().isEqualTo({10, 0, 0}));
    nvkMessageBoxes::pushAnswer(IDNO);
    EXPECT_FALSE(jig.setDynDimensionValue(0, 9.5));
    // The queued answer is used up only if a message box was opened, so an empty queue proves that
    // the question came up.
    EXPECT_EQ(nvkMessageBoxes::pendingAnswers(), 0u);  // the question was asked
    nvkMessageBoxes::pushAnswer(IDYES);
    EXPECT_TRUE(jig.setDynDimensionValue(0, 9.5));
    // After the confirmation the typed 9.5 is kept as it is and not raised to the minimum again.
    EXPECT_NEAR(jig.pipe()->startPoint().distanceTo(jig.pipe()->endPoint()), 9.5, 1e-6);
    EXPECT_TRUE(jig.setDynDimensionValue(0, 1500));  // no question above the minimum
    EXPECT_NEAR(jig.pipe()->length(), 1500.0, 1e-6);
}

TEST_F(JigTest, ALengthTypedDuringTheDragBelowTheMinimumIsTakenOnlyWhenConfirmed)
{
    // Each case is one value typed during a drag, with the answer to the question that it may
    // raise. The minimum itself, 10, counts as long enough and is taken without asking.
    struct Case {
        const char* name;
        const wchar_t* typed;
        int answer;  // 0: no question expected
        double length;
    };
    // A refused value is not taken: the drag asks again and takes the next value typed (1500).
    const Case cases[] = {
        {"below the minimum, confirmed", L"9.5", IDYES, 9.5},
        {"below the minimum, refused", L"9.5", IDNO, 1500.0},
        {"exactly the minimum", L"10", 0, 10.0},
        {"above the minimum", L"1500", 0, 1500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
        // The input queue is emptied for each case, since a value that a failed case did not
        // consume would become the typed length of the next one.
        HostInput::instance().clear();
        nvkDrawRohrJigger jig;
        data = nvkPipeConstructData();
        data.setBasicData(6, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
        jig.setData(&data);
        ASSERT_TRUE(jig.createStepPart());
        jig.update();  // shows the pipe's length dimension, which takes typed values
        if (c.answer) nvkMessageBoxes::pushAnswer(c.answer);
        HostInput::instance().push(c.typed);
        // After a refusal, sampler() keeps asking within the same call. The replacement value must
        // already be queued, as there is no chance to add it later.
        if (c.answer == IDNO) HostInput::instance().push(L"1500");
        // The typed length is already on the pipe when sampler() returns, so it reports no change,
        // and the length can be checked without a call to updateGeometry().
        EXPECT_EQ(jig.sampler(), AcEdJig::kNoChange);
        EXPECT_NEAR(jig.pipe()->startPoint().distanceTo(jig.pipe()->endPoint()), c.length, 1e-6);
        const auto boxes = nvkMessageBoxes::records();
        if (!c.answer) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].buttons, L"YESNO");
        EXPECT_NE(boxes[0].text.find(L"minimale Rohrlänge von 10 mm unterschritten"), std::wstring::npos);
        EXPECT_EQ(nvkMessageBoxes::pendingAnswers(), 0u);
    }
}

// The pipe and the route pipe jig share this check of a typed length (drawing units).
TEST(TypedPipeLength, TheMinimumIsMeasuredInDrawingUnitsAndNamedInMillimetres)
{
    struct Case {
        const char* name;
        double length;
        double unitFactor;
        bool asked;
    };
    // The factor is the number of drawing units in a millimetre. In metres the minimum of 10
    // becomes 10 * 0.001 = 0.01, so 0.0095 is asked about. The two cases near 10 bracket the
    // tolerance: 5e-11 below passes and 1e-9 below does not.
    const Case cases[] = {
        {"millimetres, below", 9.5, 1.0, true},
        {"millimetres, just below beyond the tolerance", 10.0 - 1e-9, 1.0, true},
        {"millimetres, within the tolerance of the minimum", 10.0 - 5e-11, 1.0, false},
        {"metres, below", 0.0095, 0.001, true},
        {"metres, exactly the minimum", 0.01, 0.001, false},
        {"metres, above", 1.5, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int answer : {IDYES, IDNO}) {
            nvkMessageBoxes::clearRecords();
            nvkMessageBoxes::clearAnswers();
            // An answer is queued even where no question is expected. It then stays in the queue,
            // and the clearing at the top of the next round removes it.
            nvkMessageBoxes::pushAnswer(answer);
            const bool taken = nvkAcceptTypedPipeLength(c.length, 10.0, c.unitFactor);
            const auto boxes = nvkMessageBoxes::records();
            EXPECT_EQ(boxes.size(), c.asked ? 1u : 0u);
            // A length that raises no question is accepted whichever answer is waiting; otherwise
            // the answer decides.
            EXPECT_EQ(taken, !c.asked || answer == IDYES);
            if (c.asked && !boxes.empty()) {
                // The message names the limit in millimetres for a drawing in metres too, where
                // the compared value is 0.01.
                EXPECT_NE(boxes[0].text.find(L"von 10 mm"), std::wstring::npos);
            }
        }
    }
    nvkMessageBoxes::clearAnswers();
}

TEST_F(JigTest, PropertiesRepeatTheBendAndTeeStepsWithThePropertiesRequest)
{
    struct Case {
        const char* name;
        std::unique_ptr<nvkPipeBaseJigger> jig;
        int item;
    };
    // The array is not const, and the loop takes its elements by reference, because a unique_ptr
    // cannot be copied and the jigs are changed during the check.
    Case cases[] = {
        {"bend", std::make_unique<nvkDrawBogenJigger>(), kItemBend},
        {"tee", std::make_unique<nvkDrawTStueckJigger>(), kItemTee},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        data = nvkPipeConstructData();
        data.setBasicData(c.item, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
        data.repeatCounter = 1;
        c.jig->setData(&data);
        c.jig->setMenu(L"Test:|CMD|<Ende,E|Ende,E|Ende><PROPERTIES,P|PROPERTIES,P|Eigenschaften...>");
        // Status 2 is the second entry of the menu, PROPERTIES. The result is a repetition of the
        // same step with the same record: the item stays and the counter goes from 1 to 2. As
        // nextData() is the fixture's record, nothing is deleted here.
        EXPECT_EQ(c.jig->handleDragResult(2), 2);
        EXPECT_EQ(c.jig->nextData(), &data);
        EXPECT_EQ(data.constructItem, c.item);
        EXPECT_EQ(data.repeatCounter, 2);
    }
}

TEST_F(JigTest, FixedLengthSplitKeepsWholePiecesAndContinuesAtTheLastOne)
{
    setFixedLength(2000);
    // 5500 holds two whole pieces of 2000. The remaining 1500 is not drawn, so the run goes on at
    // x = 4000 and not at the dragged end.
    auto jig = drawPipe(5500);
    const auto drawn = pipes();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[0]->length(), 2000, 1e-6);
    EXPECT_NEAR(drawn[1]->length(), 2000, 1e-6);
    EXPECT_TRUE(drawn[1]->endPoint().isEqualTo({4000, 0, 0}));
    EXPECT_EQ(drawn[0]->getAnschluss(1)->getConBauteilId(), drawn[1]->objectId());
    ASSERT_NE(jig->nextData(), nullptr);
    // Item 5 is the step that follows a fixed-length pipe, where an ordinary pipe is followed by
    // item 7, the bend.
    EXPECT_EQ(jig->nextData()->constructItem, 5);
    EXPECT_TRUE(jig->nextData()->connection.getPosition().isEqualTo({4000, 0, 0}));
    EXPECT_EQ(jig->nextData()->connectionOwner, drawn[1]->objectId());
    // The two ids differ after a split: appendedId() names the first piece, while the next step
    // hangs on the last one. Code that continues the run must use connectionOwner.
    EXPECT_EQ(jig->appendedId(), drawn[0]->objectId());
    delete jig->nextData();
}

TEST_F(JigTest, FixedLengthPipesOfAtMostOnePieceStayWhole)
{
    setFixedLength(2000);
    // A length equal to the fixed length counts as one piece, so 2000 is left alone just like
    // 1500.
    for (double length : {1500.0, 2000.0}) {
        auto jig = drawPipe(length);
        ASSERT_NE(jig->nextData(), nullptr);
        // As after a split: the next-part menu at the pipe's end, no bend pulling it back.
        EXPECT_EQ(jig->nextData()->constructItem, 5) << length;
        EXPECT_FALSE(jig->nextData()->axisPoint);
        EXPECT_EQ(jig->nextData()->connectionOwner, jig->appendedId());
        EXPECT_EQ(jig->nextData()->connectionIndex, 1);
        delete jig->nextData();
    }
    // The pipes of both rounds are still in the drawing, one from each, which shows that neither
    // was split.
    EXPECT_EQ(pipes().size(), 2u);
}

// The pieces of one row always fit each other at one of the two ends the split offers the
// joining, so the real joining puts nothing between them: they lie end to end, each joined to
// the one before.
TEST_F(JigTest, FixedLengthPiecesOfOneRowMeetWithoutCouplings)
{
    // The second case leaves a rest of only 30 mm: 4030 - 2 * 2000. It is dropped just like the
    // rest of 1500, so both cases give pieces starting at 0 and 2000.
    setFixedLength(2000);
    struct Case {
        const char* name;
        double length;
        std::vector<double> starts;  // of the pieces, in list order
    } cases[] = {
        {"two whole pieces and a rest", 5500, {0, 2000}},
        {"two whole pieces and a short rest", 4030, {0, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto jig = drawPipe(c.length);
        std::vector<double> starts;
        for (nvkDbRohr* pipe : pipes()) starts.push_back(pipe->startPoint().x);
        delete jig->nextData();
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts, c.starts);
        const auto drawn = pipes();
        ASSERT_EQ(drawn.size(), 2u);
        // The joint is recorded in both pieces, and each side is checked: port 1 of the first
        // names the second, and port 0 of the second names the first.
        EXPECT_EQ(drawn[0]->getAnschluss(1)->getConBauteilId(), drawn[1]->objectId());
        EXPECT_EQ(drawn[1]->getAnschluss(0)->getConBauteilId(), drawn[0]->objectId());
        // No coupling: the pieces are the only parts in the drawing.
        int parts = 0;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            // Opened through the common base class of connected parts, so a coupling or another
            // fitting between the pieces would be counted as well.
            nvkDbConnectedObject* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForRead) == Acad::eOk) {
                ++parts;
                part->close();
            }
        }
        EXPECT_EQ(parts, 2);
        // Clears the drawing for the next case, which expects to find just its own two pieces.
        // Each pipe is opened again by id, since the pointers from pipes() are closed.
        for (nvkDbRohr* pipe : drawn) {
            nvkDbRohr* open = nullptr;
            ASSERT_EQ(acdbOpenObject(open, pipe->objectId(), AcDb::kForWrite), Acad::eOk);
            open->erase();
            open->close();
        }
    }
}

TEST_F(JigTest, SnappingOntoAFreePortJoinsAndClosesTheRun)
{
    // A pipe already in the drawing ends at (1000, 0, 0) with a free port.
    const AcDbObjectId target = addPipe(g_pipeRow, {2000, 0, 0}, {1000, 0, 0});
    nvkDrawRohrJigger jig;
    EXPECT_TRUE(dragOntoConnection(jig, AcGePoint3d(1003, 2, 0)).isEqualTo({1000, 0, 0}));
    // Counted after the drag and before it is accepted. The one object added afterwards is the
    // dragged pipe, which enters the drawing only on acceptance.
    const std::size_t before = drawing.db()->allObjectIds().size();
    EXPECT_EQ(jig.handleDragResult(0), 1);
    // The ports fit as they are: the dragged pipe is the only part added.
    EXPECT_EQ(drawing.db()->allObjectIds().size(), before + 1);
    ASSERT_NE(jig.nextData(), nullptr);
    EXPECT_EQ(jig.nextData()->constructItem, 0);  // the run was closed at the port
    nvkDbRohr* joined = nullptr;
    ASSERT_EQ(acdbOpenObject(joined, target, AcDb::kForRead), Acad::eOk);
    // The link is read from the pipe that was there before, because a joint entered only on the
    // new pipe would leave this one looking free.
    EXPECT_EQ(joined->getAnschluss(1)->getConBauteilId(), jig.appendedId());
    joined->close();
    delete jig.nextData();
}

TEST_F(JigTest, AFixedLengthPipeDraggedOntoAPortLeavesItFreeOrJoinedToTheLastPiece)
{
    // 2000-mm pieces: a port at 5500 lies beyond the last whole piece and goes free again; one
    // at 6000 is where the last piece ends, and the two are joined both ways.
    setFixedLength(2000);
    // Split at 2000, a pipe dragged to 5500 ends at 4000 and misses the port. One dragged to 6000
    // gives three pieces, and the last ends exactly at it.
    struct Case {
        double portX;
        bool joined;
    } cases[] = {{5500, false}, {6000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portX);
        const AcDbObjectId target = addPipe(g_pipeRow, {c.portX + 2000, 0, 0}, {c.portX, 0, 0});
        nvkDrawRohrJigger jig;
        dragOntoConnection(jig, AcGePoint3d(c.portX, 0, 0));
        ASSERT_EQ(jig.handleDragResult(0), 1);
        jig.endStep();
        nvkDbRohr* other = nullptr;
        ASSERT_EQ(acdbOpenObject(other, target, AcDb::kForRead), Acad::eOk);
        const AcDbObjectId partner = other->getAnschluss(1)->getConBauteilId();
        const int partnerPort = other->getAnschluss(1)->getConAnsNr();
        other->close();
        // The link must not name the dragged pipe if that was replaced by its pieces. An erased
        // partner would be a reference into nothing.
        EXPECT_FALSE(partner.isErased()) << "the port names an erased part";
        EXPECT_EQ(!partner.isNull(), c.joined);
        if (c.joined) {
            nvkDbRohr* piece = nullptr;
            ASSERT_EQ(acdbOpenObject(piece, partner, AcDb::kForRead), Acad::eOk);
            // Port 1 is the end of the last piece, so the target is joined to the end that touches
            // it and not to the piece's start.
            EXPECT_EQ(partnerPort, 1);
            EXPECT_TRUE(piece->endPoint().isEqualTo({c.portX, 0, 0}));
            EXPECT_EQ(piece->getAnschluss(1)->getConBauteilId(), target);
            piece->close();
        }
        ASSERT_NE(jig.nextData(), nullptr);
        // Joined, the run ends there; otherwise it goes on at the last piece's free end.
        EXPECT_EQ(jig.nextData()->constructItem, c.joined ? 0 : 5);
        delete jig.nextData();
        // Removes the parts of this case. A pipe left over could offer its port to the snap of the
        // next case. Objects that are not connected parts fail to open and are skipped.
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            nvkDbConnectedObject* part = nullptr;
            if (id.isErased() || acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
            part->erase();
            part->close();
        }
    }
}

TEST_F(JigTest, ASnappedPortThatDoesNotFaceThePipeIsNotJoined)
{
    // A DN 80 pipe's free port at (3000, 0, 0) faces +Y; the dragged pipe runs along +X onto it.
    const AcDbObjectId row80 = TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), 80);
    const AcDbObjectId target = addPipe(row80, {3000, -1000, 0}, {3000, 0, 0});
    const std::size_t before = drawing.db()->allObjectIds().size();
    nvkDrawRohrJigger jig;
    dragOntoConnection(jig, AcGePoint3d(3000, 0, 0));
    ASSERT_EQ(jig.handleDragResult(0), 1);
    // The run goes on as without the other pipe: the pipe alone is added and a bend follows.
    int newParts = 0;
    // Relies on new objects being added at the end of the id list: the indexes from before onwards
    // are those created while the drag was accepted. Objects that are not parts are left out of
    // the count.
    for (std::size_t i = before; i < drawing.db()->allObjectIds().size(); ++i) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, drawing.db()->allObjectIds()[i], AcDb::kForRead) == Acad::eOk) {
            ++newParts;
            part->close();
        }
    }
    EXPECT_EQ(newParts, 1);
    ASSERT_NE(jig.nextData(), nullptr);
    EXPECT_EQ(jig.nextData()->constructItem, 7);
    nvkDbRohr* other = nullptr;
    ASSERT_EQ(acdbOpenObject(other, target, AcDb::kForRead), Acad::eOk);
    // Both ends are looked at, since a joint set on one side alone would be just as wrong. The
    // ends meet at the same point, but their directions stand at a right angle.
    EXPECT_FALSE(other->getAnschluss(1)->isConnected());
    other->close();
    nvkDbRohr* drawn = nullptr;
    ASSERT_EQ(acdbOpenObject(drawn, jig.appendedId(), AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(drawn->getAnschluss(1)->isConnected());
    drawn->close();
    delete jig.nextData();
}

TEST_F(JigTest, NoChainToTheSnappedPortShowsTheReason)
{
    // A pipe of a connection type that nothing in the set leads to.
    const AcDbObjectId pressRow = BuiltPartsSet(setId).addPipeRow(L"TEST_PRESSROHR", 50, 60.3, 4);
    ASSERT_FALSE(pressRow.isNull());
    const AcDbObjectId target = addPipe(pressRow, {2000, 0, 0}, {1000, 0, 0});
    // Cleared here so that the last record read below can only come from this drag.
    nvkMessageBoxes::clearRecords();
    nvkDrawRohrJigger jig;
    dragOntoConnection(jig, AcGePoint3d(1000, 0, 0));
    // Calls the joining step alone and not the whole acceptance, so that its refusal can be seen
    // as a return value.
    EXPECT_FALSE(jig.connectToSnappedAnschluss());
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_FALSE(boxes.empty());
    // One box has to carry both texts: the reason from the chain search and the statement that no
    // transition could be made.
    EXPECT_NE(boxes.back().text.find(L"Keine passenden Übergangsbauteile gefunden."), std::wstring::npos);
    EXPECT_NE(boxes.back().text.find(L"Es konnte kein Übergang"), std::wstring::npos);
}

TEST_F(JigTest, SnappingOntoALargerPipeAppendsTheAdaptersFromTheChainSearch)
{
    // A DN 80 pipe ends at (1000, 0, 0); the dragged pipe is DN 50.
    const AcDbObjectId row80 = TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), 80);
    const AcDbObjectId target = addPipe(row80, {2000, 0, 0}, {1000, 0, 0});
    const std::size_t before = drawing.db()->allObjectIds().size();
    nvkDrawRohrJigger jig;
    dragOntoConnection(jig, AcGePoint3d(1000, 0, 0));
    ASSERT_EQ(jig.handleDragResult(0), 1);
    EXPECT_EQ(jig.nextData()->constructItem, 0);
    // One new object would be the pipe alone. More than one means that at least one part was put
    // in between to get from DN 50 to DN 80.
    EXPECT_GT(drawing.db()->allObjectIds().size(), before + 1);  // the pipe and at least one adapter
    // The pipe was shortened for the adapters and is joined at its end; the DN 80 pipe too.
    nvkDbRohr* drawn = nullptr;
    ASSERT_EQ(acdbOpenObject(drawn, jig.appendedId(), AcDb::kForRead), Acad::eOk);
    // The adapters need room between the pipe and the fixed port at x = 1000, so the pipe has to
    // give way by more than a millimetre.
    EXPECT_LT(drawn->endPoint().x, 1000.0 - 1.0);
    EXPECT_TRUE(drawn->getAnschluss(1)->isConnected());
    drawn->close();
    nvkDbRohr* big = nullptr;
    ASSERT_EQ(acdbOpenObject(big, target, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(big->getAnschluss(1)->isConnected());
    big->close();
    delete jig.nextData();
}

// Adds a pipe from the origin to x = 1000 and a bend step at its end, the setting in which a
// fitting needs room and the pipe before it has to yield.
class FreeSpaceTest : public JigTest {
protected:
    void SetUp() override
    {
        // Has to run first: the pipe below needs the drawing, the settings and the row that the
        // base fixture prepares.
        JigTest::SetUp();
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSwitchedRecordUsage(0);
        pipe->setDimensions(g_pipeRow);
        pipe->setGeometry({0, 0, 0}, {1000, 0, 0}, {0, 0, 1});
        previous = nvkAppendToModelSpace(pipe);
        nvkDbRohr* opened = nullptr;
        ASSERT_EQ(acdbOpenObject(opened, previous, AcDb::kForRead), Acad::eOk);
        data.setBasicData(7, *opened->getAnschluss(1), previous, 1, true);
        opened->close();
        jig.setData(&data);
        // The jig gets the address and not a copy, so a test can replace a service later and the
        // jig sees it.
        jig.setStepServices(&services);
    }
    AcGePoint3d start()
    {
        nvkDbRohr* pipe = nullptr;
        // The pipe is opened afresh at each call, because checkFreeSpace() changes it between
        // calls. EXPECT is used since the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_EQ(acdbOpenObject(pipe, previous, AcDb::kForRead), Acad::eOk);
        const AcGePoint3d p = pipe->startPoint();
        pipe->close();
        return p;
    }
    AcGePoint3d end()
    {
        nvkDbRohr* pipe = nullptr;
        EXPECT_EQ(acdbOpenObject(pipe, previous, AcDb::kForRead), Acad::eOk);
        const AcGePoint3d p = pipe->endPoint();
        pipe->close();
        return p;
    }
    AcDbObjectId previous;
    // What the step hands on above the construction: nothing but what a test gives it.
    nvkPipeStepServices services = nvkTestStepServices();
    // Declared after the services and the data it points to, so it is destroyed before them.
    nvkDrawRohrJigger jig;
};

TEST_F(FreeSpaceTest, PreviousPipeIsLengthenedOrShortenedTowardsThePoint)
{
    // The end of the previous pipe moves to the needed point while its start stays. The second
    // call begins from the result of the first and takes the end from 1200 back to 800.
    EXPECT_EQ(jig.checkFreeSpace(nullptr, {1200, 0, 0}, false), 1);
    EXPECT_TRUE(end().isEqualTo({1200, 0, 0}));
    EXPECT_EQ(jig.checkFreeSpace(nullptr, {800, 0, 0}, false), 1);
    EXPECT_TRUE(end().isEqualTo({800, 0, 0}));
    EXPECT_TRUE(start().isEqualTo({0, 0, 0}));
}

TEST_F(FreeSpaceTest, PointBehindTheStartMovesThePartWithItsNeighboursOrAbortsTheTransaction)
{
    // Without the neighbour move the transaction is aborted: nothing is left moved, no message.
    nvkMessageBoxes::clearRecords();
    // The point lies 300 behind the pipe's start, so shortening cannot help. With the moving
    // service refusing, the result is 0 and the pipe has to be exactly as before.
    EXPECT_EQ(jig.checkFreeSpace(nullptr, {-300, 0, 0}, false), 0);
    EXPECT_TRUE(start().isEqualTo({0, 0, 0}));
    EXPECT_TRUE(end().isEqualTo({1000, 0, 0}));
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    // With messages: the message, and the fitting is put back to the unchanged previous part.
    auto* fitting = new nvkDbRohr();
    fitting->setObjZeinh(1.0);
    fitting->setDimensions(g_pipeRow);
    fitting->setGeometry({-300, 0, 0}, {-200, 0, 0}, {0, 0, 1});
    // The last argument turns the message on. The fitting starts at -300 and is moved back to x =
    // 1000, the unchanged end of the pipe, so that the two still meet.
    EXPECT_EQ(jig.checkFreeSpace(fitting, {-300, 0, 0}, true), 0);
    ASSERT_FALSE(nvkMessageBoxes::records().empty());
    EXPECT_NE(nvkMessageBoxes::records().back().text.find(L"nicht genügend Platz"), std::wstring::npos);
    EXPECT_TRUE(fitting->startPoint().isEqualTo({1000, 0, 0}));
    EXPECT_TRUE(end().isEqualTo({1000, 0, 0}));
    // The fitting was never added to the drawing, so the database does not own it.
    delete fitting;
    // With the neighbour move the whole part follows the point.
    services.moveNeighbours = [](AcDbObjectId, const AcGeVector3d&, std::wstring&) { return 1; };
    // The pipe is shifted as a whole by -1300: its end goes from 1000 to -300 and its start from 0
    // to -1300. The length of 1000 is kept.
    EXPECT_EQ(jig.checkFreeSpace(nullptr, {-300, 0, 0}, false), 1);
    EXPECT_TRUE(end().isEqualTo({-300, 0, 0}));
    EXPECT_TRUE(start().isEqualTo({-1300, 0, 0}));
}

TEST_F(FreeSpaceTest, RedoWithoutRoomPutsThePartBackOntoThePreviousPart)
{
    // The step's part lies behind the previous pipe's start: no room, and nothing may follow it.
    const AcDbObjectId stepPart = addPipe(g_pipeRow, {-300, 0, 0}, {-200, 0, 0});
    {
        nvkDbRohr* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, stepPart, AcDb::kForWrite), Acad::eOk);
        // The part is erased first, as redoStep() has to bring back a part that is in the
        // drawing's list but erased. The checks at the end expect it to be present again.
        part->erase();
        part->close();
    }
    nvkPipeConstructData record;
    // The record identifies the part to bring back by connectionOwner, while the data passed
    // beside it describes the connection on the previous pipe.
    record.connectionOwner = stepPart;
    nvkMessageBoxes::clearRecords();
    nvkDrawBogenJigger bendJig;
    bendJig.setStepServices(&services);  // whose neighbour move refuses
    // The redo succeeds although there is no room. The part is moved to the pipe's end at x =
    // 1000, and the message tells the user why it is not at its old place.
    EXPECT_TRUE(bendJig.redoStep(nullptr, &data, &record));
    ASSERT_FALSE(nvkMessageBoxes::records().empty());
    EXPECT_NE(nvkMessageBoxes::records().back().text.find(L"nicht genügend Platz"), std::wstring::npos);
    EXPECT_TRUE(end().isEqualTo({1000, 0, 0}));
    nvkDbRohr* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, stepPart, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(part->isErased());
    EXPECT_TRUE(part->startPoint().isEqualTo({1000, 0, 0}));
    part->close();
}

TEST_F(FreeSpaceTest, FixedLengthPipeIsNeverLengthened)
{
    setFixedLength(1000);
    // The service reports success without moving anything, which is enough here because the
    // previous pipe has no neighbours.
    services.moveNeighbours = [](AcDbObjectId, const AcGeVector3d&, std::wstring&) { return 1; };
    EXPECT_EQ(jig.checkFreeSpace(nullptr, {1200, 0, 0}, false), 1);
    // The fixed pipe cannot grow by 200, so it is moved by 200 with its length of 1000 unchanged.
    // Compare the first test of this fixture, where the start stays.
    EXPECT_TRUE(start().isEqualTo({200, 0, 0}));
    EXPECT_TRUE(end().isEqualTo({1200, 0, 0}));
}

TEST_F(JigTest, DistanceTableNamesFromDataStayOneMenuEntry)
{
    nvkAbstandsTabellenManager* manager = nvkAbstandsTabellenManager::instance();
    nvkAbstandsTabelle* table = manager->newTabelle();
    // The name contains the two characters that separate fields and entries in a menu text. Pasted
    // into the text as it is, it would break the entry and those after it.
    table->setName(L"A|B>C");
    int index = -1;
    {
        // getNextTabelle() returns the table at the position and moves the position on, so i
        // counts the tables passed. The index found is the number that the keyword carries.
        POSITION position = manager->getFirstTabellePosition();
        for (int i = 0; position; ++i) {
            if (manager->getNextTabelle(position) == table) index = i;
        }
    }
    ASSERT_GE(index, 0);
    nvkDrawRohrJigger jig;
    data.setBasicData(6, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
    jig.setData(&data);
    // Creating the step's part also builds the jig's menu, so no setMenu() call is needed before
    // the keywords are looked up.
    ASSERT_TRUE(jig.createStepPart());
    const std::wstring keyword = L"USE-DEFDISTS-" + std::to_wstring(index);
    const NvkMenuItem* item = jig.keywords().findItem(CString(keyword.c_str()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::wstring(item->text.GetString()), L"A|B>C");
    EXPECT_NE(jig.keywords().findItem(CString(L"PROPERTIES")), nullptr);  // the menu after it is intact
    // The manager is shared by the whole process, so the table must be taken out again for the
    // tests that follow.
    manager->removeTabelle(table);
}

// A turning fitting jig holding a fitting the test owns, turned as its drag turns it.
template <class Jig>
class TurningProbe : public Jig {
public:
    // Fills in by hand the state that a turning drag starts from: the part, its joining port, and
    // that port's position and normal as the centre and axis of the turn. Members are reached
    // through this-> because the base class depends on the template parameter.
    void hold(nvkDbConnectedObject* part, int joining)
    {
        const NvkAnschluss* port = part->getAnschluss(joining);
        this->m_fitting = part;
        this->m_appended = true;  // the test keeps the part
        this->m_joining = joining;
        this->m_anchor = port->getPosition();
        this->m_rotationAxis = port->getNormal();
        this->m_firstUpdate = true;
    }
    int turnTo(double angle)
    {
        // The rotation and the total angle are set to the same value, and both refer to the anchor
        // and axis taken in hold(), so hold() has to come first.
        this->m_rotation.setToRotation(angle, this->m_rotationAxis, this->m_anchor);
        this->m_totalAngle = angle;
        this->m_sampleChanged = true;
        return this->updateGeometry();
    }
};

TEST_F(JigTest, TurnedPartsKeepTheirReferenceEdgeWhereItWas)
{
    // "unten Mitte" and a corner: turned a quarter or three quarters about the joining
    // connection, the reference edge still names the same point in the world.
    for (int type : {5, 0}) {
        SCOPED_TRACE(type);
        {
            SCOPED_TRACE("bend");
            bendStepAtEndOf(addPipe(g_pipeRow, {0, 0, 0}, {1000, 0, 0}));
            nvkDrawBogenJigger jig;
            jig.setData(&data);
            ASSERT_TRUE(jig.createStepPart());
            ASSERT_EQ(jig.mode(), 0);
            jig.updateMenuStates();
            // Port 0 is the joining end of the bend. The type is set before the offset is read,
            // because the offset belongs to the chosen edge.
            jig.bend()->setBezugTypeAt(0, type);
            const AcGeVector3d before = jig.bend()->bezugOffsetAt(0);
            // An offset near zero would stay the same under any turn, and the comparison below
            // would prove nothing.
            ASSERT_GT(before.length(), 1.0);
            for (const wchar_t* angle : {L"90", L"270"}) {
                // The traced value is the length of the typed text, 2 for 90 and 3 for 270, which
                // is enough to tell the two rounds apart.
                SCOPED_TRACE(std::wstring(angle).size());
                HostInput::instance().clear();
                HostInput::instance().push(angle);
                ASSERT_EQ(jig.sampler(), AcEdJig::kNormal);
                ASSERT_EQ(jig.updateGeometry(), 1);
                EXPECT_TRUE(jig.bend()->bezugOffsetAt(0).isEqualTo(before, AcGeTol(1e-6, 1e-6)));
            }
            jig.endStep();
        }
        // The tee joined by its branch and the network component share the turn; a tee stands
        // in for the component.
        auto turnTee = [&](auto& jig) {
            AcDbObjectPointer<nvkDbTStueckDataDict> table(drawing.table(setId, L"RWB_TSTUECK"), AcDb::kForRead);
            ASSERT_EQ(table.openStatus(), Acad::eOk);
            nvkDbTStueck tee;
            tee.setObjZeinh(1.0);
            tee.setSystemDruckAt(0, 6.0);
            tee.setDataWithStartPoint(table->getAt(50, 50, 50), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                      AcGeVector3d(0, 1, 0), 0.0);
            table.close();
            tee.setBezugTypeAt(nvkDbTStueck::kPortT, type);
            const AcGeVector3d before = tee.bezugOffsetAt(nvkDbTStueck::kPortT);
            ASSERT_GT(before.length(), 1.0);
            // The tee is a local object, so the jig must not treat it as its own; hold() marks it
            // as appended for that reason. It is held by its branch, which makes the run swing
            // round.
            jig.hold(&tee, nvkDbTStueck::kPortT);
            for (double angle : {kPi / 2, 3 * kPi / 2}) {
                SCOPED_TRACE(angle);
                ASSERT_EQ(jig.turnTo(angle), 1);
                EXPECT_TRUE(tee.bezugOffsetAt(nvkDbTStueck::kPortT).isEqualTo(before, AcGeTol(1e-6, 1e-6)));
            }
        };
        {
            SCOPED_TRACE("tee");
            TurningProbe<nvkDrawTStueckJigger> jig;
            turnTee(jig);
        }
        {
            SCOPED_TRACE("network component");
            TurningProbe<nvkDrawNetComponentJigger> jig;
            turnTee(jig);
        }
    }
}

TEST_F(JigTest, BendNeedsAConnectionToStart)
{
    nvkDrawBogenJigger jig;
    nvkPipeConstructData free;
    // This form of the data has a point and a direction but no owning part. That is enough for a
    // pipe step, while a bend has to refuse it.
    free.setBasicData(7, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
    jig.setData(&free);
    EXPECT_FALSE(jig.createStepPart());
}

}  // namespace

namespace {

// A bend table of free angles, made the last used one.
void addFreeAngleBends(BuiltPartsSet& set)
{
    const AcDbObjectId table = set.addTable(new nvkDbBogenDataDict(), L"BOGENV_JIG", 1, 1, 1, 40, 1);
    auto* row = new nvkDbBogenDataDictRecord();
    row->durchmesser = 60.3;
    row->bogenRadius = 76;
    row->wandstaerke = 2.9;
    // Marks the row as a bend of free angle. With it the jig offers a default angle instead of a
    // list of catalogue angles.
    row->winkelVariabel = 1;
    BuiltPartsSet::addRow(table, row, 50);
    // The bend step takes the table last used for bends, so this makes the next bend come from the
    // row above and not from the sample set's own tables.
    set.setLastUsed(L"Boegen", table);
}

}  // namespace

TEST_F(JigTest, ADefaultBendAngleOutOfRangeIsRefusedAndTheStoredOneStays)
{
    // Bends of a free angle offer the typed default angle; it is stored for every later bend,
    // so nothing, a negative angle or more than a half turn is refused.
    BuiltPartsSet set(setId);
    addFreeAngleBends(set);
    const AcDbObjectId previous = addPipe(g_pipeRow, {0, 0, 0}, {1000, 0, 0});
    for (const wchar_t* typed : {L"0", L"-30", L"400", L"60"}) {
        SCOPED_TRACE(std::wstring(typed).size());
        // Put back to 45 degrees in each round, so that the accepted 60 could not hide a later
        // change. The variable is stored in radians, although the dialog takes degrees.
        const double stored = 45.0 * kDeg;
        // Setting fails as long as the variable does not exist; it is then created with the same
        // value.
        if (vars->set(L"3DT_DEFAULT_ANGLE", stored) != kVarOk) vars->make_set(L"3DT_DEFAULT_ANGLE", stored, VST_CONFIG);
        bendStepAtEndOf(previous);
        nvkDrawBogenJigger jig;
        jig.setData(&data);
        ASSERT_TRUE(jig.createStepPart());
        jig.updateMenuStates();
        ASSERT_FALSE(jig.bend()->isAngleFix());
        int keyword = -1;
        // The position of the entry depends on the menu that the jig has built, so it is searched
        // for and not written down. Numbers start at 1, and 60 is simply an upper bound for the
        // search.
        for (int k = 1; k < 60 && keyword < 0; ++k)
            if (jig.keywordOf(k) == L"SET-DEFAULTANGLE") keyword = k;
        ASSERT_GT(keyword, 0);
        const double before = jig.bend()->angle();
        // The dialog opens inside handleDragResult() and reads its actions from this queue, so the
        // input and the click on OK have to be there first.
        ASSERT_TRUE(nvkDialogs::queueAction(std::wstring(L"nvkDlgInput set 1002 ") + typed));
        ASSERT_TRUE(nvkDialogs::queueAction(L"nvkDlgInput click IDOK"));
        // The answer 0 lets the drag go on, whether the angle was taken or refused: setting the
        // default does not place the bend.
        EXPECT_EQ(jig.handleDragResult(keyword), 0);
        const bool taken = std::wstring(typed) == L"60";
        double now = 0.0;
        ASSERT_TRUE(vars->get(L"3DT_DEFAULT_ANGLE", now));
        EXPECT_NEAR(now, (taken ? 60.0 : 45.0) * kDeg, 1e-12);
        // An accepted default also changes the bend being dragged, and a refused one leaves it at
        // the angle it had.
        EXPECT_NEAR(jig.bend()->angle(), taken ? 60.0 * kDeg : before, 1e-9);
        jig.endStep();
    }
}

TEST_F(JigTest, AFixedLengthShorterThanAnyPipeLeavesThePipeWhole)
{
    // Damaged rows: split by such a length, one pipe became thousands lying on one another.
    for (double fixed : {1e-300, 0.5, 9.99}) {
        SCOPED_TRACE(fixed);
        setFixedLength(fixed);
        auto jig = drawPipe(1500);
        const auto drawn = pipes();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0]->length(), 1500, 1e-6);
        ASSERT_NE(jig->nextData(), nullptr);
        EXPECT_EQ(jig->nextData()->constructItem, 7) << "a pipe without a fixed length: the bend follows";
        delete jig->nextData();
        AcDbObjectPointer<AcDbEntity> pipe(drawn[0]->objectId(), AcDb::kForWrite);
        // Leaves the drawing without pipes, so that the next round again finds exactly one.
        pipe->erase();
    }
}

TEST_F(JigTest, AStoredDefaultAngleNoOneCouldTypeCountsAsUnset)
{
    // A free-angle bend accepted with "Bogenwinkel fix" takes the stored default angle; one
    // read from a damaged file bent it by nothing, backwards or by many turns.
    BuiltPartsSet set(setId);
    addFreeAngleBends(set);
    const AcDbObjectId previous = addPipe(g_pipeRow, {0, 0, 0}, {1000, 0, 0});
    // Stored values are in radians, the expected angles in degrees. 4.0 is about 229 degrees and
    // so above a half turn, and like 0, -1 and 1e300 it gives way to 90. The 60 degrees are in
    // range and are used.
    const struct {
        double stored;
        double bent;
    } cases[] = {{0.0, 90.0}, {-1.0, 90.0}, {4.0, 90.0}, {1e300, 90.0}, {60.0 * kDeg, 60.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        if (vars->set(L"3DT_DEFAULT_ANGLE", c.stored) != kVarOk) vars->make_set(L"3DT_DEFAULT_ANGLE", c.stored, VST_CONFIG);
        // Switches the fixed default angle on. Without it, accepting the drag would not have to
        // use the stored value that this test is about.
        vars->set(L"3DT_USE_DEFAULT_ANGLE", 1);
        bendStepAtEndOf(previous);
        nvkDrawBogenJigger jig;
        jig.setData(&data);
        ASSERT_TRUE(jig.createStepPart());
        jig.updateMenuStates();
        ASSERT_EQ(jig.handleDragResult(0), 1);
        EXPECT_NEAR(jig.bend()->angle(), c.bent * kDeg, 1e-9);
        jig.endStep();
        delete jig.nextData();
    }
}

TEST_F(JigTest, ATeeTurnsItsBranchTowardsTheCursorAsSeenInTheView)
{
    // The branch turns about the run. Seen from above or from the front, the run lies in the
    // picture; the cursor's side of the run decides where the branch points, and it stays in
    // the plane the planner looks at instead of tilting by the cursor's angle to the run.
    const ArxViewState before = arxCurrentView();
    // The run is the X axis and the tee sits at its end, x = 3000. A cursor at (3500, 1000, 0) is
    // 500 further along the run, which must not matter: only its 1000 to the side counts, so the
    // branch points to +Y.
    const AcDbObjectId previous = addPipe(g_pipeRow, {0, 0, 0}, {3000, 0, 0});
    // In the last case the view looks along the run, so the run is a point in the picture and
    // there are no two sides. The branch then follows the cursor itself: 700 in Y and 700 in Z
    // give 45 degrees.
    const struct {
        const char* name;
        AcGeVector3d view;
        const wchar_t* cursor;
        AcGeVector3d branch;
    } cases[] = {
        {"plan, left of the run", {0, 0, 1}, L"3500,1000,0", {0, 1, 0}},
        {"plan, right of the run", {0, 0, 1}, L"2500,-1000,0", {0, -1, 0}},
        {"front, above the run", {0, -1, 0}, L"3500,0,1000", {0, 0, 1}},
        {"front, below the run", {0, -1, 0}, L"2800,0,-700", {0, 0, -1}},
        {"along the run", {1, 0, 0}, L"3000,700,700", AcGeVector3d(0, 1, 1).normal()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArxViewState view = before;
        // Only the direction of the view is replaced; the rest stays as it was saved.
        view.direction = c.view;
        ASSERT_EQ(arxSetCurrentView(view), Acad::eOk);
        data = nvkPipeConstructData();
        {
            // The inner block ends the read access to the pipe before the jig starts to work with
            // it.
            AcDbObjectPointer<nvkDbRohr> pipe(previous, AcDb::kForRead);
            ASSERT_EQ(pipe.openStatus(), Acad::eOk);
            data.setBasicData(kItemTee, *pipe->getAnschluss(1), previous, 1, false);
        }
        // An equal tee: the branch size is chosen in the part's dialog.
        ASSERT_TRUE(nvkDialogs::queueAction(L"27263 select 3030 \"DN 50\""));
        // Both actions are queued ahead, because the dialog runs inside createStepPart(). The
        // check for no pending actions shows that it really opened and took them.
        ASSERT_TRUE(nvkDialogs::queueAction(L"27260 click IDOK"));
        nvkDrawTStueckJigger jig;
        jig.setData(&data);
        ASSERT_TRUE(jig.createStepPart());
        ASSERT_EQ(nvkDialogs::pendingActions(), 0u);
        // The tee hangs on the pipe by an end of its run, so its branch is free to turn. Joined by
        // the branch, the run would turn instead.
        ASSERT_EQ(jig.joiningPort(), nvkDbTStueck::kPortA);
        jig.updateMenuStates();
        HostInput::instance().clear();
        HostInput::instance().push(c.cursor);
        ASSERT_EQ(jig.sampler(), AcEdJig::kNormal);
        jig.updateGeometry();
        const AcGeVector3d branch = static_cast<nvkDbTStueck*>(jig.fitting())->branchDirection();
        EXPECT_TRUE(branch.isEqualTo(c.branch, AcGeTol(1e-6, 1e-6)))
            << branch.x << ", " << branch.y << ", " << branch.z;
        jig.endStep();
    }
    // The view belongs to the whole process, so the saved one is put back for later tests.
    arxSetCurrentView(before);
}

// Every step makes a new jig and asks for its menu: the menu of a text is kept for the command,
// yet a step starts from the text's own states, and a menu is shown in the language of the moment.
TEST_F(JigTest, AKeptMenuStartsEachStepFreshAndFollowsTheLanguage)
{
    const std::wstring menu = L"Test:|CMD|<Ende,E|Ende,E|Ende><EBENE|EBENE|Ebene>";
    nvkDrawRohrJigger first;
    first.setMenu(menu);
    // Disabled on the first jig before the second one asks for the same text. If the kept menu
    // were handed out itself and not a fresh state of it, EBENE would be disabled in the second
    // jig too.
    first.setItemState(L"EBENE", kNvkMenuDisabled, true);
    nvkDrawRohrJigger second;
    second.setMenu(menu);
    EXPECT_TRUE(second.keywords().findItem(L"EBENE")->isEnabled());
    EXPECT_FALSE(first.keywords().findItem(L"EBENE")->isEnabled());
    // The local keywords come before the underscore and the global ones after it, the form in
    // which the host takes a keyword list.
    EXPECT_EQ(std::wstring(second.keywordList()), L"Ende EBENE _ Ende EBENE");

    std::string pattern = (std::filesystem::temp_directory_path() / "jigwbkXXXXXX").string();
    const std::filesystem::path books(::mkdtemp(pattern.data()));
    // The stream is a temporary and closes at the end of this statement, so the word list is
    // complete on disk before the directory is scanned.
    std::ofstream(books / "jig.EN.wbk") << "[WORDBOOK]\nLANGUAGE=EN\nWeiter=Continue\n[/WORDBOOK]\n";
    CTranslationManager* manager = CTranslationManager::GetInstance();
    const std::wstring language = manager->GetActualLanguage();
    // The module pointer and the language are global. Both are saved here and put back at the end,
    // or later tests would see translated prompts.
    CTranslationModule* const before = nvkTubeplanTranslation();
    nvkTubeplanTranslation() = manager->AddModule(reinterpret_cast<HINSTANCE>(0x7a1c));
    nvkTubeplanTranslation()->ScanDirectory(basekit::fromUtf8Lenient(books.string()));
    const std::wstring hint = NKWM::GetContextMenuHint().str();
    const struct {
        const wchar_t* language;
        // The repeated EN step is the one that can be answered from the kept menu, and the return
        // to DE must not show the English text kept just before.
        const wchar_t* prompt;
    } cases[] = {{L"DE", L"Weiter"}, {L"EN", L"Continue"}, {L"EN", L"Continue"}, {L"DE", L"Weiter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.language).size());
        manager->SetLanguage(c.language);
        nvkDrawRohrJigger step;
        step.setMenu(L"Weiter");
        EXPECT_EQ(std::wstring(step.dispPrompt()), hint + c.prompt);
    }
    manager->SetLanguage(language);
    nvkTubeplanTranslation() = before;
    std::filesystem::remove_all(books);
}

// A menu text handed over as one object is found by that object, a new object of the same text
// gives the same menu, and an object kept over a change of language shows the new language.
TEST_F(JigTest, AMenuHandedOverAsOneObjectGivesItsTextsMenuInTheLanguageOfTheMoment)
{
    const auto first = std::make_shared<const std::wstring>(L"Eins:|CMD|<Ende,E|Ende,E|Ende><EBENE|EBENE|Ebene>");
    const auto second = std::make_shared<const std::wstring>(L"Zwei:|CMD|<Ende,E|Ende,E|Ende><HOEHE|HOEHE|Hoehe>");
    // Holds the same text as the first object at another address, so a lookup by address alone
    // would not find it.
    const auto firstAgain = std::make_shared<const std::wstring>(*first);
    const std::wstring hint = NKWM::GetContextMenuHint().str();
    const struct {
        const std::shared_ptr<const std::wstring>* menu;
        const wchar_t* prompt;
        // The order matters: a step goes back to the first text after the second has been used,
        // and the copy comes between two uses of the original. A menu remembered for the wrong
        // object would show up as the wrong prompt or keywords.
        const wchar_t* keywords;
    } steps[] = {
        {&first, L"Eins:", L"Ende EBENE _ Ende EBENE"},       {&second, L"Zwei:", L"Ende HOEHE _ Ende HOEHE"},
        {&first, L"Eins:", L"Ende EBENE _ Ende EBENE"},       {&firstAgain, L"Eins:", L"Ende EBENE _ Ende EBENE"},
        {&first, L"Eins:", L"Ende EBENE _ Ende EBENE"},       {&second, L"Zwei:", L"Ende HOEHE _ Ende HOEHE"},
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(n++);
        nvkDrawRohrJigger jig;
        jig.setMenu(*step.menu);
        EXPECT_EQ(std::wstring(jig.dispPrompt()), hint + step.prompt);
        EXPECT_EQ(std::wstring(jig.keywordList()), step.keywords);
        EXPECT_TRUE(jig.keywords().findItem(L"Ende")->isEnabled());
        // Done last in each round, as a trap for the next step with this text: it expects Ende to
        // be enabled again.
        jig.setItemState(L"Ende", kNvkMenuDisabled, true);
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "jigwbkXXXXXX").string();
    const std::filesystem::path books(::mkdtemp(pattern.data()));
    std::ofstream(books / "jig.EN.wbk") << "[WORDBOOK]\nLANGUAGE=EN\nWeiter=Continue\n[/WORDBOOK]\n";
    CTranslationManager* manager = CTranslationManager::GetInstance();
    const std::wstring language = manager->GetActualLanguage();
    CTranslationModule* const before = nvkTubeplanTranslation();
    nvkTubeplanTranslation() = manager->AddModule(reinterpret_cast<HINSTANCE>(0x7a1d));
    nvkTubeplanTranslation()->ScanDirectory(basekit::fromUtf8Lenient(books.string()));
    // The same object is used for all four steps, so only the language can account for the
    // changing prompt.
    const auto next = std::make_shared<const std::wstring>(L"Weiter");
    const struct {
        const wchar_t* language;
        const wchar_t* prompt;
    } cases[] = {{L"DE", L"Weiter"}, {L"EN", L"Continue"}, {L"EN", L"Continue"}, {L"DE", L"Weiter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        manager->SetLanguage(c.language);
        nvkDrawRohrJigger step;
        step.setMenu(next);
        EXPECT_EQ(std::wstring(step.dispPrompt()), hint + c.prompt);
    }
    manager->SetLanguage(language);
    nvkTubeplanTranslation() = before;
    std::filesystem::remove_all(books);
}

namespace {

// A pass that ends at once: its number is what the steps of a command share.
class EmptyPass : public nvk3dBaseConstruct {
public:
    // Starts with the end item, number 1, so doIt() comes back without drawing a part or asking
    // for a next one.
    nvk3dBaseConstructData* getStartData(nvk3dBaseConstructData*) override
    {
        auto* end = new nvk3dBaseConstructData();
        end->constructItem = 1;
        return end;
    }
    void getNextItem(nvk3dBaseConstructData*) override {}
};

}  // namespace

// The bends of one pass read their catalogue angles once; a row changed or added on the way is
// offered at the next bend all the same.
TEST_F(JigTest, ABendOffersTheCatalogueAnglesAsTheTableHasThemNow)
{
    BuiltPartsSet set(setId);
    const AcDbObjectId table = set.addTable(new nvkDbBogenDataDict(), L"BOGENF_JIG", 1, 1, 1, 40, 2);
    // Adds a bend of one fixed angle, in degrees. The rows differ only in this angle, so the menu
    // entries show which rows were read.
    auto fixedRow = [&](double angle) {
        auto* row = new nvkDbBogenDataDictRecord();
        row->durchmesser = 60.3;
        row->bogenRadius = 76;
        row->wandstaerke = 2.9;
        row->winkelVariabel = 0;
        return BuiltPartsSet::addRow(table, row, 50, angle);
    };
    const AcDbObjectId row45 = fixedRow(45);
    fixedRow(90);
    set.setLastUsed(L"Boegen", table);
    const AcDbObjectId previous = addPipe(g_pipeRow, {0, 0, 0}, {1000, 0, 0});
    EmptyPass pass;
    // Run once before the first bend, so that the bends below belong to the same pass and could
    // share the angles it has read.
    pass.doIt(new nvk3dBaseConstructData());
    auto offered = [&] {
        bendStepAtEndOf(previous);
        nvkDrawBogenJigger jig;
        // Ties the jig to the pass. Without it, the bends would have no pass in common and the
        // test could not catch angles that are out of date.
        jig.setConstruct(&pass);
        jig.setData(&data);
        std::vector<std::wstring> angles;
        EXPECT_TRUE(jig.createStepPart());
        // EXPECT_TRUE does not leave the lambda, so a step that failed has to be stopped here
        // before the bend is used.
        if (!jig.bend()) return angles;
        EXPECT_TRUE(jig.bend()->isAngleFix());
        jig.updateMenuStates();
        // The menu also holds entries that are not angles. Those for catalogue angles are
        // recognised by the start of their keyword, and their shown text is what gets compared.
        for (const NvkMenuItem* item : jig.keywords().entries())
            if (item->keyword.str().rfind(L"FIXANGLE", 0) == 0) angles.push_back(item->text.str());
        jig.endStep();
        return angles;
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::vector<std::wstring> angles;
    } cases[] = {
        {"as built", [] {}, {L"45°", L"90°"}},
        {"nothing changed", [] {}, {L"45°", L"90°"}},
        {"a row's angle changed",
         [&] {
             // The pointer closes the row when the lambda ends, before the next bend reads the
             // table. The row is changed directly and the bend code is not told, so it has to
             // notice the change itself.
             AcDbObjectPointer<nvkPartsDataDictRecord> row(row45, AcDb::kForWrite);
             ASSERT_EQ(row.openStatus(), Acad::eOk);
             row->setDimValue(2, 30);
         },
         {L"30°", L"90°"}},
        {"a row added", [&] { fixedRow(60); }, {L"30°", L"90°", L"60°"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(offered(), c.angles);
    }
}
