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
// The manifold wrapper handler (after the manifold command; removed with the commands).
void nvkTubeplanRegisterWrapperHandler();
void nvkTubeplanUnRegisterWrapperHandler();

// The module's forwarding functions, as the base libraries hold them.
CNode* tubeplanDrawVerteilerFromNode(CNode* input);
