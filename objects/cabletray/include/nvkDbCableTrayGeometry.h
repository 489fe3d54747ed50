// Free geometry functions of the cable-tray module.
#pragma once

// Legs and straight extensions of a change of direction between two widths (mm) at an angle
// (degrees) with an inner radius; the fifth value is not read. Whole millimetres round half up.
void checkEFRichtungsAenderung(const double& width1, const double& width2, const double& angle,
                               const double& radius, const double& unused, double& extension1, double& extension2,
                               double& leg2, double& leg1);

// Half-up rounding to whole units and to two decimals.
double nvkTrayRoundHalfUp(double value);
double nvkTrayRoundHalfUp2(double value);
