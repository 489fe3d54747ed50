// The reference-edge pane of the part-properties dialog: where the installation reference line
// of a straight pipe lies on its cross-section, chosen on a 3 x 3 grid of radio buttons around
// a picture of the section. The type lives in the host's record.
#pragma once

#include "CButton.h"
#include "CRollDlg.h"
#include "DialogTemplate.h"
#include "nvkPipePropRecord.h"

// The section picture: the bitmap drawn centred in the picture frame.
class CBezugskanteSection : public CStatic {
public:
    HBITMAP bitmap = nullptr;
    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()
};

class CBezugskanteRollDlg : public CRollDlg {
public:
    CBezugskanteRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost);
    ~CBezugskanteRollDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int isValid() override { return 1; }

    void onRadioClicked();
    void onNeighbourClicked();
    CString headerText();

    // The grid position (place in the radio group, 0..8) of a reference-edge type and back;
    // -1 for what is neither.
    static int positionOfType(int type);
    static int typeAtPosition(int position);

    int position = -1;  // selected radio, 0..8

protected:
    DECLARE_MESSAGE_MAP()

private:
    void updateHeader();
    nvkPipePropHost* m_propHost;
    HBITMAP m_section = nullptr;
    CBezugskanteSection m_picture;
};

// Template 27254 and the section picture (bitmap 3004).
DlgTemplate referenceEdgePaneTemplate();
HBITMAP makeReferenceEdgeSectionBitmap();
