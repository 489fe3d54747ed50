/*
 * Registers commands, runs them through the editor and checks name lookup, the messages reactors
 * get, and undo of what a command did. The command functions take no arguments, so they find their
 * part through one global id and write to one global event list. The reactor writes to the same
 * list, so its order shows how commands and notifications interleave. Each command that runCommand
 * starts forms an undo group of its own, which the undo test takes back one by one.
 */
#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "HostInput.h"
#include "HostLog.h"
#include "db_test_support.h"

namespace {

std::vector<std::wstring> g_events;
AcDbObjectId g_partId;

struct RecordingReactor : AcEditorReactor {
    void commandWillStart(const wchar_t* name) override { g_events.push_back(std::wstring(L"start ") + name); }
    void commandEnded(const wchar_t* name) override { g_events.push_back(std::wstring(L"end ") + name); }
    void commandCancelled(const wchar_t* name) override { g_events.push_back(std::wstring(L"cancel ") + name); }
    void commandFailed(const wchar_t* name) override { g_events.push_back(std::wstring(L"fail ") + name); }
};

void innerCommand() { g_events.push_back(L"inner ran"); }

// The inner command runs to its end before acedCommand returns, so its events fall between the
// start and the end of the outer one. RTNONE closes the argument list.
void outerCommand()
{
    g_events.push_back(L"outer ran");
    acedCommand(RTSTR, L"_TESTINNER", RTNONE);
}

// The exception must not leave runCommand: the editor turns it into a false result and a
// commandFailed message.
void throwingCommand() { throw std::runtime_error("boom"); }

// Changes the part's length to the typed number.
void stretchCommand()
{
    double length = 0;
    // The number comes from the host's input queue, which the test fills beforehand. With another
    // result than RTNORM the part keeps its length.
    if (acedGetReal(L"New length: ", &length) != RTNORM) return;
    TestPart* part = nullptr;
    if (acdbOpenObject(part, g_partId, AcDb::kForWrite) != Acad::eOk) return;
    part->assertWriteEnabled();
    part->length = length;
    part->close();
}

// Appends one part and erases another in a single command, so that one undo has to reverse both
// kinds of change.
void addAndEraseCommand()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    auto* extra = new TestPart();
    space->appendAcDbEntity(extra);
    extra->close();
    space->close();
    TestPart* part = nullptr;
    acdbOpenObject(part, g_partId, AcDb::kForWrite);
    part->erase();
    part->close();
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
        auto* part = new TestPart();
        part->length = 100;
        space->appendAcDbEntity(g_partId, part);
        part->close();
        space->close();
        // Cleared after the part is appended, so a test sees only the events of its own commands.
        g_events.clear();
        acedEditor->addReactor(&reactor);
        for (auto [global, local, function] : {std::tuple{L"TESTOUTER", L"TestAussen", &outerCommand},
                                                std::tuple{L"TESTINNER", L"TestInnen", &innerCommand},
                                                std::tuple{L"TESTTHROW", L"TestWirft", &throwingCommand},
                                                std::tuple{L"TESTSTRETCH", L"TestDehnen", &stretchCommand},
                                                std::tuple{L"TESTADDERASE", L"TestNeu", &addAndEraseCommand}}) {
            ASSERT_EQ(acedRegCmds->addCommand(L"TESTGROUP", global, local, ACRX_CMD::MODAL, function), Acad::eOk);
        }
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"TESTGROUP");
        // The editor outlives the fixture, of which the reactor is a member, so it must be taken
        // off before the fixture is destroyed.
        acedEditor->removeReactor(&reactor);
        HostInput::instance().clear();
        // The host lets go of the working database before it is destroyed and so never points to a
        // dead one.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        unregisterTestPart();
    }

    double partLength()
    {
        TestPart* part = nullptr;
        // Erased parts do not open with the default arguments, so -1 also stands for an erased
        // part.
        if (acdbOpenObject(part, g_partId, AcDb::kForRead) != Acad::eOk) return -1;
        double length = part->length;
        part->close();
        return length;
    }

    std::unique_ptr<AcDbDatabase> db;
    RecordingReactor reactor;
};

// Lookup ignores case. A plain name may be the local one, while an underscore restricts the search
// to global names.
TEST_F(CommandTest, NamesResolveLocalGlobalAndUnderscore)
{
    EXPECT_NE(acedRegCmds->lookupTyped(L"testaussen"), nullptr);
    EXPECT_NE(acedRegCmds->lookupTyped(L"_TESTOUTER"), nullptr);
    EXPECT_EQ(acedRegCmds->lookupTyped(L"_TestAussen"), nullptr);  // a local name is no global one
    // The global name alone decides: the new local name x does not avoid the clash.
    EXPECT_EQ(acedRegCmds->addCommand(L"TESTGROUP", L"TESTINNER", L"x", 0, &innerCommand), Acad::eDuplicateKey);
    EXPECT_EQ(acedRegCmds->removeGroup(L"TESTGROUP"), Acad::eOk);
    EXPECT_EQ(acedRegCmds->lookupTyped(L"TESTOUTER"), nullptr);
}

TEST_F(CommandTest, ReactorsHearNestedCommandsAndFailures)
{
    // Typed by its local name, yet the reactors are told the global one, TESTOUTER.
    EXPECT_TRUE(acedEditor->runCommand(L"TestAussen"));
    EXPECT_FALSE(acedEditor->runCommand(L"TESTTHROW"));
    // An unknown command adds no event at all, not even a start; only the log tells of it.
    EXPECT_FALSE(acedEditor->runCommand(L"NOSUCHCOMMAND"));
    std::vector<std::wstring> expected = {L"start TESTOUTER", L"outer ran",      L"start TESTINNER",
                                          L"inner ran",       L"end TESTINNER",  L"end TESTOUTER",
                                          L"start TESTTHROW", L"fail TESTTHROW"};
    EXPECT_EQ(g_events, expected);
    EXPECT_NE(HostLog::instance().text().find("Unknown command \"NOSUCHCOMMAND\""), std::string::npos);
}

TEST_F(CommandTest, UndoRestoresTheFiledStateAndRemovesNewObjects)
{
    // Queued before the command starts, as the command reads it as soon as it asks for the length.
    HostInput::instance().push(L"250");
    ASSERT_TRUE(acedEditor->runCommand(L"TESTSTRETCH"));
    EXPECT_EQ(partLength(), 250);
    ASSERT_TRUE(acedEditor->runCommand(L"TESTADDERASE"));
    EXPECT_TRUE(g_partId.isErased());

    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_FALSE(g_partId.isErased());
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead);
    int live = 0;
    // The undone new part may still be listed with an erased id, so only live ids are counted.
    for (const AcDbObjectId& id : space->entityIds()) live += id.isErased() ? 0 : 1;
    space->close();
    EXPECT_EQ(live, 1);
    // The first undo covers the second command only; the stretch from 100 to 250 stays until the
    // next one.
    EXPECT_EQ(partLength(), 250);

    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_EQ(partLength(), 100);
    // Two commands made two groups. The part appended in SetUp was made outside a command, so
    // there is nothing left to undo.
    EXPECT_FALSE(db->undoLastGroup());
}

}  // namespace
