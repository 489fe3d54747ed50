// Drawing and filing shared by the two area views: the traits an area draws with, the filled
// shell of an outline with its holes, and the view record (base fields, version exactly 1).
#pragma once

#include <cstdint>
#include <vector>

#include "AcDb.h"
#include "AcGePoint3d.h"
#include "Acad.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbEntity;
class NvkDbDispRep;
class NvkStreamAcad;

// Line type, line weight, material and true colour of the entity; always filled.
void zonecoreSetAreaTraits(NvkStreamAcad* stream, const AcDbEntity* entity);

// One shell: the outline face (n, 0 .. n-1), then per hole with c points -c and its vertex
// indices (an empty hole adds holeEntryForEmpty when that is not negative). The edge list
// marks every vertex visible; it is filled into the given buffer.
void zonecoreDrawAreaShell(NvkStreamAcad* stream, const AcGePoint3dArray& outline,
                           const std::vector<AcGePoint3dArray>& holes, int holeEntryForEmpty,
                           std::vector<std::uint8_t>& visibility);

Acad::ErrorStatus zonecoreViewDwgOut(const NvkDbDispRep* view, AcDbDwgFiler* filer, Adesk::Int32 version);
Acad::ErrorStatus zonecoreViewDwgIn(NvkDbDispRep* view, AcDbDwgFiler* filer, Adesk::Int32 version);
