// CDesktopCollection: an ordered, named collection of owned items with a head block at the
// front, a tail block at the end and the body between, placement rules and group bookkeeping.
#pragma once

#include "CDesktopCollectionItem.h"
#include "SidedeckTypes.h"

#include <functional>
#include <memory>
#include <vector>

using DesktopItemFactory = std::function<CDesktopCollectionItem*()>;

class CDesktopCollectionBase : public CWndObject {
public:
    ~CDesktopCollectionBase() override;

    // Finds the item by name, else makes one (factory, or the collection's own kind) and puts
    // it where the placement says; records the group. 0 for an empty name or a mode outside
    // 0 to 5 (nothing inserted); `item` is the existing or new item, null when none.
    virtual int Add(const wchar_t* name, UINT group, const _PlacementInfo& placement, const DesktopItemFactory& factory,
                    CDesktopCollectionItem*& item);
    // Finds the item (0 when absent) and removes the group from it.
    int RemoveGroup(const wchar_t* name, UINT group);
    // Takes the group out of the item; an item left without groups is removed (1), else 0.
    virtual int RemoveGroup(int index, UINT group);
    // Destroys the item's window, deletes it, shifts the markers, marks the collection changed.
    int RemoveAt(int index);
    // Group 0 empties the collection (markers back to -1); another group goes from every item.
    void RemoveGroupFromAll(UINT group);

    int Find(const wchar_t* name) const;
    int FindHash(UINT hash) const;
    int IndexOf(const CDesktopCollectionItem* item) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CDesktopCollectionItem* ItemAt(int index) const;
    // Moves an item to another index; the markers stay as they are.
    void MoveItem(int from, int to);

    int HeadEnd() const { return m_headEnd; }
    int TailStart() const { return m_tailStart; }

protected:
    virtual CDesktopCollectionItem* NewItem() const = 0;

    std::vector<std::unique_ptr<CDesktopCollectionItem>> m_items;
    int m_headEnd = -1;
    int m_tailStart = -1;
};

template <class T>
class CDesktopCollection : public CDesktopCollectionBase {
public:
    T* GetAt(int index) const { return static_cast<T*>(ItemAt(index)); }
    T* FindItem(const wchar_t* name) const
    {
        const int i = Find(name);
        return i < 0 ? nullptr : GetAt(i);
    }

protected:
    CDesktopCollectionItem* NewItem() const override { return new T(); }
};

class CDesktopControl;

// The controls of a part, and the pool of controls added without a place.
class CDesktopControls : public CDesktopCollection<CDesktopControl> {
public:
    using CDesktopCollectionBase::RemoveGroup;
    // A control that other groups keep also leaves the group's hidden set, and is hidden when
    // every group left to it hides it.
    int RemoveGroup(int index, UINT group) override;
};
