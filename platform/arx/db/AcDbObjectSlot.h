// Internal: the database's record behind an object id. Not part of the module interface.
// Slots come from an arena and are never reused: an id of a closed drawing stays a safe
// "dead" id instead of pointing into freed memory or at another drawing's object. The memory
// of slots that are all retired is given back; it reads as dead slots afterwards.
// An object read from a drawing file is built from its stored bytes on first access (as a
// host pages objects in): until then the slot names its stored row. Reach the object
// through arxSlotObject, never through the field.
#pragma once

#include <cstdint>

#include "AcDbHandle.h"

class AcDbDatabase;
class AcDbObject;

struct AcDbObjectSlot {
    AcDbDatabase* database = nullptr;  // null once the drawing is closed
    AcDbHandle handle;
    // The object once built; null while only referenced or still stored.
    AcDbObject* built = nullptr;
    bool erased = false;
    // 1-based row of the drawing's stored rows still to be built into the object; 0 none.
    std::uint32_t storedRow = 0;
    // Moves on every change of the object behind the slot (write, erase, undo, a new object,
    // the drawing closed). Taken from one session-wide counter, so a value never comes back:
    // a cache that kept (slot, stamp) knows the object is unchanged exactly when they match.
    std::uint64_t changeStamp = 0;
};

// Gives the slot a new change stamp.
void arxNoteSlotChanged(AcDbObjectSlot* slot);
// The last change stamp given out: while it stays the same, no object has changed.
std::uint64_t arxLastChangeStamp();

// Told of every slot an open or an id query (isValid, isErased) looks at, failed opens of
// erased objects included; the graphics cache uses it to learn what a draw read. One
// observer at a time; null stops it. Answers the observer it replaced.
struct ArxSlotObserver {
    void (*notify)(void* context, AcDbObjectSlot* slot) = nullptr;
    void* context = nullptr;
};
ArxSlotObserver arxSetSlotObserver(ArxSlotObserver observer);
extern ArxSlotObserver g_arxSlotObserver;
inline void arxObserveSlot(AcDbObjectSlot* slot)
{
    if (g_arxSlotObserver.notify && slot) g_arxSlotObserver.notify(g_arxSlotObserver.context, slot);
}

AcDbObjectSlot* arxNewSlot(AcDbDatabase* database, AcDbHandle handle);
// Marks a slot dead when its drawing is closed (a second retire does nothing).
void arxRetireSlot(AcDbObjectSlot* slot);
inline bool arxSlotIsLive(const AcDbObjectSlot* slot) { return slot && slot->database; }
// Builds the stored object of a slot (drawing file); answers the slot's object afterwards.
AcDbObject* arxBuildStoredObject(AcDbObjectSlot* slot);
// The slot's object, built from its stored bytes on first access; null for a slot only
// referenced (or a dead one). Building changes no change stamp: the object is as stored.
inline AcDbObject* arxSlotObject(AcDbObjectSlot* slot)
{
    if (!slot) return nullptr;
    if (slot->storedRow != 0 && slot->database) return arxBuildStoredObject(slot);
    return slot->built;
}
// True when the slot has an object, built or still stored (nothing is built).
inline bool arxSlotHasObject(const AcDbObjectSlot* slot) { return slot && (slot->built || slot->storedRow != 0); }
// True when the address is a live slot (for ids rebuilt from numbers that came from outside).
bool arxIsLiveSlotAddress(const void* address);
