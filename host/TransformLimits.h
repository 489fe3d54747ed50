// A move, turn, mirror or copy must leave every object readable when the drawing is opened
// again: an object its reader would refuse (a coordinate beyond the range it accepts) is not
// transformed at all.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class AcGeMatrix3d;

// Tries the transform on each entity and takes it back again; false with the first entity
// that would no longer read back, named in `fault`. Nothing is changed either way.
bool transformKeepsReadable(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform, std::wstring& fault);
