// The material pane of the part-properties dialog: maker, parts set ("material") and operating
// pressure of one part. Choosing a parts set that is not in the drawing yet loads it; the
// reload button reads the chosen set from its file again. Every value lives in the host's
// record.
#pragma once

#include <vector>

#include "CComboBox.h"
#include "CDblComboBox.h"
#include "CRollDlg.h"
#include "DialogTemplate.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipePropRecord.h"

class nvkMaterialRollDlg : public CRollDlg {
public:
    nvkMaterialRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int isValid() override;
    CString getErrorText() override;
    void storeSettings() override;

    void fillMakers();
    void fillMaterials();
    void fillPressures();
    CString headerText();

    void onMakerChanged();
    void onMaterialChanged();
    void onPressureChanged();
    void onPressureKillFocus();
    void onReload();
    void onNeighbourClicked();

    std::vector<partsSetInfo> offered;  // the parts sets on offer; material item data = index
    CComboBox m_makers;
    CDblComboBox m_materials;
    CComboBox m_pressures;

protected:
    DECLARE_MESSAGE_MAP()

private:
    nvkPipePropRecord& rec() { return m_propHost->record(); }
    void fetchOffered(const std::wstring& makerPattern);
    void takeEntry(std::size_t index);
    void updateHeader();
    void pressureFrom(const CString& shown);
    nvkPipePropHost* m_propHost;
};

// Template 27270.
DlgTemplate materialPaneTemplate();
