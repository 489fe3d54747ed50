#include "nvkTeePartProperties.h"

#include "nvkPartPropertiesRunner.h"
#include "nvkPartsSet.h"
#include "nvkTeeConnection.h"

int nvkRunTeePartProperties(const nvkTeeDialogRequest& request, nvkTeeDialogResult& result)
{
    // The tee table the planner used last in the pipe's parts set is offered first, as for
    // every new part made from the current settings.
    AcDbObjectId table;
    {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, request.partsSet, AcDb::kForRead) == Acad::eOk && set) {
            table = set->getLruDictFor(L"TStuecke");
            set->close();
        }
    }
    nvkPartPropertiesDialogRequest shown;
    shown.group = L"TStuecke";
    shown.isoThickness[0] = request.isoA;
    shown.isoThickness[1] = request.isoE;
    shown.isoThickness[2] = request.isoT;
    shown.branchDn = request.branchDn;
    shown.dn = request.dn;
    shown.pressure = request.pressure;
    shown.tableId = table;
    shown.partsSetId = request.partsSet;
    shown.isoRecord = request.isoRecord;
    shown.isoType = request.isoType;
    shown.bezug = request.bezug;
    shown.setUpAfterFilling = true;
    // Material and insulation closed, execution / dimensions and the tee's insulation open.
    shown.setPanes = true;
    shown.paneOpen[1] = shown.paneOpen[2] = true;
    nvkPipePropRecord chosen;
    if (!nvkShowPartPropertiesDialog(shown, chosen)) return 0;
    result.row = chosen.catalogueRecordId;
    result.pressure = chosen.systemPressure;
    result.isoType = chosen.insulationThicknessType;
    result.isoA = chosen.insulationThickness[0];
    result.isoE = chosen.insulationThickness[1];
    result.isoT = chosen.insulationThickness[2];
    result.isoRecord = chosen.insulationRecordId;
    return result.row.isNull() ? 0 : 1;
}
