/*
 * Finds the catalogue row that fits a part-properties request and holds the function pointer
 * through which the dialog can be called. The lookup branches by part group: bends by angle,
 * reducers by outlet size, reduced tees by a second search in the table of the row found first.
 * Until another function is assigned, the pointer leads to a default that answers 0, as a
 * cancelled dialog does.
 */
#include "nvkPartPropertiesRequest.h"

#include "AcDbObjectPointer.h"
#include "HostLog.h"
#include "nvkCatalogueLookup.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkServiceMissing.h"

nvkPartPropertiesDialogFunc& nvkPartPropertiesDialogSeam()
{
    static nvkPartPropertiesDialogFunc dialog = &nvkPartPropertiesNotAvailable;
    return dialog;
}

AcDbObjectId nvkLookUpRequestRow(const nvkPartPropertiesRequest& request)
{
    // An unknown pressure (-1) or an unset one (0) is looked up as 6.
    const double pressure = request.pressure > 0.0 ? request.pressure : 6.0;
    const bool second = request.secondDn != DBL_MAX && request.secondDn > 0.0;
    if (request.group == L"Boegen") {
        AcDbObjectId row;
        findBogenRecord(row, request.partsSetId, true, pressure, request.dn,
                        request.angle == DBL_MAX ? 90.0 : request.angle, false);
        return row;
    }
    if (request.group == L"Reduzierungen")
        return findPartsDataRecord(request.partsSetId, request.group, true, pressure, request.dn,
                                   second ? request.secondDn : DBL_MAX);
    const AcDbObjectId row =
        findPartsDataRecord(request.partsSetId, request.group, true, pressure, request.dn, DBL_MAX);
    // With dn 100, a branch of 100 or none returns here; a branch of 80 goes on to the table
    // search.
    if (request.group != L"TStuecke" || !second || request.secondDn == request.dn || row.isNull()) return row;
    // A reduced tee: its table is searched by inlet, outlet and branch.
    AcDbObjectId tableId;
    {
        AcDbObjectPointer<nvkPartsDataDictRecord> record(row, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) return AcDbObjectId();
        tableId = record->ownerId();
    }
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    AcDbObjectId reduced = table->getAt(request.dn, request.dn, request.secondDn);
    // For 100 with branch 80 the key (100, 100, 80) was tried first; (100, 80) is the second
    // attempt.
    if (reduced.isNull()) reduced = table->getAt(request.dn, request.secondDn);
    return reduced;
}

int nvkPartPropertiesNotAvailable(nvkPartPropertiesRequest&, std::wstring& text)
{
    text = kPipeJigServiceMissing;
    acutPrintf(L"\nBauteileigenschaften: not available yet (the part-properties dialog is not loaded).\n");
    return 0;
}
