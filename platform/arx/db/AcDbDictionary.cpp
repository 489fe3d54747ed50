#include "AcDbDictionary.h"

#include <cwctype>

#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, 25, 0, 0, DICTIONARY, AcDb)

std::wstring AcDbDictionary::upper(const wchar_t* key)
{
    std::wstring result = key ? key : L"";
    for (wchar_t& c : result) c = static_cast<wchar_t>(std::towupper(c));
    return result;
}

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

bool AcDbDictionary::has(AcDbObjectId id) const
{
    for (const auto& [k, entry] : m_entries) {
        if (entry.id == id) return !id.isErased();
    }
    return false;
}

Acad::ErrorStatus AcDbDictionary::setAt(const wchar_t* key, AcDbObject* object, AcDbObjectId& id)
{
    id = AcDbObjectId::kNull;
    if (!key || !*key || !object) return Acad::eInvalidInput;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!isResident()) return Acad::eNotInDatabase;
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
    if (it != m_entries.end() && it->second.id != id && !it->second.id.isErased()) {
        AcDbObject* previous = nullptr;
        if (acdbOpenObject(previous, it->second.id, AcDb::kForWrite) == Acad::eOk) {
            previous->erase();
            previous->close();
        }
    }
    m_entries[k] = Entry{key, id};
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const wchar_t* key)
{
    AcDbObjectId id;
    return remove(key, id);
}

Acad::ErrorStatus AcDbDictionary::remove(const wchar_t* key, AcDbObjectId& id)
{
    id = AcDbObjectId::kNull;
    if (!key) return Acad::eInvalidInput;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    auto it = m_entries.find(upper(key));
    if (it == m_entries.end()) return Acad::eKeyNotFound;
    assertWriteEnabled();
    id = it->second.id;
    m_entries.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id)
{
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.id != id) continue;
        assertWriteEnabled();
        m_entries.erase(it);
        return Acad::eOk;
    }
    return Acad::eKeyNotFound;
}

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
    if (m_entries.count(upper(newName))) return Acad::eDuplicateKey;
    assertWriteEnabled();
    Entry entry{newName, it->second.id};
    m_entries.erase(it);
    m_entries[upper(newName)] = entry;
    return Acad::eOk;
}

AcDbDictionaryIterator* AcDbDictionary::newIterator() const
{
    assertReadEnabled();
    std::map<std::wstring, std::pair<std::wstring, AcDbObjectId>> live;
    for (const auto& [k, entry] : m_entries) {
        if (!entry.id.isErased()) live[k] = {entry.key, entry.id};
    }
    return new AcDbDictionaryIterator(std::move(live));
}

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

Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk || count < 0) return Acad::eFilerError;
    std::map<std::wstring, Entry> entries;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        Entry entry;
        AcDbHardOwnershipId id;
        filer->readString(entry.key);
        filer->readHardOwnershipId(&id);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        entry.id = id;
        entries[upper(entry.key.c_str())] = entry;
    }
    m_entries = std::move(entries);
    return Acad::eOk;
}

AcDbDictionaryIterator::AcDbDictionaryIterator(std::map<std::wstring, std::pair<std::wstring, AcDbObjectId>> entries)
    : m_entries(std::move(entries)), m_it(m_entries.begin())
{
}

const wchar_t* AcDbDictionaryIterator::name() const { return done() ? nullptr : m_it->second.first.c_str(); }
AcDbObjectId AcDbDictionaryIterator::objectId() const { return done() ? AcDbObjectId::kNull : m_it->second.second; }
Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& object, AcDb::OpenMode mode) const
{
    object = nullptr;
    if (done()) return Acad::eInvalidInput;
    return acdbOpenObject(object, m_it->second.second, mode);
}
bool AcDbDictionaryIterator::done() const { return m_it == m_entries.end(); }
bool AcDbDictionaryIterator::next()
{
    if (done()) return false;
    ++m_it;
    return !done();
}
