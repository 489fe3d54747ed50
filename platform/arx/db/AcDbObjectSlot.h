// Internal: the database's record behind an object id. Not part of the module interface.
// Slots come from an arena and are never reused: an id of a closed drawing stays a safe
// "dead" id instead of pointing into freed memory or at another drawing's object.
#pragma once

#include "AcDbHandle.h"

class AcDbDatabase;
class AcDbObject;

struct AcDbObjectSlot {
    AcDbDatabase* database = nullptr;  // null once the drawing is closed
    AcDbHandle handle;
    AcDbObject* object = nullptr;  // null while only referenced (file not read that far)
    bool erased = false;
};

AcDbObjectSlot* arxNewSlot(AcDbDatabase* database, AcDbHandle handle);
// Marks a slot dead when its drawing is closed.
void arxRetireSlot(AcDbObjectSlot* slot);
inline bool arxSlotIsLive(const AcDbObjectSlot* slot) { return slot && slot->database; }
// True when the address is a live slot (for ids rebuilt from numbers that came from outside).
bool arxIsLiveSlotAddress(const void* address);
