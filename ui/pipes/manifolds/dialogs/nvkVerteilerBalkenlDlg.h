// The beam dialog of a manifold set-up ("Verteiler - Daten"): type and dimension, material and
// nozzle pressure stage, distance mode with axis or clear distance, stand consoles,
// temperatures, operating pressure and insulation, with the type's description, the total
// height, the summed nozzle power and the volume flow. It edits a working copy of the beam
// settings; OK copies it into the set-up, "Abbrechen" leaves the set-up as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CComboBox.h"
#include "CDblComboBox.h"
#include "CDialogExt.h"
#include "CnvkVerteilerZubehoer.h"
#include "DialogTemplate.h"

class nvkVerteilerAufbau;
class nvkVerteilerBalken;

class nvkVerteilerBalkenlDlg : public CDialogExt {
public:
    nvkVerteilerBalkenlDlg(CWnd* parent, nvkVerteilerAufbau* setUp);
    ~nvkVerteilerBalkenlDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    const nvkVerteilerBalken& working() const { return *m_working; }
    // The shown texts of the information fields (power, m3/h, l/s) and the total height.
    CString shownText(int id) const;

    void onTypeChanged();
    void onDimensionChanged();
    void onMakerChanged();
    void onMaterialChanged();
    void onPnChanged();
    void onAxisMode();
    void onClearMode();
    void onInsulationChanged();
    void onConsoleHeightKillFocus();
    void onConsoleCountKillFocus();
    void onAxisDistanceKillFocus();
    void onClearDistanceKillFocus();
    void onFlowTemperatureKillFocus();
    void onReturnTemperatureKillFocus();
    void onPressureKillFocus();
    void onInsulationThicknessKillFocus();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void refreshType();
    void refreshMaterial(int level);
    void showTotalHeight();
    void showPowerAndFlow();
    void fillAccessories();
    void fillInsulation();
    std::wstring chosenTypeName() const;

    nvkVerteilerAufbau* m_setUp;
    nvkVerteilerBalken* m_target;
    std::unique_ptr<nvkVerteilerBalken> m_working;
    // The type's insulation offers shown in the insulation list (copies).
    std::vector<std::unique_ptr<CnvkVerteilerZubehoer>> m_offers;

    CDblComboBox m_types;
    CComboBox m_dimensions;
    CDblComboBox m_materials;
    CComboBox m_makers;
    CComboBox m_pns;
    CDblComboBox m_insulation;
};

DlgTemplate manifoldBeamDialogTemplate();
