// A drawn vessel with pipes joined at its nozzles, moved far, turned about Z and about a slanted
// axis, mirrored across an upright and a slanted plane (a mirrored copy as the host's MIRROR
// makes it, and in place), and copied beside the original, is the placed vessel transformed:
// every port of the component, every part inside its block (body, heads, nozzle pipes and
// flanges, feet and plates), the joined pipes and their links, and its list line. The same after
// the builder takes the transformed vessel back ("Holen <") and draws it again ("Ändern <"), and
// after the drawing is saved and opened again. The check compares with the placed result,
// transformed, never with a second working of the same drawing.
//
// What keeps its own hand: the short text (a list line reads the same mirrored) and the
// configuration kept with the vessel (it describes the vessel in its own frame; the frame is the
// component's placement, so a mirrored vessel is redrawn mirrored from the same configuration);
// and the X of a joined pipe's ports under a mirror, which follows the pipe module's reference
// edge rule (checked by the pipe parts' own harness): here their places, directions and links.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "AcDb3dSolid.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbExtents.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "ArxDrawingSettingsStorage.h"
#include "CNode.h"
#include "CNorvakBehaelterStutzen.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehDialogIds.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPartCreation.h"
#include "TestDrawing.h"
#include "vessel_fixture.h"

using namespace behIds;

namespace {

// One point of the drawn vessel with two directions, named for the failure message; link names
// what a port is joined to, by its place in the probed set (so a copy's link reads the same).
struct Probe {
    std::string what;
    AcGePoint3d at;
    AcGeVector3d normal;
    AcGeVector3d xVec;
    double size = 0.0;
    std::string link;
    bool placeless = false;  // a text: compared as it is
    bool ownX = false;       // X under a mirror is the part's own (see below)
};

std::string nameOf(AcDbObjectId id, AcDbObjectId component, const std::vector<AcDbObjectId>& pipes)
{
    if (id.isNull()) return "free";
    if (id == component) return "vessel";
    for (std::size_t i = 0; i < pipes.size(); ++i)
        if (pipes[i] == id) return "pipe " + std::to_string(i);
    return "something else";
}

void addPorts(const nvkDbConnectedObject& part, const AcGeMatrix3d& to, const std::string& what,
              std::vector<Probe>& probes, AcDbObjectId component = {}, const std::vector<AcDbObjectId>& pipes = {},
              bool ownX = false)
{
    for (int i = 0; i < part.anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = part.getAnschluss(i);
        if (!port) continue;
        AcGePoint3d at = port->getPosition();
        AcGeVector3d normal = port->getNormal(), x = port->getXVec();
        at.transformBy(to);
        normal.transformBy(to);
        x.transformBy(to);
        std::string link;
        if (!pipes.empty() || !component.isNull())
            link = nameOf(port->getConBauteilId(), component, pipes) +
                   (port->isConnected() ? " port " + std::to_string(port->getConAnsNr()) : "");
        probes.push_back({what + " port " + std::to_string(i), at, normal, x, port->getDn(), link, false, ownX});
    }
}

// The parts inside the vessel's block, in drawing coordinates through the placement.
void addBlock(AcDbObjectId blockId, const AcGeMatrix3d& placement, std::vector<Probe>& probes)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    ASSERT_EQ(block.openStatus(), Acad::eOk);
    int n = 0;
    for (const AcDbObjectId& id : block->entityIds()) {
        const std::string what = "block piece " + std::to_string(n++);
        AcDbEntity* entity = nullptr;
        if (id.isErased() || acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (auto* part = nvkDbConnectedObject::cast(entity)) {
            addPorts(*part, placement, what, probes);
        } else if (auto* reference = AcDbBlockReference::cast(entity)) {
            // A foot or plate: its insertion and its scaled axes.
            const AcGeMatrix3d to = placement * reference->blockTransform();
            AcGePoint3d at = AcGePoint3d::kOrigin;
            AcGeVector3d z = AcGeVector3d::kZAxis, x = AcGeVector3d::kXAxis;
            probes.push_back({what + " reference", at.transformBy(to), z.transformBy(to), x.transformBy(to)});
        } else if (AcDb3dSolid::cast(entity)) {
            AcDbExtents extents;
            EXPECT_EQ(entity->getGeomExtents(extents), Acad::eOk);
            AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
            AcGeVector3d z = AcGeVector3d::kZAxis, x = AcGeVector3d::kXAxis;
            z.transformBy(placement);
            x.transformBy(placement);
            probes.push_back({what + " body low", low.transformBy(placement), z, x});
            probes.push_back({what + " body high", high.transformBy(placement), z, x});
        }
        entity->close();
    }
}

// The component (placement, ports and links, its block's parts) and the pipes joined to it.
std::vector<Probe> probeVessel(AcDbObjectId componentId, const std::vector<AcDbObjectId>& pipes)
{
    std::vector<Probe> probes;
    AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForRead);
    EXPECT_EQ(component.openStatus(), Acad::eOk);
    if (component.openStatus() != Acad::eOk) return probes;
    const AcGeMatrix3d placement = component->getTransform();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    placement.getCoordSystem(origin, x, y, z);
    probes.push_back({"placement", origin, z, x});
    addPorts(*component.object(), AcGeMatrix3d::kIdentity, "vessel", probes, componentId, pipes);
    std::unique_ptr<nvkBauteildaten> data(component->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    std::string line(data->getKurztext().begin(), data->getKurztext().end());
    probes.push_back({"list line", AcGePoint3d::kOrigin, {}, {}, 0.0, line, true});
    addBlock(component->getBlockId(0), placement, probes);
    component.close();
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        AcDbObjectPointer<nvkDbRohr> pipe(pipes[i], AcDb::kForRead);
        EXPECT_EQ(pipe.openStatus(), Acad::eOk);
        if (pipe.openStatus() == Acad::eOk)
            addPorts(*pipe.object(), AcGeMatrix3d::kIdentity, "pipe " + std::to_string(i), probes, componentId, pipes,
                     true);
    }
    return probes;
}

// Names the probes that are not where the transform puts them (the first few, and how many).
void expectTransformed(const std::vector<Probe>& placed, const AcGeMatrix3d& transform, const std::vector<Probe>& now)
{
    ASSERT_EQ(now.size(), placed.size());
    std::string wrong;
    int count = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        AcGePoint3d at = placed[i].at;
        AcGeVector3d normal = placed[i].normal, x = placed[i].xVec;
        if (!placed[i].placeless) {
            at.transformBy(transform);
            normal.transformBy(transform);
            x.transformBy(transform);
        }
        if (placed[i].ownX && transform.det() < 0.0) x = now[i].xVec;
        // Far from the origin a point keeps about 1e-16 of its distance.
        const double tolerance = 1e-6 + 1e-12 * at.asVector().length();
        const double off = now[i].at.distanceTo(at);
        const bool turned = (now[i].normal - normal).length() > 1e-9 || (now[i].xVec - x).length() > 1e-9;
        const bool same = now[i].what == placed[i].what && std::abs(now[i].size - placed[i].size) < 1e-9 &&
                          now[i].link == placed[i].link;
        if (same && off < tolerance && !turned) continue;
        if (++count <= 6)
            wrong += "\n" + placed[i].what + (now[i].what != placed[i].what ? " is now " + now[i].what : "") + ": " +
                     std::to_string(off) + " mm off" + (turned ? ", turned" : "") +
                     (now[i].link != placed[i].link ? ", joined to " + now[i].link + " not " + placed[i].link : "") +
                     (std::abs(now[i].size - placed[i].size) >= 1e-9 ? ", size " + std::to_string(now[i].size) : "");
    }
    EXPECT_EQ(count, 0) << count << " of " << placed.size() << " probes wrong:" << wrong;
}

// A pipe of the nozzle's own row joined to every free port of the vessel, running straight out.
std::vector<AcDbObjectId> joinPipes(AcDbDatabase* db, AcDbObjectId componentId, AcDbObjectId row)
{
    std::vector<AcDbObjectId> pipes;
    AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForWrite);
    EXPECT_EQ(component.openStatus(), Acad::eOk);
    for (int i = 0; i < component->anschlussAnzahl(true); ++i) {
        NvkAnschluss* port = component->getAnschluss(i);
        if (!port || !port->isFree()) continue;
        auto* pipe = new nvkDbRohr();
        AcCmColor colour;
        const AcGeVector3d out = port->getNormal();
        AcGeVector3d up = out.perpVector();
        EXPECT_TRUE(initNewRohr(pipe, 1.0, colour, db->layerZero(), AcDbObjectId(), -1, 6.0, 0, row, 4, L"", 0.0,
                                AcDbObjectId(), port->getPosition(), port->getPosition() + 400.0 * out, up));
        const AcDbObjectId id = addToModelSpace(db, pipe);
        EXPECT_FALSE(id.isNull());
        AcDbObjectPointer<nvkDbRohr> joined(id, AcDb::kForWrite);
        EXPECT_EQ(joined.openStatus(), Acad::eOk);
        if (joined.openStatus() == Acad::eOk) EXPECT_EQ(joined->connectTo(0, component.object(), i), Acad::eOk);
        pipes.push_back(id);
    }
    return pipes;
}

// The host's edits: a copy is a deep clone in model space, transformed; in place, the objects
// themselves are transformed.
std::vector<AcDbObjectId> transformAll(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                       const AcGeMatrix3d& transform, bool copy)
{
    std::vector<AcDbObjectId> targets = ids;
    if (copy) {
        AcDbObjectIdArray sources;
        for (const AcDbObjectId& id : ids) sources.append(id);
        AcDbIdMapping idMap;
        EXPECT_EQ(db->deepCloneObjects(sources, db->modelSpaceId(), idMap), Acad::eOk);
        for (AcDbObjectId& id : targets) {
            AcDbIdPair pair(id, AcDbObjectId::kNull, false);
            EXPECT_TRUE(idMap.compute(pair) && pair.isCloned());
            id = pair.value();
        }
    }
    for (const AcDbObjectId& id : targets) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        if (entity.openStatus() == Acad::eOk) EXPECT_EQ(entity->transformBy(transform), Acad::eOk);
    }
    return targets;
}

std::string treeOf(CNorvakBehaelter& vessel)
{
    std::unique_ptr<CNode> tree(vessel.toNode());
    const std::wstring text = tree->WriteToString(L':');
    return std::string(text.begin(), text.end());
}

AcGeMatrix3d mirrorAcross(const AcGePoint3d& point, const AcGeVector3d& normal)
{
    return AcGeMatrix3d::mirroring(AcGePlane(point, normal.normal()));
}

class VesselPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const DlgTemplate& t : vesselDialogTemplates()) mfcRegisterDialogTemplate(t, nullptr);
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        // As the host does: a copy's per-object values come with its deep clone.
        installDrawingSettingsInDrawings();
    }
    void TearDown() override
    {
        for (const std::wstring& line : nvkDialogs::logLines())
            EXPECT_EQ(line.find(L"skipped"), std::wstring::npos) << std::string(line.begin(), line.end());
        nvkDialogs::clearLog();
        nvkDialogs::clearActions();
        HostInput::instance().clear();
    }
    void open()
    {
        dialog = std::make_unique<nvKBehBauMainDlg>(nullptr);
        ASSERT_TRUE(dialog->Create(kMainDialog, nullptr));
        dialog->ShowWindow(SW_SHOW);
    }
    void click(int button)
    {
        ASSERT_TRUE(nvkDialogs::queueAction(std::to_wstring(kMainDialog) + L" click " + std::to_wstring(button)));
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
        nvkDialogs::clearActions();
    }
    // Standing round vessel with dished heads and four feet: a flanged radial body nozzle, one
    // turned off its radius and tilted, a radial top nozzle off the axis and a bare bottom one.
    static void standing(CNorvakBehaelter& v)
    {
        v.setNennweite(1000);
        v.hoeheUeberBoden = 500;
        v.hoehe = 2000;
        v.fussAnzahl = 4;
        v.fussAbstandX = 600;
        v.fussAbstandY = 500;
        VesselDrawing::addNozzle(v, v.stutzenKoerper, 50, 300, 0.3, 400);
        CNorvakBehaelterStutzen* tilted = VesselDrawing::addNozzle(v, v.stutzenKoerper, 80, 250, 2.0, 900);
        tilted->ausrichtung = 1.7;
        tilted->axialeAbweichung = 0.25;
        tilted->setFlanschKatalogByText(L"kein Flansch");
        CNorvakBehaelterStutzen* top = VesselDrawing::addNozzle(v, v.stutzenDeckel, 50, 200, 0.7, 200);
        top->radial = 1;
        CNorvakBehaelterStutzen* bottom = VesselDrawing::addNozzle(v, v.stutzenBoden, 80, 300, 0, 0);
        bottom->setFlanschKatalogByText(L"kein Flansch");
    }
    // Lying round vessel on three feet with a body nozzle and a nozzle in each head.
    static void lying(CNorvakBehaelter& v)
    {
        v.setLage(1);
        v.setNennweite(800);
        v.hoeheUeberBoden = 900;
        v.hoehe = 2500;
        v.fussAnzahl = 3;
        v.fussAbstandX = 1600;
        v.fussForm = 1;
        v.fussTiefe = 80;
        VesselDrawing::addNozzle(v, v.stutzenKoerper, 50, 250, 1.2, 700);
        CNorvakBehaelterStutzen* left = VesselDrawing::addNozzle(v, v.stutzenBoden, 50, 200, 0.5, 150);
        left->radial = 1;
        VesselDrawing::addNozzle(v, v.stutzenDeckel, 80, 300, 2.5, 100);
    }
    // Rectangular tank on a 3 x 3 grid of feet with a nozzle on each of its six faces.
    static void tank(CNorvakBehaelter& v)
    {
        v.setForm(1);
        v.breite = 1200;
        v.tiefe = 800;
        v.hoehe = 1000;
        v.hoeheUeberBoden = 400;
        v.fussAnzahlX = v.fussAnzahlY = 3;
        v.fussRaster = 1;
        v.fussAbstandX = 1000;
        v.fussAbstandY = 600;
        CNorvakStutzenListe* faces[] = {&v.stutzenBoden,  &v.stutzenDeckel,  &v.stutzenVorne,
                                        &v.stutzenLinks, &v.stutzenRechts, &v.stutzenHinten};
        double offset = 50;
        for (CNorvakStutzenListe* face : faces) {
            VesselDrawing::addNozzle(v, *face, 50, 200, offset, -offset / 2);
            offset += 40;
        }
    }

    VesselDrawing drawing;
    std::unique_ptr<nvKBehBauMainDlg> dialog;
};

TEST_F(VesselPlacementTest, MovedTurnedMirroredAndCopiedVesselsAreThePlacedVesselTransformed)
{
    const AcGePoint3d about(700, -300, 150);
    const AcGeVector3d slanted = AcGeVector3d(1, 2, 3).normal();
    const AcGeMatrix3d upright = mirrorAcross(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0));
    const AcGeMatrix3d slantedMirror = mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3));
    struct Transform {
        const char* name;
        AcGeMatrix3d matrix;
        bool copy;
    } transforms[] = {
        {"moved to site coordinates", AcGeMatrix3d::translation(AcGeVector3d(3.5e5, 5.8e6, 120)), false},
        {"turned about Z", AcGeMatrix3d::rotation(37.0 * M_PI / 180.0, AcGeVector3d::kZAxis, about), false},
        {"turned about a slanted axis", AcGeMatrix3d::rotation(1.1, slanted, about), false},
        {"mirrored copy across an upright plane", upright, true},
        {"mirrored in place across an upright plane", upright, false},
        {"mirrored copy across a slanted plane", slantedMirror, true},
        {"mirrored in place across a slanted plane", slantedMirror, false},
        {"turned far and mirrored", slantedMirror * AcGeMatrix3d::translation(AcGeVector3d(-4e5, 2e5, 0)) *
                                        AcGeMatrix3d::rotation(2.0, AcGeVector3d(0, 1, 1).normal(), about),
         false},
        {"copied beside", AcGeMatrix3d::translation(AcGeVector3d(3000, 0, 0)), true},
    };
    struct Kind {
        const char* name;
        void (*setUp)(CNorvakBehaelter&);
    } kinds[] = {{"standing", standing}, {"lying", lying}, {"tank", tank}};
    for (const Kind& kind : kinds) {
        for (const Transform& t : transforms) {
            SCOPED_TRACE(std::string(kind.name) + ", " + t.name);
            open();
            kind.setUp(dialog->aktBehaelter);
            const std::string tree = treeOf(dialog->aktBehaelter);
            HostInput::instance().push(L"1000,2000,0");
            click(kZeichnen);
            const AcDbObjectId placedId = dialog->gezeichneterBehaelter;
            ASSERT_FALSE(placedId.isNull());
            const AcDbObjectId row = dialog->aktBehaelter.stutzenBoden[0]->rohrSatz;
            const std::vector<AcDbObjectId> pipes = joinPipes(drawing.db(), placedId, row);
            ASSERT_GE(pipes.size(), 3u) << "a pipe at every nozzle";
            const std::vector<Probe> placed = probeVessel(placedId, pipes);

            std::vector<AcDbObjectId> ids{placedId};
            ids.insert(ids.end(), pipes.begin(), pipes.end());
            const std::vector<AcDbObjectId> targets = transformAll(drawing.db(), ids, t.matrix, t.copy);
            const AcDbObjectId target = targets[0];
            const std::vector<AcDbObjectId> targetPipes(targets.begin() + 1, targets.end());
            {
                SCOPED_TRACE("as transformed");
                expectTransformed(placed, t.matrix, probeVessel(target, targetPipes));
            }
            if (t.copy) {
                SCOPED_TRACE("the original after the copy");
                expectTransformed(placed, AcGeMatrix3d::kIdentity, probeVessel(placedId, pipes));
            }
            if (!t.copy) {
                HostInput::instance().push(L"x");
                click(kAendern);
                ASSERT_EQ(dialog->gezeichneterBehaelter, target);
                SCOPED_TRACE("changed in place");
                expectTransformed(placed, t.matrix, probeVessel(target, targetPipes));
            }
            click(kNeu);
            HostInput::instance().push(target.handle().text());
            click(kHolen);
            ASSERT_EQ(dialog->gezeichneterBehaelter, target) << "taken back";
            EXPECT_EQ(treeOf(dialog->aktBehaelter), tree);
            HostInput::instance().push(L"x");
            click(kAendern);
            ASSERT_EQ(dialog->gezeichneterBehaelter, target);
            {
                SCOPED_TRACE("taken back and changed");
                expectTransformed(placed, t.matrix, probeVessel(target, targetPipes));
            }
            if (t.copy) {
                SCOPED_TRACE("the original after the copy was changed");
                expectTransformed(placed, AcGeMatrix3d::kIdentity, probeVessel(placedId, pipes));
            }
            dialog->DestroyWindow();
            dialog.reset();
            EXPECT_EQ(HostInput::instance().queued(), 0u);
        }
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

}  // namespace
