// CMap: a hash map from KEY to VALUE with MFC's iteration by POSITION
// (GetStartPosition / GetNextAssoc). Keys are hashed with HashKey, which callers may
// specialise; the default uses std::hash.
#pragma once

#include "MfcPosition.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

// Strips the reference and then the const, so a const KEY& argument selects std::hash<KEY>. A
// specialisation must give equal hashes to keys that compare equal with ==, or lookups will miss
// them. With the default, a pointer key is hashed by its address, not by what it points to.
template <class ARG_KEY>
inline std::size_t HashKey(ARG_KEY key)
{
    return std::hash<std::remove_cv_t<std::remove_reference_t<ARG_KEY>>>{}(key);
}

// Entries hang in singly linked chains, one per bucket, and an entry with hash h lives in bucket h
// % m_buckets.size(). The bucket vector stays empty until the first insertion or InitHashTable, so
// code that takes the modulo must first know that it is not empty. Each entry stores its full
// hash, which lets rehash() relink nodes without hashing keys again. Nodes are relinked, not
// copied, so references to values survive a rehash, but the iteration order may change.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
    struct Assoc : __POSITION {
        Assoc* next = nullptr;
        std::size_t hash = 0;
        KEY key;
        VALUE value{};
        explicit Assoc(ARG_KEY k) : key(k) {}
    };

public:
    // Block size tunes allocation in the original; associations are allocated singly here.
    explicit CMap(std::intptr_t blockSize = 10) { (void)blockSize; }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() { RemoveAll(); }

    std::intptr_t GetCount() const { return m_count; }
    std::intptr_t GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // Rebuckets to at least hashSize buckets; existing entries are kept.
    void InitHashTable(unsigned int hashSize, bool allocNow = true)
    {
        (void)allocNow;
        rehash(hashSize < 1 ? 1 : hashSize);
    }

    // On a miss, value is left untouched and nothing is inserted, unlike operator[], which adds
    // the key with a value-initialised VALUE.
    bool Lookup(ARG_KEY key, VALUE& value) const
    {
        const Assoc* a = find(key);
        if (!a)
            return false;
        value = a->value;
        return true;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    VALUE& operator[](ARG_KEY key)
    {
        if (Assoc* a = find(key))
            return a->value;
        // Growth is considered only once the key is known to be new. The first insertion makes 17
        // buckets; with 34 entries in them, the next new key grows the table to 17 * 4 + 1 = 69.
        if (m_buckets.empty())
            rehash(17);
        else if (static_cast<std::size_t>(m_count) >= m_buckets.size() * 2)
            rehash(m_buckets.size() * 4 + 1);
        Assoc* a = new Assoc(key);
        a->hash = HashKey<ARG_KEY>(key);
        // Computed after any rehash, since the bucket depends on the current table size.
        std::size_t b = a->hash % m_buckets.size();
        a->next = m_buckets[b];
        m_buckets[b] = a;
        ++m_count;
        return a->value;
    }
    bool RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return false;
        const std::size_t hash = HashKey<ARG_KEY>(key);
        // link is the address of the pointer that leads to a, either the bucket head or the
        // previous entry's next, so both are unlinked by the same assignment.
        Assoc** link = &m_buckets[hash % m_buckets.size()];
        for (Assoc* a = *link; a; link = &a->next, a = a->next) {
            if (a->hash == hash && a->key == key) {
                *link = a->next;
                delete a;
                --m_count;
                return true;
            }
        }
        return false;
    }
    void RemoveAll()
    {
        // Taken by reference so that each bucket ends up null; the table keeps its size for reuse.
        for (Assoc*& head : m_buckets) {
            while (head) {
                Assoc* next = head->next;
                delete head;
                head = next;
            }
        }
        m_count = 0;
    }

    POSITION GetStartPosition() const { return m_count == 0 ? nullptr : firstFrom(0); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        if (!pos)
            mfc_detail::throwInvalidArg("CMap::GetNextAssoc");
        const Assoc* a = static_cast<const Assoc*>(pos);
        key = a->key;
        value = a->value;
        // Follows the chain, then looks for the next occupied bucket: with 17 buckets, hash 20
        // sits in bucket 3 and the scan resumes at 4. The result is null after the last entry. An
        // insertion during the walk may rehash, and entries could then be skipped or repeated.
        pos = a->next ? a->next : firstFrom(a->hash % m_buckets.size() + 1);
    }

private:
    Assoc* find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        const std::size_t hash = HashKey<ARG_KEY>(key);
        for (Assoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->next)
            if (a->hash == hash && a->key == key)
                return a;
        return nullptr;
    }
    Assoc* firstFrom(std::size_t bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket)
            if (m_buckets[bucket])
                return m_buckets[bucket];
        return nullptr;
    }
    // size must be at least 1 because of the modulo; InitHashTable raises 0 to 1 for this reason.
    // The new vector is allocated before any node is touched, so a failed allocation leaves the
    // map intact.
    void rehash(std::size_t size)
    {
        std::vector<Assoc*> buckets(size, nullptr);
        for (Assoc* head : m_buckets) {
            while (head) {
                Assoc* next = head->next;
                std::size_t b = head->hash % size;
                head->next = buckets[b];
                buckets[b] = head;
                head = next;
            }
        }
        m_buckets.swap(buckets);
    }

    std::vector<Assoc*> m_buckets;
    std::intptr_t m_count = 0;
};
