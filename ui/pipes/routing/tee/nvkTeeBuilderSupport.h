// Small pieces the variant builders share: new parts taking the template's properties, chain
// searches with the builders' fixed arguments, and port geometry.
#pragma once

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkTeeVariants.h"

class nvkDbBaseObject;
class nvkDbBogen;
class nvkDbConnectedObject;
class nvkDbUebergang;

// A new bend (not placed) with the display properties, unit factor and parts set of `from`.
nvkDbBogen* nvkNewBend(const nvkDbBaseObject* from);
// A new tee of the template's row placed by its axis point with the template's run direction
// and the reference direction given, rotation 0.
nvkDbTStueck* nvkNewTee(const nvkDbTStueck* templateTee, const AcGePoint3d& axisPoint, const AcGeVector3d& reference);
// The chain (mode 2, option 2 with the slope active) from a port of one part to a port of
// another; true when found. The chain's entities are appended to `chain`.
bool nvkChainBetween(nvkEntityArray& chain, const nvkDbConnectedObject* a, int portA, const nvkDbConnectedObject* b,
                     int portB, int slopeActive);
// The same from the source connection's own part (opened for write while searching).
bool nvkChainFromConnection(nvkEntityArray& chain, const nvk3dBaseConstructData* data, const nvkDbConnectedObject* b,
                            int portB, int slopeActive);
// Where the lines along two ports' normals meet; false when they do not.
bool nvkPortLinesMeet(const NvkAnschluss& a, const NvkAnschluss& b, AcGePoint3d& point);
// The port of a two-port part farther from the point (1 unless port 0 is farther).
int nvkFartherPort(const nvkDbConnectedObject* part, const AcGePoint3d& point);
// An up vector for a pipe between two points (world Z unless the pipe is vertical).
AcGeVector3d nvkUpFor(const AcGePoint3d& start, const AcGePoint3d& end);

// Whether the parts set needs a coupling where two bends of a run meet: a chain is searched
// from port 1 of `from` to port 0 of `probe` (a part placed some way beyond it); the first
// transition of that chain becomes `coupling` when none was found yet. The rest of the chain is
// deleted; the probe stays the caller's.
// How far beyond the bend the probe is placed, in catalogue units. A set whose pipe ends are
// plain takes coupling, pipe, coupling between two bends, so the gap must hold two couplings
// and a piece of pipe also for large sizes.
constexpr double kCouplingProbeDistance = 1000.0;
void nvkProbeCoupling(nvkDbConnectedObject* from, nvkDbConnectedObject* probe, int slopeActive,
                      nvkDbUebergang*& coupling);
// A clone of the coupling placed by its port 0 at the point, flowing along dir.
nvkDbUebergang* nvkPlaceCoupling(const nvkDbUebergang* coupling, const AcGePoint3d& at, const AcGeVector3d& dir,
                                 const AcGeVector3d& normal);
// Moves a part so that its port 0 lies on the outlet (port 1) of the coupling.
void nvkMoveOntoOutlet(AcDbEntity* part, const nvkDbUebergang* coupling);
