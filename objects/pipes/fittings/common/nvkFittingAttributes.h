// The drawable attributes and the LIST output that every pipe part class answers the same
// way (straight and flexible pipe, bend, tee, reducer, end part, flange).
//
// A part class declares the two overrides and defines them with one line in its .cpp:
//
//     protected:                                       // in the class body
//         Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
//         void subList() const override;
//
//     NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbEndbauteil)   // in the .cpp
//
// Choices:
// - A part's drawing depends on the view direction, so the host must call its viewport draw
//   for every viewport: flag 8 (view-independent viewport draw) is always added.
// - The answer carries only the object-level flags plus flag 8 (not the entity flag), but
//   the part's own colour, layer, linetype, linetype scale, lineweight, material and
//   transparency are still written into the traits, and an invisible part answers the
//   invisible flag: otherwise a part on a layer that is off would still be shown and its
//   by-layer colour would come from whatever is drawn around it.
#pragma once

#include "Adesk.h"

class AcDbEntity;
class AcGiDrawableTraits;

namespace pipefitting {

// The flag every pipe part adds to its drawable flags.
constexpr Adesk::UInt32 kPipePartDrawableFlags = 8;  // view-independent viewport draw

// What a pipe part answers to setAttributes (see the header note). A null traits pointer
// writes nothing; a null part answers the flag alone.
Adesk::UInt32 setPipePartAttributes(const AcDbEntity* part, AcGiDrawableTraits* traits);

// The read check that opens a part's LIST output; the caller then lists through the
// pipe-part base (nvkDbPipeBaseObject::subList).
void checkPipePartListable(const AcDbEntity* part);

}  // namespace pipefitting

// Defines subSetAttributes and subList of a pipe part class as above.
#define NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(CLASS_NAME)                                  \
    Adesk::UInt32 CLASS_NAME::subSetAttributes(AcGiDrawableTraits* traits)                  \
    {                                                                                       \
        return pipefitting::setPipePartAttributes(this, traits);                            \
    }                                                                                       \
    void CLASS_NAME::subList() const                                                        \
    {                                                                                       \
        pipefitting::checkPipePartListable(this);                                           \
        nvkDbPipeBaseObject::subList();                                                     \
    }
