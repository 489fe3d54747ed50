/*
 * Runs the dialog for a manifold's beam on a private copy, m_working, so the set-up's own beam is
 * written in OnOK and nowhere else here. The change handlers store a choice in that copy and then
 * call refreshType or refreshMaterial, which rebuild the dependent lists and information fields
 * from it. These refreshes can also write back, because a value the new list no longer offers is
 * replaced by one it does. Numbers go into the copy when an edit loses the focus. Levels and
 * nozzles are read from the set-up itself for the height, power and flow.
 */
#include "nvkVerteilerBalkenlDlg.h"

#include <algorithm>

#include "CButton.h"
#include "CToolTipCtrl.h"
#include "CTranslationManager.h"
#include "TubeplanDialogSupport.h"
#include "nvkCatalogManager.h"
#include "nvkManifoldLimits.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerDialogSupport.h"
#include "nvkVerteilerKataloge.h"
#include "sformat.h"

using manifoldDialogs::NumberRule;
using manifoldDialogs::numberText;
using tubeplanDialogs::text;

namespace {

// kAxisMode and kClearMode have to stay neighbours with nothing else between them:
// CheckRadioButton clears the whole id range from the first to the last before it sets one button.
constexpr int kTypes = 4001, kDimensions = 4002, kConsoleHeight = 4003, kConsoleCount = 4004,
              kTotalHeight = 4005, kMaterials = 4006, kMakers = 4007, kPns = 4008, kPascal = 4009,
              kAxisMode = 4010, kClearMode = 4011, kAxisDistance = 4012, kClearDistance = 4013,
              kFlowTemperature = 4014, kReturnTemperature = 4015, kPressure = 4016, kInsulation = 4017,
              kInsulationThickness = 4018, kDescription = 4019, kPower = 4020, kFlowPerHour = 4021,
              kFlowPerSecond = 4022;

// What a planner may type: a console up to 5 m high, up to 100 consoles, distances up to
// 10 m, temperatures of heating and cooling water, pressures up to 100 bar, insulation up
// to 500 mm.
constexpr NumberRule kConsoleHeightRule{manifoldLimits::kConsoleHeight.lowest, manifoldLimits::kConsoleHeight.highest, false, L"mm"};
// The rules take the lowest value, the highest value, a flag and the unit. The flag is true for
// the two numbers shown without decimals by an integer format, consoleCount and
// insulationThickness.
constexpr NumberRule kConsoleCountRule{manifoldLimits::kConsoleCount.lowest, manifoldLimits::kConsoleCount.highest, true, L""};
constexpr NumberRule kAxisDistanceRule{manifoldLimits::kAxisDistance.lowest, manifoldLimits::kAxisDistance.highest, false, L"mm"};
constexpr NumberRule kClearDistanceRule{manifoldLimits::kClearDistance.lowest, manifoldLimits::kClearDistance.highest, false, L"mm"};
// Flow and return temperature share this rule, and each is checked alone. The dialog does not
// compare the two with each other.
constexpr NumberRule kTemperatureRule{manifoldLimits::kTemperature.lowest, manifoldLimits::kTemperature.highest, false, L"°C"};
constexpr NumberRule kPressureRule{manifoldLimits::kOperatingPressure.lowest, manifoldLimits::kOperatingPressure.highest, false, L"bar"};
constexpr NumberRule kInsulationRule{manifoldLimits::kInsulationThickness.lowest, manifoldLimits::kInsulationThickness.highest, true, L"mm"};

// These kinds are treated differently in two places: showTotalHeight takes their own height
// instead of the nominal size, and showPowerAndFlow counts one side of the nozzles instead of the
// sum.
bool isTwoChamber(int kind)
{
    return kind == nvkVerteilerBalkenDaten::kSinusBogen || kind == nvkVerteilerBalkenDaten::kSinus;
}

// CB_ERR is negative, so a combo without a selection gives an empty string here instead of an
// invalid GetLBText call.
CString comboText(const CComboBox& combo, int index)
{
    CString entry;
    if (index >= 0) combo.GetLBText(index, entry);
    return entry;
}

}  // namespace

// Edits are read on EN_KILLFOCUS, so a half-typed number is not checked and the SetDlgItemText
// calls of the refresh methods do not trigger the handlers. SetCurSel sends no CBN_SELCHANGE
// either, so a refresh can select entries without starting another one.
BEGIN_MESSAGE_MAP(nvkVerteilerBalkenlDlg, CDialogExt)
    ON_CBN_SELCHANGE(kTypes, onTypeChanged)
    ON_CBN_SELCHANGE(kDimensions, onDimensionChanged)
    ON_CBN_SELCHANGE(kMakers, onMakerChanged)
    ON_CBN_SELCHANGE(kMaterials, onMaterialChanged)
    ON_CBN_SELCHANGE(kPns, onPnChanged)
    ON_CBN_SELCHANGE(kInsulation, onInsulationChanged)
    ON_BN_CLICKED(kAxisMode, onAxisMode)
    ON_BN_CLICKED(kClearMode, onClearMode)
    ON_EN_KILLFOCUS(kConsoleHeight, onConsoleHeightKillFocus)
    ON_EN_KILLFOCUS(kConsoleCount, onConsoleCountKillFocus)
    ON_EN_KILLFOCUS(kAxisDistance, onAxisDistanceKillFocus)
    ON_EN_KILLFOCUS(kClearDistance, onClearDistanceKillFocus)
    ON_EN_KILLFOCUS(kFlowTemperature, onFlowTemperatureKillFocus)
    ON_EN_KILLFOCUS(kReturnTemperature, onReturnTemperatureKillFocus)
    ON_EN_KILLFOCUS(kPressure, onPressureKillFocus)
    ON_EN_KILLFOCUS(kInsulationThickness, onInsulationThicknessKillFocus)
END_MESSAGE_MAP()

nvkVerteilerBalkenlDlg::nvkVerteilerBalkenlDlg(CWnd* parent, nvkVerteilerAufbau* setUp)
    : CDialogExt(manifoldDialogs::kBalkenTemplateId, parent), m_setUp(setUp), m_target(setUp->getBalken()),
      m_working(std::make_unique<nvkVerteilerBalken>())
{
    // The defaults come first and the target's values are laid over them. From here on the
    // controls are filled from m_working, not from m_target.
    m_working->setDefaults();
    m_working->copyFrom(*m_target);
}

// Defined here and not in the header, because the header only forward-declares nvkVerteilerBalken
// and the unique_ptr needs the complete type to delete it.
nvkVerteilerBalkenlDlg::~nvkVerteilerBalkenlDlg() = default;

void nvkVerteilerBalkenlDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // The controls are bound in the first exchange; a later one finds m_types attached and leaves
    // the bindings as they are.
    if (m_types.GetSafeHwnd()) return;
    DDX_Control(exchange, kTypes, m_types);
    DDX_Control(exchange, kDimensions, m_dimensions);
    DDX_Control(exchange, kMaterials, m_materials);
    DDX_Control(exchange, kMakers, m_makers);
    DDX_Control(exchange, kPns, m_pns);
    DDX_Control(exchange, kInsulation, m_insulation);
}

// An id without a control in the dialog gives an empty string.
CString nvkVerteilerBalkenlDlg::shownText(int id) const
{
    CString shown;
    if (const CWnd* control = GetDlgItem(id)) control->GetWindowText(shown);
    return shown;
}

BOOL nvkVerteilerBalkenlDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8070000, nvkTubeplanTranslation());
    CWaitCursor wait;
    // These three lists show entries of two lines. The height of the closed field is measured from
    // a two-line sample, so it follows the font instead of a fixed number.
    for (CDblComboBox* combo : {&m_materials, &m_types, &m_insulation}) {
        combo->setLineCount(2);
        combo->setSelectionFieldHeight(combo->measureItemHeight(L"erste Zeile\nzweite Zeile"));
    }
    // Several types can share a translated name and differ only in their selectionLabel. The name
    // is listed once here, and refreshType offers the labels in the dimension list.
    for (const auto& type : getVerteilerTypen()) {
        const std::wstring name = translatedTypeName(*type);
        if (m_types.FindStringExact(-1, name.c_str()) == CB_ERR) m_types.AddString(name.c_str());
    }
    for (const auto& set : getVerteilerMaterialSets())
        if (m_makers.FindStringExact(-1, set->maker.c_str()) == CB_ERR) m_makers.AddString(set->maker.c_str());
    const int neutral = m_makers.FindStringExact(-1, text(L"Neutral").c_str());
    m_makers.SetCurSel(neutral != CB_ERR ? neutral : 0);

    const nvkVerteilerBalken& beam = *m_working;
    SetDlgItemText(kConsoleHeight, numberText(L"%.0f", beam.consoleHeight).c_str());
    // By the printf rules "%.i" prints a count of 4 as "4" but a count of 0 as nothing, so no
    // consoles appear as an empty field.
    SetDlgItemText(kConsoleCount, numberText(L"%.i", beam.consoleCount).c_str());
    SetDlgItemText(kFlowTemperature, numberText(L"%.0f", beam.flowTemperature).c_str());
    SetDlgItemText(kReturnTemperature, numberText(L"%.0f", beam.returnTemperature).c_str());
    SetDlgItemText(kPressure, numberText(L"%.1f", beam.operatingPressure).c_str());
    SetDlgItemText(kInsulationThickness, numberText(L"%d", beam.insulationThickness).c_str());
    // refreshType runs before refreshMaterial because it can give the beam another type through
    // setTyp, and the material lists must be built from the beam as it is after that.
    refreshType();
    refreshMaterial(0);
    return TRUE;
}

std::wstring nvkVerteilerBalkenlDlg::chosenTypeName() const
{
    return comboText(m_types, m_types.GetCurSel()).GetString();
}

// Shows the beam's type and rebuilds what hangs on it: the dimensions, the distance fields, the
// description, height, power and insulation. It is not a pure display step, since the type found
// for the shown name and dimension is stored in the beam. The two radio button handlers call it as
// well, to switch the read-only state of the distance fields.
void nvkVerteilerBalkenlDlg::refreshType()
{
    nvkVerteilerBalken& beam = *m_working;
    const nvkVerteilerBalkenDaten* type = beam.type ? beam.type : getDefaultVerteilerTyp();
    // A type whose name is not in the list falls back to the first entry, and the lookup further
    // down then makes the beam follow that entry.
    int chosen = m_types.FindStringExact(-1, translatedTypeName(*type).c_str());
    if (chosen == CB_ERR) chosen = 0;
    if (m_types.GetCount() > 0) {
        m_types.SetCurSel(chosen);
        const std::wstring name = chosenTypeName();
        m_dimensions.ResetContent();
        for (const auto& candidate : getVerteilerTypen())
            if (translatedTypeName(*candidate) == name &&
                m_dimensions.FindStringExact(-1, candidate->selectionLabel.c_str()) == CB_ERR)
                m_dimensions.AddString(candidate->selectionLabel.c_str());
        // The label of the old type is selected again if the list has it, otherwise the first
        // dimension is taken.
        int label = m_dimensions.FindStringExact(-1, type->selectionLabel.c_str());
        m_dimensions.SetCurSel(label == CB_ERR ? 0 : label);
        const nvkVerteilerBalkenDaten* found =
            findVerteilerTyp(name, comboText(m_dimensions, m_dimensions.GetCurSel()).GetString());
        // A beam without a type takes the first one's distances and parts set; one with a type
        // only follows the name it shows.
        if (found && beam.type == getDefaultVerteilerTyp()) beam.setTyp(found);
        else if (found) beam.type = found;
    }
    // Read again, because the block above may have changed beam.type and the fields below must
    // describe the new one.
    type = beam.type ? beam.type : getDefaultVerteilerTyp();

    auto* axis = static_cast<CEdit*>(GetDlgItem(kAxisDistance));
    auto* clear = static_cast<CEdit*>(GetDlgItem(kClearDistance));
    // With a fixed pitch the axis field shows the nozzlePitch of the type and the clear distance
    // stays blank. This branch changes only the display: axisDistance, clearDistance and
    // distanceMode of the beam are not written, which is why the kill-focus handlers of both
    // fields return early for such a type.
    if (type->fixedPitch) {
        EnableWindows(FALSE, kAxisMode, kClearMode, 0);
        CheckRadioButton(kAxisMode, kClearMode, kAxisMode);
        axis->SetReadOnly(TRUE);
        SetDlgItemText(kAxisDistance, numberText(L"%.0f", type->nozzlePitch).c_str());
        SetDlgItemText(kClearDistance, L"");
    } else {
        EnableWindows(TRUE, kAxisMode, kClearMode, 0);
        // Just one of the two distances can be typed, the one the mode names. The other stays
        // visible but read-only.
        const bool clearMode = beam.distanceMode == nvkVerteilerBalken::kClearDistance;
        CheckRadioButton(kAxisMode, kClearMode, clearMode ? kClearMode : kAxisMode);
        axis->SetReadOnly(clearMode ? TRUE : FALSE);
        clear->SetReadOnly(clearMode ? FALSE : TRUE);
        SetDlgItemText(kAxisDistance, numberText(L"%.0f", beam.axisDistance).c_str());
        SetDlgItemText(kClearDistance, numberText(L"%.0f", beam.clearDistance).c_str());
    }
    SetDlgItemText(kDescription,
                   CTranslationManager::GetInstance()->GetDataText(type->description, nvkTubeplanTranslation()).c_str());
    showTotalHeight();
    showPowerAndFlow();
    // The order matters: fillAccessories fills in missing short texts of the type's accessories,
    // and fillInsulation copies those accessories and lists them by that text.
    fillAccessories();
    fillInsulation();
}

// Adds the console height, the beam and the spindle height of each level. With consoles of 500, a
// nominal size of 200 and two levels of 800 and 700 the field shows 2200. Only the first two come
// from the working copy; the levels are read from the set-up.
void nvkVerteilerBalkenlDlg::showTotalHeight()
{
    const nvkVerteilerBalken& beam = *m_working;
    const nvkVerteilerBalkenDaten* type = beam.type ? beam.type : getDefaultVerteilerTyp();
    double height = beam.consoleHeight + (isTwoChamber(type->kind) ? type->height : type->nominalSize);
    for (int level = 0; level < m_setUp->getAnzahlEbenen(); ++level) height += m_setUp->getSpindelHoehe(level);
    SetDlgItemText(kTotalHeight, numberText(L"%.0f", height).c_str());
}

// Sums the nozzle powers and derives the volume flow from the sum and one temperature spread. The
// powers are in watts, as the division by 1000 for the kW field shows.
void nvkVerteilerBalkenlDlg::showPowerAndFlow()
{
    const nvkVerteilerBalkenDaten* type = m_working->type ? m_working->type : getDefaultVerteilerTyp();
    double all = 0.0, even = 0.0, odd = 0.0, spread = 0.0, largestDn = 0.0;
    for (int i = 0; i < m_setUp->getAnzahlStutzen(); ++i) {
        const nvkVerteilerStutzen& nozzle = *m_setUp->getStutzen(i, false);
        all += nozzle.power;
        (i % 2 == 0 ? even : odd) += nozzle.power;
        // The spread is taken from the nozzle with the largest dn. The comparison is strict, so
        // among equal sizes the first one counts.
        if (nozzle.dn > largestDn) {
            largestDn = nozzle.dn;
            spread = nozzle.spread;
        }
    }
    // Flow and return chambers of a two-chamber beam carry the same water: the larger side counts.
    const double power = isTwoChamber(type->kind) ? std::max(even, odd) : all;
    SetDlgItemText(kPower, numberText(L"%.0f", power / 1000).c_str());
    // The spread is a divisor below. It is zero without nozzles, or when the largest nozzle has
    // none, and then both flow fields show a dash while the power stays visible.
    if (spread == 0.0) {
        SetDlgItemText(kFlowPerHour, L"-");
        SetDlgItemText(kFlowPerSecond, L"-");
        return;
    }
    // With 50000 W and a spread of 20, k is 23.26 and the flow is 50000 / 23.26 / 1000 = 2.15
    // m3/h. One m3/h is 1 / 3.6 l/s, so the second field shows 0.597.
    const double k = 1.163 * spread;
    SetDlgItemText(kFlowPerHour, numberText(L"%.2f", power / k / 1000).c_str());
    SetDlgItemText(kFlowPerSecond, numberText(L"%.3f", power / (k * 3.6) / 1000).c_str());
}

// Gives the beam its own copies of the type's accessories. A beam that already has accessories
// keeps them, so repeated calls from refreshType do not add them twice.
void nvkVerteilerBalkenlDlg::fillAccessories()
{
    nvkVerteilerBalken& beam = *m_working;
    if (!beam.accessories.empty() || !beam.type) return;
    for (const auto& accessory : beam.type->accessories) {
        // The text is stored in the type's own accessory, so once it is filled the catalogue
        // search is skipped. An article the catalogue does not know is shown by its article
        // number. This comes before the insulation test so that insulation entries get a text too.
        if (accessory->shortText.empty()) {
            const nvkCatalogProduct* product =
                nvkDtCatalogManager::getDtInstance()->findProduct(accessory->catalogue, accessory->article);
            accessory->shortText = product ? product->getKtext() : accessory->article;
        }
        if (!accessory->insulation) beam.accessories.push_back(std::make_unique<CnvkVerteilerZubehoer>(*accessory));
    }
}

// Rebuilds the offers of the type, selects the one that matches the beam's insulation by article
// and passes the selection back to the beam.
void nvkVerteilerBalkenlDlg::fillInsulation()
{
    nvkVerteilerBalken& beam = *m_working;
    // The list is emptied before m_offers, because its entries hold raw pointers to the copies
    // kept there.
    m_insulation.ResetContent();
    m_offers.clear();
    const nvkVerteilerBalkenDaten* type = beam.type;
    if (type)
        for (const auto& accessory : type->accessories)
            if (accessory->insulation) m_offers.push_back(std::make_unique<CnvkVerteilerZubehoer>(*accessory));
    int chosen = -1;
    for (const auto& offer : m_offers) {
        const int entry = m_insulation.AddString(offer->shortText.c_str());
        m_insulation.SetItemDataPtr(entry, offer.get());
        if (chosen < 0 && beam.insulation && offer->article == beam.insulation->article) chosen = entry;
    }
    // The entry for no insulation carries a null pointer, so the code that reads the item data
    // needs no special case for it.
    const int none = m_insulation.AddString(text(L"ohne Isolierung").c_str());
    m_insulation.SetItemDataPtr(none, nullptr);
    // The thickness can be typed when the beam has no type or the type has an empty accessory
    // list; otherwise the field is disabled.
    GetDlgItem(kInsulationThickness)->EnableWindow(!type || type->accessories.empty() ? TRUE : FALSE);
    // Three cases: a beam without insulation selects the entry for none, a matching article
    // selects its offer, and an insulation this type does not offer is replaced by entry 0. There
    // is at least one entry, since the one for none has just been added.
    if (!beam.insulation) chosen = none;
    else if (chosen < 0) chosen = 0;
    m_insulation.SetCurSel(chosen);
    beam.setInsulation(static_cast<const CnvkVerteilerZubehoer*>(m_insulation.GetItemDataPtr(chosen)));
    // Written after setInsulation, so that the field shows the thickness the beam holds after the
    // call.
    SetDlgItemText(kInsulationThickness, numberText(L"%d", beam.insulationThickness).c_str());
}

// Rebuilds the chain maker, material, pressure stage from a given step on: level 0 starts with the
// maker, 1 with the materials, 2 with the pressure stages. A handler passes the step after its own
// list, so the user's choice is not reset by its own refresh.
void nvkVerteilerBalkenlDlg::refreshMaterial(int level)
{
    nvkVerteilerBalken& beam = *m_working;
    const nvkVerteilerMaterialSetListe& sets = getVerteilerMaterialSets();
    const nvkVerteilerMaterialSet* set = findMaterialSetByName(beam.partsSet);
    // A parts set name that is not found is replaced by the first set, whatever the level, so the
    // steps below have a set to work with unless there are none at all.
    if (!set && !sets.empty()) {
        set = sets.front().get();
        beam.partsSet = set->partsSet;
    }
    if (level <= 0 && m_makers.GetCount() > 0) {
        const int maker = set ? m_makers.FindStringExact(-1, set->maker.c_str()) : CB_ERR;
        m_makers.SetCurSel(maker == CB_ERR ? 0 : maker);
    }
    if (level <= 1) {
        const std::wstring maker = comboText(m_makers, m_makers.GetCurSel()).GetString();
        // The entry "Alle" lets the materials of each maker through; a material that several
        // makers offer is still listed once.
        const bool all = maker == text(L"Alle");
        m_materials.ResetContent();
        for (const auto& candidate : sets)
            if ((all || candidate->maker == maker) && m_materials.FindStringExact(-1, candidate->material.c_str()) == CB_ERR)
                m_materials.AddString(candidate->material.c_str());
        const int material = set ? m_materials.FindStringExact(-1, set->material.c_str()) : CB_ERR;
        if (material != CB_ERR) {
            m_materials.SetCurSel(material);
        } else if (m_materials.GetCount() > 0) {
            // The maker does not offer the current material: the first one is selected and the
            // parts set of the beam follows, because the pressure stages below are fetched for
            // beam.partsSet.
            m_materials.SetCurSel(0);
            if (const nvkVerteilerMaterialSet* found =
                    findMaterialSet(comboText(m_materials, 0).GetString(), maker))
                beam.partsSet = found->partsSet;
        }
    }
    if (level <= 2) {
        std::vector<double> pns;
        m_setUp->getPnListe(pns, beam.partsSet);
        m_pns.ResetContent();
        int chosen = CB_ERR;
        for (double pn : pns) {
            const int entry = m_pns.AddString(sformat(text(L"PN %-.7g").c_str(), pn).c_str());
            if (chosen == CB_ERR && pn == beam.nozzlePn) chosen = entry;
        }
        // A parts set without pressure stages leaves the list empty and nozzlePn as it was.
        if (pns.empty()) {
            SetDlgItemText(kPascal, L"");
            return;
        }
        // The beam's stage is not among those of the parts set, so the first entry is taken and
        // its number is read back out of the shown text.
        if (chosen == CB_ERR) {
            chosen = 0;
            beam.nozzlePn = tubeplanDialogs::numberIn(comboText(m_pns, 0));
        }
        m_pns.SetCurSel(chosen);
        // One bar is 100000 Pa, so PN 16 shows 1600000.
        SetDlgItemText(kPascal, numberText(L"%.0f", beam.nozzlePn * 100000).c_str());
    }
}

void nvkVerteilerBalkenlDlg::onTypeChanged()
{
    const std::wstring name = chosenTypeName();
    // The dimension list still holds the labels of the previous type here. The shown label is
    // tried first, so the new type keeps the same dimension where it has one.
    const std::wstring label = comboText(m_dimensions, m_dimensions.GetCurSel()).GetString();
    const nvkVerteilerBalkenDaten* type = findVerteilerTyp(name, label);
    if (!type) type = findVerteilerTyp(name, L"");
    // With no match at all the beam is left unchanged and nothing is refreshed.
    if (!type) return;
    m_working->setTyp(type);
    refreshType();
    refreshMaterial(0);
}

void nvkVerteilerBalkenlDlg::onDimensionChanged()
{
    const nvkVerteilerBalkenDaten* type =
        findVerteilerTyp(chosenTypeName(), comboText(m_dimensions, m_dimensions.GetCurSel()).GetString());
    if (!type) return;
    m_working->setTyp(type);
    refreshType();
    refreshMaterial(0);
}

void nvkVerteilerBalkenlDlg::onMakerChanged()
{
    refreshMaterial(1);
}

void nvkVerteilerBalkenlDlg::onMaterialChanged()
{
    const std::wstring material = comboText(m_materials, m_materials.GetCurSel()).GetString();
    const std::wstring maker = comboText(m_makers, m_makers.GetCurSel()).GetString();
    if (const nvkVerteilerMaterialSet* set = findMaterialSet(material, maker)) m_working->partsSet = set->partsSet;
    refreshMaterial(2);
}

void nvkVerteilerBalkenlDlg::onPnChanged()
{
    const int chosen = m_pns.GetCurSel();
    if (chosen < 0) return;
    m_working->nozzlePn = tubeplanDialogs::numberIn(comboText(m_pns, chosen));
    SetDlgItemText(kPascal, numberText(L"%.0f", m_working->nozzlePn * 100000).c_str());
}

// Clicking the button takes the focus from the edit first, so a typed distance has been read
// before refreshType rewrites both fields from the beam. The same holds for onClearMode.
void nvkVerteilerBalkenlDlg::onAxisMode()
{
    m_working->distanceMode = nvkVerteilerBalken::kAxisDistance;
    refreshType();
}

void nvkVerteilerBalkenlDlg::onClearMode()
{
    m_working->distanceMode = nvkVerteilerBalken::kClearDistance;
    refreshType();
}

void nvkVerteilerBalkenlDlg::onInsulationChanged()
{
    // The pointer behind the entry is one of the copies in m_offers, or null for the entry without
    // insulation.
    const int chosen = m_insulation.GetCurSel();
    if (chosen < 0) return;
    m_working->setInsulation(static_cast<const CnvkVerteilerZubehoer*>(m_insulation.GetItemDataPtr(chosen)));
}

void nvkVerteilerBalkenlDlg::onConsoleHeightKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kConsoleHeight, kConsoleHeightRule, m_working->consoleHeight, L"%.0f");
    // The console height is a summand of the total height, so that field has to be computed again.
    showTotalHeight();
}

void nvkVerteilerBalkenlDlg::onConsoleCountKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kConsoleCount, kConsoleCountRule, m_working->consoleCount, L"%.i");
}

void nvkVerteilerBalkenlDlg::onAxisDistanceKillFocus()
{
    const nvkVerteilerBalkenDaten* type = m_working->type;
    // The field shows the pitch of the type here, not the distance of the beam; reading it would
    // overwrite axisDistance with the pitch.
    if (type && type->fixedPitch) return;
    manifoldDialogs::readEditNumber(*this, kAxisDistance, kAxisDistanceRule, m_working->axisDistance, L"%.0f");
}

void nvkVerteilerBalkenlDlg::onClearDistanceKillFocus()
{
    const nvkVerteilerBalkenDaten* type = m_working->type;
    if (type && type->fixedPitch) return;
    manifoldDialogs::readEditNumber(*this, kClearDistance, kClearDistanceRule, m_working->clearDistance, L"%.0f");
}

void nvkVerteilerBalkenlDlg::onFlowTemperatureKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kFlowTemperature, kTemperatureRule, m_working->flowTemperature, L"%.0f");
}

void nvkVerteilerBalkenlDlg::onReturnTemperatureKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kReturnTemperature, kTemperatureRule, m_working->returnTemperature,
                                    L"%.0f");
}

void nvkVerteilerBalkenlDlg::onPressureKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kPressure, kPressureRule, m_working->operatingPressure, L"%.1f");
}

void nvkVerteilerBalkenlDlg::onInsulationThicknessKillFocus()
{
    manifoldDialogs::readEditNumber(*this, kInsulationThickness, kInsulationRule, m_working->insulationThickness,
                                    L"%d");
}

BOOL nvkVerteilerBalkenlDlg::PreTranslateMessage(MSG* message)
{
    // The helper gets the message before the base class does. It returns nothing, so the message
    // goes on to the normal dialog handling in whatever form the helper leaves it.
    manifoldDialogs::enterMovesOn(message);
    return CDialogExt::PreTranslateMessage(message);
}

void nvkVerteilerBalkenlDlg::OnOK()
{
    // The controls are not read again: what the handlers have stored in m_working is what the
    // set-up receives. The base class OnOK is not called, so EndDialog has to close the dialog
    // here.
    m_target->copyFrom(*m_working);
    EndDialog(IDOK);
}

// Describes the window in code instead of a resource. The id must be the one the constructor
// passes to the base class, and items with the id -1 are never addressed by the dialog code.
DlgTemplate manifoldBeamDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = manifoldDialogs::kBalkenTemplateId;
    t.caption = L"Verteiler - Daten";
    t.cx = 350;
    t.cy = 300;
    // The three owner-drawn lists need CBS_HASSTRINGS, because FindStringExact and GetLBText work
    // on their texts. WS_GROUP on the first radio button starts the group that the second one
    // joins.
    t.items = {
        {-1, K::GroupBox, 7, 4, 170, 78, L"Verteiler"},
        {kTypes, K::DropDownList, 14, 16, 156, 80, L"", CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS},
        {-1, K::Label, 14, 42, 146, 8, L"Abmessung"},
        {kDimensions, K::DropDownList, 14, 52, 156, 80},
        {-1, K::GroupBox, 7, 86, 170, 62, L"Standkonsolen"},
        {-1, K::Label, 14, 100, 40, 8, L"Höhe"},
        {kConsoleHeight, K::Edit, 60, 98, 50, 12},
        {-1, K::Label, 114, 100, 24, 8, L"[mm]"},
        {-1, K::Label, 14, 116, 40, 8, L"Anzahl"},
        {kConsoleCount, K::Edit, 60, 114, 50, 12},
        {-1, K::Label, 14, 132, 124, 8, L"aktuelle Verteiler-Gesamthöhe :"},
        {kTotalHeight, K::Label, 138, 132, 18, 8, L"", SS_RIGHT},
        {-1, K::Label, 157, 132, 18, 8, L"[mm]"},
        {-1, K::GroupBox, 183, 4, 160, 78, L"Material"},
        {-1, K::Label, 190, 16, 60, 8, L"Hersteller"},
        {kMakers, K::DropDownList, 190, 26, 146, 80},
        {-1, K::Label, 190, 42, 60, 8, L"Material"},
        {kMaterials, K::DropDownList, 190, 52, 146, 80, L"", CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS},
        {-1, K::GroupBox, 183, 86, 160, 62, L"Stutzen"},
        {-1, K::Label, 190, 98, 146, 8, L"Nenndruckstufe der Verteilerstutzen"},
        {kPns, K::DropDownList, 190, 108, 56, 80},
        {-1, K::Label, 250, 110, 8, 8, L"="},
        {kPascal, K::Edit, 260, 108, 44, 12, L"", ES_READONLY},
        {-1, K::Label, 306, 110, 30, 8, L"Pascal"},
        {kAxisMode, K::RadioButton, 190, 124, 72, 10, L"Achsenabstand", WS_GROUP},
        {kAxisDistance, K::Edit, 264, 122, 40, 12},
        {kClearMode, K::RadioButton, 190, 135, 72, 10, L"lichter Abstand"},
        {kClearDistance, K::Edit, 264, 134, 40, 12},
        {-1, K::Label, 306, 124, 24, 8, L"[mm]"},
        {-1, K::GroupBox, 7, 152, 170, 62, L"Betrieb"},
        {-1, K::Label, 14, 164, 80, 8, L"Vorlauftemperatur"},
        {kFlowTemperature, K::Edit, 96, 162, 40, 12},
        {-1, K::Label, 140, 164, 24, 8, L"[°C]"},
        {-1, K::Label, 14, 180, 80, 8, L"Rücklauftemperatur"},
        {kReturnTemperature, K::Edit, 96, 178, 40, 12},
        {-1, K::Label, 140, 180, 24, 8, L"[°C]"},
        {-1, K::Label, 14, 196, 80, 8, L"Betriebsdruck"},
        {kPressure, K::Edit, 96, 194, 40, 12},
        {-1, K::Label, 140, 196, 24, 8, L"[bar]"},
        {-1, K::GroupBox, 183, 152, 160, 62, L"Isolierung"},
        {kInsulation, K::DropDownList, 190, 164, 146, 80, L"", CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS},
        {-1, K::Label, 190, 196, 68, 8, L"Isolierung Dicke"},
        {kInsulationThickness, K::Edit, 260, 194, 44, 12},
        {-1, K::Label, 306, 196, 24, 8, L"[mm]"},
        {-1, K::GroupBox, 7, 218, 336, 58, L"Information"},
        {kDescription, K::Label, 14, 230, 186, 40},
        {-1, K::Label, 204, 230, 60, 8, L"Leistung"},
        {kPower, K::Label, 266, 230, 36, 8, L"", SS_RIGHT},
        {-1, K::Label, 306, 230, 30, 8, L"[kW]"},
        {-1, K::Label, 204, 244, 60, 8, L"Volumenstrom"},
        {kFlowPerHour, K::Label, 266, 244, 36, 8, L"", SS_RIGHT},
        {-1, K::Label, 306, 244, 30, 8, L"[m3/h]"},
        {kFlowPerSecond, K::Label, 266, 256, 36, 8, L"", SS_RIGHT},
        {-1, K::Label, 306, 256, 30, 8, L"[l/s]"},
        {IDOK, K::DefPushButton, 236, 280, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 293, 280, 50, 14, L"Abbrechen"},
    };
    return t;
}
