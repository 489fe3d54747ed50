/*
 * Loads a transition's current state into a dialog request, lets the user choose, and feeds the
 * answer back into the same object. The dialog's values are read before it opens, the placement
 * only after OK. Every early return comes before the part is written to, so those exits leave it
 * unchanged; otherwise the result is whatever initNewUebergangExz returns.
 */
#include "nvkEditPlacedTransition.h"

#include <string>

#include "AcDbObjectPointer.h"
#include "nvkDbUebergang.h"
#include "nvkPartCreation.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartPropertiesRunner.h"

namespace {

// A row is owned by its table, so the row's owner id leads to the group name. An empty string
// stands for a row or table that cannot be opened.
std::wstring groupOfRow(AcDbObjectId row)
{
    // Declared outside the inner block so that the id outlives the record, which is closed again
    // before its table is opened.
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
    // The part's own insulation record steps in when connection 0 names none.
    if (isoRecord.isNull()) isoRecord = transition->getIsoDictRecId();
    const int bezug = transition->getBezugTypeAt(0);
    nvkPartPropertiesDialogRequest shown;
    // Any group other than the screwed one, including the empty name of an unreadable row, opens
    // the dialog on the reducers.
    shown.group = groupOfRow(row) == L"Schraubuebergaenge" ? L"Schraubuebergaenge" : L"Reduzierungen";
    shown.isoThickness[0] = transition->getIsostaerke0();
    shown.isoThickness[1] = transition->getIsostaerke1();
    shown.fromPart = true;
    shown.rowId = row;
    shown.pressure = transition->getSystemDruckAt(0);
    shown.isoRecord = isoRecord;
    shown.isoType = isoText;
    shown.bezug = bezug;
    nvkPipePropRecord chosen;
    if (!nvkShowPartPropertiesDialog(shown, chosen) || chosen.catalogueRecordId.isNull()) return 0;
    const NvkAnschluss* inlet = transition->getAnschluss(0);
    if (!inlet) return 0;
    const AcGePoint3d start = inlet->getPosition();
    // The normal is that of the part's own inlet, so it is reversed to give the direction of the
    // run; nvkGatherFromConnection takes a previous part's normal unreversed.
    const AcGeVector3d direction = -inlet->getNormal();
    const AcGeVector3d normal = transition->normal();
    // A chosen pressure of 0 or below, such as -1, keeps the one at connection 0; a chosen 16
    // replaces it.
    const double pressure = chosen.systemPressure > 0.0 ? chosen.systemPressure : transition->getSystemDruckAt(0);
    return initNewUebergangExz(transition, transition->objZeinh(), transition->color(), transition->layerId(),
                               transition->linetypeId(), static_cast<int>(transition->lineWeight()), pressure,
                               chosen.catalogueRecordId, chosen.referenceEdgeType, chosen.insulationThicknessType,
                               chosen.insulationThickness[0], chosen.insulationThickness[1],
                               chosen.insulationRecordId, 1, start, direction, normal, transition->getRotationExz());
}
