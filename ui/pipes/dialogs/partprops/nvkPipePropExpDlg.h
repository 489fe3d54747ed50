// The part-properties dialog ("Bauteileigenschaften"): material, parts set and pressure;
// execution and dimensions; insulation; for straight pipes the reference edge - of one
// existing part (mode 0) or of a part about to be made from the current settings (mode 1).
// The dialog owns the part-properties record every pane reads and writes; the caller sets the
// dialog up for the part kind, initialises it from the part or from the settings, runs it and
// reads the record after IDOK. IDCANCEL with an exchange command: the user chose another part
// kind under "Bauteilwechsel ...".
#pragma once

#include "CExpandingDialog.h"
#include "CRollDlgButton.h"
#include "DialogTemplate.h"
#include "nvkPipePropRecord.h"

class nvkPipePropExpDlg : public CExpandingDialog, public nvkPipePropHost {
public:
    explicit nvkPipePropExpDlg(CWnd* parent = nullptr);
    ~nvkPipePropExpDlg() override;

    // Which panes of headers 1 to 4 open with the dialog (module-wide; 1, 1, 0, 0 at first).
    static void setPaneStates(int open1, int open2, int open3, int open4);
    static const int* paneStates();

    // Set-up by part kind: exactly one before DoModal. Thicknesses in mm.
    void setupForRohr(double thickness);
    void setupForBogen(double thickness);
    void setupForTStueck(double thicknessA, double thicknessE, double thicknessT, double level3Preset);
    void setupForReduzierung(double thickness1, double thickness2);
    void setupForUebergang(double thickness1, double thickness2);
    void setupForFlansch(double thickness, double pn);
    void setupForDichtung(double thickness, double pn);
    void setupForKappeBoden(double thickness);

    // An existing part: its catalogue row, pressure, insulation and reference edge.
    void initFromPart(AcDbObjectId catalogueRecordId, double systemPressure, AcDbObjectId insulationRecordId,
                      const CString& thicknessType, int referenceEdgeType);
    // A new part from the current settings.
    void initFromSettings(const CString& dataDictName, double givenDimension, double systemPressure,
                          AcDbObjectId dataDictId, AcDbObjectId partsSetId, int hasPredecessor,
                          AcDbObjectId insulationRecordId, const CString& thicknessType, int referenceEdgeType);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void onExchangePart();

    nvkPipePropRecord& record() override { return m_record; }
    void reloadPanes() override { UpdateData(FALSE); }

    CRollDlgButton m_headers[4];
    CString caption;

protected:
    UINT contextNumber() const override { return 0x07E70000; }
    DECLARE_MESSAGE_MAP()

private:
    void setup(const wchar_t* kind, UINT insulationTemplate, bool referenceEdge);
    void attachMaterialAndDimensions();
    nvkPipePropRecord m_record;
};

// The dialog's template (27260) and every pane template it uses besides the dimensions pane's.
DlgTemplate partPropertiesDialogTemplate();
