// Limits the host keeps: under a file-size limit a save is refused with a message and the
// previous file stays, nothing left beside it; a move or copy that would put an object where
// its reader could not read it back is refused, nothing moved.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CadhostScriptFixture.h"

namespace {

class CadhostLimitsTest : public CadhostScriptTest {
protected:
    std::string home() const { return "XDG_CONFIG_HOME='" + (folder / "home").string() + "'"; }
    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CadhostLimitsTest, ASaveBeyondTheFileSizeLimitIsRefusedAndThePreviousFileStays)
{
    ScriptRun first = run("NEW\nLINE\n0,0\n100,0\n\nSAVEAS out/a.dwg\n", "--check regen", home());
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const std::string before = contents(folder / "out" / "a.dwg");
    ASSERT_FALSE(before.empty());
    // Half the file's size in 512-byte blocks: the drawing saved again no longer fits.
    const std::size_t blocks = before.size() / 1024;
    std::string script = "OPEN out/a.dwg\n";
    for (int i = 0; i < 20; ++i) script += "LINE\n0," + std::to_string(i) + "\n100," + std::to_string(i) + "\n\n";
    script += "SAVEAS out/a.dwg\n@expect-error the file is too large\n";
    ScriptRun limited = run(script, "--check regen", "ulimit -f " + std::to_string(blocks) + " && " + home());
    EXPECT_EQ(limited.exitCode, 0) << limited.log;
    EXPECT_EQ(contents(folder / "out" / "a.dwg"), before);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"a.dwg"});
}

TEST_F(CadhostLimitsTest, AMoveOrCopyBeyondWhatAReaderAcceptsIsRefused)
{
    const std::string run_ = std::string("NEW\n") + kSamplePipeRun;
    struct Case {
        const char* name;
        std::string edit;
        bool refused;
    };
    const Case cases[] = {
        {"move by 1e10", "MOVE\nALL\n\n0,0,0\n1e10,0,0\n", true},
        {"move by 1e11 upwards", "MOVE\nALL\n\n0,0,0\n0,0,1e11\n", true},
        {"copy by 1e10", "COPY\nALL\n\n0,0,0\n1e10,0,0\n\n", true},
        {"move by 1e6", "MOVE\nALL\n\n0,0,0\n1e6,0,0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = run_ + c.edit;
        if (c.refused) script += "@expect-error Nothing was changed.\n";
        script += "SAVEAS out/moved.dwg\nOPEN out/moved.dwg\nLIST\nALL\n\n";
        ScriptRun result = run(script, "--load Tubeplan --check regen", home());
        EXPECT_EQ(result.exitCode, 0) << result.log;
        EXPECT_EQ(result.log.find("kept unchanged as a proxy"), std::string::npos) << result.log;
        if (c.refused) {
            EXPECT_EQ(result.log.find(" moved.\n"), std::string::npos);
            EXPECT_EQ(result.log.find(" copied.\n"), std::string::npos);
        }
    }
}

}  // namespace
