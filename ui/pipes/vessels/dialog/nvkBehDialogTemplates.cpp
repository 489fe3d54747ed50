// The templates of the vessel builder and its pages. The pages are child windows laid over the
// dialog's two hidden frames: the main pages over the upper one, the shape and nozzle data
// pages over the lower one.
#include "CListCtrl.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehDialogIds.h"

using namespace behIds;

namespace {

using K = DlgItemKind;

// Pages and frames share this width. The helpers below keep a margin of 5 on both sides, so fields
// end at 195.
constexpr int kPageWidth = 200;
// Sizes the main pages and the upper frame alike. That frame starts at 7 and ends at 107, and the
// lower one begins at 108.
constexpr int kMainHeight = 100;
// The lower frame runs from 108 to 301 within the dialog height of 308. A row on a data page must
// therefore end by 193; a row at 177 with its 13 high edit ends at 190.
constexpr int kSubHeight = 193;
// DS_CONTROL makes a page behave as part of the dialog that holds it, so Tab moves into and out of
// its fields. WS_VISIBLE is not among the flags.
constexpr DWORD kChild = WS_CHILD | DS_SETFONT | DS_CONTROL;

DlgTemplate page(unsigned id, const wchar_t* caption, int height)
{
    DlgTemplate t;
    t.id = id;
    (void)caption;  // a page shows no caption of its own
    t.cx = kPageWidth;
    t.cy = height;
    t.style = kChild;
    return t;
}

// A caption left and an edit right.
void row(DlgTemplate& t, int captionId, int editId, int y, const wchar_t* caption)
{
    // The label sits 2 units lower than the edit so that its text lines up with the text in the
    // taller box. A captionId of -1 marks a caption that no code has to address.
    t.items.push_back({captionId, K::Label, 5, y + 2, 112, 10, caption});
    t.items.push_back({editId, K::Edit, 120, y, 75, 13, L"", WS_TABSTOP | ES_AUTOHSCROLL});
}

// A caption left and two edits right.
void pair(DlgTemplate& t, int first, int second, int y, const wchar_t* caption)
{
    t.items.push_back({-1, K::Label, 5, y + 2, 112, 10, caption});
    // Two edits of 36 with a gap of 3 fill 120 to 195, the same span as the single edit of a row.
    t.items.push_back({first, K::Edit, 120, y, 36, 13, L"", WS_TABSTOP | ES_AUTOHSCROLL});
    t.items.push_back({second, K::Edit, 159, y, 36, 13, L"", WS_TABSTOP | ES_AUTOHSCROLL});
}

// Lays a caption over a full-width drop-down list. One block takes 24 units, which is why callers
// step y by 24: 3, 27, 51.
void material(DlgTemplate& t, int id, int y, const wchar_t* caption)
{
    t.items.push_back({-1, K::Label, 5, y, 190, 9, caption});
    // For a combo box the height of 80 includes the opened list; the closed field is much lower,
    // so the next block can start 15 units further down.
    t.items.push_back({id, K::DropDownList, 5, y + 9, 190, 80, L"", WS_TABSTOP | WS_VSCROLL});
}

void feet(DlgTemplate& t, int y)
{
    t.items.push_back({-1, K::Label, 5, y + 2, 112, 10, L"Stellfuß-Form"});
    t.items.push_back({kFussForm, K::DropDownList, 120, y, 75, 60, L"", WS_TABSTOP});
}

// Builds the outer window in three columns: page and action buttons on the left, the two page
// frames in the middle, picture or preview on the right.
DlgTemplate mainDialog()
{
    DlgTemplate t;
    t.id = kMainDialog;
    t.caption = L"Behälterkonfiguration";
    t.cx = 525;
    t.cy = 308;
    static const wchar_t* const kPages[] = {L"Grundkörper", L"Stutzen Körper", L"Stutzen Boden", L"Stutzen Decke",
                                           L"Stutzen links", L"Stutzen rechts", L"Stutzen hinten"};
    // The position in kPages becomes the id offset, so the order of the captions is also the page
    // numbering. The buttons run from y 7 to 117, and the actions start at 135.
    for (int i = 0; i < 7; ++i)
        t.items.push_back({kPageButton0 + i, K::OwnerDrawButton, 7, 7 + 16 * i, 80, 14, kPages[i], WS_TABSTOP});
    const struct {
        int id;
        const wchar_t* caption;
    } actions[] = {{kNeu, L"Neu"},           {kLaden, L"Laden"},     {kSpeichern, L"Speichern"},
                   {kZeichnen, L"Zeichnen <"}, {kAendern, L"Ändern <"}, {kHolen, L"Holen <"}};
    // These ids come from the table, not from an offset, so the actions can be reordered freely.
    // The last one starts at 215 and ends at 229.
    for (int i = 0; i < 6; ++i)
        t.items.push_back({actions[i].id, K::PushButton, 7, 135 + 16 * i, 80, 14, actions[i].caption, WS_TABSTOP});
    t.items.push_back({IDOK, K::DefPushButton, 7, 287, 80, 14, L"Beenden", WS_TABSTOP});
    // Both frames are hidden labels that serve as placeholders: they mark where the page windows
    // go and have to keep the size of the page templates.
    t.items.push_back({kFrameMain, K::Label, 92, 7, kPageWidth, kMainHeight, L"", 0, true});
    t.items.push_back({kFrameSub, K::Label, 92, 108, kPageWidth, kSubHeight, L"", 0, true});
    t.items.push_back({kPicture, K::Picture, 298, 7, 220, 250});
    // Covers exactly the rectangle of the picture and starts hidden, so the dialog opens with the
    // dimension sheet visible. Changing one rectangle means changing both.
    t.items.push_back({kPreview, K::Picture, 298, 7, 220, 250, L"", 0, true});
    t.items.push_back({kMassblaetter, K::OwnerDrawButton, 298, 262, 68, 14, L"Massblätter", WS_TABSTOP});
    t.items.push_back({kVorschau, K::OwnerDrawButton, 369, 262, 60, 14, L"Vorschau", WS_TABSTOP});
    t.items.push_back({kPreviewStatic, K::Label, 436, 264, 82, 10, L"Ansicht wählen:", 0, true});
    static const wchar_t* const kViews[] = {L"Ob", L"Un", L"Li", L"Re", L"Vo", L"Hi", L"SW", L"SO", L"NO", L"NW"};
    // Ten buttons at a step of 22 reach from 298 to 516, just inside the picture's right edge at
    // 518. They start hidden like the preview they belong to, and they are no tab stops.
    for (int i = 0; i < 10; ++i)
        t.items.push_back({kViewButton0 + i, K::OwnerDrawButton, 298 + 22 * i, 282, 20, 14, kViews[i], 0, true});
    return t;
}

DlgTemplate behMainPage()
{
    // The list assigned below replaces the items as a whole, which is fine because page() adds
    // none. The pressure is a DropDown, so a value can be typed as well as picked, while type and
    // design allow a choice from the list alone.
    DlgTemplate t = page(kBehMainPage, L"Grundkörper", kMainHeight);
    t.items = {
        {-1, K::Label, 5, 5, 70, 10, L"Behältertyp"},
        {kTyp, K::DropDownList, 80, 3, 115, 60, L"", WS_TABSTOP},
        {-1, K::Label, 5, 21, 70, 10, L"Ausführung"},
        {kAusfuehrung, K::DropDownList, 80, 19, 115, 60, L"", WS_TABSTOP},
        {-1, K::Label, 5, 37, 70, 10, L"Behälterdruck"},
        {kDruck, K::DropDown, 80, 35, 115, 80, L"", WS_TABSTOP | WS_VSCROLL},
        {-1, K::Label, 5, 53, 70, 10, L"=", SS_RIGHT},
        {kPascal, K::Edit, 80, 51, 80, 13, L"", WS_TABSTOP | ES_AUTOHSCROLL},
        {-1, K::Label, 163, 53, 32, 10, L"Pascal"},
        {-1, K::Label, 5, 67, 70, 10, L"Beschreibung"},
        {kBeschreibung, K::Edit, 5, 77, 190, 20, L"", WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL},
    };
    return t;
}

DlgTemplate roundPage()
{
    DlgTemplate t = page(kRoundPage, L"Rundbehälter", kSubHeight);
    material(t, kMatKoerper, 3, L"Material Grundkörper");
    material(t, kMatDeckel, 27, L"Material Deckel");
    material(t, kMatBoden, 51, L"Material Boden");
    t.items.push_back({-1, K::Label, 5, 79, 110, 10, L"Nennweite"});
    t.items.push_back({kNennweite, K::DropDownList, 120, 77, 75, 90, L"", WS_TABSTOP | WS_VSCROLL});
    // The three height captions carry ids, unlike the other captions here, so code can reach them
    // at run time.
    row(t, kHoehe1Caption, kHoehe1, 92, L"Höhe über Boden [H1]");
    row(t, kHoehe2Caption, kHoehe2, 106, L"Behälterhöhe [H2]");
    row(t, kHoehe3Caption, kHoehe3, 120, L"Gesamthöhe [H]");
    feet(t, 135);
    // A round vessel has a single foot count; the rectangular page uses the same id as the first
    // of two counts.
    row(t, -1, kFussAnzahl, 149, L"Anzahl der Stellfüße");
    pair(t, kFussAbstandX, kFussAbstandY, 163, L"Abstand der Stellfüße");
    pair(t, kFussBreite, kFussTiefe, 177, L"Stellfuß-Dimension");
    return t;
}

// Uses the ids of the round page for H1, H2 and the feet, but has its own kGesamt for the total
// height where the round page has kHoehe3.
DlgTemplate rectPage()
{
    DlgTemplate t = page(kRectPage, L"Rechteckbehälter", kSubHeight);
    row(t, -1, kBreite, 3, L"Behälter-Breite [B]");
    row(t, -1, kHoehe2, 18, L"Behälterhöhe [H2]");
    row(t, -1, kTiefe, 33, L"Behälter-Tiefe [T]");
    row(t, -1, kHoehe1, 48, L"Höhe über Boden [H1]");
    row(t, -1, kGesamt, 63, L"Gesamthöhe [H]");
    feet(t, 82);
    pair(t, kFussAnzahl, kFussAnzahlY, 97, L"Anzahl der Stellfüße");
    pair(t, kFussAbstandX, kFussAbstandY, 112, L"Abstand der Stellfüße");
    pair(t, kFussBreite, kFussTiefe, 127, L"Stellfuß-Dimension");
    return t;
}

DlgTemplate stMainPage()
{
    // The list keeps its selection visible without the focus, so the user still sees which nozzle
    // is chosen while working on the data page below. LVS_EDITLABELS allows an entry to be renamed
    // in place.
    DlgTemplate t = page(kStMainPage, L"Stutzen", kMainHeight);
    t.items = {
        {-1, K::Label, 5, 3, 120, 9, L"Stutzen"},
        {kStList, K::ListControl, 5, 12, 120, 52, L"",
         WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS},
        {kStNeu, K::PushButton, 130, 12, 65, 14, L"Neuer Stutzen", WS_TABSTOP},
        {kStKopieren, K::PushButton, 130, 30, 65, 14, L"Kopieren", WS_TABSTOP},
        {kStLoeschen, K::PushButton, 130, 48, 65, 14, L"Löschen", WS_TABSTOP},
        {-1, K::Label, 5, 67, 120, 9, L"Beschreibung"},
        {kStBeschreibung, K::Edit, 5, 77, 190, 20, L"", WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL},
    };
    return t;
}

// Gives the three nozzle data pages their common head of two materials and the nominal width. The
// head ends at about y 64, and the callers put their own rows from 70 on.
DlgTemplate stDataPage(unsigned id, const wchar_t* caption)
{
    DlgTemplate t = page(id, caption, kSubHeight);
    material(t, kStMatRohr, 3, L"Material Rohrleitung");
    material(t, kStMatFlansch, 27, L"Material Flansch");
    t.items.push_back({-1, K::Label, 5, 53, 110, 10, L"Nennweite"});
    t.items.push_back({kStNennweite, K::DropDownList, 120, 51, 75, 90, L"", WS_TABSTOP | WS_VSCROLL});
    return t;
}

DlgTemplate stBodyPage()
{
    DlgTemplate t = stDataPage(kStRoundBodyPage, L"Stutzen Körper");
    static const wchar_t* const kCaptions[] = {L"Höhe über Boden [H1]", L"Höhe von Unterkante [H2]",
                                               L"Höhe von Schweißnaht [HT]", L"Abstand von rechts [AT2]"};
    // Caption and edit ids advance together. For i = 3 the row gets caption 3416 and edit 3420 at
    // y 115, ending at 128, before the next row at 132.
    for (int i = 0; i < 4; ++i) row(t, kStPosCaption1 + i, kStPos1 + i, 70 + 15 * i, kCaptions[i]);
    row(t, -1, kStAuskragung, 132, L"Auskragung [L]");
    row(t, -1, kStWinkel, 147, L"Lage (°)");
    row(t, -1, kStAusrichtung, 162, L"Ausrichtung (°)");
    row(t, -1, kStAxial, 177, L"Axiale Abweichung (°)");
    return t;
}

DlgTemplate stTopPage()
{
    // The caption names the bottom, but page() drops it, so the text never reaches the window.
    DlgTemplate t = stDataPage(kStRoundTopPage, L"Stutzen Boden");
    row(t, -1, kStR, 70, L"Ausmitte [R]");
    row(t, -1, kStAlpha, 85, L"Ausmitte [alpha]");
    row(t, -1, kStX, 100, L"Ausmitte [X]");
    row(t, -1, kStY, 115, L"Ausmitte [Y]");
    row(t, -1, kStL1, 132, L"Auskragung [L1]");
    row(t, -1, kStL2, 147, L"Auskragung [L2]");
    t.items.push_back({kStRadial, K::CheckBox, 5, 164, 150, 10, L"radiale Ausrichtung", WS_TABSTOP});
    return t;
}

DlgTemplate stRectPage()
{
    DlgTemplate t = stDataPage(kStRectPage, L"Stutzen Fläche");
    row(t, -1, kStY1, 70, L"Höhe von Unterkante [Y1]");
    row(t, -1, kStY2, 85, L"Höhe von Oberkante [Y2]");
    // The one caption on this page with an id, so its text can be addressed at run time; the other
    // rows pass -1.
    row(t, kStYFCaption, kStYF, 100, L"Höhe über Boden [YF]");
    row(t, -1, kStX1, 115, L"Abstand von links [X1]");
    row(t, -1, kStX2, 130, L"Abstand von rechts [X2]");
    row(t, -1, kStYA, 145, L"Y-Abstand von Achse [YA]");
    row(t, -1, kStXA, 160, L"X-Abstand von Achse [XA]");
    // The last row ends at 188 and leaves 5 units of the page height, too little for a further row
    // at this spacing.
    row(t, -1, kStL, 175, L"Auskragung [L]");
    return t;
}

}  // namespace

std::vector<DlgTemplate> vesselDialogTemplates()
{
    // The templates are built anew on each call and returned by value. A new page has to be added
    // here as well as in the ids, or it is not among the templates handed out.
    return {mainDialog(), behMainPage(), roundPage(), rectPage(), stMainPage(), stBodyPage(), stTopPage(), stRectPage()};
}
