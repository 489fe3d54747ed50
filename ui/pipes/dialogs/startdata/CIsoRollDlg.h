// The insulation pane of the start-data dialog: the insulation material of the drawing and
// its thickness, typed in or computed from a thickness rule for the chosen DN.
#pragma once

#include <utility>
#include <vector>

#include "AcDbObjectId.h"
#include "CDblComboBox.h"
#include "CRollDlg.h"

class CStartDataExpDlg;

class CIsoRollDlg : public CRollDlg {
public:
    explicit CIsoRollDlg(CStartDataExpDlg* owner);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // Invalid while the thickness field holds a value out of range (its message is the error).
    int isValid() override;
    CString getErrorText() override;
    void storeSettings() override;

    void fillMaterials();
    void onThicknessMenu();
    void onMaterialDialog();
    void onMaterialChanged();
    void onThicknessKillFocus();

    AcDbObjectId material;
    double thickness = 0.0;
    std::wstring thicknessType;
    CDblComboBox m_materials;

protected:
    DECLARE_MESSAGE_MAP()

private:
    AcDbObjectId idAt(int index) const;
    // The refusal of the thickness field's text; empty when it holds a value in range.
    std::wstring fieldRefusal() const;
    CStartDataExpDlg* m_host;
    std::vector<AcDbObjectId> m_ids;  // item data = position here
};
