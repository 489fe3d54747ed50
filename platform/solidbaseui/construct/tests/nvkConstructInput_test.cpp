/*
 * Runs the construction input functions and two dialogs without a user. A test first queues typed
 * answers in HostInput or actions in nvkDialogs, then makes the call that uses them up in order
 * and checks the geometry, settings or logged errors. The queues are shared between tests, so
 * leftovers would answer the next call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "CDlgInput.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "nvkConstructInput.h"
#include "standardRealtimeCheckDialog.h"

namespace {

double clear100(const AcDbEntity*, AcDbObjectId) { return 100.0; }

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        // The working database is a raw pointer to what db owns, so it is unset before db frees
        // the drawing.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(InputTest, TurnBeforeBehindAndOnAWall)
{
    // The pick is projected onto the run, so its y of 500 drops out, and the direction's length of
    // 2 must not scale the result. Mode 0 gives 3000 - 100 = 2900, mode 1 gives 3000 + 100 = 3100,
    // mode 2 stays at 3000.
    struct Case {
        int mode;
        double expectedX;
    } cases[] = {{0, 2900.0}, {1, 3100.0}, {2, 3000.0}};
    for (const Case& c : cases) {
        HostInput::instance().push(L"3000,500,0");
        AcGePoint3d result;
        AcGePlane plane;
        ASSERT_TRUE(getPunktRichtungsaenderung(result, plane, {0, 0, 0}, {2, 0, 0}, c.mode, nullptr, &clear100));
        EXPECT_TRUE(result.isEqualTo(AcGePoint3d(c.expectedX, 0, 0))) << "mode " << c.mode;
        EXPECT_TRUE(plane.normal().isParallelTo(AcGeVector3d(1, 0, 0)));
    }
    // Mode 0 would put the turn at 50 - 100 = -50. The refused call uses up the pick, so the
    // second call meets an empty queue.
    HostInput::instance().push(L"50,0,0");  // the turn would lie behind the start
    AcGePoint3d result;
    AcGePlane plane;
    EXPECT_FALSE(getPunktRichtungsaenderung(result, plane, {0, 0, 0}, {1, 0, 0}, 0, nullptr, &clear100));
    EXPECT_FALSE(getPunktRichtungsaenderung(result, plane, {0, 0, 0}, {1, 0, 0}, 0, nullptr, &clear100));  // cancel
}

TEST_F(InputTest, VerticalTargetsByMode)
{
    // Mode 0 takes the height as typed, mode 1 gives 3000 - 100 = 2900, mode 2 gives 2000 + 100 =
    // 2100, and mode 3 asks twice and adds: 3000 + 1000 = 4000.
    struct Case {
        int mode;
        std::vector<const wchar_t*> answers;
        double z;
    } cases[] = {{0, {L"2500"}, 2500}, {1, {L"3000"}, 2900}, {2, {L"2000"}, 2100}, {3, {L"3000", L"1000"}, 4000}};
    for (const Case& c : cases) {
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        AcGePoint3d result;
        AcGePlane plane;
        ASSERT_TRUE(getPunktVertikal(result, plane, {10, 20, 0}, c.mode, nullptr, &clear100)) << c.mode;
        EXPECT_TRUE(result.isEqualTo(AcGePoint3d(10, 20, c.z))) << c.mode;
    }
    AcGePoint3d result;
    AcGePlane plane;
    HostLog::instance().clear();
    HostInput::instance().push(L"0");  // no height change: said, not silently ignored
    EXPECT_FALSE(getPunktVertikal(result, plane, {10, 20, 0}, 0, nullptr, &clear100));
    EXPECT_EQ(HostLog::instance().errors().size(), 1u);
    // A height beyond the sane range is refused and asked again.
    HostInput::instance().push(L"1e300");
    HostInput::instance().push(L"-1e300");
    HostInput::instance().push(L"2500");
    ASSERT_TRUE(getPunktVertikal(result, plane, {10, 20, 0}, 0, nullptr, &clear100));
    EXPECT_EQ(result.z, 2500);
    // One error from the zero height plus one for each of the two refused heights; the log is not
    // cleared in between.
    EXPECT_EQ(HostLog::instance().errors().size(), 3u);
    HostLog::instance().clear();
}

TEST_F(InputTest, StartPointFromAReferencePoint)
{
    // The answers are the reference point, then the offsets in x and y: 1000 + 250 = 1250 and 1000
    // - 100 = 900.
    for (const wchar_t* answer : {L"1000,1000,0", L"250", L"-100"}) HostInput::instance().push(answer);
    AcGePoint3d point;
    AcGeVector3d ox, oy;
    int flag = 0;
    ASSERT_TRUE(getStartPunktMitBezugsObjekten(point, ox, oy, flag));
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(1250, 900, 0)));
    EXPECT_EQ(flag, 1);
}

TEST_F(InputTest, SnapHandlesSwitchTheSnapOnAndOff)
{
    EXPECT_FALSE(isAnschlussOsnapOn());
    // The handle has to be kept, since switching the snap off again takes it.
    const int handle = activateAnschlussOsnap(1, nullptr, 0, 1, 0);
    EXPECT_TRUE(isAnschlussOsnapOn());
    AcGePoint3d point(5, 5, 5);
    EXPECT_FALSE(nvkSnapToAnschluss(point));  // nothing to snap to
    deActivateAnschlussOsnap(handle);
    EXPECT_FALSE(isAnschlussOsnapOn());
}

TEST_F(InputTest, RealtimeCheckDialogWritesBothSettingsOnOkOnly)
{
    NORVAKVARS vars;
    vars.make_set(L"USE_REALTIME_CHECK", 0, VST_CONFIG);
    vars.make_set(L"LASTUSED_DIST_CHECK", 3000.0, VST_CONFIG);
    // The first OK must leave the dialog open because -5 is refused as a distance; were it
    // accepted, the call would return with 2500 still queued.
    for (const wchar_t* line : {L"nvkRealtimeCheck check 1001 1", L"nvkRealtimeCheck set 1002 -5",
                                L"nvkRealtimeCheck click IDOK", L"nvkRealtimeCheck set 1002 2500",
                                L"nvkRealtimeCheck click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(line));
    EXPECT_EQ(standardRealtimeCheckDialog(&vars), 1);
    EXPECT_EQ(vars.getInt(L"USE_REALTIME_CHECK"), 1);
    EXPECT_DOUBLE_EQ(vars.getDouble(L"LASTUSED_DIST_CHECK"), 2500.0);
    ASSERT_TRUE(nvkDialogs::queueAction(L"nvkRealtimeCheck check 1001 0"));
    ASSERT_TRUE(nvkDialogs::queueAction(L"nvkRealtimeCheck click IDCANCEL"));
    EXPECT_EQ(standardRealtimeCheckDialog(&vars), 0);
    EXPECT_EQ(vars.getInt(L"USE_REALTIME_CHECK"), 1);
}

TEST_F(InputTest, InputDialogReturnsTheTypedNumberAndRefusesText)
{
    // The text abc is refused at the first OK and the dialog stays open; the second OK takes 45,5,
    // with a comma as decimal sign, as 45.5.
    for (const wchar_t* line : {L"nvkDlgInput set 1002 abc", L"nvkDlgInput click IDOK", L"nvkDlgInput set 1002 45,5",
                                L"nvkDlgInput click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(line));
    CDlgInput dialog(L"Geben Sie den gewünschten Winkel ein:", L"90.0", L"°");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    double value = 0.0;
    ASSERT_TRUE(dialog.getNumber(value));
    EXPECT_DOUBLE_EQ(value, 45.5);
}

}  // namespace
