/*
 * Runs the modal part-properties dialog for one request and turns its record into an answer. setUp
 * picks the dialog's variant from the part kind, then the part's current values go in, the dialog
 * runs, and its record is copied out. The answer is filled only after OK.
 */
#include "nvkPipePropDialog.h"

#include "CModuleResourceSwitch.h"
#include "WinTypes.h"
#include "nvkPipePropExpDlg.h"

namespace {

// Sets the dialog up for the request's part kind; false for a kind the dialog has no set-up for.
bool setUp(nvkPipePropExpDlg& dialog, const nvkPipePropRequest& request)
{
    // The meaning of each slot depends on the part kind, so a change in how the request is filled
    // must be matched in the case here.
    const double* v = request.values;
    switch (request.setup) {
    case nvkPipePropSetup::kRohr: dialog.setupForRohr(v[0]); return true;
    case nvkPipePropSetup::kBogen: dialog.setupForBogen(v[0]); return true;
    case nvkPipePropSetup::kTStueck: dialog.setupForTStueck(v[0], v[1], v[2], 0.0); return true;
    case nvkPipePropSetup::kReduzierung: dialog.setupForReduzierung(v[0], v[1]); return true;
    case nvkPipePropSetup::kUebergang: dialog.setupForUebergang(v[0], v[1]); return true;
    // Seals and flanges pass their PN first, then the insulation thickness.
    case nvkPipePropSetup::kDichtung: dialog.setupForDichtung(v[1], v[0]); return true;
    case nvkPipePropSetup::kFlansch: dialog.setupForFlansch(v[1], v[0]); return true;
    case nvkPipePropSetup::kKappeBoden: dialog.setupForKappeBoden(v[0]); return true;
    case nvkPipePropSetup::kNone: break;
    }
    return false;
}

}  // namespace

int runPipePropDialog(const nvkPipePropRequest& request, nvkPipePropAnswer& answer)
{
    INT_PTR result = IDCANCEL;
    // Declared outside the block because the dialog, and the resource switch it needs while
    // running, end with it.
    nvkPipePropRecord chosen;
    {
        CModuleResourceSwitch resources;
        nvkPipePropExpDlg dialog(nullptr);
        // An unsupported kind looks like a cancel to the caller.
        if (!setUp(dialog, request)) return IDCANCEL;
        dialog.initFromPart(request.recordId, request.systemPressure, request.insulationRecordId,
                            request.insulationThicknessType.c_str(), request.bezugType);
        result = dialog.DoModal();
        chosen = dialog.record();
    }
    if (result != IDOK) return IDCANCEL;
    answer.recordId = chosen.catalogueRecordId;
    answer.systemPressure = chosen.systemPressure;
    // The unit factor and the material come from the request, as they are not taken from the
    // dialog's record.
    answer.unitFactor = request.unitFactor;
    answer.material = request.material;
    answer.bezugType = chosen.referenceEdgeType;
    for (int i = 0; i < 4; ++i) answer.insulation[i] = chosen.insulationThickness[i];
    answer.insulationRecordId = chosen.insulationRecordId;
    answer.insulationThicknessType = chosen.insulationThicknessType;
    for (int i = 0; i < 13; ++i) answer.modifyFlags[i] = chosen.modifyFlags[i];
    return IDOK;
}
