// A drawn manifold moved, turned about a slanted axis or mirrored gives the moved, turned or
// mirrored manifold: every point and port of every part, as the host's transform leaves them
// and after the manifold is drawn again in place. The check compares with the placed result,
// transformed, so any part that builds from a fixed axis instead of its placement shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbGroup.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "ArxDrawingSettingsStorage.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerZeichnen.h"

namespace {

// One point or direction of the drawn manifold, named for the failure message.
struct Probe {
    std::string what;
    AcGePoint3d at;
    AcGeVector3d normal;
    AcGeVector3d xVec;
    bool keepsHand = false;
};

void addPorts(const nvkDbConnectedObject& part, const AcGeMatrix3d& to, const std::string& what,
              std::vector<Probe>& probes, bool keepsHand = false)
{
    for (int i = 0; i < part.anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = part.getAnschluss(i);
        if (!port) continue;
        AcGePoint3d at = port->getPosition();
        AcGeVector3d normal = port->getNormal(), x = port->getXVec();
        at.transformBy(to);
        x.transformBy(to);
        normal.transformBy(to);
        probes.push_back({what + " port " + std::to_string(i), at, normal.normal(), x.normal(), keepsHand});
    }
}

// Every part of the manifold's group in group order, the component last: its ports, its
// placement and the ports of the pieces inside its block, all in drawing coordinates.
std::vector<Probe> probeManifold(AcDbObjectId componentId)
{
    std::vector<Probe> probes;
    std::vector<AcDbObjectId> members{componentId};
    const AcDbObjectId group = arxFirstGroupOfEntity(componentId, true);
    if (!group.isNull()) members = arxGroupMembers(group);
    for (std::size_t m = 0; m < members.size(); ++m) {
        AcDbObjectPointer<nvkDbConnectedObject> part(members[m], AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) continue;
        const std::string what = "member " + std::to_string(m);
        // A flange is rebuilt unmirrored at its mirrored place (its bolt circle keeps its
        // hand), so a mirror turns its ports' reference X round.
        const bool keepsHand = nvkDbFlansch::cast(part.object()) != nullptr;
        addPorts(*part.object(), AcGeMatrix3d::kIdentity, what, probes, keepsHand);
        const nvkDbNetComponent* component = nvkDbNetComponent::cast(part.object());
        if (!component) continue;
        const AcGeMatrix3d placement = component->getTransform();
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        placement.getCoordSystem(origin, x, y, z);
        probes.push_back({what + " placement", origin, z.normal(), x.normal()});
        AcDbObjectPointer<AcDbBlockTableRecord> block(component->getBlockId(0), AcDb::kForRead);
        if (block.openStatus() != Acad::eOk) continue;
        int n = 0;
        for (const AcDbObjectId& entity : block->entityIds()) {
            AcDbObjectPointer<nvkDbConnectedObject> piece(entity, AcDb::kForRead);
            if (piece.openStatus() == Acad::eOk)
                addPorts(*piece.object(), placement, what + " block piece " + std::to_string(n), probes);
            ++n;
        }
    }
    return probes;
}

void transformManifold(AcDbObjectId componentId, const AcGeMatrix3d& transform)
{
    std::vector<AcDbObjectId> members{componentId};
    const AcDbObjectId group = arxFirstGroupOfEntity(componentId, true);
    if (!group.isNull()) members = arxGroupMembers(group);
    for (const AcDbObjectId& id : members) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        ASSERT_EQ(entity->transformBy(transform), Acad::eOk);
    }
}

// Names the probes that are not where the transform puts them (the first few, and how many).
void expectTransformed(const std::vector<Probe>& placed, const AcGeMatrix3d& transform,
                       const std::vector<Probe>& now)
{
    ASSERT_EQ(now.size(), placed.size());
    std::string wrong;
    int count = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        AcGePoint3d at = placed[i].at;
        AcGeVector3d normal = placed[i].normal, x = placed[i].xVec;
        at.transformBy(transform);
        normal.transformBy(transform);
        x.transformBy(transform);
        if (placed[i].keepsHand && transform.det() < 0.0) x.negate();
        // A port taken through a mirror keeps facing out of its part: its normal is the
        // mirrored normal, as the placement's Z is the mirrored Z.
        const double off = now[i].at.distanceTo(at);
        const bool turned = (now[i].normal - normal.normal()).length() > 1e-9 ||
                            (now[i].xVec - x.normal()).length() > 1e-9;
        if (now[i].what == placed[i].what && off < 1e-6 && !turned) continue;
        if (++count <= 4)
            wrong += "\n" + placed[i].what + (now[i].what != placed[i].what ? " is now " + now[i].what : "") +
                     ": " + std::to_string(off) + " mm off" + (turned ? ", turned" : "");
    }
    EXPECT_EQ(count, 0) << wrong;
}

class ManifoldPlacementTest : public ManifoldTest {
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
        // From the type list, so the manifold taken back from the drawing finds its type.
        useManifoldTypes({type});
        const nvkVerteilerBalkenDaten* listed = findVerteilerTypByName(type->displayName);
        ASSERT_NE(listed, nullptr);
        setUp.getBalken()->setTyp(listed);
        setUp.setAbstandLinks(300);
        setUp.setAbstandRechts(400);
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        ManifoldTest::TearDown();
    }
    // Two nozzles on the sample steel set, each with two valves stacked with a fitting chain
    // between them, the second nozzle's upper valve turned: a manifold with parts off every
    // axis of its placement.
    void stackValves()
    {
        useFittingIndex({{L"Absperrklappe", L"ARM_NORD", L"Armaturenwerk Nord", L"AK-PN16-DN25",
                          L"Absperrklappe PN16 DN 25", 6, 16, 25, 33, 5, 5, 80, 30, L"17", L"17"}});
        AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
        ASSERT_EQ(steel.openStatus(), Acad::eOk);
        setUp.getBalken()->partsSet = steel->getName();
        steel.close();
        setUp.getBalken()->nozzlePn = 16;
        setUp.ensureSize(2, 2);
        setUp.setStutzenAbstand(0, 250);
        const nvkVerteilerBauteil* valve = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
        ASSERT_NE(valve, nullptr);
        for (int i = 0; i < 2; ++i) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, false);
            nozzle.dn = 25;
            nozzle.pn = 16;
            setUp.getEinbauteil(i, 0)->type = valve;
            setUp.getEinbauteil(i, 1)->type = valve;
        }
        setUp.getEinbauteil(1, 1)->rotation = 90;
        setUp.update(0);
    }
    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
};

TEST_F(ManifoldPlacementTest, MovedTurnedAndMirroredManifoldsKeepEveryPartInPlaceAndRedrawSo)
{
    stackValves();
    const AcGePoint3d about(700, -300, 150);
    const AcGeVector3d slanted = AcGeVector3d(1, 2, 3).normal();
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
    } cases[] = {
        {"moved", AcGeMatrix3d::translation(AcGeVector3d(2500, -1200, 80))},
        {"turned about Z", AcGeMatrix3d::rotation(0.6, AcGeVector3d::kZAxis, about)},
        {"turned about a slanted axis", AcGeMatrix3d::rotation(1.1, slanted, about)},
        {"mirrored about an upright plane",
         AcGeMatrix3d::mirroring(AcGePlane(about, AcGeVector3d(std::cos(0.4), std::sin(0.4), 0)))},
        {"mirrored about a slanted plane", AcGeMatrix3d::mirroring(AcGePlane(about, slanted))},
        {"turned then mirrored", AcGeMatrix3d::mirroring(AcGePlane(about, AcGeVector3d::kXAxis)) *
                                     AcGeMatrix3d::rotation(2.0, AcGeVector3d(0, 1, 1).normal(), about)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().push(L"1000,2000,0");
        const AcDbObjectId id = createVerteilerInDrawing(setUp, AcDbObjectId(), 1);
        ASSERT_FALSE(id.isNull());
        const std::vector<Probe> placed = probeManifold(id);
        ASSERT_GT(placed.size(), 20u) << "valves, fittings and the component's ports";
        transformManifold(id, c.transform);
        {
            SCOPED_TRACE("as transformed");
            expectTransformed(placed, c.transform, probeManifold(id));
        }
        ASSERT_EQ(createVerteilerInDrawing(setUp, id, 1), id);
        {
            SCOPED_TRACE("drawn again in place");
            expectTransformed(placed, c.transform, probeManifold(id));
        }
        nvkVerteilerAufbau back;
        ASSERT_EQ(back.readFromObject(id), 1) << "taken back from the drawn manifold";
        EXPECT_DOUBLE_EQ(back.getGesamtLaenge(), setUp.getGesamtLaenge());
        EXPECT_EQ(createVerteilerInDrawing(back, id, 1), id);
        {
            SCOPED_TRACE("taken back and drawn again");
            expectTransformed(placed, c.transform, probeManifold(id));
        }
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// Drawing a moved, turned, mirrored or copied manifold again with a changed set-up ("Ändern <")
// is one step UNDO takes back whole: the manifold where it stood and the set-up kept with it, so
// "Holen <" then reads the set-up from before. A copy keeps a set-up of its own: changing the
// copy leaves the original's, and changing the original leaves the copy's.
TEST_F(ManifoldPlacementTest, UndoOfAChangeOnATransformedManifoldGivesBackItsSetUp)
{
    // As the host does: a copy's per-object values come with its deep clone.
    installDrawingSettingsInDrawings();
    AcDbDatabase* db = drawing.db();
    const AcGePoint3d about(700, -300, 150);
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
        bool copy;
    } cases[] = {
        {"turned about Z", AcGeMatrix3d::rotation(0.6, AcGeVector3d::kZAxis, about), false},
        {"mirrored in place", AcGeMatrix3d::mirroring(AcGePlane(about, AcGeVector3d(1, 0.4, 0).normal())), false},
        {"copied beside", AcGeMatrix3d::translation(AcGeVector3d(0, 3000, 0)), true},
    };
    auto rightDistance = [](AcDbObjectId id) {
        nvkVerteilerAufbau back;
        EXPECT_EQ(back.readFromObject(id), 1);
        return back.getAbstandRechts();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp.setAbstandRechts(400);
        HostInput::instance().push(L"1000,2000,0");
        const AcDbObjectId placedId = createVerteilerInDrawing(setUp, AcDbObjectId(), 1);
        ASSERT_FALSE(placedId.isNull());
        const std::vector<Probe> placed = probeManifold(placedId);
        AcDbObjectId target = placedId;
        if (c.copy) {
            AcDbObjectIdArray sources;
            sources.append(placedId);
            AcDbIdMapping idMap;
            ASSERT_EQ(db->deepCloneObjects(sources, db->modelSpaceId(), idMap), Acad::eOk);
            AcDbIdPair pair(placedId, AcDbObjectId::kNull, false);
            ASSERT_TRUE(idMap.compute(pair) && pair.isCloned());
            target = pair.value();
        }
        transformManifold(target, c.transform);
        ASSERT_DOUBLE_EQ(rightDistance(target), 400);

        nvkVerteilerAufbau changed;
        ASSERT_EQ(changed.readFromObject(target), 1);
        changed.setAbstandRechts(700);
        db->beginUndoGroup();
        ASSERT_EQ(createVerteilerInDrawing(changed, target, 1), target);
        db->endUndoGroup();
        EXPECT_DOUBLE_EQ(rightDistance(target), 700);
        if (c.copy) EXPECT_DOUBLE_EQ(rightDistance(placedId), 400) << "the original keeps its own set-up";

        ASSERT_TRUE(db->undoLastGroup());
        EXPECT_DOUBLE_EQ(rightDistance(target), 400) << "undone";
        if (!c.copy) {
            SCOPED_TRACE("undone");
            expectTransformed(placed, c.transform, probeManifold(target));
        }
        if (c.copy) {
            ASSERT_EQ(createVerteilerInDrawing(changed, placedId, 1), placedId);
            EXPECT_DOUBLE_EQ(rightDistance(placedId), 700);
            EXPECT_DOUBLE_EQ(rightDistance(target), 400) << "the copy keeps its own set-up";
        }
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

}  // namespace
