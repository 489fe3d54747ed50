// The connection-definition dialog (template 124): trade and usage of a connection point, its
// connection type, sizes and pressure ratings, switch point, calculation type, and the name
// and partners of a special connection. The members hold the values the command loads and
// stores; the dialog itself only keeps the controls consistent with each other.
#pragma once

#include "CDialogExt.h"

#include <map>

class CAnschlussDlg : public CDialogExt {
public:
    explicit CAnschlussDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Trades of the radio group; any other value shows no usages.
    enum Trade { kHeating = 0, kSanitary = 1, kVentilation = 2 };
    // The last trade chosen (0 at load), carried from one dialog to the next.
    static int& rememberedTrade();
    // Trade of a usage key: the first table holding it from its third record on, or -1.
    static int tradeOfUsage(const std::wstring& usageKey);

    int fillUsageList();
    void fillCalcTypeCombo();
    void onConnectionTypeChanged();
    void onUsageChanged();
    void onNotUsedClicked();
    void onTradeClicked();

    // Exchanged with the controls, in this order.
    CComboBox m_calcTypeCombo;    // 6024
    CListBox m_usageList;         // 1065
    double m_lineValue = 0.0;     // 1062: flange thickness, or height
    int m_pn = 0;                 // 1063
    int m_trade = -1;             // 1067 / 1068 / 1070
    int m_connectionType = -1;    // 1069: list index = connection type
    int m_switchPoint = -1;       // 6002
    double m_dn = 0.0;            // 1064
    double m_diameter = 0.0;      // 1075: diameter, or width
    double m_minPn = 0.0;         // 1077
    CString m_calcType;           // 6024 text
    CString m_name;               // 1003
    CString m_partners;           // 1004
    int m_screws = -1;            // 1071
    int m_notUsed = TRUE;         // 1005
    CString m_usageKey = L"UDF";  // key attached to the selected usage entry

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // A bounded number field: the text last shown for its member; a field whose text is
    // still that one was not typed in, and its member keeps the value it holds.
    template <typename Value>
    void exchangeBounded(CDataExchange* exchange, int id, Value& value, Value minimum, Value maximum);
    std::map<int, CString> m_shownText;
    void onConnectionTypeNotify() { onConnectionTypeChanged(); }
    void onUsageNotify() { onUsageChanged(); }
    void onNotUsedNotify() { onNotUsedClicked(); }
    void onTradeNotify() { onTradeClicked(); }
    DECLARE_MESSAGE_MAP()
};
