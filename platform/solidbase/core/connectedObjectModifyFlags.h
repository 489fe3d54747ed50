// The take-over switches handed to a part's take-over from a changed neighbour: one 32-bit
// switch per property; non-zero means "take this over from the neighbour". The position
// switch is read as a follow mode (0, 1 or another value). Slots 0, 1, 3 and 11 are read by
// no part and stay in the record so its layout keeps thirteen switches.
#pragma once

#include "Adesk.h"

struct connectedObjectModifyFlags {
    Adesk::Int32 reserved0 = 0;
    Adesk::Int32 reserved1 = 0;
    Adesk::Int32 isoDictRec = 0;    // insulation record
    Adesk::Int32 reserved3 = 0;
    Adesk::Int32 isostaerke = 0;    // insulation thickness
    Adesk::Int32 druck = 0;         // pressure
    Adesk::Int32 bezug = 0;         // reference edge
    Adesk::Int32 partsSet = 0;      // material (parts set)
    Adesk::Int32 dataDict = 0;      // execution (catalogue table)
    Adesk::Int32 dimension = 0;     // nominal size
    Adesk::Int32 position = 0;      // move: follow mode
    Adesk::Int32 reserved11 = 0;
    Adesk::Int32 noStretch = 0;     // joined ends may not move along the axis
};
static_assert(sizeof(connectedObjectModifyFlags) == 13 * sizeof(Adesk::Int32), "thirteen switches");
