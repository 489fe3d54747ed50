#include "ProcessIsolation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// The outer test's own home stands for the process's settings home of the isolation under test.
class ProcessIsolationTest : public ::testing::Test {
protected:
    std::string processHome = variable("XDG_CONFIG_HOME");
};

TEST_F(ProcessIsolationTest, EachTestGetsAFreshEmptyHomeThatGoesAfterIt)
{
    testmain::ProcessIsolation isolation({});
    std::string error;
    ASSERT_TRUE(isolation.begin(error)) << error;
    const std::string first = isolation.home();
    EXPECT_EQ(variable("XDG_CONFIG_HOME"), first);
    EXPECT_TRUE(fs::is_empty(first));
    fs::create_directories(first + "/norvak");
    std::ofstream(first + "/norvak/settings.prd") << "written by the first test";
    EXPECT_TRUE(isolation.end().empty());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(variable("XDG_CONFIG_HOME"), processHome);

    ASSERT_TRUE(isolation.begin(error)) << error;
    EXPECT_NE(isolation.home(), first);
    EXPECT_TRUE(fs::is_empty(isolation.home()));
    EXPECT_TRUE(isolation.end().empty());
}

// Each change is named once and put back, so the next test starts as this one did.
TEST_F(ProcessIsolationTest, AChangeLeftBehindIsNamedAndPutBack)
{
    ::setenv("NVK_ISOLATION_KEPT", "before", 1);
    ::unsetenv("NVK_ISOLATION_NEW");
    const std::string folder = fs::current_path().string();
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"a new variable", [] { ::setenv("NVK_ISOLATION_NEW", "x", 1); }, "NVK_ISOLATION_NEW was unset"},
        {"a changed variable", [] { ::setenv("NVK_ISOLATION_KEPT", "after", 1); }, "NVK_ISOLATION_KEPT was \"before\""},
        {"a removed variable", [] { ::unsetenv("NVK_ISOLATION_KEPT"); }, "the test removed it"},
        {"the current folder", [] { ASSERT_EQ(::chdir("/"), 0); }, "the current folder was"},
        {"the process's home written",
         [this] { std::ofstream(processHome + "/left-behind.prd") << "x"; }, "settings home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testmain::ProcessIsolation isolation({});
        std::string error;
        ASSERT_TRUE(isolation.begin(error)) << error;
        c.change();
        const std::vector<std::string> changes = isolation.end();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_NE(changes[0].find(c.named), std::string::npos) << changes[0];
        EXPECT_EQ(variable("NVK_ISOLATION_KEPT"), "before");
        EXPECT_EQ(variable("NVK_ISOLATION_NEW"), "(unset)");
        EXPECT_EQ(fs::current_path().string(), folder);
        fs::remove(processHome + "/left-behind.prd");
    }
    ::unsetenv("NVK_ISOLATION_KEPT");
}

// A fixture may point the settings home at a folder of its own: the next test gets a fresh one
// anyway, so that is no change, and the variable is set back.
TEST_F(ProcessIsolationTest, AHomeOfTheTestsOwnIsNoChange)
{
    testmain::ProcessIsolation isolation({});
    std::string error;
    ASSERT_TRUE(isolation.begin(error)) << error;
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/own-home", 1);
    EXPECT_TRUE(isolation.end().empty());
    EXPECT_EQ(variable("XDG_CONFIG_HOME"), processHome);
}

TEST_F(ProcessIsolationTest, ProbesAreResetAroundEachTestAndTheirChangesNamed)
{
    std::vector<std::string> calls;
    int state = 0;
    testmain::ProcessIsolation isolation({{"the sample store",
                                           [&] { calls.push_back("reset in " + variable("XDG_CONFIG_HOME")); },
                                           [&] { return std::to_string(state); }}});
    std::string error;
    ASSERT_TRUE(isolation.begin(error)) << error;
    const std::string home = isolation.home();
    EXPECT_TRUE(isolation.end().empty());
    // The reset after the test still sees the test's home: a store flushing on reset writes there.
    EXPECT_EQ(calls, (std::vector<std::string>{"reset in " + home, "reset in " + home}));

    ASSERT_TRUE(isolation.begin(error)) << error;
    state = 1;
    const std::vector<std::string> changes = isolation.end();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], "the sample store was \"0\", the test left \"1\"");
}

// Run only by the test below, in a child process: the first leaves a variable set, the second
// sees whether it was put back.
TEST(IsolationSample, DISABLED_LeavesAVariableSet) { ::setenv("NVK_ISOLATION_SAMPLE", "left", 1); }
TEST(IsolationSample, DISABLED_StartsWithoutIt) { EXPECT_EQ(variable("NVK_ISOLATION_SAMPLE"), "(unset)"); }

TEST(IsolationListener, ATestLeavingStateChangedFailsByNameAndTheNextStartsClean)
{
    // Not sharded as this program's own run may be.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " +
                                fs::read_symlink("/proc/self/exe").string() +
                                " --gtest_also_run_disabled_tests --gtest_filter='IsolationSample.*' 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), child))
        output.append(buffer.data(), n);
    const int status = ::pclose(child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_NE(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("[  FAILED  ] IsolationSample.DISABLED_LeavesAVariableSet"), std::string::npos) << output;
    EXPECT_NE(output.find("environment variable NVK_ISOLATION_SAMPLE was unset"), std::string::npos) << output;
    EXPECT_NE(output.find("[       OK ] IsolationSample.DISABLED_StartsWithoutIt"), std::string::npos) << output;
}

}  // namespace
