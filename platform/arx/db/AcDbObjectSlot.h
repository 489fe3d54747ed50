// Internal: the database's record behind an object id. Not part of the module interface.
#pragma once

#include "AcDbHandle.h"

class AcDbDatabase;
class AcDbObject;

struct AcDbObjectSlot {
    AcDbDatabase* database = nullptr;
    AcDbHandle handle;
    AcDbObject* object = nullptr;  // null while only referenced (file not read that far)
    bool erased = false;
};

// True for slots of a live database (ids of deleted databases answer false).
bool arxSlotIsLive(const AcDbObjectSlot* slot);
void arxRegisterSlot(AcDbObjectSlot* slot);
void arxUnregisterSlot(AcDbObjectSlot* slot);
