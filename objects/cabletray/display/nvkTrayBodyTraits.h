// Colours, materials, line types and line weights of a cable-tray body and of its edge lines,
// set on the stream's traits by the viewport's surface mode (0 the part's own colour, 1 the
// material colours of the part or its catalogue table), and the lines drawn on top of the
// body: its visible edges by kind, its bend silhouettes and angle seams.
//
// The colour of a medium is the colour of the medium record that the part's layer names
// (the layer scheme's medium part).
#pragma once

#include "AcCmColor.h"

class AcDbEntity;
class NvkStreamAcad;
class nvkDbBaseObject;

// Traits of the body's faces (surface mode 0: the part's colour, line type and weight and the
// global material; 1: alternative colour and material, else the catalogue table's).
void nvkTraySetFaceTraits(NvkStreamAcad& stream, const nvkDbBaseObject& part);
// Traits of the body's edge lines (the viewport's edge colour and weight when edges are shown;
// a by-layer or by-block edge colour becomes index 7 in surface mode 0 and the part's colour,
// or its medium's, in surface mode 1).
void nvkTraySetEdgeTraits(NvkStreamAcad& stream, const nvkDbBaseObject& part);
// The colour edges take when the viewport's edge colour is by layer or by block.
AcCmColor nvkTrayResolvedEdgeColour(const NvkStreamAcad& stream, const nvkDbBaseObject& part);
