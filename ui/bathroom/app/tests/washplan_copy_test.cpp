// Copies of installation walls made by the host's copy commands: each copy gets the next free
// number and its layers, its fittings follow it, a second copy by one command is erased, and
// a paste starts from what the drawing held when it started.
#include "washplan_test_support.h"
#include "command_selection_support.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "AcDbAlignedDimension.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectPointer.h"
#include "AcDbViewport.h"
#include "AcGePlane.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGeMatrix3d.h"
#include "CVorwand.h"
#include "PreWallDrawing.h"
#include "ArxDrawingSettingsStorage.h"
#include "RESBUFCLASS.h"
#include "TestDrawing.h"
#include "WashplanCopyReactor.h"
#include "nvkDbLabel.h"

namespace {

// The host's clipboard: a side drawing holding deep clones of what COPYCLIP was given. Never
// deleted at exit (the runtime's registries may be gone by then); replaced by each copy.
struct TestClipboard {
    AcDbDatabase* side = nullptr;
    std::vector<AcDbObjectId> entities;
};
TestClipboard& clipboard()
{
    static TestClipboard* held = new TestClipboard();
    return *held;
}

// Deep clones the entities of one drawing into another's model space as the host's clipboard
// does (the ids among them translated), answering the clones in the order given.
std::vector<AcDbObjectId> cloneAcross(AcDbDatabase* from, const std::vector<AcDbObjectId>& ids, AcDbDatabase* to)
{
    AcDbObjectIdArray sources;
    for (const AcDbObjectId& id : ids) sources.append(id);
    AcDbIdMapping map;
    map.setDestDb(to);
    map.setOrigDb(from);
    EXPECT_EQ(from->deepCloneObjects(sources, to->modelSpaceId(), map, true), Acad::eOk);
    arxTranslateClonedIds(map);
    std::vector<AcDbObjectId> clones;
    for (const AcDbObjectId& id : ids) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, false);
        if (map.compute(pair) && pair.isCloned()) clones.push_back(pair.value());
    }
    return clones;
}

// COPYCLIP as the host runs it: the entities selected are copied to a fresh side drawing; a
// copy that selects nothing leaves the clipboard as it was.
void copyToClipboard(const std::vector<AcDbObjectId>& ids)
{
    washplanCommandWillStart(L"COPYCLIP");
    if (!ids.empty()) {
        selectForCommand(ids);
        auto* side = new AcDbDatabase(true, true);
        const std::vector<AcDbObjectId> copies =
            cloneAcross(acdbHostApplicationServices()->workingDatabase(), ids, side);
        if (copies.empty()) {
            delete side;
        } else {
            delete clipboard().side;
            clipboard().side = side;
            clipboard().entities = copies;
        }
    }
    washplanCommandEnded(L"COPYCLIP");
}

// What PASTECLIP makes: the clipboard's contents cloned into the working drawing, then moved.
std::vector<AcDbObjectId> pasteFromClipboard(const AcGeMatrix3d& move)
{
    if (!clipboard().side) return {};
    const std::vector<AcDbObjectId> pasted =
        cloneAcross(clipboard().side, clipboard().entities, acdbHostApplicationServices()->workingDatabase());
    for (const AcDbObjectId& id : pasted) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        if (entity.openStatus() == Acad::eOk) entity->transformBy(move);
    }
    return pasted;
}

// The start of a copy command given the entities: COPY and MIRROR select them; a paste
// brings back what COPYCLIP was given just before.
void startCopy(const wchar_t* command, const std::vector<AcDbObjectId>& ids)
{
    if (std::wstring(command) == L"PASTECLIP") {
        copyToClipboard(ids);
        washplanCommandWillStart(L"PASTECLIP");
        return;
    }
    washplanCommandWillStart(command);
    selectForCommand(ids);
}

// What the host's copy does: a moved clone of each entity, appended in selection order.
std::vector<AcDbObjectId> copyEntities(const std::vector<AcDbObjectId>& ids, const AcGeVector3d& offset)
{
    std::vector<AcDbObjectId> copies;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* copy = nullptr;
        {
            AcDbObjectPointer<AcDbEntity> source(id, AcDb::kForRead);
            if (source.openStatus() != Acad::eOk) continue;
            copy = static_cast<AcDbEntity*>(source->clone());
        }
        copy->transformBy(AcGeMatrix3d::translation(offset));
        copies.push_back(ObjektEinfuegen(copy));
    }
    return copies;
}

std::wstring linkOf(AcDbObjectId fitting)
{
    RESBUFCLASS link;
    link.readFrom(fitting, L"NORVAK_IwEinricht");
    return link.FindString(1005);
}

}  // namespace

TEST_F(WashplanTest, ACopiedWallGetsTheNextNumberAndItsFittingsFollowIt)
{
    const AcDbObjectId first = corner({0, 0, 0});
    const AcDbObjectId second = corner({3000, 0, 0});
    ASSERT_EQ(getInstwandNumber(first), 1);
    ASSERT_EQ(getInstwandNumber(second), 2);
    const AcDbObjectId basin = fitting(first, {300, 300, 800});
    const AcDbObjectId outside = fitting(second, {3300, 300, 800});

    washplanCommandWillStart(L"COPY");
    selectForCommand({first, basin, outside});
    const std::vector<AcDbObjectId> copies = copyEntities({first, basin, outside}, {0, 5000, 0});
    washplanCommandEnded(L"COPY");

    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(getInstwandNumber(copies[0]), 3);
    EXPECT_EQ(getInstwandNumber(first), 1) << "the source keeps its number";
    EXPECT_EQ(linkOf(copies[1]), handleTextOf(copies[0])) << "the copied fitting belongs to the copy";
    EXPECT_EQ(linkOf(basin), handleTextOf(first));
    EXPECT_EQ(linkOf(copies[2]), handleTextOf(second)) << "a link to a wall outside the selection stays";
    EXPECT_NE(layerOfEntity(copies[0]).find(L"_03_"), std::wstring::npos) << layerOfEntity(copies[0]);
    EXPECT_NE(layerOfEntity(copies[1]).find(L"_S_03_BTZUB_"), std::wstring::npos) << layerOfEntity(copies[1]);
    EXPECT_NE(layerOfEntity(copies[2]).find(L"_02_"), std::wstring::npos) << "the outside fitting keeps its layer";
}

TEST_F(WashplanTest, ASecondCopyOfOneWallByOneCommandIsErasedAndOtherCommandsChangeNothing)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    const struct {
        const char* name;
        const wchar_t* command;
        bool relinked;
    } cases[] = {{"copy in lower case", L"copy", false}, {"another command", L"MOVE", false}, {"mirror", L"MIRROR", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        washplanCommandWillStart(c.command);
        selectForCommand({wall});
        std::vector<AcDbObjectId> copies = copyEntities({wall}, {0, 4000, 0});
        const std::vector<AcDbObjectId> again = copyEntities({wall}, {0, 8000, 0});
        copies.insert(copies.end(), again.begin(), again.end());
        washplanCommandEnded(c.command);
        EXPECT_EQ(getInstwandNumber(copies[0]) != 1, c.relinked);
        EXPECT_EQ(copies[1].isErased(), c.relinked) << "the second copy of the same wall";
        for (const AcDbObjectId& id : copies) {
            AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
            if (e.openStatus() == Acad::eOk) e->erase();
        }
    }
}

// Two selected walls that read the same number (one put on the other's layer by hand): each
// gets its own copy; only a further copy of either by the same command is erased.
TEST_F(WashplanTest, TwoWallsOfOneNumberCopiedTogetherKeepBothCopies)
{
    const AcDbObjectId first = corner({0, 0, 0});
    const AcDbObjectId second = corner({3000, 0, 0});
    {
        AcDbObjectPointer<AcDbEntity> body(second, AcDb::kForWrite);
        ASSERT_EQ(body.openStatus(), Acad::eOk);
        body->setLayer(layerOfEntity(first).c_str());
    }
    ASSERT_EQ(getInstwandNumber(second), getInstwandNumber(first));
    const AcDbObjectId basin = fitting(second, {3300, 300, 800});
    const struct {
        const char* name;
        int rounds;  // copies of the selection made by the one command
    } cases[] = {{"one copy", 1}, {"a multiple copy", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        washplanCommandWillStart(L"COPY");
        selectForCommand({first, second, basin});
        std::vector<AcDbObjectId> copies;
        for (int round = 1; round <= c.rounds; ++round) {
            const std::vector<AcDbObjectId> made = copyEntities({first, second, basin}, {0, 4000.0 * round, 0});
            copies.insert(copies.end(), made.begin(), made.end());
        }
        washplanCommandEnded(L"COPY");
        EXPECT_FALSE(copies[0].isErased());
        EXPECT_FALSE(copies[1].isErased()) << "the second wall's copy is no second copy of the first";
        EXPECT_NE(getInstwandNumber(copies[0]), getInstwandNumber(copies[1]));
        EXPECT_EQ(linkOf(copies[2]), handleTextOf(copies[1])) << "the fitting follows its own wall's copy";
        for (std::size_t k = 3; k < copies.size(); ++k)
            if (k % 3 != 2) EXPECT_TRUE(copies[k].isErased()) << "a further copy by the same command";
        for (const AcDbObjectId& id : copies) {
            AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
            if (e.openStatus() == Acad::eOk) e->erase();
        }
    }
}

TEST_F(WashplanTest, APasteStartsFromTheDrawingItIsPastedInto)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    copyToClipboard({wall});
    // A fitting inserted for the wall after the copy to the clipboard.
    const AcDbObjectId later = fitting(wall, {200, 200, 600});
    washplanCommandWillStart(L"PASTECLIP");
    const std::vector<AcDbObjectId> pasted = pasteFromClipboard(AcGeMatrix3d::translation({0, 6000, 0}));
    washplanCommandEnded(L"PASTECLIP");
    EXPECT_EQ(linkOf(later), handleTextOf(wall)) << "the later fitting stays with the source wall";
    EXPECT_EQ(getInstwandNumber(pasted[0]), 2);
}

// A paste brings back what COPYCLIP was given, whatever the planner selected since: the pasted
// wall is numbered as a copy of the wall copied to the clipboard, its fitting follows it, and
// the wall or line selected in between keeps its number and its fitting's link.
TEST_F(WashplanTest, APasteAfterAnotherSelectionIsACopyOfWhatWasCopiedToTheClipboard)
{
    const struct {
        const char* name;
        bool otherWall;   // else a room line is selected in between
        bool copyOther;   // the selection is COPY's, which copies it
        int pastes;
    } cases[] = {{"another wall selected", true, false, 1},
                 {"a line selected", false, false, 1},
                 {"another wall copied", true, true, 1},
                 {"pasted twice after another wall was selected", true, false, 2}};
    double y = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        y += 20000;
        const AcDbObjectId wall = corner({0, y, 0});
        const AcDbObjectId basin = fitting(wall, {300, y + 300, 800});
        const AcDbObjectId other = corner({3000, y, 0});
        const AcDbObjectId otherBasin = fitting(other, {3300, y + 300, 800});
        const AcDbObjectId roomLine = line({0, y - 500, 0}, {4000, y - 500, 0});
        const int wallNumber = getInstwandNumber(wall), otherNumber = getInstwandNumber(other);
        ASSERT_NE(wallNumber, otherNumber);

        copyToClipboard({wall, basin});
        if (c.copyOther) {
            washplanCommandWillStart(L"COPY");
            selectForCommand({other, otherBasin});
            copyEntities({other, otherBasin}, {0, 8000, 0});
            washplanCommandEnded(L"COPY");
        } else {
            // MOVE (no copy command): the selection becomes the previous one.
            selectForCommand(c.otherWall ? std::vector<AcDbObjectId>{other, otherBasin} : std::vector<AcDbObjectId>{roomLine});
        }
        std::vector<int> numbers = {wallNumber, otherNumber};
        for (int k = 0; k < c.pastes; ++k) {
            washplanCommandWillStart(L"PASTECLIP");
            const std::vector<AcDbObjectId> pasted =
                pasteFromClipboard(AcGeMatrix3d::translation({0, 4000.0 * (k + 1), 0}));
            washplanCommandEnded(L"PASTECLIP");
            ASSERT_EQ(pasted.size(), 2u);
            const int number = getInstwandNumber(pasted[0]);
            EXPECT_EQ(std::count(numbers.begin(), numbers.end(), number), 0) << "the pasted wall has a number of its own";
            numbers.push_back(number);
            EXPECT_EQ(linkOf(pasted[1]), handleTextOf(pasted[0])) << "the pasted fitting follows the pasted wall";
        }
        EXPECT_EQ(getInstwandNumber(wall), wallNumber);
        EXPECT_EQ(linkOf(basin), handleTextOf(wall));
        EXPECT_EQ(getInstwandNumber(other), otherNumber) << "the other selection is left as it was";
        EXPECT_EQ(linkOf(otherBasin), handleTextOf(other));
        EXPECT_FALSE(other.isErased());
        EXPECT_FALSE(roomLine.isErased());
    }
}

// A copy to the clipboard that selects nothing leaves the clipboard as it was: the next paste
// is still a copy of the wall copied before, whatever was selected in between.
TEST_F(WashplanTest, APasteAfterACopyThatSelectedNothingIsACopyOfTheClipboardsWall)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    const AcDbObjectId basin = fitting(wall, {300, 300, 800});
    const AcDbObjectId roomLine = line({0, -500, 0}, {4000, -500, 0});
    copyToClipboard({wall, basin});
    selectForCommand({roomLine});  // MOVE of the line
    copyToClipboard({});
    std::vector<int> numbers = {getInstwandNumber(wall)};
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        washplanCommandWillStart(L"PASTECLIP");
        const std::vector<AcDbObjectId> pasted = pasteFromClipboard(AcGeMatrix3d::translation({0, 4000.0 * k, 0}));
        washplanCommandEnded(L"PASTECLIP");
        ASSERT_EQ(pasted.size(), 2u);
        const int number = getInstwandNumber(pasted[0]);
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), number), 0) << "the pasted wall has a number of its own";
        numbers.push_back(number);
        EXPECT_EQ(linkOf(pasted[1]), handleTextOf(pasted[0])) << "the pasted fitting follows the pasted wall";
    }
    EXPECT_EQ(getInstwandNumber(wall), 1);
    EXPECT_EQ(linkOf(basin), handleTextOf(wall));
    EXPECT_FALSE(roomLine.isErased());
}

// A paste into another drawing: each pasted wall is a wall of its own there, each pasted
// fitting names its pasted wall, and a fitting pasted without its wall names none (its wall is
// of the other drawing); pasted into the drawing copied from, that fitting keeps its wall.
TEST_F(WashplanTest, APasteIntoAnotherDrawingNamesOnlyObjectsOfThatDrawing)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    const AcDbObjectId basin = fitting(wall, {300, 300, 800});
    const AcDbObjectId other = corner({3000, 0, 0});
    const AcDbObjectId otherBasin = fitting(other, {3300, 300, 800});
    copyToClipboard({wall, basin, otherBasin});
    {
        TestDrawing next;  // NEW: the working drawing until the end of the block
        nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
        std::vector<int> numbers;
        for (int k = 1; k <= 2; ++k) {
            SCOPED_TRACE(k);
            washplanCommandWillStart(L"PASTECLIP");
            const std::vector<AcDbObjectId> pasted = pasteFromClipboard(AcGeMatrix3d::translation({0, 4000.0 * k, 0}));
            washplanCommandEnded(L"PASTECLIP");
            ASSERT_EQ(pasted.size(), 3u);
            for (const AcDbObjectId& id : pasted) EXPECT_EQ(id.database(), next.db());
            const int number = getInstwandNumber(pasted[0]);
            EXPECT_GT(number, 0);
            EXPECT_EQ(std::count(numbers.begin(), numbers.end(), number), 0) << "the pasted wall has a number of its own";
            numbers.push_back(number);
            EXPECT_EQ(linkOf(pasted[1]), handleTextOf(pasted[0])) << "the pasted fitting follows the pasted wall";
            EXPECT_TRUE(linkOf(pasted[2]).empty()) << "no link into the drawing copied from: " << linkOf(pasted[2]);
        }
    }
    EXPECT_EQ(getInstwandNumber(wall), 1);
    EXPECT_EQ(linkOf(basin), handleTextOf(wall));
    // Pasted into the drawing copied from, the fitting pasted without its wall keeps it.
    washplanCommandWillStart(L"PASTECLIP");
    const std::vector<AcDbObjectId> back = pasteFromClipboard(AcGeMatrix3d::translation({0, 20000, 0}));
    washplanCommandEnded(L"PASTECLIP");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NE(getInstwandNumber(back[0]), 1);
    EXPECT_NE(getInstwandNumber(back[0]), 2);
    EXPECT_EQ(linkOf(back[1]), handleTextOf(back[0]));
    EXPECT_EQ(linkOf(back[2]), handleTextOf(other));
    EXPECT_EQ(linkOf(otherBasin), handleTextOf(other));
}

// A wall's pre-assembly setting is kept by its body's id; the copy made by the host carries it
// too, and a body without it reads as not pre-assembled (frames, weight warnings and the dialog
// read any other value as "pre-assembled").
TEST_F(WashplanTest, ACopyKeepsTheWallsPreAssemblySetting)
{
    // The host's settings store: a paste's values come through the clipboard's drawing.
    installDrawingSettingsInDrawings();
    GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
    double y = 0;
    for (const wchar_t* command : {L"COPY", L"MIRROR", L"PASTECLIP"}) {
        for (int preAssembly : {0, 1}) {
            for (bool preWall : {true, false}) {
                SCOPED_TRACE(testing::Message() << std::string(command, command + std::wcslen(command)) << " "
                                                << preAssembly << (preWall ? " pre-wall" : " corner unit"));
                y += 5000;
                AcDbObjectId wall;
                if (preWall) {
                    CVorwand source;
                    source.startPoint = AcGePoint3d(0, y, 0);
                    source.endPoint = AcGePoint3d(2000, y, 0);
                    source.length = source.lengthExact = 2000;
                    source.depth = 200;
                    for (double& h : source.height) h = 1200;
                    source.preAssembly = preAssembly;
                    source.assignNextNumber();
                    ASSERT_TRUE(source.computeOutline(true));
                    ASSERT_EQ(drawPreWall(source), 1);
                    wall = source.entityId;
                } else {
                    wall = corner({0, y, 0});
                    GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", preAssembly, 4, wall);
                }
                startCopy(command, {wall});
                const std::vector<AcDbObjectId> copies =
                    std::wcscmp(command, L"PASTECLIP") == 0 ? pasteFromClipboard(AcGeMatrix3d::translation({0, 2500, 0}))
                                                            : copyEntities({wall}, {0, 2500, 0});
                washplanCommandEnded(command);
                ASSERT_EQ(copies.size(), 1u);
                std::unique_ptr<CInstwand> copy(openInstwand(copies[0], 0));
                ASSERT_TRUE(copy);
                EXPECT_EQ(copy->preAssembly, preAssembly);
            }
        }
    }
    // A body that never had the setting (as copies made before) is not pre-assembled.
    const AcDbObjectId bare = copyEntities({corner({0, -5000, 0})}, {0, -3000, 0})[0];
    std::unique_ptr<CInstwand> read(openInstwand(bare, 0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->preAssembly, 0);
}

// An assembly plan puts its labels and viewports in paper space, after model space in the
// drawing order; a copy made then is still found, numbered and listed.
TEST_F(WashplanTest, ACopyMadeAfterAnAssemblyPlanIsNumbered)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    {
        AcDbObjectPointer<AcDbBlockTableRecord> paper(db()->paperSpaceId(), AcDb::kForWrite);
        ASSERT_EQ(paper.openStatus(), Acad::eOk);
        auto* made = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0));
        AcDbObjectPointer<AcDbLine> line;
        line.acquire(made);
        AcDbObjectId label;
        ASSERT_EQ(paper->appendAcDbEntity(label, line.object()), Acad::eOk);
    }
    washplanCommandWillStart(L"MIRROR");
    selectForCommand({wall});
    const std::vector<AcDbObjectId> copies = copyEntities({wall}, {0, 5000, 0});
    washplanCommandEnded(L"MIRROR");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(getInstwandNumber(copies[0]), 2);
    EXPECT_NE(layerOfEntity(copies[0]).find(L"_02_"), std::wstring::npos) << layerOfEntity(copies[0]);
}

// The host's copy (COPY, MIRROR, PASTECLIP): the selection deep-cloned at once, as the host
// does, or (as an older host did) each entity cloned and appended alone; then moved.
std::vector<AcDbObjectId> hostCopies(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                     const AcGeMatrix3d& move, bool deep)
{
    std::vector<AcDbObjectId> copies;
    if (deep) {
        AcDbObjectIdArray sources;
        for (const AcDbObjectId& id : ids) sources.append(id);
        AcDbIdMapping map;
        EXPECT_EQ(db->deepCloneObjects(sources, db->modelSpaceId(), map), Acad::eOk);
        for (const AcDbObjectId& id : ids) {
            AcDbIdPair pair(id, AcDbObjectId::kNull, false);
            if (map.compute(pair) && pair.isCloned()) copies.push_back(pair.value());
        }
    } else {
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<AcDbEntity> original(id, AcDb::kForRead);
            if (original.openStatus() != Acad::eOk) continue;
            AcDbEntity* copy = static_cast<AcDbEntity*>(original->clone());
            original.close();
            copies.push_back(ObjektEinfuegen(copy));
        }
    }
    for (const AcDbObjectId& id : copies) {
        AcDbObjectPointer<AcDbEntity> copy(id, AcDb::kForWrite);
        if (copy.openStatus() == Acad::eOk) copy->transformBy(move);
    }
    return copies;
}

// The copies the command makes: a paste brings back the clipboard's contents (a deep clone
// into another drawing whichever way the host copies within one).
std::vector<AcDbObjectId> copiesBy(const wchar_t* command, AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                   const AcGeMatrix3d& move, bool deep)
{
    if (std::wcscmp(command, L"PASTECLIP") == 0) return pasteFromClipboard(move);
    return hostCopies(db, ids, move, deep);
}

AcGeMatrix3d placementOf(const wchar_t* command, double y)
{
    return std::wcscmp(command, L"MIRROR") == 0
               ? AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, y + 1000, 0), AcGeVector3d::kYAxis))
               : AcGeMatrix3d::translation(AcGeVector3d(0, 2500, 0));
}

// Every kind of object that keeps values per object, copied, mirrored and pasted with the host's
// commands: the copy has exactly the settings the table of kept values says (carried: the
// source's value; its own: another value; dropped: none).
TEST_F(WashplanTest, ACopyKeepsExactlyTheValuesTheTableSays)
{
    installDrawingSettingsInDrawings();
    GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    double y = 0;
    for (bool deep : {true, false}) {
        for (const wchar_t* command : {L"COPY", L"MIRROR", L"PASTECLIP"}) {
            SCOPED_TRACE(std::string(command, command + std::wcslen(command)) + (deep ? " deep clone" : " clone"));
            y += 10000;
            CVorwand source;
            source.startPoint = AcGePoint3d(0, y, 0);
            source.endPoint = AcGePoint3d(2000, y, 0);
            source.length = source.lengthExact = 2000;
            source.depth = 200;
            for (double& h : source.height) h = 1200;
            source.preAssembly = 1;
            source.assignNextNumber();
            ASSERT_TRUE(source.computeOutline(true));
            ASSERT_EQ(drawPreWall(source), 1);
            // The source of each kind the table names, by its class.
            std::map<std::wstring, AcDbObjectId> sources;
            sources[L"AcDbPolyFaceMesh"] = source.entityId;
            sources[L"AcDbBlockReference"] = fitting(source.entityId, {500, y - 100, 300});
            sources[L"AcDbViewport"] = ObjektEinfuegen(new AcDbViewport());
            sources[L"AcDbAlignedDimension"] = ObjektEinfuegen(new AcDbAlignedDimension(
                AcGePoint3d(0, y, 0), AcGePoint3d(2000, y, 0), AcGePoint3d(0, y - 500, 0), L"2000"));
            sources[L"nvkDbLabel"] = ObjektEinfuegen(new nvkDbLabel());
            for (const KeptValueRow& value : washplanKeptObjectValues()) {
                if (value.store != KeptStore::kSetting || value.rule == KeptRule::kOwnValue) continue;
                const AcDbObjectId id = sources[value.objectClass];
                ASSERT_FALSE(id.isNull());
                if (value.type == KeptValueType::kText)
                    vars->make_set(value.name, std::wstring(L"key ") + value.name, VST_OBJECT, id);
                else
                    vars->make_set(value.name, 2, VST_OBJECT, id);
            }
            std::vector<AcDbObjectId> selected;
            for (const auto& [kind, id] : sources) selected.push_back(id);

            startCopy(command, selected);
            const std::vector<AcDbObjectId> copies = copiesBy(command, db(), selected, placementOf(command, y), deep);
            washplanCommandEnded(command);
            ASSERT_EQ(copies.size(), selected.size());
            std::map<std::wstring, AcDbObjectId> copyOf;
            std::size_t k = 0;
            for (const auto& entry : sources) copyOf[entry.first] = copies[k++];

            for (const KeptValueRow& value : washplanKeptObjectValues()) {
                if (value.store != KeptStore::kSetting) continue;
                SCOPED_TRACE(std::string(value.name, value.name + std::wcslen(value.name)));
                const AcDbObjectId from = sources[value.objectClass], to = copyOf[value.objectClass];
                std::wstring fromText, toText;
                int fromNumber = 0, toNumber = 0;
                const bool isText = value.type == KeptValueType::kText;
                const bool hadIt = isText ? vars->get(value.name, fromText, VST_OBJECT, from)
                                          : vars->get(value.name, fromNumber, VST_OBJECT, from);
                const bool hasIt = isText ? vars->get(value.name, toText, VST_OBJECT, to)
                                          : vars->get(value.name, toNumber, VST_OBJECT, to);
                ASSERT_TRUE(hadIt) << "the source keeps its value";
                switch (value.rule) {
                case KeptRule::kCarries:
                    EXPECT_TRUE(hasIt);
                    EXPECT_EQ(toText, fromText);
                    EXPECT_EQ(toNumber, fromNumber);
                    break;
                case KeptRule::kOwnValue:
                    EXPECT_TRUE(hasIt);
                    EXPECT_NE(toNumber, fromNumber);
                    EXPECT_EQ(toNumber, getInstwandNumber(to)) << "the copy's own number";
                    break;
                case KeptRule::kDrops:
                    EXPECT_FALSE(hasIt);
                    break;
                case KeptRule::kFollowsCopies:
                case KeptRule::kTranslates:
                    ADD_FAILURE() << "no setting of Washplan holds ids";
                    break;
                }
            }
        }
    }
}

// A profile keeps the handle of its item-number label: a copy names the copy of the label when
// the label was copied along, and no label when it was not; the original keeps its own.
TEST_F(WashplanTest, ACopiedProfileNamesOnlyALabelCopiedAlong)
{
    installDrawingSettingsInDrawings();
    db()->registerApplication(L"NORVAK_POSKREIS");
    double y = 0;
    for (bool deep : {true, false}) {
        for (const wchar_t* command : {L"COPY", L"MIRROR", L"PASTECLIP"}) {
            for (bool labelToo : {true, false}) {
                SCOPED_TRACE(std::string(command, command + std::wcslen(command)) + (deep ? " deep clone" : " clone") +
                             (labelToo ? ", label copied along" : ", label left behind"));
                y += 10000;
                const AcDbObjectId wall = corner({0, y, 0});
                const AcDbObjectId profile = fitting(wall, {300, y + 300, 800});
                const AcDbObjectId label = line({300, y + 300, 0}, {600, y + 600, 0});
                RESBUFCLASS circle;
                circle.AddString(1001, L"NORVAK_POSKREIS");
                circle.AddInt(1071, 1);
                circle.AddString(1005, handleTextOf(label).c_str());
                ASSERT_EQ(circle.attachTo(profile), Acad::eOk);
                std::vector<AcDbObjectId> selected = {profile};
                if (labelToo) selected.push_back(label);

                startCopy(command, selected);
                const std::vector<AcDbObjectId> copies =
                    copiesBy(command, db(), selected, placementOf(command, y), deep);
                washplanCommandEnded(command);
                ASSERT_EQ(copies.size(), selected.size());
                RESBUFCLASS copied, kept;
                const bool named = copied.readFrom(copies[0], L"NORVAK_POSKREIS");
                EXPECT_EQ(named, labelToo);
                if (labelToo) EXPECT_EQ(copied.FindString(1005), handleTextOf(copies[1]));
                ASSERT_TRUE(kept.readFrom(profile, L"NORVAK_POSKREIS"));
                EXPECT_EQ(kept.FindString(1005), handleTextOf(label)) << "the original keeps its label";
            }
        }
    }
}

// A wall copied away from the wall it was mitred with ends square, body and joins alike; two
// mitred walls copied together keep their mitre.
TEST_F(WashplanTest, ACopyOfAMitredWallEndsSquareUnlessItsNeighbourCameAlong)
{
    auto draw = [](CVorwand& wall, const AcGePoint3d& start, const AcGePoint3d& end) {
        wall.formCode = 0;
        wall.startPoint = start;
        wall.endPoint = end;
        wall.length = wall.lengthExact = start.distanceTo(end);
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        wall.assignNextNumber();
        ASSERT_TRUE(wall.computeOutline(true));
        ASSERT_EQ(joinPreWall(wall), 1);
        ASSERT_EQ(drawPreWall(wall), 1);
    };
    const struct {
        const char* name;
        bool bothCopied;
        double extension;  // the start extension of the second wall's copy
    } cases[] = {{"the mitred wall alone", false, 0.0}, {"both walls", true, -200.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_drawing.reset();
        m_drawing = std::make_unique<TestDrawing>();
        GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
        roomCorner();
        CVorwand first, second;
        draw(first, {2000, 0, 0}, {0, 0, 0});
        draw(second, {0, 0, 0}, {0, 2000, 0});
        ASSERT_NEAR(second.startExtension, -200.0, 1e-6);
        std::vector<AcDbObjectId> selected = {second.entityId};
        if (c.bothCopied) {
            // The first wall was drawn again with its mitre: its body now.
            const std::vector<AcDbObjectId> bodies = selectAllWallBodies();
            for (const AcDbObjectId& id : bodies)
                if (id != second.entityId) selected.insert(selected.begin(), id);
        }
        washplanCommandWillStart(L"COPY");
        selectForCommand(selected);
        copyEntities(selected, {5000, 5000, 0});
        washplanCommandEnded(L"COPY");
        CVorwand stored, joined;
        ASSERT_EQ(selectVorwandAt(stored, AcGePoint3d(5100, 6000, 0), 0), 1);
        ASSERT_EQ(selectVorwandAt(joined, AcGePoint3d(5100, 6000, 0), 1), 1);
        EXPECT_NEAR(stored.startExtension, c.extension, 1e-6);
        EXPECT_NEAR(joined.startExtension, c.extension, 1e-6);
    }
}

// A copy, mirror or paste that puts a pre-wall where another already stands is named in one
// warning with the wall it meets (the host made the copy, so it stays); one put beside is not.
TEST_F(WashplanTest, ACopyThatSharesItsSpaceWithAnotherPreWallIsNamed)
{
    enum class Named { None, InLine, Body };
    const struct {
        const char* name;
        const wchar_t* command;
        AcGeMatrix3d transform;
        Named named;
    } cases[] = {
        {"copied onto itself", L"COPY", AcGeMatrix3d::kIdentity, Named::InLine},
        {"copied half along its line", L"COPY", AcGeMatrix3d::translation({1000, 0, 0}), Named::InLine},
        {"copied 100 into the room", L"COPY", AcGeMatrix3d::translation({0, 100, 0}), Named::Body},
        {"copied end to end", L"COPY", AcGeMatrix3d::translation({2000, 0, 0}), Named::None},
        {"copied across the room", L"COPY", AcGeMatrix3d::translation({0, 5000, 0}), Named::None},
        {"mirrored about its middle", L"MIRROR",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis)), Named::InLine},
        {"mirrored across the room", L"MIRROR",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 3000, 0), AcGeVector3d::kYAxis)), Named::None},
        {"pasted in place", L"PASTECLIP", AcGeMatrix3d::kIdentity, Named::InLine},
        {"pasted across the room", L"PASTECLIP", AcGeMatrix3d::translation({0, 5000, 0}), Named::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_drawing.reset();
        m_drawing = std::make_unique<TestDrawing>();
        GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
        roomCorner();
        CVorwand wall;
        wall.formCode = 0;
        wall.startPoint = AcGePoint3d(2000, 0, 0);
        wall.endPoint = AcGePoint3d(0, 0, 0);
        wall.length = wall.lengthExact = 2000;
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        wall.assignNextNumber();
        ASSERT_TRUE(wall.computeOutline(true));
        ASSERT_EQ(joinPreWall(wall), 1);
        ASSERT_EQ(drawPreWall(wall), 1);
        const AcDbObjectId source = wall.entityId;
        nvkMessageBoxes::clearRecords();
        startCopy(c.command, {source});
        std::vector<AcDbObjectId> copies;
        if (std::wstring(c.command) == L"PASTECLIP") {
            copies = pasteFromClipboard(c.transform);
        } else {
            AcDbEntity* copy = nullptr;
            {
                AcDbObjectPointer<AcDbEntity> body(source, AcDb::kForRead);
                ASSERT_EQ(body.openStatus(), Acad::eOk);
                copy = static_cast<AcDbEntity*>(body->clone());
            }
            copy->transformBy(c.transform);
            copies.push_back(ObjektEinfuegen(copy));
        }
        washplanCommandEnded(c.command);
        ASSERT_EQ(copies.size(), 1u);
        ASSERT_NE(getInstwandNumber(copies[0]), getInstwandNumber(source)) << "the copy was taken as one";
        std::vector<std::wstring> warnings;
        for (const nvkMessageBoxes::Record& box : nvkMessageBoxes::records())
            if (box.icon == L"warning") warnings.push_back(box.text);
        if (c.named == Named::None) {
            EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? std::wstring() : warnings[0]);
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        const std::wstring& text = warnings[0];
        EXPECT_NE(text.find(handleTextOf(copies[0])), std::wstring::npos) << text;
        EXPECT_NE(text.find(handleTextOf(source)), std::wstring::npos) << text;
        EXPECT_EQ(text.find(L"derselben Flucht") != std::wstring::npos, c.named == Named::InLine) << text;
        EXPECT_FALSE(copies[0].isErased()) << "the copy stays";
    }
}
