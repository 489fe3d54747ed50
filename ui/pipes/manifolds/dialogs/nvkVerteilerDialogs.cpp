/*
 * Registers the templates and pictures of the manifold dialogs and runs each dialog modally on a
 * set-up owned by the caller. Each run function makes the module's resources current, builds its
 * dialog on the stack and hands back the DoModal result. The list dialog goes further for an
 * insert: it runs the nozzle dialog once or twice for the new nozzles and removes them if one is
 * cancelled.
 */
#include "nvkVerteilerDialogs.h"

#include "CModuleResourceSwitch.h"
#include "CToolTipCtrl.h"
#include "WinMessageBox.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalkenlDlg.h"
#include "nvkVerteilerBauteilDlg.h"
#include "nvkVerteilerDlg.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerStutzenDlgs.h"
#include "nvkVerteilerZellenBilder.h"

void nvkVerteilerDialogsAttach(HINSTANCE module)
{
    mfcRegisterDialogTemplate(manifoldBeamDialogTemplate(), module);
    mfcRegisterDialogTemplate(manifoldPartDialogTemplate(), module);
    mfcRegisterDialogTemplate(manifoldMainDialogTemplate(), module);
    for (const DlgTemplate& t : manifoldNozzleDialogTemplates()) mfcRegisterDialogTemplate(t, module);
    verteilerBilder::registerPictures(module);
}

void nvkVerteilerDialogsDetach(HINSTANCE module)
{
    (void)module;
}

int runVerteilerBalkenDialog(CWnd* parent, nvkVerteilerAufbau& setUp)
{
    // Declared before the dialog and therefore destroyed after it, so the module's resources stay
    // current for the dialog's whole life.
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

int runVerteilerStutzenDialog(CWnd* parent, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle, int index,
                              bool head)
{
    CModuleResourceSwitch resources;
    nvkVerteilerStutzenlDlg dialog(parent, &nozzle, &setUp, index);
    // Has to be set before DoModal, which returns only once the dialog is closed.
    dialog.setKopfStutzen(head);
    return static_cast<int>(dialog.DoModal());
}

int runVerteilerStutzenListDialog(CWnd* parent, nvkVerteilerAufbau& setUp, VerteilerListDialog which)
{
    using Mode = nvkVerteilerStutzenListDlg::Mode;
    const Mode mode = which == VerteilerListDialog::kDelete   ? Mode::kDelete
                      : which == VerteilerListDialog::kInsert ? Mode::kInsert
                      : which == VerteilerListDialog::kCopy   ? Mode::kCopy
                                                              : Mode::kMove;
    int at = -1;
    bool pair = false;
    {
        // This block ends the list dialog and its resource switch before the nozzle dialogs below
        // open with a switch of their own; only the place and the pair flag are carried out of it.
        CModuleResourceSwitch resources;
        nvkVerteilerStutzenListDlg dialog(parent, mode, &setUp);
        if (dialog.DoModal() != IDOK) return IDCANCEL;
        if (mode != Mode::kInsert) return IDOK;
        at = dialog.insertedAt();
        pair = dialog.insertedPair();
    }
    // The new nozzles get their data now; cancelling either dialog takes both out again.
    AfxMessageBox(nvkTubeplanText(L"Bitte jetzt Daten für neuen Stutzen eintragen.").c_str(), MB_OK | MB_ICONINFORMATION);
    nvkVerteilerStutzen& first = *setUp.getStutzen(at, false);
    const bool firstTaken = runVerteilerStutzenDialog(parent, setUp, first, 0, false) == IDOK;
    bool secondTaken = true;
    if (firstTaken && pair) {
        nvkVerteilerStutzen& second = *setUp.getStutzen(at + 1, false);
        second.copyFrom(first);
        // Set after copyFrom so that the copy cannot overwrite it: the second nozzle of a pair is
        // a return when the first is a supply, and the other way round.
        second.returnFlag = first.returnFlag ? 0 : 1;
        AfxMessageBox(nvkTubeplanText(L"Bitte jetzt Daten für zweiten neuen Stutzen eintragen.").c_str(),
                      MB_OK | MB_ICONINFORMATION);
        secondTaken = runVerteilerStutzenDialog(parent, setUp, second, 0, false) == IDOK;
    }
    if (firstTaken) setUp.update(at);
    CWaitCursor wait;
    if (!firstTaken || !secondTaken) {
        // Deleting the first nozzle moves the second one down to the same place, hence the same
        // index twice. Both go even when only the second was cancelled, or when its dialog was
        // never opened.
        setUp.deleteStutzen(at);
        if (pair) setUp.deleteStutzen(at);
    } else if (setUp.getAnzahlStutzen() > 0) {
        setUp.update(0);
    }
    return IDOK;
}
