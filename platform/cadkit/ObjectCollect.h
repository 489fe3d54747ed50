// Collecting entities by class and filtering them by layer, for commands that work on all parts
// of one kind in a space.
//
// Choices of this stand-in: the space searched is model space of the working drawing unless one
// is given; erased entities are left out; the block-name filter (block references only) is an
// acutWcMatch pattern compared without case, with "," between alternatives ("Profil,_Profil").
#pragma once

#include "AcDbObjectId.h"

class AcRxClass;

// Appends the ids of the space's entities of the class (or a class derived from it) to ids and
// answers how many were appended.
int CollectObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls, const wchar_t* blockNameFilter = nullptr,
                          AcDbObjectId space = AcDbObjectId::kNull);

// Keeps the entities whose layer name equals the layer (case ignored); answers how many remain.
int FilterObjectsByLayer(AcDbObjectIdArray& ids, const wchar_t* layer);
