// What the pipe UI module registers with the base libraries besides commands and panel
// entries, and takes away again: everything added at load is removed at unload, so nothing of
// the module can be called once it is unloaded.
//
// Part classes are looked up by name in the class registry when the module registers; a class
// whose object module is not loaded gets no grip functions or creators.
#pragma once

#include "CNode.h"

extern const wchar_t* const kTubeplanWrapperHandlerName;  // "TubeplanDrawVerteiler"

// Grip functions per part class and the label update function (registerServices), removed by
// nvkTubeplanUnRegisterServiceHooks (unRegisterServices).
void nvkTubeplanRegisterServiceHooks();
void nvkTubeplanUnRegisterServiceHooks();
// The line-part creators of straight and flexible pipes and the transition creator (init and
// exitModule).
void nvkTubeplanRegisterCreators();
void nvkTubeplanUnRegisterCreators();
// The hook through which the pipe object module reports insulation grips that ended (init and
// exitModule).
void nvkTubeplanInstallCentralPipeGripHook();
void nvkTubeplanRemoveCentralPipeGripHook();
class CGripUtil;
class AcDbObjectId;
// The hook: after an insulation-thickness grip of a straight pipe or bend ended (status 1), the
// part's neighbours take over its insulation.
void tubeplanOnCentralPipeGripStatusChanged(CGripUtil* grip, const AcDbObjectId& partId, int status);

// The manifold wrapper handler (after the manifold command; removed with the commands).
void nvkTubeplanRegisterWrapperHandler();
void nvkTubeplanUnRegisterWrapperHandler();

// The module's forwarding functions, as the base libraries hold them.
CNode* tubeplanDrawVerteilerFromNode(CNode* input);
