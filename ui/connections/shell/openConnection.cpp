/*
 * Opens a marker and hands out a pointer into it, valid until close() ends the open and clears
 * both pointers.
 */
#include "openConnection.h"

#include "AcDbAnschluss.h"
#include "AcDbObject.h"

#include <utility>

void OpenedConnection::close()
{
    if (marker) marker->close();
    marker = nullptr;
    data = nullptr;
}

OpenedConnection openConnection(AcDbObjectId id, AcDb::OpenMode mode)
{
    OpenedConnection result;
    AcDbAnschluss* marker = nullptr;
    result.status = acdbOpenObject(marker, id, mode);
    // Only the status is set here; marker and data stay null, so close() does nothing.
    if (result.status != Acad::eOk) return result;
    result.marker = marker;
    // A marker open for read hands out its data for reading only.
    result.data = mode == AcDb::kForRead ? const_cast<NvkAnschlussBauteilData*>(&std::as_const(*marker).bauteilData())
                                         : &marker->bauteilData();
    return result;
}
