/*
 * Reopens the property dialog for a transition already in the drawing and rebuilds that same
 * object from the answer. The dialog is preset from the part's catalogue row, pressure, insulation
 * and reference edge, and its record is copied out before it goes. The rebuild keeps the part's
 * colour, layer, linetype, start point and axis. A result of 0 covers a part of another type, a
 * cancelled dialog and a choice without a catalogue row.
 */
#include "nvkEditPlacedTransition.h"

#include <string>

#include "AcDbObjectPointer.h"
#include "CModuleResourceSwitch.h"
#include "WinTypes.h"
#include "nvkDbUebergang.h"
#include "nvkPartCreation.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPipePropExpDlg.h"

namespace {

// A row's owner is its table, and the table knows the group name. The inner block closes the row
// before the table is opened; an empty string means either could not be opened.
std::wstring groupOfRow(AcDbObjectId row)
{
    AcDbObjectId table;
    {
        AcDbObjectPointer<nvkPartsDataDictRecord> record(row, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) return std::wstring();
        table = record->ownerId();
    }
    AcDbObjectPointer<nvkPartsDataDict> dict(table, AcDb::kForRead);
    return dict.openStatus() == Acad::eOk ? dict->getGroupName() : std::wstring();
}

}  // namespace

int nvkEditPlacedTransition(nvkDbConnectedObject* part)
{
    auto* transition = nvkDbUebergang::cast(part);
    if (!transition) return 0;
    const AcDbObjectId row = transition->getPartRecId();
    AcDbObjectId isoRecord;
    double thickness = 0.0;
    std::wstring isoText;
    transition->getIsoData(0, isoRecord, thickness, isoText);
    // Insulation stored at port 0 wins; the part's own record is only the fallback.
    if (isoRecord.isNull()) isoRecord = transition->getIsoDictRecId();
    const int bezug = transition->getBezugTypeAt(0);
    INT_PTR result = IDCANCEL;
    nvkPipePropRecord chosen;
    {
        CModuleResourceSwitch resources;
        nvkPipePropExpDlg dialog(nullptr);
        if (groupOfRow(row) == L"Schraubuebergaenge")
            dialog.setupForUebergang(transition->getIsostaerke0(), transition->getIsostaerke1());
        else
            dialog.setupForReduzierung(transition->getIsostaerke0(), transition->getIsostaerke1());
        dialog.initFromPart(row, transition->getSystemDruckAt(0), isoRecord, isoText.c_str(), bezug);
        result = dialog.DoModal();
        chosen = dialog.record();
    }
    if (result != IDOK || chosen.catalogueRecordId.isNull()) return 0;
    const NvkAnschluss* inlet = transition->getAnschluss(0);
    if (!inlet) return 0;
    const AcGePoint3d start = inlet->getPosition();
    // The inlet normal is negated to get the build direction: a normal of (-1,0,0) gives (1,0,0).
    const AcGeVector3d direction = -inlet->getNormal();
    const AcGeVector3d normal = transition->normal();
    // A pressure of 0 or less in the record counts as not chosen, so the part keeps its present
    // one.
    const double pressure = chosen.systemPressure > 0.0 ? chosen.systemPressure : transition->getSystemDruckAt(0);
    return initNewUebergangExz(transition, transition->objZeinh(), transition->color(), transition->layerId(),
                               transition->linetypeId(), static_cast<int>(transition->lineWeight()), pressure,
                               chosen.catalogueRecordId, chosen.referenceEdgeType, chosen.insulationThicknessType,
                               chosen.insulationThickness[0], chosen.insulationThickness[1],
                               chosen.insulationRecordId, 1, start, direction, normal, transition->getRotationExz());
}
