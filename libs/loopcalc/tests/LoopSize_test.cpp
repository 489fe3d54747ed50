// Pressure loss against the Colebrook equation solved here, the largest loop at 250 mbar,
// the module count and the limit curves.
#include "CFhkModul.h"
#include "CFhkSchichtenAufbau.h"
#include "CFhkSchichtenSystem.h"
#include "HeatOutput.h"
#include "LoopSize.h"
#include "LoopcalcInterface.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace loopcalc;
using loopcalc_test::table;

const double kPi = 3.14159265358979323846;

// Darcy friction factor solved from Colebrook-White by bisection to full precision.
double colebrook(double reynolds, double relativeRoughness)
{
    if (reynolds < 2320.0)
        return 64.0 / reynolds;
    double lo = 1e-4, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double residual =
            1.0 / std::sqrt(mid) + 2.0 * std::log10(relativeRoughness / 3.71 + 2.51 / (reynolds * std::sqrt(mid)));
        (residual > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Pressure loss (mbar) of water in a pipe, from the water properties of the library.
double independentLoss(double length, double massFlow, double temperature, double innerMm, double roughnessMm)
{
    const double density = 1000.7 - 0.0657 * temperature - 0.0037 * temperature * temperature;
    const double viscosity = (2.3265 - 0.4468 * std::log(temperature)) * 1e-6;
    const double d = innerMm / 1000.0;
    const double velocity = massFlow / 3600.0 / density / (kPi * d * d / 4.0);
    const double reynolds = velocity * d / viscosity;
    const double lambda = colebrook(reynolds, roughnessMm / innerMm);
    return lambda * length / d * density * velocity * velocity / 2.0 / 100.0;
}

TEST(LoopSize, WaterAt40InA16x2PipeAgainstColebrook)
{
    struct Case {
        const char* name;
        double massFlow;
        double tolerance;  // the library stops its iteration at a 5 % step
    };
    const Case cases[] = {
        {"laminar", 20.0, 1e-4},
        {"just turbulent", 60.0, 0.01},
        {"typical loop", 100.0, 0.01},
        {"high flow", 250.0, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double expected = independentLoss(100.0, c.massFlow, 40.0, 12.0, 0.007);
        const double actual = calcDruckverlustRohr(100.0, c.massFlow, 40.0, 12.0, 0.007);
        EXPECT_NEAR(actual / expected, 1.0, c.tolerance);
    }
}

TEST(LoopSize, LaminarBelowReynolds2320)
{
    // The mass flow that gives Re = 2000 and 2320 at 40 degC in 12 mm.
    const double density = waterDensity(40.0);
    const double viscosity = waterKinematicViscosity(40.0);
    const double area = 12.0 * 3.14159 * 12.0 * 0.25 * 1e-6;
    for (double reynolds : {2000.0, 2320.0}) {
        SCOPED_TRACE(reynolds);
        const double velocity = reynolds * viscosity / 0.012;
        const double massFlow = velocity * area * density * 3600.0;
        Rohrreibung details;
        calcDruckverlustRohr(1.0, massFlow, 40.0, 12.0, 0.007, &details);
        EXPECT_NEAR(details.reynolds, reynolds, 1e-6);
        const double laminar = 64.0 / reynolds * density * velocity * velocity / (2.0 * 0.012);
        if (reynolds < 2320.0) {
            EXPECT_NEAR(details.gradient, laminar, 1e-9);
        } else {
            EXPECT_GT(std::fabs(details.gradient - laminar), 1.0);  // Colebrook instead
        }
    }
}

TEST(LoopSize, ExcessTemperatureAndCurves)
{
    EXPECT_NEAR(calcUebertemperatur(35.0, 30.0, 20.0, 1.0, false), 5.0 / std::log(1.5), 1e-12);
    EXPECT_NEAR(calcUebertemperatur(35.0, 30.0, 20.0, 0.0, false), 5.0 / std::log(1.5), 1e-12);  // n = 0 counts as 1
    EXPECT_NEAR(calcUebertemperatur(16.0, 19.0, 26.0, 1.0, true), 3.0 / std::log(10.0 / 7.0), 1e-12);
    EXPECT_DOUBLE_EQ(calcUebertemperatur(30.0, 30.0, 20.0, 1.0, false), 0.0);  // not finite

    struct Case {
        const char* name;
        int type;
        bool cooling;
        double limit, flux;
    };
    const Case cases[] = {
        {"floor heating", 0, false, 29.0, 8.92 * std::pow(9.0, 1.1)},
        {"floor cooling", 0, true, 19.0, 6.5 * 7.0},
        {"ceiling heating", 1, false, 29.0, 6.5 * 9.0},
        {"ceiling cooling", 1, true, 19.0, 8.92 * std::pow(7.0, 1.1)},
        {"wall heating", 2, false, 35.0, 8.0 * 15.0},
        {"other type", 7, false, 29.0, 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double room = c.cooling ? 26.0 : 20.0;
        const double flux = calcGrenzWaermestrom(c.limit, room, c.type, c.cooling);
        EXPECT_NEAR(flux, c.flux, 1e-9);
        if (c.type <= 2) {
            EXPECT_NEAR(calcOberflaechentemperatur(flux, room, c.type, c.cooling), c.limit, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(calcWaermestromRueckseite(50.0, 0.1, 0.0, 20.0, 10.0, false), 50.0);
    EXPECT_NEAR(calcWaermestromRueckseite(50.0, 0.1, 1.0, 20.0, 10.0, false), 15.0, 1e-12);
    EXPECT_DOUBLE_EQ(calcWaermestromRueckseite(50.0, 0.1, 1.0, 20.0, 40.0, false), 0.0);
}

struct Sample {
    CFhkSchichtenSystem* system = nullptr;
    CFhkSchichtenAufbau* aufbau = nullptr;
    Sample(const wchar_t* group, const wchar_t* set, const wchar_t* pipe, int code)
    {
        loopcalc_test::useSampleInstallation();
        system = LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden,
                                                          table({L"FBHSystemGruppen", group, L"Systemsets", set}));
        aufbau = LoopcalcInterface::getFhkSchichtenAufbau(system, pipe, code);
    }
    ~Sample()
    {
        LoopcalcInterface::sureDel(aufbau);
        LoopcalcInterface::sureDel(system);
        matUnloadAll();
    }
};

struct LoopResult {
    double loss = 0, length = 0, area = 0, heat = 0, mass = 0, surface = 0;
    int modules = -7;
};

LoopResult maxLoop(CFhkSchichtenAufbau* aufbau, double allowed, double maxLength, double spacing, double r,
                   const wchar_t* module = L"", double limit = 29.0, double supply = 40.0, double spread = 5.0,
                   double room = 20.0, double back = 20.0, bool cooling = false)
{
    LoopResult result;
    result.loss = allowed;
    result.length = maxLength;
    LoopcalcInterface::calcMaximaleMasseAufBasisDruckverlust(result.loss, result.length, result.area, result.modules,
                                                           result.heat, result.mass, result.surface, aufbau, limit,
                                                           cooling, r, spacing, module, supply, spread, room, back);
    return result;
}

// The largest freely laid loop of the wet system at 250 mbar: the heat flux from the
// formula, the back-side flux from the build-up's resistances, and the area solved here
// with the exact Colebrook factor.
TEST(LoopSize, LargestLoopAt250Mbar)
{
    Sample sample(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    const double spacing = 150.0, r = 0.05;
    const LoopResult result = maxLoop(sample.aufbau, 250.0, 0.0, spacing, r);

    const double excess = 5.0 / std::log(20.0 / 15.0);
    const double roomFlux = getKH(*sample.aufbau, spacing, r, kHeizen, true) * excess;
    const double ro = 0.045 / 1.2 + 0.089;
    const double ru = ((0.1 - 0.016) * 0.061) / 0.1 / 1.2 + 0.03 / 0.04 + 0.18 / 2.3 + 0.17;
    const double backFlux = roomFlux * (ro + r) / ru;  // room and back side both at 20 degC
    auto lossAt = [&](double area) {
        const double massFlow = (roomFlux + backFlux) * area / (1.163888889 * 5.0);
        return independentLoss(area / 0.15, massFlow, 37.5, 12.0, 0.007);
    };
    double lo = 0.001, hi = 1000.0;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (lossAt(mid) > 250.0 ? hi : lo) = mid;
    }
    const double area = 0.5 * (lo + hi);

    EXPECT_NEAR(result.area / area, 1.0, 0.01);
    EXPECT_NEAR(result.length / (area / 0.15), 1.0, 0.01);
    EXPECT_DOUBLE_EQ(result.loss, 250.0);  // the allowed value stays
    EXPECT_EQ(result.modules, -7);         // not touched on the area path
    EXPECT_NEAR(result.heat, roomFlux * result.area, 1e-9);
    EXPECT_NEAR(result.mass, (roomFlux + backFlux) * result.area / (1.163888889 * 5.0), 0.01 * result.mass);
}

// A hydraulically smooth pipe (roughness 0) still has friction: without it every loop fitted
// the pressure loss and the largest loop came out at 10,000 m2.
TEST(LoopSize, SmoothPipeHasFriction)
{
    for (double massFlow : {60.0, 150.0}) {
        SCOPED_TRACE(massFlow);
        const double expected = independentLoss(100.0, massFlow, 40.0, 12.0, 0.0);
        EXPECT_NEAR(calcDruckverlustRohr(100.0, massFlow, 40.0, 12.0, 0.0) / expected, 1.0, 0.01);
    }

    Sample sample(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    const LoopResult rough = maxLoop(sample.aufbau, 250.0, 0.0, 150.0, 0.05);
    sample.aufbau->m_rohr->m_rauigkeit = 0.0;
    const LoopResult smooth = maxLoop(sample.aufbau, 250.0, 0.0, 150.0, 0.05);
    EXPECT_GT(smooth.area, rough.area);
    EXPECT_LT(smooth.area, 1.2 * rough.area);
}

TEST(LoopSize, LengthLimitOnTheAreaPath)
{
    Sample sample(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    const LoopResult result = maxLoop(sample.aufbau, 250.0, 60.0, 150.0, 0.05);
    EXPECT_DOUBLE_EQ(result.length, 60.0);
    EXPECT_NEAR(result.area, 60.0 * 0.15, 1e-12);
    EXPECT_LT(result.loss, 250.0);
    EXPECT_NEAR(result.loss, calcDruckverlustRohr(60.0, result.mass, 37.5, 12.0, 0.007), 1e-9);
}

TEST(LoopSize, SurfaceLimitCapsTheFlux)
{
    Sample sample(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    // 55 degC supply on bare screed is far above the 29 degC curve.
    const LoopResult result = maxLoop(sample.aufbau, 250.0, 0.0, 100.0, 0.0, L"", 29.0, 55.0, 5.0);
    EXPECT_NEAR(result.heat / result.area, 8.92 * std::pow(9.0, 1.1), 1e-9);
    EXPECT_NEAR(result.surface, 29.0, 1e-9);

    // A supply just above the room: the return becomes room + 0.01 instead of 16 degC.
    const LoopResult low = maxLoop(sample.aufbau, 250.0, 0.0, 100.0, 0.0, L"", 29.0, 21.0, 5.0);
    const double excess = 0.99 / std::log(1.0 / 0.01);
    EXPECT_NEAR(low.heat / low.area, getKH(*sample.aufbau, 100.0, 0.0, kHeizen, true) * excess, 1e-9);
}

TEST(LoopSize, ModulesOfTheDrySystem)
{
    Sample sample(L"GRP_TROCKEN", L"TRO_WL16", L"PERT16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    struct Case {
        const char* name;
        double allowed, maxLength;
    };
    const Case cases[] = {
        {"limited by the pipe length", 250.0, 80.0},
        {"limited by the pressure loss", 10.0, 200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoopResult result = maxLoop(sample.aufbau, c.allowed, c.maxLength, 125.0, 0.05, L"TRM_1000x500");
        ASSERT_GT(result.modules, 0);

        // The count worked out here: loss = 1.6e-6 V^2 bar with V in l/h, 8 m of pipe per m2.
        const double moduleArea = 0.45;
        const double flux = (result.mass * 1.163888889 * 5.0) / result.area;  // room and back side
        const double density = waterDensity(37.5);
        auto lossOf = [&](int count) {
            const double volume = flux * moduleArea * count / (1.163888889 * 5.0) / density * 1000.0;
            return 1.6e-6 * volume * volume * 1000.0;
        };
        int expected = 0;
        while (expected < 999 && lossOf(expected + 1) <= c.allowed && 8.0 * moduleArea * (expected + 1) <= c.maxLength)
            ++expected;
        EXPECT_EQ(result.modules, expected);
        EXPECT_NEAR(result.area, moduleArea * expected, 1e-12);
        EXPECT_NEAR(result.length, 8.0 * moduleArea * expected, 1e-12);
        EXPECT_NEAR(result.loss, lossOf(expected), 1e-9);
    }
}

TEST(LoopSize, ModuleCountEdges)
{
    Sample sample(L"GRP_TROCKEN", L"TRO_WL16", L"PERT16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    EXPECT_EQ(maxLoop(sample.aufbau, 1e-6, 80.0, 125.0, 0.05, L"TRM_1000x500").modules, 0);  // first exceeds
    EXPECT_EQ(maxLoop(sample.aufbau, 250.0, 0.0, 125.0, 0.05, L"TRM_1000x500").modules, 0);   // no length allowed
    EXPECT_EQ(maxLoop(sample.aufbau, 1e12, 1e9, 125.0, 0.05, L"TRM_1000x500").modules, 999);  // never exceeds
    // An unknown module key lays the pipe freely.
    EXPECT_EQ(maxLoop(sample.aufbau, 250.0, 80.0, 125.0, 0.05, L"NOPE").modules, -7);
}

TEST(LoopSize, InputsWithoutAMeaningfulResultAnswerZero)
{
    Sample sample(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    struct Case {
        const char* name;
        CFhkSchichtenAufbau* aufbau;
        double allowed, spacing, limit, spread;
        double supply = 40.0;
    };
    const Case cases[] = {
        {"no build-up", nullptr, 250.0, 150.0, 29.0, 5.0},
        {"spacing 0", sample.aufbau, 250.0, 0.0, 29.0, 5.0},
        {"spread 0", sample.aufbau, 250.0, 150.0, 29.0, 0.0},
        {"allowed loss 0", sample.aufbau, 0.0, 150.0, 29.0, 5.0},
        {"limit below the room", sample.aufbau, 250.0, 150.0, 18.0, 5.0},
        {"not a number", sample.aufbau, 250.0, std::nan(""), 29.0, 5.0},
        // No heat reaches the room: no loop size can follow from the pressure loss.
        {"supply at the room temperature", sample.aufbau, 250.0, 150.0, 29.0, 5.0, 20.0},
        {"supply below the room temperature", sample.aufbau, 250.0, 150.0, 29.0, 5.0, 15.0},
        // The water's density and viscosity hold for liquid water only: beyond it the
        // viscosity turned negative and any loop fitted (10,000 m2).
        {"supply of 300 degC", sample.aufbau, 250.0, 150.0, 29.0, 5.0, 300.0},
        {"spread far beyond the supply", sample.aufbau, 250.0, 150.0, 29.0, 1e6},
        // A pipe is laid 10 mm to 1 m apart, as its grid records: 1 mm gave 1,866 m of pipe in
        // 1.9 m2, 1 km gave 10 m of pipe over 10,000 m2.
        {"spacing 1 mm", sample.aufbau, 250.0, 1.0, 29.0, 5.0},
        {"spacing 1 km", sample.aufbau, 250.0, 1e6, 29.0, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoopResult result = maxLoop(c.aufbau, c.allowed, 100.0, c.spacing, 0.05, L"", c.limit, c.supply, c.spread);
        EXPECT_DOUBLE_EQ(result.length, 0.0);
        EXPECT_DOUBLE_EQ(result.area, 0.0);
        EXPECT_DOUBLE_EQ(result.heat, 0.0);
        EXPECT_DOUBLE_EQ(result.mass, 0.0);
        EXPECT_EQ(result.modules, 0);
    }
}

// A covering resistance below 0 or a pipe without a sound bore or roughness (damaged data) has
// no meaningful loop. The formula already answered none; measured coefficients and a pipe
// without friction still gave a loop, up to 10,000 m2 for a bore of 0.
TEST(LoopSize, DamagedPipeOrNegativeCoveringGivesNoLoop)
{
    struct Case {
        const char* name;
        const wchar_t* pipe;
        double r;
        bool cooling;
        double inner = -1.0, roughness = -1.0;  // below 0: as stored
    };
    const Case cases[] = {
        {"negative covering, measured heating", L"PEX17x2", -0.05, false},
        {"negative covering, measured floor cooling", L"PEX17x2", -0.2, true},
        {"negative covering, formula", L"PEX16x2", -0.05, false},
        {"bore 0, measured", L"PEX17x2", 0.05, false, 0.0},
        {"bore not a number, measured", L"PEX17x2", 0.05, false, std::nan("")},
        {"negative roughness", L"PEX16x2", 0.05, false, -1.0, -0.007},
        {"roughness not a number", L"PEX16x2", 0.05, false, -1.0, std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sample sample(L"GRP_NASS", L"NASS_TACKER", c.pipe, 101);
        ASSERT_NE(sample.aufbau, nullptr);
        if (!(c.inner < 0.0))
            sample.aufbau->m_rohr->m_innen = c.inner;
        if (!(c.roughness == -1.0))
            sample.aufbau->m_rohr->m_rauigkeit = c.roughness;
        const LoopResult result = c.cooling ? maxLoop(sample.aufbau, 250.0, 0.0, 150.0, c.r, L"", 19.0, 16.0, 5.0, 26.0,
                                                      20.0, true)
                                            : maxLoop(sample.aufbau, 250.0, 0.0, 150.0, c.r);
        EXPECT_DOUBLE_EQ(result.length, 0.0);
        EXPECT_DOUBLE_EQ(result.area, 0.0);
        EXPECT_DOUBLE_EQ(result.heat, 0.0);
        EXPECT_DOUBLE_EQ(result.mass, 0.0);
    }
    // The same pipes with sound values do give a loop, also at the ends of the spacings laid.
    Sample formula(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(formula.aufbau, nullptr);
    for (double spacing : {10.0, 1000.0}) {
        SCOPED_TRACE(spacing);
        EXPECT_GT(maxLoop(formula.aufbau, 250.0, 0.0, spacing, 0.05).area, 0.0);
    }
    Sample measured(L"GRP_NASS", L"NASS_TACKER", L"PEX17x2", 101);
    ASSERT_NE(measured.aufbau, nullptr);
    EXPECT_GT(maxLoop(measured.aufbau, 250.0, 0.0, 150.0, 0.0).area, 0.0);
    EXPECT_GT(maxLoop(measured.aufbau, 250.0, 0.0, 150.0, 0.02, L"", 19.0, 16.0, 5.0, 26.0, 20.0, true).area, 0.0);
}

CFhkModul* findSampleModul(CFhkSchichtenAufbau& aufbau, const wchar_t* key)
{
    POSITION pos = aufbau.m_system->m_module.GetStartPosition();
    while (pos) {
        CString name;
        CFhkModulListe* liste = nullptr;
        aufbau.m_system->m_module.GetNextAssoc(pos, name, liste);
        CFhkModul* modul = nullptr;
        if (liste && liste->m_module.Lookup(key, modul))
            return modul;
    }
    return nullptr;
}

// Damaged values of a grid record or a module: a negative exponent made the loop 36 times
// larger, a length per area of 1e300 m/m2 a loop of 1e297 m, a module without heated area 999
// modules of 0 m2, a coefficient that is no number a pressure loss that is none.
TEST(LoopSize, DamagedRecordOrModuleGivesNoLoop)
{
    struct Case {
        const char* name;
        void (*damage)(CFhkRohrRasterDaten& record, CFhkModul& modul);
        bool recordDamaged = false;
    };
    const Case cases[] = {
        {"negative exponent", [](CFhkRohrRasterDaten& r, CFhkModul&) { r.m_exponentHeizen = -1.0; }, true},
        {"length per area 1e300", [](CFhkRohrRasterDaten& r, CFhkModul&) { r.m_laengeProFlaeche = 1e300; }, true},
        {"length per area infinite", [](CFhkRohrRasterDaten& r, CFhkModul&) { r.m_laengeProFlaeche = INFINITY; }, true},
        {"module without heated share", [](CFhkRohrRasterDaten&, CFhkModul& m) { m.m_beheizt = 0.0; }},
        {"heated share no number", [](CFhkRohrRasterDaten&, CFhkModul& m) { m.m_beheizt = std::nan(""); }},
        {"coefficient no number", [](CFhkRohrRasterDaten&, CFhkModul& m) { m.m_a = std::nan(""); }},
        {"flow divided by a coefficient 0",
         [](CFhkRohrRasterDaten&, CFhkModul& m) {
             m.m_verlustModell = 1;
             m.m_a = 0.0;
         }},
        {"speed divided by a coefficient 0",
         [](CFhkRohrRasterDaten&, CFhkModul& m) {
             m.m_verlustModell = 2;
             m.m_a = 1.0;
             m.m_b = 0.0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sample sample(L"GRP_TROCKEN", L"TRO_WL16", L"PERT16x2", 101);
        ASSERT_NE(sample.aufbau, nullptr);
        CFhkModul* modul = findSampleModul(*sample.aufbau, L"TRM_1000x500");
        ASSERT_NE(modul, nullptr);
        ASSERT_GT(sample.aufbau->m_rohr->m_raster.GetSize(), 0);
        for (std::intptr_t i = 0; i < sample.aufbau->m_rohr->m_raster.GetSize(); ++i)
            c.damage(*sample.aufbau->m_rohr->m_raster[i], *modul);
        const LoopResult onModules = maxLoop(sample.aufbau, 250.0, 80.0, 125.0, 0.05, L"TRM_1000x500");
        EXPECT_EQ(onModules.modules, 0);
        EXPECT_DOUBLE_EQ(onModules.area, 0.0);
        EXPECT_DOUBLE_EQ(onModules.heat, 0.0);
        EXPECT_DOUBLE_EQ(onModules.mass, 0.0);
        EXPECT_TRUE(std::isfinite(onModules.loss));
        // Freely laid, only the damaged record matters.
        const LoopResult free = maxLoop(sample.aufbau, 250.0, 80.0, 125.0, 0.05);
        if (c.recordDamaged) {
            EXPECT_DOUBLE_EQ(free.area, 0.0);
            EXPECT_DOUBLE_EQ(free.heat, 0.0);
        } else {
            EXPECT_GT(free.area, 0.0);
        }
    }
}

}  // namespace
