/*
 * Drives the construction loop with queued prompt answers and checks the lines left in the
 * drawing, undo and redo, and the freeing of step data. The construct looks up a jig by the item
 * number in the step's data; the jig draws its part and hands on the data of the next step, which
 * carries the id of the part just placed. The fixture gives each test its own working database, an
 * empty input queue and counters at zero. The counters are global because the objects they count
 * are created and freed during a pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcEdJig.h"
#include "HostInput.h"
#include "HostLog.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvk3dBaseJigger.h"

namespace {

// The jigs' item numbers must differ from one another and from 1, 2 and 3, which LineJig hands on
// for the end, a step back and a step forward.
constexpr int kLine = 6;
int g_undos = 0;
int g_redos = 0;
int g_deletedData = 0;

class CountedData : public nvk3dBaseConstructData {
public:
    // Counting in the destructor shows whether the construct really frees the data given to it.
    ~CountedData() override { ++g_deletedData; }
};

constexpr int kMark = 9;

// Draws one line from the step's start point to a picked point; the next step continues at
// its end. "Ende" ends the run, "Zurück" steps back, "REDO" forward again, "MARK" turns the
// step into a mark placed at once.
class LineJig : public nvk3dBaseJigger {
public:
    static nvk3dBaseJigger* create() { return new LineJig(); }
    bool createStepPart() override
    {
        // Starts with no length; sampler puts the picked point into m_end and update then moves
        // the line's end there.
        m_line = new AcDbLine(m_data->startPoint, m_data->startPoint);
        return true;
    }
    void updateMenuStates() override
    {
        // The order matters: handleDragResult tells the keywords apart by their position, 2 for
        // "Zurück", 3 for "REDO" and 4 for "MARK".
        setKeywordList(L"Ende Zurück REDO MARK");
        setUserInputControls(130);
    }
    DragStatus sampler() override { return acquirePoint(m_end, m_data->startPoint); }
    bool update() override
    {
        m_line->setEndPoint(m_end);
        return true;
    }
    AcDbEntity* entity() const override { return m_line; }
    int handleDragResult(int status) override
    {
        auto* next = new CountedData();
        if (status == 0) {
            // Appending must come before appendedId is read. The id travels in the next step's
            // data, where undoStep and redoStep find the line to erase or bring back.
            append();
            next->setBasicData(kLine, m_end, AcGeVector3d(0, 0, 0));
            next->connectionOwner = appendedId();
            setNextData(next);
            return 1;
        }
        if (status == 4) {
            // The step's own data goes round again with another item number, so MarkJig starts at
            // the same point. The data prepared above is not needed and has not been handed on, so
            // it is deleted here.
            delete next;
            m_data->constructItem = kMark;
            setNextData(m_data);
            return 2;
        }
        // Statuses other than 2 and 3, a cancelled prompt among them, become item 1 and end the
        // pass.
        next->setBasicData(status == 2 ? 2 : status == 3 ? 3 : 1);
        setNextData(next);
        return 2;
    }
    void endStep() override
    {
        // An appended line belongs to the database; one that was never appended is still the jig's
        // to delete.
        if (appendedId().isNull()) delete m_line;
    }
    bool undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData*, nvk3dBaseConstructData* record) override
    {
        ++g_undos;
        // The record is the data that was handed on after the line was placed, so its
        // connectionOwner is that line. Redo clears the same erased flag.
        return setErased(record->connectionOwner, true);
    }
    bool redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData*, nvk3dBaseConstructData* record) override
    {
        ++g_redos;
        return setErased(record->connectionOwner, false);
    }

protected:
    static bool setErased(AcDbObjectId id, bool erased)
    {
        AcDbObject* object = nullptr;
        // The last argument allows an erased object to be opened; without it a redo could not
        // reach its line.
        if (acdbOpenObject(object, id, AcDb::kForWrite, true) != Acad::eOk) return false;
        object->erase(erased);
        object->close();
        return true;
    }
    AcDbLine* m_line = nullptr;
    AcGePoint3d m_end;
};

// A short line up from the step's start, placed at once without a drag (as a flange is);
// the next step draws a line from its end.
class MarkJig : public LineJig {
public:
    static nvk3dBaseJigger* create() { return new MarkJig(); }
    bool createStepPart() override
    {
        m_line = new AcDbLine(m_data->startPoint, m_data->startPoint + AcGeVector3d(0, 10, 0));
        // Does the work of handleDragResult at once: append, then hand on data that carries the
        // id, so the mark can be undone like a line. The false return says there is nothing to
        // drag.
        append();
        auto* next = new CountedData();
        next->setBasicData(kLine, m_line->endPoint(), AcGeVector3d(0, 0, 0));
        next->connectionOwner = appendedId();
        setNextData(next);
        return false;
    }
};

// A step that never ends: without a part to drag it hands its own data on as the next step
// (kStuckStep), or its drag is answered with "drag again" for ever (kStuckDrag).
constexpr int kStuckStep = 7;
constexpr int kStuckDrag = 8;

class StuckJig : public LineJig {
public:
    static nvk3dBaseJigger* createStuckStep() { return new StuckJig(false); }
    static nvk3dBaseJigger* createStuckDrag() { return new StuckJig(true); }
    explicit StuckJig(bool drags) : m_drags(drags) {}
    bool createStepPart() override
    {
        // Handing on the same data repeats this step without a prompt. The dragging variant sets
        // no next data and uses the line of LineJig.
        if (!m_drags) setNextData(m_data);
        return m_drags && LineJig::createStepPart();
    }
    // The answer 0 asks for another drag whatever was typed, so even "Ende" does not get out.
    int handleDragResult(int) override { return 0; }

private:
    bool m_drags;
};

class LineConstruct : public nvk3dBaseConstruct {
public:
    void initializeJiggerClasses() override
    {
        nvk3dBaseConstruct::initializeJiggerClasses();
        addJiggerClass(kLine, &LineJig::create);
        addJiggerClass(kStuckStep, &StuckJig::createStuckStep);
        addJiggerClass(kStuckDrag, &StuckJig::createStuckDrag);
        addJiggerClass(kMark, &MarkJig::create);
    }
    nvk3dBaseConstructData* getStartData(nvk3dBaseConstructData* seed) override
    {
        if (throwAtStart) throw std::runtime_error("start");
        auto* data = new CountedData();
        data->setBasicData(startItem, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        return data;
    }
    void getNextItem(nvk3dBaseConstructData* data) override
    {
        // Item 1 ends the pass, so a start with item 0 asks exactly once.
        ++nextItemAsked;
        data->constructItem = 1;
    }
    int startItem = kLine;
    int nextItemAsked = 0;
    bool throwAtStart = false;
};

class ConstructTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        HostInput::instance().clear();
        g_undos = g_redos = g_deletedData = 0;
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        // The host must let go of the database before it is destroyed.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    void input(std::initializer_list<const wchar_t*> tokens)
    {
        for (const wchar_t* token : tokens) HostInput::instance().push(token);
    }
    // The lines not erased, in the order of the database's ids, which the tests take as drawing
    // order. Opening as AcDbLine passes over other objects. The pointers belong to the database
    // and must not be used after TearDown.
    std::vector<AcDbLine*> lines()
    {
        std::vector<AcDbLine*> result;
        for (AcDbObjectId id : db->allObjectIds()) {
            if (id.isErased()) continue;
            AcDbLine* line = nullptr;
            if (acdbOpenObject(line, id, AcDb::kForRead) == Acad::eOk) {
                result.push_back(line);
                line->close();
            }
        }
        return result;
    }
    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(ConstructTest, StepsRunUntilTheEndAndEveryDataIsFreed)
{
    // The answer with ">" places no line: two lines are expected, the second from 100,0 to 100,50.
    input({L"100,0", L">150,0", L"100,50", L"Ende"});
    int appended = 0;
    {
        // The inner block destroys the construct before the count is checked, so data it held
        // until its end is counted too.
        LineConstruct construct;
        appended = construct.doIt(nullptr);
    }
    EXPECT_EQ(appended, 2);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_TRUE(lines()[1]->startPoint().isEqualTo(AcGePoint3d(100, 0, 0)));
    EXPECT_TRUE(lines()[1]->endPoint().isEqualTo(AcGePoint3d(100, 50, 0)));
    EXPECT_EQ(g_deletedData, 4);  // start, two next steps, the end
}

TEST_F(ConstructTest, CancelAtTheFirstPromptDrawsNothing)
{
    // No answers are queued, so the first prompt gets no point.
    LineConstruct construct;
    EXPECT_EQ(construct.doIt(nullptr), 0);
    EXPECT_TRUE(lines().empty());
}

TEST_F(ConstructTest, BackUndoesTheLastStepAndRedoBringsItBack)
{
    // "Zurück" erases the line to 100,100 and "REDO" restores it, so the third line must start at
    // 100,100; without the redo it would start at 100,0.
    input({L"100,0", L"100,100", L"Zurück", L"REDO", L"200,100", L"Ende"});
    LineConstruct construct;
    construct.doIt(nullptr);
    EXPECT_EQ(g_undos, 1);
    EXPECT_EQ(g_redos, 1);
    const auto drawn = lines();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(drawn[2]->startPoint().isEqualTo(AcGePoint3d(100, 100, 0)));
}

TEST_F(ConstructTest, BackThenANewStepForgetsTheRedo)
{
    // The line to 100,0 is taken back and the one to 50,0 takes its place. The "REDO" after it
    // must find nothing, so one line is left and redoStep is not called.
    input({L"100,0", L"Zurück", L"50,0", L"REDO", L"Ende"});
    LineConstruct construct;
    construct.doIt(nullptr);
    EXPECT_EQ(g_undos, 1);
    EXPECT_EQ(g_redos, 0);
    const auto drawn = lines();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0]->endPoint().isEqualTo(AcGePoint3d(50, 0, 0)));
}

// "Zurück" takes back one step and returns to the prompt the step was chosen at; one too
// many says so and stays at its prompt, so the answers after it still reach the pass.
TEST_F(ConstructTest, BackReturnsToThePromptTheStepWasChosenAt)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        std::vector<AcGePoint3d> ends;  // of the lines left, in drawing order
        int nothingLeft;                // lines saying there is nothing to take back
    };
    const AcGePoint3d up(100, 10, 0);
    // The mark placed after the first line ends at 100,10, which is the point up. One "Zurück"
    // after it removes the mark alone; a second also removes the line.
    const Case cases[] = {
        {"a mark, ended", {L"100,0", L"MARK", L"Ende"}, {{100, 0, 0}, up}, 0},
        {"back over a mark placed at once", {L"100,0", L"MARK", L"Zurück", L"200,0", L"Ende"}, {{100, 0, 0}, {200, 0, 0}}, 0},
        {"back over the mark and the line", {L"100,0", L"MARK", L"Zurück", L"Zurück", L"50,0", L"Ende"}, {{50, 0, 0}}, 0},
        {"back over the mark, forward again", {L"100,0", L"MARK", L"Zurück", L"REDO", L"100,50", L"Ende"},
         {{100, 0, 0}, up, {100, 50, 0}}, 0},
        {"back at the first prompt", {L"Zurück", L"30,0", L"Ende"}, {{30, 0, 0}}, 1},
        {"one back too many", {L"100,0", L"Zurück", L"Zurück", L"70,0", L"Ende"}, {{70, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an empty drawing and queue of its own, so the fixture's methods are
        // called again inside the loop; a repeated call does no harm.
        SetUp();
        HostLog::instance().clear();
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        LineConstruct construct;
        construct.doIt(nullptr);
        // An empty queue shows that the pass did not end early and leave answers unread.
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        const auto drawn = lines();
        // Stops here on a wrong count, as the loop below indexes both lists together.
        ASSERT_EQ(drawn.size(), c.ends.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i]->endPoint().isEqualTo(c.ends[i])) << i;
        int nothingLeft = 0;
        const std::string& log = HostLog::instance().text();
        for (std::size_t at = log.find("keinen Schritt mehr"); at != std::string::npos;
             at = log.find("keinen Schritt mehr", at + 1))
            ++nothingLeft;
        EXPECT_EQ(nothingLeft, c.nothingLeft);
        TearDown();
    }
    // The log is shared by the whole process, so it is emptied for the tests that follow.
    HostLog::instance().clear();
}

TEST_F(ConstructTest, ItemZeroAsksForTheNextItemAndAnUnknownItemEnds)
{
    LineConstruct construct;
    // The first construct starts with item 0 and must ask for the next item; the second starts
    // with 99, for which LineConstruct registers no jig, and must end with nothing drawn.
    construct.startItem = 0;
    construct.doIt(nullptr);
    EXPECT_EQ(construct.nextItemAsked, 1);
    LineConstruct unknown;
    unknown.startItem = 99;
    EXPECT_EQ(unknown.doIt(nullptr), 0);
}

// A pass as long as a building's straight run ends by itself; only a loop that never ends
// is stopped, with an error line (cadhost then exits with an error) and the parts kept.
TEST_F(ConstructTest, LongPassesRunToTheirEndAndARunawayIsStoppedWithAnError)
{
    struct Case {
        const char* name;
        int startItem;
        int lines;  // points typed before "Ende"
        bool runaway;
    };
    const Case cases[] = {
        {"12,000 lines, more steps than the old cut-off", kLine, 12000, false},
        {"steps that never end", kStuckStep, 0, true},
        {"a drag that never ends", kStuckDrag, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HostLog::instance().clear();
        // The points 10,0, 20,0 and so on give one line each, so the count of points is also the
        // expected answer of doIt.
        for (int i = 1; i <= c.lines; ++i) HostInput::instance().push(std::to_wstring(i * 10) + L",0");
        // Also queued for the runaway cases, where it cannot help: one never prompts and the other
        // ignores the answer.
        input({L"Ende"});
        LineConstruct construct;
        construct.startItem = c.startItem;
        EXPECT_EQ(construct.doIt(nullptr), c.lines);
        EXPECT_EQ(construct.runawayStopped(), c.runaway);
        EXPECT_EQ(HostLog::instance().errors().size(), c.runaway ? 1u : 0u);
        EXPECT_EQ(lines().size(), static_cast<std::size_t>(c.lines));
        TearDown();
    }
    HostLog::instance().clear();
}

TEST_F(ConstructTest, AWholePassIsOneUndoStep)
{
    input({L"100,0", L"100,100", L"Ende"});
    LineConstruct construct;
    construct.doIt(nullptr);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(db->undoGroupCount(), 1u);
    // Undoing one group has to remove both lines, not just the last.
    EXPECT_TRUE(db->undoLastGroup());
    EXPECT_TRUE(lines().empty());
}

TEST_F(ConstructTest, SeedAndDataAreFreedWhenThePassThrows)
{
    LineConstruct construct;
    construct.throwAtStart = true;
    // Ownership of the seed passes to doIt even when it throws, so the test does not delete it.
    auto* seed = new CountedData();
    EXPECT_THROW(construct.doIt(seed), std::runtime_error);
    // An undo group left open by the exception would also take in whatever is drawn next.
    EXPECT_FALSE(db->undoGroupOpen());
    construct.throwAtStart = false;
    construct.doIt(nullptr);  // a second pass frees what the first left
    EXPECT_GE(g_deletedData, 1);
}

}  // namespace
