// A dictionary of objects by key (case-insensitive). Iteration runs in key order
// (upper-cased keys). setAt on an existing key replaces the entry and erases the object
// it held, unless that is the object being stored.
//
// An iterator walks the dictionary in place (nothing is copied), skipping erased objects.
// Changing the dictionary while iterating is safe: an entry removed under the iterator moves
// it on to the next key, entries added behind it are met, and an iterator whose dictionary is
// destroyed is done.
#pragma once

#include <map>
#include <string>
#include <vector>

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

    // The entry ids of a dictionary still as read from its drawing file (not built yet), taken
    // from its filed bytes without building it: in key order, erased objects left out, as an
    // iterator over the built dictionary would meet them. Nothing in the drawing changes. False
    // when the dictionary is built already, the id is no dictionary, or its bytes are not what
    // a build reads without a change (damaged, or entries out of order or twice): the caller
    // opens the dictionary then.
    static bool storedEntryIds(const AcDbObjectId& dictionaryId, AcDbObjectIdArray& ids);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    ~AcDbDictionary() override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    friend class AcDbDictionaryIterator;
    struct Entry {
        std::wstring key;  // as given
        AcDbObjectId id;
    };
    using Entries = std::map<std::wstring, Entry>;  // by upper-cased key
    static std::wstring upper(const wchar_t* key);
    // Reads the filed entries (after the object part): take(key, id) for each, in file order;
    // entries of objects erased before the save come as the null id.
    template <class Take>
    static Acad::ErrorStatus readEntries(AcDbDwgFiler* filer, Take&& take);
    // Every removal goes through these, so that no iterator is left on a removed entry.
    void eraseEntry(Entries::iterator it);
    void replaceEntries(Entries entries);

    Entries m_entries;
    mutable std::vector<AcDbDictionaryIterator*> m_iterators;  // live iterators over m_entries
};

class AcDbDictionaryIterator {
public:
    explicit AcDbDictionaryIterator(const AcDbDictionary* dictionary);
    ~AcDbDictionaryIterator();
    AcDbDictionaryIterator(const AcDbDictionaryIterator&) = delete;
    AcDbDictionaryIterator& operator=(const AcDbDictionaryIterator&) = delete;

    const wchar_t* name() const;
    AcDbObjectId objectId() const;
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDb::OpenMode mode) const;
    bool done() const;
    bool next();

private:
    friend class AcDbDictionary;
    // Moves on from m_it to the first entry whose object is not erased.
    void skipErased();

    const AcDbDictionary* m_dictionary;  // null once the dictionary is gone
    AcDbDictionary::Entries::const_iterator m_it;
    bool m_onNext = false;  // the entry m_it stood on was removed: m_it is the next one already
};
