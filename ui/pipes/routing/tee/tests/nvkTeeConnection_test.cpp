// The tee connection: where the tee sits on the pipe, the variant choice, the operation's
// paths with doubles for the services it calls, and a direct variant checked on the drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcEdInput.h"
#include "HostInput.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkBezug.h"
#include "nvkIsoManager.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkTeeConnection.h"
#include "nvkTeePosition.h"
#include "tee_fixture.h"

namespace {

NvkAnschluss port(const AcGePoint3d& at, const AcGeVector3d& normal)
{
    NvkAnschluss p;
    p.setPosition(at);
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d x = n.perpVector().normal();
    p.setCoords(x, n.crossProduct(x));
    return p;
}

void queue(std::initializer_list<const wchar_t*> tokens)
{
    for (const wchar_t* t : tokens) HostInput::instance().push(t);
}

TEST(TeePosition, DirectHitReAimedMissOffsetAndParallelPorts)
{
    const AcGeLineSeg3d axis(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
    struct Case {
        const char* name;
        AcGePoint3d at;
        AcGeVector3d normal;
        bool found, directHit, reAimed;
        AcGePoint3d point;
        AcGeVector3d branch;
    };
    const Case cases[] = {
        {"aims at the axis", {1000, 500, 0}, {0, -1, 0}, true, true, false, {1000, 0, 0}, {0, 1, 0}},
        // 1e-3 off over 5000: an angle far below the tolerance, a gap above the point tolerance.
        {"misses by a tiny angle", {1000, 5000, 0}, {2e-7, -1, 0}, true, true, true, {1000.001, 0, 0}, {0, 1, 0}},
        {"passes above the pipe", {1000, 500, 300}, {0, -1, 0}, true, false, false, {1000, 0, 0}, {0, 0, 1}},
        {"parallel beyond the end", {5000, 500, 0}, {1, 0, 0}, false, false, false, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nvkTeePosition r = nvkFindTeePosition(port(c.at, c.normal), axis, AcGeVector3d::kXAxis);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.directHit, c.directHit);
        EXPECT_EQ(r.reAimed, c.reAimed);
        if (!c.found) continue;
        EXPECT_NEAR(r.point.distanceTo(c.point), 0.0, 1e-3);
        EXPECT_NEAR((r.branch - c.branch).length(), 0.0, 1e-3);
        EXPECT_NEAR(r.normal.dotProduct(AcGeVector3d::kXAxis), 0.0, 1e-9);
    }
}

class TeeConnectionTest : public ::testing::Test, public TeeFixture {};

// Three variants of one line each: which stays after the answers, and which was shown.
TEST_F(TeeConnectionTest, ArrowKeysWrapEnterKeepsEscapeDropsAll)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int chosen;
        std::size_t refusals = 0;  // error lines saying an answer is no choice
    };
    const Case cases[] = {
        {"previous at the first shows the last", {L"PREV", L""}, 2},
        {"next at the last shows the first", {L"NEXT", L"NEXT", L"NEXT", L""}, 0},
        {"Enter keeps the first", {L""}, 0},
        {"Ende keeps the shown one", {L"NEXT", L"ENDE"}, 1},
        {"unknown input changes nothing and is said to be no choice", {L"xyz", L"NEXT", L""}, 1, 1},
        {"Escape", {L"NEXT", kEscapeToken}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcDbObjectIdArray> ids(3);
        for (int j = 0; j < 3; ++j) ids[j].append(addPipe(50, AcGePoint3d(0, 500.0 * (j + 1), 0), AcGePoint3d(100, 500.0 * (j + 1), 0)));
        HostInput::instance().clear();
        for (const wchar_t* a : c.answers) HostInput::instance().push(a);
        HostLog::instance().clear();
        EXPECT_EQ(nvkChooseTeeVariant(ids), c.chosen);
        EXPECT_EQ(HostLog::instance().errors().size(), c.refusals);
        if (c.chosen < 0) continue;
        for (int j = 0; j < 3; ++j) {
            AcDbObjectPointer<AcDbEntity> e(ids[j][0], AcDb::kForRead);
            EXPECT_EQ(e->visibility() == AcDb::kVisible, j == c.chosen) << j;
        }
    }
    // One variant: no prompt at all.
    HostInput::instance().clear();
    HostInput::instance().push(kEscapeToken);
    std::vector<AcDbObjectIdArray> one(1);
    one[0].append(mainPipe);
    EXPECT_EQ(nvkChooseTeeVariant(one), 0);
    EXPECT_EQ(HostInput::instance().queued(), 1u);
}

TEST_F(TeeConnectionTest, DirectVariantIsSetIntoThePipeAndJoinedAllRound)
{
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1500, 0), AcGePoint3d(1000, 600, 0));
    const std::vector<AcDbObjectId> before = liveIds();
    nvk3dBaseConstructData data = portOf(source, 1);
    queue({handleOf(mainPipe).c_str()});
    ASSERT_EQ(insertTStueckConnection(&data, teeServices), 1);
    EXPECT_EQ(dialogsShown(), 1);
    std::vector<AcDbObjectId> inserted;
    for (const AcDbObjectId& id : liveIds())
        if (std::find(before.begin(), before.end(), id) == before.end()) inserted.push_back(id);
    ASSERT_GE(inserted.size(), 2u);  // the tee and the second pipe piece at least
    AcDbObjectId teeId;
    for (const AcDbObjectId& id : inserted) {
        AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
        if (tee.openStatus() != Acad::eOk) continue;
        teeId = id;
        EXPECT_NEAR(tee->axisPoint().distanceTo(AcGePoint3d(1000, 0, 0)), 0.0, 1e-6);
        EXPECT_TRUE(tee->getAnschluss(2)->getNormal().isCodirectionalTo(AcGeVector3d::kYAxis));
    }
    ASSERT_FALSE(teeId.isNull());
    EXPECT_EQ(unjoinedPort({teeId}), "");
    // The source pipe's open end is joined too (its other end stays free).
    AcDbObjectPointer<nvkDbRohr> src(source, AcDb::kForRead);
    EXPECT_TRUE(src->getAnschluss(1)->isConnected());
    src.close();
    // Every part of the variant between tee and source (not the split-off piece of the main
    // pipe, whose far end is the pipe's own free end).
    int chainParts = 0;
    for (const AcDbObjectId& id : inserted) {
        if (id == teeId) continue;
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (std::abs(part->startPoint().y) < 1e-6 && std::abs(part->endPoint().y) < 1e-6) continue;
        part.close();
        ++chainParts;
        EXPECT_EQ(unjoinedPort({id}), "") << "inserted part";
    }
    EXPECT_GE(chainParts, 1);
}

// Takes every bend table (or only the one of that id) out of the pipe's parts set: without any
// the bend variants find none.
void dropBendTables(AcDbObjectId pipeId, const std::wstring& only = L"")
{
    AcDbObjectId setId;
    {
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        setId = pipe->getPartsSetId();
    }
    AcDbObjectIdArray tables;
    {
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        set->getDataDicts(L"Boegen", 0.0, tables);
    }
    for (int i = 0; i < tables.length(); ++i) {
        AcDbObjectPointer<nvkPartsDataDict> table(tables[i], AcDb::kForWrite);
        if (table.openStatus() == Acad::eOk && (only.empty() || table->getStrId() == only)) table->erase();
    }
}

int g_builderCalls = 0;
void horizontalDouble(const AcGeLineSeg3d&, const nvk3dBaseConstructData*, const nvkDbTStueck* tee, nvkVariantList& list,
                      double, int, AcGeVector3d&)
{
    ++g_builderCalls;
    nvkEntityArray v;
    v.append(nvkCloneEntity(tee));
    list.push_back(v);
}
void verticalDouble(const AcGeLineSeg3d&, const nvk3dBaseConstructData*, const nvkDbTStueck*, nvkVariantList&, double, int)
{
    ++g_builderCalls;
}

TEST_F(TeeConnectionTest, PathsOfTheOperation)
{
    // Offset above the pipe: no direct hit and no direct chain, so the bend variants decide.
    // With a data category on the pipe's table the builders' variants come before the bend
    // variants, so there is a choice. With the 45-degree bends alone there is one variant
    // (with the 90-degree bends too a second one, the bend right above the tee).
    struct Case {
        const char* name;
        bool bendTables;
        bool builders;
        std::vector<const wchar_t*> answers;
        int result;
        int tees;  // tees left in the drawing
        bool only45 = false;
    };
    const Case cases[] = {
        {"no bend table: nothing inserted", false, false, {}, 0, 0},
        {"one variant is taken without a question", true, false, {}, 1, 1, true},
        {"Escape erases every variant", true, true, {kEscapeToken}, 1, 0},
        {"Enter after previous keeps the last variant", true, true, {L"PREV", L""}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeeFixture local;  // a fresh drawing per case
        if (!c.bendTables) dropBendTables(local.mainPipe);
        if (c.only45) dropBendTables(local.mainPipe, L"RWB_BOGEN90_3D");
        if (c.builders) {
            AcDbObjectPointer<nvkDbRohr> pipe(local.mainPipe, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(L"1");
        }
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(1000, 1500, 300), AcGePoint3d(1000, 600, 300));
        const std::size_t count = local.liveIds().size();
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        for (const wchar_t* a : c.answers) HostInput::instance().push(a);
        EXPECT_EQ(insertTStueckConnection(&data, teeServices), c.result);
        AcDbObjectId teeId;
        int tees = 0;
        for (const AcDbObjectId& id : local.liveIds()) {
            AcDbObjectPointer<nvkDbTStueck> t(id, AcDb::kForRead);
            if (t.openStatus() != Acad::eOk) continue;
            ++tees;
            teeId = id;
        }
        EXPECT_EQ(tees, c.tees);
        EXPECT_EQ(HostInput::instance().queued(), 0u) << "every answer was asked for";
        if (c.tees == 0) {
            EXPECT_EQ(local.liveIds().size(), count) << "every variant's parts are gone";
        } else {
            EXPECT_EQ(unjoinedPort({teeId}), "") << "the kept variant's tee is joined all round";
        }
    }
}

TEST_F(TeeConnectionTest, BuildersRunOnlyForPipeTablesWithADataCategory)
{
    teeServices.horizontalBranch = &horizontalDouble;
    teeServices.verticalBranch = &verticalDouble;
    for (bool category : {false, true}) {
        SCOPED_TRACE(category ? "with category" : "without");
        TeeFixture local;
        teeServices.horizontalBranch = &horizontalDouble;
        teeServices.verticalBranch = &verticalDouble;
        dropBendTables(local.mainPipe);
        {
            AcDbObjectPointer<nvkDbRohr> pipe(local.mainPipe, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(category ? L"1" : L"");
        }
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(1000, 1500, 300), AcGePoint3d(1000, 600, 300));
        nvk3dBaseConstructData data = local.portOf(source, 1);
        g_builderCalls = 0;
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        // Known and kept: without a bend table the builders' variants are dropped too.
        EXPECT_EQ(insertTStueckConnection(&data, teeServices), 0);
        EXPECT_EQ(g_builderCalls, category ? 2 : 0);
    }
}

TEST_F(TeeConnectionTest, ATeeOnAFallingRunIsTurnedSoItsInletIsNotAboveItsOutlet)
{
    // The main pipe falls from its start by `drop` over 4000; the tee's run ends lie about
    // 2 x 105 apart, so their height difference is about drop x 210 / 4000.
    struct Case {
        const char* name;
        double drop;
        bool turned;
    };
    const Case cases[] = {
        {"level", 0.0, false},
        {"falling 0.9 unit over the tee", 0.9 * 4000.0 / 210.0, false},
        {"falling 2 units over the tee", 2.0 * 4000.0 / 210.0, true},
        {"rising", -2.0 * 4000.0 / 210.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeeFixture local;
        const AcDbObjectId pipe = local.addPipe(100, AcGePoint3d(0, 0, 3000), AcGePoint3d(4000, 0, 3000 - c.drop));
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(2000, 1500, 3300), AcGePoint3d(2000, 600, 3300));
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(pipe));
        HostInput::instance().push(L"");  // the first variant
        EXPECT_EQ(insertTStueckConnection(&data, teeServices), 1);
        double rise = 0.0;
        int tees = 0;
        for (const AcDbObjectId& id : local.liveIds()) {
            AcDbObjectPointer<nvkDbTStueck> t(id, AcDb::kForRead);
            if (t.openStatus() != Acad::eOk) continue;
            ++tees;
            rise = t->getAnschluss(0)->getPosition().z - t->getAnschluss(1)->getPosition().z;
        }
        ASSERT_EQ(tees, 1);
        if (c.turned) EXPECT_LT(rise, -1.0);
        else EXPECT_LE(rise, 1.0);
        EXPECT_EQ(std::abs(rise) > 1.0, std::abs(c.drop) * 210.0 / 4000.0 > 1.0);
    }
}

TEST_F(TeeConnectionTest, FallbackSlidesATeeAndConnectsAutomatically)
{
    // A port parallel to the pipe beyond its end: no tee position at all.
    const AcDbObjectId source = addPipe(100, AcGePoint3d(4500, 500, 0), AcGePoint3d(5000, 500, 0));
    nvk3dBaseConstructData data = portOf(source, 1);
    // The planner slides the tee to a place on the pipe; it is set in there.
    queue({handleOf(mainPipe).c_str(), L"2500,300,0"});
    EXPECT_EQ(insertTStueckConnection(&data, teeServices), 1);
    EXPECT_EQ(autoConnectCalls, 1);
    int tees = 0;
    for (const AcDbObjectId& id : liveIds()) {
        AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
        if (tee.openStatus() != Acad::eOk) continue;
        ++tees;
        EXPECT_NEAR(tee->axisPoint().distanceTo(AcGePoint3d(2500, 0, 0)), 0.0, 1e-6) << "on the pipe's axis";
        EXPECT_TRUE(tee->getAnschluss(0)->isConnected() && tee->getAnschluss(1)->isConnected()) << "set into the pipe";
    }
    EXPECT_EQ(tees, 1);
}

TEST_F(TeeConnectionTest, RefusalsChangeNothing)
{
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1500, 0), AcGePoint3d(1000, 600, 0));
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(1.0);
    bend->setDataWithStartPoint(bend45Row, AcGePoint3d(0, -800, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.785398);
    const AcDbObjectId bendId = addToModelSpace(drawing.db(), bend);
    const std::size_t count = liveIds().size();
    nvk3dBaseConstructData data = portOf(source, 1);
    // A bend is no straight pipe: the message and no dialog.
    queue({handleOf(bendId).c_str()});
    EXPECT_EQ(insertTStueckConnection(&data, teeServices), 0);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"T-Stücke können nur in starre Rohrleitungen eingefügt werden.");
    EXPECT_EQ(dialogsShown(), 0);
    // Escape at the pick, and no construct data at all.
    queue({kEscapeToken});
    EXPECT_EQ(insertTStueckConnection(&data, teeServices), 0);
    EXPECT_EQ(insertTStueckConnection(nullptr, teeServices), 0);
    EXPECT_EQ(liveIds().size(), count);
}

// The dialog is set up from the pipe (size, pressure, parts set, insulation) and the source's
// thickness at its port; Cancel there ends the operation with the drawing unchanged.
TEST_F(TeeConnectionTest, TheDialogIsAskedWithThePipesValuesAndCancelChangesNothing)
{
    const AcDbObjectId wool = nvkIsoManager::createNewIsoDictRec(L"MW");
    dropBendTables(mainPipe, L"RWB_BOGEN90_3D");  // one variant: no choice to answer
    {
        AcDbObjectPointer<nvkDbRohr> pipe(mainPipe, AcDb::kForWrite);
        pipe->setIsostaerke(40.0);
        pipe->setIsoDictRecId(wool);
    }
    const AcDbObjectId source = addPipe(80, AcGePoint3d(1000, 1500, 300), AcGePoint3d(1000, 600, 300));
    {
        AcDbObjectPointer<nvkDbRohr> pipe(source, AcDb::kForWrite);
        pipe->setIsostaerke(25.0);
    }
    const std::size_t count = liveIds().size();
    answerDialogWith(L"27260 click IDCANCEL");
    nvk3dBaseConstructData data = portOf(source, 1);
    {
        AcDbObjectPointer<nvkDbRohr> pipe(mainPipe, AcDb::kForRead);
        const nvkTeeDialogRequest request = nvkTeeDialogRequestFor(*pipe.object(), data);
        EXPECT_DOUBLE_EQ(request.dn, 100.0);
        EXPECT_DOUBLE_EQ(request.pressure, 6.0);
        EXPECT_EQ(request.partsSet, setId);
        EXPECT_EQ(request.isoRecord, wool);
        EXPECT_DOUBLE_EQ(request.isoA, 40.0);
        EXPECT_DOUBLE_EQ(request.isoE, 40.0);
        EXPECT_DOUBLE_EQ(request.isoT, 25.0);
        EXPECT_DOUBLE_EQ(request.branchDn, 80.0);
    }
    queue({handleOf(mainPipe).c_str()});
    EXPECT_EQ(insertTStueckConnection(&data, teeServices), 0);
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(liveIds().size(), count);
}

// The pipe is picked as a planner clicks it: a point on its drawing takes it, a point beside
// everything takes nothing (no dialog).
TEST_F(TeeConnectionTest, ThePipeIsPickedByAPointOnIt)
{
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1500, 300), AcGePoint3d(1000, 600, 300));
    answerDialogWith(L"27260 click IDCANCEL");
    nvk3dBaseConstructData data = portOf(source, 1);
    queue({L"3000,20,0"});
    EXPECT_EQ(insertTStueckConnection(&data, teeServices), 0);
    EXPECT_EQ(dialogsShown(), 1);
    queue({L"3000,400,0"});
    EXPECT_EQ(insertTStueckConnection(&data, teeServices), 0);
    EXPECT_EQ(dialogsShown(), 1);
}

}  // namespace

namespace {

// The drawing's parts as UNDO must give them back: class, every port's place and the part and
// port it names (by handle), one sorted line per live part.
std::vector<std::string> partsAndLinks(AcDbDatabase* db)
{
    std::vector<std::string> lines;
    for (AcDbObjectId id : db->allObjectIds()) {
        nvkDbConnectedObject* part = nullptr;
        if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        std::ostringstream line;
        line << std::fixed << std::setprecision(3);
        const std::wstring handle = id.handle().text();
        line << std::string(handle.begin(), handle.end());
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* p = part->getAnschluss(i);
            if (!p) continue;
            const AcGePoint3d at = p->getPosition();
            line << " [" << i << " " << at.x << "," << at.y << "," << at.z;
            if (p->isConnected()) {
                const std::wstring partner = p->getConBauteilId().handle().text();
                line << " -> " << std::string(partner.begin(), partner.end()) << "#" << p->getConAnsNr();
            }
            line << "]";
        }
        part->close();
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

// One UNDO after the tee connection gives back the drawing as before it, the links of the pipe
// and of the source included, whichever way the choice went.
TEST_F(TeeConnectionTest, UndoGivesBackThePipeTheSourceAndTheirLinks)
{
    struct Case {
        const char* name;
        AcGePoint3d from, to;
        bool builders;
        std::vector<const wchar_t*> answers;
    };
    const Case cases[] = {
        {"direct variant", {1000, 1500, 0}, {1000, 600, 0}, false, {}},
        {"one of several, the second chosen", {1000, 1500, 300}, {1000, 600, 300}, true, {L"NEXT", L"ENDE"}},
        {"several, escaped", {1000, 1500, 300}, {1000, 600, 300}, true, {kEscapeToken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeeFixture local;
        if (c.builders) {
            AcDbObjectPointer<nvkDbRohr> pipe(local.mainPipe, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(L"1");
        }
        // The main pipe joined at its far end, and the source joined at its far end, so the
        // links that UNDO must give back are there on both.
        const AcDbObjectId beyond = local.addPipe(100, AcGePoint3d(4000, 0, 0), AcGePoint3d(5000, 0, 0));
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(local.mainPipe, 1, beyond, 0), Acad::eOk);
        const AcDbObjectId source = local.addPipe(100, c.from, c.to);
        const AcDbObjectId feed = local.addPipe(100, c.from + AcGeVector3d(0, 800, 0), c.from);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(feed, 1, source, 0), Acad::eOk);
        AcDbDatabase* db = local.drawing.db();
        const std::vector<std::string> before = partsAndLinks(db);
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        for (const wchar_t* a : c.answers) HostInput::instance().push(a);
        db->beginUndoGroup();
        EXPECT_EQ(insertTStueckConnection(&data, local.teeServices), 1);
        db->endUndoGroup();
        if (c.answers.empty() || c.answers.back() != kEscapeToken)
            EXPECT_NE(partsAndLinks(db), before) << "the connection was made";
        ASSERT_TRUE(db->undoLastGroup());
        EXPECT_EQ(partsAndLinks(db), before);
    }
}

// The new parts take the source's insulation after they were placed: their reference edges lie
// on the insulation they got, as a copy of each made afresh from its stored data has them.
TEST_F(TeeConnectionTest, NewPartsLayTheirReferenceEdgesOnTheInsulationTheyGet)
{
    const AcDbObjectId wool = nvkIsoManager::createNewIsoDictRec(L"MW");
    dropBendTables(mainPipe, L"RWB_BOGEN90_3D");  // one variant: no choice to answer
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1500, 300), AcGePoint3d(1000, 600, 300));
    {
        AcDbObjectPointer<nvkDbRohr> pipe(source, AcDb::kForWrite);
        pipe->setBezugAt(0, kBezugUntenMitte);
        pipe->setIsostaerke(60.0);
        pipe->setIsoDictRecId(wool);
    }
    const std::vector<AcDbObjectId> before = liveIds();
    nvk3dBaseConstructData data = portOf(source, 1);
    queue({handleOf(mainPipe).c_str()});
    ASSERT_EQ(insertTStueckConnection(&data, teeServices), 1);
    int checked = 0;
    for (const AcDbObjectId& id : liveIds()) {
        if (std::find(before.begin(), before.end(), id) != before.end()) continue;
        AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) continue;
        std::unique_ptr<nvkDbPipeBaseObject> fresh(nvkDbPipeBaseObject::cast(part->clone()));
        ASSERT_TRUE(fresh);
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            SCOPED_TRACE(std::string(part->isA()->name(), part->isA()->name() + wcslen(part->isA()->name())) +
                         " port " + std::to_string(i) + " type " + std::to_string(part->getBezugTypeAt(i)));
            EXPECT_TRUE(part->bezugOffsetAt(i).isEqualTo(fresh->bezugOffsetAt(i)));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The pipe picked is the source's own part: a tee cannot join a pipe to itself.
TEST_F(TeeConnectionTest, ThePipeOfTheSourceItselfIsNoTarget)
{
    for (int port : {0, 1}) {
        SCOPED_TRACE(port);
        TeeFixture local;
        AcDbDatabase* db = local.drawing.db();
        const std::vector<std::string> before = partsAndLinks(db);
        nvk3dBaseConstructData data = local.portOf(local.mainPipe, port);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        HostInput::instance().push(L"");
        const int result = insertTStueckConnection(&data, local.teeServices);
        HostLog::instance().clear();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(partsAndLinks(db), before);
        EXPECT_EQ(TeeFixture::autoConnectCalls, 0);
    }
}

// A source connection that is joined already keeps its joint: whatever the connection leaves
// behind, every link names a part that names it back at the same place.
TEST_F(TeeConnectionTest, AJoinedSourceConnectionLeavesNoOneWayLink)
{
    TeeFixture local;
    const AcDbObjectId source = local.addPipe(100, AcGePoint3d(1000, 1500, 0), AcGePoint3d(1000, 600, 0));
    const AcDbObjectId other = local.addPipe(100, AcGePoint3d(1000, 600, 0), AcGePoint3d(1000, 300, 0));
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(source, 1, other, 0), Acad::eOk);
    nvk3dBaseConstructData data = local.portOf(source, 1);
    HostInput::instance().clear();
    HostInput::instance().push(handleOf(local.mainPipe));
    HostInput::instance().push(L"");
    insertTStueckConnection(&data, local.teeServices);
    int links = 0;
    for (AcDbObjectId id : local.liveIds()) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* p = part->getAnschluss(i);
            if (!p || !p->isConnected()) continue;
            ++links;
            SCOPED_TRACE(std::string(part->isA()->name(), part->isA()->name() + wcslen(part->isA()->name())) +
                         " port " + std::to_string(i));
            AcDbObjectPointer<nvkDbConnectedObject> partner(p->getConBauteilId(), AcDb::kForRead);
            ASSERT_EQ(partner.openStatus(), Acad::eOk) << "names a part that is gone";
            const NvkAnschluss* back = partner->getAnschluss(p->getConAnsNr());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getConBauteilId(), id) << "one way";
            EXPECT_EQ(back->getConAnsNr(), i) << "one way";
            EXPECT_NEAR(back->getPosition().distanceTo(p->getPosition()), 0.0, 1e-3) << "apart";
        }
    }
    EXPECT_GT(links, 0);
}

// A riser as the pipe (its slope is 1) with the builders on: whatever variant is taken, every
// part lies where the drawing can hold it and every link joins two ports at one place.
TEST_F(TeeConnectionTest, ARiserAsThePipeGivesOnlySoundParts)
{
    for (const wchar_t* answer : {L"", L"NEXT", kEscapeToken}) {
        SCOPED_TRACE(std::string(answer, answer + wcslen(answer)));
        TeeFixture local;
        const AcDbObjectId riser = local.addPipe(100, AcGePoint3d(3000, 3000, 0), AcGePoint3d(3000, 3000, 4000));
        {
            AcDbObjectPointer<nvkDbRohr> pipe(riser, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(L"1");
        }
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(1000, 1500, 2300), AcGePoint3d(1800, 1500, 2300));
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(riser));
        HostInput::instance().push(answer);
        HostInput::instance().push(L"");
        insertTStueckConnection(&data, local.teeServices);
        HostInput::instance().clear();
        for (AcDbObjectId id : local.liveIds()) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk) continue;
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                const NvkAnschluss* p = part->getAnschluss(i);
                const AcGePoint3d at = p->getPosition();
                EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
                EXPECT_LT(at.distanceTo(AcGePoint3d(2000, 2000, 2000)), 20000.0);
                if (!p->isConnected()) continue;
                AcDbObjectPointer<nvkDbConnectedObject> partner(p->getConBauteilId(), AcDb::kForRead);
                ASSERT_EQ(partner.openStatus(), Acad::eOk);
                const NvkAnschluss* back = partner->getAnschluss(p->getConAnsNr());
                ASSERT_NE(back, nullptr);
                EXPECT_EQ(back->getConBauteilId(), id);
                EXPECT_NEAR(back->getPosition().distanceTo(at), 0.0, 1e-3);
            }
        }
    }
}

namespace {

// Every part's ports with their reference offsets, as the drawing's reader will see them.
std::vector<std::string> portsAndEdges(AcDbDatabase* db)
{
    std::vector<std::string> lines;
    for (AcDbObjectId id : db->allObjectIds()) {
        nvkDbPipeBaseObject* part = nullptr;
        if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        const std::wstring handle = id.handle().text();
        std::ostringstream line;
        line << std::fixed << std::setprecision(3) << std::string(handle.begin(), handle.end());
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const AcGePoint3d at = part->getAnschluss(i)->getPosition();
            const AcGeVector3d edge = part->bezugOffsetAt(i);
            line << " [" << at.x + 0.0 << "," << at.y + 0.0 << "," << at.z + 0.0 << " edge " << edge.x + 0.0 << ","
                 << edge.y + 0.0 << "," << edge.z + 0.0 << "]";
        }
        part->close();
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

// What the tee connection leaves reads back the same from the saved drawing: places and
// reference edges of every part.
TEST_F(TeeConnectionTest, TheConnectionReadsBackAsItWasLeft)
{
    const AcDbObjectId wool = nvkIsoManager::createNewIsoDictRec(L"MW");
    dropBendTables(mainPipe, L"RWB_BOGEN90_3D");  // one variant: no choice to answer
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1500, 300), AcGePoint3d(1000, 600, 300));
    {
        AcDbObjectPointer<nvkDbRohr> pipe(source, AcDb::kForWrite);
        pipe->setIsostaerke(60.0);
        pipe->setBezugAt(0, kBezugUntenMitte);  // laid on the thickness above
        pipe->setIsoDictRecId(wool);
    }
    nvk3dBaseConstructData data = portOf(source, 1);
    queue({handleOf(mainPipe).c_str()});
    ASSERT_EQ(insertTStueckConnection(&data, teeServices), 1);
    const std::vector<std::string> left = portsAndEdges(drawing.db());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tee_reopen_" + std::to_string(::getpid()) + ".dwg");
    ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    {
        auto reopened = std::make_unique<AcDbDatabase>(false, true);
        ASSERT_EQ(reopened->readDwgFile(file.wstring().c_str()), Acad::eOk);
        EXPECT_EQ(portsAndEdges(reopened.get()), left);
    }
    std::filesystem::remove(file);
}

namespace {

// How many variants the last operation offered (1 when it asked no question).
int variantsOffered()
{
    const std::string& log = HostLog::instance().text();
    const std::string mark = "Verbindungs-Variante 1 von ";
    const std::size_t at = log.rfind(mark);
    return at == std::string::npos ? 1 : std::atoi(log.c_str() + at + mark.size());
}

}  // namespace

// The bend variants alone (the pipe's table has no data category): the first, a middle and the
// last variant chosen each leave their parts joined all round, read back the same from the saved
// drawing, and one UNDO gives back the drawing as before, its links on both sides (also the
// pipe lengthened under a tee beyond its free end). Also with the pipe and the source mirrored
// across the pipe's vertical plane, and with bends at the port joined by routing.
TEST_F(TeeConnectionTest, EveryBendVariantChosenIsJoinedReadBackAndUndone)
{
    struct Case {
        const char* name;
        AcGePoint3d from, to;  // the source pipe; its end is the port
        bool mirrored;
    };
    const Case cases[] = {
        {"port above the pipe, facing down", {1000, 1500, 1300}, {1000, 1500, 300}, false},
        {"the same, mirrored", {1000, 1500, 1300}, {1000, 1500, 300}, true},
        {"port above, near the pipe's end", {3950, 1500, 1800}, {3950, 1500, 800}, false},
        {"port beside the pipe and above it, facing away", {1000, 1500, 300}, {1000, 2500, 300}, false},
        {"port beside, near the pipe's end, facing along it", {3500, 1500, 300}, {3950, 1500, 300}, false},
        {"the same, mirrored", {3500, 1500, 300}, {3950, 1500, 300}, true},
    };
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tee_bends_" + std::to_string(::getpid()) + ".dwg");
    for (const Case& c : cases) {
        // The first variant, then (once their number is known) one from the middle and the last.
        int count = 0;
        std::vector<int> chosen = {0};
        for (std::size_t at = 0; at < chosen.size(); ++at) {
            const int k = chosen[at];
            SCOPED_TRACE(std::string(c.name) + ", variant " + std::to_string(k + 1));
            TeeFixture local;
            AcDbObjectId source = local.addPipe(100, c.from, c.to);
            if (c.mirrored) {
                for (AcDbObjectId id : {local.mainPipe, source}) {
                    AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForWrite);
                    ASSERT_EQ(pipe->transformBy(mirror), Acad::eOk);
                }
            }
            AcDbDatabase* db = local.drawing.db();
            const std::vector<AcDbObjectId> beforeIds = local.liveIds();
            const std::vector<std::string> before = partsAndLinks(db);
            nvk3dBaseConstructData data = local.portOf(source, 1);
            HostLog::instance().clear();
            HostInput::instance().clear();
            HostInput::instance().push(handleOf(local.mainPipe));
            for (int n = 0; n < k; ++n) HostInput::instance().push(L"NEXT");
            HostInput::instance().push(L"ENDE");
            db->beginUndoGroup();
            const int result = insertTStueckConnection(&data, local.teeServices);
            db->endUndoGroup();
            ASSERT_EQ(result, 1) << "a variant was offered";
            if (k == 0) {
                count = variantsOffered();
                for (int more : {count / 2, count - 1})
                    if (more > chosen.back()) chosen.push_back(more);
            }
            HostInput::instance().clear();
            // Every new part is joined all round, but the piece split off the pipe (its far end).
            std::vector<AcDbObjectId> parts;
            for (const AcDbObjectId& id : local.liveIds()) {
                if (std::find(beforeIds.begin(), beforeIds.end(), id) != beforeIds.end()) continue;
                AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
                if (part.openStatus() != Acad::eOk) continue;
                if (nvkDbRohr::cast(part.object()) && std::abs(part->startPoint().y) < 1e-6 &&
                    std::abs(part->startPoint().z) < 1e-6 && std::abs(part->endPoint().y) < 1e-6 &&
                    std::abs(part->endPoint().z) < 1e-6)
                    continue;
                parts.push_back(id);
            }
            EXPECT_FALSE(parts.empty());
            EXPECT_EQ(unjoinedPort(parts), "");
            const std::vector<std::string> left = partsAndLinks(db);
            ASSERT_EQ(db->saveAs(file.wstring().c_str()), Acad::eOk);
            {
                auto reopened = std::make_unique<AcDbDatabase>(false, true);
                ASSERT_EQ(reopened->readDwgFile(file.wstring().c_str()), Acad::eOk);
                EXPECT_EQ(partsAndLinks(reopened.get()), left);
                EXPECT_EQ(portsAndEdges(reopened.get()), portsAndEdges(db));
            }
            ASSERT_TRUE(db->undoLastGroup());
            EXPECT_EQ(partsAndLinks(db), before);
        }
        EXPECT_GE(count, 1) << c.name;
    }
    std::filesystem::remove(file);
}
