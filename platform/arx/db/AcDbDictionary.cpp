/*
 * Maps folded keys to an object id plus the key as given, and keeps live iterators usable while
 * that map changes. Iterators register themselves in m_iterators; removals go through eraseEntry
 * and a reload through replaceEntries, which reposition them. An entry can outlast the erasure of
 * its object, so getAt and iteration test isErased() instead of relying on the map alone. Entries
 * are filed as a version, a count and key/id pairs. readEntries decodes that form both for
 * dwgInFields, which rebuilds the map, and for storedEntryIds, which only lists ids from the
 * stored bytes.
 */
#include "AcDbDictionary.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <optional>

#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "DrawingFile.h"
#include "DwgMemoryFiler.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, 25, 0, 0, DICTIONARY, AcDb)

AcDbDictionary::~AcDbDictionary()
{
    // An iterator may outlive the dictionary. With its pointer nulled, done() answers true and its
    // destructor leaves m_iterators alone.
    for (AcDbDictionaryIterator* iterator : m_iterators) iterator->m_dictionary = nullptr;
}

// Iterators step off the entry before the erase, because a map iterator cannot be advanced once
// its node is gone; those on other entries stay valid. With keys A, B, C and an iterator on B,
// removing B leaves it on C with m_onNext set, so next() stops at C.
void AcDbDictionary::eraseEntry(Entries::iterator it)
{
    for (AcDbDictionaryIterator* iterator : m_iterators) {
        if (iterator->m_it != it) continue;
        // The iterator now stands on the next entry, which its next step must not pass over.
        ++iterator->m_it;
        iterator->m_onNext = true;
    }
    m_entries.erase(it);
}

void AcDbDictionary::replaceEntries(Entries entries)
{
    // Iterators go on at the key they stood on (or the next one) in the new entries.
    std::vector<std::optional<std::wstring>> positions;
    // Positions are saved as copied keys, since the assignment below invalidates the map
    // iterators. An empty optional stands for an iterator already at the end.
    for (AcDbDictionaryIterator* iterator : m_iterators) {
        if (iterator->m_it == m_entries.end()) positions.emplace_back();
        else positions.emplace_back(iterator->m_it->first);
    }
    m_entries = std::move(entries);
    for (std::size_t i = 0; i < m_iterators.size(); ++i) {
        AcDbDictionaryIterator* iterator = m_iterators[i];
        // If B was saved and the new entries are A and C, lower_bound gives C. It differs from B,
        // so m_onNext is set and next() does not skip C. When the key is found again, m_onNext
        // keeps its earlier value.
        iterator->m_it = positions[i] ? m_entries.lower_bound(*positions[i]) : m_entries.cend();
        if (iterator->m_it != m_entries.end() && iterator->m_it->first != *positions[i]) iterator->m_onNext = true;
    }
}

namespace {

// Keys are mostly plain ASCII (numbers, names): those letters fold without the locale's
// tables; every other character folds as the locale says.
wchar_t foldKeyChar(wchar_t c)
{
    if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c;
    return static_cast<wchar_t>(std::towupper(c));
}

// Folds into a buffer the caller reuses from key to key. It must use the same character folding as
// upper(), because storedEntryIds uses it to judge the order the built map would have.
void foldKey(const std::wstring& key, std::wstring& folded)
{
    folded.resize(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) folded[i] = foldKeyChar(key[i]);
}

}  // namespace

std::wstring AcDbDictionary::upper(const wchar_t* key)
{
    std::wstring result = key ? key : L"";
    for (wchar_t& c : result) c = foldKeyChar(c);
    return result;
}

// An entry whose object is erased is reported as not found but stays in the map, so its key works
// again once the object is un-erased. The id is null whenever this fails.
Acad::ErrorStatus AcDbDictionary::getAt(const wchar_t* key, AcDbObjectId& id) const
{
    assertReadEnabled();
    id = AcDbObjectId::kNull;
    if (!key) return Acad::eInvalidInput;
    auto it = m_entries.find(upper(key));
    if (it == m_entries.end() || it->second.id.isErased()) return Acad::eKeyNotFound;
    id = it->second.id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const wchar_t* key, AcDbObject*& object, AcDb::OpenMode mode) const
{
    object = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(key, id);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(object, id, mode);
}

bool AcDbDictionary::has(const wchar_t* key) const
{
    AcDbObjectId id;
    return getAt(key, id) == Acad::eOk;
}

// Searches by value, so the cost grows with the number of entries; the map is ordered by key only.
bool AcDbDictionary::has(AcDbObjectId id) const
{
    for (const auto& [k, entry] : m_entries) {
        if (entry.id == id) return !id.isErased();
    }
    return false;
}

// The arguments and the open state are checked before anything changes. The object is not closed
// here, whether it was new or already resident.
Acad::ErrorStatus AcDbDictionary::setAt(const wchar_t* key, AcDbObject* object, AcDbObjectId& id)
{
    id = AcDbObjectId::kNull;
    if (!key || !*key || !object) return Acad::eInvalidInput;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!isResident()) return Acad::eNotInDatabase;
    // A new object needs an id before an entry can refer to it. If adding it fails, the entries
    // are still untouched.
    if (!object->isResident()) {
        Acad::ErrorStatus es = database()->addAcDbObject(id, object);
        if (es != Acad::eOk) return es;
    } else {
        id = object->objectId();
    }
    assertWriteEnabled();
    object->setOwnerId(objectId());
    std::wstring k = upper(key);
    auto it = m_entries.find(k);
    // Storing the same object under its key again must not erase it, and an object that is erased
    // already needs no second erase.
    if (it != m_entries.end() && it->second.id != id && !it->second.id.isErased()) {
        AcDbObject* previous = nullptr;
        if (acdbOpenObject(previous, it->second.id, AcDb::kForWrite) == Acad::eOk) {
            previous->erase();
            previous->close();
        }
    }
    // Assigning in place keeps the map node, so an iterator on this key stays valid and sees the
    // new id. Storing under "abc" over "ABC" hits the same node, keyed ABC, and the key reported
    // from then on is "abc".
    m_entries[k] = Entry{key, id};
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const wchar_t* key)
{
    AcDbObjectId id;
    return remove(key, id);
}

// Takes out the entry only; the object itself is not erased. Unlike getAt, it also finds entries
// whose object is erased.
Acad::ErrorStatus AcDbDictionary::remove(const wchar_t* key, AcDbObjectId& id)
{
    id = AcDbObjectId::kNull;
    if (!key) return Acad::eInvalidInput;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    auto it = m_entries.find(upper(key));
    if (it == m_entries.end()) return Acad::eKeyNotFound;
    assertWriteEnabled();
    id = it->second.id;
    eraseEntry(it);
    return Acad::eOk;
}

// Removes the first match in key order and returns at once, since the loop's iterator is invalid
// after eraseEntry.
Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id)
{
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.id != id) continue;
        assertWriteEnabled();
        eraseEntry(it);
        return Acad::eOk;
    }
    return Acad::eKeyNotFound;
}

// Gives the key as it was stored, not its folded form; key is left unchanged when the id is not
// found.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, std::wstring& key) const
{
    for (const auto& [k, entry] : m_entries) {
        if (entry.id == id) {
            key = entry.key;
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbDictionary::setName(const wchar_t* oldName, const wchar_t* newName)
{
    if (!oldName || !newName || !*newName) return Acad::eInvalidInput;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    auto it = m_entries.find(upper(oldName));
    if (it == m_entries.end()) return Acad::eKeyNotFound;
    // The test uses the folded key and ignores erasure, so a key held by an erased object still
    // counts as taken.
    if (m_entries.count(upper(newName))) return Acad::eDuplicateKey;
    assertWriteEnabled();
    // The id is copied out first because eraseEntry invalidates it. An iterator standing on the
    // entry moves on: with B, C and B renamed to D, it goes to C and then meets the entry again as
    // D.
    Entry entry{newName, it->second.id};
    eraseEntry(it);
    m_entries[upper(newName)] = entry;
    return Acad::eOk;
}

// The caller owns the iterator and deletes it, which also takes it off m_iterators.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const
{
    assertReadEnabled();
    return new AcDbDictionaryIterator(this);
}

// The entries stay in the map, which is how un-erasing finds the objects again. Objects that
// cannot be opened are skipped.
Acad::ErrorStatus AcDbDictionary::subErase(bool erasing)
{
    // Erasing a dictionary erases what it owns (and un-erasing brings it back).
    for (const auto& [k, entry] : m_entries) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, entry.id, AcDb::kForWrite, true) != Acad::eOk) continue;
        if (object->isErased() != erasing) object->erase(erasing);
        object->close();
    }
    return Acad::eOk;
}

// The order written here must match readEntries: object part, version 1, count, then pairs in
// folded-key order with the key as given.
Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(1);
    filer->writeInt32(static_cast<Adesk::Int32>(m_entries.size()));
    for (const auto& [k, entry] : m_entries) {
        filer->writeString(entry.key);
        filer->writeHardOwnershipId(AcDbHardOwnershipId(entry.id));
    }
    return filer->filerStatus();
}

template <class Take>
Acad::ErrorStatus AcDbDictionary::readEntries(AcDbDwgFiler* filer, Take&& take)
{
    Adesk::Int32 version = 0;
    Acad::ErrorStatus es = readFilingVersion(filer, 1, version);
    if (es != Acad::eOk) return es;
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk || count < 0) return Acad::eFilerError;
    std::wstring key;
    // The status is checked before take sees an entry, so a count larger than the data ends at the
    // first failed read. take may move from key, as the next read refills it.
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        filer->readString(key);
        filer->readHardOwnershipId(&id);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        take(key, static_cast<const AcDbObjectId&>(id));
    }
    return Acad::eOk;
}

// Entries are collected in a local map and swapped in only after a complete read, so a failed read
// leaves the present entries and iterators as they were.
Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Entries entries;
    es = readEntries(filer, [&entries](std::wstring& key, const AcDbObjectId& id) {
        // A saved entry whose object was erased is written without it: no entry on reopen.
        if (id.isNull()) return;
        // Entries are filed in key order: each goes in at the end without a search (a file
        // out of order still reads right, only slower). A key met twice keeps the later entry.
        std::wstring folded = upper(key.c_str());
        entries.insert_or_assign(entries.end(), std::move(folded), Entry{std::move(key), id});
    });
    if (es != Acad::eOk) return es;
    replaceEntries(std::move(entries));
    return Acad::eOk;
}

bool AcDbDictionary::storedEntryIds(const AcDbObjectId& dictionaryId, AcDbObjectIdArray& ids)
{
    ids.removeAll();
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    const wchar_t* className = nullptr;
    if (!DrawingFile::storedBytes(dictionaryId, data, size, className)) return false;
    if (!className || std::wcscmp(className, desc()->name()) != 0) return false;
    // Read as a build reads it, except that a handle of no object stays the null id instead of
    // getting a placeholder: such an entry has no object an iterator could open either.
    DwgMemoryFiler filer(AcDb::kFileFiler, dictionaryId.database());
    filer.setView(data, size);
    AcDbDictionary objectPart;  // takes the part every object files first; the ids do not need it
    // The qualified call bypasses the override above, which would read the entries too; the filer
    // is left standing at the version.
    if (objectPart.AcDbObject::dwgInFields(&filer) != Acad::eOk) return false;
    std::wstring folded, previous;
    bool first = true, inOrder = true;
    const Acad::ErrorStatus es = readEntries(&filer, [&](std::wstring& key, const AcDbObjectId& id) {
        // The build keys entries by folded key: a key not after the one before (out of
        // order, or twice) is left to the build, which keeps the later of two.
        foldKey(key, folded);
        // Keys "a", "B", "b" fold to A, B, B: the third is not after the second, so the list is
        // refused.
        if (!first && !(previous < folded)) inOrder = false;
        first = false;
        folded.swap(previous);
        if (id.isNull() || id.isErased()) return;
        ids.append(id);
    });
    // Bytes left over also count as a mismatch. The ids are cleared so that the caller never gets
    // a partial list.
    if (es != Acad::eOk || filer.filerStatus() != Acad::eOk || filer.remainingBytes() > 0 || !inOrder) {
        ids.removeAll();
        return false;
    }
    return true;
}

// Starts on the first live entry, so a loop reads before it calls next(). A null dictionary gives
// an iterator that is done at once.
AcDbDictionaryIterator::AcDbDictionaryIterator(const AcDbDictionary* dictionary) : m_dictionary(dictionary)
{
    if (!m_dictionary) return;
    m_dictionary->m_iterators.push_back(this);
    m_it = m_dictionary->m_entries.begin();
    skipErased();
}

AcDbDictionaryIterator::~AcDbDictionaryIterator()
{
    if (m_dictionary) std::erase(m_dictionary->m_iterators, this);
}

// Needs a non-null m_dictionary; both callers check that first.
void AcDbDictionaryIterator::skipErased()
{
    while (m_it != m_dictionary->m_entries.end() && m_it->second.id.isErased()) ++m_it;
}

// The pointer is into the entry itself and lasts only until that entry is removed or stored anew.
const wchar_t* AcDbDictionaryIterator::name() const { return done() ? nullptr : m_it->second.key.c_str(); }
AcDbObjectId AcDbDictionaryIterator::objectId() const { return done() ? AcDbObjectId::kNull : m_it->second.id; }
Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& object, AcDb::OpenMode mode) const
{
    object = nullptr;
    if (done()) return Acad::eInvalidInput;
    return acdbOpenObject(object, m_it->second.id, mode);
}
// The null test comes first because m_it must not be compared once its map is gone.
bool AcDbDictionaryIterator::done() const { return !m_dictionary || m_it == m_dictionary->m_entries.end(); }
bool AcDbDictionaryIterator::next()
{
    if (done()) return false;
    // After a removal m_it is already on the unvisited entry, so the step is left out once and the
    // flag cleared.
    if (!m_onNext) ++m_it;
    m_onNext = false;
    skipErased();
    return !done();
}
