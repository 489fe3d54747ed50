// The quoted check values of the EN 1264-2 Annex A tables and method.
#include "HeatOutput.h"
#include "LoopSize.h"
#include "LoopcalcInterface.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace loopcalc;
using loopcalc_test::HandBuildUp;
using loopcalc_test::TempInstallation;
using loopcalc_test::table;

// The build-up of the printed type A result as a system set: 45 mm of screed with lambda
// 1.735 above a plain 17 x 2 mm pipe of lambda 0.35 (B = 6.7), the pipe's grid without
// measured values at 10 cm, insulation and slab below for the back side.
const char* const kPrintedTypeASql = R"SQL(
INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'FBHSystemGruppen'), (2, 1, 'G'), (3, 2, 'Systemsets'),
  (4, 3, 'TYP_A'), (5, 4, 'RohrRasterDaten'), (6, 2, 'Rohrdaten');
INSERT INTO row_values(tbl, key, c0, c1, c2, c3, c4, c5) VALUES (3, 'TYP_A', 'Typ A', 'A', 0, 1.0, 1.0, 1);
INSERT INTO row_values(tbl, key, c0, c2, c3, c6, c7, c13, c14, c15, c16) VALUES
  (6, 'P17', 'Rohr 17 x 2', 13.0, 0.007, 1, 120, 2.0, 0, 0.35, 0);
INSERT INTO row_refs(tbl, key, ref) VALUES (4, 'ESTRICH', 'SCREED'), (4, 'ROHR', 'P17'),
  (4, 'DAEMMUNG_G1', 'EPS'), (4, 'ROHDECKE', 'SLAB');
INSERT INTO row_values(tbl, key, c1, c2, c3, c4, c5) VALUES (4, 'ESTRICH', 'Estrich', 0.062, 1.735, 55.0, 18.0);
INSERT INTO row_values(tbl, key, c4, c5) VALUES (4, 'ROHR', 0.0, 0);
INSERT INTO row_values(tbl, key, c1, c2, c3) VALUES (4, 'DAEMMUNG_G1', 'EPS', 0.03, 0.04),
  (4, 'ROHDECKE', 'Decke', 0.18, 2.3);
INSERT INTO row_values(tbl, key, sub, c0, c2, c4, c5, c6, c7) VALUES (5, 'P17', 0, 10, 0, '', 1.0, 1.0, 0);
)SQL";

TEST(En1264Tables, SpotValues)
{
    EXPECT_DOUBLE_EQ(lookupTable1D(en1264::kTypeAC_aT, 0.0), 1.23);
    EXPECT_DOUBLE_EQ(lookupTable2D(en1264::kTypeAC_au, 0.0, 0.05), 1.069);
    EXPECT_DOUBLE_EQ(lookupTable2D(en1264::kTypeAC_aD, 0.0, 0.05), 1.013);
    EXPECT_DOUBLE_EQ(lookupTable1D(en1264::kTypeB_bu, 0.45), 0.0);
    EXPECT_DOUBLE_EQ(lookupTable1D(en1264::kTypeB_aK, 0.45), 0.6);
    const auto& table = en1264::kTypeB_aWL_KWL_0_5_to_1_0;
    for (int row = 0; row < table.tCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(table.values[row * table.xCount + table.xCount - 1], 1.0);  // K_WL = 1.0
        EXPECT_DOUBLE_EQ(table.values[row * table.xCount],                          // K_WL = 0.5
                         en1264::kTypeB_aWL_KWL_0_5.values[row * en1264::kTypeB_aWL_KWL_0_5.xCount]);
    }
}

TEST(En1264Tables, LookupsClampAndReport)
{
    bool clamped = false;
    EXPECT_DOUBLE_EQ(lookupTable1D(en1264::kTypeAC_aT, -1.0, &clamped), 1.23);
    EXPECT_TRUE(clamped);
    EXPECT_DOUBLE_EQ(lookupTable2D(en1264::kTypeAC_aD, 0.3, 0.01, &clamped), 1.011);
    EXPECT_TRUE(clamped);
    lookupTable2D(en1264::kTypeAC_aD, 0.07, 0.12, &clamped);
    EXPECT_FALSE(clamped);
}

// K_H of the derived arithmetic checks (grid points; B = 6.7 since lambda_R = 0.35 and
// s_R = 0.002 m).
TEST(En1264Tables, DerivedTypeACChecks)
{
    struct Case {
        const char* name;
        double spacing, r, su, lambdaE, diameter, expected;
    };
    const Case cases[] = {
        {"A1", 0.15, 0.10, 0.045, 1.2, 0.017, 3.3923},
        {"A2", 0.10, 0.00, 0.045, 1.2, 0.016, 6.4274},
        {"A3", 0.20, 0.15, 0.030, 1.2, 0.017, 2.7189},
        {"A4", 0.30, 0.05, 0.045, 1.0, 0.020, 2.9309},
        {"A5", 0.05, 0.00, 0.045, 1.0, 0.020, 7.1787},
        {"A6", 0.375, 0.15, 0.045, 1.0, 0.020, 1.9384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandBuildUp hand(c.su, c.lambdaE, c.diameter);
        EXPECT_NEAR(calcKHTypA(hand.aufbau, c.spacing, c.r), c.expected, 5e-5);
    }
}

// The printed type A result: T = 0.1 m, s_u = 0.045 m, R = 0.05, lambda_E' = 1.735,
// D = 0.017 m, 40/35/20 degC: Delta theta_H = 17.380 K, K_H = 5.0701, q = 88.12 W/m2.
TEST(En1264Tables, PrintedTypeAResult)
{
    HandBuildUp hand(0.045, 1.735, 0.017);
    EXPECT_NEAR(calcFaktorAB(1.735, 0.05), 0.81643, 5e-6);
    const double excess = calcUebertemperatur(40.0, 35.0, 20.0, 1.0, false);
    EXPECT_NEAR(excess, 17.380, 5e-4);
    const double k = calcKHTypA(hand.aufbau, 0.1, 0.05);
    EXPECT_NEAR(k, 5.0701, 5e-5);
    EXPECT_NEAR(k * excess, 88.12, 5e-3);
}

// The same printed result through the exported largest-loop calculation, from a build-up
// read out of a material database: the heat flow per area of the loop is q = 88.12 W/m2.
TEST(En1264Tables, PrintedTypeAResultThroughTheExportedCalculation)
{
    TempInstallation installation("printed_type_a", kPrintedTypeASql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"TYP_A"}));
    ASSERT_NE(system, nullptr);
    CFhkSchichtenAufbau* aufbau = LoopcalcInterface::getFhkSchichtenAufbau(system, L"P17", 101);
    ASSERT_NE(aufbau, nullptr);

    double allowedLoss = 250.0, maxLength = 0.0, area = 0.0, heatFlow = 0.0, massFlow = 0.0, surface = 0.0;
    int modules = 0;
    const double surfaceLimit = 29.0, rLambdaB = 0.05, spacing = 100.0;
    const double supply = 40.0, spread = 5.0, room = 20.0, back = 20.0;
    LoopcalcInterface::calcMaximaleMasseAufBasisDruckverlust(allowedLoss, maxLength, area, modules, heatFlow, massFlow,
                                                           surface, aufbau, surfaceLimit, false, rLambdaB, spacing, L"",
                                                           supply, spread, room, back);
    ASSERT_GT(area, 0.0);
    EXPECT_NEAR(heatFlow / area, 88.12, 5e-3);
    EXPECT_GT(surface, room);
    EXPECT_LT(surface, surfaceLimit);

    LoopcalcInterface::sureDel(aufbau);
    LoopcalcInterface::sureDel(system);
}

// The limit curve: 9 K above the room gives 100 W/m2 on the basic characteristic, and the
// type A limit values of the derived check A1 (phi = 1): Delta theta_H,G = 29.056 K,
// q_G = 98.57 W/m2; at T = 0.2 m: 31.449 K and 96.44 W/m2.
TEST(En1264Tables, LimitCurve)
{
    EXPECT_NEAR(calcGrenzWaermestrom(29.0, 20.0, 0, false), 100.007, 5e-4);
    EXPECT_NEAR(calcOberflaechentemperatur(100.007, 20.0, 0, false), 29.0, 1e-4);

    struct Case {
        const char* name;
        double spacing, kH, bG, nG, excess, flux;
    };
    const Case cases[] = {
        {"T 0.15", 0.15, 3.3923, 76.3, 0.076, 29.056, 98.57},
        {"T 0.20", 0.20, 3.0664, 63.1, 0.123, 31.449, 96.44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandBuildUp hand(0.045, 1.2, 0.017);
        const double k = calcKHTypA(hand.aufbau, c.spacing, 0.10);
        EXPECT_NEAR(k, c.kH, 5e-5);
        const double suOverLambda = 0.045 / 1.2;
        const double bG = lookupTable2D(en1264::kTypeAC_BG_by_su_lambdaE, suOverLambda, c.spacing);
        const double nG = lookupTable2D(en1264::kTypeAC_nG_by_su_lambdaE, suOverLambda, c.spacing);
        EXPECT_NEAR(bG, c.bG, 1e-9);
        EXPECT_NEAR(nG, c.nG, 1e-9);
        const double limitExcess = std::pow(bG / k, 1.0 / (1.0 - nG));
        EXPECT_NEAR(limitExcess, c.excess, 5e-3);
        EXPECT_NEAR(bG * std::pow(limitExcess, nG), c.flux, 6e-3);  // printed to two decimals
    }
}

}  // namespace
