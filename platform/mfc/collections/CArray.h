// CArray: a growable array of values addressed by index; an index out of range throws
// CInvalidArgException, as the callers expect.
#pragma once

#include "MfcPosition.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>



// Keeps its elements in a std::vector and puts signed indices in front of it. Plain element access
// goes through checked(), which turns away a bad index before it becomes unsigned, while SetAtGrow
// and InsertAt accept an index past the end and fill the gap with value-initialised elements.
// References and GetData() pointers follow the vector's rules: once the storage is reallocated
// they no longer point at the elements.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;

    std::intptr_t GetSize() const { return static_cast<std::intptr_t>(m_items.size()); }
    std::intptr_t GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    // Gives -1 for an empty array, so a loop running up to this bound needs a signed counter.
    std::intptr_t GetUpperBound() const { return GetSize() - 1; }

    // The grow step only tunes allocation; storage grows geometrically either way.
    void SetSize(std::intptr_t newSize, std::intptr_t growBy = -1)
    {
        if (newSize < 0)
            mfc_detail::throwInvalidArg("CArray::SetSize");
        // The extra room is reserved only when newSize outgrows the capacity: SetSize(100, 16) on
        // an array without storage reserves 116 slots, then creates 100 elements. The default of
        // -1 skips this.
        if (growBy > 0 && static_cast<std::size_t>(newSize) > m_items.capacity())
            m_items.reserve(static_cast<std::size_t>(newSize + growBy));
        m_items.resize(static_cast<std::size_t>(newSize));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(std::intptr_t index) const { return m_items[checked(index, "CArray::GetAt")]; }
    TYPE& GetAt(std::intptr_t index) { return m_items[checked(index, "CArray::GetAt")]; }
    TYPE& ElementAt(std::intptr_t index) { return m_items[checked(index, "CArray::ElementAt")]; }
    const TYPE& ElementAt(std::intptr_t index) const { return m_items[checked(index, "CArray::ElementAt")]; }
    void SetAt(std::intptr_t index, ARG_TYPE value) { m_items[checked(index, "CArray::SetAt")] = value; }
    TYPE& operator[](std::intptr_t index) { return m_items[checked(index, "CArray::operator[]")]; }
    const TYPE& operator[](std::intptr_t index) const { return m_items[checked(index, "CArray::operator[]")]; }

    void SetAtGrow(std::intptr_t index, ARG_TYPE value)
    {
        if (index < 0)
            mfc_detail::throwInvalidArg("CArray::SetAtGrow");
        // With two elements, index 5 resizes to 6: elements 2 to 4 are value-initialised and
        // element 5 takes the value.
        if (index >= GetSize())
            m_items.resize(static_cast<std::size_t>(index + 1));
        m_items[static_cast<std::size_t>(index)] = value;
    }

    std::intptr_t Add(ARG_TYPE value)
    {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    std::intptr_t Append(const CArray& other)
    {
        // Read before the insert, since the old size is the index the first appended element will
        // get.
        const std::intptr_t first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }

    void InsertAt(std::intptr_t index, ARG_TYPE value, std::intptr_t count = 1)
    {
        if (index < 0 || count < 0)
            mfc_detail::throwInvalidArg("CArray::InsertAt");
        // Pads up to index so that the insert position exists: with 3 elements, InsertAt(5, v, 2)
        // resizes to 5 and ends with 7. An index equal to the size simply appends.
        if (index > GetSize())
            m_items.resize(static_cast<std::size_t>(index));
        m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), value);
    }
    void RemoveAt(std::intptr_t index, std::intptr_t count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize())
            mfc_detail::throwInvalidArg("CArray::RemoveAt");
        // Moved down element by element: GCC's range check misreads erase() here.
        const std::size_t first = static_cast<std::size_t>(index);
        const std::size_t gap = static_cast<std::size_t>(count);
        // Removing 2 at index 1 from a b c d e moves d and e into slots 1 and 2, then the resize
        // drops the two leftover slots, giving a d e.
        for (std::size_t i = first; i + gap < m_items.size(); ++i)
            m_items[i] = std::move(m_items[i + gap]);
        m_items.resize(m_items.size() - gap);
    }

    TYPE* GetData() { return m_items.data(); }
    const TYPE* GetData() const { return m_items.data(); }

private:
    std::size_t checked(std::intptr_t index, const char* operation) const
    {
        if (index < 0 || index >= GetSize())
            mfc_detail::throwInvalidArg(operation);
        return static_cast<std::size_t>(index);
    }

    std::vector<TYPE> m_items;
};
