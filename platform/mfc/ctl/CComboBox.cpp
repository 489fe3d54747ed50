/*
 * Drives combo and list boxes by sending CB_ and LB_ messages to their windows, so the items,
 * selection and item data stay with the window and not in these objects. Const getters go through
 * the send helper, while the setters call SendMessage directly. Owner drawing comes back from the
 * parent through OnChildNotify, where reflectOwnerDraw picks the virtual DrawItem or MeasureItem.
 * The check list box differs: it reads and writes check states straight in the window's
 * ControlData.
 */
#include "CComboBox.h"

#include "ControlData.h"

namespace {

// SendMessage is not const, so the const is cast away here once instead of in each getter.
LRESULT send(const CWnd* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return const_cast<CWnd*>(w)->SendMessage(message, wParam, lParam);
}

LPARAM textParam(LPCTSTR text)
{
    return reinterpret_cast<LPARAM>(text);
}

// Serves two classes that share no base declaring DrawItem, so the caller passes its own object as
// a void pointer with two functions that cast it back. Those casts must name the very class whose
// this pointer was passed. For other messages it returns FALSE and leaves *result alone, so the
// caller can go on to CWnd::OnChildNotify.
BOOL reflectOwnerDraw(UINT message, LPARAM lParam, LRESULT* result, void (*draw)(void*, LPDRAWITEMSTRUCT),
                      void (*measure)(void*, LPMEASUREITEMSTRUCT), void* self)
{
    if (message == WM_DRAWITEM)
        draw(self, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        measure(self, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return FALSE;
    // The result pointer is optional; when given, it carries TRUE back as the reply to the drawing
    // or measuring message.
    if (result)
        *result = TRUE;
    return TRUE;
}

}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(L"ComboBox", nullptr, style, rect, parent, id);
}
int CComboBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, textParam(text))); }
// An index of -1 puts the text at the end without sorting, unlike AddString, which follows the
// control's sort style. The return value is the index really used, or a negative error.
int CComboBox::InsertString(int index, LPCTSTR text) { return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), textParam(text))); }
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(send(this, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(send(this, CB_GETCURSEL)); }
// An index of -1 clears the selection; the reply is then CB_ERR although nothing went wrong.
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
// Copies the text and its terminator with no size passed along, so the buffer needs room for
// GetLBTextLen(index) + 1 characters.
int CComboBox::GetLBText(int index, LPTSTR text) const { return static_cast<int>(send(this, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text))); }
void CComboBox::GetLBText(int index, CString& text) const
{
    // The length is asked for first because the copying message cannot be told how big the buffer
    // is.
    const int length = GetLBTextLen(index);
    // A bad index gives CB_ERR, which is -1. Going on would make a buffer of -1 + 1 = 0
    // characters, so the text is emptied and the method stops here.
    if (length < 0) {
        text.Empty();
        return;
    }
    // One extra place holds the terminator: a text of 5 characters needs a buffer of 6.
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    GetLBText(index, buffer.data());
    // Assigning through c_str() stops at the terminator, so the spare place does not become part
    // of the text.
    text = buffer.c_str();
}
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(send(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
// The search starts at the item after startAfter and wraps round to the top, so -1 searches the
// whole list from item 0.
int CComboBox::FindString(int startAfter, LPCTSTR prefix) const { return static_cast<int>(send(this, CB_FINDSTRING, static_cast<WPARAM>(startAfter), textParam(prefix))); }
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const { return static_cast<int>(send(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), textParam(text))); }
int CComboBox::SelectString(int startAfter, LPCTSTR prefix) { return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), textParam(prefix))); }
// An error comes back as CB_ERR, which cannot be told from an item whose stored data is really -1.
DWORD_PTR CComboBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(send(this, CB_GETITEMDATA, static_cast<WPARAM>(index))); }
int CComboBox::SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
// A bad index gives a pointer with all bits set, not null, so a null check alone does not catch
// it.
void* CComboBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CComboBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CComboBox::SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
int CComboBox::GetItemHeight(int index) const { return static_cast<int>(send(this, CB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(send(this, CB_GETDROPPEDSTATE)); }
BOOL CComboBox::LimitText(int limit) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(limit))); }
// Owner-drawn boxes override this. The default draws nothing, yet OnChildNotify still reports the
// message as handled.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The lambdas capture nothing, so they convert to plain function pointers. Calling DrawItem
    // and MeasureItem through the object still reaches an override in a derived class.
    if (reflectOwnerDraw(message, lParam, result,
                         [](void* s, LPDRAWITEMSTRUCT i) { static_cast<CComboBox*>(s)->DrawItem(i); },
                         [](void* s, LPMEASUREITEMSTRUCT i) { static_cast<CComboBox*>(s)->MeasureItem(i); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(L"ListBox", nullptr, style, rect, parent, id);
}
int CListBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, textParam(text))); }
int CListBox::InsertString(int index, LPCTSTR text) { return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), textParam(text))); }
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(send(this, LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(send(this, LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetSel(int index) const { return static_cast<int>(send(this, LB_GETSEL, static_cast<WPARAM>(index))); }
// The arguments are swapped compared with the other messages: the flag goes in wParam and the
// index in lParam. In a multiple-selection list an index of -1 applies to every item.
int CListBox::SetSel(int index, BOOL select) { return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), index)); }
int CListBox::GetSelCount() const { return static_cast<int>(send(this, LB_GETSELCOUNT)); }
// The array must have room for maxItems ints. The return value is how many were filled in, or
// LB_ERR for a single-selection list.
int CListBox::GetSelItems(int maxItems, int* items) const { return static_cast<int>(send(this, LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items))); }
int CListBox::GetText(int index, LPTSTR text) const { return static_cast<int>(send(this, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text))); }
void CListBox::GetText(int index, CString& text) const
{
    // Works like the combo box version: ask for the length, empty the text on an error, else copy
    // into a buffer one character longer.
    const int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    GetText(index, buffer.data());
    text = buffer.c_str();
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(send(this, LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
int CListBox::FindString(int startAfter, LPCTSTR prefix) const { return static_cast<int>(send(this, LB_FINDSTRING, static_cast<WPARAM>(startAfter), textParam(prefix))); }
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const { return static_cast<int>(send(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), textParam(text))); }
int CListBox::SelectString(int startAfter, LPCTSTR prefix) { return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), textParam(prefix))); }
DWORD_PTR CListBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(send(this, LB_GETITEMDATA, static_cast<WPARAM>(index))); }
int CListBox::SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
// As with the combo box, a failed lookup gives all bits set and not a null pointer.
void* CListBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CListBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CListBox::SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
int CListBox::GetItemHeight(int index) const { return static_cast<int>(send(this, LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
int CListBox::GetTopIndex() const { return static_cast<int>(send(this, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (reflectOwnerDraw(message, lParam, result,
                         [](void* s, LPDRAWITEMSTRUCT i) { static_cast<CListBox*>(s)->DrawItem(i); },
                         [](void* s, LPMEASUREITEMSTRUCT i) { static_cast<CListBox*>(s)->MeasureItem(i); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Changes the item's state field directly, without a message or a notification to the parent. An
// index outside the list is ignored, and the repaint is asked for only after a real write.
void CCheckListBox::SetCheck(int index, int check)
{
    ControlData& d = controlData(this);
    if (index >= 0 && index < static_cast<int>(d.items.size())) {
        d.items[static_cast<std::size_t>(index)].state = static_cast<UINT>(check);
        Invalidate();
    }
}

int CCheckListBox::GetCheck(int index) const
{
    ControlData& d = controlData(const_cast<CCheckListBox*>(this));
    // An index outside the list reads as 0, the same value as an unchecked box.
    return index >= 0 && index < static_cast<int>(d.items.size()) ? static_cast<int>(d.items[static_cast<std::size_t>(index)].state) : 0;
}
