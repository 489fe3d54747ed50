// The part-properties dialog set up for the tee connection's new tee from the current settings
// (the pipe's DN, pressure, parts set, insulation and reference edge; the tee's three insulation
// thicknesses), the tee table last used in the pipe's parts set offered first.
#pragma once

struct nvkTeeDialogRequest;
struct nvkTeeDialogResult;

// 1 on OK with a catalogue row, the answer filled; 0 for Cancel.
int nvkRunTeePartProperties(const nvkTeeDialogRequest& request, nvkTeeDialogResult& result);
