// Drawing a manifold: the component with its ports and variables, the redraw in place that
// replaces only the manifold's own companions, a beam that cannot be built, and the wrapper
// handler of outside callers.
#include <gtest/gtest.h>

#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbGroup.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenGeometrie.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerZeichnen.h"

namespace {

// Shared ground for the drawing tests: a beam type with known measures and a manifold 1000 long
// without nozzles. Placement points come from the HostInput queue, so a test decides whether a
// placement succeeds by pushing a point or leaving the queue empty.
class DrawManifoldTest : public ManifoldTest {
protected:
    void SetUp() override
    {
        ManifoldTest::SetUp();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        type = makeType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
        type->constructionWord = L"KV_SINUS1";
        type->nozzlePitch = 100;
        type->width = 120;
        type->height = 200;
        type->startDistance = 40;
        type->largestNozzle = 50;
        setUp.getBalken()->setTyp(type.get());
        // Setting the end distances also marks them as fixed, so an update keeps 500 + 500 = 1000
        // instead of computing the ends from the type or the nozzles.
        setUp.setAbstandLinks(500);
        setUp.setAbstandRechts(500);
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        ManifoldTest::TearDown();
    }
    // The null id asks for a new component. The point has to be in the queue before the call,
    // since the placement reads it while it runs.
    AcDbObjectId drawNew(const wchar_t* at = L"1000,2000,0")
    {
        HostInput::instance().push(at);
        return createVerteilerInDrawing(setUp, AcDbObjectId(), 1);
    }
    AcDbObjectId addLine()
    {
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
        AcDbObjectId id;
        space->appendAcDbEntity(id, line);
        // The line must be closed here, because an entity still open for write could be neither
        // opened by alive nor erased by a redraw.
        line->close();
        return id;
    }
    // An erased object does not open through its id in the normal way, so a good open status means
    // that it is still in the drawing.
    static bool alive(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        return entity.openStatus() == Acad::eOk;
    }
    static std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        return texts;
    }
    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
};

TEST_F(DrawManifoldTest, WithoutNozzlesTheComponentCarriesSixPortsAndThreeVariables)
{
    const AcDbObjectId id = drawNew();
    ASSERT_FALSE(id.isNull());
    {
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        ASSERT_EQ(component.openStatus(), Acad::eOk);
        EXPECT_EQ(component->getBauteilKlasse(), 100);
        EXPECT_EQ(component->getBauteilGruppenTyp(), 3);
        ASSERT_EQ(component->anschlussAnzahl(true), 6);
        // The beam is 500 + 500 = 1000 long and starts at the picked point, so the ports sit at
        // its start, middle and end, x 1000, 1500 and 2000. The second row lies 60 further in y,
        // which equals half the type's width of 120.
        const AcGePoint3d expected[] = {{1000, 2000, 0}, {1500, 2000, 0}, {2000, 2000, 0},
                                        {1000, 2060, 0}, {1500, 2060, 0}, {2000, 2060, 0}};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(component->getAnschluss(i)->getPosition().distanceTo(expected[i]) < 1e-6);
        }
        EXPECT_FALSE(component->getBlockId(0).isNull());
    }
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    std::wstring data, heating, water;
    EXPECT_TRUE(vars->get(kVerteilerDatenVariable, data, VST_OBJECT, id));
    EXPECT_NE(data.find(L"[Verteiler]"), std::wstring::npos);
    EXPECT_TRUE(vars->get(L"TEC_INSNAME_HZ", heating, VST_OBJECT, id));
    EXPECT_EQ(heating, L"MAP:two chamber manifold");
    EXPECT_TRUE(vars->get(L"TEC_INSNAME_TW", water, VST_OBJECT, id));
    EXPECT_EQ(water, L"VV_R01");
    EXPECT_TRUE(arxFirstGroupOfEntity(id).isNull()) << "nothing to group";
    // Reading the set-up back shows that the end distances survive the trip through the stored
    // data: without nozzles the total length is just their sum.
    nvkVerteilerAufbau back;
    EXPECT_EQ(back.readFromObject(id), 1);
    EXPECT_DOUBLE_EQ(back.getGesamtLaenge(), 1000);
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

TEST_F(DrawManifoldTest, RedrawKeepsThePlacementAndReplacesOnlyTheManifoldsOwnCompanions)
{
    const AcDbObjectId id = drawNew();
    ASSERT_FALSE(id.isNull());
    AcGeMatrix3d before;
    {
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        before = component->getTransform();
    }
    // A companion of an earlier drawing, and a line the user grouped with the manifold.
    const AcDbObjectId companion = addLine();
    const AcDbObjectId users = addLine();
    AcDbObjectIdArray own, named;
    own.append(companion);
    own.append(id);
    named.append(id);
    named.append(users);
    // The named group is made first, so a redraw that simply took the component's first group
    // could erase the user's line.
    ASSERT_FALSE(arxCreateGroup(drawing.db(), named, L"MEINE").isNull());
    ASSERT_FALSE(arxCreateGroup(drawing.db(), own, L"*").isNull());

    // Changing the right end from 500 to 700 makes the beam 500 + 700 = 1200 long, so the end
    // port, index 2, has to move from x 2000 to 1000 + 1200 = 2200.
    setUp.setAbstandRechts(700);
    // No point is pushed here: a redraw takes the place of the existing component and gives back
    // the same id, so references to it stay good.
    EXPECT_EQ(createVerteilerInDrawing(setUp, id, 1), id);
    EXPECT_FALSE(alive(companion));
    EXPECT_TRUE(alive(users)) << "a group the user made is not the manifold's";
    AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
    EXPECT_TRUE(component->getTransform().isEqualTo(before));
    ASSERT_EQ(component->anschlussAnzahl(true), 6);
    EXPECT_TRUE(component->getAnschluss(2)->getPosition().distanceTo(AcGePoint3d(2200, 2000, 0)) < 1e-6);
}

// The beam has to be built before anything old is erased; otherwise a failing redraw would leave
// the user with neither the old companions nor a new manifold.
TEST_F(DrawManifoldTest, ABeamThatCannotBeBuiltKeepsTheOldManifold)
{
    const AcDbObjectId id = drawNew();
    ASSERT_FALSE(id.isNull());
    const AcDbObjectId companion = addLine();
    AcDbObjectIdArray own;
    own.append(companion);
    own.append(id);
    ASSERT_FALSE(arxCreateGroup(drawing.db(), own, L"*").isNull());
    auto scale = makeType(L"EV", nvkVerteilerBalkenDaten::kScaleBlock);
    scale->constructionWord = L"EV_SCALEBLOCK";
    // The test makes no file of this name in the scratch folder, so the beam's block cannot be
    // loaded and the build fails.
    scale->blockDrawing = scratch("fehlt.dwg").wstring();
    setUp.getBalken()->setTyp(scale.get());
    EXPECT_TRUE(createVerteilerInDrawing(setUp, id, 0).isNull());
    EXPECT_EQ(boxes(), std::vector<std::wstring>{kBalkenFehlerText});
    EXPECT_TRUE(alive(companion)) << "the old companions stay";
    // scale ends with this test body while setUp lives on in the fixture, so the beam gets back a
    // type that is still there.
    setUp.getBalken()->setTyp(type.get());
}

TEST_F(DrawManifoldTest, CancelledPlacementAndTheWrapperHandler)
{
    // SetUp emptied the queue, so the prompt for the insertion point gets no answer and the call
    // ends with a null id.
    EXPECT_TRUE(createVerteilerInDrawing(setUp, AcDbObjectId(), 1).isNull()) << "no point given";
    std::unique_ptr<CNode> tree(setUp.toNode());
    HostInput::instance().push(L"0,0,0");
    // The handler returns a null pointer for a good tree as well as for a wrong one, so success
    // has to be read from the drawing and from the message boxes.
    EXPECT_EQ(drawVerteilerFromNode(tree.get()), nullptr);
    int components = 0;
    {
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        // Opening as nvkDbNetComponent fails for entities of other classes, so only components are
        // counted. A count of 1 also shows that the cancelled placement above left nothing behind.
        for (const AcDbObjectId& entity : space->entityIds()) {
            AcDbObjectPointer<nvkDbNetComponent> component(entity, AcDb::kForRead);
            if (component.openStatus() == Acad::eOk) ++components;
        }
    }
    EXPECT_EQ(components, 1) << "the handler draws the tree it is handed";
    CNode wrong(L"Behaelter");
    EXPECT_EQ(drawVerteilerFromNode(&wrong), nullptr);
    // Comparing the whole list shows that the wrong tree gave exactly one message and that the
    // cancelled placement and the good tree gave none.
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Das Übernehmen des Verteileraufbaus ist fehlgeschlagen."});
}

// Placing a new manifold switches the drawing's medium-layer setting off for the insertion only:
// afterwards the drawing holds what it held before, and no value where it had none.
TEST_F(DrawManifoldTest, PlacingLeavesTheMediumLayerSettingAsItWas)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    // Two starting states times two outcomes: the setting must be restored on the cancelled path
    // as well as after a successful placement.
    const struct {
        const char* name;
        bool had;
        bool placed;
    } cases[] = {{"none before, placed", false, true},
                 {"none before, cancelled", false, false},
                 {"3 before, placed", true, true},
                 {"3 before, cancelled", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vars->removeDrawingValue(L"SLDB_CATPRODUCT_MEDIUM_LAYER");
        if (c.had) ASSERT_EQ(vars->make_set(L"SLDB_CATPRODUCT_MEDIUM_LAYER", 3), kVarOk);
        HostInput::instance().clear();
        const AcDbObjectId id = c.placed ? drawNew() : createVerteilerInDrawing(setUp, AcDbObjectId(), 1);
        EXPECT_EQ(id.isNull(), !c.placed);
        int value = -1;
        // The return value tells whether the drawing holds the setting at all, so a case without
        // an earlier value fails if a 0 or another number was written back.
        EXPECT_EQ(vars->get(L"SLDB_CATPRODUCT_MEDIUM_LAYER", value), c.had);
        if (c.had) EXPECT_EQ(value, 3);
    }
}

TEST_F(DrawManifoldTest, InstalledPartsAreGroupedWithTheComponentAndReplacedOnRedraw)
{
    useFittingIndex({{L"Absperrklappe", L"ARM_NORD", L"Armaturenwerk Nord", L"AK-PN16-DN25",
                      L"Absperrklappe PN16 DN 25", 6, 16, 25, 40, 5, 5, 80, 30, L"17", L"17"}});
    setUp.ensureSize(2, 1);
    setUp.setStutzenAbstand(0, 200);
    for (int i = 0; i < 2; ++i) {
        setUp.getStutzen(i, false)->dn = 25;
        setUp.getEinbauteil(i, 0)->type = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
    }
    ASSERT_NE(setUp.getEinbauteil(0, 0)->type, nullptr);
    const AcDbObjectId id = drawNew();
    ASSERT_FALSE(id.isNull());
    const AcDbObjectId group = arxFirstGroupOfEntity(id, true);
    ASSERT_FALSE(group.isNull());
    // The component is expected last in the group, after its companions, which is why members[0]
    // and members[1] can be opened as the valves below.
    std::vector<AcDbObjectId> members = arxGroupMembers(group);
    ASSERT_EQ(members.size(), 3u) << "two valves and the component";
    EXPECT_EQ(members.back(), id);
    {
        // The valves stand over their nozzles, moved with the component's placement.
        AcDbObjectPointer<nvkDbNetComponent> first(members[0], AcDb::kForRead);
        AcDbObjectPointer<nvkDbNetComponent> second(members[1], AcDb::kForRead);
        ASSERT_EQ(first.openStatus(), Acad::eOk);
        ASSERT_EQ(second.openStatus(), Acad::eOk);
        // Mapping the origin of the part's own coordinates through its transform gives its place
        // in the drawing: the first valve at 1000 + 500 for the left end distance, the second 200
        // further for the nozzle distance.
        const AcGePoint3d a = first->getTransform() * AcGePoint3d::kOrigin;
        const AcGePoint3d b = second->getTransform() * AcGePoint3d::kOrigin;
        EXPECT_NEAR(a.x, 1000 + 500, 1e-6);
        EXPECT_NEAR(b.x - a.x, 200, 1e-6);
        EXPECT_NEAR(a.y, 2000, 1e-6);
    }
    const AcDbObjectId oldValve = members[0];
    EXPECT_EQ(createVerteilerInDrawing(setUp, id, 1), id);
    EXPECT_FALSE(alive(oldValve)) << "the companions of the earlier drawing are gone";
    const AcDbObjectId regrouped = arxFirstGroupOfEntity(id, true);
    ASSERT_FALSE(regrouped.isNull());
    // Still three members: had the old valves been kept beside the new ones, the group would hold
    // 2 + 2 + 1 = 5.
    EXPECT_EQ(arxGroupMembers(regrouped).size(), 3u);
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

}  // namespace

namespace {

// Two valves above each other on one nozzle, with a parts set that supplies the pieces between.
// The pieces between the valves are expected as group members of their own, the branch at the beam
// inside the component's block.
TEST_F(DrawManifoldTest, StackedValvesOnTheSteelSetStandUprightAndAreJoined)
{
    // The index gives the valve's real length (33), so the level heights fit the parts.
    useFittingIndex({{L"Absperrklappe", L"ARM_NORD", L"Armaturenwerk Nord", L"AK-PN16-DN25",
                      L"Absperrklappe PN16 DN 25", 6, 16, 25, 33, 5, 5, 80, 30, L"17", L"17"}});
    AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
    ASSERT_EQ(steel.openStatus(), Acad::eOk);
    setUp.getBalken()->partsSet = steel->getName();
    steel.close();
    setUp.getBalken()->nozzlePn = 16;
    setUp.ensureSize(1, 2);
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, false);
    nozzle.dn = 25;
    nozzle.pn = 16;
    const nvkVerteilerBauteil* valve = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
    ASSERT_NE(valve, nullptr);
    setUp.getEinbauteil(0, 0)->type = valve;
    setUp.getEinbauteil(0, 1)->type = valve;
    // New levels start at height 0; the update raises them until the valves and the pieces between
    // them fit.
    setUp.update(0);

    const AcDbObjectId id = drawNew();
    ASSERT_FALSE(id.isNull());
    const AcDbObjectId group = arxFirstGroupOfEntity(id, true);
    ASSERT_FALSE(group.isNull());
    int valves = 0, fittings = 0;
    for (const AcDbObjectId& member : arxGroupMembers(group)) {
        if (member == id) continue;
        AcDbObjectPointer<nvkDbConnectedObject> part(member, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        if (nvkDbNetComponent::cast(part.object())) {
            ++valves;
            EXPECT_TRUE(part->getAnschluss(0)->getNormal().isCodirectionalTo(-AcGeVector3d::kZAxis))
                << "inlet facing down onto the nozzle";
            // The lower valve is joined at both ports, the upper one at its inlet; its outlet is
            // where the planner's pipework starts.
            EXPECT_TRUE(part->getAnschluss(0)->isConnected()) << "valve inlet";
            // This counts on the group listing the lower valve before the upper one.
            if (valves == 1) EXPECT_TRUE(part->getAnschluss(1)->isConnected()) << "lower valve outlet";
        } else {
            // The fittings between the valves close the gap as drawn.
            ++fittings;
            EXPECT_TRUE(part->getAnschluss(0)->isConnected());
            EXPECT_TRUE(part->getAnschluss(1)->isConnected());
        }
    }
    EXPECT_EQ(valves, 2);
    EXPECT_GE(fittings, 1);
    // The branch from the beam up to the lower valve lies in the component's block.
    AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
    ASSERT_EQ(component.openStatus(), Acad::eOk);
    AcDbObjectPointer<AcDbBlockTableRecord> block(component->getBlockId(0), AcDb::kForRead);
    ASSERT_EQ(block.openStatus(), Acad::eOk);
    int pipes = 0;
    for (const AcDbObjectId& entity : block->entityIds()) {
        AcDbObjectPointer<AcDbEntity> piece(entity, AcDb::kForRead);
        if (nvkDbRohr::cast(piece.object())) ++pipes;
    }
    EXPECT_GE(pipes, 1);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// When the part's inlet is larger than the nozzle, the chain is searched from the part down to
// the beam: still the piece that meets the beam has that port taken for good, and no port at
// the part is.
TEST_F(DrawManifoldTest, AChainSearchedFromALargerPartTakesThePortAtTheBeam)
{
    useFittingIndex({{L"Absperrklappe", L"ARM_NORD", L"Armaturenwerk Nord", L"AK-PN16-DN25",
                      L"Absperrklappe PN16 DN 25", 6, 16, 25, 33, 5, 5, 80, 30, L"17", L"17"}});
    AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
    ASSERT_EQ(steel.openStatus(), Acad::eOk);
    setUp.getBalken()->partsSet = steel->getName();
    steel.close();
    setUp.getBalken()->nozzlePn = 16;
    setUp.ensureSize(1, 1);
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, false);
    nozzle.pn = 16;
    const nvkVerteilerBauteil* valve = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
    ASSERT_NE(valve, nullptr);
    nvkVerteilerEinbauteil& part = *setUp.getEinbauteil(0, 0);
    part.type = valve;
    // The valve is DN 25. At 25 the nozzle matches it; 20 and 15 make the inlet larger than the
    // nozzle, so the chain is searched from the other end.
    for (double dn : {25.0, 20.0, 15.0}) {
        SCOPED_TRACE(dn);
        nvkMessageBoxes::clearRecords();
        nozzle.dn = dn;
        nvkVerteilerPassStutzen record;
        AcArray<AcDbEntity*> chain;
        // The chain is built on its own, outside a drawing: its pieces belong to this test and are
        // deleted at the end of the loop.
        const bool found = setUp.getGeometrie().buildPassStueckStutzen(record, chain, setUp, nozzle, &part, 300, 0, 1);
        EXPECT_TRUE(found);
        int atBeam = 0, takenAtBeam = 0, takenElsewhere = 0;
        for (AcDbEntity* piece : chain) {
            auto* connected = nvkDbConnectedObject::cast(piece);
            ASSERT_NE(connected, nullptr);
            for (int i = 0; i < connected->anschlussAnzahl(false); ++i) {
                const NvkAnschluss* port = connected->getAnschluss(i);
                // The chain starts at the origin, so a port within 1 of it is the one that meets
                // the beam.
                const bool beam = port->getPosition().distanceTo(AcGePoint3d::kOrigin) <= 1.0;
                atBeam += beam;
                if (port->isPermanentlyOccupied()) (beam ? takenAtBeam : takenElsewhere) += 1;
            }
        }
        EXPECT_EQ(atBeam, 1);
        EXPECT_EQ(takenAtBeam, 1);
        EXPECT_EQ(takenElsewhere, 0);
        for (AcDbEntity* piece : chain) delete piece;
    }
    // Drawn, the valve is joined to the chain below it.
    nozzle.dn = 20;
    setUp.update(0);
    const AcDbObjectId id = drawNew();
    ASSERT_FALSE(id.isNull());
    const AcDbObjectId group = arxFirstGroupOfEntity(id, true);
    ASSERT_FALSE(group.isNull());
    int valves = 0;
    for (const AcDbObjectId& member : arxGroupMembers(group)) {
        if (member == id) continue;
        AcDbObjectPointer<nvkDbNetComponent> part(member, AcDb::kForRead);
        // Members that are not net components fail to open here and are passed over; the count at
        // the end makes sure that the valve was among the members.
        if (part.openStatus() != Acad::eOk) continue;
        ++valves;
        EXPECT_TRUE(part->getAnschluss(0)->isConnected()) << "valve inlet";
    }
    EXPECT_EQ(valves, 1);
}

}  // namespace
