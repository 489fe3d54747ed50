// Carries the data objects that clones made into another drawing still refer to (a part's
// catalogue row with its table and parts set, an insulation record, a material), as the
// host's deep clone with id mapping does: without them a part file written by wblock, or a
// drawing inserted as a block, holds parts whose rows are ids of a drawing that is gone.
//
// Choices of this stand-in:
// - Carried are objects that are no entities and hang below the source's named-object
//   dictionary, referred to by a hard or a soft pointer of a clone.
// - The destination's object of the same place is used where it has one (a dictionary entry
//   of the same key; below an owner that is no dictionary, what that owner's class names by
//   its counterpart finder). Otherwise the first missing object is cloned there with all it
//   owns (a plain dictionary on the way only as an empty container), so a parts set comes
//   whole, never a table without its set.
// - A reference that finds no place (an owner without a finder, a finder that knows no
//   counterpart) becomes null rather than naming an object of the other drawing.
// - A block definition a carried object refers to is taken over by name like a reference's.
#pragma once

#include "AcDbObjectId.h"

class AcDbIdMapping;
class AcDbObject;
class AcRxClass;

// The destination owner's object that plays the part of sourceChild (owned by the source
// owner of the same place), or null.
using ArxCounterpartFinder = AcDbObjectId (*)(const AcDbObject* destinationOwner, const AcDbObject* sourceChild);

// Registers the finder for owners of that class (and classes derived from it).
void arxSetCounterpartFinder(const AcRxClass* ownerClass, ArxCounterpartFinder finder);

// Carries what the clones of a cross-drawing mapping refer to; the new clones join the map
// (translated with the others). Nothing happens within one drawing.
void arxCarryReferencedData(AcDbIdMapping& idMap);
