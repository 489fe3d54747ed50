// A group: an ordered list of entities of one drawing kept under a name in the group
// dictionary ("ACAD_GROUP" in the named-object dictionary). Anonymous groups are stored
// under "*A1", "*A2", ... numbered by the drawing. Erased members stay listed (so undo
// of the erase brings them back) but are skipped by every query, and a saved drawing
// keeps only the members that are still there.
#pragma once

#include <string>
#include <vector>

#include "AcDbObject.h"

class AcRxClass;

class AcDbGroup : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbGroup);
    static constexpr Adesk::Int32 kVersion = 1;

    AcDbGroup();
    explicit AcDbGroup(const wchar_t* description, bool selectable = true);

    // The key of the group in its dictionary (or the name it was given while not stored).
    std::wstring name() const;
    const std::wstring& description() const { return m_description; }
    Acad::ErrorStatus setDescription(const wchar_t* description);
    bool isSelectable() const { return m_selectable; }
    Acad::ErrorStatus setSelectable(bool selectable);
    bool isAnonymous() const { return m_anonymous; }

    // Members in group order. append refuses the null id, an id already in the group
    // (eDuplicateKey) and an id of another drawing (eInvalidObjectId).
    Acad::ErrorStatus append(AcDbObjectId id);
    Acad::ErrorStatus append(const AcDbObjectIdArray& ids);
    Acad::ErrorStatus insertAt(Adesk::UInt32 index, AcDbObjectId id);
    Acad::ErrorStatus remove(AcDbObjectId id);
    Acad::ErrorStatus removeAt(Adesk::UInt32 index);
    Acad::ErrorStatus clear();
    // Only members that are not erased count.
    bool has(AcDbObjectId id) const;
    Adesk::UInt32 numEntities() const;
    Adesk::UInt32 allEntityIds(AcDbObjectIdArray& ids) const;
    std::vector<AcDbObjectId> entityIds() const;
    Acad::ErrorStatus getIndex(AcDbObjectId id, Adesk::UInt32& index) const;

    // Stores a new group in the database's group dictionary under name; null, empty or
    // "*" make it anonymous ("*A<n>", the next free number). A name already used by a
    // live group is refused with eDuplicateKey rather than replacing that group, and a
    // member of another drawing with eInvalidObjectId. On success the group stays open
    // for write (close it); on failure it is not resident.
    static Acad::ErrorStatus addToGroupDictionary(AcDbDatabase* database, AcDbGroup* group,
                                                  const wchar_t* name, AcDbObjectId& id);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

private:
    std::wstring m_name;
    std::wstring m_description;
    bool m_selectable = true;
    bool m_anonymous = false;
    std::vector<AcDbObjectId> m_ids;
};

// --- What the common CAD library builds its group helpers on ---

// A new group holding ids (in order), stored under name ("*" for anonymous). Answers the
// group's id, or null when the group dictionary cannot be opened for write or an id is
// refused (nothing is left behind then).
AcDbObjectId arxCreateGroup(AcDbDatabase* database, const AcDbObjectIdArray& ids, const wchar_t* name = L"*",
                            bool selectable = true);
// The live groups holding the entity, in dictionary order; with anonymousOnly only the
// "*" groups (those the system makes for its own assemblies, as opposed to the user's).
std::vector<AcDbObjectId> arxGroupsOfEntity(AcDbObjectId entityId, bool anonymousOnly = false);
// The first of them, or null.
AcDbObjectId arxFirstGroupOfEntity(AcDbObjectId entityId, bool anonymousOnly = false);
// The live members of a group in group order; with a class, only members of that class
// or derived from it.
std::vector<AcDbObjectId> arxGroupMembers(AcDbObjectId groupId, const AcRxClass* ofClass = nullptr);
