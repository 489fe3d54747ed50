// The parts-set and system-pressure dialog ("Materialauswahl") of the parts-list and exchange
// commands: the parts set of the rigid pipes, the parts set of the flexible pipes (only sets
// holding flexible pipes are offered) and the operating pressure. OK makes the rigid set and
// the pressure the drawing's current ones; the caller reads the two ids and the pressure.
#pragma once

#include <map>
#include <vector>

#include "AcDbObjectId.h"
#include "CDblComboBox.h"
#include "CDialogExt.h"
#include "DialogTemplate.h"
#include "nvkPartsSetsManager.h"

class PipesRohrnetzMaterialDlg : public CDialogExt {
public:
    explicit PipesRohrnetzMaterialDlg(CWnd* parent = nullptr);
    ~PipesRohrnetzMaterialDlg() override;

    // Presets the two parts sets; the pressure takes the third argument (the initialisation
    // replaces it).
    void setData(double& pressure1, AcDbObjectId& rigidSet, double& pressure2, AcDbObjectId& flexibleSet);

    virtual bool isValid() const;
    virtual CString getErrorText() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    void fillMakers();
    void onRigidMakerChanged();
    void onRigidMaterialChanged();
    void onFlexibleMakerChanged();
    void onFlexibleMaterialChanged();
    void onPressureChanged();
    void onPressureKillFocus();
    void fillPressures();

    AcDbObjectId rigidSet;
    AcDbObjectId flexibleSet;
    double pressure = -1.0;
    double unused = 0.0;
    std::vector<partsSetInfo> rigidList;
    std::vector<partsSetInfo> flexibleList;
    // Flexible manufacturer entry -> positions, within that maker's sets, of the flexible ones.
    std::map<int, std::vector<int>> flexibleMakerMap;
    // Flexible material entry -> flexible manufacturer entry (filled while "Alle" is chosen).
    std::map<int, int> flexibleMaterialMap;

    CButton m_flexibleGroup;
    CDblComboBox m_rigidMakers;
    CDblComboBox m_flexibleMakers;
    CDblComboBox m_rigidMaterials;
    CDblComboBox m_flexibleMaterials;
    CComboBox m_pressures;
    std::wstring dataDictName;  // empty: the pressure range is that of "Rohre"
    double startPressure = 6.0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void fillList(std::vector<partsSetInfo>& list, const std::wstring& maker) const;
    void pressureFromText(const CString& text);
    static bool holdsFlexiblePipes(AcDbObjectId set);
};

DlgTemplate materialDialogTemplate();
