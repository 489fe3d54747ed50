/*
 * Lets the user choose a rigid pipe set with an operating pressure and a flexible pipe set, each
 * through a maker list that narrows a material list. Opening the dialog loads the listed parts
 * sets, finds the makers that offer hoses and fills the lists from maker to material to pressure.
 * A change in one list refills those below it and may replace the chosen set. Combo entries carry
 * positions in the shared set lists as item data, so list and entries must be filled together. OK
 * compares the pressure with the offered stages and remembers set and pressure.
 */
#include "PipesRohrnetzMaterialDlg.h"

#include "nvkTubeplanLimits.h"

#include <algorithm>
#include <cfloat>

#include "AcDbObjectPointer.h"
#include "CToolTipCtrl.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogSupport.h"
#include "nvkDialogPipeServices.h"
#include "WinMessageBox.h"
#include "nvkGewerkeManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"

using tubeplanDialogs::text;

namespace {
// Item data of entries that stand for no set or maker. Read back as a signed number it is -1,
// which cannot be mistaken for a list position.
constexpr DWORD_PTR kPlaceholder = static_cast<DWORD_PTR>(-1);

// Gives -1 both when nothing is selected and when the placeholder is, so callers need a single
// test before using the result as an index.
int selectedData(const CComboBox& list)
{
    const int selection = list.GetCurSel();
    return selection < 0 ? -1 : static_cast<int>(static_cast<INT_PTR>(list.GetItemData(selection)));
}

// Takes the entry by reference and keeps the id in it, so a second call for the same entry returns
// that id without reading the file again.
AcDbObjectId loadIfNeeded(partsSetInfo& info)
{
    if (info.id.isNull()) info.id = nvkPartsSetsManager::instance()->loadPartsSetFromFile(info.filePath);
    return info.id;
}

// An empty name means "all makers": entry 0 is the "Alle" line, and no selection is treated the
// same way. fillList turns it into the pattern that matches everything.
std::wstring selectedMaker(const CComboBox& list)
{
    const int selection = list.GetCurSel();
    if (selection <= 0) return std::wstring();
    CString name;
    list.GetLBText(selection, name);
    return name.GetString();
}
}  // namespace

// The pressure box 3144 has two handlers because its value can come from the list or from typing;
// the other boxes only offer a choice.
BEGIN_MESSAGE_MAP(PipesRohrnetzMaterialDlg, CDialogExt)
    ON_CBN_SELCHANGE(3071, onRigidMakerChanged)
    ON_CBN_SELCHANGE(3143, onRigidMaterialChanged)
    ON_CBN_SELCHANGE(3144, onPressureChanged)
    ON_CBN_KILLFOCUS(3144, onPressureKillFocus)
    ON_CBN_SELCHANGE(3073, onFlexibleMakerChanged)
    ON_CBN_SELCHANGE(3072, onFlexibleMaterialChanged)
END_MESSAGE_MAP()

PipesRohrnetzMaterialDlg::PipesRohrnetzMaterialDlg(CWnd* parent) : CDialogExt(static_cast<UINT>(30045), parent) {}

PipesRohrnetzMaterialDlg::~PipesRohrnetzMaterialDlg() = default;

// The two sets steer which maker and material are preselected while the dialog opens, so they have
// to be handed over before it is shown.
void PipesRohrnetzMaterialDlg::setData(double& pressure1, AcDbObjectId& rigid, double& pressure2, AcDbObjectId& flexible)
{
    (void)pressure1;
    rigidSet = rigid;
    flexibleSet = flexible;
    pressure = pressure2;
}

// A flexible set alone is enough here; a rigid set counts only together with a pressure. The value
// -1 is what fillPressures leaves when the material offers no usable pressure.
bool PipesRohrnetzMaterialDlg::isValid() const
{
    return (!rigidSet.isNull() && pressure != -1) || !flexibleSet.isNull();
}

CString PipesRohrnetzMaterialDlg::getErrorText() const
{
    if (rigidSet.isNull()) return CString(text(L"Sie haben noch kein gültiges Material angegeben.").c_str());
    if (pressure < 0) return CString(text(L"Sie haben noch kein gültigen Systemdruck angegeben.").c_str());
    return CString();
}

void PipesRohrnetzMaterialDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 3146, m_flexibleGroup);
    DDX_Control(exchange, 3071, m_rigidMakers);
    DDX_Control(exchange, 3073, m_flexibleMakers);
    DDX_Control(exchange, 3143, m_rigidMaterials);
    DDX_Control(exchange, 3072, m_flexibleMaterials);
    DDX_Control(exchange, 3144, m_pressures);
}

BOOL PipesRohrnetzMaterialDlg::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that binds the member controls
    // to their windows. The line count and the lists below need bound controls.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 30045, nvkTubeplanTranslation());
    m_rigidMaterials.setLineCount(2);
    // The closed field takes its height from a two-line sample, so a material name of two lines is
    // not cut off.
    m_rigidMaterials.setSelectionFieldHeight(m_rigidMaterials.measureItemHeight(L"erste Zeile\nzweite Zeile"));
    startPressure = 6.0;
    pressure = 6.0;
    fillMakers();
    return TRUE;
}

void PipesRohrnetzMaterialDlg::fillList(std::vector<partsSetInfo>& list, const std::wstring& maker) const
{
    std::wstring pattern = L"*";
    if (!maker.empty()) {
        // The maker's name stands for itself, wildcard characters included.
        pattern.clear();
        for (wchar_t c : maker) {
            // The backquote makes the next character literal in the search pattern: a maker "A.B"
            // is looked up as "A`.B". The backquote is in the list itself and is therefore
            // doubled.
            if (std::wstring(L"*?#@.[]~,`-").find(c) != std::wstring::npos) pattern.push_back(L'`');
            pattern.push_back(c);
        }
    }
    nvkPartsSetsManager::instance()->getPartsSetsInfo(list, L"Piping",
                                                      nvkGewerkeManager::instance()->getActDeActivatedCatalogs(), pattern);
}

// One hose table among the set's pipe tables is enough. A set that cannot be opened counts as
// having none, so a failed load keeps its maker off the flexible side without stopping the others.
bool PipesRohrnetzMaterialDlg::holdsFlexiblePipes(AcDbObjectId setId)
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return false;
    AcDbObjectIdArray pipes;
    set->getDataDicts(L"Rohre", 0.0, pipes);
    for (const AcDbObjectId& id : pipes)
        if (nvkIsHoseTable(id)) return true;
    return false;
}

// Walks all sets once and notes for each maker at which positions its sets with hoses stand. These
// positions are used later as indices into a list filtered by that maker. They fit only while the
// sets of one maker stand next to each other and the filtered list keeps the same order.
void PipesRohrnetzMaterialDlg::fillMakers()
{
    for (CComboBox* makers : {static_cast<CComboBox*>(&m_rigidMakers), static_cast<CComboBox*>(&m_flexibleMakers)}) {
        makers->ResetContent();
        makers->SetItemData(makers->AddString(text(L"Alle").c_str()), kPlaceholder);
    }
    flexibleMakerMap.clear();
    fillList(rigidList, std::wstring());
    std::wstring runMaker;
    int position = 0;
    std::vector<int>* runFlexible = nullptr;
    std::vector<int> pending;
    for (std::size_t i = 0; i < rigidList.size(); ++i) {
        partsSetInfo& info = rigidList[i];
        // A new maker starts a new run and counts from 0. For sets A, A, B with hoses in the
        // second and third, A gets position 1 and B position 0.
        if (i == 0 || info.hersteller != runMaker) {
            runMaker = info.hersteller;
            position = 0;
            runFlexible = nullptr;
        } else {
            ++position;
        }
        // Loaded once; the id is kept so that the set is not loaded a second time below.
        loadIfNeeded(info);
        if (!holdsFlexiblePipes(info.id)) continue;
        // Sets without a maker name get no entry, and runFlexible stays null for their run, so
        // their positions are not noted.
        if (!info.hersteller.empty()) {
            int entry = m_flexibleMakers.FindStringExact(-1, info.hersteller.c_str());
            if (entry == CB_ERR) {
                entry = m_flexibleMakers.AddString(info.hersteller.c_str());
                m_flexibleMakers.SetItemData(entry, static_cast<DWORD_PTR>(entry));
            }
            runFlexible = &flexibleMakerMap[entry];
        }
        if (runFlexible) runFlexible->push_back(position);
    }
    // Only "Alle" is in the list, so no maker offers hoses. The box is disabled, and that state
    // later serves as the sign that there is nothing flexible to list.
    if (m_flexibleMakers.GetCount() == 1) {
        m_flexibleMakers.DeleteString(0);
        m_flexibleMakers.SetItemData(m_flexibleMakers.AddString(text(L"-ungültig-").c_str()), kPlaceholder);
        m_flexibleMakers.EnableWindow(FALSE);
    }
    m_flexibleMakers.SetCurSel(0);
    int makers = 0;
    for (partsSetInfo& info : rigidList) {
        if (info.hersteller.empty() || m_rigidMakers.FindStringExact(-1, info.hersteller.c_str()) != CB_ERR) continue;
        m_rigidMakers.SetItemData(m_rigidMakers.AddString(info.hersteller.c_str()), static_cast<DWORD_PTR>(makers++));
        loadIfNeeded(info);
    }
    // Selects the maker of the given set. If the set cannot be opened or its maker is not listed,
    // entry 0 remains, which shows all makers.
    auto selectMakerOf = [](CComboBox& list, AcDbObjectId setId) {
        int selection = 0;
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) {
            const int found = list.FindStringExact(-1, set->getHersteller().c_str());
            if (found != CB_ERR) selection = found;
        }
        list.SetCurSel(selection);
    };
    selectMakerOf(m_rigidMakers, rigidSet);
    if (m_flexibleMakers.IsWindowEnabled()) selectMakerOf(m_flexibleMakers, flexibleSet);
    // Setting a selection from code sends no change message, so both handlers are called directly
    // to fill the material lists and the pressures.
    onRigidMakerChanged();
    onFlexibleMakerChanged();
}

// Refills the rigid materials for the chosen maker. The current set stays chosen if it is in the
// new list; otherwise the only set is taken, or with several none, and the user has to choose. The
// pressures follow in each case.
void PipesRohrnetzMaterialDlg::onRigidMakerChanged()
{
    fillList(rigidList, selectedMaker(m_rigidMakers));
    m_rigidMaterials.ResetContent();
    for (std::size_t i = 0; i < rigidList.size(); ++i)
        m_rigidMaterials.SetItemData(m_rigidMaterials.AddString(rigidList[i].displayName.c_str()), i);
    // The placeholder goes in front after the sets were added. This moves the entries by one but
    // not their item data, so each entry still leads to its place in rigidList.
    m_rigidMaterials.InsertString(0, text(L"- bitte wählen -").c_str());
    m_rigidMaterials.SetItemData(0, kPlaceholder);
    m_rigidMaterials.SetCurSel(0);
    bool found = false;
    // Starts at 1 because the placeholder's item data of -1 would index far outside rigidList.
    for (int entry = 1; entry < m_rigidMaterials.GetCount() && !rigidSet.isNull(); ++entry)
        if (rigidList[m_rigidMaterials.GetItemData(entry)].id == rigidSet) {
            m_rigidMaterials.SetCurSel(entry);
            found = true;
        }
    if (!found) {
        if (rigidList.size() == 1) {
            m_rigidMaterials.SetCurSel(1);
            rigidSet = loadIfNeeded(rigidList.front());
        } else {
            rigidSet = AcDbObjectId();
        }
    }
    fillPressures();
}

void PipesRohrnetzMaterialDlg::onRigidMaterialChanged()
{
    // Choosing a material can read a set from its file, which may take a moment, hence the wait
    // cursor.
    CWaitCursor wait;
    rigidSet = AcDbObjectId();
    const int data = selectedData(m_rigidMaterials);
    if (data >= 0 && static_cast<std::size_t>(data) < rigidList.size()) rigidSet = loadIfNeeded(rigidList[data]);
    fillPressures();
}

void PipesRohrnetzMaterialDlg::onFlexibleMakerChanged()
{
    m_flexibleMaterials.ResetContent();
    flexibleMaterialMap.clear();
    m_flexibleMaterials.InsertString(0, text(L"- bitte wählen -").c_str());
    m_flexibleMaterials.SetItemData(0, kPlaceholder);
    const int makerEntry = m_flexibleMakers.GetCurSel();
    if (makerEntry > 0) {
        fillList(flexibleList, selectedMaker(m_flexibleMakers));
        // Only the positions noted by fillMakers are listed, so a maker's sets without hoses stay
        // out. A position beyond the filtered list is passed over.
        const std::vector<int>& flexible = flexibleMakerMap[makerEntry];
        int selection = -1;
        for (int position : flexible) {
            if (static_cast<std::size_t>(position) >= flexibleList.size()) continue;
            const int entry = m_flexibleMaterials.AddString(flexibleList[position].displayName.c_str());
            m_flexibleMaterials.SetItemData(entry, static_cast<DWORD_PTR>(position));
            if (!flexibleSet.isNull() && flexibleList[position].id == flexibleSet) selection = entry;
        }
        if (selection >= 0) {
            m_flexibleMaterials.SetCurSel(selection);
        } else if (m_flexibleMaterials.GetCount() == 2) {
            m_flexibleMaterials.SetCurSel(1);
            flexibleSet = loadIfNeeded(flexibleList[m_flexibleMaterials.GetItemData(1)]);
        } else {
            flexibleSet = AcDbObjectId();
            m_flexibleMaterials.SetCurSel(0);
        }
        return;
    }
    if (m_flexibleMakers.IsWindowEnabled()) {
        // For "Alle" the makers are walked one after another and flexibleList is overwritten each
        // time. Positions therefore repeat between makers, and flexibleMaterialMap records which
        // maker an entry belongs to.
        for (int maker = 1; maker < m_flexibleMakers.GetCount(); ++maker) {
            CString name;
            m_flexibleMakers.GetLBText(maker, name);
            fillList(flexibleList, name.GetString());
            for (int position : flexibleMakerMap[maker]) {
                if (static_cast<std::size_t>(position) >= flexibleList.size()) continue;
                const int entry = m_flexibleMaterials.AddString(flexibleList[position].displayName.c_str());
                m_flexibleMaterials.SetItemData(entry, static_cast<DWORD_PTR>(position));
                flexibleMaterialMap[entry] = maker;
            }
        }
    }
    m_flexibleMaterials.SetCurSel(0);
}

void PipesRohrnetzMaterialDlg::onFlexibleMaterialChanged()
{
    CWaitCursor wait;
    flexibleSet = AcDbObjectId();
    const int entry = m_flexibleMaterials.GetCurSel();
    const int data = selectedData(m_flexibleMaterials);
    if (data < 0) return;
    // flexibleList may still hold the sets of the last maker walked, so it is filled again for the
    // maker of the chosen entry before the position is used. Position 0 of the first maker would
    // otherwise pick the last maker's first set.
    if (m_flexibleMakers.GetCurSel() > 0) {
        fillList(flexibleList, selectedMaker(m_flexibleMakers));
    } else {
        const auto maker = flexibleMaterialMap.find(entry);
        if (maker == flexibleMaterialMap.end()) return;
        CString name;
        m_flexibleMakers.GetLBText(maker->second, name);
        fillList(flexibleList, name.GetString());
    }
    if (static_cast<std::size_t>(data) < flexibleList.size()) flexibleSet = loadIfNeeded(flexibleList[data]);
}

void PipesRohrnetzMaterialDlg::fillPressures()
{
    m_pressures.ResetContent();
    // An earlier invalid material left -1 behind. The start value gives the next valid material a
    // number to compare with its range.
    if (pressure == -1) pressure = startPressure;
    AcDbObjectPointer<nvkPartsSet> set(rigidSet, AcDb::kForRead);
    const bool placeholder = m_rigidMaterials.GetCurSel() <= 0;
    // Used for no material and for a set without a range for this part group. It sets the -1 that
    // isValid refuses for a rigid set and locks the field, so no pressure can be typed.
    auto invalid = [&] {
        pressure = -1;
        m_pressures.SetWindowText(text(L"- ungültig -").c_str());
        m_pressures.EnableWindow(FALSE);
    };
    if (set.openStatus() != Acad::eOk || placeholder) {
        invalid();
        return;
    }
    double minimum = 0;
    double maximum = DBL_MAX;
    set->getMinMaxPn(dataDictName.empty() ? std::wstring(L"Rohre") : dataDictName, minimum, maximum);
    std::vector<double> suggestions;
    set->getPnSuggestionArray(suggestions);
    if (minimum == -1) {
        invalid();
        return;
    }
    m_pressures.EnableWindow(TRUE);
    for (double value : suggestions) {
        // Both bounds are left out here and added below, since a bound need not be among the
        // suggestions. With a range of 6 to 16 and the suggestions 6, 10, 16 and 25, the loop adds
        // only 10; then 6 goes to the front and 16 to the end. Stopping at the upper bound relies
        // on ascending suggestions.
        if (value <= minimum) continue;
        if (value >= maximum) break;
        m_pressures.AddString(tubeplanDialogs::pressureListText(value));
    }
    if (minimum > 0 && m_pressures.FindString(-1, tubeplanDialogs::pressureListText(minimum)) == CB_ERR)
        m_pressures.InsertString(0, tubeplanDialogs::pressureListText(minimum));
    // DBL_MAX is the start value for "no upper bound" and must not appear as a stage.
    if (maximum < DBL_MAX && m_pressures.FindString(-1, tubeplanDialogs::pressureListText(maximum)) == CB_ERR)
        m_pressures.AddString(tubeplanDialogs::pressureListText(maximum));
    if (pressure == -1 || pressure == 0) pressure = startPressure;
    if (pressure <= maximum && pressure != -1) {
        m_pressures.SetWindowText(tubeplanDialogs::pressureListText(pressure));
    } else if (suggestions.size() != 1) {
        // The pressure is too high for the set and there is no single stage to fall back on, so
        // the choice goes to the user.
        pressure = -1;
        m_pressures.SetWindowText(text(L"- bitte wählen -").c_str());
    } else {
        pressure = suggestions.front();
        m_pressures.SetWindowText(tubeplanDialogs::pressureListText(pressure));
    }
    if (m_pressures.GetCount() > 0) {
        m_pressures.SetCurSel(0);
        NORVAKVARS* v = tubeplanDialogs::vars();
        // The fallback 0.0 fails the test for at least 1, so a missing variable leaves the
        // pressure worked out above.
        const double current = v ? v->getDouble(L"3DT_CURRENT_SYS_PN", 0.0, 2) : 0.0;
        // A stored pressure beyond what a planner may type (a damaged drawing) is not taken.
        if (current >= 1 && nvkWithinLimit(nvkLimit::kPressure, current)) {
            pressure = current;
            m_pressures.SetWindowText(tubeplanDialogs::pressureListText(pressure));
        }
    }
}

void PipesRohrnetzMaterialDlg::pressureFromText(const CString& value)
{
    // A pressure out of range or no number is refused with a message; the field shows the
    // pressure kept.
    std::wstring message;
    // A placeholder is no input: it is left standing without a message and the pressure stays as
    // it is.
    if (tubeplanDialogs::isPlaceholder(value)) return;
    if (!nvkParseWithinLimit(nvkLimit::kPressure, value.str(), pressure, &message))
        MessageBoxW(m_hWnd, message.c_str(), text(L"Betriebsdruck").c_str(), MB_OK | MB_ICONWARNING);
    m_pressures.SetWindowText(tubeplanDialogs::pressureListText(pressure));
}

void PipesRohrnetzMaterialDlg::onPressureChanged()
{
    const int selection = m_pressures.GetCurSel();
    if (selection < 0) return;
    CString value;
    // While the change message is handled, the edit field still shows the old text, so the new
    // value is read from the list entry.
    m_pressures.GetLBText(selection, value);
    pressureFromText(value);
}

void PipesRohrnetzMaterialDlg::onPressureKillFocus()
{
    CString value;
    m_pressures.GetWindowText(value);
    pressureFromText(value);
}

void PipesRohrnetzMaterialDlg::OnOK()
{
    if (!isValid()) {
        MessageBoxW(m_hWnd, text(L"Sie haben noch keine gültigen Materialien selektiert.").c_str(),
                    text(L"Bauteileigenschaften").c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    // The field is read as the decimal number the field handlers read: "12.5 bar" is 12.5.
    CString field;
    // Pressing Enter triggers OK without taking the focus from the field, so the kill-focus
    // handler may not have run. The text is therefore read once more here.
    m_pressures.GetWindowText(field);
    std::wstring message;
    // Without a pressure stage on offer (no rigid set) the field shows a placeholder: the
    // walk below finds no stage, whatever the field holds.
    const bool noStages = m_pressures.GetCount() == 0;
    if (!noStages && !nvkParseWithinLimit(nvkLimit::kPressure, field.str(), pressure, &message)) {
        // The dialog stays open with the pressure kept.
        MessageBoxW(m_hWnd, message.c_str(), text(L"Betriebsdruck").c_str(), MB_OK | MB_ICONWARNING);
        m_pressures.SetWindowText(tubeplanDialogs::pressureListText(pressure));
        return;
    }
    // Looks for any stage at or above the pressure. With 6, 10 and 16 on offer, 12.5 passes at 16
    // and is stored as 12.5, not rounded to a stage. 20 finds none, so the message below appears
    // and the dialog stays open.
    for (int i = 0; i < m_pressures.GetCount(); ++i) {
        CString entry;
        m_pressures.GetLBText(i, entry);
        if (tubeplanDialogs::numberIn(entry) < pressure) continue;
        NORVAKVARS* v = tubeplanDialogs::vars();
        if (v) {
            if (!rigidSet.isNull())
                v->set(L"3DT_CURRENT_PARTS_SET", nvkPartsSetsManager::instance()->partsSetName(rigidSet), 5);
            v->set(L"3DT_CURRENT_SYS_PN", pressure, 2);
        }
        EndDialog(IDOK);
        return;
    }
    MessageBoxW(m_hWnd, text(L"Der eingegebene Wert für den Betriebsdruck ist zu hoch für das ausgewählte Material!").c_str(),
                text(L"Betriebsdruck").c_str(), MB_OK | MB_ICONWARNING);
}

// The control ids must match those in the message map and in DoDataExchange. Sizes are dialog
// units with a margin of 7: the groups end at 7 + 339 = 346 of 353, as does Cancel at 296 + 50.
// Heights of 100 and 120 include the opened list. Only 3144 is an editable box, because a pressure
// may be typed.
DlgTemplate materialDialogTemplate()
{
    using K = DlgItemKind;
    // Owner-drawn boxes keep no text unless CBS_HASSTRINGS is set. The handlers look makers up by
    // text and read names back from the entries, so both styles belong together.
    const DWORD twoLines = CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    DlgTemplate t;
    t.id = 30045;
    t.caption = L"Materialauswahl";
    t.cx = 353;
    t.cy = 201;
    t.items = {
        {-1, K::GroupBox, 7, 7, 339, 78, L"1. Starres Rohr"},
        {-1, K::Label, 15, 22, 50, 8, L"Hersteller"},
        {3071, K::DropDownList, 72, 20, 266, 100, L"", twoLines},
        {-1, K::Label, 15, 40, 50, 8, L"Material"},
        {3143, K::DropDownList, 72, 38, 266, 120, L"", twoLines},
        {-1, K::Label, 15, 64, 56, 8, L"Betriebsdruck"},
        {3144, K::DropDown, 72, 62, 100, 100},
        {3146, K::GroupBox, 7, 92, 339, 60, L"2. Flexibles Rohr"},
        {-1, K::Label, 15, 107, 50, 8, L"Hersteller"},
        {3073, K::DropDownList, 72, 105, 266, 100, L"", twoLines},
        {-1, K::Label, 15, 125, 50, 8, L"Material"},
        {3072, K::DropDownList, 72, 123, 266, 120, L"", twoLines},
        {IDOK, K::DefPushButton, 242, 180, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 296, 180, 50, 14, L"Cancel"},
    };
    return t;
}
