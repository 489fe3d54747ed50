// BlockRefEinfuegen: a block reference of a block drawing (or of a block of the drawing) placed
// with a plane and a scale, appended to the model space of the working drawing.
//
// Choices of this stand-in: the reference is made by BlockRefErstellen (same rules for the file
// or block name, the plane and the layer); the extended data, when given and not empty, is
// attached after the append, its application (the 1001 item) registered in the drawing first.
// Null when the reference cannot be made or appended (nothing stays in the drawing then).
#pragma once

#include <string>

#include "AcDbObjectId.h"

class AcGePlane;
class AcGeScale3d;
class RESBUFCLASS;

AcDbObjectId BlockRefEinfuegen(const std::wstring& fileOrBlock, const std::wstring& layer, const AcGePlane& plane,
                               const AcGeScale3d& scale, const RESBUFCLASS* xdata);

// The name of the block a block reference shows; empty when the id is no block reference or
// does not open.
std::wstring getBlockname(AcDbObjectId reference);
