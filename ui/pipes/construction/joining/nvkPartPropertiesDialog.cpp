#include "nvkPartPropertiesDialog.h"

#include "AcDbObjectPointer.h"
#include "nvkCatalogueLookup.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartPropertiesRunner.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"

namespace {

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
    nvkPartPropertiesDialogRequest shown;
    shown.group = request.group;
    for (int i = 0; i < 3; ++i) shown.isoThickness[i] = request.isoThickness[i];
    shown.branchDn = request.secondDn != DBL_MAX ? request.secondDn : 0.0;
    // Flanges and gaskets open at the pressure their row was looked up with.
    shown.pn = request.pressure > 0.0 ? request.pressure : 0.0;
    shown.partsSetId = request.partsSetId.isNull() ? currentPartsSetId() : request.partsSetId;
    shown.tableId = startTable(request, shown.partsSetId);
    shown.dn = request.dn;
    shown.pressure = request.pressure;
    shown.hasPredecessor = request.hasPredecessor;
    if (request.insulationFound) shown.isoRecord = request.isoRecord;
    shown.isoType = request.isoType;
    shown.bezug = request.bezug;
    shown.setPanes = true;
    for (int i = 0; i < 4; ++i) shown.paneOpen[i] = request.paneOpen[i];
    nvkPipePropRecord chosen;
    if (!nvkShowPartPropertiesDialog(shown, chosen)) {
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
