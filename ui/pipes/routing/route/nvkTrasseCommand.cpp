#include "nvkTrasseCommand.h"

// The command stack's names first: the window headers define some of them as macros.

#include "CDlg3DRohrTrasseMain.h"
#include "NORVAKVARS.h"
#include "nvkPipeConstruct.h"
#include "nvkTubeplanModule.h"

void cmd3dRohrtrasse()
{
    if (NORVAKVARS* vars = nvkTubeplanVars()) vars->set(L"TRASSE_GEN", 1, VST_DRAWING);
    runTrassePipeConstruct();
}

void nvkTrasseAttach(HINSTANCE module)
{
    CDlg3DRohrTrasseMain::registerTemplate(module);
}

