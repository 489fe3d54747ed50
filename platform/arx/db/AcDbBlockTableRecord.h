// A block definition (model space, paper space, named and anonymous blocks): its entities
// in definition order, its base point and its layout link.
#pragma once

#include <vector>

#include "IdListWalker.h"

#include "AcDbSymbolTableRecord.h"
#include "AcGePoint3d.h"

class AcDbEntity;
class AcDbBlockTableRecordIterator;

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);

    // Adds the entity to the database and to this block (open for write). The entity stays
    // open for write; the caller closes it.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity) { AcDbObjectId id; return appendAcDbEntity(id, entity); }
    // Iterates the entities in definition order, skipping erased ones by default.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // The entity ids in definition order, erased ones included.
    const std::vector<AcDbObjectId>& entityIds() const { return m_entities; }
    // Takes an entity out of the list (used when an entity changes its owner).
    bool removeEntityId(AcDbObjectId id);
    // Internal (undo): takes entities out of the list without a write open; the database
    // gives the block its change stamp. Answers how many were listed.
    std::size_t forgetEntityIds(const std::vector<AcDbObjectId>& ids);
    // Adds an entity already in the drawing to the end of the list (a drawing whose block
    // record was lost, being recovered); the caller makes this block its owner.
    Acad::ErrorStatus appendExistingEntityId(AcDbObjectId id);

    AcGePoint3d origin() const { return m_origin; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    bool isAnonymous() const;
    bool isLayout() const { return !m_layoutId.isNull() || isModelOrPaperSpace(); }
    bool isModelOrPaperSpace() const;
    AcDbObjectId getLayoutId() const { return m_layoutId; }
    Acad::ErrorStatus setLayoutId(AcDbObjectId id);
    bool isFromExternalReference() const { return !m_pathName.empty(); }
    bool isFromOverlayReference() const { return false; }
    const wchar_t* pathName() const { return m_pathName.c_str(); }
    Acad::ErrorStatus setPathName(const wchar_t* path);
    const wchar_t* comments() const { return m_comments.c_str(); }
    Acad::ErrorStatus setComments(const wchar_t* text);
    bool hasAttributeDefinitions() const;

    // Erasing a block definition erases the entities it owns (and un-erasing brings them back):
    // a saved entity must never name an owner the file does not hold.
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // Draws every visible, non-erased entity of the block.
    bool worldDraw(AcGiWorldDraw* worldDraw) override;
    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) override;

private:
    std::vector<AcDbObjectId> m_entities;
    AcGePoint3d m_origin;
    AcDbObjectId m_layoutId;
    std::wstring m_pathName;
    std::wstring m_comments;
};

class AcDbBlockTableRecordIterator {
public:
    AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipDeleted);
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
    Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool openErasedEntity = false) const;

private:
    IdListWalker m_walker;
};
