// The host's graphics cache with the pipe parts: what it replays is what a fresh draw gives,
// for every part kind and view in plan and isometric viewports, and a moved pipe is drawn
// again together with the parts connected to it, nothing else.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "AcGiGraphicsCache.h"
#include "DrawRecord.h"
#include "ModelSpaceRenderer.h"
#include "base_test_part.h"
#include "nvkDbBaseObject.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDispCfgManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "parts_of_every_kind.h"
#include "tubecore_test_support.h"

namespace {

void setView(AcGiDrawRecorder& recorder, const AcGeVector3d& direction)
{
    const AcGeVector3d unit = direction.normal();
    recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                     unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
}

// A record of the whole model space drawn afresh, without the cache and with the parts' own
// geometry caches emptied, as the first regeneration drew it (a part that replays its own
// cache asks for no deviation).
DrawRecord freshRecord(const PartsOfEveryKind& scene, const AcGeVector3d& direction, bool emptyPartCaches = true)
{
    AcDbDatabase* db = scene.db();
    for (const auto& [name, id] : scene.parts) {
        if (!emptyPartCaches) break;
        AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
        if (part.openStatus() == Acad::eOk) part->resetAllGeoCaches();
    }
    AcGiDrawRecorder fresh;
    setView(fresh, direction);
    EXPECT_EQ(recordModelSpace(db, fresh), Acad::eOk);
    return fresh.takeRecord();
}

const wchar_t* const kViews[] = {L"A_Koerper", L"B_Daemmung", L"M_Rohrachsen", L"P_Bezugskanten", L"I_Anschlusspfeile"};

void showOnly(const wchar_t* shown)
{
    nvkVpDispCfg* config = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    for (const wchar_t* name : kViews) config->setDispRepTypeActive(name, shown == nullptr || std::wstring(name) == shown);
}

TEST(RegenerationCache, ReplaysWhatAFreshDrawGivesForEveryPartKindAndView)
{
    PartsOfEveryKind scene;
    struct Case {
        const char* name;
        const wchar_t* view;  // null: all views
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {"all views, plan", nullptr, AcGeVector3d(0, 0, 1)},    {"all views, iso", nullptr, AcGeVector3d(1, -1, 1)},
        {"body, iso", L"A_Koerper", AcGeVector3d(1, -1, 1)},    {"insulation, iso", L"B_Daemmung", AcGeVector3d(1, -1, 1)},
        {"axes, plan", L"M_Rohrachsen", AcGeVector3d(0, 0, 1)}, {"reference edges, iso", L"P_Bezugskanten", AcGeVector3d(1, -1, 1)},
        {"port arrows, plan", L"I_Anschlusspfeile", AcGeVector3d(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showOnly(c.view);
        AcGiGraphicsCache cache;
        AcGiDrawRecorder recorder;
        setView(recorder, c.direction);
        for (const auto& [name, id] : scene.parts) {
            AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
            if (part.openStatus() == Acad::eOk) part->resetAllGeoCaches();
        }
        ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
        recorder.clear();
        ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
        EXPECT_EQ(cache.statistics().replays, scene.parts.size()) << "the second pass replays every part";
        EXPECT_EQ(cache.statistics().draws, scene.parts.size());
        const DrawRecord fresh = freshRecord(scene, c.direction);
        EXPECT_EQ(firstDifference(recorder.record(), fresh), "");
        if (c.view) continue;
        // Every kind drew something of its own.
        for (const auto& [name, id] : scene.parts) {
            auto graphics = cache.regenerate(recorder, id);
            ASSERT_NE(graphics, nullptr);
            EXPECT_GT(graphics->record.primitives.size(), 1u) << std::string(name.begin(), name.end());
        }
    }
    showOnly(nullptr);
}

TEST(RegenerationCache, AMovedPipeIsDrawnAgainWithItsConnectedPartsOnly)
{
    PartsOfEveryKind scene;
    const AcGeVector3d iso(1, -1, 1);
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    setView(recorder, iso);
    ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
    {
        AcDbObjectPointer<nvkDbRohr> pipe(scene.movedPipe, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        ASSERT_EQ(pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 250))), Acad::eOk);
    }
    for (const auto& [name, id] : scene.parts) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const bool connected = id == scene.movedPipe || id == scene.joinedBend;
        if (!connected) {
            EXPECT_TRUE(cache.isValid(id, recorder)) << "an unconnected part is replayed";
        }
    }
    EXPECT_FALSE(cache.isValid(scene.movedPipe, recorder)) << "the moved pipe is drawn again";
    cache.resetStatistics();
    recorder.clear();
    ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
    EXPECT_GE(cache.statistics().draws, 1u);
    EXPECT_LE(cache.statistics().draws, 2u);
    // The moved pipe takes its own geometry cache along (moved, not emptied), so the fresh
    // draw keeps the parts' caches too; parts that replay their own cache ask no deviation,
    // so what is drawn is compared.
    DrawRecord replayed = recorder.takeRecord();
    DrawRecord fresh = freshRecord(scene, iso, false);
    replayed.deviationQueries.clear();
    fresh.deviationQueries.clear();
    EXPECT_EQ(firstDifference(replayed, fresh), "");
}

}  // namespace
