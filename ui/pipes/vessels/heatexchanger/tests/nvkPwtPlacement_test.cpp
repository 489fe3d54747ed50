// A drawn plate heat exchanger with pipes at its connections, flanged and threaded, moved far, turned,
// mirrored (a copy and in place) and copied, is the placed exchanger transformed: its ports and
// links, the plate pack, stubs, flanges and threaded connection points inside its block, the
// joined pipes and its list line; again after it is taken back from the drawing and drawn
// again in place (the dialog's "Holen <" and "Ändern <"). The record kept with it describes
// the exchanger in its own frame and reads the same however it was placed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "ArxDrawingSettingsStorage.h"
#include "HostInput.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "component_placement.h"
#include "nvkArmaturLookup.h"
#include "nvkPwtConfig.h"
#include "nvkPwtDraw.h"

namespace {

// Sets up state that is shared beyond the drawing: the look-up's target, the message records and
// the input queue are reached through global functions. The constructor therefore starts them
// clean, and the destructor resets the look-up and the queue so that the next test doesn't inherit
// them.
class PwtPlacementDrawing : public ConstructionDrawing {
public:
    PwtPlacementDrawing()
    {
        loadSampleSet(L"NVK_STAHL_HEIZUNG");
        pwtLookup().setArmaturZiel(L"", L"Piping_STEEL_HEATING");
        // The tests end by expecting no message and an empty input queue, so leftovers of an
        // earlier test must go first.
        nvkMessageBoxes::clearRecords();
        installDrawingSettingsInDrawings();
        HostInput::instance().clear();
    }
    ~PwtPlacementDrawing()
    {
        pwtLookup().setArmaturZiel(L"", L"");
        HostInput::instance().clear();
    }
};

// Four connections: two flanged with stubs, one threaded with a stub, one threaded on the face.
tPwtConfig exchanger()
{
    tPwtConfig config;
    config.width = 400;
    config.height = 600;
    config.depth = 200;
    config.pressureStage = std::wstring(L"16");
    const struct {
        int index, flanged, length;
        // Each row gives the connection's index, whether it is flanged, the stub length and the
        // two offsets. The last row has length 0, which is the threaded connection on the face. No
        // two rows share their offsets.
        double x, y;
    } connections[] = {{0, 1, 150, 100, 50}, {3, 1, 200, 80, 120}, {5, 0, 120, 90, 60}, {6, 0, 0, 110, 70}};
    for (const auto& c : connections) {
        tPwtConnection& connection = config.connections[c.index];
        connection.present = 1;
        connection.flanged = c.flanged;
        connection.dn = std::wstring(L"25");
        connection.length = c.length;
        connection.offsetX = c.x;
        connection.offsetY = c.y;
    }
    return config;
}

// Turning a configuration into its record text lets one comparison cover everything pwtToString
// writes; a field it leaves out isn't compared.
std::wstring recordOf(const tPwtConfig& config)
{
    std::wstring text;
    pwtToString(config, text);
    return text;
}

}  // namespace

TEST(PwtPlacement, MovedTurnedMirroredAndCopiedExchangersAreThePlacedExchangerTransformed)
{
    PwtPlacementDrawing drawing;
    const AcGePoint3d about(700, -300, 150);
    // The normal (1, 0.4, 0) has no Z part, so this mirror plane stands upright and keeps heights.
    // The next one, with normal (1, -2, 3), changes all three coordinates.
    const AcGeMatrix3d upright = mirrorAcross(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0));
    const AcGeMatrix3d slanted = mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3));
    // With copy set, the placed exchanger stays and a second one is made; otherwise the placed one
    // itself is transformed. At site coordinates near 5.8e6 neighbouring doubles lie about 1e-9
    // apart, which limits how closely positions can agree.
    const struct {
        const char* name;
        AcGeMatrix3d matrix;
        bool copy;
    } cases[] = {
        {"moved to site coordinates", AcGeMatrix3d::translation(AcGeVector3d(3.5e5, 5.8e6, 120)), false},
        {"turned about Z", AcGeMatrix3d::rotation(37.0 * M_PI / 180.0, AcGeVector3d::kZAxis, about), false},
        {"turned about a slanted axis", AcGeMatrix3d::rotation(1.1, AcGeVector3d(1, 2, 3).normal(), about), false},
        {"mirrored copy across an upright plane", upright, true},
        {"mirrored in place across a slanted plane", slanted, false},
        {"copied beside", AcGeMatrix3d::translation(AcGeVector3d(3000, 0, 0)), true},
    };
    const tPwtConfig config = exchanger();
    // The row has to match exchanger(), which holds pressure stage 16 and DN 25 as texts.
    const AcDbObjectId pipeRow = pwtLookup().findArmaturRohr(16, 25);
    ASSERT_FALSE(pipeRow.isNull());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null id makes pwtDraw place a new exchanger, and this queued point answers its prompt.
        // It has to be queued before the call.
        HostInput::instance().push(L"1000,2000,0");
        const AcDbObjectId placedId = pwtDraw(config, AcDbObjectId());
        ASSERT_FALSE(placedId.isNull());
        const std::vector<AcDbObjectId> pipes = joinPipes(drawing.db(), placedId, pipeRow);
        ASSERT_EQ(pipes.size(), 4u) << "a pipe at every connection, flanged or threaded";
        // Probed before the transformation, because in the cases without a copy the untransformed
        // state is gone afterwards.
        const std::vector<Probe> placed = probeComponent(placedId, pipes);
        // The exchanger goes first and its pipes follow. The targets come back in the same order,
        // so of five ids targets[0] is the exchanger and the other four are its pipes.
        std::vector<AcDbObjectId> ids{placedId};
        ids.insert(ids.end(), pipes.begin(), pipes.end());
        const std::vector<AcDbObjectId> targets = transformAll(drawing.db(), ids, c.matrix, c.copy);
        const std::vector<AcDbObjectId> targetPipes(targets.begin() + 1, targets.end());
        {
            SCOPED_TRACE("as transformed");
            expectTransformed(placed, c.matrix, probeComponent(targets[0], targetPipes));
        }
        tPwtConfig taken;
        // The handle text answers the pick. For a copy it is the handle of the copy, not of the
        // exchanger placed first.
        HostInput::instance().push(targets[0].handle().text());
        ASSERT_EQ(pwtPickFromDrawing(taken, AcDbObjectId()), targets[0]);
        // The record is compared with the untransformed configuration even for mirrored
        // exchangers, since it holds sizes in the exchanger's own frame and nothing of its
        // position.
        EXPECT_EQ(recordOf(taken), recordOf(config));
        // No point is queued here: given an existing id, pwtDraw has to redraw in place and return
        // the same id, so the pipes' links to it stay valid.
        ASSERT_EQ(pwtDraw(taken, targets[0]), targets[0]);
        {
            SCOPED_TRACE("taken back and changed");
            expectTransformed(placed, c.matrix, probeComponent(targets[0], targetPipes));
        }
        // The identity matrix demands that redrawing the copy left the exchanger it came from, and
        // the pipes on it, where they were.
        if (c.copy) {
            SCOPED_TRACE("the original");
            expectTransformed(placed, AcGeMatrix3d::kIdentity, probeComponent(placedId, pipes));
        }
    }
    // Zero shows that every queued answer was consumed, so no prompt was skipped.
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

TEST(PwtPlacement, AMirroredExchangerWithPipesAtItsThreadedEndsReadsBackFromItsDrawingFile)
{
    PwtPlacementDrawing drawing;
    // The right-hand factor acts first: the exchanger is turned, then mirrored. The turning centre
    // lies about 49,000 from the insertion point, so 0.8 rad alone moves it by about 38,000.
    const AcGeMatrix3d transform = mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3)) *
                                   AcGeMatrix3d::rotation(0.8, AcGeVector3d::kZAxis, AcGePoint3d(5e4, 0, 0));
    const tPwtConfig config = exchanger();
    const AcDbObjectId pipeRow = pwtLookup().findArmaturRohr(16, 25);
    ASSERT_FALSE(pipeRow.isNull());
    HostInput::instance().push(L"1000,2000,0");
    const AcDbObjectId placedId = pwtDraw(config, AcDbObjectId());
    ASSERT_FALSE(placedId.isNull());
    const std::vector<AcDbObjectId> pipes = joinPipes(drawing.db(), placedId, pipeRow);
    ASSERT_EQ(pipes.size(), 4u);
    const std::vector<Probe> placed = probeComponent(placedId, pipes);
    std::vector<AcDbObjectId> ids{placedId};
    ids.insert(ids.end(), pipes.begin(), pipes.end());
    transformAll(drawing.db(), ids, transform, false);
    // Object ids belong to one open database, while handles are stored in the file. The handles
    // are what finds the same objects again after reading.
    std::vector<std::wstring> handles;
    for (const AcDbObjectId& id : ids) handles.push_back(id.handle().text());

    // The process id in the name keeps test runs that go on at the same time from writing the same
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pwt_placement_" + std::to_string(::getpid()) + ".dwg");
    ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    // The first argument asks for a database without default contents, as readDwgFile needs; the
    // second leaves it without a document.
    auto reopened = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(reopened->readDwgFile(file.wstring().c_str()), Acad::eOk);
    std::filesystem::remove(file);
    std::vector<AcDbObjectId> back;
    for (const std::wstring& handle : handles) {
        AcDbObjectId id;
        // With false, a handle missing from the file is an error instead of being given a new id.
        ASSERT_EQ(reopened->getAcDbObjectId(id, false, AcDbHandle(handle.c_str())), Acad::eOk);
        back.push_back(id);
    }
    const std::vector<AcDbObjectId> backPipes(back.begin() + 1, back.end());
    // The same handles exist in both drawings. With the reopened one as working database, the pick
    // below has to return back[0] and not placedId.
    acdbHostApplicationServices()->setWorkingDatabase(reopened.get());
    {
        SCOPED_TRACE("opened again");
        expectTransformed(placed, transform, probeComponent(back[0], backPipes));
    }
    tPwtConfig taken;
    HostInput::instance().push(handles[0]);
    ASSERT_EQ(pwtPickFromDrawing(taken, AcDbObjectId()), back[0]);
    ASSERT_EQ(pwtDraw(taken, back[0]), back[0]);
    {
        SCOPED_TRACE("opened again and changed");
        expectTransformed(placed, transform, probeComponent(back[0], backPipes));
    }
    // Must come before the end of the test: reopened is destroyed there, and the working database
    // must not point to it any longer.
    acdbHostApplicationServices()->setWorkingDatabase(drawing.db());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// "Ändern <" on a moved, turned, mirrored or copied exchanger is one step UNDO takes back whole:
// the drawn exchanger where it stood and the record kept with it, so "Holen <" then loads the
// sizes from before. A copy keeps a record of its own: changing the copy leaves the original's,
// and changing the original leaves the copy's.
TEST(PwtPlacement, UndoOfAChangeOnATransformedExchangerGivesBackItsRecord)
{
    PwtPlacementDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const struct {
        const char* name;
        AcGeMatrix3d matrix;
        bool copy;
    } cases[] = {
        {"moved to site coordinates", AcGeMatrix3d::translation(AcGeVector3d(3.5e5, 5.8e6, 120)), false},
        {"turned about Z", AcGeMatrix3d::rotation(0.6, AcGeVector3d::kZAxis, AcGePoint3d(700, -300, 0)), false},
        {"mirrored in place", mirrorAcross(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0)), false},
        {"mirrored copy", mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3)), true},
        {"copied beside", AcGeMatrix3d::translation(AcGeVector3d(3000, 0, 0)), true},
    };
    const tPwtConfig config = exchanger();
    // Loads into a fresh configuration each time, so no value of an earlier read can linger. It
    // uses EXPECT because ASSERT can't be used in a function that returns a value.
    auto takeBack = [](AcDbObjectId id) {
        tPwtConfig taken;
        HostInput::instance().push(id.handle().text());
        EXPECT_EQ(pwtPickFromDrawing(taken, AcDbObjectId()), id);
        return recordOf(taken);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().push(L"1000,2000,0");
        const AcDbObjectId placedId = pwtDraw(config, AcDbObjectId());
        ASSERT_FALSE(placedId.isNull());
        const std::vector<Probe> placed = probeComponent(placedId, {});
        const AcDbObjectId target = transformAll(db, {placedId}, c.matrix, c.copy)[0];

        tPwtConfig bigger = config;
        // The height goes from 600 to 800 and the depth from 200 to 260, so the records before and
        // after the change differ.
        bigger.height = 800;
        bigger.depth = 260;
        // The group holds the redraw alone. The transformation came before it, so the undo must
        // lead back to the transformed exchanger and not to where it was first placed.
        db->beginUndoGroup();
        ASSERT_EQ(pwtDraw(bigger, target), target);
        db->endUndoGroup();
        EXPECT_EQ(takeBack(target), recordOf(bigger));
        if (c.copy) EXPECT_EQ(takeBack(placedId), recordOf(config)) << "the original keeps its own record";

        ASSERT_TRUE(db->undoLastGroup());
        EXPECT_EQ(takeBack(target), recordOf(config)) << "undone";
        {
            SCOPED_TRACE("undone");
            // The expected matrix is still c.matrix, as only the change was undone.
            expectTransformed(placed, c.matrix, probeComponent(target, {}));
        }
        // Now the other direction. After the undo both records hold the old sizes, so the new ones
        // may appear in the original only.
        if (c.copy) {
            ASSERT_EQ(pwtDraw(bigger, placedId), placedId);
            EXPECT_EQ(takeBack(placedId), recordOf(bigger));
            EXPECT_EQ(takeBack(target), recordOf(config)) << "the copy keeps its own record";
        }
    }
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(drawing.nothingLeftOpen());
}
