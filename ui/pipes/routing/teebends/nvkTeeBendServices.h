// Fills the tee connection's entries for the bend variants and the insert-and-move manager's
// two insertions at module load, and puts the previous entries back at unload.
#pragma once

void nvkTeeBendServicesAttach();
void nvkTeeBendServicesDetach();

