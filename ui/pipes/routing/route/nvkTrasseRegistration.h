// Joins the route work to the module: the route jigs become the construction's jigs of the
// route items, and leave again when the module unloads.
#pragma once

void nvkTrasseAttach();
void nvkTrasseDetach();
