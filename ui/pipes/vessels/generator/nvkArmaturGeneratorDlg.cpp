// The fitting generator's dialog and the command "startArmaturGenerator".
// The command stack's header comes before the window headers, whose macros it would meet.

#include "nvkArmaturGeneratorDlg.h"

#include <cmath>
#include <cwctype>
#include <vector>

#include "CComboBox.h"
#include "CModuleResourceSwitch.h"
#include "CToolTipCtrl.h"
#include "NORVAKVARS.h"
#include "NvkKeyWordManager.h"
#include "SwitchToAcadGuard.h"
#include "WinMessageBox.h"
#include "nvkArmaturGenerator.h"
#include "nvkArmaturLookup.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

using namespace armaturIds;

namespace {

// The parts set from which the lookup takes the offered pressures and sizes.
constexpr wchar_t kPartsSet[] = L"Piping_STEEL_HEATING";
constexpr double kMaxSize = 10000.0;  // 10 m: more is a typing slip for a pump or valve
constexpr wchar_t kFailed[] = L"Die Erzeugung des gewünschten Bauteils ist fehlgeschlagen.";

std::wstring itemText(const CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.str();
}

// The number in a list entry ("PN 2.5" gives 2.5).
double entryNumber(const CComboBox& list, int index)
{
    CString entry;
    list.GetLBText(index, entry);
    // Infinite limits keep any list value from being refused for its range; kDigits is the reading
    // mode that gets past the "PN " or "DN " before the number.
    nvkNumberRule anyDigits{-HUGE_VAL, HUGE_VAL};
    anyDigits.read = nvkNumberRead::kDigits;
    double number = 0.0;
    nvkCheckNumber(entry.str(), anyDigits, number);
    return number;
}

// Fills the list with the values in the format and selects the field's entry; a field matching
// none takes the first entry's number.
void fillList(CComboBox* list, const std::vector<double>& values, const wchar_t* format, double& field)
{
    if (!list) return;
    list->ResetContent();
    // Without values the list stays empty and the field keeps what it had.
    if (values.empty()) return;
    const std::wstring translated = nvkTubeplanText(format);
    for (double value : values) list->AddString(sformat(translated.c_str(), value).c_str());
    // The search compares texts, not doubles, so it has to use the same translated format as the
    // entries. With 6, 10 and 16 in the list, a field of 16 becomes "PN 16" and selects index 2; a
    // field of 0 finds nothing and becomes 6.
    int chosen = nvkFindWholeEntry(*list, sformat(translated.c_str(), field));
    if (chosen < 0) {
        chosen = 0;
        field = entryNumber(*list, 0);
    }
    list->SetCurSel(chosen);
}

using K = DlgItemKind;

}  // namespace

// The first entry that begins with the text and goes on with no further part of a number
// ("DN 15" never selects "DN 150"); -1 when none does. Case is ignored, as the list's own
// prefix search does.
int nvkFindWholeEntry(const CComboBox& list, const std::wstring& text)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        CString entry;
        list.GetLBText(i, entry);
        const std::wstring& value = entry.str();
        // A shorter entry cannot match, and skipping it keeps value[c] below within range.
        if (value.size() < text.size()) continue;
        bool same = true;
        for (std::size_t c = 0; c < text.size() && same; ++c)
            same = std::towlower(value[c]) == std::towlower(text[c]);
        if (!same) continue;
        // Looking for "PN 2" skips "PN 2.5" because of the point and "PN 25" because of the digit;
        // an entry that goes on with a blank is still taken.
        if (value.size() > text.size()) {
            const wchar_t next = value[text.size()];
            if (std::iswdigit(next) || next == L'.' || next == L',') continue;
        }
        return i;
    }
    return -1;
}

// Only the motor box and the two lists act at once. The edits and radio groups have no handler and
// are read in DoDataExchange when OK is pressed.
BEGIN_MESSAGE_MAP(CArmaturGeneratorDlg, CDialogExt)
    ON_BN_CLICKED(kMotor, OnBnClickedMotor)
    ON_CBN_SELCHANGE(kPn, OnCbnSelchangePn)
    ON_CBN_SELCHANGE(kDn, OnCbnSelchangeDn)
END_MESSAGE_MAP()

DlgTemplate armaturGeneratorTemplate()
{
    DlgTemplate t;
    t.id = kDialog;
    t.caption = L"Bauteil-Generierung";
    t.cx = 177;
    t.cy = 255;
    // The text sits two units lower than the given y, so a label and its edit can be given the
    // same row.
    auto label = [&t](int x, int y, int w, const wchar_t* text) { t.items.push_back({-1, K::Label, x, y + 2, w, 10, text}); };
    auto edit = [&t](int id, int y) {
        t.items.push_back({id, K::Edit, 129, y, 23, 13, L"", WS_TABSTOP | ES_AUTOHSCROLL});
    };
    // The longest label and the unit need the whole width: the edits sit between them.
    t.items.push_back({-1, K::GroupBox, 6, 4, 169, 66, L"Abmessungen"});
    label(10, 16, 104, L"Einbaulänge:");
    edit(kLength, 16);
    label(154, 16, 20, L"[mm]");
    label(10, 34, 118, L"Baubreite (nur Doppelpumpe):");
    edit(kWidth, 34);
    label(154, 34, 20, L"[mm]");
    label(10, 52, 92, L"Ausladung des Motors:");
    t.items.push_back({kMotor, K::CheckBox, 110, 54, 10, 10, L"", WS_TABSTOP});
    edit(kOverhang, 52);
    label(154, 52, 20, L"[mm]");

    t.items.push_back({-1, K::GroupBox, 6, 74, 169, 50, L"Anschlussrichtung Mischer"});
    // WS_GROUP opens the radio group that DDX_Radio counts through, so the order of the three
    // buttons gives direction 0, 1 and 2 as branchDirection expects. The next control with
    // WS_GROUP, the PN list, ends it.
    t.items.push_back({kBack, K::RadioButton, 14, 86, 100, 10, L"nach hinten", WS_TABSTOP | WS_GROUP});
    t.items.push_back({kBack + 1, K::RadioButton, 14, 98, 100, 10, L"nach links"});
    t.items.push_back({kBack + 2, K::RadioButton, 14, 110, 100, 10, L"nach rechts"});

    t.items.push_back({-1, K::GroupBox, 6, 128, 169, 48, L"Nenndruck / Nennweite"});
    label(12, 140, 50, L"Nenndruck");
    t.items.push_back({kPn, K::DropDownList, 70, 140, 70, 90, L"", WS_TABSTOP | WS_VSCROLL | WS_GROUP});
    label(146, 140, 20, L"PN");
    label(12, 158, 50, L"Nennweite");
    t.items.push_back({kDn, K::DropDownList, 70, 158, 70, 90, L"", WS_TABSTOP | WS_VSCROLL});
    label(146, 158, 20, L"DN");

    t.items.push_back({-1, K::GroupBox, 6, 180, 169, 50, L"Anschlussvarianten"});
    // The position in this group, not the connection code, ends up in variant; OnOK translates it
    // through kCodes, so both must keep the same order.
    t.items.push_back({kFlange, K::RadioButton, 10, 192, 160, 10, L"Flansch", WS_TABSTOP | WS_GROUP});
    t.items.push_back({kFlange + 1, K::RadioButton, 10, 204, 160, 10, L"Innengewinde (Rp - Gewindedichtend)"});
    t.items.push_back({kFlange + 2, K::RadioButton, 10, 216, 160, 10, L"Außengewinde (G - Flachdichtend)"});

    // WS_GROUP here closes the group of connection variants.
    t.items.push_back({IDOK, K::DefPushButton, 36, 236, 60, 14, L"OK", WS_TABSTOP | WS_GROUP});
    t.items.push_back({IDCANCEL, K::PushButton, 104, 236, 60, 14, L"Abbrechen", WS_TABSTOP});
    return t;
}

// The text must be one of the three words compared in OnInitDialog and OnOK; with another one
// nothing is generated.
CArmaturGeneratorDlg::CArmaturGeneratorDlg(const std::wstring& kindText, CWnd* parent)
    : CDialogExt(kDialog, parent), kind(kindText)
{
}

BOOL CArmaturGeneratorDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 2006 * 65536, nvkTubeplanTranslation());
    if (kind == L"Pumpe") {
        SetWindowText(nvkTubeplanText(L"Erstellung einer Pumpe").c_str());
        // The id list ends with 0, which must stay last. The motor box is locked but motor is set
        // to 1 below, so a pump always has its overhang read; only a valve can go without a motor.
        EnableWindows(FALSE, kMotor, kWidth, kBack, kBack + 1, kBack + 2, 0);
    } else if (kind == L"Doppelpumpe") {
        SetWindowText(nvkTubeplanText(L"Erstellung einer Doppelpumpe").c_str());
        EnableWindows(FALSE, kMotor, kBack, kBack + 1, kBack + 2, 0);
    } else if (kind == L"Dreiwegeventil") {
        SetWindowText(nvkTubeplanText(L"Erstellung eines Dreiwegeventils").c_str());
        EnableWindows(FALSE, kWidth, 0);
        EnableWindows(TRUE, kBack, kBack + 1, kBack + 2, 0);
    }
    // The lookup needs its target folder and parts set before the lists are filled from it, and
    // generateArmatur later builds its paths from the same folder. If the catalogue is not found,
    // the lookup keeps its earlier setting.
    if (nvkCatalogInfo* catalogue = nvkCatalogManager::getInstance()->findCatalogInfo(kArmaturCatalogue))
        armaturGeneratorLookup().setArmaturZiel(armaturTargetFolder(catalogue->getStrRootPath()), kPartsSet);
    // No entry matches 0, so both fields take the first entry of their list. PN has to be filled
    // first, because the DN list is asked for by pressure.
    dn = 0.0;
    pn = 0.0;
    fillPnListe();
    fillDnListe();
    motor = 1;
    variant = 0;
    direction = 0;
    // Carries the starting values to the controls and, through DoDataExchange, unlocks the
    // overhang edit.
    UpdateData(FALSE);
    return TRUE;
}

void CArmaturGeneratorDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // The box is read before the field table is built below, which uses motor to decide whether
    // the overhang counts.
    DDX_Check(exchange, kMotor, motor);
    DDX_Radio(exchange, kFlange, variant);
    DDX_Radio(exchange, kBack, direction);
    if (!exchange->m_bSaveAndValidate) {
        SetDlgItemText(kLength, sformat(L"%i", length).c_str());
        SetDlgItemText(kWidth, sformat(L"%u", width).c_str());
        SetDlgItemText(kOverhang, sformat(L"%i", overhang).c_str());
        if (CWnd* edit = GetDlgItem(kOverhang)) edit->EnableWindow(motor ? TRUE : FALSE);
        return;
    }
    // A field that cannot be used by this kind (disabled) keeps its value unread. Length and
    // double-pump width start at 1: a 0 would reach the part generation as a body without size
    // (two connections on one point); a negative motor overhang would put the motor inside the
    // body. Refused with the value kept, as every other size field.
    struct Field {
        int id;
        const wchar_t* what;
        double lowest;
        bool used;
    };
    // Fields are checked in this order and stored one by one, so a refused width leaves a new
    // length already taken.
    const Field fields[] = {
        {kLength, L"Einbaulänge", 1.0, true},
        {kWidth, L"Baubreite", 1.0, kind == L"Doppelpumpe"},
        {kOverhang, L"Ausladung des Motors", 0.0, motor != 0},
    };
    for (const Field& field : fields) {
        if (!field.used) continue;
        const int before = field.id == kLength ? length : field.id == kWidth ? static_cast<int>(width) : overhang;
        const std::wstring typed = itemText(*this, field.id);
        nvkNumberRule rule{field.lowest, kMaxSize};
        rule.integer = true;
        rule.unit = L"mm";
        double value = before;
        if (nvkCheckNumber(typed, rule, value) != nvkNumberCheck::kTaken) {
            AfxMessageBox(sformat(nvkTubeplanText(L"Ungültiger Wert \"%ls\" für %ls: erlaubt sind ganze Zahlen von %g "
                                                  L"bis %g mm. Der bisherige Wert bleibt.")
                                      .c_str(),
                                  typed.c_str(), nvkTubeplanText(field.what).c_str(), field.lowest, kMaxSize)
                              .c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
            // The last accepted value goes back into the edit: a 0 typed over a length of 300 is
            // reported and 300 returns.
            SetDlgItemText(field.id, sformat(L"%i", before).c_str());
            exchange->PrepareEditCtrl(field.id);
            // Fail throws, so nothing after it runs; UpdateData then returns FALSE and OnOK leaves
            // the dialog open.
            exchange->Fail();
        }
        // The casts lose nothing, as the rule admits only whole numbers up to 10000.
        if (field.id == kLength) length = static_cast<int>(value);
        else if (field.id == kWidth) width = static_cast<unsigned>(value);
        else overhang = static_cast<int>(value);
    }
}

void CArmaturGeneratorDlg::fillPnListe()
{
    std::vector<double> values;
    armaturGeneratorLookup().getArmaturPnListe(values);
    fillList(static_cast<CComboBox*>(GetDlgItem(kPn)), values, L"PN %-.7g", pn);
}

void CArmaturGeneratorDlg::fillDnListe()
{
    std::vector<double> values;
    armaturGeneratorLookup().getArmaturDnListe(values, pn);
    fillList(static_cast<CComboBox*>(GetDlgItem(kDn)), values, L"DN %-.7g", dn);
}

// The sizes depend on the pressure, so the DN list is filled again. A chosen DN that also exists
// for the new pressure stays selected; otherwise dn moves to the first entry.
void CArmaturGeneratorDlg::OnCbnSelchangePn()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kPn));
    if (list && list->GetCurSel() >= 0) pn = entryNumber(*list, list->GetCurSel());
    fillDnListe();
}

void CArmaturGeneratorDlg::OnCbnSelchangeDn()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kDn));
    if (list && list->GetCurSel() >= 0) dn = entryNumber(*list, list->GetCurSel());
}

void CArmaturGeneratorDlg::OnBnClickedMotor()
{
    // Only the check box is taken: a half-typed number elsewhere is read on OK.
    motor = IsDlgButtonChecked(kMotor) == BST_CHECKED ? 1 : 0;
    if (CWnd* edit = GetDlgItem(kOverhang)) edit->EnableWindow(motor ? TRUE : FALSE);
    // The entered overhang is given up here: ticking the box again starts from 0, not from the
    // earlier value.
    if (!motor) {
        overhang = 0;
        SetDlgItemText(kOverhang, L"0");
    }
}

// Only a refused field keeps the dialog open. Once generation has been tried it closes, whether or
// not a part came out.
void CArmaturGeneratorDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    nvkCatalogItem* item = nullptr;
    std::wstring why;
    {
        CWaitCursor wait;
        // Position 0, 1 or 2 of the radio group becomes connection code 0, 2 or 20.
        static const int kCodes[3] = {kArmaturFlansch, kArmaturInnengewinde, kArmaturAussengewinde};
        nvkArmaturValues v;
        // Guards the index into kCodes, since DDX_Radio yields -1 when no button is set.
        bool known = variant >= 0 && variant <= 2;
        if (kind == L"Pumpe") v.kind = nvkArmaturKind::kPumpe;
        else if (kind == L"Doppelpumpe") v.kind = nvkArmaturKind::kDoppelpumpe;
        else if (kind == L"Dreiwegeventil") v.kind = nvkArmaturKind::kDreiwegeventil;
        else known = false;
        if (known) {
            v.length = length;
            // A cleared motor box is passed on as overhang 0, which buildParts reads as a valve
            // without motor.
            v.overhang = motor ? overhang : 0;
            v.width = width;
            v.pn = pn;
            v.dn = dn;
            v.connection = kCodes[variant];
            v.direction = direction;
            item = generateArmatur(v, &why);
        }
    }
    if (item) {
        // For this catalogue the name is "SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX". The index is
        // stored before the catalogue command starts below.
        const std::wstring name = std::wstring(L"SLDB_ACT_CATALOG_") + kArmaturCatalogue + L"_ITEM_INDEX";
        if (NORVAKVARS* vars = nvkTubeplanVars())
            if (vars->make(name, item->getTmpIndex(), VST_CONFIG) < 2) vars->set(name, item->getTmpIndex(), VST_DECLARED);
        // The guard lives to the end of this branch and so spans the whole catalogue command.
        SwitchToAcadGuard hidden(this);
        nvkCatalogCmds::executeCatalogCommand(kArmaturCatalogue);
    } else {
        // The reason goes below the message, so the planner knows what to change.
        std::wstring text = nvkTubeplanText(kFailed);
        if (!why.empty()) text += L"\n" + nvkTubeplanText(why);
        AfxMessageBox(text.c_str(), MB_OK);
    }
    EndDialog(IDOK);
}

void cmdStartArmaturGenerator()
{
    CModuleResourceSwitch resources;
    NvkKeyWordManager menu(true);
    // The answer chosen here is compared untranslated in the dialog, so a translation of this
    // string must leave the answer words as they are.
    const std::wstring text =
        NKWM::GetContextMenuHint().str() +
        nvkTubeplanText(L"|CMD|<Pumpe||Pumpe><Doppelpumpe||Doppelpumpe><Dreiwegeventil||Dreiwegeventil>");
    menu.init(text.c_str(), false, nullptr);
    const std::wstring answer = menu.getCommandFromContextMenu(1, nullptr).str();
    // No choice from the menu ends the command without a dialog.
    if (answer.empty()) return;
    CArmaturGeneratorDlg dialog(answer, nullptr);
    dialog.DoModal();
}

// Has to run before the command is used, because the dialog is opened by the id kDialog and its
// template is built in code.
void nvkArmaturGeneratorAttach(HINSTANCE module)
{
    mfcRegisterDialogTemplate(armaturGeneratorTemplate(), module);
}

