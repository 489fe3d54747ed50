// The views of the tee: body ("A_Koerper"), insulation ("B_Daemmung"), axes ("M_Rohrachsen")
// and reference edges ("P_Bezugskanten"), plus the single-line symbol the body hands over to in
// single-line display. The body reads the tee's catalogue row on every draw: socket and
// extension diameters and wall thicknesses are not kept in the part.
#pragma once

#include "NvkDbDispRep.h"
#include "nvkPipeDispRepFrame.h"

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbTStueckBodyDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbTStueckSingleLineDispRep);

class nvkDbTStueckInsulationDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbTStueckInsulationDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    // The tee's insulation offers no grips.
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitflags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                       const AcGeVector3d& offset, int bitflags) override;
};

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbTStueckAxisDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbTStueckBezugDispRep);
