// The views of the reducer: body ("A_Koerper"), insulation ("B_Daemmung"), axis
// ("M_Rohrachsen") and reference edge ("P_Bezugskanten"), plus the single-line symbol the body
// draws in single-line display. Every view reads the part's catalogue row again when it draws,
// since the row's shape values are not kept in the part.
#pragma once

#include "NvkDbDispRep.h"
#include "nvkPipeDispRepFrame.h"

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbUebergangBodyDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbUebergangSingleLineDispRep);

class nvkDbUebergangInsulationDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbUebergangInsulationDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    // The reducer's insulation offers no grips.
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitflags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                       const AcGeVector3d& offset, int bitflags) override;
};

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbUebergangAxisDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbUebergangBezugDispRep);
