/*
 * Keeps an ordered list of owned items and two markers that split it: indexes below m_headEnd form
 * the head block, indexes from m_tailStart on form the tail block, and -1 means there is no such
 * block. Adding looks the name up by its hash, works out an insertion index and new markers, and
 * only then changes the list. Removal takes a group out of an item and deletes the item once no
 * group is left. The controls' version also keeps the hidden groups in step.
 */
#include "CDesktopCollection.h"

#include "DialogTemplate.h"
#include "CDesktopControl.h"
#include "SidedeckText.h"

#include <algorithm>

CDesktopCollectionBase::~CDesktopCollectionBase()
{
    // Items go first, so that a control's window goes before the part window holding it.
    m_items.clear();
}

int CDesktopCollectionBase::Add(const wchar_t* name, UINT group, const _PlacementInfo& placement,
                                const DesktopItemFactory& factory, CDesktopCollectionItem*& item)
{
    // An item already there keeps its place: placement and factory are ignored and only the group
    // is added.
    const int found = Find(name);
    item = found < 0 ? nullptr : m_items[found].get();
    if (!name || !*name)
        return 0;
    if (!item) {
        const int count = GetCount();
        const int H = m_headEnd;
        const int T = m_tailStart;
        int p = 0;
        int newHead = H;
        int newTail = T;
        int mode = placement.mode;
        int reference = -1;
        if (mode == 0 || mode == 1) {
            // A named reference that is not found turns the request into mode 3, as does mode 1
            // without a reference.
            reference = placement.reference.IsEmpty() ? -1 : Find(placement.reference);
            if (reference < 0 && (mode == 1 || !placement.reference.IsEmpty()))
                mode = 3;
        }
        switch (mode) {
        case 0:
        case 1:
            if (reference >= 0) {
                // With H = 2, T = 5 and the reference at 1, mode 0 gives p = 1 and the head grows
                // to 3; mode 1 gives p = 2, the first body slot, so the head stays 2. The tail
                // moves to 6 either way.
                p = mode == 0 ? reference : reference + 1;
                if (H >= 0 && p < H)
                    newHead = H + 1;
                // Equality counts here: an item put exactly at T pushes the tail up and so belongs
                // to the body.
                if (T >= 0 && p <= T)
                    newTail = T + 1;
            } else {  // mode 0 without a reference: the front of the body, inside the head block
                p = std::max(H, 0);
                if (H >= 0)
                    newHead = H + 1;
                if (T >= 0)
                    newTail = T + 1;
            }
            break;
        case 2:
            // Front of the body: the head marker stays, which leaves the new item just outside the
            // head block.
            p = std::max(H, 0);
            if (T >= 0)
                newTail = T + 1;
            break;
        case 3:
            if (T >= 0) {
                p = T;
                newTail = T + 1;
            } else {
                p = count;
            }
            break;
        case 4:
            p = std::max(H, 0);
            // Last in the head; with H = -1, p is 0 and a head block of one item starts.
            newHead = p + 1;
            if (T >= 0)
                newTail = T + 1;
            break;
        case 5:
            p = count;
            // The first tail item starts the block: with four items in the list T becomes 4. Later
            // ones are appended and leave T alone.
            if (T < 0)
                newTail = p;
            break;
        default:
            return 0;
        }
        CDesktopCollectionItem* made = factory ? factory() : NewItem();
        // List and markers are still untouched, so a factory that yields null changes nothing.
        if (!made)
            return 0;
        made->m_name = name;
        made->m_nameHash = desktopNameHash(name);
        // The CDesktopControl destructor uses this handle to find out whether the module is still
        // loaded.
        made->m_module = AfxGetResourceHandle();
        made->m_visible = 1;
        p = std::clamp(p, 0, count);
        m_items.insert(m_items.begin() + p, std::unique_ptr<CDesktopCollectionItem>(made));
        m_headEnd = newHead;
        m_tailStart = newTail;
        m_changed = 1;
        item = made;
    }
    item->AddGroup(group);
    return 1;
}

int CDesktopCollectionBase::RemoveGroup(const wchar_t* name, UINT group)
{
    const int index = Find(name);
    return index < 0 ? 0 : RemoveGroup(index, group);
}

int CDesktopCollectionBase::RemoveGroup(int index, UINT group)
{
    CDesktopCollectionItem* item = ItemAt(index);
    if (!item)
        return 0;
    item->RemoveGroupHash(group);
    if (!item->m_groups.empty())
        return 0;
    RemoveAt(index);
    return 1;
}

int CDesktopCollectionBase::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return 0;
    // Out of the array first: a control's destruction may look the collection up again.
    std::unique_ptr<CDesktopCollectionItem> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    // With markers 2 and 5, removing index 1 gives 1 and 4; removing index 5 moves neither, as the
    // next tail item takes its place.
    if (m_tailStart >= 0 && index < m_tailStart)
        --m_tailStart;
    if (m_headEnd >= 0 && index < m_headEnd)
        --m_headEnd;
    m_changed = 1;
    item.reset();
    return 1;
}

void CDesktopCollectionBase::RemoveGroupFromAll(UINT group)
{
    if (group == 0) {
        // The array empties, and so do the blocks: a later add starts from a clean collection.
        std::vector<std::unique_ptr<CDesktopCollectionItem>> items;
        items.swap(m_items);
        m_headEnd = -1;
        m_tailStart = -1;
        m_changed = 1;
        items.clear();
        return;
    }
    bool removed = false;
    // Runs backwards because a removal shifts the later indexes; the bound is checked again in
    // case a destructor shortened the list.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (i < GetCount() && RemoveGroup(i, group))
            removed = true;
    if (removed)
        m_changed = 1;
}

int CDesktopCollectionBase::Find(const wchar_t* name) const
{
    return FindHash(desktopNameHash(name));
}

int CDesktopCollectionBase::FindHash(UINT hash) const
{
    // Only hashes are compared, and the first match in list order wins.
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i]->m_nameHash == hash)
            return i;
    return -1;
}

int CDesktopCollectionBase::IndexOf(const CDesktopCollectionItem* item) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i].get() == item)
            return i;
    return -1;
}

CDesktopCollectionItem* CDesktopCollectionBase::ItemAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].get() : nullptr;
}

void CDesktopCollectionBase::MoveItem(int from, int to)
{
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount() || from == to)
        return;
    std::unique_ptr<CDesktopCollectionItem> item = std::move(m_items[from]);
    m_items.erase(m_items.begin() + from);
    // The target is the item's final index: moving 0 to 2 in A B C D gives B C A D.
    m_items.insert(m_items.begin() + to, std::move(item));
    m_changed = 1;
}

int CDesktopControls::RemoveGroup(int index, UINT group)
{
    CDesktopControl* control = GetAt(index);
    if (!control)
        return 0;
    const int removed = CDesktopCollectionBase::RemoveGroup(index, group);
    // The control may be used only on this path; a result of 1 means the base call has deleted it.
    if (!removed) {
        control->m_hiddenGroups.erase(group);
        // Hidden by every group left to it: it stays out of sight (a flag set to 0 directly is
        // never turned back on here).
        if (!control->m_hiddenGroups.empty() && control->m_hiddenGroups.size() >= control->m_groups.size())
            control->m_visible = 0;
    }
    return removed;
}
