// The pipe update against real parts of the sample steel set: a tree that matches the drawing
// loses nothing, a larger DN at a tee rebuilds it with its pipes, symbols become fittings, and a
// tree that does not fit changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDb3dPolyline.h"
#include "AcDbLine.h"
#include "AcDbPolyline.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "CString.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "CNode.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbFlexRohr.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPipeUpdate.h"
#include "pcf_fixture.h"
#include "AcRxClass.h"
#include "acdbRegApp.h"
#include "nvkIsoManager.h"
#include "resbuf.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Connection {
    AcDbObjectId to;
    double dn;
    AcGePoint3d pos;
    std::wstring iso = std::wstring();  // empty: none
    double thicknessM = 0.0;
};

struct TreeItem {
    AcDbObjectId id;
    std::vector<Connection> connections;
};

struct Part {
    std::wstring kind;
    double dn0 = 0, dn1 = 0;
    AcGePoint3d p0, p1;
};

class PipeUpdateTest : public PcfDrawing {
public:
    void SetUp() override
    {
        PcfDrawing::SetUp();
        pipeUpdateChoices() = PipeUpdateChoices();
        if (NORVAKVARS* vars = GetNorvakVarsPtr()) vars->make_set(L"3DT_CURRENT_SYS_PN", 16.0, 2);
        HostInput::instance().clear();
    }

    std::wstring tree(const std::vector<TreeItem>& items, const std::wstring& unknownAt = L"", int unknownIndex = -1)
    {
        std::wstring text = L"[Ergebnis]\n";
        for (std::size_t i = 0; i < items.size(); ++i) {
            text += L"  [ITEM]\n    ID=" + (static_cast<int>(i) == unknownIndex ? unknownAt : handleOf(items[i].id)) + L"\n";
            for (const Connection& c : items[i].connections) {
                text += L"    [CON]\n      DN=" + std::to_wstring(c.dn) + L"\n      CON_ID=" + handleOf(c.to) + L"\n";
                text += L"      ISO_NAME=" + c.iso + L"\n";
                if (!c.iso.empty()) {
                    text += L"      ISO_LAMBDA_W/MK=0.035\n      ISO_THICKNESS_M=" + std::to_wstring(c.thicknessM) + L"\n";
                }
                text += L"      POS=" + std::to_wstring(c.pos.x) + L":" + std::to_wstring(c.pos.y) + L":" +
                        std::to_wstring(c.pos.z) + L"\n    [/CON]\n";
            }
            text += L"  [/ITEM]\n";
        }
        return text + L"[/Ergebnis]\n";
    }

    bool update(const std::wstring& text)
    {
        HostInput::instance().push(L"");  // Enter: every item
        CString tree(text.c_str());
        return updatePipes(tree);
    }

    // Every live pipe part of model space with kind, DNs and end points.
    std::vector<Part> parts()
    {
        std::vector<Part> out;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk) continue;
            Part p;
            p.kind = part->isA()->name();
            p.dn0 = part->getAnschluss(0)->getDn();
            p.p0 = part->getAnschluss(0)->getPosition();
            if (part->anschlussAnzahl(false) > 1) {
                p.dn1 = part->getAnschluss(1)->getDn();
                p.p1 = part->getAnschluss(1)->getPosition();
            }
            out.push_back(p);
        }
        return out;
    }

    // Every port of every live part that lies on a port of another part is joined to it, both ways.
    void expectEveryTouchingPortJoined()
    {
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        std::vector<AcDbObjectId> ids;
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() == Acad::eOk) ids.push_back(id);
        }
        space.close();
        for (const AcDbObjectId& a : ids) {
            AcDbObjectPointer<nvkDbConnectedObject> pa(a, AcDb::kForRead);
            for (int i = 0; i < pa->anschlussAnzahl(false); ++i) {
                const NvkAnschluss* port = pa->getAnschluss(i);
                for (const AcDbObjectId& b : ids) {
                    if (b == a) continue;
                    AcDbObjectPointer<nvkDbConnectedObject> pb(b, AcDb::kForRead);
                    for (int k = 0; k < pb->anschlussAnzahl(false); ++k) {
                        if (!port->getPosition().isEqualTo(pb->getAnschluss(k)->getPosition())) continue;
                        EXPECT_EQ(port->getConBauteilId(), b) << "port " << i << " of a " << pa->isA()->name();
                        EXPECT_EQ(port->getConAnsNr(), k);
                    }
                }
            }
        }
    }

    int countOf(const std::vector<Part>& list, const std::wstring& kind)
    {
        int n = 0;
        for (const Part& p : list) n += p.kind == kind;
        return n;
    }

    // flange C1 - pipe P1 - tee T (branch +Y: pipe P4 - flange C3) - pipe P2 - 90° bend B - pipe P3 -
    // flange C2,
    // all DN 80, joined.
    void buildRun(double runDn = 80, bool reducers = false)
    {
        const AcGeVector3d x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis;
        c1 = endFlange(runDn, {0, 0, 0}, -x);
        p1 = pipe(runDn, {0, 0, 0}, {2000, 0, 0});
        AcGePoint3d at = portAt(p1, 1);
        if (reducers) {
            r1 = reducer(L"RWB_RED_KONZ", {runDn, 80}, at, x);
            at = portAt(r1, 1);
        }
        t = tee(80, at, x, y);
        at = portAt(t, 1);
        if (reducers) {
            r2 = reducer(L"RWB_RED_KONZ", {runDn, 80}, at + x * 1000.0, -x);
            // The reducer is placed from its wide end back to the tee.
            at = portAt(r2, 0);
        }
        p2 = pipe(runDn, at, {5000, 0, 0});
        b = bend(L"RWB_BOGEN90_3D", runDn, portAt(p2, 1), x, y, kPi / 2);
        p3 = pipe(runDn, portAt(b, 1), portAt(b, 1) + y * 2000.0);
        c2 = endFlange(runDn, portAt(p3, 1), y);
        p4 = pipe(80, portAt(t, 2), portAt(t, 2) + y * 1500.0);
        c3 = endFlange(80, portAt(p4, 1), y);
        join(c1, 1, p1, 0);
        if (reducers) {
            join(p1, 1, r1, 0);
            join(r1, 1, t, 0);
            join(t, 1, r2, 1);
            join(r2, 0, p2, 0);
        } else {
            join(p1, 1, t, 0);
            join(t, 1, p2, 0);
        }
        join(p2, 1, b, 0);
        join(b, 1, p3, 0);
        join(p3, 1, c2, 1);
        join(t, 2, p4, 0);
        join(p4, 1, c3, 1);
    }

    // A table of bends cut to any angle from 0.5 to 180 degrees (DN 80), made the set's
    // last-used bend table, so the bend search finds it first.
    void addVariableBends()
    {
        const std::wstring text = L"#PRD 1\n[Set]\n  [DEFAULT]\n  [/DEFAULT]\n  [T]\n    KTEXT=Bogen <ANG>\n"
                                  L"    [DATEN]\n      L1=VB80:80:88.9:114.5:3.2:1.2:0.5:180:8\n    [/DATEN]\n"
                                  L"  [/T]\n[/Set]\n";
        CNode root;
        ASSERT_TRUE(root.ReadFromString(text, L':', nullptr));
        CNode* node = root.GetName() == L"Set" ? &root : root.GetChild(L"Set");
        auto* table = new nvkDbBogenDataDict();
        table->setStrId(L"TEST_VARIABEL");
        AcDbObjectId tableId;
        {
            AcDbObjectPointer<nvkPartsSet> partsSet(set, AcDb::kForWrite);
            ASSERT_EQ(partsSet->addDataDict(table, tableId), Acad::eOk);
            table->setPressureRange(1.0, 40.0);
            table->setFromNodes(node, node->GetChild(L"T"), node->GetChild(L"DEFAULT"), L"variable Boegen", L"/cat/");
            table->setVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA, 1);
            table->setVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE, 1);
            table->close();
            partsSet->setLruDictFor(L"Boegen", tableId);
        }
    }

    // A weld-neck flange closing a run: its welding end (port 1) at the point, its face outwards.
    AcDbObjectId endFlange(double dn, const AcGePoint3d& at, const AcGeVector3d& outward)
    {
        const AcDbObjectId probe = flange(dn, at, outward);
        const double length = portAt(probe, 0).distanceTo(portAt(probe, 1));
        AcDbObjectPointer<AcDbEntity> gone(probe, AcDb::kForWrite);
        gone->erase();
        gone.close();
        return flange(dn, at + outward * length, -outward);
    }

    // The tree of the run with the run's DN and the branch DN at the tee.
    std::vector<TreeItem> runTree(double runDn, double branchDn, const std::wstring& iso = L"", double m = 0.0)
    {
        const AcGePoint3d tA = reducerAt(r1, 1, t, 0), tE = reducerAt(r2, 1, t, 1);
        return {
            {c1, {{AcDbObjectId(), runDn, portAt(c1, 0)}, {p1, runDn, portAt(c1, 1)}}},
            {p1, {{c1, runDn, portAt(p1, 0), iso, m}, {t, runDn, portAt(p1, 1), iso, m}}},
            {t, {{p1, runDn, tA, iso, m}, {p2, runDn, tE, iso, m}, {p4, branchDn, portAt(t, 2), iso, m}}},
            {p2, {{t, runDn, portAt(p2, 0), iso, m}, {b, runDn, portAt(p2, 1), iso, m}}},
            {b, {{p2, runDn, portAt(b, 0), iso, m}, {p3, runDn, portAt(b, 1), iso, m}}},
            {p3, {{b, runDn, portAt(p3, 0), iso, m}, {c2, runDn, portAt(p3, 1), iso, m}}},
            {c2, {{AcDbObjectId(), runDn, portAt(c2, 0)}, {p3, runDn, portAt(c2, 1)}}},
            {p4, {{t, branchDn, portAt(p4, 0), iso, m}, {c3, branchDn, portAt(p4, 1), iso, m}}},
            {c3, {{AcDbObjectId(), branchDn, portAt(c3, 0)}, {p4, branchDn, portAt(c3, 1)}}},
        };
    }
    AcGePoint3d reducerAt(AcDbObjectId reducer, int port, AcDbObjectId fallback, int fallbackPort)
    {
        return reducer.isNull() ? portAt(fallback, fallbackPort) : portAt(reducer, port);
    }

    AcDbObjectId c1, p1, r1, t, r2, p2, b, p3, c2, p4, c3;
};

bool samePart(const Part& a, const Part& b)
{
    return a.kind == b.kind && std::fabs(a.dn0 - b.dn0) < 1e-9 && std::fabs(a.dn1 - b.dn1) < 1e-9 &&
           a.p0.isEqualTo(b.p0) && a.p1.isEqualTo(b.p1);
}

TEST_F(PipeUpdateTest, AMatchingTreeKeepsEveryPartJointExtendedDataAndGivesInsulation)
{
    buildRun();
    acdbRegApp(L"SIZING");
    {
        AcDbObjectPointer<AcDbEntity> pipe(p2, AcDb::kForWrite);
        resbuf* data = acutNewRb(AcDb::kDxfRegAppName);
        acutRbSetString(data, L"SIZING");
        data->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
        acutRbSetString(data->rbnext, L"Strang 7");
        pipe->setXData(data);
        acutRelRb(data);
    }
    const std::vector<Part> before = parts();
    ASSERT_TRUE(update(tree(runTree(80, 80, L"MIN Mineralwolle", 0.05))));
    const std::vector<Part> after = parts();
    ASSERT_EQ(after.size(), before.size());
    for (const Part& p : before) {
        bool found = false;
        for (const Part& q : after) found = found || samePart(p, q);
        EXPECT_TRUE(found) << "lost a " << std::string(p.kind.begin(), p.kind.end());
    }
    expectEveryTouchingPortJoined();
    // The rebuilt pipes carry the tree's insulation (0.05 m = 50 mm) and the old extended data.
    const AcDbObjectId record = nvkIsoManager::findIsoDictRec(L"MIN", drawing.db());
    ASSERT_FALSE(record.isNull());
    int insulated = 0, tagged = 0;
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk) continue;
        if (std::fabs(pipe->isostaerke() - 50.0) < 1e-9 && pipe->getIsoDictRecId() == record) ++insulated;
        resbuf* data = pipe->xData(L"SIZING");
        if (data && data->rbnext && std::wstring(data->rbnext->resval.rstring) == L"Strang 7") ++tagged;
        acutRelRb(data);
    }
    // The pipe from the end flange takes the insulation of the flange's node, which names none.
    EXPECT_EQ(insulated, 3);
    EXPECT_EQ(tagged, 1);
}

TEST_F(PipeUpdateTest, ALargerRunDnAtATeeReplacesItRemovesTheReducersAndRebuildsThePipes)
{
    buildRun(100, true);
    ASSERT_TRUE(update(tree(runTree(100, 80))));
    const std::vector<Part> after = parts();
    EXPECT_EQ(countOf(after, L"nvkDbUebergang"), 0);
    int tees = 0;
    for (const Part& p : after) {
        if (p.kind != L"nvkDbTStueck") continue;
        ++tees;
        EXPECT_DOUBLE_EQ(p.dn0, 100);
        EXPECT_DOUBLE_EQ(p.dn1, 100);
    }
    EXPECT_EQ(tees, 1);
    AcDbObjectPointer<AcDbEntity> old(t, AcDb::kForRead, true);
    EXPECT_TRUE(old->isErased());
    old.close();
    for (const Part& p : after)
        if (p.kind == L"nvkDbRohr" && p.p0.y == 0.0 && p.p1.y == 0.0) {
            EXPECT_DOUBLE_EQ(p.dn0, 100);
        }
    expectEveryTouchingPortJoined();
}

TEST_F(PipeUpdateTest, AReducerIntoAValveStaysJoinedWhileTreePipesLoseTheirs)
{
    // The tee's branch runs through a reducer 80/50 into a valve that is no item of the tree.
    buildRun(100, true);
    const AcGeVector3d y = AcGeVector3d::kYAxis;
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(p4, AcDb::kForWrite);
        part->erase();
    }
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(c3, AcDb::kForWrite);
        part->erase();
    }
    nvkDbConnectedObject::disconnectAnschluss(t, 2);
    const AcDbObjectId branchReducer = reducer(L"RWB_RED_KONZ", {80, 50}, portAt(t, 2), y);
    const AcDbObjectId valve = component(L"PCF", L"KH-50", 2020, portAt(branchReducer, 1), y, 150);
    join(t, 2, branchReducer, 0);
    join(branchReducer, 1, valve, 0);
    std::vector<TreeItem> items = runTree(100, 80);
    items.pop_back();
    items.pop_back();
    items[2].connections[2].to = valve;
    ASSERT_TRUE(update(tree(items)));
    // A DN 100 x 80 tee would end its branch inside the kept reducer: the old tee stays, with its
    // joint to the reducer; the run reducers in front of the tree's pipes go and the pipes are
    // rebuilt with new ones.
    AcDbObjectPointer<nvkDbUebergang> kept(branchReducer, AcDb::kForRead);
    ASSERT_EQ(kept.openStatus(), Acad::eOk) << "the reducer into the valve was erased";
    EXPECT_EQ(kept->getAnschluss(1)->getConBauteilId(), valve);
    const AcDbObjectId teeNow = kept->getAnschluss(0)->getConBauteilId();
    kept.close();
    AcDbObjectPointer<nvkDbTStueck> newTee(teeNow, AcDb::kForRead);
    ASSERT_EQ(newTee.openStatus(), Acad::eOk) << "the reducer lost its joint to the tee";
    EXPECT_EQ(teeNow, t);
    newTee.close();
    AcDbObjectPointer<nvkDbUebergang> gone(r1, AcDb::kForRead, true);
    EXPECT_TRUE(gone->isErased());
    gone.close();
    const std::vector<Part> after = parts();
    EXPECT_EQ(countOf(after, L"nvkDbUebergang"), 3) << "two new run reducers and the kept one";
    expectEveryTouchingPortJoined();
}

// Pipe - flange pair - pipe, each flange an item of the tree: a flange is no tee or bend, so it
// clears no adapters; the pair stays joined and the rebuilt pipes meet it. UNDO gives back the
// drawing as it was, every joint included.
TEST_F(PipeUpdateTest, AFlangePairBetweenRebuiltPipesStaysAndUndoRestoresEveryJoint)
{
    const AcGeVector3d x = AcGeVector3d::kXAxis;
    const AcDbObjectId start = endFlange(80, {0, 0, 0}, -x);
    const AcDbObjectId first = pipe(80, {0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId probe = flange(80, {0, 0, 0}, x);
    const double length = portAt(probe, 0).distanceTo(portAt(probe, 1));
    {
        AcDbObjectPointer<AcDbEntity> gone(probe, AcDb::kForWrite);
        gone->erase();
    }
    const AcDbObjectId left = flange(80, portAt(first, 1) + x * length, -x);
    const AcDbObjectId right = flange(80, portAt(left, 0), x);
    const AcDbObjectId second = pipe(80, portAt(right, 1), portAt(right, 1) + x * 2000.0);
    const AcDbObjectId end = endFlange(80, portAt(second, 1), x);
    join(start, 1, first, 0);
    join(first, 1, left, 1);
    join(left, 0, right, 0);
    join(right, 1, second, 0);
    join(second, 1, end, 1);
    const std::vector<TreeItem> items = {
        {start, {{AcDbObjectId(), 80, portAt(start, 0)}, {first, 80, portAt(start, 1)}}},
        {first, {{start, 80, portAt(first, 0)}, {left, 80, portAt(first, 1)}}},
        {left, {{right, 80, portAt(left, 0)}, {first, 80, portAt(left, 1)}}},
        {right, {{left, 80, portAt(right, 0)}, {second, 80, portAt(right, 1)}}},
        {second, {{right, 80, portAt(second, 0)}, {end, 80, portAt(second, 1)}}},
        {end, {{AcDbObjectId(), 80, portAt(end, 0)}, {second, 80, portAt(end, 1)}}},
    };
    const std::vector<Part> before = parts();
    drawing.db()->beginUndoGroup();
    ASSERT_TRUE(update(tree(items)));
    drawing.db()->endUndoGroup();
    for (const AcDbObjectId& kept : {left, right}) {
        AcDbObjectPointer<AcDbEntity> flangePart(kept, AcDb::kForRead, true);
        EXPECT_FALSE(flangePart->isErased()) << "a flange of the pair was erased";
    }
    EXPECT_EQ(countOf(parts(), L"nvkDbFlansch"), 4);
    expectEveryTouchingPortJoined();
    for (const AcDbObjectId& kept : {left, right}) {
        AcDbObjectPointer<nvkDbConnectedObject> flangePart(kept, AcDb::kForRead);
        ASSERT_EQ(flangePart.openStatus(), Acad::eOk);
        for (int port = 0; port < 2; ++port)
            EXPECT_TRUE(flangePart->getAnschluss(port)->isConnected()) << "an open port at the flange pair";
    }

    ASSERT_TRUE(drawing.db()->undoLastGroup());
    const std::vector<Part> undone = parts();
    ASSERT_EQ(undone.size(), before.size());
    for (std::size_t i = 0; i < undone.size(); ++i) EXPECT_TRUE(samePart(undone[i], before[i]));
    expectEveryTouchingPortJoined();
}

TEST_F(PipeUpdateTest, ABadTreeEndsWithFalseAndChangesNothing)
{
    buildRun();
    const std::vector<Part> before = parts();
    struct Case {
        const char* name;
        std::function<std::wstring(PipeUpdateTest&)> text;
    };
    const Case cases[] = {
        {"an unknown handle in the third item",
         [](PipeUpdateTest& f) { return f.tree(f.runTree(100, 100), L"FFFF0", 2); }},
        {"a tee with two DNs",
         [](PipeUpdateTest& f) {
             auto items = f.runTree(100, 100);
             items[2].connections.pop_back();
             return f.tree(items);
         }},
        {"a bend with three DNs",
         [](PipeUpdateTest& f) {
             auto items = f.runTree(100, 100);
             items[4].connections.push_back(items[4].connections[0]);
             return f.tree(items);
         }},
        {"no tree at all", [](PipeUpdateTest&) { return std::wstring(L"[Ergebnis]\n  [ITEM]\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        CString text(c.text(*this).c_str());
        EXPECT_FALSE(updatePipes(text));
        const std::vector<Part> after = parts();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(samePart(after[i], before[i]));
    }
    // An empty tree is no fault: true, nothing changed.
    EXPECT_TRUE(update(L"[Ergebnis]\n[/Ergebnis]\n"));
    EXPECT_EQ(parts().size(), before.size());
}

// A DN or an insulation thickness that is no sound number stops the run before any change and
// is named with the part's handle, the leaf and the value; DN 0 still means "missing".
TEST_F(PipeUpdateTest, ABadValueInTheTreeIsNamedAndChangesNothing)
{
    buildRun(100, true);
    const std::vector<Part> before = parts();
    const std::wstring good = tree(runTree(100, 80, L"MIN Mineralwolle", 0.03));
    // The tee's branch connection (the third item's third node) gets the bad value: the line
    // starting with `from` becomes `to`.
    auto branchOfTee = [&](const std::wstring& from, const std::wstring& to) {
        std::wstring text = good;
        std::size_t at = text.find(L"ID=" + handleOf(t) + L"\n");
        for (int node = 0; node < 3; ++node) at = text.find(L"[CON]", at + 1);
        at = text.find(from, at);
        return text.replace(at, text.find(L'\n', at) - at, to);
    };
    const struct {
        const char* name;
        std::wstring leaf, value;
    } cases[] = {
        {"negative DN", L"DN", L"-5"},
        {"DN not a number", L"DN", L"nan"},
        {"DN in words", L"DN", L"achtzig"},
        {"DN far too large", L"DN", L"1e300"},
        {"insulation of 1e300 m", L"ISO_THICKNESS_M", L"1e300"},
        {"negative insulation", L"ISO_THICKNESS_M", L"-1"},
        {"conductivity not a number", L"ISO_LAMBDA_W/MK", L"nan"},
        {"negative conductivity", L"ISO_LAMBDA_W/MK", L"-0.035"},
        {"conductivity far too large", L"ISO_LAMBDA_W/MK", L"1e300"},
        {"conductivity in words", L"ISO_LAMBDA_W/MK", L"niedrig"},
        {"position out of the drawing", L"POS", L"1e300:0:0"},
        {"position not a number", L"POS", L"nan:0:0"},
        {"position without its z", L"POS", L"100:0"},
        {"position in words", L"POS", L"0:null:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring from = c.leaf == L"DN"                ? L"DN=80.000000"
                                  : c.leaf == L"POS"             ? L"POS="
                                  : c.leaf == L"ISO_LAMBDA_W/MK" ? L"ISO_LAMBDA_W/MK=0.035"
                                                                 : L"ISO_THICKNESS_M=0.030000";
        HostLog::instance().clear();
        EXPECT_FALSE(update(branchOfTee(from, c.leaf + L"=" + c.value)));
        const std::wstring named = handleOf(t) + L", " + c.leaf + L"=" + c.value;
        EXPECT_NE(HostLog::instance().text().find(toUtf8(named)), std::string::npos) << HostLog::instance().text();
        const std::vector<Part> after = parts();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(samePart(after[i], before[i]));
    }
    // A missing DN (0) is no fault.
    EXPECT_TRUE(update(branchOfTee(L"DN=80.000000", L"DN=0")));
}

// A result that gives no DN (0) for the tee's run keeps the tee's own run size: a DN 80 run
// with a DN 50 branch becomes a reduced tee 80/50, not an equal tee of the branch's size that
// narrows the run with reducers.
TEST_F(PipeUpdateTest, AMissingRunDnAtATeeKeepsTheTeesOwnSize)
{
    buildRun();
    std::vector<TreeItem> items = runTree(80, 50);
    for (TreeItem& item : items)
        if (item.id == t) item.connections[0].dn = item.connections[1].dn = 0.0;
    ASSERT_TRUE(update(tree(items)));
    const std::vector<Part> after = parts();
    // The run keeps DN 80 without reducers (the branch's end flange stays DN 80 and takes one).
    for (const Part& p : after)
        if (p.p0.y == 0.0 && p.p1.y == 0.0 && (p.kind == L"nvkDbUebergang" || p.kind == L"nvkDbRohr")) {
            EXPECT_NE(p.kind, L"nvkDbUebergang");
            EXPECT_DOUBLE_EQ(p.dn0, 80);
        }
    ASSERT_EQ(countOf(after, L"nvkDbTStueck"), 1);
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
        if (tee.openStatus() != Acad::eOk) continue;
        EXPECT_DOUBLE_EQ(tee->dnA(), 80);
        EXPECT_DOUBLE_EQ(tee->dnE(), 80);
        EXPECT_DOUBLE_EQ(tee->dnT(), 50);
    }
    space.close();
    expectEveryTouchingPortJoined();
}

TEST_F(PipeUpdateTest, BendAndTeeSearchRefuseAnglesOutOfRange)
{
    PipeUpdateContext context;
    addVariableBends();
    pipeUpdateChoices().rigidSet = set;
    pipeUpdateChoices().pressure = 16.0;
    const AcGePoint3d at(0, 0, 0);
    const AcGeVector3d x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis;
    struct Case {
        double degrees;
        bool made;
    } cases[] = {{4.0, false}, {5.0, true}, {90.0, true}, {180.0, true}, {181.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        std::unique_ptr<nvkDbBogen> bend(
            context.createBend(80, c.degrees / 180.0 * kPi, at, x, y, AcCmColor(), {}, {}, AcDb::kLnWtByLayer));
        EXPECT_EQ(bend != nullptr, c.made);
        if (bend) {
            EXPECT_NEAR(bend->angle(), c.degrees / 180.0 * kPi, 1e-9);
        }
    }
    // Directions not at right angles give no bend.
    EXPECT_EQ(context.createBend(80, kPi / 2, at, x, (x + y).normal(), AcCmColor(), {}, {}, AcDb::kLnWtByLayer), nullptr);
    // A reduced tee is found with its DNs; an unknown size falls back to an equal tee of the largest.
    std::unique_ptr<nvkDbTStueck> tee(
        context.createTee(100, 100, 80, kPi / 2, at, x, y, AcCmColor(), {}, {}, AcDb::kLnWtByLayer));
    ASSERT_TRUE(tee);
    EXPECT_DOUBLE_EQ(tee->dnA(), 100);
    EXPECT_DOUBLE_EQ(tee->dnT(), 80);
    EXPECT_EQ(context.createTee(80, 80, 80, kPi / 36, at, x, y, AcCmColor(), {}, {}, AcDb::kLnWtByLayer), nullptr);
}

TEST_F(PipeUpdateTest, BendSymbolsBecomeBendsOfTheirAngle)
{
    addVariableBends();
    struct Case {
        const wchar_t* block;
        double degrees;  // 0: left alone
    } cases[] = {{L"FIT_R45", 135.0}, {L"FIT_R90", 90.0}, {L"FIT_R90K", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.block).size());
        AcDbObjectId blockId;
        {
            AcDbObjectPointer<AcDbBlockTable> table(drawing.db()->blockTableId(), AcDb::kForWrite);
            auto* block = new AcDbBlockTableRecord();
            block->setName(c.block);
            table->add(blockId, block);
            block->close();
        }
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId);
        const AcDbObjectId symbol = addToModelSpace(drawing.db(), reference);
        const AcDbObjectId a = pipe(80, {-2000, 0, 0}, {-1000, 0, 0});
        const AcDbObjectId z = pipe(80, {0, 1000, 0}, {0, 2000, 0});
        const std::vector<TreeItem> items = {{symbol, {{a, 80, {0, 0, 0}}, {z, 80, {0, 0, 0}}}}};
        ASSERT_TRUE(update(tree(items)));
        AcDbObjectPointer<AcDbEntity> old(symbol, AcDb::kForRead, true);
        EXPECT_EQ(old->isErased(), c.degrees != 0.0);
        old.close();
        int bends = 0;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            if (bend.openStatus() != Acad::eOk) continue;
            ++bends;
            EXPECT_NEAR(bend->angle() * 180.0 / kPi, c.degrees, 1e-9);
            bend->upgradeOpen();
            bend->erase();
        }
        EXPECT_EQ(bends, c.degrees != 0.0 ? 1 : 0);
    }
}

TEST_F(PipeUpdateTest, TheExportIsFoundByName)
{
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    EXPECT_NE(dlsym(self, "updatePipes"), nullptr);
}

}  // namespace

namespace {

TEST_F(PipeUpdateTest, EscapeAtThePromptChangesNothing)
{
    buildRun(100, true);
    const std::vector<Part> before = parts();
    CString text(tree(runTree(100, 80)).c_str());
    EXPECT_FALSE(updatePipes(text));  // nothing queued: the selection is cancelled
    const std::vector<Part> after = parts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(samePart(after[i], before[i]));
}

TEST_F(PipeUpdateTest, ASelectedTeeBringsThePipesBehindItsReducersAlong)
{
    buildRun(100, true);
    HostInput::instance().push(handleOf(t));
    HostInput::instance().push(L"");
    CString text(tree(runTree(100, 80)).c_str());
    ASSERT_TRUE(updatePipes(text));
    // The tee and the pipes it reaches (through its reducers or directly) are rebuilt; the bend
    // and the pipe beyond it were not chosen.
    for (const AcDbObjectId& id : {t, p1, p2, p4}) {
        AcDbObjectPointer<AcDbEntity> old(id, AcDb::kForRead, true);
        EXPECT_TRUE(old->isErased());
    }
    for (const AcDbObjectId& id : {b, p3}) {
        AcDbObjectPointer<AcDbEntity> kept(id, AcDb::kForRead, true);
        EXPECT_FALSE(kept->isErased());
    }
    expectEveryTouchingPortJoined();
}

// A polyline item between two parts needs a flexible parts set to be taken up, but the chain
// that replaces it is built from the rigid set, as for a line: a pipe of the run's own set, not
// a search in the hose set that finds no rigid parts and leaves the polyline.
TEST_F(PipeUpdateTest, APolylineBetweenTwoPartsBecomesPipesOfTheRigidSet)
{
    buildRun();
    const AcGePoint3d from = portAt(t, 1), to = portAt(b, 0);
    for (int port = 0; port < 2; ++port) nvkDbConnectedObject::disconnectAnschluss(p2, port);
    {
        AcDbObjectPointer<AcDbEntity> gone(p2, AcDb::kForWrite);
        gone->erase();
    }
    auto* outline = new AcDbPolyline();
    outline->addVertexAt(0, AcGePoint2d(from.x, from.y));
    outline->addVertexAt(1, AcGePoint2d(to.x, to.y));
    const AcDbObjectId polyline = addToModelSpace(drawing.db(), outline);
    std::vector<TreeItem> items = runTree(80, 80);
    for (TreeItem& item : items) {
        if (item.id == p2) item.id = polyline;
        for (Connection& c : item.connections)
            if (c.to == p2) c.to = polyline;
    }
    pipeUpdateChoices().flexibleSet = drawing.loadSampleSet(L"FWM_WELLSCHLAUCH");
    ASSERT_FALSE(pipeUpdateChoices().flexibleSet.isNull());
    ASSERT_TRUE(update(tree(items)));

    AcDbObjectPointer<AcDbEntity> old(polyline, AcDb::kForRead, true);
    EXPECT_TRUE(old->isErased()) << "the polyline is replaced";
    old.close();
    int between = 0;
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk) continue;
        const AcGePoint3d a = pipe->getAnschluss(0)->getPosition(), e = pipe->getAnschluss(1)->getPosition();
        if (!((a.isEqualTo(from) && e.isEqualTo(to)) || (a.isEqualTo(to) && e.isEqualTo(from)))) continue;
        ++between;
        EXPECT_EQ(pipe->getPartsSetId(), set);
        EXPECT_NEAR(pipe->getAnschluss(0)->getDn(), 80.0, 1e-9);
    }
    EXPECT_EQ(between, 1);
}

// A 3D polyline between two ends that are no parts becomes a hose along its vertices; a vertex
// repeated (a segment of no length) gives no direction to an end, so it is passed over, and a
// polyline of one point only makes no hose.
TEST_F(PipeUpdateTest, AHoseAlongAPolylinePassesOverRepeatedVertices)
{
    const AcGePoint3d a(0, 0, 0), b(1000, 0, 0), c(1000, 1000, 0);
    const struct {
        const char* name;
        std::vector<AcGePoint3d> vertices;
        bool built;
    } cases[] = {
        {"plain", {a, b, c}, true},
        {"first vertex twice", {a, a, b, c}, true},
        {"middle vertex twice", {a, b, b, c}, true},
        {"last vertex twice", {a, b, c, c}, true},
        {"one point only", {a, a}, false},
    };
    pipeUpdateChoices().flexibleSet = drawing.loadSampleSet(L"FWM_WELLSCHLAUCH");
    ASSERT_FALSE(pipeUpdateChoices().flexibleSet.isNull());
    for (const auto& run : cases) {
        SCOPED_TRACE(run.name);
        AcGePoint3dArray vertices;
        for (const AcGePoint3d& v : run.vertices) vertices.append(v);
        const AcDbObjectId polyline =
            addToModelSpace(drawing.db(), new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices));
        const AcDbObjectId first = addToModelSpace(drawing.db(), new AcDbLine(a - AcGeVector3d::kXAxis * 500.0, a));
        const AcDbObjectId second = addToModelSpace(drawing.db(), new AcDbLine(c, c + AcGeVector3d::kYAxis * 500.0));
        const std::vector<TreeItem> items = {
            {polyline, {{first, 25, a}, {second, 25, c}}},
            {first, {{polyline, 25, a}}},
            {second, {{polyline, 25, c}}},
        };
        ASSERT_TRUE(update(tree(items)));
        AcDbObjectPointer<AcDbEntity> old(polyline, AcDb::kForRead, true);
        EXPECT_EQ(old->isErased(), run.built);
        old.close();
        int hoses = 0;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
            if (hose.openStatus() != Acad::eOk) continue;
            ++hoses;
            const AcGeVector3d out0 = hose->getAnschluss(0)->getNormal(), out1 = hose->getAnschluss(1)->getNormal();
            EXPECT_TRUE(hose->getAnschluss(0)->getPosition().isEqualTo(a));
            EXPECT_TRUE(hose->getAnschluss(1)->getPosition().isEqualTo(c));
            EXPECT_TRUE(out0.isEqualTo(-AcGeVector3d::kXAxis)) << out0.x << " " << out0.y << " " << out0.z;
            EXPECT_TRUE(out1.isEqualTo(AcGeVector3d::kYAxis)) << out1.x << " " << out1.y << " " << out1.z;
            hose->upgradeOpen();
            hose->erase();
        }
        EXPECT_EQ(hoses, run.built ? 1 : 0);
    }
}

// A pipe whose two ends both lead to the one connection of the tee would be rebuilt from that
// connection to itself: nothing would be laid and the pipe would be lost. Such a tree is refused
// before anything changes; a pipe that meets the same part at two of its connections is not.
TEST_F(PipeUpdateTest, APipeNamingOneConnectionForBothEndsIsRefused)
{
    buildRun();
    const std::vector<Part> before = parts();
    std::vector<TreeItem> items = runTree(100, 80);
    items[3].connections[1].to = t;  // p2 from the tee to the tee, the tee naming p2 once
    HostLog::instance().clear();
    EXPECT_FALSE(update(tree(items)));
    EXPECT_NE(HostLog::instance().text().find("nichts geändert"), std::string::npos);
    const std::vector<Part> after = parts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(samePart(after[i], before[i]));

    // The same tree with the tee naming p2 at both of its connections is consistent and runs.
    items[2].connections[1].to = p2;
    items[2].connections[0].to = p2;
    items[1].connections[1].to = AcDbObjectId();
    EXPECT_TRUE(update(tree(items)));
}

// The flexible parts set chosen in one drawing is remembered for later runs, but a run in
// another drawing must not take hoses from it: its rows are objects of the other drawing.
TEST_F(PipeUpdateTest, AFlexibleSetOfAnotherDrawingIsNotUsed)
{
    AcDbDatabase other(true, true);
    const AcDbObjectId foreign = nvkPartsSetsManager::instance()->loadPartsSet(L"FWM_WELLSCHLAUCH", &other);
    ASSERT_FALSE(foreign.isNull());
    ASSERT_EQ(foreign.database(), &other);
    pipeUpdateChoices().flexibleSet = foreign;

    const AcGePoint3d a(0, 0, 0), b(1000, 0, 0), c(1000, 1000, 0);
    AcGePoint3dArray vertices;
    for (const AcGePoint3d& v : {a, b, c}) vertices.append(v);
    const AcDbObjectId polyline = addToModelSpace(drawing.db(), new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices));
    const AcDbObjectId first = addToModelSpace(drawing.db(), new AcDbLine(a - AcGeVector3d::kXAxis * 500.0, a));
    const AcDbObjectId second = addToModelSpace(drawing.db(), new AcDbLine(c, c + AcGeVector3d::kYAxis * 500.0));
    update(tree({{polyline, {{first, 25, a}, {second, 25, c}}}, {first, {{polyline, 25, a}}},
                 {second, {{polyline, 25, c}}}}));

    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        if (hose.openStatus() != Acad::eOk) continue;
        EXPECT_EQ(hose->getPartRecId().database(), drawing.db()) << "a hose of a row of the other drawing";
    }
    EXPECT_NE(pipeUpdateChoices().flexibleSet.database(), &other);
}

}  // namespace
