/*
 * Compares what a graphics cache replays with what a fresh draw of the same model space records,
 * after edits to entities, to objects they read, to the view and to the deviation. The fixture
 * builds a drawing of four lines, one of which opens a partner line and asks for the view
 * direction and deviation while it draws. A test fills the cache in a first pass, makes a change,
 * then checks validity, counts draws and replays, or compares records. The recorder is passed
 * along to the later checks because its view settings are part of what kept graphics depend on.
 */
#include "AcGiGraphicsCache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"
#include "ModelSpaceRenderer.h"

namespace {

// A line that also reads a partner line (its end point joined to the partner's), and asks
// the view direction (viewport draw) or the deviation when told to.
class ProbeLine : public AcDbLine {
public:
    ProbeLine(const AcGePoint3d& start, const AcGePoint3d& end) : AcDbLine(start, end) {}
    // Null means that no partner is read.
    AcDbObjectId partner;
    bool asksViewDirection = false;
    bool asksDeviation = false;

protected:
    bool subWorldDraw(AcGiWorldDraw* draw) override
    {
        AcDbLine::subWorldDraw(draw);
        // The answer is dropped on purpose: asking is enough to make the graphics depend on the
        // deviation.
        if (asksDeviation) draw->deviation(kAcGiMaxDevForCurve, startPoint());
        AcDbLine* other = nullptr;
        // Opening the partner during the draw is what ties these graphics to it. If the partner is
        // erased the open fails and the joint is left out, and that failed attempt counts as
        // something read as well.
        if (!partner.isNull() && acdbOpenObject(other, partner, AcDb::kForRead) == Acad::eOk) {
            const AcGePoint3d joint[2] = {endPoint(), other->endPoint()};
            draw->geometry().polyline(2, joint);
            // A partner left open for read would make a later open for write fail, and with it the
            // changes the tests make.
            other->close();
        }
        // Returning false asks for the viewport draw, where the view direction is read.
        return !asksViewDirection;
    }
    void subViewportDraw(AcGiViewportDraw* draw) override
    {
        // The tick runs 10 units from the start point towards the viewer, so its end moves
        // whenever the view direction does.
        const AcGePoint3d tick[2] = {startPoint(), startPoint() + draw->viewport().viewDir() * 10.0};
        draw->geometry().polyline(2, tick);
    }
};

class GraphicsCacheTest : public ::testing::Test {
public:  // the case table's changes reach into the fixture
    // The case loops call this again to get an untouched drawing, so it must replace whatever an
    // earlier run left.
    void SetUp() override
    {
        // The assignment destroys the previous database with its objects. Ids taken from it are
        // stale until the appends below refill the members.
        m_database = std::make_unique<AcDbDatabase>();
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(m_database->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"Rohre");
        // From here on the table owns the record, so it is closed and not deleted.
        ASSERT_EQ(layers->add(m_layerId, layer), Acad::eOk);
        layer->close();
        layers->close();

        m_partnerId = append(new AcDbLine(AcGePoint3d(0, 50, 0), AcGePoint3d(100, 50, 0)));
        m_otherId = append(new AcDbLine(AcGePoint3d(0, 90, 0), AcGePoint3d(100, 90, 0)));
        auto* probe = new ProbeLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
        probe->partner = m_partnerId;
        probe->asksViewDirection = true;
        probe->asksDeviation = true;
        // No other line goes on this layer, so a change to the layer record concerns the probe
        // alone.
        m_probeId = append(probe, L"Rohre");
        auto* plain = new ProbeLine(AcGePoint3d(0, 20, 0), AcGePoint3d(100, 20, 0));
        m_plainId = append(plain);
    }

    AcDbObjectId append(AcDbEntity* entity, const wchar_t* layer = nullptr)
    {
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId id;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this helper
        // returns an id.
        EXPECT_EQ(acdbOpenObject(space, m_database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // The entity is still open after being appended, so the layer can be looked up by name in
        // its database before the close.
        if (layer) entity->setLayer(layer);
        entity->close();
        space->close();
        return id;
    }

    // Shifts the end point and leaves the start where it is. A failed ASSERT here ends this
    // helper, not the test that called it.
    void moveLine(AcDbObjectId id, double dy)
    {
        AcDbLine* line = nullptr;
        ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
        line->setEndPoint(line->endPoint() + AcGeVector3d(0, dy, 0));
        line->close();
    }

    // The whole model space through the cache, and drawn afresh, must be the same record.
    void expectCachedEqualsFresh(AcGiGraphicsCache& cache, AcGiDrawRecorder& cached)
    {
        // Drops the primitives and queries of the pass before, so that the record holds a single
        // pass like the fresh one.
        cached.clear();
        ASSERT_EQ(recordModelSpace(m_database.get(), cached, &cache), Acad::eOk);
        // This recorder works without a cache, so the entities draw themselves. It must take over
        // view, clipping and deviation, or a case that changed them would compare pictures made
        // under different settings.
        AcGiDrawRecorder fresh;
        const ViewportState& view = cached.record().viewport;
        fresh.setView(view.cameraLocation, view.cameraTarget, view.upVector);
        fresh.setClipping(view.clipFront, view.clipBack, view.frontClip, view.backClip);
        // The curve deviation is the one type these tests change, so no other needs copying.
        fresh.setDeviation(kAcGiMaxDevForCurve, cached.viewSettings().deviations[kAcGiMaxDevForCurve]);
        ASSERT_EQ(recordModelSpace(m_database.get(), fresh), Acad::eOk);
        // The comparison yields text, so a failure prints where the two records part.
        EXPECT_EQ(firstDifference(cached.record(), fresh.record()), "");
    }

    std::unique_ptr<AcDbDatabase> m_database;
    AcDbObjectId m_layerId;
    AcDbObjectId m_partnerId;
    AcDbObjectId m_otherId;
    AcDbObjectId m_probeId;  // reads the partner, its layer, the view direction and deviation
    AcDbObjectId m_plainId;  // reads nothing beyond itself
};

// Changes after a first pass, and whether the probe and the plain line must be drawn again.
struct CacheChange {
    const char* name;
    // Gets both the fixture and the recorder, since some cases edit the drawing and others the
    // view or the deviation.
    std::function<void(GraphicsCacheTest&, AcGiDrawRecorder&)> change;
    bool probeRedrawn;
    bool plainRedrawn;
};

std::vector<CacheChange> cacheChanges()
{
    // The flags tell what each change may reach. An edit to something a line read redraws that
    // line, an edit to something it didn't read leaves it alone, and a new display configuration
    // is the one case that redraws both.
    return {
        {"nothing changed", [](GraphicsCacheTest&, AcGiDrawRecorder&) {}, false, false},
        {"the entity moved", [](GraphicsCacheTest& t, AcGiDrawRecorder&) { t.moveLine(t.m_probeId, 5); }, true,
         false},
        {"the partner it opened moved",
         [](GraphicsCacheTest& t, AcGiDrawRecorder&) { t.moveLine(t.m_partnerId, 5); }, true, false},
        {"an object nobody read moved", [](GraphicsCacheTest& t, AcGiDrawRecorder&) { t.moveLine(t.m_otherId, 5); },
         false, false},
        {"the partner erased",
         [](GraphicsCacheTest& t, AcGiDrawRecorder&) {
             AcDbObject* partner = nullptr;
             ASSERT_EQ(acdbOpenObject(partner, t.m_partnerId, AcDb::kForWrite), Acad::eOk);
             // With the partner erased the probe can no longer open it, so its joint disappears
             // and the kept graphics are out of date.
             partner->erase();
             partner->close();
         },
         true, false},
        {"its layer changed",
         [](GraphicsCacheTest& t, AcGiDrawRecorder&) {
             AcDbLayerTableRecord* layer = nullptr;
             ASSERT_EQ(acdbOpenObject(layer, t.m_layerId, AcDb::kForWrite), Acad::eOk);
             // The line itself is not edited; the change reaches the probe through the layer
             // record it depends on.
             layer->setIsOff(true);
             layer->close();
         },
         true, false},
        {"the view direction it asked for changed",
         [](GraphicsCacheTest&, AcGiDrawRecorder& r) {
             r.setView(AcGePoint3d(1, -1, 1), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
         },
         true, false},
        {"the deviation it asked for changed",
         [](GraphicsCacheTest&, AcGiDrawRecorder& r) { r.setDeviation(kAcGiMaxDevForCurve, 0.1); }, true, false},
        {"a clip plane nobody asked for", [](GraphicsCacheTest&, AcGiDrawRecorder& r) { r.setClipping(true, false, 5, 0); },
         false, false},
        {"the display configuration changed",
         [](GraphicsCacheTest&, AcGiDrawRecorder&) { acgiNoteDisplayConfigurationChanged(); }, true, true},
    };
}

TEST_F(GraphicsCacheTest, ReplaysUntilSomethingTheDrawReadChanges)
{
    for (const CacheChange& c : cacheChanges()) {
        SCOPED_TRACE(c.name);
        // The framework has already called this once. Calling it again undoes what the case before
        // did to the drawing.
        SetUp();
        AcGiGraphicsCache cache;
        AcGiDrawRecorder recorder;
        ASSERT_EQ(recordModelSpace(m_database.get(), recorder, &cache), Acad::eOk);
        // One draw for each of the four lines, as nothing was kept yet.
        EXPECT_EQ(cache.statistics().draws, 4u);
        c.change(*this, recorder);
        // Valid is the opposite of having to be drawn again. The recorder is passed in because its
        // view or deviation may be what changed.
        EXPECT_EQ(cache.isValid(m_probeId, recorder), !c.probeRedrawn);
        EXPECT_EQ(cache.isValid(m_plainId, recorder), !c.plainRedrawn);
        expectCachedEqualsFresh(cache, recorder);
        EXPECT_TRUE(cache.isValid(m_probeId, recorder)) << "kept again after the new draw";
    }
}

// Replays while nothing changes answer from what the last check found, without looking at the
// record; any change after them is still seen, and what is drawn stays what a fresh draw gives.
TEST_F(GraphicsCacheTest, EveryChangeAfterReplaysIsSeen)
{
    for (const CacheChange& c : cacheChanges()) {
        SCOPED_TRACE(c.name);
        SetUp();
        AcGiGraphicsCache cache;
        AcGiDrawRecorder recorder;
        ASSERT_EQ(recordModelSpace(m_database.get(), recorder, &cache), Acad::eOk);
        // These passes bring the cache to where it answers from its last check, which is the state
        // the change must break through.
        for (int pass = 0; pass < 2; ++pass) expectCachedEqualsFresh(cache, recorder);
        c.change(*this, recorder);
        cache.resetStatistics();
        // The two lines are asked for one at a time, so that the counter tells which of them was
        // drawn.
        ASSERT_NE(cache.regenerate(recorder, m_probeId), nullptr);
        EXPECT_EQ(cache.statistics().draws, c.probeRedrawn ? 1u : 0u) << "the probe";
        ASSERT_NE(cache.regenerate(recorder, m_plainId), nullptr);
        // The counter runs on from the probe, so the sum is expected: 1 when the partner moved, 2
        // when the display configuration changed.
        EXPECT_EQ(cache.statistics().draws, (c.probeRedrawn ? 1u : 0u) + (c.plainRedrawn ? 1u : 0u)) << "the plain";
        expectCachedEqualsFresh(cache, recorder);
        for (int pass = 0; pass < 2; ++pass) expectCachedEqualsFresh(cache, recorder);
    }
}

// A drawing of thousands of entities: the cache's table grows while the first pass keeps
// them, and entries dropped in the middle of it (moved and erased entities) leave every other
// entry where a replay finds it.
TEST_F(GraphicsCacheTest, ManyEntitiesMovedAndErasedInBetween)
{
    std::vector<AcDbObjectId> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(append(new AcDbLine(AcGePoint3d(0, 100.0 + i, 0), AcGePoint3d(50, 100.0 + i, 0))));
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    expectCachedEqualsFresh(cache, recorder);
    // The 3000 lines made here and the four from the fixture.
    ASSERT_EQ(cache.size(), lines.size() + 4);
    std::size_t moved = 0;
    std::size_t erased = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 7 == 0) {
            AcDbObject* line = nullptr;
            ASSERT_EQ(acdbOpenObject(line, lines[i], AcDb::kForWrite), Acad::eOk);
            line->erase();
            line->close();
            ++erased;
        } else if (i % 3 == 0) {
            moveLine(lines[i], 1);
            ++moved;
        }
    }
    cache.resetStatistics();
    // Asking for an erased id answers null and drops its entry, which the size check below relies
    // on. It counts neither as a draw nor as a replay.
    for (std::size_t i = 0; i < lines.size(); i += 7) EXPECT_EQ(cache.regenerate(recorder, lines[i]), nullptr);
    expectCachedEqualsFresh(cache, recorder);
    EXPECT_EQ(cache.statistics().draws, moved);
    // What was neither moved nor erased: 3004 - 857 - 429 = 1718.
    EXPECT_EQ(cache.statistics().replays, lines.size() + 4 - moved - erased);
    EXPECT_EQ(cache.size(), lines.size() + 4 - erased);
    cache.resetStatistics();
    expectCachedEqualsFresh(cache, recorder);
    EXPECT_EQ(cache.statistics().draws, 0u);
    // The moved lines were kept again by the pass before, so the 2575 remaining entities now
    // replay.
    EXPECT_EQ(cache.statistics().replays, lines.size() + 4 - erased);
}

// Replays while nothing changes skip looking at what the draws read; a change after them is
// still seen.
TEST_F(GraphicsCacheTest, AChangeAfterReplaysIsStillSeen)
{
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    ASSERT_EQ(recordModelSpace(m_database.get(), recorder, &cache), Acad::eOk);
    for (int pass = 0; pass < 2; ++pass) expectCachedEqualsFresh(cache, recorder);
    moveLine(m_partnerId, 5);
    cache.resetStatistics();
    expectCachedEqualsFresh(cache, recorder);
    EXPECT_EQ(cache.statistics().draws, 2u) << "the partner and the probe that opened it";
    // The plain line and the other line, which did not read the partner.
    EXPECT_EQ(cache.statistics().replays, 2u);
}

TEST_F(GraphicsCacheTest, UndoOfAChangeRedrawsTheEntity)
{
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    // The move comes before the first pass, so the cache keeps the moved line and the undo is what
    // makes it stale.
    m_database->beginUndoGroup();
    moveLine(m_plainId, 5);
    m_database->endUndoGroup();
    ASSERT_EQ(recordModelSpace(m_database.get(), recorder, &cache), Acad::eOk);
    ASSERT_TRUE(cache.isValid(m_plainId, recorder));
    // Undo restores the line without an open and edit by the test, and the cache has to notice
    // that way of changing it too.
    ASSERT_TRUE(m_database->undoLastGroup());
    EXPECT_FALSE(cache.isValid(m_plainId, recorder));
    expectCachedEqualsFresh(cache, recorder);
}

TEST_F(GraphicsCacheTest, AnErasedPartnerBroughtBackRedrawsTheEntityThatFailedToOpenIt)
{
    AcDbObject* partner = nullptr;
    ASSERT_EQ(acdbOpenObject(partner, m_partnerId, AcDb::kForWrite), Acad::eOk);
    partner->erase();
    partner->close();
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    // The probe fails to open its partner in this pass and is kept without the joint.
    ASSERT_EQ(recordModelSpace(m_database.get(), recorder, &cache), Acad::eOk);

    // The last argument allows an erased object to be opened; without it the open would fail and
    // the erase could not be taken back.
    ASSERT_EQ(acdbOpenObject(partner, m_partnerId, AcDb::kForWrite, true), Acad::eOk);
    partner->erase(false);
    partner->close();
    // The probe never held the partner open, so the failed open itself must have been noted.
    // Otherwise the picture without the joint would go on being replayed.
    EXPECT_FALSE(cache.isValid(m_probeId, recorder));
    expectCachedEqualsFresh(cache, recorder);
}

TEST_F(GraphicsCacheTest, ErasedEntitiesAnswerNothingAndAreNotKept)
{
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    ASSERT_NE(cache.regenerate(recorder, m_plainId), nullptr);
    AcDbObject* plain = nullptr;
    ASSERT_EQ(acdbOpenObject(plain, m_plainId, AcDb::kForWrite), Acad::eOk);
    plain->erase();
    plain->close();
    Acad::ErrorStatus status = Acad::eOk;
    EXPECT_EQ(cache.regenerate(recorder, m_plainId, &status), nullptr);
    EXPECT_EQ(status, Acad::eWasErased);
    // Asking for the erased line also removed its entry, the one entry this cache had.
    EXPECT_EQ(cache.size(), 0u);
    // A null id is answered with a status of its own, distinct from that of an erased entity.
    EXPECT_EQ(cache.regenerate(recorder, AcDbObjectId::kNull, &status), nullptr);
    EXPECT_EQ(status, Acad::eNullObjectId);
}

TEST_F(GraphicsCacheTest, AClosedDrawingLeavesNoValidGraphics)
{
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    ASSERT_NE(cache.regenerate(recorder, m_plainId), nullptr);
    // Closes the drawing while the cache still holds graphics from it. The id must now count as
    // invalid instead of bringing back the old picture.
    m_database.reset();
    EXPECT_FALSE(cache.isValid(m_plainId, recorder));
    EXPECT_EQ(cache.regenerate(recorder, m_plainId), nullptr);
}

TEST_F(GraphicsCacheTest, ReplaysLeaveTheRecordersOwnRecordAndCountersAlone)
{
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        expectCachedEqualsFresh(cache, recorder);
    }
    EXPECT_EQ(cache.statistics().draws, 4u);
    // The first pass draws the four lines, the two after it replay them: 2 * 4 = 8.
    EXPECT_EQ(cache.statistics().replays, 8u);
    // The record is cleared before each pass, so a replay has to bring the query back once: none
    // would mean it was lost, more that the passes added up.
    EXPECT_EQ(recorder.record().deviationQueries.size(), 1u) << "the probe's query is part of its record";
}

}  // namespace

// Graphics beyond the cache's memory budget are drawn every time instead of kept; what is
// drawn is the same either way.
TEST_F(GraphicsCacheTest, GraphicsBeyondTheMemoryBudgetAreDrawnButNotKept)
{
    struct Case {
        const char* name;
        // Zero is a real limit here, meaning that nothing may be kept, and not a way to switch the
        // limit off.
        std::size_t budget;
        std::size_t keptAfterFirstPass;
    };
    const Case cases[] = {
        {"default budget keeps all", AcGiGraphicsCache::kDefaultMemoryBudget, 4},
        {"no budget keeps none", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGiGraphicsCache cache;
        cache.setMemoryBudget(c.budget);
        AcGiDrawRecorder recorder;
        ASSERT_EQ(recordModelSpace(m_database.get(), recorder, &cache), Acad::eOk);
        EXPECT_EQ(cache.size(), c.keptAfterFirstPass);
        EXPECT_EQ(cache.memoryUsed() > 0, c.keptAfterFirstPass > 0);
        // Holds in both cases; with a budget of zero it means that no memory may be counted at
        // all.
        EXPECT_LE(cache.memoryUsed(), c.budget);
        cache.resetStatistics();
        expectCachedEqualsFresh(cache, recorder);
        // What the first pass kept is replayed in the second and the rest is drawn, so the two
        // counts add up to 4.
        EXPECT_EQ(cache.statistics().replays, c.keptAfterFirstPass);
        EXPECT_EQ(cache.statistics().draws, 4 - c.keptAfterFirstPass);
        cache.clear();
        // Clearing must give back the counted memory along with the entries, or a reused cache
        // would reach its budget too early.
        EXPECT_EQ(cache.memoryUsed(), 0u);
    }
}

// A cache that keeps from the second draw: a picture made once keeps no graphics, only marks;
// the second regeneration draws and keeps, the third replays. Every pass shows what a fresh
// draw shows.
TEST_F(GraphicsCacheTest, TheKeepPolicyDecidesWhichRegenerationKeeps)
{
    using Policy = AcGiGraphicsCache::KeepPolicy;
    struct Case {
        const char* name;
        Policy policy;
        std::size_t budget;
        std::size_t keptAfter[3];    // entities kept after each pass
        std::size_t replaysIn[3];    // replays in each pass
    };
    // Under the second-draw policy the first two passes draw four lines each and the third draws
    // none. With no budget the second pass has nowhere to keep them, so the third draws again.
    const Case cases[] = {
        {"from the first draw", Policy::FromFirstDraw, AcGiGraphicsCache::kDefaultMemoryBudget, {4, 4, 4}, {0, 4, 4}},
        {"from the second draw", Policy::FromSecondDraw, AcGiGraphicsCache::kDefaultMemoryBudget, {0, 4, 4},
         {0, 0, 4}},
        {"from the second draw, no budget", Policy::FromSecondDraw, 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGiGraphicsCache cache;
        cache.setKeepPolicy(c.policy);
        cache.setMemoryBudget(c.budget);
        AcGiDrawRecorder recorder;
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            // Reset before each pass, so that the counts belong to that pass alone.
            cache.resetStatistics();
            expectCachedEqualsFresh(cache, recorder);
            EXPECT_EQ(cache.statistics().replays, c.replaysIn[pass]);
            EXPECT_EQ(cache.statistics().draws, 4 - c.replaysIn[pass]);
            // The size counts kept graphics; the marks left by a first draw under the second-draw
            // policy don't show in it.
            EXPECT_EQ(cache.size(), c.keptAfter[pass]);
            EXPECT_EQ(cache.memoryUsed() > 0, c.keptAfter[pass] > 0);
            // A mark alone doesn't make an entity valid: there are no graphics to replay yet.
            EXPECT_EQ(cache.isValid(m_plainId, recorder), c.keptAfter[pass] > 0);
        }
    }
}

// A moved entity under the one-off policy is kept again when it is drawn anew, and an erased
// one loses its mark with its graphics.
TEST_F(GraphicsCacheTest, TheOneOffPolicyRedrawsAMovedEntityAndForgetsAnErasedOne)
{
    AcGiGraphicsCache cache;
    cache.setKeepPolicy(AcGiGraphicsCache::KeepPolicy::FromSecondDraw);
    AcGiDrawRecorder recorder;
    // Two passes are needed, because the first leaves marks and the second keeps the graphics.
    for (int pass = 0; pass < 2; ++pass) expectCachedEqualsFresh(cache, recorder);
    ASSERT_EQ(cache.size(), 4u);
    moveLine(m_plainId, 5);
    AcDbObject* other = nullptr;
    ASSERT_EQ(acdbOpenObject(other, m_otherId, AcDb::kForWrite), Acad::eOk);
    other->erase();
    other->close();
    cache.resetStatistics();
    expectCachedEqualsFresh(cache, recorder);
    EXPECT_EQ(cache.statistics().draws, 1u) << "the moved line";
    // The partner and the probe; the erased line is no longer drawn.
    EXPECT_EQ(cache.statistics().replays, 2u);
    EXPECT_TRUE(cache.isValid(m_plainId, recorder)) << "kept again at once: it was kept before";
    Acad::ErrorStatus status = Acad::eOk;
    EXPECT_EQ(cache.regenerate(recorder, m_otherId, &status), nullptr);
    EXPECT_EQ(status, Acad::eWasErased);
    // This call dropped the erased line's entry, leaving three of the four.
    EXPECT_EQ(cache.size(), 3u);
}

// Graphics handed out stay whole after the cache that made them is cleared or gone.
TEST_F(GraphicsCacheTest, HandedOutGraphicsOutliveTheirCache)
{
    AcGiDrawRecorder recorder;
    // A separate cache supplies the picture to compare with, so clearing or destroying the one
    // under test can't affect it.
    AcGiGraphicsCache reference;
    const auto expected = reference.regenerate(recorder, m_probeId);
    ASSERT_NE(expected, nullptr);
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "cache destroyed" : "cache cleared");
        auto cache = std::make_unique<AcGiGraphicsCache>();
        // The shared pointers keep the graphics alive once the cache has let go of them.
        std::vector<std::shared_ptr<const EntityGraphics>> held;
        // Two passes over three ids give six entries, with the probe at 1 and 4.
        for (int pass = 0; pass < 2; ++pass)
            for (AcDbObjectId id : {m_partnerId, m_probeId, m_plainId}) held.push_back(cache->regenerate(recorder, id));
        if (destroy) cache.reset();
        else cache->clear();
        ASSERT_NE(held[4], nullptr);
        EXPECT_EQ(firstDifference(held[4]->record, expected->record), "");
        // Compares the pointers and not the contents: the replay hands out the same object again.
        EXPECT_EQ(held[1], held[4]) << "the second pass replayed the first one's graphics";
        // If the cache was destroyed, these were the last owners, so the graphics are freed here,
        // after the cache that made them.
        held.clear();
        // Null when the cache was destroyed, so drawing again is checked for the cleared one.
        if (cache) {
            EXPECT_NE(cache->regenerate(recorder, m_probeId), nullptr) << "drawn again after clear";
        }
    }
}
