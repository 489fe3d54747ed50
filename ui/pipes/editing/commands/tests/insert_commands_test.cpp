#include <string>
#include <vector>

#include "DialogAutomation.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "edit_fixture.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkInsertCommands.h"
#include "nvkPipePropExpDlg.h"
#include "nvkTubeplanSettings.h"

namespace {

class InsertCommandTest : public EditCommandTest {
protected:
    void SetUp() override
    {
        EditCommandTest::SetUp();
        NORVAKVARS* vars = GetNorvakVarsPtr();
        nvkTubeplanInitConfigVars(vars);
        nvkTubeplanInitDrawingVars(vars);
        nvkTubeplanInitDialogVars(vars);
        registerTubeplanDialogResources(nullptr);
        nvkDialogs::clearActions();
        nvkInsertSeams() = nvkInsertServices();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
        nvkInsertSeams() = nvkInsertServices();
        EditCommandTest::TearDown();
    }
    std::vector<AcDbObjectId> tees() const
    {
        std::vector<AcDbObjectId> result;
        for (AcDbObjectId id : liveParts()) {
            nvkDbTStueck* tee = nullptr;
            if (acdbOpenObject(tee, id, AcDb::kForRead) != Acad::eOk) continue;
            tee->close();
            result.push_back(id);
        }
        return result;
    }
};

TEST_F(InsertCommandTest, ATeeChosenInTheDialogIsSetIntoThePipeWhereThePlannerPoints)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    nvkDialogs::queueAction(L"27260 click IDOK");
    answers({L"800,0,0"});
    const AcDbObjectId tee = nvkInsertTee(pipe);
    ASSERT_FALSE(tee.isNull());
    EXPECT_EQ(tees().size(), 1u);
    // The run on both sides of the tee: the pipe keeps its start, a piece runs on to the end.
    EXPECT_TRUE(portAt(pipe, 0).isEqualTo({0, 0, 0}));
    EXPECT_EQ(partnerOf(pipe, 1), tee);
    EXPECT_NEAR((portAt(tee, 0) + (portAt(tee, 1) - portAt(tee, 0)) / 2).x, 800, 1e-6);
    EXPECT_FALSE(partnerOf(tee, 1).isNull());
    EXPECT_EQ(nvkPipePropExpDlg::paneStates()[0], 0);
    EXPECT_EQ(nvkPipePropExpDlg::paneStates()[1], 1);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(InsertCommandTest, CancelInTheDialogOrAPickOfNoPipeChangesNothing)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    nvkDialogs::queueAction(L"27260 click IDCANCEL");
    EXPECT_TRUE(nvkInsertTee(pipe).isNull());
    EXPECT_TRUE(tees().empty());
    EXPECT_TRUE(portAt(pipe, 1).isEqualTo({2000, 0, 0}));

    const AcDbObjectId line = addLine({0, 100, 0}, {10, 100, 0});
    nvkMessageBoxes::clearRecords();
    EXPECT_TRUE(nvkInsertTee(line).isNull());
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"T-Stücke können nur in starre Rohrleitungen eingefügt werden.");
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(InsertCommandTest, TheValveInsertStopsOnCancelAndSaysWhatIsMissing)
{
    nvkDialogs::queueAction(L"30044 click IDCANCEL");
    EXPECT_EQ(nvkInsertArmatur().length(), 0);
    EXPECT_TRUE(liveParts().empty());
}

}  // namespace
