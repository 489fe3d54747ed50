/*
 * Implements two dialogs for the nozzles of a manifold, together with their templates: one edits
 * the data of a single nozzle, the other deletes, inserts, copies or moves nozzles singly or in
 * pairs. The data dialog works on a copy of the nozzle; its tabs switch m_current between the
 * upper nozzle and its lower one, the change handlers write through m_current, and OK copies the
 * result back. The list dialog fills its lists from verteilerStutzenLabels and changes the set-up
 * itself when OK is pressed. Row numbers are turned back into nozzle indexes there, so labels and
 * OnOK must agree on whether a row is a nozzle or a pair.
 */
#include "nvkVerteilerStutzenDlgs.h"

#include <algorithm>
#include <cmath>

#include "CButton.h"
#include "CToolTipCtrl.h"
#include "GeometryConstants.h"
#include "WinMessageBox.h"
#include "nvkManifoldLimits.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerDialogSupport.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerStutzen.h"
#include "sformat.h"

using manifoldDialogs::NumberRule;
using manifoldDialogs::numberText;

namespace {

// These ids tie the template items to the message map, DoDataExchange and the GetDlgItem calls, so
// an id has to change in all of them together. kRequired belongs to a label, which has an id of
// its own because showDesignAid writes its text.
constexpr int kTab = 4301, kActive = 4302, kName = 4303, kFlow = 4304, kReturn = 4305, kMedium = 4306, kDn = 4307,
              kKind = 4308, kPn = 4309, kMinHeight = 4310, kSpread = 4311, kPower = 4312, kFlowPerHour = 4313,
              kFlowPerSecond = 4314, kVelocity = 4315, kRequired = 4316, kOwnMaterial = 4317, kMaker = 4318,
              kMaterial = 4319;
// The four list templates share these ids; delete has no target list and insert has no source
// list.
constexpr int kPairs = 4401, kSource = 4402, kTarget = 4403;

// DN and PN values are compared after a trip through list text or a catalogue, so equality is
// tested within this margin. The design aid also treats a spread or velocity this small as zero
// before dividing by it.
constexpr double kTolerance = 1e-10;
// Water: 1.163 Wh per kg and kelvin.
constexpr double kHeatCapacity = 1.163;

// What a planner may type: a spread up to 100 K, up to 100 MW, up to 10 000 m3/h (or l/s), a
// velocity up to 10 m/s, a minimum height up to 5 m.
constexpr NumberRule kSpreadRule{manifoldLimits::kSpread.lowest, manifoldLimits::kSpread.highest, false, L"K"};
// Typed in kW.
constexpr NumberRule kPowerRule{manifoldLimits::kPower.lowest / 1000, manifoldLimits::kPower.highest / 1000, false, L"kW"};
// One rule serves both flow fields, which differ in unit, so its unit text stays empty.
constexpr NumberRule kFlowRule{0, 10000, false, L""};
constexpr NumberRule kVelocityRule{manifoldLimits::kVelocity.lowest, manifoldLimits::kVelocity.highest, false, L"m/s"};
constexpr NumberRule kMinHeightRule{manifoldLimits::kMinHeight.lowest, manifoldLimits::kMinHeight.highest, false, L"mm"};

// The order is part of the data: a nozzle's connection is the index here plus one, so 1 is
// L"Flansch" and 5 the open end. Reordering the entries would change what stored nozzles mean.
const wchar_t* const kKinds[] = {L"Flansch", L"Außengewinde", L"Pressverbindung", L"Innengewinde",
                                 L"Offen (Schweiß-/Nutende)"};

// For these two kinds the list dialog offers pairs and the labels name the direction of each
// nozzle.
bool isTwoChamber(int kind)
{
    return kind == nvkVerteilerBalkenDaten::kSinusBogen || kind == nvkVerteilerBalkenDaten::kSinus;
}

// Reads the number back out of a list entry, so "DN 50" gives 50. Text without digits gives 0.
double numberOf(const CString& text)
{
    const std::wstring digits = nvkStrUtil::removeAllNonNumeric(text.GetString());
    return digits.empty() ? 0.0 : std::wcstod(digits.c_str(), nullptr);
}

// Returns an empty string when nothing is selected, since GetLBText must not be called with index
// -1.
CString comboText(const CComboBox& combo)
{
    CString entry;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), entry);
    return entry;
}

}  // namespace

// ---- Nozzle data dialog -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(nvkVerteilerStutzenlDlg, CDialogExt)
    ON_NOTIFY(TCN_SELCHANGE, kTab, onTabChanged)
    ON_BN_CLICKED(kActive, onActive)
    ON_EN_KILLFOCUS(kName, onNameKillFocus)
    ON_BN_CLICKED(kFlow, onFlow)
    ON_BN_CLICKED(kReturn, onReturn)
    ON_CBN_SELCHANGE(kMedium, onMedium)
    ON_CBN_SELCHANGE(kDn, onDn)
    ON_CBN_SELCHANGE(kKind, onKind)
    ON_CBN_SELCHANGE(kPn, onPn)
    ON_EN_KILLFOCUS(kMinHeight, onMinHeightKillFocus)
    ON_EN_KILLFOCUS(kSpread, onSpreadKillFocus)
    ON_EN_KILLFOCUS(kPower, onPowerKillFocus)
    ON_EN_KILLFOCUS(kFlowPerHour, onFlowPerHourKillFocus)
    ON_EN_KILLFOCUS(kFlowPerSecond, onFlowPerSecondKillFocus)
    ON_EN_KILLFOCUS(kVelocity, onVelocityKillFocus)
    ON_BN_CLICKED(kOwnMaterial, onOwnMaterial)
    ON_CBN_SELCHANGE(kMaker, onMaker)
    ON_CBN_SELCHANGE(kMaterial, onMaterial)
END_MESSAGE_MAP()

double& nvkVerteilerStutzenlDlg::lastDn()
{
    // The value outlives the dialog, so the next new nozzle starts with the DN confirmed last. The
    // start value lies above real sizes, so that the constructor's std::min picks the beam type's
    // largest nozzle the first time.
    static double value = 9999.0;
    return value;
}

double& nvkVerteilerStutzenlDlg::lastSpread()
{
    static double value = 0.0;
    return value;
}

// Edits go to a copy, so Cancel leaves the caller's nozzle as it was. The dialog keeps plain
// pointers to the nozzle and the set-up; both must outlive it, and the set-up must already have a
// beam and a beam type.
nvkVerteilerStutzenlDlg::nvkVerteilerStutzenlDlg(CWnd* parent, nvkVerteilerStutzen* nozzle, nvkVerteilerAufbau* setUp,
                                                 int index)
    : CDialogExt(manifoldDialogs::kStutzenTemplateId, parent), m_edited(nozzle), m_setUp(setUp),
      m_beam(setUp->getBalken()), m_index(index), m_working(std::make_unique<nvkVerteilerStutzen>())
{
    m_working->copyFrom(*nozzle);
    m_current = m_working.get();
    // A DN of -1 marks a nozzle that has no size yet. It takes the last confirmed DN, held between
    // 10 and the type's largest nozzle: with a largest of 100, a last DN of 150 gives 100 and one
    // of 8 gives 10.
    if (m_working->dn == -1.0)
        m_working->dn = std::max(10.0, std::min(setUp->balkenTyp()->largestNozzle, lastDn()));
    if (m_working->spread == 0.0) m_working->spread = lastSpread();
}

nvkVerteilerStutzenlDlg::~nvkVerteilerStutzenlDlg() = default;

void nvkVerteilerStutzenlDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // DoDataExchange runs again with every UpdateData, while the controls are to be bound once. A
    // tab control that already has a window shows that this has been done.
    if (m_tabs.GetSafeHwnd()) return;
    DDX_Control(exchange, kTab, m_tabs);
    DDX_Control(exchange, kMedium, m_media);
    DDX_Control(exchange, kDn, m_dns);
    DDX_Control(exchange, kKind, m_kinds);
    DDX_Control(exchange, kPn, m_pns);
    DDX_Control(exchange, kMaker, m_makers);
    DDX_Control(exchange, kMaterial, m_materials);
}

// The base class call comes first because it runs DoDataExchange, which binds the list members
// used below. The lists are then filled before a value is selected in them, and the makers are
// added before applyActive, which may look one up through fillMaterials.
BOOL nvkVerteilerStutzenlDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8073000, nvkTubeplanTranslation());
    const nvkVerteilerBalkenDaten& type = *m_setUp->balkenTyp();
    // A nozzle without a pressure stage starts with the beam's; onTabChanged does the same for the
    // lower nozzle.
    if (m_working->pn <= 0.0) m_working->pn = m_beam->nozzlePn;
    m_materials.setLineCount(2);
    m_materials.setSelectionFieldHeight(m_materials.measureItemHeight(L"erste Zeile\nzweite Zeile"));
    // onTabChanged recognises the lower nozzle by tab index 1, so the upper tab has to stay at
    // index 0.
    m_tabs.InsertItem(0, nvkTubeplanText(L"Stutzen Verteileroberseite").c_str());
    if (!type.downwardForbidden && !m_head) m_tabs.InsertItem(1, nvkTubeplanText(L"Stutzen Verteilerunterseite").c_str());
    m_tabs.SetCurSel(0);
    m_current = m_working.get();

    std::vector<std::wstring> media;
    m_setUp->getMedienListe(media);
    for (const std::wstring& entry : media) {
        // The medium's name is the drawing's text and may hold a colon; its key follows the last.
        const std::size_t colon = entry.rfind(L':');
        // An entry "A:B:C" is shown as "A:B" and stored as "C"; without a colon the whole entry
        // serves as both. m_mediumValues runs parallel to the list, and showMedium and onMedium
        // use one index for both, so the two must be filled in step.
        m_media.AddString(entry.substr(0, colon).c_str());
        m_mediumValues.push_back(colon == std::wstring::npos ? entry : entry.substr(colon + 1));
    }
    std::vector<double> dns;
    m_setUp->getDnListe(dns, m_beam->partsSet, m_beam->nozzlePn, type.largestNozzle);
    for (double dn : dns) m_dns.AddString(sformat(nvkTubeplanText(L"DN %-.7g").c_str(), dn).c_str());
    for (const wchar_t* kind : kKinds) m_kinds.AddString(nvkTubeplanText(kind).c_str());

    nvkVerteilerStutzen& nozzle = *m_current;
    selectDn();
    m_kinds.SetCurSel(nozzle.connection - 1);
    SetDlgItemText(kMinHeight, numberText(L"%.0f", nozzle.minHeight).c_str());
    SetDlgItemText(kName, nozzle.name.c_str());
    showMedium();
    CheckDlgButton(kOwnMaterial, nozzle.ownPartsSet ? BST_CHECKED : BST_UNCHECKED);
    applyDirectionRule();
    for (const auto& set : getVerteilerMaterialSets())
        if (m_makers.FindStringExact(-1, set->maker.c_str()) == CB_ERR) m_makers.AddString(set->maker.c_str());
    applyActive();
    CheckDlgButton(kActive, nozzle.active ? BST_CHECKED : BST_UNCHECKED);
    fillPns();
    fillMaterials(0);
    showDesignAid();
    return TRUE;
}

// Selects the nozzle's medium in the list. If the list does not hold it, the first entry is
// selected and also written to the nozzle, so that what is shown and what is stored agree. With no
// media at all the nozzle keeps its own.
void nvkVerteilerStutzenlDlg::showMedium()
{
    nvkVerteilerStutzen& nozzle = *m_current;
    const auto medium = std::find(m_mediumValues.begin(), m_mediumValues.end(), nozzle.medium);
    if (medium != m_mediumValues.end()) {
        m_media.SetCurSel(static_cast<int>(medium - m_mediumValues.begin()));
    } else if (!m_mediumValues.empty()) {
        m_media.SetCurSel(0);
        nozzle.medium = m_mediumValues[0];
    }
}

// Finds the DN by reading the numbers back from the entries, which makes it independent of their
// order. A DN the list lacks is replaced by the first entry's, in the nozzle too: with DN 50 and
// DN 80 listed, a nozzle of 65 becomes 50. An empty list leaves the nozzle unchanged.
void nvkVerteilerStutzenlDlg::selectDn()
{
    nvkVerteilerStutzen& nozzle = *m_current;
    for (int i = 0; i < m_dns.GetCount(); ++i) {
        CString entry;
        m_dns.GetLBText(i, entry);
        if (std::fabs(numberOf(entry) - nozzle.dn) < kTolerance) {
            m_dns.SetCurSel(i);
            return;
        }
    }
    if (m_dns.GetCount() == 0) return;
    m_dns.SetCurSel(0);
    nozzle.dn = numberOf(comboText(m_dns));
}

// Rebuilds the list on each call and remembers the index AddString returned for the nozzle's PN.
// As with the DN, a value the list does not offer is replaced in the nozzle by the first one.
void nvkVerteilerStutzenlDlg::fillPns()
{
    nvkVerteilerStutzen& nozzle = *m_current;
    std::vector<double> pns;
    m_setUp->getPnListe(pns, m_beam->partsSet);
    m_pns.ResetContent();
    int chosen = -1;
    for (double pn : pns) {
        const int entry = m_pns.AddString(sformat(nvkTubeplanText(L"PN %-.7g").c_str(), pn).c_str());
        if (std::fabs(pn - nozzle.pn) < kTolerance) chosen = entry;
    }
    if (chosen >= 0) {
        m_pns.SetCurSel(chosen);
    } else if (!pns.empty()) {
        m_pns.SetCurSel(0);
        nozzle.pn = pns[0];
    }
}

// Decides whether the user may choose between flow and return. Where the beam type fixes the
// direction, the nozzle takes it from a source nozzle and both radio buttons are disabled. A kind
// not listed has neither choice nor source: the nozzle keeps its flag and the buttons stay
// disabled.
void nvkVerteilerStutzenlDlg::applyDirectionRule()
{
    if (m_current != m_working.get()) return;
    const int kind = m_setUp->balkenTyp()->kind;
    int source = -1;
    bool free = false;
    switch (kind) {
    case nvkVerteilerBalkenDaten::kSinus: free = true; break;
    case nvkVerteilerBalkenDaten::kTubular:
    case nvkVerteilerBalkenDaten::kScaleBlock:
    case nvkVerteilerBalkenDaten::kPuravent:
        free = m_index == 0;
        source = 0;
        break;
    // Even and odd nozzles each follow the first of their row: index 5 takes the direction of
    // index 1, index 4 that of index 0.
    case nvkVerteilerBalkenDaten::kDoubleScaleBlock:
        free = m_index <= 1;
        source = m_index % 2;
        break;
    // Nozzles go in pairs here. The even one is free and the odd one follows it, so index 3 takes
    // the direction of index 2.
    case nvkVerteilerBalkenDaten::kSinusBogen:
        free = m_index % 2 == 0;
        source = m_index - 1;
        break;
    default: break;
    }
    // The flag is read from the set-up, so it is the source nozzle's stored direction. The bounds
    // check covers a source index of -1 or one beyond the last nozzle.
    if (!free && source >= 0 && source < m_setUp->getAnzahlStutzen())
        m_working->returnFlag = m_setUp->getStutzen(source, false)->returnFlag;
    GetDlgItem(kFlow)->EnableWindow(free ? TRUE : FALSE);
    GetDlgItem(kReturn)->EnableWindow(free ? TRUE : FALSE);
    showDirection();
}

void nvkVerteilerStutzenlDlg::showDirection()
{
    CheckRadioButton(kFlow, kReturn, m_current->returnFlag ? kReturn : kFlow);
}

// Reloads the fields from m_current after a tab change or a click on the active box. It also
// settles values on the way: selectDn, showMedium and fillPns may replace a value their list does
// not offer.
void nvkVerteilerStutzenlDlg::showCurrent()
{
    nvkVerteilerStutzen& nozzle = *m_current;
    selectDn();
    m_kinds.SetCurSel(nozzle.connection - 1);
    SetDlgItemText(kMinHeight, numberText(L"%.0f", nozzle.minHeight).c_str());
    SetDlgItemText(kName, nozzle.name.c_str());
    // Each tab shows its own nozzle's medium: OK keeps the one the tab showed.
    showMedium();
    CheckDlgButton(kOwnMaterial, nozzle.ownPartsSet ? BST_CHECKED : BST_UNCHECKED);
    if (m_current != m_working.get()) {
        // The lower nozzle runs in its upper nozzle's direction.
        nozzle.returnFlag = m_working->returnFlag;
        GetDlgItem(kFlow)->EnableWindow(FALSE);
        GetDlgItem(kReturn)->EnableWindow(FALSE);
        showDirection();
    } else {
        applyDirectionRule();
    }
    applyActive();
    CheckDlgButton(kActive, nozzle.active ? BST_CHECKED : BST_UNCHECKED);
    showDesignAid();
    fillPns();
}

void nvkVerteilerStutzenlDlg::onTabChanged(NMHDR* header, LRESULT* result)
{
    (void)header;
    if (result) *result = 0;
    if (m_tabs.GetCurSel() == 1) {
        m_current = m_working->getUnten(true);
        if (m_current->pn <= 0.0) m_current->pn = m_beam->nozzlePn;
        // A lower nozzle without a medium runs in its upper nozzle's, as in its direction.
        if (m_current->medium.empty()) m_current->medium = m_working->medium;
    } else {
        m_current = m_working.get();
    }
    showCurrent();
}

// Fills the material list from the nozzle's own parts set or, without one, from the beam's. Mode 0
// first selects the maker of that set; mode 1 keeps the maker the user has just picked. If the
// set's name is unknown, both lists stay as they are.
void nvkVerteilerStutzenlDlg::fillMaterials(int mode)
{
    nvkVerteilerStutzen& nozzle = *m_current;
    const nvkVerteilerMaterialSet* set = nullptr;
    if (nozzle.ownPartsSet) {
        // A nozzle that is given its own material for the first time starts from the beam's, so
        // ticking the box alone changes nothing in the choice.
        if (nozzle.partsSet.empty()) nozzle.partsSet = m_beam->partsSet;
        set = findMaterialSetByName(nozzle.partsSet);
        m_makers.EnableWindow(TRUE);
        m_materials.EnableWindow(TRUE);
    } else {
        set = findMaterialSetByName(m_beam->partsSet);
        m_makers.EnableWindow(FALSE);
        m_materials.EnableWindow(FALSE);
    }
    if (!set) return;
    if (mode == 0) {
        const int maker = m_makers.FindStringExact(-1, set->maker.c_str());
        m_makers.SetCurSel(maker == CB_ERR ? 0 : maker);
    }
    const std::wstring maker = comboText(m_makers).GetString();
    const bool all = maker == nvkTubeplanText(L"Alle");
    m_materials.ResetContent();
    m_materialValues.clear();
    int chosen = -1;
    for (const auto& candidate : getVerteilerMaterialSets()) {
        if (!all && candidate->maker != maker) continue;
        const int entry = m_materials.AddString(candidate->material.c_str());
        // Kept in step with the list rows, because onMaterial takes the parts set by the selected
        // index.
        m_materialValues.push_back(candidate->partsSet);
        if (candidate.get() == set) chosen = entry;
    }
    if (chosen >= 0) {
        m_materials.SetCurSel(chosen);
    } else if (m_materials.GetCount() > 0) {
        m_materials.SetCurSel(0);
        // After a change of maker the old material is usually not in the list, so the first one is
        // taken. It is stored just for a nozzle with its own parts set; otherwise the beam's set
        // still applies.
        if (nozzle.ownPartsSet) {
            CString material;
            m_materials.GetLBText(0, material);
            if (const nvkVerteilerMaterialSet* found = findMaterialSet(material.GetString(), maker))
                nozzle.partsSet = found->partsSet;
        }
    }
}

void nvkVerteilerStutzenlDlg::applyActive()
{
    const BOOL active = m_current->active ? TRUE : FALSE;
    // The closing 0 ends the id list. The radio buttons are left out because applyDirectionRule
    // and showCurrent decide about them.
    EnableWindows(active, kPn, kName, kMedium, kDn, kKind, kMinHeight, kSpread, kPower, kFlowPerHour, kFlowPerSecond,
                  kVelocity, kRequired, 0);
    GetDlgItem(kOwnMaterial)->EnableWindow(active);
    if (active) {
        fillMaterials(0);
    } else {
        m_makers.EnableWindow(FALSE);
        m_materials.EnableWindow(FALSE);
    }
}

// Derives flow and pipe size from power (W), spread (K) and velocity (m/s). With 100 kW, 20 K and
// 1 m/s: 100000 / (20 * 1.163) / 1000 gives 4.30 m3/h, or 1.194 l/s, and a diameter of 39 mm.
// Without a spread both flows are 0, and without a velocity or a flow the size text is empty.
void nvkVerteilerStutzenlDlg::showDesignAid()
{
    const nvkVerteilerStutzen& nozzle = *m_current;
    const double spread = nozzle.spread, power = nozzle.power, velocity = nozzle.velocity;
    auto show = [this](int editId, const std::wstring& text) {
        // The shown text is remembered so that designShownStill can tell a typed value from a
        // rounded display. A power of 12345 W is shown as 12; leaving the field untouched must not
        // turn it into 12000 W.
        m_designShown[editId] = text;
        SetDlgItemText(editId, text.c_str());
    };
    show(kSpread, numberText(L"%.0f", spread));
    show(kPower, numberText(L"%.0f", power / 1000));
    show(kVelocity, numberText(L"%.1f", velocity));
    const bool noSpread = std::fabs(spread) <= kTolerance;
    const double perHour = noSpread ? 0.0 : power / (spread * kHeatCapacity) / 1000;
    const double perSecond = noSpread ? 0.0 : power / (spread * kHeatCapacity * 3.6) / 1000;
    show(kFlowPerHour, numberText(L"%.2f", perHour));
    show(kFlowPerSecond, numberText(L"%.3f", perSecond));
    // Flow per second divided by velocity is the area in m2; the factor 1000000 makes it mm2, and
    // the root of area over pi is the radius in mm.
    const double radius =
        std::fabs(velocity) <= kTolerance ? 0.0 : std::sqrt(perHour / 3600 / velocity * 1000000 / kPi);
    SetDlgItemText(kRequired, radius != 0.0 ? sformat(nvkTubeplanText(L"Benötigter Rohrleitungsquerschnitt: %.0f mm").c_str(),
                                                      2 * radius)
                                                  .c_str()
                                            : L"");
}

void nvkVerteilerStutzenlDlg::onActive()
{
    m_current->active = IsDlgButtonChecked(kActive) == BST_CHECKED ? 1 : 0;
    showCurrent();
}

void nvkVerteilerStutzenlDlg::onNameKillFocus()
{
    CString name;
    GetDlgItemText(kName, name);
    m_current->name = name.GetString();
}

// Changing the direction also changes the medium to the matching flow or return one, if the
// drawing lists it.
void nvkVerteilerStutzenlDlg::setDirection(int returnFlag)
{
    m_current->returnFlag = returnFlag;
    const std::wstring medium = nvkTubeplanText(returnFlag ? L"@Rücklauf@RL" : L"@Vorlauf@VL");
    const auto at = std::find(m_mediumValues.begin(), m_mediumValues.end(), medium);
    if (at != m_mediumValues.end()) {
        m_current->medium = medium;
        m_media.SetCurSel(static_cast<int>(at - m_mediumValues.begin()));
    } else if (m_mediumValues.empty()) {
        m_current->medium = medium;
    }
    // A drawing without that medium keeps the one its entry shows: a medium the drawing does
    // not know would be kept behind the entry of another.
}

void nvkVerteilerStutzenlDlg::onFlow()
{
    setDirection(0);
}

void nvkVerteilerStutzenlDlg::onReturn()
{
    setDirection(1);
}

void nvkVerteilerStutzenlDlg::onMedium()
{
    const int chosen = m_media.GetCurSel();
    if (chosen >= 0 && chosen < static_cast<int>(m_mediumValues.size())) m_current->medium = m_mediumValues[chosen];
}

void nvkVerteilerStutzenlDlg::onDn()
{
    if (m_dns.GetCurSel() >= 0) m_current->dn = numberOf(comboText(m_dns));
}

void nvkVerteilerStutzenlDlg::onKind()
{
    if (m_kinds.GetCurSel() >= 0) m_current->connection = m_kinds.GetCurSel() + 1;
}

void nvkVerteilerStutzenlDlg::onPn()
{
    if (m_pns.GetCurSel() >= 0) m_current->pn = numberOf(comboText(m_pns));
}

void nvkVerteilerStutzenlDlg::onMinHeightKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kMinHeight, kMinHeightRule, m_current->minHeight, L"%.0f");
}

// True while a design field still holds the text showDesignAid put there. The kill-focus handlers
// then leave the exact stored value alone. A field that has not been filled yet counts as changed.
bool nvkVerteilerStutzenlDlg::designShownStill(int editId) const
{
    const auto shown = m_designShown.find(editId);
    return shown != m_designShown.end() && manifoldDialogs::showsStill(*this, editId, shown->second);
}

void nvkVerteilerStutzenlDlg::onSpreadKillFocus()
{
    if (designShownStill(kSpread)) return;
    manifoldDialogs::readTypedNumber(*this, kSpread, kSpreadRule, m_current->spread);
    showDesignAid();
}

void nvkVerteilerStutzenlDlg::onPowerKillFocus()
{
    if (designShownStill(kPower)) return;
    // The field is in kW, the nozzle in W. If the input is refused, the stored power stays and
    // showDesignAid puts it back into the field.
    double kilowatt = m_current->power / 1000;
    if (manifoldDialogs::readTypedNumber(*this, kPower, kPowerRule, kilowatt)) m_current->power = kilowatt * 1000;
    showDesignAid();
}

// The reverse of showDesignAid: the flow itself is not stored, just the power that follows from
// it. The factor converts the typed unit to m3/h, so at 20 K a flow of 4.3 m3/h gives 20 * 1.163 *
// 4.3 * 1000 = 100018 W. An input of 0 is ignored and the former flow is shown again.
void nvkVerteilerStutzenlDlg::takeFlow(int editId, double factor)
{
    // A flow gives the power through the spread; without a spread it cannot.
    if (designShownStill(editId)) return;
    double flow = 0.0;
    if (manifoldDialogs::readTypedNumber(*this, editId, kFlowRule, flow) && flow != 0.0) {
        if (std::fabs(m_current->spread) <= kTolerance)
            AfxMessageBox(nvkTubeplanText(L"Bitte geben Sie zunächst eine Spreizung vor.").c_str(), MB_OK | MB_ICONINFORMATION);
        else
            m_current->power = m_current->spread * kHeatCapacity * factor * flow * 1000;
    }
    showDesignAid();
}

void nvkVerteilerStutzenlDlg::onFlowPerHourKillFocus()
{
    takeFlow(kFlowPerHour, 1.0);
}

void nvkVerteilerStutzenlDlg::onFlowPerSecondKillFocus()
{
    takeFlow(kFlowPerSecond, 3.6);
}

void nvkVerteilerStutzenlDlg::onVelocityKillFocus()
{
    if (designShownStill(kVelocity)) return;
    manifoldDialogs::readTypedNumber(*this, kVelocity, kVelocityRule, m_current->velocity);
    showDesignAid();
}

void nvkVerteilerStutzenlDlg::onOwnMaterial()
{
    m_current->ownPartsSet = IsDlgButtonChecked(kOwnMaterial) == BST_CHECKED ? 1 : 0;
    fillMaterials(0);
}

void nvkVerteilerStutzenlDlg::onMaker()
{
    // Mode 1, since mode 0 would set the list back to the maker of the current parts set.
    fillMaterials(1);
}

void nvkVerteilerStutzenlDlg::onMaterial()
{
    const int chosen = m_materials.GetCurSel();
    if (chosen >= 0 && chosen < static_cast<int>(m_materialValues.size())) m_current->partsSet = m_materialValues[chosen];
}

BOOL nvkVerteilerStutzenlDlg::PreTranslateMessage(MSG* message)
{
    // Must run before the base class, whose dialog key handling would turn Enter into a press of
    // the default OK button.
    manifoldDialogs::enterMovesOn(message);
    return CDialogExt::PreTranslateMessage(message);
}

// The one place where the caller's nozzle is changed. DN and spread of the upper nozzle, whichever
// tab is open, become the defaults for the next new nozzle.
void nvkVerteilerStutzenlDlg::OnOK()
{
    m_edited->copyFrom(*m_working);
    lastDn() = m_working->dn;
    lastSpread() = m_working->spread;
    EndDialog(IDOK);
}

// ---- List dialogs --------------------------------------------------------------------------

std::vector<std::wstring> verteilerStutzenLabels(nvkVerteilerAufbau& setUp, bool pairs)
{
    // The position of a label is its meaning to the list dialog: without pairs row i is nozzle i,
    // with pairs row p stands for nozzles 2p and 2p + 1. Pairs count just for two-chamber beams.
    std::vector<std::wstring> labels;
    const int n = setUp.getAnzahlStutzen();
    const bool twoChamber = setUp.hasBalkenTyp() && isTwoChamber(setUp.balkenTyp()->kind);
    auto direction = [&](int i, bool second) {
        const bool back = setUp.getStutzen(i, false)->returnFlag != 0;
        const wchar_t* format = back ? (second ? L"@Rücklauf@/%i-RL" : L"@Rücklauf@%i-RL")
                                     : (second ? L"@Vorlauf@/%i-VL" : L"@Vorlauf@%i-VL");
        return sformat(nvkTubeplanText(format).c_str(), i + 1);
    };
    if (twoChamber && pairs) {
        // An odd last nozzle gets a row of its own: three nozzles give two rows, the first for
        // nozzles 1 and 2, the second for nozzle 3.
        for (int p = 0; 2 * p < n; ++p) {
            std::wstring label = direction(2 * p, false);
            if (2 * p + 1 < n) label += direction(2 * p + 1, true);
            labels.push_back(label);
        }
    } else {
        for (int i = 0; i < n; ++i)
            labels.push_back(twoChamber ? direction(i, false)
                                        : sformat(nvkTubeplanText(L"Stutzen %i").c_str(), i + 1));
    }
    return labels;
}

BEGIN_MESSAGE_MAP(nvkVerteilerStutzenListDlg, CDialogExt)
    ON_BN_CLICKED(kPairs, onPairs)
END_MESSAGE_MAP()

namespace {

unsigned listTemplate(nvkVerteilerStutzenListDlg::Mode mode)
{
    switch (mode) {
    case nvkVerteilerStutzenListDlg::kDelete: return manifoldDialogs::kStutzenDelTemplateId;
    case nvkVerteilerStutzenListDlg::kInsert: return manifoldDialogs::kStutzenInsertTemplateId;
    case nvkVerteilerStutzenListDlg::kCopy: return manifoldDialogs::kStutzenCopyTemplateId;
    default: return manifoldDialogs::kStutzenMoveTemplateId;
    }
}

}  // namespace

nvkVerteilerStutzenListDlg::nvkVerteilerStutzenListDlg(CWnd* parent, Mode mode, nvkVerteilerAufbau* setUp)
    : CDialogExt(listTemplate(mode), parent), m_mode(mode), m_setUp(setUp)
{
}

// Reads the check box itself, so it can be used only while the dialog window exists.
bool nvkVerteilerStutzenListDlg::pairs() const
{
    return IsDlgButtonChecked(kPairs) == BST_CHECKED;
}

BOOL nvkVerteilerStutzenListDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8074000 + static_cast<UINT>(m_mode) * 0x100, nvkTubeplanTranslation());
    // With no beam type or no nozzles there is nothing to choose from, so the dialog closes as
    // cancelled.
    if (!m_setUp->hasBalkenTyp() || m_setUp->getAnzahlStutzen() == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The box has to be set before fill, which reads it to choose between single and pair labels.
    // On other beams it is cleared and locked, so that rows and nozzles match one to one.
    if (isTwoChamber(m_setUp->balkenTyp()->kind)) {
        CheckDlgButton(kPairs, BST_CHECKED);
    } else {
        CheckDlgButton(kPairs, BST_UNCHECKED);
        GetDlgItem(kPairs)->EnableWindow(FALSE);
    }
    fill();
    return TRUE;
}

// Serves all four modes: a list the template does not contain is skipped. Copy and move add an end
// row as the last target and select it; OnOK recognises it by that last position.
void nvkVerteilerStutzenListDlg::fill()
{
    const std::vector<std::wstring> labels = verteilerStutzenLabels(*m_setUp, pairs());
    for (int id : {kSource, kTarget}) {
        auto* list = static_cast<CListBox*>(GetDlgItem(id));
        if (!list) continue;
        list->ResetContent();
        for (const std::wstring& label : labels) list->AddString(label.c_str());
        if (id == kTarget && (m_mode == kCopy || m_mode == kMove)) {
            list->AddString(nvkTubeplanText(L"Ende").c_str());
            list->SetCurSel(list->GetCount() - 1);
        } else {
            list->SetCurSel(0);
        }
    }
}

// The rows change meaning with the box, so the lists are filled and selected anew: row 2 is nozzle
// 3 singly, but nozzles 5 and 6 as a pair.
void nvkVerteilerStutzenListDlg::onPairs()
{
    fill();
}

// Applies the chosen action directly to the set-up. If a needed row is not selected, it returns
// without EndDialog and the dialog stays open.
void nvkVerteilerStutzenListDlg::OnOK()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    const bool pair = pairs();
    auto chosen = [this](int id) {
        auto* list = static_cast<CListBox*>(GetDlgItem(id));
        return list ? list->GetCurSel() : -1;
    };
    // Taken before any change; copy and move use this count as the end position for both nozzles
    // of a pair.
    const int n = setUp.getAnzahlStutzen();
    switch (m_mode) {
    case kDelete: {
        const int s = chosen(kSource);
        if (s < 0) return;
        if (pair) {
            setUp.deleteStutzen(2 * s);
            // After the first deletion the second nozzle of the pair has moved up to the same
            // index. The check covers a lone last nozzle: of five, row 2 deletes index 4, and with
            // four left nothing more is deleted.
            if (2 * s < setUp.getAnzahlStutzen()) setUp.deleteStutzen(2 * s);
        } else {
            setUp.deleteStutzen(s);
        }
        if (setUp.getAnzahlStutzen() > 0) setUp.update(0);
        break;
    }
    case kInsert: {
        const int s = chosen(kTarget);
        if (s < 0) return;
        // Row s of the pair list begins at nozzle 2s, so a new pair starts at an even index and
        // does not split an existing one.
        m_insertedAt = pair ? 2 * s : s;
        m_insertedPair = pair;
        setUp.insertStutzen(m_insertedAt);
        if (pair) setUp.insertStutzen(m_insertedAt + 1);
        break;
    }
    case kCopy:
    case kMove: {
        const int s = chosen(kSource), t = chosen(kTarget);
        if (s < 0 || t < 0) return;
        auto* targets = static_cast<CListBox*>(GetDlgItem(kTarget));
        const bool end = t == targets->GetCount() - 1;
        CWaitCursor wait;
        if (!pair) {
            const int position = end ? n : t;
            if (m_mode == kCopy) setUp.copyStutzen(s, position);
            else setUp.moveStutzen(s, position);
        } else {
            const int i = 2 * s;
            const int j = end ? n : std::min(2 * t, n);
            if (m_mode == kCopy) {
                setUp.copyStutzen(i, j);
                // The first copy, inserted at or before the pair, pushes the pair's second
                // nozzle two places on; inserted after it, one.
                if (i < n - 1) setUp.copyStutzen(j <= i ? i + 2 : i + 1, j + 1);
            } else {
                setUp.moveStutzen(i, j);
                // Moving forwards, the first nozzle leaves a gap that the second fills, so the
                // same call is repeated: A B C D E F with the pair at 0 moved before 4 becomes B C
                // D A E F, then C D A B E F. Moving backwards, the second nozzle is still at i + 1
                // and goes behind the first.
                if (i < n - 1) {
                    if (j < i) setUp.moveStutzen(i + 1, j + 1);
                    else setUp.moveStutzen(i, j);
                }
            }
        }
        // Update runs just when nozzles remain; the check matches the one after deleting.
        if (setUp.getAnzahlStutzen() > 0) setUp.update(0);
        break;
    }
    }
    EndDialog(IDOK);
}

// ---- Templates -----------------------------------------------------------------------------

namespace {

DlgTemplate nozzleTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = manifoldDialogs::kStutzenTemplateId;
    t.caption = L"Stutzen - Daten";
    t.cx = 248;
    t.cy = 322;
    // The tab control is merely a strip 14 units high: both tabs share the fields below it, which
    // showCurrent reloads. WS_GROUP on the flow button starts the radio group. The material list
    // is owner-drawn with variable height for its two-line entries, and CBS_HASSTRINGS keeps their
    // text readable through GetLBText.
    t.items = {
        {kTab, K::TabControl, 7, 7, 234, 14},
        {kActive, K::CheckBox, 14, 28, 100, 10, L"Stutzen Aktiv"},
        {-1, K::Label, 14, 44, 60, 8, L"Bezeichnung "},
        {kName, K::Edit, 80, 42, 154, 12},
        {kFlow, K::RadioButton, 80, 58, 60, 10, L"Vorlauf", WS_GROUP},
        {kReturn, K::RadioButton, 150, 58, 60, 10, L"Rücklauf"},
        {-1, K::Label, 14, 74, 60, 8, L"Medium"},
        {kMedium, K::DropDownList, 80, 72, 154, 80},
        {-1, K::Label, 14, 90, 60, 8, L"Dimension"},
        {kDn, K::DropDownList, 80, 88, 70, 120},
        {-1, K::Label, 14, 106, 60, 8, L"Typ"},
        {kKind, K::DropDownList, 80, 104, 154, 80},
        {-1, K::Label, 14, 122, 60, 8, L"Druckstufe"},
        {kPn, K::DropDownList, 80, 120, 70, 80},
        {-1, K::Label, 14, 138, 60, 8, L"Mindesthöhe"},
        {kMinHeight, K::Edit, 80, 136, 50, 12},
        {-1, K::Label, 134, 138, 24, 8, L"[mm]"},
        {-1, K::GroupBox, 7, 154, 234, 86, L"Auslegungshilfe"},
        {-1, K::Label, 14, 168, 70, 8, L"Spreizung"},
        {kSpread, K::Edit, 90, 166, 50, 12},
        {-1, K::Label, 144, 168, 30, 8, L"[K]"},
        {-1, K::Label, 14, 182, 70, 8, L"Leistung"},
        {kPower, K::Edit, 90, 180, 50, 12},
        {-1, K::Label, 144, 182, 30, 8, L"[kW]"},
        {-1, K::Label, 14, 196, 70, 8, L"Volumenstrom"},
        {kFlowPerHour, K::Edit, 90, 194, 50, 12},
        {-1, K::Label, 144, 196, 30, 8, L"[m3/h]"},
        {kFlowPerSecond, K::Edit, 176, 194, 40, 12},
        {-1, K::Label, 220, 196, 18, 8, L"[l/s]"},
        {-1, K::Label, 14, 210, 70, 8, L"Geschwindigkeit"},
        {kVelocity, K::Edit, 90, 208, 50, 12},
        {-1, K::Label, 144, 210, 30, 8, L"[m/s]"},
        {kRequired, K::Label, 14, 226, 220, 8},
        {kOwnMaterial, K::CheckBox, 14, 246, 220, 10, L"abweichendes Material für Stutzen-Aufbau"},
        {-1, K::Label, 14, 262, 60, 8, L"Hersteller"},
        {kMaker, K::DropDownList, 80, 260, 154, 80},
        {-1, K::Label, 14, 278, 60, 8, L"Material"},
        {kMaterial, K::DropDownList, 80, 276, 154, 80, L"", CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS},
        {IDOK, K::DefPushButton, 130, 302, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 191, 302, 50, 14, L"Abbrechen"},
    };
    return t;
}

// Builds the list dialogs from one layout. One list needs a width of 120; two need 200, as the
// second starts at 7 + 96 = 103 and ends at 193. The buttons are placed from the right edge, so
// they fit both widths.
DlgTemplate listTemplateOf(unsigned id, const wchar_t* caption, const wchar_t* pairText, bool source, bool target)
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = source && target ? 200 : 120;
    t.cy = 170;
    t.items.push_back({kPairs, K::CheckBox, 7, 7, 150, 10, pairText});
    int x = 7;
    if (source) {
        t.items.push_back({-1, K::Label, x, 22, 90, 8, L"Stutzen"});
        t.items.push_back({kSource, K::ListBox, x, 32, 90, 110, L"", WS_VSCROLL});
        x += 96;
    }
    if (target) {
        t.items.push_back({-1, K::Label, x, 22, 90, 8, L"vor Stutzen"});
        t.items.push_back({kTarget, K::ListBox, x, 32, 90, 110, L"", WS_VSCROLL});
    }
    t.items.push_back({IDOK, K::DefPushButton, t.cx - 114, 150, 50, 14, L"OK"});
    t.items.push_back({IDCANCEL, K::PushButton, t.cx - 57, 150, 50, 14, L"Abbrechen"});
    return t;
}

}  // namespace

// Gathers the templates under the ids the dialog constructors pass to their base class. The source
// and target flags must suit OnOK: delete reads the source list, insert the target, copy and move
// both.
std::vector<DlgTemplate> manifoldNozzleDialogTemplates()
{
    return {
        nozzleTemplate(),
        listTemplateOf(manifoldDialogs::kStutzenDelTemplateId, L"Stutzen löschen", L"Stutzenpaar löschen", true, false),
        listTemplateOf(manifoldDialogs::kStutzenInsertTemplateId, L"Stutzen einfügen", L"Stutzenpaar einfügen", false,
                       true),
        listTemplateOf(manifoldDialogs::kStutzenCopyTemplateId, L"Stutzen kopieren", L"Stutzenpaar kopieren", true, true),
        listTemplateOf(manifoldDialogs::kStutzenMoveTemplateId, L"Stutzen verschieben", L"Stutzenpaar verschieben", true,
                       true),
    };
}
