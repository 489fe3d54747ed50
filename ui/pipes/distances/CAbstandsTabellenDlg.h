// CAbstandsTabellenDlg: the modal editor of one distance table - its name, the four value
// groups (pipe to wall and pipe to pipe, uninsulated and insulated) one at a time, and a grid
// previewing the clear distances the chosen group gives for 38 nominal diameters. The table is
// changed in place as soon as a field loses the focus; the caller saves or reloads the store.
#pragma once

#include "CComboBox.h"
#include "CDialogExt.h"
#include "CNvkGridCtrl.h"

class nvkAbstandsTabelle;

class CAbstandsTabellenDlg : public CDialogExt {
public:
    static constexpr UINT kTemplateId = 30025;
    static constexpr int kGroupCombo = 6222;
    static constexpr int kGrid = 6223;
    static constexpr int kFormula = 6224;
    static constexpr int kBase = 6225;
    static constexpr int kShareLarger = 6226;
    static constexpr int kShareSmaller = 6227;
    static constexpr int kMinimum = 6228;
    static constexpr int kMaximum = 6229;
    static constexpr int kLabelSmaller = 6230;
    static constexpr int kLabelLarger = 6231;
    static constexpr int kStep = 6232;
    static constexpr int kName = 6233;
    static constexpr int kDiameterCount = 38;

    // Registers the template under the module (its resources).
    static void registerTemplate(HINSTANCE module);

    CAbstandsTabellenDlg(nvkAbstandsTabelle* table, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    // The text a preview cell shows (row and column of the nominal diameters); empty beyond
    // the grid. Marks the cells below the diagonal of the pipe groups.
    CString cellText(int column, int row);
    int group() const { return m_group; }
    CNvkGridCtrl& grid() { return m_grid; }

    double m_base = 0.0;
    double m_shareLarger = 0.0;
    double m_shareSmaller = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_step = 0.0;
    CString m_name;
    CString m_formula;
    CString m_labelSmaller;
    CString m_labelLarger;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    DECLARE_MESSAGE_MAP()
    void OnGroupChanged();
    void OnFieldKillFocus();
    void OnGridCellText(NMHDR* header, LRESULT* result);
    void OnSize(UINT type, int cx, int cy);

private:
    void setupGrid();
    bool isPipeGroup() const { return m_group >= 2; }

    nvkAbstandsTabelle* m_table;
    int m_group = 0;
    double m_diameters[kDiameterCount] = {};
    CComboBox m_groupCombo;
    CNvkGridCtrl m_grid;
    // For resizing: the client size at start and the places of what moves or grows.
    int m_startWidth = 0;
    int m_startHeight = 0;
    RECT m_gridStart{};
    RECT m_frameStart{};
    RECT m_okStart{};
    RECT m_cancelStart{};
};
