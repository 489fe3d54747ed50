// The installation-wall services: wall numbers, their layers and names, recognising and
// opening the wall of an entity, and deleting a wall with its parts.
#include "washplan_test_support.h"

#include <cwctype>

#include "AcDbIdMapping.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "WallLinkIndex.h"
#include "deletePtrArrayElements.h"
#include "brisok.h"
#include "CVorwand.h"

TEST(InstwandNumbers, TheNextNumberFillsTheFirstGap)
{
    // A repeated number uses up a place: {1, 1, 3} is expected to give 4 although no wall has
    // number 2, so a rewrite that looks for the smallest unused number would fail here. Values
    // below 1 are passed over, as {-1, 0, 1} gives 2.
    const struct {
        const char* name;
        std::vector<int> numbers;
        int next;
    } cases[] = {
        {"no walls", {}, 1},        {"gap at 3", {1, 2, 4}, 3}, {"no gap", {1, 2, 3}, 4},
        {"a number twice", {1, 1, 3}, 4}, {"no wall 1", {2, 3}, 1}, {"walls without number", {-1, 0, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextFreeNumber(c.numbers), c.next);
    }
}

TEST_F(WashplanTest, TheNumberOfAWallComesFromItsLayerItsSettingOrItsName)
{
    const AcDbObjectId onLayer = line({0, 0, 0}, {1, 0, 0}, L"EG_BAD_A_07_VWÄNDE_$OHNE$");
    // "XY" stands where the layer above has "07" and is no number, so the answer has to come from
    // IW_ID.
    const AcDbObjectId withId = line({0, 0, 0}, {1, 0, 0}, L"EG_BAD_A_XY_VWÄNDE_$OHNE$");
    GetNorvakVarsPtr()->set(L"IW_ID", 5, 4, withId);
    // Neither the layer nor IW_ID gives a number here, which leaves the 9 at the end of the name.
    const AcDbObjectId withName = line({0, 0, 0}, {1, 0, 0}, L"INSTWAND");
    GetNorvakVarsPtr()->set(L"IW_NAME", std::wstring(L"Installationswand 9"), 4, withName);
    const AcDbObjectId nothing = line({0, 0, 0}, {1, 0, 0}, L"INSTWAND");
    // A layer key beyond the numbers a wall can have (a hand-made or damaged layer) is no number:
    // cut to an int it would name another wall.
    const AcDbObjectId beyond = line({0, 0, 0}, {1, 0, 0}, L"EG_BAD_A_4294967297_VWÄNDE_$OHNE$");
    // 4294967297 is 2^32 + 1 and still fits 64 bits; 400 digits overflow a 64-bit integer and a
    // double as well, so this covers a parse that itself goes out of range.
    const AcDbObjectId manyDigits =
        line({0, 0, 0}, {1, 0, 0}, (L"EG_BAD_A_" + std::wstring(400, L'9') + L"_VWÄNDE_$OHNE$").c_str());
    // The same for a number in the name: cut to an int, 4294967297 would be wall 1.
    auto named = [&](const std::wstring& name) {
        const AcDbObjectId id = line({0, 0, 0}, {1, 0, 0}, L"INSTWAND");
        GetNorvakVarsPtr()->set(L"IW_NAME", name, 4, id);
        return id;
    };
    const AcDbObjectId nameBeyond = named(L"Installationswand 4294967297");
    const AcDbObjectId nameManyDigits = named(L"Installationswand " + std::wstring(400, L'9'));
    const struct {
        const char* name;
        AcDbObjectId id;
        int number;
    } cases[] = {{"plan-type key 07", onLayer, 7},     {"IW_ID", withId, 5},        {"IW_NAME", withName, 9},
                 {"none", nothing, -1},                 {"key past an int", beyond, -1}, {"400 digits", manyDigits, -1},
                 {"name past an int", nameBeyond, -1}, {"a name of 400 digits", nameManyDigits, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getInstwandNumber(c.id), c.number);
    }
    // IW_ID was never set on this entity by the test, so reading 9 instead of the default -1 shows
    // that the lookup above stored it.
    EXPECT_EQ(GetNorvakVarsPtr()->getInt(L"IW_ID", -1, 4, withName), 9) << "the number read from the name is kept";

    // Bodies numbered 1, 1 and 3 give 4.
    for (int n : {1, 1, 3}) {
        // A right-angled corner: two sides of 1000 and the third 1000 times the square root of 2,
        // about 1414.21. Both units numbered 1 stand at x = 2000, the one numbered 3 at x = 6000.
        CEcke unit;
        unit.formCode = 5;
        unit.origin = AcGePoint3d(n * 2000.0, 0, 0);
        unit.dirB = AcGeVector3d::kXAxis;
        unit.sideA = unit.sideB = 1000;
        unit.sideC = 1414.2135623730951;
        unit.height = 1000;
        unit.setNumber(n);
        unit.computeGeometry(true);
        ASSERT_EQ(drawCornerUnit(unit), 1);
    }
    EXPECT_EQ(findNextInstwandNumber(), 4);
}

TEST_F(WashplanTest, LayersAndNamesOfAWall)
{
    CEcke unit;
    // Has to come before setNumber, which also fills wallName as the next lines check.
    EXPECT_EQ(unit.composeLayerName(L"A", L"VWÄNDE", true), L"") << "a wall without number has no layer";
    unit.setNumber(7);
    EXPECT_EQ(unit.wallName, L"Installationswand 7");
    // The layer pads the number to two digits, 7 to "07", while the wall's name keeps it plain.
    EXPECT_EQ(unit.composeLayerName(L"A", L"VWÄNDE", true), L"EG_BAD_A_07_VWÄNDE_$OHNE$");
    unit.storeyId = L"OG";
    EXPECT_EQ(unit.composeLayerName(L"S", L"BEFEST", true), L"OG_BAD_S_07_BEFEST_$OHNE$");
    EXPECT_EQ(unit.getDisplayName(), L"Installationswand 7") << "no body yet: the name";

    const struct {
        const char* name;
        const wchar_t* plant;
        const wchar_t* expected;
    } cases[] = {{"plant key", L"K", L"Installationswand K-7"}, {"no plant", L"..", L"Installationswand 7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The plant is read from the layer of the unit's body, so each case gives the unit a new
        // entity: "EG_K_A_07" yields "K-7", and ".." counts as no plant.
        unit.entityId = line({0, 0, 0}, {1, 0, 0}, (std::wstring(L"EG_") + c.plant + L"_A_07_VWÄNDE_$OHNE$").c_str());
        EXPECT_EQ(unit.getDisplayName(), c.expected);
    }
}

TEST_F(WashplanTest, TheWallOfAnEntityIsOpenedAsItsKind)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    const AcDbObjectId part = fitting(wall, {100, 100, 0});
    const AcDbObjectId unlinked = line({0, 0, 0}, {5, 5, 0});
    RESBUFCLASS zero;
    zero.AddString(1001, L"NORVAK_IwEinricht");
    zero.AddString(1005, L"0");
    zero.attachTo(unlinked);
    // A wall body answers with itself, a part with the wall its link names.
    EXPECT_EQ(getInstwandIdOfEntity(wall), wall);
    EXPECT_EQ(getInstwandIdOfEntity(part), wall);
    EXPECT_TRUE(getInstwandIdOfEntity(unlinked).isNull()) << "a link \"0\" names no wall";

    // Opened through the part, so the wall has to be found by the link before its kind is decided.
    CInstwand* opened = openInstwand(part, 0);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(asEcke(opened), nullptr);
    EXPECT_EQ(asVorwand(opened), nullptr);
    EXPECT_EQ(opened->wallNumber, 1);
    std::vector<AcDbObjectId> linked;
    // The pattern "*" accepts a block of any name, so the count of 1 is the fitting alone.
    EXPECT_EQ(opened->findLinkedObjects([](AcDbObjectId id) { return isBlockReferenceNamed(id, L"*"); }, linked), 1);
    // The null entry checks that the helper copes with one. The call also frees the opened wall,
    // so opened must not be used after it.
    std::vector<CInstwand*> walls = {opened, nullptr};
    deletePtrArrayElements(walls);
    EXPECT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0], nullptr);

    // A body without wall data is no wall; opening it or reading its form shows nothing (the
    // commands that act on a picked wall say so).
    nvkMessageBoxes::clearRecords();
    const AcDbObjectId bare = meshWithoutWallData();
    EXPECT_EQ(openInstwand(bare, 0), nullptr);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_EQ(readInstwandForm(bare), -1);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(WashplanTest, DeletingAWallTakesItsLinkedPartsOnly)
{
    const AcDbObjectId wall = corner({0, 0, 0});
    const AcDbObjectId other = corner({3000, 0, 0});
    const AcDbObjectId fastening = fitting(wall, {100, 100, 0}, L"S", L"BEFEST");
    const AcDbObjectId accessory = fitting(wall, {200, 100, 0}, L"S", L"BTZUB");
    // Same layer parts as the fastening but linked to the other wall: only the link can spare it.
    const AcDbObjectId foreign = fitting(other, {3100, 100, 0}, L"S", L"BEFEST");
    const AcDbObjectId furniture = fitting(wall, {300, 100, 0}, L"A", L"MOEBEL");  // no wall part's layer
    // The counter runs on across calls, so the test compares the difference: one clean-up for the
    // whole deletion, not one for each part.
    const int runs = brisokRunCount();
    EXPECT_EQ(deleteWall(wall), 1);
    EXPECT_FALSE(furniture.isErased());
    EXPECT_TRUE(wall.isErased());
    EXPECT_TRUE(fastening.isErased());
    EXPECT_TRUE(accessory.isErased());
    EXPECT_FALSE(foreign.isErased());
    EXPECT_FALSE(other.isErased());
    EXPECT_EQ(brisokRunCount(), runs + 1);
}

// The link index answers what a scan of the whole drawing would, after every kind of change
// made once it was built: new links, links moved to another wall, erase, copy and undo.
TEST_F(WashplanTest, TheLinkIndexFollowsEveryChangeOfTheDrawing)
{
    const AcDbObjectId first = corner({0, 0, 0});
    const AcDbObjectId second = corner({5000, 0, 0});
    const std::wstring firstHandle = handleTextOf(first), secondHandle = handleTextOf(second);
    const AcDbObjectId kept = fitting(first, {100, 100, 0});
    EXPECT_EQ(linkedEntitiesOf(firstHandle), std::vector<AcDbObjectId>{kept}) << "built on the first question";

    // The index exists by now, so these two can only reach it through the reactor's notes. The
    // second is linked to the other wall before the next query and is read once, with its final
    // link.
    const AcDbObjectId added = fitting(first, {200, 100, 0});
    const AcDbObjectId moved = fitting(first, {300, 100, 0});
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, secondHandle.c_str());
    link.attachTo(moved);
    EXPECT_EQ(linkedEntitiesOf(firstHandle), (std::vector<AcDbObjectId>{kept, added}));
    EXPECT_EQ(linkedEntitiesOf(secondHandle), std::vector<AcDbObjectId>{moved});
    std::wstring lower = secondHandle;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_EQ(linkedEntitiesOf(lower), std::vector<AcDbObjectId>{moved}) << "a handle in any case";

    // Erased inside an undo group, then the group undone: the part comes back.
    db()->beginUndoGroup();
    {
        // The inner scope closes the part before the undo group ends and before the queries open
        // it again.
        AcDbObjectPointer<AcDbEntity> part(added, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        part->erase();
    }
    // This part is already indexed under the first wall. Its old entry stays there until the next
    // query for that wall finds the link changed and drops it.
    link.attachTo(kept);
  // moved to the second wall in the same step
    db()->endUndoGroup();
    EXPECT_EQ(linkedEntitiesOf(firstHandle), std::vector<AcDbObjectId>{});
    EXPECT_EQ(linkedEntitiesOf(secondHandle), (std::vector<AcDbObjectId>{kept, moved}));
    // No command starts here, so commandWillStart does not mark the index. The rebuild rests on
    // the undo group count falling below the one the two queries above stored; without those
    // queries this path would not be tested.
    ASSERT_TRUE(db()->undoLastGroup());
    EXPECT_EQ(linkedEntitiesOf(firstHandle), (std::vector<AcDbObjectId>{kept, added}));
    EXPECT_EQ(linkedEntitiesOf(secondHandle), std::vector<AcDbObjectId>{moved});

    // A copy carries the link of its original.
    AcDbObjectIdArray sources;
    sources.append(kept);
    AcDbIdMapping map;
    ASSERT_EQ(db()->deepCloneObjects(sources, db()->modelSpaceId(), map), Acad::eOk);
    // The pair goes in with only the original's id; compute fills in the id of its copy.
    AcDbIdPair pair(kept, AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(pair));
    // The copy was created last and so has the highest handle, which puts it at the end.
    EXPECT_EQ(linkedEntitiesOf(firstHandle), (std::vector<AcDbObjectId>{kept, added, pair.value()}));
    // Empty text returns before the index is touched, while an unknown handle is looked up and not
    // found.
    EXPECT_TRUE(linkedEntitiesOf(L"").empty());
    EXPECT_TRUE(linkedEntitiesOf(L"FFFFF").empty());
}
