/*
 * Computes the heat-output coefficient of a layer build-up for a pipe spacing, a floor covering, a
 * mode and a side. getKH is the widest entry: it uses measured coefficients of the pipe where they
 * are complete and otherwise calls calcKH, which picks the formula by system kind and converts
 * non-direct cases. The formulas take their factors from the EN 1264 tables through the two
 * look-up functions. getKH and calcKH take the spacing in mm, the calcKHTyp functions in m. A
 * coefficient of 0 means that there is none.
 */
#include "HeatOutput.h"

#include "CFhkRohr.h"
#include "CFhkSchichtenAufbau.h"
#include "CSpline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace loopcalc {

namespace {

const double kPi = 3.14159265358979323846;

// The flag is set but never reset, so one flag can cover both axes in lookupTable2D. NaN fails
// both comparisons and passes through unchanged.
double clampTo(double value, double lo, double hi, bool& clamped)
{
    if (value < lo) {
        clamped = true;
        return lo;
    }
    if (value > hi) {
        clamped = true;
        return hi;
    }
    return value;
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Surface-resistance share that turns the coefficient at R = 0 and 0.15 into the one of a
// non-direct case (ceiling heating, floor cooling, walls).
double deltaRAlpha(int componentType, int mode)
{
    if ((componentType == 1 && mode == kHeizen) || (componentType == 0 && mode == kKuehlen))
        return 0.0613;
    if (componentType == 2)
        return 0.0324;
    return 0.0;
}

bool isDirectCase(int componentType, int mode)
{
    return (componentType == 0 && mode == kHeizen) || (componentType == 1 && mode == kKuehlen);
}

// The pipe's resistance term C and the diameter x of the reference term (sheath included).
void pipeTerm(const CFhkRohr& rohr, double& c, double& x)
{
    // The diameters come in mm. A 17 x 13 pipe has a wall of 0.002 m, and with conductivity 0.35 c
    // is ln(17/13) x 0.5 / 0.35 = 0.383.
    const double da = rohr.m_aussen / 1000.0;
    const double sR = (rohr.m_aussen - rohr.m_innen) / 2000.0;
    const double dM = rohr.m_mantel / 1000.0;
    c = std::log(da / (da - 2.0 * sR)) * 0.5 / rohr.m_lambdaRohr;
    x = da;
    // A sheath counts only when it is wider than the pipe, so a sheath diameter of 0 means none
    // and m_lambdaMantel is not used.
    if (da < dM) {
        c += std::log(dM / da) * 0.5 / rohr.m_lambdaMantel;
        x = dM;
    }
}

// Values no real floor has (a thickness below 0, a conductivity not above 0, a pipe whose inner
// diameter is not below its outer one, a covering resistance below 0) come from damaged or
// mistyped data; the formulas would still turn them into a plausible coefficient, so they give
// none (0), as a negative covering resistance already does for embedded pipes.
bool isSoundPipe(const CFhkRohr& rohr)
{
    // Conditions are written as !(a > b) so that NaN fails them too.
    if (!std::isfinite(rohr.m_innen) || !std::isfinite(rohr.m_aussen) || !std::isfinite(rohr.m_mantel) ||
        !(rohr.m_innen > 0.0) || !(rohr.m_aussen > rohr.m_innen) || !(rohr.m_lambdaRohr > 0.0) ||
        !std::isfinite(rohr.m_lambdaRohr))
        return false;
    // The sheath's conductivity matters only where pipeTerm divides by it, so a pipe without a
    // sheath may leave it at 0.
    return rohr.m_mantel <= rohr.m_aussen || (rohr.m_lambdaMantel > 0.0 && std::isfinite(rohr.m_lambdaMantel));
}

bool isSoundBuildUp(const CFhkSchichtenAufbau& aufbau, double rLambdaB)
{
    // The pointer is tested first because the next test dereferences it. A thickness of 0 is
    // allowed, but m_lambdaE must be above 0 as the formulas divide by it.
    return aufbau.m_rohr && isSoundPipe(*aufbau.m_rohr) && aufbau.m_roomSideSound && aufbau.m_su >= 0.0 &&
           std::isfinite(aufbau.m_su) &&
           aufbau.m_lambdaE > 0.0 && std::isfinite(aufbau.m_lambdaE) && rLambdaB >= 0.0 && std::isfinite(rLambdaB);
}

double formulaOfKind(const CFhkSchichtenAufbau& aufbau, double spacing, double r)
{
    switch (aufbau.m_systemArt) {
    case 1:
    case 3:
        return calcKHTypA(aufbau, spacing, r);
    case 2:
        return calcKHTypB(aufbau, spacing, r);
    default:
        return 0.0;  // kind 4 and unknown kinds have no formula
    }
}

}  // namespace

double lookupTable1D(const en1264::Table1D& table, double x, bool* clamped)
{
    bool outside = false;
    // CSpline::Evaluate returns 0 outside its points, which would wipe out a whole product of
    // factors; clamping gives the value at the table's edge instead.
    const double at = clampTo(x, table.x[0], table.x[table.count - 1], outside);
    if (clamped)
        *clamped = outside;
    CSpline spline(CSpline::kNaturalCubic);
    spline.SetPoints(table.x, table.y, table.count);
    return spline.Evaluate(at);
}

double lookupTable2D(const en1264::Table2D& table, double x, double t, bool* clamped)
{
    bool outside = false;
    const double atX = clampTo(x, table.x[0], table.x[table.xCount - 1], outside);
    const double atT = clampTo(t, table.t[0], table.t[table.tCount - 1], outside);
    if (clamped)
        *clamped = outside;
    std::vector<double> rowResults(static_cast<std::size_t>(table.tCount));
    CSpline spline(CSpline::kNaturalCubic);
    // Interpolates along x within each row first, then once over t through the row results. The
    // one spline object can be reused because SetPoints replaces its points and prepares it again.
    for (int row = 0; row < table.tCount; ++row) {
        spline.SetPoints(table.x, table.values + row * table.xCount, table.xCount);
        rowResults[static_cast<std::size_t>(row)] = spline.Evaluate(atX);
    }
    spline.SetPoints(table.t, rowResults.data(), table.tCount);
    return spline.Evaluate(atT);
}

double calcFaktorAB(double lambdaE, double rLambdaB)
{
    if (rLambdaB * lambdaE < 0.0)
        return 0.0;
    // With lambdaE = 1 the factor is 1 for a bare floor and 0.1376 / 0.2376 = 0.58 for a covering
    // of 0.1.
    return finiteOrZero(0.1375925925925926 / (0.045 / lambdaE + 0.09259259259259259 + rLambdaB));
}

double calcFaktorAU(double su, double lambdaE)
{
    const double ratio = su / lambdaE;
    // The negated test also catches NaN, which 0 / 0 would give. A thickness of 0.045 m with
    // conductivity 1 gives a factor of 1.
    if (!(ratio >= 0.0))
        return 0.0;
    return finiteOrZero(0.1375925925925926 / (ratio + 0.09259259259259259));
}

bool calcFaktorAWL(double diameter, double spacing, double kWL, double& result)
{
    result = 0.0;
    if (!(kWL >= 0.0))
        return false;
    // A pipe or spacing beyond the tables takes the value at the table's edge, as every other
    // factor does. Left out instead, a_WL took the floor covering out of the coefficient with it:
    // a 12 mm pipe, or a spacing just above 0.45 m, gave more than twice the output under a carpet.
    if (!std::isfinite(diameter) || !std::isfinite(spacing))
        return false;
    const en1264::Table2D& axes = en1264::kTypeB_aWL_KWL_0_0;
    diameter = std::clamp(diameter, axes.x[0], axes.x[axes.xCount - 1]);
    spacing = std::clamp(spacing, axes.t[0], axes.t[axes.tCount - 1]);
    // Below 0.5 there is one table for each of six K_WL values; each is read at diameter and
    // spacing, and a spline over K_WL joins the six results.
    if (kWL < 0.5) {
        static const en1264::Table2D* const kTables[] = {
            &en1264::kTypeB_aWL_KWL_0_0, &en1264::kTypeB_aWL_KWL_0_1, &en1264::kTypeB_aWL_KWL_0_2,
            &en1264::kTypeB_aWL_KWL_0_3, &en1264::kTypeB_aWL_KWL_0_4, &en1264::kTypeB_aWL_KWL_0_5,
        };
        static const double kKWL[] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5};
        double values[6];
        for (int i = 0; i < 6; ++i)
            values[i] = lookupTable2D(*kTables[i], diameter, spacing);
        CSpline spline(CSpline::kNaturalCubic);
        spline.SetPoints(kKWL, values, 6);
        result = spline.Evaluate(kWL);
        return true;
    }
    // From 0.5 to 1 a single table over K_WL and spacing answers, and the diameter no longer has
    // an influence.
    if (kWL <= 1.0) {
        result = lookupTable2D(en1264::kTypeB_aWL_KWL_0_5_to_1_0, kWL, spacing);
        return true;
    }
    const double aInf = lookupTable1D(en1264::kTypeB_aWL_inf, spacing);
    double a0 = 0.0;
    // The call with K_WL = 0 ends in the first branch, so the recursion is one level deep.
    if (!calcFaktorAWL(diameter, spacing, 0.0, a0))
        return false;
    // Equal limits would make the base below a division by zero.
    if (aInf == a0) {
        result = aInf;
        return true;
    }
    // The curve would give a0 at K_WL = 0, gives 1 at K_WL = 1, and approaches aInf while the base
    // lies between 0 and 1. A negative base with a fractional exponent gives NaN, which the return
    // value reports as failure.
    result = aInf - std::pow((aInf - 1.0) / (aInf - a0), kWL) * (aInf - a0);
    return std::isfinite(result);
}

double calcKHTypA(const CFhkSchichtenAufbau& aufbau, double spacing, double rLambdaB)
{
    if (!isSoundBuildUp(aufbau, rLambdaB))
        return 0.0;
    const CFhkRohr& rohr = *aufbau.m_rohr;
    const double aB = calcFaktorAB(aufbau.m_lambdaE, rLambdaB);
    const double aT = lookupTable1D(en1264::kTypeAC_aT, rLambdaB);
    // The factors use a spacing held within 0.05 to 0.375 m; a larger spacing is accounted for by
    // the scaling at the end.
    const double t = std::clamp(spacing, 0.05, 0.375);
    const double aU = lookupTable2D(en1264::kTypeAC_au, rLambdaB, t);
    const double aD = lookupTable2D(en1264::kTypeAC_aD, rLambdaB, t);

    const double su = aufbau.m_su;
    const double sStar = std::max(0.5 * t, 0.1);
    // At spacing 0.15 m sStar is 0.1. A cover of 0.12 m is then calculated with 0.1 and the
    // remaining 0.02 m is added below as a series resistance, while a cover of 0.08 m goes into
    // the formula whole.
    const bool thickScreed = su > 0.065 && su > sStar;
    const double sEff = thickScreed ? sStar : su;

    const double da = rohr.m_aussen / 1000.0;
    // Each exponent is 0 at its reference value (cover 0.045 m, spacing 0.075 m, diameter 0.02 m),
    // where its factor drops out. Spacing 0.15 m gives mT = -1, and a 17 mm pipe gives mD = -0.75.
    const double mU = 100.0 * (0.045 - sEff);
    const double mT = 1.0 - t / 0.075;
    const double mD = 250.0 * (da - 0.02);
    const double product = aB * std::pow(aT, mT) * std::pow(aU, mU) * std::pow(aD, mD);

    double c = 0.0, x = 0.0;
    pipeTerm(rohr, c, x);
    // The bracket compares the pipe with a reference of the same outer diameter, a 2 mm wall and
    // conductivity 0.35. For such a pipe without a sheath it is 0 and B becomes 1 / 0.14925 = 6.7.
    const double inverseB =
        0.14925373134328357 + 0.35014087480216977 * product * t * (c - 1.4285714285714286 * std::log(x / (x - 0.004)));
    // With m_c3 and m_c4 both at their default 0, std::pow gives 1 and the system's own correction
    // drops out.
    double k = std::pow(aufbau.m_c3, aufbau.m_c4) * (1.0 / inverseB) * product;
    if (thickScreed)
        k = 1.0 / ((su - sStar) / aufbau.m_lambdaE + 1.0 / k);
    // Beyond the range the output falls in proportion to the spacing: 0.45 m gives 0.833 of the
    // value at 0.375 m.
    if (spacing > 0.375)
        k = k * 0.375 / spacing;
    return finiteOrZero(k);
}

double calcKHTypB(const CFhkSchichtenAufbau& aufbau, double spacing, double rLambdaB)
{
    if (!isSoundBuildUp(aufbau, rLambdaB) || !(aufbau.m_sWL >= 0.0) || !(aufbau.m_lWL >= 0.0) ||
        !(aufbau.m_lambdaWL >= 0.0))
        return 0.0;
    const CFhkRohr& rohr = *aufbau.m_rohr;
    const double t = spacing;
    // m_ro serves as s_u/lambda_E, the axis of this table, since m_lambdaE is thickness over
    // resistance.
    const double aT = lookupTable1D(en1264::kTypeB_aT, aufbau.m_ro);
    const double mT = 1.0 - t / 0.075;
    const double aU = calcFaktorAU(aufbau.m_su, aufbau.m_lambdaE);
    const double bU = lookupTable1D(en1264::kTypeB_bu, t);

    // kWL covers the conducting device together with the layer above the pipes, and kWL0 that
    // layer alone; the two a_WL values below are the limits for full and for no device width.
    const double kWL = 8.0 * (aufbau.m_sWL * aufbau.m_lambdaWL + bU * aufbau.m_su * aufbau.m_lambdaE);
    const double kWL0 = 8.0 * bU * aufbau.m_su * aufbau.m_lambdaE;
    const double diameter = rohr.aussenMitMantelMeter();
    double aWL = 0.0, aWL0 = 0.0;
    calcFaktorAWL(diameter, t, kWL, aWL);
    calcFaktorAWL(diameter, t, kWL0, aWL0);

    // A device wider than the spacing counts as full width. At share 1 the bracket below is 0 and
    // aWLL equals aWL; at share 0 it is 1 and leaves aWL0; at 0.5 it is 0.1.
    const double width = t > aufbau.m_lWL ? aufbau.m_lWL : t;
    const double share = width / t;
    const double aWLL =
        aWL - (aWL - aWL0) * (1.0 - 3.2 * share + 3.4 * share * share - 1.2 * share * share * share);

    const double aK = lookupTable1D(en1264::kTypeB_aK, t);
    const double f = 1.0 + 0.44 * std::sqrt(t);
    double c = 0.0, x = 0.0;
    pipeTerm(rohr, c, x);

    double b = 6.5;
    double aB = 1.0;
    const double product = aU * std::pow(aT, mT) * aWLL * aK;
    // aB needs b and b needs aB, so both are refined in turn from b = 6.5. On a bare floor aB
    // stays 1 and the first round already gives the final b.
    for (int i = 0; i < 4; ++i) {
        aB = 1.0 / (1.0 + b * product * rLambdaB * f);
        const double inverseB = 0.15384615384615385 +
                                0.35014087480216977 * aB * product * t * (c - 1.4285714285714286 * std::log(x / (x - 0.004)));
        b = 1.0 / inverseB;
    }
    // Brings aB in line with the last b before both enter the result.
    aB = 1.0 / (1.0 + b * product * rLambdaB * f);
    double k = std::pow(aufbau.m_c3, aufbau.m_c4) * b * aB * aU * std::pow(aT, mT) * aK;
    if (aWLL != 0.0)
        k *= aWLL;
    // The look-ups stop at their table edges, so a wider spacing is scaled here: 0.6 m gives 0.75
    // of the unscaled value.
    if (t > 0.45)
        k = k * 0.45 / t;
    return finiteOrZero(k);
}

double calcKHTypE(const CFhkSchichtenAufbau& aufbau, double spacing, double rLambdaB, double sideResistance)
{
    if (!isSoundBuildUp(aufbau, rLambdaB) || !(sideResistance >= 0.0))
        return 0.0;
    const CFhkRohr& rohr = *aufbau.m_rohr;
    const double t = spacing;
    const double da = rohr.m_aussen / 1000.0;
    const double sR = (rohr.m_aussen - rohr.m_innen) / 2000.0;
    const double di = da - 2.0 * sR;
    // rW, rR and rX are resistances in series between the water and the pipe plane, to which the
    // covering and the side's own resistance are added; the coefficient is the reciprocal of the
    // sum.
    const double rW = std::pow(di / 0.3, 0.87) * std::pow(t, 0.13) / 25.132741228718345;
    // A 17 x 13 pipe with conductivity 0.35 at 0.15 m spacing gives about 0.018 m2K/W.
    const double rR = t * std::log(da / di) / (2.0 * kPi * rohr.m_lambdaRohr);
    const double rX = t * std::log(t / (kPi * da)) / (2.0 * kPi * aufbau.m_lambdaE);
    return finiteOrZero(1.0 / (rR + rW + rX + rLambdaB + sideResistance));
}

double calcKH(const CFhkSchichtenAufbau& aufbau, double spacingMm, double rLambdaB, int mode, bool roomSide)
{
    const double t = spacingMm / 1000.0;
    // Kind 5 is the one kind with a coefficient for both sides, and it needs no conversion for
    // non-direct cases because the side resistance already depends on the mode.
    if (aufbau.m_systemArt == 5) {
        const double side = roomSide ? aufbau.widerstandRaumseite(mode) : aufbau.widerstandRueckseite(mode);
        return calcKHTypE(aufbau, t, rLambdaB, side);
    }
    if (!roomSide)
        return 0.0;
    if (isDirectCase(aufbau.m_bauteilTyp, mode))
        return formulaOfKind(aufbau, t, rLambdaB);
    // The coefficients at R = 0 and 0.15 fix a curve whose reciprocal is linear in R. With k0 = 6,
    // k15 = 3 and bare ceiling heating, dR = 0.0613 gives 6 / 1.409 = 4.26. A kind without a
    // formula yields 0 / 0, which finiteOrZero turns into 0.
    const double k0 = formulaOfKind(aufbau, t, 0.0);
    const double k15 = formulaOfKind(aufbau, t, 0.15);
    const double dR = deltaRAlpha(aufbau.m_bauteilTyp, mode);
    return finiteOrZero(k0 / (((rLambdaB + dR) / 0.15) * (k0 / k15 - 1.0) + 1.0));
}

const CFhkRohrRasterDaten& findRohrRasterDaten(const CFhkSchichtenAufbau& aufbau, double spacingMm)
{
    // Static, so that the returned reference stays valid when there is no pipe or no record.
    static const CFhkRohrRasterDaten kDefault;
    if (!aufbau.m_rohr || aufbau.m_rohr->m_raster.IsEmpty())
        return kDefault;
    const auto& records = aufbau.m_rohr->m_raster;
    const CFhkRohrRasterDaten* best = records[0];
    double distance = std::fabs(best->m_raster - spacingMm);
    for (std::intptr_t i = 1; i < records.GetSize(); ++i) {
        const double d = std::fabs(records[i]->m_raster - spacingMm);
        // Stops at the first record that is not nearer, which finds the nearest one when the
        // spacings are in order. A tie keeps the earlier record: with 100, 150 and 200, a spacing
        // of 125 takes 100.
        if (!(d < distance))
            break;
        best = records[i];
        distance = d;
    }
    return *best;
}

double getKH(const CFhkSchichtenAufbau& aufbau, double spacingMm, double rLambdaB, int mode, bool roomSide)
{
    if (!roomSide && aufbau.m_systemArt != 5)
        return 0.0;
    const CFhkRohr* rohr = aufbau.m_rohr;
    // Measured coefficients belong to the room-side surface under its covering; the back side
    // of a slab has neither, and its flux follows the resistance method.
    if (roomSide && rohr && !rohr->m_raster.IsEmpty() &&
        (rohr->m_raster[0]->m_heizen[0] != 0.0 || rohr->m_raster[0]->m_kuehlen[0] != 0.0)) {
        const CFhkRohrRasterDaten& record = findRohrRasterDaten(aufbau, spacingMm);
        const double* k = mode == kHeizen ? record.m_heizen : record.m_kuehlen;
        // Ceiling cooling without a measured first value counts as non-direct here, but that same
        // 0 fails the tests below, so calcKH answers.
        const bool direct = (aufbau.m_bauteilTyp == 0 && mode == kHeizen) ||
                            (aufbau.m_bauteilTyp == 1 && mode == kKuehlen && record.m_kuehlen[0] != 0.0);
        // A record without values for this mode gives no usable coefficient; the formula
        // answers instead of a zero or a division by zero. So does a record missing one of the
        // four values (read as 0) or holding one that is not a positive number: the cubic
        // through a missing value at R = 0.15 gives a third of the output at R = 0.14, and with
        // only the value at R = 0 it gives negative output between R = 0.05 and 0.10.
        auto positive = [](double v) { return v > 0.0 && std::isfinite(v); };
        if (direct && positive(k[0]) && positive(k[1]) && positive(k[2]) && positive(k[3])) {
            // The cubic runs through four points from 0 to 0.15; a thicker covering keeps the
            // value at 0.15 rather than following the cubic beyond its points.
            const double r = std::clamp(rLambdaB, 0.0, 0.15);
            // At each support point the other three terms vanish: at r = 0.05 the second is k[1] x
            // 0.00025 / 0.00025, exactly k[1].
            return k[0] * (r - 0.05) * (r - 0.1) * (r - 0.15) / -0.00075 + k[1] * r * (r - 0.1) * (r - 0.15) / 0.00025 +
                   k[2] * r * (r - 0.05) * (r - 0.15) / -0.00025 + k[3] * r * (r - 0.05) * (r - 0.1) / 0.00075;
        }
        if (!direct && positive(k[0]) && positive(k[3])) {
            // Same conversion as in calcKH, with the measured values at R = 0 and 0.15 in place of
            // calculated ones, so the two middle values are not required.
            const double dR = deltaRAlpha(aufbau.m_bauteilTyp, mode);
            return finiteOrZero(k[0] / (((dR + rLambdaB) / 0.15) * (k[0] / k[3] - 1.0) + 1.0));
        }
    }
    return calcKH(aufbau, spacingMm, rLambdaB, mode, roomSide);
}

double getRohrlaengeProFlaeche(const CFhkSchichtenAufbau& aufbau, double spacingMm)
{
    const CFhkRohrRasterDaten& record = findRohrRasterDaten(aufbau, spacingMm);
    if (record.m_laengeProFlaeche > 0.0)
        return record.m_laengeProFlaeche;
    // Parallel pipes at 150 mm need 1000 / 150 = 6.67 m per m2; this applies when the record holds
    // no length of its own.
    return 1000.0 / spacingMm;
}

double getExponent(const CFhkSchichtenAufbau& aufbau, double spacingMm, int mode)
{
    const CFhkRohrRasterDaten& record = findRohrRasterDaten(aufbau, spacingMm);
    const double n = mode == kHeizen ? record.m_exponentHeizen : record.m_exponentKuehlen;
    // readRasterDaten already stores 1 for a missing exponent; this covers a record that was not
    // filled by it.
    return n == 0.0 ? 1.0 : n;
}

}  // namespace loopcalc
