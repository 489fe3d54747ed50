/*
 * Tests cutting a pipe: the menu built for a picked pipe, the plain cut at a distance, the
 * insertion of a joint and the split into delivery lengths. Most tests lay pipes along x, queue
 * the prompt answers in advance and then run either the whole command or one function beneath it.
 * They then check geometry and links from both sides, since a cut has to hand the old end's
 * neighbour to the piece that now has that end. The order matters: answers are queued before the
 * call and consumed in prompt order, the pick first, then the menu, then a distance or point.
 */
#include <string>
#include <vector>

#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdUcs.h"
#include "nvkFrameworkManager.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "edit_fixture.h"
#include "nvkCutPipe.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkEditCommands.h"

namespace {

class CutPipeTest : public EditCommandTest {
protected:
    // Counts the recorded message boxes whose text equals the given one exactly; a longer message
    // containing it does not count. Each comparison adds 0 or 1 to the sum.
    int messagesSaying(const std::wstring& text) const
    {
        int n = 0;
        for (const auto& r : nvkMessageBoxes::records()) n += r.text == text;
        return n;
    }
};

TEST_F(CutPipeTest, TheMenuOffersSplitCutAndTheFlangeJointsOfTheSet)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const nvkCutMenu menu = nvkMakeCutMenu(pipe);
    EXPECT_TRUE(menu.split);
    EXPECT_TRUE(menu.cut);
    // rfind with start position 0 can only match at the very beginning, so this checks that the
    // menu text starts with these entries in this order.
    EXPECT_EQ(menu.text.rfind(L"|CMD|<SCHUSS||Nach Lieferlängen auftrennen><CUT|einfach auftrennen><UE|mit Flanschen", 0),
              0u)
        << std::string(menu.text.begin(), menu.text.end());
    EXPECT_NE(menu.text.find(L"|Flanschverbindung PN 16>"), std::wstring::npos);
    EXPECT_FALSE(menu.joints.empty());
    // Every key of the joints map must also stand in the menu text as a keyword, otherwise the map
    // would hold a joint that no answer can reach.
    for (const auto& [keyword, table] : menu.joints) EXPECT_NE(menu.text.find(L"<" + keyword + L"|"), std::wstring::npos);
    // The joints are named by fixed keywords in the set's order, the same in every run, so
    // a script can answer them.
    EXPECT_NE(menu.text.find(L"<UE|mit Flanschen<FL1|Flanschverbindung PN"), std::wstring::npos)
        << std::string(menu.text.begin(), menu.text.end());
    EXPECT_EQ(menu.joints.count(L"FL1"), 1u);
}

// The plain cut joins the two pieces end to end, so it is offered only where two such ends
// meet without a part between them: not for plain ends that the set joins only through a
// press socket (the planner takes a coupling instead).
TEST_F(CutPipeTest, APlainCutIsOfferedOnlyWhereTheTwoNewEndsMeetWithoutAPart)
{
    using Data = NvkAnschlussBauteilData;
    const int plain = Data::getSpezialAnschlussVerbindungsTyp(L"TST_CUT_PLAIN");
    const int press = Data::getSpezialAnschlussVerbindungsTyp(L"TST_CUT_PRESS");
    const int selfJoined = Data::getSpezialAnschlussVerbindungsTyp(L"TST_CUT_SELF");
    const int unlisted = Data::getSpezialAnschlussVerbindungsTyp(L"TST_CUT_UNLISTED");
    // The plain and press types are allowed with each other in both directions, but neither with
    // itself. The self-joining type also has a second partner, so its case shows that a further
    // rule does not take the plain cut away. The unlisted type gets no rule at all.
    Data::addGueltigeVerbindung(plain, press);
    Data::addGueltigeVerbindung(press, plain);
    Data::addGueltigeVerbindung(selfJoined, selfJoined);
    Data::addGueltigeVerbindung(selfJoined, press);
    struct Case {
        const char* name;
        int start, end;  // connection types of the pipe's ends; 0: the set's own
        bool cut;
    };
    // A pipe with the same type at both ends needs that type to join itself: plain to plain has no
    // rule, so no cut. With plain at one end and press at the other, the two types have a rule
    // with each other and the cut is offered.
    const Case cases[] = {
        {"the set's welded steel ends", 0, 0, true},
        {"plain ends joined only by press sockets", plain, plain, false},
        {"ends whose type joins itself", selfJoined, selfJoined, true},
        {"ends of a type without rules", unlisted, unlisted, true},
        {"a plain end and a press socket", plain, press, true},
    };
    // Each pipe lies 500 further along y, so the pipes of the earlier cases, which stay in the
    // drawing, do not lie on top of it.
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, {1000, y, 0});
        y += 500.0;
        // Only the start type is tested for 0, so a case has to set both ends or neither.
        if (c.start != 0) {
            nvkDbRohr* open = nullptr;
            ASSERT_EQ(acdbOpenObject(open, pipe, AcDb::kForWrite), Acad::eOk);
            open->getAnschluss(0)->setVerbindungsTyp(c.start);
            open->getAnschluss(1)->setVerbindungsTyp(c.end);
            open->close();
        }
        const nvkCutMenu menu = nvkMakeCutMenu(pipe);
        EXPECT_EQ(menu.cut, c.cut);
        // The flag and the text must agree: an entry shown without the flag, or the flag without
        // the entry, fails here.
        EXPECT_EQ(menu.text.find(L"<CUT|") != std::wstring::npos, c.cut);
    }
}

TEST_F(CutPipeTest, AScrewedJointWithMenuCharactersInItsTextStaysOneEntry)
{
    BuiltPartsSet set(drawing.db(), L"CUT_JOINTS");
    auto* rohr = new nvkDbRohrDataDict();
    const AcDbObjectId pipeTable = set.addTable(rohr, L"CUT_ROHR", 1, 1, 1, 40, 1);
    (void)pipeTable;
    auto* joints = new nvkDbUebergangDataDict();
    joints->uebergangArt = nvkDbUebergangDataDict::kUebergang;
    const AcDbObjectId table = set.addTable(joints, L"CUT_SCHRAUB", 1, 3, 1, 40, 2);
    {
        nvkPartsDataDict* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, table, AcDb::kForWrite), Acad::eOk);
        t->setComboSelText(L"Muffe A|B>C\r\nverzinkt");
        t->close();
    }
    // The row carries the same 50 as the pipe added below, so the table has a joint to offer for
    // it.
    BuiltPartsSet::addRow(table, new nvkDbUebergangDataDictRecord(), 50, 50);
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    {
        nvkDbRohr* p = nullptr;
        ASSERT_EQ(acdbOpenObject(p, pipe, AcDb::kForWrite), Acad::eOk);
        // The pipe is moved to the set built here, and the menu has to follow the pipe's own set:
        // exactly one joint, the one from this table, is expected.
        p->setPartsSetId(set.id());
        p->close();
    }
    const nvkCutMenu menu = nvkMakeCutMenu(pipe);
    ASSERT_EQ(menu.joints.size(), 1u);
    EXPECT_NE(menu.text.find(L"<UE|mit Verschraubungen/Muffen<"), std::wstring::npos);
    // The separators | and > inside the text come out with a backslash before them, and the
    // carriage return and the line feed become one blank each, hence the two blanks before
    // "verzinkt". The two unescaped > at the end close the entry and the submenu around it.
    EXPECT_NE(menu.text.find(L"|Muffe A\\|B\\>C  verzinkt>>"), std::wstring::npos)
        << std::string(menu.text.begin(), menu.text.end());
}

TEST_F(CutPipeTest, ACutNearAnEndOrOffThePipeCutsNothingAndSaysSo)
{
    struct Case {
        const wchar_t* distance;
        bool cut;
        double at;  // x of the cut, measured from the start
    };
    // Both ends are probed: 0 and 1000 lie on them, 5 and 995 are 5 away from one, and 1200 and
    // -100 lie off the pipe. The cut at 10 is accepted, so the smallest allowed distance lies
    // above 5 and is no more than 10.
    const Case cases[] = {
        {L"0", false, 0}, {L"5", false, 0}, {L"995", false, 0}, {L"1000", false, 0},
        {L"1200", false, 0}, {L"-100", false, 0}, {L"500", true, 500}, {L"10", true, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::wstring(k.distance).size());
        // The records pile up over the cases, and the count below expects exactly one message from
        // this case alone.
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
        const AcDbObjectId next = addPipe(50, {1000, 0, 0}, {1500, 0, 0});
        join(pipe, 1, next, 0);
        answers({k.distance});
        AcDbObjectId piece;
        // The pick at x 100 is nearer to the start, so the distance is measured from there and the
        // answer 500 cuts at x 500.
        EXPECT_EQ(nvkCutPipeAt(pipe, {100, 0, 0}, &piece), k.cut);
        EXPECT_EQ(messagesSaying(L"Trennpunkt liegt nicht auf der Rohrleitung"), k.cut ? 0 : 1);
        EXPECT_TRUE(portAt(pipe, 0).isEqualTo({0, 0, 0}));
        if (k.cut) {
            EXPECT_TRUE(portAt(pipe, 1).isEqualTo({k.at, 0, 0}));
            EXPECT_TRUE(portAt(piece, 0).isEqualTo({k.at, 0, 0}));
            EXPECT_TRUE(portAt(piece, 1).isEqualTo({1000, 0, 0}));
            EXPECT_EQ(recordOf(piece), recordOf(pipe));
            // The chain after the cut is pipe, piece, next. The link to the neighbour is checked
            // from both sides, because each port stores its own partner and one side could be left
            // pointing at the old pipe.
            EXPECT_EQ(partnerOf(pipe, 1), piece);
            EXPECT_EQ(partnerOf(piece, 1), next);
            EXPECT_EQ(partnerOf(next, 0), piece);
        } else {
            EXPECT_TRUE(piece.isNull());
            EXPECT_TRUE(portAt(pipe, 1).isEqualTo({1000, 0, 0}));
            EXPECT_EQ(partnerOf(pipe, 1), next);
        }
        // Whether the cut was made or refused, the current user coordinate system must be the
        // world system again afterwards.
        AcGeMatrix3d ucs;
        ASSERT_EQ(acedGetCurrentUCS(ucs), Acad::eOk);
        EXPECT_TRUE(ucs.isEqualTo(AcGeMatrix3d::kIdentity));
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(CutPipeTest, APickNearTheEndMeasuresFromTheEnd)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    answers({L"300"});
    AcDbObjectId piece;
    // The pick at x 900 is nearer to the end, so 300 counts back from x 1000 and the cut falls at
    // x 700.
    ASSERT_TRUE(nvkCutPipeAt(pipe, {900, 0, 0}, &piece));
    EXPECT_TRUE(portAt(pipe, 1).isEqualTo({700, 0, 0}));
    EXPECT_TRUE(portAt(piece, 1).isEqualTo({1000, 0, 0}));
}

TEST_F(CutPipeTest, TheCommandInsertsAnOfferedJointAndIgnoresAnAnswerNotOffered)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const nvkCutMenu menu = nvkMakeCutMenu(pipe);
    ASSERT_FALSE(menu.joints.empty());
    // A table id that was not offered: nothing opens, nothing is inserted.
    answers({L"L", L"123456789"});
    cmdStartCutPipe();
    const std::size_t before = liveParts().size();
    EXPECT_EQ(before, 1u);
    // The offered flange joint, placed at x 300.
    HostInput::instance().clear();
    // The three answers are the pick, the keyword of the first offered joint and the point where
    // it goes.
    answers({L"L", menu.joints.begin()->first, L"300,0,0"});
    cmdStartCutPipe();
    int joints = 0;
    for (AcDbObjectId id : liveParts()) {
        // Opening through a typed pointer fails for an object of another class, so the pipe pieces
        // are skipped and only joints are counted.
        nvkDbUebergang* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        ++joints;
        part->close();
    }
    EXPECT_EQ(joints, 1);
    EXPECT_GT(liveParts().size(), before);
    EXPECT_TRUE(nothingLeftOpen());
}

// The joint is a new pipe part: the display scheme's pipe look beside the pipe, not the look
// the planner gave the pipe itself.
TEST_F(CutPipeTest, TheJointTakesTheSchemesPipeLook)
{
    // The pipe is put on a layer other than the scheme's pipe layer, so a joint that merely copied
    // the pipe's look would be noticed.
    const wchar_t* ownLayer = L"EG_A1_S_01_ARMATUR_TWK";
    const wchar_t* pipeLayer = L"EG_A1_S_01_ROHRE_TWK";
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(drawing.db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        for (const wchar_t* name : {ownLayer, pipeLayer}) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(name);
            AcDbObjectId id;
            // Once added, the record belongs to the table: it is closed afterwards, not deleted.
            ASSERT_EQ(table->add(id, record), Acad::eOk);
            record->close();
        }
        table->close();
    }
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    AcCmColor schemeColour;
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, pipe, AcDb::kForWrite), Acad::eOk);
        entity->setColorIndex(3);
        ASSERT_EQ(entity->setLayer(ownLayer), Acad::eOk);
        // The expected colour is asked from the scheme for the same entity rather than written
        // down here, so the test holds whatever colour the scheme gives. The pipe's own colour
        // index 3 was set just before.
        schemeColour = nvkFrameworkManager::instance()->getEntityPropsFor(entity, L"ROHRE").color;
        entity->close();
    }
    const nvkCutMenu menu = nvkMakeCutMenu(pipe);
    ASSERT_FALSE(menu.joints.empty());
    // The joint function is called directly, without pick or menu, so the point is the only answer
    // needed.
    answers({L"300,0,0"});
    const AcDbObjectId joint = nvkInsertJoint(pipe, menu.joints.begin()->second);
    ASSERT_FALSE(joint.isNull());
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, joint, AcDb::kForRead), Acad::eOk);
    wchar_t* layer = entity->layer();
    EXPECT_EQ(std::wstring(layer), pipeLayer);
    // The layer name is handed out as a string the caller has to free.
    delete[] layer;
    EXPECT_EQ(entity->colorIndex(), schemeColour.colorIndex());
    EXPECT_EQ(entity->linetypeId(), drawing.db()->byLayerLinetype());
    entity->close();
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(CutPipeTest, EscapeAtEachPromptLeavesThePipeWhole)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const nvkCutMenu menu = nvkMakeCutMenu(pipe);
    ASSERT_FALSE(menu.joints.empty());
    const std::wstring joint = menu.joints.begin()->first;
    struct Case {
        const char* name;
        std::vector<std::wstring> answers;
    };
    // Each case answers one prompt more than the one before and then cancels; the last two part at
    // the menu, one taking the cut and the other a joint.
    const Case cases[] = {
        {"at the pick", {L"*CANCEL*"}},
        {"at the menu", {L"L", L"*CANCEL*"}},
        {"at the cut point", {L"L", L"CUT", L"*CANCEL*"}},
        {"at the joint's place", {L"L", joint, L"*CANCEL*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        for (const std::wstring& answer : c.answers) HostInput::instance().push(answer);
        cmdStartCutPipe();
        // An empty queue proves that the command got as far as the prompt being cancelled; had it
        // stopped earlier, answers would be left over.
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        // All cases share the one pipe, so the test ends here if a case has cut it, as the later
        // cases would start from a wrong drawing.
        ASSERT_EQ(liveParts().size(), 1u);
        EXPECT_TRUE(portAt(pipe, 0).isEqualTo({0, 0, 0}));
        EXPECT_TRUE(portAt(pipe, 1).isEqualTo({1000, 0, 0}));
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(CutPipeTest, SplitIntoDeliveryLengthsFromTheMenu)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {13000, 0, 0});
    answers({L"L", L"SCHUSS"});
    cmdStartCutPipe();
    // 6 m bars: two whole ones and the remainder.
    EXPECT_EQ(liveParts().size(), 3u);
    EXPECT_TRUE(nothingLeftOpen());
    (void)pipe;
}

TEST_F(CutPipeTest, SplittingAPipeJoinedAtBothEndsHandsBothNeighboursToThePieces)
{
    const AcDbObjectId before = addPipe(50, {-1000, 0, 0}, {0, 0, 0});
    const AcDbObjectId after = addPipe(50, {13000, 0, 0}, {14000, 0, 0});
    // The pipe to be split is drawn after its neighbours, because the answer L picks the last
    // object drawn.
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {13000, 0, 0});
    join(before, 1, pipe, 0);
    join(pipe, 1, after, 0);
    answers({L"L", L"SCHUSS"});
    cmdStartCutPipe();
    // Splitting replaces the pipe by new pieces, unlike the single cut, where the pipe stays as
    // the first piece. The five live parts are the two neighbours and the pieces of 6000, 6000 and
    // 1000.
    ASSERT_TRUE(isErased(pipe));
    EXPECT_EQ(liveParts().size(), 5u);
    const AcDbObjectId first = partnerOf(before, 1);
    int port = -1;
    const AcDbObjectId last = partnerOf(after, 0, &port);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull()) << "the end neighbour is joined to the last piece";
    EXPECT_FALSE(isErased(last));
    // The last piece meets its neighbour with connection 1, so the pieces run in the same
    // direction as the old pipe.
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(portAt(last, 1).isEqualTo({13000, 0, 0}));
    EXPECT_EQ(partnerOf(last, 1), after);
    EXPECT_EQ(partnerOf(first, 0), before);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(CutPipeTest, AnObjectThatIsNoPipeIsRefused)
{
    addLine({0, 0, 0}, {10, 0, 0});
    answers({L"L"});
    cmdStartCutPipe();
    // The refusal comes straight after the pick: no menu answer is queued, and the message must
    // appear exactly once.
    EXPECT_EQ(messagesSaying(L"Keine Rohrleitung gewählt."), 1);
}

}  // namespace

namespace {

// A pipe cut in two: a weld-in branch lies on the piece it sits on afterwards, joined to it,
// and the screws or welds listed at the old end go with the piece that has that end now.
TEST_F(CutPipeTest, BranchesAndTheEndsListsGoWithThePieceTheyLieOn)
{
    struct Case {
        const char* name;
        double branchX;
        bool onPiece;
    };
    const Case cases[] = {{"branch beyond the cut", 1500, true}, {"branch before the cut", 500, false}};
    double y = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The pipes lie 3000 apart because each branch reaches up to 1000 above its pipe.
        y += 3000;
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, {2000, y, 0});
        const AcDbObjectId weld = addLine({2000, y, 0}, {2000, y + 10, 0});
        int cut = -1;
        {
            nvkDbRohr* part = nullptr;
            ASSERT_EQ(acdbOpenObject(part, pipe, AcDb::kForWrite), Acad::eOk);
            auto* port = new NvkAnschluss(1, 16.0, 25.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
            port->setPosition({k.branchX, y + 30, 0});
            // On success the pipe takes over the allocated connection, and its number comes back
            // in cut, which the join below needs.
            ASSERT_TRUE(part->appendAusschnitt(port, cut));
            AcDbObjectIdArray listed;
            listed.append(weld);
            part->setExtIdArrayData(1, L"WELD_DATA", listed);
            part->close();
        }
        const AcDbObjectId branch = addPipe(25, {k.branchX, y + 30, 0}, {k.branchX, y + 1000, 0});
        join(branch, 0, pipe, cut);
        answers({L"1000"});
        AcDbObjectId piece;
        // The pick is at the start and the distance 1000, so the pipe keeps x 0 to 1000 and the
        // piece gets 1000 to 2000. The branch at 1500 must change over to the piece, the one at
        // 500 must stay.
        ASSERT_TRUE(nvkCutPipeAt(pipe, {0, y, 0}, &piece));

        const AcDbObjectId owner = k.onPiece ? piece : pipe;
        const AcDbObjectId other = k.onPiece ? pipe : piece;
        int ownerPort = -1;
        EXPECT_EQ(partnerOf(branch, 0, &ownerPort), owner);
        // Connections 0 and 1 are the pipe's ends, so a cut-out has number 2 or higher. Its number
        // on the new owner may differ from the old one, which is why it is read back from the
        // branch.
        ASSERT_GE(ownerPort, 2);
        EXPECT_EQ(partnerOf(owner, ownerPort), branch);
        EXPECT_TRUE(portAt(owner, ownerPort).isEqualTo({k.branchX, y + 30, 0}));
        nvkDbRohr* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, other, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->anschlussAnzahl(true), 2) << "the other piece keeps no cut-out";
        part->close();
        // The weld at the old end is the piece's.
        AcDbObjectIdArray ids;
        ASSERT_EQ(acdbOpenObject(part, piece, AcDb::kForRead), Acad::eOk);
        part->getExtIdArrayData(1, L"WELD_DATA", ids);
        part->close();
        EXPECT_EQ(ids.length(), 1);
        // Emptied before the second read, so the entry found on the piece cannot be counted for
        // the pipe.
        ids.removeAll();
        ASSERT_EQ(acdbOpenObject(part, pipe, AcDb::kForRead), Acad::eOk);
        part->getExtIdArrayData(1, L"WELD_DATA", ids);
        part->close();
        EXPECT_EQ(ids.length(), 0);
        EXPECT_TRUE(nothingLeftOpen());
    }
}

}  // namespace
