/*
 * Checks when a part's meshes are replayed from its geometry cache and when they are built anew.
 * The fixture makes SbCachedView the one view of SbTestPart; its static builds() counter goes up
 * only when a draw finds no valid cache, so the tests draw, change something, draw again and read
 * the counter. The last two tests use nvkGeoCache and the part's cache lookup directly, without
 * the view manager.
 */
#include <functional>

#include <gtest/gtest.h>

#include "AcDbObjectPointer.h"
#include "AcGeCylinder.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "NvkDispRepMgr.h"
#include "core_test_support.h"
#include "nvkGeoCache.h"
#include "views_test_support.h"

namespace {

// Any id a port may name as its neighbour.
AcDbObjectId aNeighbour()
{
    // Created on the first call and never deleted, so the id stays usable in every later case.
    static AcDbDatabase* db = new AcDbDatabase();
    return db->modelSpaceId();
}

class GeoCacheViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSbTestClasses();
        registerSbViewClasses();
        // The manager is one instance for the whole process. A view left over under the same name
        // would make the registration below fail with eDuplicateKey.
        NvkDispRepMgr::instance()->unregisterAllViews(SbTestPart::desc());
        ASSERT_EQ(NvkDispRepMgr::instance()->registerView(SbCachedView::desc(), SbTestPart::desc(), L"A_Koerper", L"Bauteil"),
                  Acad::eOk);
        SbCachedView::builds() = 0;
    }
    void TearDown() override { NvkDispRepMgr::instance()->unregisterAllViews(SbTestPart::desc()); }

    // Each call uses a recorder of its own, so a record holds one draw only. The camera looks at
    // the origin; its direction is part of the cache key, so another camera asks for another
    // cache.
    static DrawRecord draw(SbTestPart& part, const AcGePoint3d& camera = {0, 0, 1})
    {
        AcGiDrawRecorder recorder;
        recorder.setView(camera, AcGePoint3d::kOrigin, AcGeVector3d::kYAxis);
        recorder.drawEntity(&part);
        return recorder.takeRecord();
    }
    // The reference points into the record passed in, which must outlive it.
    static const DrawPrimitive& onlyMesh(const DrawRecord& record)
    {
        EXPECT_EQ(record.count(PrimitiveKind::Mesh), 1u);
        return record.primitives.at(record.indicesOf(PrimitiveKind::Mesh).at(0));
    }
};

TEST_F(GeoCacheViews, ASecondDrawReplaysTheCacheInsteadOfRebuilding)
{
    SbTestPart part;
    const DrawRecord first = draw(part);
    const DrawRecord second = draw(part);
    // One build for two draws: the second draw took the valid cache and never reached the counter.
    EXPECT_EQ(SbCachedView::builds(), 1);
    const DrawPrimitive& built = onlyMesh(first);
    const DrawPrimitive& replayed = onlyMesh(second);
    EXPECT_EQ(replayed.rows, built.rows);
    EXPECT_EQ(replayed.columns, built.columns);
    EXPECT_EQ(replayed.edgeVisibility, built.edgeVisibility);
    ASSERT_EQ(replayed.points.size(), built.points.size());
    for (std::size_t i = 0; i < built.points.size(); ++i) EXPECT_TRUE(replayed.points[i].isEqualTo(built.points[i]));
}

TEST_F(GeoCacheViews, AChangeOrAnotherViewBuildsAnew)
{
    // The builds column counts both draws of a case: 1 means that the second draw replayed the
    // cache, 2 that it built its mesh again.
    const struct {
        const char* name;
        std::function<void(SbTestPart&)> change;
        AcGePoint3d camera;
        int builds;
    } cases[] = {
        {"nothing changed", [](SbTestPart&) {}, {0, 0, 1}, 1},
        {"unit factor changed (caches reset)", [](SbTestPart& p) { p.setObjZeinh(2.0); }, {0, 0, 1}, 2},
        {"caches reset explicitly", [](SbTestPart& p) { p.resetAllGeoCaches(); }, {0, 0, 1}, 2},
        {"another view direction", [](SbTestPart&) {}, {1, 0, 0}, 2},
        // An open port is drawn otherwise than a joined one: joining it must not replay the
        // open port's graphics.
        {"a port joined", [](SbTestPart& p) { p.getAnschluss(0)->setConnection(aNeighbour(), 0); }, {0, 0, 1}, 2},
        {"a port freed", [](SbTestPart& p) { p.getAnschluss(1)->clearConnection(); }, {0, 0, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SbCachedView::builds() = 0;
        // A new part in each case starts without caches, so the first draw builds exactly once.
        SbTestPart part;
        AcArray<NvkAnschluss*> ports;
        ports.append(makePort({0, 0, 0}, {-1, 0, 0}, 100.0));
        ports.append(makePort({100, 0, 0}, {1, 0, 0}, 100.0));
        ASSERT_EQ(part.appendNewAnschluesse(ports), Acad::eOk);
        // Port 0 stays free and port 1 is joined before the first draw, so that joining port 0 and
        // freeing port 1 below are both real changes.
        part.getAnschluss(1)->setConnection(aNeighbour(), 0);
        draw(part);
        c.change(part);
        draw(part, c.camera);
        EXPECT_EQ(SbCachedView::builds(), c.builds);
    }
}

TEST_F(GeoCacheViews, ATransformedPartReplaysItsTransformedMeshes)
{
    SbTestPart part;
    // Copied rather than bound to a reference, because the record returned by draw is a temporary
    // that is gone after this statement.
    const DrawPrimitive built = onlyMesh(draw(part));
    ASSERT_EQ(part.transformBy(AcGeMatrix3d::translation({0, 0, 500})), Acad::eOk);
    const DrawRecord after = draw(part, {0, 0, 1});
    // Still the build of the first draw: the move transforms the kept mesh instead of dropping it,
    // and every point comes back 500 higher in Z.
    EXPECT_EQ(SbCachedView::builds(), 1);
    const DrawPrimitive& replayed = onlyMesh(after);
    for (std::size_t i = 0; i < built.points.size(); ++i) {
        EXPECT_TRUE(replayed.points[i].isEqualTo(built.points[i] + AcGeVector3d(0, 0, 500)));
    }
}

// A part in a drawing: whatever a write open changed of what the part files draws anew at the
// next draw, though no setter reset the caches; a move carries the kept meshes along.
TEST_F(GeoCacheViews, AChangeOfTheFiledStateInAWriteOpenDrawsAnew)
{
    const struct {
        const char* name;
        std::function<void(nvkDbConnectedObject&)> change;
        int builds;
    } cases[] = {
        {"opened for write, nothing changed", [](nvkDbConnectedObject&) {}, 1},
        {"a filed value changed without a reset", [](nvkDbConnectedObject& p) {
             // Tells the object that it is about to change. The next line writes the field
             // directly, so no setter does this for it.
             p.assertWriteEnabled();
             static_cast<SbTestPart&>(p).label = 7.0;
         }, 2},
        {"a port's data changed through the port", [](nvkDbConnectedObject& p) {
             p.assertWriteEnabled();
             p.getAnschluss(0)->setVerbindungsTyp(5);
         }, 2},
        {"moved", [](nvkDbConnectedObject& p) { p.transformBy(AcGeMatrix3d::translation({0, 0, 500})); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbDatabase db;
        const AcDbObjectId id = addTestPart(db, {0, 0, 0}, {100, 0, 0});
        // The pointer object closes the part when the lambda ends. The part must be closed before
        // edit can open it for write.
        auto drawIt = [&] {
            AcDbObjectPointer<SbTestPart> part(id, AcDb::kForRead);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            draw(*part.object());
        };
        drawIt();
        // Takes the build of the first draw out of the count, leaving only what the draw after the
        // edit adds.
        SbCachedView::builds() = 0;
        edit(id, c.change);
        drawIt();
        // The table counts the first draw too, which the reset above removed: 2 in the table means
        // 1 build here, and 1 means 0.
        EXPECT_EQ(SbCachedView::builds(), c.builds - 1);
    }
}

TEST(GeoCache, ValidOnlyAfterRecordingAndEmptyAfterReset)
{
    nvkGeoCache cache;
    AcGiDrawRecorder recorder;
    EXPECT_FALSE(cache.isValid());
    EXPECT_FALSE(cache.draw(&recorder.worldDraw()->geometry()));
    EXPECT_EQ(recorder.record().primitives.size(), 0u) << "an invalid cache draws nothing";

    const AcGePoint3d points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // With a null geometry the mesh is recorded but drawn nowhere. The false answer is no failure
    // to record, as the mesh count of 1 below shows.
    EXPECT_FALSE(cache.mesh(nullptr, 2, 2, points, nullptr)) << "recording without drawing";
    cache.addSurface(AcGeCylinder(5.0, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
    EXPECT_TRUE(cache.isValid());
    EXPECT_EQ(cache.meshCount(), 1);
    EXPECT_EQ(cache.surfaceCount(), 1);
    // Taken before the reset, so it must keep its mesh and surface when the original loses them.
    const nvkGeoCache copy = cache;
    EXPECT_EQ(copy.surfaceCount(), 1);

    cache.draw(&recorder.worldDraw()->geometry());
    // Only the recorded mesh is drawn; the cylinder is kept beside it and adds no mesh to the
    // record.
    EXPECT_EQ(recorder.record().count(PrimitiveKind::Mesh), 1u);
    cache.reset();
    EXPECT_FALSE(cache.isValid());
    EXPECT_EQ(cache.meshCount(), 0);
    EXPECT_EQ(cache.surfaceCount(), 0);
    EXPECT_EQ(copy.meshCount(), 1) << "copies are independent";
}

TEST(GeoCache, APartKeepsABoundedNumberOfCaches)
{
    registerSbTestClasses();
    SbTestPart part;
    // The keys differ only in the segment count (8, 9, 10 and so on), which asks for ten more
    // caches than a part may keep.
    for (int i = 0; i < nvkDbBaseObject::kMaxGeoCaches + 10; ++i) {
        part.getGeoCacheFor(SbCachedView::desc(), 1, 8 + i, AcGeVector3d::kZAxis);
    }
    EXPECT_EQ(part.geoCacheCount(), nvkDbBaseObject::kMaxGeoCaches);
    // Whether or not the cache for 8 segments outlasted the limit, two lookups in a row with one
    // key must give the same pointer.
    nvkGeoCache* first = part.getGeoCacheFor(SbCachedView::desc(), 1, 8, AcGeVector3d::kZAxis);
    EXPECT_EQ(part.getGeoCacheFor(SbCachedView::desc(), 1, 8, AcGeVector3d::kZAxis), first) << "the same key, the same cache";
}

}  // namespace
