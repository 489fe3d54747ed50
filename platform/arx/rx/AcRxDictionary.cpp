/*
 * Keeps a name-sorted map of object pointers in which a replaced or removed entry goes back to the
 * caller undeleted, and only the destructor deletes what is left, if the dictionary was built as
 * owner.
 */
#include "AcRxDictionary.h"

#include "AcRxClass.h"

AcRxClass* AcRxDictionary::gpDesc = nullptr;

AcRxClass* AcRxDictionary::desc()
{
    if (!gpDesc) gpDesc = acrxFindClass(L"AcRxDictionary");
    return gpDesc;
}

AcRxClass* AcRxDictionary::isA() const { return AcRxDictionary::desc(); }

AcRxDictionary::~AcRxDictionary()
{
    if (!m_ownsEntries) return;
    for (auto& [key, object] : m_entries) delete object;
}

AcRxObject* AcRxDictionary::at(const wchar_t* key) const
{
    if (!key) return nullptr;
    auto it = m_entries.find(std::wstring_view(key));
    return it == m_entries.end() ? nullptr : it->second;
}

AcRxObject* AcRxDictionary::atPut(const wchar_t* key, AcRxObject* object)
{
    if (!key) return nullptr;
    // operator[] inserts a null slot for a new key, so previous is null both for a new key and for
    // one that was stored with a null object.
    AcRxObject*& slot = m_entries[key];
    AcRxObject* previous = slot;
    slot = object;
    return previous;
}

AcRxObject* AcRxDictionary::remove(const wchar_t* key)
{
    if (!key) return nullptr;
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return nullptr;
    AcRxObject* object = it->second;
    m_entries.erase(it);
    return object;
}

std::vector<std::wstring> AcRxDictionary::keys() const
{
    std::vector<std::wstring> result;
    result.reserve(m_entries.size());
    for (const auto& [key, object] : m_entries) result.push_back(key);
    return result;
}
