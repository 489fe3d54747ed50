// The partition curve of two-chamber beams: the uniform wave and the line fitted to flow and
// return nozzles, with head nozzles and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "manifold_fixture.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerSinusKurve.h"

namespace {

class SinusCurveTest : public ManifoldTest {
protected:
    void useType(const std::wstring& word, int kind)
    {
        type = makeType(word, kind);
        type->constructionWord = word;
        type->nozzlePitch = 100;
        type->width = 120;
        type->height = 200;
        type->startDistance = 40;
        type->largestNozzle = 50;
        setUp.getBalken()->setTyp(type.get());
    }
    // Nozzles of these return flags, 100 apart, 50 from either end.
    void nozzles(const std::vector<int>& flags)
    {
        setUp.ensureSize(static_cast<int>(flags.size()), 0);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            setUp.getStutzen(static_cast<int>(i), false)->returnFlag = flags[i];
            setUp.getStutzen(static_cast<int>(i), false)->dn = 25;
        }
        setUp.setAbstandLinks(50);
        setUp.setAbstandRechts(50);
        for (std::size_t i = 0; i + 1 < flags.size(); ++i) setUp.setStutzenAbstand(static_cast<int>(i), 100);
    }
    static std::vector<double> kinds(const nvkVerteilerSinusCurve& curve)
    {
        std::vector<double> out;
        for (const auto& e : curve) out.push_back(e->k);
        return out;
    }
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
    nvkVerteilerSinusCurve curve;
};

TEST_F(SinusCurveTest, UniformCurveRepeatsFourArcs)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.setAbstandLinks(500);
    setUp.setAbstandRechts(500);
    ASSERT_DOUBLE_EQ(setUp.getGesamtLaenge(), 1000);
    ASSERT_EQ(buildSinusKurve(setUp, curve), 1);
    ASSERT_EQ(curve.size(), 1u + 8 * 4);
    // Amplitude 10 (no table), pitch 100: e = 50, r = (100 + 2500) / 20 = 130.
    const nvkVerteilerSinusCurveEntity& start = *curve[0];
    EXPECT_DOUBLE_EQ(start.x, 40);
    EXPECT_DOUBLE_EQ(start.y, 70);
    EXPECT_DOUBLE_EQ(start.ys, 70);
    EXPECT_EQ(start.k, 0);
    const double u = std::asin(50.0 / 130.0) * 180 / M_PI;
    const double expected[4][4] = {{40, 70 - 130, -u, 90}, {140, 50 + 130, -u, 270}, {140, 50 + 130, u, -90},
                                   {240, 50 + 130, u, -270}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(curve[1 + i]->x, expected[i][0]);
        EXPECT_DOUBLE_EQ(curve[1 + i]->y, expected[i][1]);
        EXPECT_DOUBLE_EQ(curve[1 + i]->r, 130);
        EXPECT_NEAR(curve[1 + i]->a, expected[i][2], 1e-12);
        EXPECT_EQ(curve[1 + i]->k, expected[i][3]);
    }
    EXPECT_DOUBLE_EQ(curve.back()->x, 40 + 8 * 200);
}

TEST_F(SinusCurveTest, AUniformWaveOfATinyPitchIsHeldToAMillimetrePerRepeat)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    type->nozzlePitch = 0.01;
    setUp.setAbstandLinks(500);
    setUp.setAbstandRechts(500);
    ASSERT_EQ(buildSinusKurve(setUp, curve), 1);
    EXPECT_EQ(curve.size(), 1u + (1000 + 3) * 4);
    curve.clear();
    type->nozzlePitch = 0;
    EXPECT_EQ(buildSinusKurve(setUp, curve), 0) << "no pitch, no wave";
    EXPECT_TRUE(curve.empty());
}

TEST_F(SinusCurveTest, AlternatingFlowAndReturnGivesArcPairs)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    nozzles({0, 1, 0, 1});
    ASSERT_EQ(buildSinusBogenKurve(setUp, curve), 1);
    // Flow to return from the first nozzle (with its start piece), then the other way round,
    // then once more, and the closing piece to the beam's end.
    EXPECT_EQ(kinds(curve), (std::vector<double>{0, 90, 270, -90, -270, 90, 270, 0}));
    const double h2 = 60;
    EXPECT_DOUBLE_EQ(curve[0]->x, 50);
    EXPECT_DOUBLE_EQ(curve[0]->y, h2 + 10);
    // Equal amplitudes split every gap in halves: the arcs' radius (100 + 2500) / 20.
    EXPECT_DOUBLE_EQ(curve[1]->r, 130);
    EXPECT_DOUBLE_EQ(curve[1]->x, 50);
    EXPECT_DOUBLE_EQ(curve[1]->y, h2 + 10 - 130);
    EXPECT_DOUBLE_EQ(curve[2]->x, 150);
    EXPECT_DOUBLE_EQ(curve[2]->ys, h2 - 10);
    EXPECT_NEAR(curve[1]->a, -std::asin(50.0 / 130.0) * 180 / M_PI, 1e-12);
    EXPECT_DOUBLE_EQ(curve[3]->y, h2 - 10 + 130);
    EXPECT_DOUBLE_EQ(curve[4]->ys, h2 + 10);
    EXPECT_DOUBLE_EQ(curve.back()->x, 400);
    EXPECT_DOUBLE_EQ(curve.back()->y, h2 - 10);
}

TEST_F(SinusCurveTest, NeighbouringFlowNozzlesStayOnTheFlowSide)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    nozzles({0, 0, 1});
    ASSERT_EQ(buildSinusBogenKurve(setUp, curve), 1);
    EXPECT_EQ(kinds(curve), (std::vector<double>{0, 90, 270, 0}));
    EXPECT_DOUBLE_EQ(curve[0]->x, 150);
    EXPECT_DOUBLE_EQ(curve[0]->y, 70);
    EXPECT_DOUBLE_EQ(curve[0]->xs, 0);
}

TEST_F(SinusCurveTest, HeadNozzlesAloneAndMissing)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.setAbstandLinks(200);
    setUp.setAbstandRechts(200);
    EXPECT_EQ(buildSinusBogenKurve(setUp, curve), 0) << "no nozzles, no head nozzles";
    setUp.getKopfStutzen(1, true);
    EXPECT_EQ(buildSinusBogenKurve(setUp, curve), 0) << "one head nozzle missing";
    EXPECT_TRUE(curve.empty());
    setUp.getKopfStutzen(0, true)->returnFlag = 1;
    ASSERT_EQ(buildSinusBogenKurve(setUp, curve), 1);
    // From the flow head nozzle at the start to the return one at the end in one crossing.
    EXPECT_EQ(kinds(curve), (std::vector<double>{90, 270}));
    EXPECT_DOUBLE_EQ(curve[0]->x, 0);
    EXPECT_DOUBLE_EQ(curve[1]->x, 400);
}

TEST_F(SinusCurveTest, ASingleNozzleLeavesThePartitionOnItsFarSide)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    for (int returnFlag : {0, 1}) {
        SCOPED_TRACE(returnFlag);
        curve.clear();
        nozzles({returnFlag});
        ASSERT_EQ(buildSinusBogenKurve(setUp, curve), 1);
        ASSERT_EQ(curve.size(), 1u);
        EXPECT_EQ(curve[0]->k, 0);
        EXPECT_DOUBLE_EQ(curve[0]->xs, 0);
        EXPECT_DOUBLE_EQ(curve[0]->x, 100);
        EXPECT_DOUBLE_EQ(curve[0]->y, returnFlag ? 60 - 10 : 60 + 10);
    }
}

// Two nozzles at one place, or an amplitude of 0, leave no room for a crossing: the curve is
// refused (the beam then reports that it cannot be built) rather than made of arcs of no width.
TEST_F(SinusCurveTest, NoGapOrNoAmplitudeRefusesTheFittedCurve)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    nozzles({0, 1});
    setUp.setStutzenAbstand(0, 0);
    EXPECT_EQ(buildSinusBogenKurve(setUp, curve), 0);
    setUp.setStutzenAbstand(0, 100);
    type->amplitudes = {50, 0};
    curve.clear();
    EXPECT_EQ(buildSinusBogenKurve(setUp, curve), 0);
}

TEST_F(SinusCurveTest, OtherBeamsGetNoFittedCurve)
{
    useType(L"EV_SCALEBLOCK", nvkVerteilerBalkenDaten::kScaleBlock);
    nozzles({0, 1});
    EXPECT_EQ(buildSinusBogenKurve(setUp, curve), 1);
    EXPECT_TRUE(curve.empty());
}

TEST_F(SinusCurveTest, PairedBeamUsesTheLargerNozzleOfEachPair)
{
    useType(L"KV_SINUS_BOGEN", nvkVerteilerBalkenDaten::kSinusBogen);
    type->amplitudes = {25, 10, 50, 30};
    nozzles({0, 0, 1, 1});
    setUp.getStutzen(1, false)->dn = 50;
    setUp.setStutzenAbstand(1, 200);
    ASSERT_EQ(buildSinusBogenKurve(setUp, curve), 1);
    EXPECT_EQ(kinds(curve), (std::vector<double>{0, 90, 270, 0}));
    // Left DN 50 (the larger of its pair): amplitude 30; right DN 25: the last pair of size at
    // least 25 is (50, 30) as well.
    const double tL = 30, tR = 30;
    EXPECT_DOUBLE_EQ(curve[0]->y, 100 + tL);
    EXPECT_DOUBLE_EQ(curve[2]->x, 50 + 200);
    EXPECT_DOUBLE_EQ(curve[2]->ys, 100 - tR);
}

}  // namespace
