/*
 * Shows the bathroom settings as a page in the options sheet and carries them between the
 * NORVAKVARS store, the page's members and the controls. Opening the page loads the stored values
 * into the members, and each change reads the controls back without messages. Leaving the page
 * runs the checked exchange, and only applying it writes the members to the store. The double
 * fields are driven by one table whose index is also the index into m_fields. The dialog template
 * is built in code and has to be registered before the page is shown, because the page finds it by
 * number.
 */
#include "CCfgTabFrambox.h"

#include <climits>

#include "AcApDocManager.h"
#include "CPosPropDlg.h"
#include "DDX_TextEx.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "ModulePage.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "sformat.h"

namespace {

// Used by the page's constructor and by registerCfgTabFramboxTemplate, so the two cannot drift
// apart. The dialog tests also address the page by this number.
constexpr UINT kTemplate = 2000;
constexpr UINT kHelpId = 0x36B10000;
// Fallback for integer settings that are not stored. It is neither 0 nor a button index, so a
// missing value ticks pre-assembly, picks the second board type, the long texts and the whole
// walls, and leaves the four output modes with no button chosen.
constexpr int kUnset = INT_MAX;
constexpr DWORD kEtchedLine = 0x10;  // SS_ETCHEDHORZ

// The double fields: edit id, the setting, the save type of the drawing's value, the range a
// planner may enter and the unit.
struct DoubleField {
    int id;
    const wchar_t* key;
    // Handed to the store with the plain key. The copy under the key with _CFG goes out with type
    // 1 whatever stands here.
    int drawingSaveType;
    // Both limits are inclusive: a cladding thickness of 1 or 200 is accepted, 0 is refused.
    double minimum;
    double maximum;
    const wchar_t* label;
    const wchar_t* unit;
};

// The position in this table is the position in m_fields, so load, exchange and apply stay in
// step. A new field also needs a higher kDoubleFieldCount, an ON_EN_CHANGE entry and an edit with
// the same id in the template.
const DoubleField kDoubleFields[CCfgTabFrambox::kDoubleFieldCount] = {
    {1245, L"IW_VERKLEIDUNGSDICKE", 0, 1, 200, L"Beplankung + Fliesenstärke", L"mm"},
    {1191, L"IW_MAX_STABLAENGE", 0, 100, 20000, L"maximale Stablänge", L"mm"},
    {1186, L"IW_MAX_WANDLAENGE", 2, 100, 20000, L"maximale Netto-Länge", L"mm"},
    {1188, L"IW_MAX_WANDBREITE", 0, 100, 20000, L"maximale Netto-Breite", L"mm"},
    {1193, L"IW_MAX_WANDGEWICHT", 0, 1, 1000, L"maximales Gewicht", L"kg"},
    {1189, L"IW_DIST_MASSIV", 0, 0, 5000, L"Abstand zum Baukörper", L"mm"},
    {1190, L"IW_DIST_BODEN", 0, 0, 5000, L"Abstand zum Boden", L"mm"},
    {1192, L"IW_DIST_INSTWAND", 2, 0, 5000, L"Abstand untereinander", L"mm"},
};

// Asked for anew at each use instead of being kept in the page. The result can be null, and the
// callers test for that.
NORVAKVARS* vars()
{
    return GetNorvakVarsPtr();
}

}  // namespace

// A snapshot of the settings members, taken before a checked exchange so that a refused one can be
// undone. A new setting belongs here too, or it would keep a half-read value after a refusal.
struct CCfgTabFrambox::Values {
    int ints[8];
    double fields[kDoubleFieldCount];
};

// A click is reported by the button that was hit, so each radio button of a group needs its own
// entry, not just the first one that DDX_Radio names.
BEGIN_MESSAGE_MAP(CCfgTabFrambox, CHelpPropertyPage)
ON_EN_CHANGE(1245, OnSettingChanged)
ON_EN_CHANGE(1191, OnSettingChanged)
ON_EN_CHANGE(1186, OnSettingChanged)
ON_EN_CHANGE(1188, OnSettingChanged)
ON_EN_CHANGE(1193, OnSettingChanged)
ON_EN_CHANGE(1189, OnSettingChanged)
ON_EN_CHANGE(1190, OnSettingChanged)
ON_EN_CHANGE(1192, OnSettingChanged)
ON_BN_CLICKED(1248, OnSettingChanged)
ON_BN_CLICKED(1174, OnSettingChanged)
ON_BN_CLICKED(1175, OnSettingChanged)
ON_BN_CLICKED(1171, OnSettingChanged)
ON_BN_CLICKED(1172, OnSettingChanged)
ON_BN_CLICKED(1148, OnSettingChanged)
ON_BN_CLICKED(1149, OnSettingChanged)
ON_BN_CLICKED(1220, OnSettingChanged)
ON_BN_CLICKED(1221, OnSettingChanged)
ON_BN_CLICKED(1222, OnSettingChanged)
ON_BN_CLICKED(1242, OnSettingChanged)
ON_BN_CLICKED(1243, OnSettingChanged)
ON_BN_CLICKED(1244, OnSettingChanged)
ON_BN_CLICKED(1116, OnSettingChanged)
ON_BN_CLICKED(1117, OnSettingChanged)
ON_BN_CLICKED(1118, OnSettingChanged)
ON_BN_CLICKED(1223, OnSettingChanged)
ON_BN_CLICKED(1224, OnSettingChanged)
ON_BN_CLICKED(1206, OnPosPropButton)
END_MESSAGE_MAP()

CCfgTabFrambox::CCfgTabFrambox()
    : CHelpPropertyPage(kTemplate, kHelpId, washplanTranslation()),
      m_title(washplanText(L"@ConfigPage@Badgestaltung").c_str())
{
}

CCfgTabFrambox::~CCfgTabFrambox() = default;

CCfgTabFrambox::Values CCfgTabFrambox::values() const
{
    // The order of the eight integers has to match the pointer list in restore(). A swap would
    // compile and silently exchange two settings after a refusal.
    Values v{{m_vormontage, m_longText, m_wholeWalls, m_boardType, m_railMode, m_connectorMode, m_boardMode, m_fillerMode},
             {}};
    for (int i = 0; i < kDoubleFieldCount; ++i) v.fields[i] = m_fields[i];
    return v;
}

void CCfgTabFrambox::restore(const Values& kept)
{
    int* ints[8] = {&m_vormontage, &m_longText,      &m_wholeWalls, &m_boardType,
                    &m_railMode,   &m_connectorMode, &m_boardMode,  &m_fillerMode};
    for (int i = 0; i < 8; ++i) *ints[i] = kept.ints[i];
    for (int i = 0; i < kDoubleFieldCount; ++i) m_fields[i] = kept.fields[i];
}

// The page object outlives the sheet that shows it, so the members are loaded from the store each
// time the dialog is built. Changes left in them by a cancelled sheet are overwritten here.
// Without a store the members stay as they are.
BOOL CCfgTabFrambox::OnInitDialog()
{
    CHelpPropertyPage::OnInitDialog();
    if (NORVAKVARS* store = vars()) {
        for (int i = 0; i < kDoubleFieldCount; ++i) m_fields[i] = store->getDouble(kDoubleFields[i].key, 0.0, 2);
        m_vormontage = store->getInt(L"IW_VORMONTAGE", kUnset, 2) != 0 ? 1 : 0;
        m_boardType = store->getInt(L"IW_VERKLEIDUNGSPLATTE_TYP", kUnset, 2) == 0 ? 0 : 1;
        // Stored value and button index run opposite ways: a stored 1 means long texts, which is
        // the first button, index 0. A stored 0 gives index 1, the short texts. The whole-wall
        // setting below works the same way, and OnApply turns both back.
        m_longText = store->getInt(L"STL_LANGTEXT", kUnset, 2) == 0 ? 1 : 0;
        m_wholeWalls = store->getInt(L"STL_GANZEWAND", kUnset, 2) == 0 ? 1 : 0;
        // The modes are stored as the button index itself and taken over unchecked. A number
        // outside the group selects no button, and writeMode keeps it from being written back.
        m_railMode = store->getInt(L"STL_AUSGABE_SCHIENE_TYP", kUnset, 2);
        m_connectorMode = store->getInt(L"STL_AUSGABE_VERBINDER_TYP", kUnset, 2);
        m_boardMode = store->getInt(L"STL_AUSGABE_BEPLANKUNGS_TYP", kUnset, 2);
        m_fillerMode = store->getInt(L"STL_AUSGABE_SPACHTEL_TYP", kUnset, 2);
    }
    // The base class call ran before the stored values were loaded, so the controls need this
    // exchange to show them.
    UpdateData(FALSE);
    return TRUE;
}

// Runs in three ways: showing the members, reading quietly while the planner types, and reading
// with the full check when the page is left. Only the last one can refuse a field.
void CCfgTabFrambox::DoDataExchange(CDataExchange* exchange)
{
    CHelpPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, 1186, m_lengthEdit);
    DDX_Control(exchange, 1188, m_widthEdit);
    DDX_Control(exchange, 1193, m_weightEdit);
    for (int i = 0; i < kDoubleFieldCount; ++i) {
        const DoubleField& field = kDoubleFields[i];
        // A field the planner cannot change (the bar length) shows its stored value; what is
        // stored is not the planner's input and is neither read back nor checked.
        const CWnd* edit = GetDlgItem(field.id);
        // A stored bar length of 50 lies below the minimum of 100, yet it does not stop the
        // planner from confirming the page.
        if (exchange->m_bSaveAndValidate && edit && (edit->GetStyle() & ES_READONLY)) continue;
        if (m_quiet && exchange->m_bSaveAndValidate) {
            // While the planner types, a value is taken once it reads and lies in range.
            CString text;
            if (CWnd* edit = GetDlgItem(field.id)) edit->GetWindowText(text);
            double typed = 0.0;
            // For the net width (100 to 20000), typing "150" leaves the member alone at "1" and
            // "15" and sets it at "150". Text that is no number or out of range keeps the last
            // good value.
            if (readTextExNumber(text, typed) && typed >= field.minimum && typed <= field.maximum) m_fields[i] = typed;
            continue;
        }
        if (!exchange->m_bSaveAndValidate) {
            DDX_TextEx(exchange, field.id, m_fields[i]);
            continue;
        }
        // The message names the field, so the planner finds it among the eight.
        CString text;
        if (CWnd* edit = GetDlgItem(field.id)) edit->GetWindowText(text);
        double typed = 0.0;
        // Written so that a NaN is refused as well: it fails both comparisons. An empty field does
        // not read as a number and ends in the message too.
        if (readTextExNumber(text, typed) && typed >= field.minimum && typed <= field.maximum) {
            DDX_TextEx(exchange, field.id, m_fields[i]);
            continue;
        }
        AfxMessageBox(sformat(washplanText(L"%s: Bitte geben Sie einen Wert von %g bis %g %s ein.").c_str(),
                              washplanText(field.label).c_str(), field.minimum, field.maximum, field.unit)
                          .c_str(),
                      MB_ICONEXCLAMATION);
        // Fail() throws and does not return, so the message has to come before it, and
        // PrepareEditCtrl has to name the edit that gets the focus back. The fields after this one
        // and the buttons below are then not read.
        exchange->PrepareEditCtrl(field.id);
        exchange->Fail();
    }
    DDX_Check(exchange, 1248, m_vormontage);
    // DDX_Radio takes the first button of a group and exchanges the zero-based index of the chosen
    // one, with -1 for none. The ids given here must be the buttons that carry WS_GROUP in the
    // template.
    DDX_Radio(exchange, 1174, m_boardType);
    DDX_Radio(exchange, 1171, m_longText);
    DDX_Radio(exchange, 1148, m_wholeWalls);
    DDX_Radio(exchange, 1220, m_railMode);
    DDX_Radio(exchange, 1242, m_connectorMode);
    DDX_Radio(exchange, 1116, m_boardMode);
    DDX_Radio(exchange, 1223, m_fillerMode);
}

void CCfgTabFrambox::OnSettingChanged()
{
    SetModified(TRUE);
    // Typing sends a change per character ("1" on the way to "150"): read quietly here, the
    // whole check comes when the page is left.
    m_quiet = true;
    UpdateData(TRUE);
    // Has to be reset at once, or the check on leaving the page would also run quietly and let a
    // bad value pass without a message.
    m_quiet = false;
}

BOOL CCfgTabFrambox::OnKillActive()
{
    // A refusal in the fifth field comes after the first four have been written to their members.
    // Restoring the snapshot undoes that, so the members never hold half of a refused input.
    const Values kept = values();
    if (UpdateData(TRUE)) return TRUE;
    restore(kept);
    return FALSE;
}

// Writes from the members, not from the controls, and relies on OnKillActive having checked them.
// Without a store nothing is written and the base class alone answers.
BOOL CCfgTabFrambox::OnApply()
{
    NORVAKVARS* store = vars();
    if (!store) return CHelpPropertyPage::OnApply();
    // The options dialog runs outside a command; the drawing's values need its lock.
    AcAxDocLock lock;
    auto writeDouble = [&](int i) {
        const DoubleField& field = kDoubleFields[i];
        store->set(field.key, m_fields[i], field.drawingSaveType);
        // The read-only bar length goes through here as well: a drawing value of 4500 is written
        // back unchanged and also becomes the _CFG value.
        store->set(std::wstring(field.key) + L"_CFG", m_fields[i], 1);
    };
    writeDouble(0);
    writeDouble(1);
    store->set(L"IW_VORMONTAGE", m_vormontage, 0);
    store->set(L"IW_VORMONTAGE_CFG", m_vormontage, 1);
    // Unlike the pre-assembly flag, the board type has no drawing value: it is written once, with
    // type 1 and without the _CFG ending.
    store->set(L"IW_VERKLEIDUNGSPLATTE_TYP", m_boardType, 1);
    for (int i = 2; i < kDoubleFieldCount; ++i) writeDouble(i);
    if (m_longText == 0 || m_longText == 1) store->set(L"STL_LANGTEXT", m_longText == 0 ? 1 : 0, 2);
    if (m_wholeWalls == 0 || m_wholeWalls == 1) store->set(L"STL_GANZEWAND", m_wholeWalls == 0 ? 1 : 0, 2);
    // A group whose stored value is none of its buttons shows no button chosen (-1): that is
    // no mode, and the lists would leave the rails or boards out; the stored value stays.
    auto writeMode = [&](const wchar_t* key, int mode, int buttons) {
        if (mode >= 0 && mode < buttons) store->set(key, mode, 2);
    };
    // The last argument is the number of buttons in the group and has to follow the template. With
    // a button added but the count left at 3, choosing index 3 would not be stored.
    writeMode(L"STL_AUSGABE_SCHIENE_TYP", m_railMode, 3);
    writeMode(L"STL_AUSGABE_VERBINDER_TYP", m_connectorMode, 3);
    writeMode(L"STL_AUSGABE_BEPLANKUNGS_TYP", m_boardMode, 3);
    writeMode(L"STL_AUSGABE_SPACHTEL_TYP", m_fillerMode, 2);
    store->save();
    return CHelpPropertyPage::OnApply();
}

void CCfgTabFrambox::OnPosPropButton()
{
    // Declared before the dialog, so the module's resources are in force while it is built and
    // shown, and are released only after it is gone.
    CMfcResourceScope resources(washplanInstance());
    CPosPropDlg dialog(this);
    // An OK in the item-number dialog marks this page as changed although none of its own controls
    // was touched. A cancel leaves it unmarked.
    if (dialog.DoModal() == IDOK) OnSettingChanged();
}

namespace {

// One holder at file scope, so that createCfgTabFrambox and freeCfgTabFrambox work on the same
// page.
ModulePage<CCfgTabFrambox> g_page;

}  // namespace

CCfgTabFrambox* createCfgTabFrambox()
{
    return g_page.get([] { return new CCfgTabFrambox(); });
}

void freeCfgTabFrambox()
{
    g_page.free();
}

void registerCfgTabFramboxTemplate(HINSTANCE module)
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = kTemplate;
    t.caption = L"Badgestaltung";
    t.cx = 398;
    t.cy = 238;
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    const DWORD right = SS_RIGHT;
    const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    // WS_GROUP starts a new radio group and ends the one before it. The item after a group's last
    // button therefore needs it too, as the parts-list box and the item-number button have.
    const DWORD first = radio | WS_GROUP;
    // The order of the items sets the tab order and the radio indices, not the position on screen.
    // Button 1118 is drawn between 1116 and 1117 but listed after them, so it is mode 2. Sorting
    // the list by position would change the meaning of stored modes.
    t.items = {
        DlgItemTemplate(-1, K::GroupBox, 6, 7, 174, 224, CString(L"Installationswand")),
        DlgItemTemplate(-1, K::Label, 11, 27, 102, 8, CString(L"Beplankung + Fliesenstärke"), right),
        DlgItemTemplate(1245, K::Edit, 117, 26, 36, 12, CString(), WS_TABSTOP | WS_GROUP),
        DlgItemTemplate(-1, K::Label, 11, 41, 102, 8, CString(L"maximale Stablänge"), right),
        DlgItemTemplate(1191, K::Edit, 117, 40, 36, 12, CString(), WS_TABSTOP | ES_READONLY),
        DlgItemTemplate(-1, K::Label, 15, 54, 83, 8, CString(L"Angaben zur Vormontage ")),
        DlgItemTemplate(-1, K::Label, 10, 58, 157, 1, CString(), kEtchedLine),
        DlgItemTemplate(1248, K::CheckBox, 21, 67, 105, 10, CString(L"Vormontage als Standard "),
                        BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 11, 81, 102, 8, CString(L"maximale Netto-Länge"), right),
        DlgItemTemplate(1186, K::Edit, 117, 79, 36, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 11, 95, 102, 8, CString(L"maximale Netto-Breite"), right),
        DlgItemTemplate(1188, K::Edit, 117, 93, 36, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 11, 109, 102, 8, CString(L"maximales Gewicht"), right),
        DlgItemTemplate(1193, K::Edit, 117, 107, 36, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 11, 123, 102, 8, CString(L"Abstand zum Baukörper"), right),
        DlgItemTemplate(1189, K::Edit, 117, 121, 36, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 11, 137, 102, 8, CString(L"Abstand zum Boden"), right),
        DlgItemTemplate(1190, K::Edit, 117, 135, 36, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 11, 151, 102, 8, CString(L"Abstand untereinander"), right),
        DlgItemTemplate(1192, K::Edit, 117, 149, 36, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 156, 28, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 156, 42, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 156, 81, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 156, 95, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 156, 109, 14, 8, CString(L"kg")),
        DlgItemTemplate(-1, K::Label, 156, 123, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 156, 137, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 156, 151, 14, 8, CString(L"mm")),
        DlgItemTemplate(-1, K::Label, 13, 163, 157, 28,
                        CString(L"Die oben stehenden Maximalmaße beziehen sich auf OKRFB und werden ohne "
                                L"Beplankung+Fliesenstärke angegeben."),
                        SS_CENTER),
        DlgItemTemplate(-1, K::Label, 15, 194, 63, 8, CString(L"Verkleidungsplatten")),
        DlgItemTemplate(-1, K::Label, 10, 197, 157, 1, CString(), kEtchedLine),
        DlgItemTemplate(1174, K::RadioButton, 13, 206, 161, 10, CString(L"Frambox-GKFI-Verkleidung"), first),
        DlgItemTemplate(1175, K::RadioButton, 13, 218, 161, 10, CString(L"Frambox-Nereo-TX-Verkleidung"), radio),
        DlgItemTemplate(-1, K::GroupBox, 190, 7, 201, 224, CString(L"Stückliste / Sägeliste"), WS_GROUP),
        DlgItemTemplate(1171, K::RadioButton, 197, 21, 190, 10, CString(L"Langtexte ausgeben (wenn vorhanden)"), first),
        DlgItemTemplate(1172, K::RadioButton, 197, 32, 190, 10, CString(L"Kurztexte ausgeben"), radio),
        DlgItemTemplate(1148, K::RadioButton, 197, 46, 190, 10,
                        CString(L"Material ganzer Installationswände ausgeben"), first),
        DlgItemTemplate(1149, K::RadioButton, 197, 57, 190, 10, CString(L"Nur gewähltes Material"), radio),
        DlgItemTemplate(1220, K::RadioButton, 197, 73, 190, 10, CString(L"Schienen in Meter ausgeben"), first),
        DlgItemTemplate(1221, K::RadioButton, 197, 84, 190, 10, CString(L"Schienen in Stück ausgeben"), radio),
        DlgItemTemplate(1222, K::RadioButton, 197, 95, 190, 10,
                        CString(L"Schienen in Stück (mit Verschnittberechnung)"), radio),
        DlgItemTemplate(1242, K::RadioButton, 197, 111, 190, 10, CString(L"Verbinder als Einzelstücke ausgeben"),
                        first),
        DlgItemTemplate(1243, K::RadioButton, 197, 122, 190, 10,
                        CString(L"Verbinder als Pakete + Restanzahl ausgeben"), radio),
        DlgItemTemplate(1244, K::RadioButton, 197, 133, 190, 10, CString(L"Verbinder als volle Pakete ausgeben"),
                        radio),
        DlgItemTemplate(1116, K::RadioButton, 197, 150, 190, 10, CString(L"Beplankung in m² (ohne Verschnitt)"), first),
        DlgItemTemplate(1117, K::RadioButton, 197, 172, 190, 10, CString(L"Beplankung in Stück (mit Verschnitt)"),
                        radio),
        DlgItemTemplate(1118, K::RadioButton, 197, 161, 190, 10, CString(L"Beplankung in Stück (ohne Verschnitt)"),
                        radio),
        DlgItemTemplate(1223, K::RadioButton, 197, 189, 190, 10, CString(L"Spachtelmasse in kg ausgeben"), first),
        DlgItemTemplate(1224, K::RadioButton, 197, 200, 190, 10, CString(L"Spachtelmasse in Stück ausgeben"), radio),
        DlgItemTemplate(1206, K::PushButton, 198, 215, 146, 14, CString(L"Einstellungen Positionsummern ...."),
                        WS_TABSTOP | WS_GROUP),
    };
    mfcRegisterDialogTemplate(t, module);
}
