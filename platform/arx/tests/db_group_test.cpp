/*
 * Builds groups of entities in small databases and checks order, erasing, naming, lookup, refusal
 * and the way through a file or a filer. The helpers open an object, act on it and close it before
 * they return; tests pass ids around and open the object again when needed, since one left open
 * for write can block others. A group keeps its members in the order given, and an erased member
 * is hidden but keeps its place until a save drops it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbGroup.h"
#include "AcDbIdMapping.h"
#include "AcDbLine.h"
#include "DwgMemoryFiler.h"
#include "db_test_support.h"

namespace {

// Returns the null id if model space cannot be opened, as when a caller still holds it open for
// write. The new line passes to the database when appended, so it is closed and not deleted.
AcDbObjectId addLine(AcDbDatabase& db, double y)
{
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    auto* line = new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0));
    AcDbObjectId id;
    space->appendAcDbEntity(id, line);
    line->close();
    space->close();
    return id;
}

void setErased(AcDbObjectId id, bool erased)
{
    AcDbObject* object = nullptr;
    // The last argument lets erased objects be opened too; without it a line could be erased but
    // not brought back. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(object->erase(erased), Acad::eOk);
    object->close();
}

// Names come in the order of the dictionary's iterator, which the tests rely on. An empty result
// means either no groups or a dictionary that could not be opened. The iterator belongs to the
// caller and is deleted here.
std::vector<std::wstring> groupNames(AcDbDatabase& db)
{
    std::vector<std::wstring> names;
    AcDbDictionary* groups = nullptr;
    if (db.getGroupDictionary(groups, AcDb::kForRead) != Acad::eOk) return names;
    AcDbDictionaryIterator* it = groups->newIterator();
    for (; !it->done(); it->next()) names.push_back(it->name());
    delete it;
    groups->close();
    return names;
}

std::vector<AcDbObjectId> members(AcDbObjectId groupId)
{
    return arxGroupMembers(groupId);
}

TEST(Group, SurvivesSaveAndOpenWithMembersInOrderAndErasedMembersDropped)
{
    std::filesystem::path folder = makeTempFolder("group-save");
    std::filesystem::path path = folder / "groups.dwg";
    // Handles are compared instead of ids because an id belongs to its open database, while the
    // handle is stored with the object and survives into the second one.
    std::vector<AcDbHandle> handles;
    {
        AcDbDatabase db;
        AcDbObjectId a = addLine(db, 0), b = addLine(db, 1), c = addLine(db, 2);
        AcDbObjectIdArray ids;
        ids.append(c).append(a).append(b);  // group order is not drawing order
        AcDbObjectId groupId = arxCreateGroup(&db, ids, L"Steigleitung", false);
        ASSERT_FALSE(groupId.isNull());
        AcDbGroup* group = nullptr;
        ASSERT_EQ(acdbOpenObject(group, groupId, AcDb::kForWrite), Acad::eOk);
        group->setDescription(L"Strang 1");
        group->close();
        // Erased after the group was made, so the group goes into the save with three ids, c, a,
        // b, and only c and b may come out, in that order.
        setErased(a, true);
        for (AcDbObjectId id : {c, b}) {
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
            handles.push_back(object->getDbHandle());
            object->close();
        }
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    ASSERT_EQ(groupNames(db), std::vector<std::wstring>{L"Steigleitung"});
    AcDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForRead), Acad::eOk);
    AcDbObjectId groupId;
    ASSERT_EQ(groups->getAt(L"STEIGLEITUNG", groupId), Acad::eOk);
    groups->close();
    AcDbGroup* group = nullptr;
    ASSERT_EQ(acdbOpenObject(group, groupId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(group->name(), L"Steigleitung");
    EXPECT_EQ(group->description(), L"Strang 1");
    EXPECT_FALSE(group->isSelectable());
    EXPECT_FALSE(group->isAnonymous());
    std::vector<AcDbObjectId> ids = group->entityIds();
    group->close();
    ASSERT_EQ(ids.size(), 2u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, ids[i], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(object->getDbHandle(), handles[i]) << "member " << i;
        object->close();
    }
    std::filesystem::remove_all(folder);
}

TEST(Group, AnonymousGroupsAreNumberedAndTheDictionaryIsWalkedInOrder)
{
    AcDbDatabase db;
    AcDbObjectIdArray one, two;
    one.append(addLine(db, 0));
    two.append(addLine(db, 1));
    // The name "*" asks for a numbered name, and so does a null name below. The named group in
    // between uses up no number, which is why the next one is *A2.
    AcDbObjectId first = arxCreateGroup(&db, one, L"*");
    AcDbObjectId named = arxCreateGroup(&db, one, L"Pumpen");
    AcDbObjectId second = arxCreateGroup(&db, two, L"*");
    AcDbObjectId third = arxCreateGroup(&db, two, nullptr);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(groupNames(db), (std::vector<std::wstring>{L"*A1", L"*A2", L"*A3", L"Pumpen"}));
    AcDbGroup* group = nullptr;
    ASSERT_EQ(acdbOpenObject(group, second, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(group->name(), L"*A2");
    EXPECT_TRUE(group->isAnonymous());
    EXPECT_TRUE(group->isSelectable());
    group->close();

    // A second group of the same name is refused and the first one is left alone.
    EXPECT_TRUE(arxCreateGroup(&db, two, L"PUMPEN").isNull());
    EXPECT_EQ(members(named), std::vector<AcDbObjectId>{one[0]});

    // An erased group is gone from the walk; numbering goes on after the highest.
    setErased(first, true);
    EXPECT_EQ(groupNames(db), (std::vector<std::wstring>{L"*A2", L"*A3", L"Pumpen"}));
    EXPECT_EQ(arxGroupsOfEntity(one[0]), std::vector<AcDbObjectId>{named});
    AcDbObjectId fourth = arxCreateGroup(&db, one, L"*");
    ASSERT_EQ(acdbOpenObject(group, fourth, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(group->name(), L"*A4");
    group->close();
}

TEST(Group, ErasedMembersDropOutAndComeBackWithTheirErase)
{
    AcDbDatabase db;
    AcDbObjectId a = addLine(db, 0), b = addLine(db, 1), c = addLine(db, 2);
    AcDbObjectIdArray ids;
    ids.append(a).append(b).append(c);
    AcDbObjectId groupId = arxCreateGroup(&db, ids, L"Gruppe");
    setErased(b, true);
    AcDbGroup* group = nullptr;
    ASSERT_EQ(acdbOpenObject(group, groupId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(group->numEntities(), 2u);
    EXPECT_FALSE(group->has(b));
    AcDbObjectIdArray live;
    EXPECT_EQ(group->allEntityIds(live), 2u);
    EXPECT_EQ(live[0], a);
    EXPECT_EQ(live[1], c);
    // The index counts live members only: with b erased, c moves from 2 to 1. The 9 is a value the
    // call must replace.
    Adesk::UInt32 index = 9;
    EXPECT_EQ(group->getIndex(c, index), Acad::eOk);
    EXPECT_EQ(index, 1u);
    group->close();
    EXPECT_TRUE(arxGroupsOfEntity(b).empty());

    // Bringing b back restores it between a and c, not at the end, so the group must have kept its
    // id and place all along.
    setErased(b, false);
    EXPECT_EQ(members(groupId), (std::vector<AcDbObjectId>{a, b, c}));
    EXPECT_EQ(arxFirstGroupOfEntity(b), groupId);
}

TEST(Group, GroupsOfAnEntityAndMembersOfAClass)
{
    registerTestPart();
    {
        // The inner block ends the database, and with it the part, before the class is
        // unregistered below.
        AcDbDatabase db;
        AcDbObjectId line = addLine(db, 0);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* part = new TestPart();
        AcDbObjectId partId;
        space->appendAcDbEntity(partId, part);
        part->close();
        space->close();

        AcDbObjectIdArray both, onlyLine;
        both.append(line).append(partId);
        onlyLine.append(line);
        AcDbObjectId manifold = arxCreateGroup(&db, both, L"*");
        AcDbObjectId user = arxCreateGroup(&db, onlyLine, L"$Benutzer");  // sorts before "*A1"
        EXPECT_EQ(arxGroupsOfEntity(line), (std::vector<AcDbObjectId>{user, manifold}));
        EXPECT_EQ(arxFirstGroupOfEntity(line), user);
        EXPECT_EQ(arxFirstGroupOfEntity(line, true), manifold);
        EXPECT_EQ(arxGroupsOfEntity(line, true), std::vector<AcDbObjectId>{manifold});
        EXPECT_EQ(arxFirstGroupOfEntity(partId), manifold);
        EXPECT_EQ(arxGroupMembers(manifold, TestPart::desc()), std::vector<AcDbObjectId>{partId});
        EXPECT_EQ(arxGroupMembers(manifold, AcDbEntity::desc()), (std::vector<AcDbObjectId>{line, partId}));
        EXPECT_TRUE(arxFirstGroupOfEntity(AcDbObjectId::kNull).isNull());

        // Removing a member through the group.
        AcDbGroup* group = nullptr;
        ASSERT_EQ(acdbOpenObject(group, manifold, AcDb::kForWrite), Acad::eOk);
        // From {line, part}: the first remove leaves {part}, the second finds nothing, insertAt(0)
        // gives {line, part}, and removeAt(1) leaves {line}.
        EXPECT_EQ(group->remove(line), Acad::eOk);
        EXPECT_EQ(group->remove(line), Acad::eKeyNotFound);
        EXPECT_EQ(group->insertAt(0, line), Acad::eOk);
        EXPECT_EQ(group->removeAt(1), Acad::eOk);
        group->close();
        EXPECT_EQ(members(manifold), std::vector<AcDbObjectId>{line});
    }
    unregisterTestPart();
}

TEST(Group, RefusedMembersAndALockedDictionaryLeaveNoGroupBehind)
{
    AcDbDatabase db, other;
    AcDbObjectId here = addLine(db, 0);
    AcDbObjectId elsewhere = addLine(other, 0);
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> ids;
    };
    // Each list starts with a valid id, so a group that takes members one by one would have
    // content before the bad id is met; none of it may remain in the dictionary.
    const Case cases[] = {
        {"null id", {here, AcDbObjectId::kNull}},
        {"id twice", {here, here}},
        {"id of another drawing", {here, elsewhere}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectIdArray ids;
        for (const AcDbObjectId& id : c.ids) ids.append(id);
        EXPECT_TRUE(arxCreateGroup(&db, ids, L"*").isNull());
        EXPECT_TRUE(groupNames(db).empty());
    }

    // The group dictionary held open for write elsewhere: the result is the null id.
    AcDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
    AcDbObjectIdArray ids;
    ids.append(here);
    // Counting objects catches a group that was added to the database but could not be entered in
    // the dictionary.
    std::size_t objects = db.numberOfObjects();
    EXPECT_TRUE(arxCreateGroup(&db, ids, L"*").isNull());
    EXPECT_EQ(db.numberOfObjects(), objects);
    groups->close();
    EXPECT_FALSE(arxCreateGroup(&db, ids, L"*").isNull());
}

TEST(Group, ANewerRecordIsRefusedAndCopiesKeepErasedMembers)
{
    AcDbDatabase db;
    AcDbObjectId a = addLine(db, 0), b = addLine(db, 1);
    AcDbObjectIdArray ids;
    ids.append(a).append(b);
    AcDbObjectId groupId = arxCreateGroup(&db, ids, L"G");
    setErased(a, true);

    AcDbGroup* group = nullptr;
    ASSERT_EQ(acdbOpenObject(group, groupId, AcDb::kForRead), Acad::eOk);
    DwgMemoryFiler copy(AcDb::kCopyFiler, &db);
    group->dwgOutFields(&copy);
    DwgMemoryFiler newer(AcDb::kCopyFiler, &db);
    // The qualified call writes the base class's fields alone, and a version number raised by one
    // is then put by hand where the group's own would stand. The reader thus gets past the base
    // part and stops at the version.
    group->AcDbObject::dwgOutFields(&newer);
    newer.writeInt32(AcDbGroup::kVersion + 1);
    group->close();

    AcDbGroup fresh;
    copy.rewind();
    ASSERT_EQ(fresh.dwgInFields(&copy), Acad::eOk);
    // The line is brought back only after the read, so finding a here shows that the copy held its
    // id while it was erased. A save behaves otherwise and drops it.
    setErased(a, false);
    EXPECT_EQ(fresh.entityIds(), (std::vector<AcDbObjectId>{a, b}));

    newer.rewind();
    AcDbGroup refused;
    EXPECT_EQ(refused.dwgInFields(&newer), Acad::eNewerVersion);
    EXPECT_EQ(refused.numEntities(), 0u);
}

}  // namespace
