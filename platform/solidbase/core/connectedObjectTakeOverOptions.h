// The options of a part's take-over from a connected neighbour that was changed: nine 32-bit
// switches in this order; non-zero switches the step on. The first two and the fifth are
// guards only (a take-over that needs the neighbour's port refuses without one).
#pragma once

#include "Adesk.h"

struct connectedObjectTakeOverOptions {
    Adesk::Int32 switch1 = 0;
    Adesk::Int32 switch2 = 0;
    Adesk::Int32 bezug = 0;            // take over the reference edge
    Adesk::Int32 weitereTabellen = 0;  // search further tables
    Adesk::Int32 tabelle = 0;          // take over the catalogue table
    Adesk::Int32 dimension = 0;        // take over the dimensions
    Adesk::Int32 laengeAnpassen = 0;   // fit the length
    Adesk::Int32 ausrichten = 0;       // realign
    Adesk::Int32 laengeHalten = 0;     // keep the length
};
static_assert(sizeof(connectedObjectTakeOverOptions) == 9 * sizeof(Adesk::Int32), "nine switches");
