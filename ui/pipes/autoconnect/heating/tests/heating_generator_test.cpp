// "GenPipesHz": height bends by the height step, and a radiator block connected to flow and
// return end to end.
#include "generator_test_support.h"

#include "HostInput.h"
#include "WinMessageBox.h"
#include "nvkHeatingCommands.h"

namespace {

TEST(HeatingTee, HeightBendByTheStepAndTheBypassSide)
{
    struct Case {
        double dZ;
        bool bypassBelow;
        bool expected;
    } cases[] = {
        {9, true, false},    {-9, false, false},  {10, true, true},     {10, false, false},  {-10, false, true},
        {-10, true, false},  {150, true, true},   {150, false, false},  {-150, false, true}, {-150, true, false},
        {250, true, true},   {250, false, true},  {-250, true, true},   {-250, false, true}, {200, true, false},
        {200, false, false}, {-200, true, false}, {-200, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dZ " << c.dZ << (c.bypassBelow ? " bypass below" : " bypass above"));
        EXPECT_EQ(heightBendWanted(c.dZ, c.bypassBelow), c.expected);
    }
}

class HeatingGeneratorTest : public GeneratorTest {};

TEST_F(HeatingGeneratorTest, RadiatorBlockToFlowAndReturn)
{
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 100, 200}, {4000, 100, 200}, L"EG_A1_H_01_ROHRE_RL");
    const AcDbObjectId radiator = addFixture({1990, 700, 400}, {{L"VL", L""}, {L"RL", L""}});
    select({flow, ret, radiator});
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_FALSE(isLive(flow));
    EXPECT_FALSE(isLive(ret));
    EXPECT_TRUE(reaches({2000, 700, 400}));
    EXPECT_TRUE(reaches({2010, 700, 400}));
    expectEverythingJoined({{2000, 700, 400}, {2010, 700, 400}, {0, 0, 0}, {0, 100, 200}});
}

}  // namespace
