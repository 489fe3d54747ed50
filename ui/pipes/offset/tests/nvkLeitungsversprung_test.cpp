/*
 * Checks the pipe offset on small drawings with known coordinates, from the grouping of directions
 * through the building, keeping and dropping of variants to the panel and its stored values. Most
 * cases lay DN 80 pipes along the X axis, build variants directly or run the command with prepared
 * answers, and then read the live parts back from model space. The current values, the queued
 * answers and the message records outlive a single test, so the fixture resets them before each
 * one. Several tests loop over cases in one drawing and therefore depend on the order of the cases
 * or on tidying up after each.
 */
#include "nvkLeitungsversprung.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "CnvkImageWnd.h"
#include "nvkLeitungsversprungDlg.h"
#include "nvkStraightPipeRecipe.h"
#include "nvkTubeplanModule.h"
#include "nvkVersprungValues.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The components are rounded: for 180 degrees the sine comes out near 1.2e-16 and not 0, so the
// grouping cannot rely on exactly opposite vectors.
AcGeVector3d inPlane(double degrees)
{
    return {std::cos(degrees * kPi / 180.0), std::sin(degrees * kPi / 180.0), 0.0};
}

class VersprungTest : public ::testing::Test {
protected:
    // versprungCurrent exists once per process. Without the reset, an initialised flag left true
    // by one test would let onStartUebersprung overwrite the settings that a later test has just
    // stored.
    void SetUp() override
    {
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        row80 = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 80);
        HostInput::instance().clear();
        nvkMessageBoxes::clearRecords();
        versprungCurrent() = VersprungValues();
    }
    void TearDown() override { HostInput::instance().clear(); }

    // Lays a DN 80 pipe in model space and returns its id, or a null id when the values are
    // refused. Until it is appended the pipe belongs to this function, so a refusal deletes it;
    // afterwards the database owns it and the pointer may only be closed.
    AcDbObjectId addPipe(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        nvkStraightPipeValues spec;
        spec.row = row80;
        spec.start = start;
        spec.end = end;
        auto* pipe = new nvkDbRohr();
        if (nvkApplyStraightPipeValues(*pipe, spec) != 1) {
            delete pipe;
            return AcDbObjectId();
        }
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId id;
        acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite);
        space->appendAcDbEntity(id, pipe);
        space->close();
        pipe->close();
        return id;
    }
    // The live straight pipes and bends of model space.
    struct Parts {
        std::vector<AcDbObjectId> pipes;
        std::vector<AcDbObjectId> bends;
    };
    // Erased entities are skipped, but hidden ones are counted. A test that wants to know whether
    // a pipe is shown again has to check its visibility as well.
    Parts parts()
    {
        Parts result;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        for (AcDbObjectId id : space->entityIds()) {
            if (id.isErased()) continue;
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (nvkDbRohr::cast(entity.object())) result.pipes.push_back(id);
            if (nvkDbBogen::cast(entity.object())) result.bends.push_back(id);
        }
        return result;
    }
    ConstructionDrawing drawing;
    AcDbObjectId set;
    AcDbObjectId row80;
};

}  // namespace

// Angles are compared without regard to sense, so 195 counts as 15 and 240 as 60. In the last case
// 110 lies 70 degrees from the first direction, which would be enough to open a second group, but
// 90 has already opened it; being 20 away from 90, it fits neither. The direction at 20 is left
// out in the same way, 20 from the first group and 70 from the second.
TEST(VersprungGrouping, DirectionsWithinFifteenDegreesGoTogetherAndFortyFiveOpensNothing)
{
    const struct {
        const char* name;
        std::vector<double> angles;
        std::vector<std::size_t> a;
        std::vector<std::size_t> b;
    } cases[] = {
        {"15 degrees and the reverse sense join the first", {0, 15, 180, 195}, {0, 1, 2, 3}, {}},
        {"20 and 45 degrees are left out", {0, 20, 45}, {0}, {}},
        {"60 degrees opens the second group", {0, 60, 10, 70, 240}, {0, 2}, {1, 3, 4}},
        {"once both exist, 20 degrees to either is left out", {0, 90, 110, 20}, {0}, {1}},
    };
    for (const auto& c : cases) {
        std::vector<AcGeVector3d> directions;
        for (double angle : c.angles) directions.push_back(inPlane(angle));
        const VersprungGroups groups = versprungGroupByDirection(directions);
        EXPECT_EQ(groups.a, c.a) << c.name;
        EXPECT_EQ(groups.b, c.b) << c.name;
    }
}

// The middle of the reference points is (3000, 0, 0), so the direction point (3000, 0, 400) gives
// a jump along +Z with the offset plane at 400. A vertical distance of 100 is added on top, which
// puts the offset pipe at 500 in the second pass.
TEST_F(VersprungTest, OnePipeInReferenceModeIsReplacedByTheOffsetAtTheDirectionPointPlusTheVerticalDistance)
{
    for (double vertical : {0.0, 100.0}) {
        const AcDbObjectId pipe = addPipe({0, 0, 0}, {6000, 0, 0});
        VersprungSettings settings;
        settings.angle = 45.0;
        settings.vertical = vertical;
        std::wstring message;
        VersprungVariant variant =
            buildReferenceVersprung({pipe}, {2500, 0, 0}, {3500, 0, 0}, {3000, 0, 400}, settings, message);
        EXPECT_TRUE(message.empty());
        ASSERT_EQ(variant.replaced, std::vector<AcDbObjectId>{pipe});
        ASSERT_EQ(variant.parts.size(), 9u) << "four bends, offset pipe, two connecting pipes, two stubs";
        {
            // The order of the parts matters to the tests: index 0 is the bend at the first corner
            // and index 4 the offset pipe. The block ends before the variant is kept, because
            // parts still open for reading could not be opened for writing.
            AcDbObjectPointer<nvkDbRohr> offset(variant.parts[4], AcDb::kForRead);
            ASSERT_EQ(offset.openStatus(), Acad::eOk);
            EXPECT_NEAR(offset->startPoint().z, 400.0 + vertical, 1e-6);
            EXPECT_NEAR(offset->endPoint().z, 400.0 + vertical, 1e-6);
            // The sum holds whichever way the pipe runs and however much the bends take off its
            // ends: it only says that the pipe lies evenly about x = 3000.
            EXPECT_NEAR(offset->startPoint().x + offset->endPoint().x, 6000.0, 1e-6);
            AcDbObjectPointer<nvkDbBogen> first(variant.parts[0], AcDb::kForRead);
            EXPECT_NEAR(first->axisPoint().x, 2500.0, 1e-6) << "the offset's bends turn at the reference points";
            EXPECT_NEAR(first->axisPoint().z, 400.0 + vertical, 1e-6);
        }
        std::vector<VersprungVariant> variants{variant};
        versprungKeepVariant(variants, 0);
        EXPECT_TRUE(pipe.isErased());
        // Every joint of the offset is connected: only the two stub ends at the run's ends are free.
        int freePorts = 0;
        // Nine parts in a row have eight joints. These take 16 of the 18 ports, which leaves the
        // two at the ends of the run.
        for (const AcDbObjectId& id : variant.parts) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            for (int i = 0; i < part->anschlussAnzahl(false); ++i)
                if (part->getAnschluss(i)->getConBauteilId().isNull()) ++freePorts;
        }
        EXPECT_EQ(freePorts, 2) << "vertical " << vertical;
        versprungDropVariants(variants);  // tidy up for the next case
    }
}

// At the default 45 degrees a fall of 600 takes 600 along the axis, so the pivots lie near 2500 -
// 600 = 1900 and 3500 + 600 = 4100. That is inside the long pipe from 0 to 6000 but outside the
// short one from 2300 to 3700.
TEST_F(VersprungTest, APipeWhosePivotLeavesItStaysWhileTheOthersAreReplaced)
{
    const AcDbObjectId longPipe = addPipe({0, 0, 0}, {6000, 0, 0});
    const AcDbObjectId shortPipe = addPipe({2300, 500, 0}, {3700, 500, 0});
    VersprungSettings settings;
    std::wstring message;
    VersprungVariant variant =
        buildReferenceVersprung({longPipe, shortPipe}, {2500, 0, 0}, {3500, 0, 0}, {3000, 0, 600}, settings, message);
    // A message does not mean that the whole run failed: the variant still holds the long pipe's
    // offset, and a caller has to look at both.
    EXPECT_FALSE(message.empty()) << "the user learns why one pipe got no offset";
    EXPECT_EQ(variant.replaced, std::vector<AcDbObjectId>{longPipe});
    std::vector<VersprungVariant> variants{variant};
    versprungKeepVariant(variants, 0);
    EXPECT_TRUE(longPipe.isErased());
    EXPECT_FALSE(shortPipe.isErased());
}

// Built directly, one jumping pipe gives two variants, one for each side. The command also lets
// the second pipe jump over the first, which makes four, so four steps to the right go from the
// first variant through the others and back to it.
TEST_F(VersprungTest, CrossingPipesGiveFourVariantsTheMenuWrapsAndCancelRestoresTheDrawing)
{
    addPipe({0, 0, 0}, {6000, 0, 0});
    addPipe({3000, -3000, 0}, {3000, 3000, 0});
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    vars->make_set(kVersprungAngleKey, 45.0, VST_DRAWING);

    {
        std::wstring message;
        const Parts before = parts();
        VersprungSettings settings;
        std::vector<VersprungVariant> variants =
            buildCrossingVersprung({before.pipes[0]}, {before.pipes[1]}, AcGeVector3d::kZAxis, settings, message);
        EXPECT_EQ(variants.size(), 2u) << "over and under";
        EXPECT_TRUE(message.empty());
        // The command below selects from the same drawing, so these trial parts must be gone and
        // the jumping pipe shown again first.
        versprungDropVariants(variants);
    }
    // The cancelled run has to come first, since it leaves both pipes for the second one, while
    // keeping a variant erases a pipe. The six pipes at the end are the crossed one, the offset
    // pipe, two connecting pipes and two stubs.
    const struct {
        const char* name;
        std::vector<const wchar_t*> answers;
        std::size_t pipes;
        std::size_t bends;
    } cases[] = {
        {"cancel keeps none", {L"NEXT", L"*CANCEL*"}, 2, 0},
        {"right four times wraps to the first, which is kept", {L"NEXT", L"NEXT", L"NEXT", L"NEXT", L"ENDE"}, 6, 4},
    };
    // ALL and Enter answer the selection, and the case's own answers then serve the variant menu.
    for (const auto& c : cases) {
        HostInput::instance().push(L"ALL");
        HostInput::instance().pushEnter();
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        buildLeitungsversprung();
        const Parts now = parts();
        EXPECT_EQ(now.pipes.size(), c.pipes) << c.name;
        EXPECT_EQ(now.bends.size(), c.bends) << c.name;
        // The counts include hidden pipes, so only this loop shows that the originals became
        // visible again after the menu was cancelled.
        for (const AcDbObjectId& id : now.pipes) {
            AcDbObjectPointer<AcDbEntity> pipe(id, AcDb::kForRead);
            EXPECT_EQ(pipe->visibility(), AcDb::kVisible) << c.name;
        }
    }
}

// versprungReadSettings turns a missing angle into 45, so the number alone does not show that
// nothing was stored. Crossing mode has to go by angleStored, and without it the command ends with
// the drawing unchanged and no message box.
TEST_F(VersprungTest, CrossingWithoutAStoredAngleBuildsNothingAndSaysNothing)
{
    addPipe({0, 0, 0}, {6000, 0, 0});
    addPipe({3000, -3000, 0}, {3000, 3000, 0});
    // Nothing stored from an earlier drawing of this process either.
    NORVAKVARS::resetSession();
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    double stored = 0.0;
    // Makes sure the starting point is right: with an angle still stored, the command would offer
    // variants and the test would no longer cover the missing setting.
    ASSERT_FALSE(vars->get(kVersprungAngleKey, stored, VST_DECLARED));
    HostInput::instance().push(L"ALL");
    HostInput::instance().pushEnter();
    HostInput::instance().push(L"ENDE");  // would keep a variant if any were offered
    buildLeitungsversprung();
    const Parts now = parts();
    EXPECT_EQ(now.pipes.size(), 2u);
    EXPECT_TRUE(now.bends.empty());
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// Compares the first corner of two runs that differ only in the crossed pipe's insulation, 0 and
// 30. It does not fix the corner's absolute position, so a different spread would still pass as
// long as insulation has no influence on it.
TEST_F(VersprungTest, ASingleCrossingOpensByTheSameSpreadWhateverTheCrossedPipesInsulation)
{
    // The first corners of the offset over a DN 200 pipe, bare and insulated 30: the spread
    // of 1.25 DN opens both alike.
    const AcDbObjectId row200 = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 200);
    ASSERT_FALSE(row200.isNull());
    std::vector<double> corners;
    for (double insulation : {0.0, 30.0}) {
        const AcDbObjectId jumping = addPipe({0, 0, 0}, {6000, 0, 0});
        const AcDbObjectId crossed = addPipe({3000, -3000, 0}, {3000, 3000, 0});
        {
            // addPipe always lays DN 80, so the crossed pipe gets its DN 200 row here and its ends
            // are set again. The block closes the pipe before the variants are built from it.
            AcDbObjectPointer<nvkDbRohr> pipe(crossed, AcDb::kForWrite);
            pipe->setDimensions(row200);
            pipe->setGeometry({3000, -3000, 0}, {3000, 3000, 0}, {0, 0, 1});
            pipe->setIsostaerke(insulation);
        }
        VersprungSettings settings;
        std::wstring message;
        std::vector<VersprungVariant> variants =
            buildCrossingVersprung({jumping}, {crossed}, AcGeVector3d::kZAxis, settings, message);
        ASSERT_EQ(variants.size(), 2u) << insulation;
        AcDbObjectPointer<nvkDbBogen> first(variants[0].parts[0], AcDb::kForRead);
        ASSERT_EQ(first.openStatus(), Acad::eOk);
        corners.push_back(first->axisPoint().x);
        // The pointer would otherwise keep the bend open until the end of the pass, and
        // versprungDropVariants could not open it for erasing.
        first.close();
        versprungDropVariants(variants);
        // Dropping the variants leaves both originals in the drawing. They are erased so that the
        // second pass does not lay its pipes over them.
        for (AcDbObjectId id : {jumping, crossed}) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForWrite);
            pipe->erase();
        }
    }
    EXPECT_NEAR(corners[0], corners[1], 1e-6);
}

TEST_F(VersprungTest, ASingleCrossingVariantReplacesItsOriginalPipe)
{
    // The command builds both sides of a crossing together, so it meets a single variant only
    // when one side is left: that variant is applied through the step that keeps a chosen one,
    // and no original pipe may stay under the offset.
    const AcDbObjectId jumping = addPipe({0, 0, 0}, {6000, 0, 0});
    const AcDbObjectId crossed = addPipe({3000, -3000, 0}, {3000, 3000, 0});
    VersprungSettings settings;
    std::wstring message;
    std::vector<VersprungVariant> variants =
        buildCrossingVersprung({jumping}, {crossed}, AcGeVector3d::kZAxis, settings, message);
    ASSERT_EQ(variants.size(), 2u);
    std::vector<VersprungVariant> single;
    // Moving leaves an emptied entry behind. It is removed so that the drop below only touches the
    // other side, and that drop comes first because it shows the jumping pipe again, which keeping
    // the single variant must then erase.
    single.push_back(std::move(variants[0]));
    variants.erase(variants.begin());
    versprungDropVariants(variants);
    versprungKeepVariant(single, 0);
    const Parts now = parts();
    EXPECT_EQ(now.bends.size(), 4u);
    EXPECT_TRUE(std::find(now.pipes.begin(), now.pipes.end(), jumping) == now.pipes.end()) << "the original goes";
    EXPECT_TRUE(std::find(now.pipes.begin(), now.pipes.end(), crossed) != now.pipes.end());
    for (const AcDbObjectId& id : now.pipes) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        const AcGePoint3d a = pipe->startPoint(), b = pipe->endPoint();
        // Stubs lie on the old axis too, at y = 0 and z = 0, but they end before the crossing.
        // Only a pipe that lies on this axis and also spans x = 3000 would be a leftover under the
        // offset. The crossed pipe is not caught, because its ends are at y = -3000 and 3000.
        const bool onOldAxis = std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6 && std::fabs(a.z) < 1e-6 &&
                               std::fabs(b.z) < 1e-6;
        EXPECT_FALSE(onOldAxis && std::min(a.x, b.x) < 3000.0 && std::max(a.x, b.x) > 3000.0)
            << "no pipe left under the offset";
    }
}

TEST_F(VersprungTest, ACrossingIsBuiltWithoutThePivotCheck)
{
    // A short jumping pipe: its pivot bends would leave it, which only the reference mode refuses.
    const AcDbObjectId jumping = addPipe({2900, 0, 0}, {3100, 0, 0});
    const AcDbObjectId crossed = addPipe({3000, -3000, 0}, {3000, 3000, 0});
    VersprungSettings settings;
    std::wstring message;
    std::vector<VersprungVariant> variants =
        buildCrossingVersprung({jumping}, {crossed}, AcGeVector3d::kZAxis, settings, message);
    // In reference mode a pipe that is too short for its pivots gives a message and stays out of
    // the variant. Here the 200 mm pipe gives no message and is replaced on both sides.
    EXPECT_TRUE(message.empty());
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].replaced, std::vector<AcDbObjectId>{jumping});
    versprungDropVariants(variants);
}

// Calls the handler twice, with the initialised flag first false and then true. Both runs are
// cancelled at the first prompt, so a changed setting can only come from the handler's own writing
// and not from building an offset.
TEST_F(VersprungTest, TheHandlerWritesThePanelValuesOnlyOnceThePanelWasOpened)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    vars->make_set(kVersprungAngleKey, 60.0, VST_DRAWING);
    vars->make_set(kVersprungVerKey, 150.0, VST_DRAWING);
    HostInput::instance().push(L"*CANCEL*");
    onStartUebersprung();
    EXPECT_DOUBLE_EQ(vars->getDouble(kVersprungAngleKey, 0.0, VST_DECLARED), 60.0) << "fresh module: stored values stay";
    EXPECT_DOUBLE_EQ(versprungReadSettings(vars).vertical, 150.0);

    // From here on the current values count as the user's choice. Only the angle is set, so the
    // vertical distance is still 0 from the reset in SetUp and replaces the stored 150.
    versprungCurrent().initialised = true;
    versprungCurrent().angle = 30.0;
    HostInput::instance().push(L"*CANCEL*");
    onStartUebersprung();
    EXPECT_DOUBLE_EQ(vars->getDouble(kVersprungAngleKey, 0.0, VST_DECLARED), 30.0);
    // The fallback of -1 tells a stored 0 from a missing setting.
    EXPECT_DOUBLE_EQ(vars->getDouble(kVersprungVerKey, -1.0, VST_DECLARED), 0.0);
}

// A stored 60 is entry 2 of the list and stays. For 50 versprungIndexOfAngle returns -1, so the
// default entry 1 remains selected, the panel shows 45 and 45 is written over the stored 50.
TEST_F(VersprungTest, ThePanelShowsTheStoredValuesAndMakesThemCurrent)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    const struct {
        double stored;
        const wchar_t* shown;
        double kept;
    } cases[] = {{60.0, L"60", 60.0}, {50.0, L"45", 45.0}};
    for (const auto& c : cases) {
        vars->make_set(kVersprungAngleKey, c.stored, VST_DRAWING);
        vars->make_set(kVersprungHorKey, 120.0, VST_DRAWING);
        // Cleared in each pass, so that the initialised flag and the distance of 120 checked below
        // can only come from the panel just opened.
        versprungCurrent() = VersprungValues();
        // The panel's template is a child window and needs a parent, which this plain popup
        // provides.
        CWnd host;
        host.CreateEx(0, nullptr, L"panel", WS_POPUP, RECT{0, 0, 300, 400}, nullptr, 0);
        CWnd* window = nullptr;
        ASSERT_EQ(nvkLeitungsversprungDlg::createWnd(window, &host), 1);
        ASSERT_NE(window, nullptr);
        CString angle, horizontal;
        window->GetDlgItemText(3168, angle);
        window->GetDlgItemText(3165, horizontal);
        EXPECT_EQ(std::wstring(angle.GetString()), c.shown);
        EXPECT_EQ(std::wstring(horizontal.GetString()), L"120");
        EXPECT_DOUBLE_EQ(vars->getDouble(kVersprungAngleKey, 0.0, VST_DECLARED), c.kept);
        EXPECT_TRUE(versprungCurrent().initialised);
        EXPECT_DOUBLE_EQ(versprungCurrent().horizontal, 120.0);
        // The picture explaining the two distances comes from the module's picture folder.
        auto* picture = dynamic_cast<CnvkImageWnd*>(window->GetDlgItem(3170));
        ASSERT_NE(picture, nullptr);
        const std::filesystem::path file(picture->imageFile());
        // Searching from position 0 only tests how the name begins. What follows the underscore
        // depends on the colour scheme in use and is left open.
        EXPECT_EQ(file.stem().wstring().rfind(L"Leitungsversprung_", 0), 0u) << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        // createWnd hands over the object, so the test destroys the window first and then deletes
        // the dialog, while the host still exists.
        window->DestroyWindow();
        delete window;
    }
}

// Reading the settings for the command and opening the panel must agree on damaged values. The
// value 2e5 is finite and positive, so it shows that the upper limit lies below 200000 mm and that
// more than infinity and negative numbers are turned away.
TEST_F(VersprungTest, AStoredDistanceNoOneCouldTypeCountsAsNone)
{
    // A damaged drawing's distances: the panel shows and the command takes 0 for them, as the
    // panel refuses them typed. A huge one built nothing and said nothing.
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    for (double stored : {1e300, -50.0, 2e5}) {
        SCOPED_TRACE(stored);
        // Stored again in every pass, because versprungInitPanel writes the replacement 0 back to
        // the drawing.
        vars->make_set(kVersprungHorKey, stored, VST_DRAWING);
        vars->make_set(kVersprungVerKey, stored, VST_DRAWING);
        const VersprungSettings settings = versprungReadSettings(vars);
        EXPECT_EQ(settings.horizontal, 0.0);
        EXPECT_EQ(settings.vertical, 0.0);
        versprungCurrent() = VersprungValues();
        const VersprungPanelState panel = versprungInitPanel(*vars);
        EXPECT_EQ(panel.horizontalText, L"0");
        EXPECT_EQ(panel.verticalText, L"0");
        EXPECT_EQ(versprungCurrent().vertical, 0.0);
    }
    // The counter-check: a reader that returned 0 for everything would pass the loop above but not
    // this.
    vars->make_set(kVersprungVerKey, 150.0, VST_DRAWING);
    EXPECT_EQ(versprungReadSettings(vars).vertical, 150.0);
}

// The jump goes along +Z, from (4000, 0, 0) to (4000, 0, 500). A fitting coming along Y has the
// plane normal Y x X = -Z, which lies along the jump, so it can be turned; one coming along Z has
// Z x X = Y and cannot. At 45 degrees the pivot lies near 3500 - 500 = 3000, which would make the
// stub from the pipe's start at 1000 about 2000 long. That is far too long to turn a fitting
// without the setting, so useFittings alone decides.
TEST_F(VersprungTest, AnElbowOrATeeAtThePipeEndIsTurnedIntoTheOffsetWhenTheSettingAsks)
{
    const AcDbObjectId bendTable = drawing.table(set, L"RWB_BOGEN90_3D");
    const AcDbObjectId teeTable = drawing.table(set, L"RWB_TSTUECK");
    const struct {
        const char* name;
        bool tee;
        int useFittings;
        AcGeVector3d comesAlong;  // the elbow's inflow or the tee's run; the plane normal is this x X
        bool turned;
    } cases[] = {
        {"elbow, setting on, plane normal along the jump", false, 1, AcGeVector3d::kYAxis, true},
        {"elbow, setting on, plane across the jump", false, 1, AcGeVector3d::kZAxis, false},
        {"elbow, setting off, far from the pivot", false, 0, AcGeVector3d::kYAxis, false},
        {"tee by its branch, setting on, plane normal along the jump", true, 1, AcGeVector3d::kYAxis, true},
        {"tee by its branch, setting on, plane across the jump", true, 1, AcGeVector3d::kZAxis, false},
        {"tee by its branch, setting off, far from the pivot", true, 0, AcGeVector3d::kYAxis, false},
    };
    for (const auto& c : cases) {
        const AcDbObjectId pipe = addPipe({1000, 0, 0}, {7000, 0, 0});
        nvkDbConnectedObject* fitting = nullptr;
        // The port that meets the pipe's start: 1 is the elbow's outlet, and a tee uses 2, its
        // branch.
        int joinedPort = 1;
        if (c.tee) {
            const AcDbObjectId row = TestDrawing::row(teeTable, {80, 80, 80});
            ASSERT_FALSE(row.isNull()) << "the sample set has a DN 80 tee";
            // The run goes along comesAlong; the branch leaves along X into the pipe's start.
            auto* tee = new nvkDbTStueck();
            tee->setDataWithAxisPoint(row, {0, 0, 0}, c.comesAlong, AcGeVector3d::kXAxis, 0.0);
            ASSERT_TRUE(tee->getAnschluss(2)->getNormal().isEqualTo(AcGeVector3d::kXAxis)) << c.name;
            fitting = tee;
            joinedPort = 2;
        } else {
            const AcDbObjectId row = TestDrawing::row(bendTable, 80.0);
            ASSERT_FALSE(row.isNull()) << "the sample set has a 90-degree DN 80 bend";
            // The elbow comes in along its inflow and turns into the pipe at its start.
            auto* elbow = new nvkDbBogen();
            elbow->setDataWithStartPoint(row, {0, 0, 0}, c.comesAlong, AcGeVector3d::kXAxis, kPi / 2);
            fitting = elbow;
        }
        // The fitting was built around the origin. It is moved as a whole so that its joined port
        // lands on the pipe's start at x = 1000, without changing its directions.
        const AcGeVector3d move = AcGePoint3d(1000, 0, 0) - fitting->getAnschluss(joinedPort)->getPosition();
        fitting->transformBy(AcGeMatrix3d::translation(move));
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId elbowId;
        acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite);
        space->appendAcDbEntity(elbowId, fitting);
        space->close();
        fitting->close();
        // Joined by ids and only after the fitting is closed. Port 0 is the pipe's start. Without
        // this joint the offset would find no fitting at the pipe's end that it could turn.
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(elbowId, joinedPort, pipe, 0), Acad::eOk);

        VersprungSettings settings;
        settings.useFittings = c.useFittings;
        std::wstring message;
        VersprungVariant variant =
            buildReferenceVersprung({pipe}, {3500, 0, 0}, {4500, 0, 0}, {4000, 0, 500}, settings, message);
        ASSERT_FALSE(variant.parts.empty()) << c.name;
        const bool elbowReplaced =
            std::find(variant.replaced.begin(), variant.replaced.end(), elbowId) != variant.replaced.end();
        EXPECT_EQ(elbowReplaced, c.turned) << c.name;
        // The turned copy takes the place of the pivot bend and still counts as a part. Only the
        // stub on that side is dropped, so nine parts become eight.
        EXPECT_EQ(variant.parts.size(), c.turned ? 8u : 9u) << c.name << ": a turned elbow needs no new bend or stub";
        std::vector<VersprungVariant> variants{variant};
        versprungKeepVariant(variants, 0);
        EXPECT_EQ(elbowId.isErased(), c.turned) << c.name;
        if (c.tee && c.turned) {
            // The kept copy's branch climbs towards the offset, its run stays where it was.
            const AcDbObjectId copyId = variant.parts[1];
            AcDbObjectPointer<AcDbEntity> entity(copyId, AcDb::kForRead);
            const auto* copy = nvkDbTStueck::cast(entity.object());
            ASSERT_NE(copy, nullptr) << c.name << ": the tee stands for the pivot bend";
            // A branch turned by 45 degrees points upwards with a z component of about 0.707,
            // whereas an unturned one would have 0. The limit of 0.5 separates the two without
            // depending on rounding.
            EXPECT_GT(copy->getAnschluss(2)->getNormal().z, 0.5) << c.name;
            EXPECT_TRUE(copy->getAnschluss(0)->getNormal().isParallelTo(c.comesAlong)) << c.name;
        }
        // Tidy up for the next case.
        AcDbObjectPointer<AcDbBlockTableRecord> modelSpace(drawing.db()->modelSpaceId(), AcDb::kForRead);
        for (AcDbObjectId id : modelSpace->entityIds()) {
            AcDbEntity* entity = nullptr;
            if (!id.isErased() && acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk) {
                entity->erase();
                entity->close();
            }
        }
    }
}

// The ports can only be observed while the command is waiting for the menu's answer. The input
// source therefore records their state at that moment and then gives the answer itself.
TEST_F(VersprungTest, TheNewPartsPortsAreHeldWhileTheMenuIsShownAndFreedAfterwards)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    vars->make_set(kVersprungAngleKey, 45.0, VST_DRAWING);
    // Every port of the live parts other than the originals, and whether each is held.
    auto heldStates = [&](const std::vector<AcDbObjectId>& originals) {
        std::vector<bool> held;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        for (AcDbObjectId id : space->entityIds()) {
            if (id.isErased() || std::find(originals.begin(), originals.end(), id) != originals.end()) continue;
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            const auto* part = nvkDbConnectedObject::cast(entity.object());
            if (!part) continue;
            // Visibility is not asked for, so the parts of variants that are not being shown have
            // to be held as well.
            for (int i = 0; i < part->anschlussAnzahl(false); ++i)
                if (const NvkAnschluss* port = part->getAnschluss(i)) held.push_back(port->isTemporaryOccupied());
        }
        return held;
    };
    // Ten parts are the nine of the kept variant plus the crossed pipe; after cancelling, only the
    // two original pipes are left.
    const struct {
        const char* name;
        const wchar_t* answer;
        std::size_t partsLeft;
    } cases[] = {
        {"a kept variant", L"ENDE", 10},
        {"a cancelled menu", L"*CANCEL*", 2},
    };
    for (const auto& c : cases) {
        {
            // The first case leaves its kept variant behind, which would be selected by ALL and
            // counted in the second one.
            AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
            for (AcDbObjectId id : space->entityIds()) {
                if (id.isErased()) continue;
                AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
                entity->erase();
            }
        }
        const std::vector<AcDbObjectId> originals = {addPipe({0, 0, 0}, {6000, 0, 0}),
                                                     addPipe({3000, -3000, 0}, {3000, 3000, 0})};
        std::vector<bool> duringMenu;
        HostInput::instance().setSource([&](InputToken& token) {
            duringMenu = heldStates(originals);
            token.text = c.answer;
            return true;
        });
        HostInput::instance().push(L"ALL");
        HostInput::instance().pushEnter();
        buildLeitungsversprung();
        // The source refers to duringMenu and originals, which end with this pass, so it is
        // removed before they go and before an assertion can leave the test.
        HostInput::instance().setSource(nullptr);
        // all_of is also true for an empty list, so without this check a menu that never appeared
        // would pass as one with all ports held.
        ASSERT_FALSE(duringMenu.empty()) << c.name;
        EXPECT_TRUE(std::all_of(duringMenu.begin(), duringMenu.end(), [](bool held) { return held; })) << c.name;
        // With nothing excluded, the pipes that were there before are checked too: none of them
        // may stay held after the command.
        const std::vector<bool> after = heldStates({});
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](bool held) { return held; })) << c.name;
        const Parts now = parts();
        EXPECT_EQ(now.pipes.size() + now.bends.size(), c.partsLeft) << c.name;
    }
}
