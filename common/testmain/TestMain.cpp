// The main of every test program: GoogleTest's own, with each test run isolated from the others
// in the process (see IsolationListener).
#include "IsolationListener.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new testmain::IsolationListener(testmain::registeredProbes()));
    return RUN_ALL_TESTS();
}
