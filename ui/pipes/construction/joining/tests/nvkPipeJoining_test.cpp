#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cfloat>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcRx.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "WinMessageBox.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkJigSettings.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartsSet.h"
#include "nvkCatalogueLookup.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeJigSeams.h"
#include "nvkPipeJoining.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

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

// What the dialog double was asked and answers.
std::vector<nvkPartPropertiesRequest> g_asked;
double g_answerDn = 0.0;  // 0: keep the preset

int answerDialog(nvkPartPropertiesRequest& request, std::wstring&)
{
    g_asked.push_back(request);
    if (g_answerDn > 0.0) {
        request.dn = g_answerDn;
        request.rowId = nvkLookUpRequestRow(request);
    } else if (request.rowId.isNull()) {
        request.rowId = nvkLookUpRequestRow(request);
    }
    if (request.pressure <= 0.0) request.pressure = 16.0;
    return request.rowId.isNull() ? 0 : 1;
}

class JoiningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tpjoiningXXXXXX").string();
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        NORVAKVARS::resetSession();
        nvkResetPipeJigSeams();
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(setId.isNull());
        {
            // The tables the start-data dialog leaves as the last used ones.
            const AcDbObjectId pipes = drawing.table(setId, L"RWB_ROHR");
            const AcDbObjectId bends = drawing.table(setId, L"RWB_BOGEN90_3D");
            nvkPartsSet* set = nullptr;
            ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
            set->setLruDictFor(L"Rohre", pipes);
            set->setLruDictFor(L"Boegen", bends);
            set->close();
        }
        vars = std::make_unique<NORVAKVARS>();
        nvkTubeplanVars() = vars.get();
        nvkTubeplanInitConfigVars(vars.get());
        nvkTubeplanInitDrawingVars(vars.get());
        nvkTubeplanInitDialogVars(vars.get());
        nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", std::wstring(L"Stahl EN 10220 PN16"));
        nvkJigSetSetting(L"3DT_CURRENT_SYS_PN", 16.0);
        nvkJigSetSetting(L"3DT_CURRENT_L1_DATA", 50.0);
        nvkJoiningAttach();
        g_asked.clear();
        g_answerDn = 0.0;
        nvkPartPropertiesDialogSeam() = &answerDialog;
    }
    void TearDown() override
    {
        nvkPartPropertiesDialogSeam() = &nvkPartPropertiesStandIn;
        nvkJoiningDetach();
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(home);
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
    // A pipe of the sample set in the drawing from a to b.
    AcDbObjectId addPipe(double dn, const AcGePoint3d& a, const AcGePoint3d& b)
    {
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setDimensions(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn));
        pipe->setGeometry(a, b, AcGeVector3d::kZAxis);
        pipe->setSystemDruckAt(0, 16.0);
        pipe->setSystemDruckAt(1, 16.0);
        return addToModelSpace(drawing.db(), pipe);
    }
    // Step data continuing at a port of a part of the drawing.
    void continueAt(nvkPipeConstructData& data, AcDbObjectId part, int port, int item, bool axisPoint = false)
    {
        nvkDbConnectedObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, part, AcDb::kForRead), Acad::eOk);
        data.setBasicData(item, *object->getAnschluss(port), part, port, axisPoint);
        object->close();
    }
    template <class T>
    std::vector<AcDbObjectId> partsOf() const
    {
        std::vector<AcDbObjectId> ids;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            T* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForRead) == Acad::eOk) {
                ids.push_back(id);
                part->close();
            }
        }
        return ids;
    }

    TubecoreFirst tubecore;
    TestDrawing drawing;
    AcDbObjectId setId;
    std::unique_ptr<NORVAKVARS> vars;
    std::string home;
};

// A new pipe of the size, not in the drawing, placed at the step's connection.
nvkDbRohr* newPipe(AcDbObjectId setId, const TestDrawing& drawing, double dn, const nvk3dBaseConstructData& data)
{
    auto* pipe = new nvkDbRohr();
    pipe->setObjZeinh(1.0);
    pipe->setSystemDruckAt(0, 16.0);
    pipe->setDimensions(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn));
    const AcGePoint3d at = data.connection.getPosition();
    pipe->setGeometry(at, at + data.connection.getNormal() * 10.1, AcGeVector3d::kZAxis);
    return pipe;
}

TEST_F(JoiningTest, JoiningToThePreviousPart)
{
    struct Case {
        const char* name;
        double newDn;
        std::vector<int> candidates;
        bool connected;
        int answer;           // message box answer when nothing fits (0: none expected)
        int result;
        int adapters;         // appended by the joining
        bool newData;
    } cases[] = {
        {"no connection: nothing to join", 50, {0, 1}, false, 0, 1, 0, false},
        {"more than four candidates", 50, {0, 1, 0, 1, 0}, true, 0, 0, 0, false},
        {"same size fits directly", 50, {0, 1}, true, 0, 1, 0, false},
        {"a larger size gets the reducer", 65, {0, 1}, true, 0, 1, 1, true},
        {"nothing fits, the user goes on", 50, {0}, true, IDYES, 1, 0, false},
        {"nothing fits, the user stops", 50, {0}, true, IDNO, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        const std::size_t before = partsOf<nvkDbConnectedObject>().size();
        nvkPipeConstructData data;
        if (c.connected) continueAt(data, previous, 1, kItemPipe);
        else data.setBasicData(kItemPipe, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
        std::unique_ptr<nvkDbRohr> pipe(newPipe(setId, drawing, c.newDn, data));
        if (c.answer) {
            // A connection type nothing in the set leads to.
            pipe->getAnschluss(0)->setVerbindungsTyp(8);
            nvkMessageBoxes::pushAnswer(c.answer);
        }
        int joining = -1;
        nvk3dBaseConstructData* newData = reinterpret_cast<nvk3dBaseConstructData*>(1);
        EXPECT_EQ(connectToPreviousPart(joining, newData, 1.0, &data, c.candidates, pipe.get()), c.result);
        std::unique_ptr<nvk3dBaseConstructData> owned(newData);
        EXPECT_EQ(partsOf<nvkDbConnectedObject>().size() - before, static_cast<std::size_t>(c.adapters));
        EXPECT_EQ(newData != nullptr, c.newData);
        if (c.answer) EXPECT_EQ(nvkMessageBoxes::pendingAnswers(), 0u) << "the question was asked";
        if (!newData) continue;
        // The step continues at the reducer's free end; the current step was set by the joining.
        EXPECT_EQ(joining, 0);
        EXPECT_EQ(data.constructItem, kItemSetByJoining);
        EXPECT_EQ(newData->constructItem, kItemPipe);
        ASSERT_EQ(newData->idList3.length(), 1);
        EXPECT_EQ(newData->connectionOwner, newData->idList3[0]);
        EXPECT_DOUBLE_EQ(newData->connection.getDn(), 65.0);
        nvkDbUebergang* reducer = nullptr;
        ASSERT_EQ(acdbOpenObject(reducer, newData->idList3[0], AcDb::kForRead), Acad::eOk);
        const NvkAnschluss* joined = reducer->getAnschluss(1 - newData->connectionIndex);
        EXPECT_EQ(joined->getConBauteilId(), previous);
        EXPECT_TRUE(joined->getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
        EXPECT_FALSE(reducer->getAnschluss(newData->connectionIndex)->isConnected());
        EXPECT_DOUBLE_EQ(reducer->getSystemDruckAt(0), 16.0);
        reducer->close();
    }
}

TEST_F(JoiningTest, PipeFromTheSettingsAndTheDialogWhenAsked)
{
    nvkPipeConstructData data;
    data.setBasicData(kItemPipe, AcGePoint3d(100, 200, 0), AcGeVector3d(0, 0, 0));
    std::wstring message;
    nvk3dBaseConstructData* newData = nullptr;
    auto pipe = std::make_unique<nvkDbRohr>();
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 1);
    EXPECT_TRUE(g_asked.empty()) << "size, pressure and row are known from the settings";
    EXPECT_DOUBLE_EQ(pipe->dn(), 50.0);
    EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 16.0);
    EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(100, 200, 0)));
    EXPECT_TRUE((pipe->endPoint() - pipe->startPoint()).isCodirectionalTo(AcGeVector3d::kXAxis));
    // "Eigenschaften..." repeats the step: the dialog comes, and its Cancel ends the step.
    data.repeatCounter = 1;
    g_answerDn = 40.0;
    pipe = std::make_unique<nvkDbRohr>();
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 1);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0].group, L"Rohre");
    EXPECT_DOUBLE_EQ(g_asked[0].dn, 50.0);
    EXPECT_DOUBLE_EQ(pipe->dn(), 40.0);
    nvkPartPropertiesDialogSeam() = [](nvkPartPropertiesRequest&, std::wstring& text) {
        text = L"abgebrochen";
        return 0;
    };
    pipe = std::make_unique<nvkDbRohr>();
    EXPECT_EQ(prepareRohrForStep(pipe.get(), &data, 2, message, newData), 0);
    EXPECT_EQ(message, L"abgebrochen");
    EXPECT_EQ(newData, nullptr);
}

TEST_F(JoiningTest, ALargerPipeChosenInTheDialogStartsBehindTheReducer)
{
    const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    nvkPipeConstructData data;
    continueAt(data, previous, 1, kItemPipe);
    g_answerDn = 65.0;
    std::wstring message;
    nvk3dBaseConstructData* newData = nullptr;
    auto pipe = std::make_unique<nvkDbRohr>();
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 2, message, newData), 1);
    std::unique_ptr<nvk3dBaseConstructData> owned(newData);
    ASSERT_NE(newData, nullptr);
    ASSERT_EQ(partsOf<nvkDbUebergang>().size(), 1u);
    const AcDbObjectId reducer = partsOf<nvkDbUebergang>().front();
    EXPECT_EQ(newData->connectionOwner, reducer);
    EXPECT_DOUBLE_EQ(pipe->dn(), 65.0);
    EXPECT_TRUE(pipe->startPoint().isEqualTo(newData->connection.getPosition()));
    EXPECT_GT(pipe->startPoint().x, 1000.0 + 1.0) << "the reducer lies between the two pipes";
    AcDbEntity* reducerPart = nullptr;
    AcDbEntity* previousPart = nullptr;
    ASSERT_EQ(acdbOpenObject(reducerPart, reducer, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(previousPart, previous, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(reducerPart->layerId(), previousPart->layerId()) << "adapters take the previous part's properties";
    reducerPart->close();
    previousPart->close();
}

}  // namespace
