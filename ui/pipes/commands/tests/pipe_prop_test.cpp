/*
 * Tests the property command from the picked part to the written values, with the dialog and the
 * neighbour propagation replaced by doubles through global seams. Each test starts with one pipe
 * of pressure 6 and insulation 20 in a fresh drawing; g_dialog decides what the user answers and
 * g_request keeps what the dialog was given. The doubles and the recorders are global, so SetUp
 * resets them and TearDown removes the hooks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "HostInput.h"
#include "NvkBasisBauteilEditing.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkCatalogCmds.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPipeProp.h"
#include "nvkTubeplanServiceSeams.h"

namespace {

AcDbObjectId append(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, entity);
    space->close();
    // Closed here so that the code under test can open the entity itself; the tests go on with the
    // id. If model space cannot be opened, the id returned is null.
    entity->close();
    return id;
}

// The dialog double: records the request, answers as the test says.
std::function<int(const nvkPipePropRequest&, nvkPipePropAnswer&)> g_dialog;
nvkPipePropRequest g_request;
// Without an answer set by the test it cancels, yet the request is still recorded, which shows
// whether the dialog was reached.
int dialogDouble(const nvkPipePropRequest& request, nvkPipePropAnswer& answer)
{
    g_request = request;
    return g_dialog ? g_dialog(request, answer) : IDCANCEL;
}

// Does no work: the first test only compares its address with the callback that was handed on.
int propagateDouble(nvkDbConnectedObject*, int, nvkDbConnectedObject*, int, NvkAnschluss*, AcDbObjectIdArray&,
                    CString&)
{
    return 0;
}

class PipePropTest : public testing::Test {
protected:
    void SetUp() override
    {
        NvkBasisBauteilEditing::reset();
        nvkCatalogCmds::reset();
        g_request = nvkPipePropRequest();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        nvkPipePropDialogSeam() = &dialogDouble;
        tubeplanServiceSeams().propagateToNeighbour = &propagateDouble;
        auto* pipe = new nvkDbRohr();
        // These values differ from the ones the tests answer with, so an unwanted or a missing
        // write shows up.
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setIsostaerke(20.0);
        pipeId = append(drawing.db(), pipe);
    }
    void TearDown() override
    {
        nvkPipePropDialogSeam() = nullptr;
        tubeplanServiceSeams().propagateToNeighbour = nullptr;
        // The lambda may hold references to a finished test's locals, so it must not outlive the
        // test.
        g_dialog = nullptr;
        HostInput::instance().clear();
    }
    double pressure()
    {
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        return pipe->getSystemDruckAt(0);
    }
    ConstructionDrawing drawing;
    AcDbObjectId pipeId;
};

}  // namespace

// The answer changes pressure from 6 to 10 and insulation from 20 to 30 but flags only the
// pressure, so one request with druck set must follow.
TEST_F(PipePropTest, OkWritesThePartAndThenCarriesTheFlaggedChangesToTheNeighbours)
{
    g_dialog = [](const nvkPipePropRequest& request, nvkPipePropAnswer& answer) {
        answer.recordId = request.recordId;
        answer.systemPressure = 10.0;
        answer.unitFactor = 1.0;
        answer.insulation[0] = 30.0;
        answer.modifyFlags[5] = 1;  // pressure
        return IDOK;
    };
    editPipePartProperties(pipeId);
    EXPECT_EQ(g_request.setup, nvkPipePropSetup::kRohr);
    EXPECT_DOUBLE_EQ(g_request.values[0], 20.0) << "the pipe's insulation thickness is passed";
    EXPECT_DOUBLE_EQ(g_request.systemPressure, 6.0);
    EXPECT_DOUBLE_EQ(pressure(), 10.0);
    {
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(pipe->getIsostaerke(), 30.0);
    }
    ASSERT_EQ(NvkBasisBauteilEditing::requests().size(), 1u);
    const NvkBasisBauteilEditing::Request& request = NvkBasisBauteilEditing::requests()[0];
    EXPECT_EQ(request.partId, pipeId);
    EXPECT_EQ(request.flags.druck, 1);
    EXPECT_EQ(request.callback, &propagateDouble);
}

TEST_F(PipePropTest, CancelOrAPartThatCannotBeWrittenLeavesPartAndNeighboursAsTheyAre)
{
    const struct {
        const char* name;
        bool holdOpen;
        int result;
    } cases[] = {{"cancel", false, IDCANCEL}, {"part held open elsewhere", true, IDOK}};
    for (const auto& c : cases) {
        NvkBasisBauteilEditing::reset();
        nvkDbRohr* held = nullptr;
        g_dialog = [&](const nvkPipePropRequest&, nvkPipePropAnswer& answer) {
            answer.systemPressure = 16.0;
            answer.modifyFlags[9] = 1;
            // Opening the part during the dialog makes the later open for write fail, although the
            // user pressed OK.
            if (c.holdOpen) acdbOpenObject(held, pipeId, AcDb::kForWrite);
            return c.result;
        };
        editPipePartProperties(pipeId);
        // Must come before pressure(), which could not open the part for read while it is held for
        // write.
        if (held) held->close();
        EXPECT_DOUBLE_EQ(pressure(), 6.0) << c.name;
        EXPECT_TRUE(NvkBasisBauteilEditing::requests().empty()) << c.name;
    }
}

TEST_F(PipePropTest, CommandOpensTheProductOfAComponentAndRefusesOtherEntities)
{
    auto* component = new nvkDbNetComponent();
    component->setCatalogKuerzel(L"PUMPEN_SUED");
    component->setArtikelNummer(L"UP-25-60");
    append(drawing.db(), component);
    // L is the selection option for the last entity, so each push picks what was appended just
    // before it.
    HostInput::instance().push(L"L");
    cmdPipeProp();
    EXPECT_EQ(nvkCatalogCmds::lastProduct(), L"PUMPEN_SUED/UP-25-60");

    append(drawing.db(), new AcDbLine({0, 0, 0}, {100, 0, 0}));
    HostInput::instance().push(L"L");
    cmdPipeProp();
    const auto boxes = nvkMessageBoxes::records();
    // Two commands ran but only the line raised a box, so the component was accepted silently.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Das gewählte Bauteil kann mit dieser Funktion nicht editiert werden");

    EXPECT_EQ(g_request.setup, nvkPipePropSetup::kNone) << "neither pick reaches the dialog";
}
