/*
 * Lets the user choose a part's pressure stage, execution (a catalogue table) and up to four
 * dimension levels, and resolves them to one catalogue row in the host's record. Loading the
 * dialog rebuilds the lists in order of dependence: pressure decides which tables are offered, the
 * table decides the levels, and a level fixed by the joint filters the other levels. Handlers
 * store the choice, set a neighbour flag and ask the host to reload all panes, which leads back
 * into that rebuild. The level values live in this dialog and count from 1; -1 means not chosen.
 */
#include "nvkBauteilDimensionenRollDlg.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "AcDbObjectPointer.h"
#include "CLocalizer.h"
#include "CRollDlgButton.h"
#include "HostLog.h"
#include "NvkAppDbx.h"
#include "TubeplanDialogSupport.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "sformat.h"

using tubeplanDialogs::text;

namespace {
// Item data for rows that stand for no entry. Read back as a signed number both are negative, so
// the handlers' range tests turn them into "nothing chosen".
constexpr DWORD_PTR kPleaseChoose = static_cast<DWORD_PTR>(-1);
constexpr DWORD_PTR kInvalid = static_cast<DWORD_PTR>(-2);
// Indexed by level, 1 to 4; the leading 0 fills the unused place.
constexpr int kLevelIds[5] = {0, 3028, 3029, 3030, 3031};
constexpr double kUnset = nvkPartsDataDict::kUnset;

// Leaves the list disabled with a single selected row. The fill methods enable and empty the list
// at their start, so the state lasts until the next rebuild.
void putInvalid(CComboBox& list)
{
    const int at = list.AddString(text(L"- ungültig -").c_str());
    list.SetItemData(at, kInvalid);
    list.SetCurSel(at);
    list.EnableWindow(FALSE);
}
}  // namespace

// The format comes from the parts table and is used only if it has exactly one percent sign
// followed by a g, f or e conversion, with no other conversion letter or star in between. "DN %g"
// with 50 gives "DN 50"; "%s", "%*g" or "%g%%" fall back to the plain number, because they would
// not match the single double passed.
std::wstring dimensionText(const std::wstring& format, double value)
{
    const std::size_t percent = format.find(L'%');
    const bool usable = percent != std::wstring::npos && format.find(L'%', percent + 1) == std::wstring::npos &&
                        format.find_first_of(L"gfeGFE", percent) != std::wstring::npos &&
                        format.find_first_of(L"sSnpcdiuxXoaAC*", percent) > format.find_first_of(L"gfeGFE", percent);
    return basekit::formatNumber(usable ? format.c_str() : L"%.20g", value);
}

BEGIN_MESSAGE_MAP(nvkBauteilDimensionenRollDlg, CRollDlg)
    ON_CBN_SELCHANGE(3002, onExecutionChanged)
    ON_CBN_SELCHANGE(3028, onLevel1Changed)
    ON_CBN_SELCHANGE(3029, onLevel2Changed)
    ON_CBN_SELCHANGE(3030, onLevel3Changed)
    ON_CBN_SELCHANGE(3031, onLevel4Changed)
    ON_CBN_SELCHANGE(3050, onPnChanged)
    ON_BN_CLICKED(3032, onNeighbourClicked)
    ON_BN_CLICKED(3033, onNeighbourClicked)
    ON_BN_CLICKED(1067, onPortClicked)
    ON_BN_CLICKED(1068, onPortClicked)
    ON_BN_CLICKED(1069, onPortClicked)
    ON_BN_CLICKED(1070, onPortClicked)
END_MESSAGE_MAP()

nvkBauteilDimensionenRollDlg::nvkBauteilDimensionenRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost)
    : CRollDlg(templateId, host, nullptr), m_propHost(propHost)
{
}

void nvkBauteilDimensionenRollDlg::DoDataExchange(CDataExchange* exchange)
{
    // The rebuild comes before the exchange below because it can change the record. skipRefresh
    // suppresses one rebuild and clears itself.
    if (!exchange->m_bSaveAndValidate && m_hWnd) {
        if (skipRefresh)
            skipRefresh = 0;
        else
            refresh();
    }
    DDX_Control(exchange, 3002, m_execution);
    DDX_Control(exchange, 3048, m_picture);
    nvkPipePropRecord& r = rec();
    DDX_Check(exchange, 3032, r.modifyFlags[8]);
    DDX_Check(exchange, 3033, r.modifyFlags[9]);
    if (GetDlgItem(1067)) DDX_Radio(exchange, 1067, r.connectedPort);
}

BOOL nvkBauteilDimensionenRollDlg::OnInitDialog()
{
    CRollDlg::OnInitDialog();
    initPaneDialog(0x07F40000);
    // Has to be known before the UpdateData at the end, whose rebuild fills the pressure list only
    // when this is set.
    m_hasPn = GetDlgItem(3050) != nullptr;
    // The execution list must be attached before its line count and height can be set.
    DDX_Control(nullptr, 3002, m_execution);
    m_execution.setLineCount(2);
    m_execution.setSelectionFieldHeight(m_execution.measureItemHeight(CString(L"erste Zeile\nzweite Zeile\ndritteZeile")));
    // A new part has no use for the neighbour ticks, an existing one none for the choice of the
    // joining port, so one of the two sets is hidden.
    if (rec().mode == 1) {
        for (int id : {3032, 3033})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    } else {
        for (int id : {1067, 1068, 1069, 1070})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    }
    m_picture.setFrame(false);
    m_picture.setAlignment(8);
    m_picture.setStretch(false);
    m_picture.setColorMap(RGB(255, 255, 255), ::GetSysColor(COLOR_BTNFACE));
    m_picture.setEraseMode(2);
    UpdateData(FALSE);
    return 0;
}

int nvkBauteilDimensionenRollDlg::isValid()
{
    return !rec().dataDictId.isNull() && !rec().catalogueRecordId.isNull() ? 1 : 0;
}

// Asks in the same order as isValid; the table comes first because a row can only be looked up in
// a table.
CString nvkBauteilDimensionenRollDlg::getErrorText()
{
    if (rec().dataDictId.isNull()) return CString(text(L"Sie haben noch keine gültige Bauteilausführung angegeben.").c_str());
    if (rec().catalogueRecordId.isNull()) return CString(text(L"Sie haben noch keine gültigen Dimensionen angegeben.").c_str());
    return CString();
}

// Looks up the row for the first count levels. A count outside 1 to 4, or a table that does not
// open, gives a null id, which isValid reports as missing dimensions.
AcDbObjectId nvkBauteilDimensionenRollDlg::recordAt(int count)
{
    AcDbObjectPointer<nvkPartsDataDict> table(rec().dataDictId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    switch (count) {
    case 1: return table->getAt(level[1]);
    case 2: return table->getAt(level[1], level[2]);
    case 3: return table->getAt(level[1], level[2], level[3]);
    case 4: return table->getAt(level[1], level[2], level[3], level[4]);
    default: return AcDbObjectId();
    }
}

// Rebuilds the pane from top to bottom: fillPn settles the pressure that fillExecution searches
// with, and fillExecution settles the table and levelCount that fillLevel needs. updateHeader
// comes last because it looks up the final row from the finished levels.
void nvkBauteilDimensionenRollDlg::refresh()
{
    if (m_hasPn) fillPn();
    fillExecution();
    showPicture();
    // The row is picked by fixedLevel and puts the fixed level first, since the others are
    // filtered by it: fixedLevel 1 fills levels 2, 1, 3.
    static const int orders[4][3] = {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}, {1, 2, 3}};
    const int fixed = rec().fixedLevel;
    if (fixed >= 0 && fixed <= 3)
        for (int k : orders[fixed]) fillLevel(k);
    updateHeader();
}

void nvkBauteilDimensionenRollDlg::fillPn()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(3050));
    if (!list) return;
    nvkPipePropRecord& r = rec();
    list->EnableWindow(TRUE);
    list->ResetContent();
    if (r.flangePn == 0) r.flangePn = r.defaultFlangePn;
    std::vector<double> stages;
    {
        // The block closes the parts set before the list is filled.
        AcDbObjectPointer<nvkPartsSet> set(r.partsSetId, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) set->getDictPnArray(r.dataDictName, stages);
    }
    if (stages.empty()) {
        // Zero makes fillExecution search by the system pressure instead.
        r.flangePn = 0;
        putInvalid(*list);
        return;
    }
    int chosen = -1;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        list->AddString(basekit::formatNumber(L"PN %.20g", stages[i]).c_str());
        if (chosen < 0 && std::fabs(stages[i] - r.flangePn) < 1e-10) chosen = static_cast<int>(i);
    }
    // The record's stage is not offered: the first stage not below the system pressure replaces
    // it, or the last one if none reaches it. With stages 6, 10, 16, 40 and a pressure of 12 this
    // gives 16; with a pressure of 50 it gives 40.
    if (chosen < 0) {
        chosen = static_cast<int>(stages.size()) - 1;
        for (std::size_t i = 0; i < stages.size(); ++i)
            if (stages[i] >= r.systemPressure - 1e-10) {
                chosen = static_cast<int>(i);
                break;
            }
        r.flangePn = stages[chosen];
    }
    list->SetCurSel(chosen);
}

// Lists the tables that serve the pressure and settles which one the record uses. The current
// table stays if it is among them, a lone table is taken without asking, and with several the user
// has to choose, the record's table staying null until then.
void nvkBauteilDimensionenRollDlg::fillExecution()
{
    nvkPipePropRecord& r = rec();
    m_execution.EnableWindow(TRUE);
    m_execution.ResetContent();
    tableIds.clear();
    // A null table falls back to initialDataDictId before the search, so that one is selected
    // again if it is offered.
    if (r.dataDictId.isNull()) r.dataDictId = r.initialDataDictId;
    AcDbObjectIdArray ids;
    {
        AcDbObjectPointer<nvkPartsSet> set(r.partsSetId, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) {
            if (r.flangePn > 0)
                set->getDataDicts(r.dataDictName, r.flangePn, ids, std::wstring(), 0, true);
            else
                set->getDataDicts(r.dataDictName, r.systemPressure, ids, std::wstring(), 0, false);
        }
    }
    if (ids.isEmpty()) {
        // No table serves the pressure: the part's old execution and row would carry on at a
        // pressure they are not made for, so neither stays chosen and the pane is invalid.
        r.dataDictId = AcDbObjectId();
        r.catalogueRecordId = AcDbObjectId();
        putInvalid(m_execution);
        return;
    }
    int found = -1;
    for (int i = 0; i < ids.length(); ++i) {
        tableIds.push_back(ids[i]);
        AcDbObjectPointer<nvkPartsDataDict> table(ids[i], AcDb::kForRead);
        const std::wstring line = table.openStatus() == Acad::eOk ? table->getComboSelText() : std::wstring();
        const int at = m_execution.AddString(line.c_str());
        // Item data holds the index into tableIds, so rows keep their meaning when the "please
        // choose" row is inserted at 0 and moves them down by one.
        m_execution.SetItemData(at, static_cast<DWORD_PTR>(i));
        if (ids[i] == r.dataDictId) found = at;
    }
    if (found >= 0) {
        // ids is not empty at this point, so fewer than two tables means exactly one and front()
        // is valid.
        m_execution.SetCurSel(found);
    } else if (tableIds.size() < 2) {
        r.dataDictId = tableIds.front();
        m_execution.SetCurSel(0);
    } else {
        r.dataDictId = AcDbObjectId();
        m_execution.InsertString(0, text(L"- bitte wählen -").c_str());
        m_execution.SetItemData(0, kPleaseChoose);
        m_execution.SetCurSel(0);
    }
    AcDbObjectPointer<nvkPartsDataDict> table(r.dataDictId, AcDb::kForRead);
    // If the table does not open, levelCount keeps its previous value.
    if (table.openStatus() == Acad::eOk) levelCount = table->getLeveldataCount();
}

void nvkBauteilDimensionenRollDlg::showPicture()
{
    std::wstring name;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(rec().dataDictId, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) name = table->getSelectionBmpName();
    }
    // The file is tested before loading; an empty name, a missing file or a failed load all lead
    // to the placeholder picture below.
    if (!name.empty() && std::filesystem::exists(rec().partsSetFolder + name) && m_picture.loadImage(rec().partsSetFolder + name))
        return;
    NvkAppDbx* app = NvkAppDbx::findApp(L"Tubeplan18");
    std::wstring pictures = app ? app->Get(6) : std::wstring();
    // An empty folder gets no separator, as that would turn the file name into a path from the
    // root.
    if (!pictures.empty() && pictures.back() != L'/' && pictures.back() != L'\\') pictures += L'/';
    m_picture.loadImage(CLocalizer::GetLocalizedFile(pictures + L"pleaseSelect.bmp", 1));
}

// Fills the list of level k and settles its value. The choices are the table's values that fit the
// levels already settled, so the result depends on the order in refresh. A pane without a list for
// this level leaves its value untouched.
void nvkBauteilDimensionenRollDlg::fillLevel(int k)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kLevelIds[k]));
    if (!list) return;
    nvkPipePropRecord& r = rec();
    list->EnableWindow(TRUE);
    list->ResetContent();
    levelValues[k].clear();
    // The table has no such level: the list says so and is locked, and level[k] stays as it is.
    if ((k == 2 && levelCount < 2) || (k == 3 && levelCount < 3)) {
        list->AddString(text(L"variabel").c_str());
        list->SetCurSel(0);
        list->EnableWindow(FALSE);
        return;
    }
    const int fixed = r.fixedLevel;
    AcDbObjectPointer<nvkPartsDataDict> table(r.dataDictId, AcDb::kForRead);
    // While the fixed level has no value, the other levels cannot be filtered and become invalid.
    // With fixedLevel 1, levels 1 and 3 wait for level[2]; level 2 itself is exempt.
    const bool fixedMissing = fixed >= 0 && fixed <= 3 && fixed != k - 1 && level[fixed + 1] == -1.0;
    if (table.openStatus() != Acad::eOk || fixedMissing) {
        level[k] = -1.0;
        putInvalid(*list);
        return;
    }
    levelFormat[k] = table->getLevelFormat(k);
    auto v = [&](int l) { return level[l]; };
    std::vector<double>& values = levelValues[k];
    // kUnset leaves a level out of the filter. Example with three levels and fixedLevel 2, filled
    // in the order 3, 1, 2: list 3 shows all values, list 1 those that occur with level 3, and
    // list 2 those that occur with levels 1 and 3.
    if (k == 1) {
        if (fixed == 0 || levelCount == 1)
            table->getDataArray(1, values);
        else if (fixed == 1 || levelCount == 2)
            table->getDataArray(1, values, kUnset, v(2));
        else if (fixed == 2 || levelCount == 3)
            table->getDataArray(1, values, kUnset, kUnset, v(3));
        else
            table->getDataArray(1, values, kUnset, kUnset, kUnset, v(4));
    } else if (k == 2) {
        if (fixed == 0)
            table->getDataArray(2, values, v(1));
        else if (fixed == 1)
            table->getDataArray(2, values);
        else if (fixed == 2)
            table->getDataArray(2, values, v(1), kUnset, v(3));
        else
            table->getDataArray(2, values, v(1), kUnset, kUnset, v(4));
    } else {
        if (fixed == 0 || fixed == 1)
            table->getDataArray(3, values, v(1), v(2));
        else if (fixed == 2)
            table->getDataArray(3, values);
        else
            table->getDataArray(3, values, v(1), v(2), kUnset, v(4));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = list->AddString(dimensionText(levelFormat[k], values[i]).c_str());
        list->SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    // A level without a value starts from the initial row. If that row does not open, level 1 of a
    // new part without a row takes the nominal size at the joint, provided one is given.
    if (level[k] == -1.0) {
        AcDbObjectPointer<nvkPartsDataDictRecord> initial(r.initialCatalogueRecordId, AcDb::kForRead);
        if (initial.openStatus() == Acad::eOk)
            level[k] = initial->getDimValue(k);
        else if (k == 1 && r.mode == 1 && r.catalogueRecordId.isNull() && r.givenDimension != DBL_MAX)
            level[k] = r.givenDimension;
    }
    auto offered = [&](double x) { return std::find(values.begin(), values.end(), x) != values.end(); };
    // Closed here because recordAt opens the table by itself.
    table.close();
    // A size the parts set lacks is replaced silently nowhere: the planner reads which one is used.
    const double wanted = level[k];
    auto sayReplaced = [&] {
        if (wanted == -1.0 || wanted == level[k]) return;
        // The finished message is passed as an argument, not as the format, so a percent sign in
        // it is printed as it stands.
        acutPrintf(L"\n%ls\n", sformat(text(L"%s gibt es in diesem Materialset nicht; verwendet wird %s.").c_str(),
                                        dimensionText(levelFormat[k], wanted).c_str(),
                                        dimensionText(levelFormat[k], level[k]).c_str())
                                    .c_str());
    };
    // Tried in order: the present value, the one the user last picked, the only one on offer,
    // otherwise the user is asked. If 65 is wanted and the list holds 50, 80 and 100, a remembered
    // 80 is taken and reported; without it the level becomes -1. If the list holds only 50, that
    // is taken and reported.
    if (offered(level[k])) {
        if (levelCount == k) r.catalogueRecordId = recordAt(k);
    } else if (r.rememberedLevels[k - 1] != DBL_MAX && offered(r.rememberedLevels[k - 1])) {
        level[k] = r.rememberedLevels[k - 1];
        sayReplaced();
    } else if (values.size() == 1) {
        level[k] = values.front();
        sayReplaced();
    } else {
        level[k] = -1.0;
        list->InsertString(0, text(L"- bitte wählen -").c_str());
        list->SetItemData(0, kPleaseChoose);
        list->SetCurSel(0);
        if (k == 1) r.catalogueRecordId = AcDbObjectId();
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == level[k]) list->SetCurSel(static_cast<int>(i));
}

// More than a text: it also reads levelCount again and stores the row for the current levels in
// the record. This settles the row for values that fillLevel replaced, or for a last level that
// was filled before the others.
CString nvkBauteilDimensionenRollDlg::headerText()
{
    nvkPipePropRecord& r = rec();
    {
        AcDbObjectPointer<nvkPartsDataDict> table(r.dataDictId, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) levelCount = table->getLeveldataCount();
    }
    if (!r.dataDictId.isNull()) r.catalogueRecordId = recordAt(levelCount);
    std::wstring out = text(levelCount == 1 ? L"Dimension: " : L"Dimensionen: ");
    if (r.dataDictId.isNull()) {
        out += text(L"ungültige Ausführung!");
    } else if (r.catalogueRecordId.isNull()) {
        out += text(L"ungültige Dimensionen!");
    } else {
        const int shown = std::min(levelCount, 3);
        // Sizes are joined with their level formats: 100, 80 and 50 with plain formats give
        // "Dimensionen: 100 / 80 / 50".
        for (int k = 1; k <= shown; ++k) {
            if (k > 1) out += L" / ";
            out += dimensionText(levelFormat[k], level[k]);
        }
        if (levelCount == 4) out += L" / ";
    }
    return CString(out.c_str());
}

void nvkBauteilDimensionenRollDlg::updateHeader()
{
    // Called before the test for a header window, so the row in the record is brought up to date
    // even when no header exists.
    const CString header = headerText();
    if (m_header && m_header->m_hWnd) {
        m_header->SetWindowText(header);
        m_header->Invalidate();
    }
}

void nvkBauteilDimensionenRollDlg::onExecutionChanged()
{
    const int sel = m_execution.GetCurSel();
    const auto data = static_cast<INT_PTR>(sel >= 0 ? m_execution.GetItemData(sel) : kInvalid);
    // A "please choose" or invalid row gives a null table. The level values are kept, so the
    // rebuild tries the same sizes in the new table first.
    rec().dataDictId = data >= 0 && data < static_cast<INT_PTR>(tableIds.size()) ? tableIds[data] : AcDbObjectId();
    rec().modifyFlags[8] = 1;
    m_propHost->reloadPanes();
}

void nvkBauteilDimensionenRollDlg::onLevelChanged(int k)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(kLevelIds[k]));
    if (!list) return;
    const int sel = list->GetCurSel();
    const auto data = static_cast<INT_PTR>(sel >= 0 ? list->GetItemData(sel) : kInvalid);
    level[k] = data >= 0 && data < static_cast<INT_PTR>(levelValues[k].size()) ? levelValues[k][data] : -1.0;
    // Remembers the pick as a later substitute in fillLevel; choosing the "please choose" row
    // clears the memory with DBL_MAX.
    rec().rememberedLevels[k - 1] = level[k] == -1.0 ? DBL_MAX : level[k];
    if (levelCount == k) rec().catalogueRecordId = recordAt(k);
    // Level 2 of a bend is its angle, which does not mark the dimensions as changed for the
    // neighbours.
    if (!(k == 2 && rec().dataDictName == L"Boegen")) rec().modifyFlags[9] = 1;
    m_propHost->reloadPanes();
}

void nvkBauteilDimensionenRollDlg::onPnChanged()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(3050));
    if (!list) return;
    const int sel = list->GetCurSel();
    if (sel < 0) return;
    CString selected;
    list->GetLBText(sel, selected);
    // The stage is read from the row's text, "PN 16" giving 16, because fillPn stores no item
    // data. The reload finds the stage again within its 1e-10 tolerance.
    rec().flangePn = tubeplanDialogs::numberIn(selected);
    updateHeader();
    rec().modifyFlags[5] = 1;
    m_propHost->reloadPanes();
}

void nvkBauteilDimensionenRollDlg::onNeighbourClicked()
{
    UpdateData(TRUE);
    // The ticks change only flags, so the next load need not rebuild the lists. Set after the save
    // and before the load that consumes it.
    skipRefresh = 1;
    UpdateData(FALSE);
}

void nvkBauteilDimensionenRollDlg::onPortClicked()
{
    UpdateData(TRUE);
    nvkPipePropRecord& r = rec();
    // Turns the joining port into the level that is held fixed, limited to the insulated ports:
    // port 2 with two insulated ports gives 1, and without insulated ports the result is 0. That
    // level then takes the nominal size at the joint, and the reload filters the other lists by
    // it.
    r.fixedLevel = std::max(0, std::min(r.connectedPort, r.insulatedPortCount - 1));
    level[r.fixedLevel + 1] = r.givenDimension;
    m_propHost->reloadPanes();
}

namespace {
// Stacks the controls downwards with y as the running position. The first level list's block
// starts at 33, or at 58 with a pressure row, and further lists follow 24 units apart.
DlgTemplate paneTemplate(UINT id, bool pnRow, bool pictureLow, std::vector<std::pair<int, const wchar_t*>> lists,
                         std::vector<std::pair<int, const wchar_t*>> radios)
{
    using K = DlgItemKind;
    const DWORD multiLine = CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    DlgTemplate t;
    t.id = id;
    t.cx = 250;
    t.style = WS_CHILD | DS_SETFONT;
    int y = 3;
    t.items.push_back({3048, K::Picture, 3, pictureLow ? 6 : 3, 103, 94});
    if (pnRow) {
        t.items.push_back({-1, K::Label, 110, y, 60, 8, L"PN"});
        t.items.push_back({3050, K::DropDownList, 110, y + 9, 80, 100});
        y += 25;
    }
    t.items.push_back({-1, K::Label, 110, y, 120, 8, L"Ausführung"});
    t.items.push_back({3002, K::DropDownList, 110, y + 9, 125, 120, L"", multiLine});
    t.items.push_back({3032, K::CheckBox, 239, y + 11, 10, 10, L"", BS_AUTOCHECKBOX});
    y += 30;
    const int firstList = y;
    for (auto [listId, label] : lists) {
        t.items.push_back({-1, K::Label, 110, y, 60, 8, label});
        t.items.push_back({listId, K::DropDownList, 110, y + 9, 100, 100});
        y += 24;
    }
    t.items.push_back({3033, K::CheckBox, 239, firstList + 11, 10, 10, L"", BS_AUTOCHECKBOX});
    // All four radios are created in every pane and those without an entry are hidden, so
    // DDX_Radio finds a complete group starting at the WS_GROUP item. Each visible radio stands
    // beside the list of its level.
    for (int i = 0; i < 4; ++i) {
        const int radioId = 1067 + i;
        const wchar_t* label = i < static_cast<int>(radios.size()) ? radios[i].second : L"";
        const int ry = i < static_cast<int>(lists.size()) ? firstList + 11 + 24 * i : firstList + 11;
        DlgItemTemplate item{radioId, K::RadioButton, 214, ry, 22, 10, label, i == 0 ? static_cast<DWORD>(WS_GROUP) : 0u};
        item.hidden = i >= static_cast<int>(radios.size());
        t.items.push_back(item);
    }
    // At least 100 units high, to make room for the picture: one list without a pressure row ends
    // at 57 and gets 100, three lists end at 105 and get 109.
    t.cy = std::max(y + 4, 100);
    return t;
}
}  // namespace

std::vector<DlgTemplate> dimensionsPaneTemplates()
{
    return {
        paneTemplate(27265, false, false, {{3028, L"Nennweite"}}, {}),
        paneTemplate(27267, false, false, {{3028, L"Nennweite"}, {3029, L"Winkel:"}}, {{1067, L"A"}, {1068, L"B"}}),
        paneTemplate(27263, false, true, {{3028, L"Eingang"}, {3029, L"Ausgang"}, {3030, L"Abzweig"}},
                     {{1067, L""}, {1068, L""}, {1069, L""}}),
        paneTemplate(27272, false, true, {{3028, L"D1"}, {3029, L"D2"}}, {{1067, L""}, {1068, L""}}),
        paneTemplate(27273, false, false, {{3028, L"DN"}}, {}),
        paneTemplate(27274, true, true, {{3028, L"DN"}}, {}),
    };
}

// Maps a part group to one of the templates above; 0 means that the group has no dimensions pane.
UINT dimensionsPaneTemplateFor(const std::wstring& group, int mode)
{
    if (group == L"Rohre") return 27265;
    if (group == L"Boegen") return 27267;
    if (group == L"TStuecke") return 27263;
    if (group == L"Reduzierungen" || group == L"Schraubuebergaenge") return 27272;
    // A new blind flange gets the pane with one size list, an existing one the pane with two.
    if (group == L"Blindflansche") return mode == 1 ? 27273 : 27272;
    if (group == L"Boeden") return 27273;
    if (group == L"Flansche" || group == L"Flanschdichtungen") return 27274;
    return 0;
}
