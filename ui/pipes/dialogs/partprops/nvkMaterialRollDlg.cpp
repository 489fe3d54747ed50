/*
 * Lets the user narrow the parts sets by maker, pick one and give an operating pressure, each
 * written to the host's record at once. The fields depend on each other from the top down: the
 * maker decides which sets are listed, the set decides which pressures are listed, and the header
 * sums up the outcome. A change therefore refills what lies below it, raises a modify flag and has
 * the host reload its panes. The vector offered is shared state: the material list's item data are
 * indices into it, so both must be refilled together.
 */
#include "nvkMaterialRollDlg.h"

#include "nvkTubeplanLimits.h"

#include <cfloat>
#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcDbDatabase.h"
#include "CRollDlgButton.h"
#include "HostLog.h"
#include "CToolTipCtrl.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogSupport.h"
#include "WinMessageBox.h"
#include "nvkGewerkeManager.h"
#include "nvkPartsSet.h"
#include "nvkReportNavigator.h"
#include "nvkSortimentPruefung.h"
#include "sformat.h"

using tubeplanDialogs::text;

namespace {
// Read back as INT_PTR this is -1, so the range checks on the item data (data >= 0) reject the
// entry without a special case.
constexpr DWORD_PTR kPleaseChoose = static_cast<DWORD_PTR>(-1);

// Keeps the separator that was found, so L"sets\\a.dat" gives L"sets\\"; a path without a
// separator gives an empty string.
std::wstring folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    return path.substr(0, slash) + path[slash];
}

// A parts set's selection text on one line: every line break becomes one blank.
std::wstring oneLine(const std::wstring& value)
{
    std::wstring out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Skips the CR of a CR LF pair so that the pair yields one blank, not two; a lone CR or LF
        // still becomes a blank of its own.
        if (value[i] == L'\r' && i + 1 < value.size() && value[i + 1] == L'\n') ++i;
        out.push_back(value[i] == L'\r' || value[i] == L'\n' ? L' ' : value[i]);
    }
    return out;
}

// "Material: %s (%.1f %s)" of the word book filled in piece by piece; the word book's text is
// not used as a format.
std::wstring materialHeader(const std::wstring& name, double pressure)
{
    std::wstring out = text(L"Material: %s (%.1f %s)");
    // Replaces only the first occurrence of a marker and does nothing if a translation lacks it.
    // The order of the calls matters: the first %s takes the name, which leaves the second %s for
    // the unit.
    auto put = [&out](const std::wstring& marker, const std::wstring& value) {
        const std::size_t at = out.find(marker);
        if (at != std::wstring::npos) out.replace(at, marker.size(), value);
    };
    put(L"%s", name);
    put(L"%.1f", basekit::formatNumber(L"%.1f", pressure));
    put(L"%s", text(L"@Einheit für Druck@bar"));
    return out;
}
}  // namespace

BEGIN_MESSAGE_MAP(nvkMaterialRollDlg, CRollDlg)
    ON_CBN_SELCHANGE(3002, onMakerChanged)
    ON_CBN_SELCHANGE(3000, onMaterialChanged)
    ON_CBN_SELCHANGE(3001, onPressureChanged)
    ON_CBN_KILLFOCUS(3001, onPressureKillFocus)
    ON_BN_CLICKED(3044, onReload)
    ON_BN_CLICKED(3030, onNeighbourClicked)
    ON_BN_CLICKED(3031, onNeighbourClicked)
END_MESSAGE_MAP()

nvkMaterialRollDlg::nvkMaterialRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost)
    : CRollDlg(templateId, host, nullptr), m_propHost(propHost)
{
}

BOOL nvkMaterialRollDlg::OnInitDialog()
{
    CRollDlg::OnInitDialog();
    initPaneDialog(0x07F10000);
    m_materials.setLineCount(2);
    // The two-line sample text gives the selection field room for the two lines set above.
    m_materials.setSelectionFieldHeight(m_materials.measureItemHeight(L"erste Zeile\nzweite Zeile"));
    if (rec().mode == 1)
        for (int id : {3030, 3031})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    // The order is fixed: the materials are filtered by the chosen maker, the pressures come from
    // the chosen set, and the header reads both results from the record.
    fillMakers();
    fillMaterials();
    fillPressures();
    updateHeader();
    return FALSE;
}

void nvkMaterialRollDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 3002, m_makers);
    DDX_Control(exchange, 3000, m_materials);
    DDX_Control(exchange, 3001, m_pressures);
    nvkPipePropRecord& r = rec();
    // On UpdateData(TRUE) the boxes go into the record, on UpdateData(FALSE) the record goes into
    // the boxes. Flag 7 belongs to the parts set and flag 5 to the pressure, the same flags the
    // change handlers raise.
    DDX_Check(exchange, 3030, r.modifyFlags[7]);
    DDX_Check(exchange, 3031, r.modifyFlags[5]);
}

void nvkMaterialRollDlg::fetchOffered(const std::wstring& makerPattern)
{
    offered.clear();
    // A new part offers the catalogues activated for the drawing's trades; an existing one
    // every set of the trade.
    std::vector<std::wstring> catalogues;
    if (rec().mode == 1) catalogues = nvkGewerkeManager::instance()->getActDeActivatedCatalogs();
    nvkPartsSetsManager::instance()->getPartsSetsInfo(offered, L"Piping", catalogues, makerPattern,
                                                      acdbHostApplicationServices()->workingDatabase());
}

void nvkMaterialRollDlg::fillMakers()
{
    m_makers.ResetContent();
    // This entry has to stay at index 0, because fillMaterials takes every higher index as a maker
    // to filter by.
    m_makers.SetItemData(m_makers.AddString(text(L"Alle").c_str()), kPleaseChoose);
    // This overwrites offered with the sets of all makers, so fillMaterials has to run afterwards
    // to bring the material list's indices back in step.
    fetchOffered(L"*");
    DWORD_PTR added = 0;
    for (const partsSetInfo& info : offered) {
        // Several sets can share a maker; the search in the list itself keeps each name to one
        // entry and passes over sets without a maker.
        if (info.hersteller.empty() || m_makers.FindStringExact(-1, info.hersteller.c_str()) != CB_ERR) continue;
        m_makers.SetItemData(m_makers.AddString(info.hersteller.c_str()), added++);
    }
    int selection = 0;
    AcDbObjectPointer<nvkPartsSet> set(rec().partsSetId, AcDb::kForRead);
    if (set.openStatus() == Acad::eOk) {
        const int found = m_makers.FindStringExact(-1, set->getHersteller().c_str());
        if (found != CB_ERR) selection = found;
    }
    m_makers.SetCurSel(selection);
}

void nvkMaterialRollDlg::takeEntry(std::size_t index)
{
    partsSetInfo& info = offered[index];
    nvkPipePropRecord& r = rec();
    // A set that is not loaded yet has a null id and is loaded on first use. Since info is a
    // reference, the new id stays in offered and choosing the set again does not load it again. If
    // loading yields a null id, the record gets that too and isValid refuses it.
    if (info.id.isNull()) info.id = nvkPartsSetsManager::instance()->loadPartsSetFromFile(info.filePath);
    r.partsSetId = info.id;
    r.partsSetFolder = folderOf(info.filePath);
}

void nvkMaterialRollDlg::fillMaterials()
{
    nvkPipePropRecord& r = rec();
    if (r.partsSetId.isNull()) r.partsSetId = r.initialPartsSetId;
    std::wstring pattern = L"*";
    const int maker = m_makers.GetCurSel();
    if (maker > 0) {
        CString name;
        m_makers.GetLBText(maker, name);
        // The maker's name goes into a pattern search, so it is converted to a literal pattern
        // first.
        pattern = tubeplanDialogs::literalPattern(name.GetString());
    }
    fetchOffered(pattern);
    m_materials.ResetContent();
    for (std::size_t i = 0; i < offered.size(); ++i)
        m_materials.SetItemData(m_materials.AddString(offered[i].displayName.c_str()), i);
    // Keeps the record's set if it is still on offer under the new maker filter; only its folder
    // has to be brought up to date.
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (!r.partsSetId.isNull() && offered[i].id == r.partsSetId) {
            m_materials.SetCurSel(static_cast<int>(i));
            r.partsSetFolder = folderOf(offered[i].filePath);
            return;
        }
    // With one set on offer there is nothing to choose, so it is taken at once, which may load it
    // from its file.
    if (offered.size() == 1) {
        m_materials.SetCurSel(0);
        takeEntry(0);
        return;
    }
    // None or several sets are left and none is the current one, so the record is cleared and the
    // user must choose. Inserting the prompt at the top shifts the rows but not their item data,
    // so the indices into offered stay right.
    r.partsSetId = AcDbObjectId();
    m_materials.InsertString(0, text(L"- bitte wählen -").c_str());
    m_materials.SetItemData(0, kPleaseChoose);
    m_materials.SetCurSel(0);
}

void nvkMaterialRollDlg::fillPressures()
{
    nvkPipePropRecord& r = rec();
    m_pressures.ResetContent();
    if (r.systemPressure == -1) r.systemPressure = r.initialSystemPressure;
    AcDbObjectPointer<nvkPartsSet> set(r.partsSetId, AcDb::kForRead);
    auto invalid = [&] {
        // With -1 in the record isValid fails, and the next fill with a usable set starts again
        // from initialSystemPressure.
        r.systemPressure = -1;
        m_pressures.SetWindowText(text(L"- ungültig -").c_str());
        m_pressures.EnableWindow(FALSE);
    };
    if (set.openStatus() != Acad::eOk) {
        invalid();
        return;
    }
    // DBL_MAX stands for no upper limit: the loop below then runs to its end and no closing entry
    // is added.
    double low = 0, high = DBL_MAX;
    set->getMinMaxPn(r.dataDictName.empty() ? L"Rohre" : r.dataDictName, low, high);
    std::vector<double> suggestions;
    set->getPnSuggestionArray(suggestions);
    set.close();
    if (low == -1) {
        invalid();
        return;
    }
    m_pressures.EnableWindow(TRUE);
    // Takes only the stages strictly between the limits and relies on ascending order for the
    // break; the limits themselves are added afterwards. With limits 10 and 40 and suggestions 6,
    // 10, 16, 25, 40, 63 the loop adds 16 and 25, and the list ends up as 10, 16, 25, 40.
    for (double value : suggestions) {
        if (value <= low) continue;
        if (value >= high) break;
        m_pressures.AddString(tubeplanDialogs::pressureListText(value));
    }
    if (low > 0 && m_pressures.FindString(-1, tubeplanDialogs::pressureListText(low)) == CB_ERR)
        m_pressures.InsertString(0, tubeplanDialogs::pressureListText(low));
    if (high < DBL_MAX && m_pressures.FindString(-1, tubeplanDialogs::pressureListText(high)) == CB_ERR)
        m_pressures.AddString(tubeplanDialogs::pressureListText(high));
    if (r.systemPressure == -1 || r.systemPressure == 0) r.systemPressure = r.initialSystemPressure;
    // A pressure up to the upper limit is kept even if it is not in the list. Above it, the number
    // of suggestions decides: with limit 16 and pressure 25, the single suggestion 16 is taken,
    // while 10 and 16 together make the user choose.
    if (r.systemPressure <= high && r.systemPressure != -1) {
        m_pressures.SetWindowText(tubeplanDialogs::pressureListText(r.systemPressure));
    } else if (suggestions.size() != 1) {
        r.systemPressure = -1;
        m_pressures.SetWindowText(text(L"- bitte wählen -").c_str());
    } else {
        // This is -1 if no pressure was known; nothing is replaced then, and the test for wanted >
        // 0 keeps the message back.
        const double wanted = r.systemPressure;
        r.systemPressure = suggestions.front();
        m_pressures.SetWindowText(tubeplanDialogs::pressureListText(r.systemPressure));
        // The only stage of the set stands in for one it lacks: the planner reads which one.
        if (wanted > 0 && wanted != r.systemPressure)
            acutPrintf(L"\n%ls\n", sformat(text(L"Die Druckstufe %s gibt es in diesem Materialset nicht; verwendet wird %s.").c_str(),
                                            tubeplanDialogs::pressureListText(wanted).GetString(),
                                            tubeplanDialogs::pressureListText(r.systemPressure).GetString())
                                        .c_str());
    }
}

CString nvkMaterialRollDlg::headerText()
{
    const nvkPipePropRecord& r = rec();
    AcDbObjectPointer<nvkPartsSet> set(r.partsSetId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return CString(text(L"ungültige Materialklasse!").c_str());
    if (r.systemPressure == -1) return CString(text(L"Bauteiltyp nicht in diesem Materialset vorhanden!").c_str());
    std::wstring name = oneLine(set->getComboSelText());
    if (name.size() > 40) name = name.substr(0, 40) + L"...";
    return CString(materialHeader(name, r.systemPressure).c_str());
}

void nvkMaterialRollDlg::updateHeader()
{
    // The header button may be missing or have no window yet, so both are tested.
    if (m_header && m_header->m_hWnd) {
        m_header->SetWindowText(headerText());
        m_header->Invalidate();
    }
}

void nvkMaterialRollDlg::onMakerChanged()
{
    fillMaterials();
    fillPressures();
    updateHeader();
    rec().modifyFlags[7] = 1;
    m_propHost->reloadPanes();
}

void nvkMaterialRollDlg::onMaterialChanged()
{
    CWaitCursor wait;
    nvkPipePropRecord& r = rec();
    // Cleared first, so that the prompt entry or an empty selection leaves no set behind and
    // fillPressures disables the pressure field.
    r.partsSetId = AcDbObjectId();
    const int selection = m_materials.GetCurSel();
    const auto data = static_cast<INT_PTR>(selection >= 0 ? m_materials.GetItemData(selection) : kPleaseChoose);
    if (data >= 0 && data < static_cast<INT_PTR>(offered.size())) takeEntry(static_cast<std::size_t>(data));
    fillPressures();
    updateHeader();
    r.modifyFlags[7] = 1;
    m_propHost->reloadPanes();
}

void nvkMaterialRollDlg::pressureFrom(const CString& shown)
{
    nvkPipePropRecord& r = rec();
    // A pressure out of range or no number is refused with a message; the field shows the
    // pressure kept.
    std::wstring message;
    if (tubeplanDialogs::isPlaceholder(shown)) return;
    if (!nvkParseWithinLimit(nvkLimit::kPressure, shown.str(), r.systemPressure, &message)) {
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
        if (r.systemPressure > 0.0) m_pressures.SetWindowText(tubeplanDialogs::pressureListText(r.systemPressure));
        else m_pressures.SetWindowText(text(L"- bitte wählen -").c_str());
        return;
    }
    // Writes the parsed number back, so typed input appears in the same form as the list entries.
    m_pressures.SetWindowText(tubeplanDialogs::pressureListText(r.systemPressure));
    updateHeader();
    r.modifyFlags[5] = 1;
    m_propHost->reloadPanes();
}

void nvkMaterialRollDlg::onPressureChanged()
{
    const int selection = m_pressures.GetCurSel();
    if (selection < 0) return;
    CString shown;
    // At CBN_SELCHANGE the edit field still holds the old text, so the new value is read from the
    // list.
    m_pressures.GetLBText(selection, shown);
    pressureFrom(shown);
}

void nvkMaterialRollDlg::onPressureKillFocus()
{
    CString shown;
    m_pressures.GetWindowText(shown);
    pressureFrom(shown);
}

void nvkMaterialRollDlg::onReload()
{
    const int selection = m_materials.GetCurSel();
    const auto data = static_cast<INT_PTR>(selection >= 0 ? m_materials.GetItemData(selection) : kPleaseChoose);
    if (data < 0 || data >= static_cast<INT_PTR>(offered.size())) {
        AfxMessageBox(text(L"Kein aktuelles Set zum Nachladen ausgewählt.").c_str(), MB_OK);
        return;
    }
    partsSetInfo& info = offered[static_cast<std::size_t>(data)];
    const AcDbObjectId reloaded = nvkPartsSetsManager::instance()->loadPartsSetFromFile(info.filePath);
    // If reloading fails, the entry keeps the id it had.
    if (!reloaded.isNull()) info.id = reloaded;
    int findings = 0;
    nvkSortimentPruefung::start(0, findings);
    if (findings > 0) {
        UpdateReportNavigatorDlg();
        const std::wstring message = text(L"Das neue Materialset hat zu Reports bei einigen Bauteilen geführt") + L"\n" +
                                     text(L"Bitte überprüfen Sie nach dem Editieren die aufgelaufenen Reports.");
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    // Runs the normal selection path again, which puts the possibly new id into the record and
    // refills the pressures from the reloaded set.
    onMaterialChanged();
}

void nvkMaterialRollDlg::onNeighbourClicked()
{
    // Takes the clicked box into the modify flags, then shows the record's state again.
    UpdateData(TRUE);
    UpdateData(FALSE);
}

int nvkMaterialRollDlg::isValid()
{
    return !rec().partsSetId.isNull() && rec().systemPressure != -1 ? 1 : 0;
}

CString nvkMaterialRollDlg::getErrorText()
{
    if (rec().partsSetId.isNull()) return CString(text(L"Sie haben noch kein gültiges Material angegeben.").c_str());
    if (rec().systemPressure < 0) return CString(text(L"Sie haben noch kein gültigen Systemdruck angegeben.").c_str());
    return CString();
}

void nvkMaterialRollDlg::storeSettings()
{
    // An incomplete choice must not replace the settings stored last.
    if (!isValid()) return;
    NORVAKVARS* v = tubeplanDialogs::vars();
    if (!v) return;
    // The set is stored by name, not by object id; without a name the stored set stays as it is.
    const std::wstring name = nvkPartsSetsManager::instance()->partsSetName(rec().partsSetId);
    if (!name.empty()) v->set(L"3DT_CURRENT_PARTS_SET", name, 5);
    v->set(L"3DT_CURRENT_SYS_PN", rec().systemPressure, 2);
}

DlgTemplate materialPaneTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = 27270;
    t.cx = 250;
    t.cy = 76;
    t.style = WS_CHILD | DS_SETFONT;
    // The ids must match the message map and DoDataExchange. The material list is owner-drawn with
    // variable height for its two-line entries, and CBS_HASSTRINGS makes the control keep their
    // text.
    t.items = {
        {-1, K::Label, 5, 6, 55, 8, L"Hersteller"},
        {3002, K::DropDownList, 62, 4, 173, 100},
        {-1, K::Label, 5, 22, 55, 8, L"Material"},
        {3000, K::DropDownList, 62, 20, 173, 120, L"", CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS},
        {3030, K::CheckBox, 239, 22, 10, 10, L"", BS_AUTOCHECKBOX},
        {-1, K::Label, 5, 44, 55, 8, L"Betriebsdruck"},
        {3001, K::DropDown, 62, 42, 80, 100},
        {3031, K::CheckBox, 239, 44, 10, 10, L"", BS_AUTOCHECKBOX},
        {3044, K::PushButton, 62, 58, 120, 14, L"Materialdatei aktualisieren..."},
    };
    return t;
}
