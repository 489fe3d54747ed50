// Growable array as the host's interfaces hand it around (ids, points, ints, grip data).
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

// Wraps a std::vector and gives it int lengths and indices, so negative sizes can be passed in and
// are taken as zero. Searches are linear, rest on the element's own ==, and go through the find
// that returns an index, with -1 for no match. Mutating calls that return the array itself can be
// chained. Pointers, references and iterators handed out lead straight into the vector, so
// anything that makes it grow may invalidate them.
template <typename T>
class AcArray {
public:
    AcArray() = default;
    // Sets capacity only: AcArray(8) still has length 0, so elements must be appended, not
    // assigned by index.
    explicit AcArray(int reserve) { m_items.reserve(reserve > 0 ? reserve : 0); }

    int length() const { return static_cast<int>(m_items.size()); }
    int logicalLength() const { return length(); }
    bool isEmpty() const { return m_items.empty(); }

    AcArray& append(const T& value) { m_items.push_back(value); return *this; }
    AcArray& append(const AcArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); return *this; }
    // An index equal to length() is allowed and appends; the range is checked only where assert is
    // active.
    AcArray& insertAt(int index, const T& value) { assert(index >= 0 && index <= length() && "AcArray::insertAt out of range"); m_items.insert(m_items.begin() + index, value); return *this; }
    AcArray& removeAt(int index) { assert(index >= 0 && index < length() && "AcArray::removeAt out of range"); m_items.erase(m_items.begin() + index); return *this; }
    AcArray& removeLast() { if (!m_items.empty()) m_items.pop_back(); return *this; }
    AcArray& removeAll() { m_items.clear(); return *this; }
    // Growing adds value-initialised elements (0 for ints), shrinking drops them from the end.
    AcArray& setLogicalLength(int n) { m_items.resize(n > 0 ? n : 0); return *this; }
    AcArray& setAll(const T& value) { for (auto& v : m_items) v = value; return *this; }

    // Removes the first match only: 3 taken from {3, 5, 3} leaves {5, 3}.
    bool remove(const T& value) {
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (*it == value) { m_items.erase(it); return true; }
        }
        return false;
    }
    bool contains(const T& value) const { return find(value) >= 0; }
    int find(const T& value) const {
        for (std::size_t i = 0; i < m_items.size(); ++i) if (m_items[i] == value) return static_cast<int>(i);
        return -1;
    }
    // On a miss `index` is overwritten with -1.
    bool find(const T& value, int& index) const { index = find(value); return index >= 0; }

    T& operator[](int i) { assert(i >= 0 && i < length() && "AcArray index out of range"); return m_items[i]; }
    const T& operator[](int i) const { assert(i >= 0 && i < length() && "AcArray index out of range"); return m_items[i]; }
    T& at(int i) { return (*this)[i]; }
    const T& at(int i) const { return (*this)[i]; }
    T& first() { return m_items.front(); }
    T& last() { return m_items.back(); }
    const T& first() const { return m_items.front(); }
    const T& last() const { return m_items.back(); }
    T* asArrayPtr() { return m_items.data(); }
    const T* asArrayPtr() const { return m_items.data(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const AcArray& other) const { return m_items == other.m_items; }

    std::vector<T>& items() { return m_items; }
    const std::vector<T>& items() const { return m_items; }

private:
    std::vector<T> m_items;
};
