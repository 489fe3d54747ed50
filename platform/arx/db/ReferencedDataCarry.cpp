#include "ReferencedDataCarry.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbIdMapping.h"
#include "AcDbSymbolTable.h"
#include "AcRxClass.h"
#include "CrossDatabaseClone.h"
#include "DwgMemoryFiler.h"

namespace {

// Owner chains of data objects are short (dictionary, set, table, row); a longer one is a loop.
constexpr int kMaxChain = 32;

std::vector<std::pair<const AcRxClass*, ArxCounterpartFinder>>& finders()
{
    static std::vector<std::pair<const AcRxClass*, ArxCounterpartFinder>> registered;
    return registered;
}

ArxCounterpartFinder finderFor(const AcRxClass* cls)
{
    for (const auto& [ownerClass, finder] : finders()) {
        if (cls && cls->isDerivedFrom(ownerClass)) return finder;
    }
    return nullptr;
}

// Records the ids an object files, pointers and ownership apart.
class ReferenceCollector : public DwgMemoryFiler {
public:
    explicit ReferenceCollector(AcDbDatabase* database) : DwgMemoryFiler(AcDb::kIdFiler, database) {}
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override
    {
        if (!id.isNull()) owned.push_back(id);
        return DwgMemoryFiler::writeHardOwnershipId(id);
    }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override
    {
        if (!id.isNull()) owned.push_back(id);
        return DwgMemoryFiler::writeSoftOwnershipId(id);
    }
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override
    {
        if (!id.isNull()) pointed.push_back(id);
        return DwgMemoryFiler::writeHardPointerId(id);
    }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override
    {
        if (!id.isNull()) pointed.push_back(id);
        return DwgMemoryFiler::writeSoftPointerId(id);
    }

    std::vector<AcDbObjectId> owned;
    std::vector<AcDbObjectId> pointed;
};

ReferenceCollector collect(AcDbObjectId id)
{
    ReferenceCollector collector(id.database());
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return collector;
    object->dwgOutFields(&collector);
    // Never cloned along: deep clone gives the copy no extension dictionary.
    const AcDbObjectId extension = object->extensionDictionary();
    object->close();
    std::erase(collector.owned, extension);
    return collector;
}

bool mapped(const AcDbIdMapping& map, AcDbObjectId id)
{
    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
    return map.compute(pair) && pair.isCloned();
}

AcDbObjectId mappedValue(const AcDbIdMapping& map, AcDbObjectId id)
{
    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
    map.compute(pair);
    return pair.value();
}

// Marks a reference that found no place in the destination: translated to null.
void drop(AcDbIdMapping& map, AcDbObjectId id) { map.assign(AcDbIdPair(id, AcDbObjectId::kNull, true)); }

std::wstring keyIn(AcDbObjectId ownerId, AcDbObjectId childId)
{
    AcDbDictionary* owner = nullptr;
    std::wstring key;
    if (acdbOpenObject(owner, ownerId, AcDb::kForRead) != Acad::eOk) return key;
    owner->nameAt(childId, key);
    owner->close();
    return key;
}

// The destination owner's object for sourceChild: a dictionary entry of the same key, else
// what the owner class's finder names.
AcDbObjectId counterpart(AcDbObjectId destinationOwnerId, AcDbObjectId sourceOwnerId, AcDbObjectId sourceChildId)
{
    AcDbObject* owner = nullptr;
    if (acdbOpenObject(owner, destinationOwnerId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId found;
    if (auto* dictionary = AcDbDictionary::cast(owner)) {
        const std::wstring key = keyIn(sourceOwnerId, sourceChildId);
        if (key.empty() || dictionary->getAt(key.c_str(), found) != Acad::eOk || found.isErased()) found = AcDbObjectId();
    } else if (ArxCounterpartFinder finder = finderFor(owner->isA())) {
        AcDbObject* child = nullptr;
        if (acdbOpenObject(child, sourceChildId, AcDb::kForRead) == Acad::eOk) {
            found = finder(owner, child);
            child->close();
        }
    }
    owner->close();
    return found;
}

// Clones an object and everything it owns below the (open) destination owner; the new ids
// go to `made`. The clone's ownership ids are translated with the rest of the map.
AcDbObjectId cloneWithOwned(AcDbObjectId sourceId, AcDbObject* destinationOwner, AcDbIdMapping& map,
                            std::vector<AcDbObjectId>& made, int depth)
{
    if (depth > kMaxChain) return AcDbObjectId::kNull;
    const std::vector<AcDbObjectId> owned = collect(sourceId).owned;
    AcDbObject* source = nullptr;
    if (acdbOpenObject(source, sourceId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObject* clone = nullptr;
    const Acad::ErrorStatus es = source->deepClone(destinationOwner, clone, map, false);
    source->close();
    if (es != Acad::eOk || !clone) return AcDbObjectId::kNull;
    const AcDbObjectId cloneId = clone->objectId();
    made.push_back(cloneId);
    for (const AcDbObjectId& child : owned) {
        if (child.database() != sourceId.database() || child.isErased() || mapped(map, child)) continue;
        cloneWithOwned(child, clone, map, made, depth + 1);
    }
    clone->close();
    return cloneId;
}

// Stores an object of the destination under the key of the (open for write) dictionary.
bool enter(AcDbObjectId dictionaryId, const std::wstring& key, AcDbObjectId objectId)
{
    AcDbDictionary* dictionary = nullptr;
    if (key.empty() || acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite) != Acad::eOk) return false;
    AcDbObject* object = nullptr;
    bool entered = false;
    if (acdbOpenObject(object, objectId, AcDb::kForWrite) == Acad::eOk) {
        AcDbObjectId id;
        entered = dictionary->setAt(key.c_str(), object, id) == Acad::eOk;
        object->close();
    }
    dictionary->close();
    return entered;
}

// A block definition a carried object names: the destination's of that name, or a copy.
void carryBlock(AcDbIdMapping& map, AcDbObjectId blockId)
{
    const AcDbObjectId copy = arxBlockInDestination(map.destDb(), blockId);
    if (copy.isNull()) drop(map, blockId);
    else map.assign(AcDbIdPair(blockId, copy, true));
}

// Finds or makes the destination's counterpart of a data object of the source; new clones
// go to `made`.
void carry(AcDbIdMapping& map, AcDbObjectId referenced, std::vector<AcDbObjectId>& made)
{
    AcDbDatabase* origin = map.origDb();
    AcDbDatabase* destination = map.destDb();
    std::vector<AcDbObjectId> chain;  // referenced first, the entry of the named dictionary last
    for (AcDbObjectId id = referenced; !id.isNull(); ) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return;
        const bool entity = AcDbEntity::cast(object) != nullptr;
        const bool block = AcDbBlockTableRecord::cast(object) != nullptr;
        const bool symbolTable = AcDbSymbolTable::cast(object) != nullptr;
        const AcDbObjectId owner = object->ownerId();
        object->close();
        if (block && id == referenced) return carryBlock(map, id);
        // Entities and the other symbol tables' records are matched by the clones' own rules.
        if (entity || symbolTable || chain.size() > kMaxChain) return;
        chain.push_back(id);
        if (owner == origin->namedObjectsDictionaryId()) break;
        id = owner;
        if (id.isNull()) return;  // hangs below no dictionary of the drawing
    }
    if (chain.empty()) return;

    AcDbObjectId destinationOwner = destination->namedObjectsDictionaryId();
    AcDbObjectId sourceOwner = origin->namedObjectsDictionaryId();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const AcDbObjectId level = *it;
        if (mapped(map, level)) {
            destinationOwner = mappedValue(map, level);
            sourceOwner = level;
            if (destinationOwner.isNull()) return drop(map, referenced);
            continue;
        }
        const AcDbObjectId found = counterpart(destinationOwner, sourceOwner, level);
        if (!found.isNull()) {
            map.assign(AcDbIdPair(level, found, true));
            destinationOwner = found;
            sourceOwner = level;
            continue;
        }
        // Only a dictionary takes a new entry; other owners hold their objects their own way.
        const std::wstring key = keyIn(sourceOwner, level);
        AcDbObject* owner = nullptr;
        if (key.empty() || acdbOpenObject(owner, destinationOwner, AcDb::kForRead) != Acad::eOk) return drop(map, referenced);
        const bool adopts = AcDbDictionary::cast(owner) != nullptr;
        owner->close();
        if (!adopts) return drop(map, referenced);

        AcDbObject* source = nullptr;
        if (acdbOpenObject(source, level, AcDb::kForRead) != Acad::eOk) return drop(map, referenced);
        const bool container = source->isA() == AcDbDictionary::desc() && level != referenced;
        source->close();
        AcDbObjectId madeId;
        if (container) {
            // A plain dictionary on the way holds only what is carried into it.
            auto* dictionary = new AcDbDictionary();
            if (destination->addAcDbObject(madeId, dictionary) != Acad::eOk) {
                delete dictionary;
                return drop(map, referenced);
            }
            dictionary->close();
        } else {
            AcDbObject* parent = nullptr;
            if (acdbOpenObject(parent, destinationOwner, AcDb::kForWrite) != Acad::eOk) return drop(map, referenced);
            madeId = cloneWithOwned(level, parent, map, made, 0);
            parent->close();
        }
        if (madeId.isNull() || !enter(destinationOwner, key, madeId)) return drop(map, referenced);
        if (container) map.assign(AcDbIdPair(level, madeId, true));
        else break;  // the rest of the chain came with it
        destinationOwner = madeId;
        sourceOwner = level;
    }
    if (!mapped(map, referenced)) drop(map, referenced);
}

}  // namespace

void arxSetCounterpartFinder(const AcRxClass* ownerClass, ArxCounterpartFinder finder)
{
    if (!ownerClass) return;
    for (auto& entry : finders()) {
        if (entry.first == ownerClass) {
            entry.second = finder;
            return;
        }
    }
    finders().emplace_back(ownerClass, finder);
}

void arxCarryReferencedData(AcDbIdMapping& idMap)
{
    AcDbDatabase* origin = idMap.origDb();
    AcDbDatabase* destination = idMap.destDb();
    if (!origin || !destination || origin == destination) return;
    std::deque<AcDbObjectId> pending;
    for (const auto& [key, pair] : idMap.pairs()) {
        if (pair.isCloned() && !pair.value().isNull() && pair.value().database() == destination)
            pending.push_back(pair.value());
    }
    while (!pending.empty()) {
        const AcDbObjectId clone = pending.front();
        pending.pop_front();
        for (const AcDbObjectId& referenced : collect(clone).pointed) {
            if (referenced.database() != origin || referenced.isErased() || mapped(idMap, referenced)) continue;
            std::vector<AcDbObjectId> made;
            carry(idMap, referenced, made);
            pending.insert(pending.end(), made.begin(), made.end());
        }
    }
}
