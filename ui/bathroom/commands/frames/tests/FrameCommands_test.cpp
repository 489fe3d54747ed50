// The manual frame commands with queued picks and points: profiles drawn, lengths changed or
// refused, angle and parallel connectors by angle and distance, a niche cut into a pre-wall, and
// what the commands put back when they end.
#include <cmath>
#include <memory>
#include <string>

#include "AcDbBlockReference.h"
#include "AcEdUcs.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "BlockRefEinfuegen.h"
#include "CIwKonsProfil.h"
#include "CIwKonstruktion.h"
#include "FrameBlocks.h"
#include "FrameCommands.h"
#include "FrameConstruction.h"
#include "FrameDrawings.h"
#include "SystemVariables.h"
#include "WashplanModule.h"
#include "prewall_test_support.h"
#include "sformat.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

class FrameCommands : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        m_wall = preWall({0, -3000, 0}, {2000, -3000, 0});
        m_otherWall = preWall({0, -6000, 0}, {2000, -6000, 0});
    }
    // A profile block of the wall from start to end (reference Z: drawn lying in plan).
    AcDbObjectId profile(const AcGePoint3d& start, const AcGePoint3d& end, AcDbObjectId wall = AcDbObjectId())
    {
        std::unique_ptr<CInstwand> opened(openInstwand(wall.isNull() ? m_wall : wall, 0));
        setFrameDrawingPaths(getAppDataFolder(), false);
        frameDrawings().layer = opened->composeLayerName(L"S", L"BEFEST", true);
        CIwKonsProfil part;
        part.init(start, end, AcGeVector3d::kZAxis, 0);
        insertProfile(part, opened->xdata);
        return lastReference();
    }
    AcDbObjectId lastReference()
    {
        AcDbObjectId last;
        for (const AcDbObjectId& id : references()) last = id;
        return last;
    }
    std::vector<AcDbObjectId> references()
    {
        resbuf* filter = acutNewRb(0);
        acutRbSetString(filter, L"INSERT");
        std::vector<AcDbObjectId> all = selectAllEntities(filter);
        acutRelRb(filter);
        return all;
    }
    // Every block reference of the drawing erased: the next case starts without parts.
    void eraseReferences()
    {
        for (const AcDbObjectId& id : references()) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            entity->erase();
        }
    }
    int blocksNamed(const std::wstring& name)
    {
        int n = 0;
        for (const AcDbObjectId& id : references())
            if (getBlockname(id) == name) ++n;
        return n;
    }
    AcDbObjectId m_wall, m_otherWall;
};

TEST(FormatNumberTrimmed, Table)
{
    struct Case {
        double value;
        const wchar_t* text;
    } cases[] = {{1200.0, L"1200"}, {12.5, L"12.5"}, {0.0, L"0"}, {1200.5, L"1200.5"}, {100.0, L"100"},
                   {-7.25, L"-7.25"}, {1e20, L"100000000000000000000"}};
    for (const Case& c : cases) EXPECT_EQ(formatNumberTrimmed(c.value), c.text) << c.value;
}

TEST_F(FrameCommands, ChangeProfileLength)
{
    struct Case {
        const char* name;
        const wchar_t* pick;
        const wchar_t* point;  // UCS: origin at the fixed end, X along the profile
        double length;
        double startX;
    } cases[] = {
        {"shorter than 40 changes nothing", L"100,0,20", L"-39,0", 1200, 0},
        {"within a millimetre changes nothing", L"100,0,20", L"-1200.5,0", 1200, 0},
        {"at the start: the end stays", L"100,0,20", L"-1500,0", 1500, -300},
        {"at the end: the start stays", L"1100,0,20", L"1500,0", 1500, 0},
        {"beyond any frame changes nothing", L"1100,0,20", L"1e9,0", 1200, 0},
        // The profile cannot reach a point behind its fixed end: it would not turn round.
        {"behind the fixed end changes nothing", L"1100,0,20", L"-500,0", 1200, 0},
        {"behind the fixed end at the start", L"100,0,20", L"500,0", 1200, 0},
        {"at the longest rail", L"1100,0,20", L"20000,0", 20000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = profile({0, 0, 0}, {1200, 0, 0});
        HostLog::instance().clear();
        answer({c.pick, c.point});
        acedEditor->runCommand(L"BP_ChangeProfileLength");
        EXPECT_TRUE(logged(L" (1200): ")) << "the length shown without decimals";
        AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForRead);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        EXPECT_NEAR(block->scaleFactors().sx, c.length, 1e-9);
        EXPECT_NEAR(block->position().x, c.startX, 1e-9);
        block.close();
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        entity->erase();
    }
}

// A rail mirrored with its wall has a negative X scale. Its length is shown and changed as a
// length; it stays mirrored and the end away from the pick stays where it is.
TEST_F(FrameCommands, ChangeProfileLengthOfAMirroredRail)
{
    struct Case {
        const char* name;
        const wchar_t* pick;
        const wchar_t* point;  // UCS: origin at the fixed end, X along the profile
        double low, high;      // the rail's ends along world X afterwards
    } cases[] = {
        {"picked near x 1200: the end at 0 stays", L"1100,0,20", L"-1500,0", 0, 1500},
        {"picked near x 0: the end at 1200 stays", L"100,0,20", L"1500,0", -300, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = profile({0, 0, 0}, {1200, 0, 0});
        {
            AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForWrite);
            ASSERT_EQ(block.openStatus(), Acad::eOk);
            block->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(600, 0, 0), AcGeVector3d::kXAxis)));
            ASSERT_LT(block->scaleFactors().sx, 0.0) << "the mirror leaves a negative X scale";
        }
        HostLog::instance().clear();
        answer({c.pick, c.point});
        acedEditor->runCommand(L"BP_ChangeProfileLength");
        EXPECT_TRUE(logged(L" (1200): ")) << "the length shown as a length";
        AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForRead);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        EXPECT_LT(block->scaleFactors().sx, 0.0) << "still mirrored";
        AcGePoint3d a(0, 0, 0), b(1, 0, 0);
        a.transformBy(block->blockTransform());
        b.transformBy(block->blockTransform());
        EXPECT_NEAR(std::min(a.x, b.x), c.low, 1e-6);
        EXPECT_NEAR(std::max(a.x, b.x), c.high, 1e-6);
        block.close();
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        entity->erase();
    }
}

TEST_F(FrameCommands, ConnectorByAngle)
{
    struct Case {
        const char* name;
        double degrees;
        bool sameWall;
        const wchar_t* block;  // null: nothing inserted
    } cases[] = {
        {"right angle", 90, true, L"Verbinder"},
        {"45 degrees: the rigid connector", 45, true, L"Verbinder45"},
        {"60 degrees: nothing", 60, true, nullptr},
        {"two walls: nothing", 90, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = c.degrees * kPi / 180.0;
        const AcDbObjectId first = profile({0, 0, 0}, {1000, 0, 0});
        const AcDbObjectId second =
            profile({0, 0, 0}, {1000 * std::cos(a), 1000 * std::sin(a), 0}, c.sameWall ? m_wall : m_otherWall);
        const std::size_t before = references().size();
        std::wstring pick2 = sformat(L"%.3f,%.3f,20", 600 * std::cos(a), 600 * std::sin(a));
        answer({L"600,0,20", pick2.c_str()});
        acedEditor->runCommand(L"BP_DrawConnector");
        const AcDbObjectId added = lastReference();
        if (!c.block) {
            EXPECT_EQ(references().size(), before);
        } else {
            ASSERT_EQ(references().size(), before + 1);
            EXPECT_EQ(getBlockname(added), c.block);
            EXPECT_EQ(linkHandleOf(added), handleTextOf(m_wall)) << "the connector belongs to the wall";
        }
        if (c.degrees == 90 && c.block) {
            AcDbObjectPointer<AcDbBlockReference> block(added, AcDb::kForRead);
            EXPECT_TRUE(block->position().isEqualTo({20, 20, 20}));
        }
        eraseReferences();
        (void)first;
        (void)second;
    }
}

// BP_DrawProfile: a profile at a right angle from the picked one, from the end nearer to the pick
// or a clear distance along it from there, towards the larger coordinate of the end point in the
// plane across the picked profile; it belongs to the picked profile's wall.
TEST_F(FrameCommands, DrawProfileAtARightAngle)
{
    struct Case {
        const char* name;
        const wchar_t* pick;
        const wchar_t* distance;
        const wchar_t* end;  // UCS: origin at the new start, X the picked profile's normal
        bool drawn;
        AcGePoint3d start, finish;  // the new block's insertion point and the far end of its X axis
    } cases[] = {
        {"Enter: at the near end", L"1100,0,20", L"", L"0,500", true, {1200, 20, 20}, {1200, 500, 20}},
        {"300 clear of the near end", L"1100,0,20", L"300,0", L"0,500", true, {900, 20, 20}, {900, 500, 20}},
        {"picked near the start", L"100,0,20", L"", L"0,500", true, {0, -20, 20}, {0, -500, 20}},
        {"only the larger coordinate counts", L"1100,0,20", L"", L"30,500", true, {1200, 20, 20}, {1200, 500, 20}},
        {"along the picked profile's normal", L"1100,0,20", L"", L"500,30", true, {1200, 0, 40}, {1200, 0, 520}},
        {"no room beside the picked profile", L"1100,0,20", L"", L"0,15", false, {}, {}},
        {"end point far beyond any wall", L"1100,0,20", L"", L"0,1e9", false, {}, {}},
        // A distance off the picked profile is refused and asked again: the end point's answer
        // becomes the distance, and the end point is then cancelled.
        {"distance beyond the far end", L"1100,0,20", L"1300,0", L"0,500", false, {}, {}},
        {"distance before the near end", L"1100,0,20", L"-300,0", L"0,500", false, {}, {}},
        {"cancelled at the end point", L"1100,0,20", L"", nullptr, false, {}, {}},
        {"not a profile", L"5000,5000,0", nullptr, nullptr, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId picked = profile({0, 0, 0}, {1200, 0, 0});
        const std::size_t before = references().size();
        if (!c.distance)
            answer({c.pick});
        else if (!c.end)
            answer({c.pick, c.distance});
        else
            answer({c.pick, c.distance, c.end});
        acedEditor->runCommand(L"BP_DrawProfile");
        const AcDbObjectId added = lastReference();
        ASSERT_EQ(references().size(), before + (c.drawn ? 1 : 0));
        if (c.drawn) {
            EXPECT_EQ(getBlockname(added), L"Profil");
            EXPECT_EQ(linkHandleOf(added), handleTextOf(m_wall)) << "the profile belongs to the wall";
            AcDbObjectPointer<AcDbBlockReference> block(added, AcDb::kForRead);
            ASSERT_EQ(block.openStatus(), Acad::eOk);
            // The block runs along its X axis, scaled by its length.
            AcGePoint3d finish(1, 0, 0);
            finish.transformBy(block->blockTransform());
            EXPECT_TRUE(block->position().isEqualTo(c.start)) << block->position().x << "," << block->position().y;
            EXPECT_TRUE(finish.isEqualTo(c.finish)) << finish.x << "," << finish.y << "," << finish.z;
        }
        eraseReferences();
        (void)picked;
    }
}

TEST_F(FrameCommands, ParallelConnectorByRailDistance)
{
    struct Case {
        const char* name;
        double apart;      // across the rails
        double pickShift;  // second pick along the rails
        bool inserted;
        bool message;
    } cases[] = {
        {"145 apart", 145, 0, true, false},
        {"146 apart: the message", 146, 0, false, true},
        {"picks more than 200 apart: nothing", 145, 150, false, false},
        {"both picks on one rail line: nothing", 0, 0, false, false},
        {"half a millimetre apart: one line, nothing", 0.5, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        profile({0, 0, 0}, {1000, 0, 0});
        profile({0, c.apart, 0}, {1000, c.apart, 0});
        std::wstring pick2;
        // Given in the UCS the command set at the first rail: X up, Y across towards -Y, Z along the rail.
        pick2 = sformat(L"0,%.3f,%.3f", -c.apart, c.pickShift);
        answer({L"400,0,20", L"500,0", pick2.c_str()});
        acedEditor->runCommand(L"BP_DrawDoubleConnector");
        EXPECT_EQ(blocksNamed(L"Parallelverbinder1") + blocksNamed(L"Parallelverbinder2"), c.inserted ? 1 : 0);
        EXPECT_EQ(!nvkMessageBoxes::records().empty(), c.message);
        eraseReferences();
    }
}

class NicheCommand : public FrameCommands {
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        NORVAKVARS* vars = GetNorvakVarsPtr();
        vars->set(L"NIESCHE_BREITE", 600.0, 0);
        vars->set(L"NIESCHE_HOEHE", 1000.0, 0);
        vars->set(L"NIESCHE_BRUESTUNG", 400.0, 0);
        m_niche = preWall({0, 0, 0}, {3000, 0, 0}, 150, 2000);
        m_nicheNumber = getInstwandNumber(m_niche);
    }
    // Every change redraws the wall as a new body: the body of the niche wall now.
    AcDbObjectId nicheBody()
    {
        for (const AcDbObjectId& body : selectAllWallBodies())
            if (getInstwandNumber(body) == m_nicheNumber) return body;
        return AcDbObjectId();
    }
    CVorwand::tOpening lastOpening()
    {
        std::unique_ptr<CInstwand> wall(openInstwand(nicheBody(), 0));
        CVorwand* pre = wall ? asVorwand(wall) : nullptr;
        if (!pre || pre->openings.empty()) return {};
        return pre->openings.back();
    }
    std::size_t openingCount()
    {
        std::unique_ptr<CInstwand> wall(openInstwand(nicheBody(), 0));
        CVorwand* pre = wall ? asVorwand(wall) : nullptr;
        return pre ? pre->openings.size() : 0;
    }
    AcDbObjectId m_niche;
    int m_nicheNumber = -1;
};

TEST_F(NicheCommand, NicheFromThePickedEdge)
{
    // The wall runs along +X with its depth towards -Y: the reference face lies at y = 0.
    struct Case {
        const char* name;
        const wchar_t* pick;
        const wchar_t* distance;
        double position;
        int recessSide;
    } cases[] = {
        {"near the start of the reference edge", L"100,0,0", L"300", 300, 1},
        {"near the end", L"2900,0,0", L"300", 3000 - 300 - 600, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = openingCount();
        answer({c.pick, c.distance});
        HostLog::instance().clear();
        acedEditor->runCommand(L"BP_DrawAlcove");
        ASSERT_EQ(openingCount(), before + 1) << HostLog::instance().text();
        const CVorwand::tOpening niche = lastOpening();
        EXPECT_NEAR(niche.position, c.position, 1e-6);
        EXPECT_NEAR(niche.width, 600, 1e-9);
        EXPECT_NEAR(niche.height, 1000, 1e-9);
        EXPECT_NEAR(niche.sill, 400, 1e-9);
        EXPECT_NEAR(niche.recessDepth, 148, 1e-9);
        EXPECT_EQ(niche.recessSide, c.recessSide);
    }
}

TEST_F(NicheCommand, NicheOnTheDepthFace)
{
    answer({L"100,-150,0", L"300"});
    acedEditor->runCommand(L"BP_DrawAlcove");
    ASSERT_EQ(openingCount(), 1u);
    EXPECT_NEAR(lastOpening().position, 300, 1e-6);
    EXPECT_EQ(lastOpening().recessSide, 0);
}

TEST_F(NicheCommand, RaisedEdgeAddsNothing)
{
    answer({L"100,0,2000", L"300"});
    acedEditor->runCommand(L"BP_DrawAlcove");
    EXPECT_EQ(openingCount(), 0u);
}

TEST_F(NicheCommand, CancelledDistanceAddsNothingAndRestoresTheVariables)
{
    resbuf value;
    value.restype = RTREAL;
    value.resval.rreal = 0.3;
    value.rbnext = nullptr;
    acedSetVar(L"SNAPANG", &value);
    value.restype = RTSHORT;
    value.resval.rint = 33;
    acedSetVar(L"OSMODE", &value);
    answer({L"100,0,0"});
    acedEditor->runCommand(L"BP_DrawAlcove");
    EXPECT_EQ(openingCount(), 0u);
    resbuf after;
    acedGetVar(L"SNAPANG", &after);
    EXPECT_NEAR(after.resval.rreal, 0.3, 1e-12);
    acedGetVar(L"OSMODE", &after);
    EXPECT_EQ(after.resval.rint, 33);
}

TEST_F(NicheCommand, NothingInTheWindow)
{
    nvkMessageBoxes::clearRecords();
    answer({L"100,900,0", L"300"});
    acedEditor->runCommand(L"BP_DrawAlcove");
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Keine Wand gefunden.");
    EXPECT_EQ(openingCount(), 0u);
}

TEST_F(NicheCommand, TheNicheGoesIntoTheWallWhoseEdgeWasPicked)
{
    // Another wall's body lies within the pick window, drawn before the picked one.
    const AcDbObjectId behind = preWall({3000, 5010, 0}, {0, 5010, 0}, 200, 2000);
    const AcDbObjectId picked = preWall({0, 5000, 0}, {3000, 5000, 0}, 150, 2000);
    const int behindNumber = getInstwandNumber(behind), pickedNumber = getInstwandNumber(picked);
    answer({L"100,5000,0", L"300"});
    acedEditor->runCommand(L"BP_DrawAlcove");
    auto openingsOf = [](int number) {
        for (const AcDbObjectId& body : selectAllWallBodies()) {
            if (getInstwandNumber(body) != number) continue;
            std::unique_ptr<CInstwand> wall(openInstwand(body, 0));
            CVorwand* pre = wall ? asVorwand(wall) : nullptr;
            return pre ? pre->openings.size() : std::size_t(0);
        }
        return std::size_t(0);
    };
    EXPECT_EQ(openingsOf(pickedNumber), 1u);
    EXPECT_EQ(openingsOf(behindNumber), 0u);
}

// Walls turned off the axes, far from the origin, and picks given in a turned or raised UCS:
// the niche lies where it does on a wall along +X at the origin.
TEST_F(NicheCommand, NicheInTurnedAndFarWallsAndUnderAMovedUcs)
{
    struct Case {
        const char* name;
        AcGePoint3d start;
        double angle;
        AcGeMatrix3d ucs;
        bool nearEnd;
    } cases[] = {
        {"turned 45 degrees, far from the origin", {1e6, 1e6, 0}, kPi / 4, AcGeMatrix3d(), false},
        {"turned 200 degrees, far from the origin, picked near its end", {-1e6, 2e6, 0}, kPi * 200 / 180,
         AcGeMatrix3d(), true},
        {"picked in a turned and moved UCS", {0, 2e4, 0}, 0.3,
         AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(500, 700, 0)), false},
        {"standing at 1000 with the UCS on its base", {0, 4e4, 1000}, 0.0,
         AcGeMatrix3d::translation(AcGeVector3d(0, 0, 1000)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d dir(std::cos(c.angle), std::sin(c.angle), 0);
        const AcDbObjectId wall = preWall(c.start, c.start + dir * 3000, 150, 2000);
        const int number = getInstwandNumber(wall);
        ASSERT_EQ(acedSetCurrentUCS(c.ucs), Acad::eOk);
        AcGePoint3d pick = c.nearEnd ? c.start + dir * 2900 : c.start + dir * 100;
        pick.transformBy(c.ucs.inverse());
        const std::wstring text = std::to_wstring(pick.x) + L"," + std::to_wstring(pick.y) + L"," + std::to_wstring(pick.z);
        answer({text.c_str(), L"300"});
        HostLog::instance().clear();
        acedEditor->runCommand(L"BP_DrawAlcove");
        acedSetCurrentUCS(AcGeMatrix3d());
        bool found = false;
        for (const AcDbObjectId& body : selectAllWallBodies()) {
            if (getInstwandNumber(body) != number) continue;
            std::unique_ptr<CInstwand> opened(openInstwand(body, 0));
            CVorwand* pre = opened ? asVorwand(opened) : nullptr;
            ASSERT_TRUE(pre);
            ASSERT_EQ(pre->openings.size(), 1u);
            EXPECT_NEAR(pre->openings.back().position, c.nearEnd ? 2100 : 300, 1e-6);
            EXPECT_EQ(pre->openings.back().recessSide, 1);
            found = true;
        }
        EXPECT_TRUE(found);
    }
}
