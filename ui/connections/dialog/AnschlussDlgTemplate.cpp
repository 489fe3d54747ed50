/*
 * Builds the layout of the dialog for editing connection definitions in code and registers it for
 * a module. The registering function at the end is the only entry; it has the template assembled
 * anew on each call and passes it on. Items are appended group by group, and in Windows dialogs
 * that order is also the tab order, so moving a line changes more than the picture.
 */
#include "AnschlussDlgTemplate.h"

#include "CDialog.h"
#include "DialogTemplate.h"

namespace {

using K = DlgItemKind;

// Ids of group boxes and labels no code addresses.
constexpr int kTradeGroup = 2001, kUsageLabel = 2002, kTypeLabel = 2003, kSizeGroup = 2004, kDnLabel = 2005,
              kPnLabel = 2006, kMinPnLabel = 2007, kScrewLabel = 2008, kScrewNote = 2009, kSystemGroup = 2010,
              kNameLabel = 2011, kPartnerLabel = 2012, kSwitchGroup = 2013, kIndexLabel = 2014, kCalcGroup = 2015;

DlgTemplate anschlussTemplate()
{
    DlgTemplate t;
    t.id = kAnschlussDlgTemplate;
    t.caption = L"Norvak Anschluss-Definitionen editieren";
    // The right column ends at 188 + 178 = 366, which leaves the same margin of 6 as on the left.
    t.cx = 372;
    t.cy = 270;
    // Trade and usage, left column.
    t.items.push_back(DlgItemTemplate(kTradeGroup, K::GroupBox, 6, 4, 176, 30, L"Gewerk wählen für spezifische Anschlusstypen"));
    // WS_GROUP opens the group of the three trade buttons; it lasts until the next item with that
    // style, so choosing one clears just the other two.
    t.items.push_back(DlgItemTemplate(1067, K::RadioButton, 12, 16, 50, 10, L"Heizung", WS_GROUP));
    t.items.push_back(DlgItemTemplate(1068, K::RadioButton, 66, 16, 50, 10, L"Sanitär"));
    t.items.push_back(DlgItemTemplate(1070, K::RadioButton, 120, 16, 50, 10, L"Lüftung"));
    // WS_GROUP here closes the radio group above. Without it the following items would belong to
    // the trade buttons.
    t.items.push_back(DlgItemTemplate(kUsageLabel, K::Label, 6, 38, 176, 8, L"Verwendung", WS_GROUP));
    t.items.push_back(DlgItemTemplate(1065, K::ListBox, 6, 48, 176, 96));
    t.items.push_back(DlgItemTemplate(kTypeLabel, K::Label, 6, 148, 176, 8, L"Verbindungstyp"));
    t.items.push_back(DlgItemTemplate(1069, K::ListBox, 6, 158, 176, 106));
    // Sizes, right column.
    t.items.push_back(DlgItemTemplate(kSizeGroup, K::GroupBox, 188, 4, 178, 104, L"Maße / Dimensionen"));
    t.items.push_back(DlgItemTemplate(kDnLabel, K::Label, 194, 18, 60, 8, L"DN:"));
    t.items.push_back(DlgItemTemplate(1064, K::Edit, 258, 16, 50, 12));
    // This label, 1001 and 1002 have ids apart from the constants above, which are for labels no
    // code addresses.
    t.items.push_back(DlgItemTemplate(1000, K::Label, 194, 32, 60, 8, L"ø / Breite"));
    t.items.push_back(DlgItemTemplate(1075, K::Edit, 258, 30, 50, 12));
    t.items.push_back(DlgItemTemplate(1002, K::Label, 194, 46, 170, 8, L"Zeile 1"));
    t.items.push_back(DlgItemTemplate(1062, K::Edit, 258, 56, 50, 12));
    // Twice the usual label height, enough for two lines; it ends at 194 + 62 = 256, just short of
    // the edit field at 258.
    t.items.push_back(DlgItemTemplate(1001, K::Label, 194, 58, 62, 16, L"Zeile 2"));
    t.items.push_back(DlgItemTemplate(kPnLabel, K::Label, 194, 76, 30, 8, L"PN:"));
    t.items.push_back(DlgItemTemplate(1063, K::Edit, 222, 74, 30, 12));
    t.items.push_back(DlgItemTemplate(kMinPnLabel, K::Label, 262, 76, 36, 8, L"min PN:"));
    t.items.push_back(DlgItemTemplate(1077, K::Edit, 300, 74, 30, 12));
    t.items.push_back(DlgItemTemplate(kScrewLabel, K::Label, 194, 92, 42, 8, L"Schrauben"));
    t.items.push_back(DlgItemTemplate(1071, K::Edit, 240, 90, 30, 12));
    t.items.push_back(DlgItemTemplate(kScrewNote, K::Label, 274, 92, 60, 8, L"-1=Standard"));
    // Special connection.
    t.items.push_back(DlgItemTemplate(kSystemGroup, K::GroupBox, 188, 112, 178, 56, L"Systemverbindung"));
    t.items.push_back(DlgItemTemplate(kNameLabel, K::Label, 194, 126, 60, 8, L"Bezeichnung"));
    t.items.push_back(DlgItemTemplate(1003, K::Edit, 258, 124, 100, 12));
    t.items.push_back(DlgItemTemplate(kPartnerLabel, K::Label, 194, 140, 164, 8, L"Gegenanschlüsse (. ; .)"));
    t.items.push_back(DlgItemTemplate(1004, K::Edit, 194, 150, 164, 12));
    // Switch point and calculation type.
    t.items.push_back(DlgItemTemplate(kSwitchGroup, K::GroupBox, 188, 172, 178, 30, L"Einfüge-Switchpunkt"));
    t.items.push_back(DlgItemTemplate(kIndexLabel, K::Label, 194, 186, 24, 8, L"Index"));
    t.items.push_back(DlgItemTemplate(6002, K::Edit, 220, 184, 30, 12));
    t.items.push_back(DlgItemTemplate(1005, K::CheckBox, 262, 185, 96, 10, L"nicht  verwenden"));
    t.items.push_back(DlgItemTemplate(kCalcGroup, K::GroupBox, 188, 206, 178, 30, L"Berechnungstyp"));
    // The height of a drop-down includes its opened list, so 80 may exceed the group box, which is
    // only 30 high.
    t.items.push_back(DlgItemTemplate(6024, K::DropDown, 194, 218, 100, 80));
    // Starts a group of its own for the two buttons; as the default button, OK also answers the
    // Enter key.
    t.items.push_back(DlgItemTemplate(IDOK, K::DefPushButton, 250, 250, 54, 14, L"OK", WS_GROUP));
    t.items.push_back(DlgItemTemplate(IDCANCEL, K::PushButton, 310, 250, 54, 14, L"Abbrechen"));
    return t;
}

}  // namespace

void registerAnschlussDlgTemplate(HINSTANCE module)
{
    // Has to run before a dialog is created from kAnschlussDlgTemplate, the id under which the
    // template is registered.
    mfcRegisterDialogTemplate(anschlussTemplate(), module);
}
