// The views of the flange: body ("A_Koerper"), axis ("M_Rohrachsen") and reference edge
// ("P_Bezugskanten"), plus the single-line symbol the body draws in single-line display. A
// flange has no insulation view. Every view reads the flange's catalogue row again when it
// draws, since the row's section values are not kept in the part.
#pragma once

#include "NvkDbDispRep.h"
#include "nvkPipeDispRepFrame.h"

class nvkDbFlanschBodyDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlanschBodyDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};

class nvkDbFlanschSingleLineDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlanschSingleLineDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};

class nvkDbFlanschAxisDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlanschAxisDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};

class nvkDbFlanschBezugDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlanschBezugDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};
