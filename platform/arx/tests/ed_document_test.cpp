/*
 * Checks the document manager against its databases: which document is current, how locks are
 * counted, when an unlocked change is reported, what becomes one undo step, and how sent text
 * reaches the input queue. The manager, the queue and the log are shared by the whole process, so
 * the fixture resets them before a test builds on them. Commands are plain functions, so the tests
 * hand them databases and ids through globals set before the run and read results from globals
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "HostInput.h"
#include "HostLog.h"

namespace {

// Asks for the queue's length before each read, so it stops at an empty queue. Empty tokens are
// kept, since they stand for Enter.
std::vector<std::wstring> drainInput()
{
    std::vector<std::wstring> tokens;
    InputToken token;
    while (HostInput::instance().queued() > 0 && HostInput::instance().next(token)) tokens.push_back(token.text);
    return tokens;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        acDocManager->reset();
        HostInput::instance().clear();
        HostLog::instance().clear();
        db = std::make_unique<AcDbDatabase>();
        doc = acDocManager->addDocument(db.get(), L"/plans/Haus 1.dwg");
    }
    void TearDown() override
    {
        // The documents go while the database they show still exists.
        acDocManager->reset();
        HostInput::instance().clear();
        db.reset();
    }

    std::unique_ptr<AcDbDatabase> db;
    AcApDocument* doc = nullptr;
};

TEST_F(DocumentTest, DocumentsFollowTheHostsDrawings)
{
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_EQ(curDoc(), doc);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), doc);
    EXPECT_EQ(doc->database(), db.get());
    // The title is the file name without its folder; a document added without a path gets a
    // numbered name, as the second one below does.
    EXPECT_STREQ(doc->docTitle(), L"Haus 1.dwg");
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db.get());
    EXPECT_EQ(acDocManager->document(db.get()), doc);

    // A second drawing becomes current; closing it makes the first current again.
    auto second = std::make_unique<AcDbDatabase>();
    AcApDocument* secondDoc = acDocManager->addDocument(second.get());
    EXPECT_EQ(curDoc(), secondDoc);
    EXPECT_STREQ(secondDoc->docTitle(), L"Drawing1.dwg");
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second.get());
    // Only the document goes here; its database lives on until the end of the test. The working
    // database has to move back together with the current document.
    EXPECT_EQ(acDocManager->removeDocument(secondDoc), Acad::eOk);
    EXPECT_EQ(curDoc(), doc);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db.get());

    // The host's NEW / OPEN: the current document shows another database.
    auto replacement = std::make_unique<AcDbDatabase>();
    acDocManager->setCurrentDatabase(replacement.get(), L"/plans/Neu.dwg");
    // Still one document: NEW and OPEN change what the current one shows and add none.
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_EQ(curDoc()->database(), replacement.get());
    EXPECT_STREQ(curDoc()->docTitle(), L"Neu.dwg");
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), replacement.get());

    // A destroyed database takes its document with it.
    replacement.reset();
    EXPECT_EQ(acDocManager->documentCount(), 0);
    EXPECT_EQ(curDoc(), nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
}

TEST_F(DocumentTest, LocksAreCounted)
{
    EXPECT_EQ(doc->lockMode(), AcAp::kNotLocked);
    EXPECT_EQ(acDocManager->lockDocument(doc), Acad::eOk);
    EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kRead), Acad::eOk);
    EXPECT_EQ(doc->lockCount(), 2);
    // The later read lock does not weaken the write lock taken first; the count rises to 2 and the
    // stronger mode stands.
    EXPECT_EQ(doc->lockMode(), AcAp::kWrite);
    EXPECT_TRUE(doc->holdsWriteLock());
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(doc->lockCount(), 1);
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(doc->lockCount(), 0);

    // One unlock too many is refused and said.
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eNotApplicable);
    EXPECT_NE(HostLog::instance().text().find("unlocked without a lock"), std::string::npos);
    EXPECT_EQ(acDocManager->lockDocument(nullptr), Acad::eInvalidInput);

    // A host that refuses locks: the caller sees the failure and holds nothing.
    acDocManager->setRefuseLocks(true);
    EXPECT_EQ(acDocManager->lockDocument(doc), Acad::eLockViolation);
    {
        AcAxDocLock lock;
        EXPECT_EQ(lock.lockStatus(), Acad::eLockViolation);
    }
    EXPECT_EQ(doc->lockCount(), 0);
    acDocManager->setRefuseLocks(false);

    // The scoped lock holds the current document (or the one of a database or object).
    {
        AcAxDocLock lock;
        EXPECT_EQ(lock.lockStatus(), Acad::eOk);
        AcAxDocLock byDatabase(db.get());
        AcAxDocLock byObject(db->modelSpaceId());
        // The three scoped locks name the document in different ways, as the current one, by its
        // database and by an object in it, and add up on the same count.
        EXPECT_EQ(doc->lockCount(), 3);
    }
    EXPECT_EQ(doc->lockCount(), 0);
    AcDbDatabase side;
    AcAxDocLock sideLock(&side);
    // A database without a document has nothing to lock, so the scoped lock reports that instead
    // of taking the current document.
    EXPECT_EQ(sideLock.lockStatus(), Acad::eNoDatabase);
}

AcDbObjectId g_target;
Acad::ErrorStatus g_openResult = Acad::eOk;
bool g_applicationContext = true;

// Notes the context and the result of the open for the test to check. The pointer stays null when
// a strict host refuses the open, hence the test before closing.
void openTargetForWrite()
{
    g_applicationContext = acDocManager->isApplicationContext();
    AcDbObject* object = nullptr;
    g_openResult = acdbOpenObject(object, g_target, AcDb::kForWrite);
    if (object) object->close();
}

// Each case opens a model space for write and counts the reports. A report is due when the manager
// is active, the database has a document, no command runs and no write lock is held. The change
// still goes through then, unless the host is strict: without a lock, the strict case gives one
// report and eLockViolation, the ordinary one a report and eOk.
TEST_F(DocumentTest, ModelessChangeWithoutALockIsReported)
{
    ASSERT_EQ(acedRegCmds->addCommand(L"DOC_TEST", L"OPENTARGET", L"OPENTARGET", ACRX_CMD::MODAL, &openTargetForWrite),
              Acad::eOk);
    AcDbDatabase side;
    enum Lock { kNoLock, kReadLock, kWriteLock };
    struct Case {
        const char* name;
        bool active;
        bool inCommand;
        Lock lock;
        bool refuse;
        bool sideDatabase;
        int expectedReports;
        Acad::ErrorStatus expectedOpen;
    } cases[] = {
        {"manager switched off", false, false, kNoLock, false, false, 0, Acad::eOk},
        {"modeless, no lock", true, false, kNoLock, false, false, 1, Acad::eOk},
        {"modeless, write lock", true, false, kWriteLock, false, false, 0, Acad::eOk},
        {"modeless, read lock only", true, false, kReadLock, false, false, 1, Acad::eOk},
        {"inside a command", true, true, kNoLock, false, false, 0, Acad::eOk},
        {"side database without a document", true, false, kNoLock, false, true, 0, Acad::eOk},
        {"strict host refuses", true, false, kNoLock, true, false, 1, Acad::eLockViolation},
        {"strict host, locked", true, false, kWriteLock, true, false, 0, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acDocManager->setActive(c.active);
        acDocManager->setRefuseUnlockedChanges(c.refuse);
        acDocManager->resetUnlockedChangeCount();
        HostLog::instance().clear();
        // The side database has no document, so its model space can be changed without a lock and
        // without a report.
        g_target = c.sideDatabase ? side.modelSpaceId() : db->modelSpaceId();
        if (c.lock != kNoLock) {
            ASSERT_EQ(acDocManager->lockDocument(doc, c.lock == kReadLock ? AcAp::kRead : AcAp::kWrite), Acad::eOk);
        }
        if (c.inCommand) {
            // Run by the editor, the function is outside the application context. Called directly,
            // as below, it stands for a modeless dialog.
            EXPECT_TRUE(acedEditor->runCommand(L"OPENTARGET"));
            EXPECT_FALSE(g_applicationContext);
        } else {
            openTargetForWrite();
            EXPECT_TRUE(g_applicationContext);
        }
        // Released before the checks, so that a failing case leaves no lock to the next one.
        if (c.lock != kNoLock) acDocManager->unlockDocument(doc);
        EXPECT_EQ(g_openResult, c.expectedOpen);
        EXPECT_EQ(acDocManager->unlockedChangeCount(), c.expectedReports);
        // The log was cleared for this case, so a match can only come from its own open.
        bool reported = HostLog::instance().text().find("without a document lock") != std::string::npos;
        EXPECT_EQ(reported, c.expectedReports > 0);
    }
    // Reads are never a change.
    acDocManager->setActive(true);
    acDocManager->resetUnlockedChangeCount();
    AcDbObject* object = nullptr;
    // Refusing unlocked changes is still switched on from the last case, and the open for read
    // passes nevertheless.
    ASSERT_EQ(acdbOpenObject(object, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    object->close();
    EXPECT_EQ(acDocManager->unlockedChangeCount(), 0);
    acedRegCmds->removeGroup(L"DOC_TEST");
}

// Until the append succeeds the line belongs to this function, which deletes it on failure;
// afterwards the database owns it and it is only closed. The id is null when model space does not
// open.
AcDbObjectId appendLine(AcDbDatabase& database)
{
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, database.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, line) == Acad::eOk) line->close();
    else delete line;
    space->close();
    return id;
}

// Live entities of model space.
std::size_t listedLines(AcDbDatabase& database)
{
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, database.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return 0;
    std::size_t count = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        if (!id.isErased()) ++count;
    }
    // The iterator from newIterator belongs to the caller.
    delete it;
    space->close();
    return count;
}

// Has to be set before DRAWLINE runs, as the command draws into whatever database this names.
AcDbDatabase* g_lineDatabase = nullptr;
void drawLineCommand() { appendLine(*g_lineDatabase); }

// Puts right after a command, as a module's end notification does: under its own lock, since
// the command has ended.
struct LineAfterCommand : AcEditorReactor {
    std::vector<AcDbObjectId> drawn;
    void commandEnded(const wchar_t*) override
    {
        // Held until the function returns, so the line is drawn and closed under it.
        AcAxDocLock lock;
        drawn.push_back(appendLine(*g_lineDatabase));
    }
};

// What a modeless dialog draws under its write lock is one undo step of its own: UNDO takes
// back that and nothing of the command before it.
TEST_F(DocumentTest, ModelessWriteLockIsOneUndoStep)
{
    g_lineDatabase = db.get();
    ASSERT_EQ(acedRegCmds->addCommand(L"DOC_TEST", L"DRAWLINE", L"DRAWLINE", ACRX_CMD::MODAL, &drawLineCommand),
              Acad::eOk);
    enum Where { kModeless, kModelessNested, kModelessRead, kInsideCommand, kAfterCommand };
    struct Case {
        const char* name;
        Where where;
        std::size_t stepsAdded;
    } cases[] = {
        {"write lock outside a command", kModeless, 1},
        {"nested locks and a command under the lock", kModelessNested, 1},
        {"read lock changes nothing", kModelessRead, 0},
        {"a lock inside a command adds no step", kInsideCommand, 1},
        {"what the end notification draws is the command's step", kAfterCommand, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a command that draws one line. It is the step that the undo at the
        // end of the case must leave alone, so the counts are taken after it.
        ASSERT_TRUE(acedEditor->runCommand(L"DRAWLINE"));
        const std::size_t before = db->undoGroupCount();
        const std::size_t linesBefore = listedLines(*db);
        std::vector<AcDbObjectId> drawn;
        switch (c.where) {
        case kModeless: {
            // Goes out of scope with this case's braces, which closes the undo step before the
            // groups are counted below.
            AcAxDocLock lock;
            drawn.push_back(appendLine(*db));
            drawn.push_back(appendLine(*db));
            break;
        }
        case kModelessNested: {
            AcAxDocLock outer;
            drawn.push_back(appendLine(*db));
            {
                // Releasing the inner lock must not close the step, since the line drawn after it
                // still belongs to the outer one.
                AcAxDocLock inner(db.get());
                drawn.push_back(appendLine(*db));
            }
            // This line's id is not noted in drawn. That it goes with the undo shows only in the
            // count of listed lines.
            EXPECT_TRUE(acedEditor->runCommand(L"DRAWLINE"));
            drawn.push_back(appendLine(*db));
            break;
        }
        case kModelessRead: ASSERT_EQ(acDocManager->lockDocument(doc, AcAp::kRead), Acad::eOk);
            acDocManager->unlockDocument(doc);
            break;
        case kInsideCommand: break;
        case kAfterCommand: {
            LineAfterCommand reactor;
            acedEditor->addReactor(&reactor);
            EXPECT_TRUE(acedEditor->runCommand(L"DRAWLINE"));
            acedEditor->removeReactor(&reactor);
            drawn = reactor.drawn;
            // One line from the command and one from the reactor. Although the second is drawn
            // after the command has ended and under a lock of its own, both share one step.
            EXPECT_EQ(listedLines(*db), linesBefore + 2);
            break;
        }
        }
        if (c.where == kInsideCommand) {
            // The command's own step holds what it draws; its lock opens nothing more.
            ASSERT_EQ(acedRegCmds->addCommand(L"DOC_TEST", L"LOCKEDLINE", L"LOCKEDLINE", ACRX_CMD::MODAL,
                                              [] {
                                                  AcAxDocLock lock;
                                                  appendLine(*g_lineDatabase);
                                              }),
                      Acad::eOk);
            // The lambda locks inside the command. If that lock opened a step of its own, the
            // count would rise by 2 instead of 1.
            ASSERT_TRUE(acedEditor->runCommand(L"LOCKEDLINE"));
        }
        EXPECT_FALSE(db->undoGroupOpen());
        ASSERT_EQ(db->undoGroupCount(), before + c.stepsAdded);
        // The read lock added no step, so an undo here would take back the DRAWLINE before it. For
        // the command with a lock inside, the count has already settled the matter.
        if (c.where == kInsideCommand || c.where == kModelessRead) continue;
        // One UNDO: every line drawn under the lock goes (the nested command's too), the
        // command's line before it stays.
        ASSERT_TRUE(db->undoLastGroup());
        for (const AcDbObjectId& id : drawn) EXPECT_TRUE(id.isErased());
        EXPECT_EQ(listedLines(*db), linesBefore);
    }
    acedRegCmds->removeGroup(L"DOC_TEST");
}

TEST_F(DocumentTest, SentTextIsSplitLikeTypedInputAndQueuedLast)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"command with Enter", L"_rotate\r", {L"already queued", L"_rotate"}},
        {"blanks end tokens; two give Enter", L"_line 0,0 1,1  ", {L"already queued", L"_line", L"0,0", L"1,1", L""}},
        {"line feed", L"_move\n", {L"already queued", L"_move"}},
        {"escapes dropped with no command running", L"\x1b\x1b_move\r", {L"already queued", L"_move"}},
        {"text without Enter", L"_regen", {L"already queued", L"_regen"}},
        {"nothing", L"", {L"already queued"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        // A token waiting from before shows the order: what is sent must come out behind it.
        HostInput::instance().push(L"already queued");
        EXPECT_EQ(acDocManager->sendStringToExecute(doc, c.text), Acad::eOk);
        // Two blanks after 1,1 give two results: the first ends the token, the second makes an
        // empty one. Text without a closing Enter still arrives as a token.
        EXPECT_EQ(drainInput(), c.expected);
    }
    EXPECT_EQ(acDocManager->sendStringToExecute(nullptr, L"_move\r"), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->sendStringToExecute(doc, nullptr), Acad::eInvalidInput);
}

std::vector<std::wstring> g_queuedInCommand;

// Empties the queue before the command returns, so the tokens are seen just as they were sent and
// none is left for the editor to run.
void sendWhileRunning()
{
    acDocManager->sendStringToExecute(curDoc(), L"\x1b_move\r");
    g_queuedInCommand = drainInput();
}

TEST_F(DocumentTest, EscapeCancelsARunningCommand)
{
    ASSERT_EQ(acedRegCmds->addCommand(L"DOC_TEST", L"SENDESC", L"SENDESC", ACRX_CMD::MODAL, &sendWhileRunning),
              Acad::eOk);
    g_queuedInCommand.clear();
    EXPECT_TRUE(acedEditor->runCommand(L"SENDESC"));
    // With a command running the escape becomes a cancel token ahead of the text, whereas it is
    // dropped when none runs.
    EXPECT_EQ(g_queuedInCommand, std::vector<std::wstring>({L"*CANCEL*", L"_move"}));
    acedRegCmds->removeGroup(L"DOC_TEST");
}

TEST_F(DocumentTest, SendingToAnotherDocumentActivatesIt)
{
    auto second = std::make_unique<AcDbDatabase>();
    AcApDocument* secondDoc = acDocManager->addDocument(second.get());
    // Adding the second document made it current, so the first is put back to have another one to
    // send to.
    ASSERT_EQ(acDocManager->setCurDocument(doc), Acad::eOk);
    // The false forbids switching documents, and text for a document that is not current is then
    // refused.
    EXPECT_EQ(acDocManager->sendStringToExecute(secondDoc, L"_regen\r", false), Acad::eNotApplicable);
    EXPECT_EQ(curDoc(), doc);
    EXPECT_EQ(acDocManager->sendStringToExecute(secondDoc, L"_regen\r"), Acad::eOk);
    EXPECT_EQ(curDoc(), secondDoc);
    // Only one token: the refused call queued nothing.
    EXPECT_EQ(drainInput(), std::vector<std::wstring>({L"_regen"}));
}

}  // namespace
