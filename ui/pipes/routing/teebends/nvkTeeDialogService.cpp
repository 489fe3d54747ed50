#include "CModuleResourceSwitch.h"
#include "WinTypes.h"
#include "nvkPartsSet.h"
#include "nvkPipePropExpDlg.h"
#include "nvkTeeBendServices.h"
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
    INT_PTR answer = IDCANCEL;
    nvkPipePropRecord chosen;
    {
        CModuleResourceSwitch resources;
        nvkPipePropExpDlg dialog(nullptr);
        dialog.setupForTStueck(request.isoA, request.isoE, request.isoT, request.branchDn);
        dialog.initFromSettings(L"TStuecke", request.dn, request.pressure, table, request.partsSet, 0,
                                request.isoRecord, request.isoType.c_str(), request.bezug);
        // Material and insulation closed, execution / dimensions and the tee's insulation open.
        nvkPipePropExpDlg::setPaneStates(0, 1, 1, 0);
        answer = dialog.DoModal();
        chosen = dialog.record();
    }
    if (answer != IDOK) return 0;
    result.row = chosen.catalogueRecordId;
    result.pressure = chosen.systemPressure;
    result.isoType = chosen.insulationThicknessType;
    result.isoA = chosen.insulationThickness[0];
    result.isoE = chosen.insulationThickness[1];
    result.isoT = chosen.insulationThickness[2];
    result.isoRecord = chosen.insulationRecordId;
    return result.row.isNull() ? 0 : 1;
}
