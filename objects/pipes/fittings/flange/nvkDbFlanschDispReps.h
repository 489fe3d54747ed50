// The views of the flange: body ("A_Koerper"), axis ("M_Rohrachsen") and reference edge
// ("P_Bezugskanten"), plus the single-line symbol the body draws in single-line display. A
// flange has no insulation view. Every view reads the flange's catalogue row again when it
// draws, since the row's section values are not kept in the part.
#pragma once

#include "NvkDbDispRep.h"
#include "nvkPipeDispRepFrame.h"

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbFlanschBodyDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbFlanschSingleLineDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbFlanschAxisDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbFlanschBezugDispRep);
