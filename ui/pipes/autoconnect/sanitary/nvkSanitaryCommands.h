// The sanitary connection command "GenPipesTw", filled into the module's command table from load
// to unload.
#pragma once

void cmdGenPipesTw();
void nvkSanitaryCommandsAttach();
void nvkSanitaryCommandsDetach();
