/*
 * Lets the user define a pipe route as a grid of lines, each with a clear distance, a trade, a
 * medium and a material. One static nvkTrasseWorkingData holds the lines while the dialog runs and
 * after it closes. OnInitDialog clears it and refills it from the stored variables, the grid's
 * notifications read and change it, and OnOK checks it and writes it back, both as typed and as
 * axis distances. lineTable has three texts per line; the record arrays and the maps with keys
 * such as "DN-2" run parallel to it, so a line is added or removed in them together.
 */
#include "CDlg3DRohrTrasseMain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "AcApDocManager.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "CModuleResourceSwitch.h"
#include "CStartDataExpDlg.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "NORVAKVARS.h"
#include "NvkKeyWordManager.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbRohrDataDict.h"
#include "nvkGewerkeManager.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

constexpr const wchar_t* kNoMedium = L"$OHNE$";
constexpr const wchar_t* kChooseClass = L"Rohrklasse wählen";
// The positions matter: 0 parts set, 1 DN, 2 pressure, 3 insulation thickness, 4 insulation
// material. loadFromSettings and OnOK address their lists by these numbers, so a new order has to
// be made in all three places.
const wchar_t* const kListKeys[5] = {L"TRASSE_CURRENT_PARTS_SETS", L"TRASSE_CURRENT_PARTS_DNS",
                                     L"TRASSE_CURRENT_PARTS_SYSDRUCK", L"TRASSE_CURRENT_PARTS_ISOST",
                                     L"TRASSE_CURRENT_PARTS_ISOMAT"};

nvkBaseLayerPartManager& trades() { return *nvkGewerkeManager::instance(); }
nvkBaseLayerPartManager& media() { return *nvkMedienManager::instance(); }

std::wstring tradeCode() { return trades().getActDictkuerzel(); }

// Builds the map key of one line: key(L"DN", 2) gives "DN-2". dropLineKeys takes these names apart
// again at the "-", so both have to agree on the form.
std::wstring key(const wchar_t* prefix, int line)
{
    return std::wstring(prefix) + L"-" + std::to_wstring(line);
}

std::wstring readText(const std::wstring& name, int saveType)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    // Without a variable store the value stays empty, which loadFromSettings takes as nothing
    // stored.
    std::wstring value;
    if (vars) vars->get(name, value, saveType);
    return value;
}

void writeText(const std::wstring& name, const std::wstring& value, int saveType)
{
    if (NORVAKVARS* vars = nvkTubeplanVars()) vars->set(name, value, saveType);
}

std::wstring trim(const std::wstring& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    // The text behind the last separator is a part as well, even when it is empty: "a;b;" gives
    // "a", "b" and "", and an empty text gives one empty part.
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos) break;
        start = at + 1;
    }
    return parts;
}

// The values of a ";"-list: every value is followed by ";", so the empty tail is no value.
std::vector<std::wstring> listValues(const std::wstring& text)
{
    std::vector<std::wstring> values = split(text, L';');
    // Just one empty value goes, so empty entries in front of it keep their position: ";;" stands
    // for two lines without a value, an empty text for no line.
    if (!values.empty() && values.back().empty()) values.pop_back();
    return values;
}

// Whole-number parsing as the readers of the stored lists do it: decimals are dropped.
bool wholeNumber(const std::wstring& text, long& value)
{
    const std::wstring t = trim(text);
    if (t.empty()) return false;
    wchar_t* end = nullptr;
    // wcstol stops at the first character that does not fit, so "200.7" gives 200 and "12 mm"
    // gives 12. Text that does not start with a number returns false with value 0; blank text
    // returns false earlier and leaves value unchanged.
    value = std::wcstol(t.c_str(), &end, 10);
    return end != t.c_str();
}

bool decimalNumber(const std::wstring& text, double& value)
{
    const std::wstring t = trim(text);
    if (t.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(t.c_str(), &end);
    // wcstod also reads "inf" and "nan"; isfinite turns them away. The decimal sign it expects
    // follows the C locale in force.
    return end != t.c_str() && std::isfinite(value);
}

double numberOr(const nvkTrasseWorkingData& data, const std::wstring& name, double fallback)
{
    // Uses find and not operator[], since the data is const and a lookup must not create an entry.
    const auto found = data.numbers.find(name);
    return found == data.numbers.end() ? fallback : found->second;
}

std::wstring textOr(const nvkTrasseWorkingData& data, const std::wstring& name, const std::wstring& fallback)
{
    const auto found = data.texts.find(name);
    return found == data.texts.end() ? fallback : found->second;
}

// A map's keys after deleting a line: the line's own keys go, those of later lines move one
// index down ("DN-3" becomes "DN-2"), earlier ones stay.
template <class Map>
void dropLineKeys(Map& map, int line)
{
    Map moved;
    for (auto& [name, value] : map) {
        const std::size_t bar = name.find(L'-');
        long index = -1;
        // A name without "-", or without a number behind it, belongs to no line and is kept as it
        // is.
        if (bar == std::wstring::npos || !wholeNumber(name.substr(bar + 1), index)) {
            moved.emplace(name, value);
            continue;
        }
        if (index == line) continue;
        if (index < line) moved.emplace(name, value);
        else moved.emplace(name.substr(0, bar) + L"-" + std::to_wstring(index - 1), value);
    }
    map.swap(moved);
}

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

AcDbObjectId partsSetNamed(const std::wstring& name)
{
    return nvkPartsSetsManager::instance()->findPartsSet(name, workingDb());
}

AcDbObjectId pipeRecordOf(AcDbObjectId set, double pressure, double dn)
{
    // A null set is answered with a null record and no lookup. In the record arrays a null id
    // means that the line still has no material, and OnOK refuses it.
    return set.isNull() ? AcDbObjectId() : findPartsDataRecord(set, L"Rohre", true, pressure, dn, DBL_MAX);
}

AcDbObjectId bendRecordOf(AcDbObjectId set, double pressure, double dn)
{
    return set.isNull() ? AcDbObjectId() : findPartsDataRecord(set, L"Boegen", true, pressure, dn, 90.0);
}

// The outer diameter held in a pipe row; 0 when the row does not open or holds none.
double outerDiameter(AcDbObjectId row)
{
    AcDbObjectPointer<nvkDbRohrDataDictRecord> record(row, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk) return 0.0;
    const double d = record->durchmesser;
    // Values from kUnset upwards mean that the row holds no diameter; without this test such a
    // number would go straight into the distance sum in OnOK.
    return std::isfinite(d) && d < nvkPartsDataDictRecord::kUnset ? d : 0.0;
}

void answerText(NVKGRID_NOTIFY* notify, const std::wstring& text)
{
    // One character more for the terminator that wcscpy writes. The buffer is not freed here; it
    // leaves with the notification.
    notify->text = new wchar_t[text.size() + 1];
    std::wcscpy(notify->text, text.c_str());
    notify->handled = 1;
}

}  // namespace

void nvkTrasseWorkingData::clear()
{
    // Emptied together because they are parallel by line index; a rest in one of them would be
    // paired with the lines loaded next.
    lineTable.clear();
    pipeRecords.setLogicalLength(0);
    bendRecords.setLogicalLength(0);
    numbers.clear();
    texts.clear();
}

nvkTrasseWorkingData& nvkTrasseData()
{
    // Created at the first call. nvkRunRouteDefinition still reads the records from it when the
    // dialog object is gone.
    static nvkTrasseWorkingData data;
    return data;
}

// The grid's notifications are bound to the control id kGrid, so the handlers depend on
// DoDataExchange giving the grid window that id.
BEGIN_MESSAGE_MAP(CDlg3DRohrTrasseMain, CDialogExt)
ON_NOTIFY(NVKGRID_GETCELLTEXT, CDlg3DRohrTrasseMain::kGrid, OnGridCellText)
ON_NOTIFY(NVKGRID_CELLEDITED, CDlg3DRohrTrasseMain::kGrid, OnGridCellEdited)
ON_NOTIFY(NVKGRID_LINEAPPENDED, CDlg3DRohrTrasseMain::kGrid, OnGridLineAppended)
ON_NOTIFY(NVKGRID_LINEDELETED, CDlg3DRohrTrasseMain::kGrid, OnGridLineDeleted)
ON_NOTIFY(NVKGRID_CELLACTION, CDlg3DRohrTrasseMain::kGrid, OnGridCellAction)
ON_WM_SIZE()
END_MESSAGE_MAP()

void CDlg3DRohrTrasseMain::registerTemplate(HINSTANCE module)
{
    DlgTemplate dialog;
    dialog.id = kTemplateId;
    dialog.caption = L"3D Trasse Erzeugen";
    dialog.style |= WS_THICKFRAME;
    dialog.cx = 363;
    dialog.cy = 215;
    // The picture only reserves the place and the id for the grid, which DoDataExchange puts
    // there.
    dialog.items = {
        {kGrid, DlgItemKind::Picture, 7, 7, 349, 180},
        {IDOK, DlgItemKind::DefPushButton, 252, 194, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, 306, 194, 50, 14, L"Abbrechen"},
    };
    mfcRegisterDialogTemplate(dialog, module);
}

CDlg3DRohrTrasseMain::CDlg3DRohrTrasseMain(CWnd* parent) : CDialogExt(kTemplateId, parent)
{
    EnableResizing();
}

CDlg3DRohrTrasseMain::~CDlg3DRohrTrasseMain()
{
    // Without a window, for example when the dialog was never shown, there is nothing to destroy.
    if (m_grid.GetSafeHwnd()) m_grid.DestroyWindow();
}

void CDlg3DRohrTrasseMain::DoDataExchange(CDataExchange* exchange)
{
    // MFC calls this from the base OnInitDialog and again with each UpdateData, so the handle test
    // below keeps the grid from being made twice.
    CDialogExt::DoDataExchange(exchange);
    // The grid takes the placeholder's place (a window of its own class, so that it paints
    // itself); once made it is the control of that id.
    if (!m_grid.GetSafeHwnd()) m_grid.CreateFromPlaceholder(this, kGrid);
}

BOOL CDlg3DRohrTrasseMain::OnInitDialog()
{
    // The base call runs DoDataExchange and thereby creates the grid, so it has to come before any
    // use of m_grid.
    if (!CDialogExt::OnInitDialog()) return FALSE;
    DialogEx::OnInitDialog(this, 0, nvkTubeplanTranslation());
    AttachResizing(this);
    SetAligning(kGrid, CWindowResizing::kFill);
    // loadFromSettings appends to the working data, so the lines of an earlier run of the dialog
    // have to go first.
    nvkTrasseData().clear();
    m_grid.Clear();
    struct Column {
        const wchar_t* title;
        int width;  // in characters of the dialog font
        UINT format;
    } const columns[4] = {{L"@lichter Abstand@lichter Abs", 12, DT_RIGHT},
                          {L"@Gewerk@Gewerk", 12, DT_LEFT},
                          {L"Medium", 20, DT_LEFT},
                          {L"Material", 30, DT_LEFT}};
    for (const Column& column : columns) {
        RECT units = {0, 0, column.width * 4, 8};  // four dialog units per character
        MapDialogRect(&units);
        m_grid.InsertColumn(CString(nvkTubeplanText(column.title).c_str()), units.right, column.format);
    }
    // The distance is typed as a number and the trade picked from a list; the two action columns
    // lead to OnGridCellAction, which opens the medium menu or the material dialog.
    m_grid.SetColumnKind(0, CNvkGridCtrl::kColumnInt);
    m_grid.SetColumnKind(1, CNvkGridCtrl::kColumnChoice);
    m_grid.SetColumnKind(2, CNvkGridCtrl::kColumnAction);
    m_grid.SetColumnKind(3, CNvkGridCtrl::kColumnAction);
    loadFromSettings();
    // Set after loading, because the grid gets its texts through OnGridCellText, which leaves rows
    // beyond lineCount unanswered.
    m_grid.SetRowCount(nvkTrasseData().lineCount());
    m_grid.RedrawAllCells();
    m_grid.DisableVScroolbar();
    m_grid.SetOptions(0, 0, 0);
    return TRUE;
}

// Rebuilds the working data from the variables of the active trade, whose code ends the variable
// names. The display definition gives the lines, and the five lists add the material of each line
// by position.
void CDlg3DRohrTrasseMain::loadFromSettings()
{
    nvkTrasseWorkingData& data = nvkTrasseData();
    const std::wstring trade = tradeCode();
    for (const std::wstring& rawToken : split(readText(L"TRASSE_DEF_DISP" + trade, VST_DRAWING), L';')) {
        const std::vector<std::wstring> fields = split(trim(rawToken), L':');
        double distance = 0.0;
        // A token needs a distance, a trade and a medium, as in "200:HZ:VL"; others are skipped.
        // This also drops the empty token behind the final ";".
        if (fields.size() < 3 || !decimalNumber(fields[0], distance) || trim(fields[1]).empty() ||
            trim(fields[2]).empty())
            continue;
        // A clear distance the grid would refuse (damaged or foreign data: 1e300, a negative
        // gap) reads as none, so the lines keep their pairing with the per-line lists.
        if (!nvkWithinLimit(nvkLimit::kDistance, distance)) distance = 0.0;
        data.lineTable.push_back(basekit::formatNumber(L"%.0f", distance));
        data.lineTable.push_back(trim(fields[1]));
        data.lineTable.push_back(trim(fields[2]));
    }
    std::vector<std::wstring> lists[5];
    bool allEmpty = true;
    for (int i = 0; i < 5; ++i) {
        lists[i] = listValues(readText(kListKeys[i] + trade, VST_DECLARED));
        allEmpty = allEmpty && lists[i].empty();
    }
    // With nothing stored in any of the lists the lines are dropped as well, and the dialog opens
    // with an empty grid.
    if (allEmpty) data.lineTable.clear();

    const int lines = data.lineCount();
    for (int line = 0; line < lines; ++line) {
        const auto i = static_cast<std::size_t>(line);
        // A line counts as stored only when all five lists reach it: with three lines and an
        // insulation list of two values, the third line starts without a material.
        const bool present = std::all_of(std::begin(lists), std::end(lists),
                                         [i](const std::vector<std::wstring>& list) { return i < list.size(); });
        if (!present) {
            // No stored values for this line: it waits for its material like a new line.
            data.numbers[key(L"DN", line)] = 0.0;
            data.numbers[key(L"SYSPN", line)] = 0.0;
            data.numbers[key(L"ISOST", line)] = 0.0;
            data.texts[key(L"SET", line)] = kChooseClass;
            data.texts[key(L"ISOMAT", line)] = std::wstring();
            data.pipeRecords.append(AcDbObjectId());
            data.bendRecords.append(AcDbObjectId());
            continue;
        }
        long dn = 0, pressure = 0, insulation = 0;
        // An entry without a number leaves 0 in the variable, so a damaged value does not stop the
        // loading.
        wholeNumber(lists[1][i], dn);
        wholeNumber(lists[2][i], pressure);
        // An insulation no dialog takes (damaged data) reads as none, as a missing one does.
        if (!wholeNumber(lists[3][i], insulation) ||
            !nvkWithinLimit(nvkLimit::kThickness, static_cast<double>(insulation)))
            insulation = 0;
        // The set name is kept as text even when this lookup gives a null id. The records are then
        // null too, and OnOK refuses the line until a material is chosen.
        const AcDbObjectId set = partsSetNamed(lists[0][i]);
        data.numbers[key(L"DN", line)] = static_cast<double>(dn);
        data.numbers[key(L"SYSPN", line)] = static_cast<double>(pressure);
        data.numbers[key(L"ISOST", line)] = static_cast<double>(insulation);
        data.texts[key(L"SET", line)] = lists[0][i];
        data.texts[key(L"ISOMAT", line)] = lists[4][i];
        data.pipeRecords.append(pipeRecordOf(set, static_cast<double>(pressure), static_cast<double>(dn)));
        data.bendRecords.append(bendRecordOf(set, static_cast<double>(pressure), static_cast<double>(dn)));
    }
}

// Fills in the text of one cell from the working data. Rows outside the table, and a material cell
// that has no record entry, return without an answer.
void CDlg3DRohrTrasseMain::OnGridCellText(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
    nvkTrasseWorkingData& data = nvkTrasseData();
    const int row = notify->row;
    if (row < 0 || row >= data.lineCount()) return;
    // Three texts per line: row 2, column 1 is entry 7. The material column has no entry of its
    // own in lineTable, so case 3 does not use this index.
    const std::size_t at = static_cast<std::size_t>(notify->column + 3 * row);
    switch (notify->column) {
    case 0: {
        // The first line has no line before it to keep a distance to, so its value is forced to 0
        // and the cell is locked. A line that moves up to the top after a deletion gets its 0 here
        // too.
        if (row == 0) {
            data.lineTable[0] = L"0";
            m_grid.SetCellFixed(0, 0, true);
        }
        long distance = 0;
        wholeNumber(data.lineTable[at], distance);
        notify->intValue = static_cast<int>(distance);
        answerText(notify, std::to_wstring(distance));
        break;
    }
    case 1: {
        // The current layer code comes first, then the choices, each led by "|": with A chosen out
        // of A and B the answer is "A|A|B".
        const std::wstring layer = trades().getLayerkuerzel(data.lineTable[at]);
        answerText(notify, layer + tradeChoiceList());
        break;
    }
    case 2: answerText(notify, media().getBezeichnung(data.lineTable[at])); break;
    case 3: {
        if (row >= data.pipeRecords.length()) return;
        const std::wstring name = textOr(data, key(L"SET", row), L" ");
        const std::wstring dn = basekit::formatNumber(L" DN %.0f", numberOr(data, key(L"DN", row), 0.0));
        // The set comes back open for reading and has to be closed again; the text is a copy and
        // outlives the close. When no set is found the stored name is shown, which on a new line
        // is kChooseClass.
        nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(name, workingDb(), AcDb::kForRead);
        if (set) {
            const std::wstring text = set->getComboSelText();
            set->close();
            m_grid.SetRowHeightLines(row, text.find(L"\r\n") != std::wstring::npos ? 2 : 1);
            answerText(notify, text + dn);
        } else {
            answerText(notify, name + dn);
        }
        break;
    }
    default: break;
    }
}

void CDlg3DRohrTrasseMain::OnGridCellEdited(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
    nvkTrasseWorkingData& data = nvkTrasseData();
    const int row = notify->row;
    if (row < 0 || row >= data.lineCount()) return;
    const std::size_t at = static_cast<std::size_t>(notify->column + 3 * row);
    const std::wstring value = notify->text ? notify->text : L"";
    switch (notify->column) {
    case 0: {
        // A negative clear distance would lay the route's pipes into each other: refused, the
        // stored distance stays.
        std::wstring refusal;
        if (row > 0 && !nvkWithinLimit(nvkLimit::kDistance, notify->intValue, &refusal)) {
            AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
            break;
        }
        // Row 0 stores 0 whatever was typed, which is why it skips the limit check; the redraw
        // below replaces the typed text.
        data.lineTable[at] = row == 0 ? L"0" : std::to_wstring(notify->intValue);
        notify->handled = 1;
        if (row == 0) m_grid.RedrawCell(0, 0);
        break;
    }
    case 1: {
        const nvkGewerkRecord* trade = trades().getAtLayerkuerzel(value);
        // A layer code that matches no trade falls back to the active selection.
        if (!trade) trade = trades().getActSelection();
        notify->handled = 1;
        // Choosing the same trade again ends here, so that the medium already chosen is kept.
        if (!trade || trade->dictkuerzel() == data.lineTable[at]) break;
        data.lineTable[at] = trade->dictkuerzel();
        // The old medium need not be active for the new trade, so it is replaced by the new
        // trade's first one by name, and the medium cell is drawn again.
        data.lineTable[at + 1] = firstMediumCode(trade->dictkuerzel());
        m_grid.RedrawCell(2, row);
        break;
    }
    case 2:
        // A name that matches no medium is not marked as handled, and the stored code stays.
        if (const nvkGewerkRecord* medium = media().getAtBezeichnung(value)) {
            data.lineTable[at] = medium->dictkuerzel();
            notify->handled = 1;
        }
        break;
    default: break;
    }
}

void CDlg3DRohrTrasseMain::OnGridLineAppended(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
    nvkTrasseWorkingData& data = nvkTrasseData();
    const int lines = data.lineCount();
    if (notify->row < 0 || notify->row > lines) return;
    const std::wstring trade = trades().getActDictkuerzel();
    // The line goes to the end, whatever row was reported. Its index is therefore the old line
    // count, which is why the new keys below are built with lines.
    data.lineTable.insert(data.lineTable.end(), {L"0", trade, firstMediumCode(trade)});
    const int last = lines - 1;
    // The new line takes over the material of the last one when that has a pipe record, so that a
    // run of equal pipes needs one choice. Otherwise it gets the same empty values that
    // loadFromSettings gives a line without stored ones.
    if (last >= 0 && last < data.pipeRecords.length() && !data.pipeRecords[last].isNull()) {
        data.pipeRecords.append(data.pipeRecords[last]);
        data.bendRecords.append(last < data.bendRecords.length() ? data.bendRecords[last] : AcDbObjectId());
        for (const wchar_t* name : {L"SYSPN", L"DN", L"ISOST"}) {
            const auto found = data.numbers.find(key(name, last));
            if (found != data.numbers.end()) data.numbers[key(name, lines)] = found->second;
        }
        for (const wchar_t* name : {L"SET", L"ISOMAT"}) {
            const auto found = data.texts.find(key(name, last));
            if (found != data.texts.end()) data.texts[key(name, lines)] = found->second;
        }
    } else {
        data.numbers[key(L"DN", lines)] = 0.0;
        data.numbers[key(L"SYSPN", lines)] = 0.0;
        data.numbers[key(L"ISOST", lines)] = 0.0;
        data.texts[key(L"SET", lines)] = kChooseClass;
        data.texts[key(L"ISOMAT", lines)] = std::wstring();
        data.pipeRecords.append(AcDbObjectId());
        data.bendRecords.append(AcDbObjectId());
    }
    notify->handled = 1;
}

void CDlg3DRohrTrasseMain::OnGridLineDeleted(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
    nvkTrasseWorkingData& data = nvkTrasseData();
    const int lines = data.lineCount();
    if (lines == 0 || notify->row < 0) return;
    // A row past the end counts as the last line. The corrected number goes back in notify->row,
    // so that grid and data drop the same row.
    const int row = std::min(notify->row, lines - 1);
    const auto first = data.lineTable.begin() + 3 * row;
    data.lineTable.erase(first, first + 3);
    if (row < data.pipeRecords.length()) data.pipeRecords.removeAt(row);
    if (row < data.bendRecords.length()) data.bendRecords.removeAt(row);
    // The maps have to close the gap as the arrays did: deleting row 0 turns "SET-1" into "SET-0",
    // in step with the shifted lineTable.
    dropLineKeys(data.numbers, row);
    dropLineKeys(data.texts, row);
    notify->row = row;
    notify->handled = 1;  // the grid removes the row and asks for every cell again
}

void CDlg3DRohrTrasseMain::OnGridCellAction(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
    if (notify->row < 0 || notify->row >= nvkTrasseData().lineCount() || !curDoc() || !workingDb()) return;
    if (notify->column == 2) {
        chooseMedium(notify->row);
        notify->handled = 1;
    } else if (notify->column == 3) {
        chooseMaterial(notify->row);
        notify->handled = 1;
    }
}

void CDlg3DRohrTrasseMain::chooseMedium(int row)
{
    // The lock lives until the method returns, so the document stays locked while the menu is
    // open. When it cannot be had, the line is left as it is.
    AcAxDocLock lock;
    if (lock.lockStatus() != Acad::eOk) return;
    nvkTrasseWorkingData& data = nvkTrasseData();
    // This is the entry of the trade, and at + 1 that of the medium: 7 and 8 for row 2.
    const std::size_t at = static_cast<std::size_t>(3 * row + 1);
    const nvkGewerkRecord* trade = trades().getAtDictkuerzel(data.lineTable[at]);
    if (!trade) return;
    std::vector<std::wstring> entries;
    for (const nvkGewerkRecord& medium : media().getDict()) {
        if (!trade->isMediumActive(medium.dictkuerzel())) continue;
        // The medium's code is encoded to serve as the keyword of the entry; DecodeKeyWord below
        // turns the chosen keyword back into the code that lineTable stores.
        entries.push_back(NKWM::MenuEntry(NKWM::EncodeKeyWord(CString(medium.dictkuerzel().c_str())), CString(),
                                          CString(medium.bezeichnung().c_str()))
                              .str());
    }
    // compareAfterBar ignores what stands before the first "|", so the leading field does not
    // decide the order.
    std::sort(entries.begin(), entries.end(), &CDlg3DRohrTrasseMain::compareAfterBar);
    NvkKeyWordManager keywords(true);
    keywords.init(CString((L"|CMD|" + join(entries, L"")).c_str()), false);
    const CString chosen = keywords.getCommandFromContextMenu(1);
    // An empty answer means that nothing was chosen, and the stored medium stays.
    if (chosen.IsEmpty()) return;
    data.lineTable[at + 1] = NKWM::DecodeKeyWord(chosen).str();
    m_grid.RedrawCell(2, row);
}

void CDlg3DRohrTrasseMain::chooseMaterial(int row)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    if (!vars) return;
    nvkTrasseWorkingData& data = nvkTrasseData();
    // The line's values are handed over in these variables, and the result is read back from the
    // same names after OK. A cancel leaves the line's own data untouched, though the variables
    // keep what was last written.
    vars->set(L"3DT_CURRENT_SYS_PN", numberOr(data, key(L"SYSPN", row), 0.0), VST_DECLARED);
    vars->set(L"3DT_CURRENT_L1_DATA", numberOr(data, key(L"DN", row), 0.0), VST_DECLARED);
    vars->set(L"3DT_CURRENT_PARTS_SET", textOr(data, key(L"SET", row), L""), VST_DECLARED);
    vars->set(L"3DT_CUR_ISOSTAERKE", numberOr(data, key(L"ISOST", row), 0.0), VST_DECLARED);
    vars->set(L"3DT_CUR_ISOMAT", textOr(data, key(L"ISOMAT", row), L""), VST_DECLARED);
    INT_PTR answer = IDCANCEL;
    {
        // Declared before the dialog and so destroyed after it: the switch covers the dialog's
        // whole life and ends with this block.
        CModuleResourceSwitch resources;
        CStartDataExpDlg dialog(nullptr);
        answer = dialog.DoModal();
    }
    if (answer != IDOK) return;
    const std::wstring setName = vars->getString(L"3DT_CURRENT_PARTS_SET", L"");
    const double pressure = vars->getDouble(L"3DT_CURRENT_SYS_PN", 0.0);
    const double dn = vars->getDouble(L"3DT_CURRENT_L1_DATA", 0.0);
    const AcDbObjectId set = partsSetNamed(setName);
    // Pipe and bend are looked up with the same set, pressure and DN, so that they fit together. A
    // null result is stored as well and then holds back OnOK.
    const AcDbObjectId pipe = pipeRecordOf(set, pressure, dn);
    const AcDbObjectId bend = bendRecordOf(set, pressure, dn);
    if (row >= data.pipeRecords.length() || row >= data.bendRecords.length()) return;
    data.pipeRecords[row] = pipe;
    data.bendRecords[row] = bend;
    data.numbers[key(L"SYSPN", row)] = pressure;
    data.numbers[key(L"DN", row)] = dn;
    data.texts[key(L"SET", row)] = setName;
    data.numbers[key(L"ISOST", row)] = vars->getDouble(L"3DT_CUR_ISOSTAERKE", 0.0);
    data.texts[key(L"ISOMAT", row)] = vars->getString(L"3DT_CUR_ISOMAT", L"");
    m_grid.RedrawCell(3, row);
}

// Checks the lines first and writes afterwards, so a refused route changes no variable. A refusal
// returns without EndDialog, which keeps the dialog open with its data.
void CDlg3DRohrTrasseMain::OnOK()
{
    nvkTrasseWorkingData& data = nvkTrasseData();
    for (const AcDbObjectIdArray* records : {&data.pipeRecords, &data.bendRecords}) {
        for (int i = 0; i < records->length(); ++i) {
            if ((*records)[i].isNull()) {
                AfxMessageBox(nvkTubeplanText(L"Bitte für jedes Rohr Materialklassen wählen!").c_str(), MB_ICONWARNING);
                return;
            }
        }
    }
    const int lines = data.lineCount();
    if (lines == 0) {
        AfxMessageBox(nvkTubeplanText(L"Die Trasse ist nicht definiert.").c_str(), MB_ICONWARNING);
        return;
    }
    std::wstring definition;
    std::wstring display;
    for (int line = 0; line < lines; ++line) {
        const std::wstring& distance = data.lineTable[static_cast<std::size_t>(3 * line)];
        if (line == 0) {
            definition += distance;
            display += distance;
        } else {
            // The display text keeps the clear distance as it was typed, for loadFromSettings to
            // show again; the definition gets the distance between the pipe axes.
            display += distance;
            long clear = 0;
            wholeNumber(distance, clear);
            const double previousD = line - 1 < data.pipeRecords.length() ? outerDiameter(data.pipeRecords[line - 1]) : 0.0;
            const double ownD = line < data.pipeRecords.length() ? outerDiameter(data.pipeRecords[line]) : 0.0;
            // From axis to axis: half of each outer diameter, both insulations and the clear gap.
            // Diameters of 60.3 and 114.3, a gap of 100 and insulations of 30 and 40 give 30.15 +
            // 100 + 30 + 57.15 + 40 = 257.3.
            const double sum = previousD / 2.0 + static_cast<double>(clear) + numberOr(data, key(L"ISOST", line - 1), 0.0) +
                               ownD / 2.0 + numberOr(data, key(L"ISOST", line), 0.0);
            // Rounded up to the next ten, so that the clear gap is not undercut: 257.3 becomes
            // 260. Taking off 1e-10 keeps a sum that exceeds 250 by a floating-point remainder
            // from going up to 260.
            definition += basekit::formatNumber(L"%0.f", std::ceil(sum / 10.0 - 1e-10) * 10.0);
        }
        const std::wstring tail = L":" + data.lineTable[static_cast<std::size_t>(3 * line + 1)] + L":" +
                                  data.lineTable[static_cast<std::size_t>(3 * line + 2)] + L";";
        definition += tail;
        display += tail;
    }
    const std::wstring trade = tradeCode();
    // Written once without and once with the trade code, so the plain name holds the route
    // accepted last. With an empty code both are the same variable.
    writeText(L"TRASSE_DEF", definition, VST_DRAWING);
    writeText(L"TRASSE_DEF" + trade, definition, VST_DRAWING);
    writeText(L"TRASSE_DEF_DISP" + trade, display, VST_DRAWING);

    std::wstring lists[5];
    for (int line = 0; line < lines; ++line) {
        // An empty text still writes its ";", so the values of later lines keep their position in
        // the list.
        lists[0] += textOr(data, key(L"SET", line), L"") + L";";
        const std::pair<int, const wchar_t*> numeric[3] = {{1, L"DN"}, {2, L"SYSPN"}, {3, L"ISOST"}};
        for (const auto& [list, name] : numeric) {
            const auto found = data.numbers.find(key(name, line));
            // Written without decimals, since loadFromSettings reads these lists back as whole
            // numbers.
            if (found != data.numbers.end()) lists[list] += basekit::formatNumber(L"%.0f", found->second) + L";";
        }
        lists[4] += textOr(data, key(L"ISOMAT", line), L"") + L";";
    }
    for (int i = 0; i < 5; ++i) writeText(kListKeys[i] + trade, lists[i], VST_DRAWING);
    EndDialog(IDOK);
}

void CDlg3DRohrTrasseMain::OnSize(UINT type, int cx, int cy)
{
    CDialogExt::OnSize(type, cx, cy);
    ResizeControls(cx, cy);
}

std::wstring CDlg3DRohrTrasseMain::join(const std::vector<std::wstring>& parts, const std::wstring& separator)
{
    std::wstring joined;
    for (const std::wstring& part : parts) joined += part + separator;
    // The loop puts a separator behind the last part too, and this cuts it off. For an empty list
    // the subtraction would wrap around and erase would throw, hence the test.
    if (!parts.empty()) joined.erase(joined.size() - separator.size());
    return joined;
}

bool CDlg3DRohrTrasseMain::compareAfterBar(const std::wstring& a, const std::wstring& b)
{
    const std::size_t barA = a.find(L'|');
    const std::size_t barB = b.find(L'|');
    // An entry without "|" compares as an empty text and so comes before the others.
    return (barA == std::wstring::npos ? std::wstring() : a.substr(barA + 1)) <
           (barB == std::wstring::npos ? std::wstring() : b.substr(barB + 1));
}

std::wstring CDlg3DRohrTrasseMain::tradeChoiceList()
{
    std::wstring list;
    for (const nvkGewerkRecord& trade : trades().getDict()) {
        for (const nvkGewerkRecord& medium : media().getDict()) {
            // One active medium other than kNoMedium is enough to offer the trade, and the break
            // keeps it from being listed twice. A trade without such a medium is left out.
            if (trade.isMediumActive(medium.dictkuerzel()) && medium.dictkuerzel() != kNoMedium) {
                list += L"|" + trade.layerkuerzel();
                break;
            }
        }
    }
    return list;
}

std::wstring CDlg3DRohrTrasseMain::mediumChoiceList(const std::wstring& tradeCode)
{
    // The empty name sorts to the front, so the list starts with "|": the names B and A give
    // "|A|B". An unknown trade leaves the empty name alone and gives an empty text.
    std::vector<std::wstring> names{std::wstring()};
    if (const nvkGewerkRecord* trade = trades().getAtDictkuerzel(tradeCode)) {
        for (const nvkGewerkRecord& medium : media().getDict())
            if (trade->isMediumActive(medium.dictkuerzel())) names.push_back(medium.bezeichnung());
    }
    std::sort(names.begin(), names.end());
    return join(names, L"|");
}

std::wstring CDlg3DRohrTrasseMain::firstMediumCode(const std::wstring& tradeCode)
{
    // Field 2 of the choice list, taken from the sorted names themselves so that a name
    // holding "|" cannot shift it.
    const nvkGewerkRecord* trade = trades().getAtDictkuerzel(tradeCode);
    if (!trade) return std::wstring();
    const nvkGewerkRecord* first = nullptr;
    for (const nvkGewerkRecord& medium : media().getDict()) {
        // Keeps the smallest name seen so far. The comparison is strict, so of two media with
        // equal names the earlier one in the dictionary wins.
        if (trade->isMediumActive(medium.dictkuerzel()) && (!first || medium.bezeichnung() < first->bezeichnung()))
            first = &medium;
    }
    // Empty when the trade has no active medium; callers store it in the line as it is.
    return first ? first->dictkuerzel() : std::wstring();
}

int runTrasseDefinitionDialog()
{
    // Has to be declared before the dialog, so that it is still in force when the dialog is built,
    // run and destroyed.
    CModuleResourceSwitch resources;
    CDlg3DRohrTrasseMain dialog;
    return static_cast<int>(dialog.DoModal());
}

bool nvkRunRouteDefinition(AcDbObjectIdArray& pipeRecords, AcDbObjectIdArray& bendRecords)
{
    if (runTrasseDefinitionDialog() != IDOK) return false;
    const nvkTrasseWorkingData& data = nvkTrasseData();
    // Appends without clearing, so entries already in the caller's arrays stay in front. The same
    // position in both arrays belongs to the same line. A cancel has returned before this and
    // leaves the arrays untouched.
    for (int i = 0; i < data.pipeRecords.length(); ++i) pipeRecords.append(data.pipeRecords[i]);
    for (int i = 0; i < data.bendRecords.length(); ++i) bendRecords.append(data.bendRecords[i]);
    return true;
}
