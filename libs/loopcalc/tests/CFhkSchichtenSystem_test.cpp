/*
 * Tests reading floor and ceiling layer systems from a material database, and the thermal
 * build-ups computed from them. A test installs a small SQL fixture or the sample installation,
 * loads a system by the path of its table, and then asks for a build-up with a pipe key and an
 * insulation code. That code is the layer's case times 100 plus its variant, so 112 means case 1,
 * variant 12. Some tests change the loaded layers in memory before asking for a build-up.
 * Build-ups are released before the system they came from, both through sureDel, which also nulls
 * the pointer.
 */
#include "CFhkSchichtenAufbau.h"
#include "CFhkSchichtenSystem.h"
#include "HeatOutput.h"
#include "LoopcalcInterface.h"
#include "TestInstallation.h"
#include "nvkFhkKdxSysUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using loopcalc_test::table;
using loopcalc_test::TempInstallation;

// A system set written for the reader's edge cases: a floor of kind A.
const char* const kFixtureSql = R"SQL(
INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'FBHSystemGruppen'), (2, 1, 'G'), (3, 2, 'Systemsets'),
  (4, 3, 'SET'), (5, 4, 'RohrRasterDaten'), (6, 2, 'Rohrdaten'), (7, 3, 'BAD'), (8, 3, 'CEIL');
INSERT INTO row_values(tbl, key, c0, c1, c2, c3, c4, c5) VALUES
  (3, 'SET', 'Set', 'A', 0.5, 1.1, 2.0, 1), (3, 'BAD', 'Bad', 'A', 0, 1, 1, 1), (3, 'CEIL', 'Decke', 'A', 0, 1, 1, 4);
INSERT INTO row_values(tbl, key, c0, c2, c3, c6, c13, c15) VALUES
  (6, 'P16', 'Rohr 16', 12.0, 0.007, 1, 2.0, 0.35), (6, 'P20', 'Rohr 20', 16.0, 0.007, 1, 2.0, 0.35);
INSERT INTO row_values(tbl, key, c1) VALUES (4, 'BILD_U2', 'u2.bmp');
INSERT INTO row_refs(tbl, key, ref) VALUES (4, 'LUFTSCHICHT', 'AIR'), (4, 'ESTRICH', 'SCREED'),
  (4, 'ROHR', 'P16'), (4, 'ROHR', 'P20'),
  (4, 'DAEMMUNG_G12', 'EPS1'), (4, 'DAEMMUNG_G12', 'EPS2'), (4, 'DAEMMUNG_G12', 'EPS3'),
  (4, 'DAEMMUNG_A1', 'EPS4'), (4, 'TRAEGER_MODUL', 'X'), (4, 'DAEMMUNG_N3', 'EPS5');
INSERT INTO row_values(tbl, key, sub, c1, c2, c3) VALUES
  (4, 'LUFTSCHICHT', 0, 'Luft', 0.03, 0),
  (4, 'DAEMMUNG_G12', 0, 'EPS eins', 0.02, 0.04), (4, 'DAEMMUNG_G12', 1, 'EPS zwei', 0.03, 0.035),
  (4, 'DAEMMUNG_G12', 2, 'EPS drei', 0.04, 0.03),
  (4, 'DAEMMUNG_A1', 0, 'EPS vier', 0.08, 0.035), (4, 'TRAEGER_MODUL', 0, 'x', 0.01, 1.0),
  (4, 'DAEMMUNG_N3', 0, 'EPS fuenf', 0.05, 0.04);
INSERT INTO row_values(tbl, key, c1, c2, c3, c4, c5) VALUES (4, 'ESTRICH', 'Estrich', 0.07, 1.4, 50.0, 10.0);
INSERT INTO row_values(tbl, key, sub, c4, c5) VALUES (4, 'ROHR', 0, 0.01, 0), (4, 'ROHR', 1, 0, 2);
INSERT INTO row_values(tbl, key, sub, c0, c5, c6) VALUES (5, 'P16', 0, 15, 0, 1.05);
INSERT INTO row_refs(tbl, key, ref) VALUES (7, 'ROHR', 'P16'), (7, 'ESTRICH', 'SCREED');
INSERT INTO row_values(tbl, key, c1, c2, c3) VALUES (7, 'ESTRICH', 'Estrich', 0.07, 1.4);
INSERT INTO row_refs(tbl, key, ref) VALUES (8, 'LUFTSCHICHT2', 'AIR'), (8, 'ESTRICH', 'SCREED');
INSERT INTO row_values(tbl, key, c1, c2, c3) VALUES (8, 'LUFTSCHICHT2', 'Luft', 0.1, 0),
  (8, 'ESTRICH', 'Estrich', 0.07, 1.4);
)SQL";

// FindIndex walks the list and yields a null position for an index past the end, which becomes a
// null pointer here, so a wrong layer count shows as a failed check.
CFhkSchicht* layerAt(CFhkSchichtenSystem& system, int index)
{
    POSITION pos = system.m_schichten.FindIndex(index);
    return pos ? system.m_schichten.GetAt(pos) : nullptr;
}

// The layers are expected in the order of the fixture's row_refs. SET has ten references but six
// layers: the two ROHR rows become pipes, and the three DAEMMUNG_G12 rows share one layer.
TEST(CFhkSchichtenSystem, ReadsRowsKeysPipesAndAirLayers)
{
    TempInstallation installation("system_rows", kFixtureSql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"SET"}));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_name, L"SET");
    EXPECT_EQ(system->m_systemArt, 1);
    EXPECT_DOUBLE_EQ(system->m_c2, 0.5);
    EXPECT_DOUBLE_EQ(system->m_c3, 1.1);
    EXPECT_DOUBLE_EQ(system->m_c4, 2.0);
    // The fixture names a single picture, BILD_U2, yet the list must have three entries, because
    // the digit in the key is the index at which the name is stored.
    ASSERT_EQ(system->m_bilder[3].GetSize(), 3);
    EXPECT_EQ(system->m_bilder[3][2], L"u2.bmp");

    struct Case {
        const char* name;
        int index;
        const wchar_t* kind;
        int daemmfall, variante, subLayers;
    };
    // The key's suffix is a case letter followed by the variant number: G reads as case 1, N as 2
    // and A as 4, so DAEMMUNG_G12 gives 1 and 12. Keys without such a suffix keep 0 and 0, which
    // marks a layer common to all choices. TRAEGER_MODUL also has an underscore but must stay
    // whole, or the module carrier would vanish from the common layers.
    const Case cases[] = {
        {"air layer", 0, L"LUFTSCHICHT", 0, 0, 0},
        {"screed", 1, L"ESTRICH", 0, 0, 0},
        {"case letter and two-digit variant", 2, L"DAEMMUNG", 1, 12, 2},
        {"outside air", 3, L"DAEMMUNG", 4, 1, 0},
        {"a _MODUL key is not split", 4, L"TRAEGER_MODUL", 0, 0, 0},
        {"other use", 5, L"DAEMMUNG", 2, 3, 0},
    };
    ASSERT_EQ(system->m_schichten.GetCount(), 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFhkSchicht* layer = layerAt(*system, c.index);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->m_art, c.kind);
        EXPECT_EQ(layer->m_daemmfall, c.daemmfall);
        EXPECT_EQ(layer->m_variante, c.variante);
        EXPECT_EQ(layer->m_unterschichten.GetCount(), c.subLayers);
    }
    // Repeated references under one key are matched to their values by the sub number. The first,
    // EPS1, fills the layer itself, and EPS2 and EPS3 hang below it as sublayers, so the tail is
    // the row with sub 2 and thickness 0.04.
    CFhkSchicht* insulation = layerAt(*system, 2);
    EXPECT_EQ(insulation->m_artikel, L"EPS1");
    EXPECT_EQ(insulation->m_unterschichten.GetTail()->m_artikel, L"EPS3");
    EXPECT_DOUBLE_EQ(insulation->m_unterschichten.GetTail()->m_dicke, 0.04);

    // 0.03 m of air in a floor above the pipes: R = 0.177 + 0.5 (0.184 - 0.177).
    EXPECT_NEAR(layerAt(*system, 0)->m_lambda, 0.03 / 0.1805, 1e-12);

    // A pipe row belongs to the layer read just before it, here the screed, and m_rohrSchicht
    // keeps that layer's list position.
    ASSERT_EQ(system->m_rohre.GetCount(), 2);
    EXPECT_EQ(system->m_schichten.GetAt(system->m_rohrSchicht)->m_art, L"ESTRICH");
    const CFhkRohr* p16 = system->m_rohre.GetHead();
    // The outer diameter is derived from the inner one and the wall: 12 + 2 x 2 = 16 mm. The depth
    // of the pipe's underside follows in metres, 0.01 cover + 0.016 = 0.026.
    EXPECT_DOUBLE_EQ(p16->m_aussen, 16.0);
    EXPECT_DOUBLE_EQ(p16->m_ueberdeckung, 0.01);  // given cover
    EXPECT_DOUBLE_EQ(p16->m_tiefe, 0.026);
    ASSERT_EQ(p16->m_raster.GetSize(), 1);
    // The table gives the spacing in centimetres and the record holds millimetres, so 15 becomes
    // 150.
    EXPECT_EQ(p16->m_raster[0]->m_raster, 150);
    EXPECT_DOUBLE_EQ(p16->m_raster[0]->m_exponentHeizen, 1.0);  // 0 reads as 1
    EXPECT_DOUBLE_EQ(p16->m_raster[0]->m_exponentKuehlen, 1.05);
    const CFhkRohr* p20 = system->m_rohre.GetTail();
    // The second pipe has 0 as its cover and measures 16 + 2 x 2 = 20 mm, so centring it in 0.07 m
    // of screed leaves 0.025 m above and below.
    EXPECT_NEAR(p20->m_ueberdeckung, (0.07 - 0.02) / 2.0, 1e-15);  // centred
    LoopcalcInterface::sureDel(system);
    EXPECT_EQ(system, nullptr);
}

// The key LUFTSCHICHT2 picks variant 2 of the air layer, which halves the tabulated resistance and
// caps it at 0.15.
TEST(CFhkSchichtenSystem, AirLayerOfACeilingBelowItsPipes)
{
    TempInstallation installation("system_ceiling", kFixtureSql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilDecke, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"CEIL"}));
    ASSERT_NE(system, nullptr);
    // Heat flows down in a ceiling: R = min(0.27 x 0.5, 0.15) = 0.135 for 0.1 m of air.
    EXPECT_NEAR(layerAt(*system, 0)->m_lambda, 0.1 / 0.135, 1e-12);
    LoopcalcInterface::sureDel(system);
}

// In the BAD set the ROHR reference comes before ESTRICH, so there is no layer yet that could hold
// the pipe. The reader must answer null without letting an exception out, and a null table gets
// the same answer.
TEST(CFhkSchichtenSystem, PipeRowBeforeAnyLayerAnswersNull)
{
    TempInstallation installation("system_bad", kFixtureSql);
    // Starting from a non-null value proves that the null checked below was returned by the call
    // and not left over from the initialisation.
    CFhkSchichtenSystem* system = reinterpret_cast<CFhkSchichtenSystem*>(1);
    EXPECT_NO_THROW(system = LoopcalcInterface::getFhkSchichtenSystem(
                        kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"BAD"})));
    EXPECT_EQ(system, nullptr);
    EXPECT_EQ(LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, nullptr), nullptr);
    LoopcalcInterface::sureDel(system);  // null is fine
}

TEST(CFhkSchichtenSystem, AirLayerConductivityTable)
{
    struct Case {
        const char* name;
        double thickness;
        int direction, variant;
        double resistance;
    };
    // Direction 1 is heat flowing up, -1 down and 0 sideways. Between two points the resistance is
    // interpolated, and past the last one the final difference is carried on: 0.172 + (0.172 -
    // 0.174) = 0.170 at 0.25 m.
    const Case cases[] = {
        {"up, between 0.02 and 0.04", 0.03, 1, 1, 0.1805},
        {"down, variant 2 halves", 0.1, -1, 2, 0.135},
        {"down, variant 2 at most 0.15", 0.2, -1, 2, 0.139},
        {"sideways on a point", 0.06, 0, 3, 0.18},
        {"below the first point", 0.0025, 1, 1, 0.066},
        {"beyond the table", 0.25, 0, 1, 0.172 + (0.172 - 0.174)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns a conductivity, so the table's resistance is turned into one by
        // dividing the thickness by it: 0.03 / 0.1805 is about 0.166.
        EXPECT_NEAR(loopcalc::calcLuftschichtLambda(c.thickness, c.direction, c.variant), c.thickness / c.resistance,
                    1e-12);
    }
    // With no thickness the quotient would be 0, and the function answers a tiny positive
    // conductivity instead.
    EXPECT_DOUBLE_EQ(loopcalc::calcLuftschichtLambda(0.0, 1, 1), 1e-7);
}

TEST(CFhkSchichtenAufbau, ChoicesSidesAndSurfaceResistances)
{
    TempInstallation installation("buildup", kFixtureSql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"SET"}));
    ASSERT_NE(system, nullptr);

    // Code 401: outside air. Room side: air 0.03 + screed above the pipe (0.07 - 0.026).
    CFhkSchichtenAufbau* aufbau = LoopcalcInterface::getFhkSchichtenAufbau(system, L"P16", 401);
    ASSERT_NE(aufbau, nullptr);
    EXPECT_EQ(aufbau->m_rohr->m_artikel, L"P16");
    // Only the screed above the pipe's underside at 0.026 m is left out of the room side, so 0.07
    // - 0.026 = 0.044 m counts. With the air layer this gives 0.074 m and a resistance of 0.1805 +
    // 0.0314 = 0.2119, hence a mean conductivity of about 0.349.
    const double roomScreed = 0.07 - 0.026;
    const double ro = 0.1805 + roomScreed / 1.4;
    EXPECT_NEAR(aufbau->m_su, 0.03 + roomScreed, 1e-12);
    EXPECT_NEAR(aufbau->m_ro, ro, 1e-12);
    EXPECT_NEAR(aufbau->m_lambdaE, (0.03 + roomScreed) / ro, 1e-12);
    // The back side starts with a mean screed thickness weighted by width over 0.1 m: 0.084 m at
    // 0.07 and 0.016 m at 0.01 give 0.0604 m, or 0.043 after dividing by 1.4. Insulation adds
    // 2.286 and the module carrier 0.01, about 2.339 in all before the surface resistance.
    const double ru = ((0.1 - 0.016) * 0.07 + 0.016 * 0.01) / 0.1 / 1.4 + 0.08 / 0.035 + 0.01 / 1.0;
    EXPECT_NEAR(aufbau->m_rHeizenOben, ro + 0.089, 1e-12);
    EXPECT_NEAR(aufbau->m_rKuehlenOben, ro + 0.111, 1e-12);
    EXPECT_NEAR(aufbau->m_rHeizenUnten, ru + 0.04, 1e-12);  // case 4: + 0.04 both
    EXPECT_NEAR(aufbau->m_rKuehlenUnten, ru + 0.04, 1e-12);
    // The 0.01 m module carrier adds to the back-side resistance but not to the insulation
    // thickness.
    EXPECT_NEAR(aufbau->m_daemmdickeUnten, 0.08, 1e-15);
    EXPECT_DOUBLE_EQ(aufbau->m_obergrenze, 50.0);
    EXPECT_DOUBLE_EQ(aufbau->m_untergrenze, 10.0);
    EXPECT_EQ(aufbau->m_schichten.GetCount(), 4);  // air, screed, insulation, module carrier
    LoopcalcInterface::sureDel(aufbau);
    EXPECT_EQ(aufbau, nullptr);

    struct Case {
        const char* name;
        const wchar_t* pipe;
        int code;
        int layers;
        const wchar_t* expectedPipe;
        double backSideHeating;
    };
    // The back side without insulation and surface resistance, about 0.0531. The cases below add
    // only what their code brings in.
    const double ruCommon = ((0.1 - 0.016) * 0.07 + 0.016 * 0.01) / 0.1 / 1.4 + 0.01 / 1.0;
    // Layers of case 0 are in each build-up, and a code adds those whose case and variant both
    // match. For 112 only the layer's own 0.02 / 0.04 = 0.5 counts, not its sublayers, giving
    // 0.0531 + 0.5 + 0.17 = 0.7231. Code 0 has no surface resistance on the back.
    const Case cases[] = {
        {"code 0 selects only the common layers", L"P16", 0, 3, L"P16", ruCommon},
        {"case 1 variant 12", L"P16", 112, 4, L"P16", ruCommon + 0.02 / 0.04 + 0.17},
        {"code 203 selects case 2 variant 3", L"P16", 203, 4, L"P16", ruCommon + 0.05 / 0.04 + 0.17},
        {"unknown pipe key selects the first pipe", L"NONE", 0, 3, L"P16", ruCommon},
        {"empty pipe key selects the first pipe", L"", 0, 3, L"P16", ruCommon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFhkSchichtenAufbau* b = LoopcalcInterface::getFhkSchichtenAufbau(system, c.pipe, c.code);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_schichten.GetCount(), c.layers);
        EXPECT_EQ(b->m_rohr->m_artikel, c.expectedPipe);
        EXPECT_NEAR(b->m_rHeizenUnten, c.backSideHeating, 1e-12);
        LoopcalcInterface::sureDel(b);
    }

    // The insulation choices: each code once, in the order of first appearance, appended.
    CStringArray texts;
    CArray<int, const int&> codes;
    // One entry is put into both arrays beforehand, so the test can tell appending from
    // overwriting; the choices therefore start at index 1.
    texts.Add(L"vorher");
    codes.Add(-1);
    LoopcalcInterface::getDaemmungsAuswahl(texts, codes, system, L"P16");
    ASSERT_EQ(codes.GetSize(), 4);
    EXPECT_EQ(codes[1], 112);
    EXPECT_EQ(codes[2], 401);
    EXPECT_EQ(codes[3], 203);
    EXPECT_EQ(texts[0], L"vorher");
    CString expected;
    // Thickness in centimetres, then the back-side resistance for heating and for cooling, which
    // differ only in the surface part, 0.17 against 0.10. Here the text ends in d=2.0cm
    // R=0.72/0.65.
    expected.Format(L"gleichartige Nutzung d=%.1fcm R=%.2f/%.2f", 2.0, ruCommon + 0.5 + 0.17, ruCommon + 0.5 + 0.10);
    EXPECT_EQ(texts[1], expected);
    EXPECT_EQ(texts[2].Left(9), L"Außenluft");
    LoopcalcInterface::sureDel(system);
}

TEST(CFhkSchichtenAufbau, SystemWithoutPipesAnswersNullAndLeavesTheArrays)
{
    TempInstallation installation("buildup_nopipes", kFixtureSql);
    CFhkSchichtenSystem* system = LoopcalcInterface::getFhkSchichtenSystem(
        kBauteilDecke, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"CEIL"}));
    ASSERT_NE(system, nullptr);
    // A set without pipe rows still loads as a system, but no build-up can be made from it, since
    // there is no first pipe to fall back on.
    EXPECT_EQ(LoopcalcInterface::getFhkSchichtenAufbau(system, L"", 0), nullptr);
    // A layer with a case and no pipe: nothing is appended, no exception leaves.
    CFhkSchicht* layer = system->m_schichten.GetHead();
    layer->m_daemmfall = 1;
    CStringArray texts;
    CArray<int, const int&> codes;
    texts.Add(L"a");
    EXPECT_NO_THROW(LoopcalcInterface::getDaemmungsAuswahl(texts, codes, system, L""));
    EXPECT_EQ(texts.GetSize(), 1);
    EXPECT_EQ(codes.GetSize(), 0);
    LoopcalcInterface::sureDel(system);
}

TEST(CFhkSchichtenAufbau, PipeLayerOutsideTheChoiceLeavesEverythingOnTheRoomSide)
{
    TempInstallation installation("buildup_nopipelayer", kFixtureSql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"SET"}));
    ASSERT_NE(system, nullptr);
    // Code 0 takes only case 0 layers, so this change removes the pipe layer from the build-up.
    // With no pipe layer to divide the two sides, the remaining air and module carrier both count
    // towards the room: 0.03 + 0.01 = 0.04 m.
    system->m_schichten.GetAt(system->m_rohrSchicht)->m_daemmfall = 5;  // the screed now belongs to case 5
    CFhkSchichtenAufbau* b = LoopcalcInterface::getFhkSchichtenAufbau(system, L"", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->m_rHeizenUnten, 0.0);  // no back side, case 0 adds nothing
    EXPECT_NEAR(b->m_su, 0.03 + 0.01, 1e-12);   // air and module carrier
    LoopcalcInterface::sureDel(b);
    LoopcalcInterface::sureDel(system);
}

TEST(CFhkSchichtenSystem, SampleSystems)
{
    loopcalc_test::useSampleInstallation();
    struct Case {
        const char* name;
        const wchar_t* group;
        const wchar_t* set;
        int kind, pipes, moduleLists;
    };
    // The letter of the system kind is read as its place in the alphabet: A is 1, B is 2 and E is
    // 5.
    const Case cases[] = {
        {"wet screed, kind A", L"GRP_NASS", L"NASS_TACKER", 1, 2, 0},
        {"dry with conducting plates, kind B", L"GRP_TROCKEN", L"TRO_WL16", 2, 1, 1},
        {"concrete slab, kind E", L"GRP_BETON", L"BETON_BKT", 5, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFhkSchichtenSystem* system = LoopcalcInterface::getFhkSchichtenSystem(
            kBauteilBoden, table({L"FBHSystemGruppen", c.group, L"Systemsets", c.set}));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->m_name, c.set);
        EXPECT_EQ(system->m_systemArt, c.kind);
        EXPECT_EQ(system->m_rohre.GetCount(), c.pipes);
        EXPECT_EQ(system->m_module.GetCount(), c.moduleLists);
        LoopcalcInterface::sureDel(system);
    }

    CFhkSchichtenSystem* dry = LoopcalcInterface::getFhkSchichtenSystem(
        kBauteilBoden, table({L"FBHSystemGruppen", L"GRP_TROCKEN", L"Systemsets", L"TRO_WL16"}));
    ASSERT_NE(dry, nullptr);
    CFhkModulListe* liste = nullptr;
    // The lookup key is the set name and the pipe key run together, followed by _125. The list
    // found there is then searched by the module's own key.
    ASSERT_TRUE(dry->m_module.Lookup(L"TRO_WL16PERT16x2_125", liste));
    CFhkModul* modul = nullptr;
    ASSERT_TRUE(liste->m_module.Lookup(L"TRM_1000x500", modul));
    EXPECT_DOUBLE_EQ(modul->m_beheizt, 0.9);
    EXPECT_EQ(modul->m_verlustModell, 4);
    CFhkSchichtenAufbau* b = LoopcalcInterface::getFhkSchichtenAufbau(dry, L"PERT16x2", 101);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_plattenArt, 1);
    EXPECT_DOUBLE_EQ(b->m_sWL, 0.0005);
    EXPECT_DOUBLE_EQ(b->m_lWL, 0.12);
    EXPECT_DOUBLE_EQ(b->m_lambdaWL, 200.0);
    EXPECT_NEAR(b->m_su, 0.025, 1e-15);  // the pipes lie at the panel's room-side face
    // Thickness over conductivity gives this panel's room-side resistance, 0.025 / 0.32 = 0.078.
    EXPECT_NEAR(b->m_lambdaE, 0.32, 1e-12);
    LoopcalcInterface::sureDel(b);
    LoopcalcInterface::sureDel(dry);
    matUnloadAll();
}

}  // namespace

// A grid record's spacing read from the maker database is bounded as a spacing a planner can
// lay (10 to 1000 mm): a record with a damaged spacing is left out, in the pipe's records and
// in the spacing list, instead of being read as -2147483648 mm.
TEST(CFhkSchichtenSystem, GridRecordsWithADamagedSpacingAreLeftOut)
{
    std::string sql = kFixtureSql;
    const std::string record = "(5, 'P16', 0, 15, 0, 1.05);";
    // The search text must match the fixture literally; if it is not found, replace throws
    // std::out_of_range and the test fails at once.
    sql.replace(sql.find(record), record.size(),
                "(5, 'P16', 0, 1e300, 0, 1), (5, 'P16', 1, 15, 0, 1.05), (5, 'P16', 2, -5, 0, 1),"
                " (5, 'P16', 3, 0, 0, 1), (5, 'P16', 4, 0.0001, 0, 1), (5, 'P16', 5, 150.5, 0, 1),"
                " (5, 'P16', 6, -1e300, 0, 1), (5, 'P16', 7, 1, 0, 1), (5, 'P16', 8, 100, 0, 1);");
    TempInstallation installation("system_grid", sql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"SET"}));
    ASSERT_NE(system, nullptr);
    const CFhkRohr* p16 = system->m_rohre.GetHead();
    std::vector<int> read;
    for (std::intptr_t i = 0; i < p16->m_raster.GetSize(); ++i)
        read.push_back(p16->m_raster[i]->m_raster);
    // Of the nine records, 15, 1 and 100 cm remain, so both limits of 10 and 1000 mm are
    // themselves allowed. 150.5 cm is 1505 mm and too wide, while 0.0001 cm is far below 10 mm.
    // The survivors keep the order of their sub numbers.
    EXPECT_EQ(read, (std::vector<int>{150, 10, 1000}));
    // Only the 15 cm record has 1.05, so this shows that dropping the record before it did not
    // shift the exponents to another spacing.
    EXPECT_DOUBLE_EQ(p16->m_raster[0]->m_exponentKuehlen, 1.05);
    LoopcalcInterface::sureDel(system);

    CStringList texts;
    CList<int> spacings;
    // The selection list is filled by a different function from the same records, and must offer
    // exactly the spacings that the pipe itself holds.
    ASSERT_TRUE(nvkFhkKdxSysUtil::getFhkSystemRasterList(texts, spacings, table({L"FBHSystemGruppen", L"G"}),
                                                         matIdOfKey(L"SET"), matIdOfKey(L"P16")));
    std::vector<int> listed;
    for (POSITION pos = spacings.GetHeadPosition(); pos;)
        listed.push_back(spacings.GetNext(pos));
    EXPECT_EQ(listed, (std::vector<int>{150, 10, 1000}));
}

// A layer with a thickness but no usable conductivity on the room side (0, below 0, not a
// number or infinite) has a resistance nobody knows: the build-up is unsound and gives no
// coefficient, instead of a floor that looks as if the layer were not there.
TEST(CFhkSchichtenAufbau, ARoomSideLayerWithoutConductivityGivesNoCoefficient)
{
    TempInstallation installation("buildup_lambda", kFixtureSql);
    CFhkSchichtenSystem* system =
        LoopcalcInterface::getFhkSchichtenSystem(kBauteilBoden, table({L"FBHSystemGruppen", L"G", L"Systemsets", L"SET"}));
    ASSERT_NE(system, nullptr);
    CFhkSchicht* air = layerAt(*system, 0);
    CFhkSchicht* screed = system->m_schichten.GetAt(system->m_rohrSchicht);
    CFhkSchicht* backInsulation = layerAt(*system, 2);
    // The values as read are kept because the cases share one system, and each case has to start
    // from undamaged layers.
    const double airLambda = air->m_lambda, screedLambda = screed->m_lambda, backLambda = backInsulation->m_lambda;
    struct Case {
        const char* name;
        CFhkSchicht* layer;
        double lambda;
        bool sound;
    };
    // The pipe layer counts as room side because part of the screed lies above the pipes. The
    // back-side insulation belongs to code 112 and is in the build-up, but its conductivity of 0
    // must leave the room side sound.
    const Case cases[] = {
        {"as read", air, airLambda, true},
        {"air layer 0", air, 0.0, false},
        {"air layer below 0", air, -0.5, false},
        {"air layer not a number", air, std::nan(""), false},
        {"air layer infinite", air, INFINITY, false},
        {"pipe layer 0", screed, 0.0, false},
        {"back-side layer 0", backInsulation, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        air->m_lambda = airLambda;
        screed->m_lambda = screedLambda;
        backInsulation->m_lambda = backLambda;
        // This has to come after the three resets and before the build-up is requested, which
        // takes its soundness from the layers as they are then.
        c.layer->m_lambda = c.lambda;
        CFhkSchichtenAufbau* b = LoopcalcInterface::getFhkSchichtenAufbau(system, L"P16", 112);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_roomSideSound, c.sound);
        const double k = loopcalc::calcKH(*b, 150.0, 0.05, loopcalc::kHeizen, true);
        if (c.sound) {
            EXPECT_GT(k, 0.0);
        } else {
            // An unsound room side must give exactly 0, which a caller can tell from a real
            // coefficient, since those are above 0.
            EXPECT_EQ(k, 0.0);
        }
        LoopcalcInterface::sureDel(b);
    }
    LoopcalcInterface::sureDel(system);
}
