// The three services below the jigs that tests still replace: the bend's preparation, the
// joining to the previous part and the adapter-chain search. They
// start as this module's own (nvkJigJoining.h, nvkJigChain.h); nvkResetPipeJigSeams puts
// them back. Everything else the jigs need from below they call directly; what packages
// above them serve goes through nvkPipeJigHooks().
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class nvk3dBaseConstructData;
class nvkDbBogen;
class nvkDbConnectedObject;

struct nvkPipeJigServices {
    int (*prepareBogenForStep)(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring& keyword,
                               nvk3dBaseConstructData*& newData, double& angle, int a, int b);
    int (*connectToPreviousPart)(nvkDbConnectedObject* part, const std::vector<int>& candidatePorts,
                                 nvk3dBaseConstructData* data, std::vector<AcDbObjectId>& inserted, int& port,
                                 std::wstring& message);
    // The parts (new, not appended) that lead from the target part's port back to the pipe's
    // port; `pipeEnd` receives where the pipe must end. 1 found, 0 none (reason in message).
    int (*findUebergaengeBetweenParts)(const nvkDbConnectedObject* pipe, int pipePort, AcDbObjectId target,
                                       int targetPort, std::vector<nvkDbConnectedObject*>& chain, AcGePoint3d& pipeEnd,
                                       std::wstring& message);
};

nvkPipeJigServices& nvkPipeJigSeams();
void nvkResetPipeJigSeams();
