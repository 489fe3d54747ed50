/*
 * Runs the remove, move and rotate functions on small pipe runs built in a test drawing, then
 * checks which parts are erased, where the ports stand and whether links hold in both directions.
 * A test places parts with the fixture's add helpers, links them by port number with join, queues
 * answers for prompts and message boxes, and then calls the function under test. That order
 * matters: answers come from queues that must be filled beforehand, and the position of a part
 * that will vanish has to be read before the call. Most tests finish by checking that no object
 * was left open.
 */
#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcDbGroup.h"
#include "AcDbLine.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "SystemVariables.h"
#include "WinMessageBox.h"
#include "edit_fixture.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkEditCommands.h"
#include "nvkFrameworkManager.h"

namespace {

// Three empty fixtures over the shared one, so that tests are grouped and can be filtered by the
// command they exercise while using the same helpers.
class RemoveTest : public EditCommandTest {};
class MoveTest : public EditCommandTest {};
class RotateTest : public EditCommandTest {};

// The value goes through a result buffer typed RTSHORT, hence the narrowing to short. A failing
// ASSERT_EQ returns from this helper and marks the test failed, but does not by itself end the
// calling test.
void setPickStyle(int value)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    ASSERT_EQ(acedSetVar(L"PICKSTYLE", &rb), RTNORM);
}

TEST_F(RemoveTest, ATeeBetweenTwoPipesOfOneRecordLeavesOnePipeJoinedOnwards)
{
    const AcDbObjectId tee = addTee({1000, 0, 0});
    // The pipes take their ends from the tee's ports, so the geometry meets exactly whatever the
    // tee's length. Port 0 of a pipe is its first point, port 1 its second.
    const AcDbObjectId a = addPipe(50, {0, 0, 0}, portAt(tee, 0));
    const AcDbObjectId b = addPipe(50, portAt(tee, 1), {2000, 0, 0});
    const AcDbObjectId c = addPipe(50, {2000, 0, 0}, {2500, 0, 0});
    join(a, 1, tee, 0);
    join(tee, 1, b, 0);
    // Pipe c lies beyond the merge. It shows that the link at the far end of b is handed on and
    // not dropped together with b.
    join(b, 1, c, 0);

    const nvkRemoveResult result = nvkRemoveBauteil(tee);

    EXPECT_TRUE(result.removed);
    EXPECT_TRUE(result.reconnected);
    // Both pipes are of the same record, so lengthening one closes the gap and no adapter parts
    // are expected.
    EXPECT_EQ(result.inserted.length(), 0);
    EXPECT_TRUE(isErased(tee));
    EXPECT_TRUE(isErased(b));
    EXPECT_TRUE(portAt(a, 0).isEqualTo({0, 0, 0}));
    // Pipe a now spans x = 0 to 2000: its start is unmoved and its end sits where b ended. Its
    // port 1 therefore takes over b's link to c, which is checked from both sides below.
    EXPECT_TRUE(portAt(a, 1).isEqualTo({2000, 0, 0}));
    EXPECT_EQ(partnerOf(a, 1), c);
    EXPECT_EQ(partnerOf(c, 0), a);
    EXPECT_TRUE(nothingLeftOpen());
}

// Screws and weld points belong to the joint they were put on: a removed part takes the joints
// at its connections with it, whichever side of a joint lists them; a joint that stays keeps
// its weld, listed by the pipe that now forms it.
TEST_F(RemoveTest, TheJointsOfARemovedPartGoWithItAndAJointThatStaysKeepsItsWeld)
{
    // The ids already listed are read first and the new one appended, because writing an array
    // with just the new id would not carry the earlier ones along.
    const auto list = [&](AcDbObjectId part, int port, const wchar_t* name, AcDbObjectId listed) {
        nvkDbConnectedObject* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, part, AcDb::kForWrite), Acad::eOk);
        AcDbObjectIdArray ids;
        open->getExtIdArrayData(port, name, ids);
        ids.append(listed);
        open->setExtIdArrayData(port, name, ids);
        open->close();
    };
    // ASSERT macros need a function that returns void. This lambda returns the ids, so it tests
    // the open status itself and yields an empty list when the part cannot be opened.
    const auto listed = [&](AcDbObjectId part, int port, const wchar_t* name) {
        nvkDbConnectedObject* open = nullptr;
        AcDbObjectIdArray ids;
        if (acdbOpenObject(open, part, AcDb::kForRead) == Acad::eOk) {
            open->getExtIdArrayData(port, name, ids);
            open->close();
        }
        return ids;
    };
    {
        SCOPED_TRACE("a tee between two pipes of one record");
        const AcDbObjectId tee = addTee({1000, 0, 0});
        const AcDbObjectId a = addPipe(50, {0, 0, 0}, portAt(tee, 0));
        const AcDbObjectId b = addPipe(50, portAt(tee, 1), {2000, 0, 0});
        const AcDbObjectId c = addPipe(50, {2000, 0, 0}, {2500, 0, 0});
        join(a, 1, tee, 0);
        join(tee, 1, b, 0);
        join(b, 1, c, 0);
        // Plain lines play the welds and screws, since the lists hold nothing but object ids. The
        // first three belong to the tee's two joints and must go; weldAtC and weldAtStart belong
        // to joints that outlive the tee.
        const AcDbObjectId weldAtTee = addLine(portAt(a, 1), portAt(a, 1) + AcGeVector3d(0, 10, 0));
        const AcDbObjectId screwsOfTee = addLine(portAt(tee, 0), portAt(tee, 0) + AcGeVector3d(0, 20, 0));
        const AcDbObjectId weldBehind = addLine(portAt(tee, 1), portAt(tee, 1) + AcGeVector3d(0, 30, 0));
        const AcDbObjectId weldAtC = addLine({2000, 0, 0}, {2000, 40, 0});
        const AcDbObjectId weldAtStart = addLine({0, 0, 0}, {0, 50, 0});
        // The joint between a and the tee is listed from both sides, by the pipe and by the tee.
        // The joint behind the tee is listed by b alone, so a removal that read just the tee's own
        // lists would miss two of the three.
        list(a, 1, L"WELD_DATA", weldAtTee);
        list(tee, 0, L"SRDATA", screwsOfTee);
        list(b, 0, L"WELD_DATA", weldBehind);
        list(b, 1, L"WELD_DATA", weldAtC);
        list(a, 0, L"WELD_DATA", weldAtStart);

        ASSERT_TRUE(nvkRemoveBauteil(tee).reconnected);

        EXPECT_TRUE(isErased(weldAtTee));
        EXPECT_TRUE(isErased(screwsOfTee));
        EXPECT_TRUE(isErased(weldBehind));
        EXPECT_FALSE(isErased(weldAtC));
        EXPECT_FALSE(isErased(weldAtStart));
        // The weld at x = 2000 was listed by port 1 of b, which is erased. It has to turn up at
        // port 1 of a, the end that now forms that joint, while the id of the erased weld must be
        // gone from the same list.
        EXPECT_TRUE(listed(a, 1, L"WELD_DATA").contains(weldAtC));
        EXPECT_FALSE(listed(a, 1, L"WELD_DATA").contains(weldAtTee));
        EXPECT_TRUE(listed(a, 0, L"WELD_DATA").contains(weldAtStart));
    }
    {
        // The second case lies at y = 3000, clear of the first. Here nothing lies beyond the
        // removed part, so the pipe keeps its free end and its list has to be emptied, not
        // replaced.
        SCOPED_TRACE("a cap at a free end");
        const AcDbObjectId pipe = addPipe(50, {0, 3000, 0}, {1000, 3000, 0});
        const AcDbObjectId cap = addCap({1000, 3000, 0});
        join(pipe, 1, cap, 0);
        const AcDbObjectId weld = addLine({1000, 3000, 0}, {1000, 3010, 0});
        const AcDbObjectId screws = addLine({1000, 3000, 0}, {1000, 3020, 0});
        list(pipe, 1, L"WELD_DATA", weld);
        list(cap, 0, L"SRDATA", screws);

        EXPECT_TRUE(nvkRemoveBauteil(cap).removed);

        EXPECT_TRUE(isErased(weld));
        EXPECT_TRUE(isErased(screws));
        // The pipe survives the cap, so an id left in its list would name an erased object.
        EXPECT_TRUE(listed(pipe, 1, L"WELD_DATA").isEmpty());
    }
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(RemoveTest, FlangesBesideThePartGoWithItAndThePipesJoin)
{
    // pipe a | flange | tee | flange (turned back) | pipe b, the tee between the flange faces.
    const AcDbObjectId a = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId f1 = addFlange({1000, 0, 0}, AcGeVector3d::kXAxis);
    const AcDbObjectId tee = addTee({0, 0, 0});
    // The tee is created at the origin and then shifted by target minus current position, which
    // puts its port 0 on the outer face of f1 without knowing the length of either part.
    moveBy(tee, portAt(f1, 1) - portAt(tee, 0));
    const AcGePoint3d teeEnd = portAt(tee, 1);
    // This flange points along -X, so its port 1 looks back at the tee and its port 0 at pipe b.
    // That is why the joins below use port 1 towards the tee and port 0 towards the pipe.
    const AcDbObjectId f2 = addFlange({0, 0, 0}, -AcGeVector3d::kXAxis);
    moveBy(f2, teeEnd - portAt(f2, 1));
    const AcDbObjectId b = addPipe(50, portAt(f2, 0), portAt(f2, 0) + AcGeVector3d(1000, 0, 0));
    join(a, 1, f1, 0);
    join(f1, 1, tee, 0);
    join(tee, 1, f2, 1);
    join(f2, 0, b, 0);
    // Read before the removal, because b is erased by it and its end is where a has to reach.
    const AcGePoint3d bEnd = portAt(b, 1);

    const nvkRemoveResult result = nvkRemoveBauteil(tee);

    EXPECT_TRUE(result.reconnected);
    // Pipe a is the single survivor of the five parts: the flanges go along with the tee, and b is
    // merged into a.
    for (AcDbObjectId gone : {tee, f1, f2, b}) EXPECT_TRUE(isErased(gone));
    EXPECT_TRUE(portAt(a, 1).isEqualTo(bEnd));
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(RemoveTest, WithOneSideEndingInAPipeThePipeReachesTheOtherPart)
{
    // The pipe is on side 0 with the tee along +X, on side 1 with the tee turned round.
    for (const AcGeVector3d& direction : {AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis}) {
        SCOPED_TRACE(direction.x);
        const AcDbObjectId tee = addTee({5000, 0, 0}, direction);
        // The port at the smaller x: 0 for a tee along +X, 1 for one along -X. The other port is
        // then 1 - left, so both rounds build the same run from x = 4000 rightwards with the tee's
        // port numbers exchanged.
        const int left = direction.x > 0 ? 0 : 1;
        const AcDbObjectId pipe = addPipe(50, {4000, 0, 0}, portAt(tee, left));
        // The bend is placed with its port 0 on the tee's other end, which is the port the join
        // below names.
        const AcDbObjectId bend = addBend(portAt(tee, 1 - left));
        join(pipe, 1, tee, left);
        join(tee, 1 - left, bend, 0);
        // Taken before the call and compared with the pipe's end afterwards: the pipe has to be
        // lengthened to the bend, as the bend's old position is the target.
        const AcGePoint3d bendStart = portAt(bend, 0);

        const nvkRemoveResult result = nvkRemoveBauteil(tee);

        EXPECT_TRUE(result.reconnected);
        EXPECT_TRUE(isErased(tee));
        EXPECT_FALSE(isErased(bend));
        EXPECT_TRUE(portAt(pipe, 1).isEqualTo(bendStart));
        EXPECT_EQ(partnerOf(pipe, 1), bend);
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// A bend between two pipes of one record: the pipes are not one run, so the pipe is not laid
// across the corner; with no chain between them the gap stays and both pipes stay as they were.
TEST_F(RemoveTest, ABendBetweenTwoPipesOfOneRecordLeavesBothPipesWhereTheyWere)
{
    const AcDbObjectId a = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId bend = addBend({1000, 0, 0});
    // The bend's exit is asked for, not computed, so pipe b starts exactly there and leaves at a
    // right angle to a, along +Y.
    const AcGePoint3d bendEnd = portAt(bend, 1);
    const AcDbObjectId b = addPipe(50, bendEnd, bendEnd + AcGeVector3d(0, 1000, 0));
    join(a, 1, bend, 0);
    join(bend, 1, b, 0);
    // A precondition of the test: with different records the pipes could stay apart for that
    // reason, and the corner would not be what is tested.
    ASSERT_EQ(recordOf(a), recordOf(b));

    const nvkRemoveResult result = nvkRemoveBauteil(bend);

    EXPECT_TRUE(result.removed);
    EXPECT_TRUE(isErased(bend));
    EXPECT_FALSE(isErased(b));
    EXPECT_TRUE(portAt(a, 0).isEqualTo({0, 0, 0}));
    EXPECT_TRUE(portAt(a, 1).isEqualTo({1000, 0, 0}));
    EXPECT_TRUE(portAt(b, 0).isEqualTo(bendEnd));
    EXPECT_TRUE(portAt(b, 1).isEqualTo(bendEnd + AcGeVector3d(0, 1000, 0)));
    // Both pipe ends pointed at the bend. With the bend gone and nothing put in its place, those
    // links have to be cleared.
    EXPECT_TRUE(partnerOf(a, 1).isNull());
    EXPECT_TRUE(partnerOf(b, 0).isNull());
    EXPECT_TRUE(nothingLeftOpen());
}

// Two pipes merged into one: a weld-in branch on the pipe that goes is joined to the one kept.
TEST_F(RemoveTest, AMergedPipeTakesOverTheWeldInBranchesOfThePipeThatGoes)
{
    const AcDbObjectId tee = addTee({1000, 0, 0});
    const AcDbObjectId a = addPipe(50, {0, 0, 0}, portAt(tee, 0));
    const AcDbObjectId b = addPipe(50, portAt(tee, 1), {3000, 0, 0});
    join(a, 1, tee, 0);
    join(tee, 1, b, 0);
    // Filled by appendAusschnitt with the number of the new port on b. The starting value -1 is no
    // valid port.
    int cut = -1;
    {
        nvkDbRohr* pipe = nullptr;
        ASSERT_EQ(acdbOpenObject(pipe, b, AcDb::kForWrite), Acad::eOk);
        auto* port = new NvkAnschluss(1, 16.0, 25.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        // The cut-in port sits at x = 2000, 30 beside the pipe axis, and the branch starts at that
        // same point, so the position can be compared once the port has changed pipes.
        port->setPosition({2000, 30, 0});
        ASSERT_TRUE(pipe->appendAusschnitt(port, cut));
        pipe->close();
    }
    const AcDbObjectId branch = addPipe(25, {2000, 30, 0}, {2000, 1000, 0});
    join(branch, 0, b, cut);

    const nvkRemoveResult result = nvkRemoveBauteil(tee);

    ASSERT_TRUE(result.reconnected);
    EXPECT_TRUE(isErased(b));
    EXPECT_TRUE(portAt(a, 1).isEqualTo({3000, 0, 0}));
    // Receives the number of the port on the partner's side. The number may differ from cut, since
    // the port is now one of a's, so it is looked up and not assumed.
    int branchPort = -1;
    const AcDbObjectId joined = partnerOf(branch, 0, &branchPort);
    EXPECT_EQ(joined, a);
    // Ports 0 and 1 are the two ends of a pipe, so a weld-in port must have a higher number. This
    // is an ASSERT because the number is used as an index in the next checks.
    ASSERT_GE(branchPort, 2);
    // The pipe changed, the place did not: the port on a has to stand at x = 2000, y = 30 just as
    // it did on b, or the branch would no longer touch it.
    EXPECT_TRUE(portAt(a, branchPort).isEqualTo({2000, 30, 0}));
    EXPECT_EQ(partnerOf(a, branchPort), branch);
    EXPECT_TRUE(nothingLeftOpen());
}

// The adapter chain is made of pipe parts: it takes what the display scheme gives a pipe beside
// the first neighbour (its storey's, trade's and medium's pipe layer, the plan type's colour,
// line type and weight by layer), not that neighbour's own layer and colour.
TEST_F(RemoveTest, PipesOfDifferentRecordsGetTheAdapterChainInTheFirstNeighboursPipeLook)
{
    // The two names differ in one field, ARMATUR against ROHRE. The neighbour is put on the first,
    // and the inserted parts are expected on the second.
    const wchar_t* ownLayer = L"EG_A1_S_01_ARMATUR_TWK";
    const wchar_t* pipeLayer = L"EG_A1_S_01_ROHRE_TWK";
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(drawing.db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        // Both layers are created up front: setLayer below needs the first to exist, and the
        // second is the one the chain is to be placed on. Once added, a record belongs to the
        // table and is closed, not deleted.
        for (const wchar_t* name : {ownLayer, pipeLayer}) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(name);
            AcDbObjectId id;
            ASSERT_EQ(table->add(id, record), Acad::eOk);
            record->close();
        }
        table->close();
    }
    const AcDbObjectId tee = addTee({1000, 0, 0});
    const AcDbObjectId a = addPipe(50, {0, 0, 0}, portAt(tee, 0));
    // Size 65 against 50 makes the two pipes different records, so they cannot become one pipe and
    // the gap has to be bridged by inserted parts.
    const AcDbObjectId b = addPipe(65, portAt(tee, 1), {2000, 0, 0});
    AcCmColor schemeColour;
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, a, AcDb::kForWrite), Acad::eOk);
        // An explicit colour that the inserted parts must not copy; the check against 3 below
        // would catch it.
        entity->setColorIndex(3);
        ASSERT_EQ(entity->setLayer(ownLayer), Acad::eOk);
        // The expected colour is asked of the same framework manager for this entity as a pipe, so
        // the test does not fix a colour number that depends on the display scheme.
        schemeColour = nvkFrameworkManager::instance()->getEntityPropsFor(entity, L"ROHRE").color;
        entity->close();
    }
    join(a, 1, tee, 0);
    join(tee, 1, b, 0);

    const nvkRemoveResult result = nvkRemoveBauteil(tee);

    ASSERT_TRUE(result.reconnected);
    // At least one part has to be there, otherwise the loop below would run zero times and check
    // nothing.
    ASSERT_GE(result.inserted.length(), 1);
    for (const AcDbObjectId& id : result.inserted) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        wchar_t* layer = entity->layer();
        EXPECT_EQ(std::wstring(layer), pipeLayer);
        // layer() hands back a newly allocated string that the caller must free, so it is copied
        // into a std::wstring for the comparison and then deleted.
        delete[] layer;
        EXPECT_NE(entity->colorIndex(), 3);
        EXPECT_EQ(entity->colorIndex(), schemeColour.colorIndex());
        EXPECT_EQ(entity->linetypeId(), drawing.db()->byLayerLinetype());
        EXPECT_EQ(entity->lineWeight(), AcDb::kLnWtByLayer);
        entity->close();
    }
    // Unlike in a merge, the second pipe stays, since the chain ends at it.
    EXPECT_FALSE(isErased(b));
    EXPECT_TRUE(result.inserted.contains(partnerOf(a, 1)));  // the pipe meets the chain
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(RemoveTest, APartWithAFreeConnectionGoesWithItsAutoConnectObjectsOnly)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId cap = addCap({1000, 0, 0});
    join(pipe, 1, cap, 0);
    // Two similar lines, of which one is entered in the cap's AUTO_CONNECT list. The other shows
    // that lying in the same drawing is not enough to be erased.
    const AcDbObjectId listed = addLine({0, 100, 0}, {100, 100, 0});
    const AcDbObjectId other = addLine({0, 200, 0}, {100, 200, 0});
    {
        nvkDbConnectedObject* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, cap, AcDb::kForWrite), Acad::eOk);
        AcDbObjectIdArray ids;
        ids.append(listed);
        part->setExtIdArrayData(0, L"AUTO_CONNECT", ids);
        part->close();
    }

    const nvkRemoveResult result = nvkRemoveBauteil(cap);

    EXPECT_TRUE(result.removed);
    // The cap has a neighbour on one side and nothing on the other, so there are no two ends to
    // bring together: the removal succeeds but reports no reconnection.
    EXPECT_FALSE(result.reconnected);
    EXPECT_TRUE(isErased(cap));
    EXPECT_TRUE(isErased(listed));
    EXPECT_FALSE(isErased(other));
    EXPECT_FALSE(isErased(pipe));
    EXPECT_TRUE(portAt(pipe, 1).isEqualTo({1000, 0, 0}));
    // The pipe keeps its length, and its end no longer names the cap.
    EXPECT_TRUE(partnerOf(pipe, 1).isNull());
    EXPECT_TRUE(nothingLeftOpen());
}

// A link that names a port its partner does not have (a damaged or foreign drawing) is met as a
// free end: the part goes, nothing is joined to the missing port, and the host keeps running.
TEST_F(RemoveTest, ALinkToAPortThePartnerDoesNotHaveIsMetAsAFreeEnd)
{
    struct Case {
        const char* name;
        double dnB;  // 50: both pipes of one record (merged); 65: the chain search runs
        bool damageFarEnd;  // the far end of pipe b names port 7 of c; else the tee names port 7 of b
    };
    const Case cases[] = {
        {"merged pipe, damaged far link", 50, true},
        {"merged pipe, damaged direct link", 50, false},
        {"chain search, damaged far link", 65, true},
        {"chain search, damaged direct link", 65, false},
    };
    double y = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own row 5000 further up, because parts of earlier cases stay in the
        // drawing.
        y += 5000;
        const AcDbObjectId tee = addTee({1000, y, 0});
        const AcDbObjectId a = addPipe(50, {0, y, 0}, portAt(tee, 0));
        const AcDbObjectId b = addPipe(k.dnB, portAt(tee, 1), {2000, y, 0});
        const AcDbObjectId c = addPipe(k.dnB, {2000, y, 0}, {2500, y, 0});
        join(a, 1, tee, 0);
        join(tee, 1, b, 0);
        join(b, 1, c, 0);
        {
            nvkDbConnectedObject* part = nullptr;
            ASSERT_EQ(acdbOpenObject(part, k.damageFarEnd ? b : tee, AcDb::kForWrite), Acad::eOk);
            // The run is joined correctly first and then one side of one link is overwritten with
            // port 7. The pipes of this run have ports 0 and 1, so the partner is real but the
            // port is not, and the partner's own link still points back.
            part->getAnschluss(1)->setConnection(k.damageFarEnd ? c : b, 7);
            part->close();
        }

        const nvkRemoveResult result = nvkRemoveBauteil(tee);

        EXPECT_TRUE(result.removed);
        EXPECT_TRUE(isErased(tee));
        // Pipe b is left out on purpose of the comparison: it may be merged away in the cases of
        // size 50, while a and c have to survive in all four.
        EXPECT_FALSE(isErased(a));
        EXPECT_FALSE(isErased(c));
        // Nothing is joined to a port that does not exist.
        for (AcDbObjectId id : liveParts()) {
            nvkDbConnectedObject* part = nullptr;
            ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
            for (int i = 0; i < part->anschlussAnzahl(); ++i) {
                const NvkAnschluss* port = part->getAnschluss(i);
                // Pipe a has its two ends and no weld-in ports, so 1 is the highest number by
                // which another part may name it.
                if (port && !port->isFree() && port->getConBauteilId() == a) EXPECT_LE(port->getConAnsNr(), 1);
                // When a takes over the far link of b, the damaged number 7 must not be copied
                // with it.
                if (port && !port->isFree() && id == a) EXPECT_NE(port->getConAnsNr(), 7);
                // No port is left naming a part that went.
                if (port && !port->isFree()) EXPECT_FALSE(port->getConBauteilId().isErased());
            }
            part->close();
        }
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(RemoveTest, AnObjectThatIsNoPipePartIsErased)
{
    // A plain line has no connections to follow, yet the same function is expected to erase it and
    // report it as removed.
    const AcDbObjectId line = addLine({0, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(nvkRemoveBauteil(line).removed);
    EXPECT_TRUE(isErased(line));
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(RemoveTest, TheCommandAsksForThePartAndCancelChangesNothing)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    // The cancel is queued before the command starts and answers its first prompt, the one that
    // asks for the part.
    answers({L"*CANCEL*"});
    cmdStartRemoveBauteil();
    EXPECT_FALSE(isErased(pipe));
}

TEST_F(MoveTest, WithPickStyleOneTheGroupMovesOnceByThePartsDisplacement)
{
    // lineShift is how far the second group member has to move along with the pipe.
    struct Case {
        int pickStyle;
        AcGeVector3d lineShift;
    };
    for (const Case& k : {Case{1, {0, 500, 0}}, Case{0, {0, 0, 0}}}) {
        SCOPED_TRACE(k.pickStyle);
        // The y offset is 1000 times the pick style, so the round with 1 works at y = 1000 and the
        // round with 0 at y = 0, apart from each other.
        const AcDbObjectId pipe = addPipe(50, {0, 1000.0 * k.pickStyle, 0}, {1000, 1000.0 * k.pickStyle, 0});
        const AcDbObjectId line = addLine({0, 1000.0 * k.pickStyle + 100, 0}, {100, 1000.0 * k.pickStyle + 100, 0});
        AcDbObjectIdArray members;
        members.append(pipe);
        members.append(line);
        ASSERT_FALSE(arxCreateGroup(drawing.db(), members).isNull());
        setPickStyle(k.pickStyle);
        const AcGePoint3d mid(500, 1000.0 * k.pickStyle, 0);
        // The base point is the pipe's middle and the answer is a point 500 above it: from
        // 500,1000 to 500,1500 in the first round, from 500,0 to 500,500 in the second. The
        // displacement is 0,500,0 both times.
        answers({L"500," + std::to_wstring(1000 * k.pickStyle + 500) + L",0"});

        EXPECT_TRUE(nvkMoveBauteil(pipe, mid));

        EXPECT_TRUE(portAt(pipe, 0).isEqualTo({0, 1000.0 * k.pickStyle + 500, 0}));
        AcDbLine* moved = nullptr;
        ASSERT_EQ(acdbOpenObject(moved, line, AcDb::kForRead), Acad::eOk);
        // With pick style 1 the line starts at y = 1100 and must end at 1600; 2100 would mean that
        // the group was moved twice. With 0 the line stays at y = 100 although it is in the same
        // group.
        EXPECT_TRUE(moved->startPoint().isEqualTo(AcGePoint3d(0, 1000.0 * k.pickStyle + 100, 0) + k.lineShift));
        moved->close();
        EXPECT_TRUE(nvkMessageBoxes::records().empty());  // a free pipe never asks
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(MoveTest, AConnectedPartAsksWhetherTheNeighboursFollow)
{
    for (const wchar_t* answer : {L"IDYES", L"IDNO"}) {
        SCOPED_TRACE(answer);
        // Requests and message box records are static and outlive a round, so without clearing
        // them the second round would count those of the first.
        NvkBasisBauteilEditing::reset();
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId tee = addTee({1000, 3000, 0});
        const AcDbObjectId pipe = addPipe(50, {0, 3000, 0}, portAt(tee, 0));
        join(pipe, 1, tee, 0);
        // Queued before the move, because the question is put while nvkMoveBauteil runs.
        nvkMessageBoxes::pushAnswer(std::wstring_view(answer));
        const AcGePoint3d at = portAt(tee, 1);
        // The target is 200 further along X than the base point, the tee's free port.
        answers({std::to_wstring(at.x + 200) + L"," + std::to_wstring(at.y) + L",0"});

        EXPECT_TRUE(nvkMoveBauteil(tee, at));

        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Angeschlossene Bauteile nachführen?");
        const auto& requests = NvkBasisBauteilEditing::requests();
        // Converted to std::wstring so that the text is compared; two wchar_t pointers would be
        // compared by address.
        if (std::wstring(answer) == L"IDYES") {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].partId, tee);
            // A yes leads to one request for the moved tee that concerns position and not
            // dimension: the neighbours are to follow the move, not change size. With a no,
            // nothing may be requested.
            EXPECT_EQ(requests[0].flags.position, 1);
            EXPECT_EQ(requests[0].flags.dimension, 0);
            EXPECT_NE(requests[0].callback, nullptr);
        } else {
            EXPECT_TRUE(requests.empty());
        }
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(RotateTest, FlipTurnsTheRunPartEndForEnd)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    answers({L"FLIP"});
    // The picked point is the pipe's start, but the flip does not swing the pipe about it: that
    // would put the far end at x = -1000. The two ends change places and the pipe still covers x =
    // 0 to 1000.
    nvkRotateBauteil(pipe, {0, 0, 0});
    EXPECT_TRUE(portAt(pipe, 0).isEqualTo({1000, 0, 0}));
    EXPECT_TRUE(portAt(pipe, 1).isEqualTo({0, 0, 0}));
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(RotateTest, RotTurnsAboutThePickedConnectionAndCancelLeavesThePart)
{
    const AcDbObjectId tee = addTee({1000, 0, 0});
    const AcGePoint3d t0 = portAt(tee, 0);
    const AcGePoint3d branch = portAt(tee, 2);
    // Two answers for two prompts, the choice of turning and then the angle. The empty queue
    // checked below shows that both were consumed.
    answers({L"ROT", L"90"});
    nvkRotateBauteil(tee, t0);
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    // The picked connection lies on the turning axis, so it must not move, while the branch port
    // does.
    EXPECT_TRUE(portAt(tee, 0).isEqualTo(t0));
    EXPECT_FALSE(portAt(tee, 2).isEqualTo(branch));  // the branch turned about the run axis
    const AcGePoint3d turned = portAt(tee, 2);
    answers({L"*CANCEL*"});
    nvkRotateBauteil(tee, t0);
    // Compared with the position after the first turn, so the cancelled call must neither turn the
    // part further nor undo the earlier turn.
    EXPECT_TRUE(portAt(tee, 2).isEqualTo(turned));
    EXPECT_TRUE(nothingLeftOpen());
}

}  // namespace

namespace {

// A part flipped end for end in a run: each neighbour stays joined to the connection that now
// stands at its place, both ways, and what is listed for a connection goes with the place;
// with one end free, the free end is free at its new place.
TEST_F(RotateTest, AFlippedPartStaysJoinedToTheNeighbourAtEachPlace)
{
    for (const bool bothJoined : {true, false}) {
        SCOPED_TRACE(bothJoined ? "joined at both ends" : "one end free");
        const double y = bothJoined ? 0.0 : 2000.0;
        const AcDbObjectId x = addPipe(50, {0, y, 0}, {1000, y, 0});
        const AcDbObjectId part = addPipe(50, {1000, y, 0}, {2000, y, 0});
        // Pipe z touches the part in both rounds but is linked in the first one alone. In the
        // second round the part's end has to stay free although another pipe begins at the same
        // point.
        const AcDbObjectId z = addPipe(50, {2000, y, 0}, {3000, y, 0});
        join(x, 1, part, 0);
        if (bothJoined) join(part, 1, z, 0);
        const AcDbObjectId listed = addLine({1000, y, 0}, {1000, y + 100, 0});
        {
            nvkDbConnectedObject* open = nullptr;
            ASSERT_EQ(acdbOpenObject(open, part, AcDb::kForWrite), Acad::eOk);
            AcDbObjectIdArray ids;
            ids.append(listed);
            // The line is listed for port 0, which stands at x = 1000 before the flip.
            open->setExtIdArrayData(0, L"AUTO_CONNECT", ids);
            open->close();
        }
        answers({L"FLIP"});
        nvkRotateBauteil(part, {1000, y, 0});
        // After the flip port 1 stands at x = 1000, where port 0 was. The checks below rest on
        // this exchange of numbers, hence an ASSERT.
        ASSERT_TRUE(portAt(part, 1).isEqualTo({1000, y, 0}));
        int back = -1;
        EXPECT_EQ(partnerOf(part, 1), x);
        EXPECT_EQ(partnerOf(x, 1, &back), part);
        // Pipe x used to name port 0 of the part. Its link has to be rewritten to port 1, or it
        // would point to the end that is now at x = 2000.
        EXPECT_EQ(back, 1);
        if (bothJoined) {
            EXPECT_EQ(partnerOf(part, 0), z);
            EXPECT_EQ(partnerOf(z, 0, &back), part);
            EXPECT_EQ(back, 0);
        } else {
            // The end that was free was port 1; after the flip it carries the number 0.
            EXPECT_TRUE(partnerOf(part, 0).isNull());
        }
        nvkDbConnectedObject* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, part, AcDb::kForRead), Acad::eOk);
        AcDbObjectIdArray at0, at1;
        open->getExtIdArrayData(0, L"AUTO_CONNECT", at0);
        open->getExtIdArrayData(1, L"AUTO_CONNECT", at1);
        open->close();
        // The list follows the place and not the number: the line at x = 1000 moves from the list
        // of port 0 to that of port 1, and no copy stays behind.
        EXPECT_TRUE(at0.isEmpty());
        EXPECT_TRUE(at1.contains(listed));
    }
    EXPECT_TRUE(nothingLeftOpen());
}

}  // namespace

namespace {

// A neighbour erased by the host's own ERASE (the part goes, its neighbour's port still names
// it) is no neighbour: a move does not ask whether it follows, and a flange whose joined end
// names it is a free part that can be flipped.
void eraseAsTheHostDoes(AcDbObjectId id)
{
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
    // Erases the entity directly and not through nvkRemoveBauteil, so the neighbours' ports are
    // not told and go on naming this id.
    entity->erase();
    entity->close();
}

TEST_F(MoveTest, ANeighbourErasedOutsideTheCommandsIsNoNeighbour)
{
    struct Case {
        const char* name;
        bool eraseNeighbour;
        std::size_t questions;
    };
    // The same run with and without the erasure. The second case proves that a question does come
    // when the neighbour exists, so the zero in the first is not just a question that is never
    // put.
    const Case cases[] = {{"the neighbour erased", true, 0u}, {"the neighbour still there", false, 1u}};
    double y = 5000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 1000.0;
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId tee = addTee({1000, y, 0});
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, portAt(tee, 0));
        join(pipe, 1, tee, 0);
        if (c.eraseNeighbour) eraseAsTheHostDoes(tee);
        // Makes sure that the stale link is really there; without it the first case would test an
        // ordinary free pipe.
        ASSERT_EQ(partnerOf(pipe, 1), tee) << "the link is left as the host's ERASE leaves it";
        // An answer is queued in both rounds, even where no question is expected, so that an
        // unwanted question shows up in the record count.
        nvkMessageBoxes::pushAnswer(std::wstring_view(L"IDNO"));
        answers({L"500," + std::to_wstring(y + 300) + L",0"});

        EXPECT_TRUE(nvkMoveBauteil(pipe, {500, y, 0}));

        EXPECT_EQ(nvkMessageBoxes::records().size(), c.questions);
        EXPECT_TRUE(portAt(pipe, 0).isEqualTo({0, y + 300, 0}));
        // In the first round the answer stays unused. Left in the queue, it would be there ahead
        // of the next round's own.
        nvkMessageBoxes::clearAnswers();
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(RotateTest, AFlangeWhoseNeighbourWasErasedOutsideTheCommandsCanBeFlipped)
{
    // A flange's two connections are of different kinds: it is offered the flip only while
    // both are free, and a connection naming an erased part is free.
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId flange = addFlange({1000, 0, 0}, AcGeVector3d::kXAxis);
    join(pipe, 1, flange, 0);
    eraseAsTheHostDoes(pipe);
    // Both positions are read before the flip, as the test expects them to be exchanged.
    const AcGePoint3d c0 = portAt(flange, 0), c1 = portAt(flange, 1);
    answers({L"FLIP"});

    nvkRotateBauteil(flange, c0);

    // An empty queue means that the FLIP answer was taken by a prompt, so the choice was put to
    // the user at all.
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_TRUE(portAt(flange, 0).isEqualTo(c1));
    EXPECT_TRUE(portAt(flange, 1).isEqualTo(c0));
    // The link to the erased pipe was at port 0. It must not reappear at either port once the
    // numbers have changed places.
    EXPECT_TRUE(partnerOf(flange, 0).isNull());
    EXPECT_TRUE(partnerOf(flange, 1).isNull());
    EXPECT_TRUE(nothingLeftOpen());
}

}  // namespace

namespace {

// A run drawn the other way or mirrored: the tee between two pipes of one row may face either
// way and either pipe may run against the flow. The pipes still become one pipe over the
// whole run, joined onwards at its far end both ways.
TEST_F(RemoveTest, TwoPipesOfOneRecordMergeWhicheverWayTheRunIsDrawn)
{
    double y = 0.0;
    // Three independent choices give eight runs, each in its own row 1000 above the last.
    for (const bool teeReversed : {false, true}) {
        for (const bool leftReversed : {false, true}) {
            for (const bool rightReversed : {false, true}) {
                SCOPED_TRACE(std::string(teeReversed ? "tee against the run" : "tee along the run") +
                             (leftReversed ? ", left pipe reversed" : ", left pipe along") +
                             (rightReversed ? ", right pipe reversed" : ", right pipe along"));
                y += 1000.0;
                const AcDbObjectId tee = addTee({1000, y, 0}, teeReversed ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis);
                // The tee's port at the smaller x, which is port 1 when the tee is reversed. l and
                // r are thus the left and right ends of the gap in each run.
                const int leftPort = teeReversed ? 1 : 0;
                const AcGePoint3d l = portAt(tee, leftPort), r = portAt(tee, 1 - leftPort);
                // A reversed left pipe is drawn from the tee to x = 0, so its port 0 is at the
                // tee. A reversed right pipe runs from x = 2000 to the tee, so its port 1 is
                // there. The port numbers in the joins below follow from this.
                const AcDbObjectId left = leftReversed ? addPipe(50, l, {0, y, 0}) : addPipe(50, {0, y, 0}, l);
                const AcDbObjectId right = rightReversed ? addPipe(50, {2000, y, 0}, r) : addPipe(50, r, {2000, y, 0});
                const AcDbObjectId c = addPipe(50, {2000, y, 0}, {2500, y, 0});
                join(left, leftReversed ? 0 : 1, tee, leftPort);
                join(tee, 1 - leftPort, right, rightReversed ? 1 : 0);
                join(right, rightReversed ? 0 : 1, c, 0);

                const nvkRemoveResult result = nvkRemoveBauteil(tee);

                EXPECT_TRUE(result.reconnected);
                // One of the two must be erased and the other not; which one is left open, so the
                // rest of the checks work on whichever was kept.
                ASSERT_NE(isErased(left), isErased(right)) << "one pipe stays";
                const AcDbObjectId kept = isErased(left) ? right : left;
                const AcGePoint3d p0 = portAt(kept, 0), p1 = portAt(kept, 1);
                // The kept pipe has to reach from x = 0 to 2000, but it may run in either
                // direction.
                const bool spans = (p0.isEqualTo({0, y, 0}) && p1.isEqualTo({2000, y, 0})) ||
                                   (p1.isEqualTo({0, y, 0}) && p0.isEqualTo({2000, y, 0}));
                EXPECT_TRUE(spans) << p0.x << " .. " << p1.x;
                // The port at x = 2000, where c is joined. For a kept pipe that runs from 2000 to
                // 0 this is port 0, and the link from c has to name that number.
                const int farPort = p0.isEqualTo({2000, y, 0}) ? 0 : 1;
                int back = -1;
                EXPECT_EQ(partnerOf(kept, farPort), c);
                EXPECT_EQ(partnerOf(c, 0, &back), kept);
                EXPECT_EQ(back, farPort);
                // Nothing was joined at x = 0, so the end there must still be free after the
                // merge.
                EXPECT_TRUE(partnerOf(kept, 1 - farPort).isNull());
            }
        }
    }
    EXPECT_TRUE(nothingLeftOpen());
}

}  // namespace
