/*
 * Drives a grip edit from the host's side, from typed input to the changed part. The test part
 * makes its one grip through CGripUtil, so the host's edit reaches the hot grip and status
 * functions kept there, and the move finds its record again by name. Both the status callback and
 * the move write to g_calls, which lets the test compare the exact order of calls as well as the
 * resulting length. Each edit must leave the snap mode and the number of live records as it found
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcEdInput.h"
#include "AcRxMembers.h"
#include "CGripUtil.h"
#include "GripEditor.h"
#include "HostInput.h"

// A part whose one grip is made through the grip records: dragging it stretches the part.
class gripTestPart : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(gripTestPart);
    // The grip sits at (length, 0, 0), so moving it along X changes this value by the same amount.
    double length = 100;

protected:
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double, int, const AcGeVector3d& viewDirection,
                                       int) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset, int) override;
};
ACRX_DXF_DEFINE_MEMBERS(gripTestPart, AcDbEntity, 25, 0, 1, GRIPTESTPART, SolidbaseTests)

namespace {

std::vector<std::string> g_calls;

void noteStatus(CGripUtil* grip, const AcDbObjectId&, int status)
{
    g_calls.push_back("status " + std::to_string(status) + " " + std::string(grip->gripName.begin(), grip->gripName.end()));
}

}  // namespace

Acad::ErrorStatus gripTestPart::subGetGripPoints(AcDbGripDataPtrArray& grips, double, int,
                                                 const AcGeVector3d& viewDirection, int) const
{
    grips.append(CGripUtil::createGripData(this, L"gripTestPart::MoveEndGrip", 0, AcGePoint3d(length, 0, 0),
                                           AcGePoint3d(length, 0, 0), AcGeVector3d::kXAxis, viewDirection, nullptr,
                                           nullptr, nullptr, nullptr, &noteStatus));
    return Acad::eOk;
}

// Identifies the grip by the name in its record and refuses anything else, including an empty
// list, before the part is touched. Only the X share of the offset counts.
Acad::ErrorStatus gripTestPart::subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset, int)
{
    CGripUtil* grip = appData.isEmpty() ? nullptr : CGripUtil::fromAppData(appData[0]);
    if (!grip || grip->gripName != L"gripTestPart::MoveEndGrip") return Acad::eInvalidInput;
    // Has to come before the change, so that the part is known to be open for write and its old
    // state can be recorded for undo.
    assertWriteEnabled();
    length += offset.x;
    // Notes the snap mode during the move, which shows that it is switched off while the grip is
    // hot.
    g_calls.push_back("move, snap " + std::to_string(CGripUtil::osnapMode()));
    return Acad::eOk;
}

namespace {

TEST(CGripUtil, TheHostGripEditFindsTheRecordByNameAndEndsIt)
{
    acrxFindClass(L"AcDbEntity");
    gripTestPart::rxInit();
    auto db = std::make_unique<AcDbDatabase>();
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* part = new gripTestPart();
    AcDbObjectId partId;
    space->appendAcDbEntity(partId, part);
    // The drawing owns the part once it is appended, so it is closed and not deleted.
    part->close();
    space->close();

    struct Case {
        const char* name;
        std::wstring input;
        int result;
        double length;
        std::vector<std::string> calls;
    };
    // The cases share one part and build on each other. The drag moves the end from 100 to 150, an
    // offset of 50; the escape then starts at 150, makes no move and leaves that length.
    const Case cases[] = {
        {"drag", L"150,0,0", RTNORM, 150, {"status 0 gripTestPart::MoveEndGrip", "move, snap 0",
                                           "status 1 gripTestPart::MoveEndGrip"}},
        {"escape", L"", RTCAN, 150, {"status 0 gripTestPart::MoveEndGrip", "status 2 gripTestPart::MoveEndGrip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        CGripUtil::setOsnapMode(7);
        int before = CGripUtil::liveRecordCount();
        // The input queue is shared, so leftovers of an earlier edit must not answer this one.
        HostInput::instance().clear();
        HostInput::instance().push(c.input);
        EXPECT_EQ(arxGripEdit(partId, L"0"), c.result);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(CGripUtil::osnapMode(), 7);
        EXPECT_EQ(CGripUtil::liveRecordCount(), before);
        gripTestPart* read = nullptr;
        ASSERT_EQ(acdbOpenObject(read, partId, AcDb::kForRead), Acad::eOk);
        EXPECT_DOUBLE_EQ(read->length, c.length);
        read->close();
    }
    HostInput::instance().clear();
}

}  // namespace
