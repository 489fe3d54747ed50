#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AcDbIdMapping.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "AcGeMatrix3d.h"
#include "TestDrawing.h"
#include "catalogue_fixture.h"
#include "joint_fixture.h"
#include "nvkCopiedDependents.h"
#include "nvkDbConnectedObject.h"
#include "nvkJointLists.h"

namespace {

using jointtest::addPart;
using jointtest::jointList;

// What the test's copy command copies, and the copies it made (in the order of the sources).
std::vector<AcDbObjectId> g_sources;
std::vector<AcDbObjectId> g_copies;

// The host's copy commands as the module meets them: the sources deep-cloned into model space,
// the copies moved off.
void copyCommand()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : g_sources) ids.append(id);
    AcDbIdMapping map;
    ASSERT_EQ(db->deepCloneObjects(ids, db->modelSpaceId(), map), Acad::eOk);
    g_copies.clear();
    for (const AcDbObjectId& id : g_sources) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, false);
        ASSERT_TRUE(map.compute(pair) && pair.isCloned());
        g_copies.push_back(pair.value());
        AcDbObjectPointer<AcDbEntity> copy(pair.value(), AcDb::kForWrite);
        copy->transformBy(AcGeMatrix3d::translation({0, 5000, 0}));
    }
}

class CopiedDependentsTest : public testing::Test {
protected:
    void SetUp() override { nvkCopiedDependentsAttach(); }
    void TearDown() override
    {
        nvkCopiedDependentsDetach();
        for (const wchar_t* name : {L"COPY", L"MIRROR", L"PASTECLIP", L"OTHER"})
            acedRegCmds->removeCmd(L"COPIED_DEPENDENTS_TEST", name);
    }
    void run(const wchar_t* command, const std::vector<AcDbObjectId>& sources)
    {
        acedRegCmds->addCommand(L"COPIED_DEPENDENTS_TEST", command, command, 0, &copyCommand);
        g_sources = sources;
        ASSERT_TRUE(AcEditor::instance().runCommand(command));
    }
    ConstructionDrawing drawing;
    AcDbDatabase* db() { return drawing.db(); }
};

void list(AcDbObjectId partId, int port, const wchar_t* name, const std::vector<AcDbObjectId>& ids)
{
    AcDbObjectPointer<nvkDbConnectedObject> part(partId, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    AcDbObjectIdArray array;
    for (const AcDbObjectId& id : ids) array.append(id);
    ASSERT_EQ(part->setExtIdArrayData(port, name, array), Acad::eOk);
}

}  // namespace

// A bolted flange pair with its screws, a weld at the pipe end and an automatic connection's
// line: a copy lists what was copied with it, translated to the copies, and nothing of the
// original's, so clearing the copy's lists (removing its bolting) leaves the original's screws.
TEST_F(CopiedDependentsTest, ACopyListsOnlyWhatWasCopiedAlongAndClearingItKeepsTheOriginals)
{
    struct Case {
        const wchar_t* command;
        bool withDependents;  // the screws, the weld and the line copied along
    };
    const Case cases[] = {{L"COPY", false}, {L"COPY", true}, {L"MIRROR", false}, {L"MIRROR", true},
                          {L"PASTECLIP", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.command, k.command + std::wcslen(k.command)) +
                     (k.withDependents ? " with dependents" : " parts only"));
        const AcDbObjectId a = addPart(db(), {{0, 0, 0}, {-1, 0, 0}, 1}, {{1000, 0, 0}, {1, 0, 0}, 0});
        const AcDbObjectId b = addPart(db(), {{1002, 0, 0}, {-1, 0, 0}, 0}, {{2000, 0, 0}, {1, 0, 0}, 1});
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
        std::vector<AcDbObjectId> screws;
        for (int i = 0; i < 4; ++i) screws.push_back(addToModelSpace(db(), new AcDbLine({1000, 10.0 * i, 0}, {1002, 10.0 * i, 0})));
        const AcDbObjectId weld = addToModelSpace(db(), new AcDbLine({0, 0, 0}, {0, 10, 0}));
        const AcDbObjectId line = addToModelSpace(db(), new AcDbLine({0, 0, 0}, {-100, 0, 0}));
        list(a, 1, L"SRDATA", screws);
        list(a, 0, L"WELD_DATA", {weld});
        list(a, 0, L"AUTO_CONNECT", {line});

        std::vector<AcDbObjectId> sources = {a, b};
        if (k.withDependents) {
            sources.insert(sources.end(), screws.begin(), screws.end());
            sources.push_back(weld);
            sources.push_back(line);
        }
        run(k.command, sources);

        const AcDbObjectId copyA = g_copies[0];
        if (k.withDependents) {
            EXPECT_EQ(jointList(copyA, 1, L"SRDATA"), std::vector<AcDbObjectId>(g_copies.begin() + 2, g_copies.begin() + 6));
            EXPECT_EQ(jointList(copyA, 0, L"WELD_DATA"), std::vector<AcDbObjectId>{g_copies[6]});
            EXPECT_EQ(jointList(copyA, 0, L"AUTO_CONNECT"), std::vector<AcDbObjectId>{g_copies[7]});
        } else {
            EXPECT_TRUE(jointList(copyA, 1, L"SRDATA").empty());
            EXPECT_TRUE(jointList(copyA, 0, L"WELD_DATA").empty());
            EXPECT_TRUE(jointList(copyA, 0, L"AUTO_CONNECT").empty());
        }
        // The original keeps its lists.
        EXPECT_EQ(jointList(a, 1, L"SRDATA"), screws);
        EXPECT_EQ(jointList(a, 0, L"WELD_DATA"), std::vector<AcDbObjectId>{weld});

        nvkClearAllJointLists({copyA, g_copies[1]}, L"SRDATA");
        for (const AcDbObjectId& screw : screws) EXPECT_FALSE(screw.isErased());
        if (k.withDependents) {
            for (int i = 2; i < 6; ++i) EXPECT_TRUE(g_copies[i].isErased());
        }
    }
}

// Commands that are no copies leave the lists as they are.
TEST_F(CopiedDependentsTest, OtherCommandsLeaveTheListsAlone)
{
    const AcDbObjectId a = addPart(db(), {{0, 0, 0}, {-1, 0, 0}, 1}, {{1000, 0, 0}, {1, 0, 0}, 0});
    const AcDbObjectId screw = addToModelSpace(db(), new AcDbLine({1000, 0, 0}, {1002, 0, 0}));
    list(a, 1, L"SRDATA", {screw});
    run(L"OTHER", {a});
    EXPECT_EQ(jointList(g_copies[0], 1, L"SRDATA"), std::vector<AcDbObjectId>{screw});
}
