// Opens an entity as a connection-point marker and hands out its connection data in place, as
// the dialog and the batch edits change it.
#pragma once

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "Acad.h"

class AcDbAnschluss;
class NvkAnschlussBauteilData;

struct OpenedConnection {
    Acad::ErrorStatus status = Acad::eNullObjectId;
    AcDbAnschluss* marker = nullptr;         // open in the mode asked for until close()
    NvkAnschlussBauteilData* data = nullptr;  // the marker's own data; read only when opened for read

    bool ok() const { return status == Acad::eOk; }
    // Closes the marker (nothing when it is not open); the data is gone with it.
    void close();
};

// An AcDbAnschluss (or derived) stays open and its data comes back with eOk; any other entity
// is closed again and gives eNotThatKindOfClass; a failing open gives that open's status.
OpenedConnection openConnection(AcDbObjectId id, AcDb::OpenMode mode);
