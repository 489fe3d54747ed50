// Grips of rigid pipe parts: layouts, option menus, actions, drags and typed values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "CGripUtil.h"
#include "HostLog.h"
#include "NvkBasisBauteilEditing.h"
#include "NvkKeyWordManager.h"
#include "WinMessageBox.h"
#include "grip_fixture.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkGripMenus.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeGrips.h"
#include "nvkPipePorts.h"
#include "AcDbLine.h"
#include "nvkInsertMoveHooks.h"
#include "sformat.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The top byte 0xC2 is how ObjectARX marks a colour given as RGB; the lower three bytes are red 0,
// green 255, blue 255. The unsigned literal keeps the shift into the top bit from overflowing a
// signed int.
const unsigned kCyan = (0xC2u << 24) | 0x00FFFFu;

struct Entry {
    std::wstring keyword;
    int bitmap;
};

// Sends the menu text through the module's own keyword parser, so the tests judge the entries it
// yields and not the raw string. Keyword and bitmap are copied, since the items belong to the
// local manager.
std::vector<Entry> entriesOf(const std::wstring& menu)
{
    NvkKeyWordManager keywords(true);
    keywords.init(CString(menu), false, nullptr);
    std::vector<Entry> result;
    for (const NvkMenuItem* item : keywords.entries()) result.push_back({item->keyword.str(), item->bitmapId()});
    return result;
}

bool offers(const std::vector<Entry>& entries, const std::wstring& keyword)
{
    for (const Entry& e : entries)
        if (e.keyword == keyword) return true;
    return false;
}

// Returns -1 for a keyword that is not in the menu, which keeps it apart from 0, the value of an
// entry that is there without an icon.
int bitmapOf(const std::vector<Entry>& entries, const std::wstring& keyword)
{
    for (const Entry& e : entries)
        if (e.keyword == keyword) return e.bitmap;
    return -1;
}

double bendAngleDegrees(AcDbObjectId id)
{
    nvkDbBogen* bend = nullptr;
    if (acdbOpenObject(bend, id, AcDb::kForRead) != Acad::eOk) return -1;
    // The bend keeps radians, so the way back to degrees can differ in the last digits; callers
    // compare with a tolerance.
    const double angle = bend->angle() * 180.0 / kPi;
    bend->close();
    return angle;
}

AcGePoint3d portPoint(AcDbObjectId id, int port)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return AcGePoint3d(-1e9, 0, 0);
    // Port 0 is the start and every other number gives the end. The branch of a tee, port 2, must
    // be read with connectionAt instead.
    const AcGePoint3d p = port == 0 ? part->startPoint() : part->endPoint();
    part->close();
    return p;
}

// Checks the whole grip list of a 1000 long pipe in order, then the view direction at which the
// grips vanish.
TEST_F(GripTest, StraightPipeGripsStandOnItsAxisWithStretchHandlesBeyondTheEnds)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const std::vector<Grip> grips = gripsOf(pipe);
    struct Expected {
        const wchar_t* name;
        int kind;
        AcGePoint3d point, base;
        AcGeVector3d direction;
        bool dims, value;
    };
    // The stretch handles stand 15 outside the ends, at x = -15 and x = 1015, with the end itself
    // as base. The move grips at the ends stand on the end and have the opposite end as base, so
    // MoveStartGrip at 0 has its base at 1000.
    const Expected expected[] = {
        {L"nvkDbRohr::MoveAllGrip", 0, {500, 0, 0}, {500, 0, 0}, {1, 0, 0}, true, false},
        {L"nvkDbRohr::MoveStartGrip", 0, {0, 0, 0}, {1000, 0, 0}, {-1, 0, 0}, false, false},
        {L"nvkDbRohr::StretchStartGrip", 1, {-15, 0, 0}, {0, 0, 0}, {-1, 0, 0}, true, true},
        {L"nvkDbRohr::MoveEndGrip", 0, {1000, 0, 0}, {0, 0, 0}, {1, 0, 0}, false, false},
        {L"nvkDbRohr::StretchEndGrip", 1, {1015, 0, 0}, {1000, 0, 0}, {1, 0, 0}, true, true},
    };
    // Fatal, because the loop indexes both lists with the same i and a longer grip list would read
    // past the expected table.
    ASSERT_EQ(grips.size(), std::size(expected));
    for (std::size_t i = 0; i < grips.size(); ++i) {
        SCOPED_TRACE(grips[i].name);
        EXPECT_EQ(grips[i].name, expected[i].name);
        EXPECT_EQ(grips[i].kind, expected[i].kind);
        EXPECT_TRUE(grips[i].point.isEqualTo(expected[i].point));
        EXPECT_TRUE(grips[i].base.isEqualTo(expected[i].base));
        EXPECT_TRUE(grips[i].direction.isEqualTo(expected[i].direction));
        // The cross axis of the pipe that faces the viewer.
        EXPECT_TRUE(grips[i].normal.isParallelTo(AcGeVector3d::kZAxis));
        EXPECT_EQ(grips[i].colour, kCyan);
        EXPECT_EQ(grips[i].hasDimensions, expected[i].dims);
        EXPECT_EQ(grips[i].hasValue, expected[i].value);
        EXPECT_FALSE(grips[i].hasStatus);
    }
    // Seen nearly along its axis the pipe shows no grips.
    EXPECT_TRUE(gripsOf(pipe, AcGeVector3d(0.91, std::sqrt(1 - 0.91 * 0.91), 0)).empty());
    // Both views are unit vectors in the XY plane, about 24.5 degrees from the axis for 0.91 and
    // 27.1 degrees for 0.89. The two checks hold the limit between those cosines.
    EXPECT_EQ(gripsOf(pipe, AcGeVector3d(0.89, std::sqrt(1 - 0.89 * 0.89), 0)).size(), 5u);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(GripTest, FittingGripsComeInTheirOrderAtTheirPortsInCyan)
{
    struct Case {
        const char* kind;
        AcDbObjectId id;
        std::vector<std::wstring> names;
        bool pointsAreBase;
    };
    // The table has rows for 45 and 90 degrees at DN 50; the bend under test uses the second.
    const AcDbObjectId bendTable = fixedBendTable({45, 90});
    const std::vector<Case> cases = {
        {"bend", addBend(TestDrawing::row(bendTable, {50, 90}), {0, 0, 0}, 90),
         {L"nvkDbBogen::MoveStartGrip", L"nvkDbBogen::MoveEndGrip", L"nvkDbBogen::MoveMidGrip"}, true},
        {"tee", addTee({0, 500, 0}),
         {L"nvkDbTStueck::MoveMidGrip", L"nvkDbTStueck::MoveStartGrip", L"nvkDbTStueck::MoveEndGrip",
          L"nvkDbTStueck::MoveTGrip"},
         true},
        {"reducer", addReducer({0, 1000, 0}),
         {L"nvkDbUebergang::MoveMidGrip", L"nvkDbUebergang::MoveStartGrip", L"nvkDbUebergang::MoveEndGrip"}, true},
        {"flange", addFlange({0, 1500, 0}), {L"nvkDbFlansch::MoveStartGrip", L"nvkDbFlansch::MoveEndGrip"}, true},
        {"end part: end grip first", addEndPart({0, 2000, 0}),
         {L"nvkDbEndbauteil::MoveEndGrip", L"nvkDbEndbauteil::MoveStartGrip"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A value other than 0 is set on purpose, so that the check after the loop shows the
        // bend's grip function resetting it and not merely the 0 from SetUp.
        bogenGripMode = 2;
        const std::vector<Grip> grips = gripsOf(c.id);
        ASSERT_EQ(grips.size(), c.names.size());
        for (std::size_t i = 0; i < grips.size(); ++i) {
            EXPECT_EQ(grips[i].name, c.names[i]);
            EXPECT_EQ(grips[i].kind, 0);
            // Fittings have no handles set off from the part, so each grip stands on its own base
            // point, unlike the stretch grips of a pipe.
            EXPECT_TRUE(grips[i].point.isEqualTo(grips[i].base));
            EXPECT_EQ(grips[i].colour, kCyan);
            EXPECT_TRUE(grips[i].hasDimensions && grips[i].hasValue && grips[i].hasStatus);
            EXPECT_FALSE(grips[i].direction.isZeroLength());
            EXPECT_FALSE(grips[i].normal.isZeroLength());
        }
        // Bend and flange list the start grip first, the other three second. The grip found this
        // way must stand at port 0; the end part is let through by its class name, whatever its
        // start grip's place.
        const int startIndex = c.names[0].ends_with(L"MoveStartGrip") ? 0 : 1;
        EXPECT_TRUE(grips[static_cast<std::size_t>(startIndex)].point.isEqualTo(portPoint(c.id, 0)) ||
                    c.names[0].find(L"Endbauteil") != std::wstring::npos);
    }
    // Producing bend grips resets the bend's drag mode.
    gripsOf(cases[0].id);
    EXPECT_EQ(bogenGripMode, 0);
    // Another class is refused.
    AcDbEntity* bend = nullptr;
    ASSERT_EQ(acdbOpenObject(bend, cases[0].id, AcDb::kForRead), Acad::eOk);
    AcDbGripDataPtrArray grips;
    // A bend handed to the pipe's function, and a null entity after it, must be turned down before
    // anything is appended, which the empty array confirms below.
    EXPECT_EQ(getRohrGripPoints(bend, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eInvalidGripName);
    EXPECT_EQ(getRohrGripPoints(nullptr, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eInvalidGripName);
    bend->close();
    EXPECT_TRUE(grips.isEmpty());
}

TEST_F(GripTest, MenusOfferTheirEntriesByGripAndState)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId next = addPipe(50, {1000, 0, 0}, {2000, 0, 0});
    // Joins the end of the first pipe only. Its start stays free, so one pipe shows the menu of
    // both states: the KONS entries at the free end and none at the joined one.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
    const AcDbObjectId fixed = fixedBendTable({15, 22.5, 30, 45, 87.5, 90});
    const AcDbObjectId bend = addBend(TestDrawing::row(fixed, {50, 90}), {0, 1000, 0}, 90);
    // A single DN 50 angle leaves nothing to choose, so this bend must show neither an angle list
    // nor the free angle drag.
    const AcDbObjectId single = fixedBendTable({90});
    const AcDbObjectId singleBend = addBend(TestDrawing::row(single, {50, 90}), {0, 2000, 0}, 90);
    const AcDbObjectId variable = addBend(TestDrawing::row(variableBendTable(), 50), {0, 3000, 0}, 60);
    const AcDbObjectId tee = addTee({0, 4000, 0});
    struct Case {
        const char* name;
        AcDbObjectId id;
        const wchar_t* grip;
        std::vector<std::wstring> present;
        std::vector<std::wstring> absent;
    };
    // The present and absent lists name only the entries that matter for the case; a further entry
    // in a menu does not fail it.
    const std::vector<Case> cases = {
        {"free pipe end", pipe, L"nvkDbRohr::MoveStartGrip",
         {L"KONS-X", L"KONS-E", L"MOVE", L"STRETCH", L"DN 50", L"DN 65", L"EDIT"}, {}},
        {"connected pipe end", pipe, L"nvkDbRohr::MoveEndGrip", {L"MOVE", L"STRETCH", L"EDIT"}, {L"KONS-X", L"KONS-E"}},
        {"pipe middle", pipe, L"nvkDbRohr::MoveAllGrip", {L"MOVE", L"DN 50", L"EDIT"}, {L"STRETCH", L"KONS-X"}},
        {"bend with catalogue angles", bend, L"nvkDbBogen::MoveStartGrip",
         {L"KONS", L"DIMEDIT", L"MOVE", L"ROTATE", L"DN 50", L"DN 65", L"ANG15", L"ANG22.5", L"ANG87.5", L"ANG90",
          L"EDIT"},
         {L"DRAG-ANGLE"}},
        {"bend middle", bend, L"nvkDbBogen::MoveMidGrip", {L"DIMEDIT", L"MOVE", L"EDIT"},
         {L"ROTATE", L"ANG90", L"KONS"}},
        {"bend with one catalogue angle", singleBend, L"nvkDbBogen::MoveEndGrip", {L"DN 50"},
         {L"ANG90", L"DRAG-ANGLE"}},
        {"bend of free angle", variable, L"nvkDbBogen::MoveEndGrip", {L"DRAG-ANGLE", L"ROTATE"}, {L"ANG90"}},
        {"tee middle", tee, L"nvkDbTStueck::MoveMidGrip", {L"DIMEDIT", L"MOVE", L"EDIT"}, {L"ROTATE", L"DN 50"}},
        {"tee branch", tee, L"nvkDbTStueck::MoveTGrip", {L"KONS", L"ROTATE", L"DN 50"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entry> entries = entriesOf(menuOf(c.id, c.grip));
        for (const std::wstring& k : c.present) EXPECT_TRUE(offers(entries, k)) << std::string(k.begin(), k.end());
        for (const std::wstring& k : c.absent) EXPECT_FALSE(offers(entries, k)) << std::string(k.begin(), k.end());
    }
    // Icons: the current DN and angle carry the marker, the others none.
    const std::vector<Entry> pipeMenu = entriesOf(menuOf(pipe, L"nvkDbRohr::MoveStartGrip"));
    EXPECT_EQ(bitmapOf(pipeMenu, L"KONS-X"), 26140);
    EXPECT_EQ(bitmapOf(pipeMenu, L"KONS-E"), 26139);
    EXPECT_EQ(bitmapOf(pipeMenu, L"MOVE"), 26143);
    EXPECT_EQ(bitmapOf(pipeMenu, L"STRETCH"), 26142);
    EXPECT_EQ(bitmapOf(pipeMenu, L"EDIT"), 26144);
    // 26157 marks the current value: the pipe is DN 50. DN 65 has bitmap 0, so it is offered
    // without a marker, where a missing entry would give -1.
    EXPECT_EQ(bitmapOf(pipeMenu, L"DN 50"), 26157);
    EXPECT_EQ(bitmapOf(pipeMenu, L"DN 65"), 0);
    const std::vector<Entry> bendMenu = entriesOf(menuOf(bend, L"nvkDbBogen::MoveStartGrip"));
    EXPECT_EQ(bitmapOf(bendMenu, L"ANG90"), 26157);
    EXPECT_EQ(bitmapOf(bendMenu, L"ANG22.5"), 0);
    // The angle rows come in the table's order.
    std::vector<std::wstring> angles;
    // Filters by the keyword's beginning and keeps the menu's order, so the comparison below fails
    // on a reordered list as well as on a missing angle.
    for (const Entry& e : bendMenu)
        if (e.keyword.starts_with(L"ANG")) angles.push_back(e.keyword);
    EXPECT_EQ(angles, (std::vector<std::wstring>{L"ANG15", L"ANG22.5", L"ANG30", L"ANG45", L"ANG87.5", L"ANG90"}));
}

// The port opposite the clicked grip is the fixed one: a choice at the start grip keeps port 1,
// one at the end grip keeps port 0.
TEST_F(GripTest, ChoosingACatalogueAngleReplacesTheBendKeepingTheOppositePort)
{
    const AcDbObjectId table = fixedBendTable({15, 22.5, 30, 45, 87.5, 90});
    struct Case {
        const wchar_t* grip;
        const wchar_t* answer;
        double angle;
        int keptPort;
    };
    // The third case answers with the visible text of the entry instead of its keyword, and it
    // must be taken just the same. ANG60 is not in the table, so the bend stays at 90 degrees
    // although the edit still returns RTNORM.
    const Case cases[] = {
        {L"nvkDbBogen::MoveStartGrip", L"ANG22.5", 22.5, 1},
        {L"nvkDbBogen::MoveEndGrip", L"ANG87.5", 87.5, 0},
        {L"nvkDbBogen::MoveEndGrip", L"Winkel 15°", 15, 0},
        {L"nvkDbBogen::MoveStartGrip", L"ANG60", 90, 1},  // not offered: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer, c.answer + wcslen(c.answer)));
        // Each case starts from a new 90 degree bend, so the result of one choice is not the start
        // of the next.
        const AcDbObjectId bend = addBend(TestDrawing::row(table, {50, 90}), {0, 0, 0}, 90);
        const AcGePoint3d kept = portPoint(bend, c.keptPort);
        EXPECT_EQ(gripEdit(bend, c.grip, {c.answer}), RTNORM);
        EXPECT_NEAR(bendAngleDegrees(bend), c.angle, 1e-9);
        EXPECT_TRUE(portPoint(bend, c.keptPort).isEqualTo(kept));
        EXPECT_TRUE(nvkMessageBoxes::records().empty());  // a free bend asks nothing
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// Calls the move function directly with a computed offset. For 40 degrees the table {15, 30, 45,
// 90} gives 45, in whatever order it is listed; for 95 no angle lies above, so the bend keeps its
// 90.
TEST_F(GripTest, FixedAngleDragTakesTheSmallestCatalogueAngleAboveTheDraggedOne)
{
    struct Case {
        const char* name;
        std::vector<double> angles;
        double dragged;
        double expected;
    };
    const std::vector<Case> cases = {
        {"ascending list", {15, 30, 45, 90}, 40, 45},
        {"descending list", {90, 45, 30, 15}, 40, 45},
        {"mixed list", {30, 90, 15, 45}, 20, 30},
        {"nothing above: unchanged", {15, 30, 45, 90}, 95, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bend = addBend(TestDrawing::row(fixedBendTable(c.angles), {50, 90}), {0, 0, 0}, 90);
        AcDbEntity* entity = nullptr;
        // Opened for writing because the move function changes this very entity, which stays open
        // until the checks are done.
        ASSERT_EQ(acdbOpenObject(entity, bend, AcDb::kForWrite), Acad::eOk);
        AcDbGripDataPtrArray grips;
        ASSERT_EQ(entity->getGripPoints(grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
        nvkDbBogen* b = nvkDbBogen::cast(entity);
        // The start point that makes the dragged angle: the end stays, the start turns around the arc.
        const AcGePoint3d centre = b->bogenCenterpoint();
        AcGeVector3d n = b->normal().normal();
        AcGeVector3d v = b->endPoint() - centre;
        // Turns the arm from centre to end backwards round the arc. With radius 76 and 40 degrees
        // the arm (76, 0) becomes about (58.2, -48.9); a turn by the bend's own 90 degrees would
        // give back the present start.
        v.rotateBy(c.dragged * kPi / 180.0, -n);
        // The move function takes an offset and not a point, so the wanted start is expressed
        // relative to the present one.
        const AcGeVector3d offset = (centre + v) - b->startPoint();
        const AcGePoint3d end = b->endPoint();
        // Must come after getGripPoints, which sets the mode back to 0 for a bend; set earlier,
        // the drag would not run in mode 1.
        bogenGripMode = 1;
        AcDbVoidPtrArray appData;
        // The first grip of a bend is its start grip. The record still belongs to the grip data,
        // so the grips are deleted only after the move.
        appData.append(grips[0]->appData());
        EXPECT_EQ(moveBogenGripPointsAt(entity, appData, offset, 0), Acad::eOk);
        EXPECT_NEAR(b->angle() * 180.0 / kPi, c.expected, 1e-9);
        EXPECT_TRUE(b->endPoint().isEqualTo(end));
        entity->close();
        for (AcDbGripData* g : grips) delete g;
    }
    bogenGripMode = 0;
}

// Goes the full way of the user's edit, from menu entry to typed point, where the fixed-angle test
// calls the move function itself.
TEST_F(GripTest, FreeAngleBendFollowsTheDraggedStartAroundItsArc)
{
    const AcDbObjectId bend = addBend(TestDrawing::row(variableBendTable(), 50), {0, 0, 0}, 90);
    const AcGePoint3d end = portPoint(bend, 1);
    AcGePoint3d target;
    {
        // The block closes the bend before the edit begins, since the edit has to open the same
        // bend for writing.
        AcDbObjectPointer<nvkDbBogen> b(bend, AcDb::kForRead);
        AcGeVector3d v = b->endPoint() - b->bogenCenterpoint();
        v.rotateBy(60 * kPi / 180.0, -b->normal().normal());
        target = b->bogenCenterpoint() + v;
    }
    // Nine decimals keep the rounding of the typed point far below the angle tolerance of 1e-6
    // degrees used below.
    std::wstring point = sformat(L"%.9f,%.9f,%.9f", target.x, target.y, target.z);
    EXPECT_EQ(gripEdit(bend, L"nvkDbBogen::MoveStartGrip", {L"DRAG-ANGLE", point}), RTNORM);
    EXPECT_NEAR(bendAngleDegrees(bend), 60, 1e-6);
    EXPECT_TRUE(portPoint(bend, 1).isEqualTo(end));
    // A free bend has no neighbours to follow; the follow-up is asked all the same, without a question.
    EXPECT_EQ(NvkBasisBauteilEditing::requests().size(), 1u);
    EXPECT_TRUE(nothingLeftOpen());
}

// Each case works on its own 1000 long pipe and checks the length, the kept end and whether an
// error line was written.
TEST_F(GripTest, StretchHandlesTakeTypedLengthsAndDragsAlongTheAxisOnly)
{
    struct Case {
        const char* name;
        const wchar_t* grip;
        const wchar_t* answer;
        double length;
        int keptPort;
        int result = RTNORM;
        bool said = false;  // the refusal is an error line
    };
    // The relative drags count from the end that is pulled. @100,50,0 moves the end from 1000 to
    // 1100 and drops the 50 across the axis. @995,0,0 moves the start to 995 and would leave 5,
    // below the least length of 10, so the pipe stays at 1000; unlike the typed values, this
    // refusal writes no error line.
    const Case cases[] = {
        {"length at the end", L"nvkDbRohr::StretchEndGrip", L"1200", 1200, 0},
        {"a free pipe has no axis length to type into", L"nvkDbRohr::StretchEndGrip", L"#1=800", 1000, 0, RTCAN, true},
        {"length at the start", L"nvkDbRohr::StretchStartGrip", L"400", 400, 1},
        {"zero refused", L"nvkDbRohr::StretchEndGrip", L"0", 1000, 0, RTNORM, true},
        {"below 10 mm refused", L"nvkDbRohr::StretchStartGrip", L"9.5", 1000, 1, RTNORM, true},
        {"5 mm refused", L"nvkDbRohr::StretchEndGrip", L"5", 1000, 0, RTNORM, true},
        {"10 mm taken", L"nvkDbRohr::StretchEndGrip", L"10", 10, 0},
        {"negative refused", L"nvkDbRohr::StretchEndGrip", L"-300", 1000, 0, RTNORM, true},
        {"absurd refused", L"nvkDbRohr::StretchEndGrip", L"1e300", 1000, 0, RTNORM, true},
        {"a kilometre and more refused", L"nvkDbRohr::StretchEndGrip", L"1e15", 1000, 0, RTNORM, true},
        {"sideways drag projected onto the axis", L"nvkDbRohr::StretchEndGrip", L"@100,50,0", 1100, 0},
        {"drag to below 10 mm refused", L"nvkDbRohr::StretchStartGrip", L"@995,0,0", 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
        const AcGePoint3d kept = portPoint(pipe, c.keptPort);
        HostLog::instance().clear();
        EXPECT_EQ(gripEdit(pipe, c.grip, {c.answer}), c.result);
        // Works both ways: a refused value must leave an error line, and an accepted one must
        // leave none.
        EXPECT_EQ(HostLog::instance().errors().empty(), !c.said) << HostLog::instance().text();
        EXPECT_NEAR(pipeLength(pipe), c.length, 1e-9);
        EXPECT_TRUE(portPoint(pipe, c.keptPort).isEqualTo(kept));
        // The pulled end must still lie on the pipe's axis, which runs along y = 0.
        EXPECT_NEAR(portPoint(pipe, 1 - c.keptPort).y, 0.0, 1e-9);
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// Runs the same change from DN 50 to DN 65 twice and differs only in the answer to the question
// about the neighbours.
TEST_F(GripTest, DnChangeAsksWhetherTheConnectedPartsFollow)
{
    struct Case {
        const char* name;
        int answer;
        bool follows;
    };
    const Case cases[] = {{"Yes: a reducer joins the neighbour again", IDYES, true},
                          {"No: the neighbour stays where it was left", IDNO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NvkBasisBauteilEditing::reset();
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
        const AcDbObjectId next = addPipe(50, {1000, 0, 0}, {2000, 0, 0});
        // The pointer closes each pipe at the end of its pass, before connectAnschluesse needs to
        // open both.
        for (AcDbObjectId id : {pipe, next}) {
            // Placed by their axis, as the construction places pipes.
            AcDbObjectPointer<nvkDbRohr> placed(id, AcDb::kForWrite);
            placed->setBezugAt(0, kBezugAchse);
        }
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
        // One answer is queued for the one question expected; the count of records below shows
        // that it was asked exactly once.
        nvkMessageBoxes::pushAnswer(c.answer);
        EXPECT_EQ(gripEdit(pipe, L"nvkDbRohr::MoveAllGrip", {L"DN 65"}), RTNORM);
        EXPECT_EQ(dnOf(pipe), 65);
        EXPECT_EQ(dnOf(next), 50) << "the neighbour keeps its own size";
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Angeschlossene Bauteile nachführen?");
        // Fatal, because the checks in the branch below read the first request.
        ASSERT_EQ(NvkBasisBauteilEditing::requests().size(), c.follows ? 1u : 0u);
        if (c.follows) {
            const auto& request = NvkBasisBauteilEditing::requests()[0];
            EXPECT_EQ(request.flags.dimension, 1);
            EXPECT_EQ(request.flags.position, 0);
            EXPECT_EQ(request.callback, &propagateToNeighbour);
            EXPECT_EQ(request.mode, 0);
            // The module's propagation put an adapter between the DN 65 pipe and the DN 50 one.
            const AcDbObjectId between = partnerAt(pipe, 1);
            // After the follow-up, port 1 of the pipe no longer names the old neighbour but the
            // part set between them, and the neighbour's own port 0 is joined again.
            ASSERT_FALSE(between.isNull());
            EXPECT_NE(between, next);
            EXPECT_FALSE(partnerAt(next, 0).isNull());
            // dnOf reads port 0 only, and either end of the adapter may be its port 0, so both
            // sizes are accepted.
            EXPECT_EQ(dnOf(between) == 65 || dnOf(between) == 50, true);
        }
        EXPECT_TRUE(nothingLeftOpen());
    }
    // A free pipe changes without a question.
    nvkMessageBoxes::clearRecords();
    const AcDbObjectId lone = addPipe(50, {0, 500, 0}, {1000, 500, 0});
    EXPECT_EQ(gripEdit(lone, L"nvkDbRohr::MoveAllGrip", {L"DN 40"}), RTNORM);
    EXPECT_EQ(dnOf(lone), 40);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// Uses one free tee for a move, a turn and a cancelled move in sequence; each step compares with
// positions read just before it.
TEST_F(GripTest, ActionsMoveAndRotateThePartByTheTypedTarget)
{
    // Moved by its axis point to the typed target.
    const AcDbObjectId tee = addTee({0, 500, 0});
    const AcGePoint3d before = connectionAt(tee, 0);
    EXPECT_EQ(gripEdit(tee, L"nvkDbTStueck::MoveMidGrip", {L"MOVE", L"0,700,0"}), RTNORM);
    // The axis point goes from y = 500 to y = 700, so a port must shift by the same 200 and not
    // land on the typed point itself.
    EXPECT_TRUE(connectionAt(tee, 0).isEqualTo(before + AcGeVector3d(0, 200, 0)));
    EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "a free tee moves without asking";
    // Turned about the axis of the grip's port by the typed angle: that port stays.
    const AcGePoint3d kept = connectionAt(tee, 1);
    const AcGePoint3d branch = connectionAt(tee, 2);
    // The axis of the turn runs through port 1, so only parts off that axis move: after 180
    // degrees the branch points the opposite way.
    EXPECT_EQ(gripEdit(tee, L"nvkDbTStueck::MoveEndGrip", {L"ROTATE", L"180"}), RTNORM);
    EXPECT_TRUE(connectionAt(tee, 1).isEqualTo(kept));
    EXPECT_FALSE(connectionAt(tee, 2).isEqualTo(branch)) << "the branch turned about the run";
    // Cancelled at the target: nothing moves.
    const AcGePoint3d still = connectionAt(tee, 0);
    // Only the menu entry is queued. The question for the target finds no answer, which counts as
    // a cancel, and the edit still returns RTNORM.
    EXPECT_EQ(gripEdit(tee, L"nvkDbTStueck::MoveMidGrip", {L"MOVE"}), RTNORM);
    EXPECT_TRUE(connectionAt(tee, 0).isEqualTo(still));
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(GripTest, ContinuingFromAGripDrawsOnFromThatConnection)
{
    // Must live until both continuations are done, since drawing on from a grip reads the module
    // settings that this scope provides.
    ConstructionSettings construction(sampleSet);
    // A fitting continues with a pipe from the grip's connection: the tee's branch.
    const AcGePoint3d axisPoint(0, 500, 0);
    const AcDbObjectId tee = addTee(axisPoint);
    const AcGePoint3d branch = connectionAt(tee, 2);
    // The direction from the axis point to the branch port points out of the tee, so the target
    // lies 1000 straight ahead of the branch and needs no bend.
    const AcGeVector3d out = (branch - axisPoint).normal();
    const AcGePoint3d target = branch + out * 1000.0;
    const std::wstring at = std::to_wstring(target.x) + L"," + std::to_wstring(target.y) + L"," +
                            std::to_wstring(target.z);
    // Three answers in order: the menu entry, the next point, and the word that ends the
    // construction. Without the last one the command would go on asking.
    EXPECT_EQ(gripEdit(tee, L"nvkDbTStueck::MoveTGrip", {L"KONS", at, L"Ende"}), RTNORM);
    const AcDbObjectId drawn = partnerAt(tee, 2);
    ASSERT_FALSE(drawn.isNull()) << HostLog::instance().text();
    // Opening by the pipe class is itself the check of the type: for another kind of part the
    // status would not be eOk.
    AcDbObjectPointer<nvkDbRohr> pipe(drawn, AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk) << "a straight pipe continues the branch";
    // Closed by hand, because the pointer lives to the end of the test and the last check would
    // otherwise find the pipe open.
    pipe.close();
    // A pipe continues with a bend at the grip's end, turned towards the typed point.
    const AcDbObjectId run = addPipe(50, {0, 2000, 0}, {1000, 2000, 0});
    // The run ends at 1000,2000 heading along X, and the typed point lies straight across in Y, so
    // the way on turns by 90 degrees.
    EXPECT_EQ(gripEdit(run, L"nvkDbRohr::MoveEndGrip", {L"KONS-E", L"1000,3000,0", L"Ende"}), RTNORM);
    const AcDbObjectId bend = partnerAt(run, 1);
    ASSERT_FALSE(bend.isNull()) << HostLog::instance().text();
    // The temporary pointer lasts to the end of this statement, so the cast reads an open entity
    // and the bend is closed again afterwards.
    EXPECT_TRUE(nvkDbBogen::cast(AcDbObjectPointer<AcDbEntity>(bend, AcDb::kForRead).object()) != nullptr);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(GripTest, TypedAxisDistancePlacesTheFittingFromTheAxisPointBeyondItsPort)
{
    const AcDbObjectId pipe = addPipe(50, {-1000, 0, 0}, {0, 0, 0});
    const AcDbObjectId tee = addTee({200, 0, 0});
    AcGePoint3d teeStart = portPoint(tee, 0);
    // Join the pipe's end to the tee's inlet where it lies.
    {
        AcDbObjectPointer<nvkDbRohr> p(pipe, AcDb::kForWrite);
        // The pipe was drawn to x = 0, short of the tee. Its end is moved onto the inlet so that
        // the two joined ports share one place.
        p->moveEndPoint(teeStart);
    }
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, tee, 0), Acad::eOk);
    AcGePoint3d beyond;
    AcGeVector3d normal;
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(tee, AcDb::kForRead);
        // Both values are read before the edit, because they are the reference for the distance
        // and the tee itself moves.
        beyond = part->nextAxisPointToAnschluss(0);
        normal = part->getAnschluss(0)->getNormal().normal();
    }
    // The answer types 700 into the dimension with index 0, the form that the range test further
    // down uses as well.
    EXPECT_EQ(gripEdit(tee, L"nvkDbTStueck::MoveMidGrip", {L"DIMEDIT", L"#0=700"}), RTNORM);
    nvkDbConnectedObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, tee, AcDb::kForRead), Acad::eOk);
    const AcGePoint3d axis = part->axisPoint();
    part->close();
    // The port's normal points out of the tee, so the tee lies against it from the point beyond.
    // With that point at x = -1000 and a normal along -X, a distance of 700 puts the axis at x =
    // -300.
    EXPECT_TRUE(axis.isEqualTo(beyond - normal * 700)) << axis.x << "," << axis.y << " from " << beyond.x;
    // The edit ended: the neighbours follow with the position switch, no question asked.
    ASSERT_FALSE(NvkBasisBauteilEditing::requests().empty());
    // Looks at the last request, since more than one may have been recorded; an empty list is
    // ruled out by the fatal check before it.
    EXPECT_EQ(NvkBasisBauteilEditing::requests().back().flags.position, 1);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(GripTest, TeeRunDnChangeKeepsEqualRunsEqual)
{
    const AcDbObjectId tee = addTee({0, 0, 0});
    const std::vector<Entry> entries = entriesOf(menuOf(tee, L"nvkDbTStueck::MoveStartGrip"));
    ASSERT_TRUE(offers(entries, L"DN 65"));
    EXPECT_EQ(bitmapOf(entries, L"DN 50"), 26157);
    EXPECT_EQ(gripEdit(tee, L"nvkDbTStueck::MoveStartGrip", {L"DN 65"}), RTNORM);
    nvkDbConnectedObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, tee, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(part->getAnschluss(0)->getDn(), 65);
    // Only the start port was changed by the menu. The other run port had the same DN 50 and goes
    // to 65 with it, while the branch keeps 50.
    EXPECT_EQ(part->getAnschluss(1)->getDn(), 65);
    EXPECT_EQ(part->getAnschluss(2)->getDn(), 50);
    part->close();
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(GripTest, MenuValuesStayOneFieldAndTooltipsShowPositionAndHeight)
{
    // A value holding the menu's own signs stays one entry with that keyword.
    const std::vector<Entry> entries =
        entriesOf(L"|CMD|" + nvkFormatMenuKey(L"@s.H.1@<DN %.0f|DN %.0f>", {L"A|B>C", L"x"}) + L"<EDIT|Edit>");
    ASSERT_EQ(entries.size(), 2u);
    // The value holds the separator | and the closing > of the menu's own grammar. Put in
    // unprotected it would end the entry early; here it must come back whole after parsing.
    EXPECT_EQ(entries[0].keyword, L"DN A|B>C");
    // The values are put in as text, in order, and the number format of the placeholder does not
    // round them: 22.5 in %.0f stays 22.5.
    EXPECT_EQ(nvkFormatMenuKey(L"<ANG%.0f|Winkel %.0f°||%i>", {L"22.5", L"22.5", L"26157"}),
              L"<ANG22.5|Winkel 22.5°||26157>");

    struct Case {
        const char* name;
        AcGePoint3d start, end;
        const wchar_t* grip;
        bool heightLine;
    };
    // The pipe at height 3000 must show a height line. The vertical one has no single height along
    // its length, and its tooltip must leave the line out.
    const Case cases[] = {
        {"horizontal pipe", {0, 0, 3000}, {1000, 0, 3000}, L"nvkDbRohr::MoveAllGrip", true},
        {"vertical pipe", {0, 0, 0}, {0, 0, 1000}, L"nvkDbRohr::MoveAllGrip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId pipe = addPipe(50, c.start, c.end);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, pipe, AcDb::kForRead), Acad::eOk);
        AcDbGripDataPtrArray grips;
        // The vertical pipe is viewed along X, because seen along its own axis it would return no
        // grips at all.
        entity->getGripPoints(grips, 1.0, 5, c.heightLine ? AcGeVector3d::kZAxis : AcGeVector3d::kXAxis, 0);
        entity->close();
        // Fatal, as grips 0 and 2 are read below; index 2 is the stretch handle at the start.
        ASSERT_EQ(grips.length(), 5);
        const std::wstring tip = getRohrGripTooltip(grips[0]);
        EXPECT_EQ(tip.find(L"Höhenlage: ") != std::wstring::npos, c.heightLine);
        EXPECT_TRUE(tip.ends_with(L"\n\nKlick für Optionsmenü..."));
        EXPECT_EQ(std::wstring(getRohrGripTooltip(grips[2])), L"Rohrleitung verkürzen/verlängern");
        // The tooltips are read from the grip data, so it is freed only after the last of them.
        for (AcDbGripData* g : grips) delete g;
    }
}

}  // namespace

namespace {

// A typed axis distance or bend angle no part can take (negative, no number, beyond any
// drawing) is refused with a message and the part stays where it was.
TEST_F(GripTest, TypedValuesOutOfRangeAreRefusedAndThePartStays)
{
    struct Case {
        const char* name;
        bool bend;
        const wchar_t* typed;
        bool refused;
    };
    // Bend angles are typed in radians: 1 is about 57.3 degrees and is taken, while 4 is more than
    // pi and so beyond half a turn.
    const Case cases[] = {
        {"axis distance taken", false, L"#0=700", false},   {"axis distance 1e300", false, L"#0=1e300", true},
        {"negative axis distance", false, L"#0=-700", true}, {"axis distance 1e15", false, L"#0=1e15", true},
        {"angle taken", true, L"#0=1", false},              {"angle 1e300", true, L"#0=1e300", true},
        {"negative angle", true, L"#0=-1", true},           {"angle zero", true, L"#0=0", true},
        {"angle beyond half a turn", true, L"#0=4", true},
    };
    double y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves each case 5000 further along Y, away from the parts of earlier cases that stay in
        // the drawing.
        y += 5000;
        AcDbObjectId part;
        if (c.bend) {
            part = addBend(TestDrawing::row(variableBendTable(), 50), {0, y, 0}, 90);
        } else {
            // The axis distance needs a neighbour to be measured from, so the tee gets a pipe
            // joined to its inlet; the bend is edited on its own.
            const AcDbObjectId pipe = addPipe(50, {-1000, y, 0}, {0, y, 0});
            part = addTee({200, y, 0});
            {
                AcDbObjectPointer<nvkDbRohr> p(pipe, AcDb::kForWrite);
                p->moveEndPoint(portPoint(part, 0));
            }
            ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, part, 0), Acad::eOk);
        }
        const AcGePoint3d p0 = portPoint(part, 0), p1 = portPoint(part, 1);
        HostLog::instance().clear();
        // The return code is left unchecked here; whether a value was taken is judged by the ports
        // and the error lines.
        if (c.bend)
            gripEdit(part, L"nvkDbBogen::MoveStartGrip", {L"DRAG-ANGLE", c.typed});
        else
            gripEdit(part, L"nvkDbTStueck::MoveMidGrip", {L"DIMEDIT", c.typed});
        const bool stayed = portPoint(part, 0).isEqualTo(p0) && portPoint(part, 1).isEqualTo(p1);
        // Holds in both directions: a refused value must leave both ports in place, and an
        // accepted one must really move the part.
        EXPECT_EQ(stayed, c.refused);
        if (c.refused) EXPECT_FALSE(HostLog::instance().errors().empty()) << HostLog::instance().text();
        // Also runs for accepted values, so that no edit leaves a port at infinity, at no number
        // or far outside the drawing.
        for (int i = 0; i < 2; ++i) {
            const AcGePoint3d p = portPoint(part, i);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) < 1e7);
        }
        HostLog::instance().errors().clear();
        EXPECT_TRUE(nothingLeftOpen());
    }
}

}  // namespace

namespace {

// The parts of the drawing as UNDO must give them back: every port's place and the part and
// port it names (by handle), one sorted line per live part.
std::vector<std::string> partsAndLinks(AcDbDatabase* db)
{
    std::vector<std::string> lines;
    for (AcDbObjectId id : db->allObjectIds()) {
        nvkDbConnectedObject* part = nullptr;
        // The erased check comes first, so an erased part is not opened. Objects that are not pipe
        // parts fail the typed open and are passed over too.
        if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        const std::wstring handle = id.handle().text();
        std::string line(handle.begin(), handle.end());
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* p = part->getAnschluss(i);
            if (!p) continue;
            const AcGePoint3d at = p->getPosition();
            char place[96];
            // Places are written to three decimals, so differences too small to change the third
            // decimal do not count. A joined port reads like [1 1000.000,0.000,0.000 -> 2B#0], a
            // free one ends after its place.
            std::snprintf(place, sizeof place, " [%d %.3f,%.3f,%.3f", i, at.x, at.y, at.z);
            line += place;
            if (p->isConnected()) {
                const std::wstring partner = p->getConBauteilId().handle().text();
                line += " -> " + std::string(partner.begin(), partner.end()) + "#" + std::to_string(p->getConAnsNr());
            }
            line += "]";
        }
        part->close();
        lines.push_back(line);
    }
    // Makes the result independent of the order in which the database lists its objects, which
    // need not be the same after an undo.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

// One UNDO after a grip edit of a bend between two pipes gives back the drawing as before,
// the bend's and its neighbours' links included.
TEST_F(GripTest, UndoAfterABendGripEditGivesBackThePartsAndTheirLinks)
{
    struct Case {
        const char* name;
        const wchar_t* grip;
        std::vector<std::wstring> answers;
        int messageAnswer;  // 0: no question expected
    };
    const Case cases[] = {
        {"catalogue angle", L"nvkDbBogen::MoveStartGrip", {L"ANG45"}, IDYES},
        {"size, neighbours follow", L"nvkDbBogen::MoveStartGrip", {L"DN 65"}, IDYES},
        {"size, neighbours stay", L"nvkDbBogen::MoveEndGrip", {L"DN 65"}, IDNO},
        {"moved", L"nvkDbBogen::MoveMidGrip", {L"MOVE", L"500,500,0"}, IDYES},
        {"turned", L"nvkDbBogen::MoveEndGrip", {L"ROTATE", L"90"}, IDYES},
    };
    const AcDbObjectId table = fixedBendTable({15, 22.5, 30, 45, 87.5, 90});
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 5000.0;
        NvkBasisBauteilEditing::reset();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
        const AcDbObjectId bend = addBend(TestDrawing::row(table, {50, 90}), {0, y, 0}, 90);
        const AcGePoint3d start = portPoint(bend, 0), end = portPoint(bend, 1);
        // The two pipes are laid to fit a 90 degree bend: one arrives along X at its start, the
        // other leaves along Y from its end.
        const AcDbObjectId before = addPipe(50, start - AcGeVector3d(1000, 0, 0), start);
        const AcDbObjectId after = addPipe(50, end, end + AcGeVector3d(0, 1000, 0));
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(before, 1, bend, 0), Acad::eOk);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(bend, 1, after, 0), Acad::eOk);
        AcDbDatabase* db = drawing.db();
        // Taken after both joints are made, so the links belong to the state that the undo has to
        // restore.
        const std::vector<std::string> drawn = partsAndLinks(db);
        // An edit may ask more than once, so four equal answers are queued; those left over are
        // cleared at the start of the next case.
        for (int i = 0; i < 4; ++i) nvkMessageBoxes::pushAnswer(c.messageAnswer);
        // Only the edit lies inside the group. With the placing of the parts included, the undo
        // would take them away as well.
        db->beginUndoGroup();
        EXPECT_EQ(gripEdit(bend, c.grip, c.answers), RTNORM);
        db->endUndoGroup();
        // Guards the check after the undo: an edit that did nothing would make that comparison
        // pass without proving anything.
        EXPECT_NE(partsAndLinks(db), drawn) << "the edit changed the drawing";
        ASSERT_TRUE(db->undoLastGroup());
        EXPECT_EQ(partsAndLinks(db), drawn);
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// The bend's own catalogue angle carries the marker in the angle list, whatever its degrees
// become after the bend keeps them in radians (30 degrees read back as 29.999999999999996).
TEST_F(GripTest, TheBendsOwnAngleIsMarkedInTheAngleList)
{
    // Each angle serves in turn as the bend's own, with the complete list offered every time.
    const std::vector<double> angles = {15, 22.5, 30, 45, 60, 75, 87.5, 90};
    const AcDbObjectId table = fixedBendTable(angles);
    for (double angle : angles) {
        SCOPED_TRACE(angle);
        const AcDbObjectId bend = addBend(TestDrawing::row(table, {50, angle}), {0, 0, 0}, angle);
        ASSERT_NEAR(bendAngleDegrees(bend), angle, 1e-9);
        const std::vector<Entry> menu = entriesOf(menuOf(bend, L"nvkDbBogen::MoveStartGrip"));
        int marked = 0;
        for (double other : angles) {
            char key[32];
            // %g writes 30 as 30 and 22.5 as 22.5, without trailing zeros, which is the form of
            // the menu's keywords.
            std::snprintf(key, sizeof key, "ANG%g", other);
            const std::string k(key);
            const int bitmap = bitmapOf(menu, std::wstring(k.begin(), k.end()));
            // An exact comparison is right here, as both values come from the same list and never
            // went through radians.
            if (other == angle) EXPECT_EQ(bitmap, 26157) << k;
            marked += bitmap == 26157 ? 1 : 0;
        }
        // Exactly one marker: a comparison in the menu that is too strict gives none, one that is
        // too loose would mark a near neighbour such as 87.5 beside 90.
        EXPECT_EQ(marked, 1);
    }
}

// A free-angle bend follows a drag only within its own range and half a turn: carried on round
// its circle past the largest angle it stops there; carried back past its start it stops at the
// smallest, whichever grip is dragged, the opposite port staying.
TEST_F(GripTest, AFreeAngleBendDraggedPastItsRangeStopsAtItsLimit)
{
    struct Case {
        const wchar_t* grip;
        double dragged;  // degrees round the circle from the fixed port
        bool largest;    // stops at the largest angle (else at the smallest); none: follows
        bool follows;
    };
    // Past the range, the expected limit follows from how far round the drag went. 250 degrees is
    // 70 past half a turn but 110 short of a full one, so the largest angle is expected; 300 is
    // 120 past and only 60 short, so the smallest is.
    const Case cases[] = {
        {L"nvkDbBogen::MoveEndGrip", 120, false, true},  {L"nvkDbBogen::MoveEndGrip", 200, true, false},
        {L"nvkDbBogen::MoveEndGrip", 300, false, false}, {L"nvkDbBogen::MoveStartGrip", 120, false, true},
        {L"nvkDbBogen::MoveStartGrip", 250, true, false}, {L"nvkDbBogen::MoveStartGrip", 330, false, false},
    };
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grip, c.grip + std::wcslen(c.grip)) + " " + std::to_string(c.dragged));
        const AcDbObjectId bend = addBend(TestDrawing::row(variableBendTable(), 50), {0, y, 0}, 90);
        y += 2000.0;
        // Compared as strings, because comparing two wide literals directly would compare their
        // addresses.
        const bool start = std::wstring(c.grip) == L"nvkDbBogen::MoveStartGrip";
        const AcGePoint3d fixed = portPoint(bend, start ? 1 : 0);
        AcGePoint3d target;
        double lo = 0.0, hi = 0.0;
        {
            AcDbObjectPointer<nvkDbBogen> b(bend, AcDb::kForRead);
            const AcGePoint3d centre = b->bogenCenterpoint();
            const AcGeVector3d n = b->normal().normal();
            AcGeVector3d v = (start ? b->endPoint() : b->startPoint()) - centre;
            // The angle opens away from the fixed port. From the start it runs with the normal,
            // from the end against it, so the same number of degrees means the same bend for
            // either grip.
            v.rotateBy(c.dragged * kPi / 180.0, start ? -n : n);
            target = centre + v;
            // The limits are the bend's own, held to at least 1e-6 radians and at most half a
            // turn, so the expected angle is never zero or above 180 degrees.
            lo = std::max(b->minAngle(), 1e-6) * 180.0 / kPi;
            hi = std::min(b->maxAngle(), kPi) * 180.0 / kPi;
        }
        ASSERT_LT(hi, 200.0);
        const std::wstring point = sformat(L"%.9f,%.9f,%.9f", target.x, target.y, target.z);
        EXPECT_EQ(gripEdit(bend, c.grip, {L"DRAG-ANGLE", point}), RTNORM);
        // A drag inside the range gives the dragged angle itself; only the others look at which
        // limit is meant.
        const double expected = c.follows ? c.dragged : c.largest ? hi : lo;
        EXPECT_NEAR(bendAngleDegrees(bend), expected, 1e-6);
        EXPECT_TRUE(portPoint(bend, start ? 1 : 0).isEqualTo(fixed));
    }
    EXPECT_TRUE(nothingLeftOpen());
}

// A neighbour erased by the host's own ERASE leaves the part's port naming it: that port is
// free. A DN change or a move of the part does not ask whether the erased part follows.
TEST_F(GripTest, ANeighbourErasedOutsideTheCommandsIsNotAskedToFollow)
{
    struct Case {
        const char* name;
        const wchar_t* grip;
        std::vector<std::wstring> answers;
    };
    const Case cases[] = {{"DN change", L"nvkDbRohr::MoveAllGrip", {L"DN 65"}},
                          {"move", L"nvkDbRohr::MoveAllGrip", {L"MOVE", L"500,3300,0"}}};
    double y = 3000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 1000.0;
        nvkMessageBoxes::clearRecords();
        NvkBasisBauteilEditing::reset();
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, {1000, y, 0});
        const AcDbObjectId next = addPipe(50, {1000, y, 0}, {2000, y, 0});
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
        {
            // The block closes the erased neighbour before the link is read and the edit begins.
            AcDbObjectPointer<AcDbEntity> erased(next, AcDb::kForWrite);
            ASSERT_EQ(erased.openStatus(), Acad::eOk);
            erased->erase();
        }
        // The precondition of the test: if erasing had already cleared the link, the pipe would
        // simply be free and the checks below would show nothing about erased partners.
        ASSERT_EQ(partnerAt(pipe, 1), next) << "the link is left as the host's ERASE leaves it";
        std::vector<std::wstring> answers = c.answers;
        // The target in the table is replaced by one 300 above this case's own pipe. The move case
        // runs at y = 5000, so it goes to y = 5300.
        if (answers.size() > 1) answers[1] = L"500," + std::to_wstring(y + 300) + L",0";
        EXPECT_EQ(gripEdit(pipe, c.grip, answers), RTNORM);
        EXPECT_TRUE(nvkMessageBoxes::records().empty());
        // Besides the missing question, no follow-up may be recorded either, so the erased part is
        // not passed on for adjusting.
        EXPECT_TRUE(NvkBasisBauteilEditing::requests().empty());
        EXPECT_TRUE(nothingLeftOpen());
    }
}

// Grips and edit commands judge a link alike: only a link naming a connected part that is there
// and has the named port joins anything; a free port, an erased neighbour, a port the neighbour
// does not have and an object that is no part count as a free end.
TEST_F(GripTest, APortIsJoinedOnlyToALivePartWithTheNamedPort)
{
    struct Case {
        const char* name;
        int partnerPort;  // the port the link names
        bool erasePartner;
        bool foreign;  // the link names a plain line
        bool joined;
    };
    // The ports of a straight pipe are 0 and 1, so 7 and -1 name none. The far port 1 counts as
    // joined although it does not lie at the linking end: position is not part of the judgement.
    const Case cases[] = {
        {"a live neighbour", 0, false, false, true},
        {"a neighbour's far port", 1, false, false, true},
        {"a neighbour erased outside the commands", 0, true, false, false},
        {"a port the neighbour does not have", 7, false, false, false},
        {"a negative port", -1, false, false, false},
        {"an object that is no part", 0, false, true, false},
    };
    double y = 9000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 1000.0;
        const AcDbObjectId pipe = addPipe(50, {0, y, 0}, {1000, y, 0});
        const AcDbObjectId next =
            c.foreign ? nvkAppendToModelSpace(new AcDbLine(AcGePoint3d(1000, y, 0), AcGePoint3d(2000, y, 0)))
                      : addPipe(50, {1000, y, 0}, {2000, y, 0});
        ASSERT_FALSE(next.isNull());
        {
            AcDbObjectPointer<nvkDbConnectedObject> part(pipe, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            // Writes the link on this side only. The neighbour never points back, so a joined
            // result shows that one side's link is enough here.
            part->getAnschluss(1)->setConnection(next, c.partnerPort);
        }
        if (c.erasePartner) {
            AcDbObjectPointer<AcDbEntity> erased(next, AcDb::kForWrite);
            ASSERT_EQ(erased.openStatus(), Acad::eOk);
            erased->erase();
        }
        // Opened after the erasing above, so the link is judged in its final state; the pointer
        // closes the pipe at the end of each pass.
        AcDbObjectPointer<nvkDbConnectedObject> part(pipe, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        const nvkPortPartner free = nvkLinkedPartner(part->getAnschluss(0));
        EXPECT_FALSE(free.joined());
        // A missing port must be accepted as input and count as free, so callers can hand over the
        // result of getAnschluss unchecked.
        EXPECT_FALSE(nvkLinkedPartner(nullptr).joined());
        const nvkPortPartner linked = nvkLinkedPartner(part->getAnschluss(1));
        EXPECT_EQ(linked.joined(), c.joined);
        EXPECT_EQ(linked.id, c.joined ? next : AcDbObjectId());
        // For a link that joins nothing, id and port are given back as null and -1 and not as
        // stored: the link to port 7 reports -1.
        EXPECT_EQ(linked.port, c.joined ? c.partnerPort : -1);
    }
    EXPECT_TRUE(nothingLeftOpen());
}
