// The vessel pages: type, design, pressure and description; the round vessel's materials, DN,
// heights and feet; the rectangular vessel's sizes and feet.
#include <cmath>
#include <cwchar>

#include "AcDbObjectPointer.h"
#include "CNorvakBehaelter.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehDialogIds.h"
#include "nvkBehPropPages.h"
#include "nvkBehaelterKataloge.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "nvkVesselLimits.h"
#include "sformat.h"

using namespace behIds;

namespace {

using vesselLimits::kMaxFeet;
using vesselLimits::kMaxLength;
using vesselLimits::kMaxPressure;

// Limits for lengths that may be zero, such as the height above the floor or the distance between
// feet.
const nvkNumberRule kLength{0.0, kMaxLength};
// Sizes the vessel cannot exist without use this rule. Its extra flag sets it apart from kLength,
// which takes zero.
const nvkNumberRule kPositiveLength{0.0, kMaxLength, true};
const nvkNumberRule kFootSize{0.0, vesselLimits::kMaxFootSize, true};
const nvkNumberRule kFeet{0.0, kMaxFeet};

std::wstring pnText(double pressure)
{
    return sformat(nvkTubeplanText(L"PN %.20g").c_str(), pressure);
}

std::wstring countText(int count)
{
    return sformat(L"%d", count);
}

// Without a selection the index is -1 and no entry can be read, so the result is an empty text.
// Handlers that must not act on an empty text test GetCurSel first.
std::wstring entryText(const CComboBox& list)
{
    CString text;
    if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), text);
    return text.str();
}

// The order is fixed: showValues and onFussForm of both vessel pages take index 0 as square
// (fussForm 1) and index 1 as round (fussForm 0).
void fillFootShapes(CComboBox& list)
{
    list.ResetContent();
    list.AddString(nvkTubeplanText(L"@Behälterfußform@Vierkant").c_str());
    list.AddString(nvkTubeplanText(L"@Behälterfußform@Rund").c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Main page

BEGIN_MESSAGE_MAP(nvkBehMainPropDlg, nvkBehPage)
    ON_CBN_SELCHANGE(kTyp, onTyp)
    ON_CBN_SELCHANGE(kAusfuehrung, onAusfuehrung)
    ON_CBN_SELCHANGE(kDruck, onDruckChosen)
    ON_CBN_KILLFOCUS(kDruck, onDruckLeft)
    ON_EN_KILLFOCUS(kPascal, onPascalLeft)
    ON_EN_KILLFOCUS(kBeschreibung, onBeschreibungLeft)
END_MESSAGE_MAP()

nvkBehMainPropDlg::nvkBehMainPropDlg(nvKBehBauMainDlg* dialog) : nvkBehPage(kBehMainPage, dialog) {}

void nvkBehMainPropDlg::DoDataExchange(CDataExchange* exchange)
{
    // The exchange runs again on later loads, but a control may be attached to its window only
    // once. The three lists are attached together, so m_typ's handle answers for them all.
    if (!m_typ.GetSafeHwnd()) {
        DDX_Control(exchange, kTyp, m_typ);
        DDX_Control(exchange, kAusfuehrung, m_ausfuehrung);
        DDX_Control(exchange, kDruck, m_druck);
    }
    nvkBehPage::DoDataExchange(exchange);
}

BOOL nvkBehMainPropDlg::OnInitDialog()
{
    // The base call comes first because the lists must be attached to their windows before entries
    // can be added.
    nvkBehPage::OnInitDialog();
    m_typ.ResetContent();
    m_typ.AddString(nvkTubeplanText(L"Rundbehälter").c_str());
    m_typ.AddString(nvkTubeplanText(L"Rechteckbehälter").c_str());
    return TRUE;
}

int nvkBehMainPropDlg::multiLineField() const
{
    return kBeschreibung;
}

// Refills the lists that depend on the vessel: the design list on its form, the pressure list on
// its parts set. The type list never changes and is filled once in OnInitDialog.
void nvkBehMainPropDlg::fillLists()
{
    m_ausfuehrung.ResetContent();
    // Form 1 is the rectangular vessel. It has no standing or lying design, so the list stays
    // empty and disabled.
    if (m_vessel.form == 1) {
        m_ausfuehrung.EnableWindow(FALSE);
    } else {
        m_ausfuehrung.EnableWindow(TRUE);
        m_ausfuehrung.AddString(nvkTubeplanText(L"stehend").c_str());
        m_ausfuehrung.AddString(nvkTubeplanText(L"liegend").c_str());
    }
    // ResetContent drops the selection, so the chosen text is kept here and looked up again among
    // the new entries.
    std::wstring remembered;
    if (m_druck.IsWindowVisible() && m_druck.GetCurSel() >= 0) remembered = entryText(m_druck);
    m_druck.ResetContent();
    std::vector<double> suggestions;
    // The pointer object closes the parts set when the function ends. If the set cannot be opened
    // there are no suggestions, and the pressure can still be typed.
    AcDbObjectPointer<nvkPartsSet> set(m_vessel.teileSatz, AcDb::kForRead);
    if (set.openStatus() == Acad::eOk) set->getPnSuggestionArray(suggestions);
    for (double pn : suggestions) m_druck.AddString(pnText(pn).c_str());
    // If the new parts set lacks the remembered pressure, the search returns -1, and selecting -1
    // clears the selection.
    if (!remembered.empty()) m_druck.SetCurSel(m_druck.FindStringExact(-1, remembered.c_str()));
}

void nvkBehMainPropDlg::showValues()
{
    m_typ.SetCurSel(m_vessel.form == 1 ? 1 : 0);
    // The list order differs from the stored values: lage 2 (standing) is entry 0 and lage 1
    // (lying) is entry 1. Any other value selects nothing.
    if (m_vessel.form != 1) m_ausfuehrung.SetCurSel(m_vessel.lage == 2 ? 0 : m_vessel.lage == 1 ? 1 : -1);
    showText(kDruck, pnText(m_vessel.druck));
    // The same pressure in pascal, 100000 to the bar: 16 bar is shown as 1600000. Both fields come
    // from druck, so a change in one shows up in the other after loadControls.
    showLength(kPascal, m_vessel.druck * 100000.0);
    showText(kBeschreibung, m_vessel.beschreibung);
}

// The form decides far more than this page shows, so the whole dialog is loaded again, not just
// the values here.
void nvkBehMainPropDlg::onTyp()
{
    if (m_filling || m_typ.GetCurSel() < 0) return;
    m_vessel.setForm(m_typ.GetCurSel() == 0 ? 0 : 1);
    m_dialog->loadControls();
}

void nvkBehMainPropDlg::onAusfuehrung()
{
    if (m_filling || m_ausfuehrung.GetCurSel() < 0) return;
    // Reverses the mapping of showValues: entry 0 stores 2 for standing, entry 1 stores 1 for
    // lying.
    m_vessel.setLage(m_ausfuehrung.GetCurSel() == 0 ? 2 : 1);
    m_dialog->loadControls();
}

void nvkBehMainPropDlg::onDruckChosen()
{
    if (m_filling || m_druck.GetCurSel() < 0) return;
    // The entry reads like "PN 16"; numberOfText drops the letters and yields 16.
    m_vessel.setDruck(behpage::numberOfText(entryText(m_druck)));
    m_dialog->loadControls();
}

// Shared by the bar and the pascal field. The factor is the number of field units in one bar; it
// scales the upper limit on the way in and divides the typed value on the way out.
void nvkBehMainPropDlg::takePressure(int id, double factor)
{
    std::wstring text;
    if (m_filling || !changedText(id, text)) return;
    // The pressure is typed in the unit of the field; the record holds bar.
    nvkNumberRule rule{0.0, kMaxPressure * factor};
    // The pressure field shows its value with letters, as in "PN 16", so an edited text may still
    // carry them. That is why this rule does not use the default reading.
    rule.read = nvkNumberRead::kDigits;
    double typed = 0.0;
    switch (nvkCheckNumber(text, rule, typed)) {
    case nvkNumberCheck::kTaken:
        break;
    case nvkNumberCheck::kNoNumber:
        refuse(id, nvkTubeplanText(L"Bitte geben Sie eine Zahl ein."));
        return;
    case nvkNumberCheck::kOutOfRange: {
        // The limits are named in bar for both fields, since the record's limit kMaxPressure is in
        // bar.
        std::wstring buffer = sformat(nvkTubeplanText(L"Bitte geben Sie einen Druck von %g bis %g bar ein.").c_str(), 0.0,
                      kMaxPressure);
        refuse(id, buffer);
        return;
    }
    }
    // 250000 typed as pascal gives 250000 / 100000 = 2.5 bar; the bar field passes 1.0 and keeps
    // its number.
    const double pressure = typed / factor;
    m_vessel.setDruck(pressure);
    m_dialog->loadControls();
}

void nvkBehMainPropDlg::onDruckLeft()
{
    takePressure(kDruck, 1.0);
}

void nvkBehMainPropDlg::onPascalLeft()
{
    takePressure(kPascal, 100000.0);
}

void nvkBehMainPropDlg::onBeschreibungLeft()
{
    std::wstring text;
    if (m_filling || !changedText(kBeschreibung, text)) return;
    m_vessel.beschreibung = text;
    // Nothing shows the field again here, so the remembered text is updated by hand. Otherwise the
    // next loss of focus would compare against the old text and take the description as changed
    // again.
    m_shown[kBeschreibung] = text;
}

// ---------------------------------------------------------------------------------------------
// Round vessel page

BEGIN_MESSAGE_MAP(nvkRoundBehPropDlg, nvkBehPage)
    ON_CBN_SELCHANGE(kMatKoerper, onMatKoerper)
    ON_CBN_SELCHANGE(kMatDeckel, onMatDeckel)
    ON_CBN_SELCHANGE(kMatBoden, onMatBoden)
    ON_CBN_SELCHANGE(kNennweite, onNennweite)
    ON_EN_KILLFOCUS(kHoehe1, onHoehe1)
    ON_EN_KILLFOCUS(kHoehe2, onHoehe2)
    ON_EN_KILLFOCUS(kHoehe3, onHoehe3)
    ON_CBN_SELCHANGE(kFussForm, onFussForm)
    ON_EN_KILLFOCUS(kFussAnzahl, onFussAnzahl)
    ON_EN_KILLFOCUS(kFussAbstandX, onAbstandX)
    ON_EN_KILLFOCUS(kFussAbstandY, onAbstandY)
    ON_EN_KILLFOCUS(kFussBreite, onBreite)
    ON_EN_KILLFOCUS(kFussTiefe, onTiefe)
END_MESSAGE_MAP()

nvkRoundBehPropDlg::nvkRoundBehPropDlg(nvKBehBauMainDlg* dialog) : nvkBehPage(kRoundPage, dialog) {}

void nvkRoundBehPropDlg::DoDataExchange(CDataExchange* exchange)
{
    if (!m_matKoerper.GetSafeHwnd()) {
        DDX_Control(exchange, kMatKoerper, m_matKoerper);
        DDX_Control(exchange, kMatDeckel, m_matDeckel);
        DDX_Control(exchange, kMatBoden, m_matBoden);
        DDX_Control(exchange, kNennweite, m_nennweite);
        DDX_Control(exchange, kFussForm, m_fussForm);
    }
    nvkBehPage::DoDataExchange(exchange);
}

BOOL nvkRoundBehPropDlg::OnInitDialog()
{
    nvkBehPage::OnInitDialog();
    // The two foot shapes do not depend on the vessel, so they are filled once here and not in
    // fillLists.
    fillFootShapes(m_fussForm);
    return TRUE;
}

// Asks the vessel anew for its catalogue texts on each reload. Lid and bottom offer the same
// catalogue list, and the shared vector is emptied between calls so that no entry carries over
// from the list before.
void nvkRoundBehPropDlg::fillLists()
{
    std::vector<std::wstring> texts;
    m_vessel.getRohrKatalogListe(texts);
    behpage::fill(m_matKoerper, texts);
    texts.clear();
    m_vessel.getBodenKatalogListe(texts);
    behpage::fill(m_matDeckel, texts);
    behpage::fill(m_matBoden, texts);
    texts.clear();
    m_vessel.getNennweitenListe(texts);
    behpage::fill(m_nennweite, texts);
}

// Shows the record and adapts the page to the design: captions, the total height, the foot depth
// and the foot distances are switched by lage, fussForm and fussAnzahl. Handlers whose change
// affects these switches must come back here.
void nvkRoundBehPropDlg::showValues()
{
    selectEntry(m_matKoerper, m_vessel.getRohrKatalogText(), false);
    selectEntry(m_matDeckel, m_vessel.getBodenKatalogText(true), false);
    selectEntry(m_matBoden, m_vessel.getBodenKatalogText(false), false);
    selectEntry(m_nennweite, vesselcatalogue::dnText(m_vessel.nennweite), true);

    // A lying vessel has only an axis height and a length, so its captions change and the total
    // height is emptied and disabled.
    const bool lying = m_vessel.lage == 1;
    SetDlgItemText(kHoehe1Caption, nvkTubeplanText(lying ? L"Höhe über Boden [H]" : L"Höhe über Boden [H1]").c_str());
    SetDlgItemText(kHoehe2Caption, nvkTubeplanText(lying ? L"Behälterlänge [L]" : L"Behälterhöhe [H2]").c_str());
    SetDlgItemText(kHoehe3Caption, lying ? L"" : nvkTubeplanText(L"Gesamthöhe [H]").c_str());
    showLength(kHoehe1, m_vessel.hoeheUeberBoden);
    showLength(kHoehe2, m_vessel.hoehe);
    if (lying) showEmpty(kHoehe3);
    else showLength(kHoehe3, m_vessel.hoeheUeberBoden + m_vessel.hoehe);
    EnableWindows(lying ? FALSE : TRUE, kHoehe3, 0);

    // Only a square foot has a depth besides its width; for a round one the depth field is emptied
    // and disabled.
    const bool square = m_vessel.fussForm == 1;
    m_fussForm.SetCurSel(square ? 0 : 1);
    showText(kFussAnzahl, countText(m_vessel.fussAnzahl));
    showLength(kFussBreite, m_vessel.fussBreite);
    if (square) showLength(kFussTiefe, m_vessel.fussTiefe);
    else showEmpty(kFussTiefe);
    EnableWindows(square ? TRUE : FALSE, kFussTiefe, 0);

    // Works out how many foot distances the design needs. Fewer than two feet need none and two
    // need one. Standing, four feet need two distances (X and Y) and other counts from three up
    // need one. Lying, an even count such as 4 or 6 needs two, an odd one such as 3 or 5 needs
    // one.
    const int n = m_vessel.fussAnzahl;
    int spans = -1;  // a design the rule does not know leaves both fields as they are
    if (n < 2) spans = 0;
    else if (n == 2) spans = 1;
    else if (m_vessel.lage == 2) spans = n == 4 ? 2 : 1;
    else if (m_vessel.lage == 1) spans = n % 2 == 0 ? 2 : 1;
    if (spans < 0) return;
    if (spans >= 1) showLength(kFussAbstandX, m_vessel.fussAbstandX);
    else showEmpty(kFussAbstandX);
    if (spans >= 2) showLength(kFussAbstandY, m_vessel.fussAbstandY);
    else showEmpty(kFussAbstandY);
    EnableWindows(spans >= 1 ? TRUE : FALSE, kFussAbstandX, 0);
    EnableWindows(spans >= 2 ? TRUE : FALSE, kFussAbstandY, 0);
}

// The record is changed first, then the preview is rebuilt. The reload asks for the lists again,
// because the choices on offer come from the vessel that has just changed.
void nvkRoundBehPropDlg::onMatKoerper()
{
    if (m_filling) return;
    m_vessel.setRohrKatalogByText(entryText(m_matKoerper));
    m_dialog->updateView(1);
    reload();
}

// The flag true addresses the lid; onMatBoden passes false for the bottom, which is chosen from
// the same catalogue list.
void nvkRoundBehPropDlg::onMatDeckel()
{
    if (m_filling) return;
    m_vessel.setBodenKatalogByText(true, entryText(m_matDeckel));
    m_dialog->updateView(1);
    reload();
}

void nvkRoundBehPropDlg::onMatBoden()
{
    if (m_filling) return;
    m_vessel.setBodenKatalogByText(false, entryText(m_matBoden));
    m_dialog->updateView(1);
    reload();
}

void nvkRoundBehPropDlg::onNennweite()
{
    if (m_filling || m_nennweite.GetCurSel() < 0) return;
    // Turns an entry such as "DN 500" into 500. With three feet and no distance set, the ring
    // below becomes 0.7 * 500 = 350. The rounding to ten decimals removes the floating-point
    // remainder, and a distance already given is kept.
    const double dn = behpage::numberOfText(entryText(m_nennweite));
    m_vessel.setNennweite(dn);
    // Three feet stand on a ring: a ring not given yet starts at 0.7 DN.
    if (m_vessel.fussAnzahl == 3 && m_vessel.fussAbstandX == 0.0)
        m_vessel.fussAbstandX = std::round(0.7 * dn * 1e10) / 1e10;
    m_dialog->updateView(1);
    showValues();
}

void nvkRoundBehPropDlg::onHoehe1()
{
    // A lying vessel's height is that of its axis: below its radius the shell would reach
    // down into the floor.
    nvkNumberRule range = kLength;
    // With DN 1000 a lying vessel's axis must be at least 500 above the floor; a standing vessel
    // may start at 0.
    if (m_vessel.isLying()) range.lowest = m_vessel.nennweite / 2.0;
    takeLength(kHoehe1, m_vessel.hoeheUeberBoden, range, true);
}

void nvkRoundBehPropDlg::onHoehe2()
{
    // The values are shown again because the total height is derived from this one.
    takeLength(kHoehe2, m_vessel.hoehe, kPositiveLength, true);
}

// The total height is not stored. The entry is converted back into the vessel's own height, and
// the height above the floor stays: with 500 above the floor, a total of 2500 stores 2000.
void nvkRoundBehPropDlg::onHoehe3()
{
    double value = 0.0;
    // The total height must leave a vessel above the floor height.
    const nvkNumberRule range{m_vessel.hoeheUeberBoden, m_vessel.hoeheUeberBoden + kMaxLength, true};
    if (m_filling || !changedNumber(kHoehe3, range, value)) return;
    m_vessel.hoehe = value - m_vessel.hoeheUeberBoden;
    m_dialog->updateView(1);
    showValues();
}

void nvkRoundBehPropDlg::onFussForm()
{
    if (m_filling || m_fussForm.GetCurSel() < 0) return;
    // Entry 0 is square and stored as 1, entry 1 is round and stored as 0. Showing the values
    // again switches the depth field.
    m_vessel.fussForm = m_fussForm.GetCurSel() == 0 ? 1 : 0;
    m_dialog->updateView(1);
    showValues();
}

void nvkRoundBehPropDlg::onFussAnzahl()
{
    double value = 0.0;
    if (m_filling || !changedNumber(kFussAnzahl, kFeet, value)) return;
    // Feet are whole, so a typed 3.7 becomes 3. The reload then enables the foot distances that
    // the new count needs.
    m_vessel.fussAnzahl = static_cast<int>(std::trunc(value));
    m_dialog->updateView(1);
    reload();
}

void nvkRoundBehPropDlg::onAbstandX()
{
    // No other field on this page is derived from the foot distances or foot sizes, so they
    // refresh the preview without showing the values again.
    takeLength(kFussAbstandX, m_vessel.fussAbstandX, kLength, false);
}

void nvkRoundBehPropDlg::onAbstandY()
{
    takeLength(kFussAbstandY, m_vessel.fussAbstandY, kLength, false);
}

void nvkRoundBehPropDlg::onBreite()
{
    takeLength(kFussBreite, m_vessel.fussBreite, kFootSize, false);
}

void nvkRoundBehPropDlg::onTiefe()
{
    takeLength(kFussTiefe, m_vessel.fussTiefe, kFootSize, false);
}

// ---------------------------------------------------------------------------------------------
// Rectangular vessel page

BEGIN_MESSAGE_MAP(nvkRectBehPropDlg, nvkBehPage)
    ON_EN_KILLFOCUS(kBreite, onBreite)
    ON_EN_KILLFOCUS(kHoehe2, onHoehe)
    ON_EN_KILLFOCUS(kTiefe, onTiefe)
    ON_EN_KILLFOCUS(kHoehe1, onHoeheUeberBoden)
    ON_EN_KILLFOCUS(kGesamt, onGesamt)
    ON_CBN_SELCHANGE(kFussForm, onFussForm)
    ON_EN_KILLFOCUS(kFussAnzahl, onAnzahlX)
    ON_EN_KILLFOCUS(kFussAnzahlY, onAnzahlY)
    ON_EN_KILLFOCUS(kFussAbstandX, onAbstandX)
    ON_EN_KILLFOCUS(kFussAbstandY, onAbstandY)
    ON_EN_KILLFOCUS(kFussBreite, onFussBreite)
    ON_EN_KILLFOCUS(kFussTiefe, onFussTiefe)
END_MESSAGE_MAP()

nvkRectBehPropDlg::nvkRectBehPropDlg(nvKBehBauMainDlg* dialog) : nvkBehPage(kRectPage, dialog) {}

void nvkRectBehPropDlg::DoDataExchange(CDataExchange* exchange)
{
    // This page has one list to attach, again only on the first exchange.
    if (!m_fussForm.GetSafeHwnd()) DDX_Control(exchange, kFussForm, m_fussForm);
    nvkBehPage::DoDataExchange(exchange);
}

BOOL nvkRectBehPropDlg::OnInitDialog()
{
    nvkBehPage::OnInitDialog();
    fillFootShapes(m_fussForm);
    return TRUE;
}

// Unlike on the round page, feet are counted separately along X and Y and both distances stay
// enabled. Only the foot depth depends on the foot shape.
void nvkRectBehPropDlg::showValues()
{
    showLength(kBreite, m_vessel.breite);
    showLength(kHoehe2, m_vessel.hoehe);
    showLength(kTiefe, m_vessel.tiefe);
    showLength(kHoehe1, m_vessel.hoeheUeberBoden);
    // Derived and never stored: 500 above the floor and a height of 1500 show 2000. onGesamt
    // reverses this sum.
    showLength(kGesamt, m_vessel.hoeheUeberBoden + m_vessel.hoehe);
    const bool square = m_vessel.fussForm == 1;
    m_fussForm.SetCurSel(square ? 0 : 1);
    showText(kFussAnzahl, countText(m_vessel.fussAnzahlX));
    showText(kFussAnzahlY, countText(m_vessel.fussAnzahlY));
    showLength(kFussAbstandX, m_vessel.fussAbstandX);
    showLength(kFussAbstandY, m_vessel.fussAbstandY);
    showLength(kFussBreite, m_vessel.fussBreite);
    if (square) showLength(kFussTiefe, m_vessel.fussTiefe);
    else showEmpty(kFussTiefe);
    EnableWindows(square ? TRUE : FALSE, kFussTiefe, 0);
}

void nvkRectBehPropDlg::onBreite()
{
    takeLength(kBreite, m_vessel.breite, kPositiveLength, true);
}

void nvkRectBehPropDlg::onHoehe()
{
    takeLength(kHoehe2, m_vessel.hoehe, kPositiveLength, true);
}

void nvkRectBehPropDlg::onTiefe()
{
    takeLength(kTiefe, m_vessel.tiefe, kPositiveLength, true);
}

void nvkRectBehPropDlg::onHoeheUeberBoden()
{
    // The height above the floor may be zero here, since a rectangular vessel has no axis to keep
    // above the floor. The total height changes with it and is shown again.
    takeLength(kHoehe1, m_vessel.hoeheUeberBoden, kLength, true);
}

void nvkRectBehPropDlg::onGesamt()
{
    double value = 0.0;
    // The entry must lie above the height over the floor, so that the difference stored as the
    // vessel's height stays positive.
    const nvkNumberRule range{m_vessel.hoeheUeberBoden, m_vessel.hoeheUeberBoden + kMaxLength, true};
    if (m_filling || !changedNumber(kGesamt, range, value)) return;
    // With 500 above the floor, an entry of 2200 gives a vessel height of 1700.
    m_vessel.hoehe = value - m_vessel.hoeheUeberBoden;
    m_dialog->updateView(1);
    showValues();
}

void nvkRectBehPropDlg::onFussForm()
{
    if (m_filling || m_fussForm.GetCurSel() < 0) return;
    m_vessel.fussForm = m_fussForm.GetCurSel() == 0 ? 1 : 0;
    m_dialog->updateView(1);
    showValues();
}

// Only the preview depends on the number of feet on this page; no other field is switched or
// derived from it, so the values are not shown again. The count is cut to a whole number.
void nvkRectBehPropDlg::onAnzahlX()
{
    double value = 0.0;
    if (m_filling || !changedNumber(kFussAnzahl, kFeet, value)) return;
    m_vessel.fussAnzahlX = static_cast<int>(std::trunc(value));
    m_dialog->updateView(1);
}

void nvkRectBehPropDlg::onAnzahlY()
{
    double value = 0.0;
    if (m_filling || !changedNumber(kFussAnzahlY, kFeet, value)) return;
    m_vessel.fussAnzahlY = static_cast<int>(std::trunc(value));
    m_dialog->updateView(1);
}

void nvkRectBehPropDlg::onAbstandX()
{
    takeLength(kFussAbstandX, m_vessel.fussAbstandX, kLength, false);
}

void nvkRectBehPropDlg::onAbstandY()
{
    takeLength(kFussAbstandY, m_vessel.fussAbstandY, kLength, false);
}

void nvkRectBehPropDlg::onFussBreite()
{
    takeLength(kFussBreite, m_vessel.fussBreite, kFootSize, false);
}

void nvkRectBehPropDlg::onFussTiefe()
{
    takeLength(kFussTiefe, m_vessel.fussTiefe, kFootSize, false);
}
