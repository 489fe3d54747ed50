// The part-properties dialog of the tee connection run as a planner clicks it: a new tee of
// the pipe's parts set with the pipe's size and insulation, the panes it opens with, Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AcDbObjectPointer.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogs.h"
#include "catalogue_fixture.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPipePropExpDlg.h"
#include "nvkTeeConnection.h"
#include "nvkTeePartProperties.h"
#include "nvkTubeplanSettings.h"

namespace {

// A settings folder of the test's own: values other sessions saved must not steer it.
void ownSettingsFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tpteeXXXXXX").string();
    ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
    NORVAKVARS::resetSession();
}

class TeeDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ownSettingsFolder();
        NORVAKVARS* vars = GetNorvakVarsPtr();
        nvkTubeplanInitConfigVars(vars);
        nvkTubeplanInitDrawingVars(vars);
        nvkTubeplanInitDialogVars(vars);
        registerTubeplanDialogResources(nullptr);
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        teeTable = drawing.table(setId, L"RWB_TSTUECK");
        // Listed before the pipe's insulation: a dialog not told the pipe's would take it.
        rubber = nvkIsoManager::createNewIsoDictRec(L"Kautschuk");
        mineralWool = nvkIsoManager::createNewIsoDictRec(L"MW");
        for (AcDbObjectId id : {rubber, mineralWool}) {
            AcDbObjectPointer<nvkIsoDictRec> record(id, AcDb::kForWrite);
            record->setLangBezeichnung(id == rubber ? L"Kautschuk" : L"Mineralwolle");
        }
        request.dn = 100;
        request.pressure = 6;
        request.partsSet = setId;
        request.bezug = 4;
        request.isoA = request.isoE = 40;
        request.isoT = 20;
        request.branchDn = 80;
        request.isoRecord = mineralWool;
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
    }
    ConstructionDrawing drawing;
    AcDbObjectId setId, teeTable, rubber, mineralWool;
    nvkTeeDialogRequest request;
};

}  // namespace

TEST_F(TeeDialogTest, OkGivesATeeOfThePipesSizeWithThePipesInsulationAndOpensTheTeePanes)
{
    nvkDialogs::queueAction(L"27260 click IDOK");
    nvkTeeDialogResult result;
    ASSERT_EQ(nvkRunTeePartProperties(request, result), 1);
    AcDbObjectPointer<nvkPartsDataDictRecord> row(result.row, AcDb::kForRead);
    ASSERT_EQ(row.openStatus(), Acad::eOk);
    EXPECT_EQ(row->ownerId(), teeTable);
    EXPECT_DOUBLE_EQ(row->getDimValue(1), 100.0);  // the run takes the pipe's DN
    EXPECT_DOUBLE_EQ(row->getDimValue(2), 100.0);
    EXPECT_DOUBLE_EQ(row->getDimValue(3), 80.0);   // the branch the connection's
    EXPECT_DOUBLE_EQ(result.pressure, 6.0);
    EXPECT_DOUBLE_EQ(result.isoA, 40.0);
    EXPECT_DOUBLE_EQ(result.isoE, 40.0);
    EXPECT_DOUBLE_EQ(result.isoT, 20.0);
    EXPECT_EQ(result.isoRecord, mineralWool);
    // OK keeps the panes as they were shown: execution and insulation open, the others closed.
    const int* open = nvkPipePropExpDlg::paneStates();
    EXPECT_EQ(open[0], 0);
    EXPECT_EQ(open[1], 1);
    EXPECT_EQ(open[2], 1);
    EXPECT_EQ(open[3], 0);
}

TEST_F(TeeDialogTest, CancelGivesNoTee)
{
    nvkDialogs::queueAction(L"27260 click IDCANCEL");
    nvkTeeDialogResult result;
    EXPECT_EQ(nvkRunTeePartProperties(request, result), 0);
    EXPECT_TRUE(result.row.isNull());
}
