// The command "startBehaelter" and its entry in the module's command table.
// The command stack's header comes before the window headers, whose macros it would meet.

#include <memory>

#include "CModuleResourceSwitch.h"
#include "nvKBehBauMainDlg.h"

void cmdStartBehaelter()
{
    CModuleResourceSwitch resources;
    auto dialog = std::make_unique<nvKBehBauMainDlg>(nullptr);
    dialog->DoModal();
}

void nvkBehaelterAttach(HINSTANCE module)
{
    for (const DlgTemplate& t : vesselDialogTemplates()) mfcRegisterDialogTemplate(t, module);
}

