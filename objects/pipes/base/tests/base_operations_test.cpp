// Operations of the pipe-part base: cut-out purge with partner renumbering, audit and
// recovery of a lost catalogue row, insulation lookup along a chain, dynamic dimensions,
// the table search for a changed neighbour and the grip hook.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AcDbAuditInfo.h"
#include "CLogger.h"
#include "DwgMemoryFiler.h"
#include "NvkAnschlussBauteilData.h"
#include "HostLog.h"
#include "SolidbaseDbData.h"
#include "nvkBauteildaten.h"
#include "base_test_part.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDynDimSeam.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSetsManager.h"
#include "tubecore_test_support.h"

namespace {

// Reads a current file record carrying the stored names into the part.
void giveStoredNames(BaseTestPart& part, const std::wstring& setName, const std::wstring& tableId)
{
    // The medium-object fields are written from the same part that reads them, so the record puts
    // its own values back and adds just the names. It also leaves the part without cut-outs, so
    // call this before appending any.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    part.nvkDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(11);
    filer.writeInt32(0);
    filer.writeInt32(0);
    filer.writeString(std::wstring());
    filer.writeString(setName);
    filer.writeString(tableId);
    filer.rewind();
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(part.dwgInFields(&filer), Acad::eOk);
}

// Opens an object for the length of a scope and closes it at the end. The tests put it in inner
// blocks because an object still open for write cannot be opened again by the calls that follow.
template <typename T>
struct Opened {
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    // The pointer is already null here, since member initializers run before the constructor body.
    Opened(AcDbObjectId id, AcDb::OpenMode mode) { EXPECT_EQ(acdbOpenObject(object, id, mode), Acad::eOk); }
    ~Opened()
    {
        if (object) object->close();
    }
    T* operator->() const { return object; }
    T* object = nullptr;
};

double firstDn(AcDbObjectId tableId)
{
    Opened<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    std::vector<double> values;
    // Column 1 holds the DN. The first value belongs to the first row, so a part built with it has
    // a row in this table to be found by. An empty column gives 0.0.
    table->getDataArray(1, values);
    return values.empty() ? 0.0 : values.front();
}

}  // namespace

// A free cut-out is purged wherever it lies. An occupied one is purged only when it lies beyond an
// end along the axis, so the one 40 beside the axis stays while those at 1000.5 and -1 go.
TEST(PipeBaseCutOuts, PurgeTestAtTheSegmentEnds)
{
    tubecoreInit();
    struct Case {
        const char* name;
        AcGePoint3d position;
        bool connected;
        int purge;
    };
    const Case cases[] = {
        {"free inside", AcGePoint3d(500, 0, 0), false, 1},
        {"occupied at start", AcGePoint3d(0, 0, 0), true, 0},
        {"occupied at end", AcGePoint3d(1000, 0, 0), true, 0},
        {"occupied beside the axis", AcGePoint3d(500, 40, 0), true, 0},
        {"occupied beyond the end", AcGePoint3d(1000.5, 0, 0), true, 1},
        {"occupied before the start", AcGePoint3d(-1, 0, 0), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart part;
        NvkAnschluss* cut = makeCutOut(c.position);
        // The mark makes the cut-out count as occupied without a partner, so no drawing is needed
        // here.
        cut->setPermanentlyOccupied(c.connected);
        int index = 0;
        part.appendAusschnitt(cut, index);
        EXPECT_EQ(part.hasAusschnitteToPurge(), c.purge);
        part.purgeFreeAusschnitte();
        // Each part has a single cut-out, so 0 or 1 is left, depending on whether it was purged.
        EXPECT_EQ(part.ausschnittAnzahl(), 1 - c.purge);
    }
}

// Purging closes the gaps in the port numbers, so the partners that point at a moved port must be
// given its new number. Partners of a removed port must lose their link.
TEST(PipeBaseCutOuts, PurgeRenumbersKeptAndFreesRemovedPartners)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId pipe = addToModelSpace(db, new BaseTestPart());
    AcDbObjectId branch[4];
    // Branch 2 stays without a link, since port 4 is the free cut-out that gets purged.
    for (int i = 0; i < 4; ++i) branch[i] = addToModelSpace(db, new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 500, 0)));
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        int index = 0;
        part->appendAusschnitt(makeCutOut(AcGePoint3d(200, 0, 0)), index);   // port 2: kept
        part->appendAusschnitt(makeCutOut(AcGePoint3d(1500, 0, 0)), index);  // port 3: beyond the end
        part->appendAusschnitt(makeCutOut(AcGePoint3d(400, 0, 0)), index);   // port 4: free
        part->appendAusschnitt(makeCutOut(AcGePoint3d(600, 0, 0)), index);   // port 5: kept, becomes 3
        EXPECT_EQ(index, 5);
    }
    // The pipe was closed at the end of the block above, because the connection is made by id.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 2, branch[0], 0), Acad::eOk);
    // Port 3 has a partner but lies at 1500, beyond the end at 1000, so it is removed although it
    // is occupied. This is the case in which a partner has to be freed.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 3, branch[1], 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 5, branch[3], 0), Acad::eOk);
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        EXPECT_EQ(part->hasAusschnitteToPurge(), 1);
        part->purgeFreeAusschnitte();
        // Ports 3 and 4 go. Port 2 keeps its number and the cut-out at 600 moves from port 5 to
        // port 3.
        EXPECT_EQ(part->ausschnittAnzahl(), 2);
        EXPECT_EQ(part->hasAusschnitteToPurge(), 0);
        EXPECT_TRUE(part->getAnschluss(3)->getPosition().isEqualTo(AcGePoint3d(600, 0, 0)));
    }
    struct Expect {
        int branch;
        bool connected;
        int port;
    };
    // Branch 0 keeps port 2, branch 1 is freed, and branch 3 follows its cut-out from port 5 to
    // port 3. The -1 is not compared, as a freed port is only checked for being unconnected.
    const Expect expects[] = {{0, true, 2}, {1, false, -1}, {3, true, 3}};
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.branch);
        Opened<nvkDbPipeBaseObject> other(branch[e.branch], AcDb::kForRead);
        const NvkAnschluss* port = other->getAnschluss(0);
        EXPECT_EQ(port->isConnected(), e.connected);
        if (e.connected) {
            EXPECT_EQ(port->getConBauteilId(), pipe);
            EXPECT_EQ(port->getConAnsNr(), e.port);
        }
    }
}

// The purge is all or nothing. If one partner cannot be updated, removing even a free cut-out
// would leave that partner with an outdated port number.
TEST(PipeBaseCutOuts, PurgeChangesNothingWhenAPartnerCannotBeOpened)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId pipe = addToModelSpace(db, new BaseTestPart());
    const AcDbObjectId branch = addToModelSpace(db, new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 500, 0)));
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        int index = 0;
        part->appendAusschnitt(makeCutOut(AcGePoint3d(400, 0, 0)), index);  // free: removed
        part->appendAusschnitt(makeCutOut(AcGePoint3d(600, 0, 0)), index);  // kept, renumbered
    }
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 3, branch, 0), Acad::eOk);
    // This stays open for write until the end of the test, so the purge cannot open the branch to
    // renumber it.
    Opened<nvkDbPipeBaseObject> blocker(branch, AcDb::kForWrite);
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        part->purgeFreeAusschnitte();
        // The free cut-out at 400 also stays, because removing it would move the one at 600 from
        // port 3 to port 2.
        EXPECT_EQ(part->ausschnittAnzahl(), 2);
    }
    // The branch still names port 3, which is still the port of its cut-out, so both sides agree.
    EXPECT_EQ(blocker->getAnschluss(0)->getConAnsNr(), 3);
}

// A branch erased by the host's ERASE keeps its link; the pipe's cut-out still names it. Such a
// partner must not hold back the purge of the pipe's free cut-outs (the part would be reported
// on every save and never purged), and it is renumbered like any other.
TEST(PipeBaseCutOuts, ErasedPartnerDoesNotHoldBackThePurge)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId pipe = addToModelSpace(db, new BaseTestPart());
    const AcDbObjectId erased = addToModelSpace(db, new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 500, 0)));
    const AcDbObjectId kept = addToModelSpace(db, new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 500, 0)));
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        int index = 0;
        part->appendAusschnitt(makeCutOut(AcGePoint3d(400, 0, 0)), index);  // port 2: free, removed
        part->appendAusschnitt(makeCutOut(AcGePoint3d(600, 0, 0)), index);  // port 3: the erased branch
        part->appendAusschnitt(makeCutOut(AcGePoint3d(800, 0, 0)), index);  // port 4: kept, becomes 3
    }
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 3, erased, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 4, kept, 0), Acad::eOk);
    {
        // The erase comes after the connection is made, so the cut-out at port 3 keeps naming a
        // partner that a normal open no longer delivers.
        Opened<AcDbEntity> branch(erased, AcDb::kForWrite);
        ASSERT_EQ(branch->erase(), Acad::eOk);
    }
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        part->purgeFreeAusschnitte();
        // Only the free cut-out is gone. The erased branch's cut-out is kept like an occupied one
        // and moves from port 3 to port 2.
        EXPECT_EQ(part->ausschnittAnzahl(), 2);
        EXPECT_TRUE(part->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(600, 0, 0)));
        EXPECT_TRUE(part->getAnschluss(3)->getPosition().isEqualTo(AcGePoint3d(800, 0, 0)));
    }
    {
        Opened<nvkDbPipeBaseObject> other(kept, AcDb::kForRead);
        EXPECT_EQ(other->getAnschluss(0)->getConBauteilId(), pipe);
        EXPECT_EQ(other->getAnschluss(0)->getConAnsNr(), 3);
    }
    // Brought back, the branch names its own cut-out under the new number.
    nvkDbPipeBaseObject* branch = nullptr;
    // The last argument allows an erased object to be opened. Opened has no such option, so this
    // branch is closed by hand below.
    ASSERT_EQ(acdbOpenObject(branch, erased, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(branch->erase(false), Acad::eOk);
    // The number went from 3 to 2 while the branch was erased. Otherwise it would come back
    // pointing at port 3, which now belongs to the other branch.
    EXPECT_EQ(branch->getAnschluss(0)->getConAnsNr(), 2);
    branch->close();
}

TEST(PipeBaseCutOuts, SavingReportsPartsToPurge)
{
    WorkingDrawing drawing;
    const AcDbObjectId pipe = addToModelSpace(drawing.db(), new BaseTestPart());
    {
        Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForWrite);
        int index = 0;
        part->appendAusschnitt(makeCutOut(AcGePoint3d(400, 0, 0)), index);
    }
    SolidbaseDbData* data = SolidbaseDbData::instance(drawing.db());
    // The list belongs to the drawing and may already name the pipe from the steps above. Emptying
    // it first means that an entry found later comes from the writing.
    data->removeAllModifiedObjectIds();
    Opened<nvkDbPipeBaseObject> part(pipe, AcDb::kForRead);
    DwgMemoryFiler filer(AcDb::kUndoFiler, drawing.db());
    // Open for read is enough, since writing only reports the part and leaves its cut-outs alone.
    // An undo filer triggers the report too.
    ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
    ASSERT_EQ(data->modifiedObjectIds().size(), 1u);
    EXPECT_EQ(data->modifiedObjectIds().front(), pipe);
}

// Each case builds a part with or without a linked row, gives it stored names and audits it in
// report or fix mode. Status, counts and the exact message are compared, so the blanks in the
// messages count as well.
TEST(PipeBaseAudit, StatusesAndMessages)
{
    WorkingDrawing drawing;
    const AcDbObjectId setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    ASSERT_FALSE(setId.isNull());
    const AcDbObjectId tableId = drawing.table(setId, L"KPM_ROHR");
    // Recovery looks for a row of the part's size, so the DN is taken from a row that exists in
    // the table.
    const double dn = firstDn(tableId);
    const std::wstring setName = nvkPartsSetsManager::instance()->partsSetName(setId);
    struct Case {
        const char* name;
        bool linked;
        bool fix;
        std::wstring set;
        std::wstring table;
        double dn;
        Acad::ErrorStatus status;
        std::wstring message;
        int fixes;
    };
    // The position is the middle of the segment from 0 to 1000 on the X axis.
    const std::wstring where = L"nvkDbPipeBaseObject at position 500,0,0: ";
    // With fixing on, stored names lead to an attempt at loading, and a table id alone is enough
    // to find the row. Without either there is nothing to look for and the part is given up. A
    // recovered row and one that is not loadable return the same status, so the fix count tells
    // them apart.
    const Case cases[] = {
        {"row linked", true, true, L"", L"", dn, Acad::eOk, L"", 0},
        {"report with names", false, false, L"S", L"T", dn, Acad::eLeftErrorsUnfixed,
         where + L"material (S/T) is missing ", 0},
        {"report without names", false, false, L"", L"", dn, Acad::eLeftErrorsUnfixed,
         where + L"material is missing ", 0},
        {"fix by names", false, true, setName, L"KPM_ROHR", dn, Acad::eFixedAllErrors,
         where + L"missing material recovered", 1},
        {"fix by table only", false, true, L"", L"KPM_ROHR", dn, Acad::eFixedAllErrors,
         where + L"missing material recovered", 1},
        {"names not loadable", false, true, L"Kein Satz", L"KPM_ROHR", dn, Acad::eFixedAllErrors,
         where + L"material (Kein Satz/KPM_ROHR) is missing -> NOT loadable", 0},
        {"no row of that size", false, true, setName, L"KPM_ROHR", 9999.0, Acad::eFixedAllErrors,
         where + L"material (" + setName + L"/KPM_ROHR) is missing -> NOT loadable", 0},
        {"nothing to go by", false, true, L"", L"", dn, Acad::eNotRecoverable,
         where + L"material is missing  -> NOT recoverable -> DELETED", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart part(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), c.dn);
        // The names must be in place before the audit, which takes them from the part and not from
        // the drawing.
        giveStoredNames(part, c.set, c.table);
        if (c.linked) part.setPartRecId(tableId);
        AcDbAuditInfo info(c.fix);
        EXPECT_EQ(part.audit(&info), c.status);
        EXPECT_EQ(info.numFixes(), c.fixes);
        if (c.linked) {
            EXPECT_EQ(info.numErrors(), 0);
            EXPECT_TRUE(info.messages().empty());
            continue;
        }
        EXPECT_EQ(info.numErrors(), 1);
        ASSERT_EQ(info.messages().size(), 1u);
        EXPECT_EQ(info.messages().front(), c.message);
        // Recovery restores the whole chain of row, table and set. That holds for the case with
        // only a table id as well, where the set has to be found through the table.
        if (c.fixes) {
            EXPECT_FALSE(part.getPartRecId().isNull());
            EXPECT_EQ(part.getPartDictId(), tableId);
            EXPECT_EQ(part.getPartsSetId(), setId);
        }
        // The flag is shared by all parts, so it must be off again after every audit that had to
        // act, whether or not the row was found.
        EXPECT_FALSE(nvkDbPipeBaseObject::isRecoveryRunning());
    }
}

TEST(PipeBaseAudit, LongStoredNamesArePrintedWhole)
{
    // The names come from the drawing file; a message longer than any fixed buffer must
    // still be printed in full.
    struct Case {
        const char* name;
        std::size_t length;
    };
    const Case cases[] = {{"short", 10}, {"fits a kilo", 400}, {"long", 1500}, {"very long", 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names get the full length, so the longest case has 18000 characters of names in a
        // single message.
        const std::wstring set(c.length, L'S');
        const std::wstring table(c.length, L'T');
        BaseTestPart part;
        giveStoredNames(part, set, table);
        AcDbAuditInfo info(false);
        EXPECT_EQ(part.audit(&info), Acad::eLeftErrorsUnfixed);
        // The message must arrive as one entry, not split into pieces.
        ASSERT_EQ(info.messages().size(), 1u);
        EXPECT_EQ(info.messages().front(), L"nvkDbPipeBaseObject at position 500,0,0: material (" + set + L"/" +
                                               table + L") is missing ");
    }
}

// The stored set name is the only link to the catalogue here, so the audit has to load the set
// into the drawing before it can look for the row.
TEST(PipeBaseAudit, RecoveryLoadsTheNamedSetWhenTheDrawingLacksIt)
{
    WorkingDrawing drawing;
    std::wstring setName;
    {
        WorkingDrawing other;
        // The name is copied into a string that outlives this drawing, since the set itself goes
        // with it.
        setName = nvkPartsSetsManager::instance()->partsSetName(other.loadSampleSet(L"KPM_KUPFER_PRESS"));
    }
    // Read the DN of the first row from a scratch drawing's copy of the set.
    double dn = 0.0;
    {
        WorkingDrawing scratch;
        const AcDbObjectId setId = scratch.loadSampleSet(L"KPM_KUPFER_PRESS");
        dn = firstDn(scratch.table(setId, L"KPM_ROHR"));
    }
    // Other drawings have been created and dropped in between, so the one under test is made the
    // working database again before the audit.
    acdbHostApplicationServices()->setWorkingDatabase(drawing.db());
    // If the set were already in the drawing, the audit could succeed without loading anything.
    ASSERT_TRUE(nvkPartsSetsManager::instance()->findPartsSet(setName, drawing.db()).isNull());
    BaseTestPart part(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), dn);
    // The part gets the DN of an existing row, so a failure would point to the loading and not to
    // the size.
    giveStoredNames(part, setName, L"KPM_ROHR");
    AcDbAuditInfo info(true);
    EXPECT_EQ(part.audit(&info), Acad::eFixedAllErrors);
    EXPECT_EQ(info.numFixes(), 1);
    EXPECT_FALSE(nvkPartsSetsManager::instance()->findPartsSet(setName, drawing.db()).isNull());
    EXPECT_FALSE(part.getPartRecId().isNull());
}

TEST(PipeBaseInsulation, LookupPassesThroughPartsWithoutInsulation)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    auto* left = new BaseTestPart(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0));
    left->setTestIso(30.0);
    auto* right = new BaseTestPart(AcGePoint3d(100, 0, 0), AcGePoint3d(1100, 0, 0));
    right->setTestIso(50.0);
    const AcDbObjectId a = addToModelSpace(db, left);
    const AcDbObjectId flange = addToModelSpace(db, new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)));
    const AcDbObjectId b = addToModelSpace(db, right);
    // The chain runs from the left pipe's port 1 through the flange to the right pipe's port 0.
    // Only the two pipes have insulation.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, flange, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(flange, 1, b, 0), Acad::eOk);
    struct Case {
        const char* name;
        AcDbObjectId part;
        int port;
        int answer;
        double thickness;
    };
    // A part without insulation passes the question on through its opposite port. Asked at port 0,
    // the flange goes out by port 1 and finds 50, and asked at port 1 it goes out by port 0 and
    // finds 30. A part with insulation answers without looking further.
    const Case cases[] = {
        {"flange port 0 sees the far side", flange, 0, 1, 50.0},
        {"flange port 1 sees the near side", flange, 1, 1, 30.0},
        {"insulated pipe answers itself", a, 0, 1, 30.0},
        {"other port index has no partner", flange, 2, 0, 0.0},
        {"null part", AcDbObjectId(), 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double thickness = 0.0;
        AcDbObjectId record;
        // The old text shows that a failed lookup clears the description and does not leave the
        // caller's value standing.
        std::wstring description = L"old";
        EXPECT_EQ(nvkDbPipeBaseObject::findIsoDataAmAnschluss(c.part, c.port, thickness, record, description), c.answer);
        if (c.answer) {
            EXPECT_EQ(thickness, c.thickness);
        } else {
            EXPECT_TRUE(description.empty());
        }
    }
}

// Each part is the other's neighbour at both ends, so a search that only follows links would
// circle forever. It has to notice the ring and answer 0, from either port.
TEST(PipeBaseInsulation, ClosedRingWithoutInsulationAnswersZero)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId one = addToModelSpace(db, new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)));
    const AcDbObjectId two = addToModelSpace(db, new BaseTestPart(AcGePoint3d(100, 0, 0), AcGePoint3d(0, 0, 0)));
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(one, 1, two, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(two, 1, one, 0), Acad::eOk);
    double thickness = 0.0;
    AcDbObjectId record;
    std::wstring description;
    EXPECT_EQ(nvkDbPipeBaseObject::findIsoDataAmAnschluss(one, 0, thickness, record, description), 0);
    EXPECT_EQ(nvkDbPipeBaseObject::findIsoDataAmAnschluss(one, 1, thickness, record, description), 0);
}

TEST(PipeBaseDimensions, LegAndLengthDimensions)
{
    tubecoreInit();
    // Half of the last argument, 18 / 2 = 9, is the radius in the offset below.
    BaseTestPart part(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 15.0, 18.0);
    part.setObjZeinh(1.0);
    part.setIsostaerke(1.0);
    const AcGeVector3d view = AcGeVector3d::kZAxis;
    // Port 0's normal is -X: d = X x Z = -Y. Offset = 1 x (1 + 9) = 10.
    struct Case {
        const char* name;
        int which;  // 0..2 legs, 3 length
        AcGeVector3d second;
        bool side;
        bool answer;
        AcGePoint3d first;
        AcGePoint3d last;
    };
    // The sign of the offset depends on both the second vector and the side flag, and turning
    // either one moves the length line from y = -10 to y = +10. For the first leg with both
    // turned, the offset is -10 again but the two points are swapped. A leg runs from a port to
    // the middle at 500.
    const Case cases[] = {
        {"length, correct side, side true", 3, -AcGeVector3d::kYAxis, true, true, AcGePoint3d(0, -10, 0),
         AcGePoint3d(1000, -10, 0)},
        {"length, correct side, side false", 3, -AcGeVector3d::kYAxis, false, true, AcGePoint3d(0, 10, 0),
         AcGePoint3d(1000, 10, 0)},
        {"length, other side, side true", 3, AcGeVector3d::kYAxis, true, true, AcGePoint3d(0, 10, 0),
         AcGePoint3d(1000, 10, 0)},
        {"first leg, correct side", 0, -AcGeVector3d::kYAxis, true, true, AcGePoint3d(0, -10, 0),
         AcGePoint3d(500, -10, 0)},
        {"first leg, other side", 0, AcGeVector3d::kYAxis, false, true, AcGePoint3d(500, -10, 0),
         AcGePoint3d(0, -10, 0)},
        {"third leg needs three ports", 2, -AcGeVector3d::kYAxis, true, false, AcGePoint3d(), AcGePoint3d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer is preset to something that is not null, so a method that clears it before
        // answering false is caught. It is only compared and never followed.
        CNvkAlignedDim* dim = reinterpret_cast<CNvkAlignedDim*>(&part);  // must stay untouched on false
        CNvkAlignedDim* const before = dim;
        bool answer = false;
        switch (c.which) {
        case 0: answer = part.getFirstAxisDimension(dim, view, c.second, true, c.side); break;
        case 1: answer = part.getSecondAxisDimension(dim, view, c.second, true, c.side); break;
        case 2: answer = part.getThirdAxisDimension(dim, view, c.second, true, c.side); break;
        default: answer = part.getLengthDimension(dim, view, c.second, false, c.side); break;
        }
        EXPECT_EQ(answer, c.answer);
        if (!c.answer) {
            EXPECT_EQ(dim, before);
            continue;
        }
        // Ownership is taken only after a true answer. On false the pointer still refers to the
        // local part, which must not be deleted.
        std::unique_ptr<CNvkAlignedDim> owned(dim);
        EXPECT_TRUE(dim->firstPoint().isEqualTo(c.first));
        EXPECT_TRUE(dim->secondPoint().isEqualTo(c.last));
        EXPECT_EQ(dim->secondFlag(), 0);
        // The flag is 0 for the length dimension and 1 for a leg.
        EXPECT_EQ(dim->flag(), c.which == 3 ? 0 : 1);
        EXPECT_FALSE(dim->text().empty());
    }
}

TEST(PipeBaseDimensions, TextHoldsEveryDigitOfTheLength)
{
    // Port positions come from drawing files; a length of any finite size gives its whole
    // number of millimetres as the text.
    tubecoreInit();
    struct Case {
        const char* name;
        double length;
        double unitFactor;
        std::size_t digits;
    };
    // The text is the length divided by the unit factor. In the metre drawing 2.5 / 0.001 = 2500,
    // which has 4 digits. 1e80 has 81 digits, and two to the 500th, about 3.27e150, has 151.
    const Case cases[] = {
        {"one metre", 1000.0, 1.0, 4},
        {"metre drawing", 2.5, 0.001, 4},
        {"beyond a small buffer", 1e80, 1.0, 81},
        {"two to the 500th", std::ldexp(1.0, 500), 1.0, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart part(AcGePoint3d(0, 0, 0), AcGePoint3d(c.length, 0, 0), 15.0, 18.0);
        part.setObjZeinh(c.unitFactor);
        CNvkAlignedDim* dim = nullptr;
        ASSERT_TRUE(part.getLengthDimension(dim, AcGeVector3d::kZAxis, -AcGeVector3d::kYAxis, false, true));
        std::unique_ptr<CNvkAlignedDim> owned(dim);
        EXPECT_EQ(dim->text().size(), c.digits);
        // Only digits are allowed, so an exponent, a sign or a decimal point fails the test even
        // when the number of characters is right.
        EXPECT_EQ(dim->text().find_first_not_of(L"0123456789"), std::wstring::npos);
    }
}

TEST(PipeBaseTakeOver, TableForAChangedNeighbour)
{
    WorkingDrawing drawing;
    const AcDbObjectId setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId tableId = drawing.table(setId, L"KPM_ROHR");
    ASSERT_FALSE(tableId.isNull());
    double maxPressure = 0.0;
    {
        Opened<nvkPartsDataDict> table(tableId, AcDb::kForRead);
        // The highest pressure of the part's own table is read, so the refused case stays above it
        // whatever the catalogue holds.
        maxPressure = table->maxPressure();
    }
    struct Case {
        const char* name;
        int pressureSwitch;
        double otherPressure;
        int answer;
        bool hasMessage;
    };
    // With the switch off, the neighbour's pressure of 0 plays no part. With it on, 6 matches the
    // part's own pressure, and only the value above the maximum is refused with a message.
    const Case cases[] = {
        {"no switch", 0, 0.0, 1, false},
        {"same pressure", 1, 6.0, 1, false},
        {"pressure above every table", 1, maxPressure + 1000.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart part;
        part.setPartsSetId(setId);
        part.setPartDictId(tableId);
        part.setSystemDruckAt(0, 6.0);
        BaseTestPart other;
        other.setPartsSetId(setId);
        other.setPartDictId(tableId);
        NvkAnschlussBauteilData data;
        data.setSystemDruck(c.otherPressure);
        data.setPn(16.0);
        data.setVerbindungsTyp(1);
        connectedObjectModifyFlags flags;
        flags.druck = c.pressureSwitch;
        std::wstring message;
        // Neither start value is a possible result, so the refusal below can only pass if both
        // were written.
        double pressure = -1.0, nominal = -1.0;
        AcDbObjectId result;
        EXPECT_EQ(part.findDataDictForChange(flags, &other, data, message, pressure, nominal, result), c.answer);
        EXPECT_EQ(!message.empty(), c.hasMessage);
        // The part's own table comes back in each case, the refused one included.
        EXPECT_EQ(result, tableId);
        if (c.hasMessage) {
            EXPECT_NE(message.find(L"Druck"), std::wstring::npos);
            // On refusal the pressure handed back is the part's own 6, not the neighbour's, while
            // the nominal pressure is the 16 set in the connection data.
            EXPECT_EQ(pressure, 6.0);
            EXPECT_EQ(nominal, 16.0);
        }
    }
}

TEST(PipeBaseHooks, GripStatusHookInstallsAndRemoves)
{
    struct Calls {
        static void hook(CGripUtil*, const AcDbObjectId&, int) {}
    };
    // The hook is shared by the whole process, so this also requires that no earlier test left one
    // installed.
    EXPECT_EQ(getCentralPipeGripStatusChangedFunc(), nullptr);
    setCentralPipeGripStatusChangedFunc(&Calls::hook);
    EXPECT_EQ(getCentralPipeGripStatusChangedFunc(), &Calls::hook);
    // Removing the hook is part of the test and keeps it from being called by tests that run
    // later.
    removeCentralPipeGripStatusChangedFunc();
    EXPECT_EQ(getCentralPipeGripStatusChangedFunc(), nullptr);
}

TEST(PipeBaseFilingLog, MissingSetNameIsLogged)
{
    tubecoreInit();
    // The logger is shared by all tests, so old records are dropped to keep them from satisfying
    // the checks below.
    CLogger::GetInstance()->ClearRecords();
    BaseTestPart part;
    // The part has neither a parts set nor stored names, so a file record has no set name to
    // write. The write still succeeds and the gap is only logged.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(part.dwgOutFields(&filer), Acad::eOk);
    const auto records = CLogger::GetInstance()->GetRecords();
    ASSERT_FALSE(records.empty());
    // The newest record is the one checked, and the class name in it starts with a capital N,
    // unlike in the audit messages. The search is case-sensitive.
    EXPECT_NE(records.back().find(L"Set name unavailable!"), std::wstring::npos);
    EXPECT_NE(records.back().find(L"NvkDbPipeBaseObject"), std::wstring::npos);
}

namespace {

// A part whose position text the test can choose, so that the printed list can be predicted.
class ListedPart : public BaseTestPart {
public:
    nvkBauteildaten* getBauteilDaten(int requestBits) const override
    {
        // Data is returned only when the text bit is among those requested and a text is set. Any
        // other request gets null, so the caller has to check for it.
        if (!(requestBits & nvkDbBaseObject::kBtTextData) || m_posText.empty()) return nullptr;
        auto* data = new nvkBauteildaten();
        data->setPosText(m_posText);
        return data;
    }
    std::wstring m_posText;
};

}  // namespace

TEST(PipeBaseList, PositionTextLinesAreIndented)
{
    tubecoreInit();
    struct Case {
        const char* name;
        std::wstring posText;
        std::string expected;
    };
    const std::string blanks(18, ' ');
    // Each line gets 18 blanks in front, the line break inside the text is kept as it is, and two
    // line feeds close the output.
    const Case cases[] = {
        {"two lines", L"Rohr DN 15\r\nKupfer", blanks + "Rohr DN 15\r\n" + blanks + "Kupfer\n\n"},
        {"one line", L"Bogen", blanks + "Bogen\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListedPart part;
        part.m_posText = c.posText;
        HostLog::instance().clear();
        part.list();
        const std::string& text = HostLog::instance().text();
        // This must be fatal. With a shorter text the subtraction below would wrap around to a
        // huge position and substr would throw.
        ASSERT_GE(text.size(), c.expected.size());
        // Only the end is compared, because list may print other things about the part first.
        EXPECT_EQ(text.substr(text.size() - c.expected.size()), c.expected);
    }
}

TEST(PipeBaseTakeOver, ChangedPartsSetPicksATableOfTheSameGroup)
{
    WorkingDrawing drawing;
    const AcDbObjectId copper = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId steel = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId copperPipes = drawing.table(copper, L"KPM_ROHR");
    const AcDbObjectId steelPipes = drawing.table(steel, L"RWB_ROHR");
    // The bend table is in the same set but of another group, so a pipe must not take it over.
    const AcDbObjectId steelBends = drawing.table(steel, L"RWB_BOGEN90_3D");
    ASSERT_FALSE(copperPipes.isNull());
    ASSERT_FALSE(steelPipes.isNull());
    ASSERT_FALSE(steelBends.isNull());
    struct Case {
        const char* name;
        int partsSet;
        int dataDict;
        AcDbObjectId expected;
        AcDbObjectId neighbourTable;
    };
    // The part starts on the copper pipe table. The neighbour's table is taken when the table
    // switch is on and the group fits. With only the set switched, or with a neighbour of another
    // group, the new set is searched for a table of the part's own group, so bends as neighbour
    // still give steel pipes.
    const Case cases[] = {
        {"parts set and table: the neighbour's table", 1, 1, steelPipes, steelPipes},
        {"parts set only: the set's table of the group", 1, 0, steelPipes, steelPipes},
        {"table only, other set: the neighbour's table", 0, 1, steelPipes, steelPipes},
        {"nothing switched: own table", 0, 0, copperPipes, steelPipes},
        // The neighbour's table is of another group: the new set's table of the own group, not
        // the old set's table under an answer of success.
        {"parts set and table, neighbour of another group: the set's table of the group", 1, 1, steelPipes,
         steelBends},
        {"parts set only, neighbour of another group: the set's table of the group", 1, 0, steelPipes, steelBends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart part;
        part.setPartsSetId(copper);
        part.setPartDictId(copperPipes);
        part.setSystemDruckAt(0, 6.0);
        BaseTestPart other;
        other.setPartsSetId(steel);
        other.setPartDictId(c.neighbourTable);
        NvkAnschlussBauteilData data;
        // Both sides have a pressure of 6 and the pressure switch stays off, so the choice depends
        // on set and table alone.
        data.setSystemDruck(6.0);
        connectedObjectModifyFlags flags;
        flags.partsSet = c.partsSet;
        flags.dataDict = c.dataDict;
        std::wstring message;
        double pressure = 0.0, nominal = 0.0;
        AcDbObjectId result;
        EXPECT_EQ(part.findDataDictForChange(flags, &other, data, message, pressure, nominal, result), 1);
        EXPECT_TRUE(message.empty());
        EXPECT_EQ(result, c.expected);
        // The pressure was preset to 0, so the 6 shows that it is also filled in on success.
        EXPECT_EQ(pressure, 6.0);
    }
}
