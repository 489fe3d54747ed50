/*
 * Lets the user pick the drawing's insulation material and set its thickness, typed in or computed
 * from a rule for the DN that the owning dialog holds. OnInitDialog reads the stored choice first
 * and then fills the list, which selects the stored material or falls back to the first one. The
 * handlers keep material, thickness and thicknessType up to date, and storeSettings writes the
 * three back together. Validity is judged by the text in the thickness field, not by the stored
 * number, so a bad entry counts even before the field loses the focus.
 */
#include "CIsoRollDlg.h"

#include <cmath>

#include "nvkTubeplanLimits.h"

#include <algorithm>
#include <cfloat>
#include <cwctype>
#include <memory>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "CLocalizer.h"
#include "CStartDataExpDlg.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "NvkKeyWordManager.h"
#include "TubeplanDialogSupport.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkIsoThicknessManager.h"
#include "nvkApplicationManager.h"
#include "sformat.h"

using tubeplanDialogs::text;

namespace {
// Guards the recursion in fillMaterials: a table that yields no materials leads to one retry and
// not to an endless loop.
bool g_loadingTable = false;

// The format rounds, so 40.6 would show as 41; onThicknessKillFocus therefore cuts a typed value
// to 40 before it is shown.
CString wholeMillimetres(double value, bool withUnit)
{
    return CString(basekit::formatNumber(withUnit ? L"%.0f mm" : L"%.0f", value).c_str());
}
}  // namespace

BEGIN_MESSAGE_MAP(CIsoRollDlg, CRollDlg)
    ON_BN_CLICKED(3051, onThicknessMenu)
    ON_BN_CLICKED(3026, onMaterialDialog)
    ON_CBN_SELCHANGE(3010, onMaterialChanged)
    ON_EN_KILLFOCUS(3019, onThicknessKillFocus)
END_MESSAGE_MAP()

CIsoRollDlg::CIsoRollDlg(CStartDataExpDlg* owner) : CRollDlg(static_cast<UINT>(27256), owner, nullptr), m_host(owner) {}

void CIsoRollDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 3010, m_materials);
}

BOOL CIsoRollDlg::OnInitDialog()
{
    CRollDlg::OnInitDialog();
    initPaneDialog(0x07D20000);
    m_materials.setLineCount(2);
    // The field's height is measured from a sample of two lines, to match the line count set
    // above.
    m_materials.setSelectionFieldHeight(m_materials.measureItemHeight(L"erste Zeile\nzweite Zeile"));
    NORVAKVARS* v = tubeplanDialogs::vars();
    thickness = v ? v->getDouble(L"3DT_CUR_ISOSTAERKE", 0.0, 2) : 0.0;
    // DBL_MAX stands for no value in these settings and must not get into the field as a number.
    if (thickness == DBL_MAX) thickness = 0.0;
    SetDlgItemText(3019, wholeMillimetres(thickness, false));
    thicknessType = v ? v->getString(L"3DT_CUR_ISOTHICKNESS_TYPE", L"", 2) : std::wstring();
    const std::wstring name = v ? v->getString(L"3DT_CUR_ISOMAT", L"", 2) : std::wstring();
    material = name.empty() ? AcDbObjectId() : nvkIsoManager::findIsoDictRec(name);
    // Must follow the reading of the stored material, which it tries to select. It also sets
    // material to the first entry if nothing matches, so the header below says "ohne" only when
    // the list has stayed empty.
    fillMaterials();
    if (m_header && m_header->m_hWnd) {
        std::wstring header = text(L"Isolierung: ");
        if (material.isNull()) header += text(L" - ohne - ");
        m_header->SetWindowText(header.c_str());
    }
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
}

void CIsoRollDlg::fillMaterials()
{
    m_materials.ResetContent();
    m_ids.clear();
    if (AcDbDictionary* records = nvkIsoManager::getDict(AcDb::kForRead)) {
        std::unique_ptr<AcDbDictionaryIterator> it(records->newIterator());
        for (; it && !it->done(); it->next()) {
            AcDbObjectPointer<nvkIsoDictRec> record(it->objectId(), AcDb::kForRead);
            if (record.openStatus() != Acad::eOk) continue;
            std::wstring shown = record->langBezeichnung();
            if (shown.empty()) shown = record->name();
            const int at = m_materials.AddString(shown.c_str());
            // The item data is the position in m_ids. Records that could not be opened were
            // skipped for both, so the two stay in step, and idAt does not depend on the order in
            // which the list shows its entries.
            m_materials.SetItemData(at, m_ids.size());
            m_ids.push_back(it->objectId());
        }
        records->close();
    }
    if (m_materials.GetCount() == 0 && !g_loadingTable) {
        // The drawing has no insulation yet: the installation's table is loaded once.
        g_loadingTable = true;
        // The folder may come without a closing separator, so one is added before the file name is
        // appended.
        NvkAppDbx* app = NvkAppDbx::findApp(L"Tubeplan18");
        std::wstring folder = app ? app->Get(9) : std::wstring();
        if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
        nvkIsoManager::loadIsoDictFromFile(CLocalizer::GetLocalizedFile(folder + L"Daemmstoffe.tabelle", 1));
        fillMaterials();
        g_loadingTable = false;
        // The nested call has already filled the list and made the selection.
        return;
    }
    int found = -1;
    for (int i = 0; i < m_materials.GetCount(); ++i)
        if (idAt(i) == material && !material.isNull()) found = i;
    if (found >= 0) {
        m_materials.SetCurSel(found);
    } else if (m_materials.GetCount() > 0) {
        // A material that is null or no longer in the drawing is replaced by the first entry, so
        // what the list shows and what storeSettings writes agree.
        m_materials.SetCurSel(0);
        material = idAt(0);
    }
}

AcDbObjectId CIsoRollDlg::idAt(int index) const
{
    // No selection becomes the largest DWORD_PTR, which fails the range check below and gives a
    // null id. The error value of GetItemData, also -1, ends the same way.
    const DWORD_PTR at = index >= 0 ? m_materials.GetItemData(index) : static_cast<DWORD_PTR>(-1);
    return at < m_ids.size() ? m_ids[at] : AcDbObjectId();
}

void CIsoRollDlg::onThicknessMenu()
{
    // The DN is set by the class pane through the shared owner. A missing owner counts as no DN
    // chosen, since a rule cannot be worked out without one.
    const double dn = m_host ? m_host->currentDn : DBL_MAX;
    if (dn == DBL_MAX) {
        AfxMessageBox(text(L"Sie haben noch keine gültige Bauteildimension angegeben.").c_str(), MB_OK);
        return;
    }
    nvkIsoThicknessManager* rules = nvkIsoThicknessManager::instance();
    if (rules->getThicknessTypes().empty()) {
        // The thickness rules of the installation, read once when first asked for.
        NvkAppDbx* app = NvkAppDbx::findApp(L"Tubeplan18");
        std::wstring folder = app ? app->Get(9) : std::wstring();
        if (!folder.empty()) rules->loadFromFile(CLocalizer::GetLocalizedFile(folder + L"Daemmdicken.tabelle", 1));
    }
    const std::vector<std::wstring> types = rules->getThicknessTypes();
    // Two rules A and B give the menu |CMD|<A|A><B|B>, with the escaped name serving as both parts
    // of an entry.
    std::wstring menu = L"|CMD|";
    for (const std::wstring& type : types) {
        const std::wstring safe = tubeplanDialogs::escapeMenuText(type);
        menu += L"<" + safe + L"|" + safe + L">";
    }
    // The chosen entry's keyword is found among the offered rules; none chosen keeps the thickness.
    NvkKeyWordManager keywords(true);
    keywords.init(CString(menu.c_str()));
    const CString chosen = keywords.getCommandFromContextMenu();
    const auto rule = std::find(types.begin(), types.end(), std::wstring(chosen.GetString()));
    if (chosen.IsEmpty() || rule == types.end()) return;
    thicknessType = *rule;
    thickness = nvkIsoThicknessManager::instance()->calcThicknessFor(thicknessType, dn);
    // Here the unit is shown as well, for example "40 mm"; onThicknessKillFocus accepts that text
    // and writes the bare number back.
    SetDlgItemText(3019, wholeMillimetres(thickness, true));
    UpdateData(FALSE);
}

void CIsoRollDlg::onMaterialDialog()
{
    nvkApplicationManager::isoDialog();
    // The insulation dialog may have changed the records, so the list is built anew; the current
    // material stays selected if it is still there.
    fillMaterials();
}

void CIsoRollDlg::onMaterialChanged()
{
    const int selection = m_materials.GetCurSel();
    if (selection >= 0) material = idAt(selection);
}

void CIsoRollDlg::onThicknessKillFocus()
{
    // The field's number ("40 mm" is 40) in whole millimetres, as the field shows it ("40.6" is
    // 40). A value out of range is refused with a message and the field shows the thickness kept.
    CString value;
    GetDlgItemText(3019, value);
    std::wstring message;
    if (!nvkParseWithinLimit(nvkLimit::kThickness, value.str(), thickness, &message))
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    else
        thickness = std::trunc(thickness);
    // Runs after success and refusal alike: it shows either the cut value or the thickness kept.
    SetDlgItemText(3019, wholeMillimetres(thickness, false));
}

std::wstring CIsoRollDlg::fieldRefusal() const
{
    // Without a window there is no text to refuse, so the pane does not block the dialog before it
    // has been created.
    if (!m_hWnd) return std::wstring();
    CString value;
    GetDlgItemText(3019, value);
    // Parsed into a local, so asking whether the pane is valid does not change the stored
    // thickness.
    double typed = 0.0;
    std::wstring message;
    return nvkParseWithinLimit(nvkLimit::kThickness, value.str(), typed, &message) ? std::wstring() : message;
}

int CIsoRollDlg::isValid() { return fieldRefusal().empty() ? 1 : 0; }

CString CIsoRollDlg::getErrorText()
{
    const std::wstring refusal = fieldRefusal();
    if (!refusal.empty()) return CString(refusal.c_str());
    return CString(text(L"Sie haben noch keine gültigen Bauteildimensionen angegeben.").c_str());
}

void CIsoRollDlg::storeSettings()
{
    NORVAKVARS* v = tubeplanDialogs::vars();
    // A thickness out of range never reaches the planner's settings.
    if (!v || !nvkWithinLimit(nvkLimit::kThickness, thickness)) return;
    // The check above guards the three settings together: with a bad thickness the rule and the
    // material are not written either, and the old trio stays consistent.
    v->set(L"3DT_CUR_ISOSTAERKE", thickness, 2);
    v->set(L"3DT_CUR_ISOTHICKNESS_TYPE", thicknessType, 2);
    v->set(L"3DT_CUR_ISOMAT", nvkIsoManager::getIsoStrId(material), 2);
}
