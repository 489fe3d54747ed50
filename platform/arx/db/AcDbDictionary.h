// A dictionary of objects by key (case-insensitive). Iteration runs in key order
// (upper-cased keys). setAt on an existing key replaces the entry and erases the object
// it held, unless that is the object being stored.
#pragma once

#include <map>
#include <string>

#include "AcDbObject.h"

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbDictionary);

    Acad::ErrorStatus getAt(const wchar_t* key, AcDbObjectId& id) const;
    Acad::ErrorStatus getAt(const wchar_t* key, AcDbObject*& object, AcDb::OpenMode mode) const;
    bool has(const wchar_t* key) const;
    bool has(AcDbObjectId id) const;
    // Stores a new object (made resident here) or a resident one under the key.
    Acad::ErrorStatus setAt(const wchar_t* key, AcDbObject* object, AcDbObjectId& id);
    Acad::ErrorStatus remove(const wchar_t* key);
    Acad::ErrorStatus remove(const wchar_t* key, AcDbObjectId& id);
    Acad::ErrorStatus remove(AcDbObjectId id);
    Acad::ErrorStatus nameAt(AcDbObjectId id, std::wstring& key) const;
    Acad::ErrorStatus setName(const wchar_t* oldName, const wchar_t* newName);
    Adesk::UInt32 numEntries() const { return static_cast<Adesk::UInt32>(m_entries.size()); }
    AcDbDictionaryIterator* newIterator() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    struct Entry {
        std::wstring key;  // as given
        AcDbObjectId id;
    };
    static std::wstring upper(const wchar_t* key);

    std::map<std::wstring, Entry> m_entries;  // by upper-cased key
};

class AcDbDictionaryIterator {
public:
    explicit AcDbDictionaryIterator(std::map<std::wstring, std::pair<std::wstring, AcDbObjectId>> entries);
    const wchar_t* name() const;
    AcDbObjectId objectId() const;
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDb::OpenMode mode) const;
    bool done() const;
    bool next();

private:
    std::map<std::wstring, std::pair<std::wstring, AcDbObjectId>> m_entries;
    std::map<std::wstring, std::pair<std::wstring, AcDbObjectId>>::const_iterator m_it;
};
