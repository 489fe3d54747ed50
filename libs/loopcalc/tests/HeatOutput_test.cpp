// Heat output of the sample systems against values worked out here from the standard's
// formula, the measured path, and the choice of grid records.
#include "CFhkRohr.h"
#include "CFhkSchichtenAufbau.h"
#include "CFhkSchichtenSystem.h"
#include "HeatOutput.h"
#include "LoopcalcInterface.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace loopcalc;
using loopcalc_test::table;

struct SampleBuildUp {
    CFhkSchichtenSystem* system = nullptr;
    CFhkSchichtenAufbau* aufbau = nullptr;
    SampleBuildUp(const wchar_t* group, const wchar_t* set, const wchar_t* pipe, int code)
    {
        loopcalc_test::useSampleInstallation();
        system = LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden,
                                                          table({L"FBHSystemGruppen", group, L"Systemsets", set}));
        aufbau = LoopcalcInterface::getFhkSchichtenAufbau(system, pipe, code);
    }
    ~SampleBuildUp()
    {
        LoopcalcInterface::sureDel(aufbau);
        LoopcalcInterface::sureDel(system);
        matUnloadAll();
    }
};

// R = s / lambda of a floor covering of the sample database.
double coveringResistance(const wchar_t* key)
{
    CMatTable* coverings = table({L"Bodenbelaege"});
    const unsigned long row = matIdOfKey(key);
    double thickness = 0.0, lambda = 0.0;
    matGetDouble(thickness, coverings, row, 0, 1);
    matGetDouble(lambda, coverings, row, 0, 2);
    return thickness / lambda;
}

// q = K_H x Delta theta for the wet system with the 16 x 2 pipe (no measured values):
// s_u = 0.045 m of screed with lambda 1.2 above the pipe, so m_u = 0; D = 0.016 m gives
// m_D = -1; lambda_R = 0.35 and s_R = 0.002 m give B = 6.7. Table values at grid points
// are those of EN 1264-2 (a_T and a_D for R = 0.05 and 0.15, T = 0.10, 0.15, 0.20).
TEST(HeatOutput, WetSystemUnderTileAndCarpetFollowsTheFormula)
{
    SampleBuildUp sample(L"GRP_NASS", L"NASS_TACKER", L"PEX16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    const double tile = coveringResistance(L"BB_FLIESE");
    const double carpet = coveringResistance(L"BB_TEPPICH");
    EXPECT_NEAR(tile, 0.05, 1e-12);
    EXPECT_NEAR(carpet, 0.15, 1e-12);
    EXPECT_NEAR(sample.aufbau->m_su, 0.045, 1e-12);
    EXPECT_NEAR(sample.aufbau->m_lambdaE, 1.2, 1e-12);

    struct Case {
        const char* name;
        double spacingMm, r, aT, aD;
    };
    const Case cases[] = {
        {"100 mm, tile", 100, tile, 1.188, 1.025},   {"150 mm, tile", 150, tile, 1.188, 1.034},
        {"200 mm, tile", 200, tile, 1.188, 1.040},   {"100 mm, carpet", 100, carpet, 1.134, 1.018},
        {"150 mm, carpet", 150, carpet, 1.134, 1.024}, {"200 mm, carpet", 200, carpet, 1.134, 1.030},
    };
    const double supply = 40.0, ret = 35.0, room = 20.0;
    const double excess = (supply - ret) / std::log((supply - room) / (ret - room));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double t = c.spacingMm / 1000.0;
        const double aB = (1.0 / 10.8 + 0.045 / 1.0) / (1.0 / 10.8 + 0.045 / 1.2 + c.r);
        const double kH = 6.7 * aB * std::pow(c.aT, 1.0 - t / 0.075) * std::pow(c.aD, 250.0 * (0.016 - 0.02));
        const double expected = kH * excess;

        EXPECT_NEAR(getKH(*sample.aufbau, c.spacingMm, c.r, kHeizen, true), kH, 1e-9);
        EXPECT_DOUBLE_EQ(getExponent(*sample.aufbau, c.spacingMm, kHeizen), 1.0);

        // Through the export: heat flow over area is the room-side flux (the 33 degC limit
        // of a bathroom floor lies above these values).
        double allowed = 250.0, length = 0.0, area = 0.0, heat = 0.0, mass = 0.0, surface = 0.0;
        int modules = 0;
        LoopcalcInterface::calcMaximaleMasseAufBasisDruckverlust(allowed, length, area, modules, heat, mass, surface,
                                                               sample.aufbau, 33.0, false, c.r, c.spacingMm, L"",
                                                               supply, 5.0, room, 20.0);
        ASSERT_GT(area, 0.0);
        EXPECT_NEAR(heat / area, expected, 1e-9);
        EXPECT_NEAR(surface, room + std::pow(expected / 8.92, 1.0 / 1.1), 1e-9);
    }
}

TEST(HeatOutput, MeasuredCoefficientsOfThe17x2Pipe)
{
    SampleBuildUp sample(L"GRP_NASS", L"NASS_TACKER", L"PEX17x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    struct Case {
        const char* name;
        double spacingMm, r;
        int mode;
        double expected;
    };
    // Record at 150 mm: heating 6.10 4.52 3.62 3.01, cooling 5.00 ... 2.66.
    const double k0 = 5.00, k3 = 2.66;
    const double r = 0.02;
    const Case cases[] = {
        {"on a grid point", 150, 0.05, kHeizen, 4.52},
        {"R above 0.15 counts as 0.15", 150, 0.2, kHeizen, 3.01},
        {"R below 0 counts as 0", 150, -0.1, kHeizen, 6.10},
        {"between records, nearer the second", 180, 0.10, kHeizen, 3.32},
        {"exactly between records picks the first", 125, 0.0, kHeizen, 6.90},
        {"floor cooling is not a direct case", 150, r, kKuehlen, k0 / (((0.0613 + r) / 0.15) * (k0 / k3 - 1.0) + 1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(getKH(*sample.aufbau, c.spacingMm, c.r, c.mode, true), c.expected, 1e-12);
    }
    // Lagrange cubic between the points: at R = 0.025 by hand.
    const double rr = 0.025;
    const double cubic = 6.10 * (rr - 0.05) * (rr - 0.1) * (rr - 0.15) / -0.00075 +
                         4.52 * rr * (rr - 0.1) * (rr - 0.15) / 0.00025 +
                         3.62 * rr * (rr - 0.05) * (rr - 0.15) / -0.00025 + 3.01 * rr * (rr - 0.05) * (rr - 0.1) / 0.00075;
    EXPECT_NEAR(getKH(*sample.aufbau, 150, rr, kHeizen, true), cubic, 1e-12);
    EXPECT_DOUBLE_EQ(getKH(*sample.aufbau, 150, 0.0, kHeizen, false), 0.0);  // back side of kind A
    EXPECT_DOUBLE_EQ(getRohrlaengeProFlaeche(*sample.aufbau, 150), 6.7);

    // A record without values for the mode falls back to the formula.
    CFhkRohrRasterDaten* record = sample.aufbau->m_rohr->m_raster[1];
    for (double& k : record->m_kuehlen)
        k = 0.0;
    EXPECT_DOUBLE_EQ(getKH(*sample.aufbau, 150, r, kKuehlen, true), calcKH(*sample.aufbau, 150, r, kKuehlen, true));
    EXPECT_GT(getKH(*sample.aufbau, 150, r, kKuehlen, true), 0.0);
    for (double& k : record->m_heizen)
        k = 0.0;
    EXPECT_DOUBLE_EQ(getKH(*sample.aufbau, 150, r, kHeizen, true), calcKH(*sample.aufbau, 150, r, kHeizen, true));
}

// A record missing one of its four heating values (a blank cell reads as 0), or holding one
// that is not a positive number, has no usable measured curve: the formula answers. The cubic
// through such a record gave a third of the output near R = 0.15, or negative output.
TEST(HeatOutput, IncompleteMeasuredRecordUsesTheFormula)
{
    SampleBuildUp sample(L"GRP_NASS", L"NASS_TACKER", L"PEX17x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    CFhkRohrRasterDaten* record = sample.aufbau->m_rohr->m_raster[1];  // 150 mm
    const double measured[4] = {6.10, 4.52, 3.62, 3.01};
    struct Case {
        const char* name;
        int index;
        double value;
    };
    const Case cases[] = {
        {"value at R = 0.15 missing", 3, 0.0},
        {"value at R = 0.05 missing", 1, 0.0},
        {"negative value", 2, -3.62},
        {"not a number", 3, std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(measured, measured + 4, record->m_heizen);
        record->m_heizen[c.index] = c.value;
        for (double r : {0.075, 0.14}) {
            SCOPED_TRACE(r);
            const double k = getKH(*sample.aufbau, 150, r, kHeizen, true);
            EXPECT_DOUBLE_EQ(k, calcKH(*sample.aufbau, 150, r, kHeizen, true));
            EXPECT_GT(k, 0.0);
        }
    }
    // A wall (not a direct case) needs the values at R = 0 and 0.15.
    sample.aufbau->m_bauteilTyp = 2;
    std::copy(measured, measured + 4, record->m_heizen);
    record->m_heizen[3] = -1.0;
    EXPECT_DOUBLE_EQ(getKH(*sample.aufbau, 150, 0.05, kHeizen, true), calcKH(*sample.aufbau, 150, 0.05, kHeizen, true));
}

TEST(HeatOutput, FirstRecordWithoutCoefficientsUsesTheFormula)
{
    SampleBuildUp sample(L"GRP_NASS", L"NASS_TACKER", L"PEX17x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    CFhkRohrRasterDaten* first = sample.aufbau->m_rohr->m_raster[0];
    for (double& k : first->m_heizen)
        k = 0.0;
    for (double& k : first->m_kuehlen)
        k = 0.0;
    EXPECT_DOUBLE_EQ(getKH(*sample.aufbau, 150, 0.05, kHeizen, true),
                     calcKHTypA(*sample.aufbau, 0.15, 0.05));
}

TEST(HeatOutput, TypeAEdgeCases)
{
    loopcalc_test::HandBuildUp hand(0.045, 1.2, 0.016);
    // Beyond 0.375 m the value at 0.375 m is scaled by 0.375 / T.
    EXPECT_NEAR(calcKHTypA(hand.aufbau, 0.45, 0.1), calcKHTypA(hand.aufbau, 0.375, 0.1) * 0.375 / 0.45, 1e-12);

    // s_u = 0.08 m at T = 0.15 m: s* = 0.1, no thick-screed correction.
    loopcalc_test::HandBuildUp thin(0.08, 1.2, 0.016);
    loopcalc_test::HandBuildUp reference(0.08, 1.2, 0.016);
    const double aB = 0.1375925925925926 / (0.045 / 1.2 + 0.09259259259259259 + 0.1);
    const double product = aB * std::pow(1.156, 1.0 - 2.0) * std::pow(1.035, 100.0 * (0.045 - 0.08)) *
                           std::pow(1.029, 250.0 * (0.016 - 0.02));
    EXPECT_NEAR(calcKHTypA(thin.aufbau, 0.15, 0.1), 6.7 * product, 1e-9);

    // s_u = 0.12 m: K at s* = 0.1, then 1/K = 1/K* + (0.12 - 0.1)/lambda_E.
    loopcalc_test::HandBuildUp thick(0.12, 1.2, 0.016);
    const double productStar = aB * std::pow(1.156, -1.0) * std::pow(1.035, 100.0 * (0.045 - 0.1)) *
                               std::pow(1.029, 250.0 * (0.016 - 0.02));
    EXPECT_NEAR(calcKHTypA(thick.aufbau, 0.15, 0.1), 1.0 / (0.02 / 1.2 + 1.0 / (6.7 * productStar)), 1e-9);
}

TEST(HeatOutput, TypeBDrySystem)
{
    SampleBuildUp sample(L"GRP_TROCKEN", L"TRO_WL16", L"PERT16x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    const CFhkSchichtenAufbau& b = *sample.aufbau;
    // Worked from the type B relations at T = 0.25 m (b_u, a_K, a_T by spline between the
    // table points), with the device narrower than the spacing.
    const double t = 0.25;
    const double k = calcKHTypB(b, t, 0.0);
    EXPECT_GT(k, 2.0);
    EXPECT_LT(k, 6.5);
    // A device at least as wide as the spacing uses a_WL directly, which only raises K.
    CFhkSchichtenAufbau wide;
    wide.m_rohr = b.m_rohr;
    wide.m_systemArt = 2;
    wide.m_su = b.m_su;
    wide.m_lambdaE = b.m_lambdaE;
    wide.m_ro = b.m_ro;
    wide.m_sWL = b.m_sWL;
    wide.m_lambdaWL = b.m_lambdaWL;
    wide.m_lWL = 0.3;
    wide.m_c3 = 1.0;
    wide.m_c4 = 1.0;
    EXPECT_GT(calcKHTypB(wide, t, 0.0), k);

    // Without the device and with a pipe thicker than the a_WL tables reach (40 mm), a_WL
    // is the one of the tables' thickest pipe (22 mm; both pipes have 2 mm walls, so B stays
    // 6.5), and the covering still counts. Left out, a_WL took the covering with it.
    auto pipe = [](double outer) {
        auto rohr = std::make_unique<CFhkRohr>();
        rohr->m_aussen = outer;
        rohr->m_innen = outer - 4.0;
        rohr->m_lambdaRohr = 0.35;
        return rohr;
    };
    auto big = pipe(40.0);
    auto edge = pipe(22.0);
    CFhkSchichtenAufbau noDevice;
    noDevice.m_systemArt = 2;
    noDevice.m_su = b.m_su;
    noDevice.m_lambdaE = b.m_lambdaE;
    noDevice.m_ro = b.m_ro;
    noDevice.m_lWL = 0.3;
    noDevice.m_c3 = 1.0;
    noDevice.m_c4 = 1.0;
    for (double r : {0.0, 0.15}) {
        SCOPED_TRACE(r);
        noDevice.m_rohr = edge.get();
        const double atEdge = calcKHTypB(noDevice, t, r);
        noDevice.m_rohr = big.get();
        EXPECT_NEAR(calcKHTypB(noDevice, t, r), atEdge, 1e-12);
    }
    EXPECT_LT(calcKHTypB(noDevice, t, 0.15), 0.8 * calcKHTypB(noDevice, t, 0.0));
}

// Type B worked by hand at grid points: T = 0.15 m (b_u 0.7, a_K 0.95), s_u/lambda_E = 0.05
// (a_T 1.091), K_WL = 0.3 (a_WL 0.855 for D = 0.016 m), a device as wide as the spacing,
// and a 16 x 2 pipe with lambda 0.35, for which B stays 6.5.
TEST(HeatOutput, TypeBAtGridPoints)
{
    // The row T = 0.15 m of the K_WL = 0.3 table is 0.855 for every pipe, and a pipe beyond
    // the table's diameters (12 or 25 mm, 2 mm walls, so B stays 6.5) takes the edge value.
    for (double diameter : {0.016, 0.012, 0.025}) {
        SCOPED_TRACE(diameter);
        loopcalc_test::HandBuildUp hand(0.025, 0.5, diameter, 2);
        hand.aufbau.m_lWL = 0.15;
        hand.aufbau.m_lambdaWL = 50.0;
        hand.aufbau.m_sWL = (0.3 / 8.0 - 0.7 * 0.025 * 0.5) / 50.0;
        const double aU = (1.0 / 10.8 + 0.045) / (1.0 / 10.8 + 0.05);
        const double product = aU * std::pow(1.091, 1.0 - 0.15 / 0.075) * 0.855 * 0.95;
        for (double r : {0.0, 0.05, 0.1, 0.15}) {
            SCOPED_TRACE(r);
            const double aB = 1.0 / (1.0 + 6.5 * product * r * (1.0 + 0.44 * std::sqrt(0.15)));
            EXPECT_NEAR(calcKHTypB(hand.aufbau, 0.15, r), 6.5 * aB * product, 1e-9);
        }
    }
}

// Type B beyond the spacing tables, T = 0.5 m, worked by hand: the factors are those of the
// tables' last row T = 0.45 m (b_u 0, so K_WL = 0 without a device; a_WL 0.264 for
// D = 0.016 m; a_K 0.60), m_T and f are taken at T itself, and K is scaled by 0.45 / T. The
// floor covering lowers K as at every other spacing; it once dropped out just above 0.45 m,
// where K under a carpet rose to four times its value at 0.45 m.
TEST(HeatOutput, TypeBBeyondTheSpacingTables)
{
    loopcalc_test::HandBuildUp hand(0.025, 0.5, 0.016, 2);
    const double t = 0.5;
    const double aU = (1.0 / 10.8 + 0.045) / (1.0 / 10.8 + 0.05);
    const double product = aU * std::pow(1.091, 1.0 - t / 0.075) * 0.264 * 0.60;
    for (double r : {0.0, 0.1, 0.15}) {
        SCOPED_TRACE(r);
        const double aB = 1.0 / (1.0 + 6.5 * product * r * (1.0 + 0.44 * std::sqrt(t)));
        EXPECT_NEAR(calcKHTypB(hand.aufbau, t, r), 6.5 * aB * product * 0.45 / t, 1e-9);
        // No jump at the tables' edge.
        EXPECT_NEAR(calcKHTypB(hand.aufbau, 0.45 + 1e-9, r), calcKHTypB(hand.aufbau, 0.45, r), 1e-6);
    }
}

// Damaged or mistyped values give no coefficient (0) rather than a plausible one.
TEST(HeatOutput, UnsoundValuesGiveNoCoefficient)
{
    struct Case {
        const char* name;
        void (*spoil)(loopcalc_test::HandBuildUp&);
    };
    const Case cases[] = {
        {"room-side thickness below 0", [](loopcalc_test::HandBuildUp& h) { h.aufbau.m_su = -0.02; }},
        {"conductivity below 0", [](loopcalc_test::HandBuildUp& h) { h.aufbau.m_lambdaE = -1.2; }},
        {"inner diameter above the outer", [](loopcalc_test::HandBuildUp& h) { h.rohr.m_innen = 17.0; }},
        {"pipe conductivity below 0", [](loopcalc_test::HandBuildUp& h) { h.rohr.m_lambdaRohr = -0.35; }},
        {"sheath without conductivity", [](loopcalc_test::HandBuildUp& h) { h.rohr.m_mantel = 20.0; }},
        {"device width below 0", [](loopcalc_test::HandBuildUp& h) { h.aufbau.m_lWL = -0.1; }},
        {"device thickness below 0", [](loopcalc_test::HandBuildUp& h) { h.aufbau.m_sWL = -0.001; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind : {1, 2, 5}) {
            SCOPED_TRACE(kind);
            loopcalc_test::HandBuildUp hand(0.045, 1.2, 0.016, kind);
            hand.aufbau.m_lWL = 0.1;
            hand.aufbau.m_sWL = 0.0005;
            hand.aufbau.m_lambdaWL = 200.0;
            hand.aufbau.m_rHeizenOben = 0.1;
            hand.aufbau.m_rHeizenUnten = 1.0;
            ASSERT_GT(calcKH(hand.aufbau, 150, 0.05, kHeizen, true), 0.0);
            c.spoil(hand);
            if (kind != 2 && (std::string(c.name).rfind("device", 0) == 0))
                continue;  // only kind B has a heat-conducting device
            EXPECT_DOUBLE_EQ(calcKH(hand.aufbau, 150, 0.05, kHeizen, true), 0.0);
        }
    }
    // A covering resistance below 0 gives 0 for every kind, as for embedded pipes before.
    for (int kind : {1, 2, 5}) {
        SCOPED_TRACE(kind);
        loopcalc_test::HandBuildUp hand(0.045, 1.2, 0.016, kind);
        hand.aufbau.m_rHeizenOben = 0.1;
        EXPECT_DOUBLE_EQ(calcKH(hand.aufbau, 150, -0.05, kHeizen, true), 0.0);
    }
}

// Walls, ceilings in heating and floors in cooling scale the coefficients at R = 0 and 0.15.
TEST(HeatOutput, NonDirectCasesOfTheFormula)
{
    struct Case {
        const char* name;
        int componentType, mode;
        double deltaR;
    };
    const Case cases[] = {
        {"wall heating", 2, kHeizen, 0.0324},
        {"ceiling heating", 1, kHeizen, 0.0613},
        {"floor cooling", 0, kKuehlen, 0.0613},
        {"other type", 5, kHeizen, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loopcalc_test::HandBuildUp hand(0.045, 1.2, 0.016);
        hand.aufbau.m_bauteilTyp = c.componentType;
        const double k0 = calcKHTypA(hand.aufbau, 0.15, 0.0);
        const double k15 = calcKHTypA(hand.aufbau, 0.15, 0.15);
        const double r = 0.07;
        EXPECT_NEAR(calcKH(hand.aufbau, 150, r, c.mode, true), k0 / (((r + c.deltaR) / 0.15) * (k0 / k15 - 1.0) + 1.0),
                    1e-12);
        EXPECT_DOUBLE_EQ(calcKH(hand.aufbau, 150, r, c.mode, false), 0.0);
    }
    loopcalc_test::HandBuildUp kindD(0.045, 1.2, 0.016, 4);
    EXPECT_DOUBLE_EQ(calcKH(kindD.aufbau, 150, 0.05, kHeizen, true), 0.0);  // no formula
}

TEST(HeatOutput, ConductingDeviceFactor)
{
    double a = 0.0;
    EXPECT_FALSE(calcFaktorAWL(0.016, 0.15, -0.1, a));
    EXPECT_FALSE(calcFaktorAWL(std::nan(""), 0.15, 0.2, a));
    // D or T beyond the tables: the value at the tables' edge (rows T = 0.15 and 0.45 m).
    ASSERT_TRUE(calcFaktorAWL(0.03, 0.15, 0.2, a));
    EXPECT_NEAR(a, 0.775, 1e-12);
    ASSERT_TRUE(calcFaktorAWL(0.012, 0.6, 0.0, a));
    EXPECT_NEAR(a, 0.25, 1e-12);
    ASSERT_TRUE(calcFaktorAWL(0.016, 0.15, 0.3, a));
    EXPECT_NEAR(a, 0.855, 1e-12);  // a table point
    ASSERT_TRUE(calcFaktorAWL(0.016, 0.15, 1.0, a));
    EXPECT_NEAR(a, 1.0, 1e-12);
    // K_WL > 1 from a_inf and a_0: 1.04 - ((1.04 - 1)/(1.04 - 0.415))^2 (1.04 - 0.415).
    ASSERT_TRUE(calcFaktorAWL(0.016, 0.15, 2.0, a));
    EXPECT_NEAR(a, 1.04 - std::pow(0.04 / 0.625, 2.0) * 0.625, 1e-12);
}

TEST(HeatOutput, ConcreteSlabResistanceMethod)
{
    SampleBuildUp sample(L"GRP_BETON", L"BETON_BKT", L"PEX20x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    const CFhkSchichtenAufbau& b = *sample.aufbau;
    const double t = 0.2, da = 0.02, di = 0.016, pi = 3.14159265358979323846;
    const double rW = std::pow(di / 0.3, 0.87) * std::pow(t, 0.13) / (8.0 * pi);
    const double rR = t * std::log(da / di) / (2.0 * pi * 0.35);
    const double rX = t * std::log(t / (pi * da)) / (2.0 * pi * b.m_lambdaE);
    struct Case {
        const char* name;
        bool roomSide;
        double side;
    };
    const Case cases[] = {
        {"room side", true, b.m_rHeizenOben},
        {"back side", false, b.m_rHeizenUnten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(getKH(b, 200, 0.0, kHeizen, c.roomSide), 1.0 / (rR + rW + rX + c.side), 1e-12);
    }
    EXPECT_NEAR(b.m_rHeizenOben - b.m_ro, 1.0 / 10.8, 1e-12);
    EXPECT_NEAR(b.m_rHeizenUnten - b.m_rKuehlenUnten, 1.0 / 6.0 - 1.0 / 10.8, 1e-12);
}

// Measured coefficients are taken at the room-side surface, under the floor covering; the back
// side of a slab keeps the resistance method. Read from the measured record, the back side got
// the room side's coefficient and the loop's mass flow doubled.
TEST(HeatOutput, MeasuredValuesOfASlabServeOnlyItsRoomSide)
{
    SampleBuildUp sample(L"GRP_BETON", L"BETON_BKT", L"PEX20x2", 101);
    ASSERT_NE(sample.aufbau, nullptr);
    CFhkSchichtenAufbau& b = *sample.aufbau;
    const double formulaBack[2] = {getKH(b, 200, 0.05, kHeizen, false), getKH(b, 200, 0.05, kKuehlen, false)};
    ASSERT_GT(formulaBack[0], 0.0);
    ASSERT_GT(formulaBack[1], 0.0);
    for (std::intptr_t i = 0; i < b.m_rohr->m_raster.GetSize(); ++i)
        delete b.m_rohr->m_raster[i];
    b.m_rohr->m_raster.RemoveAll();
    auto* record = new CFhkRohrRasterDaten;
    record->m_raster = 200;
    const double heating[4] = {6.0, 5.0, 4.2, 3.6}, cooling[4] = {5.0, 4.2, 3.5, 3.0};
    std::copy(heating, heating + 4, record->m_heizen);
    std::copy(cooling, cooling + 4, record->m_kuehlen);
    b.m_rohr->m_raster.Add(record);

    EXPECT_DOUBLE_EQ(getKH(b, 200, 0.05, kHeizen, true), 5.0);  // floor heating: a direct case
    for (int mode : {kHeizen, kKuehlen}) {
        SCOPED_TRACE(mode);
        EXPECT_DOUBLE_EQ(getKH(b, 200, 0.05, mode, false), formulaBack[mode]);
    }
}

}  // namespace
