/*
 * Holds the label library's dialog layouts and print strings as C++ data in place of a compiled
 * resource script. Each builder fills one DlgTemplate, and registerTagsmithResources hands them
 * all, with the string table, to the MFC registries under the module's handle. The dialog classes
 * find their layout by its IDD_ number, so registration has to come before the first dialog opens.
 * The German wording is the source text for translation.
 */
#include "TagsmithResources.h"

#include "CPreviewView.h"
#include "DialogTemplate.h"
#include "StringResources.h"

namespace {

using K = DlgItemKind;

// Positions and sizes are in dialog units, with a margin of 7 at the right and bottom: "Beenden"
// ends at 311 + 55 = 366 of 373 and at 191 + 14 = 205 of 212. IDOK is the "Beenden" button here,
// while the default button is "Drucken".
DlgTemplate chooseLabel()
{
    DlgTemplate t;
    t.id = IDD_CHOOSE_LABEL;
    t.caption = L"Etiketten drucken";
    t.cx = 373;
    t.cy = 212;
    // Items with id -1 are fixed texts and frames that code does not address; a text to be changed
    // at run time needs an id of its own. The height of 100 of a drop-down list includes its
    // opened part, so it may reach over the items below. CBS_SORT orders entries by text, so an
    // index says nothing about the order of insertion.
    t.items = {
        {-1, K::GroupBox, 7, 4, 180, 36, L"Drucker"},
        {IDC_PRINTER_TEXT, K::Label, 14, 19, 100, 9, L"<Drucker>"},
        {IDC_CHOOSE_PRINTER, K::PushButton, 118, 16, 64, 14, L"Drucker wählen..."},
        {-1, K::GroupBox, 7, 44, 180, 98, L"Etiketten"},
        {-1, K::Label, 14, 56, 60, 9, L"Hersteller:"},
        {IDC_PRODUCER, K::DropDownList, 14, 66, 168, 100, L"", CBS_SORT},
        {-1, K::Label, 14, 83, 60, 9, L"Etikett:"},
        {IDC_LABEL_TYPE, K::DropDownList, 14, 93, 168, 100, L"", CBS_SORT},
        {IDC_PRINT_FRAMES, K::CheckBox, 14, 110, 90, 10, L"Rahmen drucken"},
        {IDC_NEW_PRODUCER, K::PushButton, 14, 124, 80, 14, L"Neuer Hersteller..."},
        {IDC_EDIT_DATA, K::PushButton, 102, 124, 80, 14, L"Daten bearbeiten...", 0, false, true},
        {-1, K::GroupBox, 7, 146, 180, 36, L"Schriftstile"},
        {IDC_PROFILE, K::DropDownList, 14, 160, 100, 100, L"", CBS_SORT},
        {IDC_EDIT_STYLES, K::PushButton, 118, 159, 64, 14, L"Bearbeiten..."},
        {-1, K::GroupBox, 193, 4, 173, 178, L"Aufteilung"},
        {IDC_SHEET_SKETCH, K::Picture, 200, 16, 159, 148, L"", SS_SUNKEN},
        {IDC_COUNT_TEXT, K::Label, 200, 168, 159, 9, L"zu drucken: <> Etiketten auf <> Seite(n)"},
        {IDC_PREVIEW, K::PushButton, 193, 191, 55, 14, L"Vorschau"},
        {IDC_PRINT, K::DefPushButton, 252, 191, 55, 14, L"Drucken", 0, false, true},
        {IDOK, K::PushButton, 311, 191, 55, 14, L"Beenden"},
    };
    return t;
}

// The two margin groups share one layout, the right one shifted by 146: the fields at 38 and 105
// on the left stand at 184 and 251 on the right. Keep the shift when moving a field. The unit is
// an edit field with ES_READONLY, so it is shown but cannot be typed over.
DlgTemplate editLabel()
{
    DlgTemplate t;
    t.id = IDD_EDIT_LABEL;
    t.caption = L"Etikettendaten bearbeiten";
    t.cx = 300;
    t.cy = 200;
    t.items = {
        {IDC_LABEL_LIST, K::DropDownList, 7, 7, 190, 100, L"", CBS_SORT},
        {IDC_EDIT_ENTER, K::PushButton, 203, 6, 90, 14, L"Bearbeiten"},
        {IDC_NEW_LABEL, K::PushButton, 203, 23, 90, 14, L"Neu..."},
        {IDC_COPY, K::PushButton, 203, 40, 90, 14, L"Kopieren..."},
        {IDC_DELETE, K::PushButton, 203, 57, 90, 14, L"Löschen"},
        {-1, K::Label, 7, 28, 40, 9, L"Einheit:"},
        {IDC_UNIT_TEXT, K::Edit, 50, 26, 40, 12, L"", ES_READONLY},
        {-1, K::Label, 7, 44, 70, 9, L"Breite:"},
        {IDC_WIDTH, K::Edit, 80, 42, 40, 12},
        {-1, K::Label, 7, 58, 70, 9, L"Höhe:"},
        {IDC_HEIGHT, K::Edit, 80, 56, 40, 12},
        {-1, K::Label, 7, 72, 70, 9, L"Horizontaler Abstand:"},
        {IDC_HORIZONTAL_GAP, K::Edit, 80, 70, 40, 12},
        {-1, K::Label, 7, 86, 70, 9, L"Vertikaler Abstand:"},
        {IDC_VERTICAL_GAP, K::Edit, 80, 84, 40, 12},
        {-1, K::GroupBox, 7, 102, 140, 50, L"Blattrand"},
        {-1, K::Label, 12, 114, 25, 9, L"oben:"},
        {IDC_SHEET_TOP, K::Edit, 38, 112, 30, 12},
        {-1, K::Label, 75, 114, 25, 9, L"unten:"},
        {IDC_SHEET_BOTTOM, K::Edit, 105, 112, 30, 12},
        {-1, K::Label, 12, 132, 25, 9, L"links:"},
        {IDC_SHEET_LEFT, K::Edit, 38, 130, 30, 12},
        {-1, K::Label, 75, 132, 25, 9, L"rechts:"},
        {IDC_SHEET_RIGHT, K::Edit, 105, 130, 30, 12},
        {-1, K::GroupBox, 153, 102, 140, 50, L"Etikettenrand (innen)"},
        {-1, K::Label, 158, 114, 25, 9, L"oben:"},
        {IDC_INNER_TOP, K::Edit, 184, 112, 30, 12},
        {-1, K::Label, 221, 114, 25, 9, L"unten:"},
        {IDC_INNER_BOTTOM, K::Edit, 251, 112, 30, 12},
        {-1, K::Label, 158, 132, 25, 9, L"links:"},
        {IDC_INNER_LEFT, K::Edit, 184, 130, 30, 12},
        {-1, K::Label, 221, 132, 25, 9, L"rechts:"},
        {IDC_INNER_RIGHT, K::Edit, 251, 130, 30, 12},
        {IDC_APPLY, K::PushButton, 7, 158, 90, 14, L"... übernehmen"},
        {IDC_DISCARD, K::PushButton, 103, 158, 90, 14, L"... verwerfen"},
        {IDOK, K::DefPushButton, 183, 179, 55, 14, L"Speichern"},
        {IDCANCEL, K::PushButton, 242, 179, 51, 14, L"Abbrechen"},
    };
    return t;
}

// Several button ids, such as IDC_APPLY and IDC_COPY, are also used by the label editor; ids need
// to be unique only within one dialog. The three sample rows are 26 units apart, and each button
// starts 4 below its picture to be centred on it: (22 - 14) / 2 = 4.
DlgTemplate editProfiles()
{
    DlgTemplate t;
    t.id = IDD_EDIT_PROFILES;
    t.caption = L"Schriftstile bearbeiten";
    t.cx = 300;
    t.cy = 180;
    // Item order matters for the radio buttons: WS_GROUP on "links" opens their group and WS_GROUP
    // on the apply button closes it. An item placed between them would join the group, and without
    // the second mark the group would run on into the buttons.
    t.items = {
        {IDC_PROFILE_LIST, K::DropDownList, 7, 7, 190, 100, L"", CBS_SORT},
        {IDC_EDIT_ENTER, K::PushButton, 203, 6, 90, 14, L"Bearbeiten"},
        {IDC_NEW_PROFILE, K::PushButton, 203, 23, 90, 14, L"Neu..."},
        {IDC_COPY, K::PushButton, 203, 40, 90, 14, L"Kopieren..."},
        {IDC_DELETE, K::PushButton, 203, 57, 90, 14, L"Löschen"},
        {IDC_SAMPLE_TEXT, K::Picture, 7, 28, 140, 22, L"", SS_SUNKEN},
        {IDC_FONT_TEXT, K::PushButton, 153, 32, 44, 14, L"bearbeiten"},
        {IDC_SAMPLE_HIGHLIGHT, K::Picture, 7, 54, 140, 22, L"", SS_SUNKEN},
        {IDC_FONT_HIGHLIGHT, K::PushButton, 153, 58, 44, 14, L"bearbeiten"},
        {IDC_SAMPLE_HEADER, K::Picture, 7, 80, 140, 22, L"", SS_SUNKEN},
        {IDC_FONT_HEADER, K::PushButton, 153, 84, 44, 14, L"bearbeiten"},
        {IDC_ALIGN_LEFT, K::RadioButton, 7, 110, 50, 10, L"links", WS_GROUP},
        {IDC_ALIGN_CENTRE, K::RadioButton, 60, 110, 50, 10, L"zentriert"},
        {IDC_ALIGN_RIGHT, K::RadioButton, 113, 110, 50, 10, L"rechts"},
        {IDC_APPLY, K::PushButton, 7, 130, 90, 14, L"... übernehmen", WS_GROUP},
        {IDC_DISCARD, K::PushButton, 103, 130, 90, 14, L"... verwerfen"},
        {IDOK, K::DefPushButton, 183, 159, 55, 14, L"Speichern"},
        {IDCANCEL, K::PushButton, 242, 159, 51, 14, L"Abbrechen"},
    };
    return t;
}

// The caption is only a default: CDlgRename replaces it with the prompt when the dialog is shown.
DlgTemplate rename()
{
    DlgTemplate t;
    t.id = IDD_RENAME;
    t.caption = L"Umbenennen";
    t.cx = 200;
    t.cy = 50;
    t.items = {
        {IDC_NAME, K::Edit, 7, 7, 186, 12},
        {IDOK, K::DefPushButton, 84, 29, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 143, 29, 50, 14, L"Abbrechen"},
    };
    return t;
}

// Has neither a close box nor a cancel button, only OK. The list is empty here and is filled by
// CDlgUnit; sorted, it reads cm, inch, mm.
DlgTemplate unit()
{
    DlgTemplate t;
    t.id = IDD_UNIT;
    t.caption = L"Einheit wählen";
    t.cx = 120;
    t.cy = 80;
    t.style &= ~static_cast<DWORD>(WS_SYSMENU);
    t.items = {
        {IDC_UNIT_LIST, K::ListBox, 7, 7, 106, 44, L"", LBS_SORT},
        {IDOK, K::DefPushButton, 63, 59, 50, 14, L"OK"},
    };
    return t;
}

// The AFX_ID_PREVIEW_ ids are the commands the MFC preview view handles, so texts may change but
// ids may not. Buttons are 3 units apart: 3 + 52 + 3 = 58 is where the second starts. The access
// keys after "&" differ from one another, also from the "E" of "Eine Seite".
DlgTemplate previewToolBar()
{
    DlgTemplate t;
    t.id = IDR_PREVIEW_TOOLBAR;
    t.caption = L"Seitenansicht";
    t.cx = 420;
    t.cy = 20;
    t.items = {
        {AFX_ID_PREVIEW_PRINT, K::PushButton, 3, 3, 52, 14, L"&Drucken..."},
        {AFX_ID_PREVIEW_NEXT, K::PushButton, 58, 3, 52, 14, L"&Nächste"},
        {AFX_ID_PREVIEW_PREV, K::PushButton, 113, 3, 52, 14, L"&Vorherige"},
        {AFX_ID_PREVIEW_NUMPAGE, K::PushButton, 168, 3, 60, 14, L"&Zwei Seiten"},
        {AFX_ID_PREVIEW_ZOOMIN, K::PushButton, 231, 3, 60, 14, L"Ver&größern"},
        {AFX_ID_PREVIEW_ZOOMOUT, K::PushButton, 294, 3, 60, 14, L"Ver&kleinern"},
        {AFX_ID_PREVIEW_CLOSE, K::PushButton, 357, 3, 60, 14, L"&Schließen"},
    };
    return t;
}

}  // namespace

void registerTagsmithResources(HINSTANCE module)
{
    for (const DlgTemplate& t : {chooseLabel(), editLabel(), editProfiles(), rename(), unit(), previewToolBar()})
        mfcRegisterDialogTemplate(t, module);
    // These replace the framework's own print texts, so the placeholders must keep their number
    // and kind. The page description holds two formats split by a newline, and COwnPreviewView
    // picks one: page 3 alone gives "Seite 3", two pages from there "Seiten 3-4". The file filter
    // is made of pairs of label and pattern separated by "|" and ends with "||".
    const std::pair<UINT, const wchar_t*> strings[] = {
        {AFX_IDS_PRINTONPORT, L"auf %1"},
        {AFX_IDS_ONEPAGE, L"&Eine Seite"},
        {AFX_IDS_TWOPAGE, L"&Zwei Seiten"},
        {AFX_IDS_PRINTPAGENUM, L"Seite %u"},
        {AFX_IDS_PREVIEWPAGEDESC, L"Seite %u\nSeiten %u-%u\n"},
        {AFX_IDS_PRINTDEFAULTEXT, L"prn"},
        {AFX_IDS_PRINTDEFAULT, L"Ausgabe.prn"},
        {AFX_IDS_PRINTFILTER, L"Drucker-Dateien (*.prn)|*.prn|Alle Dateien (*.*)|*.*||"},
        {AFX_IDS_PRINTCAPTION, L"In Datei drucken"},
        {AFX_IDS_PRINTTOFILE, L"in %1"},
    };
    for (const auto& [id, text] : strings)
        mfcRegisterString(id, text, module);
}

// Removes by module handle, not by id, so it needs the same handle that was used to register.
void unregisterTagsmithResources(HINSTANCE module)
{
    mfcUnregisterDialogTemplates(module);
    mfcUnregisterStrings(module);
}
