// The window procedures of the control classes: what a real control does with each message
// when the C++ object that owns the window leaves it to the default handling.
#include "ControlData.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

CString textOf(CWnd* w)
{
    CString text;
    w->GetWindowText(text);
    return text;
}

int itemCount(const ControlData& d)
{
    return static_cast<int>(d.items.size());
}

// The cast to int turns the -1 that callers pass for "no item" back into a negative number, which
// is refused. An empty list has no valid index, since 0 < 0 fails.
bool validIndex(const ControlData& d, WPARAM index)
{
    return static_cast<long long>(static_cast<int>(index)) >= 0 && static_cast<int>(index) < itemCount(d);
}

LRESULT copyText(const CString& text, LPARAM buffer)
{
    // A null buffer skips the copy and still yields the length, which excludes the terminator.
    if (auto* out = reinterpret_cast<wchar_t*>(buffer))
        std::wcscpy(out, text.GetString());
    return text.GetLength();
}

// ---- Buttons ----

UINT buttonType(CWnd* w)
{
    return w->GetStyle() & BS_TYPEMASK;
}

// Advances the state of the auto types after a click. The plain check and radio types keep theirs,
// so the parent has to change it with BM_SETCHECK.
void autoToggle(CWnd* w, ControlData& d)
{
    switch (buttonType(w)) {
    case BS_AUTOCHECKBOX: d.check = d.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // The states are 0, 1 and 2, so repeated clicks run unchecked, checked, indeterminate and
    // back: (2 + 1) % 3 is 0.
    case BS_AUTO3STATE: d.check = (d.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON: {
        d.check = BST_CHECKED;
        CWnd* parent = w->GetParent();
        if (!parent)
            break;
        // Walks the group from this button until the walk returns to w or yields null. The class
        // name is tested as well as the style, because the low style bits mean other things for
        // other window classes. Each sibling is told by message, so it clears its own state and
        // redraws itself.
        for (CWnd* other = parent->GetNextDlgGroupItem(w); other && other != w; other = parent->GetNextDlgGroupItem(other))
            if ((other->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON && other->windowClassName().CompareNoCase(L"Button") == 0)
                other->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        break;
    }
    default: break;
    }
    w->Invalidate(FALSE);
}

// True means the message is dealt with and result holds the answer; false leaves result untouched
// for the caller to go on with. The other procedures here keep the same contract. A click spans
// two messages, and pushed carries the press from the first to the second.
bool buttonProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    const UINT type = buttonType(w);
    switch (message) {
    case BM_GETCHECK: result = d.check; return true;
    case BM_SETCHECK:
        // No command goes to the parent, so a state set from code is not mistaken for a click.
        d.check = static_cast<int>(wParam);
        w->Invalidate(FALSE);
        result = 0;
        return true;
    case BM_GETSTATE:
        // The check value sits in the low bits and the flags are added above it: a checked button
        // with the focus gives 1 | 8 = 9.
        result = d.check | (d.pushed ? BST_PUSHED : 0) | (CWnd::GetFocus() == w ? BST_FOCUS : 0);
        return true;
    case BM_SETSTATE: result = 0; return true;
    case BM_SETSTYLE:
        // The type is a number held in the masked bits, not a set of flags, so the old value is
        // removed whole before the new one goes in.
        w->ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (lParam)
            w->Invalidate();
        result = 0;
        return true;
    // The previous handle goes back to the caller; the button deletes neither image.
    case BM_SETIMAGE: result = reinterpret_cast<LRESULT>(d.image); d.image = reinterpret_cast<HGDIOBJ>(lParam); return true;
    case BM_GETIMAGE: result = reinterpret_cast<LRESULT>(d.image); return true;
    case BM_CLICK: {
        // As a real click: button down and up through the window's own handling.
        result = 0;
        if (!w->IsWindowEnabled() || type == BS_GROUPBOX)
            return true;
        RECT r;
        w->GetClientRect(&r);
        const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
        // Button-down handling moves the focus and can run handlers that destroy the window or its
        // object. The token is taken beforehand and tested first, so that w is not used once the
        // object has gone.
        const auto alive = w->aliveToken();
        w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (*alive && w->IsWindow())
            w->SendMessage(WM_LBUTTONUP, 0, at);
        return true;
    }
    case WM_LBUTTONDOWN:
        // Records the press; the click is decided at button-up. The capture brings the release
        // here even when the mouse has left the button.
        d.pushed = true;
        w->SetFocus();
        w->SetCapture();
        result = 0;
        return true;
    case WM_LBUTTONUP: {
        result = 0;
        // A release whose press did not reach this button is swallowed.
        if (!d.pushed)
            return true;
        // The order matters. pushed is cleared before other handlers can run, so a nested release
        // does not click twice, and the state is toggled before BN_CLICKED, so a parent that sends
        // BM_GETCHECK from its handler gets the new value.
        d.pushed = false;
        if (CWnd::GetCapture() == w)
            CWnd::ReleaseCapture();
        autoToggle(w, d);
        notifyCommand(w, BN_CLICKED);
        return true;
    }
    case WM_LBUTTONDBLCLK:
        result = 0;
        // This message replaces the second button-down of a double-click. Types that report it
        // leave pushed false, so the release that follows does nothing. The rest treat it as
        // another press, so two quick clicks on a check box toggle it twice.
        if ((w->GetStyle() & BS_NOTIFY) || type == BS_OWNERDRAW || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            notifyCommand(w, BN_DOUBLECLICKED);
        else
            w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lParam);
        return true;
    case WM_KEYUP:
        // The space bar clicks when it is released. BM_CLICK does the work, so a disabled button
        // is refused there.
        if (wParam == 0x20) {
            w->SendMessage(BM_CLICK);
            result = 0;
            return true;
        }
        return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (w->GetStyle() & BS_NOTIFY)
            notifyCommand(w, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        result = 0;
        return true;
    case WM_GETDLGCODE:
        // The dialog manager reads these codes to move the default-button frame and to handle
        // radio buttons. A group box answers as a static, so it is not taken for a button.
        switch (type) {
        case BS_DEFPUSHBUTTON: result = DLGC_BUTTON | DLGC_DEFPUSHBUTTON; break;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW: result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON; break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: result = DLGC_BUTTON | DLGC_RADIOBUTTON; break;
        case BS_GROUPBOX: result = DLGC_STATIC; break;
        default: result = DLGC_BUTTON; break;
        }
        return true;
    case WM_PAINT:
        // The parent draws inside the BeginPaint and EndPaint pair, which also validates the area;
        // without that the paint message would keep coming. For other types, or without a parent,
        // painting is left to the caller.
        if (type == BS_OWNERDRAW && w->GetParent()) {
            PAINTSTRUCT ps;
            ::BeginPaint(w->m_hWnd, &ps);
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(w->GetDlgCtrlID());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (d.pushed ? ODS_SELECTED : 0) | (w->IsWindowEnabled() ? 0 : ODS_DISABLED) |
                             (CWnd::GetFocus() == w ? ODS_FOCUS : 0);
            item.hwndItem = w->m_hWnd;
            item.hDC = ps.hdc;
            w->GetClientRect(&item.rcItem);
            w->GetParent()->SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            ::EndPaint(w->m_hWnd, &ps);
            result = 0;
            return true;
        }
        return false;
    default: return false;
    }
}

// ---- Edits ----

bool editProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    switch (message) {
    case WM_SETTEXT: {
        const CString text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        // The comparison has to come before the generic procedure stores the new text. Setting the
        // same text again still resets the modified flag and the selection but notifies nobody, so
        // an EN_CHANGE handler that sets the text already there does not loop.
        const bool changed = text != textOf(w);
        result = w->genericWindowProc(message, wParam, lParam);
        d.modified = false;
        d.selStart = d.selEnd = 0;
        if (changed) {
            notifyCommand(w, EN_UPDATE);
            notifyCommand(w, EN_CHANGE);
        }
        return true;
    }
    case WM_CHAR: {
        // Typing: the character replaces the selection, as a user's key press does.
        result = 0;
        const DWORD style = w->GetStyle();
        if (style & ES_READONLY)
            return true;
        std::wstring text = textOf(w).str();
        // The stored selection may reach past a text that has since become shorter, so both ends
        // are cut to its length.
        const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::min(d.selStart, d.selEnd)), text.size());
        const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(std::max(d.selStart, d.selEnd)), text.size());
        wchar_t c = static_cast<wchar_t>(wParam);
        std::wstring insert;
        std::size_t from = start, to = end;
        if (c == 0x08) {
            // With a selection, Backspace removes just that; without one, the range grows by the
            // character before the caret. At position 0 the range stays empty, and the test
            // further down leaves without a notification.
            if (from == to && from > 0)
                --from;
        } else if (c == L'\r') {
            // Enter is ignored in a single-line edit. In a multi-line one it inserts two
            // characters, so the caret moves on by 2.
            if (!(style & ES_MULTILINE))
                return true;
            insert = L"\r\n";
        } else if (c < 0x20) {
            return true;
        } else {
            // A character refused here does not reach the limit test, so it raises no EN_MAXTEXT.
            if ((style & ES_NUMBER) && !(c >= L'0' && c <= L'9'))
                return true;
            if (style & ES_UPPERCASE)
                c = static_cast<wchar_t>(std::towupper(c));
            else if (style & ES_LOWERCASE)
                c = static_cast<wchar_t>(std::towlower(c));
            insert = std::wstring(1, c);
            // A limit of 0 stands for the default of 30000, which EM_GETLIMITTEXT reports too.
            const int limit = d.limit > 0 ? d.limit : 30000;
            // Selected characters are counted out first, since they are about to go. With 10
            // characters, a limit of 10 and 1 selected, 10 - 1 + 1 = 10 fits; with none selected,
            // 11 does not.
            if (static_cast<int>(text.size() - (to - from) + insert.size()) > limit) {
                notifyCommand(w, EN_MAXTEXT);
                return true;
            }
        }
        if (from == to && insert.empty())
            return true;
        text.replace(from, to - from, insert);
        // The generic procedure is called directly, because sending WM_SETTEXT would run the case
        // above, which clears modified and the selection and notifies the parent itself. Caret and
        // flag are set before the notifications, so that handlers see the finished edit.
        w->genericWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        d.selStart = d.selEnd = static_cast<int>(from + insert.size());
        d.modified = true;
        notifyCommand(w, EN_UPDATE);
        notifyCommand(w, EN_CHANGE);
        return true;
    }
    case EM_SETSEL: {
        const int length = textOf(w).GetLength();
        int start = static_cast<int>(wParam), end = static_cast<int>(lParam);
        // A negative start puts the caret at 0. A negative end, or one past the text, means the
        // end of the text. With 5 characters, 0 and -1 select 0 to 5, while 4 and 2 are stored as
        // 2 and 4.
        if (start < 0) {
            start = end = 0;
        } else {
            if (end < 0 || end > length)
                end = length;
            start = std::min(start, length);
        }
        d.selStart = std::min(start, end);
        d.selEnd = std::max(start, end);
        result = 0;
        return true;
    }
    case EM_GETSEL:
        if (auto* start = reinterpret_cast<DWORD*>(wParam))
            *start = static_cast<DWORD>(d.selStart);
        if (auto* end = reinterpret_cast<DWORD*>(lParam))
            *end = static_cast<DWORD>(d.selEnd);
        // The packed answer has 16 bits for each end, so larger positions are right only through
        // the pointers: 70000 reads as 4464 here.
        result = MAKELONG(d.selStart, d.selEnd);
        return true;
    case EM_REPLACESEL: {
        std::wstring text = textOf(w).str();
        // Unlike typing, this checks neither ES_READONLY nor the limit. The ends need no sorting,
        // as EM_SETSEL stores them in order and the other handlers here leave them equal. The
        // caret lands behind the new text: replacing 2 to 5 with 4 characters puts it at 6.
        const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(d.selStart), text.size());
        const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(d.selEnd), text.size());
        const std::wstring insert = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        text.replace(start, end - start, insert);
        w->genericWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        d.selStart = d.selEnd = static_cast<int>(start + insert.size());
        d.modified = true;
        notifyCommand(w, EN_UPDATE);
        notifyCommand(w, EN_CHANGE);
        result = 0;
        return true;
    }
    case EM_GETMODIFY: result = d.modified ? TRUE : FALSE; return true;
    case EM_SETMODIFY: d.modified = wParam != 0; result = 0; return true;
    case EM_LIMITTEXT: d.limit = static_cast<int>(wParam); result = 0; return true;
    case EM_GETLIMITTEXT: result = d.limit > 0 ? d.limit : 30000; return true;
    case EM_SETREADONLY:
        // ModifyStyle takes the bits to remove, then the bits to add, so one of the two is 0 in
        // either direction.
        w->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
        result = TRUE;
        return true;
    case EM_GETLINECOUNT: {
        const CString text = textOf(w);
        // Line feeds are counted, so an empty text has 1 line and a text with two breaks has 3.
        // Lines wrapped on screen add nothing.
        result = 1 + static_cast<LRESULT>(std::count(text.str().begin(), text.str().end(), L'\n'));
        return true;
    }
    case WM_SETFOCUS: notifyCommand(w, EN_SETFOCUS); result = 0; return true;
    case WM_KILLFOCUS: notifyCommand(w, EN_KILLFOCUS); result = 0; return true;
    case WM_GETDLGCODE:
        // DLGC_WANTALLKEYS keeps Enter from going to the dialog's default button, and takes both
        // styles.
        result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                 ((w->GetStyle() & ES_MULTILINE) && (w->GetStyle() & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
        return true;
    default: return false;
    }
}

// ---- Statics ----

bool staticProc(CWnd* w, UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    switch (message) {
    case STM_SETIMAGE:
    case STM_SETICON:
        result = reinterpret_cast<LRESULT>(d.image);
        d.image = reinterpret_cast<HGDIOBJ>(message == STM_SETICON ? static_cast<LPARAM>(0) : lParam);
        if (message == STM_SETICON)
            d.image = nullptr;
        w->Invalidate();
        return true;
    case STM_GETIMAGE:
    case STM_GETICON: result = reinterpret_cast<LRESULT>(d.image); return true;
    case WM_LBUTTONUP:
        // The release alone counts as a click, as no press is recorded for a static.
        if (w->GetStyle() & SS_NOTIFY)
            notifyCommand(w, STN_CLICKED);
        result = 0;
        return true;
    case WM_GETDLGCODE: result = DLGC_STATIC; return true;
    default: return false;
    }
}

// ---- Combo boxes and list boxes share the item handling ----

int findItem(const ControlData& d, WPARAM start, LPARAM text, bool exact)
{
    const int n = itemCount(d);
    if (n == 0 || !text)
        return -1;
    // The search begins after start and wraps round, so start itself is tried last: with 5 items
    // and start 3 the order is 4, 0, 1, 2, 3. A start of -1, or one outside the list, begins at
    // item 0, since (-1 + 1) % 5 is 0.
    int first = static_cast<int>(start);
    if (first < -1 || first >= n)
        first = -1;
    for (int k = 1; k <= n; ++k) {
        const int i = (first + k) % n;
        const CString& item = d.items[static_cast<std::size_t>(i)].text;
        const auto* wanted = reinterpret_cast<LPCWSTR>(text);
        if (exact ? textEquals(item, wanted) : textStartsWith(item, wanted))
            return i;
    }
    return -1;
}

// Serves the add and insert messages of both controls and returns where the item landed. The item
// has to be in the list before the parent is asked to measure it, as the answer is written to
// items[index].
int addItem(CWnd* w, ControlData& d, LPARAM lParam, int index, bool sorted, bool hasStrings, UINT ownerDrawType)
{
    ControlItem item;
    // Without strings, lParam is the item's data and must not be read as a pointer to text.
    if (hasStrings)
        item.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
    else
        item.data = static_cast<DWORD_PTR>(lParam);
    // Add messages pass -1, which means the sorted place or the end. An insert index outside the
    // list appends. Sorting needs texts to compare, so a list without strings appends even with
    // the sort style.
    if (index < 0 || index > itemCount(d))
        index = sorted && hasStrings ? sortedInsertIndex(d.items, item.text) : itemCount(d);
    item.height = d.itemHeight;
    d.items.insert(d.items.begin() + index, item);
    // Keeps the same item selected: with item 2 selected, an insert at 2 moves the selection to 3
    // and one at 3 leaves it. A curSel of -1 stays, as index is at least 0 by now.
    if (d.curSel >= index)
        ++d.curSel;
    if (ownerDrawType && w->GetParent()) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ownerDrawType;
        measure.CtlID = static_cast<UINT>(w->GetDlgCtrlID());
        measure.itemID = static_cast<UINT>(index);
        // Filled in beforehand, so a parent that does not answer leaves the item at the shared
        // height.
        measure.itemHeight = static_cast<UINT>(d.itemHeight);
        measure.itemData = static_cast<ULONG_PTR>(lParam);
        w->GetParent()->SendMessage(WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        d.items[static_cast<std::size_t>(index)].height = static_cast<int>(measure.itemHeight);
    }
    w->Invalidate();
    return index;
}

bool deleteItem(ControlData& d, WPARAM index)
{
    if (!validIndex(d, index))
        return false;
    const int i = static_cast<int>(index);
    d.items.erase(d.items.begin() + i);
    // Deleting the selected item leaves no selection, while deleting an earlier one shifts it:
    // with 4 selected, deleting 1 gives 3.
    if (d.curSel == i)
        d.curSel = -1;
    else if (d.curSel > i)
        --d.curSel;
    return true;
}

bool comboProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    const DWORD style = w->GetStyle();
    const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    const bool hasStrings = !ownerDraw || (style & CBS_HASSTRINGS);
    // Relies on curSel being -1 or a valid index, so each caller settles curSel first.
    auto showSelection = [&] {
        const CString text = d.curSel >= 0 ? d.items[static_cast<std::size_t>(d.curSel)].text : CString();
        w->genericWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
        w->Invalidate();
    };
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
        result = addItem(w, d, lParam, message == CB_ADDSTRING ? -1 : static_cast<int>(wParam),
                         message == CB_ADDSTRING && (style & CBS_SORT), hasStrings,
                         (style & CBS_OWNERDRAWVARIABLE) ? ODT_COMBOBOX : 0);
        return true;
    case CB_DELETESTRING: result = deleteItem(d, wParam) ? itemCount(d) : CB_ERR; return true;
    case CB_RESETCONTENT:
        d.items.clear();
        d.curSel = -1;
        // The low two style bits hold the combo type. A drop-down list shows nothing but its
        // selection, so the text goes with the items; the types with an edit field keep theirs.
        if ((style & 3) == CBS_DROPDOWNLIST)
            showSelection();
        result = CB_OKAY;
        return true;
    case CB_GETCOUNT: result = itemCount(d); return true;
    case CB_GETCURSEL: result = d.curSel; return true;
    case CB_SETCURSEL:
        // An index outside the list, -1 included, clears the selection, and the answer is then
        // CB_ERR even if clearing was the aim. CBN_SELCHANGE is not sent for a change made by
        // message.
        d.curSel = validIndex(d, wParam) ? static_cast<int>(wParam) : -1;
        showSelection();
        result = d.curSel >= 0 ? d.curSel : CB_ERR;
        return true;
    case CB_GETLBTEXT: result = validIndex(d, wParam) ? copyText(d.items[wParam].text, lParam) : CB_ERR; return true;
    case CB_GETLBTEXTLEN: result = validIndex(d, wParam) ? d.items[wParam].text.GetLength() : CB_ERR; return true;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        const int i = findItem(d, wParam, lParam, message == CB_FINDSTRINGEXACT);
        result = i >= 0 ? i : CB_ERR;
        return true;
    }
    case CB_SELECTSTRING: {
        // The search is by prefix, and a miss leaves the selection and the shown text alone.
        const int i = findItem(d, wParam, lParam, false);
        if (i >= 0) {
            d.curSel = i;
            showSelection();
        }
        result = i >= 0 ? i : CB_ERR;
        return true;
    }
    // CB_ERR is -1, so stored data of -1 cannot be told from a bad index.
    case CB_GETITEMDATA: result = validIndex(d, wParam) ? static_cast<LRESULT>(d.items[wParam].data) : CB_ERR; return true;
    case CB_SETITEMDATA:
        if (!validIndex(d, wParam)) {
            result = CB_ERR;
            return true;
        }
        d.items[wParam].data = static_cast<DWORD_PTR>(lParam);
        result = CB_OKAY;
        return true;
    case CB_SETITEMHEIGHT:
        // Index -1, or one without an item, changes the shared height, which later items copy when
        // they are added. Heights already stored in items stay.
        if (static_cast<int>(wParam) == -1 || !validIndex(d, wParam))
            d.itemHeight = static_cast<int>(lParam);
        else
            d.items[wParam].height = static_cast<int>(lParam);
        result = CB_OKAY;
        return true;
    case CB_GETITEMHEIGHT:
        result = validIndex(d, wParam) ? (d.items[wParam].height ? d.items[wParam].height : d.itemHeight) : d.itemHeight;
        return true;
    case CB_SHOWDROPDOWN: {
        const bool drop = wParam != 0;
        // Asking for the state the list is already in notifies nobody. CBN_DROPDOWN goes out
        // before the flag is set and CBN_CLOSEUP after it is cleared, so the parent finds the list
        // closed in both handlers and can fill it before it opens.
        if (drop != d.dropped) {
            if (drop)
                notifyCommand(w, CBN_DROPDOWN);
            d.dropped = drop;
            if (!drop)
                notifyCommand(w, CBN_CLOSEUP);
        }
        result = TRUE;
        return true;
    }
    case CB_GETDROPPEDSTATE: result = d.dropped ? TRUE : FALSE; return true;
    case CB_GETTOPINDEX: result = d.topIndex; return true;
    case CB_LIMITTEXT: d.limit = static_cast<int>(wParam); result = TRUE; return true;
    case CB_SETEDITSEL: result = TRUE; return true;
    case CB_GETEDITSEL: result = 0; return true;
    case WM_SETFOCUS: notifyCommand(w, CBN_SETFOCUS); result = 0; return true;
    case WM_KILLFOCUS:
        // Closing first makes CBN_CLOSEUP arrive before CBN_KILLFOCUS.
        if (d.dropped)
            w->SendMessage(CB_SHOWDROPDOWN, FALSE);
        notifyCommand(w, CBN_KILLFOCUS);
        result = 0;
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTCHARS | DLGC_WANTARROWS | ((style & 3) != CBS_DROPDOWNLIST ? DLGC_HASSETSEL : 0);
        return true;
    default: return false;
    }
}

// A list box scrolls a row it selects into view, fewest rows first, as the system's does.
void scrollIntoView(CWnd* w, ControlData& d, int index)
{
    RECT r{};
    w->GetClientRect(&r);
    // Uses the shared row height, not those of single items. A client area 100 high with rows of
    // 16 holds 6; from top 0, selecting 9 gives 9 - 6 + 1 = 4, so rows 4 to 9 show. The std::max
    // calls prevent a division by zero and count at least one row in a very low window.
    const int rows = std::max(1, static_cast<int>(r.bottom - r.top) / std::max(1, d.itemHeight));
    if (index < d.topIndex)
        d.topIndex = index;
    else if (index >= d.topIndex + rows)
        d.topIndex = index - rows + 1;
}

bool listBoxProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    const DWORD style = w->GetStyle();
    const bool ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    const bool hasStrings = !ownerDraw || (style & LBS_HASSTRINGS);
    // Single-selection lists answer from curSel and multiple-selection ones from the items'
    // selected flags, so a change of selection has to look after both.
    const bool multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        result = addItem(w, d, lParam, message == LB_ADDSTRING ? -1 : static_cast<int>(wParam),
                         message == LB_ADDSTRING && (style & LBS_SORT), hasStrings,
                         (style & LBS_OWNERDRAWVARIABLE) ? ODT_LISTBOX : 0);
        return true;
    case LB_DELETESTRING: result = deleteItem(d, wParam) ? itemCount(d) : LB_ERR; return true;
    case LB_RESETCONTENT:
        d.items.clear();
        d.curSel = -1;
        // The old top row would otherwise point past the emptied list.
        d.topIndex = 0;
        w->Invalidate();
        result = 0;
        return true;
    case LB_GETCOUNT: result = itemCount(d); return true;
    case LB_GETCURSEL: result = d.curSel; return true;
    case LB_SETCURSEL:
        // Clearing the flags first leaves at most one set, in step with curSel. An index outside
        // the list clears the selection, answers LB_ERR and does not scroll.
        for (ControlItem& item : d.items)
            item.selected = false;
        d.curSel = validIndex(d, wParam) ? static_cast<int>(wParam) : -1;
        if (d.curSel >= 0) {
            d.items[static_cast<std::size_t>(d.curSel)].selected = true;
            scrollIntoView(w, d, d.curSel);
        }
        w->Invalidate();
        result = d.curSel >= 0 ? d.curSel : LB_ERR;
        return true;
    case LB_SETSEL: {
        if (!multi) {
            result = LB_ERR;
            return true;
        }
        // Here wParam is the new state and lParam the item. An index of -1 applies the state to
        // the whole list and leaves curSel where it was.
        const int index = static_cast<int>(lParam);
        if (index == -1) {
            for (ControlItem& item : d.items)
                item.selected = wParam != 0;
        } else if (validIndex(d, static_cast<WPARAM>(index))) {
            d.items[static_cast<std::size_t>(index)].selected = wParam != 0;
            d.curSel = index;
        } else {
            result = LB_ERR;
            return true;
        }
        w->Invalidate();
        result = 0;
        return true;
    }
    case LB_GETSEL:
        result = validIndex(d, wParam) ? (multi ? d.items[wParam].selected : static_cast<int>(wParam) == d.curSel) : LB_ERR;
        return true;
    case LB_GETSELCOUNT:
        result = multi ? std::count_if(d.items.begin(), d.items.end(), [](const ControlItem& i) { return i.selected; }) : LB_ERR;
        return true;
    case LB_GETSELITEMS: {
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the room in the caller's array and ends the loop; indices come out in
        // ascending order. LB_GETSELCOUNT gives the size to ask for.
        for (int i = 0; i < itemCount(d) && n < static_cast<int>(wParam); ++i)
            if (d.items[static_cast<std::size_t>(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        result = multi ? n : LB_ERR;
        return true;
    }
    case LB_GETTEXT: result = validIndex(d, wParam) ? copyText(d.items[wParam].text, lParam) : LB_ERR; return true;
    case LB_GETTEXTLEN: result = validIndex(d, wParam) ? d.items[wParam].text.GetLength() : LB_ERR; return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const int i = findItem(d, wParam, lParam, message == LB_FINDSTRINGEXACT);
        result = i >= 0 ? i : LB_ERR;
        return true;
    }
    case LB_SELECTSTRING: {
        const int i = findItem(d, wParam, lParam, false);
        // Going through LB_SETCURSEL keeps the flags, the scrolling and the redraw in one place.
        if (i >= 0)
            w->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i));
        result = i >= 0 ? i : LB_ERR;
        return true;
    }
    case LB_GETITEMDATA: result = validIndex(d, wParam) ? static_cast<LRESULT>(d.items[wParam].data) : LB_ERR; return true;
    case LB_SETITEMDATA:
        if (!validIndex(d, wParam)) {
            result = LB_ERR;
            return true;
        }
        d.items[wParam].data = static_cast<DWORD_PTR>(lParam);
        result = 0;
        return true;
    case LB_SETITEMHEIGHT:
        // Without the variable-height style the index is ignored and the shared height changes,
        // which is also the one scrollIntoView divides by.
        if (validIndex(d, wParam) && (style & LBS_OWNERDRAWVARIABLE))
            d.items[wParam].height = static_cast<int>(lParam);
        else
            d.itemHeight = static_cast<int>(lParam);
        result = 0;
        return true;
    case LB_GETITEMHEIGHT:
        result = validIndex(d, wParam) && d.items[wParam].height ? d.items[wParam].height : d.itemHeight;
        return true;
    case LB_GETTOPINDEX: result = d.topIndex; return true;
    case LB_SETTOPINDEX: d.topIndex = static_cast<int>(wParam); result = 0; return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Edits and combo boxes report focus changes regardless of style; a list box needs
        // LBS_NOTIFY.
        if (style & LBS_NOTIFY)
            notifyCommand(w, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        result = 0;
        return true;
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    default: return false;
    }
}

// ---- Ranges: trackbar, up-down, progress bar, scroll bar ----

int clampPos(const ControlData& d, int pos)
{
    // A range may run backwards, and std::clamp needs its bounds in order: with 100 to 0, a
    // position of 120 becomes 100.
    const int lo = std::min(d.rangeMin, d.rangeMax), hi = std::max(d.rangeMin, d.rangeMax);
    return std::clamp(pos, lo, hi);
}

bool trackbarProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    switch (message) {
    case TBM_GETPOS: result = d.pos; return true;
    case TBM_SETPOS: d.pos = clampPos(d, static_cast<int>(lParam)); w->Invalidate(); result = 0; return true;
    case TBM_SETRANGE:
        // Both ends are packed as signed 16-bit values, so the cast to short is what keeps
        // negatives: 0xFFF6 is -10, not 65526. Wider ranges go through the two messages below.
        d.rangeMin = static_cast<short>(LOWORD(lParam));
        d.rangeMax = static_cast<short>(HIWORD(lParam));
        d.pos = clampPos(d, d.pos);
        result = 0;
        return true;
    // The position is clamped after each end, so setting both ends passes through a mixed range.
    // From 0 to 100 at 50, a minimum of 200 gives the range 100 to 200 and position 100; a maximum
    // of 300 then makes it 200.
    case TBM_SETRANGEMIN: d.rangeMin = static_cast<int>(lParam); d.pos = clampPos(d, d.pos); result = 0; return true;
    case TBM_SETRANGEMAX: d.rangeMax = static_cast<int>(lParam); d.pos = clampPos(d, d.pos); result = 0; return true;
    case TBM_GETRANGEMIN: result = d.rangeMin; return true;
    case TBM_GETRANGEMAX: result = d.rangeMax; return true;
    case TBM_SETTICFREQ: d.ticFrequency = static_cast<int>(wParam); result = 0; return true;
    case TBM_SETPAGESIZE: result = d.pageSize; d.pageSize = static_cast<int>(lParam); return true;
    case TBM_GETPAGESIZE: result = d.pageSize; return true;
    case TBM_SETLINESIZE: result = d.lineSize; d.lineSize = static_cast<int>(lParam); return true;
    case TBM_GETLINESIZE: result = d.lineSize; return true;
    case WM_GETDLGCODE: result = DLGC_WANTARROWS; return true;
    default: return false;
    }
}

void showBuddyValue(CWnd* w, const ControlData& d)
{
    CWnd* buddy = CWnd::FromHandle(d.buddy);
    // The number is written to the buddy only with UDS_SETBUDDYINT; otherwise the position stays
    // internal.
    if (!buddy || !(w->GetStyle() & UDS_SETBUDDYINT))
        return;
    CString text;
    // In base 16 a position of 26 shows as 0x1A.
    if (d.base == 16)
        text.Format(L"0x%X", d.pos);
    else
        text.Format(L"%d", d.pos);
    buddy->SetWindowText(text);
}

bool upDownProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    switch (message) {
    case UDM_SETRANGE32:
        // The position is left as it is here; the next UDM_SETPOS32 clamps to the new range.
        d.rangeMin = static_cast<int>(wParam);
        d.rangeMax = static_cast<int>(lParam);
        result = 0;
        return true;
    case UDM_GETRANGE32:
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = d.rangeMin;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = d.rangeMax;
        result = 0;
        return true;
    case UDM_SETPOS32:
        // The answer is the old position, so it is read before the change. The buddy is updated
        // last and shows the clamped value.
        result = d.pos;
        d.pos = clampPos(d, static_cast<int>(lParam));
        showBuddyValue(w, d);
        return true;
    case UDM_GETPOS32:
        // The position comes from the stored state, not from the buddy's text, so there is no
        // parsing that could fail.
        if (auto* error = reinterpret_cast<BOOL*>(lParam))
            *error = FALSE;
        result = d.pos;
        return true;
    case UDM_SETBUDDY:
        result = reinterpret_cast<LRESULT>(d.buddy);
        d.buddy = reinterpret_cast<HWND>(wParam);
        return true;
    case UDM_GETBUDDY: result = reinterpret_cast<LRESULT>(d.buddy); return true;
    case UDM_SETBASE:
        result = d.base;
        // Values other than 16 select decimal.
        d.base = wParam == 16 ? 16 : 10;
        return true;
    default: return false;
    }
}

bool progressProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    auto setPos = [&](int pos) {
        // The old position is the answer of the messages that move the bar, so it is saved before
        // pos changes.
        result = d.pos;
        d.pos = clampPos(d, pos);
        w->Invalidate();
    };
    switch (message) {
    case PBM_SETRANGE:
        // The old range is packed into 16 bits for each end, so a maximum of 100000 is reported as
        // 34464.
        result = MAKELONG(d.rangeMin, d.rangeMax);
        // These words are unsigned, unlike the trackbar's, so the range can reach 65535 but not go
        // below 0.
        d.rangeMin = LOWORD(lParam);
        d.rangeMax = HIWORD(lParam);
        d.pos = clampPos(d, d.pos);
        return true;
    case PBM_SETRANGE32:
        result = MAKELONG(d.rangeMin, d.rangeMax);
        d.rangeMin = static_cast<int>(wParam);
        d.rangeMax = static_cast<int>(lParam);
        d.pos = clampPos(d, d.pos);
        return true;
    case PBM_GETRANGE: result = wParam ? d.rangeMin : d.rangeMax; return true;
    case PBM_SETPOS: setPos(static_cast<int>(wParam)); return true;
    case PBM_DELTAPOS: setPos(d.pos + static_cast<int>(wParam)); return true;
    case PBM_SETSTEP: result = d.step; d.step = static_cast<int>(wParam); return true;
    case PBM_STEPIT: {
        // Past the end the bar starts again from the bottom.
        int next = d.pos + d.step;
        // With 0 to 100, position 95 and step 10, next is 105 and becomes 0 + 5 = 5. Landing
        // exactly on 100 does not wrap. A negative step that passes the lower end is clamped there
        // by setPos.
        if (next > d.rangeMax)
            next = d.rangeMin + (next - d.rangeMax);
        setPos(next);
        return true;
    }
    case PBM_GETPOS: result = d.pos; return true;
    default: return false;
    }
}

bool scrollBarProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    ControlData& d = controlData(w);
    switch (message) {
    case SBM_SETRANGE:
        d.rangeMin = static_cast<int>(wParam);
        d.rangeMax = static_cast<int>(lParam);
        // A position outside the new range moves to its nearer end at once.
        d.pos = clampPos(d, d.pos);
        result = TRUE;
        return true;
    case SBM_GETRANGE:
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = d.rangeMin;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = d.rangeMax;
        result = 0;
        return true;
    case SBM_SETPOS:
        // Answers with the position before the move; the new one is clamped, so SBM_GETPOS may
        // differ from what was asked for.
        result = d.pos;
        d.pos = clampPos(d, static_cast<int>(wParam));
        w->Invalidate();
        return true;
    case SBM_GETPOS: result = d.pos; return true;
    default: return false;
    }
}

bool tabProc(CWnd* w, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    ControlData& d = controlData(w);
    switch (message) {
    case TCM_GETITEMCOUNT: result = itemCount(d); return true;
    case TCM_GETCURSEL: result = d.curSel; return true;
    case TCM_SETCURSEL:
        result = d.curSel;
        // An index that does not exist answers -1 and keeps the current tab, where the list
        // controls would clear their selection. The parent is not notified of either outcome.
        if (validIndex(d, wParam)) {
            d.curSel = static_cast<int>(wParam);
            w->Invalidate();
        } else {
            result = -1;
        }
        return true;
    // Deleting the current tab leaves curSel at -1; no neighbour is selected in its place.
    case TCM_DELETEITEM: result = deleteItem(d, wParam) ? TRUE : FALSE; return true;
    case TCM_DELETEALLITEMS:
        d.items.clear();
        d.curSel = -1;
        result = TRUE;
        return true;
    case WM_GETDLGCODE: result = DLGC_WANTARROWS; return true;
    default: return false;
    }
}

bool listViewProc(CWnd*, UINT message, WPARAM, LPARAM, LRESULT& result)
{
    // Serves list views and tree views alike: it asks the dialog for arrow keys and characters and
    // leaves other messages to the caller.
    if (message == WM_GETDLGCODE) {
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    }
    return false;
}

// The initializer registers the classes during static initialization. The comma expression turns
// the void call into a value the constant can hold.
const bool g_registered = (mfcRegisterControlClasses(), true);

}  // namespace

void mfcRegisterControlClasses()
{
    // The flag is constant-initialized, so it is already false when g_registered's initializer
    // calls this, and later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    mfcRegisterWindowClass(L"Button", buttonProc);
    mfcRegisterWindowClass(L"Edit", editProc);
    mfcRegisterWindowClass(L"Static", staticProc);
    mfcRegisterWindowClass(L"ComboBox", comboProc);
    mfcRegisterWindowClass(L"ListBox", listBoxProc);
    mfcRegisterWindowClass(TRACKBAR_CLASS, trackbarProc);
    mfcRegisterWindowClass(UPDOWN_CLASS, upDownProc);
    mfcRegisterWindowClass(PROGRESS_CLASS, progressProc);
    mfcRegisterWindowClass(L"ScrollBar", scrollBarProc);
    mfcRegisterWindowClass(WC_TABCONTROL, tabProc);
    mfcRegisterWindowClass(WC_LISTVIEW, listViewProc);
    mfcRegisterWindowClass(WC_TREEVIEW, listViewProc);
}
