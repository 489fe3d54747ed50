// CListCtrl (report view with columns), CTreeCtrl and CTabCtrl: the C++ faces of the list
// view, tree view and tab windows. Item changes made through them fire the notifications the
// real controls send for such changes (LVN_ITEMCHANGING/-CHANGED, TVN_SELCHANGING/-CHANGED);
// CTabCtrl::SetCurSel sends none, as the real one.
#pragma once

#include "CommCtrl.h"
#include "CWnd.h"
#include "MfcPosition.h"

class CImageList;
class CEdit;

class CListCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertColumn(int column, const LVCOLUMN* info);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    CString GetColumnText(int column) const;

    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, int image);
    int InsertItem(const LVITEM* item);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    CImageList* SetImageList(CImageList* list, int kind);
    BOOL EnsureVisible(int index, BOOL partialOk);
    BOOL GetCheck(int index) const;
    BOOL SetCheck(int index, BOOL check = TRUE);
    // Starts label editing: LVN_BEGINLABELEDIT; headless there is no edit window (null).
    CEdit* EditLabel(int index);
};

class CTreeCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetSelectedItem() const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    // Selects with TVN_SELCHANGING (the parent may refuse) and TVN_SELCHANGED, action as given.
    BOOL SelectItem(HTREEITEM item);
    BOOL selectItemBy(HTREEITEM item, UINT action);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    CImageList* SetImageList(CImageList* list, int kind);
    BOOL EnsureVisible(HTREEITEM item);
    // All items depth first (parents before their children), as a reader of the tree sees them.
    std::vector<HTREEITEM> itemsInOrder() const;
};

class CTabCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int index, LPCTSTR text);
    LONG InsertItem(int index, LPCTSTR text, int image);
    LONG InsertItem(int index, const TCITEM* item);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    CString GetItemText(int index) const;
    BOOL GetItem(int index, TCITEM* item) const;
    BOOL GetItemRect(int index, LPRECT rect) const;
    // The display area inside the tabs (larger = FALSE), or the window around one (TRUE).
    void AdjustRect(BOOL larger, LPRECT rect) const;
    CImageList* SetImageList(CImageList* list);
};

// An image list: images of one size kept side by side in one 32-bit strip. A masked add
// remembers the transparent colour, and Draw leaves the pixels of that colour alone.
class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(HICON icon);
    int GetImageCount() const { return m_count; }
    BOOL Draw(CDC* dc, int image, POINT at, UINT style);
    BOOL GetSafeHandle() const { return m_created; }
    int width() const { return m_cx; }
    int height() const { return m_cy; }
    // The colour of a pixel of an image (CLR_INVALID outside), and whether it is the mask colour.
    COLORREF pixel(int image, int x, int y) const;
    bool isTransparent(int image, int x, int y) const;

private:
    void appendStrip(HBITMAP strip, int images, bool masked, COLORREF mask);

    bool m_created = false;
    int m_cx = 0;
    int m_cy = 0;
    int m_count = 0;
    HBITMAP m_strip = nullptr;  // m_count images of m_cx x m_cy side by side
    bool m_masked = false;
    COLORREF m_maskColor = 0;
};

// The common-controls function the callers reach through the MFC wrapper.
int ImageList_AddMasked(CImageList* list, HBITMAP bitmap, COLORREF mask);

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
