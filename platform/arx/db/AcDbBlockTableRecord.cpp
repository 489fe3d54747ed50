/*
 * Keeps a block's contents as an ordered list of entity ids and appends, iterates, draws, erases
 * and files by walking that list. The entities belong to the database, and the block reaches them
 * through their ids. An append goes to the database first, which gives the entity its id, and then
 * sets owner, defaults and list entry. Code that edits m_entities also has to report it:
 * arxBlockEntityAppended for one id added at the end, arxBlockEntityListChanged for other changes.
 */
#include "AcDbBlockTableRecord.h"

#include <algorithm>
#include <cwchar>
#include <unordered_set>

#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTables.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "LookupIndexes.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, 25, 0, 0, BLOCK_RECORD, AcDb)

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity)
{
    // Cleared first, so a refused call leaves the caller with a null id and not a stale one.
    entityId = AcDbObjectId::kNull;
    if (!entity) return Acad::eInvalidInput;
    if (!isResident()) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (entity->isResident()) return Acad::eAlreadyInDb;
    AcDbDatabase* db = database();
    // From here the entity has an id and is open for write, which the setters below rely on. A
    // failure leaves the block's list as it was.
    Acad::ErrorStatus es = db->addAcDbObject(entityId, entity);
    if (es != Acad::eOk) return es;
    // No copy of the block's entity list for undo: undoing the append erases the new entity,
    // and an erased entity in the list is skipped as after ERASE. A copy per open would make
    // many appends to a large model space cost the square of its size.
    assertWriteEnabled(false, true);
    // Undo finds the block through this owner id when it takes an undone entity out of the list
    // again.
    entity->setOwnerId(objectId());
    // An entity without a layer or line type gets the drawing's defaults.
    if (entity->layerId().isNull() || entity->linetypeId().isNull()) {
        // Each missing value is filled on its own: an entity with a layer but no line type keeps
        // its layer and gets ByLayer.
        AcDbObjectId layer = entity->layerId().isNull() ? db->clayer() : entity->layerId();
        AcDbObjectId linetype = entity->linetypeId().isNull() ? db->byLayerLinetype() : entity->linetypeId();
        entity->setLayer(layer, false, true);
        entity->setLinetype(linetype, false);
    }
    if (entity->materialId().isNull()) entity->setMaterial(db->byLayerMaterial(), false);
    // Listed last, so that arxBlockEntityAppended runs when the entity already has its owner,
    // layer, line type and material.
    m_entities.push_back(entityId);
    arxBlockEntityAppended(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool skipDeleted) const
{
    assertReadEnabled();
    // The iterator takes the ids by value, so appending to or removing from the block during an
    // iteration does not disturb it, nor does it show there. The caller owns the iterator and
    // deletes it.
    iterator = new AcDbBlockTableRecordIterator(m_entities, skipDeleted);
    if (!atBeginning) iterator->start(false, skipDeleted);
    return Acad::eOk;
}

bool AcDbBlockTableRecord::removeEntityId(AcDbObjectId id)
{
    auto it = std::find(m_entities.begin(), m_entities.end(), id);
    if (it == m_entities.end()) return false;
    // Asserted after the search but before the change: a miss records nothing, and the state kept
    // for undo still holds the id.
    assertWriteEnabled();
    m_entities.erase(it);
    arxBlockEntityListChanged(this);
    return true;
}

std::size_t AcDbBlockTableRecord::forgetEntityIds(const std::vector<AcDbObjectId>& ids)
{
    if (ids.empty()) return 0;
    // With the ids in a hash set, one pass over the list is enough however many are to go.
    const std::unordered_set<AcDbObjectId> gone(ids.begin(), ids.end());
    const std::size_t before = m_entities.size();
    std::erase_if(m_entities, [&](const AcDbObjectId& id) { return gone.count(id) != 0; });
    if (m_entities.size() != before) arxBlockEntityListChanged(this);
    // With 5 ids listed and a request naming 2 of them and a stranger, 3 stay and the answer is 5
    // - 3 = 2.
    return before - m_entities.size();
}

Acad::ErrorStatus AcDbBlockTableRecord::appendExistingEntityId(AcDbObjectId id)
{
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // An id listed twice would be drawn and filed twice, so the whole list is searched before the
    // append.
    if (id.isNull() || std::find(m_entities.begin(), m_entities.end(), id) != m_entities.end()) return Acad::eInvalidInput;
    // Here the list is recorded for undo, unlike in appendAcDbEntity: no new object is made whose
    // undoing would take the id out again.
    assertWriteEnabled();
    m_entities.push_back(id);
    arxBlockEntityAppended(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin)
{
    assertWriteEnabled();
    m_origin = origin;
    return Acad::eOk;
}

bool AcDbBlockTableRecord::isAnonymous() const
{
    // "*U12" is anonymous, while a lone "*" is too short and "*Paper_Space3" counts as a space.
    return name().size() >= 2 && name()[0] == L'*' && !isModelOrPaperSpace();
}

bool AcDbBlockTableRecord::isModelOrPaperSpace() const
{
    // Compares the first 12 characters without regard to case, so numbered sheets such as
    // "*Paper_Space0" match too.
    return wcsncasecmp(name().c_str(), L"*Model_Space", 12) == 0 ||
           wcsncasecmp(name().c_str(), L"*Paper_Space", 12) == 0;
}

Acad::ErrorStatus AcDbBlockTableRecord::setLayoutId(AcDbObjectId id)
{
    assertWriteEnabled();
    m_layoutId = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const wchar_t* path)
{
    assertWriteEnabled();
    // Null or empty text also makes isFromExternalReference answer false, since that looks at
    // nothing but this path.
    m_pathName = path ? path : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(const wchar_t* text)
{
    assertWriteEnabled();
    m_comments = text ? text : L"";
    return Acad::eOk;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const
{
    AcRxClass* attributeDefinition = acrxFindClass(L"AcDbAttributeDefinition");
    if (!attributeDefinition) return false;
    for (const AcDbObjectId& id : m_entities) {
        // The id is tested before its slot is followed, and the object is read there directly, so
        // there is nothing to close.
        if (!id.isErased() && id.isValid() && arxSlotObject(id.slot())->isKindOf(attributeDefinition)) return true;
    }
    return false;
}

Adesk::UInt32 AcDbBlockTableRecord::setAttributes(AcGiDrawableTraits*)
{
    return kDrawableUsesNesting;
}

bool AcDbBlockTableRecord::worldDraw(AcGiWorldDraw* worldDraw)
{
    if (!worldDraw) return true;
    AcGiGeometry& geometry = worldDraw->geometry();
    for (const AcDbObjectId& id : m_entities) {
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened, such as an erased one, is passed over and the rest are
        // still drawn.
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (entity->visibility() == AcDb::kVisible) geometry.draw(entity);
        entity->close();
    }
    return true;
}

Acad::ErrorStatus AcDbBlockTableRecord::subErase(bool erasing)
{
    for (const AcDbObjectId& id : m_entities) {
        AcDbObject* entity = nullptr;
        // The last argument opens erased entities as well; without it, un-erasing the block could
        // not reach the ones to bring back.
        if (acdbOpenObject(entity, id, AcDb::kForWrite, true) != Acad::eOk) continue;
        if (entity->isErased() != erasing) entity->erase(erasing);
        entity->close();
    }
    return AcDbSymbolTableRecord::subErase(erasing);
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbSymbolTableRecord::dwgOutFields(filer);
    // The filing version, which dwgInFields checks before it reads on. The fields carry no tags,
    // so both methods have to keep the same order.
    filer->writeInt32(1);
    filer->writePoint3d(m_origin);
    filer->writeSoftPointerId(AcDbSoftPointerId(m_layoutId));
    filer->writeString(m_pathName);
    filer->writeString(m_comments);
    filer->writeInt32(static_cast<Adesk::Int32>(m_entities.size()));
    // Ownership ids for the entities, whereas the layout above is merely pointed at. The list goes
    // out whole, erased entities included.
    for (const AcDbObjectId& id : m_entities) filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    AcDbSoftPointerId layout;
    Adesk::Int32 count = 0;
    filer->readPoint3d(&m_origin);
    filer->readSoftPointerId(&layout);
    filer->readString(m_pathName);
    filer->readString(m_comments);
    filer->readInt32(&count);
    // dwgOutFields cannot write a negative count, so one is taken as a filing error and not as an
    // empty list.
    if (filer->filerStatus() != Acad::eOk || count < 0) return Acad::eFilerError;
    std::vector<AcDbObjectId> entities;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if (filer->readHardOwnershipId(&id) != Acad::eOk) return filer->filerStatus();
        // Null ids are dropped, so a count of 5 with one null among them gives a list of 4.
        if (!id.isNull()) entities.push_back(id);
    }
    // Layout and list are replaced after the last id was read, so a file that ends early leaves
    // both as they were.
    m_layoutId = layout;
    m_entities = std::move(entities);
    arxBlockEntityListChanged(this);
    return Acad::eOk;
}

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_walker(std::move(ids), skipDeleted)
{
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) { m_walker.start(atBeginning, skipDeleted); }

bool AcDbBlockTableRecordIterator::done() const { return m_walker.done(); }

void AcDbBlockTableRecordIterator::step(bool, bool skipDeleted) { m_walker.step(skipDeleted); }

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const
{
    // At the end of the list the caller's id stays untouched.
    if (done()) return Acad::eInvalidInput;
    id = m_walker.current();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErasedEntity) const
{
    entity = nullptr;
    if (done()) return Acad::eInvalidInput;
    // An iterator that does not skip erased entities can stop at one; opening it then needs
    // openErasedEntity.
    return acdbOpenObject(entity, m_walker.current(), mode, openErasedEntity);
}
