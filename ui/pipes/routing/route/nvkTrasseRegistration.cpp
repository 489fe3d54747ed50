#include "nvkTrasseRegistration.h"

#include "CDlg3DRohrTrasseMain.h"
#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkPipeConstruct.h"
#include "nvkTrasseLines.h"

namespace {

// A new route asks for its lines in the route definition dialog; on OK the jigs take one pipe
// row and one bend row per line from the dialog's working data.
bool routeDefinitionDialog(AcDbObjectIdArray& pipeRecords, AcDbObjectIdArray& bendRecords)
{
    if (runTrasseDefinitionDialog() != IDOK) return false;
    const nvkTrasseWorkingData& data = nvkTrasseData();
    for (int i = 0; i < data.pipeRecords.length(); ++i) pipeRecords.append(data.pipeRecords[i]);
    for (int i = 0; i < data.bendRecords.length(); ++i) bendRecords.append(data.bendRecords[i]);
    return true;
}

}  // namespace

void nvkTrasseJigsAttach()
{
    nvkTrasseSeams().routeDialog = &routeDefinitionDialog;
    nvkPipeConstructHooks().routePipeJig = &nvkDrawTrasseRohrJigger::create;
    nvkPipeConstructHooks().routeBendJig = &nvkDrawTrasseBogenJigger::create;
}

void nvkTrasseJigsDetach()
{
    nvkPipeConstructHooks().routePipeJig = nullptr;
    nvkPipeConstructHooks().routeBendJig = nullptr;
    nvkResetTrasseSeams();
}
