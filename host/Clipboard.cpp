#include "Clipboard.h"

#include <map>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbDictionary.h"
#include "AcDbExtents.h"
#include "AcDbGroup.h"
#include "AcDbIdMapping.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGeMatrix3d.h"
#include "DwgMemoryFiler.h"

namespace {

// The id of the record named like a record of another drawing, made (as a copy of its
// name and look) when the target has none. Null when the source record cannot be read.
AcDbObjectId layerNamedLike(AcDbObjectId foreignId, AcDbDatabase* target)
{
    AcDbLayerTableRecord* source = nullptr;
    if (acdbOpenObject(source, foreignId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    const wchar_t* name = nullptr;
    source->getName(name);
    std::wstring layerName = name ? name : L"";
    AcCmColor color = source->color();
    source->close();
    AcDbLayerTable* layers = nullptr;
    if (target->getLayerTable(layers, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (layers->getAt(layerName.c_str(), id) != Acad::eOk) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(layerName.c_str());
        record->setColor(color);
        if (layers->add(id, record) == Acad::eOk) {
            record->close();
        } else {
            delete record;
            id = AcDbObjectId::kNull;
        }
    }
    layers->close();
    return id;
}

AcDbObjectId linetypeNamedLike(AcDbObjectId foreignId, AcDbDatabase* target)
{
    AcDbLinetypeTableRecord* source = nullptr;
    if (acdbOpenObject(source, foreignId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    const wchar_t* name = nullptr;
    source->getName(name);
    std::wstring typeName = name ? name : L"";
    std::wstring comments = source->comments();
    std::vector<double> dashes = source->dashes();
    source->close();
    AcDbLinetypeTable* types = nullptr;
    if (target->getLinetypeTable(types, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (types->getAt(typeName.c_str(), id) != Acad::eOk) {
        auto* record = new AcDbLinetypeTableRecord();
        record->setName(typeName.c_str());
        record->setComments(comments.c_str());
        record->setDashes(dashes);
        if (types->add(id, record) == Acad::eOk) {
            record->close();
        } else {
            delete record;
            id = AcDbObjectId::kNull;
        }
    }
    types->close();
    return id;
}

// A clone made in another drawing still names the source drawing's layer, line type and
// material; it is pointed at the records of the same names in its own drawing.
void rehome(AcDbObjectId entityId, AcDbDatabase* target)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForWrite) != Acad::eOk) return;
    if (entity->layerId().database() != target) {
        AcDbObjectId layer = layerNamedLike(entity->layerId(), target);
        entity->setLayer(layer.isNull() ? target->layerZero() : layer, false, true);
    }
    if (entity->linetypeId().database() != target) {
        AcDbObjectId linetype = linetypeNamedLike(entity->linetypeId(), target);
        entity->setLinetype(linetype.isNull() ? target->byLayerLinetype() : linetype, false);
    }
    if (!entity->materialId().isNull() && entity->materialId().database() != target) {
        entity->setMaterial(target->byLayerMaterial(), false);
    }
    entity->close();
}

// The id translation after a clone into another drawing: ids of cloned objects become
// ids of their clones, other ids of the target drawing stay, and ids of other drawings
// (links to objects that were not copied) are dropped, so neither the clipboard nor the
// drawing pasted into ever holds, or saves, a link into another drawing.
void translateAcross(const AcDbIdMapping& idMap, AcDbDatabase* target)
{
    auto translate = [&idMap, target](const AcDbObjectId& id) {
        AcDbIdPair lookup(id, AcDbObjectId::kNull, false);
        if (idMap.compute(lookup) && lookup.isCloned()) return lookup.value();
        return id.database() == target ? id : AcDbObjectId::kNull;
    };
    for (const auto& [key, pair] : idMap.pairs()) {
        if (!pair.isCloned()) continue;
        AcDbObject* clone = nullptr;
        if (acdbOpenObject(clone, pair.value(), AcDb::kForWrite) != Acad::eOk) continue;
        // In-memory filers keep ids as they are, so ids of both drawings come back intact
        // and only the translation decides what they become.
        DwgMemoryFiler filer(AcDb::kIdXlateFiler, target);
        clone->dwgOutFields(&filer);
        filer.rewind();
        filer.setIdTranslator(translate);
        clone->dwgInFields(&filer);
        clone->close();
    }
}

// Deep clones the entities of one drawing into the model space of another (or the same)
// and answers (source, clone) pairs in the order of ids.
using ClonePairs = std::vector<std::pair<AcDbObjectId, AcDbObjectId>>;
ClonePairs cloneInto(AcDbDatabase* source, const std::vector<AcDbObjectId>& ids, AcDbDatabase* target)
{
    AcDbObjectIdArray sources;
    for (const AcDbObjectId& id : ids) {
        if (id.database() == source && !id.isErased()) sources.append(id);
    }
    ClonePairs clones;
    if (sources.isEmpty()) return clones;
    AcDbIdMapping idMap;
    idMap.setDestDb(target);
    idMap.setOrigDb(source);
    if (target == source) {
        if (source->deepCloneObjects(sources, target->modelSpaceId(), idMap) != Acad::eOk) return clones;
    } else if (source->deepCloneObjects(sources, target->modelSpaceId(), idMap, true) != Acad::eOk) {
        return clones;
    }
    for (const AcDbObjectId& id : sources) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, false);
        if (idMap.compute(pair) && pair.isCloned() && !pair.value().isNull()) clones.emplace_back(id, pair.value());
    }
    if (target != source) {
        // Layers and line types first: the translation then keeps them as the target's.
        for (const auto& [from, clone] : clones) rehome(clone, target);
        translateAcross(idMap, target);
    }
    return clones;
}

// Every group of the source whose live members were all copied gets an anonymous copy
// holding the copies, in the same order (the system keeps its assemblies in such groups).
void copyGroups(AcDbDatabase* source, const ClonePairs& clones, AcDbDatabase* target)
{
    std::map<AcDbObjectId, AcDbObjectId> cloneOf(clones.begin(), clones.end());
    AcDbDictionary* groups = nullptr;
    if (source->getGroupDictionary(groups, AcDb::kForRead) != Acad::eOk) return;
    std::vector<std::pair<AcDbObjectIdArray, bool>> copies;
    AcDbDictionaryIterator* it = groups->newIterator();
    for (; !it->done(); it->next()) {
        AcDbGroup* group = nullptr;
        if (acdbOpenObject(group, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        std::vector<AcDbObjectId> members = group->entityIds();
        bool selectable = group->isSelectable();
        group->close();
        AcDbObjectIdArray copied;
        for (const AcDbObjectId& member : members) {
            auto found = cloneOf.find(member);
            if (found == cloneOf.end()) break;
            copied.append(found->second);
        }
        if (!members.empty() && copied.length() == static_cast<int>(members.size())) {
            copies.emplace_back(copied, selectable);
        }
    }
    delete it;
    groups->close();
    for (const auto& [members, selectable] : copies) arxCreateGroup(target, members, L"*", selectable);
}

std::vector<AcDbObjectId> clonesOf(const ClonePairs& clones)
{
    std::vector<AcDbObjectId> ids;
    for (const auto& [from, clone] : clones) ids.push_back(clone);
    return ids;
}

}  // namespace

HostClipboard& HostClipboard::instance()
{
    // Never destroyed: the side drawing must not be torn down after the runtime's own
    // registries during exit.
    static HostClipboard* clipboard = new HostClipboard();
    return *clipboard;
}

void HostClipboard::clear()
{
    m_entities.clear();
    m_database.reset();
    m_basePoint = AcGePoint3d::kOrigin;
}

std::size_t HostClipboard::copy(AcDbDatabase* source, const std::vector<AcDbObjectId>& ids,
                                const AcGePoint3d& basePoint)
{
    if (!source) return 0;
    // A fresh side drawing each time: the earlier copy is replaced, not added to.
    auto side = std::make_unique<AcDbDatabase>(true, true);
    ClonePairs clones = cloneInto(source, ids, side.get());
    if (clones.empty()) return 0;
    copyGroups(source, clones, side.get());
    m_database = std::move(side);
    m_entities = clonesOf(clones);
    m_basePoint = basePoint;
    return m_entities.size();
}

std::vector<AcDbObjectId> HostClipboard::paste(AcDbDatabase* target, const AcGePoint3d& insertionPoint)
{
    if (!target || isEmpty()) return {};
    ClonePairs clones = cloneInto(m_database.get(), m_entities, target);
    copyGroups(m_database.get(), clones, target);
    std::vector<AcDbObjectId> pasted = clonesOf(clones);
    AcGeMatrix3d move = AcGeMatrix3d::translation(insertionPoint - m_basePoint);
    for (const AcDbObjectId& id : pasted) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (entity->transformBy(move) != Acad::eOk) entity->cancel();
        else entity->close();
    }
    return pasted;
}

AcGePoint3d clipboardDefaultBasePoint(const std::vector<AcDbObjectId>& ids)
{
    AcDbExtents all;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents extents;
        if (entity->getGeomExtents(extents) == Acad::eOk && extents.isValid()) all.addExt(extents);
        entity->close();
    }
    return all.isValid() ? all.minPoint() : AcGePoint3d::kOrigin;
}
