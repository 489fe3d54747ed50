// Writing and reading a kernel shape inside an entity record, and drawing one. Internal to
// the solid classes.
//
// Record layout after the entity's own version: Int32 presence (0 empty, 1 body); for a
// body Int32 format (1: the kernel's text form), UInt32 byte count, UInt32 checksum
// (FNV-1a) and the bytes. A count above the limit, a short stream, a wrong checksum or
// bytes the kernel can't read give eDwgCorrupt; nothing is allocated beyond what the stream
// really holds. Bodies read through a file filer are read on trial in a child process
// first (see solidkernel::fromUntrustedBytes).
#pragma once

#include "AcDbDwgFiler.h"
#include "SolidKernel.h"

class AcGiWorldDraw;

namespace solidfiling {

Acad::ErrorStatus writeShape(AcDbDwgFiler* filer, const solidkernel::Shape& shape);
Acad::ErrorStatus readShape(AcDbDwgFiler* filer, solidkernel::Shape& shape);

// Facet size for a shape: the draw's facet deviation, but no coarser than a hundredth of
// the shape's size.
double facetDeviation(AcGiWorldDraw* worldDraw, const solidkernel::Shape& shape);

}  // namespace solidfiling
