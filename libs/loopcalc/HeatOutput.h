// Heat-transfer coefficients K_H (W/(m2 K)) of a layer build-up at a pipe spacing: the
// maker's measured values where the pipe has them, otherwise the formulas of EN 1264-2
// Annex A (kinds A and C: embedded pipes, kind B: heat-conducting devices) and the
// resistance method for pipes in a concrete slab (kind E). Spacings in mm at the
// interface, lengths in m inside.
#pragma once

#include "En1264Tables.h"

class CFhkSchichtenAufbau;
class CFhkRohrRasterDaten;

namespace loopcalc {

enum Mode { kHeizen = 0, kKuehlen = 1 };

// Look-ups through a natural cubic spline; arguments outside an axis are clamped, and
// *clamped (when given) tells whether that happened.
double lookupTable1D(const en1264::Table1D& table, double x, bool* clamped = nullptr);
double lookupTable2D(const en1264::Table2D& table, double x, double t, bool* clamped = nullptr);

// Covering factors of types A and B; 0 for negative resistances.
double calcFaktorAB(double lambdaE, double rLambdaB);
double calcFaktorAU(double su, double lambdaE);
// a_WL for pipe diameter D (m), spacing T (m) and the characteristic value K_WL, with D and
// T outside the tables taken at the tables' edge; false (and 0) when K_WL < 0 or an argument
// is not a number.
bool calcFaktorAWL(double diameter, double spacing, double kWL, double& result);

// The formulas at spacing T (m) and covering resistance R (m2K/W).
double calcKHTypA(const CFhkSchichtenAufbau& aufbau, double spacing, double rLambdaB);
double calcKHTypB(const CFhkSchichtenAufbau& aufbau, double spacing, double rLambdaB);
double calcKHTypE(const CFhkSchichtenAufbau& aufbau, double spacing, double rLambdaB, double sideResistance);
// The formula path of getKH (spacing in mm).
double calcKH(const CFhkSchichtenAufbau& aufbau, double spacingMm, double rLambdaB, int mode, bool roomSide);

// The pipe's grid record nearest to the spacing (the earlier of two equally near ones);
// a default record (spacing 0, exponents 1, no coefficients) when the pipe has none.
const CFhkRohrRasterDaten& findRohrRasterDaten(const CFhkSchichtenAufbau& aufbau, double spacingMm);

double getKH(const CFhkSchichtenAufbau& aufbau, double spacingMm, double rLambdaB, int mode, bool roomSide);
double getRohrlaengeProFlaeche(const CFhkSchichtenAufbau& aufbau, double spacingMm);
double getExponent(const CFhkSchichtenAufbau& aufbau, double spacingMm, int mode);

}  // namespace loopcalc
