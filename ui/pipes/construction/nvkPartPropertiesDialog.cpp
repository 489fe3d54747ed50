#include "nvkPartPropertiesDialog.h"

#include "AcDbObjectPointer.h"
#include "CModuleResourceSwitch.h"
#include "WinTypes.h"
#include "nvkCatalogueLookup.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPipePropExpDlg.h"

namespace {

// The set-up of the dialog for the request's group; false for a group it has none for.
bool setUp(nvkPipePropExpDlg& dialog, const nvkPartPropertiesRequest& request)
{
    const std::wstring& group = request.group;
    const double* t = request.isoThickness;
    if (group == L"Rohre") dialog.setupForRohr(t[0]);
    else if (group == L"Boegen") dialog.setupForBogen(t[0]);
    else if (group == L"TStuecke")
        dialog.setupForTStueck(t[0], t[1], t[2], request.secondDn != DBL_MAX ? request.secondDn : 0.0);
    else if (group == L"Reduzierungen") dialog.setupForReduzierung(t[0], t[1]);
    else if (group == L"Schraubuebergaenge") dialog.setupForUebergang(t[0], t[1]);
    // Flanges and gaskets open at the pressure their row was looked up with.
    else if (group == L"Flansche") dialog.setupForFlansch(t[0], request.pressure > 0.0 ? request.pressure : 0.0);
    else if (group == L"Flanschdichtungen") dialog.setupForDichtung(t[0], request.pressure > 0.0 ? request.pressure : 0.0);
    else if (group == L"Boeden" || group == L"Blindflansche") dialog.setupForKappeBoden(t[0]);
    else return false;
    return true;
}

// The table the dialog starts with: the one offered, else the preset row's, else the parts
// set's last used one of the group.
AcDbObjectId startTable(const nvkPartPropertiesRequest& request, AcDbObjectId partsSetId)
{
    if (!request.tableId.isNull()) return request.tableId;
    if (!request.rowId.isNull()) {
        AcDbObjectPointer<nvkPartsDataDictRecord> row(request.rowId, AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) return row->ownerId();
    }
    AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
    return set.openStatus() == Acad::eOk ? set->getLruDictFor(request.group) : AcDbObjectId();
}

}  // namespace

int nvkRunPartPropertiesDialog(nvkPartPropertiesRequest& request, std::wstring& text)
{
    text.clear();
    const AcDbObjectId partsSetId = request.partsSetId.isNull() ? currentPartsSetId() : request.partsSetId;
    const AcDbObjectId table = startTable(request, partsSetId);
    INT_PTR result = IDCANCEL;
    nvkPipePropRecord chosen;
    {
        CModuleResourceSwitch resources;
        nvkPipePropExpDlg dialog(nullptr);
        if (!setUp(dialog, request)) return 0;
        dialog.initFromSettings(request.group.c_str(), request.dn, request.pressure, table, partsSetId,
                                request.hasPredecessor ? 1 : 0,
                                request.insulationFound ? request.isoRecord : AcDbObjectId(),
                                request.isoType.c_str(), request.bezug);
        nvkPipePropExpDlg::setPaneStates(request.paneOpen[0], request.paneOpen[1], request.paneOpen[2],
                                         request.paneOpen[3]);
        result = dialog.DoModal();
        chosen = dialog.record();
    }
    if (result != IDOK) {
        text = chosen.exchangeCommand;
        return 0;
    }
    request.rowId = chosen.catalogueRecordId;
    if (chosen.systemPressure > 0.0) request.pressure = chosen.systemPressure;
    request.partsSetId = chosen.partsSetId;
    request.tableId = chosen.dataDictId;
    request.isoRecord = chosen.insulationRecordId;
    request.isoType = chosen.insulationThicknessType;
    for (int i = 0; i < 3; ++i) request.isoThickness[i] = chosen.insulationThickness[i];
    request.insulationFound = true;
    request.bezug = chosen.referenceEdgeType;
    request.joiningPort = chosen.connectedPort;
    // A bend's A/B choice is the end it joins by; a pipe keeps the end it was given.
    if (request.group == L"Boegen") request.reversed = chosen.connectedPort == 1 ? 1 : 0;
    return request.rowId.isNull() ? 0 : 1;
}
