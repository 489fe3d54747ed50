// The views of the end part: body ("A_Koerper"), insulation ("B_Daemmung"), axis
// ("M_Rohrachsen") and reference edge ("P_Bezugskanten"), plus the single-line drawing, which
// draws nothing and stands in for the body's single-line display. Each reads the catalogue
// row again on every draw, since the part stores none of its shape values.
//
// Choices where the behaviour is left open:
// - The revolved dished-end mesh shows its profile lines every half turn when seen from the
//   side (its outline) and every eighth of a turn otherwise; no line around the axis is a
//   silhouette.
// - The dished-end solid is revolved from the open profile (rim to just before the crown's top);
//   when the solid modeler cannot make a solid of it, the mesh is drawn instead, also for the
//   explode.
// - A catalogue block is drawn only through a world draw (the block drawing needs one); in a
//   viewport draw the mesh stands in for it.
#pragma once

#include "nvkPipeDispRepFrame.h"

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbEndbauteilBodyDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbEndbauteilSingleLineDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbEndbauteilInsulationDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbEndbauteilAxisDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbEndbauteilBezugDispRep);
