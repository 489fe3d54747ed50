// Registers the host's own entity classes (lines, circles, arcs, polylines, meshes, texts,
// block references).
#pragma once

void arxRegisterBuiltinEntityClasses();
