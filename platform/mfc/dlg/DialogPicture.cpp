// Dialog pictures for people to look at: the dialog drawn from its controls' kinds, texts and
// states with cairo and the DejaVu font (the look is plain and fixed, not the host's theme).
#include "DialogAutomation.h"

#include "CDialog.h"
#include "CommCtrl.h"
#include "ReplacingFile.h"
#include "WinText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

// What a program drew into a control itself (print/WindowPixels.cpp).
bool mfcPaintWindowPixels(cairo_t* cr, CWnd* window, const RECT& r);

namespace {

// Width of the border drawn on every side. The client area therefore starts at (1, 1), or at (1,
// 23) when there is a caption bar of kCaption pixels.
constexpr int kFrame = 1;
constexpr int kCaption = 22;
constexpr double kFontSize = 11.0;

// Channel values run from 0 to 1, the scale cairo_set_source_rgb takes, not 0 to 255.
struct Rgb {
    double r, g, b;
};

const Rgb kFace{0.94, 0.94, 0.94};
const Rgb kWhite{1, 1, 1};
const Rgb kText{0, 0, 0};
const Rgb kGrey{0.55, 0.55, 0.55};
const Rgb kShadow{0.63, 0.63, 0.63};
const Rgb kDark{0.25, 0.25, 0.25};
// Marks selected rows and also the border of the default push button.
const Rgb kSelect{0.0, 0.47, 0.84};
const Rgb kCaptionColour{0.20, 0.36, 0.62};

void colour(cairo_t* cr, Rgb c)
{
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void fill(cairo_t* cr, double x, double y, double w, double h, Rgb c)
{
    colour(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A one-pixel line is centred on its path, so the path runs through pixel centres to stay sharp.
// With x = 10 and w = 20 it goes from 10.5 to 29.5 and covers pixels 10 to 29, just inside the
// box.
void frame(cairo_t* cr, double x, double y, double w, double h, Rgb c)
{
    colour(cr, c);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

void sunken(cairo_t* cr, const RECT& r, Rgb inside)
{
    fill(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, inside);
    frame(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, kShadow);
}

// A thick box gets a second frame one pixel further in, which makes a two-pixel border in the
// selection colour. drawButton asks for it on the default push button.
void raised(cairo_t* cr, const RECT& r, bool thick)
{
    fill(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, Rgb{0.88, 0.88, 0.88});
    frame(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, thick ? kSelect : kShadow);
    if (thick)
        frame(cr, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2, kSelect);
}

// One line of text in the box, clipped to it; align 0 left, 1 centre, 2 right; vertically centred.
void text(cairo_t* cr, const std::wstring& value, const RECT& box, int align, Rgb c, bool vcentre = true)
{
    if (value.empty())
        return;
    std::wstring shown;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A single & is dropped, while the first of a pair is kept and the second dropped: "&Save"
        // shows as "Save" and "Save && Exit" as "Save & Exit". An & at the very end has no letter
        // to mark and stays.
        if (value[i] == L'&' && i + 1 < value.size() && value[i + 1] != L'&')
            continue;  // mnemonic marker
        // Only the first line is drawn, so a multi-line value ends at its first line break.
        if (value[i] == L'\r' || value[i] == L'\n')
            break;
        shown += value[i];
    }
    const std::string utf8 = nvkWinText::toUtf8(shown);
    // The clip set below would otherwise limit everything drawn later; cairo_restore at the end
    // lifts it again.
    cairo_save(cr);
    // A box narrower than its margins could have a negative size, which cairo would draw mirrored
    // to the other side. Clamping to 0 makes the clip empty, so nothing shows.
    cairo_rectangle(cr, box.left, box.top, std::max<LONG>(0, box.right - box.left), std::max<LONG>(0, box.bottom - box.top));
    cairo_clip(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    double x = box.left + 2;
    // For a box from 10 to 110 and a text 40 wide, centring starts at 10 + (100 - 40) / 2 = 40,
    // and right alignment at 110 - 2 - 40 = 68. A text wider than the box starts left of it and is
    // cut by the clip.
    if (align == 1)
        x = box.left + ((box.right - box.left) - extents.x_advance) / 2;
    else if (align == 2)
        x = box.right - 2 - extents.x_advance;
    // y is the baseline, not the top of the letters. Going 0.35 of the font size below the middle
    // makes the capitals look centred: a box from 0 to 20 gives 13.85, floored to 13. Without
    // vcentre the baseline lies one font size below the top.
    const double y = vcentre ? box.top + (box.bottom - box.top) / 2.0 + kFontSize * 0.35 : box.top + kFontSize;
    colour(cr, c);
    cairo_move_to(cr, std::floor(x), std::floor(y));
    cairo_show_text(cr, utf8.c_str());
    // cairo_show_text leaves a current point behind, and cairo_restore does not remove it, since
    // the path is not part of the saved state. A later cairo_arc would be joined to that point by
    // a stray line.
    cairo_new_path(cr);
    cairo_restore(cr);
}

std::wstring windowText(CWnd* w)
{
    CString t;
    w->GetWindowText(t);
    return t.str();
}

RECT inset(RECT r, int d)
{
    r.left += d;
    r.top += d;
    r.right -= d;
    r.bottom -= d;
    return r;
}

// The type is a number in the low style bits, not a set of flags, so it is masked out and compared
// whole. The ink comes from drawControl, which passes grey for a disabled control; it colours the
// label, while check marks keep their own colours.
void drawButton(cairo_t* cr, CWnd* w, const RECT& r, Rgb ink)
{
    const UINT type = w->GetStyle() & BS_TYPEMASK;
    const int check = static_cast<int>(w->SendMessage(BM_GETCHECK));
    const std::wstring label = windowText(w);
    const int h = r.bottom - r.top;
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        // The box is 13 pixels, or less in a lower control, and centred vertically: in a control
        // 20 high it starts 3 pixels down. The label follows 3 pixels after it, at left + 16.
        const int box = std::min(13, h);
        const RECT b{r.left, r.top + (h - box) / 2, r.left + box, r.top + (h - box) / 2 + box};
        sunken(cr, b, kWhite);
        // Any state other than 0 draws the tick; the indeterminate state differs by its grey
        // colour alone.
        if (check) {
            colour(cr, check == BST_INDETERMINATE ? kGrey : kText);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, b.left + 3, b.top + box / 2.0);
            cairo_line_to(cr, b.left + box / 2.0 - 1, b.bottom - 3);
            cairo_line_to(cr, b.right - 3, b.top + 3);
            cairo_stroke(cr);
        }
        text(cr, label, RECT{b.right + 3, r.top, r.right, r.bottom}, 0, ink);
        return;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        const double radius = std::min(6.5, h / 2.0);
        const double cx = r.left + radius, cy = r.top + h / 2.0;
        colour(cr, kWhite);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * M_PI);
        // The path is kept after filling so that the stroke below outlines the same circle.
        cairo_fill_preserve(cr);
        colour(cr, kShadow);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (check) {
            colour(cr, kText);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, radius / 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        text(cr, label, RECT{r.left + static_cast<LONG>(2 * radius) + 3, r.top, r.right, r.bottom}, 0, ink);
        return;
    }
    case BS_GROUPBOX:
        // The top line lies 6 pixels down, the middle row of the 13-pixel label strip. The strip
        // is then filled with the face colour to break the line behind the label, so the frame
        // must be drawn first. Without a label the line stays whole.
        frame(cr, r.left, r.top + 6, r.right - r.left, r.bottom - r.top - 6, kShadow);
        if (!label.empty()) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, nvkWinText::toUtf8(label).c_str(), &extents);
            fill(cr, r.left + 6, r.top, extents.x_advance + 6, 13, kFace);
            text(cr, label, RECT{r.left + 7, r.top, r.right - 4, r.top + 13}, 0, ink);
        }
        return;
    case BS_OWNERDRAW:
        // What the owner drew; a button never drawn yet shows as a plain one.
        if (mfcPaintWindowPixels(cr, w, r))
            return;
        raised(cr, r, false);
        text(cr, label, r, 1, ink);
        return;
    default:
        raised(cr, r, type == BS_DEFPUSHBUTTON);
        text(cr, label, r, 1, ink);
        return;
    }
}

// Draws rows 16 pixels high from one pixel below the top until the area is full; the last is cut
// at the border. In an area from 0 to 40 the rows start at 1, 17 and 33, and the third ends at 39.
// The selected and indents lists may be shorter than rows: missing entries count as not selected
// and not indented.
void drawRows(cairo_t* cr, const RECT& area, const std::vector<std::wstring>& rows, const std::vector<bool>& selected,
              int indentStep, const std::vector<int>& indents, Rgb ink)
{
    int y = area.top + 1;
    for (std::size_t i = 0; i < rows.size() && y < area.bottom; ++i, y += 16) {
        const int indent = i < indents.size() ? indents[i] * indentStep : 0;
        const RECT row{area.left + 1 + indent, y, area.right - 1, std::min<LONG>(y + 16, area.bottom - 1)};
        if (i < selected.size() && selected[i]) {
            fill(cr, row.left, row.top, row.right - row.left, row.bottom - row.top, kSelect);
            text(cr, rows[i], row, 0, kWhite);
        } else {
            text(cr, rows[i], row, 0, ink);
        }
    }
}

// Chooses the drawing by window class name, ignoring case, and r is already in picture
// coordinates. The casts below are unchecked, so a window that reports one of these class names
// must really be an object of the matching control class.
void drawControl(cairo_t* cr, CWnd* w, RECT r)
{
    const CString& kind = w->windowClassName();
    const bool enabled = w->IsWindowEnabled() != FALSE;
    const Rgb ink = enabled ? kText : kGrey;
    const DWORD style = w->GetStyle();
    if (kind.CompareNoCase(L"Button") == 0) {
        drawButton(cr, w, r, ink);
    } else if (kind.CompareNoCase(L"Edit") == 0) {
        sunken(cr, r, enabled && !(style & ES_READONLY) ? kWhite : kFace);
        std::wstring value = windowText(w);
        // Masking comes before text() sees the value, so an & or a line break in it also becomes
        // an asterisk and the number of asterisks equals the length.
        if (style & ES_PASSWORD)
            value.assign(value.size(), L'*');
        text(cr, value, inset(r, 1), (style & ES_RIGHT) ? 2 : (style & ES_CENTER) ? 1 : 0, ink, !(style & ES_MULTILINE));
    } else if (kind.CompareNoCase(L"Static") == 0) {
        // The static types are numbers too, not flags, so they are compared whole after masking.
        // Frame types first show what was painted into the control, then get their border over it.
        // Types not named here fall through to plain text at the top of the control.
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_ETCHEDFRAME) {
            mfcPaintWindowPixels(cr, w, r);
            frame(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, type == SS_BLACKFRAME ? kDark : kShadow);
        } else if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT)
            fill(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, type == SS_BLACKRECT ? kDark : type == SS_GRAYRECT ? kShadow : kWhite);
        else
            text(cr, windowText(w), r, type == SS_CENTER ? 1 : type == SS_RIGHT ? 2 : 0, ink, false);
    } else if (kind.CompareNoCase(L"ComboBox") == 0) {
        // The closed field only: the template height includes the dropped list.
        const RECT field{r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + 21)};
        // The two lowest style bits hold the combo box kind. A drop-down list, which takes no
        // typing, gets the light grey field, as a disabled one does.
        sunken(cr, field, enabled && (style & 3) != CBS_DROPDOWNLIST ? kWhite : Rgb{0.97, 0.97, 0.97});
        const RECT arrow{field.right - 17, field.top + 1, field.right - 1, field.bottom - 1};
        raised(cr, arrow, false);
        colour(cr, ink);
        const double ax = (arrow.left + arrow.right) / 2.0, ay = (arrow.top + arrow.bottom) / 2.0;
        cairo_move_to(cr, ax - 4, ay - 2);
        cairo_line_to(cr, ax + 4, ay - 2);
        cairo_line_to(cr, ax, ay + 2);
        cairo_close_path(cr);
        cairo_fill(cr);
        text(cr, windowText(w), RECT{field.left + 1, field.top, arrow.left - 1, field.bottom}, 0, ink);
    } else if (kind.CompareNoCase(L"ListBox") == 0) {
        sunken(cr, r, kWhite);
        auto* list = static_cast<CListBox*>(w);
        std::vector<std::wstring> rows;
        std::vector<bool> selected;
        // From the first row in view on.
        for (int i = std::max(0, list->GetTopIndex()); i < list->GetCount(); ++i) {
            CString t;
            list->GetText(i, t);
            rows.push_back(t.str());
            // GetSel answers a negative value on error, so only a positive one counts as selected.
            selected.push_back(list->GetSel(i) > 0);
        }
        drawRows(cr, r, rows, selected, 0, {}, ink);
    } else if (kind.CompareNoCase(WC_LISTVIEW) == 0) {
        sunken(cr, r, kWhite);
        auto* list = static_cast<CListCtrl*>(w);
        int x = r.left + 1;
        const int header = (style & LVS_NOCOLUMNHEADER) ? 0 : 20;
        std::vector<int> lefts;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            const RECT cell{x, r.top + 1, x + list->GetColumnWidth(c), r.top + 1 + header};
            if (header) {
                raised(cr, cell, false);
                text(cr, list->GetColumnText(c).str(), cell, 0, ink);
            }
            // The left edges are kept even without a header, because the item rows place their
            // cells by them. Columns 60 and 40 wide in a list at 0 give edges 1 and 61.
            lefts.push_back(x);
            x = cell.right;
        }
        int y = r.top + 1 + header;
        for (int i = 0; i < list->GetItemCount() && y < r.bottom; ++i, y += 16) {
            const bool selected = list->GetItemState(i, LVIS_SELECTED) != 0;
            if (selected)
                fill(cr, r.left + 1, y, r.right - r.left - 2, std::min<LONG>(16, r.bottom - 1 - y), kSelect);
            // At least one cell is drawn, so a list without columns still shows its item texts,
            // across the full width.
            for (std::size_t c = 0; c < std::max<std::size_t>(1, lefts.size()); ++c) {
                const int left = lefts.empty() ? r.left + 1 : lefts[c];
                const int right = c + 1 < lefts.size() ? lefts[c + 1] : (lefts.empty() ? r.right - 1 : left + list->GetColumnWidth(static_cast<int>(c)));
                text(cr, list->GetItemText(i, static_cast<int>(c)).str(), RECT{left, y, std::min<LONG>(right, r.right - 1), y + 16}, 0,
                     selected ? kWhite : ink);
            }
        }
    } else if (kind.CompareNoCase(WC_TREEVIEW) == 0) {
        sunken(cr, r, kWhite);
        auto* tree = static_cast<CTreeCtrl*>(w);
        std::vector<std::wstring> rows;
        std::vector<bool> selected;
        std::vector<int> indents;
        for (HTREEITEM item : tree->itemsInOrder()) {
            int depth = 0;
            bool shown = true;
            // Walking up the parents gives both the depth and the visibility: one collapsed
            // ancestor at any level hides the item. An item with two ancestors is indented 2 * 16
            // = 32 pixels.
            for (HTREEITEM p = tree->GetParentItem(item); p; p = tree->GetParentItem(p)) {
                ++depth;
                shown = shown && tree->GetItemState(p, TVIS_EXPANDED) != 0;
            }
            if (!shown)
                continue;
            std::wstring label = tree->GetItemText(item).str();
            if (tree->ItemHasChildren(item))
                label = (tree->GetItemState(item, TVIS_EXPANDED) ? L"- " : L"+ ") + label;
            rows.push_back(label);
            selected.push_back(tree->GetSelectedItem() == item);
            indents.push_back(depth);
        }
        drawRows(cr, r, rows, selected, 16, indents, ink);
    } else if (kind.CompareNoCase(WC_TABCONTROL) == 0) {
        auto* tabs = static_cast<CTabCtrl*>(w);
        frame(cr, r.left, r.top + 22, r.right - r.left, r.bottom - r.top - 22, kShadow);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            RECT tab;
            // The item rectangle is relative to the tab control, so it is moved by the control's
            // place in the picture.
            tabs->GetItemRect(i, &tab);
            ::OffsetRect(&tab, r.left, r.top);
            const bool current = i == tabs->GetCurSel();
            // The current tab starts 2 pixels higher, and its fill reaches one pixel below the tab
            // rectangle, while its frame ends level with it.
            fill(cr, tab.left, tab.top - (current ? 2 : 0), tab.right - tab.left, tab.bottom - tab.top + (current ? 3 : 0),
                 current ? kWhite : Rgb{0.88, 0.88, 0.88});
            frame(cr, tab.left, tab.top - (current ? 2 : 0), tab.right - tab.left, tab.bottom - tab.top + (current ? 2 : 0), kShadow);
            text(cr, tabs->GetItemText(i).str(), tab, 1, ink);
        }
    } else if (kind.CompareNoCase(TRACKBAR_CLASS) == 0) {
        auto* slider = static_cast<CSliderCtrl*>(w);
        const int lo = slider->GetRangeMin(), hi = slider->GetRangeMax();
        const double mid = (r.top + r.bottom) / 2.0;
        fill(cr, r.left + 6, mid - 2, r.right - r.left - 12, 4, kShadow);
        // An empty range puts the thumb at the start and avoids dividing by zero. In a slider 112
        // wide the track is 100 long, so position 25 of 0 to 100 puts the thumb's middle 6 + 25 =
        // 31 pixels from the left edge.
        const double at = hi > lo ? double(slider->GetPos() - lo) / (hi - lo) : 0;
        const double x = r.left + 6 + at * (r.right - r.left - 12);
        raised(cr, RECT{static_cast<LONG>(x - 5), static_cast<LONG>(mid - 9), static_cast<LONG>(x + 5), static_cast<LONG>(mid + 9)}, false);
    } else if (kind.CompareNoCase(UPDOWN_CLASS) == 0) {
        const LONG mid = (r.top + r.bottom) / 2;
        raised(cr, RECT{r.left, r.top, r.right, mid}, false);
        raised(cr, RECT{r.left, mid, r.right, r.bottom}, false);
    } else if (kind.CompareNoCase(PROGRESS_CLASS) == 0) {
        auto* bar = static_cast<CProgressCtrl*>(w);
        int lo = 0, hi = 0;
        bar->GetRange(lo, hi);
        sunken(cr, r, kWhite);
        const double at = hi > lo ? double(bar->GetPos() - lo) / (hi - lo) : 0;
        fill(cr, r.left + 1, r.top + 1, at * (r.right - r.left - 2), r.bottom - r.top - 2, Rgb{0.02, 0.69, 0.15});
    } else if (!mfcPaintWindowPixels(cr, w, r)) {
        // A window of another kind shows what it painted itself, else its frame and text.
        frame(cr, r.left, r.top, r.right - r.left, r.bottom - r.top, kShadow);
        text(cr, windowText(w), r, 1, ink);
    }
}

void drawChildren(cairo_t* cr, CWnd* parent, int dx, int dy)
{
    const std::vector<CWnd*> children = parent->children();
    // Bottom of the z-order first, so upper windows cover lower ones (group boxes first).
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CWnd* w = *it;
        if (!(w->GetStyle() & WS_VISIBLE))
            continue;
        RECT r, p;
        w->GetWindowRect(&r);
        parent->GetWindowRect(&p);
        ::OffsetRect(&r, dx - p.left, dy - p.top);
        drawControl(cr, w, r);
        if (!w->children().empty())
            drawChildren(cr, w, r.left, r.top);
    }
}

// A dialog window made from a template without initialisation or automation.
class TemplateOnly : public CDialog {
public:
    explicit TemplateOnly(const DlgTemplate& dialog)
    {
        InitModalIndirect(dialog);
        m_made = createFromTemplate(false);
    }
    bool made() const { return m_made; }

private:
    bool m_made = false;
};

bool writeSurface(cairo_surface_t* surface, const std::wstring& path)
{
    const bool ok = nvkFileWrite::writePng(surface, nvkWinText::toUtf8(path));
    cairo_surface_destroy(surface);
    return ok;
}

cairo_t* begin(cairo_surface_t* surface, int width, int height, const std::wstring& caption, bool hasCaption)
{
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    fill(cr, 0, 0, width, height, kFace);
    frame(cr, 0, 0, width, height, kDark);
    if (hasCaption) {
        fill(cr, kFrame, kFrame, width - 2 * kFrame, kCaption, kCaptionColour);
        text(cr, caption, RECT{kFrame + 4, kFrame, width - kFrame - 4, kFrame + kCaption}, 0, kWhite);
    }
    return cr;
}

}  // namespace

namespace nvkDialogs {

bool writePicture(CWnd& dialog, const std::wstring& path)
{
    if (!dialog.IsWindow())
        return false;
    RECT client;
    dialog.GetClientRect(&client);
    const bool hasCaption = (dialog.GetStyle() & WS_CAPTION) == WS_CAPTION;
    const int width = client.right + 2 * kFrame;
    const int height = client.bottom + 2 * kFrame + (hasCaption ? kCaption : 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height));
    cairo_t* cr = begin(surface, width, height, windowText(&dialog), hasCaption);
    if (auto* ex = dynamic_cast<CDialogEx*>(&dialog)) {
        const COLORREF c = ex->backgroundColor();
        fill(cr, kFrame, kFrame + (hasCaption ? kCaption : 0), client.right, client.bottom,
             Rgb{(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0});
    }
    drawChildren(cr, &dialog, kFrame, kFrame + (hasCaption ? kCaption : 0));
    cairo_destroy(cr);
    return writeSurface(surface, path);
}

bool writeTemplatePicture(const DlgTemplate& dialog, const std::wstring& path)
{
    // A hidden dialog made from the template (no initialisation runs) drawn as it stands.
    DlgTemplate hidden = dialog;
    hidden.style &= ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD);
    hidden.style |= WS_POPUP;
    TemplateOnly shown(hidden);
    return shown.made() && writePicture(shown, path);
}

}  // namespace nvkDialogs
