// Small drawing helpers of the CAD library that several object modules use.
#pragma once

#include "AcDbObjectId.h"

// The owner of an object (a catalogue row's table, a table's parts set); null when the object
// does not open.
AcDbObjectId ownerIdFrom(AcDbObjectId id);

class AcDbDatabase;
class AcDbEntity;
class AcRxClass;

// The id of the object whose handle the hexadecimal text names, in the given database (the
// working database for null). Null for an empty or malformed text, an unknown handle, an
// object not of the class filter (when one is given) and, unless allowErased, an erased
// object.
AcDbObjectId objIdFromHandleString(const wchar_t* handleText, AcDbDatabase* database,
                                   const AcRxClass* classFilter, bool allowErased);

// Appends the new entity to the model space of the working drawing and closes it; answers its
// id. When it cannot be appended (no working drawing, model space does not open, the append is
// refused) the entity is deleted and the id is null. A null entity gives a null id.
AcDbObjectId ObjektEinfuegen(AcDbEntity* entity);
