// The step services the module's commands hand their passes: a member left out would only
// show when a planner reaches the keyword that needs it, so the set is checked whole here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvkPipingCommands.h"

TEST(PipingServicesTest, TheCommandsHandTheirPassesEveryStepService)
{
    // "startPiping", "3dRohrtrasse" and the run a grip continues all build this set.
    EXPECT_EQ(nvkMissingStepServices(nvkTubeplanStepServices()), std::vector<std::string>{});
}
