// The frame parts: weights, cuts, and their blocks in the drawing (names, scales, positions).
#include <cmath>
#include <memory>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "BlockRefEinfuegen.h"
#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsKlammer.h"
#include "HostLog.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "FrameBlocks.h"
#include "FrameDrawings.h"
#include "RESBUFCLASS.h"
#include "WashplanModule.h"
#include "washplan_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lays a rail of kind 0 from the origin along X with Z as the reference. The side becomes Z x X =
// Y and the normal X x Y = Z, so an X coordinate is also the distance from the rail's start.
void alongX(CIwKonsProfil& profile, double length)
{
    profile.init({0, 0, 0}, {length, 0, 0}, AcGeVector3d::kZAxis, 0);
}

// What the tests compare of an inserted block. Position, scale and link keep their defaults when
// the reference cannot be opened.
struct Inserted {
    std::wstring block;
    AcGePoint3d position;
    AcGeScale3d scale;
    std::wstring link;
};

// Takes the block name through the id, then opens the reference for reading; the object pointer
// closes it again on return.
Inserted inspect(AcDbObjectId id)
{
    Inserted result;
    result.block = getBlockname(id);
    AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return result;
    result.position = reference->position();
    result.scale = reference->scaleFactors();
    result.link = linkHandleOf(id);
    return result;
}

}  // namespace

// A rail of 2500 mm weighs 2500 / 5000 * 6.67 = 3.335 kg, and two straight connectors add 2 *
// 0.137 = 0.274, together 3.609. The rail deletes both connectors, so the test must not.
TEST(FrameParts, ProfileWeightCountsItsConnectors)
{
    CIwKonsProfil profile;
    alongX(profile, 2500);
    profile.addConnector(new CIwKonsConnector({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0, false));
    profile.addConnector(new CIwKonsConnector({2500, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0, false));
    EXPECT_NEAR(profile.getWeight(), 3.609, 1e-9);
    profile.active = false;
    EXPECT_EQ(profile.getWeight(), 0.0) << "an inactive profile weighs nothing, its connectors neither";
}

// The tolerance is inclusive, so an angle of 0.01 still weighs as a straight connector. At kPi / 4
// the flag alone decides between 0.137 and 1.164.
TEST(FrameParts, ConnectorWeights)
{
    struct Case {
        const char* name;
        double angle;
        bool fixed45;
        double kg;
    } cases[] = {
        {"right angle", 0.0, false, 0.137},
        {"right angle within 0.01", 0.01, false, 0.137},
        {"rigid 45", kPi / 4, true, 0.137},
        {"45 without the rigid flag is hinged", kPi / 4, false, 1.164},
        {"hinged", 0.5, false, 1.164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIwKonsConnector connector({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, c.angle, c.fixed45);
        EXPECT_NEAR(connector.getWeight(), c.kg, 1e-12);
    }
    CIwKonsWinkel bracket({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    EXPECT_NEAR(bracket.getWeight(), 0.435, 1e-12);
    // The clamps add nothing: the parallel connector weighs 0.128 with both of them in place.
    CIwKonsDoubleConnector parallel({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 50, 100);
    EXPECT_NEAR(parallel.getWeight(), 0.128, 1e-12);
}

// Runs each cut on a fresh rail of 1000 mm and checks both what stays in the rail and the tail
// handed back.
TEST(FrameParts, CutGapOnAMetre)
{
    struct Case {
        const char* name;
        double from, to;
        bool active;
        // Start and length of the rail itself after the cut. A deactivated rail keeps its old
        // geometry, hence 0 and 1000 in those cases.
        double start, length;
        bool tail;
        // Compared only where a tail is expected; the zeros in the other cases are fillers.
        double tailStart, tailLength;
    } cases[] = {
        {"gap in the middle splits", 400, 500, true, 0, 400, true, 500, 500},
        {"short start piece drops, start moves", 40, 500, true, 500, 500, false, 0, 0},
        {"short end piece drops", 400, 960, true, 0, 400, false, 0, 0},
        {"65 at the start without an end piece deactivates", 65, 960, false, 0, 1000, false, 0, 0},
        {"both pieces short deactivates", 30, 960, false, 0, 1000, false, 0, 0},
        {"gap before the start changes nothing", -10, -1, true, 0, 1000, false, 0, 0},
        {"gap beyond the end changes nothing", 1001, 1100, true, 0, 1000, false, 0, 0},
        {"65 at the start survives with an end piece", 65, 935, true, 0, 65, true, 935, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIwKonsProfil profile;
        alongX(profile, 1000);
        // Differs from the default 0, so a tail that lost its kind would be noticed.
        profile.kind = 3;
        // The tail belongs to the caller, so the unique_ptr deletes it. Cutting 65 to 935 leaves
        // 65 mm at either end, exactly kMinPiece, and both pieces stay.
        std::unique_ptr<CIwKonsProfil> tail(profile.cutGap(c.from, c.to));
        EXPECT_EQ(profile.active, c.active);
        EXPECT_NEAR(profile.getStartPoint().x, c.start, 1e-9);
        EXPECT_NEAR(profile.length, c.length, 1e-9);
        // Stops the test on a mismatch, so the lines below never reach through a null tail.
        ASSERT_EQ(tail != nullptr, c.tail);
        if (!tail) continue;
        EXPECT_NEAR(tail->getStartPoint().x, c.tailStart, 1e-9);
        EXPECT_NEAR(tail->length, c.tailLength, 1e-9);
        EXPECT_EQ(tail->kind, 3) << "a cut keeps the kind";
        EXPECT_TRUE(tail->getNormal().isEqualTo(profile.getNormal())) << "both pieces keep the orientation";
    }
}

// The normal is Z, so the axis points lie at z = 20. Half a turn about that line takes z = 0 to 2
// * 20 - 0 = 40, for the rail's start and for the connector sitting there alike.
TEST(FrameParts, AxisPointsAndRotation)
{
    CIwKonsProfil profile;
    alongX(profile, 1000);
    EXPECT_TRUE(profile.getStartPointOffset20().isEqualTo({0, 0, 20}));
    EXPECT_TRUE(profile.getEndPointOffset20().isEqualTo({1000, 0, 20}));
    profile.addConnector(new CIwKonsConnector({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0, false));
    profile.rotateAboutAxis(kPi);
    EXPECT_TRUE(profile.getStartPointOffset20().isEqualTo({0, 0, 20})) << "the axis line stays";
    EXPECT_TRUE(profile.getStartPoint().isEqualTo({0, 0, 40}));
    EXPECT_TRUE(profile.connectors[0]->position.isEqualTo({0, 0, 40})) << "connectors turn with the profile";
}

// Fixture for the tests that insert parts into a drawing: it sets the paths, the layer and the
// wall link beforehand and offers helpers to look at what arrived.
class FramePartsDrawing : public WashplanTest {
protected:
    void SetUp() override
    {
        WashplanTest::SetUp();
        // Paths and layer are module-wide and outlast a test. MissingElementDrawingInsertsNothing
        // leaves another folder behind, so they are set anew before each test.
        setFrameDrawingPaths(getAppDataFolder(), false);
        frameDrawings().layer = L"EG_BAD_S_00_BEFEST_TEST";
        // In extended data, group 1001 carries the application name and 1005 a handle;
        // linkHandleOf is expected to give that handle back.
        link.AddString(1001, L"NORVAK_IwEinricht");
        link.AddString(1005, L"1A2B");
    }
    // Collects the block references of the drawing with a filter on the entity type, group code 0.
    // The result goes into a variable first, so that the filter can be released before returning.
    std::vector<AcDbObjectId> references()
    {
        std::vector<AcDbObjectId> all;
        resbuf* filter = acutNewRb(0);
        acutRbSetString(filter, L"INSERT");
        all = selectAllEntities(filter);
        acutRelRb(filter);
        return all;
    }
    // Looks for a block definition by name in the block table, whether or not a reference to it
    // stands in the drawing.
    bool hasBlock(const wchar_t* name)
    {
        AcDbObjectPointer<AcDbBlockTable> table(db()->blockTableId(), AcDb::kForRead);
        EXPECT_EQ(table.openStatus(), Acad::eOk);
        // EXPECT_EQ records a failure but lets the function run on, so the table has to be checked
        // before getAt.
        if (!table) return false;
        AcDbObjectId id;
        return table->getAt(name, id) == Acad::eOk;
    }
    RESBUFCLASS link;
};

// A rail of 12000 mm gives two full pieces of 5000 and a rest of 2000. The X scale carries the
// piece length in mm, while the section keeps its scale of 1.0 in Y.
TEST_F(FramePartsDrawing, LongProfileIsLaidInPiecesOfFiveMetres)
{
    CIwKonsProfil profile;
    alongX(profile, 12000);
    insertProfile(profile, link);
    const std::vector<AcDbObjectId> ids = references();
    ASSERT_EQ(ids.size(), 3u);
    const double starts[] = {0, 5000, 10000}, lengths[] = {5000, 5000, 2000};
    // Blocks are matched by index, so the test depends on the selection listing the pieces from
    // the rail's start onwards.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const Inserted piece = inspect(ids[i]);
        EXPECT_EQ(piece.block, L"Profil");
        EXPECT_NEAR(piece.position.x, starts[i], 1e-9);
        EXPECT_NEAR(piece.scale.sx, lengths[i], 1e-9);
        EXPECT_NEAR(piece.scale.sy, 1.0, 1e-12);
        EXPECT_EQ(piece.link, L"1A2B") << "every block carries the wall's link";
    }
}

// A rail longer than any frame holds (a height typed as 1e300 reaching the frame, damaged data)
// is not laid and is named as an error; one of exactly the longest length is laid in full.
TEST_F(FramePartsDrawing, ARailBeyondAnyFrameIsNotLaid)
{
    // At the limit 20000 / 5000 gives 4 blocks and no error; one millimetre more gives no block
    // and one error.
    const struct {
        double length;
        std::size_t blocks;
    } cases[] = {{CIwKonsProfil::kLongestProfile, 4}, {CIwKonsProfil::kLongestProfile + 1, 0}, {1e300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The cases share one log and one drawing. The log is cleared here and the blocks are
        // erased at the end of the pass, or the counts would carry over into the next case.
        HostLog::instance().clear();
        CIwKonsProfil profile;
        alongX(profile, c.length);
        insertProfile(profile, link);
        const std::vector<AcDbObjectId> ids = references();
        EXPECT_EQ(ids.size(), c.blocks);
        EXPECT_EQ(HostLog::instance().errors().size(), c.blocks ? 0u : 1u);
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            entity->erase();
        }
    }
}

// Cutting 30 to 960 out of 1000 mm leaves pieces of 30 and 40, both under 65, so the rail turns
// inactive. Its connector, itself still active, must stay out of the drawing too.
TEST_F(FramePartsDrawing, InactivePartsInsertNothing)
{
    CIwKonsProfil profile;
    alongX(profile, 1000);
    profile.addConnector(new CIwKonsConnector({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0, false));
    profile.cutGap(30, 960);
    insertProfile(profile, link);
    EXPECT_TRUE(references().empty());
}

// Two angles just beside 0.01 check the tolerance from either side. The expected names of hinged
// blocks carry the angle in ten-thousandths of a radian with the rest cut off: 0.011 gives 110,
// and kPi / 4, about 0.78539, gives 7853.
TEST_F(FramePartsDrawing, ConnectorBlocksByAngle)
{
    struct Case {
        const char* name;
        double angle;
        bool fixed45;
        const wchar_t* block;
    } cases[] = {
        {"0.009 is straight", 0.009, false, L"Verbinder"},
        {"0.011 is hinged", 0.011, false, L"Kwixverbinder_110"},
        {"45 degrees without the flag is hinged", kPi / 4, false, L"Kwixverbinder_7853"},
        {"45 degrees with the flag is rigid", kPi / 4, true, L"Verbinder45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIwKonsConnector connector({100, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, c.angle, c.fixed45);
        const AcDbObjectId id = insertConnector(connector, link);
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(getBlockname(id), c.block);
    }
    // Declared outside the inner scope, which closes the block table as soon as the id has been
    // read; the definition is then opened through the id alone.
    AcDbObjectId hinge;
    {
        AcDbObjectPointer<AcDbBlockTable> table(db()->blockTableId(), AcDb::kForRead);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        table->getAt(L"Kwixverbinder_110", hinge);
    }
    AcDbObjectPointer<AcDbBlockTableRecord> record(hinge, AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    int parts = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    // The iterator newIterator hands out belongs to the caller, hence the delete after counting.
    record->newIterator(it);
    for (; !it->done(); it->step()) ++parts;
    delete it;
    EXPECT_EQ(parts, 3) << "two halves and the hinge screw";
    // Closed by hand, because the pointer would otherwise hold the definition open until the end
    // of the test, while the insertion below uses it again.
    record.close();

    // A second hinged connector of the same angle reuses the block.
    const std::size_t before = references().size();
    CIwKonsConnector again({300, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.011, false);
    const AcDbObjectId id = insertConnector(again, link);
    EXPECT_EQ(getBlockname(id), L"Kwixverbinder_110");
    EXPECT_EQ(references().size(), before + 1);
    // A definition under this name would mean that a second copy had come in instead of the first
    // being reused.
    EXPECT_FALSE(hasBlock(L"Kwixverbinder_110$0"));
}

// Checks the scale by calculation alone, then inserts three connectors to see how their blocks are
// named, linked and layered.
TEST_F(FramePartsDrawing, ParallelConnectorScaleAndBlockName)
{
    struct Case {
        const char* name;
        double distance;
        double zScale;
    } cases[] = {{"shorter than drawn", 100, 100.0 / 133.0}, {"as drawn", 133, 1.0}, {"longer", 200, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIwKonsDoubleConnector parallel({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, c.distance / 2,
                                        c.distance);
        EXPECT_NEAR(parallel.zScale(), c.zScale, 1e-12);
    }
    // The three connectors differ only in where they stand, yet each must get a block of its own,
    // numbered from 1.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        CIwKonsDoubleConnector parallel({0, 1000.0 * n, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 50, 100);
        ASSERT_NE(parallel.clamps[0], nullptr);
        // The reference is Y, so the clamps sit 50 mm to either side along Y: at 1050 and 950 for
        // n = 1.
        EXPECT_TRUE(parallel.clamps[0]->position.isEqualTo({0, 1000.0 * n + 50, 0}));
        EXPECT_TRUE(parallel.clamps[1]->position.isEqualTo({0, 1000.0 * n - 50, 0}));
        const AcDbObjectId id = insertDoubleConnector(parallel, link);
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(getBlockname(id), L"Parallelverbinder" + std::to_wstring(n));
        EXPECT_EQ(linkHandleOf(id), L"1A2B");
        EXPECT_EQ(layerOfEntity(id), L"EG_BAD_S_00_BEFEST_TEST");
    }
    EXPECT_EQ(references().size(), 3u) << "the single references went into the new blocks";
}

// The rail is active and of ordinary length, so an empty drawing can only come from the profile
// path that leads nowhere. The paths are changed after SetUp, which had set usable ones.
TEST_F(FramePartsDrawing, MissingElementDrawingInsertsNothing)
{
    setFrameDrawingPaths(m_home.wstring() + L"/nowhere/", false);
    CIwKonsProfil profile;
    alongX(profile, 1000);
    insertProfile(profile, link);
    EXPECT_TRUE(references().empty());
}

// A part carried through a mirror (a mirrored wall's frame) is inserted as the mirror image of
// the part: its block's Z axis is the mirror of the unmirrored block's, not direction x side.
TEST_F(FramePartsDrawing, AMirroredPartIsInsertedMirrored)
{
    // Mirroring at the plane y = 500 takes y to 1000 - y and turns vectors along Y around, while X
    // and Z directions stay.
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 500, 0), AcGeVector3d::kYAxis));
    struct Case {
        const char* name;
        int mirrors;  // how often the part went through the mirror
    } cases[] = {{"as built", 0}, {"mirrored", 1}, {"mirrored and back", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIwKonsProfil profile;
        // With Y as the reference the side is Y x X = -Z and the normal X x -Z = Y. One mirror
        // leaves direction and side as they are, so their product still gives Y although the
        // mirrored part's Z axis is -Y; only the mirrored flag tells the two apart.
        profile.init(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kYAxis, 0);
        // Taken once and then mirrored as a plain vector, because getNormal would compute it anew
        // from the two axes and miss the mirror.
        AcGeVector3d expected = profile.getNormal();  // the block's Z axis as built
        for (int i = 0; i < c.mirrors; ++i) {
            profile.transformBy(mirror);
            expected.transformBy(mirror);
        }
        insertProfile(profile, link);
        const std::vector<AcDbObjectId> ids = references();
        ASSERT_EQ(ids.size(), 1u);
        AcDbObjectPointer<AcDbBlockReference> block(ids[0], AcDb::kForWrite);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        AcGeVector3d z = AcGeVector3d::kZAxis;
        // Sending the Z axis through the whole block transform shows a mirroring scale as well as
        // a rotation. Unit vectors are compared, so the length of the result does not matter.
        z.transformBy(block->blockTransform());
        EXPECT_TRUE(z.normal().isEqualTo(expected.normal())) << z.x << " " << z.y << " " << z.z;
        // Erased so that the next case again finds exactly one reference.
        block->erase();
    }
}
