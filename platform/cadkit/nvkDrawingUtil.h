// Small drawing helpers of the CAD library that several object modules use.
#pragma once

#include "AcDbObjectId.h"

// The owner of an object (a catalogue row's table, a table's parts set); null when the object
// does not open.
AcDbObjectId ownerIdFrom(AcDbObjectId id);
