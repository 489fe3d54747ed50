// Copies made by the host's COPY, MIRROR and PASTECLIP hold exactly the values the modules'
// tables of kept values say (carried, their own, dropped, or ids following what was copied
// along), for every kind of object the modules draw: the test module's KEPTCHECK compares each
// copy with its original and names every difference and every value no table lists.
#include <string>
#include <vector>

#include "CadhostScriptFixture.h"

namespace {

const char* const kLoads = "--load Tubeplan --load Washplan --load BathroomView --load Traycore --load TraycoreExample "
                           "--load Zonecore --load ZonecoreExample";

// Pipes and bends, cable-tray parts, room contours, a corner unit with its frame in a bathroom,
// and the kinds no command of the test draws.
std::string drawEveryKind()
{
    return std::string("NEW\n") + kSamplePipeRun +
           "TRAYSETLOAD NTK_KABELTRASSEN\nTRAYRUN NTK_KABELTRASSEN\nBUILDINGTREE\n"
           "BATHROOMROOM\nBP_InstallWall\n@dialog 2009 select 1231 1\n@dialog 2010 set 1132 1000\n"
           "@dialog 2010 set 1134 800\n@dialog 2010 set 1136 auto\n@dialog 2009 click 1256\n2000,0\n"
           "ARXLOAD host_test_kept_module\nKEPTKINDS\n";
}

const char* const kCopyMirrorPaste = "COPY\nP\n\n0,0,0\n0,50000,0\n\nKEPTCHECK\n"
                                     "MIRROR\nP\n\n0,-20000,0\n100,-20000,0\nN\nKEPTCHECK\n"
                                     "COPYCLIP\nP\n\nPASTECLIP\n0,100000\nKEPTCHECK\n";

class CadhostKeptValuesTest : public CadhostScriptTest {
protected:
    std::string home() const { return "XDG_CONFIG_HOME='" + (folder / "home").string() + "'"; }
};

TEST_F(CadhostKeptValuesTest, CopiesHoldWhatTheTablesOfKeptValuesSay)
{
    const ScriptRun result = run(drawEveryKind() + "KEPTSET\nALL\n\n" + kCopyMirrorPaste, kLoads, home());
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"Kept values set: ", "Kept values checked: ", " 0 fault(s).",
                               "Kept values checked: ", " 0 fault(s).", "Kept values checked: ", " 0 fault(s)."});
    EXPECT_EQ(result.log.find("Kept fault"), std::string::npos) << result.log;
    // Every kind of value the test draws was met (by COPY, MIRROR and PASTECLIP alike).
    for (const char* row :
         {"nvkDbRohr port list SRDATA", "nvkDbBogen port list WELD_DATA", "nvkDbRohr port list AUTO_CONNECT",
          "nvkDbRohr setting TEC_INSNAME_HZ", "nvkDbNetComponent setting MANIFOLD_DATA",
          "nvkDbNetComponent extended data NORVAK_PRODUCT", "AcDbBlockReference extended data NORVAK_POSKREIS",
          "AcDbBlockReference extended data NORVAK_IwEinricht", "AcDbBlockReference setting GT_PIN",
          "AcDbAlignedDimension setting IW_BEMASSUNG_ANSICHT", "nvkDbLabel setting IW_BEMASSUNG_ANSICHT",
          "nvkDbContourArea setting RoomLabel", "AcDbPolyFaceMesh setting IW_ID",
          "AcDbPolyFaceMesh setting IW_VORFERTIGUNG", "AcDbPolyFaceMesh extended data NORVAK_Iwand"}) {
        SCOPED_TRACE(row);
        const std::string line = std::string("Kept row checked: ") + row + "\n";
        std::size_t count = 0;
        for (std::size_t at = result.log.find(line); at != std::string::npos; at = result.log.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 3u) << result.log;
    }
}

// A paste after another selection (the line KEPTSET drew last, erased and brought back) brings
// back copies of what COPYCLIP was given, holding what the tables say; the line is no source.
TEST_F(CadhostKeptValuesTest, APasteAfterAnotherSelectionHoldsWhatTheTablesSay)
{
    const ScriptRun result = run(drawEveryKind() + "KEPTSET\nALL\n\nCOPYCLIP\nP\n\nERASE\nL\n\nUNDO\n1\n"
                                                   "PASTECLIP\n0,100000\nKEPTCHECK\n",
                                 kLoads, home());
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"Kept values set: ", "1 erased.", "PASTECLIP", "Kept values checked: ", " 0 fault(s)."});
    EXPECT_EQ(result.log.find("Kept fault"), std::string::npos) << result.log;
    for (const char* row : {"AcDbPolyFaceMesh setting IW_ID", "AcDbPolyFaceMesh setting IW_VORFERTIGUNG",
                            "AcDbBlockReference extended data NORVAK_IwEinricht", "AcDbBlockReference setting GT_PIN"}) {
        SCOPED_TRACE(row);
        EXPECT_NE(result.log.find(std::string("Kept row checked: ") + row + "\n"), std::string::npos) << result.log;
    }
}

// A value no table lists is named on every copy that has it or whose original has it.
TEST_F(CadhostKeptValuesTest, AValueNoTableListsIsNamed)
{
    const ScriptRun result = run(drawEveryKind() + "KEPTSET\nALL\n\nKEPTSTRAY\n" + kCopyMirrorPaste, kLoads, home());
    EXPECT_EQ(result.exitCode, 0) << result.log;
    for (const char* fault : {"setting KEPT_UNLISTED on copy", "extended data KEPT_UNLISTED on copy"}) {
        SCOPED_TRACE(fault);
        std::size_t count = 0;
        for (std::size_t at = result.log.find(fault); at != std::string::npos; at = result.log.find(fault, at + 1))
            ++count;
        EXPECT_EQ(count, 3u) << result.log;
    }
    EXPECT_NE(result.log.find(": no table names it."), std::string::npos) << result.log;
}

} // namespace
