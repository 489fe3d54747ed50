// Completing a changed pre-wall (its frame and weight, the frames of the walls coupled to it)
// and deleting one, with frames of a weight the test sets.
#include "coupling_test_support.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>

#include "AcApDocManager.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "CEcke.h"
#include "CIwKonstruktion.h"
#include "WallForm.h"
#include "FrameConstruction.h"
#include "WallCommands.h"
#include "WallFromForm.h"
#include "WashplanSettings.h"
#include "PreWallDrawing.h"
#include "WallLinkIndex.h"
#include "sformat.h"
#include "tNetGeometry.h"

namespace {

// What the frame construction was asked to build, in order: the walls' bodies.
std::vector<AcDbObjectId> g_framed;
double g_weight = 42.0;
int g_alive = 0;

// A wall whose couplings every other wall's frame detects again, as a detection that makes the
// walls around anew would: the objects its neighbour pointers named are gone after each rebuild.
CVorwand* g_detectedAgain = nullptr;
// Instead of detecting again, the wall's couplings are dropped: a completion that read its
// neighbour pointers after the first rebuild would find none left and rebuild too few.
bool g_droppedInstead = false;

CIwKonstruktion* weightOnly(CVorwand* wall)
{
    g_framed.push_back(wall->entityId);
    if (g_detectedAgain && wall->entityId != g_detectedAgain->entityId) {
        if (g_droppedInstead) {
            g_detectedAgain->clearCouplings();
            g_detectedAgain->couplingWalls.clear();
        } else {
            detectVorwandCouplings(g_detectedAgain, nullptr, 0);
        }
    }
    return new WeightOnlyKonstruktion(g_weight, &g_alive);
}

class WallCommandsTest : public CouplingTest {
protected:
    void SetUp() override
    {
        CouplingTest::SetUp();
        g_framed.clear();
        g_weight = 42.0;
        g_alive = 0;
        g_detectedAgain = nullptr;
        g_droppedInstead = false;
        setPrewallKonstruktionForTests(&weightOnly);
    }
    void TearDown() override
    {
        g_detectedAgain = nullptr;
        CouplingTest::TearDown();
    }
};

}  // namespace

TEST_F(WallCommandsTest, CompletionByModeBuildsOwnAndCoupledFrames)
{
    // In front of a room wall: in-line partitions would not be coupled.
    line({-1000, 0, 0}, {7000, 0, 0});
    const AcDbObjectId left = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId middle = preWall({2000, 0, 0}, {4000, 0, 0});
    const AcDbObjectId right = preWall({4000, 0, 0}, {6000, 0, 0});
    preWall({0, 5000, 0}, {2000, 5000, 0});  // far away, never rebuilt
    const struct {
        int mode;
        std::vector<AcDbObjectId> framed;
    } cases[] = {{2, {middle, left, right}}, {1, {middle}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_framed.clear();
        HostLog::instance().clear();
        auto wall = open(middle);
        ASSERT_TRUE(wall);
        completeWall(*wall, c.mode);
        const bool weighed = HostLog::instance().text().find("Wandgewicht") != std::string::npos;
        EXPECT_EQ(g_framed, c.framed) << "its own frame first, then those of the coupled walls";
        EXPECT_EQ(weighed, c.mode != 0);
        if (c.mode != 0) {
            EXPECT_NE(HostLog::instance().text().find("42.0 kg"), std::string::npos);
        }
        EXPECT_EQ(g_alive, 0) << "the constructions are deleted";
    }
    EXPECT_FALSE(anyMessage());
}

TEST_F(WallCommandsTest, APreAssembledWallOverTheWeightLimitWarns)
{
    GetNorvakVarsPtr()->set(L"IW_MAX_WANDGEWICHT", 80.0, 0);
    g_weight = 95.0;
    const AcDbObjectId id = preWall({0, 0, 0}, {2000, 0, 0});
    auto wall = open(id);
    completeWall(*wall, 1);
    EXPECT_FALSE(anyMessage()) << "not pre-assembled";
    // The completion reloads the wall, so the flag is the wall's stored one.
    GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", 1, 4, id);
    completeWall(*wall, 1);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    const auto r = nvkMessageBoxes::records()[0];
    EXPECT_EQ(r.icon, L"warning");
    EXPECT_NE(r.text.find(L"95.0 kg"), std::wstring::npos);
    EXPECT_NE(r.text.find(L"80.0 kg"), std::wstring::npos);
    EXPECT_NE(r.text.find(L"um 15.0 kg"), std::wstring::npos);
    // A damaged stored limit is not taken: the declared one (80 kg) warns.
    for (double damaged : {-5.0, 1e300}) {
        SCOPED_TRACE(damaged);
        nvkMessageBoxes::clearRecords();
        GetNorvakVarsPtr()->set(L"IW_MAX_WANDGEWICHT", damaged, 0);
        completeWall(*wall, 1);
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"80.0 kg"), std::wstring::npos);
    }
}

TEST_F(WallCommandsTest, AWallCoupledAtBothEndsChangedThenDeletedRebuildsBothNeighbours)
{
    line({-1000, 0, 0}, {7000, 0, 0});
    const AcDbObjectId left = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId middle = preWall({2000, 0, 0}, {4000, 0, 0});
    const AcDbObjectId right = preWall({4000, 0, 0}, {6000, 0, 0});
    GetNorvakVarsPtr()->set(L"AUTO_KOMPLETT", 2, 2);
    {
        auto wall = open(middle);
        ASSERT_TRUE(wall);
        // A window added and drawn is a change the command completes.
        ASSERT_EQ(wall->addOpening(800, 900, 500, 600), 1);
        ASSERT_EQ(drawPreWall(*wall), 1);
        completeWall(*wall, washplanAutoKomplett());
        EXPECT_EQ(g_framed, (std::vector<AcDbObjectId>{wall->entityId, left, right})) << "the redrawn body first";
        g_framed.clear();
        ASSERT_EQ(deleteWall(wall->entityId), 1);
        EXPECT_EQ(g_framed, (std::vector<AcDbObjectId>{left, right}));
    }
    EXPECT_EQ(g_alive, 0);
}

// The dialog deletes a wall outside any command: the neighbour it mitred is drawn square at
// that end there and then, its frame built for the square wall, as after ERASE.
TEST_F(WallCommandsTest, DeletingAWallFromTheDialogSquaresTheNeighbourItMitred)
{
    roomCorner();
    preWall({2000, 0, 0}, {0, 0, 0}, 200, 1200);
    CVorwand second;
    shape(second, {0, 0, 0}, {0, 2000, 0}, 200, 1200);
    ASSERT_EQ(joinPreWall(second), 1);
    ASSERT_EQ(drawPreWall(second), 1);
    CVorwand first;
    ASSERT_EQ(selectVorwandAt(first, AcGePoint3d(1000, 100, 0), 0), 1);
    ASSERT_NEAR(first.endExtension, -200.0, 1e-6);
    GetNorvakVarsPtr()->set(L"AUTO_KOMPLETT", 2, 2);
    {
        AcAxDocLock lock;  // as the dialog's button takes it
        ASSERT_EQ(deleteWall(second.entityId), 1);
    }
    CVorwand stored;
    ASSERT_EQ(selectVorwandAt(stored, AcGePoint3d(1000, 100, 0), 0), 1);
    EXPECT_NEAR(stored.endExtension, 0.0, 1e-6);
    EXPECT_EQ(g_framed, (std::vector<AcDbObjectId>{first.entityId})) << "the neighbour's frame was rebuilt";
}

TEST_F(WallCommandsTest, NeighboursAreRebuiltByBodyIdWhileEachRebuildDetectsAgain)
{
    // A wall coupled at both ends, on its far face and on its base face.
    line({-1000, 0, 0}, {7000, 0, 0});
    const AcDbObjectId left = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId middle = preWall({2000, 0, 0}, {4000, 0, 0});
    const AcDbObjectId right = preWall({4000, 0, 0}, {6000, 0, 0});
    const AcDbObjectId front = preWall({3000, -200, 0}, {3000, -1200, 0});
    std::vector<AcDbObjectId> expected = {left, right, front};
    std::sort(expected.begin(), expected.end());
    for (bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "couplings dropped by each rebuild" : "couplings detected again by each rebuild");
        g_framed.clear();
        auto wall = open(middle);
        ASSERT_TRUE(wall);
        g_detectedAgain = wall.get();
        g_droppedInstead = dropped;
        completeWall(*wall, 2);
        g_detectedAgain = nullptr;
        ASSERT_FALSE(g_framed.empty());
        EXPECT_EQ(g_framed.front(), middle);
        std::vector<AcDbObjectId> rebuilt(g_framed.begin() + 1, g_framed.end());
        std::sort(rebuilt.begin(), rebuilt.end());
        EXPECT_EQ(rebuilt, expected) << "each neighbour once, whatever the detections in between did";
    }
    EXPECT_EQ(g_alive, 0);
}

TEST_F(WallCommandsTest, ACornerUnitRefusedByItsLimitsIsShownOneWarningAndDrawsNothing)
{
    const struct {
        const char* name;
        double a, b, c, height;
        const wchar_t* message;
        double gamma = 60;
        int tab = WallForm::kTabEcke2;
    } cases[] = {
        {"a side too short", 499, 1000, 1000, 1150, L"Keine der Seiten des Dreiecks darf kleiner als 500 mm sein."},
        // Zeros span no triangle: said before any point is asked, on both corner pages.
        {"a front of 0 under open legs", DimensionWord::kAuto, DimensionWord::kAuto, 0, 1150,
         L"Aus den Maßen ergibt sich kein gültiges Dreieck."},
        {"a leg of -0", -0.0, DimensionWord::kAuto, 1000, 1150, L"Aus den Maßen ergibt sich kein gültiges Dreieck."},
        {"an apex angle of 0", DimensionWord::kAuto, DimensionWord::kAuto, 1000, 1150,
         L"Aus den Maßen ergibt sich kein gültiges Dreieck.", 0},
        {"an apex angle of -0", DimensionWord::kAuto, DimensionWord::kAuto, 1000, 1150,
         L"Aus den Maßen ergibt sich kein gültiges Dreieck.", -0.0},
        {"a leg of 0 on the first corner page", 0, DimensionWord::kShow, DimensionWord::kShow, 1150,
         L"Aus den Maßen ergibt sich kein gültiges Dreieck.", 60, WallForm::kTabEcke1},
        {"too high", 1000, 1000, 1000, 5081, L"Die maximale Höhe des Dreiecks von 5080 mm ist überschritten."},
        {"a negative height", 1000, 1000, 1000, -10, L"Die Höhe des Dreiecks muss mindestens 200 mm betragen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        WallForm form;
        form.tab = c.tab;
        form.fields[WallForm::kSideA] = DimensionField::fromMillimetres(c.a);
        form.fields[WallForm::kSideB] = DimensionField::fromMillimetres(c.b);
        form.fields[WallForm::kSideC] = DimensionField::fromMillimetres(c.c);
        form.fields[WallForm::kHeight1] = DimensionField::of(c.height);
        form.fields[WallForm::kGamma] = DimensionField::of(c.gamma);
        answer({});
        EXPECT_TRUE(drawWallFromForm(form, AcDbObjectId::kNull).isNull());
        const auto records = nvkMessageBoxes::records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, c.message);
        EXPECT_EQ(records[0].icon, L"warning");
    }
}

// The planner changes a drawn unit's height in the dialog: the same body is reshaped at once,
// its corner, legs and front where they were; a height the limits refuse leaves the body as it is.
TEST_F(WallCommandsTest, ACornerUnitsHeightChangedFromTheFormReshapesItsOwnBody)
{
    const double deg = 3.14159265358979323846 / 180.0;
    const AcDbObjectId body = corner({300, 200, 0}, 1000, 800);
    {
        // Turned, so a rebuild that lost the legs' directions would show.
        AcDbObjectPointer<AcDbEntity> entity(body, AcDb::kForWrite);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        ASSERT_EQ(entity->transformBy(AcGeMatrix3d::rotation(37 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, 200, 0))),
                  Acad::eOk);
    }
    tNetGeometry before;
    ASSERT_TRUE(getPNet(body, before));
    const struct {
        const char* name;
        double height;
        double drawn;  // the body's height afterwards
        bool refused;
    } cases[] = {
        {"lower", 1500, 1500, false},
        {"higher", 2400, 2400, false},
        {"too low", 150, 2400, true},
        {"too high", 5081, 2400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        std::unique_ptr<CInstwand> opened(openInstwand(body, 0));
        CEcke* unit = opened ? asEcke(opened.get()) : nullptr;
        ASSERT_NE(unit, nullptr);
        WallForm form;
        formFromCorner(*unit, form);
        form.fields[WallForm::kHeight1] = DimensionField::of(c.height);
        answer({});
        EXPECT_EQ(drawWallFromForm(form, body), body) << "changed in its own body";
        EXPECT_EQ(nvkMessageBoxes::records().size(), c.refused ? 1u : 0u);
        tNetGeometry mesh;
        ASSERT_TRUE(getPNet(body, mesh));
        ASSERT_EQ(mesh.vertices.size(), before.vertices.size());
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_LT(mesh.vertices[i].distanceTo(before.vertices[i]), 1e-6) << "the ground plan stays";
            EXPECT_LT(mesh.vertices[i + 3].distanceTo(before.vertices[i] + AcGeVector3d(0, 0, c.drawn)), 1e-6);
        }
        std::unique_ptr<CInstwand> stored(openInstwand(body, 0));
        ASSERT_TRUE(stored);
        EXPECT_NEAR(stored->getHeight({}), c.drawn, 1e-6) << "the stored unit is the drawn one";
    }
}

TEST_F(WallCommandsTest, TheWindowCommandShowsWhatTheOpeningCheckRemovedOnceEach)
{
    roomCorner();
    // A window 100 mm from the start (the margin is 2 x 20 + 180 = 220): the drawing shows it.
    preWall({3000, 0, 0}, {500, 0, 0}, 200, 2200);
    nvkMessageBoxes::clearRecords();
    answer({L"2900,100", L"2700,100", L"900", L"800", L"1000"});
    acedEditor->runCommand(L"BP_DrawOpening");
    auto records = nvkMessageBoxes::records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, L"Öffnung liegt zu nah am linken Rand und wird ignoriert");
    EXPECT_EQ(records[0].icon, L"warning");
    CVorwand wall;
    ASSERT_EQ(selectVorwandAt(wall, AcGePoint3d(2000, 100, 0), 0), 1);
    EXPECT_TRUE(wall.openings.empty());

    // A window 250 mm from the start passes; with thicker cladding (margin 260) the next load of
    // the wall refuses it: shown once, when the command loads the wall, not again at its drawing.
    answer({L"2750,100", L"2550,100", L"900", L"800", L"1000"});
    acedEditor->runCommand(L"BP_DrawOpening");
    ASSERT_EQ(selectVorwandAt(wall, AcGePoint3d(2000, 100, 0), 0), 1);
    ASSERT_EQ(wall.openings.size(), 1u);
    GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 40.0, 0);
    nvkMessageBoxes::clearRecords();
    answer({L"1500,100", L"700,100", L"900", L"400", L"1000"});
    acedEditor->runCommand(L"BP_DrawOpening");
    records = nvkMessageBoxes::records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, L"Öffnung liegt zu nah am linken Rand und wird ignoriert");
    ASSERT_EQ(selectVorwandAt(wall, AcGePoint3d(2000, 100, 0), 0), 1);
    ASSERT_EQ(wall.openings.size(), 1u) << "the new window only";
    EXPECT_NEAR(wall.openings[0].position, 1500, 1e-6);
}

namespace {

// The plain pre-wall the dialog hands over: 200 mm deep, 1200 mm high, of the length given.
WallForm plainWallForm(double length)
{
    WallForm form;
    form.tab = WallForm::kTabVorwand;
    for (int k = WallForm::kHeight1; k <= WallForm::kHeight4; ++k) form.fields[k] = DimensionField::fromMillimetres(1200);
    form.fields[WallForm::kLength1] = DimensionField::fromMillimetres(length);
    form.fields[WallForm::kDepth] = DimensionField::fromMillimetres(200);
    form.fields[WallForm::kInclination] = DimensionField::of(0);
    return form;
}

}  // namespace

// A pre-wall placed or changed so that it shares a stretch of its line with another pre-wall
// against the same face is refused with the other wall named, and the drawing stays as it was;
// one meeting the other end to end, on the other side of the line, or changed in its own place
// is drawn.
TEST_F(WallCommandsTest, APreWallOverlappingAnotherInItsLineIsRefusedAndChangesNothing)
{
    const struct {
        const char* name;
        double length;
        std::initializer_list<const wchar_t*> answers;  // start, direction, build-up side
        bool refused;
    } cases[] = {
        {"inside", 1000, {L"500,0", L"1500,0", L"1000,-500"}, true},
        {"beyond its end", 1500, {L"1500,0", L"3000,0", L"2000,-500"}, true},
        {"over it whole, run the other way", 3000, {L"2500,0", L"-500,0", L"1000,-500"}, true},
        {"end to end", 1000, {L"2000,0", L"3000,0", L"2500,-500"}, false},
        {"on the other side of the line", 1000, {L"500,0", L"1500,0", L"1000,500"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        const AcDbObjectId standing = preWall({0, 0, 0}, {2000, 0, 0});
        const std::vector<AcDbObjectId> before = selectAllWallBodies();
        nvkMessageBoxes::clearRecords();
        WallForm form = plainWallForm(c.length);
        answer(c.answers);
        const AcDbObjectId drawn = drawWallFromForm(form, AcDbObjectId::kNull);
        EXPECT_EQ(drawn.isNull(), c.refused);
        EXPECT_EQ(messageContains(L"in derselben Flucht"), c.refused);
        if (c.refused) {
            EXPECT_TRUE(messageContains(L"Installationswand " + handleTextOf(standing) + L" ")) << "the other wall named";
            EXPECT_EQ(selectAllWallBodies(), before) << "nothing drawn, nothing redrawn";
        }
        EXPECT_FALSE(standing.isErased());
    }

    SCOPED_TRACE("changed");
    freshDrawing();
    const AcDbObjectId first = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId second = preWall({2000, 0, 0}, {3000, 0, 0});
    nvkMessageBoxes::clearRecords();
    auto wall = open(first);
    ASSERT_TRUE(wall);
    WallForm form;
    formFromPreWall(*wall, form);
    answer({});
    const AcDbObjectId changed = drawWallFromForm(form, first);
    EXPECT_NE(changed, first) << "changed in its own place: drawn again";
    EXPECT_FALSE(messageContains(L"in derselben Flucht"));
    // Its end shown again inside the neighbour it met end to end.
    const std::vector<AcDbObjectId> before = selectAllWallBodies();
    formFromPreWall(*open(changed), form);
    form.showEnd = true;
    answer({L"2500,0"});
    EXPECT_EQ(drawWallFromForm(form, changed), changed);
    EXPECT_TRUE(messageContains(L"Installationswand " + handleTextOf(second) + L" "));
    EXPECT_EQ(selectAllWallBodies(), before);

    SCOPED_TRACE("at an inner corner, its neighbour drawn again with the mitre");
    freshDrawing();
    roomCorner();
    preWall({2000, 0, 0}, {0, 0, 0});  // along the south wall, its depth into the room
    nvkMessageBoxes::clearRecords();
    form = plainWallForm(2000);
    answer({L"0,500", L""});  // on the west wall line, from the corner
    EXPECT_FALSE(drawWallFromForm(form, AcDbObjectId::kNull).isNull());
    EXPECT_FALSE(messageContains(L"in derselben Flucht"));
    CVorwand mitred;
    ASSERT_EQ(selectVorwandAt(mitred, AcGePoint3d(1000, 100, 0), 0), 1);
    EXPECT_NEAR(mitred.endExtension, -200.0, 1e-6) << "the neighbour was drawn again, mitred";
}

// A pre-wall of another depth than the wall standing in a room corner, drawn to that corner, is
// refused with the corner wall named and the drawing as it was, whether it is the deeper or the
// shallower; started at the corner wall's face, or of the same depth (mitred in the corner), it
// is drawn.
TEST_F(WallCommandsTest, APreWallOfAnotherDepthDrawnIntoAnOccupiedCornerIsRefused)
{
    const struct {
        const char* name;
        double depth, length;
        std::initializer_list<const wchar_t*> answers;  // start, direction, build-up side
        bool refused;
    } cases[] = {
        {"shallower, to the corner", 150, 1500, {L"0,-1500", L"0,0", L"500,-700"}, true},
        {"deeper, to the corner", 300, 1500, {L"0,-1500", L"0,0", L"500,-700"}, true},
        {"deeper, from the corner", 300, 1500, {L"0,0", L"0,-1500", L"500,-700"}, true},
        {"shallower, from the face", 150, 1300, {L"0,-200", L"0,-1500", L"500,-700"}, false},
        {"deeper, from the face", 300, 1300, {L"0,-200", L"0,-1500", L"500,-700"}, false},
        {"same depth, to the corner", 200, 1500, {L"0,-1500", L"0,0", L"500,-700"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDrawing();
        // The corner at the origin, the room towards +x and -y: the wall along y = 0, 200 deep.
        const AcDbObjectId standing = preWall({0, 0, 0}, {2000, 0, 0});
        const std::vector<AcDbObjectId> before = selectAllWallBodies();
        nvkMessageBoxes::clearRecords();
        WallForm form = plainWallForm(c.length);
        form.fields[WallForm::kDepth] = DimensionField::fromMillimetres(c.depth);
        answer(c.answers);
        const AcDbObjectId drawn = drawWallFromForm(form, AcDbObjectId::kNull);
        EXPECT_EQ(drawn.isNull(), c.refused);
        EXPECT_EQ(messageContains(L"den Körper der Installationswand " + handleTextOf(standing) + L" überlappen"),
                  c.refused);
        if (c.refused) {
            EXPECT_EQ(selectAllWallBodies(), before) << "nothing drawn, nothing redrawn";
            EXPECT_FALSE(standing.isErased());
        }
    }
}

namespace {

// The real frame constructions, no weights set by the test.
class CompletionFrameTest : public CouplingTest {
protected:
    void SetUp() override
    {
        CouplingTest::SetUp();
        setPrewallKonstruktionForTests(nullptr);
    }
    // The frame blocks linked to the wall, each as its block (the number that makes a parallel
    // connector's block name unique left off), position, normal, rotation and scale; sorted.
    static std::vector<std::wstring> frameOf(AcDbObjectId body)
    {
        std::vector<std::wstring> parts;
        for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body))) {
            AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
            if (reference.openStatus() != Acad::eOk) continue;
            std::wstring name;
            {
                AcDbObjectPointer<AcDbBlockTableRecord> record(reference->blockTableRecord(), AcDb::kForRead);
                const wchar_t* text = nullptr;
                if (record.openStatus() == Acad::eOk && record->getName(text) == Acad::eOk && text) name = text;
            }
            if (name.rfind(L"Parallelverbinder", 0) == 0)
                while (!name.empty() && std::iswdigit(name.back())) name.pop_back();
            const AcGePoint3d p = reference->position();
            const AcGeVector3d n = reference->normal();
            const AcGeScale3d k = reference->scaleFactors();
            parts.push_back(name + sformat(L" %.6f %.6f %.6f | %.6f %.6f %.6f | %.6f | %.6f %.6f %.6f", p.x, p.y, p.z,
                                           n.x, n.y, n.z, reference->rotation(), k.sx, k.sy, k.sz));
        }
        std::sort(parts.begin(), parts.end());
        return parts;
    }
};

}  // namespace

TEST_F(CompletionFrameTest, TheCompletedFrameIsTheOneTheConstructCommandBuildsFromTheStoredWall)
{
    // In front of a room wall, with a coupled neighbour that mode 2 rebuilds as well.
    line({-1000, 0, 0}, {7000, 0, 0});
    const AcDbObjectId body = preWall({0, 0, 0}, {2400, 0, 0}, 200, 1200);
    preWall({2400, 0, 0}, {4400, 0, 0}, 200, 1200);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        auto wall = open(body);
        ASSERT_TRUE(wall);
        // The caller's object holds values the drawing does not: the frame follows the stored wall.
        wall->depth += 60.0;
        for (double& h : wall->height) h += 300.0;
        completeWall(*wall, mode);
        const std::vector<std::wstring> completed = frameOf(body);
        EXPECT_GT(completed.size(), 4u);
        answer({handleTextOf(body).c_str()});
        acedEditor->runCommand(L"BP_Construct");
        EXPECT_EQ(frameOf(body), completed);
    }
}
