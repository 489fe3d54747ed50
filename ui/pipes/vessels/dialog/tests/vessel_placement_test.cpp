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

#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "ArxDrawingSettingsStorage.h"
#include "CNode.h"
#include "CNorvakBehaelterStutzen.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "WinMessageBox.h"
#include "component_placement.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehDialogIds.h"
#include "vessel_fixture.h"

using namespace behIds;

namespace {

std::string treeOf(CNorvakBehaelter& vessel)
{
    std::unique_ptr<CNode> tree(vessel.toNode());
    const std::wstring text = tree->WriteToString(L':');
    return std::string(text.begin(), text.end());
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
            const std::vector<Probe> placed = probeComponent(placedId, pipes);

            std::vector<AcDbObjectId> ids{placedId};
            ids.insert(ids.end(), pipes.begin(), pipes.end());
            const std::vector<AcDbObjectId> targets = transformAll(drawing.db(), ids, t.matrix, t.copy);
            const AcDbObjectId target = targets[0];
            const std::vector<AcDbObjectId> targetPipes(targets.begin() + 1, targets.end());
            {
                SCOPED_TRACE("as transformed");
                expectTransformed(placed, t.matrix, probeComponent(target, targetPipes));
            }
            if (t.copy) {
                SCOPED_TRACE("the original after the copy");
                expectTransformed(placed, AcGeMatrix3d::kIdentity, probeComponent(placedId, pipes));
            }
            if (!t.copy) {
                HostInput::instance().push(L"x");
                click(kAendern);
                ASSERT_EQ(dialog->gezeichneterBehaelter, target);
                SCOPED_TRACE("changed in place");
                expectTransformed(placed, t.matrix, probeComponent(target, targetPipes));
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
                expectTransformed(placed, t.matrix, probeComponent(target, targetPipes));
            }
            if (t.copy) {
                SCOPED_TRACE("the original after the copy was changed");
                expectTransformed(placed, AcGeMatrix3d::kIdentity, probeComponent(placedId, pipes));
            }
            {
                // One nozzle made longer: its pipe is freed on both sides, the others stay joined.
                SCOPED_TRACE("a nozzle changed");
                CNorvakBehaelter& vessel = dialog->aktBehaelter;
                CNorvakStutzenListe& first = vessel.form == 1 ? vessel.stutzenBoden : vessel.stutzenKoerper;
                first[0]->auskragung += 100;
                HostInput::instance().push(L"x");
                click(kAendern);
                std::size_t joined = 0;
                for (const Probe& probe : probeComponent(target, targetPipes)) {
                    if (probe.what.rfind("pipe ", 0) != 0 || probe.link.rfind("vessel", 0) != 0) continue;
                    ++joined;
                    const std::string pipe = probe.what.substr(0, probe.what.find(" port"));
                    bool namedBack = false;
                    for (const Probe& port : probeComponent(target, targetPipes))
                        namedBack = namedBack || (port.what + " -> " + port.link ==
                                                  probe.link + " -> " + pipe + " port 0");
                    EXPECT_TRUE(namedBack) << probe.what << " names " << probe.link << ", which does not name it";
                }
                EXPECT_EQ(joined, targetPipes.size() - 1);
            }
            dialog->DestroyWindow();
            dialog.reset();
            EXPECT_EQ(HostInput::instance().queued(), 0u);
        }
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// A mirrored and turned vessel with its pipes, saved and opened again, is the same vessel: its
// ports, links, parts and list line, and the builder takes it back and draws it again in place.
TEST_F(VesselPlacementTest, ATransformedVesselReadsBackFromItsDrawingFile)
{
    const AcGeMatrix3d transform = mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3)) *
                                   AcGeMatrix3d::rotation(0.8, AcGeVector3d::kZAxis, AcGePoint3d(5e4, 0, 0));
    open();
    standing(dialog->aktBehaelter);
    const std::string tree = treeOf(dialog->aktBehaelter);
    HostInput::instance().push(L"1000,2000,0");
    click(kZeichnen);
    const AcDbObjectId placedId = dialog->gezeichneterBehaelter;
    ASSERT_FALSE(placedId.isNull());
    const std::vector<AcDbObjectId> pipes =
        joinPipes(drawing.db(), placedId, dialog->aktBehaelter.stutzenBoden[0]->rohrSatz);
    const std::vector<Probe> placed = probeComponent(placedId, pipes);
    std::vector<AcDbObjectId> ids{placedId};
    ids.insert(ids.end(), pipes.begin(), pipes.end());
    transformAll(drawing.db(), ids, transform, false);
    dialog->DestroyWindow();
    dialog.reset();
    std::vector<std::wstring> handles;
    for (const AcDbObjectId& id : ids) handles.push_back(id.handle().text());

    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vessel_placement_" + std::to_string(::getpid()) + ".dwg");
    ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    {
        auto reopened = std::make_unique<AcDbDatabase>(false, true);
        ASSERT_EQ(reopened->readDwgFile(file.wstring().c_str()), Acad::eOk);
        std::filesystem::remove(file);
        std::vector<AcDbObjectId> back;
        for (const std::wstring& handle : handles) {
            AcDbObjectId id;
            ASSERT_EQ(reopened->getAcDbObjectId(id, false, AcDbHandle(handle.c_str())), Acad::eOk);
            back.push_back(id);
        }
        const std::vector<AcDbObjectId> backPipes(back.begin() + 1, back.end());
        acdbHostApplicationServices()->setWorkingDatabase(reopened.get());
        {
            SCOPED_TRACE("opened again");
            expectTransformed(placed, transform, probeComponent(back[0], backPipes));
        }
        open();
        HostInput::instance().push(handles[0]);
        click(kHolen);
        EXPECT_EQ(dialog->gezeichneterBehaelter, back[0]) << "taken back";
        EXPECT_EQ(treeOf(dialog->aktBehaelter), tree);
        HostInput::instance().push(L"x");
        click(kAendern);
        {
            SCOPED_TRACE("opened again and changed");
            expectTransformed(placed, transform, probeComponent(back[0], backPipes));
        }
        dialog->DestroyWindow();
        dialog.reset();
        acdbHostApplicationServices()->setWorkingDatabase(drawing.db());
    }
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// "Ändern <" on a moved, turned, mirrored or copied vessel is one step UNDO takes back whole: the
// drawn vessel where it stood and the configuration kept with it, so "Holen <" loads the vessel as
// it was. A copy keeps a configuration of its own: changing the copy leaves the original's, and
// changing the original leaves the copy's.
TEST_F(VesselPlacementTest, UndoOfAChangeOnATransformedVesselGivesBackItsConfiguration)
{
    const AcGePoint3d about(700, -300, 150);
    struct Transform {
        const char* name;
        AcGeMatrix3d matrix;
        bool copy;
    } transforms[] = {
        {"moved to site coordinates", AcGeMatrix3d::translation(AcGeVector3d(3.5e5, 5.8e6, 120)), false},
        {"turned about Z", AcGeMatrix3d::rotation(37.0 * M_PI / 180.0, AcGeVector3d::kZAxis, about), false},
        {"mirrored in place", mirrorAcross(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0)), false},
        {"mirrored copy", mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3)), true},
        {"copied beside", AcGeMatrix3d::translation(AcGeVector3d(3000, 0, 0)), true},
    };
    AcDbDatabase* db = drawing.db();
    for (const Transform& t : transforms) {
        SCOPED_TRACE(t.name);
        open();
        standing(dialog->aktBehaelter);
        const std::string tree = treeOf(dialog->aktBehaelter);
        HostInput::instance().push(L"1000,2000,0");
        click(kZeichnen);
        const AcDbObjectId placedId = dialog->gezeichneterBehaelter;
        ASSERT_FALSE(placedId.isNull());
        const std::vector<Probe> placed = probeComponent(placedId, {});
        const AcDbObjectId target = transformAll(db, {placedId}, t.matrix, t.copy)[0];

        // Taken back and changed in one step: the first body nozzle reaches out 100 further.
        db->beginUndoGroup();
        click(kNeu);
        HostInput::instance().push(target.handle().text());
        click(kHolen);
        ASSERT_EQ(dialog->gezeichneterBehaelter, target);
        dialog->aktBehaelter.stutzenKoerper[0]->auskragung += 100;
        const std::string changed = treeOf(dialog->aktBehaelter);
        ASSERT_NE(changed, tree);
        HostInput::instance().push(L"x");
        click(kAendern);
        db->endUndoGroup();
        auto takeBack = [&](AcDbObjectId id) {
            click(kNeu);
            HostInput::instance().push(id.handle().text());
            click(kHolen);
            EXPECT_EQ(dialog->gezeichneterBehaelter, id);
            return treeOf(dialog->aktBehaelter);
        };
        EXPECT_EQ(takeBack(target), changed);
        if (t.copy) EXPECT_EQ(takeBack(placedId), tree) << "the original keeps its own configuration";

        ASSERT_TRUE(db->undoLastGroup());
        EXPECT_EQ(takeBack(target), tree) << "undone";
        {
            SCOPED_TRACE("undone");
            expectTransformed(placed, t.matrix, probeComponent(target, {}));
        }
        if (t.copy) {
            // The original changed: the copy keeps what it had.
            click(kNeu);
            HostInput::instance().push(placedId.handle().text());
            click(kHolen);
            dialog->aktBehaelter.stutzenKoerper[0]->auskragung += 50;
            HostInput::instance().push(L"x");
            click(kAendern);
            EXPECT_NE(takeBack(placedId), tree);
            EXPECT_EQ(takeBack(target), tree) << "the copy keeps its own configuration";
        }
        dialog->DestroyWindow();
        dialog.reset();
        EXPECT_EQ(HostInput::instance().queued(), 0u);
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

}  // namespace
