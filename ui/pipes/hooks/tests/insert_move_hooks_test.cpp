// The insert-and-move hooks on parts of the sample steel set: line parts beside a tee set into
// a pipe, the flexible-pipe hook, the transition creator, the neighbours' follow-up through
// the neighbour editing, and the insert-and-move manager calling the module's creators.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcDbLayerTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "AcDbTransactionManager.h"
#include "AcGeMatrix3d.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "catalogue_fixture.h"
#include "gtest/gtest.h"
#include "nvkBezug.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkInsertMoveHooks.h"
#include "nvkInsertMoveHooksAttach.h"
#include "nvkDbPipeBaseObject.h"

namespace {

// Runs the insert-and-move hooks against real parts in a test drawing and compares the ports,
// partners and sizes they leave behind. Parts are built by the new... helpers, appended by the
// add... helpers, and from then on reached by id through portAt, dnAt and partnerOf, which open
// and close the part within one call. Chains returned by the creators are not in the drawing, so
// the tests read them directly and free them with deleteAll. The hook registration and the request
// list of the neighbour editing are process-wide, so SetUp and TearDown put them back around a
// test. By convention here port 0 is a pipe's start and port 1 its end.
class HooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The set is loaded before anything else because the part helpers take their catalogue
        // rows from its tables; the assertion ends the test here rather than at a null row later.
        sampleSet = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(sampleSet.isNull());
        // Clears the recorded requests, so a test that counts them sees its own calls and none
        // from a test that ran earlier.
        NvkBasisBauteilEditing::reset();
    }
    void TearDown() override
    {
        // Runs also after a failed assertion has left a test early, so a registration cannot leak
        // into the next test. Detaching returns at once when nothing is attached, so tests that
        // never attached or have already detached can share it.
        nvkInsertMoveHooksDetach();
        NvkBasisBauteilEditing::reset();
    }

    AcDbObjectId pipeRow(double dn) { return TestDrawing::row(drawing.table(sampleSet, L"RWB_ROHR"), dn); }

    // The returned pipe is not in a drawing yet: the caller owns it until it appends it, as
    // addPipe does, or deletes it.
    nvkDbRohr* newPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto* pipe = new nvkDbRohr();
        // The row comes before the geometry and the reference edge; a later change of size in
        // these tests goes through changePartRecord instead.
        pipe->setDimensions(pipeRow(dn));
        pipe->setGeometry(start, end, AcGeVector3d::kZAxis);
        pipe->setBezugAt(0, kBezugAchse);  // new parts are placed by their axis
        return pipe;
    }
    AcDbObjectId addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        return addToModelSpace(drawing.db(), newPipe(dn, start, end));
    }
    // A DN 50 tee whose run lies along the direction, its axis point at the point.
    nvkDbTStueck* newTee(const AcGePoint3d& axisPoint, const AcGeVector3d& run = AcGeVector3d::kXAxis)
    {
        auto* tee = new nvkDbTStueck();
        // The branch must not be parallel to the run. Y serves for a run along X or -X; for a run
        // along Y it would coincide, so X is taken.
        const AcGeVector3d branch = run.isParallelTo(AcGeVector3d::kYAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kYAxis;
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_TSTUECK"), {50, 50, 50}), axisPoint,
                                  run, branch, 0.0);
        return tee;
    }
    AcDbObjectId addReducer(const AcGePoint3d& start)
    {
        // The row pairs DN 50 with DN 40. Port 0 lies at the start point with DN 50, which lets
        // the reducer join the end of a DN 50 pipe without an adapter.
        auto* part = new nvkDbUebergang();
        part->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_RED_KONZ"), {50, 40}), start,
                                    AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        part->setBauteilBezug(kBezugAchse);
        return addToModelSpace(drawing.db(), part);
    }

    // True when nothing of the drawing was left open.
    bool nothingLeftOpen() const { return drawing.nothingLeftOpen(); }

    static AcGePoint3d portAt(AcDbObjectId id, int port)
    {
        // The pointer closes the part on return, and the position goes out by value, so it stays
        // usable afterwards. The id has to be one that can be opened for reading at that moment.
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        return part->getAnschluss(port)->getPosition();
    }
    static double dnAt(AcDbObjectId id, int port)
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        return part->getAnschluss(port)->getDn();
    }
    // Returns the null id for a port that is not joined. The link is read from this part's side
    // alone, so a test that wants to prove a joint in both directions asks both parts.
    static AcDbObjectId partnerOf(AcDbObjectId id, int port, int* partnerPort = nullptr)
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (partnerPort) *partnerPort = part->getAnschluss(port)->getConAnsNr();
        return part->getAnschluss(port)->getConBauteilId();
    }

    // The drawing owns the appended parts and the set. The test framework builds a new fixture for
    // each test, so parts of one test cannot become neighbours in another.
    ConstructionDrawing drawing;
    AcDbObjectId sampleSet;
};

// The point of the chain's parts farthest from the point.
AcGePoint3d farEnd(const nvkConnectedObjectArray& chain, const AcGePoint3d& from)
{
    // Starting from the reference point makes an empty chain return that point itself, which then
    // fails a comparison with the pipe's end.
    AcGePoint3d best = from;
    for (nvkDbConnectedObject* part : chain) {
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const AcGePoint3d p = part->getAnschluss(i)->getPosition();
            if (p.distanceTo(from) > best.distanceTo(from)) best = p;
        }
    }
    return best;
}

// True when some port of some part in the chain lies at the point within the connection tolerance.
// It compares positions and does not look at links, since the parts of a fresh chain are checked
// before they are put into the drawing.
bool touches(const nvkConnectedObjectArray& chain, const AcGePoint3d& point)
{
    for (nvkDbConnectedObject* part : chain) {
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            if (part->getAnschluss(i)->getPosition().isEqualTo(point, NvkAnschluss::getTol())) return true;
        }
    }
    return false;
}

// The creators hand over parts that no database owns, so the test has to delete them. Clearing the
// array afterwards keeps no dangling pointers for a later pass over it.
void deleteAll(nvkConnectedObjectArray& chain)
{
    for (nvkDbConnectedObject* part : chain) delete part;
    chain.clear();
}

TEST_F(HooksTest, LinePartsFillTheRunOnBothSidesWithReversedAndFreeEnds)
{
    // The reference edge has a default, so just the row that is about it needs to name it.
    struct Case {
        const char* name;
        AcGePoint3d start, end;       // the pipe
        AcGeVector3d teeRun;          // the tee's run direction
        bool neighbourAtEnd;          // a pipe joined at the pipe's end
        int bezug = kBezugAchse;      // the pipe's reference edge
    };
    // Pipe and tee share one place in all rows, and what changes is direction, neighbour or
    // reference edge. In the backwards row the pipe starts at x = 1000, so the first side must run
    // from the tee at 500 up to 1000 and the second down to 0.
    const Case cases[] = {
        {"free ends", {0, 0, 0}, {1000, 0, 0}, AcGeVector3d::kXAxis, false},
        {"tee turned against the pipe", {0, 0, 0}, {1000, 0, 0}, -AcGeVector3d::kXAxis, false},
        {"pipe drawn backwards", {1000, 0, 0}, {0, 0, 0}, AcGeVector3d::kXAxis, false},
        {"joined to a pipe at its end", {0, 0, 0}, {1000, 0, 0}, AcGeVector3d::kXAxis, true},
        {"reference edge on the insulation", {0, 0, 0}, {1000, 0, 0}, AcGeVector3d::kXAxis, false, kBezugObenLinks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbRohr* pipe = newPipe(50, c.start, c.end);
        pipe->setIsoDictRecId(sampleSet);  // any record: the pieces must carry this id
        pipe->setIsoDescription(L"Mineralwolle 30");
        pipe->setIsostaerke(30);
        pipe->setBezugAt(0, c.bezug);  // laid on the thickness above
        pipe->setColorIndex(5);
        const AcDbObjectId pipeId = addToModelSpace(drawing.db(), pipe);
        AcDbObjectId neighbour;
        if (c.neighbourAtEnd) {
            // Continues the pipe in its own direction, so the neighbour of a pipe from 0 to 1000
            // spans 1000 to 1500 and the two ports meet before they are connected.
            const AcGeVector3d along = (c.end - c.start).normal();
            neighbour = addPipe(50, c.end, c.end + along * 500);
            ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, neighbour, 0), Acad::eOk);
        }
        // The tee is not appended: the creator takes it by pointer, and the test keeps ownership.
        std::unique_ptr<nvkDbTStueck> tee(newTee({500, 0, 0}, c.teeRun));
        nvkConnectedObjectArray first, second;
        // Filled beforehand to show that a successful call empties the message instead of leaving
        // the old text.
        CString message(L"old");
        ASSERT_EQ(createLeitungsbauteileForRohr(tee.get(), pipeId, first, second, message), 1) << message.GetString();
        EXPECT_TRUE(message.IsEmpty());
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        // The first side ends at the pipe's start, the second at its end; each begins at the
        // tee's connection that faces that end.
        const int towardsStart =
            tee->getAnschluss(1)->getPosition().distanceTo(c.start) < tee->getAnschluss(0)->getPosition().distanceTo(c.start)
                ? 1
                : 0;
        // Ports 0 and 1 are the two ends of the tee's run, so 1 - towardsStart names the opposite
        // one. Choosing by distance makes the check hold for the turned tee and the backwards pipe
        // too.
        EXPECT_TRUE(touches(first, tee->getAnschluss(towardsStart)->getPosition()));
        EXPECT_TRUE(touches(second, tee->getAnschluss(1 - towardsStart)->getPosition()));
        // Taking the farthest point catches both errors of length. For a pipe starting at 0, a
        // chain ending at 10 or reaching to -10 would give that point instead of 0.
        EXPECT_TRUE(farEnd(first, tee->getAnschluss(towardsStart)->getPosition()).isEqualTo(c.start, NvkAnschluss::getTol()));
        EXPECT_TRUE(farEnd(second, tee->getAnschluss(1 - towardsStart)->getPosition()).isEqualTo(c.end, NvkAnschluss::getTol()));
        for (const nvkConnectedObjectArray* side : {&first, &second}) {
            for (nvkDbConnectedObject* part : *side) {
                auto* piece = nvkDbRohr::cast(part);
                // The tee has DN 50 like the pipe, so no adapter is needed and the sides consist
                // of straight pipes alone.
                ASSERT_NE(piece, nullptr);
                EXPECT_EQ(piece->getIsoDictRecId(), sampleSet);
                EXPECT_EQ(piece->getIsoDescription(), L"Mineralwolle 30");
                EXPECT_DOUBLE_EQ(piece->isostaerke(), 30);
                EXPECT_EQ(piece->colorIndex(), 5) << "the pieces look like the pipe they replace";
                EXPECT_EQ(piece->getPartDictId(), drawing.table(sampleSet, L"RWB_ROHR"));
                EXPECT_TRUE(piece->objectId().isNull()) << "handed over, not appended";
                // The reference edge lies on the insulation the piece has, as a copy made from
                // its stored data lays it.
                std::unique_ptr<nvkDbRohr> fresh(nvkDbRohr::cast(piece->clone()));
                ASSERT_TRUE(fresh);
                EXPECT_TRUE(piece->bezugOffsetAt(0).isEqualTo(fresh->bezugOffsetAt(0)));
            }
        }
        deleteAll(first);
        deleteAll(second);
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// The failure must be complete: even if one side could have been filled, neither array may hold
// parts, because the caller would otherwise have to free them.
TEST_F(HooksTest, NoChainForASideGivesTheSearchReasonAndNoParts)
{
    const AcDbObjectId pipeId = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    // The tee's run stands across the pipe: its connections do not face the pipe's ends.
    std::unique_ptr<nvkDbTStueck> tee(newTee({500, 0, 0}, AcGeVector3d::kYAxis));
    nvkConnectedObjectArray first, second;
    CString message;
    // The negative answer tells a failed search from 0, which the hook gives for an object it is
    // not responsible for.
    EXPECT_EQ(createLeitungsbauteileForRohr(tee.get(), pipeId, first, second, message), -2);
    EXPECT_EQ(std::wstring(message.GetString()), L"Anschlüsse liegen nicht gegenüber.");
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(nothingLeftOpen());
}

// A reducer is a pipe part but no straight pipe, and the null id names nothing; both give 0. The
// two calls share the arrays, so the one check for emptiness afterwards covers both.
TEST_F(HooksTest, LinePartsAnswerZeroForWhatIsNoStraightPipe)
{
    const AcDbObjectId reducer = addReducer({0, 0, 0});
    std::unique_ptr<nvkDbTStueck> tee(newTee({500, 0, 0}));
    nvkConnectedObjectArray first, second;
    CString message;
    EXPECT_EQ(createLeitungsbauteileForRohr(tee.get(), reducer, first, second, message), 0);
    EXPECT_EQ(createLeitungsbauteileForRohr(tee.get(), AcDbObjectId(), first, second, message), 0);
    EXPECT_TRUE(first.empty() && second.empty());
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(HooksTest, FlexiblePipesNeedNoLineParts)
{
    auto* hose = new nvkDbFlexRohr();
    AcGePoint3dArray path;
    path.append(AcGePoint3d(0, 0, 0));
    path.append(AcGePoint3d(500, 200, 0));
    path.append(AcGePoint3d(1000, 0, 0));
    hose->setGeometry(path, AcGeVector3d::kXAxis, AcGeVector3d::kXAxis);
    const AcDbObjectId hoseId = addToModelSpace(drawing.db(), hose);
    // A straight pipe as the counterpart: the flexible hook has to refuse it with 0, as the
    // straight hook refuses the reducer.
    const AcDbObjectId pipeId = addPipe(50, {0, 500, 0}, {1000, 500, 0});
    std::unique_ptr<nvkDbTStueck> tee(newTee({500, 0, 0}));
    nvkConnectedObjectArray first, second;
    CString message;
    // Success with both arrays left empty is the intended answer: there is nothing to put beside
    // the tee.
    EXPECT_EQ(createLeitungsbauteileForFlexRohr(tee.get(), hoseId, first, second, message), 1);
    EXPECT_EQ(createLeitungsbauteileForFlexRohr(tee.get(), pipeId, first, second, message), 0);
    {
        // The inner block closes the hose before the next call, which would otherwise meet an
        // object still open for writing.
        AcDbObjectPointer<nvkDbFlexRohr> erased(hoseId, AcDb::kForWrite);
        erased->erase();
    }
    EXPECT_EQ(createLeitungsbauteileForFlexRohr(tee.get(), hoseId, first, second, message), 1) << "erased ones too";
    EXPECT_TRUE(first.empty() && second.empty());
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(HooksTest, TransitionCreatorJoinsTwoConnections)
{
    // Starts at x = 1000, where port 1 of the part built in the loop lies, so the two ports to be
    // joined share one place and differ at most in size.
    const AcDbObjectId dn50 = addPipe(50, {1000, 0, 0}, {2000, 0, 0});
    struct Case {
        const char* name;
        double dn;
        AcDbObjectId other;
        int expected;
        bool reducer;
    };
    const Case cases[] = {{"same size: empty chain", 50, dn50, 1, false},
                          {"other size: a reducer", 65, dn50, 1, true},
                          {"no part", 65, AcDbObjectId(), 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbRohr> part(newPipe(c.dn, {0, 0, 0}, {1000, 0, 0}));
        nvkConnectedObjectArray created;
        NvkAnschluss port;
        CString message;
        // Both sides are reduced to zero or non-zero, so the rows fix success or failure and not a
        // particular positive code.
        EXPECT_EQ(createUebergaenge(part.get(), 1, c.other, 0, created, &port, message) != 0, c.expected != 0);
        // Stays false for an empty chain. DN 50 to DN 50 therefore expects false with success, and
        // DN 65 to DN 50 expects true.
        bool hasReducer = false;
        for (nvkDbConnectedObject* p : created) hasReducer = hasReducer || nvkDbUebergang::cast(p) != nullptr;
        EXPECT_EQ(hasReducer, c.reducer);
        deleteAll(created);
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// After the size change the joint pairs DN 65 with DN 50, and the follow-up has to put a reducer
// in between. The cases differ in which part gives up the length the reducer needs.
TEST_F(HooksTest, DnChangeFollowUpJoinsTheNeighbourThroughAnAdapterChain)
{
    nvkInsertMoveHooksAttach();
    struct Case {
        const char* name;
        bool neighbourIsPipe;
    };
    const Case cases[] = {{"a pipe neighbour stretches to the chain", true},
                          {"a fitting neighbour stays, the changed pipe makes room", false}};
    double y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the cases on parallel lines at y = 1000 and y = 2000, so the parts left by the
        // first do not touch those of the second.
        y += 1000;
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, {1000, y, 0});
        const AcDbObjectId next = c.neighbourIsPipe ? addPipe(50, {1000, y, 0}, {2000, y, 0}) : addReducer({1000, y, 0});
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
        // Read before the change, as the reference for the far end that must not move.
        const AcGePoint3d nextFar = portAt(next, 1);
        {
            // The block closes the pipe before the follow-up starts, because that has to open the
            // part by its id.
            AcDbObjectPointer<nvkDbRohr> changed(pipe, AcDb::kForWrite);
            ASSERT_EQ(changed->changePartRecord(pipeRow(65)), Acad::eOk);
        }
        connectedObjectModifyFlags flags;
        flags.dimension = 1;
        EXPECT_EQ(NvkBasisBauteilEditing::changePropsOnNeighboursEx(pipe, flags, &propagateToNeighbour,
                                                                     nullptr, 0),
                  1);
        // pipe (DN 65) - reducer - neighbour (DN 50), each joined to the next.
        int port = -1;
        // Also fetches which port of the reducer faces the pipe; the checks below do not presume
        // how it was turned when inserted.
        const AcDbObjectId adapter = partnerOf(pipe, 1, &port);
        ASSERT_FALSE(adapter.isNull());
        {
            AcDbObjectPointer<nvkDbUebergang> reducer(adapter, AcDb::kForRead);
            ASSERT_EQ(reducer.openStatus(), Acad::eOk);
        }
        EXPECT_EQ(dnAt(adapter, port), 65);
        // A reducer has ports 0 and 1, so if port 0 faces the pipe, port 1 faces the neighbour.
        const int other = 1 - port;
        EXPECT_EQ(dnAt(adapter, other), 50);
        int nextPort = -1;
        EXPECT_EQ(partnerOf(adapter, other, &nextPort), next);
        EXPECT_EQ(nextPort, 0);
        // The link is stored on both parts, so the way back is checked as well as the way there.
        EXPECT_EQ(partnerOf(next, 0), adapter);
        EXPECT_EQ(dnAt(next, 0), 50) << "the neighbour keeps its size";
        EXPECT_TRUE(portAt(adapter, other).isEqualTo(portAt(next, 0), NvkAnschluss::getTol()));
        EXPECT_TRUE(portAt(adapter, port).isEqualTo(portAt(pipe, 1), NvkAnschluss::getTol()));
        if (c.neighbourIsPipe) {
            // The changed pipe keeps its end at x = 1000, so the neighbour's start has moved
            // towards 2000 by the reducer's length.
            EXPECT_TRUE(portAt(pipe, 1).isEqualTo({1000, y, 0}));
            EXPECT_TRUE(portAt(next, 1).isEqualTo(nextFar)) << "only the joined end moves";
        } else {
            EXPECT_TRUE(portAt(next, 0).isEqualTo({1000, y, 0})) << "the fitting stays";
            // A fitting has no length to give, so the changed pipe's end is drawn back from x =
            // 1000. The exact amount depends on the reducer's catalogue length and is left open.
            EXPECT_LT(portAt(pipe, 1).x, 1000);
        }
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// The adapters put next to a changed part are pipe parts: they go to the pipe layer of its
// storey, trade and medium, not to the layer of a valve or flange they follow.
TEST_F(HooksTest, FollowUpAdaptersTakeThePipeLayerOfTheChangedPart)
{
    nvkInsertMoveHooksAttach();
    const wchar_t* ownLayer = L"EG_A1_S_01_ARMATUR_TWK";
    const wchar_t* pipeLayer = L"EG_A1_S_01_ROHRE_TWK";
    struct Case {
        const char* name;
        bool pipeLayerExists;
        const wchar_t* expected;
    };
    // The drawing without the pipe layer first: the second case adds it.
    const Case cases[] = {{"a drawing without the pipe layer keeps the part's", false, ownLayer},
                          {"the pipe layer", true, pipeLayer}};
    double y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 1000;
        {
            AcDbLayerTable* table = nullptr;
            ASSERT_EQ(drawing.db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
            for (const wchar_t* name : {ownLayer, pipeLayer}) {
                // Adding a name twice is avoided, as both cases use one drawing. The first round
                // adds just the part's own layer; the second finds that one present and adds the
                // pipe layer.
                if (table->has(name) || (name == pipeLayer && !c.pipeLayerExists)) continue;
                auto* record = new AcDbLayerTableRecord();
                record->setName(name);
                AcDbObjectId id;
                ASSERT_EQ(table->add(id, record), Acad::eOk);
                // Once added, the record belongs to the table and must be closed, not deleted.
                record->close();
            }
            // Closed before the parts are given their layer, since a table held open for writing
            // blocks the lookup of a layer by name.
            table->close();
        }
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, {1000, y, 0});
        const AcDbObjectId next = addReducer({1000, y, 0});
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
        {
            AcDbObjectPointer<nvkDbRohr> changed(pipe, AcDb::kForWrite);
            ASSERT_EQ(changed->setLayer(ownLayer), Acad::eOk);
            ASSERT_EQ(changed->changePartRecord(pipeRow(65)), Acad::eOk);
        }
        connectedObjectModifyFlags flags;
        flags.dimension = 1;
        ASSERT_EQ(NvkBasisBauteilEditing::changePropsOnNeighboursEx(pipe, flags, &propagateToNeighbour, nullptr, 0),
                  1);
        const AcDbObjectId adapter = partnerOf(pipe, 1);
        ASSERT_FALSE(adapter.isNull());
        // Without an inserted adapter the partner would still be the old neighbour, and the layer
        // check below would look at the wrong part.
        ASSERT_NE(adapter, next);
        AcDbObjectPointer<nvkDbConnectedObject> part(adapter, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        // The entity returns a newly allocated string that the caller frees, so it is copied for
        // the comparison and then released.
        wchar_t* layer = part->layer();
        EXPECT_EQ(std::wstring(layer), c.expected);
        delete[] layer;
    }
}

TEST_F(HooksTest, FollowUpWithoutChainKeepsTheOldJoint)
{
    // Without a propagation nothing is put between: the neighbour stays joined.
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId next = addPipe(50, {1000, 0, 0}, {2000, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
    {
        AcDbObjectPointer<nvkDbRohr> changed(pipe, AcDb::kForWrite);
        ASSERT_EQ(changed->changePartRecord(pipeRow(65)), Acad::eOk);
    }
    connectedObjectModifyFlags flags;
    flags.dimension = 1;
    // The answer is 0 because the sizes no longer fit and no propagation was given to put an
    // adapter between. The old link has to survive on both sides.
    EXPECT_EQ(NvkBasisBauteilEditing::changePropsOnNeighboursEx(pipe, flags, nullptr, nullptr, 0), 0);
    EXPECT_EQ(partnerOf(pipe, 1), next);
    EXPECT_EQ(partnerOf(next, 0), pipe);
    // The request is recorded even though it failed. The count is exact because SetUp emptied the
    // list.
    ASSERT_EQ(NvkBasisBauteilEditing::requests().size(), 1u);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(HooksTest, MovedPartsNeighboursFollowInsideTheConstructionsTransaction)
{
    nvkInsertMoveHooksAttach();
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId next = addPipe(50, {1000, 0, 0}, {2000, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
    {
        // Stands for the construction, which holds the moved part open for writing in its
        // transaction. The follow-up must reach the part through that same transaction.
        ArxTransactionScope transaction(acdbTransactionManagerFor(drawing.db()));
        nvkDbConnectedObject* moved = nullptr;
        ASSERT_EQ(transaction.transaction()->getObject(moved, pipe, AcDb::kForWrite), Acad::eOk);
        // The pipe moves from 0..1000 to 100..1100. The neighbour's far end is at 2000 and the new
        // port at 1100 lies on its axis, on the same side of that end as before, so its start
        // moves to 1100 and 900 of length remain.
        const AcGeVector3d shift(100, 0, 0);
        ASSERT_EQ(moved->transformBy(AcGeMatrix3d::translation(shift)), Acad::eOk);
        std::wstring message;
        // The part has to be at its new place before this call: the follow-up works from the
        // positions, and the vector passed here does not steer it.
        EXPECT_EQ(nvkMoveNeighbours(pipe, shift, message), 1) << message;
        // Ends the transaction and closes what it held, so the checks below can open the parts by
        // id.
        transaction.commit();
    }
    EXPECT_TRUE(portAt(next, 0).isEqualTo({1100, 0, 0})) << "the joined pipe got shorter";
    EXPECT_TRUE(portAt(next, 1).isEqualTo({2000, 0, 0}));
    EXPECT_EQ(partnerOf(next, 0), pipe);
    // Guards the two back() calls, which are undefined on an empty list. Position 2 and mode 1 are
    // the values nvkMoveNeighbours passes on.
    ASSERT_FALSE(NvkBasisBauteilEditing::requests().empty());
    EXPECT_EQ(NvkBasisBauteilEditing::requests().back().flags.position, 2);
    EXPECT_EQ(NvkBasisBauteilEditing::requests().back().mode, 1);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(HooksTest, AMoveIsPassedOnAlongTheRun)
{
    // Three pipes in a row; the first is lifted by 100. The second cannot stretch to it, so it
    // is lifted as a whole, and the third follows the second. A part not joined stays.
    const AcDbObjectId first = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId second = addPipe(50, {1000, 0, 0}, {2000, 0, 0});
    const AcDbObjectId third = addPipe(50, {2000, 0, 0}, {3000, 0, 0});
    // Its start touches the third pipe's end at x = 3000, but the two are not connected. It shows
    // that following goes by links and not by touching positions.
    const AcDbObjectId apart = addPipe(50, {3000, 0, 0}, {4000, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(first, 1, second, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(second, 1, third, 0), Acad::eOk);
    {
        AcDbObjectPointer<nvkDbConnectedObject> moved(first, AcDb::kForWrite);
        ASSERT_EQ(moved->transformBy(AcGeMatrix3d::translation({0, 0, 100})), Acad::eOk);
    }
    connectedObjectModifyFlags flags;
    // Value 1 moves a neighbour as a whole when it cannot stretch, unlike the 2 used for the
    // construction. Here the new port at (1000, 0, 100) lies 100 off the second pipe's axis.
    flags.position = 1;
    EXPECT_EQ(NvkBasisBauteilEditing::changePropsOnNeighboursEx(first, flags, &propagateToNeighbour, nullptr,
                                                                 0),
              1);
    EXPECT_TRUE(portAt(second, 0).isEqualTo({1000, 0, 100}));
    EXPECT_TRUE(portAt(second, 1).isEqualTo({2000, 0, 100}));
    EXPECT_TRUE(portAt(third, 0).isEqualTo({2000, 0, 100})) << "the move reached the next pipe";
    EXPECT_TRUE(portAt(third, 1).isEqualTo({3000, 0, 100}));
    // The joint between the followers has to outlast the move, not just their matching positions.
    EXPECT_EQ(partnerOf(second, 1), third);
    EXPECT_TRUE(portAt(apart, 0).isEqualTo({3000, 0, 0}));
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(HooksTest, AttachRegistersTheHooksAndDetachTakesThemAway)
{
    // The second round shows that detaching also resets the attached state; otherwise the next
    // attach would return early and register nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        nvkInsertMoveHooksAttach();
        EXPECT_EQ(InsertAndMoveManager::createLeitungsbauteileFor(nvkDbRohr::desc()), &createLeitungsbauteileForRohr);
        EXPECT_EQ(InsertAndMoveManager::createLeitungsbauteileFor(nvkDbFlexRohr::desc()),
                  &createLeitungsbauteileForFlexRohr);
        // Exactly one entry also proves that the first round left no transition creator behind,
        // and it guards the access to element 0.
        ASSERT_EQ(InsertAndMoveManager::createUebergaenge().size(), 1u);
        EXPECT_EQ(InsertAndMoveManager::createUebergaenge()[0], &createUebergaenge);
        EXPECT_EQ(getCentralPipeGripStatusChangedFunc(), &tubeplanOnCentralPipeGripStatusChanged);
        nvkInsertMoveHooksDetach();
        EXPECT_EQ(InsertAndMoveManager::createLeitungsbauteileFor(nvkDbRohr::desc()), nullptr);
        EXPECT_TRUE(InsertAndMoveManager::createUebergaenge().empty());
        EXPECT_EQ(getCentralPipeGripStatusChangedFunc(), nullptr);
    }
}

TEST_F(HooksTest, ManagerSetsATeeIntoAPipeThroughTheModulesCreator)
{
    nvkInsertMoveHooksAttach();
    const AcDbObjectId pipeId = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    // Joined to the pipe's start so the test can see the outer joint pass from the replaced pipe
    // to the new piece.
    const AcDbObjectId before = addPipe(50, {-500, 0, 0}, {0, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(before, 1, pipeId, 0), Acad::eOk);
    CString message;
    // The tee at x = 400 splits the pipe into unequal pieces, one towards 0 and one towards 1000.
    // The manager finds the creator through the pipe's class, which is why the hooks are attached
    // first.
    const AcDbObjectId teeId =
        InsertAndMoveManager::startFixInsert(newTee({400, 0, 0}), pipeId, true, L"ROHRE", &message);
    nvkInsertMoveHooksDetach();
    ASSERT_FALSE(teeId.isNull()) << message.GetString();
    // The two pieces replace the pipe; its id can still be asked whether the object is erased.
    EXPECT_TRUE(pipeId.isErased());
    // before - piece - tee - piece, joined all along.
    const AcDbObjectId left = partnerOf(before, 1);
    ASSERT_FALSE(left.isNull());
    EXPECT_NE(left, pipeId);
    // The piece may run either way, so its free port is found by exclusion: if port 0 is joined to
    // the pipe before it, port 1 must lead to the tee.
    int leftFree = -1;
    for (int p = 0; p < 2; ++p) {
        if (partnerOf(left, p) != before) leftFree = p;
    }
    ASSERT_NE(leftFree, -1);
    EXPECT_EQ(partnerOf(left, leftFree), teeId);
    const AcDbObjectId right = partnerOf(teeId, 1);
    ASSERT_FALSE(right.isNull());
    // Either end may be the one at the tee, since the direction of the new piece is not fixed
    // here.
    EXPECT_TRUE(portAt(right, 0).isEqualTo(portAt(teeId, 1)) || portAt(right, 1).isEqualTo(portAt(teeId, 1)));
    EXPECT_TRUE(nothingLeftOpen());
}

}  // namespace
