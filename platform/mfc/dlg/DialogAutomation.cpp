/*
 * Drives dialogs from script lines by sending their controls the messages and notifications that
 * user input would cause. A line becomes a DialogAction, which runs at once on an open modeless
 * dialog or waits in a queue until a dialog answering to its key takes it. runQueuedActions picks
 * the next fitting action, and runAction checks the control and hands it to the function for its
 * verb. Queue, open dialogs and log are shared by all of this code, and a dialog is found only
 * between registerOpen and unregisterOpen. Handlers may destroy windows in the middle of an
 * action, so steps that follow a message test an alive token where one is held. An action that
 * cannot be carried out is logged and skipped.
 */
#include "DialogAutomation.h"

#include "CComboBox.h"
#include "CDialog.h"
#include "CommCtrl.h"

#include <algorithm>
#include <cwctype>
#include <deque>

namespace {

// A local static exists from its first use, whatever the order in which source files are
// initialised. Actions stay in script order, but a dialog may take one from the middle.
std::deque<DialogAction>& queue()
{
    static std::deque<DialogAction> actions;
    return actions;
}

// Pointers only, not owned, in order of registration: the newest dialog is last, and openDialog
// relies on that.
std::vector<CDialog*>& open()
{
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

// Holds each logged line until clearLog, with or without a sink.
std::vector<std::wstring>& kept()
{
    static std::vector<std::wstring> lines;
    return lines;
}

nvkDialogs::LogSink g_logSink = nullptr;
// While this is null, errors go the way of ordinary log lines.
nvkDialogs::LogSink g_errorSink = nullptr;

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// An optional minus and at least one digit, nothing else: "-" alone, "+5" and "1.5" are refused.
bool isNumber(const std::wstring& text)
{
    if (text.empty())
        return false;
    std::size_t i = text[0] == L'-' ? 1 : 0;
    return i < text.size() && std::all_of(text.begin() + static_cast<long>(i), text.end(), [](wchar_t c) { return std::iswdigit(c) != 0; });
}

// Accepts the standard button names in either case, or a number. id is left untouched when the
// answer is false.
bool parseId(const std::wstring& token, int& id)
{
    static const std::pair<const wchar_t*, int> names[] = {{L"IDOK", IDOK},   {L"IDCANCEL", IDCANCEL}, {L"IDABORT", IDABORT},
                                                           {L"IDRETRY", IDRETRY}, {L"IDIGNORE", IDIGNORE}, {L"IDYES", IDYES},
                                                           {L"IDNO", IDNO},   {L"IDHELP", IDHELP}};
    for (const auto& [name, value] : names)
        if (upper(token) == name) {
            id = value;
            return true;
        }
    // Seven characters at most keep the value well inside int, so stoi cannot overflow.
    if (!isNumber(token) || token.size() > 7)
        return false;
    id = std::stoi(token);
    return true;
}

// Moves at past the token, so repeated calls walk along the line. At the end of the text it
// returns an empty string.
std::wstring nextToken(const std::wstring& text, std::size_t& at)
{
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    const std::size_t start = at;
    while (at < text.size() && !std::iswspace(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// Trims both ends, then removes one pair of enclosing quotes, so blanks inside the quotes survive.
// quoted tells pickIndex to take a number as text.
std::wstring rest(const std::wstring& text, std::size_t at, bool& quoted)
{
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    std::wstring value = text.substr(at);
    while (!value.empty() && std::iswspace(value.back()))
        value.pop_back();
    // The length test keeps a single quotation mark from counting as both the opening and the
    // closing one.
    quoted = value.size() >= 2 && value.front() == L'"' && value.back() == L'"';
    if (quoted)
        value = value.substr(1, value.size() - 2);
    return value;
}

std::wstring where(const DialogAction& a)
{
    return a.line > 0 ? L" (script line " + std::to_wstring(a.line) + L")" : L"";
}

// Builds the log form, for example [dialog 120] set 1001 "abc". png and wait address no control,
// so their id is left out.
std::wstring describe(const DialogAction& a)
{
    std::wstring text = L"[dialog " + a.dialog + L"] " + a.verb;
    if (a.verb != L"png" && a.verb != L"wait")
        text += L" " + std::to_wstring(a.control);
    if (!a.value.empty())
        text += L" \"" + a.value + L"\"";
    return text;
}

// Only writes the error line; the caller has to return by itself.
void skip(const DialogAction& a, const std::wstring& why)
{
    nvkDialogs::logError(describe(a) + L": " + why + L"; skipped" + where(a) + L".");
}

// Window class names compare without regard to case. The static_casts to list, tree and tab
// controls further down rest on this test.
bool isKind(CWnd* w, const wchar_t* className)
{
    return w->windowClassName().CompareNoCase(className) == 0;
}

// The button type is a number in the low style bits, not a set of flags, so it must be masked and
// compared for equality.
UINT buttonType(CWnd* w)
{
    return w->GetStyle() & BS_TYPEMASK;
}

// Tries key names, then F1 to F24, then a numeric key code, then a single letter; 0 means unknown.
// "13" is the same key as RETURN, and "a" gives the code of A, since letter keys use their
// capital's code.
int virtualKey(const std::wstring& name)
{
    static const std::pair<const wchar_t*, int> keys[] = {
        {L"RETURN", 0x0D}, {L"ENTER", 0x0D}, {L"ESCAPE", 0x1B}, {L"ESC", 0x1B},  {L"TAB", 0x09},   {L"SPACE", 0x20},
        {L"LEFT", 0x25},   {L"UP", 0x26},    {L"RIGHT", 0x27},  {L"DOWN", 0x28}, {L"DELETE", 0x2E}, {L"BACK", 0x08},
        {L"HOME", 0x24},   {L"END", 0x23},   {L"PRIOR", 0x21},  {L"NEXT", 0x22}};
    const std::wstring key = upper(name);
    for (const auto& [n, vk] : keys)
        if (key == n)
            return vk;
    // Function keys follow one another from 0x70: F5 is 0x6F + 5 = 0x74. "F" alone is too short
    // for this branch and ends up as the letter key.
    if (key.size() >= 2 && key[0] == L'F' && isNumber(key.substr(1))) {
        const int f = std::stoi(key.substr(1));
        if (f >= 1 && f <= 24)
            return 0x6F + f;
    }
    if (isNumber(key) && key.size() <= 3)
        return std::stoi(key);
    if (key.size() == 1 && std::iswalnum(key[0]))
        return key[0];
    return 0;
}

// The item an index or a text names; -1 when none.
int pickIndex(const DialogAction& a, int count, const std::function<CString(int)>& textAt)
{
    // An unquoted number is a 0-based index, and one outside the list finds nothing. In quotes,
    // "3" looks for an item whose text is 3.
    if (!a.quoted && isNumber(a.value)) {
        const int index = std::stoi(a.value);
        return index >= 0 && index < count ? index : -1;
    }
    // Whole matches are tried over the entire list before prefixes, so "Red" finds Red even when
    // Reddish stands above it.
    for (int i = 0; i < count; ++i)
        if (textAt(i).CompareNoCase(a.value.c_str()) == 0)
            return i;
    // An empty value is a prefix of every text, so it is excluded here.
    for (int i = 0; i < count; ++i)
        if (textAt(i).Left(static_cast<int>(a.value.size())).CompareNoCase(a.value.c_str()) == 0 && !a.value.empty())
            return i;
    return -1;
}

// The reported length lacks the terminator, hence the + 1. An error result is raised to 0 and
// gives an empty text.
CString comboText(CWnd* w, int i)
{
    std::wstring buffer(static_cast<std::size_t>(std::max<LRESULT>(0, w->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i)))) + 1, L'\0');
    w->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.c_str());
}

CString listText(CWnd* w, int i)
{
    std::wstring buffer(static_cast<std::size_t>(std::max<LRESULT>(0, w->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i)))) + 1, L'\0');
    w->SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.c_str());
}

// Typing: select all, then each character as WM_CHAR (an empty value deletes the selection).
void typeText(CWnd* w, const std::wstring& value)
{
    // A change handler may destroy the window between two characters. The token can still be read
    // then, so it is tested before w is touched.
    const auto alive = w->aliveToken();
    w->SendMessage(EM_SETSEL, 0, -1);
    if (value.empty()) {
        w->SendMessage(WM_CHAR, 0x08, 1);
        return;
    }
    for (wchar_t c : value)
        if (*alive && w->IsWindow())
            w->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
}

// Buttons get a real click. Edits, combos, lists and trees only take the focus, because choosing
// an item in them is the job of select.
void doClick(CDialog& dialog, CWnd* w, const DialogAction& a)
{
    if (isKind(w, L"Button")) {
        if (buttonType(w) == BS_GROUPBOX) {
            skip(a, L"a group box cannot be clicked");
            return;
        }
        // BM_CLICK makes the button go through press and release itself, so the parent hears
        // BN_CLICKED as from a mouse.
        w->SendMessage(BM_CLICK);
        return;
    }
    if (isKind(w, L"Edit") || isKind(w, L"ComboBox") || isKind(w, L"ListBox") || isKind(w, WC_LISTVIEW) ||
        isKind(w, WC_TREEVIEW)) {
        w->SetFocus();
        return;
    }
    // Statics with SS_NOTIFY and windows of other classes: button down and up at the centre.
    RECT r;
    w->GetClientRect(&r);
    // Mouse messages carry client coordinates: a client area of 100 by 20 is clicked at 50, 10.
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    const auto alive = w->aliveToken();
    w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (*alive && w->IsWindow())
        w->SendMessage(WM_LBUTTONUP, 0, at);
    (void)dialog;
}

// One branch for each kind of control. Most of them send the parent its notifications explicitly,
// because setting a position or text by message does not produce those that user input does.
void doSet(CWnd* w, const DialogAction& a)
{
    const std::wstring& value = a.value;
    if (isKind(w, L"Edit")) {
        if (w->GetStyle() & ES_READONLY) {
            skip(a, L"the field is read-only");
            return;
        }
        // An empty value passes this test, so a numeric field can still be cleared; "-5" is
        // refused.
        if ((w->GetStyle() & ES_NUMBER) && !std::all_of(value.begin(), value.end(), [](wchar_t c) { return std::iswdigit(c) != 0; })) {
            skip(a, L"the field takes digits only");
            return;
        }
        w->SetFocus();
        typeText(w, value);
        return;
    }
    if (isKind(w, L"ComboBox")) {
        if ((w->GetStyle() & 3) == CBS_DROPDOWNLIST) {
            skip(a, L"a drop-down list takes no typing (use select)");
            return;
        }
        w->SetFocus();
        w->genericWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
        // Looks for an item equal to the typed text so that the selection follows it; without one
        // the result is -1 and the selection is cleared.
        const LRESULT match = w->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
        w->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(match));
        // CB_SETCURSEL puts the item's own spelling into the edit field, or empties it for -1, so
        // the typed text is written again. "red" stays "red" even when the item is "Red".
        w->genericWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
        CWnd* parent = w->GetParent();
        if (parent) {
            const LPARAM handle = reinterpret_cast<LPARAM>(w->m_hWnd);
            // The parent gets the two edit notifications in the order typing gives them: update
            // first, change second.
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), CBN_EDITUPDATE), handle);
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), CBN_EDITCHANGE), handle);
        }
        return;
    }
    // Tested before the branches for these controls, since stoi throws on a text that is no
    // number.
    if (!isNumber(value) && (isKind(w, TRACKBAR_CLASS) || isKind(w, UPDOWN_CLASS) || isKind(w, L"ScrollBar"))) {
        skip(a, L"a position must be a whole number");
        return;
    }
    if (isKind(w, TRACKBAR_CLASS)) {
        const int pos = std::stoi(value);
        w->SetFocus();
        w->SendMessage(TBM_SETPOS, TRUE, pos);
        // Read back because the trackbar keeps the position within its range: asking for 150 on a
        // range of 0 to 100 reports 100 to the parent.
        const int now = static_cast<int>(w->SendMessage(TBM_GETPOS));
        CWnd* parent = w->GetParent();
        if (!parent)
            return;
        // A trackbar reports to its parent through scroll messages, told apart from other senders
        // by the handle in lParam. The order is that of a drag: track, final position, end.
        const UINT message = (w->GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        const LPARAM handle = reinterpret_cast<LPARAM>(w->m_hWnd);
        parent->SendMessage(message, MAKEWPARAM(TB_THUMBTRACK, now), handle);
        parent->SendMessage(message, MAKEWPARAM(TB_THUMBPOSITION, now), handle);
        parent->SendMessage(message, MAKEWPARAM(TB_ENDTRACK, 0), handle);
        return;
    }
    if (isKind(w, L"ScrollBar")) {
        // Dragging the thumb: the parent gets the track, the final position and the end.
        w->SendMessage(SBM_SETPOS, static_cast<WPARAM>(std::stoi(value)));
        // The parent is told the position the bar really took, not the one asked for.
        const int now = static_cast<int>(w->SendMessage(SBM_GETPOS));
        CWnd* parent = w->GetParent();
        if (!parent)
            return;
        const UINT message = (w->GetStyle() & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        const LPARAM handle = reinterpret_cast<LPARAM>(w->m_hWnd);
        parent->SendMessage(message, MAKEWPARAM(SB_THUMBTRACK, now), handle);
        parent->SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, now), handle);
        parent->SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), handle);
        return;
    }
    if (isKind(w, UPDOWN_CLASS)) {
        const int old = static_cast<int>(w->SendMessage(UDM_GETPOS32));
        int lo = 0, hi = 0;
        w->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
        const int wanted = std::stoi(value);
        // A spin control may have its lower limit above its upper one, so the limits are sorted
        // first: with 100 and 0, a value of 40 is inside.
        if (wanted < std::min(lo, hi) || wanted > std::max(lo, hi)) {
            skip(a, L"the value is outside the spin's range");
            return;
        }
        NMUPDOWN change;
        change.hdr.code = UDN_DELTAPOS;
        change.iPos = old;
        // The parent is asked about a step, not a target: from 3 to 10 the delta is 7.
        change.iDelta = wanted - old;
        CWnd* parent = w->GetParent();
        if (parent) {
            change.hdr.hwndFrom = w->m_hWnd;
            change.hdr.idFrom = static_cast<UINT_PTR>(w->GetDlgCtrlID());
            if (parent->SendMessage(WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change)))
                return;  // the parent refused the change
        }
        // Uses the delta as it stands after the notification, since the parent may have altered
        // it. Starting from 3, a delta cut to 2 gives 5.
        w->SendMessage(UDM_SETPOS32, 0, old + change.iDelta);
        if (parent) {
            const UINT message = (w->GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
            const int now = static_cast<int>(w->SendMessage(UDM_GETPOS32));
            parent->SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, now), reinterpret_cast<LPARAM>(w->m_hWnd));
            parent->SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, now), reinterpret_cast<LPARAM>(w->m_hWnd));
        }
        return;
    }
    // Plays a label edit on the first selected item. The parent is asked to begin, then offered
    // the new text, and the item changes only if it agrees.
    if (isKind(w, WC_LISTVIEW)) {
        auto* list = static_cast<CListCtrl*>(w);
        if (!(w->GetStyle() & LVS_EDITLABELS)) {
            skip(a, L"the list's labels cannot be edited");
            return;
        }
        const int item = list->GetNextItem(-1, LVNI_SELECTED);
        if (item < 0) {
            skip(a, L"no list item is selected to edit");
            return;
        }
        NMLVDISPINFO info;
        info.hdr.code = LVN_BEGINLABELEDIT;
        info.item.iItem = item;
        info.item.lParam = static_cast<LPARAM>(list->GetItemData(item));
        CWnd* parent = w->GetParent();
        if (!parent)
            return;
        info.hdr.hwndFrom = w->m_hWnd;
        info.hdr.idFrom = static_cast<UINT_PTR>(w->GetDlgCtrlID());
        if (parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)))
            return;  // editing refused
        // pszText points to writable text, so the parent gets a copy and the action's own value
        // stays as it is.
        std::wstring text = value;
        info.hdr.code = LVN_ENDLABELEDIT;
        info.item.mask = LVIF_TEXT;
        info.item.pszText = text.data();
        // The answers have opposite meanings: nonzero refuses the edit at its beginning but
        // accepts the text at its end.
        if (parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)))
            list->SetItemText(item, 0, value.c_str());
        return;
    }
    // A window of its own class that asks for characters (a grid) gets them as typed.
    if (w->SendMessage(WM_GETDLGCODE) & DLGC_WANTCHARS) {
        w->SetFocus();
        for (wchar_t c : value)
            w->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
        return;
    }
    skip(a, L"this control takes no typing");
}

// Serves both select and dblclick. Selecting by message does not notify the parent of a combo or
// list box, so those notifications are sent from here.
void doSelect(CWnd* w, const DialogAction& a)
{
    CWnd* parent = w->GetParent();
    const LPARAM handle = reinterpret_cast<LPARAM>(w->m_hWnd);
    const int id = w->GetDlgCtrlID();
    auto command = [&](UINT code) {
        if (parent)
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), handle);
    };
    if (isKind(w, L"ComboBox")) {
        const int count = static_cast<int>(w->SendMessage(CB_GETCOUNT));
        const int index = pickIndex(a, count, [w](int i) { return comboText(w, i); });
        if (index < 0) {
            skip(a, L"the list has no such item");
            return;
        }
        // The selection handler may close the dialog, after which w must not be used; the token is
        // taken beforehand so that this can be noticed.
        const auto alive = w->aliveToken();
        w->SetFocus();
        // The list is opened before the selection and closed after it, so handlers meet the combo
        // in the state it has when a user picks an item.
        w->SendMessage(CB_SHOWDROPDOWN, TRUE);
        w->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
        command(CBN_SELCHANGE);
        if (!*alive || !w->IsWindow())
            return;
        w->SendMessage(CB_SHOWDROPDOWN, FALSE);
        command(CBN_SELENDOK);
        return;
    }
    if (isKind(w, L"ListBox")) {
        const int count = static_cast<int>(w->SendMessage(LB_GETCOUNT));
        const int index = pickIndex(a, count, [w](int i) { return listText(w, i); });
        if (index < 0) {
            skip(a, L"the list has no such item");
            return;
        }
        w->SetFocus();
        // LB_SETCURSEL works only for single-selection lists. Here the whole selection is cleared
        // first (-1 means all items), then the one item is selected.
        if (w->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            w->SendMessage(LB_SETSEL, FALSE, -1);
            w->SendMessage(LB_SETSEL, TRUE, index);
        } else {
            w->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
        }
        // Only a list box with LBS_NOTIFY reports to its parent. A double click reports the
        // selection change first, so the owner already knows the item when the second message
        // comes.
        if (w->GetStyle() & LBS_NOTIFY) {
            command(LBN_SELCHANGE);
            if (a.verb == L"dblclick")
                command(LBN_DBLCLK);
        }
        return;
    }
    if (isKind(w, WC_LISTVIEW)) {
        auto* list = static_cast<CListCtrl*>(w);
        const int index = pickIndex(a, list->GetItemCount(), [list](int i) { return list->GetItemText(i, 0); });
        if (index < 0) {
            skip(a, L"the list has no such item");
            return;
        }
        w->SetFocus();
        // Clears the other items first, so that only the chosen one ends up selected and focused.
        // Items without either state are not touched and cause no change notification.
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (i != index && list->GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED))
                list->SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Sent after the item states are set, so a handler that asks for the selection already
        // sees the clicked item.
        NMITEMACTIVATE click;
        click.hdr.code = a.verb == L"dblclick" ? NM_DBLCLK : NM_CLICK;
        click.iItem = index;
        if (parent) {
            click.hdr.hwndFrom = w->m_hWnd;
            click.hdr.idFrom = static_cast<UINT_PTR>(id);
            parent->SendMessage(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        }
        return;
    }
    if (isKind(w, WC_TREEVIEW)) {
        auto* tree = static_cast<CTreeCtrl*>(w);
        // The tree is flattened into one list, so an index counts positions in that list across
        // all levels. Among equal texts the first one wins.
        const std::vector<HTREEITEM> items = tree->itemsInOrder();
        const int index = pickIndex(a, static_cast<int>(items.size()),
                                    [&](int i) { return tree->GetItemText(items[static_cast<std::size_t>(i)]); });
        if (index < 0) {
            skip(a, L"the tree has no such item");
            return;
        }
        w->SetFocus();
        // TVC_BYMOUSE reaches the parent as the cause of the change, so handlers that tell user
        // selection from program selection treat it as a click.
        tree->selectItemBy(items[static_cast<std::size_t>(index)], TVC_BYMOUSE);
        return;
    }
    if (isKind(w, WC_TABCONTROL)) {
        auto* tabs = static_cast<CTabCtrl*>(w);
        const int index = pickIndex(a, tabs->GetItemCount(), [tabs](int i) { return tabs->GetItemText(i); });
        if (index < 0) {
            skip(a, L"the tab control has no such tab");
            return;
        }
        // Choosing the current tab is no change, so the parent hears nothing.
        if (index == tabs->GetCurSel())
            return;
        NMHDR header;
        header.code = TCN_SELCHANGING;
        header.hwndFrom = w->m_hWnd;
        header.idFrom = static_cast<UINT_PTR>(id);
        if (parent && parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)))
            return;  // the parent keeps the current tab
        // Setting the tab by call sends no notifications, which is why the question before it and
        // the report after it are sent here.
        tabs->SetCurSel(index);
        header.code = TCN_SELCHANGE;
        if (parent)
            parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        return;
    }
    skip(a, L"this control has no items to select");
}

// Brings a box or radio button to the wanted state by clicking, so that its owner's click handlers
// run. A check-list box is recognised by its C++ type, not by its window class name.
void doCheck(CWnd* w, const DialogAction& a)
{
    // A check-list box: the selected item's check mark, as a click on its box sets it; the
    // click selects the item too, so the owner hears a selection change.
    if (auto* box = dynamic_cast<CCheckListBox*>(w)) {
        const int index = box->GetCurSel();
        if (index < 0) {
            skip(a, L"no item of the check list is selected");
            return;
        }
        if (a.value != L"0" && a.value != L"1") {
            skip(a, L"the state must be 0 or 1");
            return;
        }
        box->SetCheck(index, a.value == L"1" ? 1 : 0);
        if (CWnd* parent = w->GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), LBN_SELCHANGE), reinterpret_cast<LPARAM>(w->m_hWnd));
        return;
    }
    // 0xFFFF lies outside the masked type values, so a control that is no button fails both tests
    // below.
    const UINT type = isKind(w, L"Button") ? buttonType(w) : 0xFFFF;
    const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (!check && !radio) {
        skip(a, L"the control is no check box or radio button");
        return;
    }
    // isNumber has to come first, because stoi throws on other text. 2 is allowed for the third
    // state of a three-state box.
    if (!isNumber(a.value) || std::stoi(a.value) < 0 || std::stoi(a.value) > 2) {
        skip(a, L"the state must be 0 or 1");
        return;
    }
    const int wanted = std::stoi(a.value);
    const auto alive = w->aliveToken();
    if (radio && wanted == 0) {
        skip(a, L"a radio button is cleared by choosing another one");
        return;
    }
    // Clicks until the state is reached, at most three (a three-state box cycles).
    for (int clicks = 0; clicks < 3 && *alive && w->IsWindow() && static_cast<int>(w->SendMessage(BM_GETCHECK)) != wanted; ++clicks) {
        // An automatic three-state box goes 0, 1, 2 and back to 0, so getting from 1 to 0 takes
        // two clicks.
        w->SendMessage(BM_CLICK);
        if (type == BS_CHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE)
            break;  // a manual box changes only when its owner says so
    }
}

// Presses and releases one key. w is null when the action names control 0. No WM_CHAR is sent from
// here; typing text is the job of set.
void doKey(CDialog& dialog, CWnd* w, const DialogAction& a)
{
    const int vk = virtualKey(a.value);
    if (vk == 0) {
        skip(a, L"no such key");
        return;
    }
    // Without a named control the key goes to the window with the focus, but only if that lies
    // inside this dialog; otherwise the dialog itself gets it.
    CWnd* target = w ? w : CWnd::GetFocus();
    if (!target || (target != &dialog && !dialog.IsChild(target)))
        target = &dialog;
    if (w)
        w->SetFocus();
    const auto alive = target->aliveToken();
    MSG message;
    message.hwnd = target->m_hWnd;
    message.message = WM_KEYDOWN;
    message.wParam = static_cast<WPARAM>(vk);
    message.lParam = 0x00000001;
    const auto dialogAlive = dialog.aliveToken();
    // The key is offered to the pre-translation first, as in a message loop, so dialog keys and
    // accelerators can take it. It reaches the target only if nobody did.
    if (!dialog.WalkPreTranslateTree(&message) && *alive && target->IsWindow())
        target->SendMessage(WM_KEYDOWN, message.wParam, message.lParam);
    // Pressing Return or Escape may have ended the dialog, so the release is sent only while both
    // windows still exist.
    if (*alive && *dialogAlive && target->IsWindow()) {
        message.message = WM_KEYUP;
        // A release carries repeat count 1 with the two top bits set: the key was down before and
        // is now going up.
        message.lParam = static_cast<LPARAM>(0xC0000001u);
        if (!dialog.WalkPreTranslateTree(&message) && *alive && target->IsWindow())
            target->SendMessage(WM_KEYUP, message.wParam, message.lParam);
    }
}

}  // namespace

namespace nvkDialogs {

// Splits "120 set 1001 abc" into dialog 120, verb set, control 1001 and value abc. A line that
// does not fit is logged and not queued, and the answer is false.
bool queueAction(const std::wstring& text, int line)
{
    DialogAction a;
    a.line = line;
    std::size_t at = 0;
    a.dialog = nextToken(text, at);
    a.verb = nextToken(text, at);
    for (wchar_t& c : a.verb)
        c = static_cast<wchar_t>(std::towlower(c));
    const std::wstring where = line > 0 ? L" (script line " + std::to_wstring(line) + L")" : L"";
    static const wchar_t* verbs[] = {L"set", L"select", L"check", L"click", L"dblclick", L"key", L"wait", L"png"};
    if (a.dialog.empty() || std::none_of(std::begin(verbs), std::end(verbs), [&](const wchar_t* v) { return a.verb == v; })) {
        log(L"Dialog action \"" + text + L"\" not understood" + where + L"; expected TEMPLATE set|select|check|click|dblclick|key|wait|png ...");
        return false;
    }
    // For the key FILE, select takes a file name instead of a control id, so the whole remainder
    // of the line is the value, blanks included.
    const bool fileDialog = upper(a.dialog) == L"FILE";
    if (a.verb == L"png" || a.verb == L"wait" || (fileDialog && a.verb == L"select")) {
        a.value = rest(text, at, a.quoted);
        if (a.value.empty() || (a.verb == L"wait" && !isNumber(a.value))) {
            log(L"Dialog action \"" + text + L"\" lacks its " + (a.verb == L"wait" ? L"milliseconds" : L"file") + where + L".");
            return false;
        }
    } else {
        const std::wstring id = nextToken(text, at);
        if (!parseId(id, a.control)) {
            log(L"Dialog action \"" + text + L"\" names no control id" + where + L".");
            return false;
        }
        a.value = rest(text, at, a.quoted);
        // set is not listed because an empty value is meaningful there: it clears the field.
        const bool needsValue = a.verb == L"select" || a.verb == L"check" || a.verb == L"key";
        if (needsValue && a.value.empty()) {
            log(L"Dialog action \"" + text + L"\" lacks its value" + where + L".");
            return false;
        }
    }
    queueAction(a);
    return true;
}

void queueAction(const DialogAction& action)
{
    // An open modeless dialog takes its action at once.
    if (CDialog* dialog = openDialog(action.dialog)) {
        // A modal dialog is passed over here, and its action waits in the queue for
        // runQueuedActions.
        if (!dialog->isModal()) {
            runAction(*dialog, action);
            // Lets messages posted by the action take effect before the caller goes on to the next
            // one.
            mfcProcessPostedMessages();
            return;
        }
    }
    queue().push_back(action);
}

void clearActions()
{
    queue().clear();
}

std::size_t pendingActions()
{
    return queue().size();
}

// Logs each action left over, empties the queue and returns how many there were, so a second call
// reports nothing.
std::size_t reportUnusedActions()
{
    const std::size_t count = queue().size();
    for (const DialogAction& a : queue())
        log(describe(a) + L": no dialog " + a.dialog + L" opened to take it" + where(a) + L".");
    queue().clear();
    return count;
}

// Takes the first action the dialog answers to and leaves the rest in order. action is unchanged
// when the answer is false.
bool takeActionFor(const CDialog& dialog, DialogAction& action)
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it)
        if (dialog.answersTo(it->dialog)) {
            action = *it;
            // Erasing makes the iterator invalid, so the action is copied before and the loop is
            // left right after.
            q.erase(it);
            return true;
        }
    return false;
}

// Takes the first entry addressed to FILE in either case, whatever its verb.
bool takeFileAnswer(DialogAction& action)
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it)
        if (upper(it->dialog) == L"FILE") {
            action = *it;
            q.erase(it);
            return true;
        }
    return false;
}

// Climbs from child to parent and from a top-level window to its owner, so pages inside a dialog
// and windows owned by it both count. A window belongs to itself.
bool belongsTo(const CWnd* inner, const CWnd* outer)
{
    for (const CWnd* w = inner; w; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : w->GetOwner())
        if (w == outer)
            return true;
    return false;
}

// True when another modal dialog that is still running contains this one. The runQueuedActions of
// that holder also looks for actions addressed to dialogs inside it.
bool insideModalRun(const CDialog& dialog)
{
    for (CDialog* holder : open())
        if (holder != &dialog && holder->isModal() && !holder->hasEnded() && belongsTo(&dialog, holder))
            return true;
    return false;
}

// Runs fitting actions until none is left or the dialog ends, and returns how many ran. The queue
// is searched afresh each time, because an action's handlers may add or take entries.
int runQueuedActions(CDialog& dialog)
{
    int ran = 0;
    const auto alive = dialog.aliveToken();
    // The token is tested first, since the last action may have destroyed the dialog object
    // itself.
    while (*alive && dialog.m_hWnd && !dialog.hasEnded()) {
        // The next action for this dialog or for a dialog inside it (a child page, an owned pane).
        CDialog* target = nullptr;
        auto& q = queue();
        auto it = q.begin();
        for (; it != q.end() && !target; ++it) {
            if (dialog.answersTo(it->dialog)) {
                target = &dialog;
                break;
            }
            for (CDialog* inner : open())
                if (inner != &dialog && inner->m_hWnd && belongsTo(inner, &dialog) && inner->answersTo(it->dialog)) {
                    target = inner;
                    break;
                }
            // Leaves before the loop advances, so that it still points at the matching action,
            // which is copied and erased below.
            if (target)
                break;
        }
        if (!target)
            break;
        // Copied and removed before it runs, so a nested run started by the action cannot pick it
        // up again.
        const DialogAction action = *it;
        q.erase(it);
        runAction(*target, action);
        mfcProcessPostedMessages();
        ++ran;
    }
    return ran;
}

// png and wait need no control and are finished first. For the others the control must exist, be
// visible and be enabled, as a user could not reach it otherwise; only key with control 0 goes
// without one.
void runAction(CDialog& dialog, const DialogAction& a)
{
    if (a.verb == L"png") {
        log(describe(a));
        // As on a screen: what waits to be painted is painted before the picture is taken.
        mfcPaintPendingWindows();
        if (!writePicture(dialog, a.value))
            log(describe(a) + L": the file could not be written" + where(a) + L".");
        return;
    }
    if (a.verb == L"wait") {
        log(describe(a));
        // Nothing sleeps here; the milliseconds are handed to the timers. A negative number counts
        // as 0.
        mfcAdvanceTimers(static_cast<unsigned>(std::max(0, std::stoi(a.value))));
        return;
    }
    CWnd* control = nullptr;
    if (!(a.verb == L"key" && a.control == 0)) {
        control = dialog.automationControl(a.control);
        if (!control) {
            skip(a, L"the dialog has no control " + std::to_wstring(a.control));
            return;
        }
        if (!control->IsWindowVisible()) {
            skip(a, L"the control is hidden");
            return;
        }
        bool enabled = true;
        // A control inside a disabled page still has its own enabled flag set, so each window up
        // to the dialog is tested.
        for (CWnd* w = control; w && w != &dialog; w = w->GetParent())
            enabled = enabled && w->IsWindowEnabled();
        if (!enabled) {
            skip(a, L"the control is disabled");
            return;
        }
    }
    // Logged before the action runs, so lines written by its handlers follow it.
    log(describe(a));
    if (a.verb == L"click")
        doClick(dialog, control, a);
    else if (a.verb == L"set")
        doSet(control, a);
    else if (a.verb == L"select" || a.verb == L"dblclick")
        doSelect(control, a);
    else if (a.verb == L"check")
        doCheck(control, a);
    else if (a.verb == L"key")
        doKey(dialog, control, a);
}

// Registering twice keeps the first place in the list. The pointer is not owned, so unregisterOpen
// must be called before the dialog is destroyed.
void registerOpen(CDialog* dialog)
{
    if (std::find(open().begin(), open().end(), dialog) == open().end())
        open().push_back(dialog);
}

void unregisterOpen(CDialog* dialog)
{
    auto& list = open();
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
}

// Searches from the newest dialog back, so of two that answer to the same key the later one is
// found. A registered dialog without a window is passed over.
CDialog* openDialog(const std::wstring& key)
{
    auto& list = open();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->m_hWnd && (*it)->answersTo(key))
            return *it;
    return nullptr;
}

void log(const std::wstring& line)
{
    kept().push_back(line);
    if (g_logSink) g_logSink(line);
}

void setLogSink(LogSink sink)
{
    g_logSink = sink;
}

// With an error sink the line goes there and not to the log sink as well. log keeps the line
// itself, hence the early return, which avoids storing it twice.
void logError(const std::wstring& line)
{
    if (!g_errorSink) {
        log(line);
        return;
    }
    kept().push_back(line);
    g_errorSink(line);
}

void setErrorSink(LogSink sink)
{
    g_errorSink = sink;
}

// Returns a copy, so lines logged later do not appear in it.
std::vector<std::wstring> logLines()
{
    return kept();
}

void clearLog()
{
    kept().clear();
}

}  // namespace nvkDialogs

// True means the line was understood: either the picture was attempted, even if writing the file
// failed, or the action was accepted by queueAction.
bool mfcDialogDirective(const std::wstring& text, int line)
{
    std::size_t at = 0;
    const std::wstring key = nextToken(text, at);
    const std::wstring verb = nextToken(text, at);
    // A picture of a template that no dialog shows now and no queued answers wait for is drawn
    // from the template alone, at once; otherwise it waits its turn among the answers.
    const bool answersQueued = std::any_of(queue().begin(), queue().end(), [&](const DialogAction& a) {
        return upper(a.dialog) == upper(key);
    });
    if (verb == L"png" && !nvkDialogs::openDialog(key) && !answersQueued) {
        const DlgTemplate* t = mfcFindDialogTemplateByKey(key);
        bool quoted = false;
        const std::wstring file = rest(text, at, quoted);
        // With a known template but no file name the line falls through to queueAction, which logs
        // what is lacking and answers false.
        if (t && !file.empty()) {
            nvkDialogs::log(L"[dialog " + key + L"] png \"" + file + L"\"");
            if (!nvkDialogs::writeTemplatePicture(*t, file))
                nvkDialogs::log(L"[dialog " + key + L"] png: the file could not be written (script line " + std::to_wstring(line) + L").");
            return true;
        }
        if (!t)
            nvkDialogs::log(L"[dialog " + key + L"] png: no such dialog template yet; the picture waits for the dialog to open (script line " +
                            std::to_wstring(line) + L").");
    }
    return nvkDialogs::queueAction(text, line);
}
