// The start-data dialog ("Startdaten"): the data a new pipe run starts with, in two roll-up
// panes (parts set and classes; insulation). It answers IDOK or IDCANCEL only: on IDOK the
// panes have written their values into the settings, from which the caller reads them.
#pragma once

#include <cfloat>

#include "CExpandingDialog.h"
#include "CRollDlgButton.h"
#include "DialogTemplate.h"

class CKlassenRollDlg;
class CIsoRollDlg;

class CStartDataExpDlg : public CExpandingDialog {
public:
    explicit CStartDataExpDlg(CWnd* parent = nullptr);
    ~CStartDataExpDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    CKlassenRollDlg* classesPane() const;
    CIsoRollDlg* insulationPane() const;

    // The DN chosen in the classes pane (DBL_MAX: none); the insulation pane reads it.
    double currentDn = DBL_MAX;
    CRollDlgButton m_headers[4];
    int m_openAtStart[4] = {1, 1, 0, 0};

    // Where the window position is remembered (registry key below the current user, value).
    static std::wstring positionKey();
    static constexpr const wchar_t* kPositionValue = L"StartDataExpDlg_WndPos";

protected:
    UINT contextNumber() const override { return 0x07D10000; }
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool restorePosition();
    void storePosition();
};

// The templates of the start-data dialog (27259) and its panes (27257, 27256).
DlgTemplate startDataDialogTemplate();
DlgTemplate classesPaneTemplate();
DlgTemplate insulationPaneTemplate();
