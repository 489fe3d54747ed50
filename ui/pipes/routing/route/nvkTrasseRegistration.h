// Joins the route jigs to the module: they become the construction's jigs of the route items
// at load and leave again when the module unloads.
#pragma once

void nvkTrasseJigsAttach();
void nvkTrasseJigsDetach();
