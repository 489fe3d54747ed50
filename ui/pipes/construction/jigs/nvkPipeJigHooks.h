// Upward hooks of the pipe jigs: the keywords of a step whose work lives in packages above
// the jigs (route drawing, weld-on branch, automatic and tee connection, neighbour
// propagation). Each starts as a function that answers "not available yet" (0, with that text
// as its message where there is one) and is filled by its package when the module loads and
// put back when it unloads. Everything the jigs need from below (joining, chain search,
// distances, the part-properties dialog) they call directly.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"

class nvk3dBaseConstructData;
class nvkPipeBaseJigger;

struct nvkPipeJigUpwardHooks {
    // The route parts up to a height (routing/construct).
    int (*drawTrasseParts)(nvkPipeBaseJigger* jig, double targetZ);
    // The automatic connection of two ports (routing/autoconnect).
    int (*connectAnschluesse)(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort,
                              std::wstring& message);
    // A nozzle welded onto the step's pipe (construction).
    int (*weldBranchOntoPipe)(nvk3dBaseConstructData* local, nvk3dBaseConstructData* current);
    // The tee connection from the step's connection (routing/tee).
    int (*insertTStueckConnection)(nvk3dBaseConstructData* current);
    // Passes a part's displacement on to its neighbours, 1 done (editing/hooks).
    int (*moveNeighbours)(AcDbObjectId part, const AcGeVector3d& displacement, std::wstring& message);
};

nvkPipeJigUpwardHooks& nvkPipeJigHooks();
// Every hook back to "not available yet".
void nvkResetPipeJigHooks();
