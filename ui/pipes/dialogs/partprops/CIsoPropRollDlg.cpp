/*
 * Edits a part's insulation material and its thickness at up to four ports, working directly on
 * the host's record. The material list is filled from the drawing's insulation dictionary, with
 * item data linking each row to an object id. A thickness comes from the user, from a rule applied
 * to the port's nominal size, or from the preceding part at the joint. For a new part, each load
 * of the dialog data computes the thicknesses again, so typed values are marked per port to
 * survive it. Handlers change the record first and then load the controls from it, which also
 * brings the neighbour ticks up to date.
 */
#include "CIsoPropRollDlg.h"

#include <cmath>
#include <cwctype>
#include <memory>
#include <string>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "CButton.h"
#include "CRollDlgButton.h"
#include "NvkKeyWordManager.h"
#include "TubeplanDialogSupport.h"
#include "nvkApplicationManager.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkIsoThicknessManager.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkTubeplanLimits.h"
#include "sformat.h"

using tubeplanDialogs::text;

namespace {
// Shows whole millimetres: a stored 12.7 appears as "13 mm", while the record keeps 12.7.
CString millimetres(double value)
{
    return CString(basekit::formatNumber(L"%.0f mm", value).c_str());
}

// The digits a field starts with ("65 mm" gives "65", "12.7" gives "12"); none gives "".
std::wstring leadingDigits(const CString& value)
{
    const wchar_t* at = value.GetString();
    while (*at && std::iswspace(*at)) ++at;
    const wchar_t* end = at;
    while (*end >= L'0' && *end <= L'9') ++end;
    return std::wstring(at, end);
}
}  // namespace

BEGIN_MESSAGE_MAP(CIsoPropRollDlg, CRollDlg)
    ON_CBN_SELCHANGE(3010, onMaterialChanged)
    ON_EN_KILLFOCUS(3039, onThickness0)
    ON_EN_KILLFOCUS(3020, onThickness1)
    ON_EN_KILLFOCUS(3021, onThickness2)
    ON_EN_KILLFOCUS(3022, onThickness3)
    ON_BN_CLICKED(3051, onThicknessMenu)
    ON_BN_CLICKED(3026, onMaterialDialog)
    ON_BN_CLICKED(3037, onNeighbourClicked)
    ON_BN_CLICKED(3038, onNeighbourClicked)
END_MESSAGE_MAP()

CIsoPropRollDlg::CIsoPropRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost)
    : CRollDlg(templateId, host, nullptr), m_propHost(propHost)
{
}

BOOL CIsoPropRollDlg::OnInitDialog()
{
    CRollDlg::OnInitDialog();
    initPaneDialog(0x07ED0000);
    // The combo box has to be attached before fillMaterials can add rows to it.
    DDX_Control(nullptr, 3010, m_materials);
    fillMaterials();
    for (int i = 0; i < 4; ++i) SetDlgItemText(kIsoThicknessEdits[i], millimetres(rec().insulationThickness[i]));
    updateHeader();
    // The neighbour ticks are hidden for a new part.
    if (rec().mode == 1)
        for (int id : {3037, 3038})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    return FALSE;
}

void CIsoPropRollDlg::DoDataExchange(CDataExchange* exchange)
{
    nvkPipePropRecord& r = rec();
    if (!exchange->m_bSaveAndValidate && m_hWnd) {
        // Done while loading, so a new part follows changes of its row or rule that other panes
        // made in the shared record.
        if (r.mode == 1) recalcThicknesses();
        if (CWnd* menu = GetDlgItem(3051)) {
            BOOL enabled = TRUE;
            // Without a catalogue row there is no nominal size for a rule to work on.
            if (r.catalogueRecordId.isNull()) enabled = FALSE;
            // A new part with fewer than two insulated ports gets its thickness from the
            // predecessor at the joint, which leaves no port for a rule.
            if (r.mode == 1 && r.hasPredecessor && r.insulatedPortCount < 2) enabled = FALSE;
            menu->EnableWindow(enabled);
        }
    }
    DDX_Control(exchange, 3010, m_materials);
    DDX_Check(exchange, 3037, r.modifyFlags[2]);
    DDX_Check(exchange, 3038, r.modifyFlags[4]);
}

AcDbObjectId CIsoPropRollDlg::idAt(int index) const
{
    // No selection (-1) becomes the largest DWORD_PTR, which fails the size test below and gives a
    // null id. Item data that was never set to a valid position ends the same way.
    const DWORD_PTR at = index >= 0 ? m_materials.GetItemData(index) : static_cast<DWORD_PTR>(-1);
    return at < m_ids.size() ? m_ids[at] : AcDbObjectId();
}

void CIsoPropRollDlg::fillMaterials()
{
    m_materials.ResetContent();
    m_ids.clear();
    if (AcDbDictionary* records = nvkIsoManager::getDict(AcDb::kForRead)) {
        std::unique_ptr<AcDbDictionaryIterator> it(records->newIterator());
        for (; it && !it->done(); it->next()) {
            // A record that cannot be opened gets neither a row nor an id, so the item data stays
            // in step with m_ids.
            AcDbObjectPointer<nvkIsoDictRec> record(it->objectId(), AcDb::kForRead);
            if (record.openStatus() != Acad::eOk) continue;
            const int at = m_materials.AddString(record->langBezeichnung().c_str());
            m_materials.SetItemData(at, m_ids.size());
            m_ids.push_back(it->objectId());
        }
        // getDict hands the dictionary over open for reading, so it is closed here.
        records->close();
    }
    nvkPipePropRecord& r = rec();
    for (int i = 0; i < m_materials.GetCount(); ++i)
        if (!r.insulationRecordId.isNull() && idAt(i) == r.insulationRecordId) {
            m_materials.SetCurSel(i);
            return;
        }
    // A part without insulation stays without: only a record the drawing no longer holds is
    // replaced by the first material.
    if (m_materials.GetCount() > 0 && !r.insulationRecordId.isNull()) {
        m_materials.SetCurSel(0);
        r.insulationRecordId = idAt(0);
    }
}

// Fills the thicknesses in two passes: first the rule, then the predecessor, which therefore wins
// at the joint. Example with three ports, typed[1] set, joint at port 0 and a predecessor
// thickness of 50: port 0 becomes 50, port 1 keeps the typed value and port 2 gets the rule's
// value. Without a rule, or when the row does not open, the first pass changes nothing.
void CIsoPropRollDlg::recalcThicknesses()
{
    nvkPipePropRecord& r = rec();
    // Clamped to 0 to 4, the size of the thickness, typed and edit arrays that the loops index.
    // The row's dimension values count from 1, so port i reads value i + 1.
    const int ports = std::min(std::max(r.insulatedPortCount, 0), 4);
    if (!r.insulationThicknessType.empty()) {
        AcDbObjectPointer<nvkPartsDataDictRecord> row(r.catalogueRecordId, AcDb::kForRead);
        if (row.openStatus() == Acad::eOk)
            for (int i = 0; i < ports; ++i)
                if (!typed[i])
                    r.insulationThickness[i] =
                        nvkIsoThicknessManager::instance()->calcThicknessFor(r.insulationThicknessType, row->getDimValue(i + 1));
    }
    if (r.mode == 1 && r.hasPredecessor && r.connectedPort >= 0 && r.connectedPort < 4) {
        // A predecessor without insulation makes the whole new part uninsulated; the zeros replace
        // typed values as well.
        if (std::fabs(r.predecessorThickness) < 1e-10)
            for (double& t : r.insulationThickness) t = 0.0;
        else
            r.insulationThickness[r.connectedPort] = r.predecessorThickness;
        // All fields are unlocked first because the joint may have moved to another port since the
        // last call; then only the joining port is locked.
        for (int id : kIsoThicknessEdits)
            if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) edit->SetReadOnly(FALSE);
        if (auto* edit = static_cast<CEdit*>(GetDlgItem(kIsoThicknessEdits[r.connectedPort]))) edit->SetReadOnly(TRUE);
    }
    for (int i = 0; i < ports; ++i) writeThickness(i);
}

void CIsoPropRollDlg::writeThickness(int port)
{
    SetDlgItemText(kIsoThicknessEdits[port], millimetres(rec().insulationThickness[port]));
}

CString CIsoPropRollDlg::headerText()
{
    std::wstring out = text(L"Isolierung: ");
    const AcDbObjectId id = rec().insulationRecordId;
    if (id.isNull()) {
        out += text(L" - ohne - ");
    } else {
        // If the record does not open, the header shows the label alone.
        AcDbObjectPointer<nvkIsoDictRec> record(id, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) out += record->langBezeichnung();
    }
    return CString(out.c_str());
}

void CIsoPropRollDlg::updateHeader()
{
    if (m_header && m_header->m_hWnd) {
        m_header->SetWindowText(headerText());
        m_header->Invalidate();
    }
}

void CIsoPropRollDlg::onMaterialChanged()
{
    const int selection = m_materials.GetCurSel();
    if (selection < 0) return;
    // The record is changed before updateHeader, which reads the material's name from there. The
    // flag is set in the record directly and the load below ticks its box.
    rec().insulationRecordId = idAt(selection);
    rec().modifyFlags[2] = 1;
    updateHeader();
    UpdateData(FALSE);
}

// Takes over a field when it loses the focus. "65 mm" is read as 65 and written back in the same
// form; a field without leading digits counts as 0. A value outside the limit is refused with a
// message, and the field returns to the thickness in the record.
void CIsoPropRollDlg::onThicknessTyped(int port)
{
    CString value;
    GetDlgItemText(kIsoThicknessEdits[port], value);
    // The leading whole number, then the module's thickness range: 400 digits would otherwise
    // be stored as infinity and 14 digits as a 1e14 mm insulation.
    const std::wstring digits = leadingDigits(value);
    double number = 0;
    std::wstring refusal;
    if (!digits.empty() && !nvkParseWithinLimit(nvkLimit::kThickness, digits, number, &refusal)) {
        AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
        writeThickness(port);
        UpdateData(FALSE);
        return;
    }
    nvkPipePropRecord& r = rec();
    // Leaving a field that still shows 50 for a stored 50 does not mark the port as typed, so the
    // rule goes on governing it.
    if (std::fabs(number - r.insulationThickness[port]) > 1e-10) {
        typed[port] = 1;
        r.insulationThickness[port] = number;
    }
    writeThickness(port);
    r.modifyFlags[4] = 1;
    UpdateData(FALSE);
}

void CIsoPropRollDlg::onThicknessMenu()
{
    const std::vector<std::wstring> types = nvkIsoThicknessManager::instance()->getThicknessTypes();
    // Type names come from the installation's table: escaped, so that a name cannot add,
    // close or rename menu entries.
    CString menu = L"|CMD|";
    for (const std::wstring& type : types) {
        const CString safe = NKWM::EscapeMenuText(CString(type.c_str()));
        menu += L"<" + safe + L"|" + safe + L">";
    }
    NvkKeyWordManager keywords(true);
    keywords.init(menu);
    const CString chosen = keywords.getCommandFromContextMenu();
    // A cancelled menu gives an empty text and leaves rule, marks and thicknesses alone.
    if (chosen.IsEmpty()) return;
    nvkPipePropRecord& r = rec();
    r.insulationThicknessType = chosen.GetString();
    // A newly chosen rule applies to every insulated port, so earlier typed values lose their
    // protection before the calculation.
    for (int& t : typed) t = 0;
    // Called directly because the load below recalculates for new parts only; an existing part
    // would otherwise keep its old thicknesses.
    recalcThicknesses();
    r.modifyFlags[4] = 1;
    UpdateData(FALSE);
}

void CIsoPropRollDlg::onMaterialDialog()
{
    nvkApplicationManager::instance()->isoDialog();
    // The list is rebuilt from whatever the dictionary holds after the dialog. This can put the
    // first material into the record in place of a missing one, so the header is refreshed
    // afterwards.
    fillMaterials();
    updateHeader();
}

void CIsoPropRollDlg::onNeighbourClicked()
{
    UpdateData(TRUE);
    UpdateData(FALSE);
}

// Builds the three layouts from one common base. Each contains all four thickness edits, including
// those its layout does not use, so code that walks kIsoThicknessEdits finds a control for every
// port.
std::vector<DlgTemplate> insulationPropertiesPaneTemplates()
{
    using K = DlgItemKind;
    auto base = [](UINT id) {
        DlgTemplate t;
        t.id = id;
        t.cx = 250;
        t.cy = 44;
        t.style = WS_CHILD | DS_SETFONT;
        t.items = {
            {-1, K::Label, 5, 6, 40, 8, L"Material"},
            {3010, K::DropDownList, 45, 4, 170, 100},
            {3026, K::PushButton, 218, 4, 14, 12, L"..."},
            {3037, K::CheckBox, 239, 5, 10, 10, L"", BS_AUTOCHECKBOX},
            {-1, K::Label, 5, 24, 40, 8, L"Stärke"},
            {3051, K::PushButton, 45, 22, 12, 12, L">"},
        };
        return t;
    };
    DlgTemplate one = base(27268);
    one.items.push_back({3039, K::Edit, 60, 22, 50, 12, L"", ES_AUTOHSCROLL});
    one.items.push_back({3027, K::PushButton, 113, 22, 14, 12, L"...", 0, false, true});
    one.items.push_back({3038, K::CheckBox, 239, 23, 10, 10, L"", BS_AUTOCHECKBOX});
    for (int id : {3020, 3021, 3022}) one.items.push_back({id, K::Edit, 60, 22, 50, 12, L"", ES_AUTOHSCROLL, true});

    DlgTemplate tee = base(27269);
    tee.cy = 56;
    const wchar_t* labels[3] = {L"Eingang", L"Ausgang", L"Abzweig"};
    const int ids[3] = {3039, 3020, 3021};
    // Columns lie 58 units apart, at x = 60, 118 and 176, and labels[i] names the port whose edit
    // is ids[i].
    for (int i = 0; i < 3; ++i) {
        tee.items.push_back({-1, K::Label, 60 + 58 * i, 36, 50, 8, labels[i]});
        tee.items.push_back({ids[i], K::Edit, 60 + 58 * i, 22, 50, 12, L"", ES_AUTOHSCROLL});
    }
    tee.items.push_back({3027, K::PushButton, 218, 22, 14, 12, L"...", 0, false, true});
    tee.items.push_back({3038, K::CheckBox, 239, 23, 10, 10, L"", BS_AUTOCHECKBOX});
    tee.items.push_back({3022, K::Edit, 60, 22, 50, 12, L"", ES_AUTOHSCROLL, true});

    DlgTemplate two = base(27271);
    two.cy = 56;
    for (int i = 0; i < 2; ++i) {
        two.items.push_back({-1, K::Label, 60 + 58 * i, 36, 50, 8, labels[i]});
        two.items.push_back({ids[i], K::Edit, 60 + 58 * i, 22, 50, 12, L"", ES_AUTOHSCROLL});
    }
    two.items.push_back({-1, K::Label, 176, 36, 40, 8, L"Abzweig", 0, true});
    two.items.push_back({3027, K::PushButton, 218, 22, 14, 12, L"...", 0, false, true});
    two.items.push_back({3038, K::CheckBox, 239, 23, 10, 10, L"", BS_AUTOCHECKBOX});
    two.items.push_back({3041, K::CheckBox, 176, 22, 10, 10, L"", BS_AUTOCHECKBOX, true});
    for (int id : {3021, 3022}) two.items.push_back({id, K::Edit, 176, 22, 40, 12, L"", ES_AUTOHSCROLL, true});
    return {one, tee, two};
}
