// The views of the bend: body ("A_Koerper"), insulation ("B_Daemmung", with the insulation
// thickness grip), axis ("M_Rohrachsen") and reference edge ("P_Bezugskanten"), plus the
// single-line drawing the body uses for single-line display. Each draws from the bend's own
// fields; the body and insulation also read the catalogue row (wall thickness, sockets, end
// diameters, segment count, block drawing) on every draw.
//
// Choices where the behaviour is left open:
// - The tight-bend solid (a row whose bend radius does not exceed the pipe radius) is a torus
//   of tube radius g (half the outer diameter) and major radius 0.96 x the outer diameter,
//   its axis along the bend normal (for every view direction), centred at arc start + n x g +
//   unit(n + port 1's X) x g, with everything before the arc-start plane and beyond the
//   arc-end plane cut away, also where the bend has no straight end.
// - A catalogue block is drawn only through a world draw (the block drawing needs one); in a
//   viewport draw the mesh stands in for it.
#pragma once

#include "nvkPipeDispRepFrame.h"

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbBogenBodyDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbBogenSingleLineDispRep);

class nvkDbBogenInsulationDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbBogenInsulationDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                    int gripSize, const AcGeVector3d& viewDirection, int flags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                       const AcGeVector3d& offset, int flags) override;
};

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbBogenAxisDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbBogenBezugDispRep);
