/*
 * Runs the part-properties dialog modally for one request and hands back the record it worked on.
 * The request's group selects the set-up, its data fill the dialog from an existing part or from
 * settings, and the request also decides which of the two steps comes first.
 */
#include "nvkPartPropertiesRunner.h"

#include "CModuleResourceSwitch.h"
#include "WinTypes.h"
#include "nvkPipePropExpDlg.h"

namespace {

// The set-up of the dialog for the request's group; false for a group it has none for.
bool setUp(nvkPipePropExpDlg& dialog, const nvkPartPropertiesDialogRequest& request)
{
    const std::wstring& group = request.group;
    const double* t = request.isoThickness;
    // The groups differ in how many insulation thicknesses they use: one for a pipe, two for a
    // reducer, three for a tee.
    if (group == L"Rohre") dialog.setupForRohr(t[0]);
    else if (group == L"Boegen") dialog.setupForBogen(t[0]);
    else if (group == L"TStuecke") dialog.setupForTStueck(t[0], t[1], t[2], request.branchDn);
    else if (group == L"Reduzierungen") dialog.setupForReduzierung(t[0], t[1]);
    else if (group == L"Schraubuebergaenge") dialog.setupForUebergang(t[0], t[1]);
    else if (group == L"Flansche") dialog.setupForFlansch(t[0], request.pn);
    else if (group == L"Flanschdichtungen") dialog.setupForDichtung(t[0], request.pn);
    else if (group == L"Boeden" || group == L"Blindflansche") dialog.setupForKappeBoden(t[0]);
    else return false;
    return true;
}

void fill(nvkPipePropExpDlg& dialog, const nvkPartPropertiesDialogRequest& request)
{
    if (request.fromPart) {
        dialog.initFromPart(request.rowId, request.pressure, request.isoRecord, request.isoType.c_str(), request.bezug);
        return;
    }
    dialog.initFromSettings(request.group.c_str(), request.dn, request.pressure, request.tableId, request.partsSetId,
                            request.hasPredecessor ? 1 : 0, request.isoRecord, request.isoType.c_str(),
                            request.bezug);
}

}  // namespace

bool nvkShowPartPropertiesDialog(const nvkPartPropertiesDialogRequest& request, nvkPipePropRecord& chosen)
{
    INT_PTR result = IDCANCEL;
    {
        // Declared before the dialog and therefore destroyed after it, so the switch covers the
        // dialog's whole life.
        CModuleResourceSwitch resources;
        nvkPipePropExpDlg dialog(nullptr);
        if (request.setUpAfterFilling) {
            fill(dialog, request);
            // An unknown group ends here before anything is shown, and chosen stays untouched.
            if (!setUp(dialog, request)) return false;
        } else {
            if (!setUp(dialog, request)) return false;
            fill(dialog, request);
        }
        if (request.setPanes)
            nvkPipePropExpDlg::setPaneStates(request.paneOpen[0], request.paneOpen[1], request.paneOpen[2],
                                             request.paneOpen[3]);
        result = dialog.DoModal();
        // Copied while the dialog still exists, and after a cancel too, so the caller must go by
        // the return value before using chosen.
        chosen = dialog.record();
    }
    return result == IDOK;
}
