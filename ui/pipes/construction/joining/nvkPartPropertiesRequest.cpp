#include "nvkPartPropertiesRequest.h"

#include <vector>

#include "AcDbObjectPointer.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "DialogTemplate.h"
#include "nvkCatalogueLookup.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"

namespace {

const wchar_t* const kTemplateName = L"nvkPipePropStandIn";
constexpr int kIdDn = 1001;
constexpr int kIdSecondDn = 1002;
constexpr int kIdPressure = 1003;
constexpr int kIdJoining = 1004;
constexpr int kIdReversed = 1005;
constexpr int kIdTable = 1006;

void registerTemplate()
{
    static bool done = false;
    if (done) return;
    DlgTemplate t;
    t.name = kTemplateName;
    t.caption = L"Bauteileigenschaften";
    t.cx = 200;
    t.cy = 126;
    using K = DlgItemKind;
    t.items = {
        {-1, K::Label, 7, 9, 100, 8, L"Nennweite (DN):"},
        {kIdDn, K::Edit, 110, 7, 83, 12},
        {-1, K::Label, 7, 25, 100, 8, L"Zweite Nennweite (DN):"},
        {kIdSecondDn, K::Edit, 110, 23, 83, 12},
        {-1, K::Label, 7, 41, 100, 8, L"Systemdruck (bar):"},
        {kIdPressure, K::Edit, 110, 39, 83, 12},
        {-1, K::Label, 7, 57, 100, 8, L"Anschluss:"},
        {kIdJoining, K::Edit, 110, 55, 83, 12},
        {-1, K::Label, 7, 73, 100, 8, L"Bauteilklasse:"},
        {kIdTable, K::DropDownList, 110, 71, 83, 60},
        {kIdReversed, K::CheckBox, 7, 88, 186, 10, L"umgekehrt verwenden"},
        {IDOK, K::DefPushButton, 82, 105, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 143, 105, 50, 14, L"Abbrechen"},
    };
    mfcRegisterDialogTemplate(t);
    done = true;
}

class CPartPropertiesStandInDlg : public CDialog {
public:
    CPartPropertiesStandInDlg() : CDialog(kTemplateName) {}
    double m_dn = 0.0;
    double m_secondDn = 0.0;  // 0: none
    std::vector<AcDbObjectId> m_tables;  // the group's tables, in list order
    std::vector<std::wstring> m_tableTexts;
    int m_table = 0;
    double m_pressure = 0.0;
    int m_joining = 0;
    int m_reversed = 0;

protected:
    BOOL OnInitDialog() override
    {
        if (auto* list = static_cast<CComboBox*>(GetDlgItem(kIdTable))) {
            for (const std::wstring& text : m_tableTexts) list->AddString(text.c_str());
        }
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        if (!m_tables.empty()) DDX_CBIndex(exchange, kIdTable, m_table);
        DDX_Text(exchange, kIdDn, m_dn);
        DDV_MinMaxDouble(exchange, m_dn, 1e-6, 1e6);
        DDX_Text(exchange, kIdSecondDn, m_secondDn);
        DDV_MinMaxDouble(exchange, m_secondDn, 0.0, 1e6);
        DDX_Text(exchange, kIdPressure, m_pressure);
        DDV_MinMaxDouble(exchange, m_pressure, -1.0, 1e4);
        DDX_Text(exchange, kIdJoining, m_joining);
        DDV_MinMaxInt(exchange, m_joining, 0, 3);
        DDX_Check(exchange, kIdReversed, m_reversed);
    }
};

}  // namespace

nvkPartPropertiesDialogFunc& nvkPartPropertiesDialogSeam()
{
    static nvkPartPropertiesDialogFunc dialog = &nvkPartPropertiesStandIn;
    return dialog;
}

AcDbObjectId nvkLookUpRequestRow(const nvkPartPropertiesRequest& request)
{
    const double pressure = request.pressure > 0.0 ? request.pressure : 6.0;
    const bool second = request.secondDn != DBL_MAX && request.secondDn > 0.0;
    if (request.group == L"Boegen") {
        AcDbObjectId row;
        findBogenRecord(row, request.partsSetId, true, pressure, request.dn,
                        request.angle == DBL_MAX ? 90.0 : request.angle, false);
        return row;
    }
    if (request.group == L"Reduzierungen")
        return findPartsDataRecord(request.partsSetId, request.group, true, pressure, request.dn,
                                   second ? request.secondDn : DBL_MAX);
    const AcDbObjectId row =
        findPartsDataRecord(request.partsSetId, request.group, true, pressure, request.dn, DBL_MAX);
    if (request.group != L"TStuecke" || !second || request.secondDn == request.dn || row.isNull()) return row;
    // A reduced tee: its table is searched by inlet, outlet and branch.
    AcDbObjectId tableId;
    {
        AcDbObjectPointer<nvkPartsDataDictRecord> record(row, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) return AcDbObjectId();
        tableId = record->ownerId();
    }
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    AcDbObjectId reduced = table->getAt(request.dn, request.dn, request.secondDn);
    if (reduced.isNull()) reduced = table->getAt(request.dn, request.secondDn);
    return reduced;
}

namespace {

// The tables of the request's group that serve its pressure, with their choice texts; the
// preset is the request's table, else the row's, else the group's last used one.
void listTables(CPartPropertiesStandInDlg& dialog, const nvkPartPropertiesRequest& request, AcDbObjectId& preset)
{
    AcDbObjectId setId = request.partsSetId.isNull() ? currentPartsSetId() : request.partsSetId;
    AcDbObjectIdArray ids;
    {
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return;
        set->getDataDicts(request.group, request.pressure > 0.0 ? request.pressure : 6.0, ids);
        preset = set->getLruDictFor(request.group);
    }
    if (!request.rowId.isNull()) {
        AcDbObjectPointer<nvkPartsDataDictRecord> row(request.rowId, AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) preset = row->ownerId();
    }
    if (!request.tableId.isNull()) preset = request.tableId;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObjectPointer<nvkPartsDataDict> table(ids[i], AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        if (ids[i] == preset) dialog.m_table = static_cast<int>(dialog.m_tables.size());
        dialog.m_tables.push_back(ids[i]);
        dialog.m_tableTexts.push_back(table->getComboSelText());
    }
}

// The chosen table becomes the group's last used one, where the row lookup finds it.
void rememberTable(AcDbObjectId setId, const std::wstring& group, AcDbObjectId table)
{
    if (setId.isNull()) setId = currentPartsSetId();
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
    if (set.openStatus() == Acad::eOk) set->setLruDictFor(group, table);
}

}  // namespace

int nvkPartPropertiesStandIn(nvkPartPropertiesRequest& request, std::wstring& text)
{
    registerTemplate();
    CPartPropertiesStandInDlg dialog;
    AcDbObjectId presetTable;
    listTables(dialog, request, presetTable);
    dialog.m_dn = request.dn;
    dialog.m_secondDn = request.secondDn == DBL_MAX ? 0.0 : request.secondDn;
    dialog.m_pressure = request.pressure;
    dialog.m_joining = request.joiningPort;
    dialog.m_reversed = request.reversed;
    if (dialog.DoModal() != IDOK) {
        text = nvkTubeplanText(L"Die Eingabe der Bauteileigenschaften wurde abgebrochen.");
        return 0;
    }
    AcDbObjectId chosenTable;
    if (dialog.m_table >= 0 && static_cast<std::size_t>(dialog.m_table) < dialog.m_tables.size())
        chosenTable = dialog.m_tables[static_cast<std::size_t>(dialog.m_table)];
    const bool tableChanged = !chosenTable.isNull() && chosenTable != presetTable;
    if (!chosenTable.isNull()) rememberTable(request.partsSetId, request.group, chosenTable);
    const bool sizeChanged = tableChanged || dialog.m_dn != request.dn ||
                             (dialog.m_secondDn > 0.0 ? dialog.m_secondDn : DBL_MAX) != request.secondDn;
    request.dn = dialog.m_dn;
    request.secondDn = dialog.m_secondDn > 0.0 ? dialog.m_secondDn : DBL_MAX;
    if (dialog.m_pressure > 0.0) request.pressure = dialog.m_pressure;
    request.joiningPort = dialog.m_joining;
    request.reversed = dialog.m_reversed;
    if (sizeChanged || request.rowId.isNull()) request.rowId = nvkLookUpRequestRow(request);
    if (request.rowId.isNull()) {
        // The catalogue lacks the size: said here, since the step ends on the Cancel.
        text = nvkTubeplanText(L"Für die gewählte Nennweite gibt es keinen Katalogeintrag.");
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (request.pressure <= 0.0) request.pressure = 6.0;
    return 1;
}
