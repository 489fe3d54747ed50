// The construction base: the common collect step (element drawings, layer, floor build-up,
// erasing the wall's previous frame), the special assemblies, the marker arrow and the group move.
#include <cmath>
#include <fstream>

#include "AcDbBlockReference.h"
#include "AcDbDictionary.h"
#include "AcDbGroup.h"
#include "AcDbObjectPointer.h"
#include "AcDbXrecord.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "CIwKonstruktion.h"
#include "FrameDrawings.h"
#include "MarkerArrow.h"
#include "MontageBesonderheit.h"
#include "NvkAppDbx.h"
#include "SystemVariables.h"
#include "WashplanModule.h"
#include "WinTime.h"
#include "brisok.h"
#include "washplan_test_support.h"

namespace {

// The construction base alone: a construction of nothing but the common step.
class BareKonstruktion : public CIwKonstruktion {
public:
    using CIwKonstruktion::CIwKonstruktion;
    // Fixed answers for the rest of the interface, so what a test observes after collect comes
    // from the common step and not from a particular construction.
    double getWeight() const override { return 0.0; }
    bool isPlainCase() const override { return true; }
    bool construct() override { return true; }
    void handParts(FramePartReceiver&) override {}
    bool check() override { return true; }
};

}  // namespace

// Fixture for tests that need a drawing with walls and frame blocks. linkedBlock makes a reference
// that belongs to a wall through its extended data, and erased tells afterwards whether that
// reference survived.
class FrameBase : public WashplanTest {
protected:
    // A block reference of the named block (defined empty when missing) linked to the handle.
    AcDbObjectId linkedBlock(const wchar_t* name, const std::wstring& handle)
    {
        AcDbObjectId block;
        {
            // The inner scope closes the block table before the reference is inserted; an object
            // still open for write cannot be opened a second time.
            AcDbObjectPointer<AcDbBlockTable> blocks(db()->blockTableId(), AcDb::kForWrite);
            EXPECT_EQ(blocks.openStatus(), Acad::eOk);
            if (!blocks) return AcDbObjectId();
            // A definition that exists is reused, so several calls with one name give references
            // to the same block.
            if (blocks->getAt(name, block) != Acad::eOk) {
                auto* made = new AcDbBlockTableRecord();
                made->setName(name);
                AcDbObjectPointer<AcDbBlockTableRecord> record;
                // The holder takes over the new record, so it is closed when the scope ends.
                record.acquire(made);
                blocks->add(block, record.object());
            }
        }
        const AcDbObjectId id = ObjektEinfuegen(new AcDbBlockReference(AcGePoint3d::kOrigin, block));
        RESBUFCLASS link;
        // Group 1001 opens the section of an application and 1005 holds a handle as text; the
        // handle is what ties the block to its wall.
        link.AddString(1001, L"NORVAK_IwEinricht");
        link.AddString(1005, handle.c_str());
        link.attachTo(id);
        return id;
    }
    static bool erased(AcDbObjectId id)
    {
        // The last argument lets erased objects be opened too, so isErased can answer for them. An
        // id that does not open at all, a null id for example, counts as erased.
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead, true);
        if (entity.openStatus() != Acad::eOk) return true;
        return entity->isErased();
    }
};

// Runs collect twice on one wall, with the full and then the simple drawings, and checks that the
// second run replaces the shared drawing names left by the first.
TEST_F(FrameBase, CollectSetsDrawingsLayerAndFloorBuildUp)
{
    const AcDbObjectId body = corner({0, 0, 0});
    std::unique_ptr<CInstwand> wall(openInstwand(body, 1));
    ASSERT_NE(wall, nullptr);
    // Set on the wall before the constructions are built, because isVormontage is expected to
    // report it.
    wall->preAssembly = 1;
    struct Case {
        const char* name;
        int simple;
        const wchar_t* profile;
    } cases[] = {{"full drawings", 0, L"Profil.dwg"}, {"simple drawings", 1, L"_Profil.dwg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before collect: the expected file changes with it, 0 giving Profil.dwg and 1
        // giving _Profil.dwg.
        GetNorvakVarsPtr()->set(L"IW_USE_SIMPLE_DRAWINGS", c.simple, VST_CONFIG);
        BareKonstruktion construction(wall.get());
        construction.collect(false);
        EXPECT_EQ(frameDrawings().profile, getAppDataFolder() + c.profile);
        // The layer is compared with the name the wall composes itself, so the test does not
        // depend on the naming scheme.
        EXPECT_EQ(frameDrawings().layer, wall->composeLayerName(L"S", L"BEFEST", true));
        EXPECT_NEAR(construction.floorBuildUp, 70.0, 1e-9) << "finished floor above raw floor";
        EXPECT_TRUE(construction.isVormontage());
        EXPECT_TRUE(construction.isEcke());
        EXPECT_FALSE(construction.isVorwand());
    }
}

// Gives collect a mix of blocks that differ from a part of this wall in one respect each, by
// owner, by block name or by handle, so a failure shows which condition broke.
TEST_F(FrameBase, InteractiveCollectErasesOnlyThisWallsFrameBlocks)
{
    const AcDbObjectId body = corner({0, 0, 0});
    const AcDbObjectId other = corner({3000, 0, 0});
    std::unique_ptr<CInstwand> wall(openInstwand(body, 1));
    ASSERT_NE(wall, nullptr);
    const std::wstring handle = handleTextOf(body);
    // The two that must go cover a numbered name and a name with the underscore of the simple
    // drawings.
    const AcDbObjectId parallel = linkedBlock(L"Parallelverbinder7", handle);
    const AcDbObjectId profile = linkedBlock(L"_Profil", handle);
    const AcDbObjectId ofOther = linkedBlock(L"Profil", handleTextOf(other));
    const AcDbObjectId notAFramePart = linkedBlock(L"WC", handle);
    // With a handle of 2A this link reads 2A0, so a comparison of beginnings alone would take the
    // block for this wall's.
    const AcDbObjectId caseDiffers = linkedBlock(L"Klammer", handle + L"0");

    // The quiet run has to come first: after the interactive one the blocks would be gone and the
    // check would prove nothing.
    BareKonstruktion quiet(wall.get());
    quiet.collect(false);
    EXPECT_FALSE(erased(parallel)) << "a construction in memory erases nothing";

    BareKonstruktion construction(wall.get());
    construction.collect(true);
    EXPECT_TRUE(erased(parallel));
    EXPECT_TRUE(erased(profile));
    EXPECT_FALSE(erased(ofOther)) << "another wall's frame";
    EXPECT_FALSE(erased(notAFramePart)) << "a block of this wall outside the frame names";
    EXPECT_FALSE(erased(caseDiffers)) << "a handle that only begins like the wall's";
}

// A frame part whose block definition was deleted from the file draws nothing and has no name
// to know it by: it goes with the old frame when the wall is framed again, so the new frame is not
// laid beside it. A catalogue module in the same state (it names its product) stays, as does
// another wall's part.
TEST_F(FrameBase, AFramePartWithoutItsDefinitionGoesWithTheOldFrame)
{
    const AcDbObjectId body = corner({0, 0, 0});
    const AcDbObjectId other = corner({3000, 0, 0});
    std::unique_ptr<CInstwand> wall(openInstwand(body, 1));
    ASSERT_NE(wall, nullptr);
    const std::wstring handle = handleTextOf(body);
    // The wall's handle and the product data decide the outcome; goes is the expected result and
    // id is filled in by the loop below.
    struct Case {
        const char* name;
        std::wstring wall;
        bool product;
        bool goes;
        AcDbObjectId id;
    } cases[] = {{"a part of this wall", handle, false, true, {}},
                 {"a module of this wall", handle, true, false, {}},
                 {"a part of another wall", handleTextOf(other), false, false, {}}};
    // This reference supplies the definition that the cases will share, and is itself one of the
    // parts expected to go.
    const AcDbObjectId gone = linkedBlock(L"Profil", handle);
    AcDbObjectId definition;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(gone, AcDb::kForRead);
        ASSERT_EQ(reference.openStatus(), Acad::eOk);
        definition = reference->blockTableRecord();
    }
    // Taken by reference, since the new id must still be in the case when the results are checked.
    for (Case& c : cases) {
        c.id = linkedBlock(L"Doppelverbinder", c.wall);
        AcDbObjectPointer<AcDbBlockReference> reference(c.id, AcDb::kForWrite);
        ASSERT_EQ(reference.openStatus(), Acad::eOk);
        // Moves the reference from Doppelverbinder to the shared Profil definition, so erasing
        // that one record leaves all the cases without a definition.
        ASSERT_EQ(reference->setBlockTableRecord(definition), Acad::eOk);
        if (c.product) {
            // The application name has to be registered in the drawing before extended data under
            // it is accepted.
            db()->registerApplication(L"NORVAK_PRODUCT");
            RESBUFCLASS product;
            product.AddString(1001, L"NORVAK_PRODUCT");
            product.AddString(1000, L"BADPLANUNG");
            reference->setXData(product.chain());
        }
    }
    {
        // Erased only now, after the cases were pointed at it, and in a scope of its own so that
        // the record is closed before collect runs.
        AcDbObjectPointer<AcDbObject> record(definition, AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        ASSERT_EQ(record->erase(), Acad::eOk);
    }
    BareKonstruktion construction(wall.get());
    construction.collect(true);
    EXPECT_TRUE(erased(gone));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(erased(c.id), c.goes);
    }
}

// Gives each test an empty data folder of its own. The file cache and the data root both outlive a
// test, so both are put back in TearDown.
class SpecialAssemblies : public WashplanTest {
protected:
    void SetUp() override
    {
        WashplanTest::SetUp();
        // A tree cached by an earlier test would otherwise answer in place of this test's file.
        resetMontageBesonderheiten();
        m_root = m_home / "data";
        // writeFile does not create folders, so the path must exist before it is called.
        std::filesystem::create_directories(m_root / "Washplan18" / "blocks");
        // Kept before the root is replaced, for TearDown to restore.
        m_oldRoot = NvkAppDbx::dataRoot();
        NvkAppDbx::setDataRoot(m_root.wstring() + L"/");
    }
    void TearDown() override
    {
        NvkAppDbx::setDataRoot(m_oldRoot);
        // The tree read here must not reach tests that run later in the same process.
        resetMontageBesonderheiten();
        WashplanTest::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk when the
    // next lookup reads it. The cache is not reset here: after a successful lookup a new text
    // would go unnoticed.
    void writeFile(const std::string& text)
    {
        std::ofstream(m_root / "Washplan18" / "blocks" / "FramboxMontageBesonderheiten.prd") << text;
    }
    std::filesystem::path m_root;
    std::wstring m_oldRoot;
};

TEST_F(SpecialAssemblies, EntriesByKindHeightAndDepth)
{
    // The literals put two backslashes into the file where the article name has one, so a match
    // also depends on the reader turning the pair into one. The two entries for 4711 stand in a
    // deliberate order: the filtered one first, the general one after it.
    writeFile(
        "[Besonderheiten]\n"
        "[Artikel]\nName=KORL_KWIX\\\\4711\nWAND_VORFILTER=ECKWAND\nHalteprofile=0:0:1:0\n[/Artikel]\n"
        "[Artikel]\nName=KORL_KWIX\\\\4711\nHalteprofile=1:0:0:1\n[/Artikel]\n"
        "[Artikel]\nName=KORL_KWIX\\\\500\nWANDHOEHEN=1000:2000\nHalteprofile=0:1:0:0\n[/Artikel]\n"
        "[Artikel]\nName=KORL_KWIX\\\\600\nWANDHOEHEN=1000:-1\nWANDTIEFEN=100:200\nHalteprofile=0:0:0:0\n[/Artikel]\n"
        // Numbers no int holds (damaged data) are no "1": they keep the defaults.
        "[Artikel]\nName=KORL_KWIX\\\\700\nHalteprofile=1:4294967296:4294967297:-4294967295\n[/Artikel]\n"
        "[Artikel]\nName=KORL_KWIX\\\\800\nWANDHOEHEN=nan:nan\nHalteprofile=0:0:0:0\n[/Artikel]\n"
        "[/Besonderheiten]\n");
    // For article 700 the low 32 bits of the three large numbers are 0, 1 and 1. Cutting them to
    // an int would give right 0, top 1 and bottom 1, while the expected result keeps right 1, top
    // 0 and bottom 0.
    struct Case {
        const char* name;
        const wchar_t* article;
        int kind;
        double height, depth;
        bool found;
        MontageBesonderheit expected;
    } cases[] = {
        {"corner unit takes the first entry", L"KORL_KWIX\\4711", 4, 1000, -1, true, {0, 0, 1, 0}},
        {"pre-wall takes the second", L"KORL_KWIX\\4711", 0, 1000, 150, true, {1, 0, 0, 1}},
        {"height at the maximum", L"KORL_KWIX\\500", 0, 2000, 150, true, {0, 1, 0, 0}},
        {"height within 1e-10 above the maximum", L"KORL_KWIX\\500", 0, 2000 + 1e-11, 150, true, {0, 1, 0, 0}},
        {"height 0.1 above the maximum", L"KORL_KWIX\\500", 0, 2000.1, 150, false, {1, 1, 0, 0}},
        {"no upper height limit", L"KORL_KWIX\\600", 1, 4000, 150, true, {0, 0, 0, 0}},
        {"a corner unit's depth -1 misses a depth range", L"KORL_KWIX\\600", 4, 4000, -1, false, {1, 1, 0, 0}},
        {"article without an entry", L"KORL_KWIX\\999", 0, 1000, 150, false, {1, 1, 0, 0}},
        {"kind outside the keywords", L"KORL_KWIX\\4711", 7, 1000, 150, true, {1, 0, 0, 1}},
        {"holding-profile values beyond an int", L"KORL_KWIX\\700", 0, 1000, 150, true, {1, 1, 0, 0}},
        {"a height range that is no number", L"KORL_KWIX\\800", 0, 1000, 150, false, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MontageBesonderheit out;
        // A value no entry and no default has, so the check of halteprofilOben also proves that
        // the lookup clears the struct first.
        out.halteprofilOben = 7;
        EXPECT_EQ(findMontageBesonderheit(out, c.article, c.kind, c.height, c.depth), c.found);
        // Checked for misses as well, where the defaults 1, 1, 0, 0 are expected.
        EXPECT_EQ(out.halteprofilLinks, c.expected.halteprofilLinks);
        EXPECT_EQ(out.halteprofilRechts, c.expected.halteprofilRechts);
        EXPECT_EQ(out.halteprofilOben, c.expected.halteprofilOben);
        EXPECT_EQ(out.halteprofilUnten, c.expected.halteprofilUnten);
    }
}

// A failed read must not be remembered: the same lookup fails without the file and succeeds once
// the file is there, with no reset in between.
TEST_F(SpecialAssemblies, MissingFileGivesDefaultsAndIsTriedAgain)
{
    MontageBesonderheit out;
    // Differs from the default 0, so the failing call has to overwrite it.
    out.halteprofilUnten = 1;
    EXPECT_FALSE(findMontageBesonderheit(out, L"KORL_KWIX\\4711", 0, 1000, 150));
    EXPECT_EQ(out.halteprofilLinks, 1);
    EXPECT_EQ(out.halteprofilUnten, 0);
    // The root section has another name than in the test above; the lookup goes by the root's
    // children and does not look at its name.
    writeFile("[B]\n[Artikel]\nName=KORL_KWIX\\\\4711\nHalteprofile=0:0:0:0\n[/Artikel]\n[/B]\n");
    EXPECT_TRUE(findMontageBesonderheit(out, L"KORL_KWIX\\4711", 0, 1000, 150)) << "the next call reads the file";
    EXPECT_EQ(out.halteprofilLinks, 0);
}

// Draws the arrow once and three times and compares the recorded vectors, pauses and redraw runs
// with the count; the coordinate system must come out unchanged.
TEST_F(FrameBase, MarkerArrowEdgesAndWaits)
{
    struct Case {
        const char* name;
        // Each waits list is the exact record expected: a single arrow pauses not at all, three
        // arrows pause after each one, the last included.
        int count;
        std::vector<DWORD> waits;
    } cases[] = {{"once, no wait", 1, {}}, {"three times", 3, {500, 500, 500}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArxViewState view;
        // A fixed view height, so the lengths expected below do not depend on what an earlier test
        // left in the view.
        view.height = 1024;
        ASSERT_EQ(arxSetCurrentView(view), Acad::eOk);
        AcGeMatrix3d ucsBefore;
        acedGetCurrentUCS(ucsBefore);
        // The manual clock records the pauses for the comparison below. The records of pauses and
        // vectors are cleared too, because the loop runs more than once.
        nvkClock::useManualClock(0);
        nvkClock::clearSleeps();
        arxClearGrDrawRecord();
        // Read before the call, as only the difference counts; the total may include runs of other
        // tests.
        const int runs = brisokRunCount();
        EXPECT_EQ(drawMarkerArrow({100, 200, 0}, c.count, 2, 5), RTNORM);
        EXPECT_EQ(nvkClock::sleeps(), c.waits);
        // Restored before the next ASSERT, which leaves the test on failure and would keep the
        // manual clock for later tests.
        nvkClock::useSystemClock();
        const std::vector<ArxGrDrawVector>& vectors = arxGrDrawRecord();
        // Seven vectors make one arrow, so three passes leave 21. The size must be certain before
        // the elements are indexed.
        ASSERT_EQ(vectors.size(), 7u * c.count);
        EXPECT_TRUE(vectors[0].worldFrom.isEqualTo({100, 200, 0})) << "the tip at the point";
        // The lengths of the first six vectors in drawing order; the seventh is only counted.
        const double lengths[] = {135, 39.5, 135, 25, 135, 39.5};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(vectors[i].worldFrom.distanceTo(vectors[i].worldTo), lengths[i], 1e-9);
        EXPECT_EQ(vectors[0].colour, 2);
        EXPECT_EQ(vectors[0].highlight, 0);
        // One more run whatever the count, so three arrows still cause a single one.
        EXPECT_EQ(brisokRunCount(), runs + 1);
        AcGeMatrix3d ucsAfter;
        acedGetCurrentUCS(ucsAfter);
        EXPECT_TRUE(ucsAfter.isEqualTo(ucsBefore)) << "the UCS is restored";
    }
}

TEST_F(FrameBase, GroupMoveMovesEachMemberOnce)
{
    const AcDbObjectId module = line({0, 0, 0}, {100, 0, 0});
    const AcDbObjectId first = line({0, 100, 0}, {100, 100, 0});
    const AcDbObjectId second = line({0, 200, 0}, {100, 200, 0});
    const AcDbObjectId alone = line({0, 300, 0}, {100, 300, 0});
    // An ASSERT inside the lambda leaves only the lambda, so the test itself goes on after a
    // failure here.
    auto group = [&](const wchar_t* name, std::initializer_list<AcDbObjectId> members) {
        AcDbObjectPointer<AcDbDictionary> groups(db()->groupDictionaryId(), AcDb::kForWrite);
        ASSERT_EQ(groups.openStatus(), Acad::eOk);
        auto* made = new AcDbGroup(name);
        AcDbObjectPointer<AcDbGroup> g;
        g.acquire(made);
        AcDbObjectId id;
        groups->setAt(name, g.object(), id);
        for (const AcDbObjectId& m : members) g->append(m);
    };
    group(L"A", {module, first});
    // The module stands between the other two, so members before and after it are both covered,
    // and first shares both groups with it.
    group(L"B", {second, module, first});
    // The line is closed again when the lambda returns, which the next move needs to open it for
    // write.
    auto startX = [](AcDbObjectId id) {
        AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
        return l->startPoint().x;
    };
    // The first move goes through both groups: a member moved once per group would end at 100
    // instead of 50.
    moveEntityWithGroups(module, {50, 0, 0}, true);
    EXPECT_NEAR(startX(module), 50, 1e-9);
    EXPECT_NEAR(startX(first), 50, 1e-9) << "in both groups, moved once";
    EXPECT_NEAR(startX(second), 50, 1e-9);
    EXPECT_NEAR(startX(alone), 0, 1e-9);
    // Only the module goes on from 50 to 100.
    moveEntityWithGroups(module, {50, 0, 0}, false);
    EXPECT_NEAR(startX(module), 100, 1e-9);
    EXPECT_NEAR(startX(first), 50, 1e-9) << "without groups only the entity";
}

// The group dictionary of a drawing from elsewhere may hold an entry that is no group, or a group
// may be held open: the groups after it still carry their members along.
TEST_F(FrameBase, GroupMovePassesAnEntryThatIsNoGroup)
{
    // Both rounds use the same drawing, so the groups of the first are still there in the second.
    for (bool heldOpen : {false, true}) {
        SCOPED_TRACE(heldOpen ? "a group held open for write" : "a record that is no group");
        const AcDbObjectId module = line({0, 0, 0}, {100, 0, 0});
        const AcDbObjectId partner = line({0, 100, 0}, {100, 100, 0});
        // New names for the second round, so its entries do not replace A and B. In each pair the
        // obstructing entry comes first by name and by insertion, so the good group lies behind
        // it.
        const std::wstring first = heldOpen ? L"H" : L"A", second = heldOpen ? L"I" : L"B";
        AcDbObjectId firstId;
        {
            AcDbObjectPointer<AcDbDictionary> groups(db()->groupDictionaryId(), AcDb::kForWrite);
            ASSERT_EQ(groups.openStatus(), Acad::eOk);
            // Held by the common base class, so one holder and one setAt serve the group and the
            // record alike.
            AcDbObject* entry = heldOpen ? static_cast<AcDbObject*>(new AcDbGroup(first.c_str())) : new AcDbXrecord();
            AcDbObjectPointer<AcDbObject> firstEntry;
            firstEntry.acquire(entry);
            ASSERT_EQ(groups->setAt(first.c_str(), firstEntry.object(), firstId), Acad::eOk);
            auto* made = new AcDbGroup(second.c_str());
            AcDbObjectPointer<AcDbGroup> secondGroup;
            secondGroup.acquire(made);
            AcDbObjectId id;
            ASSERT_EQ(groups->setAt(second.c_str(), secondGroup.object(), id), Acad::eOk);
            // Only the second group gets members; the partner can move only if the search goes on
            // past the first entry.
            secondGroup->append(module);
            secondGroup->append(partner);
        }
        {
            // Declared in the same scope as the move, so the group stays open for write during the
            // call and is closed before the lines are checked. In the other round it opens
            // nothing.
            AcDbObjectPointer<AcDbGroup> held;
            if (heldOpen) ASSERT_EQ(held.open(firstId, AcDb::kForWrite), Acad::eOk);
            moveEntityWithGroups(module, {50, 0, 0}, true);
        }
        // Each line starts at 0, so 50 means it moved exactly once.
        for (const AcDbObjectId& id : {module, partner}) {
            AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
            ASSERT_EQ(l.openStatus(), Acad::eOk);
            EXPECT_NEAR(l->startPoint().x, 50, 1e-9);
        }
    }
}
