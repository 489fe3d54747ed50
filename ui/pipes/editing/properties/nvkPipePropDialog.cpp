/*
 * Translates between a part edit's request and the records of the parts dialog. The request's
 * set-up picks the catalogue group and decides how its three values are read. Once the dialog is
 * confirmed, the chosen record is copied field by field into the answer.
 */
#include "nvkPipePropDialog.h"

#include "WinMessageBox.h"
#include "nvkPartPropertiesRunner.h"

namespace {

// The dialog's part group of the request's set-up; empty for a set-up it has none for.
std::wstring groupOf(nvkPipePropSetup setup)
{
    switch (setup) {
    case nvkPipePropSetup::kRohr: return L"Rohre";
    case nvkPipePropSetup::kBogen: return L"Boegen";
    case nvkPipePropSetup::kTStueck: return L"TStuecke";
    case nvkPipePropSetup::kReduzierung: return L"Reduzierungen";
    case nvkPipePropSetup::kUebergang: return L"Schraubuebergaenge";
    case nvkPipePropSetup::kDichtung: return L"Flanschdichtungen";
    case nvkPipePropSetup::kFlansch: return L"Flansche";
    case nvkPipePropSetup::kKappeBoden: return L"Boeden";
    case nvkPipePropSetup::kNone: break;
    }
    return std::wstring();
}

}  // namespace

int runPipePropDialog(const nvkPipePropRequest& request, nvkPipePropAnswer& answer)
{
    nvkPartPropertiesDialogRequest shown;
    shown.group = groupOf(request.setup);
    const double* v = request.values;
    // Seals and flanges pass their PN first, then the insulation thickness.
    const bool ratedFirst = request.setup == nvkPipePropSetup::kDichtung || request.setup == nvkPipePropSetup::kFlansch;
    // With values {16, 30, 0} a flange shows PN 16 and a thickness of 30, and the third value is
    // not read. A pipe's {40, 0, 0} goes to the three thicknesses unchanged.
    if (ratedFirst) {
        shown.pn = v[0];
        shown.isoThickness[0] = v[1];
    } else {
        for (int i = 0; i < 3; ++i) shown.isoThickness[i] = v[i];
    }
    shown.fromPart = true;
    shown.rowId = request.recordId;
    shown.pressure = request.systemPressure;
    shown.isoRecord = request.insulationRecordId;
    shown.isoType = request.insulationThicknessType;
    shown.bezug = request.bezugType;
    nvkPipePropRecord chosen;
    // Returns before any field of the answer is written, so after a cancel the caller's answer is
    // as it was.
    if (!nvkShowPartPropertiesDialog(shown, chosen)) return IDCANCEL;
    answer.recordId = chosen.catalogueRecordId;
    answer.systemPressure = chosen.systemPressure;
    // Unit factor and material are not taken from the dialog's record; the request's values pass
    // straight through.
    answer.unitFactor = request.unitFactor;
    answer.material = request.material;
    answer.bezugType = chosen.referenceEdgeType;
    for (int i = 0; i < 4; ++i) answer.insulation[i] = chosen.insulationThickness[i];
    answer.insulationRecordId = chosen.insulationRecordId;
    answer.insulationThicknessType = chosen.insulationThicknessType;
    for (int i = 0; i < 13; ++i) answer.modifyFlags[i] = chosen.modifyFlags[i];
    return IDOK;
}
