// The insulation-properties pane of the part-properties dialog: the insulation material of
// the part and its thickness per port (one, two or three fields), typed in or computed from a
// thickness rule for the port's nominal size. A new part continuing a previous one takes the
// previous part's thickness at the joining port. Every value lives in the host's record.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CComboBox.h"
#include "CRollDlg.h"
#include "DialogTemplate.h"
#include "nvkPipePropRecord.h"

class CIsoPropRollDlg : public CRollDlg {
public:
    CIsoPropRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int isValid() override { return 1; }

    void fillMaterials();
    void recalcThicknesses();
    CString headerText();

    void onMaterialChanged();
    void onThicknessTyped(int port);
    void onThickness0() { onThicknessTyped(0); }
    void onThickness1() { onThicknessTyped(1); }
    void onThickness2() { onThicknessTyped(2); }
    void onThickness3() { onThicknessTyped(3); }
    void onThicknessMenu();
    void onMaterialDialog();
    void onNeighbourClicked();

    int typed[4] = {0, 0, 0, 0};  // the user typed the thickness of that port
    CComboBox m_materials;

protected:
    DECLARE_MESSAGE_MAP()

private:
    nvkPipePropRecord& rec() { return m_propHost->record(); }
    void updateHeader();
    void writeThickness(int port);
    AcDbObjectId idAt(int index) const;
    nvkPipePropHost* m_propHost;
    std::vector<AcDbObjectId> m_ids;  // item data = position here
};

// The thickness edits of ports 0 to 3.
constexpr int kIsoThicknessEdits[4] = {3039, 3020, 3021, 3022};

// Templates 27268 (one thickness), 27269 (tees: inlet, outlet, branch), 27271 (two ends).
std::vector<DlgTemplate> insulationPropertiesPaneTemplates();
