// The partition of two-chamber manifold beams: the centre line of the wall that swings between
// the flow and the return chamber, as a list of straight and arc elements along the beam.
// buildSinusKurve gives a uniform wave along the whole beam, buildSinusBogenKurve a line fitted
// to the nozzles, which crosses over between a flow and a return nozzle.
#pragma once

#include <memory>
#include <vector>

class nvkVerteilerAufbau;

// One element: end or centre x, y, radius, signed angle in degrees, kind (0 straight; 90, -90,
// 270, -270 arcs) and start point xs, ys.
struct nvkVerteilerSinusCurveEntity {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    double a = 0.0;
    double k = 0.0;
    double xs = 0.0;
    double ys = 0.0;
};

using nvkVerteilerSinusCurve = std::vector<std::unique_ptr<nvkVerteilerSinusCurveEntity>>;

// Appends the uniform curve; 1.
int buildSinusKurve(nvkVerteilerAufbau& setUp, nvkVerteilerSinusCurve& curve);
// Appends the fitted curve; 1 (no elements for a beam of another construction word), 0 when the
// set-up has no nozzles and lacks a head nozzle.
int buildSinusBogenKurve(nvkVerteilerAufbau& setUp, nvkVerteilerSinusCurve& curve);
