// The horizontal-branch builder: a connection pointing up or down rises or falls to the pipe's
// height, turns towards the pipe and enters the branch of a tee lying horizontally beside it.
#include "nvkTeeConnection.h"

void buildHorizontalBranchVariants(const AcGeLineSeg3d&, const nvk3dBaseConstructData*, const nvkDbTStueck*,
                                   nvkVariantList&, double, int, AcGeVector3d&)
{
}
