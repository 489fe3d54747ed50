/*
 * Keeps a list view's columns and items in the ControlData tied to its window and works on those
 * vectors directly instead of sending list-view messages. Column 0 is the item's own text, and
 * column n is subItems[n - 1]. SetItemState and SetCheck pass through changeItemState, where the
 * parent can refuse a change; selection, focus and check marks are all bits of one state word. The
 * image list in the second half holds its images side by side in one bitmap, so image i starts at
 * x = i * m_cx.
 */
#include "CListCtrl.h"

#include "ControlData.h"

#include <algorithm>

namespace {

// Gives const getters the same data the setters use. The reference is writable, so getters bind it
// to a const one.
ControlData& dataOf(const CWnd* w)
{
    return controlData(const_cast<CWnd*>(w));
}

bool inRange(const ControlData& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.items.size());
}

// Changes an item's state with LVN_ITEMCHANGING (the parent may refuse) and LVN_ITEMCHANGED.
bool changeItemState(CListCtrl* list, ControlData& d, int index, UINT state, UINT mask)
{
    // This reference serves only until the first notification below.
    ControlItem& item = d.items[static_cast<std::size_t>(index)];
    const UINT oldState = item.state;
    // Only the bits in mask can change: old state 3 (focused and selected) with state 0 and mask 2
    // gives 1, still focused.
    const UINT newState = (oldState & ~mask) | (state & mask);
    // Setting what is already set counts as success and sends no notification.
    if (newState == oldState)
        return true;
    NMLISTVIEW change;
    change.hdr.code = LVN_ITEMCHANGING;
    change.iItem = index;
    change.uOldState = oldState;
    change.uNewState = newState;
    change.uChanged = LVIF_STATE;
    change.lParam = static_cast<LPARAM>(item.data);
    // A nonzero answer means the parent refuses, and the item keeps its old state.
    if (notifyParent(list, change.hdr))
        return false;
    // The item is looked up again because the parent's handler may have inserted items and moved
    // the vector's storage, which would leave the reference above dangling.
    d.items[static_cast<std::size_t>(index)].state = newState;
    change.hdr.code = LVN_ITEMCHANGED;
    notifyParent(list, change.hdr);
    list->Invalidate();
    return true;
}

}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int)
{
    ControlData& d = dataOf(this);
    ControlColumn c;
    c.text = heading ? heading : L"";
    c.format = format;
    // A negative width stands for "not given" and becomes 100; the LVCOLUMN overload passes -1
    // when LVCF_WIDTH is missing.
    c.width = width < 0 ? 100 : width;
    // Out-of-range positions are pulled in, not refused: position 9 in a list of 3 columns becomes
    // 3 and appends. The position used is returned.
    column = std::clamp(column, 0, static_cast<int>(d.columns.size()));
    d.columns.insert(d.columns.begin() + column, c);
    // Moves the existing texts along with their columns. Inserting column 2 puts an empty text at
    // subItems[1] and shifts the later ones. Items with fewer texts need no change, since a
    // missing text reads as empty.
    for (ControlItem& item : d.items)
        if (column >= 1 && static_cast<int>(item.subItems.size()) >= column)
            item.subItems.insert(item.subItems.begin() + (column - 1), CString());
    Invalidate();
    return column;
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info)
{
    if (!info)
        return -1;
    return InsertColumn(column, (info->mask & LVCF_TEXT) ? info->pszText : L"", (info->mask & LVCF_FMT) ? info->fmt : LVCFMT_LEFT,
                        (info->mask & LVCF_WIDTH) ? info->cx : -1);
}

BOOL CListCtrl::DeleteColumn(int column)
{
    ControlData& d = dataOf(this);
    if (column < 0 || column >= static_cast<int>(d.columns.size()))
        return FALSE;
    d.columns.erase(d.columns.begin() + column);
    // Removes the matching text from each item so that later columns keep theirs: deleting column
    // 3 erases subItems[2]. Shorter items have nothing stored there.
    for (ControlItem& item : d.items)
        if (column >= 1 && static_cast<int>(item.subItems.size()) >= column)
            item.subItems.erase(item.subItems.begin() + (column - 1));
    return TRUE;
}

int CListCtrl::GetColumnCount() const { return static_cast<int>(dataOf(this).columns.size()); }

int CListCtrl::GetColumnWidth(int column) const
{
    const ControlData& d = dataOf(this);
    return column >= 0 && column < static_cast<int>(d.columns.size()) ? d.columns[static_cast<std::size_t>(column)].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    ControlData& d = dataOf(this);
    if (column < 0 || column >= static_cast<int>(d.columns.size()))
        return FALSE;
    d.columns[static_cast<std::size_t>(column)].width = width;
    return TRUE;
}

CString CListCtrl::GetColumnText(int column) const
{
    const ControlData& d = dataOf(this);
    return column >= 0 && column < static_cast<int>(d.columns.size()) ? d.columns[static_cast<std::size_t>(column)].text : CString();
}

int CListCtrl::InsertItem(int index, LPCTSTR text)
{
    return InsertItem(index, text, -1);
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    // The cast only satisfies the LVITEM field type; the overload called below copies the text and
    // does not write to it.
    item.pszText = const_cast<LPWSTR>(text);
    item.iImage = image;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* info)
{
    if (!info)
        return -1;
    ControlData& d = dataOf(this);
    ControlItem item;
    if ((info->mask & LVIF_TEXT) && info->pszText)
        item.text = info->pszText;
    if (info->mask & LVIF_IMAGE)
        item.image = info->iImage;
    if (info->mask & LVIF_PARAM)
        item.data = static_cast<DWORD_PTR>(info->lParam);
    // Only bits named in stateMask are taken, so state 2 with stateMask 0 selects nothing. A state
    // given here is set without notifying the parent.
    if (info->mask & LVIF_STATE)
        item.state = info->state & info->stateMask;
    int index = std::clamp(info->iItem, 0, static_cast<int>(d.items.size()));
    // A sorted list ignores the requested position and places the item by its text, which must
    // therefore be filled in by now. Callers should go on with the returned index.
    if (GetStyle() & LVS_SORTASCENDING)
        index = sortedInsertIndex(d.items, item.text);
    d.items.insert(d.items.begin() + index, item);
    Invalidate();
    return index;
}

BOOL CListCtrl::DeleteItem(int index)
{
    ControlData& d = dataOf(this);
    if (!inRange(d, index))
        return FALSE;
    // Later items move down by one, so a loop that deletes as it walks should run from the last
    // index to the first.
    d.items.erase(d.items.begin() + index);
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    dataOf(this).items.clear();
    Invalidate();
    return TRUE;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(dataOf(this).items.size()); }

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text)
{
    ControlData& d = dataOf(this);
    if (!inRange(d, index) || subItem < 0)
        return FALSE;
    ControlItem& item = d.items[static_cast<std::size_t>(index)];
    if (subItem == 0) {
        item.text = text ? text : L"";
    } else {
        // Sub-item texts are stored only as far as needed. Setting sub-item 3 on a fresh item
        // grows the vector to 3 and fills the last place; 1 and 2 stay empty.
        if (static_cast<int>(item.subItems.size()) < subItem)
            item.subItems.resize(static_cast<std::size_t>(subItem));
        item.subItems[static_cast<std::size_t>(subItem - 1)] = text ? text : L"";
    }
    Invalidate();
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    const ControlData& d = dataOf(this);
    if (!inRange(d, index) || subItem < 0)
        return CString();
    const ControlItem& item = d.items[static_cast<std::size_t>(index)];
    if (subItem == 0)
        return item.text;
    // A sub-item beyond the stored ones is simply empty, not an error.
    return subItem <= static_cast<int>(item.subItems.size()) ? item.subItems[static_cast<std::size_t>(subItem - 1)] : CString();
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    ControlData& d = dataOf(this);
    if (!inRange(d, index))
        return FALSE;
    d.items[static_cast<std::size_t>(index)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    const ControlData& d = dataOf(this);
    return inRange(d, index) ? d.items[static_cast<std::size_t>(index)].data : 0;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    const ControlData& d = dataOf(this);
    return inRange(d, index) ? d.items[static_cast<std::size_t>(index)].state & mask : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    ControlData& d = dataOf(this);
    // An index of -1 means all items. The size is read again on each turn because a handler may
    // remove items, and the result is TRUE even if the parent refused some changes.
    if (index == -1) {
        for (int i = 0; i < static_cast<int>(d.items.size()); ++i)
            changeItemState(this, d, i, state, mask);
        return TRUE;
    }
    if (!inRange(d, index))
        return FALSE;
    // A single-selection list drops the old selection first.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL))
        for (int i = 0; i < static_cast<int>(d.items.size()); ++i)
            if (i != index && (d.items[static_cast<std::size_t>(i)].state & LVIS_SELECTED))
                changeItemState(this, d, i, 0, LVIS_SELECTED);
    return changeItemState(this, d, index, state, mask) ? TRUE : FALSE;
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    const ControlData& d = dataOf(this);
    // The search begins after start, so -1 includes item 0. With several flags an item must meet
    // each of them; with none the next item is returned.
    for (int i = start + 1; i < static_cast<int>(d.items.size()); ++i) {
        const UINT state = d.items[static_cast<std::size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED))
            continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED))
            continue;
        return i;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    const ControlData& d = dataOf(this);
    return static_cast<UINT>(std::count_if(d.items.begin(), d.items.end(), [](const ControlItem& i) { return i.state & LVIS_SELECTED; }));
}

// A position is the 1-based index of the next selected item.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // Adding 1 keeps item 0 apart from null, which means there is no selected item.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    if (!position)
        mfc_detail::throwInvalidArg("CListCtrl::GetNextSelectedItem");
    const int current = static_cast<int>(reinterpret_cast<ULONG_PTR>(position)) - 1;
    // Looks ahead before returning. With items 2 and 5 selected, position 3 returns 2 and becomes
    // 6, and the next call returns 5 and sets null. Deleting items between calls can leave the
    // prepared position pointing at the wrong item.
    const int next = GetNextItem(current, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(next + 1));
    return current;
}

// Replaces the whole style word, so a caller adding one flag must combine it with GetExtendedStyle
// first.
DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    ControlData& d = dataOf(this);
    const DWORD old = d.extendedStyle;
    d.extendedStyle = style;
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const { return dataOf(this).extendedStyle; }

CImageList* CListCtrl::SetImageList(CImageList*, int)
{
    return nullptr;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL)
{
    return inRange(dataOf(this), index) ? TRUE : FALSE;
}

BOOL CListCtrl::GetCheck(int index) const
{
    return (GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int index, BOOL check)
{
    // The check mark is a state image number kept from bit 12 up: 1 is unchecked and 2 is checked,
    // so TRUE stores 0x2000. GetCheck shifts it back, and an item with no state image reads as
    // unchecked.
    return SetItemState(index, static_cast<UINT>(check ? 2 : 1) << 12, LVIS_STATEIMAGEMASK);
}

CEdit* CListCtrl::EditLabel(int index)
{
    ControlData& d = dataOf(this);
    if (!inRange(d, index))
        return nullptr;
    NMLVDISPINFO info;
    info.hdr.code = LVN_BEGINLABELEDIT;
    info.item.iItem = index;
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    // Points into the item's own text without a copy, so a handler must not keep the pointer or
    // write through it.
    info.item.pszText = const_cast<LPWSTR>(d.items[static_cast<std::size_t>(index)].text.GetString());
    info.item.lParam = static_cast<LPARAM>(d.items[static_cast<std::size_t>(index)].data);
    notifyParent(this, info.hdr);
    return nullptr;
}

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    // Frees an earlier strip first, so calling Create again starts an empty list and leaks
    // nothing.
    DeleteImageList();
    m_created = true;
    m_cx = cx;
    m_cy = cy;
    m_count = 0;
    return TRUE;
}

// Can be called repeatedly, as Create and the destructor rely on; it returns TRUE only if the list
// had been created.
BOOL CImageList::DeleteImageList()
{
    const bool was = m_created;
    m_created = false;
    m_count = 0;
    if (m_strip)
        ::DeleteObject(m_strip);
    m_strip = nullptr;
    return was ? TRUE : FALSE;
}

// Builds a wider bitmap, copies the old strip and the new images into it, then swaps it in. With
// m_cx 16, 3 images held and 2 added, it is 80 wide and the new ones start at x = 48. It reads
// m_count as the old count, so callers must raise that only afterwards.
void CImageList::appendStrip(HBITMAP source, int images, bool masked, COLORREF mask)
{
    if (m_cx <= 0 || m_cy <= 0 || images <= 0)
        return;
    HDC screen = ::GetDC(nullptr);
    HDC to = ::CreateCompatibleDC(screen);
    HDC from = ::CreateCompatibleDC(screen);
    HBITMAP grown = ::CreateBitmap(m_cx * (m_count + images), m_cy, 1, 32, nullptr);
    HGDIOBJ oldTo = ::SelectObject(to, grown);
    if (m_strip) {
        HGDIOBJ oldFrom = ::SelectObject(from, m_strip);
        ::BitBlt(to, 0, 0, m_cx * m_count, m_cy, from, 0, 0, SRCCOPY);
        ::SelectObject(from, oldFrom);
    }
    // With no source the strip only grows, which is how Add(HICON) reserves its place.
    if (source) {
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        ::BitBlt(to, m_cx * m_count, 0, m_cx * images, m_cy, from, 0, 0, SRCCOPY);
        ::SelectObject(from, oldFrom);
    }
    ::SelectObject(to, oldTo);
    ::DeleteDC(to);
    ::DeleteDC(from);
    ::ReleaseDC(nullptr, screen);
    // The old strip can be deleted only now that it is no longer selected into a device context.
    if (m_strip)
        ::DeleteObject(m_strip);
    m_strip = grown;
    if (masked) {
        m_masked = true;
        // The top byte is dropped so that the colour can equal what GetPixel returns. There is one
        // mask colour for the whole list, and the latest masked Add sets it.
        m_maskColor = mask & 0xFFFFFF;
    }
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    if (!m_created || !bitmap)
        return -1;
    // A strip of images side by side counts as one image per image width.
    BITMAP info{};
    int images = 1;
    // With m_cx 16 a bitmap 50 wide counts as 3 images and its last 2 columns are left out. A
    // bitmap narrower than one image still counts as one.
    if (bitmap->GetBitmap(&info) && m_cx > 0 && info.bmWidth >= m_cx)
        images = info.bmWidth / m_cx;
    const int first = m_count;
    appendStrip(bitmap->m_hObject, images, true, mask);
    m_count += images;
    return first;
}

int CImageList::Add(CBitmap* bitmap, CBitmap*)
{
    if (!m_created || !bitmap)
        return -1;
    BITMAP info{};
    int images = 1;
    if (bitmap->GetBitmap(&info) && m_cx > 0 && info.bmWidth >= m_cx)
        images = info.bmWidth / m_cx;
    const int first = m_count;
    appendStrip(bitmap->m_hObject, images, false, 0);
    m_count += images;
    return first;
}

int CImageList::Add(HICON icon)
{
    if (!m_created || !icon)
        return -1;
    appendStrip(nullptr, 1, false, 0);
    return m_count++;
}

COLORREF CImageList::pixel(int image, int x, int y) const
{
    if (!m_strip || image < 0 || image >= m_count || x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return CLR_INVALID;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_strip);
    // Pixel x = 5 of image 2 at width 16 is column 37 of the strip.
    const COLORREF c = ::GetPixel(dc, image * m_cx + x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

bool CImageList::isTransparent(int image, int x, int y) const
{
    // An invalid position is never transparent: pixel gives CLR_INVALID, whose top byte is set,
    // while the stored mask colour has that byte cleared.
    return m_masked && pixel(image, x, y) == m_maskColor;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT)
{
    if (!m_created || image < 0 || image >= m_count)
        return FALSE;
    // A valid image counts as drawn even when there is no device context or strip to work with.
    if (!dc || !m_strip)
        return TRUE;
    HDC from = ::CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(from, m_strip);
    if (m_masked)
        ::TransparentBlt(dc->GetSafeHdc(), at.x, at.y, m_cx, m_cy, from, image * m_cx, 0, m_cx, m_cy, m_maskColor);
    else
        ::BitBlt(dc->GetSafeHdc(), at.x, at.y, m_cx, m_cy, from, image * m_cx, 0, SRCCOPY);
    ::SelectObject(from, old);
    ::DeleteDC(from);
    return TRUE;
}

int ImageList_AddMasked(CImageList* list, HBITMAP bitmap, COLORREF mask)
{
    // FromHandle only lends a wrapper for the handle, so it is not deleted here. A null list or
    // bitmap gives -1.
    CBitmap* wrapper = bitmap ? CBitmap::FromHandle(bitmap) : nullptr;
    return list && wrapper ? list->Add(wrapper, mask) : -1;
}
