/*
 * Draws pipes, hoses and fixtures into a test drawing, queues the answers a generator run will
 * consume, and judges the run afterwards by the ids the engine recorded. The checks walk
 * engine.madeIds, open the parts for reading and pass over those erased since, so they must run
 * before eraseAll. Engine records and queued answers are shared state that resetRun clears without
 * touching the drawing. The order between cases is therefore resetRun, draw, select and queue,
 * run, check, eraseAll.
 */
#include "generator_test_support.h"

#include <cmath>
#include <new>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcDbObjectPointer.h"
#include "AcGeLineSeg3d.h"
#include "AcRxClass.h"
#include "CDlgHeizungAnbinden.h"
#include "CDlgSanitaerAnbinden.h"
#include "DialogAutomation.h"
#include "DlgFlexrohrAuswahl.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"

void GeneratorTest::SetUp()
{
    EngineTest::SetUp();
    // Registered again for each test, because some tests unregister the templates to make a dialog
    // unavailable.
    for (const DlgTemplate& t :
         {sanitaryConnectionDialogTemplate(), radiatorConnectionDialogTemplate(), hoseSetDialogTemplate()})
        mfcRegisterDialogTemplate(t, nullptr);
    copper = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    ASSERT_FALSE(copper.isNull());
    resetRun();
}

void GeneratorTest::TearDown()
{
    // These queues live outside the fixture object, so an answer a test left unused would
    // otherwise be taken by the next test's run.
    nvkDialogs::clearActions();
    HostInput::instance().clear();
    nvkMessageBoxes::clearAnswers();
    nvkMessageBoxes::clearRecords();
    EngineTest::TearDown();
}

void GeneratorTest::resetRun()
{
    // The engine is destroyed and built again at the same address, which brings its counters, id
    // lists and stop flag back to their initial state. The constructor must not throw here, or the
    // fixture would later destroy an engine that does not exist.
    engine.~NvkSanitaerAutoVerbinden();
    new (&engine) NvkSanitaerAutoVerbinden();
    nvkDialogs::clearActions();
    HostInput::instance().clear();
    nvkMessageBoxes::clearAnswers();
    nvkMessageBoxes::clearRecords();
}

AcDbObjectId GeneratorTest::addCopperPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end,
                                          const std::wstring& layer)
{
    ensureLayer(layer);
    auto* pipe = new nvkDbRohr();
    pipe->setDatabaseDefaults(drawing.db());
    pipe->setLayer(layer.c_str());
    pipe->setDimensions(TestDrawing::row(drawing.table(copper, L"KPM_ROHR"), dn));
    const AcGeVector3d d = end - start;
    // The extra direction must not be parallel to the pipe. A pipe from (0,0,0) to (3000,0,0) gets
    // Z; a riser from (0,0,0) to (0,0,500) gets Y, and so does a falling pipe, as isParallelTo
    // also accepts opposite directions.
    pipe->setGeometry(start, end, d.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
    return addToModelSpace(drawing.db(), pipe);
}

AcDbObjectId GeneratorTest::addSteel(bool hose, double dn, const AcGePoint3d& start, const AcGePoint3d& end,
                                     const std::wstring& layer)
{
    // Loaded once: loading the set again would replace the tables the parts refer to.
    if (steel.isNull()) {
        steel = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        // The lookups take the tables serving the tees' pressure.
        nvkPartsDataDict* hoses = nullptr;
        if (acdbOpenObject(hoses, drawing.table(steel, L"RWB_SCHLAUCH"), AcDb::kForWrite) == Acad::eOk) {
            hoses->setPressureRange(1, 40);
            // Closed before the hose row is read below: while an object is open for write, opening
            // it for read is refused.
            hoses->close();
        }
    }
    ensureLayer(layer);
    const AcGeVector3d d = end - start;
    if (!hose) {
        auto* pipe = new nvkDbRohr();
        pipe->setDatabaseDefaults(drawing.db());
        pipe->setLayer(layer.c_str());
        pipe->setDimensions(TestDrawing::row(drawing.table(steel, L"RWB_ROHR"), dn));
        pipe->setGeometry(start, end, d.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), pipe);
    }
    auto* pipe = new nvkDbFlexRohr();
    pipe->setDatabaseDefaults(drawing.db());
    pipe->setLayer(layer.c_str());
    pipe->setDimensions(TestDrawing::row(drawing.table(steel, L"RWB_SCHLAUCH"), dn));
    AcGePoint3dArray path;
    path.append(start);
    path.append(end);
    // The two directions point out of the hose at its ends: from (0,0,0) to (2000,0,0) they are
    // (-1,0,0) and (1,0,0). Start and end must differ, since a zero vector has no direction.
    pipe->setGeometry(path, -d.normal(), d.normal());
    return addToModelSpace(drawing.db(), pipe);
}

// On pipes and hoses port 0 is the start and port 1 the end, so a feed running into a pipe's start
// is joined as (feed, 1, pipe, 0). A failed assertion leaves only this helper; the test itself
// carries on.
void GeneratorTest::join(AcDbObjectId a, int portA, AcDbObjectId b, int portB)
{
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, portA, b, portB), Acad::eOk);
}

void GeneratorTest::select(const AcDbObjectIdArray& ids)
{
    // Each entity is named to the selection prompt by its handle, and the Enter ends the
    // selection. Call it after resetRun, which empties this queue.
    for (const AcDbObjectId& id : ids) HostInput::instance().push(id.handle().text());
    HostInput::instance().pushEnter();
}

void GeneratorTest::select(std::initializer_list<AcDbObjectId> ids)
{
    AcDbObjectIdArray list;
    for (const AcDbObjectId& id : ids) list.append(id);
    select(list);
}

void GeneratorTest::queueDialog(const std::wstring& action)
{
    ASSERT_TRUE(nvkDialogs::queueAction(action));
}

bool GeneratorTest::isLive(AcDbObjectId id) const
{
    // A null id or an erased entity does not open, so both answer false without a check of their
    // own.
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    return entity.openStatus() == Acad::eOk && !entity->isErased();
}

bool GeneratorTest::isKind(AcDbObjectId id, AcRxClass* cls) const
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    return entity.openStatus() == Acad::eOk && entity->isKindOf(cls);
}

// Looks from this side only: the partner must be live, but whether it points back is not tested.
// False can also mean that the part is erased or has no such port, not just that the port is free.
bool GeneratorTest::portJoined(AcDbObjectId id, int port) const
{
    AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk || !part->getAnschluss(port)) return false;
    const AcDbObjectId partner = part->getAnschluss(port)->getConBauteilId();
    return !partner.isNull() && isLive(partner);
}

bool GeneratorTest::reaches(const AcGePoint3d& point) const
{
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk || part->isErased()) continue;
        for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
            const NvkAnschluss* port = part->getAnschluss(k);
            // Only a port without a partner counts. A leg joined to a component's port is not
            // found here; portJoined answers for that.
            if (port && port->getConBauteilId().isNull() && port->getPosition().isEqualTo(point, AcGeTol()))
                return true;
        }
    }
    return false;
}

std::vector<GeneratorTest::FreePort> GeneratorTest::freePortsOfMadeParts() const
{
    std::vector<FreePort> ports;
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk || part->isErased()) continue;
        for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
            const NvkAnschluss* port = part->getAnschluss(k);
            if (!port) continue;
            if (!port->getConBauteilId().isNull()) {
                // Non-fatal, since a fatal assertion needs a void function; the walk goes on and
                // reports further dangling joints too.
                EXPECT_TRUE(isLive(port->getConBauteilId())) << "joined to an erased part";
                continue;
            }
            ports.push_back({part->isA()->name(), k, port->getPosition()});
        }
    }
    return ports;
}

void GeneratorTest::expectEverythingJoined(const std::vector<AcGePoint3d>& allowedOpen) const
{
    // Checks one direction only: an allowed point that no part reaches is no failure, and a run
    // that made nothing passes. Use reaches to demand that a leg arrived.
    for (const FreePort& port : freePortsOfMadeParts()) {
        bool onFixture = false;
        for (const AcGePoint3d& p : allowedOpen) onFixture |= port.position.isEqualTo(p, AcGeTol());
        const AcGePoint3d& at = port.position;
        EXPECT_TRUE(onFixture) << "open port " << port.index << " of a " << port.kind << " at " << at.x << ","
                               << at.y << "," << at.z;
    }
}

int GeneratorTest::countPipesOnAxis(const AcGePoint3d& start, const AcGePoint3d& end) const
{
    const AcGeLineSeg3d axis(start, end);
    int n = 0;
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || pipe->isErased()) continue;
        // Both ends must lie within the segment. On an axis from x 0 to 4000, pipes 0 to 1000 and
        // 1040 to 4000 count as 2, while one from 3500 to 4500 is left out.
        if (axis.isOn(pipe->startPoint()) && axis.isOn(pipe->endPoint())) ++n;
    }
    return n;
}

void GeneratorTest::eraseAll()
{
    AcDbObjectIdArray ids;
    {
        // The ids are gathered first and model space is closed at the end of this block, so
        // nothing is erased under a running iterator. Block definitions and part tables are not in
        // model space and stay.
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        for (; it && !it->done(); it->step()) {
            AcDbObjectId id;
            it->getEntityId(id);
            ids.append(id);
        }
        delete it;
    }
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        if (entity.openStatus() == Acad::eOk) entity->erase();
    }
}

AcDbObjectId GeneratorTest::addComponent(const std::vector<PortSpec>& specs)
{
    auto* component = new nvkDbNetComponent();
    AcArray<NvkAnschluss*> ports;
    for (const PortSpec& spec : specs) {
        // The port takes X and Y, not a normal, so the pair is built to give the normal back: for
        // (0,0,1) with X (1,0,0), Y is (0,1,0). Pass unit normals, as Y gets the normal's length.
        const AcGeVector3d x = spec.normal.perpVector().normal();
        // The normal is X x Y.
        auto* port = new NvkAnschluss(spec.type == kCopperSocket
                                          ? NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"CU_PRESS_V")
                                          : spec.type,
                                      16.0, spec.dn, x, spec.normal.crossProduct(x));
        port->setPosition(spec.position);
        port->data().setVerwendung(spec.usage);
        port->data().setBerechnungsTyp(spec.kind);
        ports.append(port);
    }
    // The order of the specs gives the port numbers that portJoined and join use: the first spec
    // is port 0.
    component->appendNewAnschluesse(ports);
    return addToModelSpace(drawing.db(), component);
}

AcDbObjectId GeneratorTest::addLinedFixture(const std::wstring& name,
                                            const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& lines,
                                            const std::vector<std::pair<std::wstring, AcGePoint3d>>& attributes)
{
    AcDbObjectId blockId;
    {
        AcDbBlockTable* table = nullptr;
        if (drawing.db()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
        // A block that already exists is reused and the lines passed are ignored, so fixtures with
        // different lines need different names, even after eraseAll.
        if (table->getAt(name.c_str(), blockId) != Acad::eOk) {
            auto* record = new AcDbBlockTableRecord();
            record->setName(name.c_str());
            table->add(blockId, record);
            for (const auto& [from, to] : lines) {
                AcDbObjectId lineId;
                auto* line = new AcDbLine(from, to);
                // Once appended, the line belongs to the database and may only be closed; if
                // appending fails it is still ours to delete.
                if (record->appendAcDbEntity(lineId, line) == Acad::eOk)
                    line->close();
                else
                    delete line;
            }
            record->close();
        }
        table->close();
    }
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
    // Inserted at the origin, so the block's line coordinates and the attribute positions are the
    // same numbers in the drawing.
    auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId);
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, reference) != Acad::eOk) {
        delete reference;
        return AcDbObjectId();
    }
    // Done while the reference is still open for write from being appended; it is closed only
    // after its last attribute.
    for (const auto& [tag, at] : attributes) {
        auto* attribute = new AcDbAttribute(at, L"", tag.c_str());
        AcDbObjectId attributeId;
        reference->appendAttribute(attributeId, attribute);
        attribute->close();
    }
    reference->close();
    return id;
}

std::vector<AcDbObjectId> GeneratorTest::madeBends(double angle) const
{
    std::vector<AcDbObjectId> bends;
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        if (bend.openStatus() == Acad::eOk && !bend->isErased() && std::fabs(bend->angle() - angle) < 1e-6)
            bends.push_back(id);
    }
    return bends;
}

void GeneratorTest::expectRisersOfTheShortestPipeOrNone(const std::function<AcGePoint3d(double)>& connect,
                                                        const std::vector<AcGePoint3d>& networkEnds)
{
    struct Run {
        Adesk::UInt32 failures = 0;
        bool reached = false;
        bool teeLive = false;
        double cornerOutletZ = 0.0;
        double riser = 0.0;  // length of the upright pipe under the connection
    };
    // One complete case: resetRun comes before connect, which fills the queues, and the results
    // are copied into Run before eraseAll makes the recorded ids useless.
    auto run = [&](double height) {
        resetRun();
        const AcGePoint3d at = connect(height);
        Run r;
        r.failures = engine.failureCount;
        r.reached = reaches(at);
        EXPECT_EQ(engine.newTeeIds.length(), 1);
        if (engine.newTeeIds.length() == 1) r.teeLive = isLive(engine.newTeeIds.first());
        for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            // Port 1 is the outlet towards the connection. With several right-angle bends the last
            // one decides, so connect should draw a leg with a single corner.
            r.cornerOutletZ = bend->getAnschluss(1)->getPosition().z;
        }
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe.openStatus() != Acad::eOk || pipe->isErased()) continue;
            const AcGePoint3d a = pipe->startPoint(), b = pipe->endPoint();
            // Height is dropped from the comparison: a pipe is the riser if both its ends share
            // the connection's x and y. For a connection at (1500,600,150), a pipe from
            // (1500,600,40) up to it gives 110. Without such a pipe the length stays 0, as the
            // first case expects.
            if (AcGePoint3d(a.x, a.y, 0).isEqualTo(AcGePoint3d(at.x, at.y, 0)) &&
                AcGePoint3d(b.x, b.y, 0).isEqualTo(AcGePoint3d(at.x, at.y, 0)))
                r.riser = a.distanceTo(b);
        }
        std::vector<AcGePoint3d> open = networkEnds;
        open.push_back(at);
        expectEverythingJoined(open);
        eraseAll();
        return r;
    };
    // Where the corner's outlet lies, from a connection well above it.
    const Run high = run(150);
    ASSERT_TRUE(high.reached);
    // Zero is what remains when no right-angle bend was made, so the network must be drawn with
    // the corner's outlet above z 0.
    ASSERT_GT(high.cornerOutletZ, 0.0);
    struct Case {
        const char* name;
        double riser;
        bool reached;
    } cases[] = {{"on the corner's outlet: no riser", 0, true},
                 {"5 above it: counted", 5, false},
                 {"10 above it: the shortest pipe", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Heights are measured from the outlet found by the first run, so no bend size is written
        // down here: an outlet at z 40 gives connections at 40, 45 and 50.
        const Run r = run(high.cornerOutletZ + c.riser);
        EXPECT_EQ(r.reached, c.reached);
        EXPECT_EQ(r.failures, c.reached ? 0u : 1u);
        EXPECT_EQ(r.teeLive, c.reached);
        // Compared only for a reached connection; in the counted case there is no riser to
        // measure.
        if (c.reached) EXPECT_NEAR(r.riser, c.riser, 1e-6);
    }
}
