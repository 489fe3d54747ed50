/*
 * Runs weldBranchOntoPipe from the first question to the stored result: each test puts parts into
 * a drawing, queues the answers, calls the routine, then reads the step data, the message boxes
 * and the cut-outs. Nobody can type while the routine runs, so handles, points and dialog actions
 * must be queued beforehand, in the order of the questions. Points are typed in the user
 * coordinate system the routine is expected to have set, so a different frame shows up as a
 * different branch position. Input, dialogs, messages, storeys and the coordinate system outlive a
 * single call, hence the resets in fixture and loops.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue_fixture.h"
#include "AcApDocManager.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "SystemVariables.h"
#include "AcRx.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkGeschossManager.h"
#include "nvkPipeConstructItems.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"
#include "nvkWeldBranch.h"
#include "sformat.h"

namespace {


// A point typed in the user coordinate system at origin with the X axis and the Y axis in the
// plane of x and y, as the routine sets it before the prompt.
std::wstring inUcs(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y, const AcGePoint3d& world)
{
    // The Y vector is first made square to X, so a caller may pass one that merely lies in the
    // plane. With origin (1500,0,0), X along world Y and Y along world X, the point (900,0,200)
    // becomes 0, -600, -200, because the third axis X x Y is then minus world Z. Nine decimals
    // keep the rounding far below the 1e-6 used when positions are compared.
    const AcGeVector3d ux = x.normal();
    const AcGeVector3d uy = (y - ux * y.dotProduct(ux)).normal();
    const AcGeVector3d uz = ux.crossProduct(uy);
    const AcGeVector3d d = world - origin;
    return sformat(L"%.9f,%.9f,%.9f", d.dotProduct(ux), d.dotProduct(uy), d.dotProduct(uz));
}

// The part is picked by its handle, which stays unambiguous even where several test parts start at
// the same point.
std::wstring handleOf(AcDbObjectId id) { return id.handle().text(); }

// Gives each test its own drawing, parts set and DN 50 pipe row; the 30.15 in the expected
// positions is that pipe's outer radius. A failed ASSERT in SetUp skips the test body but not
// TearDown, so TearDown must cope with a half-built fixture.
class WeldBranchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tpbranchXXXXXX").string();
        // mkdtemp writes the final name over the six X in place, so the pattern has to be a
        // writable string. XDG_CONFIG_HOME points to the new empty directory before the settings
        // are initialised, so code that follows that variable does not meet the user's own
        // configuration.
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        NORVAKVARS::resetSession();
        acDocManager->setCurrentDatabase(drawing.db());
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        row = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50);
        ASSERT_FALSE(row.isNull());
        vars = std::make_unique<NORVAKVARS>();
        // The global holds a plain pointer while the fixture's unique_ptr owns the object; it is
        // set before the three initialisers fill the variables.
        nvkTubeplanVars() = vars.get();
        nvkTubeplanInitConfigVars(vars.get());
        nvkTubeplanInitDrawingVars(vars.get());
        nvkTubeplanInitDialogVars(vars.get());
        registerTubeplanDialogResources(nullptr);
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        nvkGeschossManager::instance()->clear();
        // A default matrix is the identity, that is the world system. The routine leaves its last
        // coordinate system set, so without this a test would start in the frame of the one
        // before.
        acedSetCurrentUCS(AcGeMatrix3d());
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        nvkGeschossManager::instance()->clear();
        // Cleared before the object is destroyed, so the global never points at a deleted object.
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        acDocManager->reset();
        std::filesystem::remove_all(home);
    }
    // EXPECT is used here because ASSERT returns without a value and therefore compiles only in
    // void functions; for the same reason the helpers below that use ASSERT are void.
    AcDbObjectId pipe(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto* part = new nvkDbRohr();
        part->setObjZeinh(1.0);
        part->setSystemDruckAt(0, 6.0);
        part->setDimensions(row);
        // The up vector must not be parallel to the pipe: world Z serves, except for a vertical
        // pipe, which takes world X.
        const AcGeVector3d up = (end - start).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
        EXPECT_EQ(part->setGeometry(start, end, up), 1);
        return addToModelSpace(drawing.db(), part);
    }
    std::vector<std::wstring> messages()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        return texts;
    }
    // A part that cannot be opened gives -1 and not 0, so a check for "no cut-outs" cannot pass by
    // accident.
    int cutOuts(AcDbObjectId id)
    {
        AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForRead);
        return part.openStatus() == Acad::eOk ? part->ausschnittAnzahl() : -1;
    }
    // The connection axes of port 0 of a pipe (the routine measures in their frame).
    void portAxes(AcDbObjectId id, AcGeVector3d& x, AcGeVector3d& y)
    {
        // Both axes are square to the pipe, and the tests build two frames from them. For the axis
        // distance X is y0 and Y is x0 x y0, so the typed Y runs along the pipe. For the direction
        // X is x0 and Y is y0, so the typed Z runs along the pipe and a direction square to it has
        // Z = 0.
        AcDbObjectPointer<nvkDbRohr> part(id, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        x = part->getAnschluss(0)->getXVec();
        y = part->getAnschluss(0)->getYVec();
    }
    void push(const std::wstring& text) { HostInput::instance().push(text); }
    void answerHeight(const wchar_t* value)
    {
        // The value has to be queued before the click on IDOK, which closes the dialog with
        // whatever it holds.
        ASSERT_TRUE(nvkDialogs::queueAction(std::wstring(L"nvkDlgInput set 1002 ") + value));
        ASSERT_TRUE(nvkDialogs::queueAction(L"nvkDlgInput click IDOK"));
    }

    // Members are built in this order and destroyed in reverse, so tubecore exists before the
    // drawing and outlives it.
    TubecoreReady tubecore;
    TestDrawing drawing;
    AcDbObjectId set;
    AcDbObjectId row;
    std::unique_ptr<NORVAKVARS> vars;
    std::string home;
};

// A previous step whose connection sits at the point and faces along the normal, DN 25.
nvkPipeConstructData previousAt(const AcGePoint3d& at, const AcGeVector3d& normal)
{
    nvkPipeConstructData previous;
    // Any x square to the normal will do, as y is derived from it: x x (normal x x) gives the
    // normal back for unit vectors, so the connection faces the way the caller asked.
    AcGeVector3d x = normal.perpVector().normal();
    NvkAnschluss connection(5, 16.0, 25.0, x, normal.crossProduct(x));
    connection.setPosition(at);
    previous.setBasicData(6, connection, AcDbObjectId(), 0, false);
    return previous;
}

}  // namespace

TEST_F(WeldBranchTest, FromAJigTheRayOfThePreviousConnectionPlacesTheBranchOnThePipeSurface)
{
    const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    // From (500,800,0) along minus Y the ray meets the axis at (500,0,0). The branch looks back
    // towards the previous connection, along plus Y, and starts one radius out, at y = 30.15. Only
    // the handle is queued, since neither place nor direction should be asked.
    nvkPipeConstructData previous = previousAt(AcGePoint3d(500, 800, 0), AcGeVector3d(0, -1, 0));
    push(handleOf(id));
    nvkPipeConstructData data;
    EXPECT_EQ(weldBranchOntoPipe(&data, &previous), 1);
    EXPECT_EQ(data.getConstructItem(), 6);
    ASSERT_TRUE(data.connected);
    EXPECT_EQ(data.connectionOwner, id);
    EXPECT_EQ(data.connectionIndex, 2) << "after the pipe's own two ports";
    EXPECT_FALSE(data.axisPoint);
    EXPECT_TRUE(data.connection.getPosition().isEqualTo(AcGePoint3d(500, 30.15, 0), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(data.connection.getNormal().isEqualTo(AcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(data.connection.getXVec().isEqualTo(AcGeVector3d(1, 0, 0)));
    // The two axes multiply to the normal: X x (-Z) = +Y.
    EXPECT_TRUE(data.connection.getYVec().isEqualTo(AcGeVector3d(0, 0, -1)));
    EXPECT_EQ(data.connection.getDn(), 25.0);
    EXPECT_EQ(cutOuts(id), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(WeldBranchTest, ARayThatMissesTheAxisFallsBackToTheQuestionsAndABendTakesItsMidpoint)
{
    const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    AcGeVector3d x0, y0;
    portAxes(id, x0, y0);
    // Pointing away from the pipe: the axis distance and the direction are asked (the pick lies
    // at the start, so the distance is measured from there).
    nvkPipeConstructData previous = previousAt(AcGePoint3d(500, 800, 0), AcGeVector3d(1, 0, 0));
    // x = 100 is nearer to the pipe's start at 0 than to its end at 2000, which fixes the origin
    // of the frame for the next typed point.
    ads_point pick = {100, 0, 0};
    arxSetLastPoint(pick);
    push(handleOf(id));
    // The point lies 300 beside the axis on purpose; only its 700 along the pipe may count. The
    // direction point that follows is typed in a frame whose origin is already the branch point
    // (700,0,0).
    push(inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), AcGePoint3d(700, 0, 300)));
    push(inUcs(AcGePoint3d(700, 0, 0), x0, y0, AcGePoint3d(700, 0, -900)));
    nvkPipeConstructData data;
    EXPECT_EQ(weldBranchOntoPipe(&data, &previous), 1);
    EXPECT_TRUE(data.connection.getPosition().isEqualTo(AcGePoint3d(700, 0, -30.15), AcGeTol(1e-6, 1e-6)));
    // Straight down: the axes are world X and minus world Y.
    EXPECT_TRUE(data.connection.getXVec().isEqualTo(AcGeVector3d::kXAxis));
    // X x (-Y) = -Z, the direction typed.
    EXPECT_TRUE(data.connection.getYVec().isEqualTo(-AcGeVector3d::kYAxis));
    // An empty queue proves that both questions were really asked; an answer left over would mean
    // a shorter path was taken.
    EXPECT_EQ(HostInput::instance().queued(), 0u);

    // A bend: the branch sits at its axis midpoint, aimed at the previous connection.
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(1.0);
    const AcDbObjectId bendRow = TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), {50, 90});
    ASSERT_FALSE(bendRow.isNull());
    bend->setDataWithStartPoint(bendRow, AcGePoint3d(3000, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0),
                                M_PI / 2);
    // Read before the bend goes into the drawing; from then on the test works with its id.
    const AcGePoint3d mid = bend->midpoint();
    const AcDbObjectId bendId = addToModelSpace(drawing.db(), bend);
    // This connection faces straight up, so its ray does not point at the bend. The expected
    // direction comes from its position alone, as the line from the midpoint to it.
    nvkPipeConstructData towardsBend = previousAt(AcGePoint3d(3500, -500, 0), AcGeVector3d(0, 0, 1));
    push(handleOf(bendId));
    nvkPipeConstructData onBend;
    EXPECT_EQ(weldBranchOntoPipe(&onBend, &towardsBend), 1);
    const AcGeVector3d aim = (AcGePoint3d(3500, -500, 0) - mid).normal();
    EXPECT_TRUE(onBend.connection.getNormal().isEqualTo(aim, AcGeTol(1e-9, 1e-9)));
    // The cross product with a unit vector is the distance from the line. It would be zero at the
    // midpoint itself too, hence the separate check on the distance below.
    EXPECT_NEAR((onBend.connection.getPosition() - mid).crossProduct(aim).length(), 0.0, 1e-6)
        << "on the line from the midpoint towards the previous connection";
    EXPECT_GT(onBend.connection.getPosition().distanceTo(mid), 1.0) << "moved onto the surface";
}

TEST_F(WeldBranchTest, TheHeightMenuOnlyForPipesWithinFiveDegreesOfVertical)
{
    // 4.9 degrees from vertical: the menu (MHA, height 1000); 5.1 degrees: straight to the axis
    // distance. Inputs that do not fit the path taken end the routine without a branch.
    for (double degrees : {4.9, 5.1}) {
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        const double a = degrees * M_PI / 180.0;
        // The pipe is 2000 long and leans in the XZ plane, so at 4.9 degrees its top is at a
        // height of about 1993 and the height 1000 lies well within it.
        const AcGePoint3d top(2000 * std::sin(a), 0, 2000 * std::cos(a));
        const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 0), top);
        AcGeVector3d x0, y0;
        portAxes(id, x0, y0);
        const AcGeVector3d axis = (top - AcGePoint3d(0, 0, 0)).normal();
        ads_point pick = {0, 0, 10};
        arxSetLastPoint(pick);
        push(handleOf(id));
        AcGePoint3d onAxis;
        if (degrees < 5) {
            push(L"MHA");
            answerHeight(L"1000");
            // A height is measured along Z and not along the pipe: at 4.9 degrees the axis is at x
            // = 1000 * tan(4.9°), about 85.7, when z is 1000. The other case measures 1000 along
            // the axis itself.
            onAxis = AcGePoint3d(1000 * std::tan(a), 0, 1000);  // on the axis, not beside it
        } else {
            onAxis = AcGePoint3d(0, 0, 0) + axis * 1000.0;
            push(inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), onAxis));
        }
        // Minus Y is square to the leaning axis, which stays in the plane y = 0, so the full
        // radius appears in y.
        push(inUcs(onAxis, x0, y0, onAxis + AcGeVector3d(0, -500, 0)));
        nvkPipeConstructData data;
        nvkPipeConstructData missing = previousAt(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));  // parallel to Y: misses
        // The ray runs along X at y = 900 and the pipe lies in the plane y = 0, so they never meet
        // and the questions follow.
        missing.connection.setPosition(AcGePoint3d(0, 900, 0));
        EXPECT_EQ(weldBranchOntoPipe(&data, &missing), 1) << degrees;
        EXPECT_NEAR(data.connection.getPosition().y, -30.15, 1e-6) << degrees;
        EXPECT_EQ(HostInput::instance().queued(), 0u) << degrees;
    }
}

TEST_F(WeldBranchTest, MountingHeightsAtTheEndsOfAVerticalPipeAndInTheCurrentStorey)
{
    const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 1000), AcGePoint3d(0, 0, 6000));
    AcGeVector3d x0, y0;
    portAxes(id, x0, y0);
    nvkGeschossRecord storey;
    storey.name = L"OG1";
    storey.levels[0] = 3000;
    nvkGeschossManager::instance()->addGeschoss(storey);
    nvkGeschossManager::instance()->setCurGeschoss(0);
    // The ends themselves are accepted, while a height outside by as little as 1e-9 is refused, so
    // no tolerance may be added to the comparison. With the storey's raw floor at 3000, MHG 1000
    // gives z = 4000, and MHG 3001 gives 6001, beyond the top at 6000.
    struct Case {
        const wchar_t* method;
        const wchar_t* typed;
        bool taken;
        double z;
    } cases[] = {{L"MHA", L"1000", true, 1000},        {L"MHA", L"999.999999999", false, 0},
                 {L"MHA", L"6000", true, 6000},        {L"MHA", L"6000.000000001", false, 0},
                 {L"MHG", L"1000", true, 4000},        {L"MHG", L"3001", false, 0}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        push(handleOf(id));
        push(c.method);
        answerHeight(c.typed);
        const AcGePoint3d at(0, 0, c.z);
        // Queued for the refused heights too, where it stays unread; the clear at the top of the
        // loop removes it before the next case.
        push(inUcs(at, x0, y0, at + AcGeVector3d(500, 0, 0)));
        nvkPipeConstructData data;
        // A ray along Y at x = 900 passes the vertical pipe at x = 0, so the height has to be
        // asked.
        nvkPipeConstructData missing = previousAt(AcGePoint3d(900, 0, 0), AcGeVector3d(0, 1, 0));
        EXPECT_EQ(weldBranchOntoPipe(&data, &missing), c.taken ? 1 : 0)
            << c.method << " " << c.typed;
        if (c.taken) {
            EXPECT_NEAR(data.connection.getPosition().z, c.z, 1e-6) << c.method << " " << c.typed;
            EXPECT_NEAR(data.connection.getPosition().x, 30.15, 1e-6);
        } else {
            EXPECT_EQ(data.getConstructItem(), 1);
            EXPECT_FALSE(data.connected);
            EXPECT_EQ(messages(),
                      std::vector<std::wstring>{L"Die gewählte Rohrleitung ist nicht im Bereich der angegeben Höhe!"});
        }
    }
}

TEST_F(WeldBranchTest, RefusalsLeaveThePartAsItWas)
{
    const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    AcGeVector3d x0, y0;
    portAxes(id, x0, y0);
    // The tee gets neither dimensions nor geometry, as the refusal depends on its class alone.
    auto* tee = new nvkDbTStueck();
    const AcDbObjectId teeId = addToModelSpace(drawing.db(), tee);
    const AcGePoint3d at(500, 0, 0);
    // The cases stop at successive questions: at the pick, at the part's class, at the direction
    // after an accepted axis point, and at the axis point itself. Each needs at least one input,
    // because the first one labels a failure.
    struct Case {
        std::vector<std::wstring> inputs;
        const wchar_t* message;  // null: none
    } cases[] = {
        {{L"*CANCEL*"}, nullptr},
        {{handleOf(teeId)}, L"Sie haben kein geeignetes Bauteil gewählt!"},
        {{handleOf(id), inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), at), L"*CANCEL*"}, nullptr},
        {{handleOf(id), inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), at), inUcs(at, x0, y0, AcGePoint3d(900, 0, 0))},
         L"Die Anbaurichtung ist ungültig"},
        {{handleOf(id), inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), at), inUcs(at, x0, y0, at)},
         L"Die Anbaurichtung ist ungültig"},
        // An axis point beyond either end of the 0..2000 pipe.
        {{handleOf(id), inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), AcGePoint3d(5000, 0, 0))},
         L"Der Achsabstand liegt außerhalb der Rohrleitung!"},
        {{handleOf(id), inUcs(AcGePoint3d(0, 0, 0), y0, x0.crossProduct(y0), AcGePoint3d(-800, 0, 0))},
         L"Der Achsabstand liegt außerhalb der Rohrleitung!"},
    };
    ads_point pick = {100, 0, 0};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        nvkMessageBoxes::clearRecords();
        // Some cases stop after the routine has set its own frame, and the pick point below is
        // meant in world coordinates.
        acedSetCurrentUCS(AcGeMatrix3d());
        arxSetLastPoint(pick);
        for (const std::wstring& input : c.inputs) push(input);
        resbuf off{};
        off.restype = RTSHORT;
        off.resval.rint = 0;
        // ORTHOMODE starts at 0 in each case, so a routine that switched it on and left early
        // would be caught by the check after the call.
        acedSetVar(L"ORTHOMODE", &off);
        nvkPipeConstructData data;
        EXPECT_EQ(weldBranchOntoPipe(&data, nullptr), 0) << c.inputs.front();
        resbuf ortho{};
        EXPECT_EQ(acedGetVar(L"ORTHOMODE", &ortho), RTNORM);
        EXPECT_EQ(ortho.resval.rint, 0) << "ORTHOMODE is put back on every way out";
        EXPECT_EQ(data.getConstructItem(), 1);
        EXPECT_FALSE(data.connected);
        EXPECT_EQ(messages(), c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{});
    }
    // This also covers the cases where the place was accepted and only the direction was refused:
    // nothing may be added before both are known.
    EXPECT_EQ(cutOuts(id), 0);
    EXPECT_EQ(cutOuts(teeId), 0);
}

TEST_F(WeldBranchTest, WithoutAPreviousStepTheStartDataDialogChoosesAndRemembersTheBranchDn)
{
    const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    AcGeVector3d x0, y0;
    portAxes(id, x0, y0);
    const AcGePoint3d at(1200, 0, 0);
    for (const wchar_t* dn : {L"DN 25", L"DN 32"}) {
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        // In the second round the first branch sits at x = 1200, yet 1900 is still nearer to the
        // end (100 away) than to that cut-out (700 away), so the origin stays at 2000.
        ads_point pick = {1900, 0, 0};  // near the end: measured from there
        acedSetCurrentUCS(AcGeMatrix3d());  // the routine leaves its last UCS; the pick is in world
        arxSetLastPoint(pick);
        push(handleOf(id));
        push(inUcs(AcGePoint3d(2000, 0, 0), y0, x0.crossProduct(y0), at));
        push(inUcs(at, x0, y0, at + AcGeVector3d(0, 0, 700)));
        for (const std::wstring& action :
             {std::wstring(L"27257 select 3002 \"Rohrwerk Beispielstadt\""), std::wstring(L"27257 select 3001 \"16.0 bar\""),
              std::wstring(L"27257 select 3020 \"Rohr EN\""), std::wstring(L"27257 select 3004 \"Bogen 90\""),
              std::wstring(L"27257 select 3021 \"") + dn + L"\"", std::wstring(L"27259 click IDOK")})
            ASSERT_TRUE(nvkDialogs::queueAction(action));
        nvkPipeConstructData data;
        ASSERT_EQ(weldBranchOntoPipe(&data, nullptr), 1) << dn;
        EXPECT_TRUE(data.connection.getPosition().isEqualTo(AcGePoint3d(1200, 0, 30.15), AcGeTol(1e-6, 1e-6)))
            << dn << " " << data.connection.getPosition().x << " " << data.connection.getPosition().y << " " << data.connection.getPosition().z;
        // Characters 3 and 4 of the text "DN 25" are its digits; the other text of the loop gives
        // 32.
        const double chosen = dn[3] == L'2' && dn[4] == L'5' ? 25.0 : 32.0;
        EXPECT_EQ(data.connection.getDn(), chosen);
        EXPECT_EQ(vars->getDouble(L"3DT_LAST_STUTZEN_DN", 0, 2), chosen);
        EXPECT_EQ(vars->getString(L"3DT_CURRENT_PARTS_SET", L"", 2), L"Stahl EN 10220 PN16");
    }
    // The next branch opens the dialog with the last branch DN preset.
    EXPECT_EQ(vars->getDouble(L"3DT_CURRENT_L1_DATA", 0, 2), 32.0);
    // Both branches have the same place and direction, so the second is added beside the first and
    // does not replace it.
    EXPECT_EQ(cutOuts(id), 2);
}

TEST_F(WeldBranchTest, TheAxisDistanceIsTypedFromTheConnectionNearestThePick)
{
    // A pipe with a cut-out at x = 1500: the pick decides where the typed distance starts (the
    // user coordinate system's origin): the start, the end, or the cut-out's foot on the axis.
    const AcDbObjectId id = pipe(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    AcGeVector3d x0, y0;
    portAxes(id, x0, y0);
    {
        AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        // The axes X and Z give the normal X x Z = -Y, so this cut-out faces away from the pipe on
        // the side where its position lies.
        auto* cutOut = new NvkAnschluss(5, 16.0, 25.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        cutOut->setPosition(AcGePoint3d(1500, -30.15, 0));
        int index = -1;
        ASSERT_EQ(part->appendAusschnitt(cutOut, index), 1);
    }
    // Distances decide: 1450 is 50 from the cut-out and 1600 is 100 from it, but 400 from the end.
    // Each run adds a branch at x = 900 as well; none of the later picks is nearer to that than to
    // its expected origin.
    struct Case {
        double pickX;
        AcGePoint3d origin;
    } cases[] = {{200, AcGePoint3d(0, 0, 0)}, {1950, AcGePoint3d(2000, 0, 0)}, {1450, AcGePoint3d(1500, 0, 0)},
                 {1600, AcGePoint3d(1500, 0, 0)}};
    const AcGePoint3d at(900, 0, 0);
    for (const Case& c : cases) {
        HostInput::instance().clear();
        acedSetCurrentUCS(AcGeMatrix3d());
        ads_point pick = {c.pickX, 0, 0};
        arxSetLastPoint(pick);
        push(handleOf(id));
        // The axis point typed in the frame at the expected origin, 200 off the axis.
        push(inUcs(c.origin, y0, x0.crossProduct(y0), at + AcGeVector3d(0, 0, 200)));
        push(inUcs(at, x0, y0, at + AcGeVector3d(0, -400, 0)));
        nvkPipeConstructData data;
        nvkPipeConstructData previous = previousAt(AcGePoint3d(0, 900, 0), AcGeVector3d(1, 0, 0));
        ASSERT_EQ(weldBranchOntoPipe(&data, &previous), 1) << c.pickX;
        // The position fits only if the routine measured from the expected origin. For the pick at
        // 1450 the typed distance is 600 back from 1500; taken from 2000 it would give x = 1400
        // and not 900.
        EXPECT_TRUE(data.connection.getPosition().isEqualTo(AcGePoint3d(900, -30.15, 0), AcGeTol(1e-6, 1e-6))) << c.pickX;
    }
}

TEST_F(WeldBranchTest, OnABendFromAFreeStartTheDirectionIsAskedAtItsMidpoint)
{
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(1.0);
    const AcDbObjectId bendRow = TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), {50, 90});
    ASSERT_FALSE(bendRow.isNull());
    bend->setDataWithStartPoint(bendRow, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), M_PI / 2);
    // Midpoint, centre and normal define the frame for the typed direction, so they are read from
    // the bend before it is added to the drawing.
    const AcGePoint3d mid = bend->midpoint();
    const AcGeVector3d x = (mid - bend->bauteilCenterpoint()).normal();
    const AcGeVector3d normal = bend->normal();
    const AcDbObjectId id = addToModelSpace(drawing.db(), bend);
    push(handleOf(id));
    // The direction is the only point queued, because a bend leaves no place to choose.
    push(inUcs(mid, x, normal, mid + AcGeVector3d(0, 0, 400)));  // straight up
    for (const wchar_t* action : {L"27257 select 3002 \"Rohrwerk Beispielstadt\"", L"27257 select 3001 \"16.0 bar\"",
                                  L"27257 select 3020 \"Rohr EN\"", L"27257 select 3004 \"Bogen 90\"",
                                  L"27257 select 3021 \"DN 20\"", L"27259 click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
    nvkPipeConstructData data;
    ASSERT_EQ(weldBranchOntoPipe(&data, nullptr), 1);
    EXPECT_EQ(data.connectionOwner, id);
    EXPECT_EQ(data.connection.getDn(), 20.0);
    // Up from the midpoint onto the bend's surface; straight up gives world X and Y as axes.
    EXPECT_TRUE(data.connection.getPosition().isEqualTo(mid + AcGeVector3d(0, 0, 30.15), AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(data.connection.getXVec().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(data.connection.getYVec().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_EQ(vars->getDouble(L"3DT_LAST_STUTZEN_DN", 0, 2), 20.0);
}

TEST_F(WeldBranchTest, ABranchAlongTheBendsOwnTangentIsNotMade)
{
    // The bend's run at its midpoint is no direction a branch can leave in: from a jig whose
    // connection lies on that tangent (either way) the direction is asked instead; typed along
    // it, the direction is refused.
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(1.0);
    const AcDbObjectId bendRow = TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), {50, 90});
    ASSERT_FALSE(bendRow.isNull());
    bend->setDataWithStartPoint(bendRow, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), M_PI / 2);
    const AcGePoint3d mid = bend->midpoint();
    const AcGeVector3d x = (mid - bend->bauteilCenterpoint()).normal();
    const AcGeVector3d normal = bend->normal();
    // Minus the Z axis of the typed frame, which is x x normal, so a point along the tangent has
    // only a Z coordinate there.
    const AcGeVector3d tangent = normal.crossProduct(x).normal();
    const AcDbObjectId id = addToModelSpace(drawing.db(), bend);
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        nvkMessageBoxes::clearRecords();
        // Lying 800 from the midpoint on the tangent, the connection would aim the branch along
        // the bend's own run; its facing (0,0,1) plays no part.
        nvkPipeConstructData previous = previousAt(mid + tangent * (800 * side), AcGeVector3d(0, 0, 1));
        push(handleOf(id));
        push(inUcs(mid, x, normal, mid + AcGeVector3d(0, 0, 400)));  // asked: straight up
        nvkPipeConstructData data;
        ASSERT_EQ(weldBranchOntoPipe(&data, &previous), 1);
        EXPECT_TRUE(data.connection.getPosition().isEqualTo(mid + AcGeVector3d(0, 0, 30.15), AcGeTol(1e-6, 1e-6)));
        EXPECT_TRUE(messages().empty());
    }
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        nvkMessageBoxes::clearRecords();
        push(handleOf(id));
        push(inUcs(mid, x, normal, mid + tangent * (400 * side)));
        // The difference from the midpoint to this connection has zero length and gives no
        // direction, so the typed one is used and then refused.
        nvkPipeConstructData previous = previousAt(mid, AcGeVector3d(0, 0, 1));  // on the midpoint: asked
        nvkPipeConstructData data;
        EXPECT_EQ(weldBranchOntoPipe(&data, &previous), 0);
        EXPECT_EQ(data.getConstructItem(), 1);
        EXPECT_FALSE(data.connected);
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"Die Anbaurichtung ist ungültig"});
    }
    // Both cut-outs come from the first loop; the refused directions of the second add none.
    EXPECT_EQ(cutOuts(id), 2);
    EXPECT_EQ(HostInput::instance().queued(), 0u);
}
