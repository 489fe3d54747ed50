#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "AcRx.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "nvkDbRohr.h"
#include "nvkPipeConstruct.h"
#include "nvkPipeJigSeams.h"
#include "nvkPipeNextItem.h"
#include "nvkPipeBaseJigger.h"
#include "nvkTubeplanModule.h"

namespace {

// Tubecore's own entry point: both modules export one, so it is looked up in Tubecore.
void initTubecore()
{
    static bool done = false;
    if (done) return;
    void* module = dlopen("Tubecore.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*)>(dlsym(module, "acrxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    entry(AcRx::kInitAppMsg, nullptr);
    done = true;
}

struct TubecoreFirst {
    TubecoreFirst() { initTubecore(); }
};

AcDbObjectId g_row;
int g_startItem = 6;

nvk3dBaseConstructData* freeStart(nvk3dBaseConstructData*)
{
    auto* data = new nvkPipeConstructData();
    data->setBasicData(g_startItem, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
    return data;
}

nvk3dBaseConstructData* throwingStart(nvk3dBaseConstructData*) { throw std::runtime_error("start step"); }

int preparePipe(nvkDbRohr* pipe, nvk3dBaseConstructData* data, std::wstring&, nvk3dBaseConstructData*& newData)
{
    newData = nullptr;
    pipe->setObjZeinh(1.0);
    pipe->setSystemDruckAt(0, 6.0);
    pipe->setSwitchedRecordUsage(0);
    pipe->setDimensions(g_row);
    const AcGePoint3d start = data->connected ? data->connection.getPosition() : data->startPoint;
    return pipe->setGeometry(start, start + AcGeVector3d(100, 0, 0), AcGeVector3d::kZAxis);
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nvkResetPipeConstructSeams();
        nvkResetPipeJigSeams();
        HostInput::instance().clear();
        const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        g_row = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50);
        ASSERT_FALSE(g_row.isNull());
        nvkPipeJigSeams().prepareRohrForStep = &preparePipe;
        vars = std::make_unique<NORVAKVARS>();
        nvkTubeplanVars() = vars.get();
        g_startItem = 6;
    }
    void TearDown() override
    {
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        nvkResetPipeConstructSeams();
        nvkResetPipeJigSeams();
        HostInput::instance().clear();
    }
    int pipes()
    {
        int count = 0;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            nvkDbRohr* pipe = nullptr;
            if (!id.isErased() && acdbOpenObject(pipe, id, AcDb::kForRead) == Acad::eOk) {
                ++count;
                pipe->close();
            }
        }
        return count;
    }
    TubecoreFirst tubecore;
    TestDrawing drawing;
    std::unique_ptr<NORVAKVARS> vars;
};

TEST_F(DriverTest, EveryPartJigIsRegisteredAndMissingOnesAreNot)
{
    nvkPipeConstruct construct;
    construct.initializeJiggerClasses();
    for (int item : {6, 7, 9, 12, 14, 17, 18, 21, 22, 23}) EXPECT_NE(construct.jiggerFactory(item), nullptr) << item;
    for (int item : {25, 26, 27}) EXPECT_EQ(construct.jiggerFactory(item), nullptr) << item;
    EXPECT_EQ(construct.jiggerFactory(12), construct.jiggerFactory(23));
    EXPECT_EQ(construct.jiggerFactory(21), construct.jiggerFactory(22));
}

TEST_F(DriverTest, WithoutTheStartStepNothingIsDrawn)
{
    HostInput::instance().push(L"1000,0");
    cmdStartPiping();
    EXPECT_EQ(pipes(), 0);
}

TEST_F(DriverTest, CancelAtTheFirstPromptDrawsNothing)
{
    nvkPipeConstructSeams().getStartData = &freeStart;
    g_startItem = 1;  // the start step hands back its data unfilled
    cmdStartPiping();
    EXPECT_EQ(pipes(), 0);
    g_startItem = 6;
    HostInput::instance().push(L"*CANCEL*");
    cmdStartPiping();
    EXPECT_EQ(pipes(), 0);
}

TEST_F(DriverTest, APipeFromAFreePointAndUndoOfTheWholePassInOneStep)
{
    nvkPipeConstructSeams().getStartData = &freeStart;
    HostInput::instance().push(L">400,20");
    HostInput::instance().push(L"1000,0");
    cmdStartPiping();  // the bend that follows cannot be prepared yet: the run ends there
    EXPECT_EQ(pipes(), 1);
    EXPECT_EQ(drawing.db()->undoGroupCount(), 1u);
    EXPECT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(pipes(), 0);
}

TEST_F(DriverTest, NextPartMenuAfterAStraightPipe)
{
    auto* pipe = new nvkDbRohr();
    nvkPipeConstructData start;
    start.setBasicData(6, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
    std::wstring keyword;
    nvk3dBaseConstructData* none = nullptr;
    preparePipe(pipe, &start, keyword, none);
    const AcDbObjectId pipeId = nvkAppendToModelSpace(pipe);
    struct Case {
        const wchar_t* answer;
        int item;
    } cases[] = {{L"BOGEN", 7}, {L"SONDER", 17}, {L"KAPPE", 21}, {L"Ende", -1}, {L"", 0}, {L"ROHR-0", 6}, {L"BLINDFLANSCH", 0}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        HostInput::instance().push(c.answer);
        nvkPipeConstructData data;
        data.connectionOwner = pipeId;
        data.constructItem = 5;
        nvkPipeNextItem(&data);
        EXPECT_EQ(data.constructItem, c.item) << std::string(c.answer, c.answer + wcslen(c.answer));
    }
    // After anything but a straight pipe no menu is shown and the item is 0.
    HostInput::instance().clear();
    HostInput::instance().push(L"BOGEN");
    nvkPipeConstructData data;
    data.connectionOwner = drawing.db()->modelSpaceId();
    data.constructItem = 5;
    nvkPipeNextItem(&data);
    EXPECT_EQ(data.constructItem, 0);
    EXPECT_EQ(HostInput::instance().queued(), 1u);
}

TEST_F(DriverTest, RouteSettingsAreResetAfterThePassAlsoWhenItThrows)
{
    nvkPipeConstructSeams().getStartData = &throwingStart;
    vars->make_set(L"TRASSE_GEN", 1, VST_CONFIG);
    vars->make_set(L"TRASSE_DEF", std::wstring(L"0:A:B;150:C:D;"), VST_CONFIG);
    EXPECT_THROW(runTrassePipeConstruct(), std::runtime_error);
    EXPECT_EQ(vars->getInt(L"TRASSE_GEN"), 0);
    EXPECT_EQ(vars->getString(L"TRASSE_DEF"), L"");
    vars->set(L"TRASSE_GEN", 1);
    nvkResetPipeConstructSeams();
    runTrassePipeConstruct();
    EXPECT_EQ(vars->getInt(L"TRASSE_GEN"), 0);
}

}  // namespace
