/*
 * Stores numbers for drawing objects in named managers, which are database objects kept in one
 * dictionary of the drawing. The static methods find or create managers and return ids; the caller
 * opens the manager and then reads or changes its entries. An entry ties an object id to a number
 * and a sub-number. The filing methods write the entries with the drawing and read them back, and
 * both must keep the same field order.
 */
#include "nvkDbNumberManager.h"

#include <algorithm>
#include <limits>
#include <map>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "AcEdInput.h"
#include "acutWcMatch.h"

// A drawing stores the class under its DXF name, so changing that name would cut off managers in
// existing drawings.
ACRX_DXF_DEFINE_MEMBERS(nvkDbNumberManager, AcDbObject, 25, 0, 1, NVKDBNUMBERMANAGER, Solidbase)

namespace {

// Managers are found in a drawing only under this key, so it must stay the same for existing
// drawings.
const wchar_t* const kDictionary = L"NVK_NUMBER_MANAGER";

// The managers' dictionary of the drawing; null when there is none.
AcDbObjectId managersDictionary(AcDbDatabase* database)
{
    AcDbObjectId dictId;
    AcDbDictionary* named = nullptr;
    if (!database || database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return dictId;
    // The id is reset on failure so that callers can rely on a null id meaning no dictionary.
    if (named->getAt(kDictionary, dictId) != Acad::eOk) dictId = AcDbObjectId();
    named->close();
    return dictId;
}

// The managers of the drawing by name (sorted); empty without the dictionary.
std::map<std::wstring, AcDbObjectId> allManagers(AcDbDatabase* database)
{
    // The map sorts by name, which gives the index lookup a fixed order whatever order the
    // dictionary iterates in.
    std::map<std::wstring, AcDbObjectId> managers;
    const AcDbObjectId dictId = managersDictionary(database);
    if (dictId.isNull()) return managers;
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return managers;
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; it && !it->done(); it->next()) managers[it->name()] = it->objectId();
    // The iterator belongs to the caller and has to be deleted here.
    delete it;
    dict->close();
    return managers;
}

}  // namespace

AcDbObjectId nvkDbNumberManager::getInstanceFor(AcDbDatabase* database, const std::wstring& name)
{
    // The dictionary's own lookup: its keys ignore case, so a name differing only in case is
    // that manager (making a second one under it would replace the first and lose its numbers).
    AcDbObjectId id;
    const AcDbObjectId dictId = managersDictionary(database);
    AcDbDictionary* dict = nullptr;
    if (dictId.isNull() || acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return id;
    if (dict->getAt(name.c_str(), id) != Acad::eOk) id = AcDbObjectId();
    dict->close();
    return id;
}

// The index counts only the matching names, from 0. With managers A1, A2 and B1, the pattern A*
// and index 1 give A2. Adding a manager that sorts earlier shifts the indexes, so they should not
// be stored.
AcDbObjectId nvkDbNumberManager::getInstanceFor(AcDbDatabase* database, const std::wstring& pattern, int index)
{
    if (index < 0) return AcDbObjectId();
    int seen = 0;
    for (const auto& [name, id] : allManagers(database)) {
        if (acutWcMatch(name.c_str(), pattern.c_str()) != RTNORM) continue;
        if (seen++ == index) return id;
    }
    return AcDbObjectId();
}

AcDbObjectId nvkDbNumberManager::getOrCreate(AcDbDatabase* database, const std::wstring& name,
                                             const std::wstring& prefix)
{
    if (!database || name.empty()) return AcDbObjectId();
    // An existing manager is returned as it is; the prefix passed in applies only to a new one.
    if (AcDbObjectId id = getInstanceFor(database, name); !id.isNull()) return id;
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId dictId;
    if (named->getAt(kDictionary, dictId) != Acad::eOk) {
        auto* dict = new AcDbDictionary();
        // Once setAt succeeds the database owns the new dictionary, so it is closed and not
        // deleted. If it fails, the dictionary is still ours and must be deleted.
        if (named->setAt(kDictionary, dict, dictId) != Acad::eOk) {
            delete dict;
            named->close();
            return AcDbObjectId();
        }
        dict->close();
    }
    named->close();
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* manager = new nvkDbNumberManager();
    manager->m_name = name;
    manager->m_prefix = prefix;
    AcDbObjectId id;
    // The same ownership rule holds for the manager: close it after success, delete it after
    // failure. Name and prefix are set beforehand, while the object is not yet in the database.
    if (dict->setAt(name.c_str(), manager, id) == Acad::eOk) {
        manager->close();
    } else {
        delete manager;
        id = AcDbObjectId();
    }
    dict->close();
    return id;
}

int nvkDbNumberManager::hasNumbers(AcDbDatabase* database, const std::wstring& pattern, AcDbObjectId object,
                                   std::vector<std::wstring>& names)
{
    // The list is emptied first, so the names and the count returned describe this call only; the
    // names come sorted.
    names.clear();
    for (const auto& [name, id] : allManagers(database)) {
        if (acutWcMatch(name.c_str(), pattern.c_str()) != RTNORM) continue;
        nvkDbNumberManager* manager = nullptr;
        if (acdbOpenObject(manager, id, AcDb::kForRead) != Acad::eOk || !manager) continue;
        if (manager->find(object)) names.push_back(name);
        manager->close();
    }
    return static_cast<int>(names.size());
}

std::wstring nvkDbNumberManager::getName() const
{
    assertReadEnabled();
    return m_name;
}

std::wstring nvkDbNumberManager::getPrefix() const
{
    assertReadEnabled();
    return m_prefix;
}

void nvkDbNumberManager::setPrefix(const std::wstring& prefix)
{
    // This must come before the change, because it checks that the object is open for write and
    // records its state for undo.
    assertWriteEnabled();
    m_prefix = prefix;
}

const nvkDbNumberManager::Entry* nvkDbNumberManager::find(AcDbObjectId object) const
{
    // The pointer returned points into m_entries and holds only until the entries change.
    for (const Entry& entry : m_entries)
        if (entry.object == object) return &entry;
    return nullptr;
}

void nvkDbNumberManager::getNumberedEnts(AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    ids.setLogicalLength(0);
    for (const Entry& entry : m_entries)
        if (!entry.object.isNull() && !entry.object.isErased()) ids.append(entry.object);
}

bool nvkDbNumberManager::getNumbers(AcDbObjectId object, int& number, int& subNumber) const
{
    assertReadEnabled();
    // The outputs are 0 for an object without an entry; the return value tells that apart from a
    // stored 0.
    number = 0;
    subNumber = 0;
    const Entry* entry = find(object);
    if (!entry) return false;
    number = entry->number;
    subNumber = entry->subNumber;
    return true;
}

std::wstring nvkDbNumberManager::getFormattedNumber(AcDbObjectId object) const
{
    assertReadEnabled();
    const Entry* entry = find(object);
    if (!entry) return std::wstring();
    std::wstring text = std::to_wstring(entry->number);
    // Number 12 with sub-number 3 gives "12.3", and with sub-number 0 just "12". The prefix is not
    // part of the text.
    if (entry->subNumber > 0) text += L"." + std::to_wstring(entry->subNumber);
    return text;
}

void nvkDbNumberManager::setNumbers(AcDbObjectId object, int number, int subNumber)
{
    assertWriteEnabled();
    for (Entry& entry : m_entries) {
        if (entry.object == object) {
            entry.number = number;
            entry.subNumber = subNumber;
            return;
        }
    }
    // Updating in place above keeps one entry per object. Nothing stops two objects from sharing a
    // number; callers who want a new one ask nextFreeNumber.
    m_entries.push_back({object, number, subNumber});
}

bool nvkDbNumberManager::removeNumbers(AcDbObjectId object)
{
    assertWriteEnabled();
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.object == object; });
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    return true;
}

int nvkDbNumberManager::nextFreeNumber() const
{
    assertReadEnabled();
    // Starting at 0 makes the first number 1 and ignores negative ones. Gaps are not filled: 3 and
    // 7 give 8. Entries of erased objects count too.
    int largest = 0;
    for (const Entry& entry : m_entries) largest = std::max(largest, entry.number);
    // The test also keeps largest + 1 from overflowing.
    if (largest < std::numeric_limits<int>::max()) return largest + 1;
    // A stored number at the top of the range (a damaged or foreign drawing) leaves nothing
    // above it: the smallest number not given yet is free.
    std::vector<int> used;
    for (const Entry& entry : m_entries)
        if (entry.number > 0) used.push_back(entry.number);
    std::sort(used.begin(), used.end());
    int free = 1;
    for (int number : used) {
        // The sorted order lets one pass find the first gap, and repeated numbers fall through
        // both tests. For 1, 2, 2, 4 and the largest int, free goes to 2, then 3, stays 3, and the
        // loop stops at 4 with 3 as the answer.
        if (number > free) break;
        if (number == free) ++free;
    }
    return free;
}

Acad::ErrorStatus nvkDbNumberManager::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    // The base class reads its part first, just as it is written first in dwgOutFields.
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    filer->readString(m_name);
    filer->readString(m_prefix);
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    // The status is checked before the count is used, since a failed read leaves no meaningful
    // count.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Each entry takes at least 9 bytes; a count beyond any record is damage.
    if (count < 0 || count > 10000000) return Acad::eDwgCorrupt;
    // The object may already hold entries when it is read, as on undo; without this they would be
    // kept beside the ones read.
    m_entries.clear();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbSoftPointerId id;
        Adesk::Int32 number = 0;
        Adesk::Int32 subNumber = 0;
        filer->readSoftPointerId(&id);
        filer->readInt32(&number);
        filer->readInt32(&subNumber);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        m_entries.push_back({id, number, subNumber});
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbNumberManager::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The version goes first so that a reader knows the layout before the other fields. A change
    // of fields needs a new version and the matching step in dwgInFields.
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_name);
    filer->writeString(m_prefix);
    filer->writeInt32(static_cast<Adesk::Int32>(m_entries.size()));
    for (const Entry& entry : m_entries) {
        // A soft pointer refers to the numbered object without owning it, and the database can
        // translate the id when objects are copied.
        filer->writeSoftPointerId(AcDbSoftPointerId(entry.object));
        filer->writeInt32(entry.number);
        filer->writeInt32(entry.subNumber);
    }
    return filer->filerStatus();
}
