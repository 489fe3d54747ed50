// The dimensions pane of the part-properties dialog: the execution (catalogue table) of a pipe
// part and up to four dimension levels, for flanges and gaskets also the pressure stage. For a
// new part continuing a previous one, the radio buttons choose which port joins it; that
// port's level is then given and the other lists offer only what fits it. Every value lives in
// the host's part-properties record.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CDblComboBox.h"
#include "CRollDlg.h"
#include "CnvkImageWnd.h"
#include "DialogTemplate.h"
#include "nvkPipePropRecord.h"

class nvkBauteilDimensionenRollDlg : public CRollDlg {
public:
    // host is the owning dialog's window; record access and reloads go through propHost.
    nvkBauteilDimensionenRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int isValid() override;
    CString getErrorText() override;

    void refresh();
    CString headerText();

    void onExecutionChanged();
    void onLevelChanged(int level);
    void onLevel1Changed() { onLevelChanged(1); }
    void onLevel2Changed() { onLevelChanged(2); }
    void onLevel3Changed() { onLevelChanged(3); }
    void onLevel4Changed() { onLevelChanged(4); }
    void onPnChanged();
    void onNeighbourClicked();
    void onPortClicked();

    std::vector<AcDbObjectId> tableIds;
    std::vector<double> levelValues[5];  // index 1..4
    int levelCount = 1;
    double level[5] = {-1.0, -1.0, -1.0, -1.0, -1.0};  // index 1..4; -1 = none
    std::wstring levelFormat[5];
    int skipRefresh = 0;

    CDblComboBox m_execution;
    CnvkImageWnd m_picture;

protected:
    DECLARE_MESSAGE_MAP()

private:
    nvkPipePropRecord& rec() { return m_propHost->record(); }
    void fillPn();
    void fillExecution();
    void showPicture();
    void fillLevel(int k);
    void updateHeader();
    AcDbObjectId recordAt(int count);
    nvkPipePropHost* m_propHost;
    bool m_hasPn = false;
};

// Display of one level value with a table's level format; a format that is not exactly one
// floating conversion (it comes with the catalogue) is not handed to printf: "%.20g" then.
std::wstring dimensionText(const std::wstring& format, double value);

// The pane's templates: 27265 pipes, 27267 bends, 27263 tees, 27272 reducers, 27273 ends,
// 27274 flanges and gaskets.
std::vector<DlgTemplate> dimensionsPaneTemplates();
// The template of a part group; a blind flange uses the end template when new.
UINT dimensionsPaneTemplateFor(const std::wstring& group, int mode);
