// A name-keyed dictionary of runtime objects (the system registry and the class dictionary).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "AcRxObject.h"

class AcRxDictionary : public AcRxObject {
public:
    explicit AcRxDictionary(bool ownsEntries = false) : m_ownsEntries(ownsEntries) {}
    ~AcRxDictionary() override;

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    AcRxObject* at(const wchar_t* key) const;
    // Stores an entry and answers the one it replaced (null when the key was new).
    AcRxObject* atPut(const wchar_t* key, AcRxObject* object);
    AcRxObject* remove(const wchar_t* key);
    bool has(const wchar_t* key) const { return at(key) != nullptr; }
    int numEntries() const { return static_cast<int>(m_entries.size()); }
    // Keys in name order.
    std::vector<std::wstring> keys() const;

    static AcRxClass* gpDesc;

private:
    std::map<std::wstring, AcRxObject*, std::less<>> m_entries;
    bool m_ownsEntries;
};
