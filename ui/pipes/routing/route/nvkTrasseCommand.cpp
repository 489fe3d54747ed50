/*
 * Hands the module handle on to the route dialog's template registration.
 */
#include "nvkTrasseCommand.h"

#include "CDlg3DRohrTrasseMain.h"

void nvkTrasseAttach(HINSTANCE module)
{
    CDlg3DRohrTrasseMain::registerTemplate(module);
}
