// The parts-set and class pane of the start-data dialog: maker, parts set, system pressure,
// pipe class, bend class, nominal size (DN offered by both classes) and whether the run starts
// with the pipe end. The header shows a summary; OK stores the choice in the settings.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CDblComboBox.h"
#include "CRollDlg.h"
#include "CnvkImageWnd.h"
#include "nvkPartsSetsManager.h"

class CStartDataExpDlg;

class CKlassenRollDlg : public CRollDlg {
public:
    explicit CKlassenRollDlg(CStartDataExpDlg* owner);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int isValid() override;
    CString getErrorText() override;
    void storeSettings() override;

    // Fillers, in the order the lists depend on each other.
    void fillMakers();
    void fillPartsSets();
    void fillPressures();
    void fillPipeClasses();
    void fillBendClasses();
    void fillDns();
    void updateHeader();
    CString headerText() const;

    void onMakerChanged();
    void onPartsSetChanged();
    void onPressureChanged();
    void onPressureKillFocus();
    void onPipeClassChanged();
    void onBendClassChanged();
    void onDnChanged();
    void onReversedClicked();

    AcDbObjectId partsSet;
    AcDbObjectId pipeClass;
    AcDbObjectId bendClass;
    double pressure;
    bool flexible = false;
    std::vector<partsSetInfo> partsSetInfos;
    std::vector<AcDbObjectId> pipeClassIds;
    std::vector<AcDbObjectId> bendClassIds;
    std::vector<double> pipeDns;
    std::vector<double> bendDns;
    int startWithReversedPipe = 0;
    std::wstring partsSetFolder;

    CComboBox m_makers;
    CDblComboBox m_partsSets;
    CComboBox m_pressures;
    CDblComboBox m_pipeClasses;
    CDblComboBox m_bendClasses;
    CComboBox m_dns;
    CnvkImageWnd m_pipePicture;
    CnvkImageWnd m_bendPicture;
    CButton m_reversed;

protected:
    DECLARE_MESSAGE_MAP()

private:
    double& currentDn() const;
    // The chosen class is one its list offers for the current pressure.
    bool pipeClassOffered() const;
    bool bendClassOffered() const;
    void fillClasses(CDblComboBox& list, const std::wstring& group, std::vector<AcDbObjectId>& ids, AcDbObjectId& chosen);
    void showPicture(CnvkImageWnd& picture, AcDbObjectId table);
    void pressureFromText(const CString& text);
    static bool isFlexibleTable(AcDbObjectId table);
    static bool pipeEndsAlike(AcDbObjectId table);
    CStartDataExpDlg* m_host;
};
