// modifyPNet: gives an existing polyface-mesh body new geometry in place (same entity, id,
// layer, extended data). False when the id does not open for write as a polyface mesh or the
// geometry is no mesh (the body is then unchanged).
#pragma once

#include "AcDbObjectId.h"

struct tNetGeometry;

bool modifyPNet(AcDbObjectId id, const tNetGeometry& geometry);
