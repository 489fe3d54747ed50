// The nozzle branches of a manifold in its beam block: every nozzle's chain of fittings from the
// beam up to its first installed part (or its open end), the bends of paired beams, the nozzles
// on the beam's underside and the head nozzles at its ends, all in manifold coordinates.
#pragma once

#include <memory>
#include <vector>

class AcDbBlockTableRecord;
class nvkDbUebergang;
class nvkVerteilerAufbau;

// Adds the branches to the open block; gaskets gets one entry per nozzle: the gasket at its
// first installed part (placed in manifold coordinates, not in the block), or null. Always 1.
int buildStutzenAbschnitte(nvkVerteilerAufbau& setUp, AcDbBlockTableRecord& block,
                           std::vector<std::unique_ptr<nvkDbUebergang>>& gaskets);
