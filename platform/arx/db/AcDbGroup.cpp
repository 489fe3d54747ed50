/*
 * Keeps an ordered list of member ids under a given name or a generated anonymous key, and files,
 * audits and searches such groups. Erased members stay in m_ids: entityIds and has filter them out
 * for the queries, while append, insertAt and remove search the whole list. A new group is filled
 * while it has no drawing and then stored by addToGroupDictionary, which picks the key and checks
 * that the members belong to that drawing. arxCreateGroup runs that sequence, and the other arx
 * functions open groups for read to answer questions about membership.
 */
#include "AcDbGroup.h"

#include <algorithm>
#include <cwctype>

#include "AcDbAuditInfo.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcRxClass.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbGroup, AcDbObject, 25, 0, 0, GROUP, AcDb)

namespace {

// The number n of an anonymous key "*A<n>" (case-insensitive), or 0.
long anonymousNumber(const std::wstring& key)
{
    // "*A12" gives 1 and then 12, and "*a7" gives 7; "*A" is too short and "*A3x" fails on the x,
    // so both give 0.
    if (key.size() < 3 || key[0] != L'*' || std::towupper(key[1]) != L'A') return 0;
    long n = 0;
    for (std::size_t i = 2; i < key.size(); ++i) {
        // The limit is tested before the multiplication, so n reaches at most 100000000 * 10 + 9 =
        // 1000000009, which fits a 32-bit long; one more digit makes the key count as 0 instead of
        // overflowing.
        if (!std::iswdigit(key[i]) || n > 100000000) return 0;
        n = n * 10 + (key[i] - L'0');
    }
    return n;
}

}  // namespace

AcDbGroup::AcDbGroup() = default;

AcDbGroup::AcDbGroup(const wchar_t* description, bool selectable)
    : m_description(description ? description : L""), m_selectable(selectable)
{
}

std::wstring AcDbGroup::name() const
{
    assertReadEnabled();
    // The dictionary key wins: a rename through the dictionary shows here.
    AcDbDictionary* owner = nullptr;
    // A group without an owner, or whose owner cannot be opened or does not list it, falls through
    // to m_name.
    if (!ownerId().isNull() && acdbOpenObject(owner, ownerId(), AcDb::kForRead) == Acad::eOk) {
        std::wstring key;
        bool found = owner->nameAt(objectId(), key) == Acad::eOk;
        owner->close();
        if (found) return key;
    }
    return m_name;
}

Acad::ErrorStatus AcDbGroup::setDescription(const wchar_t* description)
{
    assertWriteEnabled();
    m_description = description ? description : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setSelectable(bool selectable)
{
    assertWriteEnabled();
    m_selectable = selectable;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::append(AcDbObjectId id)
{
    // The size is the end of the whole list, erased members included, so the new id lands last and
    // insertAt's checks apply to it.
    return insertAt(static_cast<Adesk::UInt32>(m_ids.size()), id);
}

Acad::ErrorStatus AcDbGroup::append(const AcDbObjectIdArray& ids)
{
    // All or nothing: a refused id leaves the group as it was.
    std::vector<AcDbObjectId> seen;
    for (const AcDbObjectId& id : ids) {
        if (id.isNull()) return Acad::eNullObjectId;
        // A group outside a drawing has no database to compare with; addToGroupDictionary makes
        // this check for it later.
        if (database() && id.database() != database()) return Acad::eInvalidObjectId;
        // seen catches repeats within ids itself: {a, b, a} is refused at the third entry even
        // when m_ids holds neither.
        if (std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end() ||
            std::find(seen.begin(), seen.end(), id) != seen.end())
            return Acad::eDuplicateKey;
        seen.push_back(id);
    }
    assertWriteEnabled();
    m_ids.insert(m_ids.end(), seen.begin(), seen.end());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::insertAt(Adesk::UInt32 index, AcDbObjectId id)
{
    if (id.isNull()) return Acad::eNullObjectId;
    if (database() && id.database() != database()) return Acad::eInvalidObjectId;
    if (index > m_ids.size()) return Acad::eInvalidInput;
    // Erased members are searched too; otherwise an id could be listed twice once its erase is
    // undone.
    if (std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end()) return Acad::eDuplicateKey;
    assertWriteEnabled();
    m_ids.insert(m_ids.begin() + index, id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::remove(AcDbObjectId id)
{
    // The whole list is searched, so an erased member can be removed by its id as well.
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) return Acad::eKeyNotFound;
    assertWriteEnabled();
    m_ids.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::removeAt(Adesk::UInt32 index)
{
    // The index counts live members, as allEntityIds lists them.
    std::vector<AcDbObjectId> live = entityIds();
    if (index >= live.size()) return Acad::eInvalidInput;
    // Going through the id turns the live position into the stored one: with a, an erased b and c,
    // index 1 means c, which sits at position 2 in m_ids. This relies on ids being unique in the
    // list.
    return remove(live[index]);
}

Acad::ErrorStatus AcDbGroup::clear()
{
    assertWriteEnabled();
    m_ids.clear();
    return Acad::eOk;
}

bool AcDbGroup::has(AcDbObjectId id) const
{
    assertReadEnabled();
    if (!id.isValid() || id.isErased()) return false;
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

std::vector<AcDbObjectId> AcDbGroup::entityIds() const
{
    assertReadEnabled();
    std::vector<AcDbObjectId> live;
    for (const AcDbObjectId& id : m_ids) {
        if (id.isValid() && !id.isErased()) live.push_back(id);
    }
    return live;
}

Adesk::UInt32 AcDbGroup::numEntities() const { return static_cast<Adesk::UInt32>(entityIds().size()); }

Adesk::UInt32 AcDbGroup::allEntityIds(AcDbObjectIdArray& ids) const
{
    ids.setLogicalLength(0);
    for (const AcDbObjectId& id : entityIds()) ids.append(id);
    return static_cast<Adesk::UInt32>(ids.length());
}

Acad::ErrorStatus AcDbGroup::getIndex(AcDbObjectId id, Adesk::UInt32& index) const
{
    // Positions count live members only, as removeAt does; index is left untouched when the id is
    // absent or erased.
    std::vector<AcDbObjectId> live = entityIds();
    auto it = std::find(live.begin(), live.end(), id);
    if (it == live.end()) return Acad::eKeyNotFound;
    index = static_cast<Adesk::UInt32>(it - live.begin());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::addToGroupDictionary(AcDbDatabase* database, AcDbGroup* group, const wchar_t* name,
                                                  AcDbObjectId& id)
{
    id = AcDbObjectId::kNull;
    if (!database || !group) return Acad::eInvalidInput;
    if (group->isResident()) return Acad::eAlreadyInDb;
    // Members gathered before the group had a drawing must all belong to this one.
    for (const AcDbObjectId& member : group->m_ids) {
        if (member.database() != database) return Acad::eInvalidObjectId;
    }
    AcDbDictionary* groups = nullptr;
    Acad::ErrorStatus es = database->getGroupDictionary(groups, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    std::wstring key = name ? name : L"";
    bool anonymous = key.empty() || key == L"*";
    if (anonymous) {
        long highest = 0;
        AcDbDictionaryIterator* it = groups->newIterator();
        // Numbering goes on from the highest key, so gaps are not filled: with *A1 and *A4 present
        // the new key is *A5.
        for (; !it->done(); it->next()) highest = std::max(highest, anonymousNumber(it->name()));
        delete it;
        do {
            // The key is also tested against the dictionary, because the scan counts a number
            // beyond its limit as 0 and would miss it.
            key = L"*A" + std::to_wstring(++highest);
        } while (groups->has(key.c_str()));
    } else if (groups->has(key.c_str())) {
        // The dictionary is open for write by now, so this early return has to close it too.
        groups->close();
        return Acad::eDuplicateKey;
    }
    group->m_name = key;
    group->m_anonymous = anonymous;
    es = groups->setAt(key.c_str(), group, id);
    groups->close();
    return es;
}

Acad::ErrorStatus AcDbGroup::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // Fields carry no tags, so their order and types must stay in step with dwgInFields.
    filer->writeInt32(kVersion);
    filer->writeString(m_name);
    filer->writeString(m_description);
    filer->writeBool(m_selectable);
    filer->writeBool(m_anonymous);
    // A saved drawing keeps only the members still there; copies and undo keep them all
    // so that undoing a member's erase finds it in its group again.
    std::vector<AcDbObjectId> members = filer->filerType() == AcDb::kFileFiler ? entityIds() : m_ids;
    filer->writeInt32(static_cast<Adesk::Int32>(members.size()));
    for (const AcDbObjectId& id : members) filer->writeHardPointerId(id);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbGroup::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kVersion, version)) != Acad::eOk) return es;
    std::wstring name, description;
    bool selectable = true, anonymous = false;
    Adesk::Int32 count = 0;
    filer->readString(name);
    filer->readString(description);
    filer->readBool(&selectable);
    filer->readBool(&anonymous);
    filer->readInt32(&count);
    // The count is checked before reserve so that a damaged one cannot ask for a huge allocation.
    // Everything is read into locals first, so a failure here or in the loop leaves the group's
    // own fields unchanged.
    if (filer->filerStatus() != Acad::eOk || count < 0 || count > 10000000) return Acad::eFilerError;
    std::vector<AcDbObjectId> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardPointerId id;
        if (filer->readHardPointerId(&id) != Acad::eOk) return Acad::eFilerError;
        // Null ids are dropped, so the list may end up shorter than count.
        if (!id.isNull()) ids.push_back(id);
    }
    m_name = name;
    m_description = description;
    m_selectable = selectable;
    m_anonymous = anonymous;
    m_ids = std::move(ids);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::audit(AcDbAuditInfo* auditInfo)
{
    Acad::ErrorStatus es = AcDbObject::audit(auditInfo);
    if (es != Acad::eOk || !auditInfo) return es;
    // Members whose objects no longer exist (a damaged file) are reported and dropped.
    std::vector<AcDbObjectId> kept;
    int lost = 0;
    for (const AcDbObjectId& id : m_ids) {
        // A member that is erased but still valid is kept, so undoing the erase finds it here.
        if (id.isValid()) kept.push_back(id);
        else ++lost;
    }
    if (lost == 0) return Acad::eOk;
    auditInfo->errorsFound(lost);
    auditInfo->printError(nullptr, (L"Group \"" + m_name + L"\": " + std::to_wstring(lost) + L" missing member(s)").c_str(),
                          nullptr, nullptr);
    // With five members of which two are invalid, two errors are reported; without fixing, all
    // five stay listed, and with fixing three remain and two errors count as fixed.
    if (!auditInfo->fixErrors()) return Acad::eLeftErrorsUnfixed;
    assertWriteEnabled();
    m_ids = std::move(kept);
    auditInfo->errorsFixed(lost);
    return Acad::eFixedAllErrors;
}

AcDbObjectId arxCreateGroup(AcDbDatabase* database, const AcDbObjectIdArray& ids, const wchar_t* name,
                            bool selectable)
{
    if (!database) return AcDbObjectId::kNull;
    auto* group = new AcDbGroup(L"", selectable);
    // Members first, while the group is not resident: a refused id leaves nothing behind.
    if (group->append(ids) != Acad::eOk) {
        delete group;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    if (AcDbGroup::addToGroupDictionary(database, group, name, id) != Acad::eOk) {
        delete group;
        return AcDbObjectId::kNull;
    }
    // Once stored, the group belongs to the database and is still open for write, so it is closed
    // here, not deleted as on the failure paths.
    group->close();
    return id;
}

std::vector<AcDbObjectId> arxGroupsOfEntity(AcDbObjectId entityId, bool anonymousOnly)
{
    std::vector<AcDbObjectId> found;
    AcDbDatabase* database = entityId.database();
    if (!database || entityId.isNull()) return found;
    AcDbDictionary* groups = nullptr;
    if (database->getGroupDictionary(groups, AcDb::kForRead) != Acad::eOk) return found;
    AcDbDictionaryIterator* it = groups->newIterator();
    for (; !it->done(); it->next()) {
        AcDbGroup* group = nullptr;
        if (acdbOpenObject(group, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        // has answers false for an erased entity, so asking about one gives an empty list.
        if (group->has(entityId) && (!anonymousOnly || group->isAnonymous())) found.push_back(it->objectId());
        group->close();
    }
    delete it;
    groups->close();
    return found;
}

AcDbObjectId arxFirstGroupOfEntity(AcDbObjectId entityId, bool anonymousOnly)
{
    std::vector<AcDbObjectId> groups = arxGroupsOfEntity(entityId, anonymousOnly);
    return groups.empty() ? AcDbObjectId::kNull : groups.front();
}

std::vector<AcDbObjectId> arxGroupMembers(AcDbObjectId groupId, const AcRxClass* ofClass)
{
    std::vector<AcDbObjectId> members;
    AcDbGroup* group = nullptr;
    if (acdbOpenObject(group, groupId, AcDb::kForRead) != Acad::eOk) return members;
    // The ids are copied out so that the group is closed again before any member is opened.
    std::vector<AcDbObjectId> ids = group->entityIds();
    group->close();
    for (const AcDbObjectId& id : ids) {
        // Without a class no member is opened, so one that cannot be opened for read is still
        // listed; with a class it is left out.
        if (!ofClass) {
            members.push_back(id);
            continue;
        }
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
        if (object->isKindOf(ofClass)) members.push_back(id);
        object->close();
    }
    return members;
}
