// Joins the route parts of the construction to the module: the route-mode start step and the
// height change of routes become the construction's services at load, and the previous
// answers come back at unload.
#pragma once

void nvkPipeRouteAttach();
void nvkPipeRouteDetach();
