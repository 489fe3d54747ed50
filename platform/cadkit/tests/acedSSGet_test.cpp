// The selection overload that hands the selection over as an id list.
#include "acedSSGet.h"

#include <gtest/gtest.h>

#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcEdSelectionSet.h"
#include "AcEdInput.h"
#include "HostInput.h"

namespace {

class SSGetIdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostInput::instance().clear();
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForWrite);
        ASSERT_EQ(space.openStatus(), Acad::eOk);
        for (int i = 0; i < 3; ++i) {
            auto* line = new AcDbLine(AcGePoint3d(i * 10.0, 0, 0), AcGePoint3d(i * 10.0 + 5, 0, 0));
            ASSERT_EQ(space->appendAcDbEntity(lines[i], line), Acad::eOk);
            line->close();
        }
        setsBefore = arxOpenSelectionSetCount();
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        EXPECT_EQ(arxOpenSelectionSetCount(), setsBefore) << "a selection set was left open";
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId lines[3];
    std::size_t setsBefore = 0;
};

TEST_F(SSGetIdsTest, WholeDrawingUserSelectionAndCancel)
{
    struct Case {
        const char* name;
        const wchar_t* mode;
        std::vector<std::wstring> tokens;
        int result;
        std::vector<int> expected;  // indices into lines
    } cases[] = {
        {"whole drawing", L"_X", {}, RTNORM, {0, 1, 2}},
        {"user selection in pick order", L"", {L"@2", L"@0", L""}, RTNORM, {2, 0}},
        {"nothing picked", L"", {L""}, RTERROR, {}},
        {"cancelled", L"", {L"@1", L"*Cancel*"}, RTCAN, {}},
        {"unknown mode", L"_Q", {}, RTERROR, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        for (std::wstring token : c.tokens) {
            if (token.size() == 2 && token[0] == L'@') token = lines[token[1] - L'0'].handle().text();
            HostInput::instance().push(token);
        }
        AcDbObjectIdArray ids;
        ids.append(lines[0]);  // whatever the list held before goes
        EXPECT_EQ(acedSSGet(c.mode, nullptr, nullptr, nullptr, ids), c.result);
        ASSERT_EQ(static_cast<std::size_t>(ids.length()), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(ids[static_cast<int>(i)], lines[c.expected[i]]);
    }
}

}  // namespace
