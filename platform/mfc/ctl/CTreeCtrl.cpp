/*
 * Keeps the items of a tree and the tabs of a tab control as plain data in the ControlData of
 * their window. A tree handle is a counted number that keys a TreeNode in d.nodes, while the order
 * of items lives in lists of handles: d.roots for the top level, children in each node. Inserting
 * and deleting must change both the map and the list, or walks would meet handles without a node.
 * selectItemBy asks the parent window before a selection change and tells it afterwards. Tab
 * methods either work on d.items directly or send the window a message.
 */
#include "CListCtrl.h"

#include "ControlData.h"

#include <algorithm>

namespace {

// The const getters share this path with the setters, so it casts const away; a getter must take
// care not to write through the result.
ControlData& dataOf(const CWnd* w)
{
    return controlData(const_cast<CWnd*>(w));
}

// Null means the handle has no node, as for a deleted item. The callers rely on this check instead
// of following the handle, which is a number and not an address.
TreeNode* nodeOf(ControlData& d, HTREEITEM item)
{
    auto it = d.nodes.find(reinterpret_cast<ULONG_PTR>(item));
    return it == d.nodes.end() ? nullptr : &it->second;
}

// Top-level items store a null parent, which has no node, so they end up with d.roots. An unknown
// parent gives d.roots too, so callers check the parent first. The result is a reference into the
// data: changes to it are changes to the tree.
std::vector<HTREEITEM>& siblingsOf(ControlData& d, HTREEITEM parent)
{
    if (TreeNode* p = nodeOf(d, parent))
        return p->children;
    return d.roots;
}

// Each item goes out before its children, and its whole subtree before the next sibling: A with
// children B and C, followed by D, gives A, B, C, D.
void collect(ControlData& d, const std::vector<HTREEITEM>& level, std::vector<HTREEITEM>& out)
{
    for (HTREEITEM item : level) {
        out.push_back(item);
        if (TreeNode* n = nodeOf(d, item))
            collect(d, n->children, out);
    }
}

// Removes the nodes from the map but leaves the item's handle in its parent's list; DeleteItem
// takes it out there.
void eraseSubtree(ControlData& d, HTREEITEM item)
{
    TreeNode* n = nodeOf(d, item);
    if (!n)
        return;
    // The loop runs over a copy, so it does not lean on n while the recursion erases from the same
    // map.
    const std::vector<HTREEITEM> children = n->children;
    for (HTREEITEM child : children)
        eraseSubtree(d, child);
    // A selection inside the deleted part is dropped here without a notification; otherwise
    // selectedNode would name an erased node.
    if (d.selectedNode == item)
        d.selectedNode = nullptr;
    d.nodes.erase(reinterpret_cast<ULONG_PTR>(item));
}

// The text pointer leads into the node itself, so it holds only while the node exists and its text
// is unchanged. With no node the mask stays 0, which tells the receiver that no field is filled.
TVITEMW describe(ControlData& d, HTREEITEM item)
{
    TVITEMW info;
    info.hItem = item;
    if (TreeNode* n = nodeOf(d, item)) {
        info.mask = 0x0001 | 0x0004 | 0x0008;  // text, param, state
        info.pszText = const_cast<LPWSTR>(n->text.GetString());
        info.lParam = static_cast<LPARAM>(n->data);
        info.state = n->state;
    }
    return info;
}

}  // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    ControlData& d = dataOf(this);
    if (parent == nullptr)
        parent = TVI_ROOT;
    // An unknown parent must stop here, because siblingsOf would quietly place the item at the top
    // level.
    if (parent != TVI_ROOT && !nodeOf(d, parent))
        return nullptr;
    // The counter only moves forward, even across DeleteAllItems, so a handle kept from a deleted
    // item finds no node instead of a newer item.
    const auto handle = reinterpret_cast<HTREEITEM>(d.nextNode++);
    TreeNode node;
    node.text = text ? text : L"";
    node.image = image;
    node.selectedImage = selectedImage;
    node.parent = parent == TVI_ROOT ? nullptr : parent;
    d.nodes[reinterpret_cast<ULONG_PTR>(handle)] = node;
    std::vector<HTREEITEM>& level = siblingsOf(d, node.parent);
    auto at = level.end();
    if (after == TVI_FIRST) {
        at = level.begin();
    } else if (after == TVI_SORT) {
        // Finds the first sibling whose text is greater, ignoring case: "Beta" goes between
        // "alpha" and "gamma", and equal texts keep their order of insertion. This gives a sorted
        // level only if the siblings are sorted already.
        at = std::find_if(level.begin(), level.end(), [&](HTREEITEM other) {
            return nodeOf(d, other)->text.CompareNoCase(node.text) > 0;
        });
    } else if (after != TVI_LAST) {
        // If the given sibling is not in this level, the new item stays at the end.
        auto it = std::find(level.begin(), level.end(), after);
        if (it != level.end())
            at = it + 1;
    }
    level.insert(at, handle);
    Invalidate();
    return handle;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    ControlData& d = dataOf(this);
    // A null handle empties the whole tree, just as TVI_ROOT does, so a caller must check the
    // result of a failed lookup before passing it on.
    if (item == TVI_ROOT || item == nullptr)
        return DeleteAllItems();
    TreeNode* n = nodeOf(d, item);
    if (!n)
        return FALSE;
    // The handle leaves the sibling list first, because finding that list needs n->parent and
    // eraseSubtree destroys n.
    std::vector<HTREEITEM>& level = siblingsOf(d, n->parent);
    level.erase(std::remove(level.begin(), level.end(), item), level.end());
    eraseSubtree(d, item);
    Invalidate();
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    ControlData& d = dataOf(this);
    d.nodes.clear();
    d.roots.clear();
    d.selectedNode = nullptr;
    Invalidate();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(dataOf(this).nodes.size()); }

HTREEITEM CTreeCtrl::GetRootItem() const
{
    const ControlData& d = dataOf(this);
    return d.roots.empty() ? nullptr : d.roots.front();
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    ControlData& d = dataOf(this);
    // Null and TVI_ROOT both stand for the invisible root, whose first child is the first
    // top-level item.
    if (item == TVI_ROOT || item == nullptr)
        return GetRootItem();
    TreeNode* n = nodeOf(d, item);
    return n && !n->children.empty() ? n->children.front() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    ControlData& d = dataOf(this);
    TreeNode* n = nodeOf(d, item);
    if (!n)
        return nullptr;
    // Nodes hold no sibling links, so the neighbour is found by searching the parent's list; the
    // cost grows with the number of siblings.
    const std::vector<HTREEITEM>& level = siblingsOf(d, n->parent);
    auto it = std::find(level.begin(), level.end(), item);
    return it != level.end() && it + 1 != level.end() ? *(it + 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    ControlData& d = dataOf(this);
    TreeNode* n = nodeOf(d, item);
    if (!n)
        return nullptr;
    const std::vector<HTREEITEM>& level = siblingsOf(d, n->parent);
    auto it = std::find(level.begin(), level.end(), item);
    return it != level.end() && it != level.begin() ? *(it - 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    TreeNode* n = nodeOf(dataOf(this), item);
    return n ? n->parent : nullptr;
}

// TVGN_ROOT and TVGN_CARET ignore the item; a code not listed here gives null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return dataOf(this).selectedNode; }

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TreeNode* n = nodeOf(dataOf(this), item);
    return n && !n->children.empty() ? TRUE : FALSE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    return selectItemBy(item, TVC_UNKNOWN);
}

BOOL CTreeCtrl::selectItemBy(HTREEITEM item, UINT action)
{
    ControlData& d = dataOf(this);
    // A null item passes this check and clears the selection; an unknown handle is refused.
    if (item && !nodeOf(d, item))
        return FALSE;
    // Selecting the current item again succeeds without any notification.
    if (item == d.selectedNode)
        return TRUE;
    NMTREEVIEW change;
    change.action = action;
    // Both descriptions are taken before any state changes, and the same structure serves both
    // notifications.
    change.itemOld = describe(d, d.selectedNode);
    change.itemNew = describe(d, item);
    change.hdr.code = TVN_SELCHANGING;
    // A nonzero answer from the parent is a refusal, and nothing has been changed up to this
    // point.
    if (notifyParent(this, change.hdr))
        return FALSE;
    // The old node is looked up only after the parent's handler has run, so if that handler
    // deleted it there is simply nothing to clear.
    if (TreeNode* old = nodeOf(d, d.selectedNode))
        old->state &= ~static_cast<UINT>(TVIS_SELECTED);
    d.selectedNode = item;
    if (TreeNode* n = nodeOf(d, item)) {
        n->state |= TVIS_SELECTED;
        // Selecting shows the item: its parents open.
        for (HTREEITEM p = n->parent; p; p = nodeOf(d, p)->parent)
            nodeOf(d, p)->state |= TVIS_EXPANDED;
    }
    // The new selection is already stored, so a handler that calls GetSelectedItem gets the new
    // item.
    change.hdr.code = TVN_SELCHANGED;
    notifyParent(this, change.hdr);
    Invalidate();
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    TreeNode* n = nodeOf(dataOf(this), item);
    return n ? n->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text)
{
    TreeNode* n = nodeOf(dataOf(this), item);
    if (!n)
        return FALSE;
    n->text = text ? text : L"";
    Invalidate();
    return TRUE;
}

// An unknown item gives 0, which cannot be told apart from a stored 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TreeNode* n = nodeOf(dataOf(this), item);
    return n ? n->data : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TreeNode* n = nodeOf(dataOf(this), item);
    if (!n)
        return FALSE;
    n->data = data;
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TreeNode* n = nodeOf(dataOf(this), item);
    if (!n)
        return FALSE;
    image = n->image;
    selectedImage = n->selectedImage;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    TreeNode* n = nodeOf(dataOf(this), item);
    return n ? n->state & mask : 0;
}

// Changes only the flag of this item, also when it has no children, and sends no TVN_ITEMEXPANDING
// or TVN_ITEMEXPANDED. A code other than the three handled leaves the state alone but still
// returns TRUE.
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    TreeNode* n = nodeOf(dataOf(this), item);
    if (!n)
        return FALSE;
    if (code == TVE_EXPAND)
        n->state |= TVIS_EXPANDED;
    else if (code == TVE_COLLAPSE)
        n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    else if (code == TVE_TOGGLE)
        n->state ^= TVIS_EXPANDED;
    Invalidate();
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    // Bits 12 to 15 hold the check as a number: 2 is checked, 1 is unchecked, and 0 means it was
    // never set. State 0x2022 gives 2, so TRUE.
    return (GetItemState(item, 0xF000) >> 12) == 2 ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    TreeNode* n = nodeOf(dataOf(this), item);
    if (!n)
        return FALSE;
    // The old number is cleared before the new one is put in, since or-ing 1 over 2 would give 3.
    // Selection and expansion bits survive: 0x1022 becomes 0x2022 when checked.
    n->state = (n->state & ~0xF000u) | (static_cast<UINT>(check ? 2 : 1) << 12);
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList*, int)
{
    return nullptr;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    ControlData& d = dataOf(this);
    TreeNode* n = nodeOf(d, item);
    if (!n)
        return FALSE;
    // Opens the ancestors up to the top level but not the item itself, whose own children stay as
    // they were.
    for (HTREEITEM p = n->parent; p; p = nodeOf(d, p)->parent)
        nodeOf(d, p)->state |= TVIS_EXPANDED;
    return TRUE;
}

std::vector<HTREEITEM> CTreeCtrl::itemsInOrder() const
{
    ControlData& d = dataOf(this);
    std::vector<HTREEITEM> out;
    collect(d, d.roots, out);
    return out;
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int index, LPCTSTR text)
{
    return InsertItem(index, text, -1);
}

LONG CTabCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    // The cast only fits the field's type: the overload called below reads the text and does not
    // write to it.
    item.pszText = const_cast<LPWSTR>(text);
    item.iImage = image;
    return InsertItem(index, &item);
}

// Only the fields named in the mask are taken over. The result is the place really used, which can
// differ from the index asked for, or -1 without info.
LONG CTabCtrl::InsertItem(int index, const TCITEM* info)
{
    if (!info)
        return -1;
    ControlData& d = dataOf(this);
    ControlItem item;
    if ((info->mask & TCIF_TEXT) && info->pszText)
        item.text = info->pszText;
    if (info->mask & TCIF_IMAGE)
        item.image = info->iImage;
    if (info->mask & TCIF_PARAM)
        item.data = static_cast<DWORD_PTR>(info->lParam);
    // An index outside the range moves to the nearest end: with three tabs, 99 becomes 3 and -1
    // becomes 0. The selection below is then shifted so that it stays on the same tab: with tab 1
    // selected, inserting at 0 makes it 2.
    index = std::clamp(index, 0, static_cast<int>(d.items.size()));
    d.items.insert(d.items.begin() + index, item);
    // The first tab is selected as soon as there is one.
    if (d.curSel < 0)
        d.curSel = 0;
    else if (d.curSel >= index && d.items.size() > 1)
        ++d.curSel;
    Invalidate();
    return index;
}

// This and the next four methods hold no logic of their own: the control's message handling does
// the work and supplies the result. The const ones cast because SendMessage is not const.
BOOL CTabCtrl::DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }

CString CTabCtrl::GetItemText(int index) const
{
    const ControlData& d = dataOf(this);
    return index >= 0 && index < static_cast<int>(d.items.size()) ? d.items[static_cast<std::size_t>(index)].text : CString();
}

// The caller fills in the mask, and for text also a buffer and its size; text without a usable
// buffer is skipped and the call still returns TRUE.
BOOL CTabCtrl::GetItem(int index, TCITEM* info) const
{
    const ControlData& d = dataOf(this);
    if (!info || index < 0 || index >= static_cast<int>(d.items.size()))
        return FALSE;
    const ControlItem& item = d.items[static_cast<std::size_t>(index)];
    if ((info->mask & TCIF_TEXT) && info->pszText && info->cchTextMax > 0) {
        // One place is kept for the closing zero: with cchTextMax 4, "Tools" is copied as "Too".
        const std::wstring text = item.text.str().substr(0, static_cast<std::size_t>(info->cchTextMax - 1));
        std::copy(text.begin(), text.end(), info->pszText);
        info->pszText[text.size()] = 0;
    }
    if (info->mask & TCIF_IMAGE)
        info->iImage = item.image;
    if (info->mask & TCIF_PARAM)
        info->lParam = static_cast<LPARAM>(item.data);
    return TRUE;
}

// Tabs are laid out in one row, each as wide as its text (7 px per character, 12 px padding).
BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const
{
    const ControlData& d = dataOf(this);
    if (!rect || index < 0 || index >= static_cast<int>(d.items.size()))
        return FALSE;
    // The row starts 2 px in, and the widths of the tabs before this one are added up. After a tab
    // "AB" (2 * 7 + 12 = 26) a tab "CDE" runs from 28 to 61.
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += d.items[static_cast<std::size_t>(i)].text.GetLength() * 7 + 12;
    rect->left = x;
    rect->top = 2;
    rect->right = x + d.items[static_cast<std::size_t>(index)].text.GetLength() * 7 + 12;
    rect->bottom = 22;
    return TRUE;
}

void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) const
{
    if (!rect)
        return;
    // The two branches undo each other. A window of (0, 0, 200, 100) has the display area (4, 26,
    // 196, 96); the 26 px clear the tab row, which ends at 22, by the same 4 px as the other
    // sides.
    if (larger) {
        rect->left -= 4;
        rect->top -= 26;
        rect->right += 4;
        rect->bottom += 4;
    } else {
        rect->left += 4;
        rect->top += 26;
        rect->right -= 4;
        rect->bottom -= 4;
    }
}

CImageList* CTabCtrl::SetImageList(CImageList*)
{
    return nullptr;
}
