// The layout check with scripted answers: modules at the ends, overlapping, too high or low,
// offset across a partition wall, and a wall too shallow for a module.
#include <gtest/gtest.h>

#include <cwchar>

#include "AcDbBlockReference.h"
#include "AcDbGroup.h"
#include "AcDbObjectPointer.h"
#include "vwkons_test_support.h"
// After the test support: its headers name what the catalogue's window headers define.
#include "CIWProduct.h"
#include "PreWallDrawing.h"
#include "sformat.h"

namespace {

AcGePoint3d positionOf(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) return AcGePoint3d();
    return ref->position();
}

bool asked(const std::wstring& part)
{
    for (const nvkMessageBoxes::Record& r : nvkMessageBoxes::records())
        if (r.text.find(part) != std::wstring::npos) return true;
    return false;
}

}  // namespace

class VwCheckTest : public VwKonsTest {
protected:
    // A drawn plain wall from the origin along X (its depth towards -Y) and its construction.
    void wallOf(double length = 3000, double depth = 200, int kind = 0)
    {
        CVorwand drawn;
        plain(drawn, length, depth, 2000);
        drawn.wallKind = kind;
        ASSERT_EQ(drawPreWall(drawn), 1);
        m_wall = std::make_unique<CVorwand>();
        m_wall->entityId = drawn.entityId;
        ASSERT_EQ(m_wall->load(0), 1);
        m_wall->wallKind = kind;
        for (int& flag : m_wall->roomHigh) flag = 0;
        m_k = collected(*m_wall);
    }
    // A module record with a block of the wall at its middle on the front (or back) face.
    CIwBlocker module(double x0, double x1, double zBottom, double zTop, int flags, bool front = true)
    {
        CIwBlocker m;
        m.x0 = x0;
        m.x1 = x1;
        m.zBottom = zBottom;
        m.zTop = zTop;
        m.flags = flags;
        AcGePoint3d at((x0 + x1) / 2, front ? 0.0 : m_wall->depth, zBottom);
        at.transformBy(m_k->toDrawing);
        m.id = fitting(m_wall->entityId, at);
        return m;
    }
    // Yes / No for the yes/no questions, the button index (0 for "1") for the numbered ones.
    static void press(int button) { nvkMessageBoxes::pushAnswer(button); }

    std::unique_ptr<CVorwand> m_wall;
    std::unique_ptr<CVwKonstruktion> m_k;
};

TEST_F(VwCheckTest, NoModulesAsksNothing)
{
    wallOf();
    EXPECT_TRUE(m_k->check());
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(VwCheckTest, AModuleOutsideTheStartIsMovedIn)
{
    wallOf();
    // Start line 12.5 (an open start): clearance x0 - 40 - 12.5 = -30.
    const CIwBlocker m = module(22.5, 622.5, 200, 1000, 0);
    m_k->frontModules = {m};
    const AcGePoint3d before = positionOf(m.id);
    press(IDYES);
    EXPECT_FALSE(m_k->check());
    EXPECT_TRUE(asked(L"30 mm außerhalb"));
    EXPECT_NEAR(positionOf(m.id).x - before.x, 30, 1e-9);
}

TEST_F(VwCheckTest, WithinOneMillimetreNothingIsAsked)
{
    wallOf();
    for (double clearance : {-0.5, 0.5}) {
        m_k->frontModules = {module(52.5 + clearance, 652.5, 200, 1000, 0)};
        EXPECT_TRUE(m_k->check());
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(VwCheckTest, AModuleTooCloseToTheCornerProfile)
{
    wallOf();
    struct Case {
        int button;
        double moved;
        bool result;
    };
    for (const Case& c : {Case{0, -50, false}, Case{1, 55, false}, Case{2, 0, true}}) {
        const CIwBlocker m = module(102.5, 702.5, 200, 1000, 2);
        m_k->frontModules = {m};
        const AcGePoint3d before = positionOf(m.id);
        press(c.button);
        EXPECT_EQ(m_k->check(), c.result) << c.button;
        EXPECT_NEAR(positionOf(m.id).x - before.x, c.moved, 1e-9) << c.button;
        if (c.result) {
            EXPECT_TRUE(m_k->frontModules.empty());
        }
    }
    // Sharing the corner profile (clearance 0) or clear of it (105) passes on both faces.
    nvkMessageBoxes::clearRecords();
    for (double x0 : {52.5, 157.5}) {
        m_k->frontModules = {module(x0, x0 + 600, 200, 1000, 2)};
        m_k->backModules = {module(x0, x0 + 600, 200, 1000, 4, false)};
        EXPECT_TRUE(m_k->check());
    }
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(VwCheckTest, StackedModulesAreLinedUp)
{
    wallOf();
    const CIwBlocker a = module(500, 900, 200, 700, 2);
    const CIwBlocker b = module(700, 1100, 700, 1200, 2);
    m_k->frontModules = {a, b};
    const AcGePoint3d before = positionOf(b.id);
    press(0);
    EXPECT_FALSE(m_k->check());
    EXPECT_TRUE(asked(L"Das 1. Modul vorne überschneidet sich mit dem 2. Modul."));
    EXPECT_NEAR(positionOf(b.id).x - before.x, -200, 1e-9);
}

TEST_F(VwCheckTest, SideBySideModulesOverlapping)
{
    wallOf();
    struct Case {
        int button;
        double movedA, movedB;
        bool result;
    };
    for (const Case& c : {Case{0, -90, 0, false}, Case{1, 0, 90, false}, Case{2, 0, 0, true}}) {
        const CIwBlocker a = module(500, 900, 200, 1000, 4);
        const CIwBlocker b = module(890, 1290, 200, 1000, 2);
        m_k->frontModules = {a, b};
        const AcGePoint3d pa = positionOf(a.id), pb = positionOf(b.id);
        press(c.button);
        EXPECT_EQ(m_k->check(), c.result) << c.button;
        EXPECT_NEAR(positionOf(a.id).x - pa.x, c.movedA, 1e-9);
        EXPECT_NEAR(positionOf(b.id).x - pb.x, c.movedB, 1e-9);
    }
    EXPECT_TRUE(m_k->frontModules.empty());
}

// A module and the crossbar its variant placed with it (one group): every move of one drags
// the other, so their overlap is no question; both stay where they are and are framed.
TEST_F(VwCheckTest, OverlappingModulesOfOneGroupAreNotQuestioned)
{
    wallOf();
    const CIwBlocker module1 = module(500, 1000, 200, 1000, 0);
    const CIwBlocker crossbar = module(350, 1150, 570, 630, 0);
    const CIwBlocker other = module(2000, 2400, 200, 1000, 0);
    AcDbObjectId groupId;
    {
        auto* made = new AcDbGroup(L"", true);
        AcDbObjectPointer<AcDbGroup> group;
        group.acquire(made);
        group->append(crossbar.id);
        group->append(module1.id);
        ASSERT_EQ(AcDbGroup::addToGroupDictionary(db(), group.object(), L"*", groupId), Acad::eOk);
    }
    m_k->frontModules = {crossbar, module1, other};
    const AcGePoint3d p1 = positionOf(module1.id), p2 = positionOf(crossbar.id);
    EXPECT_TRUE(m_k->check());
    EXPECT_FALSE(asked(L"überschneidet sich"));
    EXPECT_TRUE(positionOf(module1.id).isEqualTo(p1));
    EXPECT_TRUE(positionOf(crossbar.id).isEqualTo(p2));
    EXPECT_EQ(m_k->frontModules.size(), 3u);
}

TEST_F(VwCheckTest, TheSpecialModuleTouchingTheNextPasses)
{
    wallOf();
    m_k->frontModules = {module(500, 900, 200, 1000, 1 | 4), module(900, 1300, 200, 1000, 0)};
    EXPECT_TRUE(m_k->check());
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(VwCheckTest, PartitionModulesOffsetAcrossTheWall)
{
    wallOf(3000, 250, 1);
    const CIwBlocker v = module(1000, 1600, 200, 1000, 0);
    const CIwBlocker r = module(1200, 1800, 200, 1000, 0, false);
    m_k->frontModules = {v};
    m_k->backModules = {r};
    const AcGePoint3d before = positionOf(v.id);
    press(0);
    EXPECT_FALSE(m_k->check());
    EXPECT_TRUE(asked(L"200 mm versetzt"));
    EXPECT_NEAR(positionOf(v.id).x - before.x, 200, 1e-9);
    // Exactly opposite within 1 mm: no question.
    nvkMessageBoxes::clearRecords();
    m_k->frontModules = {module(1000, 1600, 200, 1000, 0)};
    m_k->backModules = {module(1000.5, 1600.5, 200, 1000, 0, false)};
    EXPECT_TRUE(m_k->check());
    EXPECT_FALSE(asked(L"versetzt"));
}

// A partition wall seen from its other face swaps front and back: a module that wholly covers the
// one opposite it is questioned whichever face it stands on, and the answer lines up their ends.
TEST_F(VwCheckTest, AModuleCoveringTheOneOppositeIsQuestionedOnEitherFace)
{
    struct Case {
        const char* name;
        double v0, v1, r0, r1;
        const wchar_t* amount;
        double move;  // of the front module, by answer 1
    };
    const Case cases[] = {
        {"back starts inside the front", 1000, 1600, 1200, 1800, L"200 mm versetzt", 200},
        {"front covers the back", 1000, 2000, 1200, 1600, L"400 mm versetzt", -400},
        {"back covers the front", 1200, 1600, 1000, 2000, L"400 mm versetzt", 400},
    };
    wallOf(3000, 250, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        const CIwBlocker v = module(c.v0, c.v1, 200, 1000, 0);
        m_k->frontModules = {v};
        m_k->backModules = {module(c.r0, c.r1, 200, 1000, 0, false)};
        const AcGePoint3d before = positionOf(v.id);
        press(0);
        EXPECT_FALSE(m_k->check());
        EXPECT_TRUE(asked(c.amount));
        EXPECT_NEAR(positionOf(v.id).x - before.x, c.move, 1e-9);
    }
}

TEST_F(VwCheckTest, TooShallowForTheModuleOnlyWarns)
{
    wallOf(3000, 112.5);  // usable depth 100
    CIWProduct product;
    product.geometry6 = 120;
    CIwBlocker m = module(1000, 1600, 200, 1000, 0);
    m.product = &product;
    m_k->frontModules = {m};
    EXPECT_TRUE(m_k->check());
    std::wstring expected = sformat(L"Tiefe von %.0f mm", 120.0 + 12.5);
    EXPECT_TRUE(asked(expected));
}

TEST_F(VwCheckTest, AModuleMovedBackAndForthIsLeftOut)
{
    wallOf(1000);
    // Wider than the room between the end lines: the start rule moves it in, the end rule out,
    // the start rule would move it back again.
    const CIwBlocker m = module(0, 1200, 200, 1000, 0);
    bool accepted = false;
    int rounds = 0;
    for (; rounds < 6 && !accepted; ++rounds) {
        AcGePoint3d local = positionOf(m.id);
        local.transformBy(m_k->toLocal);
        CIwBlocker now = m;
        now.x0 = local.x - 600;
        now.x1 = local.x + 600;
        m_k->frontModules = {now};
        press(IDYES);
        accepted = m_k->check();
    }
    EXPECT_TRUE(accepted);
    EXPECT_EQ(rounds, 3);
    EXPECT_TRUE(asked(L"nicht berücksichtigt"));
    EXPECT_TRUE(m_k->frontModules.empty());
}
