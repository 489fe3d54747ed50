/*
 * Answers name lookups in symbol tables and class lookups in blocks from hash maps that are filled
 * at the first question about an object. Both kinds live in static maps keyed by the object's slot
 * and shared by all callers without a lock, so calls must not overlap. The notification functions
 * touch only an index that already exists; otherwise the next lookup reads the whole list anyway.
 * A list change that is not reported here leaves lookups answering from old entries.
 */
#include "LookupIndexes.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTable.h"
#include "AcDbSymbolTableRecord.h"
#include "AcRxClass.h"

namespace {

// Equal keys exactly when wcscasecmp finds the names equal (it compares towlower of each
// character).
std::wstring foldedName(const wchar_t* name)
{
    // A null name gets the same key as an empty one.
    std::wstring key(name ? name : L"");
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

using NameIndex = std::unordered_map<std::wstring, std::vector<AcDbObjectId>>;
using KindIndex = std::unordered_map<const AcRxClass*, std::vector<std::size_t>>;

// Indexes by the slot of their object; entries of closed drawings are dropped now and then.
template <typename Index>
class IndexesBySlot {
public:
    // The pointer holds until this slot's entry is erased; growth of the map does not move its
    // elements.
    Index* find(const AcDbObjectSlot* slot)
    {
        auto it = m_indexes.find(slot);
        return it == m_indexes.end() ? nullptr : &it->second;
    }
    Index& make(const AcDbObjectSlot* slot)
    {
        // The sweep runs before the new entry goes in. With 100 live indexes left the next one
        // waits for 200, so its cost stays spread over many calls.
        if (m_indexes.size() >= m_purgeAt) {
            for (auto it = m_indexes.begin(); it != m_indexes.end();)
                it = arxSlotIsLive(it->first) ? std::next(it) : m_indexes.erase(it);
            m_purgeAt = std::max<std::size_t>(64, 2 * m_indexes.size());
        }
        return m_indexes[slot];
    }
    void drop(const AcDbObjectSlot* slot) { m_indexes.erase(slot); }

private:
    std::unordered_map<const AcDbObjectSlot*, Index> m_indexes;
    std::size_t m_purgeAt = 64;
};

IndexesBySlot<NameIndex>& nameIndexes()
{
    static IndexesBySlot<NameIndex> indexes;
    return indexes;
}

IndexesBySlot<KindIndex>& kindIndexes()
{
    static IndexesBySlot<KindIndex> indexes;
    return indexes;
}

const AcDbObjectSlot* slotOf(const AcDbObject* object)
{
    if (!object) return nullptr;
    const AcDbObjectSlot* slot = object->objectId().slot();
    return arxSlotIsLive(slot) ? slot : nullptr;
}

const AcDbSymbolTableRecord* recordOf(const AcDbObjectId& id)
{
    if (!id.isValid()) return nullptr;
    return AcDbSymbolTableRecord::cast(arxSlotObject(id.slot()));
}

void indexEntityAt(KindIndex& index, const std::vector<AcDbObjectId>& entities, std::size_t position)
{
    const AcDbObjectId& id = entities[position];
    if (!id.isValid()) return;
    // Filed under the exact class only; base classes are matched when the question is asked.
    if (const AcDbObject* object = arxSlotObject(id.slot())) index[object->isA()].push_back(position);
}

}  // namespace

// The result points into the index, so it must not be kept across an add, a rename or a list
// replacement.
const std::vector<AcDbObjectId>* arxRecordsNamed(const AcDbSymbolTable* table, const wchar_t* name)
{
    const AcDbObjectSlot* slot = slotOf(table);
    if (!slot) return nullptr;
    NameIndex* index = nameIndexes().find(slot);
    if (!index) {
        index = &nameIndexes().make(slot);
        for (const AcDbObjectId& id : table->recordIds())
            if (const AcDbSymbolTableRecord* record = recordOf(id)) (*index)[foldedName(record->name().c_str())].push_back(id);
    }
    // An empty list means no record has the name, while null means there is no index to ask.
    static const std::vector<AcDbObjectId> kNone;
    auto it = index->find(foldedName(name));
    return it == index->end() ? &kNone : &it->second;
}

// The record goes last under its name, which matches table order only when it was appended to the
// table.
void arxRecordAdded(const AcDbSymbolTable* table, AcDbObjectId record, const std::wstring& name)
{
    if (NameIndex* index = nameIndexes().find(slotOf(table))) (*index)[foldedName(name.c_str())].push_back(record);
}

void arxRecordListReplaced(const AcDbSymbolTable* table)
{
    nameIndexes().drop(slotOf(table));
}

void arxRecordRenamed(const AcDbSymbolTableRecord* record)
{
    if (!record || record->ownerId().isNull()) return;
    // The old name is not known here, so the entry cannot be moved and the whole index goes.
    nameIndexes().drop(record->ownerId().slot());
}

std::vector<AcDbObjectId> arxBlockEntitiesOfKinds(const AcDbBlockTableRecord* block,
                                                  const std::vector<const AcRxClass*>& kinds)
{
    const std::vector<AcDbObjectId>& entities = block->entityIds();
    auto wanted = [&kinds](const AcRxClass* rxClass) {
        return std::any_of(kinds.begin(), kinds.end(), [rxClass](const AcRxClass* kind) {
            return rxClass == kind || (rxClass && rxClass->isDerivedFrom(kind));
        });
    };
    std::vector<AcDbObjectId> ids;
    const AcDbObjectSlot* slot = slotOf(block);
    if (!slot) {
        for (const AcDbObjectId& id : entities) {
            const AcDbObject* object = id.isValid() ? arxSlotObject(id.slot()) : nullptr;
            if (object && wanted(object->isA())) ids.push_back(id);
        }
        return ids;
    }
    KindIndex* index = kindIndexes().find(slot);
    if (!index) {
        index = &kindIndexes().make(slot);
        for (std::size_t position = 0; position < entities.size(); ++position) indexEntityAt(*index, entities, position);
    }
    std::vector<std::size_t> positions;
    for (const auto& [rxClass, at] : *index)
        if (wanted(rxClass)) positions.insert(positions.end(), at.begin(), at.end());
    // The map has no class order: positions gathered as 1, 0, 3 become 0, 1, 3, the order of the
    // list. Each stands under one class, so several matching kinds give no duplicates.
    std::sort(positions.begin(), positions.end());
    ids.reserve(positions.size());
    for (std::size_t position : positions)
        if (position < entities.size()) ids.push_back(entities[position]);
    return ids;
}

// Call once per append, after the entity is in the list: with five entities, position 4 is
// indexed.
void arxBlockEntityAppended(const AcDbBlockTableRecord* block)
{
    KindIndex* index = kindIndexes().find(slotOf(block));
    if (!index || block->entityIds().empty()) return;
    indexEntityAt(*index, block->entityIds(), block->entityIds().size() - 1);
}

void arxBlockEntityListChanged(const AcDbBlockTableRecord* block)
{
    // Taking out one entity shifts the positions of those after it, so no part of the index can be
    // kept.
    kindIndexes().drop(slotOf(block));
}
