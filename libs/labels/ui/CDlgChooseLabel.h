// CDlgChooseLabel: the label printing window. The user chooses printer, producer (label
// file), label type and style profile; the dialog sketches the sheet, counts labels and
// pages, starts the preview or the printing, and opens the editors. "Beenden" stores the last
// choices in the registry.
#pragma once

#include "CDialogExt.h"
#include "CPrintDialog.h"
#include "CStringCollections.h"
#include "LabelGeometry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CProNodeBase;
class CDocTemplate;

class CDlgChooseLabel : public CDialogExt {
public:
    CDlgChooseLabel(CWnd* parent, CMapStringToString* labelFiles, const CString& libraryFolder,
                    const CString& profileName, CProNodeBase* dataTree);
    ~CDlgChooseLabel() override;

    // State the tests read.
    unsigned labelsToPrint() const { return m_labelsToPrint; }
    unsigned labelsPerPage() const { return m_labelsPerPage; }
    unsigned pages() const { return m_pages; }
    const LabelGeometry& geometry() const { return m_geometry; }
    const CString& profileName() const { return m_profileName; }
    const CProNodeBase* selectedProfile() const { return m_selectedProfile; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnShowWindow(BOOL show, UINT status);
    void OnPaint();
    void OnChoosePrinter();
    void OnProducerChanged();
    void OnLabelTypeChanged();
    void OnProfileChanged();
    void OnEditLabelData();
    void OnNewProducer();
    void OnEditStyles();
    void OnPreview();
    void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    void initialise();
    void loadLabelFile();
    void selectLabelType();
    void loadStyleFile();
    void drawSheetSketch();
    void ensurePrinterDC();
    void releasePrinterDC();
    bool preparePrintJob();
    void releaseFinishedJobs();
    CString comboText(int id) const;

    CMapStringToString* m_labelFiles;
    CString m_libraryFolder;
    CString m_profileName;
    CProNodeBase* m_dataTree;
    std::unique_ptr<CProNodeBase> m_labelFileTree;
    std::unique_ptr<CProNodeBase> m_styleTree;
    CProNodeBase* m_selectedProfile = nullptr;
    std::wstring m_lastLabelFile;
    std::wstring m_lastLabel;
    LabelGeometry m_geometry;
    int m_printFrames = 0;
    bool m_sheetWarningShown = false;
    std::map<std::wstring, CProNodeBase*> m_labelLookup;
    std::map<std::wstring, CProNodeBase*> m_profileLookup;
    CBrush m_workspaceBrush;
    CBrush m_whiteBrush;
    CBrush m_labelBrush;
    CPen m_labelPen;
    unsigned m_labelsToPrint = 0;
    unsigned m_labelsPerPage = 0;
    unsigned m_pages = 0;
    HDC m_printerDC = nullptr;
    int m_sheetWidth = 0;
    int m_sheetHeight = 0;
    CPrintDialog m_printDialog;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;  // one per job, freed with the dialog
};
