// Internal: the database's record behind an object id. Not part of the module interface.
// Slots come from an arena and are never reused: an id of a closed drawing stays a safe
// "dead" id instead of pointing into freed memory or at another drawing's object.
#pragma once

#include <cstdint>

#include "AcDbHandle.h"

class AcDbDatabase;
class AcDbObject;

struct AcDbObjectSlot {
    AcDbDatabase* database = nullptr;  // null once the drawing is closed
    AcDbHandle handle;
    AcDbObject* object = nullptr;  // null while only referenced (file not read that far)
    bool erased = false;
    // Moves on every change of the object behind the slot (write, erase, undo, a new object,
    // the drawing closed). Taken from one session-wide counter, so a value never comes back:
    // a cache that kept (slot, stamp) knows the object is unchanged exactly when they match.
    std::uint64_t changeStamp = 0;
};

// Gives the slot a new change stamp.
void arxNoteSlotChanged(AcDbObjectSlot* slot);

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
// Marks a slot dead when its drawing is closed.
void arxRetireSlot(AcDbObjectSlot* slot);
inline bool arxSlotIsLive(const AcDbObjectSlot* slot) { return slot && slot->database; }
// True when the address is a live slot (for ids rebuilt from numbers that came from outside).
bool arxIsLiveSlotAddress(const void* address);
