#include "nvkVerteilerDialogs.h"

#include "CModuleResourceSwitch.h"
#include "nvkVerteilerBalkenlDlg.h"
#include "nvkVerteilerBauteilDlg.h"

void nvkVerteilerDialogsAttach(HINSTANCE module)
{
    mfcRegisterDialogTemplate(manifoldBeamDialogTemplate(), module);
    mfcRegisterDialogTemplate(manifoldPartDialogTemplate(), module);
}

int runVerteilerBalkenDialog(CWnd* parent, nvkVerteilerAufbau& setUp)
{
    CModuleResourceSwitch resources;
    nvkVerteilerBalkenlDlg dialog(parent, &setUp);
    return static_cast<int>(dialog.DoModal());
}

int runVerteilerBauteilDialog(CWnd* parent, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                              nvkVerteilerEinbauteil& part)
{
    CModuleResourceSwitch resources;
    nvkVerteilerBauteilDlg dialog(parent, &setUp, &nozzle, &part);
    return static_cast<int>(dialog.DoModal());
}
