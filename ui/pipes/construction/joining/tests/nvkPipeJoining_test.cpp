#include <gtest/gtest.h>

#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcRx.h"
#include "DwgMemoryFiler.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "WinMessageBox.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkJigSettings.h"
#include "TubeplanDialogs.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkCatalogueLookup.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeStepServices.h"
#include "nvkPipeJoining.h"
#include "nvkPipePropExpDlg.h"
#include "joining_fixture.h"
#include "nvkFittingSelection.h"
#include "nvkDbNetComponent.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "nvkFrameworkManager.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

namespace {

// The part-properties dialog (27260) answered as a planner clicks it; its dimensions pane is
// 27265 for pipes, 27263 for tees and 27272 for reducers.
void answerPartDialog(std::initializer_list<const wchar_t*> actions)
{
    for (const wchar_t* action : actions) ASSERT_TRUE(nvkDialogs::queueAction(action)) << action;
}

// Whether the dialog came and took every answer queued for it.
bool dialogTookItsAnswers() { return nvkDialogs::pendingActions() == 0; }

class JoiningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tpjoiningXXXXXX").string();
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        NORVAKVARS::resetSession();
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
            const AcDbObjectId caps = drawing.table(setId, L"RWB_KAPPE");
            nvkPartsSet* set = nullptr;
            ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
            set->setLruDictFor(L"Rohre", pipes);
            set->setLruDictFor(L"Boegen", bends);
            set->setLruDictFor(L"Boeden", caps);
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
        registerTubeplanDialogResources(nullptr);
    }
    void TearDown() override
    {
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(home);
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
    // The action choosing the set's concentric reducers in the reducer's dimensions pane.
    std::wstring concentricReducers()
    {
        AcDbObjectPointer<nvkPartsDataDict> table(drawing.table(setId, L"RWB_RED_KONZ"), AcDb::kForRead);
        return L"27272 select 3002 \"" + table->getComboSelText() + L"\"";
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

    TubecoreReady tubecore;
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
        if (c.answer) {
            EXPECT_EQ(nvkMessageBoxes::pendingAnswers(), 0u) << "the question was asked";
        }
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
    // No answer is queued: a dialog would have been cancelled.
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 1) << "size, pressure and row are known from the settings";
    EXPECT_DOUBLE_EQ(pipe->dn(), 50.0);
    EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 16.0);
    EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(100, 200, 0)));
    EXPECT_TRUE((pipe->endPoint() - pipe->startPoint()).isCodirectionalTo(AcGeVector3d::kXAxis));
    // "Eigenschaften..." repeats the step: the dialog comes, and its Cancel ends the step.
    data.repeatCounter = 1;
    answerPartDialog({L"27265 select 3028 \"DN 40\"", L"27260 click IDOK"});
    pipe = std::make_unique<nvkDbRohr>();
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 1);
    EXPECT_TRUE(dialogTookItsAnswers());
    EXPECT_DOUBLE_EQ(pipe->dn(), 40.0);
    // A Cancel through "Bauteilwechsel ..." hands the chosen part kind on as the message.
    HostInput::instance().pushEnter();
    HostInput::instance().push(L"Flansch");
    answerPartDialog({L"27260 click 3", L"27260 click 3"});
    pipe = std::make_unique<nvkDbRohr>();
    EXPECT_EQ(prepareRohrForStep(pipe.get(), &data, 2, message, newData), 0);
    EXPECT_TRUE(dialogTookItsAnswers());
    EXPECT_EQ(message, L"FLANSCH");
    EXPECT_EQ(newData, nullptr);
}

TEST_F(JoiningTest, ALargerPipeChosenInTheDialogStartsBehindTheReducer)
{
    const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    nvkPipeConstructData data;
    continueAt(data, previous, 1, kItemPipe);
    // DN 65 at 10 bar behind the 16-bar DN 50 pipe.
    answerPartDialog({L"27260 click 3015", L"27270 set 3001 10", L"27270 key 3001 TAB", L"27260 click 3023",
                      L"27265 select 3028 \"DN 65\"", L"27260 click IDOK"});
    std::wstring message;
    nvk3dBaseConstructData* newData = nullptr;
    auto pipe = std::make_unique<nvkDbRohr>();
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 2, message, newData), 1);
    std::unique_ptr<nvk3dBaseConstructData> owned(newData);
    ASSERT_NE(newData, nullptr);
    ASSERT_EQ(partsOf<nvkDbUebergang>().size(), 1u);
    const AcDbObjectId reducer = partsOf<nvkDbUebergang>().front();
    EXPECT_EQ(pipe->getSystemDruckAt(0), 10.0);
    {
        // The reducer is the new pipe's: it carries its pressure at both ends.
        AcDbObjectPointer<nvkDbUebergang> part(reducer, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        EXPECT_EQ(part->getSystemDruckAt(0), 10.0);
        EXPECT_EQ(part->getSystemDruckAt(1), 10.0);
    }
    EXPECT_EQ(newData->connectionOwner, reducer);
    EXPECT_DOUBLE_EQ(pipe->dn(), 65.0);
    EXPECT_TRUE(pipe->startPoint().isEqualTo(newData->connection.getPosition()));
    EXPECT_GT(pipe->startPoint().x, 1000.0 + 1.0) << "the reducer lies between the two pipes";
    AcDbEntity* reducerPart = nullptr;
    AcDbEntity* previousPart = nullptr;
    ASSERT_EQ(acdbOpenObject(reducerPart, reducer, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(previousPart, previous, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(reducerPart->layerId(), previousPart->layerId()) << "the new pipe's properties are the previous part's";
    reducerPart->close();
    previousPart->close();
}

TEST_F(JoiningTest, FittingsContinueFromTheConnectionWithItsSizeAndPressure)
{
    struct Case {
        const char* name;
        int item;
        double pipeDn;
        const wchar_t* secondDn;  // chosen in the dialog's dimensions pane (null: no dialog)
        int joining;         // the part's connection joined to the pipe
        double freeDn;       // size at the part's connection the run goes on from (-1: none)
    } cases[] = {
        {"tee with a smaller branch", kItemTee, 80, L"27263 select 3030 \"DN 50\"", 0, 80},
        {"flange by its weld neck, no dialog at 16 bar", kItemFlange, 80, nullptr, 1, 80},
        {"reducer", kItemReducer, 100, L"27272 select 3029 \"DN 80\"", 0, 80},  // concentric, below
        {"cap of the last used class", kItemCap, 50, nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The set has two kinds of reducer: the planner takes the concentric one first.
        if (c.item == kItemReducer) answerPartDialog({concentricReducers().c_str()});
        if (c.secondDn) answerPartDialog({c.secondDn, L"27260 click IDOK"});
        const AcDbObjectId pipe = addPipe(c.pipeDn, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        nvkPipeConstructData data;
        continueAt(data, pipe, 1, c.item);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        std::unique_ptr<nvkDbConnectedObject> part;
        int done = 0;
        if (c.item == kItemTee) {
            nvkDbTStueck* tee = nullptr;
            done = prepareTStueckForStep(tee, joining, &data, message, newData);
            part.reset(tee);
        } else if (c.item == kItemFlange) {
            nvkDbFlansch* flange = nullptr;
            done = prepareFlanschForStep(flange, joining, &data, 1, message, newData);
            part.reset(flange);
        } else if (c.item == kItemReducer) {
            nvkDbUebergang* reducer = nullptr;
            done = prepareUebergangForStep(reducer, joining, &data, message, newData);
            part.reset(reducer);
        } else {
            nvkDbEndbauteil* cap = nullptr;
            done = prepareEndbauteilForStep(cap, &data, 1, message, newData);
            part.reset(cap);
            joining = 0;
        }
        std::unique_ptr<nvk3dBaseConstructData> owned(newData);
        ASSERT_EQ(done, 1);
        EXPECT_EQ(newData, nullptr) << "the part fits the pipe directly";
        EXPECT_TRUE(dialogTookItsAnswers());
        EXPECT_EQ(joining, c.joining);
        const NvkAnschluss* joined = part->getAnschluss(joining);
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
        EXPECT_TRUE(joined->getNormal().isEqualTo(-AcGeVector3d::kXAxis)) << "facing the pipe";
        EXPECT_DOUBLE_EQ(joined->getDn(), c.pipeDn);
        for (int i = 0; i < part->anschlussAnzahl(false); ++i)
            EXPECT_DOUBLE_EQ(part->getAnschluss(i)->getSystemDruck(), 16.0) << "port " << i;
        if (c.freeDn > 0.0) {
            const int next = c.item == kItemTee ? 1 : 1 - joining;
            EXPECT_DOUBLE_EQ(part->getAnschluss(next)->getDn(), c.freeDn);
        }
        if (c.item == kItemTee) {
            EXPECT_DOUBLE_EQ(part->getAnschluss(nvkDbTStueck::kPortT)->getDn(), 50.0);
        }
    }
}

// The fitting selection (30044) answered as a planner picks a product by its type and text.
void chooseFitting(const wchar_t* type, const wchar_t* text, bool reversed = false)
{
    answerPartDialog({(std::wstring(L"30044 select 1065 ") + type).c_str(),
                      (std::wstring(L"30044 select 2056 \"") + text + L"\"").c_str()});
    if (reversed) answerPartDialog({L"30044 check 3142 1"});
    answerPartDialog({L"30044 click IDOK"});
}

TEST_F(JoiningTest, NetworkComponentSitsOnTheRunByItsInstallDirection)
{
    SampleFittingCatalogues catalogues;
    const AcDbObjectId pipe = addPipe(80, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        // The butterfly valve PN16 DN 80 of the sample catalogue: 58 between its connections.
        chooseFitting(L"Absperrklappe", L"Absperrklappe PN16 DN 80", direction == 1);
        nvkPipeConstructData data;
        continueAt(data, pipe, 1, kItemNetComponent);
        nvkDbNetComponent* made = nullptr;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        ASSERT_EQ(prepareNetComponentForStep(made, joining, &data, newData), 1);
        std::unique_ptr<nvkDbNetComponent> component(made);
        std::unique_ptr<nvk3dBaseConstructData> owned(newData);
        EXPECT_TRUE(dialogTookItsAnswers());
        EXPECT_EQ(joining, direction);
        // Where the run reaches the valve: the pipe's end, or the free end of the adapters.
        const AcGePoint3d at = newData ? newData->connection.getPosition() : AcGePoint3d(1000, 0, 0);
        const NvkAnschluss* joined = component->getAnschluss(direction);
        const NvkAnschluss* other = component->getAnschluss(1 - direction);
        ASSERT_NE(joined, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(joined->getPosition().isEqualTo(at));
        EXPECT_TRUE(joined->getNormal().isEqualTo(-AcGeVector3d::kXAxis)) << "facing the pipe";
        EXPECT_TRUE(other->getPosition().isEqualTo(at + AcGeVector3d(58, 0, 0)));
        EXPECT_TRUE(other->getNormal().isEqualTo(AcGeVector3d::kXAxis));
        EXPECT_EQ(component->getArtikelNummer(), L"AK-PN16-DN80");
        EXPECT_EQ(component->getCatalogKuerzel(), L"ARM_NORD");
        EXPECT_EQ(component->getHerstellerName(), L"Armaturenwerk Nord");
        EXPECT_EQ(component->getKurztext(), L"Absperrklappe PN16 DN 80");
        EXPECT_EQ(component->getBauteilGruppenTyp(), 3);
        EXPECT_DOUBLE_EQ(other->getSystemDruck(), 16.0);
    }
}

TEST_F(JoiningTest, NetworkComponentNeedsAConnectionAChoiceAndADrawing)
{
    SampleFittingCatalogues catalogues;
    const AcDbObjectId pipe = addPipe(80, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    struct Case {
        const char* name;
        bool connected;
        // The product chosen in the selection; null: the selection is cancelled.
        const wchar_t* type;
        const wchar_t* text;
    } cases[] = {
        {"free start: no selection", false, nullptr, nullptr},
        {"selection cancelled", true, nullptr, nullptr},
        {"a product without a drawing", true, L"Rohrleitungselement", L"Schnellentlüfter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDialogs::clearActions();
        if (c.connected) {
            if (c.type) chooseFitting(c.type, c.text);
            else answerPartDialog({L"30044 click IDCANCEL"});
        }
        nvkPipeConstructData data;
        if (c.connected) continueAt(data, pipe, 1, kItemNetComponent);
        else data.setBasicData(kItemNetComponent, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
        nvkDbNetComponent* made = nullptr;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        EXPECT_EQ(prepareNetComponentForStep(made, joining, &data, newData), 0);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(newData, nullptr);
        EXPECT_TRUE(dialogTookItsAnswers());
        delete made;
    }
}

TEST_F(JoiningTest, ASlopedPipeStaysInTheVerticalPlaneOfTheRunsLastTurn)
{
    // The last turn of the run lies between a pipe running along u (a little out of the
    // horizontal) and the sloped pipe along d that the step continues; u is perpendicular to
    // d. The new pipe keeps exactly the configured slope and stays perpendicular to the turn's
    // horizontal normal (u without its height).
    const double a = 0.03, k = 0.1, slope = 0.02;
    const AcGeVector3d d(0.0, std::cos(a), std::sin(a));
    const AcGeVector3d u = AcGeVector3d(1.0, -std::sin(a) * k, std::cos(a) * k).normal();
    ASSERT_NEAR(u.dotProduct(d), 0.0, 1e-12);
    const AcGePoint3d corner = AcGePoint3d::kOrigin + u * 1000.0;
    const AcDbObjectId first = addPipe(80, AcGePoint3d(0, 0, 0), corner);
    const AcDbObjectId second = addPipe(80, corner, corner + d * 1000.0);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(first, 1, second, 0), Acad::eOk);
    nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", 1);
    nvkJigSetSetting(L"3DT_GEFAELLE_RICHTUNG", 1);
    nvkJigSetSetting(L"3DT_GEFAELLE_WINKEL", slope);
    nvkPipeConstructData data;
    continueAt(data, second, 1, kItemPipe);
    ASSERT_TRUE(data.heightDirection.isZeroLength());
    std::wstring message;
    nvk3dBaseConstructData* newData = nullptr;
    auto pipe = std::make_unique<nvkDbRohr>();
    ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 1);
    delete newData;
    const AcGeVector3d run = (pipe->endPoint() - pipe->startPoint()).normal();
    const AcGeVector3d turn = AcGeVector3d(u.x, u.y, 0.0).normal();
    EXPECT_NEAR(run.dotProduct(turn), 0.0, 1e-9);
    EXPECT_NEAR(std::asin(run.z), slope, 1e-9);
    EXPECT_GT(run.y, 0.0) << "still running on";
}

TEST_F(JoiningTest, AFlangeOnAPnDependentConnectionIsLookedUpInItsPnRange)
{
    struct Case {
        const char* name;
        bool dependent;
        double minPn, pn;
        // The dialog comes: the 16 bar row does not fit the raised pressure, which the PN 16
        // set does not offer either, so the planner can only cancel.
        bool dialog;
    } cases[] = {
        {"plain connection: the system pressure", false, 25, 40, false},
        {"PN dependent: raised to the smaller of its min PN and PN", true, 25, 40, true},
        {"PN dependent below the system pressure: stays", true, 6, 10, false},
    };
    const AcDbObjectId pipe = addPipe(80, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDialogs::clearActions();
        if (c.dialog) answerPartDialog({L"27260 click IDCANCEL"});
        nvkPipeConstructData data;
        continueAt(data, pipe, 1, kItemFlange);
        data.connection.data().setGeometriePnAbhaengig(c.dependent);
        data.connection.data().setMinPn(c.minPn);
        data.connection.data().setPn(c.pn);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        nvkDbFlansch* flange = nullptr;
        const int done = prepareFlanschForStep(flange, joining, &data, 1, message, newData);
        std::unique_ptr<nvkDbFlansch> made(flange);
        std::unique_ptr<nvk3dBaseConstructData> owned(newData);
        EXPECT_EQ(done, c.dialog ? 0 : 1) << "a dialog not expected would have been cancelled";
        EXPECT_TRUE(dialogTookItsAnswers());
    }
}

TEST_F(JoiningTest, ATeeJoinedByItsBranchAtAnAxisPointTurnsAboutThatPoint)
{
    const AcDbObjectId pipe = addPipe(80, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    for (bool axisPoint : {false, true}) {
        SCOPED_TRACE(axisPoint ? "held at its axis point" : "at its start");
        // Joined by its branch (the third choice of the tee's dimensions pane).
        answerPartDialog({L"27263 check 1069 1", L"27260 click IDOK"});
        nvkPipeConstructData data;
        continueAt(data, pipe, 1, kItemTee, axisPoint);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        nvkDbTStueck* made = nullptr;
        ASSERT_EQ(prepareTStueckForStep(made, joining, &data, message, newData), 1);
        std::unique_ptr<nvkDbTStueck> tee(made);
        std::unique_ptr<nvk3dBaseConstructData> owned(newData);
        // Where the run reaches the tee: the pipe's end, or the free end of the adapters.
        const AcGePoint3d at = newData ? newData->connection.getPosition() : AcGePoint3d(1000, 0, 0);
        EXPECT_EQ(joining, nvkDbTStueck::kPortT);
        const NvkAnschluss* branch = tee->getAnschluss(nvkDbTStueck::kPortT);
        EXPECT_TRUE(branch->getNormal().isEqualTo(-AcGeVector3d::kXAxis)) << "the branch faces the pipe";
        if (axisPoint)
            EXPECT_TRUE(tee->axisPoint().isEqualTo(at)) << "the tee's centre stays at the point";
        else
            EXPECT_TRUE(branch->getPosition().isEqualTo(at));
    }
}

// The "SONDER" step's component is made from the product's catalogue drawing.
TEST(CatalogueNetComponent, IsMadeFromTheProductsCatalogueDrawing)
{
    initTubecoreForTests();
    TestDrawing drawing;
    SampleFittingCatalogues catalogues;
    struct Case {
        const wchar_t* catalogue;
        const wchar_t* product;
        int made;
    };
    const Case cases[] = {
        {L"ARM_NORD", L"AV-F1-PN16-DN50", 1},
        {L"ARM_NORD", L"ENTLUEFTER", 0},  // in the catalogue, but no drawing
        {L"NIRGENDS", L"AV-F1-PN16-DN50", 0},
    };
    for (const Case& k : cases) {
        nvkDbNetComponent* component = nullptr;
        EXPECT_EQ(nvkNewCatalogueNetComponent(component, 1.0, k.catalogue, k.product), k.made) << k.product;
        std::unique_ptr<nvkDbNetComponent> owned(component);
        EXPECT_EQ(component != nullptr, k.made == 1);
        if (!component) continue;
        ASSERT_EQ(component->anschlussAnzahl(), 2);
        EXPECT_TRUE(component->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d::kOrigin));
        EXPECT_NEAR(component->getAnschluss(1)->getPosition().x, 230.0, 1e-9);
    }
}

}  // namespace


namespace {

// A layer of the drawing by name (made when missing).
AcDbObjectId layerOf(AcDbDatabase* db, const std::wstring& name)
{
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return id;
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name.c_str());
        table->add(id, record);
        record->close();
    }
    table->close();
    return id;
}

}  // namespace

// A run continued from a part on another component's layer (a valve's, say) goes on on the pipe
// layer of the same storey, plant, trade, plan type and medium; a layer outside the scheme is
// kept.
TEST_F(JoiningTest, APipeAfterAPartOnAnotherComponentsLayerGoesOnThePipeLayer)
{
    nvkFrameworkManager* names = nvkFrameworkManager::instance();
    const std::wstring valves = names->getLayername(L"OG", L"A2", L"H", L"02", L"ARMATUREN", L"VL");
    struct Case {
        std::wstring ownerLayer;
        std::wstring expected;
    } cases[] = {{valves, names->getLayername(L"OG", L"A2", L"H", L"02", L"ROHRE", L"VL")}, {L"Bestand", L"Bestand"}};
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ownerLayer.begin(), c.ownerLayer.end()));
        const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0));
        y += 5000.0;
        {
            AcDbObjectPointer<nvkDbRohr> part(previous, AcDb::kForWrite);
            part->setLayer(layerOf(drawing.db(), c.ownerLayer));
        }
        nvkPipeConstructData data;
        continueAt(data, previous, 1, kItemPipe);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        auto pipe = std::make_unique<nvkDbRohr>();
        ASSERT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 1);
        delete newData;
        wchar_t* layer = pipe->layer();
        EXPECT_EQ(std::wstring(layer ? layer : L""), c.expected);
        delete[] layer;
    }
}

// A bend continuing a pipe starts at the pipe's end along its direction, its connection 0 facing
// back with the connection's X axis reversed, as a joined pair of connections stands.
TEST_F(JoiningTest, ABendStartsAtThePipesEndWithItsConnectionMirrored)
{
    const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    nvkPipeConstructData data;
    continueAt(data, previous, 1, kItemBend);
    std::wstring message;
    nvk3dBaseConstructData* newData = nullptr;
    auto bend = std::make_unique<nvkDbBogen>();
    ASSERT_EQ(prepareBogenForStep(bend.get(), &data, 0, message, newData, false, 90.0, false), 1);
    EXPECT_EQ(newData, nullptr);
    const NvkAnschluss* own = bend->getAnschluss(0);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->getPosition().isEqualTo(data.connection.getPosition()));
    EXPECT_TRUE(own->getNormal().isEqualTo(-data.connection.getNormal()));
    EXPECT_TRUE(own->getXVec().isEqualTo(-data.connection.getXVec()));
}

// Settings a drawing or a configuration file brought in out of their range (the settings
// command bounds only what is typed) are no known value: a pipe never carries them. An
// insulation thickness out of range brings the dialog (its Cancel prepares nothing); a pressure
// out of range is unknown and taken from the parts set's single suggestion.
TEST_F(JoiningTest, AStartPipeTakesNoSettingOutOfItsRange)
{
    struct Case {
        const wchar_t* key;
        double value;
        bool asks;
    };
    const Case cases[] = {
        {L"3DT_CUR_ISOSTAERKE", 1e300, true},
        {L"3DT_CUR_ISOSTAERKE", -5.0, true},
        {L"3DT_CURRENT_SYS_PN", -5.0, false},
        {L"3DT_CURRENT_SYS_PN", 1e300, false},
        {L"3DT_CURRENT_L1_DATA", -50.0, true},
        {L"3DT_CURRENT_L1_DATA", 1e300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.key) + L" " + std::to_wstring(c.value));
        nvkJigSetSetting(L"3DT_CURRENT_SYS_PN", 16.0);
        nvkJigSetSetting(L"3DT_CUR_ISOSTAERKE", 0.0);
        nvkJigSetSetting(L"3DT_CURRENT_L1_DATA", 50.0);
        nvkJigSetSetting(c.key, c.value);
        nvkPipeConstructData data;
        data.setBasicData(kItemPipe, AcGePoint3d(100, 200, 0), AcGeVector3d(0, 0, 0));
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        auto pipe = std::make_unique<nvkDbRohr>();
        if (c.asks) {
            answerPartDialog({L"27260 click IDCANCEL"});
            EXPECT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 0);
            EXPECT_TRUE(dialogTookItsAnswers()) << "the dialog came";
            nvkDialogs::clearActions();
            answerPartDialog({L"27260 click IDOK"});
            pipe = std::make_unique<nvkDbRohr>();
        }
        // A dialog opened at a size no row has gives no row on OK: the step prepares nothing.
        const int prepared = prepareRohrForStep(pipe.get(), &data, 0, message, newData);
        if (std::wstring(c.key) == L"3DT_CURRENT_L1_DATA") {
            EXPECT_EQ(prepared, 0);
            nvkDialogs::clearActions();
            continue;
        }
        ASSERT_EQ(prepared, 1);
        EXPECT_GE(pipe->isostaerke(), 0.0);
        EXPECT_LE(pipe->isostaerke(), 1000.0);
        EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 16.0);
        nvkDialogs::clearActions();
    }
}

// A stored default bend angle out of its range (none, negative, beyond a half turn, absurd)
// never becomes the angle of a bend, also of a bend whose row takes any angle.
TEST_F(JoiningTest, ABendIgnoresAStoredDefaultAngleOutOfItsRange)
{
    const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    int type = 0;
    {
        AcDbObjectPointer<nvkDbRohr> part(previous, AcDb::kForRead);
        type = part->getAnschluss(1)->getVerbindungsTyp();
    }
    BuiltPartsSet set(setId);
    const AcDbObjectId variable = set.addTable(new nvkDbBogenDataDict(), L"VAR_BOGEN", type, type, 1, 40, 1);
    auto* row = new nvkDbBogenDataDictRecord();
    row->durchmesser = 60.3;
    row->wandstaerke = 2.9;
    row->bogenRadius = 76.0;
    row->winkelVariabel = 1;
    BuiltPartsSet::addRow(variable, row, 50);
    set.setLastUsed(L"Boegen", variable);
    for (double stored : {0.0, -1.0, 10.0, 1e300}) {
        SCOPED_TRACE(stored);
        nvkJigSetSetting(L"3DT_DEFAULT_ANGLE", stored);
        nvkPipeConstructData data;
        continueAt(data, previous, 1, kItemBend);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        auto bend = std::make_unique<nvkDbBogen>();
        answerPartDialog({L"27260 click IDOK"});
        ASSERT_EQ(prepareBogenForStep(bend.get(), &data, 0, message, newData, false, DBL_MAX, false), 1);
        delete newData;
        EXPECT_NEAR(bend->angle(), M_PI / 2.0, 1e-9) << "the declared default";
        nvkDialogs::clearActions();
    }
}

// A previous part whose stored pressure is damaged (not a number, negative, absurd)
// hands on no pressure: the new pipe takes the pressure it would take without one.
TEST_F(JoiningTest, APipeAfterAPartWithADamagedPressureTakesNoneOfIt)
{
    for (double damaged : {std::nan(""), -5.0, 1e300}) {
        SCOPED_TRACE(damaged);
        const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        {
            AcDbObjectPointer<nvkDbRohr> part(previous, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            part->setSystemDruckAt(1, damaged);
        }
        nvkPipeConstructData data;
        continueAt(data, previous, 1, kItemPipe);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        auto pipe = std::make_unique<nvkDbRohr>();
        answerPartDialog({L"27260 click IDOK"});
        if (prepareRohrForStep(pipe.get(), &data, 0, message, newData) == 1) {
            EXPECT_TRUE(std::isfinite(pipe->getSystemDruckAt(0)));
            EXPECT_GT(pipe->getSystemDruckAt(0), 0.0);
            EXPECT_LE(pipe->getSystemDruckAt(0), 1000.0);
        }
        delete newData;
        nvkDialogs::clearActions();
        // A bend there takes the current system pressure instead.
        continueAt(data, previous, 1, kItemBend);
        auto bend = std::make_unique<nvkDbBogen>();
        answerPartDialog({L"27260 click IDOK"});
        if (prepareBogenForStep(bend.get(), &data, 0, message, newData, false, 90.0, false) == 1) {
            delete newData;
            EXPECT_DOUBLE_EQ(bend->getSystemDruckAt(0), 16.0);
        }
        nvkDialogs::clearActions();
    }
}

// A current parts set whose name names no parts set of the drawing gives no row: the dialog
// comes, and its Cancel prepares nothing.
TEST_F(JoiningTest, AStartPipeInAPartsSetThatIsNotThereAsks)
{
    nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", std::wstring(L"Kein solcher Satz"));
    nvkPipeConstructData data;
    data.setBasicData(kItemPipe, AcGePoint3d(100, 200, 0), AcGeVector3d(0, 0, 0));
    std::wstring message;
    nvk3dBaseConstructData* newData = nullptr;
    auto pipe = std::make_unique<nvkDbRohr>();
    answerPartDialog({L"27260 click IDCANCEL"});
    EXPECT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 0);
    EXPECT_TRUE(dialogTookItsAnswers());
    EXPECT_EQ(newData, nullptr);
}

// A previous pipe whose stored insulation thickness is damaged hands none on: the dialog asks
// for the insulation, and the new pipe never carries the damaged thickness.
namespace {

// The pipe as read from a drawing that holds that insulation thickness: the setters refuse
// one outside the insulation range, the pipe's reader takes any within the drawing's bounds.
void readWithThickness(nvkDbRohr* pipe, double thickness)
{
    const double marker = 123.4375;
    ASSERT_EQ(pipe->setIsostaerke(marker), Acad::eOk);
    DwgMemoryFiler filer(AcDb::kFileFiler, pipe->database());
    ASSERT_EQ(pipe->dwgOutFields(&filer), Acad::eOk);
    std::vector<std::uint8_t> bytes = filer.bytes();
    bool replaced = false;
    for (std::size_t i = 0; !replaced && i + sizeof(double) <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], &marker, sizeof(double)) != 0) continue;
        std::memcpy(&bytes[i], &thickness, sizeof(double));
        replaced = true;
    }
    ASSERT_TRUE(replaced);
    filer.setBytes(bytes);
    filer.rewind();
    ASSERT_EQ(pipe->dwgInFields(&filer), Acad::eOk);
    ASSERT_EQ(pipe->isostaerke(), thickness);
}

}  // namespace

TEST_F(JoiningTest, APipeAfterAPartWithADamagedInsulationAsksForIt)
{
    // Below 0 the pipe's reader refuses the record itself; above the insulation range it reads it.
    for (double damaged : {5e9, 2000.0}) {
        SCOPED_TRACE(damaged);
        const AcDbObjectId previous = addPipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        {
            AcDbObjectPointer<nvkDbRohr> part(previous, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            readWithThickness(part.object(), damaged);
        }
        nvkPipeConstructData data;
        continueAt(data, previous, 1, kItemPipe);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        auto pipe = std::make_unique<nvkDbRohr>();
        answerPartDialog({L"27260 click IDCANCEL"});
        EXPECT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), 0);
        EXPECT_TRUE(dialogTookItsAnswers()) << "the dialog came";
        nvkDialogs::clearActions();
        answerPartDialog({L"27260 click IDOK"});
        pipe = std::make_unique<nvkDbRohr>();
        if (prepareRohrForStep(pipe.get(), &data, 0, message, newData) == 1) {
            EXPECT_GE(pipe->isostaerke(), 0.0);
            EXPECT_LE(pipe->isostaerke(), 1000.0);
        }
        delete newData;
        nvkDialogs::clearActions();
    }
}

// A component after a part whose stored pressure is damaged carries none of it: the run's
// pressure is unknown there, as for every other part kind.
TEST_F(JoiningTest, ANetworkComponentAfterAPartWithADamagedPressureTakesNoneOfIt)
{
    SampleFittingCatalogues catalogues;
    for (double damaged : {1e300, -5.0, std::nan("")}) {
        SCOPED_TRACE(damaged);
        nvkDialogs::clearActions();
        const AcDbObjectId previous = addPipe(80, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        {
            AcDbObjectPointer<nvkDbRohr> part(previous, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            part->setSystemDruckAt(1, damaged);
        }
        chooseFitting(L"Absperrklappe", L"Absperrklappe PN16 DN 80");
        nvkPipeConstructData data;
        continueAt(data, previous, 1, kItemNetComponent);
        nvkDbNetComponent* made = nullptr;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        ASSERT_EQ(prepareNetComponentForStep(made, joining, &data, newData), 1);
        std::unique_ptr<nvkDbNetComponent> component(made);
        std::unique_ptr<nvk3dBaseConstructData> owned(newData);
        EXPECT_TRUE(dialogTookItsAnswers());
        for (int i = 0; i < component->anschlussAnzahl(false); ++i) {
            const double pressure = component->getAnschluss(i)->getSystemDruck();
            EXPECT_TRUE(std::isfinite(pressure) && pressure <= 1000.0 && (pressure >= 0.0 || pressure == -1.0))
                << "port " << i << ": " << pressure;
        }
    }
}

// A gasket asks as a flange does: with the pressure unknown at a connection whose parts set is
// known, the dialog opens with its pressure pane expanded.
TEST_F(JoiningTest, AGasketOpensItsPressurePaneAsAFlangeDoes)
{
    const AcDbObjectId previous = addPipe(80, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    {
        AcDbObjectPointer<nvkDbRohr> part(previous, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        part->setSystemDruckAt(1, -1.0);
    }
    for (int item : {kItemFlange, kItemGasket}) {
        SCOPED_TRACE(item);
        nvkDialogs::clearActions();
        nvkPipePropExpDlg::setPaneStates(0, 0, 0, 0);
        answerPartDialog({L"27260 click IDCANCEL"});
        nvkPipeConstructData data;
        continueAt(data, previous, 1, item);
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        int joining = -1;
        if (item == kItemFlange) {
            nvkDbFlansch* flange = nullptr;
            EXPECT_EQ(prepareFlanschForStep(flange, joining, &data, 2, message, newData), 0);
            delete flange;
        } else {
            nvkDbUebergang* gasket = nullptr;
            EXPECT_EQ(prepareFlDichtungForStep(gasket, joining, &data, 2, message), 0);
            delete gasket;
        }
        EXPECT_EQ(newData, nullptr);
        EXPECT_TRUE(dialogTookItsAnswers());
        EXPECT_EQ(nvkPipePropExpDlg::paneStates()[0], 1);
    }
}

TEST_F(JoiningTest, AStraightPipeNeverTakesAHoseRow)
{
    // Whatever step asks for a straight pipe while a hose table is the pipe group's last-used
    // one (a bend or fitting after a hose goes on with a straight pipe): the pipe takes the
    // group's straight table, which becomes the last-used one; with hose tables only there is
    // no straight pipe and the planner is told why.
    const AcDbObjectId steel = drawing.table(setId, L"RWB_ROHR");
    const AcDbObjectId hoses = drawing.table(setId, L"RWB_SCHLAUCH");
    ASSERT_FALSE(hoses.isNull());
    std::wstring steelSubType;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(hoses, AcDb::kForWrite);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        table->setSubTypeString(L"Flexrohre rawData V1");
        AcDbObjectPointer<nvkPartsDataDict> pipes(steel, AcDb::kForRead);
        ASSERT_EQ(pipes.openStatus(), Acad::eOk);
        steelSubType = pipes->subTypeString();
    }
    struct Case {
        const char* name;
        bool straightTable;
        int result;
        bool told;
    } cases[] = {{"a straight table in the group", true, 1, false}, {"hose tables only", false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        {
            AcDbObjectPointer<nvkPartsDataDict> pipes(steel, AcDb::kForWrite);
            ASSERT_EQ(pipes.openStatus(), Acad::eOk);
            pipes->setSubTypeString(c.straightTable ? steelSubType : std::wstring(L"Flexrohre rawData V1"));
            nvkPartsSet* set = nullptr;
            ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
            set->setLruDictFor(L"Rohre", hoses);
            set->close();
        }
        nvkPipeConstructData data;
        data.setBasicData(kItemPipe, AcGePoint3d(100, 200, 0), AcGeVector3d(0, 0, 0));
        std::wstring message;
        nvk3dBaseConstructData* newData = nullptr;
        auto pipe = std::make_unique<nvkDbRohr>();
        // No dialog answer is queued: a dialog would have been cancelled.
        EXPECT_EQ(prepareRohrForStep(pipe.get(), &data, 0, message, newData), c.result);
        AcDbObjectId table;
        if (c.result) {
            AcDbObject* row = nullptr;
            ASSERT_EQ(acdbOpenObject(row, pipe->getPartRecId(), AcDb::kForRead), Acad::eOk);
            table = row->ownerId();
            row->close();
            EXPECT_EQ(table, steel);
            EXPECT_DOUBLE_EQ(pipe->dn(), 50.0);
        }
        bool told = false;
        for (const auto& record : nvkMessageBoxes::records())
            told = told || record.text.find(L"keine Tabelle gerader Rohre") != std::wstring::npos;
        EXPECT_EQ(told, c.told);
        nvkPartsSet* set = nullptr;
        ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(set->getLruDictFor(L"Rohre"), c.straightTable ? steel : hoses);
        set->close();
        delete newData;
    }
    AcDbObjectPointer<nvkPartsDataDict> pipes(steel, AcDb::kForWrite);
    ASSERT_EQ(pipes.openStatus(), Acad::eOk);
    pipes->setSubTypeString(steelSubType);
}
