// Dialog templates given in code (what a resource script holds for a dialog: size in dialog
// units, caption, style, font, and per control its id, kind, place, text and style), the
// template registry per resource module, and the resource handle that scopes the look-up.
//
// A module registers its templates under its instance handle; CDialog looks a template up in
// the current resource module first (AfxGetResourceHandle, switched with CMfcResourceScope),
// then in every other module in the order they registered, as the extension chain does.
#pragma once

#include "CWnd.h"

#include <vector>

enum class DlgItemKind {
    PushButton,
    DefPushButton,
    OwnerDrawButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Label,         // static text; alignment through SS_LEFT / SS_CENTER / SS_RIGHT in style
    Picture,       // a picture frame or placeholder (static)
    DropDown,      // editable combo box
    DropDownList,  // combo box with a list only
    SimpleCombo,
    ListBox,
    CheckListBox,
    ListControl,  // list view, report style
    TreeControl,
    TabControl,
    Slider,
    Spin,
    Progress,
    ScrollBar,
    Custom,  // a window of className
};

struct DlgItemTemplate {
    DlgItemTemplate() = default;
    DlgItemTemplate(int itemId, DlgItemKind itemKind, int left, int top, int width, int height, CString itemText = CString(),
                    DWORD itemStyle = 0, bool isHidden = false, bool isDisabled = false, CString windowClass = CString())
        : id(itemId), kind(itemKind), x(left), y(top), cx(width), cy(height), text(itemText), style(itemStyle),
          hidden(isHidden), disabled(isDisabled), className(windowClass)
    {
    }

    int id = -1;
    DlgItemKind kind = DlgItemKind::Label;
    int x = 0;  // dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
    CString text;
    DWORD style = 0;  // added to the kind's own style (WS_GROUP, CBS_SORT, ES_READONLY ...)
    bool hidden = false;
    bool disabled = false;
    CString className;  // Custom only
};

struct DlgTemplate {
    UINT id = 0;
    CString name;  // templates named by text instead of a number
    CString caption;
    int cx = 0;  // dialog units
    int cy = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    CString fontName = L"MS Shell Dlg";
    int fontSize = 8;
    std::vector<DlgItemTemplate> items;

    const DlgItemTemplate* item(int itemId) const;
    // "30047" or the name: how scripts and logs call the template.
    CString key() const;
};

// The window class and style a kind of control is created with (WS_CHILD, WS_VISIBLE and
// WS_DISABLED come from the item's flags).
const wchar_t* dlgItemClass(const DlgItemTemplate& item);
DWORD dlgItemStyle(const DlgItemTemplate& item);

// Dialog units to pixels for the template's font: a base unit of 6 x 13 pixels for an 8-point
// font (the dialog font's average character at 96 dpi), in proportion for other sizes.
SIZE dlgBaseUnits(int fontSize);
RECT dlgUnitsToPixels(const DlgTemplate& dialog, int x, int y, int cx, int cy);

// The registry. Registering a template again under the same module and id (or name) replaces it.
void mfcRegisterDialogTemplate(const DlgTemplate& dialog, HINSTANCE module = nullptr);
void mfcUnregisterDialogTemplates(HINSTANCE module);
const DlgTemplate* mfcFindDialogTemplate(UINT id);
const DlgTemplate* mfcFindDialogTemplate(const wchar_t* name);
// By the script's key: a number is an id, anything else a name.
const DlgTemplate* mfcFindDialogTemplateByKey(const std::wstring& key);

// Resource and instance handles. The process itself is the first module (AfxGetInstanceHandle).
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// Makes a module's resources current for a scope and restores the previous handle on every
// way out (return, exception).
class CMfcResourceScope {
public:
    explicit CMfcResourceScope(HINSTANCE module);
    ~CMfcResourceScope();
    CMfcResourceScope(const CMfcResourceScope&) = delete;
    CMfcResourceScope& operator=(const CMfcResourceScope&) = delete;

private:
    HINSTANCE m_previous;
};
