// AttributeEinfuegen: gives a block reference of the drawing the attributes of its definition:
// one attribute per attribute definition that is not constant, placed by the reference's block
// transform, with the definition's default text. Answers how many were added (0 when the
// reference cannot be opened or its definition has none).
#pragma once

#include "AcDbObjectId.h"

int AttributeEinfuegen(AcDbObjectId blockReference);
