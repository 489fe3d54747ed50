// The state each control window keeps (items, check state, ranges, tree nodes ...), and the
// helpers that send a control's notifications to its parent as a real control would.
#pragma once

#include "CommCtrl.h"
#include "CWnd.h"

#include <map>
#include <vector>

struct ControlItem {
    CString text;
    DWORD_PTR data = 0;
    bool selected = false;
    int image = -1;
    UINT state = 0;
    int height = 0;
    std::vector<CString> subItems;  // list view: texts of columns 1..n
};

struct ControlColumn {
    CString text;
    int width = 0;
    int format = LVCFMT_LEFT;
};

struct TreeNode {
    CString text;
    DWORD_PTR data = 0;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> children;
};

class ControlData : public MfcWindowData {
public:
    // Buttons.
    int check = BST_UNCHECKED;
    bool pushed = false;  // pressed by the default button-down handling, awaiting button-up
    HGDIOBJ image = nullptr;
    // Edits.
    bool modified = false;
    int limit = 0;
    int selStart = 0;
    int selEnd = 0;
    // Combo boxes, list boxes, list views (rows) and tabs.
    std::vector<ControlItem> items;
    int curSel = -1;
    bool dropped = false;
    int itemHeight = 16;
    int topIndex = 0;
    // List views.
    std::vector<ControlColumn> columns;
    DWORD extendedStyle = 0;
    // Tree views: nodes by handle value; roots in order.
    std::map<ULONG_PTR, TreeNode> nodes;
    std::vector<HTREEITEM> roots;
    HTREEITEM selectedNode = nullptr;
    ULONG_PTR nextNode = 1;
    // Sliders, spins, progress bars, scroll bars.
    int rangeMin = 0;
    int rangeMax = 100;
    int pos = 0;
    int step = 10;
    int lineSize = 1;
    int pageSize = 10;
    int ticFrequency = 1;
    HWND buddy = nullptr;
    int base = 10;
};

// The control's state, made on first use.
ControlData& controlData(CWnd* control);
// WM_COMMAND (code, id, handle) to the control's parent; nothing without a parent.
void notifyCommand(CWnd* control, UINT code);
// WM_NOTIFY with the header's sender fields filled in; the parent's answer.
LRESULT notifyParent(CWnd* control, NMHDR& header);
// Case-insensitive text comparisons of the list controls.
bool textStartsWith(const CString& text, const wchar_t* prefix);
bool textEquals(const CString& text, const wchar_t* other);
// The index a sorted list gives a new text (after equal texts).
int sortedInsertIndex(const std::vector<ControlItem>& items, const CString& text);
// Registers the window procedures of all control classes (once).
void mfcRegisterControlClasses();
