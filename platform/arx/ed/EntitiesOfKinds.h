// The live entities of the given classes (or classes derived from them) in drawing order:
// model space, then each paper space in table order, as arxEntitiesInDrawingOrder gives them,
// read through each space's index by class, so entities of other classes are never looked at.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

class AcDbDatabase;
class AcRxClass;

std::vector<AcDbObjectId> arxEntitiesOfKindsInDrawingOrder(AcDbDatabase* db, const std::vector<const AcRxClass*>& kinds);
