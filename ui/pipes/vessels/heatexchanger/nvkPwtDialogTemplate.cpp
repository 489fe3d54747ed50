// The template of the plate heat exchanger dialog: general values at the top, the four front
// and the four back connections below, the preview with its ten view buttons on the right and
// the buttons in the bottom row.
#include "nvkPwtCfgDlg.h"

using namespace pwtIds;

namespace {

using K = DlgItemKind;

// ES_AUTOHSCROLL lets the user type past the visible width, which the parts-list text and the
// 30-unit fields need.
void edit(DlgTemplate& t, int id, int x, int y, int width)
{
    t.items.push_back({id, K::Edit, x, y, width, 13, L"", WS_TABSTOP | ES_AUTOHSCROLL});
}

// The text sits 2 units below the y it is given, so a label and the 13-unit field called with the
// same y line up. Labels take the id -1 because nothing has to find them again.
void label(DlgTemplate& t, int x, int y, int width, const wchar_t* text)
{
    t.items.push_back({-1, K::Label, x, y + 2, width, 10, text});
}

// One connection: its check box with the label, DN list, L, flange check box, X and Y.
void connection(DlgTemplate& t, int i, int x, int y)
{
    // Each control's id is a base plus the connection index, so a handler recovers the connection
    // by subtraction: 3316 is the check box of connection 6. The bases lie 10 apart, which leaves
    // room for indices 0 to 7 only.
    t.items.push_back({kPresent0 + i, K::CheckBox, x, y, 110, 10, pwtConnectionLabel(i), WS_TABSTOP});
    label(t, x + 6, y + 12, 18, L"DN:");
    // The height of 90 covers the opened list, not the closed box; with a small height the list
    // would have no room to drop down.
    t.items.push_back({kDn0 + i, K::DropDownList, x + 24, y + 12, 40, 90, L"", WS_TABSTOP | WS_VSCROLL});
    label(t, x + 68, y + 12, 10, L"L:");
    edit(t, kLength0 + i, x + 80, y + 12, 30);
    t.items.push_back({kFlanged0 + i, K::CheckBox, x + 6, y + 28, 104, 10, L"Flanschausfuehrung", WS_TABSTOP});
    label(t, x + 6, y + 40, 10, L"X:");
    edit(t, kX0 + i, x + 18, y + 40, 30);
    label(t, x + 54, y + 40, 10, L"Y:");
    edit(t, kY0 + i, x + 66, y + 40, 30);
}

}  // namespace

DlgTemplate pwtDialogTemplate()
{
    DlgTemplate t;
    t.id = kDialog;
    t.caption = L"Plattenwärmetauscher";
    t.cx = 520;
    t.cy = 330;
    t.items.push_back({-1, K::GroupBox, 5, 3, 245, 60, L"Allgemeine Angaben"});
    label(t, 12, 15, 12, L"B:");
    edit(t, kBreite, 26, 15, 40);
    label(t, 72, 15, 12, L"H:");
    edit(t, kHoehe, 86, 15, 40);
    label(t, 132, 15, 12, L"T:");
    edit(t, kTiefe, 146, 15, 40);
    label(t, 192, 15, 16, L"PN:");
    t.items.push_back({kPn, K::DropDownList, 208, 15, 38, 90, L"", WS_TABSTOP | WS_VSCROLL});
    label(t, 12, 38, 60, L"Stücklistentext:");
    edit(t, kText, 74, 38, 172);

    t.items.push_back({-1, K::GroupBox, 5, 66, 245, 120, L"Anschlüsse vorne"});
    t.items.push_back({-1, K::GroupBox, 5, 188, 245, 120, L"Anschlüsse hinten"});
    for (int i = 0; i < kPwtConnections; ++i) {
        const int face = i < 4 ? 76 : 198;
        // Left connections start at x 10, right ones at 130, and the lower row lies 56 units below
        // the upper. Connection 6 (back, left lower) lands at 10, 198 + 56 = 254; its last fields
        // end at 254 + 40 + 13 = 307, just inside the group box, which ends at 308.
        connection(t, i, i % 2 == 0 ? 10 : 130, face + (i % 4 < 2 ? 0 : 56));
    }

    t.items.push_back({-1, K::GroupBox, 255, 3, 260, 305, L"Vorschau"});
    t.items.push_back({kPreview, K::Picture, 262, 15, 220, 286});
    static const wchar_t* const kViews[] = {L"Ob", L"Un", L"Li", L"Re", L"Vo", L"Hi", L"SW", L"SO", L"NO", L"NW"};
    for (int i = 0; i < 10; ++i)
        t.items.push_back({kViewButton0 + i, K::OwnerDrawButton, 487, 15 + 18 * i, 22, 14, kViews[i], WS_TABSTOP});

    const struct {
        int id;
        const wchar_t* caption;
    } buttons[] = {{kNeu, L"Neu"},           {kLaden, L"Laden"},     {kSpeichern, L"Speichern"},
                   {kZeichnen, L"Zeichnen <"}, {kAendern, L"Ändern <"}, {kHolen, L"Holen <"}};
    // The last of the six buttons starts at 5 + 62 * 5 = 315 and ends at 373, clear of the closing
    // button at 457.
    for (int i = 0; i < 6; ++i)
        t.items.push_back({buttons[i].id, K::PushButton, 5 + 62 * i, 312, 58, 14, buttons[i].caption, WS_TABSTOP});
    t.items.push_back({IDOK, K::DefPushButton, 457, 312, 58, 14, L"Beenden", WS_TABSTOP});
    return t;
}
