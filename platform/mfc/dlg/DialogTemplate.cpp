/*
 * Keeps dialog templates in one process-wide list, tagged by module handle, and turns template
 * items into window classes, styles and pixel rectangles. Registration copies a template in; the
 * look-ups by id, name or script key all end in find(), which reads the current resource handle to
 * decide whose entries win. Registration without a module uses that same handle, so which module
 * is current matters both when templates are added and when they are sought. Results point into
 * the list, so fetch them again after any change to it.
 */
#include "DialogTemplate.h"

#include "CommCtrl.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

struct Registered {
    HINSTANCE module;
    DlgTemplate dialog;
};

// The function-local static is built on the first call, so static initialisers in other source
// files can register templates in whatever order they run.
std::vector<Registered>& registry()
{
    static std::vector<Registered> list;
    return list;
}

// Only the address matters: it is non-null and unique, so it serves as the process's own module
// handle.
HINSTANCE processInstance()
{
    static HINSTANCE__ instance{};
    return &instance;
}

HINSTANCE g_resource = nullptr;

// A number beats a name: once either side has an id, only ids are compared, so id 5 never equals a
// template known by name alone. Names count, ignoring case, when both ids are 0.
bool sameTemplate(const DlgTemplate& a, const DlgTemplate& b)
{
    if (a.id != 0 || b.id != 0)
        return a.id == b.id;
    return a.name.CompareNoCase(b.name) == 0;
}

// Two passes let the current module's template win even if another module registered a matching
// one earlier.
template <typename Match>
const DlgTemplate* find(Match match)
{
    const HINSTANCE current = AfxGetResourceHandle();
    for (const Registered& r : registry())
        if (r.module == current && match(r.dialog))
            return &r.dialog;
    for (const Registered& r : registry())
        if (match(r.dialog))
            return &r.dialog;
    return nullptr;
}

}  // namespace

const DlgItemTemplate* DlgTemplate::item(int itemId) const
{
    for (const DlgItemTemplate& i : items)
        if (i.id == itemId)
            return &i;
    return nullptr;
}

CString DlgTemplate::key() const
{
    if (id == 0)
        return name;
    CString text;
    text.Format(L"%u", id);
    return text;
}

// For Custom the result points into the item's own className, so the item must outlive it and stay
// unchanged.
const wchar_t* dlgItemClass(const DlgItemTemplate& item)
{
    switch (item.kind) {
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton:
    case DlgItemKind::OwnerDrawButton:
    case DlgItemKind::CheckBox:
    case DlgItemKind::RadioButton:
    case DlgItemKind::GroupBox: return L"Button";
    case DlgItemKind::Edit: return L"Edit";
    case DlgItemKind::Label:
    case DlgItemKind::Picture: return L"Static";
    case DlgItemKind::DropDown:
    case DlgItemKind::DropDownList:
    case DlgItemKind::SimpleCombo: return L"ComboBox";
    case DlgItemKind::ListBox:
    case DlgItemKind::CheckListBox: return L"ListBox";
    case DlgItemKind::ListControl: return WC_LISTVIEW;
    case DlgItemKind::TreeControl: return WC_TREEVIEW;
    case DlgItemKind::TabControl: return WC_TABCONTROL;
    case DlgItemKind::Slider: return TRACKBAR_CLASS;
    case DlgItemKind::Spin: return UPDOWN_CLASS;
    case DlgItemKind::Progress: return PROGRESS_CLASS;
    case DlgItemKind::ScrollBar: return L"ScrollBar";
    case DlgItemKind::Custom: return item.className.GetString();
    }
    return L"Static";
}

DWORD dlgItemStyle(const DlgItemTemplate& item)
{
    DWORD style = 0;
    switch (item.kind) {
    case DlgItemKind::PushButton: style = BS_PUSHBUTTON | WS_TABSTOP; break;
    case DlgItemKind::DefPushButton: style = BS_DEFPUSHBUTTON | WS_TABSTOP; break;
    case DlgItemKind::OwnerDrawButton: style = BS_OWNERDRAW | WS_TABSTOP; break;
    case DlgItemKind::CheckBox: style = BS_AUTOCHECKBOX | WS_TABSTOP; break;
    case DlgItemKind::RadioButton: style = BS_AUTORADIOBUTTON; break;
    case DlgItemKind::GroupBox: style = BS_GROUPBOX; break;
    case DlgItemKind::Edit: style = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP; break;
    case DlgItemKind::Label: style = SS_LEFT | WS_GROUP; break;
    case DlgItemKind::Picture: style = SS_BLACKFRAME; break;
    case DlgItemKind::DropDown: style = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP; break;
    case DlgItemKind::DropDownList: style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP; break;
    case DlgItemKind::SimpleCombo: style = CBS_SIMPLE | WS_TABSTOP; break;
    case DlgItemKind::ListBox: style = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP; break;
    case DlgItemKind::CheckListBox:
        style = LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
        break;
    case DlgItemKind::ListControl: style = LVS_REPORT | WS_BORDER | WS_TABSTOP; break;
    case DlgItemKind::TreeControl: style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP; break;
    case DlgItemKind::TabControl: style = WS_TABSTOP; break;
    case DlgItemKind::Slider: style = TBS_AUTOTICKS | WS_TABSTOP; break;
    case DlgItemKind::Spin: style = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS; break;
    case DlgItemKind::Progress: style = WS_BORDER; break;
    case DlgItemKind::ScrollBar: style = SBS_HORZ; break;
    case DlgItemKind::Custom: style = WS_TABSTOP; break;
    }
    // Item bits are only added, so a template can't clear a default such as WS_TABSTOP. SS_CENTER
    // works on a Label because SS_LEFT is 0.
    style |= item.style | WS_CHILD;
    if (!item.hidden)
        style |= WS_VISIBLE;
    if (item.disabled)
        style |= WS_DISABLED;
    return style;
}

SIZE dlgBaseUnits(int fontSize)
{
    if (fontSize <= 0)
        fontSize = 8;
    SIZE units;
    // Adding 4 before dividing by 8 rounds to nearest: 9 points give 58 / 8 = 7 wide and 121 / 8 =
    // 15 high.
    units.cx = (6 * fontSize + 4) / 8;
    units.cy = (13 * fontSize + 4) / 8;
    return units;
}

RECT dlgUnitsToPixels(const DlgTemplate& dialog, int x, int y, int cx, int cy)
{
    const SIZE units = dlgBaseUnits(dialog.fontSize);
    RECT r;
    r.left = MulDiv(x, units.cx, 4);
    r.top = MulDiv(y, units.cy, 8);
    // Size is converted apart from position, so equal controls stay equal wherever they stand. At
    // 8 points, x = 1 and cx = 1 give left 2 and right 4; converting the far edge directly would
    // give 3.
    r.right = r.left + MulDiv(cx, units.cx, 4);
    r.bottom = r.top + MulDiv(cy, units.cy, 8);
    return r;
}

void mfcRegisterDialogTemplate(const DlgTemplate& dialog, HINSTANCE module)
{
    if (!module)
        module = AfxGetResourceHandle();
    for (Registered& r : registry())
        if (r.module == module && sameTemplate(r.dialog, dialog)) {
            // Overwriting in place keeps the entry's rank in the look-up order.
            r.dialog = dialog;
            return;
        }
    registry().push_back({module, dialog});
}

// Null removes nothing here, because registration stores the current handle in place of null.
void mfcUnregisterDialogTemplates(HINSTANCE module)
{
    auto& list = registry();
    for (auto it = list.begin(); it != list.end();)
        it = it->module == module ? list.erase(it) : it + 1;
}

const DlgTemplate* mfcFindDialogTemplate(UINT id)
{
    // Without the test for 0, asking for id 0 would match a template that has only a name.
    return find([id](const DlgTemplate& d) { return d.id == id && id != 0; });
}

const DlgTemplate* mfcFindDialogTemplate(const wchar_t* name)
{
    if (!name)
        return nullptr;
    return find([name](const DlgTemplate& d) { return d.id == 0 && d.name.CompareNoCase(name) == 0; });
}

const DlgTemplate* mfcFindDialogTemplateByKey(const std::wstring& key)
{
    // "30047" is sought as an id only, so a template whose name is all digits can't be reached by
    // key.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](wchar_t c) { return std::iswdigit(c) != 0; }))
        return mfcFindDialogTemplate(static_cast<UINT>(std::wcstoul(key.c_str(), nullptr, 10)));
    return mfcFindDialogTemplate(key.c_str());
}

HINSTANCE AfxGetInstanceHandle()
{
    return processInstance();
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resource ? g_resource : processInstance();
}

void AfxSetResourceHandle(HINSTANCE module)
{
    g_resource = module;
}

CMfcResourceScope::CMfcResourceScope(HINSTANCE module) : m_previous(AfxGetResourceHandle())
{
    // A null module keeps the current handle, and the destructor then restores that same one.
    // Nested scopes must end in reverse order.
    if (module)
        AfxSetResourceHandle(module);
}

CMfcResourceScope::~CMfcResourceScope()
{
    AfxSetResourceHandle(m_previous);
}
