/*
 * Moves the values held in the members into the controls of the connection dialog and back, and
 * keeps the controls consistent while the user works. OnInitDialog settles the trade first,
 * because the usage list and the calculation types are filled from it, then shows the members and
 * runs the change handlers. Each change handler starts with UpdateData(TRUE), which reads the
 * controls into the members, and gives up if a field is refused. OnOK takes the key of the
 * selected usage into m_usageKey and closes the dialog.
 */
#include "CAnschlussDlg.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "AnschlussDlgTemplate.h"
#include "ConnectionRanges.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkPortsmithModule.h"

namespace {

// Texts of the connection types 0 to 26, in the order of their numbers.
const wchar_t* const kConnectionTypeTexts[] = {
    L"Flanschverbindung", L"Schweißverbindung", L"Innengewinde", L"Außengewinde", L"Rohreinschweissung",
    L"Vierkantflansch", L"Bauteilverbindung", L"Runde Steckverbindung innen", L"Runde Steckverbindung außen",
    L"Rechteckige Steckverbindung innen", L"Rechteckige Steckverbindung außen", L"Ovale Steckverbindung innen",
    L"Ovale Steckverbindung außen", L"Kanal rechteckig", L"Kanal rund", L"Kanal oval",
    L"Flanschdichtung rechteckig", L"Flanschdichtung rund", L"Flanschdichtung oval",
    L"Verschraubung Innengewinde", L"Verschraubung Aussengewinde", L"Innenlötende", L"Außenlötende",
    L"Außengewinde (schweißbar)", L"Metrisches Innengewinde", L"Metrisches Außengewinde", L"Systemverbindung"};

const std::vector<AnschlussTyp>* usageTable(int trade)
{
    switch (trade) {
    case CAnschlussDlg::kHeating: return &NvkAnschlussBauteilData::getHzTypen();
    case CAnschlussDlg::kSanitary: return &NvkAnschlussBauteilData::getSanTypen();
    case CAnschlussDlg::kVentilation: return &NvkAnschlussBauteilData::getLuTypen();
    default: return nullptr;
    }
}

std::vector<const wchar_t*> calcTypes(int trade)
{
    switch (trade) {
    case CAnschlussDlg::kHeating: return {L"UDF", L"VL", L"RL"};
    case CAnschlussDlg::kSanitary: return {L"UDF", L"KW", L"WW", L"ZK", L"ZW", L"RW", L"MW", L"SW", L"SWL"};
    case CAnschlussDlg::kVentilation: return {L"UDF", L"ZUL", L"AUL", L"ABL", L"FOL"};
    default: return {};
    }
}

void enable(CWnd& dialog, int id, bool on)
{
    if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAnschlussDlg, CDialogExt)
ON_LBN_SELCHANGE(1069, onConnectionTypeNotify)
ON_LBN_SELCHANGE(1065, onUsageNotify)
ON_BN_CLICKED(1067, onTradeNotify)
ON_BN_CLICKED(1068, onTradeNotify)
ON_BN_CLICKED(1070, onTradeNotify)
ON_BN_CLICKED(1005, onNotUsedNotify)
END_MESSAGE_MAP()

CAnschlussDlg::CAnschlussDlg(CWnd* parent) : CDialogExt(kAnschlussDlgTemplate, parent) {}

// Callers assign through the returned reference. OnInitDialog sets it when the usage tells the
// trade, and that value stays even if the dialog is then cancelled.
int& CAnschlussDlg::rememberedTrade()
{
    static int trade = kHeating;
    return trade;
}

// The tables are searched in the order heating, sanitary, ventilation, so a key held by two of
// them gives the earlier trade. On -1 OnInitDialog falls back to the remembered trade.
int CAnschlussDlg::tradeOfUsage(const std::wstring& usageKey)
{
    // Records 0 and 1 are shared by every trade and tell none.
    for (int trade : {kHeating, kSanitary, kVentilation}) {
        const std::vector<AnschlussTyp>& table = *usageTable(trade);
        for (std::size_t i = 2; i < table.size(); ++i) {
            if (table[i].key == usageKey) return trade;
        }
    }
    return -1;
}

// A refused field ends the exchange with an exception that UpdateData turns into FALSE: members
// exchanged before it already hold their new values, those after it are untouched.
void CAnschlussDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    if (!m_calcTypeCombo.GetSafeHwnd()) DDX_Control(exchange, 6024, m_calcTypeCombo);
    if (!m_usageList.GetSafeHwnd()) DDX_Control(exchange, 1065, m_usageList);
    // A typed value outside its range (ConnectionRanges.h) is refused with a message and the
    // dialog stays open; a stored value outside it is shown and kept while its field is not
    // retyped, so that the dialog opens without a message and OK keeps what is stored.
    exchangeBounded(exchange, 1062, m_lineValue, portsmith::kMinLineValue, portsmith::kMaxLineValue);
    exchangeBounded(exchange, 1063, m_pn, portsmith::kMinPn, portsmith::kMaxPn);
    DDX_Radio(exchange, 1067, m_trade);
    DDX_LBIndex(exchange, 1069, m_connectionType);
    exchangeBounded(exchange, 6002, m_switchPoint, portsmith::kMinSwitchPoint, portsmith::kMaxSwitchPoint);
    exchangeBounded(exchange, 1064, m_dn, portsmith::kMinDn, portsmith::kMaxDn);
    exchangeBounded(exchange, 1075, m_diameter, 0.0, portsmith::kMaxDiameter);
    exchangeBounded(exchange, 1077, m_minPn, 0.0, portsmith::kMaxMinPn);
    DDX_CBString(exchange, 6024, m_calcType);
    DDX_Text(exchange, 1003, m_name);
    DDX_Text(exchange, 1004, m_partners);
    exchangeBounded(exchange, 1071, m_screws, portsmith::kMinScrews, portsmith::kMaxScrews);
    DDX_Check(exchange, 1005, m_notUsed);
}

// Shows the member, or reads a typed number into it after checking the range. With 20000 stored
// and shown, an untouched field returns before the check and keeps 20000, while 30000 typed over
// it goes through the check.
template <typename Value>
void CAnschlussDlg::exchangeBounded(CDataExchange* exchange, int id, Value& value, Value minimum, Value maximum)
{
    CWnd* field = GetDlgItem(id);
    if (!field) return;
    if (!exchange->m_bSaveAndValidate) {
        DDX_Text(exchange, id, value);
        field->GetWindowText(m_shownText[id]);
        return;
    }
    CString text;
    field->GetWindowText(text);
    const auto shown = m_shownText.find(id);
    if (shown != m_shownText.end() && shown->second == text) return;
    // The typed number is checked before it reaches the member: a refused one would otherwise
    // stay there, and the field typed back to the text it showed is not read again.
    Value typed = value;
    // DDX_Text throws on text that is no number and the DDV call on a number out of range, so
    // value is assigned only after both pass. The DDV call has to follow its DDX_Text directly, as
    // it reports on the field exchanged last.
    DDX_Text(exchange, id, typed);
    if constexpr (std::is_same_v<Value, int>)
        DDV_MinMaxInt(exchange, typed, minimum, maximum);
    else
        DDV_MinMaxDouble(exchange, typed, minimum, maximum);
    value = typed;
}

// Returns the index of the entry whose key is m_usageKey, or 0 if the trade's table lacks it.
// Within the class only OnOK changes m_usageKey, so switching from heating to sanitary and back
// selects the stored usage again. The list must keep the table's order, since onUsageChanged tests
// for index 1.
int CAnschlussDlg::fillUsageList()
{
    m_usageList.ResetContent();
    const std::vector<AnschlussTyp>* table = usageTable(m_trade);
    if (!table) return 0;
    int found = 0;
    for (const AnschlussTyp& usage : *table) {
        const int index = m_usageList.AddString(portsmithText(usage.text).c_str());
        // The tables live as long as the process: the item keeps a pointer to its key.
        m_usageList.SetItemDataPtr(index, const_cast<std::wstring*>(&usage.key));
        if (usage.key == m_usageKey.str()) found = index;
    }
    return found;
}

void CAnschlussDlg::fillCalcTypeCombo()
{
    m_calcTypeCombo.ResetContent();
    for (const wchar_t* type : calcTypes(m_trade)) m_calcTypeCombo.AddString(type);
}

BOOL CAnschlussDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, kAnschlussDlgTemplate, portsmithTranslation());
    // The flag starts as TRUE and is derived here from the switch point: 2 gives an unchecked box,
    // -1 leaves it checked.
    if (m_switchPoint >= 0) m_notUsed = FALSE;
    const int trade = tradeOfUsage(m_usageKey.str());
    if (trade >= 0) {
        m_trade = trade;
        rememberedTrade() = trade;
    } else {
        m_trade = rememberedTrade();
    }
    m_usageList.SetCurSel(fillUsageList());
    // Filled before UpdateData(FALSE), because selecting by index needs the entries to exist.
    if (CListBox* types = static_cast<CListBox*>(GetDlgItem(1069))) {
        types->ResetContent();
        for (const wchar_t* text : kConnectionTypeTexts) types->AddString(portsmithText(text).c_str());
    }
    fillCalcTypeCombo();
    UpdateData(FALSE);
    // The handlers read the controls back, so they run after the members have been shown; earlier
    // they would load the members from unfilled controls.
    onConnectionTypeChanged();
    onUsageChanged();
    return TRUE;
}

void CAnschlussDlg::onConnectionTypeChanged()
{
    if (!UpdateData(TRUE)) return;
    enable(*this, 1062, true);
    NvkAnschlussBauteilData probe;
    probe.setVerbindungsTyp(m_connectionType);
    if (probe.istRund() && m_connectionType == kVerbindungFlansch) {
        SetDlgItemText(1000, portsmithText(L"Durchmesser").c_str());
        SetDlgItemText(1002, portsmithText(L"Flanschdicke (außer Norm)").c_str());
        SetDlgItemText(1001, portsmithText(L"-1 = Durchgangsflansch").c_str());
        enable(*this, 1071, true);
    } else if (probe.istRund()) {
        SetDlgItemText(1000, portsmithText(L"Durchmesser").c_str());
        SetDlgItemText(1002, L"");
        SetDlgItemText(1001, L"");
        // A thickness entered earlier keeps the field open: with 5 typed for a flange and type 2
        // chosen afterwards it can still be set to 0, and storeAnschlussDlg refuses it if it
        // stays.
        if (m_lineValue == 0.0) enable(*this, 1062, false);
        enable(*this, 1071, false);
    } else {
        SetDlgItemText(1000, portsmithText(L"Breite").c_str());
        SetDlgItemText(1002, L"");
        SetDlgItemText(1001, portsmithText(L"Höhe").c_str());
        enable(*this, 1071, false);
    }
}

void CAnschlussDlg::onUsageChanged()
{
    if (!UpdateData(TRUE)) return;
    // The second usage (a point that is not connected) carries no values.
    const bool disable = m_usageList.GetCurSel() == 1;
    if (disable) m_notUsed = FALSE;
    // The cleared box must be shown first: onNotUsedClicked starts by reading the controls and
    // would bring the old check mark back.
    UpdateData(FALSE);
    onNotUsedClicked();
    const bool on = !disable;
    for (int id : {1005, 1069, 6024, 1064, 1075, 1062, 1003, 1004}) enable(*this, id, on);
    const bool pressures = on && m_trade != kVentilation;
    enable(*this, 1063, pressures);
    enable(*this, 1077, pressures);
    UpdateData(FALSE);
}

// Checking the box stores -1. Unchecking raises the number to at least 0: -1 becomes 0, 7 stays 7.
// The final UpdateData(FALSE) records "-1" as the text shown, so a later exchange does not check
// it against the range.
void CAnschlussDlg::onNotUsedClicked()
{
    if (!UpdateData(TRUE)) return;
    if (m_notUsed) {
        m_switchPoint = -1;
        enable(*this, 6002, false);
    } else {
        m_switchPoint = std::max(m_switchPoint, 0);
        enable(*this, 6002, true);
    }
    UpdateData(FALSE);
}

void CAnschlussDlg::onTradeClicked()
{
    if (!UpdateData(TRUE)) return;
    // Selecting from code sends no selection notification, so onUsageChanged is called by hand.
    m_usageList.SetCurSel(fillUsageList());
    onUsageChanged();
    fillCalcTypeCombo();
}

// The base class's OnOK is not called: reading the fields and EndDialog are done here, and a
// refused field leaves the dialog open.
void CAnschlussDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (m_usageList.GetCount() > 0) {
        const int selected = std::max(m_usageList.GetCurSel(), 0);
        if (auto* key = static_cast<const std::wstring*>(m_usageList.GetItemDataPtr(selected))) m_usageKey = key->c_str();
    }
    rememberedTrade() = m_trade;
    EndDialog(IDOK);
}
