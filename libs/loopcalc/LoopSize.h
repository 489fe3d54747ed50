// Pressure loss of water in a heating pipe and the largest heating loop whose pressure
// loss stays within a limit: module by module for prefabricated modules, by bisection of
// the heated area for freely laid pipes. Temperatures in degC, heat flux in W/m2, mass
// flow in kg/h, pressure loss in mbar, diameters and roughness in mm.
#pragma once

#include "LoopcalcTypes.h"

class CFhkSchichtenAufbau;
class CFhkModul;

namespace loopcalc {

double waterDensity(double temperature);              // kg/m3
double waterKinematicViscosity(double temperature);   // m2/s
const double kWaterHeatCapacity = 1.163888889;        // Wh/(kg K)
const double kNoLoopFits = 99999999999.0;             // pressure loss that no limit allows

// Mean excess temperature Delta theta raised to n (0 when not finite).
double calcUebertemperatur(double supply, double ret, double room, double exponent, bool cooling);
// The basic characteristic curves: heat flux at the surface temperature limit.
double calcGrenzWaermestrom(double surfaceLimit, double room, int componentType, bool cooling);
// Mean surface temperature at a heat flux (the inverse of the curves).
double calcOberflaechentemperatur(double heatFlux, double room, int componentType, bool cooling);
double calcWaermestromRueckseite(double roomSideFlux, double roomSideResistance, double backSideResistance,
                                 double room, double backTemperature, bool cooling);
double calcMassenstrom(double heatFlow, double spread);

struct Rohrreibung {
    double velocity = 0.0;  // m/s
    double gradient = 0.0;  // Pa/m
    double reynolds = 0.0;
};
// Pressure loss (mbar) of a pipe of length L (m) at a mass flow (kg/h) and mean water
// temperature, laminar below Re 2320, Colebrook above.
double calcDruckverlustRohr(double length, double massFlow, double meanTemperature, double innerDiameter,
                            double roughness, Rohrreibung* details = nullptr);
double getModulFlaeche(const CFhkModul& modul);  // m2

struct MaximaleMasseEingabe {
    CFhkSchichtenAufbau* aufbau = nullptr;
    double oberflaechenGrenze = 29.0;  // maximum for heating, minimum for cooling
    bool kuehlen = false;
    double rLambdaB = 0.0;
    double raster = 0.0;  // mm
    CString modulKey;
    double vorlauf = 0.0;
    double spreizung = 0.0;
    double raum = 0.0;
    double rueckseite = 0.0;
};

struct MaximaleMasseErgebnis {
    double druckverlust = 0.0;      // in: allowed pressure loss; out as stated in the interface
    double rohrlaenge = 0.0;        // in: maximum pipe length; out: pipe length of the loop
    double flaeche = 0.0;
    int module = 0;
    double waermestrom = 0.0;       // to the room side (W)
    double massenstrom = 0.0;
    double oberflaeche = 0.0;       // mean surface temperature
};

// False (outputs left to the caller) for inputs without a meaningful result: no build-up
// or pipe, spread or allowed pressure loss not above 0, a spacing outside the grid records'
// 10 mm to 1 m, a mean water temperature outside 0 to 100 degC, a covering resistance below 0,
// a surface limit on the wrong side of the room temperature, values that are not finite, or
// damaged pipe, grid-record or module data.
[[nodiscard]] bool calcMaximaleMasse(const MaximaleMasseEingabe& in, MaximaleMasseErgebnis& out);

}  // namespace loopcalc
