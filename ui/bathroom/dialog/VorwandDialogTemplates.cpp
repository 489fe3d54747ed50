/*
 * Describes the pre-wall dialog and its five pages in code and registers them. Small helpers give
 * drop-downs, check boxes and labels their common size and style, page() puts a picture behind the
 * controls it is given, and templates() collects the six layouts for registration. The control ids
 * must agree with the exchange tables, message map and handlers in CVorwandPages.cpp, which find
 * their controls by these numbers.
 */
#include "VorwandDialogTemplates.h"

#include "DialogTemplate.h"

namespace {

using K = DlgItemKind;

DlgItemTemplate drop(int id, int x, int y, int width)
{
    // For a drop-down the height of 80 includes the opened list, not just the closed field.
    return DlgItemTemplate(id, K::DropDown, x, y, width, 80, CString(), WS_TABSTOP);
}

DlgItemTemplate check(int id, int x, int y, const wchar_t* text, DWORD style = 0)
{
    // The extra style is added to WS_TABSTOP, so a box with BS_LEFTTEXT can still be reached by
    // keyboard.
    return DlgItemTemplate(id, K::CheckBox, x, y, 72, 10, CString(text), WS_TABSTOP | style);
}

DlgItemTemplate label(int x, int y, const wchar_t* text, int width = 80)
{
    // Labels share the id -1 because no code looks them up.
    return DlgItemTemplate(-1, K::Label, x, y, width, 9, CString(text));
}

DlgTemplate page(UINT id, int height, std::vector<DlgItemTemplate> controls)
{
    DlgTemplate t;
    t.id = id;
    t.cx = 289;
    t.cy = height;
    // A page is a child window without caption, since it is shown inside the tab dialog.
    t.style = WS_CHILD | DS_SETFONT;
    // The picture covers the page, last in the z-order; the fields lie on it where their
    // dimensions are drawn.
    for (auto& c : controls) t.items.push_back(std::move(c));
    // DoDataExchange attaches m_image to id 1154; without this item the page would show no
    // picture.
    t.items.push_back(DlgItemTemplate(1154, K::Picture, 0, 0, 289, height));
    return t;
}

std::vector<DlgTemplate> templates()
{
    std::vector<DlgTemplate> all;
    DlgTemplate dialog;
    dialog.id = 2009;
    dialog.caption = L"Vorwandtechnik";
    dialog.cx = 305;
    dialog.cy = 208;
    // The order of the items is also the tab order. Ids 2 and 9 are the Windows IDCANCEL and
    // IDHELP, and WS_GROUP on 1216 starts the group in which the two radio buttons exclude each
    // other.
    dialog.items = {
        DlgItemTemplate(1231, K::TabControl, 4, 4, 297, 147),
        DlgItemTemplate(1256, K::DefPushButton, 4, 156, 46, 14, CString(L"Zeichnen"), WS_TABSTOP),
        DlgItemTemplate(1101, K::PushButton, 54, 156, 46, 14, CString(L"Holen   "), WS_TABSTOP),
        DlgItemTemplate(1102, K::PushButton, 104, 156, 46, 14, CString(L"Ändern"), WS_TABSTOP),
        DlgItemTemplate(1185, K::PushButton, 154, 156, 46, 14, CString(L"Löschen"), WS_TABSTOP),
        DlgItemTemplate(9, K::PushButton, 204, 156, 46, 14, CString(L"Hilfe"), WS_TABSTOP),
        DlgItemTemplate(2, K::PushButton, 255, 156, 46, 14, CString(L"Beenden"), WS_TABSTOP),
        DlgItemTemplate(-1, K::GroupBox, 4, 174, 150, 28, CString(L"Maße bezogen auf")),
        DlgItemTemplate(1216, K::RadioButton, 10, 186, 66, 10, CString(L"Rohfußboden"), WS_GROUP | WS_TABSTOP),
        DlgItemTemplate(1142, K::RadioButton, 80, 186, 70, 10, CString(L"Fertigfußboden")),
        DlgItemTemplate(-1, K::Label, 160, 182, 141, 18, CString(L"Alle Maße sind inclusive Beplankung und Fliesen!")),
    };
    all.push_back(dialog);
    // The only page with the inclination edit 1203, which is why exchangeInclination is called for
    // 2013 alone.
    all.push_back(page(2013, 125,
                       {drop(1157, 1, 48, 35), drop(1158, 248, 48, 35), drop(1167, 118, 99, 45), drop(1235, 149, 5, 35),
                        DlgItemTemplate(1203, K::Edit, 247, 7, 20, 10, CString(), 0, true),
                        DlgItemTemplate(-1, K::Label, 268, 5, 8, 9, CString(L"°"), 0, true),
                        check(1109, 39, 87, L"neu zeigen"), check(1140, 178, 87, L"neu zeigen", BS_LEFTTEXT),
                        check(1145, 187, 114, L"als Trennwand"), check(1247, 39, 114, L"für Vormontage")}));
    all.push_back(page(2010, 125,
                       {label(219, 22, L"Höhe der Eckwand:"), drop(1157, 220, 33, 35), drop(1134, 42, 52, 45),
                        drop(1132, 118, 107, 45), drop(1136, 147, 43, 45), check(1247, 39, 114, L"für Vormontage")}));
    // The sides have ids of their own here (1133, 1135, 1137), so the focus handlers for 1132,
    // 1134 and 1136 do not fire on this page.
    all.push_back(page(2011, 124,
                       {label(4, 8, L"Höhe der Eckwand:"), drop(1157, 5, 19, 35), drop(1133, 65, 44, 45),
                        drop(1135, 175, 44, 45), drop(1137, 118, 104, 45), drop(1147, 129, 6, 31),
                        label(161, 3, L"°", 8)}));
    all.push_back(page(2014, 125,
                       {drop(1157, 6, 54, 35), drop(1159, 132, 47, 35), drop(1158, 237, 50, 35), drop(1168, 72, 106, 45),
                        drop(1167, 120, 92, 45), drop(1235, 193, 6, 35), check(1109, 45, 76, L"neu zeigen"),
                        check(1140, 174, 76, L"neu zeigen", BS_LEFTTEXT), check(1145, 187, 114, L"als Trennwand")}));
    // The only page with 1160, the control that follows 1159 while the latter is edited.
    all.push_back(page(2015, 125,
                       {drop(1157, 6, 50, 35), drop(1159, 94, 47, 35), drop(1160, 131, 47, 35), drop(1158, 237, 46, 35),
                        drop(1168, 52, 110, 45), drop(1169, 70, 95, 45), drop(1167, 114, 80, 45), drop(1235, 193, 6, 35),
                        check(1109, 45, 68, L"neu zeigen"), check(1140, 174, 68, L"neu zeigen", BS_LEFTTEXT),
                        check(1145, 187, 114, L"als Trennwand")}));
    return all;
}

}  // namespace

void registerVorwandDialogTemplates(HINSTANCE module)
{
    // The range-for keeps the temporary vector alive for the whole loop, so the reference to each
    // template stays valid.
    for (const DlgTemplate& t : templates()) mfcRegisterDialogTemplate(t, module);
}
