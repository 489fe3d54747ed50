#include "nvkTubeplanDialogTemplates.h"

#include "CDialog.h"
#include "nvkTubeplanModule.h"

namespace {

using K = DlgItemKind;

// Ids of the template texts that no handler addresses.
constexpr int kZeichnenText = 2401, kEditierenText = 2402, kGeneratorenText = 2403;

DlgTemplate konstruktionTemplate()
{
    DlgTemplate t;
    t.id = kKonstruktionDlgTemplate;
    t.style = WS_CHILD;
    // 32 x 32 pixel buttons: 21 x 20 dialog units with the template font.
    const int w = 21, h = 20, gap = 2, left = 4;
    auto row = [&](int y, std::initializer_list<int> ids) {
        int x = left;
        for (int id : ids) {
            t.items.push_back(DlgItemTemplate(id, K::OwnerDrawButton, x, y, w, h));
            x += w + gap;
        }
    };
    t.items.push_back(DlgItemTemplate(kZeichnenText, K::Label, left, 2, 90, 8, L"Zeichnen"));
    row(12, {1023, 1037, 1035, 1027});
    row(12 + h + gap, {1030, 1036, 1039, 1038});
    row(12 + 2 * (h + gap), {1050, 1025, 1026, 1034});
    const int editieren = 12 + 3 * (h + gap) + 4;
    t.items.push_back(DlgItemTemplate(kEditierenText, K::Label, left, editieren, 90, 8, L"Editieren"));
    row(editieren + 10, {1031, 1029, 1047, 1028});
    const int generatoren = editieren + 10 + h + gap + 4;
    t.items.push_back(DlgItemTemplate(kGeneratorenText, K::Label, left, generatoren, 90, 8, L"Generatoren"));
    row(generatoren + 10, {1033, 1032, 1049, 1048});
    // The dialog ends below the last row.
    t.cx = left + 4 * (w + gap) + 2;
    t.cy = generatoren + 10 + h + 4;
    return t;
}

DlgTemplate gefaelleTemplate()
{
    DlgTemplate t;
    t.id = kGefaelleDlgTemplate;
    t.style = WS_CHILD;
    t.cx = 130;
    t.cy = 62;
    t.items.push_back(DlgItemTemplate(3126, K::CheckBox, 4, 4, 120, 10, L"Mit Gefälle konstruieren"));
    t.items.push_back(DlgItemTemplate(1069, K::RadioButton, 4, 18, 50, 10, L"steigend", WS_GROUP));
    t.items.push_back(DlgItemTemplate(1070, K::RadioButton, 60, 18, 50, 10, L"fallend"));
    t.items.push_back(DlgItemTemplate(3012, K::Edit, 4, 32, 40, 12, L"", WS_GROUP));
    t.items.push_back(DlgItemTemplate(2411, K::Label, 46, 34, 10, 8, L"%"));
    t.items.push_back(DlgItemTemplate(3013, K::Edit, 60, 32, 40, 12));
    t.items.push_back(DlgItemTemplate(2412, K::Label, 102, 34, 10, 8, L"°"));
    t.items.push_back(DlgItemTemplate(1049, K::PushButton, 4, 46, 20, 12, L"..."));
    return t;
}

DlgTemplate configTemplate()
{
    DlgTemplate t;
    t.id = kConfigPageTemplate;
    t.caption = L"Rohrleitungsbau";
    t.style = WS_CHILD | WS_CAPTION;
    t.cx = 220;
    t.cy = 150;
    t.items.push_back(DlgItemTemplate(2421, K::GroupBox, 4, 4, 212, 56, L"Schweißspalt"));
    t.items.push_back(DlgItemTemplate(3139, K::Edit, 10, 16, 40, 12));
    t.items.push_back(DlgItemTemplate(2422, K::Label, 54, 18, 20, 8, L"mm"));
    t.items.push_back(DlgItemTemplate(2423, K::Label, 10, 32, 200, 24,
                                      L"Die Angabe der Schweißspaltstärke dient zum pauschalen Längenabzug bei der "
                                      L"Ermittlung der Rohrlängen in Positions- und Stücklisten."));
    t.items.push_back(DlgItemTemplate(2424, K::GroupBox, 4, 64, 212, 70, L"Automatik-Beschriften"));
    t.items.push_back(DlgItemTemplate(2092, K::CheckBox, 10, 76, 200, 10, L"Rohrleitungen"));
    t.items.push_back(DlgItemTemplate(2093, K::CheckBox, 10, 90, 200, 10, L"Armaturen und sonstige Bauteile"));
    t.items.push_back(DlgItemTemplate(2094, K::CheckBox, 10, 104, 200, 10, L"Fittings (Bögen, T-Stücke, Muffen, ...)"));
    t.items.push_back(DlgItemTemplate(2095, K::CheckBox, 10, 118, 200, 10, L"Kleinstbauteile (Dichtungen, ...)"));
    return t;
}

}  // namespace

void nvkTubeplanRegisterDialogTemplates()
{
    HINSTANCE module = nvkTubeplanInstance();
    mfcRegisterDialogTemplate(konstruktionTemplate(), module);
    mfcRegisterDialogTemplate(gefaelleTemplate(), module);
    mfcRegisterDialogTemplate(configTemplate(), module);
}

void nvkTubeplanUnregisterDialogTemplates()
{
    mfcUnregisterDialogTemplates(nvkTubeplanInstance());
}

void nvkTubeplanTranslateDialogTexts(CDialog& dialog)
{
    const DlgTemplate* t = dialog.dialogTemplate();
    if (!t) return;
    for (const DlgItemTemplate& item : t->items) {
        if (item.text.IsEmpty() || item.kind == DlgItemKind::Edit) continue;
        dialog.SetDlgItemText(item.id, CString(nvkTubeplanText(item.text.GetString())));
    }
}
