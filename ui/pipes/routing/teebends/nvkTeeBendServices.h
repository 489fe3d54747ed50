// Fills the tee connection's entries for the bend variants and the insert-and-move manager's
// two insertions and the part-properties dialog for the new tee at module load, and puts the
// previous entries back at unload.
#pragma once

void nvkTeeBendServicesAttach();
void nvkTeeBendServicesDetach();

struct nvkTeeDialogRequest;
struct nvkTeeDialogResult;
// The part-properties dialog set up for a new tee from the current settings (the pipe's DN,
// pressure, parts set, insulation and reference edge; the tee's three insulation thicknesses);
// 1 on OK with a catalogue row, the answer filled.
int nvkRunTeePartProperties(const nvkTeeDialogRequest& request, nvkTeeDialogResult& result);
