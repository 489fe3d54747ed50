// The PCF component text and the chord midpoint that the straight and the flexible pipe
// share: both describe a pipe by its two end ports alone, whatever runs between them.
#pragma once

#include <string>

#include "AcGePoint3d.h"

class NvkAnschluss;

// The middle of the chord from start to end (for a hose not the middle of its run).
AcGePoint3d nvkPipeChordMidpoint(const AcGePoint3d& start, const AcGePoint3d& end);

// The PCF lines of a pipe from start to end with the ports at either end:
// a welded start (type 1) gives the weld line and the start twice; a branch at either end
// (type 5) gives the end as branch point and the start as centre point, otherwise the two end
// points; a welded end gives the weld line and the end twice; each free end its null position.
// Every value is written with two decimals, the DN after each point.
std::wstring nvkPipePcfText(const AcGePoint3d& start, const AcGePoint3d& end, const NvkAnschluss& startPort,
                            const NvkAnschluss& endPort, double dn);
